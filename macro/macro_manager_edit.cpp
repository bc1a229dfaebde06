// The macro manager's macros and steps: loading, selecting, the loop
// count, New, Delete, rename, the step popup and its commands, the key
// filter and the writes to record.ini.
#include <algorithm>

#include "controls/ex_menu.h"
#include "controls/list_editor.h"
#include "controls/swallowed_keys.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/ini/ini.h"
#include "platform/mfc/afxmenu.h"
#include "profile/app_state.h"

namespace {

CString Numbered(LPCWSTR format, long n) {
  CString s;
  s.Format(format, n);
  return s;
}

bool IsDelayForInsert(const CString& strStep) { return strStep.Find(L"ms") >= 0; }

}  // namespace

CString CMacroProgramDialog::LineText(const CListBox& list, int nIndex) const {
  CString s;
  if (nIndex >= 0 && nIndex < list.GetCount()) list.GetText(nIndex, s);
  return s;
}

std::vector<std::wstring> CMacroProgramDialog::ListNames() const {
  std::vector<std::wstring> names;
  const int n = m_listNames.GetCount();
  for (int i = 0; i < n; ++i) names.emplace_back(static_cast<LPCWSTR>(LineText(m_listNames, i)));
  names.insert(names.end(), m_hiddenNames.begin(), m_hiddenNames.end());
  return names;
}

std::vector<std::wstring> CMacroProgramDialog::GunMacroNames() const {
  if (!PathFileExistsW(m_strRecordIni)) return {};
  return ReadMacroList(std::wstring(m_strRecordIni), kGunMacroListSection);
}

bool CMacroProgramDialog::SelectedImage(MacroSectionImage& image) const {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return false;
  image.name = static_cast<LPCWSTR>(LineText(m_listNames, sel));
  image.delayTick = g_bMacroRecordDelay ? 1 : 0;
  image.loopText = static_cast<LPCWSTR>(m_strLoopText);
  const int n = m_listSteps.GetCount();
  image.items.reserve(static_cast<size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) image.items.emplace_back(static_cast<LPCWSTR>(LineText(m_listSteps, i)));
  return true;
}

void CMacroProgramDialog::LoadMacrosFromIni() {
  if (!PathFileExistsW(m_strRecordIni)) return;
  // Names past the positions a list shows are kept for the list's rewrites.
  MacroListForEditing list = ReadMacroListForEditing(std::wstring(m_strRecordIni), kMacroListSection);
  for (const std::wstring& name : list.shown) m_listNames.AddString(name.c_str());
  m_hiddenNames = std::move(list.past);
  if (m_listNames.GetCount() > 0) {
    m_listNames.SetCurSel(0);
    OnMacroNameListSelchange();
  }
}

void CMacroProgramDialog::OnMacroNameListSelchange() {
  // 1.
  OutputDebugStringW(L"OnMacroNameListSelchange\n");
  const int sel = m_listNames.GetCurSel();
  g_nMacroLoadedIndex = sel;
  // 2. A recording is kept under the name selected at its start.
  if (EndRecording()) WriteRecordedMacroToIni();
  // 3.
  CString text;
  text.Format(L"OnMacroNameListSelchange m_cursel = %d,nIndex = %d\n", m_cursel, sel);
  OutputDebugStringW(text);
  // 4.
  if (sel < 0) return;
  const CString strName = LineText(m_listNames, sel);
  const MacroRecord macro = ReadMacro(std::wstring(m_strRecordIni), std::wstring(strName));
  LoadedMacroArray.assign(1, strName);
  m_editLoop.SetWindowText(macro.loopText.c_str());  // runs the loop-count change
  LoadedMacroArray.push_back(m_strLoopText);
  m_listSteps.ResetContent();
  for (std::size_t i = 0; i < macro.items.size(); ++i) {
    const CString strStep(std::wstring(macro.items[i]).c_str());
    m_listSteps.AddString(strStep);
    LoadedMacroArray.push_back(strStep);
  }
  const std::wstring& tick = macro.delayTimeSelStatus;
  const int nTick = _wtoi(tick.c_str());
  if (nTick == 1)
    g_bMacroRecordDelay = TRUE;
  else if (nTick == 0)
    g_bMacroRecordDelay = FALSE;
  g_bMacroLoopCountOn = _wtoi(m_strLoopText) > 1 ? TRUE : FALSE;
  EnableLoopEdit();
  Invalidate(FALSE);
}

