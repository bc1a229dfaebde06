// GetPrivateProfileStringW, WritePrivateProfileStringW, GetPrivateProfileIntW
// and the write scopes.

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/kernel.h"
#include "platform/base/paths.h"
#include "platform/ini/document_cache.h"
#include "platform/ini/ini.h"
#include "platform/ini/ini_document.h"

namespace {

using vq::ini::Document;

// A file name mapped to its path (empty for no file), with the status the
// mapping took of it: the cache checks its document against that status
// instead of taking another.
struct MappedFile {
  std::string path;
  struct stat status;
  bool statusKnown = false;

  explicit MappedFile(LPCWSTR fileName) {
    if (fileName != nullptr && *fileName != L'\0') statusKnown = vq::MapPathUtf8(fileName, path, status);
  }
  vq::ini::Version Current() const { return vq::ini::CurrentVersion(path, statusKnown ? &status : nullptr); }
};

using KeyValues = std::vector<std::pair<std::wstring_view, std::wstring_view>>;

// One call of WritePrivateProfileStringW or vq::WriteIniSection, over the
// call's own texts.
struct Change {
  enum Kind : unsigned char { kSet, kDeleteKey, kDeleteSection, kRewriteSection } kind;
  std::wstring_view section, key, value;
  const KeyValues* keys = nullptr;  // kRewriteSection

  Change(Kind what, std::wstring_view sectionName, std::wstring_view keyName, std::wstring_view newValue)
      : kind(what), section(sectionName), key(keyName), value(newValue) {}
  Change(LPCWSTR appName, LPCWSTR keyName, LPCWSTR newValue)
      : kind(keyName == nullptr    ? kDeleteSection
             : newValue == nullptr ? kDeleteKey
                                   : kSet),
        section(appName),
        key(keyName ? keyName : L""),
        value(newValue && keyName ? newValue : L"") {}
  Change(std::wstring_view sectionName, const KeyValues& sectionKeys)
      : kind(kRewriteSection), section(sectionName), keys(&sectionKeys) {}

  // Whether it writes a key (a deletion never creates a file).
  bool Creates() const { return kind == kSet || (kind == kRewriteSection && !keys->empty()); }

  bool ApplyTo(Document& doc) const {
    switch (kind) {
      case kSet: return doc.SetValue(section, key, value);
      case kDeleteKey: return doc.DeleteKey(section, key);
      case kDeleteSection: return doc.DeleteSection(section);
      case kRewriteSection: return doc.RewriteSection(section, *keys);
    }
    return false;
  }
};

// The changes of a scope to one file, in call order, kept to be made again
// on the file's new content when it changed from outside meanwhile.  Their
// texts stand in one block (a section name given again is kept once), so
// a scope that writes many keys keeps a few blocks, not three strings per
// key.
class ChangeLog {
 public:
  void Add(const Change& change) {
    Entry entry{change.kind, {}, Put(change.key), Put(change.value)};
    if (!entries_.empty() && Text(entries_.back().section) == change.section)
      entry.section = entries_.back().section;
    else
      entry.section = Put(change.section);
    if (change.keys) {
      entry.keysAt = static_cast<std::uint32_t>(keys_.size());
      entry.keyCount = static_cast<std::uint32_t>(change.keys->size());
      for (const auto& [key, value] : *change.keys) keys_.push_back({Put(key), Put(value)});
    }
    entries_.push_back(entry);
  }
  // Makes every change on `doc`; whether any changed it.
  bool ApplyTo(Document& doc) const {
    bool changed = false;
    KeyValues keys;
    for (const Entry& e : entries_) {
      if (e.kind == Change::kRewriteSection) {
        keys.clear();
        for (std::uint32_t i = 0; i < e.keyCount; ++i)
          keys.emplace_back(Text(keys_[e.keysAt + i].first), Text(keys_[e.keysAt + i].second));
        changed = Change(Text(e.section), keys).ApplyTo(doc) || changed;
        continue;
      }
      changed = Change(e.kind, Text(e.section), Text(e.key), Text(e.value)).ApplyTo(doc) || changed;
    }
    return changed;
  }

