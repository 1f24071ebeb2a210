#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/DeviceSettings.h"
#include "link/Transport.h"
#include "platform/HidBackend.h"
#include "platform/Scheduler.h"

namespace brelix {

// The USB control: finds the processor by its identifiers, writes frames to
// it as output reports (identifier 1, length, payload, zeros) and polls its
// input reports (identifier 2, length, payload) every 5 ms while the link
// awaits a reply, raising DataArrival with each payload. It closes and
// reopens the device every 505 ms (101 ticks' worth of time), which is how a
// processor that was unplugged is found again.
// Each poll tick wakes the whole program, so the poll runs only as fast as
// something is expected: every kIdlePollIntervalMs while the device is open
// and no reply is awaited (keep-alive answers and the processor's own
// signals have time), and while it has never been found (each tick looks
// for it); with the device closed after a find there is nothing to read or
// look for, and the next tick is the reopen.
class USB_Comm : public Transport {
 public:
  using ConnectResultHandler = std::function<void(bool)>;

  static constexpr int kPollIntervalMs = 5;
  static constexpr int kIdlePollIntervalMs = 50;
  // How long a look for a processor never found may wait for another
  // timer's wake-up: the link's search runs every half second.
  static constexpr int kSearchSlackMs = 500;
  // Timer1 reopens the device when usbplugticks exceeds this.
  static constexpr int kReopenTicks = 100;
  static constexpr int kReopenMs = (kReopenTicks + 1) * kPollIntervalMs;
  // Wait for each input report while the poll timer drains them.
  static constexpr int kPollReadWaitMs = 1;
  // A report must hold its identifier, the length byte and one payload
  // byte; anything above the upper bound is not a device of ours.
  static constexpr std::size_t kMinReportLength = 3;
  static constexpr std::size_t kMaxReportLength = 4096;
  // The length byte caps the payload of one report.
  static constexpr std::size_t kMaxPayload = 255;

  static constexpr bool kDefaultAutoReadData = true;
  static constexpr std::int32_t kDefaultReadTimeOut = 500;

  // Property values as saved with the window that holds the control; a
  // value that is not there keeps the control's default.
  struct SavedProperties {
    std::optional<bool> AutoReadData;
    std::optional<std::int32_t> ReadTimeOut;
    std::optional<std::string> ProductID;
    std::optional<std::string> VendorID;
  };

  // settings is the console's one settings object: VendorID and ProductID
  // read and write its identifiers, and Connect looks for them.
  USB_Comm(HidBackend& backend, Scheduler& scheduler, DeviceSettings& settings);
  ~USB_Comm() override;
  USB_Comm(const USB_Comm&) = delete;
  USB_Comm& operator=(const USB_Comm&) = delete;

  // Loading the control in the running program: takes the saved values
  // and, with AutoReadData on, starts Timer1.
  void ReadProperties(const SavedProperties& saved);

  bool AutoReadData() const { return autoReadData_; }
  void SetAutoReadData(bool value) { autoReadData_ = value; }
  std::int32_t ReadTimeOut() const { return readTimeOut_; }
  void SetReadTimeOut(std::int32_t value) { readTimeOut_ = value; }
  // "&H" followed by hexadecimal digits.
  std::string VendorID() const { return IdText(settings_.VendorID); }
  void SetVendorID(std::string_view value) { settings_.VendorID = IdFromText(value); }
  std::string ProductID() const { return IdText(settings_.ProductID); }
  void SetProductID(std::string_view value) { settings_.ProductID = IdFromText(value); }

  // Finds and opens the processor; raises ConnectResult with the result.
  bool Connect();
  // Sends the bytes as the payloads of consecutive output reports; True
  // when every report was written.
  bool SendData(std::span<const std::uint8_t> DataArray) override;
  void SetReplyAwaited(bool awaited) override;
  // Reads the input reports that are waiting, without waiting for more.
  void TakeWaitingInput() override;
  // A polled read of one input report (identifier dropped), for users that
  // switch AutoReadData off; False at once while it is on.
  bool ReadData(std::vector<std::uint8_t>& DataArray);

  void SetConnectResult(ConnectResultHandler handler) { connectResult_ = std::move(handler); }

  // 5 ms ticks' worth of time since the last reopen, as of the last tick.
  std::int16_t usbplugticks = 0;

  Scheduler::TimerId Timer1() const { return timer1_; }
  void Timer1_Timer();

  bool IsOpen() const { return device_ != nullptr; }
  std::size_t InputReportLength() const { return inputReportLength_; }
  std::size_t OutputReportLength() const { return outputReportLength_; }
  const std::string& DevicePath() const { return devicePath_; }

  // The numeric value of an identifier text ("&H1209", or decimal digits),
  // taken as a 16-bit number; 0 when it holds no number.
  static std::uint16_t IdFromText(std::string_view text);
  // The text of an identifier: "&H" and upper-case hexadecimal digits
  // without leading zeros.
  static std::string IdText(std::uint16_t id);

 private:
  enum class HandleState { NeverOpened, Open, Closed };

  static bool Usable(const HidBackend::Device& device);
  enum class OpenResult { Opened, NotFound, PathTaken };
  // Opens the first path that holds the processor with usable reports.
  // PathTaken: none did, and one held another device.
  OpenResult OpenFirst(const std::vector<std::string>& paths);
  void CloseHandles();
  void Terminate();
  bool WriteReport(std::span<const std::uint8_t> piece);
  HidBackend::ReadResult ReadReport(int timeoutMs);
  void DrainInputReports(int waitMs = kPollReadWaitMs);
  void DeliverReport(std::size_t length);
  // The poll's pace for the device's state and the link's wants, cut short
  // so that a tick falls on the reopen.
  struct PollPace {
    int intervalMs = 0;
    int slackMs = 0;
  };
  PollPace NextPoll() const;
  void FollowOpenState();

  HidBackend& backend_;
  Scheduler& scheduler_;
  DeviceSettings& settings_;
  Scheduler::TimerId timer1_ = 0;
  ConnectResultHandler connectResult_;

  bool autoReadData_ = kDefaultAutoReadData;
  std::int32_t readTimeOut_ = kDefaultReadTimeOut;

  std::unique_ptr<HidBackend::Device> device_;
  HandleState handleState_ = HandleState::NeverOpened;
  std::size_t inputReportLength_ = 0;
  std::size_t outputReportLength_ = 0;
  std::string devicePath_;
  std::vector<std::uint8_t> readBuffer_;
  std::vector<std::uint8_t> writeBuffer_;
  bool replyAwaited_ = false;
  // The last look found the device: a find after a miss is an arrival.
  bool lastFound_ = false;
  // When the device was last reopened (or the control created).
  std::int64_t reopenedMs_ = 0;
};

}  // namespace brelix
