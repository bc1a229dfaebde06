// The gun-macro manager's gun macros and steps: loading, selecting with the
// preset lock, the loop count, New, Delete, rename, the step editing
// (pair inserts, the delay insert and edit, the pair-aware delete, the step
// popup), the key filter and the writes to record.ini.
#include <algorithm>

#include "controls/list_editor.h"
#include "macro/gun_macro_manager.h"
#include "macro/keystroke_recorder.h"
#include "macro/manager_shared.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/ini/file_set.h"
#include "profile/app_state.h"

namespace {

bool Contains(const CString& s, LPCWSTR part) { return s.Find(part) >= 0; }

}  // namespace

CString CDlgMacroGunMan::LineText(const CListBox& list, int nIndex) const { return vq::ListLine(list, nIndex); }

std::vector<std::wstring> CDlgMacroGunMan::ListNames() const { return vq::ListLines(m_listNames, m_hiddenNames); }

std::vector<std::wstring> CDlgMacroGunMan::MacroNames() const {
  return vq::OtherListNames(m_strRecordIni, kMacroListSection);
}

bool CDlgMacroGunMan::PresetSelected() const {
  const int sel = m_listNames.GetCurSel();
  return sel >= 0 && sel < kGunPresetCount;
}

bool CDlgMacroGunMan::SelectedImage(MacroSectionImage& image) const {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return false;
  image.name = static_cast<LPCWSTR>(LineText(m_listNames, sel));
  image.delayTick = g_bGunRecordDelay ? 1 : 0;
  CString strLoop;
  m_editLoop.GetWindowText(strLoop);
  image.loopText = static_cast<LPCWSTR>(strLoop);
  for (int i = 0; i < m_listSteps.GetCount(); ++i)
    image.items.emplace_back(static_cast<LPCWSTR>(LineText(m_listSteps, i)));
  return true;
}

void CDlgMacroGunMan::LoadMacrosFromIni() {
  if (!PathFileExistsW(m_strRecordIni)) return;
  // Names past the positions a list shows are kept for the list's rewrites.
  MacroListForEditing list = ReadMacroListForEditing(std::wstring(m_strRecordIni), kGunMacroListSection);
  for (const std::wstring& name : list.shown) m_listNames.AddString(name.c_str());
  m_hiddenNames = std::move(list.past);
  if (m_listNames.GetCount() > 0) {
    m_listNames.SetCurSel(0);
    OnMacroNameListSelchange();
  }
}

void CDlgMacroGunMan::EnableEditControls() {
  const BOOL bEnable = PresetSelected() ? FALSE : TRUE;
  for (CWnd* pControl :
       std::initializer_list<CWnd*>{&m_btnDelete, &m_btnRecord, &m_btnInsertKey, &m_btnInsertMouse, &m_btnInsertCursor,
                                    &m_btnInsertDelay, &m_btnDelayTick, &m_btnLoopTick, &m_editLoop})
    pControl->EnableWindow(bEnable);
}

void CDlgMacroGunMan::OnMacroNameListSelchange() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // 1.
  OutputDebugStringW(L"OnMacroNameListSelchange\n");
  const int sel = m_listNames.GetCurSel();
  // 2.
  EnableEditControls();
  // 3. A recording is kept under the name selected at its start.
  if (EndRecording()) WriteRecordedMacroToIni();
  // 4.
  CString text;
  text.Format(L"OnMacroNameListSelchange m_cursel = %d,nIndex = %d\n", m_cursel, sel);
  OutputDebugStringW(text);
  // 5.
  if (sel < 0) return;
  const MacroRecord macro = ReadMacro(std::wstring(m_strRecordIni), std::wstring(LineText(m_listNames, sel)));
  m_editLoop.SetWindowText(macro.loopText.c_str());  // runs the loop-count change
  m_listSteps.ResetContent();
  for (std::size_t i = 0; i < macro.items.size(); ++i) m_listSteps.AddString(std::wstring(macro.items[i]).c_str());
  const std::wstring& tick = macro.delayTimeSelStatus;
  const int nTick = _wtoi(tick.c_str());
  if (nTick == 1)
    g_bGunRecordDelay = TRUE;
  else if (nTick == 0)
    g_bGunRecordDelay = FALSE;
  g_bGunLoopCountOn = _wtoi(m_strLoopText) > 1 ? TRUE : FALSE;
  EnableLoopEdit();
  m_editLoop.SetWindowText(m_strLoopText);
  ShowTickLooks();
  Invalidate(FALSE);
  m_btnInsertCursor.EnableWindow(FALSE);
  m_btnInsertDelay.EnableWindow(FALSE);
}

