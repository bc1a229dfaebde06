/*
 * Turns the bytes of a private-profile file into a Document and back. Parse strips a BOM, decodes
 * UTF-16, UTF-8 or, failing both, the legacy code page through iconv, and splits the text into
 * lines. Each line is classified as a section header, a key or a blank, and section and key names
 * are indexed by their case-folded form. The editing methods keep each section's lines and both
 * indexes in step, reindexing after any erase because the indexes hold positions. Serialize writes
 * the lines back in the document's encoding and line ends, and Salvage rebuilds a non-text
 * document from its clean lines.
 */
#include "platform/ini/ini_document.h"

#include <iconv.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

#include "platform/base/unicode.h"

namespace vq::ini {
namespace {

// Process-wide and atomic, so any thread's Decode may read it while SetLegacyCodePage changes it.
std::atomic<UINT> g_legacyCodePage{1252};

// Names compare by their lower case; most are ASCII.
inline wchar_t Fold(wchar_t c) {
  // ASCII is folded inline, for example L'Q' (0x51) + 32 gives L'q' (0x71); everything else goes
  // through ToLowerChar.
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  return ToLowerChar(c);
}

// Newline is absent because Parse has already split at LF; a CR left inside a line is trimmed like
// a space.
bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Values are written with only their leading blanks removed; the trailing ones stay in the line's
// text, but Classify trims them on every read.
std::wstring_view TrimLeft(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

// Pairs bytes into 16-bit units, low byte first unless bigEndian, so 41 00 read little-endian
// gives 0x0041; an odd last byte is dropped, and Decode marks such a body invalid.
std::u16string BytesToUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string units;
  units.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto lo = static_cast<unsigned char>(bytes[i + (bigEndian ? 1 : 0)]);
    auto hi = static_cast<unsigned char>(bytes[i + (bigEndian ? 0 : 1)]);
    units.push_back(static_cast<char16_t>(lo | (hi << 8)));
  }
  return units;
}

// Text in the bytes of a file's encoding.  What is not a character
// (a surrogate, a value past U+10FFFF) is written as U+FFFD, as the UTF
// conversions of the layer do.
class ByteEncoder {
 public:
  explicit ByteEncoder(Encoding encoding) : encoding_(encoding) {}

  // Plain kUtf8 has no BOM, so an empty view is returned and nothing is written ahead of the text.
  std::string_view Bom() const {
    switch (encoding_) {
      case Encoding::kUtf16LE: return "\xFF\xFE";
      case Encoding::kUtf16BE: return "\xFE\xFF";
      case Encoding::kUtf8Bom: return "\xEF\xBB\xBF";
      case Encoding::kUtf8: break;
    }
    return {};
  }
  // Must count exactly the bytes Encode writes, because Serialize allocates the output from this
  // sum; a surrogate or an out-of-range value turns into U+FFFD and is counted at that size.
  size_t Size(std::wstring_view text) const {
    size_t n = 0;
    if (Utf16()) {
      for (wchar_t ch : text) n += ch < 0x10000 ? 2 : SizeOf(Valid(ch));
    } else {
      for (wchar_t ch : text) n += ch < 0x80 ? 1 : SizeOf(Valid(ch));
    }
    return n;
  }
  // Writes the bytes of `text` at `out` (room for Size(text)) and returns
  // the end.  Characters below U+D800 (nearly all) go the short way.
  char* Encode(std::wstring_view text, char* out) const {
    switch (encoding_) {
      case Encoding::kUtf16LE:
        for (size_t i = 0; i < text.size(); ++i) {
          const wchar_t ch = text[i];
          if (ch >= 0xD800) return EncodeEach(text.substr(i), out);
          *out++ = static_cast<char>(ch & 0xFF);
          *out++ = static_cast<char>(ch >> 8);
        }
        return out;
      case Encoding::kUtf8:
      case Encoding::kUtf8Bom:
        for (size_t i = 0; i < text.size(); ++i) {
          const wchar_t ch = text[i];
          if (ch >= 0x80) return EncodeEach(text.substr(i), out);
          *out++ = static_cast<char>(ch);
        }
        return out;
      // Big-endian has no fast path; every character goes through EncodeEach.
      case Encoding::kUtf16BE: break;
    }
    return EncodeEach(text, out);
  }

