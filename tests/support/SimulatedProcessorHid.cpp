/*
 * Connects the fake HID device's raw reports to the simulated processor. Each written output
 * report is unwrapped into payload bytes for the processor. Just before each read, the processor's
 * ready reply chunks are cut into input reports and queued on the device, so replies move only
 * while something reads.
 */
#include "tests/support/SimulatedProcessorHid.h"

#include <algorithm>

namespace brelix {

namespace {

// What one length byte can count.
constexpr std::size_t kMaxPayload = 255;

}  // namespace

SimulatedProcessorHid::SimulatedProcessorHid(FakeHidBackend& bus, SimulatedProcessor& processor,
                                             const Clock& clock, std::uint16_t vendorId,
                                             std::uint16_t productId, std::string path)
    : processor_(processor),
      clock_(clock),
      device_(bus.AddDevice(std::move(path), vendorId, productId)) {
  device_.onWrite = [this](std::span<const std::uint8_t> report) { OnWrite(report); };
  device_.beforeRead = [this] { FillInputQueue(); };
}

SimulatedProcessorHid::~SimulatedProcessorHid() {
  // Clears both callbacks so the device holds nothing that calls into this object once it is gone.
  device_.onWrite = nullptr;
  device_.beforeRead = nullptr;
}

void SimulatedProcessorHid::OnWrite(std::span<const std::uint8_t> report) {
  // An output report is identifier, length byte, payload. Reports shorter than 3 bytes, with
  // another identifier or with length 0 are counted as ignored and never reach the processor.
  if (report.size() < 3 || report[0] != UsbSettings::kOutputReportId || report[1] == 0) {
    ++ignoredReports_;
    return;
  }
  // A length byte larger than what follows is clipped: length 70 in a 65-byte report passes 63
  // bytes.
  const std::size_t n = std::min<std::size_t>(report[1], report.size() - 2);
  processor_.ReceiveFromHost(report.subspan(2, n));
}

void SimulatedProcessorHid::FillInputQueue() {
  if (device_.inputReportLength < 3) return;
  // Room is the payload space per report, capped at 255 because one length byte counts it. A
  // report length of 65 gives 63.
  const std::size_t room = std::min(device_.inputReportLength - 2, kMaxPayload);
  for (const std::vector<std::uint8_t>& chunk : processor_.TakeReady(clock_.NowMs())) {
    // A chunk longer than the room is split: 100 bytes with room 63 go out as 63 and then 37.
    for (std::size_t at = 0; at < chunk.size(); at += room) {
      const std::size_t n = std::min(room, chunk.size() - at);
      FakeHidBackend::QueueInput(device_, UsbSettings::kInputReportId, static_cast<std::uint8_t>(n),
                                 std::span(chunk).subspan(at, n));
    }
  }
}

}  // namespace brelix
