#include "platform/ini/ini_document.h"

#include <iconv.h>

#include <atomic>
#include <cerrno>

#include "platform/base/unicode.h"

namespace vq::ini {
namespace {

std::atomic<UINT> g_legacyCodePage{1252};

// Names compare by their lower case; most are ASCII.
inline wchar_t Fold(wchar_t c) {
  if (c < 0x80) return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c;
  return ToLowerChar(c);
}

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t' || c == L'\r' || c == L'\v' || c == L'\f'; }

std::wstring_view Trim(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::wstring_view TrimLeft(std::wstring_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  return s;
}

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

void AppendUtf16(std::string& out, std::u16string_view units, bool bigEndian) {
  for (char16_t u : units) {
    char lo = static_cast<char>(u & 0xFF);
    char hi = static_cast<char>(u >> 8);
    if (bigEndian) {
      out.push_back(hi);
      out.push_back(lo);
    } else {
      out.push_back(lo);
      out.push_back(hi);
    }
  }
}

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
  size_t outLeft = text.size() * sizeof(wchar_t);
  while (inLeft > 0) {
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
    if (!valid && enc == Encoding::kUtf8 && body.find('\0') == std::string_view::npos) {
      // Neither UTF-16 nor UTF-8: a file of Windows' ANSI code page, kept
      // as UTF-16 from its first rewrite on.
      valid = true;
      text = DecodeLegacy(body, LegacyCodePage(), valid);
      enc = Encoding::kUtf16LE;
    }
  }
  if (text.find(L'\0') != std::wstring::npos) valid = false;
  return text;
}

void AddLine(Document& doc, std::wstring text) {
  Line line(std::move(text));
  if (line.kind() == LineInfo::kSection) {
    Section& section = doc.sections.emplace_back();
    section.name = line.name();
    section.header = line.TakeText();
    doc.index.emplace(section.name, doc.sections.size() - 1);
    return;
  }
  if (doc.sections.empty()) {
    doc.preamble.push_back(line.TakeText());
    return;
  }
  Section& section = doc.sections.back();
  if (line.kind() == LineInfo::kKey) section.keys.emplace(line.name(), section.lines.size());
  section.lines.push_back(std::move(line));
}

Section* FindMutable(Document& doc, std::wstring_view name) {
  auto it = doc.index.find(TrimName(name));
  return it == doc.index.end() ? nullptr : &doc.sections[it->second];
}

}  // namespace

bool SetLegacyCodePage(UINT codePage) {
  iconv_t cd = iconv_open("WCHAR_T", IconvName(codePage).c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  iconv_close(cd);
  g_legacyCodePage = codePage;
  return true;
}

UINT LegacyCodePage() { return g_legacyCodePage; }

std::wstring_view TrimName(std::wstring_view name) { return Trim(name); }

bool NamesEqual(std::wstring_view a, std::wstring_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && Fold(a[i]) != Fold(b[i])) return false;
  }
  return true;
}

std::size_t NameHash::operator()(std::wstring_view name) const {
  std::size_t h = 1469598103934665603ull;
  for (wchar_t c : name) {
    h ^= static_cast<std::size_t>(Fold(c));
    h *= 1099511628211ull;
  }
  return h;
}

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

std::wstring Line::TakeText() {
  kind_ = LineInfo::kBlank;
  nameAt_ = nameLength_ = valueAt_ = valueLength_ = 0;
  return std::move(text_);
}

void Section::Reindex() {
  keys.clear();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind() == LineInfo::kKey) keys.emplace(lines[i].name(), i);
  }
}

void Document::Reindex() {
  index.clear();
  for (size_t i = 0; i < sections.size(); ++i) index.emplace(sections[i].name, i);
}

const Section* Document::Find(std::wstring_view section) const {
  auto it = index.find(TrimName(section));
  return it == index.end() ? nullptr : &sections[it->second];
}

std::optional<std::wstring_view> Section::Value(std::wstring_view key) const {
  auto it = keys.find(TrimName(key));
  if (it == keys.end()) return std::nullopt;
  return lines[it->second].value();
}