 private:
  bool Utf16() const { return encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE; }
  // Character by character, whatever they are.
  char* EncodeEach(std::wstring_view text, char* out) const {
    for (wchar_t ch : text) {
      const char32_t c = Valid(ch);
      if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) {
        if (c < 0x10000) {
          out = Unit(out, c);
        } else {
          // Example: U+1F600 minus 0x10000 is 0xF600; 0xF600 >> 10 is 0x3D, giving 0xD83D, and
          // 0xF600 & 0x3FF is 0x200, giving 0xDE00.
          out = Unit(out, 0xD800 + ((c - 0x10000) >> 10));
          out = Unit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
      } else if (c < 0x80) {
        *out++ = static_cast<char>(c);
      } else {
        const size_t n = SizeOf(c);
        // kLead is indexed by the byte count n, and the continuation bytes are filled from the end
        // with six bits each. For U+00E9 (n = 2), out[1] = 0x80 | 0x29 = 0xA9 and out[0] = 0xC0 |
        // 3 = 0xC3.
        static constexpr unsigned char kLead[] = {0, 0, 0xC0, 0xE0, 0xF0};
        for (size_t i = n; i-- > 1;) out[i] = static_cast<char>(0x80 | ((c >> (6 * (n - 1 - i))) & 0x3F));
        out[0] = static_cast<char>(kLead[n] | (c >> (6 * (n - 1))));
        out += n;
      }
    }
    return out;
  }

