#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>

namespace brelix::fuzz {

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, what);
  std::abort();
}

// The fuzz input read as a stream of decisions and data. Past the end every
// read gives zero, so any input, the empty one included, is a valid run.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

  bool Empty() const { return pos_ >= bytes_.size(); }
  std::size_t Remaining() const { return bytes_.size() - pos_; }

  std::uint8_t Byte() { return Empty() ? 0 : bytes_[pos_++]; }
  bool Bool() { return (Byte() & 1) != 0; }
  std::uint16_t U16() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::int32_t I32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<std::int32_t>(v);
  }
  // A number that is usually small and sometimes anything: fuzzers find the
  // interesting small values faster this way.
  std::int32_t Int(std::int32_t lo, std::int32_t hi) {
    const std::uint8_t how = Byte();
    if ((how & 0xC0) == 0xC0) return I32();
    const std::int64_t span = static_cast<std::int64_t>(hi) - lo + 1;
    return static_cast<std::int32_t>(lo + static_cast<std::int64_t>(U16()) % span);
  }

  // Up to n bytes, fewer at the end.
  std::span<const std::uint8_t> Take(std::size_t n) {
    n = std::min(n, Remaining());
    const auto out = bytes_.subspan(pos_, n);
    pos_ += n;
    return out;
  }
  std::span<const std::uint8_t> Rest() { return Take(Remaining()); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

}  // namespace brelix::fuzz

// Checked in every build, replay tests included.
#define FUZZ_CHECK(cond) ((cond) ? void(0) : ::brelix::fuzz::Fail(#cond, __FILE__, __LINE__))

// The entry point of every target.
#define BRELIX_FUZZ_TARGET \
  extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
