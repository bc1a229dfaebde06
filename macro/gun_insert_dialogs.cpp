/*
 * Implements the gun-macro manager's three modal insert dialogs: key capture, a choice of mouse
 * button, and a cursor displacement. Each OnInitDialog loads its skin background, returning FALSE
 * when that fails, then builds a language-dependent font and strings; each OnPaint goes through
 * PaintDialog, which draws the skin PNG and white text into the paint DC. The key dialog installs
 * a low-level keyboard hook. The hook proc writes a key name into g_strInsertKeyName and posts
 * WM_KEYCAPTURED to g_hInsertKeyDlg, and OnKeyCaptured copies that name into m_strKey. The cursor
 * dialog keeps m_ptMarker and its X and Y edits in step both ways: dragging rewrites the edits,
 * and typing moves the marker.
 */
#include "macro/gun_insert_dialogs.h"

#include <algorithm>

#include "controls/dialog_skin.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "controls/swallowed_keys.h"
#include "macro/gun_insert_key_layout.h"
#include "macro/gun_insert_mouse_layout.h"
#include "macro/keystroke_recorder.h"
#include "macro/macro_skin_paths.h"
#include "macro/manager_shared.h"
#include "platform/base/debug.h"
#include "platform/gdi/image.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "profile/key_tables.h"

// Set in OnInitDialog before the hook is installed and cleared in the destructor; the hook proc
// posts WM_KEYCAPTURED to it.
HWND g_hInsertKeyDlg = nullptr;
HHOOK g_hInsertKeyHook = nullptr;
// Written by the hook proc on every event it swallows and read by OnKeyCaptured once the posted
// message arrives, so it holds the last event's name.
CString g_strInsertKeyName;
namespace {
BOOL g_bHoverClose = FALSE, g_bHoverOk = FALSE, g_bHoverCancel = FALSE;  // the key insert's drawn buttons
}  // namespace

// Unhooks before clearing the handle, so a hook that is still live is removed rather than lost.
void vq::ResetGunInsertDialogsForTesting() {
  if (g_hInsertKeyHook) UnhookWindowsHookEx(g_hInsertKeyHook);
  g_hInsertKeyDlg = nullptr;
  g_hInsertKeyHook = nullptr;
  g_strInsertKeyName.Empty();
  g_bHoverClose = g_bHoverOk = g_bHoverCancel = FALSE;
}

namespace {

// The match is exact and case-sensitive against the whole language code, so any other spelling
// counts as no match.
bool Is(LPCWSTR code) { return AppState().m_strLanguage == CString(code); }

// The dialogs' font: "宋体" 13 px for "CHS", "黑体" 13 px for "CHT", else
// Arial 14 px (whose CJK characters come from the CJK fallback face).
void CreateDialogFont(CFont& font) {
  // CreateFont needs an empty CFont, so any earlier handle is deleted first; this lets the same
  // member be rebuilt on a second init.
  font.DeleteObject();
  const bool bChs = Is(L"CHS"), bCht = Is(L"CHT");
  font.CreateFont(bChs || bCht ? 13 : 14, 0, 0, 0, 400, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                  CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS,
                  bChs   ? L"宋体"
                  : bCht ? L"黑体"
                         : L"Arial");
}

// The background image at `file` below "skins\" of the program folder:
// sizes the window and becomes its surface; false when it is not there
// (the box shown and the dialog ended as Cancel).
bool LoadBackground(CDialog& dlg, HBITMAP& hBackground, LPCWSTR file, LPCWSTR caption) {
  // Frees any handle from an earlier load before the new one replaces it.
  if (hBackground) ::DeleteObject(hBackground);
  hBackground = vq::LoadDialogSkin(dlg, vq::MacroSkinPath(file, true), caption);
  return hBackground != nullptr;
}

// The OK and Cancel buttons of the mouse-event and cursor dialogs.
void CreateOkCancel(CWnd* pParent, CBitmapBtn& ok, CBitmapBtn& cancel, const RECT& rcOk, const RECT& rcCancel,
                    CBitmap& normal, CBitmap& down, const CString& strOk, const CString& strCancel) {
  vq::LoadMacroSkinBitmap(normal, L"MacroGunMan/Btn-normal.png");
  vq::LoadMacroSkinBitmap(down, L"MacroGunMan/Btn-down.png");
  // Both buttons are created by one loop over pointer tuples. They get control ID 0, so the
  // dialogs' OnCommand tells them apart by the HWND in lParam.
  for (auto [pButton, pRect, pText] : {std::tuple{&ok, &rcOk, &strOk}, std::tuple{&cancel, &rcCancel, &strCancel}}) {
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, *pRect, pParent, 0);
    // The 52 x 27 source rectangle matches the button rectangles, for example kCursorOk 299..351
    // by 394..421.
    pButton->SetBitmaps(CRect(0, 0, 52, 27), &normal, &down, &down, &normal);
    pButton->m_nAlign = 0;
    pButton->SetText(*pText);
  }
}

