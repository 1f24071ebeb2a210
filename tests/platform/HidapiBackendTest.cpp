#include "platform/hidapi/HidapiBackend.h"

#include <gtest/gtest.h>

#include "link/USB_Comm.h"
#include "platform/Scheduler.h"
#include "tests/support/VirtualClock.h"

namespace brelix {
namespace {

TEST(HidapiBackend, SysfsDescriptorPathOfHidrawNodes) {
  const std::pair<std::string, std::string> cases[] = {
      {"/dev/hidraw0", "/sys/class/hidraw/hidraw0/device/report_descriptor"},
      {"/dev/hidraw12", "/sys/class/hidraw/hidraw12/device/report_descriptor"},
      {"/dev/hidraw", ""},
      {"/dev/hidraw1/../sda", ""},
      {"/dev/usb/hiddev0", ""},
      {"1-2:1.0", ""},
      {"", ""},
  };
  for (const auto& [path, expected] : cases)
    EXPECT_EQ(HidapiBackend::SysfsDescriptorPath(path), expected) << path;
}

TEST(HidapiBackend, LengthsFallBackWithoutDescriptor) {
  HidapiBackend backend;
  const HidReportLengths none = backend.LengthsFromDescriptor({});
  EXPECT_EQ(none.input, 65u);
  EXPECT_EQ(none.output, 65u);
  // Report 1: 32 output bytes; report 2: 16 input bytes.
  const std::vector<std::uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01,
                                       0x75, 0x08, 0x95, 0x20, 0x09, 0x01, 0x91, 0x02, 0x85,
                                       0x02, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02, 0xC0};
  const HidReportLengths some = backend.LengthsFromDescriptor(d);
  EXPECT_EQ(some.input, 17u);
  EXPECT_EQ(some.output, 33u);
}

// This machine has no processor: the control must say so and carry on.
TEST(HidapiBackend, ConnectWithoutProcessorIsFalse) {
  HidapiBackend backend;
  VirtualClock clock;
  Scheduler scheduler(clock);
  DeviceSettings settings;
  USB_Comm usb(backend, scheduler, settings);
  usb.ReadProperties({});
  int results = 0;
  usb.SetConnectResult([&](bool found) {
    EXPECT_FALSE(found);
    ++results;
  });
  EXPECT_FALSE(usb.Connect());
  EXPECT_FALSE(usb.SendData(std::vector<std::uint8_t>{0xFF}));
  for (int i = 0; i < 3; ++i) {
    clock.Advance(USB_Comm::kIdlePollIntervalMs);
    scheduler.RunDue();
  }
  EXPECT_EQ(results, 5);
  EXPECT_FALSE(usb.IsOpen());
  EXPECT_EQ(usb.OutputReportLength(), 0u);
}

}  // namespace
}  // namespace brelix
