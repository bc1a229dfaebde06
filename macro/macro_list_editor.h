// vq::MacroListEditor: what the macro manager (macro/macro_manager.h) and
// the gun-macro manager (macro/gun_macro_manager.h) do alike over their own
// list section of record.ini ("MacroName" or "GunMacroName"): the loading
// of the name list, the reads of the selection, the full, edited and
// recorded writes, the loop count, the number of a new name, the delete of
// the selected macro with the files that follow it, the bookkeeping of a
// rename, the second click that edits a delay, the recording (start, end
// and each recorded key, on the manager's own vq::KeystrokeRecorder) and
// the colours of the lists and the loop edit.
//
// Each manager holds one as a member, built with the manager itself (the
// editor keeps references to its design-named controls and fields), its
// kind (its list section, the other list's section for the name rules, its
// recorder, which holds its record-delay tick, and its loop-count tick) and
// its own selection handler, which the editor runs where a load of the
// selected macro follows (the list loaded, a delete, the store shown
// again).  The
// manager's handlers keep their design names and forward to it; what the
// two do differently stays in the manager: the macro manager's loop blocks
// and its own writer at the end of an in-place edit, the gun manager's
// preset lock and its full write at the end of one.
//
// A change that the profiles follow (a delete or a rename) is written as
// one vq::FileSetWrite with the profile files that follow it, told to the
// owner through the vq::MacroManagerView given with SetView; a set that
// cannot be written shows the save-failure box and the manager shows the
// file as it stayed.  Every other action is one store operation
// (vq::ManagerStoreAction).
//
// UI thread only.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "controls/bitmap_btn.h"
#include "macro/keystroke_recorder.h"
#include "macro_store/macro_store.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxwin.h"

namespace vq {

class FileSetWrite;

// A change of one of the two lists that the profiles follow: the macro at
// `position` deleted (the later ones moved down one position), or renamed
// from `oldName` to `newName`.
struct MacroChange {
  bool bGun = false;  // of "GunMacroName" (the gun manager); else of "MacroName"
  int position = -1;
  std::wstring oldName;
  std::wstring newName;  // empty: deleted
};

// What the macro managers tell their owner.  Each change comes twice: first
// inside the manager's set of files for the action (a vq::FileSetWrite
// beside record.ini, platform/ini/file_set.h), where the saved profile files
// and strings files that follow it are written into the set; then, once the
// set is written, so that what the owner holds in memory follows.  A set
// that fails gets no second call: nothing changed.
class MacroManagerView {
 public:
  virtual ~MacroManagerView() = default;
  virtual void WriteFilesFollowing(const MacroChange& change) = 0;
  virtual void FollowChange(const MacroChange& change) = 0;
};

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

// Line `nIndex` of the list; empty past its lines.
CString ListLine(const CListBox& list, int nIndex);

// The end of an in-place edit (WM_LEBEDIT_END), written to the debug output.
bool IsListEditEnd(const MSG& msg);
// The messages a manager swallows: any whose wParam is VK_LWIN or VK_RWIN,
// and the key messages of Enter, Esc, Space and F1.
bool IsManagerSwallowedMessage(const MSG& msg);

// The step popup at the cursor, its items (command id, text) in order, 140
// pixels wide, in `pFont`; the command chosen comes to `pOwner`.
void TrackStepMenu(CWnd* pOwner, CFont* pFont, std::initializer_list<std::pair<UINT, const CString*>> items);

// What a recorded key came to (MacroListEditor::RecordKey).
enum class RecordedKey {
  kIgnored,    // this window does not record, or the event was dropped at a stop
  kPastLimit,  // past the recorder's event limit: the caller stops, the event is not recorded
  kRecorded,
};

class MacroListEditor {
 public:
  // What tells one manager's list from the other's.
  struct Kind {
    const wchar_t* section;       // the manager's list section
    const wchar_t* otherSection;  // the other manager's, for the name rules
    KeystrokeRecorder& recorder;  // the manager's recorder, with its record-delay tick
    BOOL& bLoopCountOn;           // the manager's loop-count tick
  };

