// GetOpenFileNameW and GetSaveFileNameW: the file dialog, drawn in the
// layer's dialog face.
//
// From the top: the folder shown ("Look in:") with the Up button, the list
// of its folders ("name/", first) and of its files that match the chosen
// filter, each group sorted without regard to case (names starting with a
// dot are hidden), the file name edit, the filter list, Open or Save and
// Cancel.  A click on a file puts its name into the edit; a double click, or
// Enter on a selected folder, opens the folder (a file: chooses it).
//
// What is typed into the edit is taken against the folder shown; "~" at its
// start is the home folder and either separator may be used.  A folder
// typed is opened; a name in a folder that does not exist, a file that must
// exist and does not (OFN_FILEMUSTEXIST), or one that exists on save with
// OFN_OVERWRITEPROMPT, is answered with a message box (the last with Yes
// and No).  lpstrDefExt is added to a name without an extension.
//
// The starting folder is that of a path in lpstrFile, else lpstrInitialDir,
// else the current folder.  The chosen path is returned in the program's
// form, '\' as the separator.  Hooks, templates, multiple selection and the
// read-only box are not supported (OFN_HIDEREADONLY is what it shows).
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "platform/base/commdlg.h"
#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/dialog_face.h"
#include "platform/user/edit.h"
#include "platform/user/internal.h"
#include "platform/user/listbox.h"
#include "platform/user/static.h"

namespace fs = std::filesystem;

