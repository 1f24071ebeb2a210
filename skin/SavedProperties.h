#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

namespace brelix {

// A control instance's saved design-time values: whole numbers by key
// (Booleans as 16-bit values, True = -1), read with the default that applies
// when a key is absent. Keys keep the order in which they were first written.
class SavedProperties {
 public:
  using Entry = std::pair<QString, std::int32_t>;

  SavedProperties() = default;
  SavedProperties(std::initializer_list<Entry> entries);

  std::int32_t Read(const QString& key, std::int32_t defaultValue) const;
  bool ReadBool(const QString& key, bool defaultValue) const {
    return Read(key, defaultValue ? -1 : 0) != 0;
  }
  void Write(const QString& key, std::int32_t value);
  void WriteBool(const QString& key, bool value) { Write(key, value ? -1 : 0); }
  bool Has(const QString& key) const;

  const std::vector<Entry>& Entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace brelix
