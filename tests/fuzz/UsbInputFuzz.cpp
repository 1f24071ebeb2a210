// Input reports of any length and any length byte, from a device that may
// declare any report lengths, through the USB control's polling, reopening
// and plugging; frames going out on the same device.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "link/DeviceSettings.h"
#include "link/USB_Comm.h"
#include "link/UsbSettings.h"
#include "platform/Scheduler.h"
#include "tests/fuzz/FuzzInput.h"
#include "tests/support/FakeHidBackend.h"
#include "tests/support/VirtualClock.h"

namespace brelix {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool Usable(std::size_t n) {
  return n >= USB_Comm::kMinReportLength && n <= USB_Comm::kMaxReportLength;
}

// The payload the control must raise for a report the device delivers,
// empty when it must raise nothing.
Bytes ExpectedPayload(const Bytes& report, std::size_t inputLength) {
  const std::size_t got = std::min(report.size(), inputLength);
  if (got < 2 || report[0] != UsbSettings::kInputReportId) return {};
  const std::size_t n = std::min<std::size_t>(report[1], got - 2);
  return Bytes(report.begin() + 2, report.begin() + 2 + static_cast<std::ptrdiff_t>(n));
}

void CheckWritten(const FakeHidBackend::FakeDevice& dev, std::span<const std::uint8_t> frame,
                  std::size_t before) {
  Bytes joined;
  for (std::size_t i = before; i < dev.written.size(); ++i) {
    const Bytes& r = dev.written[i];
    FUZZ_CHECK(r.size() == dev.outputReportLength);
    FUZZ_CHECK(r[0] == UsbSettings::kOutputReportId);
    const std::size_t n = r[1];
    FUZZ_CHECK(n >= 1 && n <= USB_Comm::kMaxPayload && n + 2 <= r.size());
    joined.insert(joined.end(), r.begin() + 2, r.begin() + 2 + static_cast<std::ptrdiff_t>(n));
    FUZZ_CHECK(std::all_of(r.begin() + 2 + static_cast<std::ptrdiff_t>(n), r.end(),
                           [](std::uint8_t b) { return b == 0; }));
  }
  // Every byte goes out once, in order; a failed write may cut the frame.
  FUZZ_CHECK(joined.size() <= frame.size());
  FUZZ_CHECK(std::equal(joined.begin(), joined.end(), frame.begin()));
}

}  // namespace
}  // namespace brelix

// Layout: input and output report lengths, then operations.
BRELIX_FUZZ_TARGET {
  using namespace brelix;
  fuzz::Input in(data, size);
  VirtualClock clock;
  Scheduler scheduler(clock);
  FakeHidBackend bus;
  auto& dev = bus.AddDevice("/dev/hidraw3", DeviceSettings::kDefaultVendorId,
                            DeviceSettings::kDefaultProductId);
  dev.inputReportLength = in.U16() % 5000;
  dev.outputReportLength = in.U16() % 5000;
  const bool usable = Usable(dev.inputReportLength) && Usable(dev.outputReportLength);

  std::vector<Bytes> arrived;
  std::vector<Bytes> expected;
  DeviceSettings settings;
  USB_Comm usb(bus, scheduler, settings);
  usb.SetDataArrival([&](std::span<const std::uint8_t> p) {
    FUZZ_CHECK(p.size() >= 1 && p.size() <= USB_Comm::kMaxPayload);
    arrived.emplace_back(p.begin(), p.end());
  });
  usb.ReadProperties({true, 0, USB_Comm::IdText(DeviceSettings::kDefaultProductId),
                      USB_Comm::IdText(DeviceSettings::kDefaultVendorId)});

  auto tick = [&](int n) {
    for (int i = 0; i < n; ++i) {
      clock.Advance(scheduler.Interval(usb.Timer1()));
      scheduler.RunDue();
    }
  };

  for (int op = 0; op < 64 && !in.Empty(); ++op) {
    switch (in.Byte() % 6) {
      case 0: {  // the device sends a report
        const std::size_t length = in.Bool() ? in.Byte() : in.U16() % 5000;
        Bytes report(length, 0);
        const auto bytes = in.Take(length);
        std::copy(bytes.begin(), bytes.end(), report.begin());
        if (dev.plugged && dev.openHandles > 0) {
          Bytes payload = ExpectedPayload(report, dev.inputReportLength);
          if (!payload.empty()) expected.push_back(std::move(payload));
          dev.inputQueue.push_back(std::move(report));
        }
        break;
      }
      case 1:
        tick(1 + in.Byte() % 4);
        break;
      case 2:
        bus.Unplug(dev);
        break;
      case 3:
        bus.Plug(dev);
        break;
      case 4: {  // a frame goes out
        const Bytes frame = [&] {
          const auto b = in.Take(1 + in.Byte());
          return Bytes(b.begin(), b.end());
        }();
        const std::size_t before = dev.written.size();
        const bool ok = usb.SendData(frame);
        if (!usable) FUZZ_CHECK(!ok && dev.written.size() == before);
        CheckWritten(dev, frame, before);
        break;
      }
      case 5:  // the control's periodic reopen is due
        usb.usbplugticks = USB_Comm::kReopenTicks;
        tick(1);
        break;
    }
  }
  tick(2);

  if (!usable) FUZZ_CHECK(arrived.empty());
  // What arrives is what the device sent, in order; unplugging and closing
  // may drop reports, never alter or reorder them.
  auto e = expected.begin();
  for (const Bytes& a : arrived) {
    e = std::find(e, expected.end(), a);
    FUZZ_CHECK(e != expected.end());
    ++e;
  }
  return 0;
}
