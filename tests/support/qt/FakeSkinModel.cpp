/*
 * Answers from the test-set arrays. Any address outside 0 to kAddrCount minus 1 gets 0 or false
 * instead of an out-of-range index.
 */
#include "tests/support/qt/FakeSkinModel.h"

namespace brelix::test {
namespace {
// Both -1 and 3000 fall outside.
bool InRange(int addr) { return addr >= 0 && addr < FakeSkinModel::kAddrCount; }
}  // namespace

std::uint8_t FakeSkinModel::ParamHide(int addr) const {
  return InRange(addr) ? hide[static_cast<std::size_t>(addr)] : 0;
}

bool FakeSkinModel::PerMode(int addr) const {
  return InRange(addr) && perMode[static_cast<std::size_t>(addr)];
}

std::int32_t FakeSkinModel::ParamValue(int addr) const {
  return InRange(addr) ? value[static_cast<std::size_t>(addr)] : 0;
}

}  // namespace brelix::test
