// The macro manager's macros and steps: loading, selecting, the loop
// count, New, Delete, rename, the step popup and its commands, the key
// filter and the writes to record.ini.
#include <algorithm>

#include "controls/list_editor.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"
#include "macro/manager_shared.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/ini/file_set.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"

namespace {

CString Numbered(LPCWSTR format, long n) {
  CString s;
  s.Format(format, n);
  return s;
}

bool IsDelayForInsert(const CString& strStep) { return strStep.Find(L"ms") >= 0; }

}  // namespace

CString CMacroProgramDialog::LineText(const CListBox& list, int nIndex) const { return vq::ListLine(list, nIndex); }

std::vector<std::wstring> CMacroProgramDialog::ListNames() const { return vq::ListLines(m_listNames, m_hiddenNames); }

std::vector<std::wstring> CMacroProgramDialog::GunMacroNames() const {
  return vq::OtherListNames(m_strRecordIni, kGunMacroListSection);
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
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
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
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // An out-of-range count becomes 1; setting the text runs this again.
  const long value = vq::CorrectedLoopCount(m_editLoop);
  if (value == 0) return;
  m_editLoop.Invalidate();
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  if (sel < kMaxMacros) {
    m_MacroLoopBlocks[sel].m_abyData[0] = static_cast<BYTE>(value >> 8);
    m_MacroLoopBlocks[sel].m_abyData[1] = static_cast<BYTE>(value & 0xFF);
  }
  m_strLoopText = Numbered(L"%ld", value);
  WriteMacroLoopTimes(std::wstring(m_strRecordIni), kMacroListSection, std::wstring(LineText(m_listNames, sel)),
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
  const int nNumber = vq::NextNameNumber(m_listNames);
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
  // The store and the saved profiles whose bindings follow the later
  // macros: one set of files, with the load of the macro selected next.
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  const std::optional<vq::MacroChange> change =
      vq::DeleteSelectedMacro(m_listNames, m_listSteps, m_strRecordIni, kMacroListSection, m_hiddenNames, m_pView);
  if (!change) return;
  if (m_listNames.GetCurSel() >= 0) SelectMacroAfterDelete();
  if (!vq::CommitManagerAction(files, &*change, m_pView, m_hWnd, m_listNames, m_listSteps))
    ShowStoreAgain(change->position);
}

void CMacroProgramDialog::ShowStoreAgain(int nSel) {
  LoadMacrosFromIni();
  if (nSel <= 0 || nSel >= m_listNames.GetCount()) return;
  m_listNames.SetCurSel(nSel);
  OnMacroNameListSelchange();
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
  vq::RestoreUnfitName(m_listNames, g_nMacroLoadedIndex, m_strRenameFrom, ListNames(), GunMacroNames());
}

void CMacroProgramDialog::OnSelchangeStepList() {
  const int sel = m_listSteps.GetCurSel();
  if (sel < 0) return;
  if (vq::EditDelayOnSecondClick(m_listSteps, sel, m_cursel)) OnWriteMacroToIni();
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
  vq::TrackStepMenu(this, &m_font,
                    {{ID_MACRO_DELETE_STEP, &m_strDelete},
                     {ID_MACRO_INSERT_LBUTTON, &m_strInsertLeft},
                     {ID_MACRO_INSERT_MBUTTON, &m_strInsertMiddle},
                     {ID_MACRO_INSERT_RBUTTON, &m_strInsertRight},
                     {ID_MACRO_INSERT_DELAY, &m_strInsertDelay}});
}

BOOL CMacroProgramDialog::PreTranslateMessage(MSG* pMsg) {
  // 1. The end of an in-place edit.
  if (vq::IsListEditEnd(*pMsg)) WriteEditedMacroToIni();
  // 2, 3. The Windows keys (and whatever else carries their codes), Enter,
  // Esc, Space and F1.
  if (vq::IsManagerSwallowedMessage(*pMsg)) return TRUE;
  // 4. The step popup over a selected step.
  if (pMsg->message == WM_RBUTTONDOWN && m_listSteps.GetCurSel() >= 0) {
    POINT pt;
    GetCursorPos(&pt);
    if (::WindowFromPoint(pt) == m_listSteps.m_hWnd) ShowStepMenu();
  }
  return CDialog::PreTranslateMessage(pMsg);
}

void CMacroProgramDialog::OnWriteMacroToIni() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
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
  if (!bRename) {
    vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
    MacroStoreEditedWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), image);
    return;
  }
  // The store and the captions of the buttons bound to the macro, in every
  // saved profile: one set of files (it reports its own failure, and no
  // write scope may be open around it).
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  const bool bWritten = MacroStoreRenamedWrite(std::wstring(m_strRecordIni), kMacroListSection, ListNames(), image,
                                               std::wstring(m_strRenameFrom));
  const vq::MacroChange change{false, index, std::wstring(m_strRenameFrom), image.name};
  const bool bRenamed = bWritten && change.newName != change.oldName;
  if (bRenamed && m_pView) m_pView->WriteFilesFollowing(change);
  if (!vq::CommitManagerAction(files, bRenamed ? &change : nullptr, m_pView, m_hWnd, m_listNames, m_listSteps)) {
    ShowStoreAgain(index);
  }
}

void CMacroProgramDialog::WriteRecordedMacroToIni() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  vq::WriteRecordedArray(m_strRecordIni, kMacroListSection, ListNames(), RecordedMacroArray);
}