void CMacroProgramDialog::OnChangeLoopCount() {
  CString strText;
  m_editLoop.GetWindowText(strText);
  long value = _wtoi(strText);
  // More than five digits after the leading zeros is past 65535, however
  // the conversion would wrap it.
  CString strSignificant = strText;
  strSignificant.TrimLeft(L'0');
  if (strText.IsEmpty() || value < 1 || value > 65535 || strSignificant.GetLength() > 5) {
    // An out-of-range count becomes 1; setting the text runs this again.
    value = 1;
    if (strText != CString(L"1")) {
      m_editLoop.SetWindowText(L"1");
      return;
    }
  }
  m_editLoop.Invalidate();
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  if (sel < kMaxMacros) {
    m_MacroLoopBlocks[sel].m_abyData[0] = static_cast<BYTE>(value >> 8);
    m_MacroLoopBlocks[sel].m_abyData[1] = static_cast<BYTE>(value & 0xFF);
  }
  m_strLoopText = Numbered(L"%ld", value);
  WriteMacroLoopTimes(std::wstring(m_strRecordIni), std::wstring(LineText(m_listNames, sel)),
                      std::wstring(m_strLoopText));
}

void CMacroProgramDialog::NewMacro() {
  // 1.
  const int n = m_listNames.GetCount();
  if (n >= kMaxMacros) {
    MessageBox(m_strLimitText, m_strLimitCaption, MB_OK);
    return;
  }
  // 2. The number after the last name's first "_", plus one.
  int nNumber = n + 1;
  if (n > 0) {
    const CString strLast = LineText(m_listNames, n - 1);
    const int under = strLast.Find(L'_');
    if (under >= 0) nNumber = _wtoi(strLast.Mid(under + 1)) + 1;
  }
  // 3. The first free name from that number on: a name of either list, or
  //    one that shares a section with one, is skipped.
  const CString strName(FreeMacroName(std::wstring(m_strNameWord), nNumber, ListNames(), GunMacroNames()).c_str());
  const int index = m_listNames.AddString(strName);
  m_listNames.SetCurSel(index);
  m_listSteps.ResetContent();
  // 4.
  m_strLoopText = Numbered(L"%ld", 1);
  m_editLoop.SetWindowText(m_strLoopText);
  // 5.
  OnMacroNameListSelchange();
}

void CMacroProgramDialog::DeleteMacro() {
  const int count = m_listNames.GetCount();
  const int sel = m_listNames.GetCurSel();
  if (count <= 0 || sel < 0) return;
  const CString strDeleted = LineText(m_listNames, sel);
  m_listNames.DeleteString(static_cast<UINT>(sel));
  m_listSteps.ResetContent();
  if (count - 1 > 0) m_listNames.SetCurSel(sel < count - 1 ? sel : count - 2);
  MacroStoreDeleteMacro(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), std::wstring(strDeleted));
  // The bindings of the later macros follow them.
  if (m_pView) m_pView->MacroDeleted(sel);
  if (m_listNames.GetCurSel() >= 0) SelectMacroAfterDelete();
}

void CMacroProgramDialog::SelectMacroAfterDelete() { OnMacroNameListSelchange(); }

void CMacroProgramDialog::OnDblclkMacroNameList() {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  OutputDebugStringW(LineText(m_listNames, sel));
  AppState().m_byListEditMode = LIST_EDIT_MACRO_NAME;
  // The old section stays until the edit ends: the end writes the macro
  // under its new name and removes the old section in one operation, so a
  // dialog closed in between loses nothing.
  m_strRenameFrom = LineText(m_listNames, sel);
  m_bRenaming = true;
  auto* pEditor = new CLBEditorWnd(&m_listNames);
  if (!pEditor->BeginEdit(sel, false)) {
    m_bRenaming = false;
    return;
  }
  OutputDebugStringW(LineText(m_listNames, sel));
}

void CMacroProgramDialog::RefuseUnfitName() {
  const int sel = g_nMacroLoadedIndex;
  if (sel < 0 || sel >= m_listNames.GetCount()) return;
  const CString strNow = LineText(m_listNames, sel);
  if (MacroNameFits(std::wstring(strNow), ListNames(), sel, GunMacroNames())) return;
  m_listNames.DeleteString(static_cast<UINT>(sel));
  m_listNames.InsertString(sel, m_strRenameFrom);
  m_listNames.SetCurSel(sel);
}

void CMacroProgramDialog::OnSelchangeStepList() {
  const int sel = m_listSteps.GetCurSel();
  if (sel < 0) return;
  if (LineText(m_listSteps, sel).Find(L" ms") < 0) return;
  AppState().m_byListEditMode = LIST_EDIT_DELAY;
  if (sel == m_cursel) {
    auto* pEditor = new CLBEditorWnd(&m_listSteps);
    pEditor->BeginEdit(sel, true);
    OnWriteMacroToIni();
  } else {
    m_cursel = sel;
  }
}

void CMacroProgramDialog::OnDeleteStep() {
  const int sel = m_listSteps.GetCurSel();
  if (sel < 0) return;
  m_listSteps.DeleteString(static_cast<UINT>(sel));
  OnWriteMacroToIni();
  m_listSteps.SetCurSel(-1);
}