// Paints a dialog: the background, then `draw` in white over it in the
// dialog font, copied to the window in one blit.
template <typename Draw>
void PaintDialog(CWnd& wnd, HBITMAP hBackground, LPCWSTR file, CFont& font, Draw draw) {
  vq::SkinPaint paint(&wnd, hBackground);
  CDC& mem = paint.Dc();
  // The skin PNG is drawn over the background before `draw` runs, so the text lands on top of it.
  DrawPng(&mem, vq::MacroSkinPath(file), 0, 0);
  mem.SetBkMode(TRANSPARENT);
  // The previous font is put back after `draw`, before the paint DC is released.
  CFont* pOldFont = mem.SelectObject(&font);
  mem.SetTextColor(RGB(255, 255, 255));
  draw(mem);
  mem.SelectObject(pOldFont);
}

}  // namespace

// ---- The key insert ------------------------------------------------------

using namespace vq::gun_insert_key_layout;

LRESULT CALLBACK InsertKeyHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // Codes other than HC_ACTION go down the hook chain untouched.
  if (nCode != HC_ACTION) return CallNextHookEx(g_hInsertKeyHook, nCode, wParam, lParam);
  const auto* pKey = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
  // Only the up and extended bits are kept, so the injected and Alt-down bits never change which
  // key is looked up.
  const DWORD flags = pKey->flags & (LLKHF_UP | LLKHF_EXTENDED);
  CString text;
  // Every event goes to the debugger output, key-down and key-up alike.
  text.Format(L"vk code=%x,scan code=%x,key flag=%x\n", pKey->vkCode, pKey->scanCode, flags);
  OutputDebugStringW(text);
  // The key the user pressed, by its place: the one the mouse will send.
  DWORD vk = KeyAtPosition(pKey->vkCode, pKey->scanCode, flags);
  // Enter on the numeric keypad comes with the extended bit, so it gets a different code from main
  // Enter, and GetKeyStr names the two apart.
  if (vk == VK_RETURN && (flags & LLKHF_EXTENDED)) vk = 0x6C;  // "Num Enter"
  g_strInsertKeyName = GetKeyStr(vk);
  // The hook only posts and does not touch the dialog, so it returns at once; OnKeyCaptured reads
  // the global on the UI thread.
  PostMessageW(g_hInsertKeyDlg, WM_KEYCAPTURED, 0, 0);
  // Returning nonzero stops the event here, so keys pressed while choosing reach no other window.
  return 1;
}

BEGIN_MESSAGE_MAP(CDlgMacroGunInsertKB, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_MOUSEHOVER()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_KEYCAPTURED, &CDlgMacroGunInsertKB::OnKeyCaptured)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMacroGunInsertKB::CDlgMacroGunInsertKB(CWnd* pParent) : CDialog(IDD, pParent) {}