 private:
  struct Span {
    std::uint32_t at = 0, length = 0;
  };
  struct Entry {
    Change::Kind kind;
    Span section, key, value;
    std::uint32_t keysAt = 0, keyCount = 0;  // kRewriteSection: its keys in keys_
  };
  Span Put(std::wstring_view s) {
    const Span span{static_cast<std::uint32_t>(text_.size()), static_cast<std::uint32_t>(s.size())};
    text_.append(s);
    return span;
  }
  std::wstring_view Text(Span span) const { return std::wstring_view(text_).substr(span.at, span.length); }

  std::wstring text_;
  std::vector<Entry> entries_;
  std::vector<std::pair<Span, Span>> keys_;
};

// A file as the open scope of a thread sees it.
struct ScopeFile {
  std::vector<std::wstring> names;  // the spellings the calls used
  std::string path;                 // mapped
  vq::ini::Version version;         // as first looked at
  std::shared_ptr<Document> own;    // its document with the scope's changes
  ChangeLog changes;                // in call order
  bool changed = false;
  // The section the last read found, as the call spelled it: a macro's
  // steps are read one after another from one section.
  std::wstring lastSectionName;
  const vq::ini::Section* lastSection = nullptr;

  const Document* View() const { return own ? own.get() : version.doc.get(); }
  const vq::ini::Section* FindSection(LPCWSTR appName) {
    if (lastSection && lastSectionName == appName) return lastSection;
    const Document* doc = View();
    lastSection = doc ? doc->Find(appName) : nullptr;
    lastSectionName = appName;
    return lastSection;
  }
  bool Named(LPCWSTR fileName) const {
    for (const std::wstring& name : names) {
      if (name == fileName) return true;
    }
    return false;
  }
};

struct ScopeState {
  int depth = 0;                  // open scopes; 0: none
  DWORD refused = ERROR_SUCCESS;  // the first write the scope refused at once
  std::wstring refusedFile;       // its file
  std::vector<std::unique_ptr<ScopeFile>> files;
  ScopeFile* last = nullptr;

  // The file of a path (nullptr for an empty one), looked at on first use.
  ScopeFile* Find(LPCWSTR fileName) {
    if (fileName == nullptr || *fileName == L'\0') return nullptr;
    if (last && last->Named(fileName)) return last;
    for (const auto& file : files) {
      if (file->Named(fileName)) return last = file.get();
    }
    MappedFile mapped(fileName);
    for (const auto& file : files) {
      if (file->path == mapped.path) {
        file->names.emplace_back(fileName);
        return last = file.get();
      }
    }
    auto file = std::make_unique<ScopeFile>();
    file->names.emplace_back(fileName);
    file->version = mapped.Current();
    file->path = std::move(mapped.path);
    files.push_back(std::move(file));
    return last = files.back().get();
  }
};

thread_local ScopeState t_scope;

// The document a read sees: the scope's, or the file's as it is now.
class ReadView {
 public:
  explicit ReadView(LPCWSTR fileName) {
    if (t_scope.depth > 0) {
      if ((file_ = t_scope.Find(fileName))) doc_ = file_->View();
      return;
    }
    const MappedFile mapped(fileName);
    if (mapped.path.empty()) return;
    held_ = mapped.Current();
    doc_ = held_.doc.get();
  }
  const Document* get() const { return doc_; }
  const vq::ini::Section* FindSection(LPCWSTR appName) const {
    if (file_) return file_->FindSection(appName);
    return doc_ ? doc_->Find(appName) : nullptr;
  }

