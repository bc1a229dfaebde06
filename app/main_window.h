// The main window of VQ318, CMouseConfigurationDlg: the borderless skinned
// dialog that is the program's only top-level window.  The mouse picture
// in the middle, the left column (twelve assignment buttons, the Macro
// Manager and Gun Manager headers, the two sensitivity sliders), the
// setting accordion on the right, Apply, Cancel, Reset and Config along the
// bottom and the help, minimise and close boxes at the top right.
//
// One class, one source file per concern:
//   main_window.cpp             the globals below and their reset,
//                               construction, message map, OnInitDialog in
//                               its order, the skin and the controls, the
//                               destroy handler that ends the process
//   main_window_layout.cpp      folding of the two left sections, the two
//                               pages of assignment buttons, captions,
//                               dragging, key filters, hiding without a mouse
//   main_window_paint.cpp       the one-pass painting, hot spots, view
//                               tabs, the button selection
//   main_window_commands.cpp    the buttons' commands, the help menu, the
//                               sliders, the profile list's requests
//   main_window_assign.cpp      the assignment menu and its commands, the
//                               macro and gun slots they bind and free
//   main_window_accordion.cpp   the setting accordion: its creation, scroll
//                               extent, folding and refresh
//   main_window_device.cpp      the device link: start-up search, reader
//                               thread, WM_DEVICECHANGE, closing dialogs
//   main_window_profile.cpp     the profile files, the full write, the reset
//   main_window_tray.cpp        the tray icon and its balloons
//   main_window_macros.cpp      the macro pickers and the two managers:
//                               their runs, the loop counts, the bindings
//                               after a delete
// The places the skin images are drawn round or for (the picture area, the
// sections, the hot spots, the accordion) are main_window_layout.h, which
// the skin generator reads too.
// Lower code reaches the window only through the two small views it lends
// (vq::ProfileFilesView, vq::DeviceEventView); everything else it calls
// takes plain arguments.  Everything runs on the UI thread; the reader
// thread only sends WM_DEVICE_EVENT to g_hMainWnd.
#pragma once

#include <optional>

#include "app/main_window_layout.h"
#include "controls/bitmap_btn.h"
#include "controls/level_slider.h"
#include "device/device_events.h"
#include "panels/accordion.h"
#include "panels/profile_list.h"
#include "ids/resource.h"
#include "macro/macro_manager.h"
#include "platform/base/cstring.h"
#include "platform/mfc/afxwin.h"
#include "platform/shell/tray.h"
#include "platform/user/dbt.h"
#include "profile/profile_files.h"

// The main window's title, the same in every language; CloseOpenDialogs
// finds the window by it.
namespace vq {
inline constexpr const wchar_t* kMainWindowTitle = L"诺维克VQ318鼠标";

// What a macro picker gives after IDOK: the macro's position in its list
// section (-1 when none was chosen), its name (its section in record.ini)
// and the loop mode chosen (MacroLoopMode).
struct MacroChoice {
  int m_nSelMacro = -1;
  CString m_strSelMacro;
  BYTE m_byLoopMode = 0;
};
}  // namespace vq

class CMacroDialog;

// The view of the mouse picture.
enum MouseView { MOUSE_VIEW_FRONT = 1, MOUSE_VIEW_SIDE = 2 };

class CMouseConfigurationDlg : public CDialog {
 private:
  // What the profile store sees of the window: the captions, and the real
  // file dialog for its requests (main_window_profile.cpp).
  class ProfileFilesViewAdapter final : public vq::ProfileFilesView {
   public:
    explicit ProfileFilesViewAdapter(const CMouseConfigurationDlg& dlg) : dlg_(dlg) {}
    CString AssignButtonCaption(int k) const override { return dlg_.AssignButtonCaption(k); }
    std::optional<CString> ChooseFile(const vq::FileDialogRequest& request) override;

   private:
    const CMouseConfigurationDlg& dlg_;
  };
  // What the reader thread sees of the window: each device event as a
  // cross-thread SendMessageW of WM_DEVICE_EVENT to g_hMainWnd
  // (main_window_device.cpp).
  class DeviceEventViewAdapter final : public vq::DeviceEventView {
   public:
    void DeliverDeviceEvent(BYTE type, BYTE value) override;
  };

  // What the profile list sees of the window: where each profile went when
  // the list was saved, which the window's profile indexes follow
  // (main_window_commands.cpp).
  class ProfileListViewAdapter final : public vq::ProfileListView {
   public:
    explicit ProfileListViewAdapter(CMouseConfigurationDlg& dlg) : dlg_(dlg) {}
    void ProfilesMoved(const std::vector<int>& nNewIndexOfOld) override;

