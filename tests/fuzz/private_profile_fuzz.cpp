// Fuzz target for the private-profile functions over a file of any bytes:
// listing sections and keys into buffers of every size, reading values and
// numbers, and a write that either rewrites the file whole or leaves it as
// it was.
//
// Input: byte 0 the size of the small buffer (1..64 characters); the rest
// is the file.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini/ini.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using vq::fuzz::Require;

constexpr DWORD kLargeBuffer = 4096;

// A read into a buffer of exactly `size` characters (on the heap, so a
// write past it is caught); the text read, checked against the call's
// promises.
std::wstring Read(LPCWSTR section, LPCWSTR key, DWORD size, const std::wstring& path) {
  std::vector<WCHAR> buffer(size);
  const DWORD n = GetPrivateProfileStringW(section, key, L"default", buffer.data(), size, path.c_str());
  Require(n < size, "a read fits its buffer");
  Require(buffer[n] == 0, "a read is terminated");
  if (section && key) return std::wstring(buffer.data(), n);
  // A list: names each terminated, and a second terminator at the end.
  Require(n + 1 < size ? buffer[n + 1] == 0 || n == 0 : true, "a list ends with two terminators");
  return std::wstring(buffer.data(), n);
}

std::vector<std::wstring> Names(const std::wstring& list) {
  std::vector<std::wstring> names;
  for (std::size_t at = 0; at < list.size();) {
    const std::size_t end = list.find(L'\0', at);
    names.push_back(list.substr(at, end == std::wstring::npos ? std::wstring::npos : end - at));
    if (end == std::wstring::npos) break;
    at = end + 1;
  }
  return names;
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const DWORD small = 1 + data[0] % 64;
  const std::string file = vq::fuzz::ScratchFolder() + "fuzz.ini";
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  vq::fuzz::WriteBytes(file, bytes);
  const std::wstring path = vq::fuzz::Wide(file);

  Read(nullptr, nullptr, small, path);
  const std::vector<std::wstring> sections = Names(Read(nullptr, nullptr, kLargeBuffer, path));
  std::size_t reads = 0;
  for (const std::wstring& section : sections) {
    Read(section.c_str(), nullptr, small, path);
    for (const std::wstring& key : Names(Read(section.c_str(), nullptr, kLargeBuffer, path))) {
      if (++reads > 64) break;
      const std::wstring cut = Read(section.c_str(), key.c_str(), small, path);
      const std::wstring whole = Read(section.c_str(), key.c_str(), kLargeBuffer, path);
      Require(whole.compare(0, cut.size(), cut) == 0, "a small buffer gets the start of the value");
      GetPrivateProfileIntW(section.c_str(), key.c_str(), -1, path.c_str());
    }
    vq::ForEachIniValue(section.c_str(), path.c_str(), [](std::wstring_view, std::wstring_view) {});
  }

  // A write rewrites the file whole, or fails and leaves it as it was.
  const wchar_t* target = sections.empty() ? L"FuzzSection" : sections.front().c_str();
  if (WritePrivateProfileStringW(target, L"FuzzKey", L"1", path.c_str())) {
    Require(Read(target, L"FuzzKey", kLargeBuffer, path) == L"1", "a written value reads back");
  } else {
    Require(FileBytes(file) == bytes, "a failed write leaves the file as it was");
  }
  return 0;
}
