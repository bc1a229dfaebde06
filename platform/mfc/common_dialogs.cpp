/*
 * Wraps the system colour and file dialogs. Each constructor fills the Win32 structure held in the
 * object and points it at buffers the object owns. DoModal takes the owner from PreModal, makes
 * the blocking system call, then calls PostModal, turning success into IDOK and any other result
 * into IDCANCEL. The file dialog's getters read the path the call left in its buffer.
 * ChooseFileWithDialog runs one open or save dialog and returns that path only on IDOK.
 */
#include "platform/mfc/afxdlgs.h"

#include <algorithm>
#include <cstring>

CCommonDialog::CCommonDialog(CWnd* pParentWnd) { m_pParentWnd = pParentWnd; }

// ---- CColorDialog ----

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  std::memset(&m_cc, 0, sizeof(m_cc));
  // Custom colours start white, and the structure points at this member array rather than at a
  // copy.
  std::fill(std::begin(m_custColors), std::end(m_custColors), RGB(255, 255, 255));
  m_cc.lStructSize = sizeof(m_cc);
  m_cc.lpCustColors = m_custColors;
  m_cc.Flags = dwFlags;
  // A zero initial colour (black) leaves CC_RGBINIT clear, so the dialog opens without a
  // preselected colour; SetCurrentColor sets the flag whatever the value.
  if ((m_cc.rgbResult = clrInit) != 0) m_cc.Flags |= CC_RGBINIT;
}

void CColorDialog::SetCurrentColor(COLORREF clr) {
  m_cc.rgbResult = clr;
  m_cc.Flags |= CC_RGBINIT;
}

INT_PTR CColorDialog::DoModal() {
  m_cc.hwndOwner = PreModal();
  // A nonzero ChooseColorW result leaves the picked colour in m_cc.rgbResult; zero counts as
  // cancel.
  INT_PTR result = ::ChooseColorW(&m_cc) ? IDOK : IDCANCEL;
  PostModal();
  return result;
}

// ---- CFileDialog ----

CFileDialog::CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt, LPCWSTR lpszFileName, DWORD dwFlags,
                         LPCWSTR lpszFilter, CWnd* pParentWnd, DWORD, BOOL)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  std::memset(&m_ofn, 0, sizeof(m_ofn));
  m_szFileName[0] = m_szFileTitle[0] = 0;
  m_ofn.lStructSize = sizeof(m_ofn);
  m_ofn.lpstrFile = m_szFileName;
  m_ofn.nMaxFile = static_cast<DWORD>(std::size(m_szFileName));
  m_ofn.lpstrFileTitle = m_szFileTitle;
  m_ofn.nMaxFileTitle = static_cast<DWORD>(std::size(m_szFileTitle));
  // OFN_EXPLORER is always added to whatever flags the caller gave.
  m_ofn.Flags = dwFlags | OFN_EXPLORER;
  if (lpszDefExt && *lpszDefExt) {
    m_strDefExt = lpszDefExt;
    m_ofn.lpstrDefExt = m_strDefExt;
  }
  if (lpszFileName) {
    // A longer name is cut to the buffer size minus one, so the terminator written at n always
    // fits.
    size_t n = std::min(std::wcslen(lpszFileName), std::size(m_szFileName) - 1);
    std::copy(lpszFileName, lpszFileName + n, m_szFileName);
    m_szFileName[n] = 0;
  }
  if (lpszFilter && *lpszFilter) {
    // "a|b|c|d||" -> "a\0b\0c\0d\0\0": every '|' ends a string; a filter
    // without its closing "||" gets it.
    std::wstring pairs = lpszFilter;
    while (!pairs.ends_with(L"||")) pairs += L'|';
    std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
    // The length is given explicitly so the embedded null characters are kept in the stored
    // filter.
    m_strFilter = CString(pairs.data(), static_cast<int>(pairs.size()));
    m_ofn.lpstrFilter = m_strFilter;
  }
}

INT_PTR CFileDialog::DoModal() {
  m_ofn.hwndOwner = PreModal();
  BOOL ok = m_bOpenFileDialog ? ::GetOpenFileNameW(&m_ofn) : ::GetSaveFileNameW(&m_ofn);
  PostModal();
  return ok ? IDOK : IDCANCEL;
}

CString CFileDialog::GetPathName() const { return CString(m_ofn.lpstrFile); }

CString CFileDialog::GetFileName() const {
  std::wstring path = m_ofn.lpstrFile;
  // The offset is clamped to the path length, so an empty buffer gives an empty name instead of a
  // substr past the end.
  return CString(path.substr(std::min<size_t>(m_ofn.nFileOffset, path.size())));
}

CString CFileDialog::GetFileExt() const {
  std::wstring path = m_ofn.lpstrFile;
  // Zero, or an offset at or past the end, gives an empty string; for C:\a\b.txt nFileExtension is
  // 7 and the result is "txt".
  if (m_ofn.nFileExtension == 0 || m_ofn.nFileExtension >= path.size()) return CString();
  return CString(path.substr(m_ofn.nFileExtension));
}

CString CFileDialog::GetFileTitle() const {
  std::wstring name = GetFileName().str();
  // Only the last dot is cut, so "a.tar.gz" gives "a.tar"; a name with no dot comes back whole.
  size_t dot = name.find_last_of(L'.');
  return CString(dot == std::wstring::npos ? name : name.substr(0, dot));
}

// ---- the request ----

std::optional<CString> vq::ChooseFileWithDialog(const FileDialogRequest& request) {
  CFileDialog dlg(request.bOpenFileDialog, nullptr, request.strFileName, request.dwFlags, request.strFilter);
  // No default extension is passed; cancel and failure both give nullopt, and only IDOK yields the
  // full path.
  if (dlg.DoModal() != IDOK) return std::nullopt;
  return dlg.GetPathName();
}
