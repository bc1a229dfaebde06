// The macro list editor: the lists, a selection, the loop count, New,
// Delete, rename, the writes, the steps' delay edit and the colours.  Its
// recording is in macro_list_editor_record.cpp.
#include "macro/macro_list_editor.h"

#include <algorithm>

#include "controls/ex_menu.h"
#include "controls/list_editor.h"
#include "controls/save_failure.h"
#include "controls/swallowed_keys.h"
#include "ids/resource.h"
#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/ini/file_set.h"
#include "platform/mfc/afxmenu.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"

// Runs when the action leaves scope. Commit gives true when the writes reached the file. On
// failure the error code is read at once, before another call can change it, and the box gets the
// dialog as owner only while the dialog is still a window.
vq::ManagerStoreAction::~ManagerStoreAction() {
  std::wstring file;
  if (operation_.Commit(&file)) return;
  const DWORD error = GetLastError();
  ShowSaveFailure(::IsWindow(owner_) ? owner_ : nullptr, {file, error});
}

// A bad index, such as -1 from GetCurSel with nothing selected, gives an empty CString rather than
// a read past the list.
CString vq::ListLine(const CListBox& list, int nIndex) {
  CString s;
  if (nIndex >= 0 && nIndex < list.GetCount()) list.GetText(nIndex, s);
  return s;
}

bool vq::IsListEditEnd(const MSG& msg) {
  if (msg.message != WM_LEBEDIT_END) return false;
  CString text;
  text.Format(L"finish listbox editing,WM_LEBEDIT_END:pMsg->wParam=%d,pMsg->lParam=%d\n", static_cast<int>(msg.wParam),
              static_cast<int>(msg.lParam));
  OutputDebugStringW(text);
  return true;
}

bool vq::IsManagerSwallowedMessage(const MSG& msg) {
  // The Windows keys (and whatever else carries their codes).
  return msg.wParam == VK_LWIN || msg.wParam == VK_RWIN || IsSwallowedDialogKey(msg);
}

// TPM_RIGHTBUTTON lets the right button pick an item. Without TPM_RETURNCMD the choice reaches
// pOwner as a command, and the menu is destroyed once tracking returns.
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

// Compared as strings, because the section pointer need not be the same pointer as
// kGunMacroListSection.
bool vq::MacroListEditor::IsGun() const { return std::wstring(parts_.kind.section) == kGunMacroListSection; }

// ---- the opening and the lists -------------------------------------------

void vq::MacroListEditor::Open() {
  // The hook and its window are left alone; only the counters, flags and queue start over.
  KeystrokeRecorder& r = parts_.kind.recorder;
  r.recordDelay = FALSE;
  parts_.kind.bLoopCountOn = FALSE;
  r.recording = FALSE;
  r.recordState = MACRO_RECORD_STARTED;
  r.events = 0;
  r.queue.clear();
  bRenaming_ = false;
  hiddenNames_.clear();
  parts_.strRecordIni = AppState().m_strRecordIni;
}

void vq::MacroListEditor::LoadList() {
  // Without record.ini the list stays as it was and the selection handler does not run.
  if (!PathFileExistsW(parts_.strRecordIni)) return;
  // Names past the positions a list shows are kept for the list's rewrites.
  MacroListForEditing list = ReadMacroListForEditing(std::wstring(parts_.strRecordIni), parts_.kind.section);
  for (const std::wstring& name : list.shown) parts_.names.AddString(name.c_str());
  hiddenNames_ = std::move(list.past);
  if (parts_.names.GetCount() > 0) {
    parts_.names.SetCurSel(0);
    parts_.selectionHandler();
  }
}

void vq::MacroListEditor::ShowStoreAgain(int nSel) {
  LoadList();
  // Position 0 is skipped because LoadList has already selected and loaded it. A position past the
  // reloaded list gets no selection beyond that.
  if (nSel <= 0 || nSel >= parts_.names.GetCount()) return;
  parts_.names.SetCurSel(nSel);
  parts_.selectionHandler();
}

std::vector<std::wstring> vq::MacroListEditor::ListNames() const {
  std::vector<std::wstring> names;
  const int n = parts_.names.GetCount();
  // GetCount can give LB_ERR, which is negative, so the reserve is clamped at zero.
  names.reserve(static_cast<std::size_t>(std::max(n, 0)) + hiddenNames_.size());
  for (int i = 0; i < n; ++i) names.emplace_back(static_cast<LPCWSTR>(ListLine(parts_.names, i)));
  names.insert(names.end(), hiddenNames_.begin(), hiddenNames_.end());
  return names;
}