std::optional<std::wstring_view> Document::Value(std::wstring_view section, std::wstring_view key) const {
  const Section* sec = Find(section);
  return sec ? sec->Value(key) : std::nullopt;
}

bool Document::SetValue(std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  const std::wstring_view keyName = TrimName(key);
  std::wstring line;
  line.reserve(keyName.size() + 1 + value.size());
  line.append(keyName).append(L"=").append(TrimLeft(value));
  Section* sec = FindMutable(*this, section);
  if (!sec) {
    Section& added = sections.emplace_back();
    added.name = TrimName(section);
    added.header = L"[" + added.name + L"]";
    added.keys.emplace(keyName, 0);
    added.lines.emplace_back(std::move(line));
    index.emplace(added.name, sections.size() - 1);
    return true;
  }
  auto it = sec->keys.find(keyName);
  if (it != sec->keys.end()) {
    // Replaced where it stands, keeping the file's spelling of the key.
    Line& old = sec->lines[it->second];
    std::wstring replaced(old.name());
    replaced.append(L"=").append(TrimLeft(value));
    if (old.text() == replaced) return false;
    old = Line(std::move(replaced));
    return true;
  }
  // New keys go after the last line that is not blank; only blank lines
  // follow, so no key moves.
  size_t insertAt = sec->lines.size();
  while (insertAt > 0 && sec->lines[insertAt - 1].kind() == LineInfo::kBlank) --insertAt;
  sec->lines.insert(sec->lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Line(std::move(line)));
  sec->keys.emplace(keyName, insertAt);
  return true;
}

bool Document::DeleteKey(std::wstring_view section, std::wstring_view key) {
  Section* sec = FindMutable(*this, section);
  if (!sec) return false;
  const std::wstring_view keyName = TrimName(key);
  if (sec->keys.find(keyName) == sec->keys.end()) return false;
  std::erase_if(sec->lines,
                [&](const Line& line) { return line.kind() == LineInfo::kKey && NamesEqual(line.name(), keyName); });
  sec->Reindex();
  return true;
}

bool Document::DeleteSection(std::wstring_view section) {
  const std::wstring_view name = TrimName(section);
  if (index.find(name) == index.end()) return false;
  std::erase_if(sections, [&](const Section& s) { return NamesEqual(s.name, name); });
  Reindex();
  return true;
}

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
  doc.crlf = sawCrlf || !sawLf;
  return doc;
}

std::string Serialize(const Document& doc) {
  const std::wstring_view eol = doc.crlf ? L"\r\n" : L"\n";
  size_t count = doc.preamble.size();
  size_t chars = 0;
  for (const std::wstring& line : doc.preamble) chars += line.size() + 2;
  for (const Section& section : doc.sections) {
    count += 1 + section.lines.size();
    chars += section.header.size() + 2;
    for (const Line& line : section.lines) chars += line.text().size() + 2;
  }
  std::wstring text;
  text.reserve(chars);
  size_t written = 0;
  auto put = [&](const std::wstring& line) {
    text += line;
    if (++written < count || doc.finalNewline) text += eol;
  };
  for (const std::wstring& line : doc.preamble) put(line);
  for (const Section& section : doc.sections) {
    put(section.header);
    for (const Line& line : section.lines) put(line.text());
  }

  std::string out;
  switch (doc.encoding) {
    case Encoding::kUtf16LE:
    case Encoding::kUtf16BE: {
      const bool bigEndian = doc.encoding == Encoding::kUtf16BE;
      const std::u16string units = WideToUtf16(text);
      out.reserve(2 + units.size() * 2);
      out = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
      AppendUtf16(out, units, bigEndian);
      break;
    }
    case Encoding::kUtf8Bom: out = "\xEF\xBB\xBF" + WideToUtf8(text); break;
    case Encoding::kUtf8: out = WideToUtf8(text); break;
  }
  return out;
}

}  // namespace vq::ini
