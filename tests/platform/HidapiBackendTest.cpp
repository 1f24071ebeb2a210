/*
 * Checks the HidapiBackend helpers that need no device. These are the sysfs report-descriptor path
 * of a hidraw node, identifiers read from a node's uevent in a sysfs tree built under the
 * temporary folder, and report lengths taken from a descriptor or a fallback. The last test drives
 * USB_Comm over the real backend with a virtual clock and a scheduler, and expects every connect
 * attempt to report no device.
 */
#include "platform/hidapi/HidapiBackend.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <optional>

#include "link/USB_Comm.h"
#include "platform/Scheduler.h"
#include "tests/support/VirtualClock.h"

namespace brelix {
namespace {

TEST(HidapiBackend, SysfsDescriptorPathOfHidrawNodes) {
  // Only /dev/hidraw followed by a number maps to a path; anything else, a path containing ..
  // included, gives an empty string.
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

// The identifiers of the device behind a hidraw node, from its uevent file
// in a sysfs tree built in a temporary folder.
TEST(HidapiBackend, IdentifiersOfAHidrawNodeComeFromItsUevent) {
  namespace fs = std::filesystem;
  // The process id keeps parallel runs apart, and any tree left from an earlier run is removed
  // first.
  const fs::path root = fs::temp_directory_path() / ("brelix-sysfs-" + std::to_string(::getpid()));
  fs::remove_all(root);
  const auto node = [&](const std::string& name, const std::string& uevent) {
    const fs::path dir = root / "class/hidraw" / name / "device";
    fs::create_directories(dir);
    std::ofstream(dir / "uevent") << uevent;
  };
  node("hidraw3", "DRIVER=hid-generic\nHID_ID=0003:00001209:0000C0DE\nHID_NAME=Processor\n");
  node("hidraw4", "HID_ID=0005:0000046D:0000B342\n");
  node("hidraw5", "HID_NAME=no identifiers\n");
  // A vendor field wider than 16 bits, a field that is not hex and a missing HID_ID must each give
  // nullopt.
  node("hidraw6", "HID_ID=0003:00012345:00000001\n");
  node("hidraw7", "HID_ID=0003:0000zz00:00000001\n");
  using Ids = HidBackend::Identifiers;
  const std::pair<std::string, std::optional<Ids>> cases[] = {
      {"/dev/hidraw3", Ids{0x1209, 0xC0DE}},
      {"/dev/hidraw4", Ids{0x046D, 0xB342}},
      {"/dev/hidraw5", std::nullopt},
      {"/dev/hidraw6", std::nullopt},  // no USB identifier
      {"/dev/hidraw7", std::nullopt},
      {"/dev/hidraw9", std::nullopt},  // no such node
      {"/dev/hidraw3/../hidraw4", std::nullopt},
      {"1-2:1.0", std::nullopt},
  };
  for (const auto& [path, want] : cases)
    EXPECT_EQ(HidapiBackend::SysfsIdentifiers(root.string(), path), want) << path;
  fs::remove_all(root);
}

TEST(HidapiBackend, LengthsFallBackWithoutDescriptor) {
  HidapiBackend backend;
  // With no descriptor, both lengths fall back to 65.
  const HidReportLengths none = backend.LengthsFromDescriptor({});
  EXPECT_EQ(none.input, 65u);
  EXPECT_EQ(none.output, 65u);
  // Report 1: 32 output bytes; report 2: 16 input bytes.
  const std::vector<std::uint8_t> d = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01,
                                       0x75, 0x08, 0x95, 0x20, 0x09, 0x01, 0x91, 0x02, 0x85,
                                       0x02, 0x95, 0x10, 0x09, 0x01, 0x81, 0x02, 0xC0};
  const HidReportLengths some = backend.LengthsFromDescriptor(d);
  // Each length is the report's byte count plus one: 16 + 1 for input and 32 + 1 for output.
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
  // The callback is expected to fire five times in all over Connect, SendData and the three idle
  // polls, each time reporting no device.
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
  // With nothing open, the output report length stays 0.
  EXPECT_EQ(usb.OutputReportLength(), 0u);
}

}  // namespace
}  // namespace brelix
