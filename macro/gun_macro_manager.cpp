// The gun-macro manager: opening, texts, controls, painting, colours and
// the buttons.  Its gun macros and steps are in gun_macro_manager_edit.cpp,
// its recording in gun_macro_manager_record.cpp.
#include "macro/gun_macro_manager.h"

#include "controls/dialog_skin.h"
#include "controls/drawn_areas.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "macro/gun_insert_cursor.h"
#include "macro/gun_insert_key.h"
#include "macro/gun_insert_mouse.h"
#include "macro/gun_macro_manager_layout.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_skin_paths.h"
#include "platform/base/debug.h"
#include "platform/gdi/image.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"

// Lives across openings of the manager, so the loop tick keeps its state from one opening to the
// next. It is handed to the editor at construction, toggled by the loop tick and set back to FALSE
// by ResetGunMacroManagerForTesting.
BOOL g_bGunLoopCountOn = FALSE;
// Set in OnInitDialog and cleared by the destructor only while it still names that dialog, so
// Open() returns null once the manager is gone.
CDlgMacroGunMan* CDlgMacroGunMan::s_pOpen = nullptr;

void vq::ResetGunMacroManagerForTesting() {
  g_bGunLoopCountOn = FALSE;
  vq::ResetKeystrokeRecorderForTesting();
}

namespace {

using namespace vq::gun_macro_manager_layout;

// The texts: English for "EN", the Chinese column for "CHS", "CHT" and
// "DE"; the name word of New is "GUN" for "DE" as for "EN".
struct GunTexts {
  // A pointer to member, so one loop in LoadLanguageTexts can fill any string field of the dialog
  // it runs on.
  CString CDlgMacroGunMan::*pMember;
  const wchar_t* english;
  const wchar_t* chinese;
};
// clang-format off
const GunTexts kGunTexts[] = {
    {&CDlgMacroGunMan::m_strTitle,        L"Gun Managent",                L"枪械管理器"},
    {&CDlgMacroGunMan::m_strOk,           L"OK",                          L"确定"},
    {&CDlgMacroGunMan::m_strCancel,       L"Cancel",                      L"取消"},
    {&CDlgMacroGunMan::m_strNew,          L"New",                         L"新建"},
    {&CDlgMacroGunMan::m_strDelete,       L"Delete",                      L"删除"},
    {&CDlgMacroGunMan::m_strRecordIdle,   L"Start Recording",             L"开始录制"},
    {&CDlgMacroGunMan::m_strRecordStop,   L"Stop Recording",              L"停止录制"},
    {&CDlgMacroGunMan::m_strInsertKey,    L"Insert Keyboard Events",      L"插入键盘动作"},
    {&CDlgMacroGunMan::m_strInsertMouse,  L"Insert Mouse Events",         L"插入鼠标动作"},
    {&CDlgMacroGunMan::m_strInsertCursor, L"Insert Cursor Displacements", L"插入光标位移"},
    {&CDlgMacroGunMan::m_strInsertDelay,  L"Insert Delay",                L"插入延时"},
    {&CDlgMacroGunMan::m_strDelayLabel,   L"Record delay",                L"记录延时"},
    {&CDlgMacroGunMan::m_strLoopLabel,    L"Loop",                        L"循环次数"},
    {&CDlgMacroGunMan::m_strHeadNames,    L"Gun Name",                    L"枪械名称"},
    {&CDlgMacroGunMan::m_strHeadSteps,    L"Sequence",                    L"按键序列"},
    {&CDlgMacroGunMan::m_strHeadOptions,  L"Recording Optoin",            L"录制选择"},
};
// clang-format on

CString SkinPath(LPCWSTR pszFile) { return vq::MacroSkinPath(pszFile, true); }

}  // namespace

// Both notifications of the step list reach OnSelchangeItemList, so a double-click does what a
// selection change does. ID_GUN_DELETE_STEP is the one command of the step popup.
BEGIN_MESSAGE_MAP(CDlgMacroGunMan, CDialog)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_CLOSE()
ON_MESSAGE(WM_GUNMACRO_KEYEVENT, &CDlgMacroGunMan::OnRecordedKey)
ON_LBN_SELCHANGE(IDC_GUN_NAME_LIST, &CDlgMacroGunMan::OnMacroNameListSelchange)
ON_LBN_DBLCLK(IDC_GUN_NAME_LIST, &CDlgMacroGunMan::OnDblclkMacroNameList)
ON_LBN_SELCHANGE(IDC_GUN_STEP_LIST, &CDlgMacroGunMan::OnSelchangeItemList)
ON_LBN_DBLCLK(IDC_GUN_STEP_LIST, &CDlgMacroGunMan::OnSelchangeItemList)
ON_COMMAND(ID_GUN_DELETE_STEP, &CDlgMacroGunMan::OnDeleteItem)
ON_EN_CHANGE(IDC_GUN_LOOP_EDIT, &CDlgMacroGunMan::OnChangeLoopCount)
END_MESSAGE_MAP()

