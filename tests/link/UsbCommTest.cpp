#include "link/USB_Comm.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>

#include "link/UsbSettings.h"
#include "platform/EnumerateThrottle.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/VirtualClock.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Report(std::uint8_t id, std::uint8_t n, Bytes payload, std::size_t length = 65) {
  Bytes r(length, 0);
  r[0] = id;
  r[1] = n;
  std::copy(payload.begin(), payload.end(), r.begin() + 2);
  return r;
}

class UsbCommTest : public ::testing::Test {
 protected:
  UsbCommTest() {
    usb.SetDataArrival(
        [this](std::span<const std::uint8_t> p) { arrived.emplace_back(p.begin(), p.end()); });
    usb.ReadProperties({true, 0, USB_Comm::IdText(DeviceSettings::kDefaultProductId),
                        USB_Comm::IdText(DeviceSettings::kDefaultVendorId)});
  }

  FakeHidBackend::FakeDevice& AddProcessor() {
    return bus.AddDevice("/dev/hidraw7", DeviceSettings::kDefaultVendorId,
                         DeviceSettings::kDefaultProductId);
  }

  // One poll tick: 5 ms with a device open, longer without.
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(scheduler.Interval(usb.Timer1()));
      scheduler.RunDue();
    }
  }

  void RunFor(int ms) {
    for (int i = 0; i < ms; ++i) {
      clock.Advance(1);
      scheduler.RunDue();
    }
  }

  VirtualClock clock;
  Scheduler scheduler{clock};
  FakeHidBackend bus;
  DeviceSettings settings;
  USB_Comm usb{bus, scheduler, settings};
  std::vector<Bytes> arrived;
};

TEST_F(UsbCommTest, FrameIsCutIntoFullReports) {
  auto& dev = AddProcessor();
  Bytes frame(183);
  std::iota(frame.begin(), frame.end(), std::uint8_t{0});
  ASSERT_TRUE(usb.SendData(frame));
  ASSERT_EQ(dev.written.size(), 3u);
  const std::size_t sizes[] = {63, 63, 57};
  std::size_t offset = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    const Bytes& r = dev.written[i];
    ASSERT_EQ(r.size(), 65u);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], sizes[i]);
    EXPECT_TRUE(
        std::equal(frame.begin() + offset, frame.begin() + offset + sizes[i], r.begin() + 2));
    EXPECT_TRUE(std::all_of(r.begin() + 2 + sizes[i], r.end(), [](auto b) { return b == 0; }));
    offset += sizes[i];
  }
}

TEST_F(UsbCommTest, KeepAliveIsOneReport) {
  auto& dev = AddProcessor();
  ASSERT_TRUE(usb.SendData(Bytes{0xFF}));
  ASSERT_EQ(dev.written.size(), 1u);
  EXPECT_EQ(dev.written[0], Report(1, 1, {0xFF}));
}

TEST_F(UsbCommTest, ReportsFollowTheDeviceLengths) {
  auto& dev = AddProcessor();
  dev.outputReportLength = 9;
  dev.inputReportLength = 33;
  ASSERT_TRUE(usb.SendData(Bytes(15, 0xAB)));
  ASSERT_EQ(dev.written.size(), 3u);
  EXPECT_EQ(dev.written[2], (Bytes{1, 1, 0xAB, 0, 0, 0, 0, 0, 0}));
  Bytes payload(31, 0x5A);
  FakeHidBackend::QueueInput(dev, 2, 31, payload);
  Tick();
  EXPECT_EQ(arrived, std::vector<Bytes>{payload});
}

TEST_F(UsbCommTest, SendWithoutDeviceIsFalse) {
  EXPECT_FALSE(usb.SendData(Bytes{0xFF}));
  AddProcessor();
  EXPECT_FALSE(usb.SendData(Bytes{}));
}