  // A wchar_t holding a lone surrogate half or a value past U+10FFFF has no encoding, so it
  // becomes U+FFFD.
  static char32_t Valid(wchar_t ch) {
    const auto c = static_cast<char32_t>(ch);
    return (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF ? 0xFFFD : c;
  }
  size_t SizeOf(char32_t c) const {
    if (encoding_ == Encoding::kUtf16LE || encoding_ == Encoding::kUtf16BE) return c < 0x10000 ? 2 : 4;
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
  }
  // Writes one 16-bit unit in the encoding's byte order and returns the position after it.
  char* Unit(char* out, char32_t unit) const {
    const char lo = static_cast<char>(unit & 0xFF), hi = static_cast<char>(unit >> 8);
    out[0] = encoding_ == Encoding::kUtf16BE ? hi : lo;
    out[1] = encoding_ == Encoding::kUtf16BE ? lo : hi;
    return out + 2;
  }

  Encoding encoding_;
};

// Builds the iconv name from the number, for example 936 gives "CP936".
std::string IconvName(UINT codePage) { return "CP" + std::to_string(codePage); }

// Bytes in a legacy code page; a sequence that does not convert becomes
// U+FFFD and clears valid.
std::wstring DecodeLegacy(std::string_view bytes, UINT codePage, bool& valid) {
  std::wstring text;
  iconv_t cd = iconv_open("WCHAR_T", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    valid = false;
    return Utf8ToWide(bytes);
  }
  text.resize(bytes.size() + 1);  // never more characters than bytes
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* out = reinterpret_cast<char*>(text.data());
  // outLeft counts bytes, not characters, as iconv expects.
  size_t outLeft = text.size() * sizeof(wchar_t);
  while (inLeft > 0) {
    // A call that does not fail has converted all the remaining input.
    if (iconv(cd, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) break;  // cannot happen with one character per byte at most
    // EILSEQ or EINVAL: one byte that does not convert.
    valid = false;
    *reinterpret_cast<wchar_t*>(out) = L'\xFFFD';
    out += sizeof(wchar_t);
    outLeft -= sizeof(wchar_t);
    ++in;
    --inLeft;
  }
  iconv_close(cd);
  // Shrinks the buffer to the characters actually written.
  text.resize((reinterpret_cast<wchar_t*>(out) - text.data()));
  return text;
}

// Decodes and reports whether the bytes were valid text: a decode that
// does not encode back to the same bytes lost something.
std::wstring Decode(std::string_view body, Encoding& enc, bool& valid) {
  std::wstring text;
  valid = true;
  if (enc == Encoding::kUtf16LE || enc == Encoding::kUtf16BE) {
    const bool be = enc == Encoding::kUtf16BE;
    std::u16string units = BytesToUtf16(body, be);
    text = Utf16ToWide(units);
    valid = body.size() % 2 == 0 && WideToUtf16(text) == units;
  } else {
    text = Utf8ToWide(body);
    valid = WideToUtf8(text) == body;
    // Only BOM-less UTF-8 without NUL bytes falls back to the legacy page; a failing file with a
    // UTF-8 BOM stays not text. Example: a lone byte 0xE9 fails the UTF-8 round trip and is read
    // in CP1252.
    if (!valid && enc == Encoding::kUtf8 && body.find('\0') == std::string_view::npos) {
      // Neither UTF-16 nor UTF-8: a file of Windows' ANSI code page, kept
      // as UTF-16 from its first rewrite on.
      valid = true;
      text = DecodeLegacy(body, LegacyCodePage(), valid);
      enc = Encoding::kUtf16LE;
    }
  }
  // A NUL anywhere in the decoded text marks it not text, whatever the encoding.
  if (text.find(L'\0') != std::wstring::npos) valid = false;
  return text;
}

// Lines before the first header go to the preamble as plain text and are never indexed; a header
// opens a new section and gives its text to section.header; other lines join the last section, and
// key lines are indexed.
void AddLine(Document& doc, std::wstring text) {
  Line line(std::move(text));
  if (line.kind() == LineInfo::kSection) {
    Section& section = doc.sections.emplace_back();
    section.name = line.name();
    section.header = line.TakeText();
    doc.IndexSection(doc.sections.size() - 1);
    return;
  }
  if (doc.sections.empty()) {
    doc.preamble.push_back(line.TakeText());
    return;
  }
  Section& section = doc.sections.back();
  section.lines.push_back(std::move(line));
  if (section.lines.back().kind() == LineInfo::kKey) section.IndexKey(section.lines.size() - 1);
}

// Turns the const result of Find into a mutable pointer through its offset in sections.
Section* FindMutable(Document& doc, std::wstring_view name) {
  const Section* found = doc.Find(name);
  return found ? &doc.sections[static_cast<std::size_t>(found - doc.sections.data())] : nullptr;
}

}  // namespace

// A code page iconv cannot open is refused before it is stored, leaving the old one in place.
bool SetLegacyCodePage(UINT codePage) {
  iconv_t cd = iconv_open("WCHAR_T", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  g_legacyCodePage = codePage;
  return true;
}

UINT LegacyCodePage() { return g_legacyCodePage; }

std::wstring_view TrimName(std::wstring_view name) { return Trim(name); }

// Sizes must match first; characters then compare as they are or folded, so "Key" equals "KEY".
bool NamesEqual(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

// FNV-1a over folded characters, so any two names that NamesEqual accepts hash the same.
std::size_t NameHash(std::wstring_view name) {
  std::size_t h = 1469598103934665603ull;
  for (wchar_t c : name) {
    h ^= static_cast<std::size_t>(Fold(c));
    h *= 1099511628211ull;
  }
  return h;
}

// On the trimmed line, a leading '[' makes a section whose name runs to the first ']' (or to the
// end). Anything else is a key named up to the first '=', or the whole line with no value.
// Example: `  Name = "a b" ` gives name "Name" and value "a b"; ";x" is a key named ";x" with no
// value.
LineInfo Classify(std::wstring_view line) {
  LineInfo info;
  std::wstring_view t = Trim(line);
  if (t.empty()) return info;
  if (t.front() == L'[') {
    info.kind = LineInfo::kSection;
    std::wstring_view rest = t.substr(1);
    size_t close = rest.find(L']');
    info.name = Trim(close == std::wstring_view::npos ? rest : rest.substr(0, close));
    return info;
  }
  info.kind = LineInfo::kKey;
  size_t eq = t.find(L'=');
  if (eq == std::wstring_view::npos) {
    info.name = t;
    return info;
  }
  info.hasValue = true;
  info.name = Trim(t.substr(0, eq));
  std::wstring_view v = Trim(t.substr(eq + 1));
  if (v.size() >= 2 && (v.front() == L'"' || v.front() == L'\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  info.value = v;
  return info;
}

// Name and value are kept as offsets into text_ rather than views, so they stay right after the
// Line is moved and its string's buffer is relocated.
Line::Line(std::wstring text) : text_(std::move(text)) {
  const LineInfo info = Classify(text_);
  kind_ = info.kind;
  if (kind_ == LineInfo::kBlank) return;
  nameAt_ = static_cast<std::uint32_t>(info.name.data() - text_.data());
  nameLength_ = static_cast<std::uint32_t>(info.name.size());
  if (!info.hasValue) return;
  valueAt_ = static_cast<std::uint32_t>(info.value.data() - text_.data());
  valueLength_ = static_cast<std::uint32_t>(info.value.size());
}

// The line is reset to blank so that, once its text is moved out, it holds no offsets into the
// empty string.
std::wstring Line::TakeText() {
  kind_ = LineInfo::kBlank;
  nameAt_ = nameLength_ = valueAt_ = valueLength_ = 0;
  return std::move(text_);
}

// The key is trimmed before lookup; the index compares through each line's name.
size_t Section::FindKey(std::wstring_view key) const {
  return keys.Find(TrimName(key), [this](size_t i) { return lines[i].name(); });
}

void Section::IndexKey(size_t line) { TryIndexKey(line); }

bool Section::TryIndexKey(size_t line) {
  return keys.Add(lines[line].name(), line, [this](size_t i) { return lines[i].name(); });
}

// Needed after lines are erased, because the index holds line positions that have shifted.
void Section::Reindex() {
  keys.Clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind() == LineInfo::kKey) IndexKey(i);
  }
}

void Document::IndexSection(size_t section) {
  index.Add(sections[section].name, section, [this](size_t i) -> std::wstring_view { return sections[i].name; });
}

void Document::Reindex() {
  index.Clear();
  for (size_t i = 0; i < sections.size(); ++i) IndexSection(i);
}

const Section* Document::Find(std::wstring_view section) const {
  const size_t i = index.Find(TrimName(section), [this](size_t k) -> std::wstring_view { return sections[k].name; });
  return i == NameIndex::kNone ? nullptr : &sections[i];
}

std::optional<std::wstring_view> Section::Value(std::wstring_view key) const {
  const size_t i = FindKey(key);
  if (i == NameIndex::kNone) return std::nullopt;
  return lines[i].value();
}

std::optional<std::wstring_view> Document::Value(std::wstring_view section, std::wstring_view key) const {
  const Section* sec = Find(section);
  return sec ? sec->Value(key) : std::nullopt;
}

// Returns whether the document changed. A missing section is appended at the end, using
// spareLines' buffer. Example: SetValue("App", " K ", "v ") on a file without [App] adds "[App]"
// and the line "K=v ".
bool Document::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::wstring_view keyName = TrimName(key);
  std::wstring line;
  line.reserve(keyName.size() + 1 + value.size());
  line.append(keyName).append(L"=").append(TrimLeft(value));
  Section* sec = FindMutable(*this, section);
  if (!sec) {
    Section& added = sections.emplace_back();
    added.lines = std::exchange(spareLines, {});
    added.name = TrimName(section);
    added.header = L"[" + added.name + L"]";
    added.lines.emplace_back(std::move(line));
    added.IndexKey(0);
    IndexSection(sections.size() - 1);
    return true;
  }
  if (const size_t at = sec->FindKey(keyName); at != NameIndex::kNone) {
    // Replaced where it stands, keeping the file's spelling of the key.
    Line& old = sec->lines[at];
    std::wstring replaced(old.name());
    replaced.append(L"=").append(TrimLeft(value));
    // Identical text reports no change, so the caller can skip rewriting the file.
    if (old.text() == replaced) return false;
    old = Line(std::move(replaced));
    return true;
  }
  // New keys go after the last line that is not blank; only blank lines
  // follow, so no key moves.
  size_t insertAt = sec->lines.size();
  while (insertAt > 0 && sec->lines[insertAt - 1].kind() == LineInfo::kBlank) --insertAt;
  sec->lines.insert(sec->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line(std::move(line)));
  sec->IndexKey(insertAt);
  return true;
}

// Erases every key line of that name, duplicates included, then reindexes the shifted positions.
bool Document::DeleteKey(std::wstring_view section, std::wstring_view key) {
  Section* sec = FindMutable(*this, section);
  if (!sec) return false;
  const std::wstring_view keyName = TrimName(key);
  if (sec->FindKey(keyName) == NameIndex::kNone) return false;
  std::erase_if(sec->lines,
                [&](const Line& line) { return line.kind() == LineInfo::kKey && NamesEqual(line.name(), keyName); });
  sec->Reindex();
  return true;
}

// Removes every section of that name and keeps the largest of their line vectors, cleared, as
// spareLines for the next new section.
bool Document::DeleteSection(std::wstring_view section) {
  const std::wstring_view name = TrimName(section);
  if (!Find(name)) return false;
  for (Section& s : sections) {
    if (NamesEqual(s.name, name) && s.lines.capacity() > spareLines.capacity()) {
      spareLines = std::move(s.lines);
      spareLines.clear();
    }
  }
  std::erase_if(sections, [&](const Section& s) { return NamesEqual(s.name, name); });
  Reindex();
  return true;
}

// With no keys it only deletes, returning whether a section existed; otherwise it returns true.
bool Document::RewriteSection(std::wstring_view section,
                              const std::vector<std::pair<std::wstring_view, std::wstring_view>>& keys) {
  // The lines of the section as it stands lend their text buffers to the
  // new lines: a rewrite of a long section allocates next to nothing.
  std::vector<Line> reused;
  // The old lines are taken before DeleteSection runs, so that vector is not also kept as
  // spareLines.
  if (Section* old = FindMutable(*this, section); old && !keys.empty()) reused = std::move(old->lines);
  const bool deleted = DeleteSection(section);
  if (keys.empty()) return deleted;
  // The new section, as the first SetValue makes it; the later ones find
  // it and either replace a key given before or append one.
  Section& added = sections.emplace_back();
  added.lines = std::exchange(spareLines, {});
  added.lines.reserve(keys.size());
  added.keys.Reserve(keys.size());
  added.name = TrimName(section);
  added.header = L"[" + added.name + L"]";
  for (const auto& [key, value] : keys) {
    const std::wstring_view keyName = TrimName(key);
    const std::wstring_view text = TrimLeft(value);
    const size_t n = added.lines.size();
    // The n-th new line borrows the n-th old line's string only as a buffer; its content is
    // cleared on the next line.
    std::wstring made = n < reused.size() ? reused[n].TakeText() : std::wstring();
    made.clear();
    made.reserve(keyName.size() + 1 + text.size());
    made.append(keyName).append(L"=").append(text);
    Line line(std::move(made));
    // A plain key line is indexed by the name it was given: one look at
    // the index tells a new key from one given before.
    const bool plain = line.kind() == LineInfo::kKey && line.name() == keyName;
    if (plain) {
      added.lines.push_back(std::move(line));
      if (added.TryIndexKey(added.lines.size() - 1)) continue;
      line = std::move(added.lines.back());
      added.lines.pop_back();
    }
    // Example: keys ("A","1") then ("a","2") leave one line, "A=2".
    const size_t at = added.FindKey(keyName);
    if (at == NameIndex::kNone) {
      added.lines.push_back(std::move(line));
      added.IndexKey(added.lines.size() - 1);
      continue;
    }
    // A key given before: its line takes the value, in its first spelling.
    Line& old = added.lines[at];
    std::wstring replaced(old.name());
    replaced.append(L"=").append(text);
    old = Line(std::move(replaced));
  }
  // The section is indexed only once its keys are in place.
  IndexSection(sections.size() - 1);
  return true;
}

// The BOM is checked in order: FF FE, then FE FF, then EF BB BF; anything else is taken as
// BOM-less UTF-8.
Document Parse(std::string_view bytes) {
  Document doc;
  std::string_view body = bytes;
  if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFF && static_cast<unsigned char>(body[1]) == 0xFE) {
    doc.encoding = Encoding::kUtf16LE;
    body.remove_prefix(2);
  } else if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFE &&
             static_cast<unsigned char>(body[1]) == 0xFF) {
    doc.encoding = Encoding::kUtf16BE;
    body.remove_prefix(2);
  } else if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF") {
    doc.encoding = Encoding::kUtf8Bom;
    body.remove_prefix(3);
  } else {
    doc.encoding = Encoding::kUtf8;
  }

