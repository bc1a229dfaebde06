// One ini file in memory, line by line, as the private-profile functions
// read and rewrite it.  Lines that are not touched by a change are written
// back exactly as they were read, in the file's own encoding and line ends.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq::ini {

enum class Encoding { kUtf16LE, kUtf16BE, kUtf8Bom, kUtf8 };

struct Document {
  Encoding encoding = Encoding::kUtf16LE;  // new files: UTF-16LE with BOM
  bool crlf = true;                         // new files: CRLF
  bool finalNewline = true;
  // False when the bytes were not text in the detected encoding (invalid
  // sequences, NUL characters, a file too large): such a file is never
  // rewritten.
  bool isText = true;
  std::vector<std::wstring> lines;
};

// Decodes file bytes.  Never fails: whatever does not decode becomes U+FFFD
// and clears isText.
Document Parse(std::string_view bytes);
std::string Serialize(const Document& doc);

// Reads the file at a Linux path.  Returns nullopt when it does not exist;
// a file that exists but cannot be read gives an empty document that is
// not text (so it is never overwritten).
std::optional<Document> Load(const std::string& path);

// Case-insensitive comparison of section and key names.
bool NamesEqual(std::wstring_view a, std::wstring_view b);

// The structure of one line.
struct LineInfo {
  enum Kind { kBlank, kSection, kKey } kind = kBlank;
  std::wstring_view name;   // section or key name, trimmed
  std::wstring_view value;  // key value, trimmed and unquoted
  bool hasValue = false;    // the key line has an '='
};
LineInfo Classify(std::wstring_view line);

// Lines [begin, end) of the first section with that name, header included.
struct Range {
  size_t begin;
  size_t end;
};
std::optional<Range> FindSection(const Document& doc, std::wstring_view section);
// Index of the first line of the key in the section body.
std::optional<size_t> FindKey(const Document& doc, Range section, std::wstring_view key);

// The changes WritePrivateProfileStringW makes.  Each returns whether the
// document changed.
bool SetValue(Document& doc, std::wstring_view section, std::wstring_view key, std::wstring_view value);
bool DeleteKey(Document& doc, std::wstring_view section, std::wstring_view key);
bool DeleteSection(Document& doc, std::wstring_view section);

}  // namespace vq::ini