// Runs however the dialog ended, even when OnInitDialog returned early, so the keyboard hook never
// outlives the dialog.
CDlgMacroGunInsertKB::~CDlgMacroGunInsertKB() {
  if (g_hInsertKeyHook) UnhookWindowsHookEx(g_hInsertKeyHook);
  g_hInsertKeyHook = nullptr;
  g_hInsertKeyDlg = nullptr;
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CDlgMacroGunInsertKB::OnInitDialog() {
  CDialog::OnInitDialog();
  // When the background is missing, this returns before the hook is installed, so there is nothing
  // to unhook except in the destructor.
  if (!LoadBackground(*this, m_hBackground, L"MacroGunMan/box.png",
                      L"Single Key Dialog Load background image failed!!!"))
    return FALSE;
  CreateDialogFont(m_font);
  const bool bChs = Is(L"CHS"), bCht = Is(L"CHT"), bDe = Is(L"DE");
  m_strTitle = bChs || bCht || bDe ? L"插入键盘动作" : L"Insert Keyboard Key";
  m_strOk = bChs ? L"确定" : bCht ? L"確定" : bDe ? L"OK" : L"Ok";
  m_strCancel = bChs || bCht ? L"取消" : bDe ? L"Abbrechen" : L"Cancel";
  m_strPrompt = bChs   ? L"请输入键盘按键"
                : bCht ? L"請指派一個鍵盤按鍵"
                : bDe  ? L"Bitte wählen Sie eine Taste aus."
                       : L"Please assign a key";
  // The hover flags are file-scope and keep their values from an earlier dialog, so they start
  // cleared here.
  g_bHoverClose = g_bHoverOk = g_bHoverCancel = FALSE;
  // The brush is created only once, for the key-name static's background in OnCtlColor.
  if (!m_brushName.m_hObject) m_brushName.CreateSolidBrush(RGB(109, 109, 109));
  // The static is created at run time over kKeyName and first shows m_strKey as the caller left
  // it.
  m_stcKeyName.Create(m_strKey, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, kKeyName, this, IDC_GUN_KEY_NAME);
  m_stcKeyName.SetFont(&m_font);
  // The target window is set before the hook goes in, so the very first event already has
  // somewhere to post.
  g_hInsertKeyDlg = m_hWnd;
  g_hInsertKeyHook = vq::InstallKeyboardHook(&InsertKeyHookProc);
  // On failure the error code is shown and the dialog returns FALSE.
  if (!g_hInsertKeyHook) {
    CString text;
    text.Format(L"JournalRecordHook Install error code :%d\n", static_cast<int>(GetLastError()));
    MessageBox(text, nullptr, MB_OK);
    return FALSE;
  }
  m_stcKeyName.SetWindowText(m_strKey);
  return TRUE;
}

BOOL CDlgMacroGunInsertKB::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->wParam == VK_LWIN || pMsg->wParam == VK_RWIN) return TRUE;
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// m_strKey is the result that the caller reads after IDOK. Invalidate repaints the static with its
// grey brush.
LRESULT CDlgMacroGunInsertKB::OnKeyCaptured(WPARAM, LPARAM) {
  m_strKey = g_strInsertKeyName;
  m_stcKeyName.SetWindowText(m_strKey);
  m_stcKeyName.Invalidate();
  return 1;
}

// The background is not erased here, because OnPaint draws it itself.
BOOL CDlgMacroGunInsertKB::OnEraseBkgnd(CDC*) { return FALSE; }

