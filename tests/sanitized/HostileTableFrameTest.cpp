#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "link/CommandFrame.h"
#include "model/GlobalValue.h"

// Built with the undefined-behaviour sanitizer, which ends the program at
// the first signed overflow or other undefined operation in the frame
// builder: a table loaded from a hostile preset file must only ever make
// it refuse a send.

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

std::int32_t Hostile(std::mt19937& rng) {
  static constexpr std::int32_t kEdges[] = {
      kMin,  kMin + 1, -30001, -30000,       -1,           0,        1,   249, 250, 32499, 32500,
      62499, 62500,    65535,  kMax - 30000, kMax - 29999, kMax - 1, kMax};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(kEdges));
  const std::size_t i = pick(rng);
  return i < std::size(kEdges) ? kEdges[i] : static_cast<std::int32_t>(rng());
}

void Scramble(ParamSlot& s, std::mt19937& rng) {
  s.Kind = rng() % 2 == 0 ? std::uint8_t{kKindEqBand} : static_cast<std::uint8_t>(rng());
  s.Value = Hostile(rng);
  s.QType = static_cast<std::uint8_t>(rng());
  s.Freq = Hostile(rng);
  s.Gain = Hostile(rng);
  s.Q = Hostile(rng);
  s.SQ = Hostile(rng);
  s.Bypass = static_cast<VbBool>(rng());
}

// What every frame that is built at all must be: no reserved byte after
// the start, the length byte right, the checksum right.
void ExpectWellFormed(const Bytes& f) {
  ASSERT_GE(f.size(), 7u);
  EXPECT_EQ(f[0], CommandFrame::kStart);
  EXPECT_EQ(f[5], f.size());
  for (std::size_t i = 1; i < f.size(); ++i) EXPECT_LT(f[i], 0xFD) << "byte " << i;
  EXPECT_EQ(f.back(), CommandFrame::Checksum(std::span(f).first(f.size() - 1)));
}

TEST(HostileTableFrame, EveryCommandOfAScrambledTableIsRefusedOrWellFormed) {
  auto model = std::make_unique<GlobalValue>();
  model->InitParamTable();
  std::mt19937 rng(20261214);
  for (int round = 0; round < 4; ++round) {
    for (int a = 0; a < kParamCount; ++a) {
      for (int slot : {kSlotSing, kSlotDisco}) {
        Scramble(model->ParamTable.At(slot, a), rng);
        Scramble(model->FileParamTable.At(slot, a), rng);
      }
    }
    std::int32_t nextFrameMode = 0;
    for (int bass : {0, 1}) {
      model->BassMode = bass;
      for (int a = 0; a < kParamCount; ++a) {
        if (const std::optional<Bytes> f = CommandFrame::Build(*model, 0, 0, a, nextFrameMode))
          ExpectWellFormed(*f);
      }
    }
    for (int block = 0; block < kBlockCount; ++block) {
      if (const std::optional<Bytes> f =
              CommandFrame::Build(*model, 2, 3, model->PageAddrLo[block], nextFrameMode))
        ExpectWellFormed(*f);
    }
  }
}

// A bypassed band sends Freq + 30000, which must fit two base-250 digits:
// the largest frequency that can be sent bypassed is 32499.
TEST(HostileTableFrame, BypassedBandFrequencyFieldNeverOverflows) {
  auto model = std::make_unique<GlobalValue>();
  model->InitParamTable();
  ParamSlot& band = model->ParamTable.At(kSlotSing, 5);
  band = ParamSlot{};
  band.Kind = kKindEqBand;
  band.Bypass = kTrue;
  struct Case {
    std::int32_t freq;
    std::optional<std::int32_t> field;  // none: refused
  };
  const Case cases[] = {{0, 30000},
                        {32499, 62499},
                        {32500, std::nullopt},
                        {-30000, std::nullopt},
                        {kMax - 29999, std::nullopt},
                        {kMax, std::nullopt},
                        {kMin, std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.freq);
    band.Freq = c.freq;
    std::int32_t nextFrameMode = 0;
    const std::optional<Bytes> f = CommandFrame::Build(*model, 0, 0, 5, nextFrameMode);
    ASSERT_EQ(f.has_value(), c.field.has_value());
    if (f) {
      EXPECT_EQ((*f)[8] * 250 + (*f)[9], *c.field);
    }
  }
}

}  // namespace
}  // namespace brelix
