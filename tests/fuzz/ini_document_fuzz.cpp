// Fuzz target for the ini parser: file bytes in any encoding (UTF-16 with
// either BOM, UTF-8 with or without one, the legacy code pages 1252, 936
// and 950), parsed, looked up, changed and written back.
//
// Input: byte 0 picks the legacy code page; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ini/ini_document.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using vq::fuzz::Require;
namespace ini = vq::ini;

// Every key of every section reads the same in both documents.
void RequireSameValues(const ini::Document& a, const ini::Document& b) {
  Require(a.sections.size() == b.sections.size(), "a rewrite keeps every section");
  for (const ini::Section& section : a.sections) {
    for (const ini::Line& line : section.lines) {
      if (line.kind() != ini::LineInfo::kKey) continue;
      Require(a.Value(section.name, line.name()) == b.Value(section.name, line.name()), "a rewrite keeps every value");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const UINT kCodePages[] = {1252, 936, 950};
  ini::SetLegacyCodePage(kCodePages[data[0] % 3]);
  ini::Document doc = ini::Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

  // Each section and key is found by its own name (the first of a name wins).
  for (const ini::Section& section : doc.sections) {
    const ini::Section* found = doc.Find(section.name);
    Require(found != nullptr, "every section is found by its name");
    if (found != &section) continue;
    for (const ini::Line& line : section.lines) {
      if (line.kind() == ini::LineInfo::kKey) Require(section.Value(line.name()).has_value(), "every key is found");
    }
  }
  // A file that is not text is never edited: a write replaces it by what
  // of it reads as text.
  if (!doc.isText) {
    doc = ini::Salvage(doc);
    Require(doc.isText, "what replaces a damaged file is text");
  }
  const std::string written = ini::Serialize(doc);

  // A text reads back as it was written, and writes the same bytes again.
  const ini::Document again = ini::Parse(written);
  Require(again.isText, "a written file is text");
  RequireSameValues(doc, again);
  Require(ini::Serialize(again) == written, "writing is stable");

  // Changes land where a read finds them.
  if (!doc.sections.empty()) {
    const std::wstring first = doc.sections.front().name;
    doc.SetValue(first, L"FuzzKey", L"1");
    const ini::Document changed = ini::Parse(ini::Serialize(doc));
    Require(changed.Value(first, L"FuzzKey") == std::wstring_view(L"1"), "a set value reads back");
    doc.DeleteKey(first, L"FuzzKey");
    doc.DeleteSection(doc.sections.back().name);
  }
  doc.SetValue(L"FuzzSection", L"Key", L"Value");
  const ini::Document added = ini::Parse(ini::Serialize(doc));
  Require(added.Value(L"FuzzSection", L"Key") == std::wstring_view(L"Value"), "a new section reads back");
  return 0;
}
