#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brelix {

// Whole-file reads and atomic whole-file writes.
class FileStore {
 public:
  struct ReadResult {
    bool ok = false;
    std::string error;                // why the file could not be read
    std::uint64_t size = 0;           // the file's full size
    std::vector<std::uint8_t> bytes;  // at most maxBytes of it
  };

  virtual ~FileStore() = default;
  virtual bool Exists(const std::string& path) const = 0;
  // Reads the file only when it holds at most maxBytes; otherwise ok with
  // its size and no bytes, so an oversized file is never read whole.
  virtual ReadResult Read(const std::string& path, std::size_t maxBytes) = 0;
  // Writes through a temporary file and a rename: either the new contents
  // are in place or the old file is untouched. Empty on success, else why.
  virtual std::string WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace brelix