CDlgMacroGunMan::CDlgMacroGunMan(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_editor(*this, {kGunMacroListSection, kMacroListSection, vq::GunKeystrokeRecorder(), g_bGunLoopCountOn},
               [this] { OnMacroNameListSelchange(); }) {}

CDlgMacroGunMan::~CDlgMacroGunMan() {
  // The recorder's hook never outlives its manager; what it recorded is
  // dropped.
  if (g_hGunRecordHook) {
    UnhookWindowsHookEx(g_hGunRecordHook);
    g_hGunRecordHook = nullptr;
  }
  g_bGunRecording = FALSE;
  g_GunHookKeyNames.clear();
  if (s_pOpen == this) s_pOpen = nullptr;
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CDlgMacroGunMan::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  // Published first, so Open() already finds the dialog while the rest of the setup runs.
  s_pOpen = this;
  m_editor.Open();  // the record.ini path, the ticks, the recorder's state
  // 2. The skin image gives the window its size and its surface; without
  //    it the window ends as Cancel does.
  if (m_hBackground) ::DeleteObject(m_hBackground);
  m_hBackground =
      vq::LoadDialogSkin(*this, SkinPath(L"MacroGunMan/main.png"), L"Dialog Load background image failed!!!");
  if (!m_hBackground) return FALSE;
  // 3.
  m_bHookInstalled = FALSE;
  // Texts and font come first, because CreateControls puts the captions on the buttons and the
  // font on the lists and the edit.
  LoadLanguageTexts();
  CreateControls();
  // Set after CreateControls, so any use of the recorder's window handle meets a dialog whose
  // lists and buttons already exist.
  g_hGunRecordWnd = m_hWnd;
  // 4.
  LoadMacrosFromIni();
  // 5.
  m_listNames.Invalidate();
  m_listSteps.Invalidate();
  ShowTickLooks();
  m_editor.EnableLoopEdit();
  m_editLoop.SetWindowText(m_strLoopText);
  // Cursor and Delay inserts start disabled. OnSelchangeItemList enables them once a step of a
  // user gun macro is selected, and enables Delay only from step 1 on.
  m_btnInsertCursor.EnableWindow(FALSE);
  m_btnInsertDelay.EnableWindow(FALSE);
  return TRUE;
}

// For example, "DE" fails the English test and passes the Chinese one, so every text comes from
// the Chinese column while m_strNameWord is "GUN". Any other unknown code leaves all texts and the
// name word empty.
void CDlgMacroGunMan::LoadLanguageTexts() {
  const CString& code = AppState().m_strLanguage;
  const bool bEnglish = code == CString(L"EN");
  const bool bChinese = code == CString(L"CHS") || code == CString(L"CHT") || code == CString(L"DE");
  for (const GunTexts& row : kGunTexts) this->*row.pMember = bEnglish ? row.english : bChinese ? row.chinese : L"";
  m_strNameWord = (bEnglish || code == CString(L"DE")) ? L"GUN" : bChinese ? L"枪械" : L"";
  // The Chinese texts of "DE" draw from the CJK fallback of the Arial face.
  const bool bChs = code == CString(L"CHS"), bCht = code == CString(L"CHT");
  // Deleted first so a repeated call can create the font again. CHS and CHT get height 13 in a
  // face of their own; every other code gets height 14 in Arial.
  m_font.DeleteObject();
  m_font.CreateFont(bChs || bCht ? 13 : 14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                    bChs   ? L"宋体"
                    : bCht ? L"黑体"
                           : L"Arial");
}

void CDlgMacroGunMan::CreateControls() {
  // The bitmaps are members, so the addresses given to SetBitmaps below stay valid as long as the
  // buttons do.
  vq::LoadMacroSkinBitmap(m_bmpBtnNormal, L"MacroGunMan/Btn-normal.png");
  vq::LoadMacroSkinBitmap(m_bmpBtnDown, L"MacroGunMan/Btn-down.png");
  vq::LoadMacroSkinBitmap(m_bmpRecordNormal, L"MacroGunMan/Record-normal.png");
  vq::LoadMacroSkinBitmap(m_bmpRecordOver, L"MacroGunMan/Record-over.png");
  vq::LoadMacroSkinBitmap(m_bmpRecordDown, L"MacroGunMan/Record-down.png");
  vq::LoadMacroSkinBitmap(m_bmpSelNormal, L"MacroGunMan/Sel-normal.png");
  vq::LoadMacroSkinBitmap(m_bmpSelDown, L"MacroGunMan/Sel-down.png");
  struct Button {
    CBitmapBtn CDlgMacroGunMan::*pButton;
    const RECT* pRect;
    int kind;  // 0 push button, 1 record row, 2 tick
    const CString* pCaption;
  };
  const Button buttons[] = {
      {&CDlgMacroGunMan::m_btnOk, &kOk, 0, &m_strOk},
      {&CDlgMacroGunMan::m_btnCancel, &kCancel, 0, &m_strCancel},
      {&CDlgMacroGunMan::m_btnNew, &kNew, 0, &m_strNew},
      {&CDlgMacroGunMan::m_btnDelete, &kDelete, 0, &m_strDelete},
      {&CDlgMacroGunMan::m_btnRecord, &kRecord, 1, &m_strRecordIdle},
      {&CDlgMacroGunMan::m_btnInsertKey, &kInsertKey, 1, &m_strInsertKey},
      {&CDlgMacroGunMan::m_btnInsertMouse, &kInsertMouse, 1, &m_strInsertMouse},
      {&CDlgMacroGunMan::m_btnInsertCursor, &kInsertCursor, 1, &m_strInsertCursor},
      {&CDlgMacroGunMan::m_btnInsertDelay, &kInsertDelay, 1, &m_strInsertDelay},
      {&CDlgMacroGunMan::m_btnDelayTick, &kDelayTick, 2, nullptr},
      {&CDlgMacroGunMan::m_btnLoopTick, &kLoopTick, 2, nullptr},
  };
  for (const Button& b : buttons) {
    CBitmapBtn& btn = this->*b.pButton;
    // Every button gets control id 0, so OnCommand tells them apart by window handle, not by id.
    btn.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, *b.pRect, this, 0);
    // Kind 0 takes the 57x27 push images, kind 1 the 96x26 record-row images with their hover
    // image, and anything else the 14x14 tick images; ticks get no caption.
    switch (b.kind) {
      case 0:
        btn.SetBitmaps(CRect(0, 0, 57, 27), &m_bmpBtnNormal, &m_bmpBtnDown, &m_bmpBtnDown, &m_bmpBtnNormal);
        break;
      case 1:
        btn.SetBitmaps(CRect(0, 0, 96, 26), &m_bmpRecordNormal, &m_bmpRecordOver, &m_bmpRecordDown, &m_bmpRecordOver);
        break;
      default: btn.SetBitmaps(CRect(0, 0, 14, 14), &m_bmpSelNormal, &m_bmpSelDown, &m_bmpSelDown, &m_bmpSelNormal);
    }
    btn.m_nAlign = 0;
    if (b.pCaption) btn.SetText(*b.pCaption);
  }
  // The English insert captions are wider than their buttons: two lines
  // in a smaller face.
  for (CBitmapBtn* pInsert : {&m_btnInsertKey, &m_btnInsertMouse, &m_btnInsertCursor}) {
    pInsert->m_nAlign = CBitmapBtn::kAlignCentreWrapped;
    pInsert->m_nFontHeight = 12;
  }
  // LBS_NOTIFY makes the lists send the selection-change and double-click notifications the
  // message map handles. LBS_NOINTEGRALHEIGHT keeps their heights at the layout rectangles, and
  // only the step list scrolls.
  m_listNames.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, kNameList, this, IDC_GUN_NAME_LIST);
  m_listNames.SetFont(&m_font);
  m_listSteps.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, kStepList, this,
                     IDC_GUN_STEP_LIST);
  m_listSteps.SetFont(&m_font);
  // ES_NUMBER admits typed digits only.
  m_editLoop.Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_CENTER, kLoopEdit, this, IDC_GUN_LOOP_EDIT);
  m_editLoop.SetFont(&m_font);
  // The count shown before any gun macro is selected.
  m_strLoopText = L"1";
  m_editLoop.SetWindowText(m_strLoopText);
}

