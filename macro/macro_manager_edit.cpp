// The macro manager's macros and steps: loading, selecting, the loop
// count, New, Delete, rename, the step popup and its commands, the key
// filter and the writes to record.ini.  What it does alike with the
// gun-macro manager is its list editor's (macro/macro_list_editor.h).
#include "macro/macro_manager.h"
#include "platform/base/debug.h"
#include "platform/ini/file_set.h"
#include "platform/user/winuser.h"

namespace {

bool IsDelayForInsert(const CString& strStep) { return strStep.Find(L"ms") >= 0; }

}  // namespace

void CMacroProgramDialog::LoadMacrosFromIni() { m_editor.LoadList(); }

void CMacroProgramDialog::OnMacroNameListSelchange() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // 1.
  g_nMacroLoadedIndex = m_editor.BeginSelection();
  // 2..4.
  if (!m_editor.ShowSelectedMacro()) return;
  LoadedMacroArray = m_editor.ShownMacro();
  Invalidate(FALSE);
}

void CMacroProgramDialog::OnChangeLoopCount() {
  vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
  // An out-of-range count becomes 1; setting the text runs this again.
  const long value = m_editor.TakeLoopCount();
  if (value == 0) return;
  const int sel = m_listNames.GetCurSel();
  if (sel < 0) return;
  if (sel < kMaxMacros) {
    m_MacroLoopBlocks[sel].m_abyData[0] = static_cast<BYTE>(value >> 8);
    m_MacroLoopBlocks[sel].m_abyData[1] = static_cast<BYTE>(value & 0xFF);
  }
  m_editor.WriteLoopCount(value);
}

void CMacroProgramDialog::NewMacro() {
  // 1.
  if (m_listNames.GetCount() >= kMaxMacros) {
    MessageBox(m_strLimitText, m_strLimitCaption, MB_OK);
    return;
  }
  // 2, 3.
  m_editor.AddNewName(m_strNameWord);
  // 4.
  m_strLoopText = L"1";
  m_editLoop.SetWindowText(m_strLoopText);
  // 5.
  OnMacroNameListSelchange();
}

void CMacroProgramDialog::DeleteMacro() { m_editor.DeleteMacro(); }

void CMacroProgramDialog::OnDblclkMacroNameList() {
  // The old section stays until the edit ends: the end writes the macro
  // under its new name and removes the old section in one operation, so a
  // dialog closed in between loses nothing.
  if (m_editor.BeginRename()) OutputDebugStringW(vq::ListLine(m_listNames, m_editor.RenameIndex()));
}

void CMacroProgramDialog::OnSelchangeStepList() {
  const int sel = m_listSteps.GetCurSel();
  if (sel < 0) return;
  if (m_editor.EditDelayOnSecondClick(sel)) OnWriteMacroToIni();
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
  const bool bDelay = IsDelayForInsert(vq::ListLine(m_listSteps, s));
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
  if (IsDelayForInsert(vq::ListLine(m_listSteps, s - 1)) || IsDelayForInsert(vq::ListLine(m_listSteps, s))) return;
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
  if (pMsg->message == WM_RBUTTONDOWN && m_editor.CursorOverSelectedStep()) ShowStepMenu();
  return CDialog::PreTranslateMessage(pMsg);
}

void CMacroProgramDialog::OnWriteMacroToIni() { m_editor.WriteMacroToIni(m_strLoopText); }

void CMacroProgramDialog::WriteEditedMacroToIni() {
  // A rename's name back when it may not stand beside the others.
  const bool bRename = m_editor.EndRename();
  const int index = g_nMacroLoadedIndex;
  if (index < 0 || index >= m_listNames.GetCount()) return;
  // The count as it stands now.
  const MacroSectionImage image = m_editor.ImageAt(index, m_strLoopText);
  if (!bRename) {
    vq::ManagerStoreAction action(m_hWnd);  // one rewrite; a failure is shown once
    MacroStoreEditedWrite(std::wstring(m_strRecordIni), kMacroListSection, m_editor.ListNames(), image);
    return;
  }
  // The store and the captions of the buttons bound to the macro, in every
  // saved profile: one set of files (it reports its own failure, and no
  // write scope may be open around it).
  vq::FileSetWrite files{std::wstring(m_strRecordIni)};
  const bool bWritten = MacroStoreRenamedWrite(std::wstring(m_strRecordIni), kMacroListSection, m_editor.ListNames(),
                                               image, std::wstring(m_editor.RenameFrom()));
  m_editor.FollowRename(files, bWritten, image.name);
}

void CMacroProgramDialog::WriteRecordedMacroToIni() { m_editor.WriteRecordedMacroToIni(); }