   private:
    CMouseConfigurationDlg& dlg_;
  };

  ProfileFilesViewAdapter m_profileFilesView{*this};
  DeviceEventViewAdapter m_deviceEventView;
  ProfileListViewAdapter m_profileListView{*this};

  // What the macro manager tells the window: a macro was deleted, and the
  // bindings of the later macros follow them (main_window_macros.cpp).
  class MacroManagerViewAdapter final : public vq::MacroManagerView {
   public:
    explicit MacroManagerViewAdapter(CMouseConfigurationDlg& dlg) : dlg_(dlg) {}
    void WriteFilesFollowing(const vq::MacroChange& change) override;
    void FollowChange(const vq::MacroChange& change) override;

   private:
    CMouseConfigurationDlg& dlg_;
  };
  MacroManagerViewAdapter m_macroManagerView{*this};
  // The buttons bound to macros after the macro at `position` was deleted:
  // g_Profile, g_ProfileBackup and the captions (the saved profile files
  // follow in the manager's set of files, WriteFilesFollowing).
  void FollowDeletedMacro(int position);
  // The same for the guns after the gun macro at `position` was deleted.
  void FollowDeletedGunMacro(int position);
  // The captions of the buttons bound to a renamed macro, and the names of
  // the guns bound to a renamed gun macro (with their buttons' captions).
  void FollowRenamedMacro(const vq::MacroChange& change);

 public:
  // Built with the window and run for every opening of the Macro Manager.
  CMacroProgramDialog m_dlgMacroManager;

 private:

 public:
  enum { IDD = IDD_MOUSECONFIGURATION_DIALOG };
  explicit CMouseConfigurationDlg(CWnd* pParent = nullptr);
  ~CMouseConfigurationDlg() override;

  // ---- main_window_profile.cpp: the profile files and the full write ----
  void LoadCurrentProfile() { m_profileFiles.LoadCurrentProfile(); }
  void LoadProfile(int nProfile) { m_profileFiles.LoadProfile(nProfile); }
  void LoadSwitchedProfile(int nProfile) { m_profileFiles.LoadSwitchedProfile(nProfile); }
  // The saves keep their failure (the first of the user's action) for
  // ShowSaveFailure, which the action calls at its end.
  void SaveProfileConfig() { NoteSaveFailure(m_profileFiles.SaveProfileConfig()); }
  void LoadStrIni() { m_profileFiles.LoadStrIni(); }
  void SaveStrIni() { NoteSaveFailure(m_profileFiles.SaveStrIni()); }
  // True when a profile was read (the user chose a file that could be read).
  bool ImportProfile() { return m_profileFiles.ImportProfile(); }
  void ExportProfile() { NoteSaveFailure(m_profileFiles.ExportProfile()); }
  void NoteSaveFailure(std::optional<vq::SaveFailure> failure) {
    if (failure && !m_saveFailure) m_saveFailure = std::move(failure);
  }
  // The box of the failed save of the action that ends, if one failed.
  void ShowSaveFailure();
  // The current profile's record and strings file, saved as one set of
  // files: after a crash both are old or both new.
  void SaveProfileFiles();
  void ResetProfileToDefaults();
  void WriteProfileToDevice();
  // The caption of assignment button k, as the strings file keeps it: the
  // button's own caption.
  CString AssignButtonCaption(int k) const { return m_btnAssign[k].m_strText; }
  // g_Profile becomes the copy in g_ProfileBackup, which belongs to the
  // profile that is current now.
  void TakeProfileBackup();

  // The profile store's paths and strings-file values (m_strItem,
  // m_strConfigPath, ...) live in m_profileFiles.
  vq::ProfileFiles m_profileFiles{m_profileFilesView};
  // The first save of the current user action that failed.
  std::optional<vq::SaveFailure> m_saveFailure;

  HICON m_hIcon = nullptr;                    // the program icon IDR_MAINFRAME, for the window and the tray
  HBITMAP m_hBkBitmap = nullptr;              // main.png: the surface that painting draws on
  CFont m_font;                               // the 13-pixel text font
  int m_nWndWidth = 0;                        // the window's size: main.png's
  int m_nWndHeight = 0;                       //
  NOTIFYICONDATAW m_nidTray{};                // the tray icon
  DEV_BROADCAST_DEVICEINTERFACE m_devFilter;  // filter for the device notifications
  HDEVNOTIFY m_hDevNotify = nullptr;          // the registration made with it