void CMacroProgramDialog::InsertButtonPair(LPCWSTR pszDown, LPCWSTR pszUp) {
  const int s = m_listSteps.GetCurSel();
  if (s < 0) return;
  const bool bDelay = IsDelayForInsert(LineText(m_listSteps, s));
  m_listSteps.InsertString(s + 1, pszDown);
  m_listSteps.InsertString(s + 2, pszUp);
  m_listSteps.SetCurSel(bDelay ? s + 1 : s + 2);
  OnWriteMacroToIni();
}

void CMacroProgramDialog::OnInsertLButton() { InsertButtonPair(L"L-Button   Dn", L"L-Button   Up"); }
void CMacroProgramDialog::OnInsertMButton() { InsertButtonPair(L"M-Button   Dn", L"M-Button   Up"); }
void CMacroProgramDialog::OnInsertRButton() { InsertButtonPair(L"R-Button   Dn", L"R-Button   Up"); }

void CMacroProgramDialog::OnInsertDelay() {
  const int s = m_listSteps.GetCurSel();
  if (s <= 0) return;
  if (IsDelayForInsert(LineText(m_listSteps, s - 1)) || IsDelayForInsert(LineText(m_listSteps, s))) return;
  m_listSteps.InsertString(s, L"50 ms");
  m_listSteps.SetCurSel(s + 1);
  OnWriteMacroToIni();
}

void CMacroProgramDialog::ShowStepMenu() {
  StopRecording();
  CExMenu menu(&m_font);
  menu.CreatePopupMenu();
  menu.AppendItem(ID_MACRO_DELETE_STEP, m_strDelete, nullptr, -1, 0);
  menu.AppendItem(ID_MACRO_INSERT_LBUTTON, m_strInsertLeft, nullptr, -1, 0);
  menu.AppendItem(ID_MACRO_INSERT_MBUTTON, m_strInsertMiddle, nullptr, -1, 0);
  menu.AppendItem(ID_MACRO_INSERT_RBUTTON, m_strInsertRight, nullptr, -1, 0);
  menu.AppendItem(ID_MACRO_INSERT_DELAY, m_strInsertDelay, nullptr, -1, 0);
  menu.m_nMenuWidth = 140;
  POINT pt;
  GetCursorPos(&pt);
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
  menu.DestroyMenu();
}

BOOL CMacroProgramDialog::PreTranslateMessage(MSG* pMsg) {
  // 1. The end of an in-place edit.
  if (pMsg->message == WM_LEBEDIT_END) {
    CString text;
    text.Format(L"finish listbox editing,WM_LEBEDIT_END:pMsg->wParam=%d,pMsg->lParam=%d\n",
                static_cast<int>(pMsg->wParam), static_cast<int>(pMsg->lParam));
    OutputDebugStringW(text);
    WriteEditedMacroToIni();
  }
  // 2. The Windows keys (and whatever else carries their codes).
  if (pMsg->wParam == VK_LWIN || pMsg->wParam == VK_RWIN) return TRUE;
  // 3.
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  // 4. The step popup over a selected step.
  if (pMsg->message == WM_RBUTTONDOWN && m_listSteps.GetCurSel() >= 0) {
    POINT pt;
    GetCursorPos(&pt);
    if (::WindowFromPoint(pt) == m_listSteps.m_hWnd) ShowStepMenu();
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CMacroProgramDialog::OnWriteMacroToIni() {
  CString text;
  text.Format(L"OnWriteMacroToIni m_cursel=%d,m_cursel1=%d\n", m_cursel, m_cursel1);
  OutputDebugStringW(text);
  MacroSectionImage image;
  const bool bSelected = SelectedImage(image);
  MacroStoreFullWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), bSelected ? &image : nullptr);
}

void CMacroProgramDialog::WriteEditedMacroToIni() {
  const bool bRename = m_bRenaming;
  m_bRenaming = false;
  if (bRename) RefuseUnfitName();
  const int index = g_nMacroLoadedIndex;
  if (index < 0 || index >= m_listNames.GetCount()) return;
  MacroSectionImage image;
  image.name = static_cast<LPCWSTR>(LineText(m_listNames, index));
  image.delayTick = g_bMacroRecordDelay ? 1 : 0;
  image.loopText = static_cast<LPCWSTR>(m_strLoopText);  // the count as it stands now
  for (int i = 0; i < m_listSteps.GetCount(); ++i)
    image.items.emplace_back(static_cast<LPCWSTR>(LineText(m_listSteps, i)));
  if (bRename)
    MacroStoreRenamedWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), image,
                           std::wstring(m_strRenameFrom));
  else
    MacroStoreEditedWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), image);
}

void CMacroProgramDialog::WriteRecordedMacroToIni() {
  std::vector<std::wstring> recorded;
  recorded.reserve(RecordedMacroArray.size());
  for (const CString& s : RecordedMacroArray) recorded.emplace_back(static_cast<LPCWSTR>(s));
  MacroStoreRecordedWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), recorded);
}
