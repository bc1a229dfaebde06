// Helpers of the fuzz targets: a scratch folder of the process (removed
// at exit), writing an input's parts as files, cutting an input into
// parts, and the check that turns a broken promise into a finding.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace vq::fuzz {

// A finding: libFuzzer reports the abort with the input that caused it.
inline void Require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "broken: %s\n", what);
    std::abort();
  }
}

// The process's own scratch folder, ending with '/': in /dev/shm when there
// is one (the targets write files at every input), else in TMPDIR.
inline const std::string& ScratchFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : (tmp && *tmp ? tmp : "/tmp");
    std::string pattern = base + "/vq318-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) std::abort();
    static const std::string made = pattern;
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(made, ignored);
    });
    return pattern + "/";
  }();
  return folder;
}

inline void WriteBytes(const std::string& path, std::string_view bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) std::abort();
  std::fclose(file);
}

inline std::wstring Wide(const std::string& path) { return std::wstring(path.begin(), path.end()); }

// Cuts an input into parts: each part but the last is a 16-bit
// little-endian length and that many bytes (fewer when the input ends);
// the last part is the rest.
class Parts {
 public:
  Parts(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::string_view Next() {
    std::size_t length = 0;
    if (size_ >= 2) {
      length = data_[0] | (data_[1] << 8);
      Skip(2);
    } else {
      Skip(size_);
    }
    return Take(length);
  }
  std::string_view Rest() { return Take(size_); }
  // One byte, 0 when the input has ended.
  std::uint8_t Byte() {
    if (size_ == 0) return 0;
    const std::uint8_t b = data_[0];
    Skip(1);
    return b;
  }

 private:
  void Skip(std::size_t n) {
    data_ += n;
    size_ -= n;
  }
  std::string_view Take(std::size_t n) {
    if (n > size_) n = size_;
    std::string_view part(reinterpret_cast<const char*>(data_), n);
    Skip(n);
    return part;
  }
  const std::uint8_t* data_;
  std::size_t size_;
};

}  // namespace vq::fuzz