void CDlgMacroGunInsertKB::OnPaint() {
  // The close button switches to its over image while g_bHoverClose is set. OK and Cancel share
  // one pair of images, with their own text centred on each.
  PaintDialog(*this, m_hBackground, L"MacroGunMan\\box.png", m_font, [&](CDC& dc) {
    dc.TextOut(kKeyTitleAt.x, kKeyTitleAt.y, m_strTitle);
    dc.TextOut(kKeyPromptAt.x, kKeyPromptAt.y, m_strPrompt);
    DrawPng(&dc, vq::MacroSkinPath(g_bHoverClose ? L"button-close-over.png" : L"button-close-normal.png"),
            kKeyClose.left, kKeyClose.top);
    for (auto [pRect, bHover, pText] :
         {std::tuple{&kKeyOk, g_bHoverOk, &m_strOk}, std::tuple{&kKeyCancel, g_bHoverCancel, &m_strCancel}}) {
      DrawPng(&dc,
              vq::MacroSkinPath(bHover ? L"MacroManagement\\button-cancel-over.png"
                                       : L"MacroManagement\\button-cancel-normal.png"),
              pRect->left, pRect->top);
      RECT rc = *pRect;
      dc.DrawText(*pText, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  });
}

// Only the key-name static gets white transparent text on the grey brush; every other control
// keeps the default brush.
HBRUSH CDlgMacroGunInsertKB::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (!pWnd || pWnd->m_hWnd != m_stcKeyName.m_hWnd) return hbr;
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  return m_brushName;
}

void CDlgMacroGunInsertKB::OnMouseMove(UINT nFlags, CPoint point) {
  // Inside any drawn button this asks for a hover notice, which OnMouseHover turns into flags.
  // Outside all three, the flags are cleared and the dialog repainted only when one is set, so
  // plain moves cause no repaint.
  if (::PtInRect(&kKeyClose, point) || ::PtInRect(&kKeyOk, point) || ::PtInRect(&kKeyCancel, point)) {
    vq::RequestHoverNotice(m_hWnd, 1);
  } else if (g_bHoverClose || g_bHoverOk || g_bHoverCancel) {
    g_bHoverClose = g_bHoverOk = g_bHoverCancel = FALSE;
    Invalidate(FALSE);
    UpdateWindow();
  }
  CDialog::OnMouseMove(nFlags, point);
}

// OK and Cancel exclude each other. The close flag is set on its own and cleared only by
// OnMouseMove once the pointer leaves all three buttons.
void CDlgMacroGunInsertKB::OnMouseHover(UINT, CPoint point) {
  if (::PtInRect(&kKeyClose, point)) g_bHoverClose = TRUE;
  if (::PtInRect(&kKeyOk, point)) g_bHoverOk = TRUE, g_bHoverCancel = FALSE;
  if (::PtInRect(&kKeyCancel, point)) g_bHoverCancel = TRUE, g_bHoverOk = FALSE;
  Invalidate(FALSE);
  UpdateWindow();
}

// OK is tested first, and close and Cancel both end as cancel. A press anywhere else drags the
// window.
void CDlgMacroGunInsertKB::OnLButtonDown(UINT nFlags, CPoint point) {
  if (::PtInRect(&kKeyOk, point)) {
    OnOK();
    return;
  }
  if (::PtInRect(&kKeyCancel, point) || ::PtInRect(&kKeyClose, point)) {
    OnCancel();
    return;
  }
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

// The font is deleted here, and then CDialog::OnClose ends the dialog.
void CDlgMacroGunInsertKB::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}

// ---- The mouse-button insert ---------------------------------------------

using namespace vq::gun_insert_mouse_layout;

BEGIN_MESSAGE_MAP(CDlgMacroGunInsertMouseEvent, CDialog)
ON_WM_HELPINFO()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_PAINT()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMacroGunInsertMouseEvent::CDlgMacroGunInsertMouseEvent(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgMacroGunInsertMouseEvent::~CDlgMacroGunInsertMouseEvent() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

// The choice goes back to 0 on each open, whatever the caller set before DoModal.
BOOL CDlgMacroGunInsertMouseEvent::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!LoadBackground(*this, m_hBackground, L"MacroGunMan/Insert Mouse/main.png",
                      L"Dialog Load background image failed!!!"))
    return FALSE;
  m_nChoice = 0;
  CreateDialogFont(m_font);
  // Languages other than CHS, CHT, DE and EN get empty strings in the title, the buttons and the
  // five names.
  const bool bChinese = Is(L"CHS") || Is(L"CHT"), bDe = Is(L"DE"), bEn = Is(L"EN");
  // The names follow the order of kChoiceAreas and kChoiceLabels, and m_nChoice indexes both.
  static const wchar_t* const kChinese[5] = {L"左键", L"右键", L"中键", L"前进方向键", L"后退方向键"};
  static const wchar_t* const kEnglish[5] = {L"Left", L"Right", L"Middle", L"Forward", L"Back"};
  m_strTitle = bChinese ? L"插入鼠标动作" : bDe ? L"枪械管理器" : bEn ? L"Insert Mouse Event" : L"";
  m_strOk = bChinese || bDe ? L"确定" : bEn ? L"OK" : L"";
  m_strCancel = bChinese || bDe ? L"取消" : bEn ? L"Cancel" : L"";
  for (int i = 0; i < 5; ++i) m_strChoiceName[i] = bChinese || bDe ? kChinese[i] : bEn ? kEnglish[i] : L"";
  CreateOkCancel(this, m_btnOk, m_btnCancel, kMouseOk, kMouseCancel, m_bmpNormal, m_bmpDown, m_strOk, m_strCancel);
  return TRUE;
}