TEST_F(UsbCommTest, UnusableReportLengthsAreRefused) {
  struct Lengths {
    std::size_t in, out;
  };
  for (Lengths l : {Lengths{65, 2}, Lengths{65, 0}, Lengths{65, 5000}, Lengths{1, 65}}) {
    FakeHidBackend other;
    auto& dev = other.AddDevice("/dev/hidraw1", DeviceSettings::kDefaultVendorId,
                                DeviceSettings::kDefaultProductId);
    dev.inputReportLength = l.in;
    dev.outputReportLength = l.out;
    DeviceSettings settings;
    USB_Comm comm(other, scheduler, settings);
    EXPECT_FALSE(comm.Connect()) << l.in << "/" << l.out;
    EXPECT_FALSE(comm.SendData(Bytes(10, 1)));
    EXPECT_TRUE(dev.written.empty());
    EXPECT_EQ(dev.openHandles, 0);
  }
}

TEST_F(UsbCommTest, UnusableDeviceIsPassedOverForTheNext) {
  auto& bad = bus.AddDevice("/dev/hidraw1", DeviceSettings::kDefaultVendorId,
                            DeviceSettings::kDefaultProductId);
  bad.outputReportLength = 2;
  AddProcessor();
  ASSERT_TRUE(usb.Connect());
  EXPECT_EQ(usb.DevicePath(), "/dev/hidraw7");
}

TEST_F(UsbCommTest, ReportsWithoutDataRaiseNothing) {
  auto& dev = AddProcessor();
  Tick();
  ASSERT_TRUE(usb.IsOpen());
  dev.inputQueue.push_back(Report(1, 3, {1, 2, 3}));
  dev.inputQueue.push_back(Report(2, 0, {1, 2, 3}));
  dev.inputQueue.push_back(Bytes{2});
  dev.inputQueue.push_back(Report(2, 2, {7, 8}));
  Tick();
  EXPECT_EQ(arrived, std::vector<Bytes>{(Bytes{7, 8})});
}

TEST_F(UsbCommTest, WaitingReportsArriveInOneTickInOrder) {
  auto& dev = AddProcessor();
  Tick();
  dev.inputQueue.push_back(Report(2, 1, {0xA1}));
  dev.inputQueue.push_back(Report(2, 2, {0xB1, 0xB2}));
  dev.inputQueue.push_back(Report(2, 3, {0xC1, 0xC2, 0xC3}));
  Tick();
  EXPECT_EQ(arrived, (std::vector<Bytes>{{0xA1}, {0xB1, 0xB2}, {0xC1, 0xC2, 0xC3}}));
  EXPECT_TRUE(dev.inputQueue.empty());
}

