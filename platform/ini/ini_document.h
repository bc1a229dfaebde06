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
#include <utility>
#include <vector>

#include "platform/base/types.h"

namespace vq::ini {

enum class Encoding { kUtf16LE, kUtf16BE, kUtf8Bom, kUtf8 };

// Section and key names: trimmed of blanks at both ends, compared without
// case.
std::wstring_view TrimName(std::wstring_view name);
bool NamesEqual(std::wstring_view a, std::wstring_view b);
// A hash of the name's folded characters: names that compare equal hash
// alike.
std::size_t NameHash(std::wstring_view name);

// The positions of names (of the keys of a section, of the sections of a
// file) by the hash of their folded names, in one flat table of positions:
// the names themselves are read where they stand, through `nameOf(position)`.
// The first position of a name is the one kept.
class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  template <class NameOf>
  std::size_t Find(std::wstring_view name, const NameOf& nameOf) const {
    if (slots_.empty()) return kNone;
    const std::uint32_t slot = slots_[Probe(name, nameOf)];
    return slot == 0 ? kNone : slot - 1;
  }
  // Adds the position of a name unless the name is there already; whether
  // it was added.
  template <class NameOf>
  bool Add(std::wstring_view name, std::size_t position, const NameOf& nameOf) {
    if ((count_ + 1) * 2 > slots_.size()) Grow(nameOf, slots_.empty() ? 16 : slots_.size() * 2);
    if (!Place(name, position, nameOf)) return false;
    ++count_;
    return true;
  }
  // Room for `names` names without growing (an empty index only).
  void Reserve(std::size_t names) {
    if (!slots_.empty()) return;
    std::size_t size = 16;
    while (size < names * 2) size *= 2;
    slots_.assign(size, 0);
  }
  void Clear() {
    slots_.clear();
    count_ = 0;
  }

 private:
  // The slot that holds the name, or the free slot where it would go (the
  // table is never full).
  template <class NameOf>
  std::size_t Probe(std::wstring_view name, const NameOf& nameOf) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = NameHash(name) & mask;
    while (slots_[i] != 0 && !NamesEqual(nameOf(slots_[i] - 1), name)) i = (i + 1) & mask;
    return i;
  }
  template <class NameOf>
  bool Place(std::wstring_view name, std::size_t position, const NameOf& nameOf) {
    std::uint32_t& slot = slots_[Probe(name, nameOf)];
    if (slot != 0) return false;
    slot = static_cast<std::uint32_t>(position + 1);
    return true;
  }
  template <class NameOf>
  void Grow(const NameOf& nameOf, std::size_t size) {
    std::vector<std::uint32_t> old(size, 0);
    old.swap(slots_);
    for (std::uint32_t slot : old) {
      if (slot != 0) Place(nameOf(slot - 1), slot - 1, nameOf);
    }
  }

  std::vector<std::uint32_t> slots_;  // position + 1; 0 is a free slot; a power of two in size
  std::size_t count_ = 0;
};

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
  std::wstring header;      // the "[name]" line as read
  std::wstring name;        // its name, trimmed
  std::vector<Line> lines;  // the lines after the header
  NameIndex keys;           // each key name: its first line

  // The line of the first key of that name (trimmed here), or kNone.
  std::size_t FindKey(std::wstring_view key) const;
  // Indexes the line's key unless that name is there already; whether it was.
  bool TryIndexKey(std::size_t line);
  // The value of the first key of that name (trimmed here).
  std::optional<std::wstring_view> Value(std::wstring_view key) const;
  void IndexKey(std::size_t line);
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
  NameIndex index;  // each section name: its first section
  // The room of the last section deleted, for the next one made: a section
  // rewrite deletes a section and writes it again.  Always empty.
  std::vector<Line> spareLines;

  // The first section of that name (names as given, trimmed here).
  const Section* Find(std::wstring_view section) const;
  // The value of the first key of that name in it.
  std::optional<std::wstring_view> Value(std::wstring_view section, std::wstring_view key) const;

  // The changes WritePrivateProfileStringW makes.  Each returns whether
  // the document changed.
  bool SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value);
  bool DeleteKey(std::wstring_view section, std::wstring_view key);
  bool DeleteSection(std::wstring_view section);
  // DeleteSection, then SetValue of each key in order, in one pass: the
  // section's key lines are made once and indexed once.
  bool RewriteSection(std::wstring_view section,
                      const std::vector<std::pair<std::wstring_view, std::wstring_view>>& keys);

  void IndexSection(std::size_t section);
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

// A new document (UTF-16LE with BOM, CRLF) of what a document that is not
// text holds as text: its lines without a NUL or a U+FFFD (a section whose
// header has one goes with its lines).  What replaces a damaged file.
Document Salvage(const Document& damaged);

// Larger files are not ini files; they read as empty and are never
// rewritten.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

}  // namespace vq::ini