// The owner-drawn buttons have ID 0, so they are matched by HWND; a zero lParam means a menu or
// accelerator, not a control.
BOOL CDlgMacroGunInsertMouseEvent::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  if (lParam != 0 && hFrom == m_btnOk.m_hWnd) OnOK();
  if (lParam != 0 && hFrom == m_btnCancel.m_hWnd) OnCancel();
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMacroGunInsertMouseEvent::PreTranslateMessage(MSG* pMsg) {
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgMacroGunInsertMouseEvent::OnHelpInfo(HELPINFO*) { return FALSE; }
BOOL CDlgMacroGunInsertMouseEvent::OnEraseBkgnd(CDC*) { return FALSE; }

// Each area that holds the point sets the choice, so the last one wins if areas overlap. The press
// then also starts a window drag, even on a choice.
void CDlgMacroGunInsertMouseEvent::OnLButtonDown(UINT nFlags, CPoint point) {
  for (int i = 0; i < 5; ++i)
    if (::PtInRect(&kChoiceAreas[i], point)) {
      m_nChoice = i;
      Invalidate(FALSE);
    }
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunInsertMouseEvent::OnPaint() {
  PaintDialog(*this, m_hBackground, L"MacroGunMan\\Insert Mouse\\main.png", m_font, [&](CDC& dc) {
    dc.TextOut(kMouseTitleAt.x, kMouseTitleAt.y, m_strTitle);
    // The range check keeps a public m_nChoice that is out of range from indexing past the five
    // areas.
    if (m_nChoice >= 0 && m_nChoice < 5)
      DrawPng(&dc, vq::MacroSkinPath(L"MacroGunMan\\Insert Mouse\\Selector.png"), kChoiceAreas[m_nChoice].left,
              kChoiceAreas[m_nChoice].top);
    for (int i = 0; i < 5; ++i) {
      RECT rc = kChoiceLabels[i];
      dc.DrawText(m_strChoiceName[i], &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
  });
}

void CDlgMacroGunInsertMouseEvent::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}

// ---- The cursor insert ---------------------------------------------------

using namespace vq::gun_insert_cursor_layout;

BEGIN_MESSAGE_MAP(CDlgMacroGunMInsertCoor, CDialog)
ON_WM_ERASEBKGND()
ON_WM_HELPINFO()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_EN_CHANGE(IDC_GUN_CURSOR_X, &CDlgMacroGunMInsertCoor::OnChangeX)
ON_EN_CHANGE(IDC_GUN_CURSOR_Y, &CDlgMacroGunMInsertCoor::OnChangeY)
ON_WM_CLOSE()
END_MESSAGE_MAP()

CDlgMacroGunMInsertCoor::CDlgMacroGunMInsertCoor(CWnd* pParent) : CDialog(IDD, pParent) {}

CDlgMacroGunMInsertCoor::~CDlgMacroGunMInsertCoor() {
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

// DDX_Control ties the template's edits to m_editX and m_editY. This runs inside
// CDialog::OnInitDialog, so the edits can be used from the next step on.
void CDlgMacroGunMInsertCoor::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_GUN_CURSOR_X, m_editX);
  DDX_Control(pDX, IDC_GUN_CURSOR_Y, m_editY);
}

BOOL CDlgMacroGunMInsertCoor::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!LoadBackground(*this, m_hBackground, L"MacroGunMan/Insert Cursor/main.png",
                      L"Dialog Load background image failed!!!"))
    return FALSE;
  // The marker starts at zero. Each SetWindowText below sends EN_CHANGE, and OnChangeAxis maps "0"
  // back to that same point.
  m_ptMarker = kGunCursorZero;
  m_editX.SetWindowText(L"0");
  m_editY.SetWindowText(L"0");
  CreateDialogFont(m_font);
  const bool bChinese = Is(L"CHS") || Is(L"CHT"), bLatin = Is(L"DE") || Is(L"EN");
  m_strTitle = bChinese ? L"插入光标位移" : bLatin ? L"Insert Cursor Displacements" : L"";
  m_strOk = bChinese ? L"确定" : bLatin ? L"OK" : L"";
  m_strCancel = bChinese ? L"取消" : bLatin ? L"Cancel" : L"";
  if (!m_brush.m_hObject) m_brush.CreateSolidBrush(RGB(109, 109, 109));
  CreateOkCancel(this, m_btnOk, m_btnCancel, kCursorOk, kCursorCancel, m_bmpNormal, m_bmpDown, m_strOk, m_strCancel);
  // The template edits are moved onto the fields that main.png draws for them.
  m_editX.MoveWindow(&kCursorEditX);
  m_editY.MoveWindow(&kCursorEditY);
  m_editX.SetFont(&m_font);
  m_editY.SetFont(&m_font);
  return TRUE;
}