void CDlgMacroGunMan::OnChangeLoopCount() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // An out-of-range count becomes 1; setting the text runs this again.
  const long value = vq::CorrectedLoopCount(m_editLoop);
  if (value == 0) return;
  m_strLoopText.Format(L"%ld", value);
  m_editLoop.Invalidate();
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  WriteMacroLoopTimes(std::wstring(m_strRecordIni), kGunMacroListSection, std::wstring(LineText(m_listNames, sel)),
                      std::wstring(m_strLoopText));
}

void CDlgMacroGunMan::NewMacro() {
  // 1. The number after the last name's first "_", plus one.
  const int nNumber = vq::NextNameNumber(m_listNames);
  // 2. The first free name from that number on: a name that would share a
  //    section with a name of either list is skipped.
  const CString strName(FreeMacroName(std::wstring(m_strNameWord), nNumber, ListNames(), MacroNames()).c_str());
  const int index = m_listNames.AddString(strName);
  m_listNames.SetCurSel(index);
  m_listSteps.ResetContent();
  // 3. The write of the count creates the section.
  m_editLoop.SetWindowText(L"1");
  OnChangeLoopCount();
  // 4.
  OnMacroNameListSelchange();
  m_btnInsertCursor.EnableWindow(TRUE);
  m_btnInsertDelay.EnableWindow(FALSE);
}

void CDlgMacroGunMan::DeleteMacro() {
  // The store and the saved profiles whose guns follow the later gun
  // macros: one set of files, with the load of the macro selected next.
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  const std::optional<vq::MacroChange> change =
      vq::DeleteSelectedMacro(m_listNames, m_listSteps, m_strRecordIni, kGunMacroListSection, m_hiddenNames, m_pView);
  if (!change) return;
  if (m_listNames.GetCurSel() >= 0) SelectMacroAfterDelete();
  if (!vq::CommitManagerAction(files, &*change, m_pView, m_hWnd, m_listNames, m_listSteps))
    ShowStoreAgain(change->position);
}

void CDlgMacroGunMan::ShowStoreAgain(int nSel) {
  LoadMacrosFromIni();
  if (nSel <= 0 || nSel >= m_listNames.GetCount()) return;
  m_listNames.SetCurSel(nSel);
  OnMacroNameListSelchange();
}

void CDlgMacroGunMan::SelectMacroAfterDelete() { OnMacroNameListSelchange(); }

void CDlgMacroGunMan::OnDblclkMacroNameList() {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  OutputDebugStringW(LineText(m_listNames, sel));
  AppState().m_byListEditMode = LIST_EDIT_MACRO_NAME;
  // The old section stays until the edit ends: the end writes the gun macro
  // under its new name and removes the old section in one operation.
  m_strRenameFrom = LineText(m_listNames, sel);
  m_nRenameIndex = sel;
  m_bRenaming = true;
  auto* pEditor = new CLBEditorWnd(&m_listNames);
  if (!pEditor->BeginEdit(sel, false)) m_bRenaming = false;
}

void CDlgMacroGunMan::RefuseUnfitName() {
  vq::RestoreUnfitName(m_listNames, m_nRenameIndex, m_strRenameFrom, ListNames(), MacroNames());
}

