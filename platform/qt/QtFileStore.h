#pragma once

#include "platform/FileStore.h"

namespace brelix {

// Files on QFile; writes on QSaveFile (temporary file, then rename).
class QtFileStore final : public FileStore {
 public:
  bool Exists(const std::string& path) const override;
  ReadResult Read(const std::string& path, std::size_t maxBytes) override;
  std::string WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) override;
};

}  // namespace brelix