  bool valid = true;
  const std::wstring text = Decode(body, doc.encoding, valid);
  doc.isText = valid;

  bool sawCrlf = false, sawLf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find(L'\n', start);
    if (nl == std::wstring::npos) {
      AddLine(doc, text.substr(start));
      // A last piece with no LF means the file did not end with a newline; when the text ends with
      // LF the loop stops without touching finalNewline.
      doc.finalNewline = false;
      break;
    }
    size_t end = nl;
    if (end > start && text[end - 1] == L'\r') {
      --end;
      sawCrlf = true;
    } else {
      sawLf = true;
    }
    AddLine(doc, text.substr(start, end - start));
    start = nl + 1;
  }
  // CRLF is kept when any line used it, and chosen when no LF was seen at all, as in an empty or
  // one-line file.
  doc.crlf = sawCrlf || !sawLf;
  return doc;
}

// The same walk runs twice, first summing the encoded sizes and then encoding into the
// preallocated string, so both passes must visit identical pieces.
std::string Serialize(const Document& doc) {
  // Every line in file order, each followed by the line end (the last one
  // only when the file had it).
  const std::wstring_view eol = doc.crlf ? L"\r\n" : L"\n";
  size_t count = doc.preamble.size();
  for (const Section& section : doc.sections) count += 1 + section.lines.size();
  auto forEachPiece = [&](auto&& put) {
    size_t written = 0;
    auto line = [&](std::wstring_view text) {
      put(text);
      // count covers the preamble, every header and every line; the last one gets a line end only
      // if finalNewline is set.
      if (++written < count || doc.finalNewline) put(eol);
    };
    for (const std::wstring& text : doc.preamble) line(text);
    for (const Section& section : doc.sections) {
      line(section.header);
      for (const Line& l : section.lines) line(l.text());
    }
  };

  // Encoded straight into the bytes: first their number, then the bytes.
  const ByteEncoder encoder(doc.encoding);
  size_t size = encoder.Bom().size();
  forEachPiece([&](std::wstring_view text) { size += encoder.Size(text); });
  std::string out(size, '\0');
  char* at = out.data();
  at = std::copy(encoder.Bom().begin(), encoder.Bom().end(), at);
  forEachPiece([&](std::wstring_view text) { at = encoder.Encode(text, at); });
  return out;
}

// Keeps lines holding neither NUL nor U+FFFD. A dirty header drops its whole section, clean lines
// included. Kept lines are classified again from their text, and the new sections and the document
// are reindexed.
Document Salvage(const Document& damaged) {
  auto clean = [](std::wstring_view text) {
    return text.find_first_of(std::wstring_view(L"\0\xFFFD", 2)) == std::wstring_view::npos;
  };
  Document doc;
  for (const std::wstring& line : damaged.preamble)
    if (clean(line)) doc.preamble.push_back(line);
  for (const Section& old : damaged.sections) {
    if (!clean(old.header)) continue;
    Section& section = doc.sections.emplace_back();
    section.header = old.header;
    section.name = old.name;
    for (const Line& line : old.lines)
      if (clean(line.text())) section.lines.emplace_back(line.text());
    section.Reindex();
  }
  doc.Reindex();
  return doc;
}

}  // namespace vq::ini