std::vector<std::wstring> vq::MacroListEditor::OtherNames() const {
  if (!PathFileExistsW(parts_.strRecordIni)) return {};
  return ReadAllMacroListNames(std::wstring(parts_.strRecordIni), parts_.kind.otherSection);
}

CString vq::MacroListEditor::LoopEditText() const {
  CString strText;
  parts_.loopEdit.GetWindowText(strText);
  return strText;
}

// ---- a selection ---------------------------------------------------------

int vq::MacroListEditor::BeginSelection() {
  OutputDebugStringW(L"OnMacroNameListSelchange\n");
  return parts_.names.GetCurSel();
}

bool vq::MacroListEditor::ShowSelectedMacro() {
  const int sel = parts_.names.GetCurSel();
  // A recording is kept under the name selected at its start.
  if (EndRecording()) WriteRecordedMacroToIni();
  CString text;
  text.Format(L"OnMacroNameListSelchange m_cursel = %d,nIndex = %d\n", parts_.nCursel, sel);
  OutputDebugStringW(text);
  if (sel < 0) return false;
  const MacroRecord macro = ReadMacro(std::wstring(parts_.strRecordIni), std::wstring(ListLine(parts_.names, sel)));
  parts_.loopEdit.SetWindowText(macro.loopText.c_str());  // runs the loop-count change
  parts_.steps.ResetContent();
  for (std::size_t i = 0; i < macro.items.size(); ++i) parts_.steps.AddString(std::wstring(macro.items[i]).c_str());
  // Any other value, such as 2, leaves the tick as the previously shown macro left it.
  const int nTick = _wtoi(macro.delayTimeSelStatus.c_str());
  if (nTick == 1)
    parts_.kind.recorder.recordDelay = TRUE;
  else if (nTick == 0)
    parts_.kind.recorder.recordDelay = FALSE;
  // A count of 1 turns the tick off, and 2 or more turns it on.
  parts_.kind.bLoopCountOn = _wtoi(parts_.strLoopText) > 1 ? TRUE : FALSE;
  EnableLoopEdit();
  return true;
}

std::vector<CString> vq::MacroListEditor::ShownMacro() const {
  std::vector<CString> shown{ListLine(parts_.names, parts_.names.GetCurSel()), parts_.strLoopText};
  for (int i = 0; i < parts_.steps.GetCount(); ++i) shown.push_back(ListLine(parts_.steps, i));
  return shown;
}

void vq::MacroListEditor::EnableLoopEdit() { parts_.loopEdit.EnableWindow(parts_.kind.bLoopCountOn ? TRUE : FALSE); }

// ---- the loop count ------------------------------------------------------

long vq::MacroListEditor::TakeLoopCount() {
  const CString strText = LoopEditText();
  const long value = _wtoi(strText);
  CString strSignificant = strText;
  // Leading zeros do not count, so "000012" passes as 12 and "070000" is refused by its value of
  // 70000.
  strSignificant.TrimLeft(L'0');
  // More than five significant digits is past 65535, however the
  // conversion would wrap.
  if (value < 1 || value > 65535 || strSignificant.GetLength() > 5) {
    // An out-of-range count becomes 1; setting the text runs the change
    // again.
    parts_.loopEdit.SetWindowText(L"1");
    return 0;
  }
  parts_.loopEdit.Invalidate();
  return value;
}

void vq::MacroListEditor::WriteLoopCount(long value) {
  // The loop text is kept even with no selection, so a later write can use it.
  parts_.strLoopText.Format(L"%ld", value);
  const int sel = parts_.names.GetCurSel();
  if (sel < 0) return;
  WriteMacroLoopTimes(std::wstring(parts_.strRecordIni), parts_.kind.section, std::wstring(ListLine(parts_.names, sel)),
                      std::wstring(parts_.strLoopText));
}

// ---- New, Delete, rename -------------------------------------------------

void vq::MacroListEditor::AddNewName(const CString& strWord) {
  // The number after the last name's first "_", plus one.
  const int n = parts_.names.GetCount();
  // With no names, or no "_" in the last one, the count plus one stands. "Macro_7" gives 8, and
  // "A_B_3" gives 1, because the conversion starts after the first "_" and stops at "B".
  int nNumber = n + 1;
  if (n > 0) {
    const CString strLast = ListLine(parts_.names, n - 1);
    const int under = strLast.Find(L'_');
    if (under >= 0) nNumber = _wtoi(strLast.Mid(under + 1)) + 1;
  }
  // The first free name from that number on: a name of either list, or one
  // that shares a section with one, is skipped.
  const CString strName(FreeMacroName(std::wstring(strWord), nNumber, ListNames(), OtherNames()).c_str());
  const int index = parts_.names.AddString(strName);
  parts_.names.SetCurSel(index);
  // Emptied so the new name starts with no steps; this method writes nothing to record.ini.
  parts_.steps.ResetContent();
}

