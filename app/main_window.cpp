// The main window's globals with their reset, its construction, message
// map, initialisation, skin and controls, and the destroy handler that ends
// the process.
#include "app/main_window.h"

#include <cstdlib>
#include <map>
#include <string>

#include "app/application.h"
#include "app/splash.h"
#include "device/hid_device.h"
#include "platform/ini/ini.h"
#include "platform/shell/spi.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_list_files.h"
#include "profile/profile_settings.h"
#include "texts/command_names.h"
#include "texts/ui_text_table.h"

// ---- the main window's globals --------------------------------------------------

HWND g_hMainWnd = nullptr;
CWinThread* g_pReaderThread = nullptr;

int g_nSelectedButton = -1;
int g_nMouseView = MOUSE_VIEW_FRONT;
int g_nAssignPage = 0;
int g_nAssignPanelHeight = 0;
int g_nNcPaintHideCount = 2;
RECT g_rcSensSliderX{0, 0, 0, 0};
RECT g_rcSensSliderY{0, 0, 0, 0};

CConfigDialog* g_pConfigDialog = nullptr;
int g_nProfileListIndex = 0;
BOOL g_bJustImported = FALSE;
int g_nJustImportedProfile = -1;
int g_nBackupProfile = 0;
BYTE g_byPrevButtonKind = 0xFF;

// Every global above back at the value it is defined with; the constant
// tables never change.
void vq::ResetMainWindowForTesting() {
  vq::EndEventReaderThread();
  g_hMainWnd = nullptr;
  g_nSelectedButton = -1;
  g_nMouseView = MOUSE_VIEW_FRONT;
  g_nAssignPage = 0;
  g_nAssignPanelHeight = 0;
  g_nNcPaintHideCount = 2;
  g_rcSensSliderX = RECT{0, 0, 0, 0};
  g_rcSensSliderY = RECT{0, 0, 0, 0};
  g_pConfigDialog = nullptr;
  g_nProfileListIndex = 0;
  g_bJustImported = FALSE;
  g_nJustImportedProfile = -1;
  g_nBackupProfile = 0;
  g_byPrevButtonKind = 0xFF;
}

// ---- construction and initialisation ---------------------------------------------

namespace {

// The code page of the Windows that speaks the interface language: ini
// files from there (an exported profile, a record.ini) are written in it.
UINT IniCodePageOfLanguage(const CString& strLanguage) {
  switch (UiLanguageOfCode(strLanguage)) {
    case UI_LANG_CHS: return 936;
    case UI_LANG_CHT: return 950;
    default: return 1252;
  }
}

// The face of the window's text and of its buttons' captions: "黑体" for
// the Chinese languages, "Arial" for every other.
const wchar_t* SkinFontFace() {
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  return nLanguage == UI_LANG_CHS || nLanguage == UI_LANG_CHT ? L"黑体" : L"Arial";
}

// The skin images the buttons are cut from, each file loaded once for all
// the buttons that use it.  A missing file gives an empty bitmap, and so
// an empty button.
class SkinBitmaps {
 public:
  CBitmap* Get(const wchar_t* relative) {
    auto [it, added] = bitmaps_.try_emplace(relative);
    if (added) {
      CImage image;
      if (image.Load(vq::ProgramFolderPath(relative)) == S_OK) it->second.Attach(image.Detach());
    }
    return &it->second;
  }

