/*
 * Provides helpers that both macro managers call with their own list boxes, loop edit, list
 * section and view. They read list lines, derive a loop count and the number of a new name, delete
 * the selected macro, commit a set of file writes, restore a name that may not stand, open a delay
 * editor, show the step popup, filter messages and set control colours. ManagerStoreAction wraps
 * one store operation and reports its failed commit when it is destroyed. The only state any of
 * them writes is the caller's and AppState's list edit mode.
 */
#include "macro/manager_shared.h"

#include "controls/ex_menu.h"
#include "controls/list_editor.h"
#include "controls/save_failure.h"
#include "controls/swallowed_keys.h"
#include "ids/resource.h"
#include "macro_store/macro_store.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/gdi/afxgdi.h"
#include "platform/ini/file_set.h"
#include "platform/mfc/afxmenu.h"
#include "profile/app_state.h"

// GetLastError is read right after the failed commit, before any other call can overwrite it. An
// owner window that no longer exists is replaced by no owner.
vq::ManagerStoreAction::~ManagerStoreAction() {
  std::wstring file;
  if (operation_.Commit(&file)) return;
  const DWORD error = GetLastError();
  ShowSaveFailure(::IsWindow(owner_) ? owner_ : nullptr, {file, error});
}

CString vq::ListLine(const CListBox& list, int nIndex) {
  CString s;
  if (nIndex >= 0 && nIndex < list.GetCount()) list.GetText(nIndex, s);
  return s;
}

// LB_ERR (negative) from GetCount reserves room only for `past`.
std::vector<std::wstring> vq::ListLines(const CListBox& list, const std::vector<std::wstring>& past) {
  std::vector<std::wstring> names;
  const int n = list.GetCount();
  names.reserve(static_cast<std::size_t>(std::max(n, 0)) + past.size());
  for (int i = 0; i < n; ++i) names.emplace_back(static_cast<LPCWSTR>(ListLine(list, i)));
  names.insert(names.end(), past.begin(), past.end());
  return names;
}

std::vector<std::wstring> vq::OtherListNames(const CString& strRecordIni, const wchar_t* otherSection) {
  if (!PathFileExistsW(strRecordIni)) return {};
  return ReadAllMacroListNames(std::wstring(strRecordIni), otherSection);
}

// "007" gives value 7 with one significant digit and is kept. "123456" has six significant digits
// and is reset to "1". "abc" or "0" converts to 0, so the text is set to "1" and the result is 0;
// the change that setting the text causes then gives 1.
long vq::CorrectedLoopCount(CEdit& edit) {
  CString strText;
  edit.GetWindowText(strText);
  const long value = _wtoi(strText);
  CString strSignificant = strText;
  strSignificant.TrimLeft(L'0');
  if (value >= 1 && value <= 65535 && strSignificant.GetLength() <= 5) return value;
  // An out-of-range count becomes 1; setting the text runs the change again.
  if (strText == CString(L"1")) return 1;
  edit.SetWindowText(L"1");
  return 0;
}

// A last line of "Macro_7" gives 8. Three lines with no "_" give 4, and an empty list gives 1.
int vq::NextNameNumber(const CListBox& names) {
  const int n = names.GetCount();
  if (n <= 0) return n + 1;
  const CString strLast = ListLine(names, n - 1);
  const int under = strLast.Find(L'_');
  return under >= 0 ? _wtoi(strLast.Mid(under + 1)) + 1 : n + 1;
}

std::optional<vq::MacroChange> vq::DeleteSelectedMacro(CListBox& names, CListBox& steps, const CString& strRecordIni,
                                                       const wchar_t* section, const std::vector<std::wstring>& past,
                                                       MacroManagerView* pView) {
  const int count = names.GetCount();
  const int sel = names.GetCurSel();
  if (count <= 0 || sel < 0) return std::nullopt;
  const CString strDeleted = ListLine(names, sel);
  // The name is removed before the store's delete, so ListLines below sees only the names left.
  names.DeleteString(static_cast<UINT>(sel));
  steps.ResetContent();
  // Deleting index 2 of 3 selects the new last line, 1; deleting index 0 of 3 selects 0.
  if (count - 1 > 0) names.SetCurSel(sel < count - 1 ? sel : count - 2);
  MacroStoreDeleteMacro(std::wstring(strRecordIni), section, ListLines(names, past), std::wstring(strDeleted));
  const MacroChange change{std::wstring(section) == kGunMacroListSection, sel, std::wstring(strDeleted), {}};
  if (pView) pView->WriteFilesFollowing(change);
  return change;
}

