// One ini file in memory, as the private-profile functions read and
// rewrite it: its lines grouped by section, with an index of the section
// and key names.  Lines that are not touched by a change are written back
// exactly as they were read, in the file's own line ends; the encoding is
// the file's own, except that a file read in the legacy code page is
// written back as UTF-16LE with a BOM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/base/types.h"

namespace vq::ini {

enum class Encoding { kUtf16LE, kUtf16BE, kUtf8Bom, kUtf8 };

// Section and key names: trimmed of blanks at both ends, compared without
// case.
std::wstring_view TrimName(std::wstring_view name);
bool NamesEqual(std::wstring_view a, std::wstring_view b);
struct NameHash {
  using is_transparent = void;
  std::size_t operator()(std::wstring_view name) const;
};
struct NameEq {
  using is_transparent = void;
  bool operator()(std::wstring_view a, std::wstring_view b) const { return NamesEqual(a, b); }
};
template <class T>
using NameMap = std::unordered_map<std::wstring, T, NameHash, NameEq>;

// The structure of one line.
struct LineInfo {
  enum Kind { kBlank, kSection, kKey } kind = kBlank;
  std::wstring_view name;   // section or key name, trimmed
  std::wstring_view value;  // key value, trimmed and unquoted
  bool hasValue = false;    // the key line has an '='
};
LineInfo Classify(std::wstring_view line);

// A line of a section with its structure, found once when the line is read
// or made: a read takes the name and value without looking at the text
// again.
class Line {
 public:
  explicit Line(std::wstring text);

  const std::wstring& text() const { return text_; }
  std::wstring TakeText();  // the line is blank afterwards
  LineInfo::Kind kind() const { return kind_; }
  std::wstring_view name() const { return std::wstring_view(text_).substr(nameAt_, nameLength_); }
  std::wstring_view value() const { return std::wstring_view(text_).substr(valueAt_, valueLength_); }

 private:
  std::wstring text_;
  std::uint32_t nameAt_ = 0, nameLength_ = 0, valueAt_ = 0, valueLength_ = 0;
  LineInfo::Kind kind_ = LineInfo::kBlank;
};

struct Section {
  std::wstring header;        // the "[name]" line as read
  std::wstring name;          // its name, trimmed
  std::vector<Line> lines;    // the lines after the header
  NameMap<std::size_t> keys;  // each key name: its first line

  // The value of the first key of that name (trimmed here).
  std::optional<std::wstring_view> Value(std::wstring_view key) const;
  void Reindex();
};

struct Document {
  Encoding encoding = Encoding::kUtf16LE;  // new files: UTF-16LE with BOM
  bool crlf = true;                        // new files: CRLF
  bool finalNewline = true;
  // False when the bytes were not text (invalid sequences in every
  // encoding tried, NUL characters, a file too large): such a file is
  // never rewritten.
  bool isText = true;
  std::vector<std::wstring> preamble;  // lines before the first section
  std::vector<Section> sections;
  NameMap<std::size_t> index;  // each section name: its first section

  // The first section of that name (names as given, trimmed here).
  const Section* Find(std::wstring_view section) const;
  // The value of the first key of that name in it.
  std::optional<std::wstring_view> Value(std::wstring_view section, std::wstring_view key) const;

  // The changes WritePrivateProfileStringW makes.  Each returns whether
  // the document changed.
  bool SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  bool DeleteKey(std::wstring_view section, std::wstring_view key);
  bool DeleteSection(std::wstring_view section);

  void Reindex();
};

// The code page in which a file that is neither UTF-16 with a BOM nor
// UTF-8 is read (Windows' ANSI code page).  Set once at start; 1252 until
// then.  Returns false (and keeps the old one) for a code page that cannot
// be converted.
bool SetLegacyCodePage(UINT codePage);
UINT LegacyCodePage();

// Decodes file bytes: UTF-16LE or UTF-16BE with a BOM, UTF-8 with or
// without one, else the legacy code page.  Never fails: whatever does not
// decode becomes U+FFFD and clears isText; a file with NUL bytes that is
// not UTF-16 is never text.
Document Parse(std::string_view bytes);
std::string Serialize(const Document& doc);

// Larger files are not ini files; they read as empty and are never
// rewritten.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

}  // namespace vq::ini