 private:
  std::map<std::wstring, CBitmap> bitmaps_;
};

// One skinned button of the main window.
struct SkinButton {
  CBitmapBtn CMouseConfigurationDlg::*pButton;
  RECT rect;
  const wchar_t* normal;
  const wchar_t* hover;
  const wchar_t* pressed;
  const wchar_t* disabled;
  int nCropWidth, nCropHeight;
  int nCaption;  // text slot, or -1 for none
  int nAlign;    // 0 centred, 1 left
  int nTextOffsetX;
};

constexpr const wchar_t* kCancelNormal = L"\\skins\\button-cancel-normal.png";
constexpr const wchar_t* kCancelOver = L"\\skins\\button-cancel-over.png";
constexpr const wchar_t* kCancelLeave = L"\\skins\\button-cancel-leave.png";
constexpr const wchar_t* kMouseNormal = L"\\skins\\button-mouse-normal.png";
constexpr const wchar_t* kMouseOver = L"\\skins\\button-mouse-over.png";
constexpr const wchar_t* kMouseLeave = L"\\skins\\button-mouse-leave.png";
constexpr const wchar_t* kItemBk = L"\\skins\\ItemBK.png";
constexpr const wchar_t* kMacroBk = L"\\skins\\MacroManagementBK.png";

// clang-format off
const SkinButton kButtons[] = {
    {&CMouseConfigurationDlg::m_btnReset,    {798, 604, 855, 634}, kCancelNormal, kCancelOver, kCancelLeave, kCancelOver, 57, 30, UI_TEXT_BTN_RESET, 0, 0},
    {&CMouseConfigurationDlg::m_btnCancel,   {860, 604, 917, 634}, kCancelNormal, kCancelOver, kCancelLeave, kCancelOver, 57, 30, UI_TEXT_BTN_CANCEL, 0, 0},
    {&CMouseConfigurationDlg::m_btnApply,    {923, 604, 980, 634}, kCancelNormal, kCancelOver, kCancelLeave, kCancelOver, 57, 30, UI_TEXT_BTN_APPLY, 0, 0},
    {&CMouseConfigurationDlg::m_btnClose,    {979, 5, 994, 20}, L"\\skins\\button-close-normal.png", L"\\skins\\button-close-over.png",
     L"\\skins\\button-close-normal.png", L"\\skins\\button-close-normal.png", 15, 15, -1, 0, 0},
    {&CMouseConfigurationDlg::m_btnMinimize, {958, 5, 973, 20}, L"\\skins\\button-min-normal.png", L"\\skins\\button-min-over.png",
     L"\\skins\\button-min-normal.png", L"\\skins\\button-min-normal.png", 15, 15, -1, 0, 0},
    {&CMouseConfigurationDlg::m_btnHelp,     {937, 5, 952, 20}, L"\\skins\\button-help-normal.png", L"\\skins\\button-help-over.png",
     L"\\skins\\button-help-normal.png", L"\\skins\\button-help-normal.png", 15, 15, -1, 0, 0},
    {&CMouseConfigurationDlg::m_btnConfig,   {18, 604, 90, 634}, L"\\skins\\button-config-normal.png", L"\\skins\\button-config-over.png",
     L"\\skins\\button-config-normal.png", L"\\skins\\button-config-normal.png", 72, 30, UI_TEXT_BTN_CONFIG, 1, 20},
    {&CMouseConfigurationDlg::m_btnViewFront, {437, 527, 499, 556}, kMouseNormal, kMouseOver, kMouseLeave, kMouseNormal, 62, 29, UI_TEXT_BTN_TOP_VIEW, 0, 0},
    {&CMouseConfigurationDlg::m_btnViewSide,  {503, 527, 565, 556}, kMouseNormal, kMouseOver, kMouseLeave, kMouseNormal, 62, 29, UI_TEXT_BTN_SIDE_VIEW, 0, 0},
    {&CMouseConfigurationDlg::m_btnHdrAssign, {20, 107, 262, 127}, kItemBk, kItemBk, kItemBk, kItemBk, 242, 20, UI_TEXT_HDR_BUTTON_ASSIGNMENT, 1, 0},
    {&CMouseConfigurationDlg::m_btnHdrMacro,  {20, 132, 262, 152}, kMacroBk, kMacroBk, kMacroBk, kMacroBk, 242, 20, UI_TEXT_HDR_MACRO_MANAGER, 1, 0},
    {&CMouseConfigurationDlg::m_btnHdrGun,    {20, 132, 262, 152}, kItemBk, kItemBk, kItemBk, kItemBk, 242, 20, UI_TEXT_HDR_GUN_MANAGER, 1, 0},
    {&CMouseConfigurationDlg::m_btnHdrAxis,   {20, 182, 262, 202}, kItemBk, kItemBk, kItemBk, kItemBk, 242, 20, UI_TEXT_HDR_AXIS_SENSITIVITY, 1, 0},
};
// clang-format on

// The row of assignment button k on its page: page 0 holds k 0, 1, 2, 4,
// 3, 5, 6 in rows 0..6, page 1 k 11, 10, 9, 8, 7 in rows 0..4.
constexpr int kRowOfButton[12] = {0, 1, 2, 4, 3, 5, 6, 4, 3, 2, 1, 0};

}  // namespace