  // Built in the manager's constructor, with the manager, whose
  // design-named members it works on (m_listNames, m_listSteps, m_editLoop,
  // m_btnRecord with its captions m_strRecordIdle and m_strRecordStop,
  // m_font, m_strRecordIni, m_strLoopText, m_cursel, m_cursel1,
  // m_dwLastEventTick, m_bHookInstalled), its kind and its
  // OnMacroNameListSelchange; it keeps the references for its life (the
  // manager's last member).
  template <typename Manager>
  MacroListEditor(Manager& manager, Kind kind, std::function<void()> selectionHandler)
      : parts_{manager,
               manager.m_listNames,
               manager.m_listSteps,
               manager.m_editLoop,
               manager.m_btnRecord,
               manager.m_strRecordIdle,
               manager.m_strRecordStop,
               manager.m_font,
               manager.m_strRecordIni,
               manager.m_strLoopText,
               manager.m_cursel,
               manager.m_cursel1,
               manager.m_dwLastEventTick,
               manager.m_bHookInstalled,
               kind,
               std::move(selectionHandler)} {}
  MacroListEditor(const MacroListEditor&) = delete;
  MacroListEditor& operator=(const MacroListEditor&) = delete;

  void SetView(MacroManagerView* pView) { pView_ = pView; }

  // ---- the opening and the lists

  // The opening's reset: both ticks, the recording flag and state, the
  // event counter and the posted names, no rename running, no names kept
  // past the list, and the record.ini path copied.
  void Open();
  // LoadMacrosFromIni: only when record.ini exists, the names of the list
  // section in order (those past the positions a list shows kept for its
  // rewrites); with any name, position 0 selected and loaded by the
  // selection handler.
  void LoadList();
  // The names of the list in order, then those kept past it.
  std::vector<std::wstring> ListNames() const;
  // The names of the other list section (none without the store).
  std::vector<std::wstring> OtherNames() const;
  // The loop edit's text as shown.
  CString LoopEditText() const;

  // ---- a selection

  // The first step of a selection: its debug text; the position selected.
  int BeginSelection();
  // The rest that both managers do: a recording kept under the name
  // selected at its start (WriteRecordedMacroToIni), the second debug text,
  // and with a selection its section shown: "MacroLoopTimes" as the loop
  // edit's text (which runs the loop-count change), the steps, the
  // record-delay tick by "DelayTimeSelStatus", the loop-count tick by the
  // count and the loop edit enabled with it.  False without a selection.
  bool ShowSelectedMacro();
  // The macro shown: [0] its name, [1] the loop text, [2..] the steps.
  std::vector<CString> ShownMacro() const;
  // The loop edit enabled exactly while the loop-count tick is on.
  void EnableLoopEdit();

  // ---- the loop count

  // The loop edit's count 1..65535, the edit repainted; 0 when the text
  // was out of range and set back to "1" (which ran the change again).
  long TakeLoopCount();
  // The loop text = "%ld" of `value`, written as "MacroLoopTimes" of the
  // selected macro when one is selected.
  void WriteLoopCount(long value);

  // ---- New, Delete, rename

  // New's name: the number after the last name's first "_" plus one (the
  // count of names plus one when there is none or no "_"), the first free
  // name from it on (a name of either list, or one that shares a section
  // with one, skipped), appended and selected, the step list emptied.
  void AddNewName(const CString& strWord);
  // DeleteMacro: nothing without a selection; else its name removed, the
  // step list emptied, the same position selected (the new last one when
  // the last went) and loaded, the list rewritten and the section deleted,
  // with the profile files that follow, as one set of files.
  void DeleteMacro();
  // The start of a rename on a double click: the name to the debug output,
  // the edit mode of a name, the in-place editor over its line; false when
  // nothing is selected or the editor did not open.
  bool BeginRename();
  // The end of an in-place edit: false when no rename ran; else the name it
  // began with back when the new one may not stand beside the names of
  // both lists, and true.
  bool EndRename();
  int RenameIndex() const { return nRenameIndex_; }
  const CString& RenameFrom() const { return strRenameFrom_; }
  // The end of a rename's set of files, once the store is written into it
  // (`bWritten`: the macro's section is under `newName` now): a changed
  // name followed by the profile files through the view, the set
  // committed, and the store shown again when it failed.
  void FollowRename(FileSetWrite& files, bool bWritten, const std::wstring& newName);

