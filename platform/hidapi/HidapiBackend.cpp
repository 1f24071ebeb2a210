/*
 * Opens and enumerates HID devices through hidapi and wraps each open handle in a device object
 * that knows its report lengths. Open reads the report descriptor, from hidapi where the library
 * version offers it and otherwise from the hidraw node's sysfs file. ReportDescriptor turns it
 * into lengths for the output and input identifiers given at construction. Enumerate keeps only
 * exact identifier matches and returns the last list while the throttle, fed the time, the /dev
 * stamp and the identifiers, allows it. A device's identifiers come from the sysfs uevent file
 * first and from hidapi second.
 */
#include "platform/hidapi/HidapiBackend.h"

#include <hidapi/hidapi.h>

#include <sys/stat.h>

#include <charconv>
#include <chrono>
#include <fstream>

namespace brelix {

namespace {

// The largest descriptor the Linux HID core accepts.
constexpr std::size_t kMaxDescriptorSize = 4096;

// An empty path, a missing file or a read error before the first byte yields an empty vector,
// which LengthsFromDescriptor turns into the fallback lengths; longer files are cut at
// kMaxDescriptorSize.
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
  // A result of 0 or below, meaning failure or an empty descriptor, falls through to the sysfs
  // file.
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

// "hidraw3" of "/dev/hidraw3"; empty for a path that names no hidraw node.
std::string HidrawNode(const std::string& devicePath) {
  const std::string prefix = "/dev/";
  const std::string node = "hidraw";
  // Examples: "/dev/hidraw3" gives "hidraw3", while "/dev/hidraw" (no number), "/dev/hidraw3/x"
  // and "/dev/hidrawA" give an empty text.
  if (devicePath.rfind(prefix + node, 0) != 0) return {};
  const std::string name = devicePath.substr(prefix.size());
  if (name.size() == node.size() || name.find('/') != std::string::npos) return {};
  for (std::size_t i = node.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9') return {};
  return name;
}

// One field of HID_ID ("0003:00001209:0000ABCD"): hexadecimal digits only.
std::optional<std::uint32_t> HexField(std::string_view text) {
  std::uint32_t value = 0;
  // The whole field must be consumed, so an empty field, a sign or a stray character all fail.
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (ec != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<HidBackend::Identifiers> ParseHidId(std::string_view id) {
  const std::size_t first = id.find(':');
  // With no first colon the search starts at the end and finds nothing, so the npos test below
  // covers both missing colons.
  const std::size_t second = id.find(':', first == std::string_view::npos ? id.size() : first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const auto vendor = HexField(id.substr(first + 1, second - first - 1));
  const auto product = HexField(id.substr(second + 1));
  // Each identifier must fit in 16 bits; a wider value rejects the whole line.
  if (!vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF) return std::nullopt;
  return HidBackend::Identifiers{static_cast<std::uint16_t>(*vendor),
                                 static_cast<std::uint16_t>(*product)};
}

class HidapiDevice : public HidBackend::Device {
 public:
  HidapiDevice(hid_device* handle, HidReportLengths lengths, std::string path)
      : handle_(handle), lengths_(lengths), path_(std::move(path)) {}
  // The device owns the handle and closes it once on destruction, which is why copying is deleted.
  ~HidapiDevice() override { hid_close(handle_); }
  HidapiDevice(const HidapiDevice&) = delete;
  HidapiDevice& operator=(const HidapiDevice&) = delete;

  std::size_t InputReportLength() const override { return lengths_.input; }
  std::size_t OutputReportLength() const override { return lengths_.output; }

  bool Write(std::span<const std::uint8_t> report) override {
    if (report.empty()) return false;
    const int n = hid_write(handle_, report.data(), report.size());
    // Only a write of every byte counts as success; hidapi expects the report identifier as the
    // first byte.
    return n >= 0 && static_cast<std::size_t>(n) == report.size();
  }

  HidBackend::ReadResult Read(std::span<std::uint8_t> buffer, int timeoutMs) override {
    if (buffer.empty()) return {HidBackend::ReadStatus::Error, 0};
    const int n = hid_read_timeout(handle_, buffer.data(), buffer.size(), timeoutMs);
    if (n < 0) return {HidBackend::ReadStatus::Error, 0};
    // hid_read_timeout returns 0 when no report arrived within timeoutMs.
    if (n == 0) return {HidBackend::ReadStatus::TimedOut, 0};
    return {HidBackend::ReadStatus::Report, static_cast<std::size_t>(n)};
  }

  std::optional<HidBackend::Identifiers> Identify() const override {
    // A small sysfs file; hidapi's own call walks udev.
    if (auto ids = HidapiBackend::SysfsIdentifiers(HidapiBackend::kSysfsRoot, path_)) return ids;
#if HID_API_VERSION >= HID_API_MAKE_VERSION(0, 14, 0)
    if (const hid_device_info* info = hid_get_device_info(handle_))
      return HidBackend::Identifiers{info->vendor_id, info->product_id};
#endif
    return std::nullopt;
  }

 private:
  hid_device* handle_;
  HidReportLengths lengths_;
  std::string path_;
};

}  // namespace

// hid_init runs once per backend. When it fails, Enumerate and Open return nothing and the
// destructor skips hid_exit.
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
  // Nanoseconds of the folder's modification time plus one, so a readable folder never yields the
  // 0 that stands for a failed stat.
  return static_cast<std::uint64_t>(st.st_mtim.tv_sec) * 1'000'000'000u +
         static_cast<std::uint64_t>(st.st_mtim.tv_nsec) + 1;
}

std::vector<std::string> HidapiBackend::Enumerate(std::uint16_t vendorId, std::uint16_t productId) {
  if (!initialised_) return {};
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now().time_since_epoch());
  // Vendor and product are packed into one 32-bit key, with the vendor in the high half.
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
  // Cached so that throttled calls return the same paths.
  lastPaths_ = paths;
  return paths;
}

std::unique_ptr<HidBackend::Device> HidapiBackend::Open(const std::string& path) {
  if (!initialised_) return nullptr;
  hid_device* handle = hid_open_path(path.c_str());
  if (handle == nullptr) return nullptr;
  // Report lengths are fixed when the device opens, from the descriptor read through the handle or
  // the path's sysfs file.
  return std::make_unique<HidapiDevice>(handle, LengthsFromDescriptor(ReadDescriptor(handle, path)),
                                        path);
}

std::string HidapiBackend::SysfsDescriptorPath(const std::string& devicePath) {
  const std::string name = HidrawNode(devicePath);
  if (name.empty()) return {};
  return std::string(kSysfsRoot) + "/class/hidraw/" + name + "/device/report_descriptor";
}

std::optional<HidBackend::Identifiers> HidapiBackend::SysfsIdentifiers(
    std::string_view sysfsRoot, const std::string& devicePath) {
  const std::string name = HidrawNode(devicePath);
  if (name.empty()) return std::nullopt;
  // A file that cannot be opened reads no lines and yields none.
  std::ifstream in(std::string(sysfsRoot) + "/class/hidraw/" + name + "/device/uevent");
  constexpr std::string_view kKey = "HID_ID=";
  // A uevent file holds a handful of short lines.
  constexpr int kMaxLines = 64;
  std::string line;
  for (int i = 0; i < kMaxLines && std::getline(in, line); ++i)
    if (line.rfind(kKey, 0) == 0) return ParseHidId(std::string_view(line).substr(kKey.size()));
  return std::nullopt;
}

HidReportLengths HidapiBackend::LengthsFromDescriptor(
    const std::vector<std::uint8_t>& descriptor) const {
  // Example: with no descriptor, both directions get 65 bytes; otherwise a report the descriptor
  // lacks falls back to the largest of its kind.
  if (descriptor.empty()) return {kFallbackReportLength, kFallbackReportLength};
  return ReportDescriptor::Parse(descriptor).LengthsFor(outputReportId_, inputReportId_);
}

}  // namespace brelix