void CDlgMacroGunMan::WriteEditedMacroToIni() {
  if (!m_bRenaming) {
    OnWriteMacroToIni();  // one rewrite; a failure is shown once
    return;
  }
  m_bRenaming = false;
  RefuseUnfitName();
  // The store and the guns bound to the gun macro, with their buttons'
  // captions, in every saved profile: one set of files (it reports its own
  // failure, and no write scope may be open around it).
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  MacroSectionImage image;
  bool bWritten = false;
  if (m_listNames.GetCurSel() != m_nRenameIndex || !SelectedImage(image)) {
    OnWriteMacroToIni();
  } else if (image.items.empty()) {
    // An empty step list leaves no section, under either name.
    OnWriteMacroToIni();
    bWritten = MacroStoreExists(std::wstring(m_strRecordIni)) && m_listNames.GetCount() > 0;
    if (MacroStoreExists(std::wstring(m_strRecordIni)))
      MacroStoreDeleteSection(std::wstring(m_strRecordIni), kGunMacroListSection, ListNames(),
                              std::wstring(m_strRenameFrom));
  } else {
    bWritten = MacroStoreRenamedWrite(std::wstring(m_strRecordIni), kGunMacroListSection, ListNames(), image,
                                      std::wstring(m_strRenameFrom));
  }
  const vq::MacroChange change{true, m_nRenameIndex, std::wstring(m_strRenameFrom), image.name};
  const bool bRenamed = bWritten && change.newName != change.oldName;
  if (bRenamed && m_pView) m_pView->WriteFilesFollowing(change);
  if (!vq::CommitManagerAction(files, bRenamed ? &change : nullptr, m_pView, m_hWnd, m_listNames, m_listSteps)) {
    ShowStoreAgain(m_nRenameIndex);
  }
}

void CDlgMacroGunMan::OnWriteMacroToIni() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  CString text;
  text.Format(L"OnWriteMacroToIni m_cursel=%d,m_cursel1=%d\n", m_cursel, m_cursel1);
  OutputDebugStringW(text);
  MacroSectionImage image;
  const bool bSelected = SelectedImage(image);
  MacroStoreFullWrite(std::wstring(m_strRecordIni), kGunMacroListSection, ListNames(), bSelected ? &image : nullptr);
}

void CDlgMacroGunMan::WriteRecordedMacroToIni() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  vq::WriteRecordedArray(m_strRecordIni, kGunMacroListSection, ListNames(), GunRecordedMacroArray);
}

// ---- Step editing --------------------------------------------------------

bool CDlgMacroGunMan::StepInsertRefused() const {
  const int s = m_listSteps.GetCurSel();
  if (s < 0) return false;
  return Contains(LineText(m_listSteps, s), L"X:") || m_listSteps.GetCount() >= kGunStepInsertLimit;
}

void CDlgMacroGunMan::InsertPair(const CString& strFirst, const CString& strSecond, bool bFirstAfterDelay) {
  const int s = m_listSteps.GetCurSel();
  if (s >= 0) {
    const bool bDelay = Contains(LineText(m_listSteps, s), L"ms");
    m_listSteps.InsertString(s + 1, strFirst);
    m_listSteps.InsertString(s + 2, strSecond);
    m_listSteps.SetCurSel(bDelay && bFirstAfterDelay ? s + 1 : s + 2);
  } else if (m_listSteps.GetCount() == 0) {
    m_listSteps.AddString(strFirst);
    m_listSteps.AddString(strSecond);
    m_listSteps.SetCurSel(1);
  } else {
    return;
  }
  OnWriteMacroToIni();
}

void CDlgMacroGunMan::InsertKeyPair(const CString& strKey) {
  if (strKey.IsEmpty()) return;
  if (m_listSteps.GetCurSel() < 0 && m_listSteps.GetCount() > 0) {
    m_listSteps.SetCurSel(0);
    return;
  }
  InsertPair(strKey + L"   Dn", strKey + L"   Up", false);
}

void CDlgMacroGunMan::InsertMouseButtonPair(int nChoice) {
  static const wchar_t* const kNames[5] = {L"L-Button", L"R-Button", L"M-Button", L"Button 4", L"Button 5"};
  if (nChoice < 0 || nChoice > 4) return;
  const CString strName(kNames[nChoice]);
  // A pair after a delay is selected at its press, except for "Button 5".
  InsertPair(strName + L"   Dn", strName + L"   Up", nChoice != 4);
}