 private:
  ScopeFile* file_ = nullptr;
  vq::ini::Version held_;
  const Document* doc_ = nullptr;
};

DWORD CopyOut(std::wstring_view text, LPWSTR buffer, DWORD size) {
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  text.copy(buffer, n);
  buffer[n] = L'\0';
  return static_cast<DWORD>(n);
}

// The default loses its trailing blanks, as on Windows.
DWORD CopyDefault(LPCWSTR defaultValue, LPWSTR buffer, DWORD size) {
  std::wstring_view def = defaultValue ? defaultValue : L"";
  while (!def.empty() && (def.back() == L' ' || def.back() == L'\t')) def.remove_suffix(1);
  return CopyOut(def, buffer, size);
}

// A list of names, each terminated, with a second terminator at the end; a
// list that does not fit is cut and returns size - 2, as Windows does.
DWORD CopyOutList(const std::vector<std::wstring_view>& names, LPWSTR buffer, DWORD size) {
  std::wstring all;
  for (std::wstring_view n : names) {
    all += n;
    all.push_back(L'\0');
  }
  if (all.size() + 1 <= size) {
    all.copy(buffer, all.size());
    buffer[all.size()] = L'\0';
    return static_cast<DWORD>(all.empty() ? 0 : all.size());
  }
  if (size < 2) {
    buffer[0] = L'\0';
    return 0;
  }
  all.copy(buffer, size - 2);
  buffer[size - 2] = L'\0';
  buffer[size - 1] = L'\0';
  return size - 2;
}

}  // namespace

DWORD GetPrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName) {
  if (buffer == nullptr || size == 0) return 0;
  const ReadView view(fileName);
  const Document* doc = view.get();

  if (appName == nullptr) {
    std::vector<std::wstring_view> names;
    if (doc) {
      for (const vq::ini::Section& section : doc->sections) names.emplace_back(section.name);
    }
    return CopyOutList(names, buffer, size);
  }
  if (keyName == nullptr) {
    const vq::ini::Section* section = doc ? doc->Find(appName) : nullptr;
    if (!section) return CopyDefault(defaultValue, buffer, size);
    std::vector<std::wstring_view> names;
    for (const vq::ini::Line& line : section->lines) {
      if (line.kind() == vq::ini::LineInfo::kKey) names.push_back(line.name());
    }
    return CopyOutList(names, buffer, size);
  }
  if (const vq::ini::Section* section = view.FindSection(appName)) {
    if (std::optional<std::wstring_view> found = section->Value(keyName)) return CopyOut(*found, buffer, size);
  }
  return CopyDefault(defaultValue, buffer, size);
}

