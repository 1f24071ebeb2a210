/*
 * Keeps files in memory for tests: Read counts each call and hands back a file's bytes only when
 * they fit within maxBytes, and WriteAtomic replaces a path's whole contents unless writeError is
 * set.
 */
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/FileStore.h"

namespace brelix {

// Files in memory; a write can be made to fail.
class FakeFileStore final : public FileStore {
 public:
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::string writeError;  // non-empty: every write fails with it
  int reads = 0;

  bool Exists(const std::string& path) const override { return files.contains(path); }
  ReadResult Read(const std::string& path, std::size_t maxBytes) override {
    ++reads;
    ReadResult r;
    const auto it = files.find(path);
    if (it == files.end()) {
      r.error = "no such file";
      return r;
    }
    r.ok = true;
    r.size = it->second.size();
    // A file larger than maxBytes still reads as ok with its true size but leaves bytes unset, so
    // the caller can tell it is too big.
    if (r.size <= maxBytes) r.bytes = it->second;
    return r;
  }
  std::string WriteAtomic(const std::string& path, std::span<const std::uint8_t> bytes) override {
    // A failing write leaves files untouched; the empty string returned below means success.
    if (!writeError.empty()) return writeError;
    files[path].assign(bytes.begin(), bytes.end());
    return {};
  }
};

}  // namespace brelix