BEGIN_MESSAGE_MAP(CMouseConfigurationDlg, CDialog)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_QUERYDRAGICON()
ON_WM_HELPINFO()
ON_WM_DESTROY()
ON_WM_DEVICECHANGE()
ON_MESSAGE(WM_TRAY_NOTIFY, &CMouseConfigurationDlg::OnTrayNotify)
ON_MESSAGE(WM_DEVICE_EVENT, &CMouseConfigurationDlg::OnDeviceEvent)
ON_MESSAGE(WM_MARKER_CHANGED, &CMouseConfigurationDlg::OnMarkerChanged)
ON_MESSAGE(WM_PROFILE_ACTION, &CMouseConfigurationDlg::OnProfileAction)
ON_COMMAND(ID_MENU_WEBSITE, &CMouseConfigurationDlg::OnVisitWebSite)
ON_COMMAND(ID_MENU_UPDATE, &CMouseConfigurationDlg::OnFirmwareUpdate)
ON_COMMAND_RANGE(ID_ASSIGN_FIRST, ID_ASSIGN_LAST, &CMouseConfigurationDlg::OnAssignCommand)
END_MESSAGE_MAP()

CMouseConfigurationDlg::CMouseConfigurationDlg(CWnd* pParent) : CDialog(IDD, pParent) {
  m_hIcon = LoadIconW(AfxGetInstanceHandle(), MAKEINTRESOURCEW(IDR_MAINFRAME));
  g_bConnected = FALSE;
  m_nMenuButton = -1;
}

CMouseConfigurationDlg::~CMouseConfigurationDlg() {
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
}

BOOL CMouseConfigurationDlg::OnInitDialog() {
  // 1. Default initialisation; the program icon, big and small.
  CDialog::OnInitDialog();
  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);
  // Before anything reads the program's files: what one action of a run
  // that was cut short left of its files is made whole.
  vq::RecoverProgramFiles(CString(g_szProgramFolder));
  // 2. The splash, three seconds.
  {
    CDlgSplash dlgSplash;
    dlgSplash.DoModal();
  }
  // The double-click time the user last saved, for this program's windows.
  vq::shell::CurrentPointerSettings();
  // 3. The slot tables, as they stay when no profile file is read.
  InitProfileSlotTables();
  // 4. The title, the same in every language; CloseOpenDialogs finds the
  //    window by it.
  SetWindowTextW(vq::kMainWindowTitle);
  // 4..7. g_hMainWnd, the search with the start-up queries, the read event,
  //    the reader thread and the registration for HID interface notifications.
  if (!InitDeviceLink()) return FALSE;
  // 8. The current profile (the factory profile when its file cannot be
  //    read), and the copy that Cancel goes back to.
  m_profileFiles.LoadStartProfile();
  TakeProfileBackup();
  // 9. The language, from the current strings file, once per run.  A file
  //    that names none of the four (damaged, or no "Lan" in it) gives the
  //    English texts rather than none at all.
  WCHAR szLanguage[1024];
  GetPrivateProfileStringW(L"Skins", L"Lan", nullptr, szLanguage, 1024, g_strCurStrIni);
  AppState().m_strLanguage = UiLanguageOfCode(szLanguage) < 0 ? CString(L"EN") : CString(szLanguage);
  g_UiTextTable.LoadUiTextTable(AppState().m_strLanguage);
  vq::SetIniLegacyCodePage(IniCodePageOfLanguage(AppState().m_strLanguage));
  // 10. Captions, gun names and the strings file's other values.
  LoadStrIni();
  // 11. The skin, the window at its size centred on the work area (where
  //    the tray brings it back), the controls, both sections folded,
  //    nothing selected.
  LoadSkinAndFonts();
  CenterWindow();
  CreateSkinControls();
  CollapsePanels();
  ClearButtonSelection();
  // 12. The front view.
  m_btnViewFront.SetCheck(1);
  m_btnViewSide.SetCheck(0);
  SwitchMouseView(0);
  g_nMouseView = MOUSE_VIEW_FRONT;
  // 13. The tray icon, removed again at once when there is no mouse.
  InitTrayIcon();
  // 14. The DPI function names of the assignment menu.
  TakeDpiFunctionNamesFromTexts();
  // 15. Page 0 again.
  SwitchMouseView(0);
  return TRUE;
}

void CMouseConfigurationDlg::LoadSkinAndFonts() {
  // 1. The surface and the window's size.
  CImage image;
  image.Load(vq::ProgramFolderPath(L"/skins/main.png"));
  m_nWndWidth = image.GetWidth();
  m_nWndHeight = image.GetHeight();
  SetWindowPos(nullptr, 0, 0, m_nWndWidth, m_nWndHeight, SWP_NOMOVE | SWP_NOZORDER);
  if (m_hBkBitmap) ::DeleteObject(m_hBkBitmap);
  m_hBkBitmap = image.IsNull() ? nullptr : image.Detach();
  // 2. The text font.
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  const BYTE byCharSet = nLanguage == UI_LANG_CHT ? ANSI_CHARSET : DEFAULT_CHARSET;
  m_font.DeleteObject();
  m_font.CreateFont(13, 0, 0, 0, 400, FALSE, FALSE, FALSE, byCharSet, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, SkinFontFace());
  // 3. The height the unfolded Button Assignment section takes.
  CImage panel;
  panel.Load(vq::ProgramFolderPath(L"/skins/ButtonAssignment/BK_ButtonAssignment.png"));
  g_nAssignPanelHeight = panel.GetHeight();
}