void CDlgMacroGunMan::InsertCursorPair(const CString& strX, const CString& strY) {
  InsertPair(L"X: " + strX, L"Y: " + strY, false);
}

void CDlgMacroGunMan::InsertDelay() {
  StopRecording();
  const int s = m_listSteps.GetCurSel();
  if (s < 0 || m_listSteps.GetCount() >= kGunStepInsertLimit) return;
  const CString strStep = LineText(m_listSteps, s);
  if (s == 0 || Contains(strStep, L"ms") || Contains(strStep, L"Y:")) return;
  m_listSteps.InsertString(s, L"50 ms");
  m_listSteps.SetCurSel(s + 1);
  OnWriteMacroToIni();
}

void CDlgMacroGunMan::OnSelchangeItemList() {
  const int sel = m_listSteps.GetCurSel();
  if (sel < 0 || PresetSelected()) return;
  m_btnInsertCursor.EnableWindow(TRUE);
  m_btnInsertDelay.EnableWindow(sel >= 1 ? TRUE : FALSE);
  if (vq::EditDelayOnSecondClick(m_listSteps, sel, m_cursel)) OnWriteMacroToIni();
}

void CDlgMacroGunMan::OnDeleteItem() {
  const int s = m_listSteps.GetCurSel();
  if (s < 0) return;
  const CString t = LineText(m_listSteps, s);
  const int n = m_listSteps.GetCount();
  int partner = -1;
  bool bPaired = true;
  if (Contains(t, L"   Dn")) {
    CString key = t;
    key.Replace(L"   Dn", L"");
    for (int i = s + 1; i < n && partner < 0; ++i)
      if (LineText(m_listSteps, i) == key + L"   Up") partner = i;
  } else if (Contains(t, L"   Up")) {
    CString key = t;
    key.Replace(L"   Up", L"");
    for (int i = s - 1; i >= 0 && partner < 0; --i)
      if (LineText(m_listSteps, i) == key + L"   Dn") partner = i;
  } else if (Contains(t, L"X:")) {
    for (int i = s + 1; i < n && partner < 0; ++i)
      if (Contains(LineText(m_listSteps, i), L"Y:")) partner = i;
  } else if (Contains(t, L"Y:")) {
    for (int i = s - 1; i >= 0 && partner < 0; --i)
      if (Contains(LineText(m_listSteps, i), L"X:")) partner = i;
  } else {
    bPaired = false;
  }
  if (!bPaired) {
    m_listSteps.DeleteString(static_cast<UINT>(s));
  } else if (partner >= 0) {
    // The later one first, so the earlier index still holds.
    m_listSteps.DeleteString(static_cast<UINT>(std::max(s, partner)));
    m_listSteps.DeleteString(static_cast<UINT>(std::min(s, partner)));
  }
  OnWriteMacroToIni();
  m_listSteps.SetCurSel(-1);
}

void CDlgMacroGunMan::ShowStepMenu() {
  StopRecording();
  vq::TrackStepMenu(this, &m_font, {{ID_GUN_DELETE_STEP, &m_strDelete}});
}

BOOL CDlgMacroGunMan::PreTranslateMessage(MSG* pMsg) {
  // 1. The end of an in-place edit.
  if (vq::IsListEditEnd(*pMsg)) WriteEditedMacroToIni();
  // 2, 3. The Windows keys (and whatever else carries their codes), Enter,
  // Esc, Space and F1.
  if (vq::IsManagerSwallowedMessage(*pMsg)) return TRUE;
  // 4. The step popup over a selected step of a user gun macro.
  if (pMsg->message == WM_RBUTTONUP && m_listSteps.GetCurSel() >= 0 && m_listNames.GetCurSel() >= 0 &&
      !PresetSelected()) {
    POINT pt;
    GetCursorPos(&pt);
    if (::WindowFromPoint(pt) == m_listSteps.m_hWnd) ShowStepMenu();
  }
  return CDialog::PreTranslateMessage(pMsg);
}