// The edit texts are copied into m_strX and m_strY before OnOK, because the edit windows are gone
// once DoModal returns.
BOOL CDlgMacroGunMInsertCoor::OnCommand(WPARAM wParam, LPARAM lParam) {
  const HWND hFrom = reinterpret_cast<HWND>(lParam);
  if (lParam != 0 && hFrom == m_btnOk.m_hWnd) {
    m_editX.GetWindowText(m_strX);
    m_editY.GetWindowText(m_strY);
    OnOK();
  }
  if (lParam != 0 && hFrom == m_btnCancel.m_hWnd) OnCancel();
  return CDialog::OnCommand(wParam, lParam);
}

BOOL CDlgMacroGunMInsertCoor::PreTranslateMessage(MSG* pMsg) {
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgMacroGunMInsertCoor::OnEraseBkgnd(CDC*) { return FALSE; }
BOOL CDlgMacroGunMInsertCoor::OnHelpInfo(HELPINFO*) { return FALSE; }

// Repaints the pad plus 3 pixels on the right and bottom: (80,76,335,331) becomes (80,76,338,334),
// without erasing.
void CDlgMacroGunMInsertCoor::InvalidatePad() {
  RECT rc = kGunCursorPad;
  rc.right += 3;
  rc.bottom += 3;
  InvalidateRect(&rc, FALSE);
}

// X is the marker's x minus 207, and Y is 203 minus its y, so up is positive. PtInRect keeps x in
// 80..334 and y in 76..330, which gives -127..127 on both axes. For example, (250,150) gives X 43
// and Y 53.
void CDlgMacroGunMInsertCoor::UpdateEdits() {
  CString s;
  s.Format(L"%d", static_cast<int>(m_ptMarker.x - kGunCursorZero.x));
  m_editX.SetWindowText(s);
  s.Format(L"%d", static_cast<int>(kGunCursorZero.y - m_ptMarker.y));
  m_editY.SetWindowText(s);
}

// A press inside the pad captures the mouse, so later moves and the release still arrive here. The
// marker jumps to the press point, but the edits change only on a move or the release.
void CDlgMacroGunMInsertCoor::OnLButtonDown(UINT nFlags, CPoint point) {
  if (::PtInRect(&kGunCursorPad, point)) {
    SetCapture();
    m_ptMarker = point;
    m_bDragging = 1;
    InvalidatePad();
  } else {
    // Outside the pad the press drags the window; inside it drags the
    // marker (a window move would take the capture from it).
    vq::DragByAnyPoint(*this, point);
  }
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunMInsertCoor::OnMouseMove(UINT nFlags, CPoint point) {
  // Moves outside the pad are ignored, so the marker stays on the last point inside it and the
  // edits stay within -127..127.
  if (::GetCapture() == m_hWnd && m_bDragging && ::PtInRect(&kGunCursorPad, point)) {
    m_ptMarker = point;
    UpdateEdits();
    InvalidatePad();
  }
  CDialog::OnMouseMove(nFlags, point);
}

// The release writes the final values and ends the drag, but only if this window still holds the
// capture.
void CDlgMacroGunMInsertCoor::OnLButtonUp(UINT nFlags, CPoint point) {
  if (::GetCapture() == m_hWnd) {
    UpdateEdits();
    ::ReleaseCapture();
    m_bDragging = 0;
  }
  CDialog::OnLButtonUp(nFlags, point);
}

void CDlgMacroGunMInsertCoor::OnChangeX() { OnChangeAxis(m_editX, true); }
void CDlgMacroGunMInsertCoor::OnChangeY() { OnChangeAxis(m_editY, false); }

void CDlgMacroGunMInsertCoor::OnChangeAxis(CEdit& edit, bool bX) {
  // Returns while the CEdit has no window attached yet.
  if (!edit.m_hWnd) return;
  CString text;
  edit.GetWindowText(text);
  // An empty edit or a lone "-" is left as typed so a negative number can be started, and the
  // marker keeps its last place.
  if (text.IsEmpty() || text == CString(L"-")) return;
  // _wtoi stops at the first character that is not a digit. For example, "300" gives 127 and is
  // rewritten as "127", "-0050" becomes "-50", and "abc" becomes "0".
  const int value = std::clamp(_wtoi(text), -127, 127);
  CString formatted;
  formatted.Format(L"%d", value);
  // For Y, a typed 50 puts the marker at y 153, above the zero point at 203.
  if (bX)
    m_ptMarker.x = value + kGunCursorZero.x;
  else
    m_ptMarker.y = kGunCursorZero.y - value;
  // The nested call sees text equal to formatted and writes nothing, so the recursion is one level
  // deep.
  if (text != formatted) edit.SetWindowText(formatted);  // runs this again
  CString now;
  edit.GetWindowText(now);
  // The caret is put at the end of the text so typing carries on after any rewrite.
  edit.SetSel(now.GetLength(), now.GetLength());
  InvalidatePad();
}

void CDlgMacroGunMInsertCoor::OnPaint() {
  PaintDialog(*this, m_hBackground, L"MacroGunMan\\Insert Cursor\\main.png", m_font, [&](CDC& dc) {
    dc.TextOut(kCursorTitleAt.x, kCursorTitleAt.y, m_strTitle);
    dc.TextOut(kCursorXLabelAt.x, kCursorXLabelAt.y, L"X");
    dc.TextOut(kCursorYLabelAt.x, kCursorYLabelAt.y, L"Y");
    // The marker image is drawn with its top-left corner at m_ptMarker.
    DrawPng(&dc, vq::MacroSkinPath(L"MacroGunMan\\Insert Cursor\\Select.png"), m_ptMarker.x, m_ptMarker.y);
  });
}

// Edits and statics get white transparent text in the dialog font on the grey brush; other kinds
// of control keep the default.
HBRUSH CDlgMacroGunMInsertCoor::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor != CTLCOLOR_EDIT && nCtlColor != CTLCOLOR_STATIC) return hbr;
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(&m_font);
  return m_brush;
}

void CDlgMacroGunMInsertCoor::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}
