/*
 * Checks the recording-settings dialog, whose faders take their addresses, ranges and values from
 * slot 0 of the model's table. The first seven faders pair with seven at addresses 256 higher,
 * placed below the window; four more faders sit at indexes 14 to 17. Moving a fader stores its
 * value in slot 0 and sends it at once when online; offline, the value is only stored. Further
 * tests hold only the sending fader during its send, and check that a bulk read which closes or
 * deletes the dialog mid-send leaves both pending handlers clear of it.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <memory>

#include "link/BulkTransfers.h"
#include "skin/MScrollBar.h"
#include "tests/support/RecordingTransferUi.h"
#include "tests/ui/DialogRig.h"
#include "ui/FrmRec.h"

namespace brelix {
namespace {

class FrmRecTest : public ::testing::Test, public test::DialogRig {
 protected:
  // Open does not show the dialog; most tests read the faders' state directly.
  std::unique_ptr<FrmRec> Open() { return std::make_unique<FrmRec>(Context()); }
};

TEST_F(FrmRecTest, WindowAndSlidersFollowTheTable) {
  auto w = Open();
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Rec Setting"));
  EXPECT_EQ(w->size(), QSize(844, 306));
  ASSERT_EQ(w->MyScrollBar.size(), 18u);
  for (int k = 0; k < 7; ++k) {
    SCOPED_TRACE(k);
    const MScrollBar* left = w->MyScrollBar[k];
    const MScrollBar* right = w->MyScrollBar[k + 7];
    // Fader k sits at 2048 + k and its pair at 2304 + k. For k = 2 that gives 2050 and 2306, the
    // two addresses the opening test seeds.
    EXPECT_EQ(left->Addr(), 2048 + k);
    EXPECT_EQ(right->Addr(), 2304 + k);
    EXPECT_EQ(left->MaxValue(), 150);
    EXPECT_EQ(left->ValueType(), 10);
    EXPECT_EQ(left->y(), 73);
    EXPECT_EQ(left->x(), right->x());
    // The right channel's row lies below the bottom edge.
    EXPECT_GE(right->y(), w->height());
  }
  // Faders 14 and 15 are a further pair at 2055 and 2311, with their own range of 80. The pair at
  // 2056 and 2312 is hidden.
  EXPECT_EQ(w->MyScrollBar[14]->Addr(), 2055);
  EXPECT_EQ(w->MyScrollBar[14]->MaxValue(), 80);
  EXPECT_EQ(w->MyScrollBar[14]->ScrollBarType(), 8);
  EXPECT_EQ(w->MyScrollBar[15]->Addr(), 2311);
  EXPECT_EQ(w->MyScrollBar[16]->Addr(), 2056);
  EXPECT_EQ(w->MyScrollBar[17]->Addr(), 2312);
  EXPECT_FALSE(w->MyScrollBar[16]->TVisible());
  EXPECT_FALSE(w->MyScrollBar[17]->TVisible());
  // Every reachable fader lies inside the window.
  for (int k : {0, 1, 2, 3, 4, 5, 6, 14})
    EXPECT_TRUE(w->rect().contains(w->MyScrollBar[k]->geometry())) << k;
}

TEST_F(FrmRecTest, OpeningShowsTheTableAndSendsNothing) {
  h->Connect();
  h->model.ParamTable.At(0, 2050).Value = 400;
  h->model.ParamTable.At(0, 2306).Value = 77;
  h->model.ParamTable.At(0, 2055).Value = 33;
  auto w = Open();
  // 400 is more than fader 2's range of 150, yet it is shown as stored, with polarity 1.
  EXPECT_FLOAT_EQ(w->MyScrollBar[2]->Value(), 400.0f);
  EXPECT_EQ(w->MyScrollBar[2]->Polarity(), 1);
  EXPECT_FLOAT_EQ(w->MyScrollBar[9]->Value(), 77.0f);
  EXPECT_FLOAT_EQ(w->MyScrollBar[14]->Value(), 33.0f);
  // Opening only reads the table; no parameter write reaches the processor.
  EXPECT_TRUE(h->processor.ParamWrites().empty());
}

struct MoveCase {
  const char* name;
  int member;
  float written;  // what the user's move leaves in the slider
  int position;
  std::int32_t addr;
  std::int32_t stored;
};
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class FrmRecMoves : public FrmRecTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(FrmRecMoves, StoreSlotZeroAndSendAtOnce) {
  const MoveCase& c = GetParam();
  h->Connect();
  auto w = Open();
  // The parameter 256 above the moved one is read first, so the test can check it is left
  // untouched.
  const std::int32_t twin = h->model.ParamTable.At(0, c.addr + 256).Value;
  MScrollBar* s = w->MyScrollBar[c.member];
  s->SetValue(c.written);
  ASSERT_EQ(s->Position(), c.position);
  // RaiseEventScroll stands for the user's move after the value has been set.
  s->RaiseEventScroll();
  EXPECT_EQ(h->model.ParamTable.At(0, c.addr).Value, c.stored);
  EXPECT_EQ(SentValues(c.addr), std::vector<std::int32_t>{c.stored});
  EXPECT_TRUE(s->Enabled());
  // Block 9, shown nowhere, stays as the table holds it.
  EXPECT_EQ(h->model.ParamTable.At(0, c.addr + 256).Value, twin);
}

// MicAt125Sends150 and MicInvertedSends400 both leave position 125, yet they store and send 150
// and 400. The value stored and sent is the slider's value, not its position.
INSTANTIATE_TEST_SUITE_P(Faders, FrmRecMoves,
                         ::testing::Values(MoveCase{"MicAt125Sends150", 2, 150, 125, 2050, 150},
                                           MoveCase{"MicInvertedSends400", 2, 400, 125, 2050, 400},
                                           MoveCase{"RecVolumeAt80", 14, 80, 80, 2055, 80},
                                           MoveCase{"MusicLeftAt99", 0, 99, 99, 2048, 99}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmRecTest, OfflineStoresWithoutSending) {
  auto w = Open();
  // Without a connection the value still reaches the table, nothing is written to the processor,
  // and the fader stays enabled.
  w->MyScrollBar[3]->SetValue(120);
  w->MyScrollBar[3]->RaiseEventScroll();
  EXPECT_EQ(h->model.ParamTable.At(0, 2051).Value, 120);
  EXPECT_TRUE(h->processor.ParamWrites().empty());
  EXPECT_TRUE(w->MyScrollBar[3]->Enabled());
}

TEST_F(FrmRecTest, OnlyTheSendingFaderIsHeldDuringItsSend) {
  h->Connect();
  h->processor.SetLatencyMs(40);
  auto w = Open();
  std::vector<bool> seen;
  Scheduler::TimerId probe = 0;
  // During fader 2's 40 ms send, this timer samples faders 2 and 3 and then disables itself, so it
  // records them only once: 2 is held and 3 is free.
  probe = h->scheduler.AddTimer(
      10,
      [&] {
        seen = {w->MyScrollBar[2]->Enabled(), w->MyScrollBar[3]->Enabled()};
        h->scheduler.SetEnabled(probe, false);
      },
      true);
  w->MyScrollBar[2]->SetValue(50);
  w->MyScrollBar[2]->RaiseEventScroll();
  h->scheduler.RemoveTimer(probe);
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(w->MyScrollBar[2]->Enabled());
}

// The main window's part: a bulk read closes the dialog.
class ClosingTransferUi : public RecordingTransferUi {
 public:
  QPointer<FrmRec> dialog;
  bool deleteAtOnce = false;
  // The base class records the event first. While the QPointer is non-null the dialog is unloaded,
  // and with deleteAtOnce it is also deleted at once. The QPointer then reads null, so later calls
  // return early.
  void CloseRecordingMix() override {
    RecordingTransferUi::CloseRecordingMix();
    if (!dialog) return;
    dialog->Unload();
    if (deleteAtOnce) delete dialog.data();
  }
};

struct CloseCase {
  const char* name;
  bool deleteAtOnce;
};
void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class FrmRecClosedDuringSend : public FrmRecTest, public ::testing::WithParamInterface<CloseCase> {
 protected:
  ClosingTransferUi transferUi;
  CountingUndoHistory history;
  // The bulk transfers share the rig's model, link, pump, notifier and busy state, so a read runs
  // over the same link as the faders' sends.
  BulkTransfers transfers{h->model, h->link, h->pump, h->notifier, busy, transferUi, history};
};

// Two faders are moved, the second inside the first's send, and a full read
// starts inside the second's: the read closes (or even deletes) the dialog
// while both handlers wait. Neither may touch it afterwards.
TEST_P(FrmRecClosedDuringSend, HandlersLeaveTheClosedDialogAlone) {
  h->Connect();
  h->processor.SetLatencyMs(30);
  // Page 8 of slot 0 is zeroed, so the only value the read brings that differs from zero is the
  // one set next.
  h->processor.PageData(0, 8).assign(h->processor.PageData(0, 8).size(), 0);
  h->processor.PageData(0, 8)[5] = 120;  // 2050 reads 120
  auto* w = new FrmRec(Context());
  // With delete-on-close, the unload in the deferred case schedules a deletion, which the flush of
  // deferred deletes below carries out.
  w->setAttribute(Qt::WA_DeleteOnClose);
  w->show();
  transferUi.dialog = w;
  transferUi.deleteAtOnce = GetParam().deleteAtOnce;
  bool read = false;
  int step = 0;
  // Step 1 moves fader 3 inside fader 2's send, and step 2 starts the full read inside fader 3's
  // send.
  const auto driver = h->scheduler.AddTimer(
      5,
      [&] {
        ++step;
        if (step == 1 && transferUi.dialog) {
          transferUi.dialog->MyScrollBar[3]->SetValue(70);
          transferUi.dialog->MyScrollBar[3]->RaiseEventScroll();
        } else if (step == 2) {
          read = transfers.ReadAllParams(0, true, BulkTransfers::kReadPage);
        }
      },
      true);
  w->MyScrollBar[2]->SetValue(150);
  w->MyScrollBar[2]->RaiseEventScroll();
  h->scheduler.RemoveTimer(driver);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // The QPointer is null in both cases, and the close was the first event the transfer interface
  // recorded.
  EXPECT_TRUE(transferUi.dialog.isNull());
  EXPECT_TRUE(read);
  ASSERT_FALSE(transferUi.events.empty());
  EXPECT_EQ(transferUi.events.front(), "close recording mix");
  // Each fader's value went out exactly once, even though the dialog was gone when its handler
  // resumed.
  EXPECT_EQ(SentValues(2050), std::vector<std::int32_t>{150});
  EXPECT_EQ(SentValues(2051), std::vector<std::int32_t>{70});
  // Reopening shows what the read brought.
  EXPECT_EQ(h->model.ParamTable.At(0, 2050).Value, 120);
  auto again = Open();
  EXPECT_FLOAT_EQ(again->MyScrollBar[2]->Value(), 120.0f);
}

INSTANTIATE_TEST_SUITE_P(Close, FrmRecClosedDuringSend,
                         ::testing::Values(CloseCase{"DeletedLater", false},
                                           CloseCase{"DeletedAtOnce", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FrmRecTest, Screenshot) {
  h->model.ParamTable.At(0, 2050).Value = 400;
  h->model.ParamTable.At(0, 2048).Value = 100;
  h->model.ParamTable.At(0, 2055).Value = 60;
  auto w = Open();
  // The shot is taken with three faders at values set in the table; the faders' backgrounds must
  // be ready by then.
  const QImage img = Shot(*w, "frm_rec.png");
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(844, 306));
  EXPECT_TRUE(w->MyScrollBar[0]->BackgroundReady());
  // A fader draws over the backdrop: its frame differs from the plate there.
  const QRect r = w->MyScrollBar[0]->geometry();
  // Over fader 0's rectangle, the image must differ from the plain backdrop, which shows that the
  // fader drew there.
  EXPECT_NE(img.copy(r), w->BackdropPicture().copy(r));
}

}  // namespace
}  // namespace brelix
