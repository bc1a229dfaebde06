// What the macro manager (macro/macro_manager.h) and the gun-macro manager
// (macro/gun_macro_manager.h) do alike over their own lists: a user action
// on the store with the box of its failed save, reading the
// lines of a list box, the names of a list with those kept past its shown
// positions, the loop-count correction, the number of a new name, the
// delete of the selected macro, a recorded macro's write, the refusal of a
// name that may not stand, the second click that edits a delay, the step
// popup, the message filter and the colours of the lists and the loop edit.
// Each window passes its own controls, list section and state; nothing
// here keeps state of its own.
//
// UI thread only.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "macro/macro_manager.h"
#include "macro_store/macro_store.h"
#include "platform/base/cstring.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxwin.h"

class CBrush;
class CDC;
class CFont;

namespace vq {

// One user action of a manager on the store: while it lives the store's
// writes are one operation (one rewrite of record.ini), and when it ends
// and they could not be written, the box of vq::ShowSaveFailure names the
// file and the reason, once, owned by `owner`.  The list box and the edits
// keep what they show, so the next write tries again.  An action inside
// another joins it; the outer one reports.
class ManagerStoreAction {
 public:
  explicit ManagerStoreAction(HWND owner) : owner_(owner) {}
  ~ManagerStoreAction();
  ManagerStoreAction(const ManagerStoreAction&) = delete;
  ManagerStoreAction& operator=(const ManagerStoreAction&) = delete;

 private:
  HWND owner_;
  MacroStoreOperation operation_;
};

class FileSetWrite;

// Line `nIndex` of the list; empty past its lines.
CString ListLine(const CListBox& list, int nIndex);
// The lines of the list in order, then `past` (names kept past the shown
// positions).
std::vector<std::wstring> ListLines(const CListBox& list, const std::vector<std::wstring>& past);
// The names of the other list section, for the name rules; none without
// the store.
std::vector<std::wstring> OtherListNames(const CString& strRecordIni, const wchar_t* otherSection);

// The loop-count edit's text as a count 1..65535.  A text outside it (more
// than five significant digits is past it, however the conversion would
// wrap) is set back to "1", which runs the edit's change again: 0 then.
long CorrectedLoopCount(CEdit& edit);

// The number of a new name: the number after the last name's first "_"
// plus one; the count of names plus one when there is none or no "_".
int NextNameNumber(const CListBox& names);

// The delete of the selected macro: its name removed, the step list
// emptied, the same index selected (the new last one when the last went),
// the store's delete (the list rewrite from the names left and `past`,
// then the deletion of the macro's section), and the files that follow it
// written through `pView` (into the action's set of files, when one is
// open).  The change, or nothing when nothing was selected.
std::optional<MacroChange> DeleteSelectedMacro(CListBox& names, CListBox& steps, const CString& strRecordIni,
                                               const wchar_t* section, const std::vector<std::wstring>& past,
                                               MacroManagerView* pView);

// The end of a manager action written as one set of files: when the set
// was written, `change` (if any) is followed in memory through `pView` and
// the result is true; otherwise the save-failure box (controls/save_failure.h)
// over `owner`, once, the two lists emptied for the manager to show the
// file again, and false (no file changed).
bool CommitManagerAction(FileSetWrite& files, const MacroChange* change, MacroManagerView* pView, HWND owner,
                         CListBox& names, CListBox& steps);

// The write of a recording ended by a change of selection, from the
// recorded array ([0] name, [1] tick, [2] loop text, [3..] steps).
void WriteRecordedArray(const CString& strRecordIni, const wchar_t* section, const std::vector<std::wstring>& names,
                        const std::vector<CString>& recordedArray);

// The end of a rename at line `nLine`: the name it began with comes back
// when the new one may not stand there beside the names of both lists.
void RestoreUnfitName(CListBox& names, int nLine, const CString& strFrom, const std::vector<std::wstring>& ownNames,
                      const std::vector<std::wstring>& otherNames);

// A click on step `nLine`: when it is a delay (" ms") the edit mode is set
// to delay, and a second click on the same line (`nLastDelay`) opens the
// in-place editor over it and gives true (the caller saves); another line
// only becomes `nLastDelay`.
bool EditDelayOnSecondClick(CListBox& steps, int nLine, int& nLastDelay);

// The step popup at the cursor, its items (command id, text) in order, 140
// pixels wide, in `pFont`; the command chosen comes posted to `pOwner`.
void TrackStepMenu(CWnd* pOwner, CFont* pFont, std::initializer_list<std::pair<UINT, const CString*>> items);

// The end of an in-place edit (WM_LEBEDIT_END), written to the debug output.
bool IsListEditEnd(const MSG& msg);
// The messages a manager swallows: any whose wParam is VK_LWIN or VK_RWIN,
// and the key messages of Enter, Esc, Space and F1.
bool IsManagerSwallowedMessage(const MSG& msg);

// The colours of a manager's controls: white text on a transparent
// background in `font` over `brushEdit` for the loop edit, over `brushList`
// for the two lists; `hbr` (the default result) for any other control.
HBRUSH ManagerControlColours(CDC* pDC, const CWnd* pWnd, HBRUSH hbr, const CEdit& loopEdit, const CListBox& names,
                             const CListBox& steps, CFont& font, CBrush& brushEdit, CBrush& brushList);

}  // namespace vq