TEST_F(UsbCommTest, LengthByteBeyondReportIsCut) {
  auto& dev = AddProcessor();
  Tick();
  Bytes full(63);
  std::iota(full.begin(), full.end(), std::uint8_t{1});
  dev.inputQueue.push_back(Report(2, 200, full));
  // A short read: the report ends after 10 bytes whatever its length byte says.
  dev.inputQueue.push_back(Bytes{2, 20, 1, 2, 3, 4, 5, 6, 7, 8});
  Tick();
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0], full);
  EXPECT_EQ(arrived[1], (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

// Nothing open: nothing to read, so the poll is slow, and each slow tick
// looks for the processor until it has been found once. Open, it stays slow
// until the link awaits a reply, and then reads every 5 ms.
TEST_F(UsbCommTest, LooksForTheProcessorEverySlowTickUntilFound) {
  EXPECT_EQ(scheduler.Interval(usb.Timer1()), USB_Comm::kIdlePollIntervalMs);
  RunFor(500);
  EXPECT_EQ(bus.enumerations, 500 / USB_Comm::kIdlePollIntervalMs);
  auto& dev = AddProcessor();
  RunFor(USB_Comm::kIdlePollIntervalMs);
  EXPECT_TRUE(usb.IsOpen());
  EXPECT_EQ(dev.opens, 1);
  EXPECT_EQ(scheduler.Interval(usb.Timer1()), USB_Comm::kIdlePollIntervalMs);
  usb.SetReplyAwaited(true);
  EXPECT_EQ(scheduler.Interval(usb.Timer1()), USB_Comm::kPollIntervalMs);
  const int before = bus.enumerations;
  dev.inputQueue.push_back(Report(2, 1, {0x42}));
  RunFor(USB_Comm::kPollIntervalMs);
  EXPECT_EQ(arrived, std::vector<Bytes>{{0x42}}) << "read within one fast tick";
  RunFor(20);
  EXPECT_EQ(bus.enumerations, before);
}

// The link awaits a reply before its frame goes out: a send that finds the
// processor between slow ticks has its reply read within a fast tick. Once
// nothing is awaited, input waits for the next slow tick.
TEST_F(UsbCommTest, AnAwaitedReplyIsReadWithinAFastTick) {
  RunFor(USB_Comm::kIdlePollIntervalMs + 10);
  auto& dev = AddProcessor();
  usb.SetReplyAwaited(true);
  ASSERT_TRUE(usb.SendData(Bytes{0xFF}));
  dev.inputQueue.push_back(Report(2, 1, {0x01}));
  RunFor(USB_Comm::kPollIntervalMs);
  EXPECT_EQ(arrived, std::vector<Bytes>{{0x01}});
  usb.SetReplyAwaited(false);
  dev.inputQueue.push_back(Report(2, 1, {0x02}));
  RunFor(USB_Comm::kIdlePollIntervalMs - 1);
  EXPECT_EQ(arrived.size(), 1u);
  RunFor(1);
  EXPECT_EQ(arrived.back(), Bytes{0x02});
}

// The reopen comes every 101 ticks' worth of time (505 ms), counted from
// the start whether the first ticks were slow or not.
TEST_F(UsbCommTest, ReopensEvery505MillisecondsOnceFound) {
  auto& dev = AddProcessor();
  RunFor(USB_Comm::kIdlePollIntervalMs);  // found at the first (slow) tick
  EXPECT_EQ(bus.enumerations, 1);
  RunFor(504 - USB_Comm::kIdlePollIntervalMs);
  EXPECT_EQ(bus.enumerations, 1);
  RunFor(1);
  EXPECT_EQ(bus.enumerations, 2);
  EXPECT_EQ(dev.opens, 2);
  EXPECT_EQ(usb.usbplugticks, 0);
  RunFor(504);
  EXPECT_EQ(bus.enumerations, 2);
  RunFor(1);
  EXPECT_EQ(bus.enumerations, 3);
  EXPECT_EQ(dev.openHandles, 1);
}

TEST_F(UsbCommTest, UnpluggedProcessorIsFoundAgainByTheReopen) {
  auto& dev = AddProcessor();
  RunFor(300);
  bus.Unplug(dev);
  RunFor(204);
  EXPECT_EQ(bus.enumerations, 1);
  RunFor(1);  // 505 ms: the reopen finds nothing
  EXPECT_EQ(bus.enumerations, 2);
  EXPECT_FALSE(usb.IsOpen());
  EXPECT_EQ(usb.OutputReportLength(), 65u);  // lengths are kept
  // Closed, there is nothing to read: the next tick is the next reopen,
  // which keeps its pace.
  EXPECT_EQ(scheduler.Interval(usb.Timer1()), USB_Comm::kReopenMs);
  bus.Plug(dev);
  RunFor(USB_Comm::kReopenMs - 1);
  EXPECT_EQ(bus.enumerations, 2);
  EXPECT_FALSE(usb.IsOpen());
  RunFor(1);
  EXPECT_EQ(bus.enumerations, 3);
  EXPECT_TRUE(usb.IsOpen());
  dev.inputQueue.push_back(Report(2, 1, {0x42}));
  Tick();
  EXPECT_EQ(arrived, std::vector<Bytes>{{0x42}});
}

TEST_F(UsbCommTest, ReopenDeliversWaitingReportsFirst) {
  auto& dev = AddProcessor();
  RunFor(USB_Comm::kReopenMs - 1);
  ASSERT_EQ(dev.opens, 1);
  dev.inputQueue.push_back(Report(2, 1, {0x11}));
  dev.inputQueue.push_back(Report(2, 1, {0x22}));
  RunFor(1);  // the reopen tick
  EXPECT_EQ(dev.opens, 2);
  EXPECT_EQ(arrived, (std::vector<Bytes>{{0x11}, {0x22}}));
}

// A bus whose device folder never shows a change, throttled as the real
// back end throttles its enumerations: a skipped one gives the last result.
class UnstampedBus : public FakeHidBackend {
 public:
  explicit UnstampedBus(const Clock& clock) : clock_(clock) {}
  std::vector<std::string> Enumerate(std::uint16_t vendorId, std::uint16_t productId) override {
    if (throttle_.ShouldEnumerate(clock_.NowMs(), 7, (std::uint32_t{vendorId} << 16) | productId))
      last_ = FakeHidBackend::Enumerate(vendorId, productId);
    return last_;
  }

 private:
  const Clock& clock_;
  EnumerateThrottle throttle_;
  std::vector<std::string> last_;
};

// The USB control alone on an unstamped bus, its poll running.
struct UnstampedRig {
  UnstampedRig() { usb.ReadProperties({}); }
  // Runs the scheduler a millisecond at a time until end, or until stop holds.
  void RunTo(std::int64_t end, const std::function<bool()>& stop = {}) {
    while (clock.NowMs() < end) {
      clock.Advance(1);
      scheduler.RunDue();
      if (stop && stop()) return;
    }
  }
  VirtualClock clock;
  Scheduler scheduler{clock};
  UnstampedBus bus{clock};
  DeviceSettings settings;
  USB_Comm usb{bus, scheduler, settings};
};

// Connected, the reopen keeps its pace, but while the device folder shows
// no change it opens the path found before instead of enumerating again.
TEST(UsbCommReplug, ReopensOfAnUnchangedFolderOpenThePathFoundBefore) {
  UnstampedRig r;
  auto& dev = r.bus.AddDevice("/dev/hidraw7", r.settings.VendorID, r.settings.ProductID);
  r.RunTo(10'000);
  EXPECT_TRUE(r.usb.IsOpen());
  EXPECT_EQ(dev.opens, 1 + 10'000 / USB_Comm::kReopenMs);
  EXPECT_EQ(r.bus.enumerations, 1 + 10'000 / EnumerateThrottle::kRecheckMs);
}

// A processor that appears at a node the device folder's stamp missed is
// found by the recheck within five seconds, wherever the plug falls: while
// searching (a look every slow tick), and after a find, when the looks come
// only at the reopen's pace and the node found before is gone.
TEST(UsbCommReplug, ProcessorPluggedInUnseenByTheFolderIsFoundWithinFiveSeconds) {
  for (const bool foundBefore : {false, true}) {
    for (const int plugAfterMs : {0, 1, 275, 549, 2000, 4399}) {
      SCOPED_TRACE(std::to_string(plugAfterMs) + (foundBefore ? " after a find" : " searching"));
      UnstampedRig r;
      const std::string node = "/dev/hidraw8";
      const auto runTo = [&](std::int64_t end) {
        r.RunTo(end, [&] { return r.usb.IsOpen() && r.usb.DevicePath() == node; });
      };
      if (foundBefore) {
        auto& first = r.bus.AddDevice("/dev/hidraw7", r.settings.VendorID, r.settings.ProductID);
        runTo(100);
        ASSERT_TRUE(r.usb.IsOpen());
        r.bus.Unplug(first);
        // The reopen finds it gone, and from then on the folder says nothing.
        while (r.usb.IsOpen()) runTo(r.clock.NowMs() + 1);
      } else {
        runTo(1000);
      }
      runTo(r.clock.NowMs() + plugAfterMs);
      r.bus.AddDevice(node, r.settings.VendorID, r.settings.ProductID);
      const std::int64_t plugged = r.clock.NowMs();
      runTo(plugged + 5000);
      EXPECT_TRUE(r.usb.IsOpen());
      EXPECT_LE(r.clock.NowMs() - plugged, 5000);
    }
  }
}

// A handler may run a reply wait that drives the scheduler; the poll tick
// must not run again inside its own delivery.
TEST_F(UsbCommTest, TicksDoNotNestInsideDataArrival) {
  auto& dev = AddProcessor();
  Tick();
  int depth = 0;
  int deepest = 0;
  usb.SetDataArrival([&](std::span<const std::uint8_t> p) {
    arrived.emplace_back(p.begin(), p.end());
    deepest = std::max(deepest, ++depth);
    clock.Advance(50);
    scheduler.RunDue();
    --depth;
  });
  dev.inputQueue.push_back(Report(2, 1, {0x01}));
  dev.inputQueue.push_back(Report(2, 1, {0x02}));
  Tick();
  EXPECT_EQ(deepest, 1);
  EXPECT_EQ(arrived, (std::vector<Bytes>{{0x01}, {0x02}}));
  EXPECT_TRUE(scheduler.Enabled(usb.Timer1()));
}

TEST_F(UsbCommTest, WriteAfterReplugSucceedsThroughRetry) {
  auto& dev = AddProcessor();
  Tick();
  bus.Unplug(dev);
  bus.Plug(dev);
  int connects = 0;
  usb.SetConnectResult([&](bool found) { connects += found ? 1 : 0; });
  ASSERT_TRUE(usb.SendData(Bytes{0xFF}));
  EXPECT_EQ(connects, 1);
  EXPECT_EQ(dev.written, std::vector<Bytes>{Report(1, 1, {0xFF})});
}

TEST_F(UsbCommTest, SecondFailedWriteStopsTheFrame) {
  auto& dev = AddProcessor();
  Tick();
  dev.failingWrites = 1;
  ASSERT_TRUE(usb.SendData(Bytes(70, 3)));  // first piece retried once
  EXPECT_EQ(dev.written.size(), 2u);
  dev.written.clear();
  const Bytes frame(183, 9);
  dev.failingWrites = 1;
  ASSERT_TRUE(usb.SendData(frame));
  EXPECT_EQ(dev.written.size(), 3u);
  dev.written.clear();
  dev.failingWrites = 2;
  EXPECT_FALSE(usb.SendData(frame));
  EXPECT_TRUE(dev.written.empty());  // later pieces are not sent
  bus.Unplug(dev);
  EXPECT_FALSE(usb.SendData(frame));
}

// The back end may give the path it found before; by the reopen another
// device may sit there. The control opens it only when the device behind
// it is the processor, and otherwise looks afresh: the processor at its
// new path, or nothing (the keyboard is never written to).
TEST_F(UsbCommTest, RememberedPathNowHoldingAnotherDeviceIsNotUsed) {
  constexpr std::uint16_t kKeyboardVendor = 0x046D;
  constexpr std::uint16_t kKeyboardProduct = 0xC52B;
  for (const bool processorMoved : {true, false}) {
    SCOPED_TRACE(processorMoved ? "processor at a new path" : "processor gone");
    FakeHidBackend bus;
    bus.rememberEnumeration = true;
    DeviceSettings settings;
    USB_Comm usb(bus, scheduler, settings);
    usb.ReadProperties({true, 0, std::nullopt, std::nullopt});
    auto& old = bus.AddDevice("/dev/hidraw7", DeviceSettings::kDefaultVendorId,
                              DeviceSettings::kDefaultProductId);
    ASSERT_TRUE(usb.Connect());
    ASSERT_EQ(bus.freshEnumerations, 1);

    bus.Replace(old, kKeyboardVendor, kKeyboardProduct);
    if (processorMoved)
      bus.AddDevice("/dev/hidraw8", DeviceSettings::kDefaultVendorId,
                    DeviceSettings::kDefaultProductId);
    RunFor(USB_Comm::kReopenMs);
    EXPECT_EQ(bus.freshEnumerations, 2);
    EXPECT_EQ(usb.SendData(Bytes{0xFF}), processorMoved);
    EXPECT_TRUE(old.written.empty());
    EXPECT_EQ(old.openHandles, 0);
    EXPECT_EQ(usb.IsOpen(), processorMoved);
    if (processorMoved) {
      EXPECT_EQ(usb.DevicePath(), "/dev/hidraw8");
      EXPECT_EQ(bus.Find("/dev/hidraw8")->written, std::vector<Bytes>{Report(1, 1, {0xFF})});
    }
  }
}

// While the device at the remembered path is still the processor, the
// reopen does not enumerate afresh.
TEST_F(UsbCommTest, RememberedPathOfTheProcessorIsReopenedWithoutALook) {
  bus.rememberEnumeration = true;
  AddProcessor();
  ASSERT_TRUE(usb.Connect());
  RunFor(3 * USB_Comm::kReopenMs);
  EXPECT_EQ(bus.freshEnumerations, 1);
  EXPECT_EQ(bus.enumerations, 4);
  EXPECT_TRUE(usb.IsOpen());
}

TEST_F(UsbCommTest, IdentifierTextsSelectTheDevice) {
  usb.SetVendorID("&H4d8");
  usb.SetProductID("&HF00D");
  usb.Connect();
  EXPECT_EQ(bus.lastVendorId, 0x04D8);
  EXPECT_EQ(bus.lastProductId, 0xF00D);

  const std::pair<std::string, std::uint16_t> cases[] = {
      {"&H1209", 0x1209},
      {"&hffff", 0xFFFF},
      {"&H12345", 0x2345},
      {"4660", 4660},
      {" &H10", 0x10},
      {"&H", 0},
      {"", 0},
      {"zz", 0},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(USB_Comm::IdFromText(text), value) << text;
  for (std::uint16_t id : {0x0000, 0x0001, 0x04D8, 0xABCD, 0xFFFF})
    EXPECT_EQ(USB_Comm::IdFromText(USB_Comm::IdText(id)), id);
  EXPECT_EQ(USB_Comm::IdText(0xABC), "&HABC");
}

TEST_F(UsbCommTest, EmptyProductIdTakesBothDefaults) {
  DeviceSettings settings;
  USB_Comm comm(bus, scheduler, settings);
  comm.ReadProperties({false, 7, std::string(), std::string("&H4D8")});
  EXPECT_EQ(comm.VendorID(), USB_Comm::IdText(DeviceSettings::kDefaultVendorId));
  EXPECT_EQ(comm.ProductID(), USB_Comm::IdText(DeviceSettings::kDefaultProductId));
  EXPECT_EQ(comm.ReadTimeOut(), 7);
  EXPECT_FALSE(scheduler.Enabled(comm.Timer1()));
  EXPECT_TRUE(scheduler.Enabled(usb.Timer1()));
}

// The control and the link take the console's one settings object: the
// control looks for the identifiers it holds now, and its saved
// properties land there.
TEST_F(UsbCommTest, IdentifiersComeFromTheConsolesSettings) {
  bus.AddDevice("/dev/hidraw3", 0x2E8A, 0x000A);
  AddProcessor();
  settings.VendorID = 0x2E8A;
  settings.ProductID = 0x000A;
  ASSERT_TRUE(usb.Connect());
  EXPECT_EQ(usb.DevicePath(), "/dev/hidraw3");
  EXPECT_EQ(usb.VendorID(), "&H2E8A");

  usb.ReadProperties({true, 0, std::string("&H1"), std::string("&H1209")});
  EXPECT_EQ(settings.VendorID, 0x1209);
  EXPECT_EQ(settings.ProductID, 0x0001);
  ASSERT_TRUE(usb.Connect());
  EXPECT_EQ(usb.DevicePath(), "/dev/hidraw7");

  usb.SetProductID("&HA");
  usb.SetVendorID("&H2E8A");
  EXPECT_EQ(settings.ProductID, 0x000A);
  ASSERT_TRUE(usb.Connect());
  EXPECT_EQ(usb.DevicePath(), "/dev/hidraw3");
}

TEST_F(UsbCommTest, ReadDataOnlyWithoutAutoRead) {
  auto& dev = AddProcessor();
  Bytes out;
  EXPECT_FALSE(usb.ReadData(out));
  DeviceSettings settings;
  USB_Comm comm(bus, scheduler, settings);
  comm.ReadProperties({false, 0, std::nullopt, std::nullopt});
  dev.inputQueue.push_back(Report(2, 2, {5, 6}, 65));
  ASSERT_TRUE(comm.ReadData(out));
  ASSERT_EQ(out.size(), 64u);  // the report without its identifier byte
  EXPECT_EQ(out[0], 2);
  EXPECT_EQ(out[1], 5);
  EXPECT_FALSE(comm.ReadData(out));  // nothing waiting: time-out, reconnect, time-out
}

}  // namespace
}  // namespace brelix
