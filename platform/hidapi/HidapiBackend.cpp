#include "platform/hidapi/HidapiBackend.h"

#include <hidapi/hidapi.h>

#include <sys/stat.h>

#include <chrono>
#include <fstream>

namespace brelix {

namespace {

// The largest descriptor the Linux HID core accepts.
constexpr std::size_t kMaxDescriptorSize = 4096;

std::vector<std::uint8_t> ReadDescriptorFile(const std::string& path) {
  if (path.empty()) return {};
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::vector<std::uint8_t> bytes;
  char c = 0;
  while (bytes.size() < kMaxDescriptorSize && in.get(c))
    bytes.push_back(static_cast<std::uint8_t>(c));
  return bytes;
}

std::vector<std::uint8_t> ReadDescriptor(hid_device* handle, const std::string& path) {
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
  std::vector<std::uint8_t> bytes(kMaxDescriptorSize);
  const int n = hid_get_report_descriptor(handle, bytes.data(), bytes.size());
  if (n > 0) {
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
  }
#else
  (void)handle;
#endif
  return ReadDescriptorFile(HidapiBackend::SysfsDescriptorPath(path));
}

class HidapiDevice : public HidBackend::Device {
 public:
  HidapiDevice(hid_device* handle, HidReportLengths lengths) : handle_(handle), lengths_(lengths) {}
  ~HidapiDevice() override { hid_close(handle_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  std::size_t InputReportLength() const override { return lengths_.input; }
  std::size_t OutputReportLength() const override { return lengths_.output; }

  bool Write(std::span<const std::uint8_t> report) override {
    if (report.empty()) return false;
    const int n = hid_write(handle_, report.data(), report.size());
    return n >= 0 && static_cast<std::size_t>(n) == report.size();
  }

  HidBackend::ReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
    if (buffer.empty()) return {HidBackend::ReadStatus::Error, 0};
    const int n = hid_read_timeout(handle_, buffer.data(), buffer.size(), timeoutMs);
    if (n < 0) return {HidBackend::ReadStatus::Error, 0};
    if (n == 0) return {HidBackend::ReadStatus::TimedOut, 0};
    return {HidBackend::ReadStatus::Report, static_cast<std::size_t>(n)};
  }

 private:
  hid_device* handle_;
  HidReportLengths lengths_;
};

}  // namespace

HidapiBackend::HidapiBackend(std::uint8_t outputReportId, std::uint8_t inputReportId)
    : initialised_(hid_init() == 0),
      outputReportId_(outputReportId),
      inputReportId_(inputReportId) {}

HidapiBackend::~HidapiBackend() {
  if (initialised_) hid_exit();
}

std::uint64_t HidapiBackend::DeviceFolderStamp() {
  struct stat st {};
  if (::stat("/dev", &st) != 0) return 0;
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) + 1;
}

std::vector<std::string> HidapiBackend::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  if (!initialised_) return {};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  if (!throttle_.ShouldEnumerate(now.count(), DeviceFolderStamp(),
                                 (std::uint32_t{vendorId} << 16) | productId))
    return lastPaths_;
  std::vector<std::string> paths;
  // hidapi treats 0 as "any"; the console wants exact identifiers.
  hid_device_info* list = hid_enumerate(vendorId, productId);
  for (hid_device_info* d = list; d != nullptr; d = d->next)
    if (d->vendor_id == vendorId && d->product_id == productId && d->path != nullptr)
      paths.emplace_back(d->path);
  hid_free_enumeration(list);
  lastPaths_ = paths;
  return paths;
}

std::unique_ptr<HidBackend::Device> HidapiBackend::Open(const std::string& path) {
  if (!initialised_) return nullptr;
  hid_device* handle = hid_open_path(path.c_str());
  if (handle == nullptr) return nullptr;
  return std::make_unique<HidapiDevice>(handle,
                                        LengthsFromDescriptor(ReadDescriptor(handle, path)));
}

std::string HidapiBackend::SysfsDescriptorPath(const std::string& devicePath) {
  const std::string prefix = "/dev/";
  const std::string node = "hidraw";
  if (devicePath.rfind(prefix + node, 0) != 0) return {};
  const std::string name = devicePath.substr(prefix.size());
  if (name.size() == node.size() || name.find('/') != std::string::npos) return {};
  for (std::size_t i = node.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return {};
  return "/sys/class/hidraw/" + name + "/device/report_descriptor";
}

HidReportLengths HidapiBackend::LengthsFromDescriptor(
    const std::vector<std::uint8_t>& descriptor) const {
  if (descriptor.empty()) return {kFallbackReportLength, kFallbackReportLength};
  return ReportDescriptor::Parse(descriptor).LengthsFor(outputReportId_, inputReportId_);
}

}  // namespace brelix
