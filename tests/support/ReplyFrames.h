#pragma once

#include <cstdint>
#include <vector>

namespace brelix::test {

// A reply frame (0xFE, length, data, checksum) built independently of the
// link code: the checksum is the byte sum, with 253..255 sent as 0.
inline std::vector<std::uint8_t> ReplyFrame(const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> f;
  f.reserve(data.size() + 3);
  f.push_back(0xFE);
  f.push_back(static_cast<std::uint8_t>(data.size() + 3));
  f.insert(f.end(), data.begin(), data.end());
  unsigned sum = 0;
  for (std::uint8_t b : f) sum += b;
  sum &= 0xFF;
  f.push_back(sum >= 253 ? 0 : static_cast<std::uint8_t>(sum));
  return f;
}

}  // namespace brelix::test
