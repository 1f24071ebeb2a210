/*
 * Tests PresetFiles loading, checking and saving preset files against a simulated processor, an
 * in-memory file store and scripted dialogs. A load parses the stored bytes and refuses a bad file
 * with one message naming the path and the reason. Otherwise it replaces FileParamTable, clears
 * undo and sends the sent blocks through a callback. Saving builds the file name from the dialog
 * answer, asks before replacing an existing file under a built name and reports write errors. The
 * parameterised suites spoil a serialised table in one place per case, or map a chosen name to the
 * saved one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "link/BusyScope.h"
#include "link/CommParamSender.h"
#include "link/PresetFiles.h"
#include "link/PresetFormat.h"
#include "link/UndoRedo.h"
#include "tests/support/FakeFileStore.h"
#include "tests/support/FakePresetDialogs.h"
#include "tests/support/LinkHarness.h"

namespace brelix {
namespace {

// A console on the simulated processor with preset files in memory. A
// loaded file is sent page by page as the bulk write does.
struct PresetConsole {
  // The constructor body runs after every member is built, so files exists here. The callback
  // sends command 2 for the first address of each sent block and returns false at the first send
  // that fails.
  PresetConsole() {
    files.SetSendLoadedFile([this] {
      for (int block : PresetFormat::kSentBlocks)
        if (!h.link.SendCommand(2, h.link.CurrentDeviceMode, h.model.PageAddrLo[block]))
          return false;
      return true;
    });
  }
  // Declaration order matters: sender, busy, undo and files take references to members declared
  // above them.
  LinkHarness h;
  CommParamSender sender{h.link, h.model};
  NullBusyUi busyUi;
  BusyState busy{busyUi};
  UndoRedo undo{h.model, h.scheduler, sender, busy, h.notifier};
  FakeFileStore store;
  FakePresetDialogs dialogs;
  PresetFiles files{h.model, store, dialogs, h.notifier, undo};
};

// name becomes the test name, spoil damages the serialised bytes, and why must appear in the
// message shown.
struct Refusal {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  const char* why;  // part of the message
};

// Writes v as four little-endian bytes; a negative value goes through uint32, so -1 becomes FF FF
// FF FF.
void SetLe32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
}
// Offset of a field of slot 0 of an address in the file.
std::size_t At(int addr, std::size_t field) {
  // Each address has three 28-byte records, so slot 0 of address a starts at a * 84; for example,
  // At(2560, 1) is 215041.
  return static_cast<std::size_t>(addr) * 3 * 28 + field;
}

// Lets gtest print a case by its name rather than by its members.
void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

class PresetRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(PresetRefusalTest, RefusedFileChangesNothingAndSendsNothing) {
  auto c = std::make_unique<PresetConsole>();
  c->h.Connect();
  ASSERT_TRUE(c->h.link.DeviceOnline);
  std::vector<std::uint8_t> bytes = PresetFormat::Serialize(c->h.model.ParamTable);
  GetParam().spoil(bytes);
  c->store.files["/p/bad.brelix"] = bytes;
  // Gives the file table a value the spoiled file lacks, so any overwrite would show in the
  // comparison below.
  c->h.model.FileParamTable.At(kSlotDisco, 7).Gain = 111;
  const auto fileTableBefore = std::make_unique<ParamSlotTable>(c->h.model.FileParamTable);
  // Two undo points leave UndoPos and UndoTop at 1, which a refused load must keep.
  c->undo.PushUndo();
  c->undo.PushUndo();
  // Any frame sent because of a refused file would raise this count.
  const std::size_t framesBefore = c->h.processor.ReceivedFrames().size();

  const PresetFiles::Result r = c->files.LoadPresetFile("/p/bad.brelix");

  EXPECT_FALSE(r.ok);
  ASSERT_EQ(c->h.notifier.Messages().size(), 1u);
  const std::string& shown = c->h.notifier.Messages()[0].text;
  EXPECT_EQ(shown, r.message);
  EXPECT_NE(shown.find("/p/bad.brelix"), std::string::npos) << shown;
  EXPECT_NE(shown.find(GetParam().why), std::string::npos) << shown;
  EXPECT_TRUE(c->h.model.FileParamTable == *fileTableBefore);
  EXPECT_EQ(c->undo.UndoPos, 1);
  EXPECT_EQ(c->undo.UndoTop, 1);
  EXPECT_EQ(c->h.processor.ReceivedFrames().size(), framesBefore);
}

// The size cases are one 28-byte record short of 252000 and one record past it; each other case
// writes one field of one address through At and SetLe32, for example 363 at offset 6 of address
// 3.
INSTANTIATE_TEST_SUITE_P(
    Files, PresetRefusalTest,
    ::testing::Values(
        Refusal{"OneRecordShort", [](auto& b) { b.resize(251972); }, "251972 bytes"},
        Refusal{"OneRecordLong", [](auto& b) { b.resize(252028, 0); }, "252028 bytes"},
        Refusal{"WrongKindInSentBlock", [](auto& b) { b[At(1024 + 8, 0)] = kKindPlain; },
                "address 1032"},
        Refusal{"BandFrequencyIndexOutOfRange", [](auto& b) { SetLe32(b, At(3, 6), 363); },
                "frequency index 363"},
        Refusal{"BandSlopeIndexOutOfRange", [](auto& b) { SetLe32(b, At(1792 + 11, 18), 29); },
                "slope index 29"},
        Refusal{"UnencodableValue", [](auto& b) { SetLe32(b, At(2560, 1), 62500); }, "value 62500"},
        Refusal{"NegativeGain", [](auto& b) { SetLe32(b, At(5, 10), -1); }, "gain -1"}),
    [](const auto& info) {
      // Keeps only the letters and digits of the case name, which gtest accepts in test names.
      std::string name;
      for (char ch : std::string(info.param.name))
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
      return name;
    });

TEST(PresetFilesTest, AcceptedFileIsLoadedWholeClearsUndoAndIsSent) {
  auto c = std::make_unique<PresetConsole>();
  c->h.Connect();
  // A copy of the console's own table, so the file differs only in the four fields changed below.
  auto source = std::make_unique<ParamSlotTable>(c->h.model.ParamTable);
  source->At(kSlotSing, 7).Gain = 400;  // above the edit clamp, still sendable
  source->At(kSlotSing, 3).Bypass = 1;  // odd True: normalised on reading
  source->At(kSlotDefault, 9).Gain = 77;
  source->At(kSlotSing, 512).Value = 999;  // never sent, loaded all the same
  c->store.files["/p/good.BRELIX"] = PresetFormat::Serialize(*source);
  // One undo point, which the accepted load must clear back to -1.
  c->undo.PushUndo();

  const PresetFiles::Result r = c->files.LoadPresetFile("/p/good.BRELIX");

  EXPECT_TRUE(r.ok) << r.message;
  EXPECT_TRUE(c->h.notifier.Messages().empty());
  EXPECT_EQ(c->h.model.FileParamTable.At(kSlotDefault, 9).Gain, 77);
  EXPECT_EQ(c->h.model.FileParamTable.At(kSlotSing, 512).Value, 999);
  EXPECT_EQ(c->h.model.FileParamTable.At(kSlotSing, 3).Bypass, kTrue);
  EXPECT_EQ(c->undo.UndoPos, -1);
  EXPECT_EQ(c->undo.UndoTop, -1);
  // One command-2 frame per sent block, each sent by the console's callback.
  EXPECT_EQ(c->h.processor.FramesWithCommand(2).size(), std::size(PresetFormat::kSentBlocks));
}

TEST(PresetFilesTest, AFileTheProcessorDidNotTakeIsNotReportedAsLoaded) {
  auto c = std::make_unique<PresetConsole>();
  c->h.Connect();
  c->store.files["/p/good.brelix"] = PresetFormat::Serialize(c->h.model.ParamTable);
  // With the processor silent, the load is not reported as ok and the link ends up offline.
  c->h.processor.SetSilent(true);

  const PresetFiles::Result r = c->files.LoadPresetFile("/p/good.brelix");

  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(c->h.link.DeviceOnline);
}

TEST(PresetFilesTest, MissingFileIsReportedByName) {
  auto c = std::make_unique<PresetConsole>();
  // No Connect here: a missing file fails before anything could be sent.
  EXPECT_FALSE(c->files.LoadPresetFile("/p/none.brelix").ok);
  ASSERT_EQ(c->h.notifier.Messages().size(), 1u);
  EXPECT_NE(c->h.notifier.Messages()[0].text.find("/p/none.brelix"), std::string::npos);
}

TEST(PresetFilesTest, OpenDialogGetsTheExtensionAndIgnoresMissingFiles) {
  auto c = std::make_unique<PresetConsole>();
  c->dialogs.openAnswer = "/p/gone.brelix";
  // A dialog answer naming a file the store lacks gives an empty path.
  EXPECT_EQ(c->files.ChoosePresetToOpen(), "");
  c->store.files["/p/here.brelix"] = {};
  c->dialogs.openAnswer = "/p/here.brelix";
  EXPECT_EQ(c->files.ChoosePresetToOpen(), "/p/here.brelix");
  // Each of the two calls passed ".BRELIX" to the dialog.
  EXPECT_EQ(c->dialogs.extensions, (std::vector<std::string>{".BRELIX", ".BRELIX"}));
}

struct NameCase {
  const char* name;
  const char* chosen;
  const char* saved;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class PresetNameTest : public ::testing::TestWithParam<NameCase> {};

TEST_P(PresetNameTest, SaveCommandAppendsTheExtensionWhenMissing) {
  // The extension is appended only when the name does not already end with it, compared without
  // regard to case; "relix" is shorter than the extension, so it gets one.
  EXPECT_EQ(PresetFiles::WithPresetExtension(GetParam().chosen), GetParam().saved);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PresetNameTest,
    ::testing::Values(NameCase{"Bare", "x", "x.brelix"},
                      NameCase{"MixedCaseKept", "x.BreLix", "x.BreLix"},
                      NameCase{"CapitalsKept", "/m/room.BRELIX", "/m/room.BRELIX"},
                      NameCase{"OtherExtensionLast", "x.brelix.bak", "x.brelix.bak.brelix"},
                      NameCase{"TooShortToHoldIt", "relix", "relix.brelix"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PresetFilesTest, SaveAsAsksBeforeReplacingAFileUnderTheBuiltName) {
  auto c = std::make_unique<PresetConsole>();
  c->store.files["/m/room.brelix"] = {1, 2, 3};
  c->dialogs.saveAnswer = "/m/room";

  // The answer has no extension, so the built name "/m/room.brelix" already exists and a Yes/No
  // question is asked; No gives ok false, an empty message and the old bytes kept.
  c->h.notifier.QueueAnswer(MsgAnswer::No);
  PresetFiles::Result r = c->files.SavePresetAs();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.empty());
  ASSERT_EQ(c->h.notifier.Messages().size(), 1u);
  EXPECT_EQ(c->h.notifier.Messages()[0].buttons, MsgButtons::YesNo);
  EXPECT_NE(c->h.notifier.Messages()[0].text.find("/m/room.brelix"), std::string::npos);
  EXPECT_EQ(c->store.files["/m/room.brelix"], (std::vector<std::uint8_t>{1, 2, 3}));

  c->h.notifier.QueueAnswer(MsgAnswer::Yes);
  r = c->files.SavePresetAs();
  EXPECT_TRUE(r.ok);
  // 252000 bytes: 9000 records of 28 bytes each.
  EXPECT_EQ(c->store.files["/m/room.brelix"].size(), 252000u);
  EXPECT_EQ(c->dialogs.extensions.front(), ".BRELIX");
}

TEST(PresetFilesTest, SaveAsDoesNotAskAgainWhenTheDialogHadTheFinalName) {
  auto c = std::make_unique<PresetConsole>();
  c->store.files["/m/a.brelix"] = {1};
  c->store.files["/m/b.brelix"] = {1};
  c->dialogs.saveAnswer = "/m/a.brelix";
  // The answer already ends with the extension, so no question is asked and the file is replaced.
  EXPECT_TRUE(c->files.SavePresetAs().ok);
  c->dialogs.saveAnswer = "/m/new";  // built name is free
  EXPECT_TRUE(c->files.SavePresetAs().ok);
  EXPECT_TRUE(c->h.notifier.Messages().empty());
  EXPECT_EQ(c->store.files["/m/a.brelix"].size(), 252000u);
  EXPECT_EQ(c->store.files["/m/new.brelix"].size(), 252000u);
  // An empty answer cancels: the result is not ok and nothing is written.
  c->dialogs.saveAnswer = "";
  EXPECT_FALSE(c->files.SavePresetAs().ok);
  EXPECT_EQ(c->store.files["/m/b.brelix"].size(), 1u);
}

TEST(PresetFilesTest, FailedWriteIsReported) {
  auto c = std::make_unique<PresetConsole>();
  // The fake store fails every write with this text, which the message must carry together with
  // the path.
  c->store.writeError = "Permission denied";
  const PresetFiles::Result r = c->files.SavePresetFile("/ro/x.brelix");
  EXPECT_FALSE(r.ok);
  ASSERT_EQ(c->h.notifier.Messages().size(), 1u);
  EXPECT_NE(c->h.notifier.Messages()[0].text.find("/ro/x.brelix"), std::string::npos);
  EXPECT_NE(c->h.notifier.Messages()[0].text.find("Permission denied"), std::string::npos);
}

}  // namespace
}  // namespace brelix
