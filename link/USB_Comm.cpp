#include "link/USB_Comm.h"

#include <algorithm>
#include <charconv>

#include "link/UsbSettings.h"

namespace brelix {

USB_Comm::USB_Comm(HidBackend& backend, Scheduler& scheduler, DeviceSettings& settings)
    : backend_(backend),
      scheduler_(scheduler),
      settings_(settings),
      reopenedMs_(scheduler.clock().NowMs()) {
  timer1_ = scheduler_.AddTimer(kIdlePollIntervalMs, [this] { Timer1_Timer(); });
}

USB_Comm::~USB_Comm() {
  scheduler_.RemoveTimer(timer1_);
  Terminate();
}

void USB_Comm::ReadProperties(const SavedProperties& saved) {
  autoReadData_ = saved.AutoReadData.value_or(kDefaultAutoReadData);
  readTimeOut_ = saved.ReadTimeOut.value_or(kDefaultReadTimeOut);
  const std::string product = saved.ProductID.value_or(IdText(DeviceSettings::kDefaultProductId));
  const std::string vendor = saved.VendorID.value_or(IdText(DeviceSettings::kDefaultVendorId));
  if (product.empty()) {
    settings_.ProductID = DeviceSettings::kDefaultProductId;
    settings_.VendorID = DeviceSettings::kDefaultVendorId;
  } else {
    SetProductID(product);
    SetVendorID(vendor);
  }
  scheduler_.SetEnabled(timer1_, autoReadData_);
}

std::uint16_t USB_Comm::IdFromText(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  int base = 10;
  if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
    base = 16;
    text.remove_prefix(2);
  }
  std::uint64_t value = 0;
  if (std::from_chars(text.data(), text.data() + text.size(), value, base).ec != std::errc{})
    return 0;
  return static_cast<std::uint16_t>(value & 0xFFFF);
}

std::string USB_Comm::IdText(std::uint16_t id) {
  char digits[8] = {};
  const auto end = std::to_chars(digits, digits + sizeof digits, id, 16).ptr;
  std::string text = "&H" + std::string(digits, end);
  std::transform(text.begin(), text.end(), text.begin(), [](char c) {
    return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
  });
  return text;
}

bool USB_Comm::Usable(const HidBackend::Device& device) {
  auto inRange = [](std::size_t n) { return n >= kMinReportLength && n <= kMaxReportLength; };
  return inRange(device.InputReportLength()) && inRange(device.OutputReportLength());
}

void USB_Comm::CloseHandles() {
  if (handleState_ != HandleState::Open) return;
  device_.reset();
  handleState_ = HandleState::Closed;
}

void USB_Comm::Terminate() {
  device_.reset();
  handleState_ = HandleState::Closed;
  FollowOpenState();
}

USB_Comm::PollPace USB_Comm::NextPoll() const {
  const bool searching = handleState_ == HandleState::NeverOpened || inputReportLength_ == 0;
  if (device_ != nullptr && replyAwaited_) return {kPollIntervalMs, 0};
  // The slow poll may wait to share a wake-up with another timer (the link
  // tick), but never past the reopen.
  constexpr int kSlack = kIdlePollIntervalMs - 1;
  // Searching, every tick looks anyway: the reopen waits for the next one.
  // A look may wait longer to share a wake-up: the search frame looks for
  // the device before it is written, so nothing is found later for it.
  if (searching) return {kIdlePollIntervalMs, kSearchSlackMs};
  const std::int64_t toReopen = reopenedMs_ + kReopenMs - scheduler_.clock().NowMs();
  if (device_ == nullptr || toReopen <= kIdlePollIntervalMs) {
    // Closed after a find, only the reopen has work to do; open, the tick
    // before the reopen is cut short to fall on it: the reopen keeps its pace.
    return {static_cast<int>(std::clamp<std::int64_t>(toReopen, 1, kReopenMs)), 0};
  }
  return {kIdlePollIntervalMs,
          static_cast<int>(std::min<std::int64_t>(kSlack, toReopen - kIdlePollIntervalMs))};
}

void USB_Comm::FollowOpenState() {
  const PollPace pace = NextPoll();
  // Setting the interval of a running timer restarts it: only on a change.
  if (scheduler_.Interval(timer1_) != pace.intervalMs)
    scheduler_.SetInterval(timer1_, pace.intervalMs);
  scheduler_.SetSlack(timer1_, pace.slackMs);
}

void USB_Comm::SetReplyAwaited(bool awaited) {
  if (replyAwaited_ == awaited) return;
  replyAwaited_ = awaited;
  FollowOpenState();
}

USB_Comm::OpenResult USB_Comm::OpenFirst(const std::vector<std::string>& paths) {
  const HidBackend::Identifiers wanted{settings_.VendorID, settings_.ProductID};
  OpenResult result = OpenResult::NotFound;
  for (const std::string& path : paths) {
    std::unique_ptr<HidBackend::Device> device = backend_.Open(path);
    if (device == nullptr) continue;
    // The back end may give a path it found earlier, which another device
    // may hold by now.
    const std::optional<HidBackend::Identifiers> ids = device->Identify();
    if (ids && *ids != wanted) {
      result = OpenResult::PathTaken;
      continue;
    }
    // A device whose reports cannot hold a payload, or are absurdly long,
    // is not ours; using it would send nothing or size buffers wildly.
    if (!Usable(*device)) continue;
    inputReportLength_ = device->InputReportLength();
    outputReportLength_ = device->OutputReportLength();
    readBuffer_.assign(inputReportLength_, 0);
    devicePath_ = path;
    device_ = std::move(device);
    handleState_ = HandleState::Open;
    return OpenResult::Opened;
  }
  return result;
}