namespace vq::user {
namespace {

// clang-format off
enum : int {
  kIdUp = 0x2E0, kIdFolder, kIdList, kIdName, kIdFilter,
  kIdLabelFolder, kIdLabelName, kIdLabelFilter,
};
constexpr int kWidth = 600;
constexpr int kLabelWidth = 104;
constexpr int kRowHeight = 22;
constexpr int kListHeight = 280;
constexpr int kUpWidth = 56;
constexpr int kFilterLines = 3;  // at most; fewer filters make the list shorter
// clang-format on

struct Filter {
  std::wstring text;
  std::vector<std::wstring> patterns;  // lower case
};

struct Entry {
  std::wstring name;
  bool folder;
};

struct FileDialog {
  OPENFILENAMEW* ofn = nullptr;
  bool save = false;
  std::vector<Filter> filters;
  int filter = 0;
  fs::path folder;
  std::vector<Entry> entries;  // as listed
  std::wstring startName;
  fs::path chosen;
  HWND dlg = nullptr;
};

std::wstring Lower(std::wstring s) {
  for (auto& c : s) c = vq::ToLowerChar(c);
  return s;
}

// Without the spaces at either end.
std::wstring TrimSpaces(std::wstring s) {
  s.erase(0, s.find_first_not_of(L' '));
  s.erase(s.find_last_not_of(L' ') + 1);
  return s;
}

std::wstring Wide(const fs::path& p) { return vq::Utf8ToWide(p.string()); }
fs::path Native(const std::wstring& s) { return fs::path(vq::WideToUtf8(s)); }

// '*' any run, '?' one character; `name` and `pattern` in lower case.
bool Matches(const std::wstring& name, const std::wstring& pattern) {
  size_t n = 0, p = 0, star = std::wstring::npos, mark = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
      ++n, ++p;
    } else if (p < pattern.size() && pattern[p] == L'*') {
      star = p++;
      mark = n;
    } else if (star != std::wstring::npos) {
      p = star + 1;
      n = ++mark;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == L'*') ++p;
  return p == pattern.size();
}

// The "text\0pattern;pattern\0...\0\0" pairs; all files when there are none.
std::vector<Filter> ParseFilters(LPCWSTR spec) {
  std::vector<Filter> out;
  while (spec && *spec) {
    Filter f;
    f.text = spec;
    spec += f.text.size() + 1;
    std::wstring patterns = spec;
    spec += patterns.size() + 1;
    size_t start = 0;
    while (start <= patterns.size()) {
      size_t end = patterns.find(L';', start);
      if (end == std::wstring::npos) end = patterns.size();
      std::wstring one = TrimSpaces(patterns.substr(start, end - start));
      if (!one.empty()) f.patterns.push_back(Lower(one == L"*.*" ? L"*" : one));
      start = end + 1;
    }
    if (f.patterns.empty()) f.patterns.push_back(L"*");
    out.push_back(std::move(f));
    // A text without patterns ("text\0\0"): its terminator ended the list.
    if (patterns.empty()) break;
  }
  if (out.empty()) out.push_back({L"All files", {L"*"}});
  return out;
}

bool LessNoCase(const Entry& a, const Entry& b) {
  std::wstring la = Lower(a.name), lb = Lower(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

// The folder's text, its leading components dropped while it is too wide.
std::wstring FitPath(std::wstring text, int width) {
  while (MeasureFaceText(text, 10000, DT_SINGLELINE | DT_NOPREFIX).cx > width) {
    size_t slash = text.find(L'/', text.starts_with(L"\u2026/") ? 2 : 1);
    if (slash == std::wstring::npos) break;
    text = L"\u2026" + text.substr(slash);
  }
  return text;
}

void ShowFolder(FileDialog& d) {
  HWND list = GetDlgItem(d.dlg, kIdList);
  SendMessageW(list, LB_RESETCONTENT, 0, 0);
  for (const Entry& e : d.entries) {
    std::wstring line = e.folder ? e.name + L"/" : e.name;
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
  }
  RECT r;
  GetClientRect(GetDlgItem(d.dlg, kIdFolder), &r);
  SetDlgItemTextW(d.dlg, kIdFolder, FitPath(Wide(d.folder), r.right).c_str());
}

// A warning over the dialog, under the dialog's caption; the button chosen.
int Warn(FileDialog& d, const std::wstring& text, UINT buttons = MB_OK) {
  wchar_t caption[256] = {};
  GetWindowTextW(d.dlg, caption, 256);
  return MessageBoxW(d.dlg, text.c_str(), caption, buttons | MB_ICONWARNING);
}

// Reads a folder into the list; false (and a message) when it cannot be read.
bool OpenFolder(FileDialog& d, const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
  if (ec) {
    Warn(d, L"The folder \"" + Wide(folder) + L"\" cannot be opened.");
    return false;
  }
  std::vector<Entry> folders, files;
  const Filter& filter = d.filters[static_cast<size_t>(d.filter)];
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::wstring name = Wide(it->path().filename());
    if (name.empty() || name[0] == L'.') continue;
    std::error_code typeError;
    if (it->is_directory(typeError)) {
      folders.push_back({name, true});
      continue;
    }
    std::wstring lower = Lower(name);
    if (std::any_of(filter.patterns.begin(), filter.patterns.end(),
                    [&](const std::wstring& p) { return Matches(lower, p); }))
      files.push_back({name, false});
  }
  std::sort(folders.begin(), folders.end(), LessNoCase);
  std::sort(files.begin(), files.end(), LessNoCase);
  d.folder = folder;
  d.entries = std::move(folders);
  d.entries.insert(d.entries.end(), files.begin(), files.end());
  ShowFolder(d);
  return true;
}

// "~" and "~/..." are the home folder; other relative paths are taken
// against the folder shown.
fs::path Resolve(const FileDialog& d, std::wstring typed) {
  std::replace(typed.begin(), typed.end(), L'\\', L'/');
  fs::path p;
  if (typed == L"~" || typed.starts_with(L"~/")) {
    const char* home = std::getenv("HOME");
    p = fs::path(home ? home : "/") / Native(typed.size() > 2 ? typed.substr(2) : L"");
  } else {
    p = Native(typed);
    if (p.is_relative()) p = d.folder / p;
  }
  p = p.lexically_normal();
  if (p.has_parent_path() && !p.has_filename()) p = p.parent_path();  // "dir/" names the folder
  return p;
}

const Entry* SelectedEntry(const FileDialog& d) {
  auto i = SendDlgItemMessageW(d.dlg, kIdList, LB_GETCURSEL, 0, 0);
  return i >= 0 && i < static_cast<LRESULT>(d.entries.size()) ? &d.entries[static_cast<size_t>(i)] : nullptr;
}

void EnterFolder(FileDialog& d, const fs::path& folder) {
  if (OpenFolder(d, folder)) SetDlgItemTextW(d.dlg, kIdName, L"");
}

// Open or Save with `typed`: a folder opens, a file ends the dialog when the
// flags allow it.
void Choose(FileDialog& d, const std::wstring& typed) {
  fs::path p = Resolve(d, typed);
  std::error_code ec;
  if (fs::is_directory(p, ec)) {
    EnterFolder(d, p);
    return;
  }
  fs::path parent = p.parent_path();
  if (!fs::is_directory(parent, ec)) {
    Warn(d, L"The folder \"" + Wide(parent) + L"\" does not exist.\nCheck the path and try again.");
    return;
  }
  const DWORD flags = d.ofn->Flags;
  if (d.ofn->lpstrDefExt && *d.ofn->lpstrDefExt && !p.has_extension())
    p += Native(std::wstring(L".") + d.ofn->lpstrDefExt);
  std::wstring name = Wide(p.filename());
  bool exists = fs::exists(p, ec);
  if (!d.save && (flags & OFN_FILEMUSTEXIST) && !exists) {
    Warn(d, name + L"\nFile not found.\nCheck the file name and try again.");
    return;
  }
  if (d.save && exists && (flags & OFN_OVERWRITEPROMPT) &&
      Warn(d, name + L" already exists.\nDo you want to replace it?", MB_YESNO) != IDYES)
    return;
  d.chosen = p;
  EndDialog(d.dlg, IDOK);
}

// A folder of the list opens; a file is chosen.
void OpenEntry(FileDialog& d, const Entry& e) {
  if (e.folder)
    EnterFolder(d, d.folder / Native(e.name));
  else
    Choose(d, e.name);
}

void OnOk(FileDialog& d) {
  const Entry* sel = SelectedEntry(d);
  if (GetFocus() == GetDlgItem(d.dlg, kIdList) && sel) {
    OpenEntry(d, *sel);
    return;
  }
  wchar_t typed[4096] = {};
  GetDlgItemTextW(d.dlg, kIdName, typed, 4096);
  const std::wstring text = TrimSpaces(typed);
  if (!text.empty())
    Choose(d, text);
  else if (sel && sel->folder)
    EnterFolder(d, d.folder / Native(sel->name));
}

void Layout(HWND dlg, FileDialog& d) {
  constexpr int m = kFaceMargin, top = kFaceCaptionHeight + 10;
  const int filterLines = std::min<int>(kFilterLines, static_cast<int>(d.filters.size()));
  auto add = [&](LPCWSTR cls, LPCWSTR text, DWORD style, RECT r, int id) {
    return AddFaceControl(dlg, cls, text, style, r, id);
  };
  const int right = kWidth - m;
  add(L"Static", L"Look in:", SS_LEFT | SS_NOPREFIX, RECT{m, top + 3, m + kLabelWidth, top + kRowHeight},
      kIdLabelFolder);
  add(L"Static", L"", SS_LEFTNOWORDWRAP | SS_NOPREFIX,
      RECT{m + kLabelWidth, top + 3, right - kUpWidth - 8, top + kRowHeight}, kIdFolder);
  add(L"Button", L"Up", WS_TABSTOP | BS_PUSHBUTTON, RECT{right - kUpWidth, top - 2, right, top + kRowHeight + 2},
      kIdUp);
  int listTop = top + kRowHeight + 8;
  add(L"ListBox", L"", WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
      RECT{m, listTop, right, listTop + kListHeight}, kIdList);
  int nameTop = listTop + kListHeight + 10;
  add(L"Static", L"File name:", SS_LEFT | SS_NOPREFIX, RECT{m, nameTop + 3, m + kLabelWidth, nameTop + kRowHeight},
      kIdLabelName);
  HWND name = add(L"Edit", d.startName.c_str(), WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                  RECT{m + kLabelWidth, nameTop, right, nameTop + kRowHeight}, kIdName);
  SendMessageW(name, EM_LIMITTEXT, 4000, 0);
  int filterTop = nameTop + kRowHeight + 8;
  add(L"Static", L"Files of type:", SS_LEFT | SS_NOPREFIX,
      RECT{m, filterTop + 3, m + kLabelWidth, filterTop + kRowHeight}, kIdLabelFilter);
  HWND filter = add(L"ListBox", L"", WS_TABSTOP | WS_BORDER | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                    RECT{m + kLabelWidth, filterTop, right, filterTop + 2}, kIdFilter);
  for (const Filter& f : d.filters) SendMessageW(filter, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.text.c_str()));
  int lineHeight = static_cast<int>(SendMessageW(filter, LB_GETITEMHEIGHT, 0, 0));
  int filterHeight = filterLines * lineHeight + 2;
  SetWindowPos(filter, nullptr, 0, 0, right - m - kLabelWidth, filterHeight, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(filter, LB_SETCURSEL, static_cast<WPARAM>(d.filter), 0);

  int buttonsTop = filterTop + std::max(filterHeight, kRowHeight) + 12;
  int okLeft = right - 2 * kFaceButtonWidth - kFaceButtonGap;
  add(L"Button", d.save ? L"Save" : L"Open", WS_TABSTOP | BS_DEFPUSHBUTTON,
      RECT{okLeft, buttonsTop, okLeft + kFaceButtonWidth, buttonsTop + kFaceButtonHeight}, IDOK);
  int cancelLeft = okLeft + kFaceButtonWidth + kFaceButtonGap;
  add(L"Button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON,
      RECT{cancelLeft, buttonsTop, cancelLeft + kFaceButtonWidth, buttonsTop + kFaceButtonHeight}, IDCANCEL);
  PlaceFaceDialog(dlg, kWidth, buttonsTop + kFaceButtonHeight + m);
}

INT_PTR CALLBACK FileProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* d = reinterpret_cast<FileDialog*>(GetWindowLongPtrW(dlg, DWLP_USER));
  INT_PTR result = 0;
  if (FaceMessage(dlg, msg, wParam, lParam, &result)) return result;
  switch (msg) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<FileDialog*>(lParam);
      d->dlg = dlg;
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      Layout(dlg, *d);
      fs::path start = d->folder;
      std::error_code ec;
      if (!OpenFolder(*d, start)) OpenFolder(*d, fs::current_path(ec));
      HWND name = GetDlgItem(dlg, kIdName);
      SetFocus(name);
      SendMessageW(name, EM_SETSEL, 0, -1);
      return FALSE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      if (!d) return FALSE;
      switch (id) {
        case IDOK: OnOk(*d); return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        case kIdUp:
          if (d->folder.has_relative_path()) EnterFolder(*d, d->folder.parent_path());
          return TRUE;
        case kIdList: {
          const Entry* sel = SelectedEntry(*d);
          if (!sel) return TRUE;
          if (code == LBN_SELCHANGE && !sel->folder) SetDlgItemTextW(dlg, kIdName, sel->name.c_str());
          if (code == LBN_DBLCLK) OpenEntry(*d, *sel);
          return TRUE;
        }
        case kIdFilter:
          if (code == LBN_SELCHANGE) {
            auto i = SendDlgItemMessageW(dlg, kIdFilter, LB_GETCURSEL, 0, 0);
            if (i >= 0 && i < static_cast<LRESULT>(d->filters.size()) && i != d->filter) {
              d->filter = static_cast<int>(i);
              OpenFolder(*d, d->folder);
            }
          }
          return TRUE;
        default: return FALSE;
      }
    }
    default: return FALSE;
  }
}

