#include "platform/ini/ini_document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/base/cstring.h"
#include "platform/base/unicode.h"

namespace vq::ini {
namespace {

// Larger files are not ini files; they read as empty and are never rewritten.
constexpr size_t kMaxFileBytes = 64u << 20;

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

// Decodes and reports whether the bytes were valid text: a decode that
// does not encode back to the same bytes lost something.
std::wstring Decode(std::string_view body, Encoding enc, bool& valid) {
  std::wstring text;
  if (enc == Encoding::kUtf16LE || enc == Encoding::kUtf16BE) {
    const bool be = enc == Encoding::kUtf16BE;
    std::u16string units = BytesToUtf16(body, be);
    text = Utf16ToWide(units);
    valid = body.size() % 2 == 0 && WideToUtf16(text) == units;
  } else {
    text = Utf8ToWide(body);
    valid = WideToUtf8(text) == body;
  }
  if (text.find(L'\0') != std::wstring::npos) valid = false;
  return text;
}

}  // namespace

Document Parse(std::string_view bytes) {
  Document doc;
  std::string_view body = bytes;
  if (body.size() >= 2 && static_cast<unsigned char>(body[0]) == 0xFF &&
      static_cast<unsigned char>(body[1]) == 0xFE) {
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
  std::wstring text = Decode(body, doc.encoding, valid);
  doc.isText = valid;

  bool sawCrlf = false, sawLf = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find(L'\n', start);
    if (nl == std::wstring::npos) {
      doc.lines.emplace_back(text.substr(start));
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
    doc.lines.emplace_back(text.substr(start, end - start));
    start = nl + 1;
  }
  doc.crlf = sawCrlf || !sawLf;
  return doc;
}

std::string Serialize(const Document& doc) {
  std::wstring text;
  const wchar_t* eol = doc.crlf ? L"\r\n" : L"\n";
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    text += doc.lines[i];
    if (i + 1 < doc.lines.size() || doc.finalNewline) text += eol;
  }
  std::string out;
  switch (doc.encoding) {
    case Encoding::kUtf16LE:
      out = "\xFF\xFE";
      AppendUtf16(out, WideToUtf16(text), false);
      break;
    case Encoding::kUtf16BE:
      out = "\xFE\xFF";
      AppendUtf16(out, WideToUtf16(text), true);
      break;
    case Encoding::kUtf8Bom:
      out = "\xEF\xBB\xBF" + WideToUtf8(text);
      break;
    case Encoding::kUtf8:
      out = WideToUtf8(text);
      break;
  }
  return out;
}

std::optional<Document> Load(const std::string& path) {
  Document unreadable;
  unreadable.isText = false;
  if (path.empty()) return std::nullopt;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    return unreadable;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxFileBytes) {
    close(fd);
    return unreadable;
  }
  std::string bytes;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return unreadable;
    }
    if (n == 0) break;
    bytes.append(buf, static_cast<size_t>(n));
    if (bytes.size() > kMaxFileBytes) {
      close(fd);
      return unreadable;
    }
  }
  close(fd);
  return Parse(bytes);
}

bool NamesEqual(std::wstring_view a, std::wstring_view b) {
  return a.size() == b.size() && (a.empty() || _wcsnicmp(a.data(), b.data(), a.size()) == 0);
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

std::optional<Range> FindSection(const Document& doc, std::wstring_view section) {
  for (size_t i = 0; i < doc.lines.size(); ++i) {
    LineInfo info = Classify(doc.lines[i]);
    if (info.kind != LineInfo::kSection || !NamesEqual(info.name, section)) continue;
    size_t end = i + 1;
    while (end < doc.lines.size() && Classify(doc.lines[end]).kind != LineInfo::kSection) ++end;
    return Range{i, end};
  }
  return std::nullopt;
}

std::optional<size_t> FindKey(const Document& doc, Range section, std::wstring_view key) {
  for (size_t i = section.begin + 1; i < section.end; ++i) {
    LineInfo info = Classify(doc.lines[i]);
    if (info.kind == LineInfo::kKey && NamesEqual(info.name, key)) return i;
  }
  return std::nullopt;
}

bool SetValue(Document& doc, std::wstring_view section, std::wstring_view key, std::wstring_view value) {
  std::wstring keyName(Trim(key));
  std::wstring line = keyName + L"=" + std::wstring(TrimLeft(value));
  std::optional<Range> sec = FindSection(doc, section);
  if (!sec) {
    doc.lines.push_back(L"[" + std::wstring(section) + L"]");
    doc.lines.push_back(line);
    return true;
  }
  if (std::optional<size_t> at = FindKey(doc, *sec, keyName)) {
    // Replaced where it stands, keeping the file's spelling of the key.
    std::wstring existing(Classify(doc.lines[*at]).name);
    line = existing + L"=" + std::wstring(TrimLeft(value));
    if (doc.lines[*at] == line) return false;
    doc.lines[*at] = line;
    return true;
  }
  size_t insertAt = sec->end;
  while (insertAt > sec->begin + 1 && Classify(doc.lines[insertAt - 1]).kind == LineInfo::kBlank) --insertAt;
  doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt), line);
  return true;
}

bool DeleteKey(Document& doc, std::wstring_view section, std::wstring_view key) {
  std::optional<Range> sec = FindSection(doc, section);
  if (!sec) return false;
  bool changed = false;
  while (std::optional<size_t> at = FindKey(doc, *sec, Trim(key))) {
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*at));
    --sec->end;
    changed = true;
  }
  return changed;
}

bool DeleteSection(Document& doc, std::wstring_view section) {
  bool changed = false;
  while (std::optional<Range> sec = FindSection(doc, section)) {
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(sec->begin),
                    doc.lines.begin() + static_cast<std::ptrdiff_t>(sec->end));
    changed = true;
  }
  return changed;
}

}  // namespace vq::ini
