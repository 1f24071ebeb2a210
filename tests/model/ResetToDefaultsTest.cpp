/*
 * Checks that GlobalValue::ResetToDefaults returns every byte of its GlobalValueState to what a
 * fresh instance holds after InitParamTable. This holds whether the edits came before the first
 * reset or between later resets. Edits are made either by overwriting the whole state with a byte
 * pattern or by ordinary member writes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <type_traits>

#include "model/GlobalValue.h"

namespace brelix {
namespace {

// Overwrites every byte of the state, members added later included.
void Scribble(GlobalValue& gv, unsigned char pattern) {
  // memset over the state is only defined for a trivially copyable type, so this stops compiling
  // if the state gains a member that is not.
  static_assert(std::is_trivially_copyable_v<GlobalValueState>);
  std::memset(static_cast<void*>(static_cast<GlobalValueState*>(&gv)), pattern,
              sizeof(GlobalValueState));
}

class ResetToDefaults : public ::testing::Test {
 protected:
  // The reference instance runs InitParamTable, so equality also requires the reset to rebuild the
  // parameter tables.
  ResetToDefaults() { fresh->InitParamTable(); }
  const GlobalValueState& Fresh() const { return *fresh; }

  std::unique_ptr<GlobalValue> fresh = std::make_unique<GlobalValue>();
  std::unique_ptr<GlobalValue> reused = std::make_unique<GlobalValue>();
};

TEST_F(ResetToDefaults, FirstResetOfAnEditedInstanceEqualsAFreshOne) {
  // Edited before the image is built: the image must not take the edits in.
  Scribble(*reused, 0x5A);
  reused->ResetToDefaults();
  EXPECT_TRUE(static_cast<const GlobalValueState&>(*reused) == Fresh());
}

TEST_F(ResetToDefaults, EveryLaterResetUndoesEveryMember) {
  reused->ResetToDefaults();
  for (unsigned char pattern : {0x00, 0xA5, 0xFF}) {
    SCOPED_TRACE(static_cast<int>(pattern));
    Scribble(*reused, pattern);
    // Makes sure the pattern really changed the state, so the equality after the reset cannot pass
    // by accident.
    ASSERT_FALSE(static_cast<const GlobalValueState&>(*reused) == Fresh());
    reused->ResetToDefaults();
    EXPECT_TRUE(static_cast<const GlobalValueState&>(*reused) == Fresh());
  }
}

TEST_F(ResetToDefaults, OrdinaryEditsAreUndone) {
  reused->InitParamTable();
  reused->ResetToDefaults();
  reused->BassMode = 1;
  reused->ParamTable.At(kSlotDisco, 5).Value = 77;
  reused->FileParamTable.At(kSlotSing, 2598).Value = 9;
  ASSERT_TRUE(reused->PutDigits("1234", 0));
  reused->ParamHide[12] = 1;
  reused->ResetToDefaults();
  EXPECT_TRUE(static_cast<const GlobalValueState&>(*reused) == Fresh());
}

}  // namespace
}  // namespace brelix
