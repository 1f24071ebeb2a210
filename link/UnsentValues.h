#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brelix {

class Notifier;

// Addresses left out of a run of sends (an undo restore, the setting copy)
// because the table holds a value no request frame can carry. Such an
// address says nothing about the link: the run goes on with the next one,
// and the user is told once, at its end, what the processor did not get.
class UnsentValues {
 public:
  static constexpr std::string_view kMessage =
      "These parameters hold values the device cannot take and were not sent: ";
  // Addresses named in the message; more are counted.
  static constexpr std::size_t kNamedMax = 12;

  void Add(std::int32_t address) { addresses_.push_back(address); }
  bool Empty() const { return addresses_.empty(); }
  const std::vector<std::int32_t>& Addresses() const { return addresses_; }

  // The message's text after lead: the addresses, the first kNamedMax of
  // them by number and the rest as a count.
  std::string Text(std::string_view lead = {}) const;
  // Shows the message (exclamation icon) when an address was left out.
  void Report(Notifier& notifier, std::string_view lead = {}) const;

 private:
  std::vector<std::int32_t> addresses_;
};

}  // namespace brelix