  // ---- the writes

  // The section of the macro at `nIndex` from the lists, with `strLoop` as
  // its loop text.
  MacroSectionImage ImageAt(int nIndex, const CString& strLoop) const;
  // That of the selected macro; false when none is selected.
  bool SelectedImage(MacroSectionImage& image, const CString& strLoop) const;
  // OnWriteMacroToIni: its debug text, then the full write of the list and
  // the selected macro with `strLoop` as its loop text.
  void WriteMacroToIni(const CString& strLoop);
  // WriteRecordedMacroToIni: the list, and the macro the recording started
  // on from the recorded array.
  void WriteRecordedMacroToIni();

  // ---- the steps

  // A click on step `nLine`: a delay (" ms") sets the edit mode to delay,
  // and a second click on the same delay opens the in-place editor over it
  // and gives true (the caller saves); another line only becomes m_cursel.
  bool EditDelayOnSecondClick(int nLine);
  // A step is selected and the cursor is over the step list.
  bool CursorOverSelectedStep() const;

  // ---- the recording (macro/keystroke_recorder.h)

  // StartRecording into the selected macro: the loop edit enabled with its
  // tick; the recorded array begun with the name, the record-delay tick and
  // the loop text, the counter and the posted names cleared, a hook still
  // held removed and the hook installed.  Refused: its box, and the steps
  // as they were.  Else the step list emptied, the state started, the
  // recording flag set and the Record button showing its stop caption,
  // pressed.  Nothing without a selection.
  void StartRecording();
  // A recording's end without its write: the counter reset; when this
  // window holds the hook, the hook removed, the state stopped, the posted
  // names dropped, the Record button idle and raised, the loop edit enabled
  // with its tick, and true; false when it held none.
  bool EndRecording();
  // One posted transition (wParam 0 press, 1 release): its step, after a
  // delay step of the milliseconds since the last one when the
  // record-delay tick is on and it is not the first, appended to the step
  // list and the recorded array, the last step selected.
  RecordedKey RecordKey(WPARAM wParam);

  // ---- the colours

  // White text on a transparent background in the font over RGB(34,24,21)
  // for the loop edit, over RGB(109,109,109) for the two lists; `hbr` (the
  // default result) for any other control.
  HBRUSH ControlColours(CDC* pDC, const CWnd* pWnd, HBRUSH hbr);

 private:
  // The manager's parts, by their design names in the manager.
  struct Parts {
    CDialog& dlg;
    CListBox& names;               // m_listNames
    CListBox& steps;               // m_listSteps
    CEdit& loopEdit;               // m_editLoop
    CBitmapBtn& record;            // m_btnRecord
    const CString& strRecordIdle;  // its captions
    const CString& strRecordStop;
    CFont& font;             // m_font, of the lists and the loop edit
    CString& strRecordIni;   // m_strRecordIni
    CString& strLoopText;    // m_strLoopText
    int& nCursel;            // m_cursel, the delay step clicked last
    const int& nCursel1;     // m_cursel1, only printed
    DWORD& dwLastEventTick;  // m_dwLastEventTick
    BOOL& bHookInstalled;    // m_bHookInstalled
    Kind kind;
    std::function<void()> selectionHandler;
  };

  // After an action whose set of files could not be written (the lists
  // emptied): the lists as the file holds them, line `nSel` selected again
  // where it still is.
  void ShowStoreAgain(int nSel);
  // The set of files committed: `change` followed in memory; else the
  // save-failure box, the lists emptied, and false.
  bool CommitAction(FileSetWrite& files, const MacroChange* change);
  bool IsGun() const;

  Parts parts_;
  MacroManagerView* pView_ = nullptr;
  CBrush brushEdit_, brushList_;
  std::vector<std::wstring> hiddenNames_;  // names past the shown positions
  CString strRenameFrom_;                  // the name a running rename began with
  int nRenameIndex_ = -1;
  bool bRenaming_ = false;
};

}  // namespace vq