// The change is followed in the view only after the files were written. A failed commit leaves the
// lists empty for the manager to reload.
bool vq::CommitManagerAction(FileSetWrite& files, const MacroChange* change, MacroManagerView* pView, HWND owner,
                             CListBox& names, CListBox& steps) {
  if (files.Commit()) {
    if (change && pView) pView->FollowChange(*change);
    return true;
  }
  ShowSaveFailure(owner, {files.FailedPath(), files.FailedError()});
  names.ResetContent();
  steps.ResetContent();
  return false;
}

void vq::WriteRecordedArray(const CString& strRecordIni, const wchar_t* section, const std::vector<std::wstring>& names,
                            const std::vector<CString>& recordedArray) {
  std::vector<std::wstring> recorded;
  recorded.reserve(recordedArray.size());
  for (const CString& s : recordedArray) recorded.emplace_back(static_cast<LPCWSTR>(s));
  MacroStoreRecordedWrite(std::wstring(strRecordIni), section, names, recorded);
}

void vq::RestoreUnfitName(CListBox& names, int nLine, const CString& strFrom, const std::vector<std::wstring>& ownNames,
                          const std::vector<std::wstring>& otherNames) {
  // It returns at once for a line outside the list or a name that fits. Otherwise the line is
  // replaced in place by delete and insert, and then reselected.
  if (nLine < 0 || nLine >= names.GetCount()) return;
  if (MacroNameFits(std::wstring(ListLine(names, nLine)), ownNames, nLine, otherNames)) return;
  names.DeleteString(static_cast<UINT>(nLine));
  names.InsertString(nLine, strFrom);
  names.SetCurSel(nLine);
}

// Any delay line sets the delay edit mode, even on the first click. Only the second click in a row
// on the same line opens the editor.
bool vq::EditDelayOnSecondClick(CListBox& steps, int nLine, int& nLastDelay) {
  if (ListLine(steps, nLine).Find(L" ms") < 0) return false;
  AppState().m_byListEditMode = LIST_EDIT_DELAY;
  if (nLine != nLastDelay) {
    nLastDelay = nLine;
    return false;
  }
  auto* pEditor = new CLBEditorWnd(&steps);  // deletes itself when the edit ends
  pEditor->BeginEdit(nLine, true);
  return true;
}

// Each item's text is dereferenced while the menu is built. The menu is destroyed once
// TrackPopupMenu returns.
void vq::TrackStepMenu(CWnd* pOwner, CFont* pFont, std::initializer_list<std::pair<UINT, const CString*>> items) {
  CExMenu menu(pFont);
  menu.CreatePopupMenu();
  for (const auto& [nID, pText] : items) menu.AppendItem(nID, *pText, nullptr, -1, 0);
  menu.m_nMenuWidth = 140;
  POINT pt;
  GetCursorPos(&pt);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, pOwner);
  menu.DestroyMenu();
}

// A WM_LEBEDIT_END message is always accepted; it is only written to the debug output.
bool vq::IsListEditEnd(const MSG& msg) {
  if (msg.message != WM_LEBEDIT_END) return false;
  CString text;
  text.Format(L"finish listbox editing,WM_LEBEDIT_END:pMsg->wParam=%d,pMsg->lParam=%d\n", static_cast<int>(msg.wParam),
              static_cast<int>(msg.lParam));
  OutputDebugStringW(text);
  return true;
}

// The VK_LWIN and VK_RWIN test looks only at wParam, whatever the message type.
bool vq::IsManagerSwallowedMessage(const MSG& msg) {
  // The Windows keys (and whatever else carries their codes).
  return msg.wParam == VK_LWIN || msg.wParam == VK_RWIN || IsSwallowedDialogKey(msg);
}

// The loop edit gets brushEdit and both lists get brushList; a null window or any other control
// gets `hbr` unchanged.
HBRUSH vq::ManagerControlColours(CDC* pDC, const CWnd* pWnd, HBRUSH hbr, const CEdit& loopEdit, const CListBox& names,
                                 const CListBox& steps, CFont& font, CBrush& brushEdit, CBrush& brushList) {
  if (!pWnd) return hbr;
  const bool bEdit = pWnd->m_hWnd == loopEdit.m_hWnd;
  if (!bEdit && pWnd->m_hWnd != names.m_hWnd && pWnd->m_hWnd != steps.m_hWnd) return hbr;
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(&font);
  return bEdit ? brushEdit : brushList;
}
