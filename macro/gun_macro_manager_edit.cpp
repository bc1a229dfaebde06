// The gun-macro manager's gun macros and steps: loading, selecting with the
// preset lock, the loop count, New, Delete, rename, the step editing
// (pair inserts, the delay insert and edit, the pair-aware delete, the step
// popup), the key filter and the writes to record.ini.  What it does
// alike with the macro manager is its list editor's
// (macro/macro_list_editor.h).
#include <algorithm>

#include "macro/gun_macro_manager.h"
#include "platform/ini/file_set.h"
#include "platform/user/winuser.h"

namespace {

bool Contains(const CString& s, LPCWSTR part) { return s.Find(part) >= 0; }

}  // namespace

bool CDlgMacroGunMan::PresetSelected() const {
  const int sel = m_listNames.GetCurSel();
  return sel >= 0 && sel < kGunPresetCount;
}

void CDlgMacroGunMan::LoadMacrosFromIni() { m_editor.LoadList(); }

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
  m_editor.BeginSelection();
  // 2.
  EnableEditControls();
  // 3..5.
  if (!m_editor.ShowSelectedMacro()) return;
  m_editLoop.SetWindowText(m_strLoopText);
  ShowTickLooks();
  Invalidate(FALSE);
  m_btnInsertCursor.EnableWindow(FALSE);
  m_btnInsertDelay.EnableWindow(FALSE);
}

void CDlgMacroGunMan::OnChangeLoopCount() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // An out-of-range count becomes 1; setting the text runs this again.
  const long value = m_editor.TakeLoopCount();
  if (value != 0) m_editor.WriteLoopCount(value);
}

void CDlgMacroGunMan::NewMacro() {
  // 1, 2.
  m_editor.AddNewName(m_strNameWord);
  // 3. The write of the count creates the section.
  m_editLoop.SetWindowText(L"1");
  OnChangeLoopCount();
  // 4.
  OnMacroNameListSelchange();
  m_btnInsertCursor.EnableWindow(TRUE);
  m_btnInsertDelay.EnableWindow(FALSE);
}

void CDlgMacroGunMan::DeleteMacro() { m_editor.DeleteMacro(); }

void CDlgMacroGunMan::OnDblclkMacroNameList() {
  // The old section stays until the edit ends: the end writes the gun macro
  // under its new name and removes the old section in one operation.
  m_editor.BeginRename();
}

void CDlgMacroGunMan::WriteEditedMacroToIni() {
  // A rename's name back when it may not stand beside the others.
  if (!m_editor.EndRename()) {
    OnWriteMacroToIni();  // one rewrite; a failure is shown once
    return;
  }
  // The store and the guns bound to the gun macro, with their buttons'
  // captions, in every saved profile: one set of files (it reports its own
  // failure, and no write scope may be open around it).
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  MacroSectionImage image;
  bool bWritten = false;
  const std::wstring strFrom(m_editor.RenameFrom());
  if (m_listNames.GetCurSel() != m_editor.RenameIndex() || !m_editor.SelectedImage(image, m_editor.LoopEditText())) {
    OnWriteMacroToIni();
  } else if (image.items.empty()) {
    // An empty step list leaves no section, under either name.
    OnWriteMacroToIni();
    bWritten = MacroStoreExists(std::wstring(m_strRecordIni)) && m_listNames.GetCount() > 0;
    if (MacroStoreExists(std::wstring(m_strRecordIni)))
      MacroStoreDeleteSection(std::wstring(m_strRecordIni), kGunMacroListSection, m_editor.ListNames(), strFrom);
  } else {
    bWritten = MacroStoreRenamedWrite(std::wstring(m_strRecordIni), kGunMacroListSection, m_editor.ListNames(), image,
                                      strFrom);
  }
  m_editor.FollowRename(files, bWritten, image.name);
}

void CDlgMacroGunMan::OnWriteMacroToIni() { m_editor.WriteMacroToIni(m_editor.LoopEditText()); }

void CDlgMacroGunMan::WriteRecordedMacroToIni() { m_editor.WriteRecordedMacroToIni(); }

// ---- Step editing --------------------------------------------------------

bool CDlgMacroGunMan::StepInsertRefused() const {
  const int s = m_listSteps.GetCurSel();
  if (s < 0) return false;
  return Contains(vq::ListLine(m_listSteps, s), L"X:") || m_listSteps.GetCount() >= kGunStepInsertLimit;
}

void CDlgMacroGunMan::InsertPair(const CString& strFirst, const CString& strSecond, bool bFirstAfterDelay) {
  const int s = m_listSteps.GetCurSel();
  if (s >= 0) {
    const bool bDelay = Contains(vq::ListLine(m_listSteps, s), L"ms");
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
  const CString strStep = vq::ListLine(m_listSteps, s);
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
  if (m_editor.EditDelayOnSecondClick(sel)) OnWriteMacroToIni();
}

void CDlgMacroGunMan::OnDeleteItem() {
  const int s = m_listSteps.GetCurSel();
  if (s < 0) return;
  const CString t = vq::ListLine(m_listSteps, s);
  const int n = m_listSteps.GetCount();
  int partner = -1;
  bool bPaired = true;
  if (Contains(t, L"   Dn")) {
    CString key = t;
    key.Replace(L"   Dn", L"");
    for (int i = s + 1; i < n && partner < 0; ++i)
      if (vq::ListLine(m_listSteps, i) == key + L"   Up") partner = i;
  } else if (Contains(t, L"   Up")) {
    CString key = t;
    key.Replace(L"   Up", L"");
    for (int i = s - 1; i >= 0 && partner < 0; --i)
      if (vq::ListLine(m_listSteps, i) == key + L"   Dn") partner = i;
  } else if (Contains(t, L"X:")) {
    for (int i = s + 1; i < n && partner < 0; ++i)
      if (Contains(vq::ListLine(m_listSteps, i), L"Y:")) partner = i;
  } else if (Contains(t, L"Y:")) {
    for (int i = s - 1; i >= 0 && partner < 0; --i)
      if (Contains(vq::ListLine(m_listSteps, i), L"X:")) partner = i;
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
  if (pMsg->message == WM_RBUTTONUP && m_listNames.GetCurSel() >= 0 && !PresetSelected() &&
      m_editor.CursorOverSelectedStep())
    ShowStepMenu();
  return CDialog::PreTranslateMessage(pMsg);
}