void vq::MacroListEditor::DeleteMacro() {
  // The store and the saved profiles whose bindings follow the later
  // macros: one set of files, with the load of the macro selected next.
  FileSetWrite files{std::wstring(parts_.strRecordIni)};
  const int count = parts_.names.GetCount();
  const int sel = parts_.names.GetCurSel();
  if (count <= 0 || sel < 0) return;
  const CString strDeleted = ListLine(parts_.names, sel);
  parts_.names.DeleteString(static_cast<UINT>(sel));
  parts_.steps.ResetContent();
  // With three names and the last one selected (sel 2), position 1 is selected. Deleting the first
  // keeps position 0, which now holds the next macro. Deleting the only name leaves nothing
  // selected.
  if (count - 1 > 0) parts_.names.SetCurSel(sel < count - 1 ? sel : count - 2);
  // ListNames is read after DeleteString, so the rewritten list no longer holds the deleted name.
  MacroStoreDeleteMacro(std::wstring(parts_.strRecordIni), parts_.kind.section, ListNames(), std::wstring(strDeleted));
  const MacroChange change{IsGun(), sel, std::wstring(strDeleted), {}};
  // The profile files are written into the same set as the store, before the commit.
  if (pView_) pView_->WriteFilesFollowing(change);
  // The manager's SelectMacroAfterDelete: the load of a selection.
  if (parts_.names.GetCurSel() >= 0) parts_.selectionHandler();
  // On failure CommitAction has emptied the lists. They are reloaded from the file, with the
  // deleted position selected again where it still exists.
  if (!CommitAction(files, &change)) ShowStoreAgain(change.position);
}

bool vq::MacroListEditor::BeginRename() {
  const int sel = parts_.names.GetCurSel();
  if (sel < 0) return false;
  OutputDebugStringW(ListLine(parts_.names, sel));
  AppState().m_byListEditMode = LIST_EDIT_MACRO_NAME;
  // The old section stays until the edit ends: the end writes the macro
  // under its new name and removes the old section in one operation, so a
  // dialog closed in between loses nothing.
  strRenameFrom_ = ListLine(parts_.names, sel);
  nRenameIndex_ = sel;
  bRenaming_ = true;
  auto* pEditor = new CLBEditorWnd(&parts_.names);  // deletes itself when the edit ends
  if (!pEditor->BeginEdit(sel, false)) {
    // Cleared so that the end of an edit that never opened is not taken for a rename.
    bRenaming_ = false;
    return false;
  }
  return true;
}

bool vq::MacroListEditor::EndRename() {
  if (!bRenaming_) return false;
  bRenaming_ = false;
  const int nLine = nRenameIndex_;
  // If the line is gone, the rename still ends with true, but nothing is put back.
  if (nLine < 0 || nLine >= parts_.names.GetCount()) return true;
  if (MacroNameFits(std::wstring(ListLine(parts_.names, nLine)), ListNames(), nLine, OtherNames())) return true;
  // The line is replaced rather than edited, because a list box cannot change a line's text in
  // place.
  parts_.names.DeleteString(static_cast<UINT>(nLine));
  parts_.names.InsertString(nLine, strRenameFrom_);
  parts_.names.SetCurSel(nLine);
  return true;
}

void vq::MacroListEditor::FollowRename(FileSetWrite& files, bool bWritten, const std::wstring& newName) {
  const MacroChange change{IsGun(), nRenameIndex_, std::wstring(strRenameFrom_), newName};
  // An unwritten or unchanged name gets no view call, but the set is committed either way.
  const bool bRenamed = bWritten && change.newName != change.oldName;
  if (bRenamed && pView_) pView_->WriteFilesFollowing(change);
  if (!CommitAction(files, bRenamed ? &change : nullptr)) ShowStoreAgain(nRenameIndex_);
}

bool vq::MacroListEditor::CommitAction(FileSetWrite& files, const MacroChange* change) {
  if (files.Commit()) {
    // This is the view's second call, made only after the set is written, so memory follows only a
    // change that reached the files.
    if (change && pView_) pView_->FollowChange(*change);
    return true;
  }
  ShowSaveFailure(parts_.dlg.m_hWnd, {files.FailedPath(), files.FailedError()});
  // Emptied so the lists show nothing the file may not hold; the caller reloads them.
  parts_.names.ResetContent();
  parts_.steps.ResetContent();
  return false;
}