  // The skinned buttons, all with control id 0: told apart by their handles.
  CBitmapBtn m_btnApply, m_btnCancel, m_btnReset, m_btnConfig, m_btnClose, m_btnMinimize, m_btnHelp;
  CBitmapBtn m_btnViewFront, m_btnViewSide;                             // the view tabs of the picture
  CBitmapBtn m_btnHdrAssign, m_btnHdrMacro, m_btnHdrGun, m_btnHdrAxis;  // the left column's headers
  CBitmapBtn m_btnAssign[12];                                           // index k: the record's button k
  int m_nMenuButton = -1;  // k of the button whose assignment menu opened last
  CDMarker m_markerX;      // X and Y sensitivity, ids IDC_SENSITIVITY_X and IDC_SENSITIVITY_Y
  CDMarker m_markerY;
  BOOL m_bAssignCollapsed = FALSE;  // the Button Assignment section folded
  BOOL m_bSensCollapsed = FALSE;    // the Axis Sensitivity section folded
  CDlgadvance m_dlgAdvance;         // the setting accordion (main_window_accordion.cpp)

  // ---- main_window.cpp: the skin and the controls ----
  void LoadSkinAndFonts();
  void CreateSkinControls();

  // ---- main_window_layout.cpp ----
  void CollapsePanels();
  void SetAssignmentPanelCollapsed(BOOL bCollapsed);
  void SetSensitivityPanelCollapsed(BOOL bCollapsed);
  void SwitchMouseView(int nPage);
  // Shows or hides the assignment buttons of the current view's page (k
  // 0..6 for the front view, 7..11 for the side view) with window updates
  // locked, the captions refreshed after each.
  void ShowViewPageButtons(int nCmdShow);
  void UpdateAssignmentCaptions();
  void CacheButtonCaption(int k);
  void UpdateSensitivityMarkers();
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- main_window_paint.cpp ----
  void DrawHotSpots(CDC* pDC, BYTE bySelection);
  void SelectViewTab(int nView);
  void ClearButtonSelection();
  void SelectButton(int k);

  // ---- main_window_commands.cpp ----
  void CloseProfileList();

 protected:
  // ---- main_window.cpp ----
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg HCURSOR OnQueryDragIcon();
  afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);

  // ---- main_window_paint.cpp ----
  afx_msg void OnPaint();

  // ---- main_window_layout.cpp: hiding without a mouse, dragging ----
  afx_msg void OnNcPaint();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);

  // ---- main_window_commands.cpp ----
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  afx_msg void OnVisitWebSite();
  afx_msg void OnFirmwareUpdate();
  afx_msg LRESULT OnMarkerChanged(WPARAM wParam, LPARAM lParam);
  afx_msg LRESULT OnProfileAction(WPARAM wParam, LPARAM lParam);
  void OnApply();
  void OnCancelToTray();
  void OnResetToFactory();
  void OnHelpMenu();
  void OnConfig();
  // The profile list window, created as a child of the main window and
  // kept in g_pConfigDialog; FALSE when none was opened.
  BOOL OpenProfileList();
  // The window hidden to the tray, out of the taskbar.
  void HideToTray();
  // What the window shows of g_Profile and of the captions, read again
  // after g_Profile was replaced: sliders, folds, accordion, captions.
  void ShowReplacedProfile();

  // ---- main_window_assign.cpp: the assignment menu ----
  afx_msg void OnAssignCommand(UINT nID);
  void ShowAssignMenu(int k);
  // The steps after a picker's IDOK: the chosen macro bound to button k,
  // or to gun g on button k, or the refusal box; FALSE when nothing changed.
  BOOL AssignChosenMacro(int k, const vq::MacroChoice& choice);
  BOOL AssignChosenGunMacro(int k, int g, const vq::MacroChoice& choice);
  // Runs after every command that does not end at once: the Shift partner
  // rule, button k redrawn, its caption cached.
  void FinishAssignCommand(int k);

  // ---- main_window_macros.cpp: the macro windows ----
  // The macro and gun-macro pickers of the assignment menu, run modally:
  // IDOK with the chosen macro in `choice`.
  INT_PTR RunMacroPicker(vq::MacroChoice& choice);
  INT_PTR RunGunMacroPicker(vq::MacroChoice& choice);
  INT_PTR RunPicker(CMacroDialog& dlg, vq::MacroChoice& choice);  // either picker, its choice after IDOK
  INT_PTR RunMacroManager();
  void RunGunMacroManager();

  // ---- main_window_accordion.cpp ----
  void CreateAccordion();
  void RecalcAccordionScrollRange(int nContentHeight);
  void CollapseAllAccordionSections();
  void RefreshAccordionPanels();
  // A value still being typed in the accordion goes into g_Profile first.
  void CommitAccordionEdits();

  // ---- main_window_device.cpp ----
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  BOOL InitDeviceLink();
  void OnMouseArrival();
  void OnMouseRemoval();

  // ---- main_window_tray.cpp ----
  void InitTrayIcon();
  afx_msg LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
  // The mouse's events as balloons on the tray icon.
  afx_msg LRESULT OnDeviceEvent(WPARAM wParam, LPARAM lParam);

  DECLARE_MESSAGE_MAP()
};

