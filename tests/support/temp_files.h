// Small file helpers for the tests of the ini and profile files: a fresh
// temporary folder per test, and whole-file reads and writes of raw bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vq::test {

class TempFolder {
 public:
  TempFolder() {
    std::string tmpl = ::testing::TempDir() + "vq-files-XXXXXX";
    char* made = mkdtemp(tmpl.data());
    EXPECT_NE(made, nullptr);
    path_ = tmpl;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  std::wstring WFile(const std::string& name) const {
    std::string f = File(name);
    return std::wstring(f.begin(), f.end());  // temp paths are ASCII
  }
  // Names of the entries in the folder (to find stray temporary files).
  size_t EntryCount() const {
    size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(path_)) {
      (void)e;
      ++n;
    }
    return n;
  }

 private:
  std::string path_;
};

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

// Writes an executable script at `path` that writes its arguments, one a
// line, into `out`. The file is written aside and renamed, so a test that
// sees `out` exist reads it whole. Returns `path`.
inline std::string WriteArgumentRecorder(const std::string& path, const std::string& out) {
  WriteBytes(path, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" + out + ".tmp\"\nmv \"" + out + ".tmp\" \"" +
                       out + "\"\n");
  chmod(path.c_str(), 0755);
  return path;
}

}  // namespace vq::test
