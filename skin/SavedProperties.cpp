/*
 * Keeps keyed whole numbers in a vector that every call searches linearly, which preserves the
 * order of first writes.
 */
#include "skin/SavedProperties.h"

#include <algorithm>

namespace brelix {

SavedProperties::SavedProperties(std::initializer_list<Entry> entries) {
  // Goes through Write, so a key repeated in the list keeps its first place but takes its last
  // value.
  for (const Entry& e : entries) Write(e.first, e.second);
}

std::int32_t SavedProperties::Read(const QString& key, std::int32_t defaultValue) const {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.first == key; });
  return it == entries_.end() ? defaultValue : it->second;
}

void SavedProperties::Write(const QString& key, std::int32_t value) {
  const auto it = std::find_if(entries_.begin(), entries_.end(),
                               [&](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) {
    entries_.emplace_back(key, value);
  } else {
    // Overwrites in place, so the key's position in Entries never moves.
    it->second = value;
  }
}

bool SavedProperties::Has(const QString& key) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [&](const Entry& e) { return e.first == key; });
}

}  // namespace brelix