namespace {

// A write refused at once; an open scope remembers it for its Commit.
BOOL Refuse(DWORD error, LPCWSTR fileName) {
  if (t_scope.depth > 0 && t_scope.refused == ERROR_SUCCESS) {
    t_scope.refused = error;
    t_scope.refusedFile = fileName ? fileName : L"";
  }
  SetLastError(error);
  return FALSE;
}

// A write: into the open scope's copy, or made on the file at once.
BOOL WriteChange(const Change& change, LPCWSTR fileName) {
  if (t_scope.depth > 0) {
    ScopeFile* file = t_scope.Find(fileName);
    if (!file) return Refuse(ERROR_PATH_NOT_FOUND, fileName);
    if (file->View() && !file->View()->isText) {
      // Not text: the scope's writes go into a new file of what it holds
      // as text, which replaces it (kept aside) when the scope commits.
      file->own = std::make_shared<Document>(vq::ini::Salvage(*file->View()));
    }
    const Document* view = file->View();
    file->lastSection = nullptr;
    if (view || change.Creates()) {  // a deletion never creates a file
      if (!file->own) file->own = vq::ini::TakeForChange(file->path, file->version);
      if (change.ApplyTo(*file->own)) file->changed = true;
    }
    file->changes.Add(change);
    return TRUE;
  }

  const MappedFile mapped(fileName);
  const std::string& path = mapped.path;
  if (path.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  vq::ini::Version base = mapped.Current();
  if (!base.doc && !change.Creates()) return TRUE;
  // A file that is not text is replaced by a new one of what it holds as
  // text (kept aside first).
  const bool damaged = base.doc && !base.doc->isText;
  std::shared_ptr<Document> doc =
      damaged ? std::make_shared<Document>(vq::ini::Salvage(*base.doc)) : vq::ini::TakeForChange(path, base);
  if (!change.ApplyTo(*doc)) {
    if (!damaged) vq::ini::ReturnUnchanged(path, base, std::move(doc));
    return TRUE;
  }
  return vq::ini::CommitDocument(path, base, std::move(doc), [&](Document& d) { return change.ApplyTo(d); });
}

}  // namespace

BOOL WritePrivateProfileStringW(LPCWSTR appName, LPCWSTR keyName, LPCWSTR value, LPCWSTR fileName) {
  if (appName == nullptr) return Refuse(ERROR_INVALID_PARAMETER, fileName);
  return WriteChange(Change(appName, keyName, value), fileName);
}

UINT GetPrivateProfileIntW(LPCWSTR appName, LPCWSTR keyName, INT defaultValue, LPCWSTR fileName) {
  if (appName == nullptr || keyName == nullptr) return 0;
  const ReadView view(fileName);
  std::optional<std::wstring_view> found;
  if (view.get()) found = view.get()->Value(appName, keyName);
  return static_cast<UINT>(found ? _wtoi(std::wstring(*found).c_str()) : defaultValue);
}

namespace vq {

IniWriteScope::IniWriteScope() : outermost_(t_scope.depth++ == 0) {}

IniWriteScope::~IniWriteScope() {
  (void)Commit();
  --t_scope.depth;
}

bool IniWriteScope::Commit(std::wstring* failedFile) {
  if (!outermost_) return true;
  // A write refused at once fails the scope too: its caller's changes did
  // not all reach their files.
  DWORD error = t_scope.refused;
  std::wstring failed = std::move(t_scope.refusedFile);
  t_scope.refused = ERROR_SUCCESS;
  t_scope.refusedFile.clear();
  for (const auto& file : t_scope.files) {
    if (!file->changed) {
      ini::ReturnUnchanged(file->path, file->version, std::move(file->own));
      continue;
    }
    auto changes = [&file](Document& doc) { return file->changes.ApplyTo(doc); };
    if (!ini::CommitDocument(file->path, file->version, std::move(file->own), changes) && error == ERROR_SUCCESS) {
      error = GetLastError();
      failed = file->names.front();
    }
  }
  t_scope.files.clear();
  t_scope.last = nullptr;
  if (error == ERROR_SUCCESS) return true;
  if (failedFile) *failedFile = std::move(failed);
  SetLastError(error);
  return false;
}

bool ForEachIniValue(LPCWSTR appName, LPCWSTR fileName,
                     const std::function<void(std::wstring_view key, std::wstring_view value)>& visit) {
  if (appName == nullptr) return false;
  const ReadView view(fileName);
  const ini::Section* section = view.FindSection(appName);
  if (!section) return false;
  for (const ini::Line& line : section->lines) {
    if (line.kind() == ini::LineInfo::kKey) visit(line.name(), line.value());
  }
  return true;
}

BOOL WriteIniSection(LPCWSTR appName, const KeyValues& keys, LPCWSTR fileName) {
  if (appName == nullptr) return Refuse(ERROR_INVALID_PARAMETER, fileName);
  return WriteChange(Change(appName, keys), fileName);
}

bool SetIniLegacyCodePage(UINT codePage) {
  if (!ini::SetLegacyCodePage(codePage)) return false;
  ini::ForgetAll();  // files read in the old code page are read anew
  return true;
}

UINT GetIniLegacyCodePage() { return ini::LegacyCodePage(); }

}  // namespace vq