void CMouseConfigurationDlg::CreateSkinControls() {
  SkinBitmaps bitmaps;
  const wchar_t* fontName = SkinFontFace();
  auto make = [&](CBitmapBtn& btn, const RECT& rect, DWORD dwVisible, const SkinButton& button) {
    btn.Create(L"", WS_CHILD | dwVisible | BS_OWNERDRAW, rect, this, 0);
    btn.SetBitmaps(CRect(0, 0, button.nCropWidth, button.nCropHeight), bitmaps.Get(button.normal),
                   bitmaps.Get(button.hover), bitmaps.Get(button.pressed), bitmaps.Get(button.disabled));
    if (button.nCaption >= 0) {
      btn.m_strText = g_UiTextTable[static_cast<UiTextSlot>(button.nCaption)];
      btn.m_nFontHeight = 13;
      btn.m_strFontName = fontName;
      btn.m_nAlign = button.nAlign;
      btn.m_nTextOffsetX = button.nTextOffsetX;
    }
  };
  for (const SkinButton& button : kButtons) make(this->*button.pButton, button.rect, WS_VISIBLE, button);

  // The twelve assignment buttons, hidden, each in its row.
  const SkinButton dropdown{nullptr,
                            {},
                            L"\\skins\\ButtonAssignment\\DropdownBox-normal.png",
                            L"\\skins\\ButtonAssignment\\DropdownBox-over.png",
                            L"\\skins\\ButtonAssignment\\DropdownBox-over.png",
                            L"\\skins\\ButtonAssignment\\DropdownBox-normal.png",
                            130,
                            16,
                            -1,
                            1,
                            0};
  for (int k = 0; k < 12; ++k) {
    make(m_btnAssign[k], g_rcAssignRow[kRowOfButton[k]], 0, dropdown);
    m_btnAssign[k].m_nFontHeight = 13;
    m_btnAssign[k].m_strFontName = fontName;
    m_btnAssign[k].m_nAlign = 1;
  }

  // The sensitivity sliders; CollapsePanels gives them their places.
  CBitmap* pBack = bitmaps.Get(L"\\skins\\StageSlider\\1.png");
  CBitmap* pFill = bitmaps.Get(L"\\skins\\StageSlider\\10.png");
  for (auto [pMarker, rect, nID] : {std::tuple{&m_markerX, g_rcSensSliderX, IDC_SENSITIVITY_X},
                                    std::tuple{&m_markerY, g_rcSensSliderY, IDC_SENSITIVITY_Y}}) {
    pMarker->Create(rect, this, nID);
    pMarker->SetBitmaps(CRect(0, 0, 206, 14), pBack, pFill);
    pMarker->m_nMin = 1;
    pMarker->m_nMax = 11;
  }

  // The setting accordion at its place.
  CreateAccordion();
}

HCURSOR CMouseConfigurationDlg::OnQueryDragIcon() { return m_hIcon; }

BOOL CMouseConfigurationDlg::OnHelpInfo(HELPINFO*) { return TRUE; }

BOOL CMouseConfigurationDlg::OnEraseBkgnd(CDC*) { return TRUE; }

int CMouseConfigurationDlg::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  GetProgramFolder();
  return 0;
}

void CMouseConfigurationDlg::OnDestroy() {
  CDialog::OnDestroy();
  // 1. The macro manager's window goes first.
  if (m_dlgMacroManager.m_hWnd) m_dlgMacroManager.DestroyWindow();
  // 2. The device handles, each only when open.
  if (g_hCommandDevice != INVALID_HANDLE_VALUE) CloseHandle(g_hCommandDevice);
  HANDLE event = g_hEventDevice.load();
  if (event != INVALID_HANDLE_VALUE) CloseHandle(event);
  // 3. The tray icon, before the process ends.
  Shell_NotifyIconW(NIM_DELETE, &m_nidTray);
  // 4. The process ends with exit code 0; only the static destructors run.
  std::exit(0);
}