// The starting folder and name from lpstrFile and lpstrInitialDir.
void StartFrom(FileDialog& d) {
  const OPENFILENAMEW& ofn = *d.ofn;
  std::error_code ec;
  std::wstring initial;
  if (ofn.lpstrFile && ofn.nMaxFile > 0) {
    DWORD n = 0;
    while (n < ofn.nMaxFile && ofn.lpstrFile[n]) ++n;
    initial.assign(ofn.lpstrFile, n);
  }
  d.folder = fs::current_path(ec);
  if (ofn.lpstrInitialDir && *ofn.lpstrInitialDir) {
    fs::path dir = vq::MapPathUtf8(ofn.lpstrInitialDir);
    if (fs::is_directory(dir, ec)) d.folder = fs::absolute(dir, ec).lexically_normal();
  }
  if (initial.empty()) return;
  fs::path given = vq::MapPathUtf8(initial);
  if (fs::is_directory(given, ec)) {
    d.folder = fs::absolute(given, ec).lexically_normal();
    return;
  }
  d.startName = Wide(given.filename());
  if (given.has_parent_path() && fs::is_directory(given.parent_path(), ec))
    d.folder = fs::absolute(given.parent_path(), ec).lexically_normal();
}

// Hands the chosen path to the caller's buffers; false when it does not fit.
bool Return(FileDialog& d) {
  OPENFILENAMEW& ofn = *d.ofn;
  std::wstring path = Wide(d.chosen);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  const size_t needed = path.size() + 1;
  if (!ofn.lpstrFile || ofn.nMaxFile < needed) {
    if (ofn.lpstrFile && ofn.nMaxFile > 0) ofn.lpstrFile[0] = static_cast<wchar_t>(std::min<size_t>(needed, 0xFFFF));
    SetCommDlgError(FNERR_BUFFERTOOSMALL);
    return false;
  }
  std::copy(path.begin(), path.end(), ofn.lpstrFile);
  ofn.lpstrFile[path.size()] = 0;
  size_t nameStart = path.find_last_of(L'\\') + 1;
  size_t dot = path.find_last_of(L'.');
  ofn.nFileOffset = static_cast<WORD>(nameStart);
  ofn.nFileExtension = static_cast<WORD>(dot != std::wstring::npos && dot >= nameStart ? dot + 1 : path.size());
  ofn.nFilterIndex = static_cast<DWORD>(d.filter + 1);
  if (ofn.lpstrFileTitle && ofn.nMaxFileTitle > 0) {
    std::wstring title = path.substr(nameStart);
    if (title.size() < ofn.nMaxFileTitle)
      std::copy(title.c_str(), title.c_str() + title.size() + 1, ofn.lpstrFileTitle);
    else
      ofn.lpstrFileTitle[0] = 0;
  }
  return true;
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool save) {
  SetCommDlgError(0);
  if (!ofn || ofn->lStructSize != sizeof(OPENFILENAMEW)) {
    SetCommDlgError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  FileDialog d;
  d.ofn = ofn;
  d.save = save;
  d.filters = ParseFilters(ofn->lpstrFilter);
  d.filter =
      ofn->nFilterIndex >= 1 && ofn->nFilterIndex <= d.filters.size() ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
  StartFrom(d);
  HWND owner = ofn->hwndOwner && IsWindow(ofn->hwndOwner) ? Root(ofn->hwndOwner) : nullptr;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
  t.title = ofn->lpstrTitle && *ofn->lpstrTitle ? ofn->lpstrTitle : (save ? L"Save As" : L"Open");
  t.cx = 100;
  t.cy = 50;
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner, FileProc, reinterpret_cast<LPARAM>(&d));
  if (r == -1) SetCommDlgError(CDERR_INITIALIZATION);
  if (r != IDOK) return FALSE;
  return Return(d) ? TRUE : FALSE;
}

}  // namespace
}  // namespace vq::user

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn) { return vq::user::RunFileDialog(ofn, false); }

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn) { return vq::user::RunFileDialog(ofn, true); }