// Skipping the erase avoids a flash of the class background, because OnPaint covers the client
// area with the skin image.
BOOL CDlgMacroGunMan::OnEraseBkgnd(CDC*) { return FALSE; }

void CDlgMacroGunMan::OnPaint() {
  // Everything is drawn into the DC that SkinPaint gives: the skin, then white text on a
  // transparent background. The old font is put back before the painter goes.
  vq::SkinPaint paint(this, m_hBackground);
  CDC& dcMem = paint.Dc();
  DrawPng(&dcMem, vq::MacroSkinPath(L"MacroGunMan\\main.png"), 0, 0);
  dcMem.SetBkMode(TRANSPARENT);
  dcMem.SetTextColor(RGB(255, 255, 255));
  CFont* pOldFont = dcMem.SelectObject(&m_font);
  dcMem.TextOut(kTitleAt.x, kTitleAt.y, m_strTitle);
  const CString* headings[3] = {&m_strHeadNames, &m_strHeadSteps, &m_strHeadOptions};
  for (int i = 0; i < 3; ++i) {
    RECT rc = kHeadings[i];
    dcMem.DrawText(*headings[i], &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  dcMem.TextOut(kDelayLabelAt.x, kDelayLabelAt.y, m_strDelayLabel);
  dcMem.TextOut(kLoopLabelAt.x, kLoopLabelAt.y, m_strLoopLabel);
  dcMem.SelectObject(pOldFont);
}

HBRUSH CDlgMacroGunMan::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  // The default brush is computed first and handed to the editor, which returns the brush to use.
  return m_editor.ControlColours(pDC, pWnd, CDialog::OnCtlColor(pDC, pWnd, nCtlColor));
}

void CDlgMacroGunMan::OnLButtonDown(UINT nFlags, CPoint point) {
  // The window is dragged from any free point.
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunMan::OnClose() {
  // The font created by LoadLanguageTexts is deleted here, not in the destructor.
  m_font.DeleteObject();
  CDialog::OnClose();
}

void CDlgMacroGunMan::ShowTickLooks() {
  // The ticks show the two globals, so their looks carry over between openings.
  m_btnDelayTick.SetCheck(g_bGunRecordDelay ? 1 : 0);
  m_btnLoopTick.SetCheck(g_bGunLoopCountOn ? 1 : 0);
  m_btnDelayTick.Invalidate();
  m_btnLoopTick.Invalidate();
}

BOOL CDlgMacroGunMan::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  // lParam is zero for menu and accelerator commands, and the guard keeps those from matching a
  // button whose handle is still null.
  auto is = [&](const CBitmapBtn& b) { return lParam != 0 && hFrom == b.m_hWnd; };
  // Read once on entry, before any branch changes the selection.
  const bool bSelected = m_listNames.GetCurSel() >= 0;
  if (is(m_btnOk)) {
    StopRecording();
    OnWriteMacroToIni();
    OnOK();
  } else if (is(m_btnCancel)) {
    OnCancel();
  } else if (is(m_btnNew)) {
    vq::ManagerStoreAction action(m_hWnd);  // the current gun macro, the new one and the list: one rewrite
    // At twelve names New is refused silently, and the 0 return also skips the base handler.
    if (m_listNames.GetCount() >= kMaxGunMacros) return 0;
    StopRecording();
    OnWriteMacroToIni();
    NewMacro();
  } else if (is(m_btnDelete)) {
    if (!bSelected) return 0;
    StopRecording();
    DeleteMacro();
  } else if (is(m_btnRecord)) {
    // One button both starts and stops recording, chosen by the global recording flag.
    if (g_bGunRecording)
      StopRecording();
    else
      StartRecording();
  } else if (is(m_btnInsertKey) || is(m_btnInsertMouse) || is(m_btnInsertCursor)) {
    // Recording stops before the refusal check, so a refused insert still ends a recording. Each
    // insert dialog is built on the stack and read only after IDOK.
    StopRecording();
    if (StepInsertRefused()) return 0;
    if (is(m_btnInsertKey)) {
      CDlgMacroGunInsertKB dlg(this);
      if (dlg.DoModal() == IDOK) InsertKeyPair(dlg.m_strKey);
    } else if (is(m_btnInsertMouse)) {
      CDlgMacroGunInsertMouseEvent dlg(this);
      if (dlg.DoModal() == IDOK) InsertMouseButtonPair(dlg.m_nChoice);
    } else {
      CDlgMacroGunMInsertCoor dlg(this);
      if (dlg.DoModal() == IDOK) InsertCursorPair(dlg.m_strX, dlg.m_strY);
    }
  } else if (is(m_btnInsertDelay)) {
    // InsertDelay stops recording itself and checks its own limits.
    InsertDelay();
  } else if (is(m_btnDelayTick) || is(m_btnLoopTick)) {
    // Recording stops even when no gun macro is selected, and in that case the tick stays as it
    // was.
    StopRecording();
    if (!bSelected) return 0;
    if (is(m_btnDelayTick)) {
      g_bGunRecordDelay = !g_bGunRecordDelay;
    } else {
      g_bGunLoopCountOn = !g_bGunLoopCountOn;
      // The loop edit's enabled state follows the new tick value.
      m_editor.EnableLoopEdit();
    }
    ShowTickLooks();
  }
  // Handled buttons fall through to the base handler; only the early refusals return 0 without it.
  return CDialog::OnCommand(wParam, lParam);
}