// ---- Globals of the main window and its device link -----------------------------
// Defined in main_window.cpp beside vq::ResetMainWindowForTesting, which
// puts each back to its start value; a new one goes there and into it.

extern HWND g_hMainWnd;              // the main window; set by the start-up before the first search
extern CWinThread* g_pReaderThread;  // the event reader thread; created suspended by the start-up

extern int g_nSelectedButton;     // the selected assignment button k, or -1
extern int g_nMouseView;          // MouseView shown
extern int g_nAssignPage;         // page of assignment buttons: 0 = k 0..6, 1 = k 7..11
extern int g_nAssignPanelHeight;  // height of BK_ButtonAssignment.png
extern int g_nNcPaintHideCount;   // non-client paints left that hide the window while no mouse is connected
extern RECT g_rcSensSliderX;      // current places of the two sliders
extern RECT g_rcSensSliderY;
// g_rcMousePicture, g_rcMainHeader and g_rcAssignRow are the window's
// layout, app/main_window_layout.h.

// The profile list window while it is open (a child of the main window),
// NULL when none is.
extern CConfigDialog* g_pConfigDialog;
extern int g_nProfileListIndex;  // the profile chosen when the list opened or last switched to
// Set by an import that read a profile, until the profile list's next
// switch-or-close request; that request keeps the imported record only
// when it names g_nJustImportedProfile, the profile the import was made
// into (the request's index).
extern BOOL g_bJustImported;
extern int g_nJustImportedProfile;
// The profile whose record g_ProfileBackup holds.
extern int g_nBackupProfile;

// The kind of button m_nMenuButton when its menu closed; 0xFF before the
// first menu.
extern BYTE g_byPrevButtonKind;

// ---- The macro and gun slots of the assignment menu (main_window_assign.cpp) ----
// They edit g_Profile only and read record.ini (AppState().m_strRecordIni)
// for the costs of the user's gun macros.  After every change that frees or
// binds a gun slot, m_byGunMacroBudget holds the load of the gun slots in
// use, modulo 256.

// Every gun slot bound to button k disabled and unbound; nothing else.
void ReleaseGunOfButton(int k);
// Every macro slot (0..9) bound to button k freed.
void ReleaseMacroSlotOfButton(int k);

namespace vq {
inline constexpr int kGunMacroLoadLimit = 420;  // cost units the gun slots may hold together

// The cost of the gun macro at position n of the gun-macro list, whose
// section is `strSection`: 252, 146 and 32 for the built-in ones 0..2,
// else the section's "ItemCount" (missing or negative: 0).
int GunMacroCost(int n, const CString& strSection);
// The load of the gun slots in use (macro slots 6..9) by that cost,
// leaving out the slot `nLeaveOutSlot`.
int GunMacroLoad(int nLeaveOutSlot = -1);

enum class AssignOutcome { kBound, kNothingChosen, kMacroSlotsFull, kOverLoad };
// The chosen macro bound to button k (kind KIND_MACRO), its guns released
// and their slots freed; refused, with nothing changed, when the five
// ordinary slots are taken by other buttons.
AssignOutcome BindMacroToButton(int k, const MacroChoice& choice);
// The chosen gun macro bound to gun g (0..2) on button k (kind KIND_GUN,
// g_strGunName[g] its name), freeing the button's ordinary macro slot and
// gun g's own slot; refused, with nothing changed, when the other gun slots
// in use and this macro would hold more than kGunMacroLoadLimit.
AssignOutcome BindGunMacroToButton(int k, int g, const MacroChoice& choice);
}  // namespace vq

// Posts WM_CLOSE to the two windows directly above the main window in the
// z-order, the upper one first, each only when it exists and belongs to
// this process.
void CloseOpenDialogs();

namespace vq {
// Asks the reader thread to end and waits until it has (answering messages
// sent to this thread meanwhile), then deletes g_pReaderThread.  For the
// program's exit and for tests; nothing when there is no reader.
void EndEventReaderThread();

// Ends the reader thread and puts the main window's globals back to their
// start values.  For tests.
void ResetMainWindowForTesting();
}  // namespace vq