// ---- the writes ----------------------------------------------------------

MacroSectionImage vq::MacroListEditor::ImageAt(int nIndex, const CString& strLoop) const {
  MacroSectionImage image;
  image.name = static_cast<LPCWSTR>(ListLine(parts_.names, nIndex));
  // The record-delay tick comes from the recorder, where ShowSelectedMacro and the recording keep
  // it.
  image.delayTick = parts_.kind.recorder.recordDelay ? 1 : 0;
  image.loopText = static_cast<LPCWSTR>(strLoop);
  const int n = parts_.steps.GetCount();
  image.items.reserve(static_cast<std::size_t>(std::max(n, 0)));
  for (int i = 0; i < n; ++i) image.items.emplace_back(static_cast<LPCWSTR>(ListLine(parts_.steps, i)));
  return image;
}

bool vq::MacroListEditor::SelectedImage(MacroSectionImage& image, const CString& strLoop) const {
  const int sel = parts_.names.GetCurSel();
  if (sel < 0) return false;
  image = ImageAt(sel, strLoop);
  return true;
}

void vq::MacroListEditor::WriteMacroToIni(const CString& strLoop) {
  // It lives to the end of the method, so the failure box appears after the write below rather
  // than inside it.
  ManagerStoreAction action(parts_.dlg.m_hWnd);  // one rewrite; a failure is shown once
  CString text;
  text.Format(L"OnWriteMacroToIni m_cursel=%d,m_cursel1=%d\n", parts_.nCursel, parts_.nCursel1);
  OutputDebugStringW(text);
  MacroSectionImage image;
  const bool bSelected = SelectedImage(image, strLoop);
  // With nothing selected, no macro image is passed.
  MacroStoreFullWrite(std::wstring(parts_.strRecordIni), parts_.kind.section, ListNames(),
                      bSelected ? &image : nullptr);
}

void vq::MacroListEditor::WriteRecordedMacroToIni() {
  ManagerStoreAction action(parts_.dlg.m_hWnd);  // one rewrite; a failure is shown once
  std::vector<std::wstring> recorded;
  recorded.reserve(parts_.kind.recorder.recordedArray.size());
  // The recorded array is copied whole. The name in its first entry, not the current selection,
  // decides which macro the steps go to, and the tick and loop text go in with them.
  for (const CString& s : parts_.kind.recorder.recordedArray) recorded.emplace_back(static_cast<LPCWSTR>(s));
  MacroStoreRecordedWrite(std::wstring(parts_.strRecordIni), parts_.kind.section, ListNames(), recorded);
}

// ---- the steps -----------------------------------------------------------

bool vq::MacroListEditor::EditDelayOnSecondClick(int nLine) {
  // Only lines containing " ms" are delays; any other step leaves the edit mode and m_cursel as
  // they were.
  if (ListLine(parts_.steps, nLine).Find(L" ms") < 0) return false;
  AppState().m_byListEditMode = LIST_EDIT_DELAY;
  if (nLine != parts_.nCursel) {
    parts_.nCursel = nLine;
    return false;
  }
  auto* pEditor = new CLBEditorWnd(&parts_.steps);  // deletes itself when the edit ends
  pEditor->BeginEdit(nLine, true);
  return true;
}

bool vq::MacroListEditor::CursorOverSelectedStep() const {
  if (parts_.steps.GetCurSel() < 0) return false;
  POINT pt;
  GetCursorPos(&pt);
  // True only when the topmost window under the cursor is the list itself, not a child of it or a
  // window over it.
  return ::WindowFromPoint(pt) == parts_.steps.m_hWnd;
}

// ---- the colours ---------------------------------------------------------

HBRUSH vq::MacroListEditor::ControlColours(CDC* pDC, const CWnd* pWnd, HBRUSH hbr) {
  if (!pWnd) return hbr;
  const bool bEdit = pWnd->m_hWnd == parts_.loopEdit.m_hWnd;
  if (!bEdit && pWnd->m_hWnd != parts_.names.m_hWnd && pWnd->m_hWnd != parts_.steps.m_hWnd) return hbr;
  // Each brush is made once and kept as a member, because the brush returned for a colour message
  // must outlive this call.
  if (!brushEdit_.m_hObject) brushEdit_.CreateSolidBrush(RGB(34, 24, 21));
  if (!brushList_.m_hObject) brushList_.CreateSolidBrush(RGB(109, 109, 109));
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  // The font is selected on every colour message, so text in these controls is drawn in it.
  pDC->SelectObject(&parts_.font);
  return bEdit ? brushEdit_ : brushList_;
}