bool USB_Comm::Connect() {
  CloseHandles();
  const std::uint16_t vendorId = settings_.VendorID;
  const std::uint16_t productId = settings_.ProductID;
  OpenResult result = OpenFirst(backend_.Enumerate(vendorId, productId));
  if (result == OpenResult::PathTaken) {
    // The devices have changed since the back end last looked.
    backend_.ForgetEnumeration();
    result = OpenFirst(backend_.Enumerate(vendorId, productId));
  }
  const bool found = result == OpenResult::Opened;
  FollowOpenState();
  if (connectResult_) connectResult_(found);
  const bool arrived = found && !lastFound_;
  lastFound_ = found;
  if (arrived) RaiseDeviceArrival();
  return found;
}

bool USB_Comm::SendData(std::span<const std::uint8_t> DataArray) {
  if (outputReportLength_ == 0 && !Connect()) return false;
  if (DataArray.empty()) return false;
  const std::size_t pieceSize = std::min(outputReportLength_ - 2, kMaxPayload);
  for (std::size_t offset = 0; offset < DataArray.size(); offset += pieceSize) {
    const auto piece = DataArray.subspan(offset, std::min(pieceSize, DataArray.size() - offset));
    if (WriteReport(piece)) continue;
    if (!Connect() || !WriteReport(piece)) return false;
  }
  return true;
}

bool USB_Comm::WriteReport(std::span<const std::uint8_t> piece) {
  // A reconnect may have found a device with shorter reports.
  if (device_ == nullptr || piece.size() + 2 > outputReportLength_) return false;
  writeBuffer_.assign(outputReportLength_, 0);
  writeBuffer_[0] = UsbSettings::kOutputReportId;
  writeBuffer_[1] = static_cast<std::uint8_t>(piece.size());
  std::copy(piece.begin(), piece.end(), writeBuffer_.begin() + 2);
  return device_->Write(writeBuffer_);
}

HidBackend::ReadResult USB_Comm::ReadReport(int timeoutMs) {
  if (device_ == nullptr) return {HidBackend::ReadStatus::Error, 0};
  HidBackend::ReadResult result = device_->Read(readBuffer_, std::max(timeoutMs, 0));
  result.length = std::min(result.length, readBuffer_.size());
  return result;
}

bool USB_Comm::ReadData(std::vector<std::uint8_t>& DataArray) {
  if (autoReadData_) return false;
  if (inputReportLength_ == 0 && !Connect()) return false;
  HidBackend::ReadResult result = ReadReport(readTimeOut_);
  if (result.status != HidBackend::ReadStatus::Report) {
    Connect();
    result = ReadReport(readTimeOut_);
  }
  if (result.status != HidBackend::ReadStatus::Report || result.length == 0) return false;
  DataArray.assign(readBuffer_.begin() + 1, readBuffer_.begin() + result.length);
  return true;
}

void USB_Comm::DeliverReport(std::size_t length) {
  if (length < 2 || readBuffer_[0] != UsbSettings::kInputReportId) return;
  // A length byte beyond the report is cut at the report's end.
  const std::size_t n = std::min<std::size_t>(readBuffer_[1], length - 2);
  if (n == 0) return;
  // A copy: the handler may reconnect, which replaces the read buffer.
  const std::vector<std::uint8_t> payload(readBuffer_.begin() + 2, readBuffer_.begin() + 2 + n);
  RaiseDataArrival(payload);
}

void USB_Comm::DrainInputReports(int waitMs) {
  while (device_ != nullptr) {
    const HidBackend::ReadResult result = ReadReport(waitMs);
    if (result.status != HidBackend::ReadStatus::Report) return;
    DeliverReport(result.length);
  }
}

void USB_Comm::TakeWaitingInput() {
  if (autoReadData_) DrainInputReports(0);
}

void USB_Comm::Timer1_Timer() {
  // Off for the whole tick: a DataArrival handler may run a reply wait that
  // drives the scheduler, and ticks must not overlap.
  scheduler_.SetEnabled(timer1_, false);
  // Counted in time: the poll's pace changes with what is expected.
  const std::int64_t now = scheduler_.clock().NowMs();
  usbplugticks = static_cast<std::int16_t>(
      std::min<std::int64_t>((now - reopenedMs_) / kPollIntervalMs, kReopenTicks + 1));
  if (usbplugticks > kReopenTicks) {
    // Closing drops whatever the system still buffers for the handle, so
    // hand over what is waiting first.
    DrainInputReports();
    Terminate();
    Connect();
    usbplugticks = 0;
    reopenedMs_ = now;
  }
  if (handleState_ == HandleState::NeverOpened || inputReportLength_ == 0) {
    Connect();
  } else {
    DrainInputReports();
  }
  FollowOpenState();
  scheduler_.SetEnabled(timer1_, true);
}

}  // namespace brelix
