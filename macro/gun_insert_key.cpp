/*
 * Implements the key insert dialog. While it is open, a low-level keyboard hook catches each
 * keyboard event, and PostHookedKeyName writes its name into g_strInsertKeyName and posts
 * WM_KEYCAPTURED to g_hInsertKeyDlg. OnKeyCaptured then copies that name into m_strKey for the
 * caller. OnInitDialog loads the skin, sets the language strings, creates the key-name static and
 * installs the hook, and the destructor removes it. Hover and clicks on the drawn close, OK and
 * Cancel buttons go through m_areas, which is built over the three file-scope hover flags that
 * OnPaint reads.
 */
#include "macro/gun_insert_key.h"

#include <tuple>

#include "controls/drawn_areas.h"
#include "controls/keyboard_hook.h"
#include "controls/png_draw.h"
#include "controls/swallowed_keys.h"
#include "macro/gun_insert_common.h"
#include "macro/gun_insert_key_layout.h"
#include "macro/macro_skin_paths.h"
#include "platform/user/winuser.h"

// Set before the hook is installed and cleared in the destructor; the hook proc posts to it.
HWND g_hInsertKeyDlg = nullptr;
HHOOK g_hInsertKeyHook = nullptr;
// Overwritten by each swallowed event, so OnKeyCaptured shows the last one.
CString g_strInsertKeyName;
namespace {
BOOL g_bHoverClose = FALSE, g_bHoverOk = FALSE, g_bHoverCancel = FALSE;  // the key insert's drawn buttons
}  // namespace

// Unhooks before the handle is cleared, so a hook that is still live is removed rather than lost.
void vq::ResetGunInsertKeyForTesting() {
  if (g_hInsertKeyHook) UnhookWindowsHookEx(g_hInsertKeyHook);
  g_hInsertKeyDlg = nullptr;
  g_hInsertKeyHook = nullptr;
  g_strInsertKeyName.Empty();
  g_bHoverClose = g_bHoverOk = g_bHoverCancel = FALSE;
}

using namespace vq::gun_insert_key_layout;

namespace {
// The drawn areas, in the order of m_areas.
enum DrawnArea { kCloseArea, kOkArea, kCancelArea };
}  // namespace

LRESULT CALLBACK InsertKeyHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  // Codes other than HC_ACTION go down the hook chain untouched.
  if (nCode != HC_ACTION) return CallNextHookEx(g_hInsertKeyHook, nCode, wParam, lParam);
  vq::PostHookedKeyName(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), g_strInsertKeyName, g_hInsertKeyDlg,
                        WM_KEYCAPTURED);
  // Returning nonzero stops every hooked event, so keys pressed while choosing reach no other
  // window.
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

CDlgMacroGunInsertKB::CDlgMacroGunInsertKB(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_areas(*this,
              {{&kKeyClose, &g_bHoverClose},
               {&kKeyOk, &g_bHoverOk, &g_bHoverCancel},
               {&kKeyCancel, &g_bHoverCancel, &g_bHoverOk}},
              1, vq::DrawnAreas::Repaint::kWindowNow) {}

// Runs however the dialog ended, even after an early FALSE from OnInitDialog, so the hook never
// outlives the dialog.
CDlgMacroGunInsertKB::~CDlgMacroGunInsertKB() {
  if (g_hInsertKeyHook) UnhookWindowsHookEx(g_hInsertKeyHook);
  g_hInsertKeyHook = nullptr;
  g_hInsertKeyDlg = nullptr;
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CDlgMacroGunInsertKB::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!vq::LoadInsertDialogBackground(*this, m_hBackground, L"MacroGunMan/box.png",
                                      L"Single Key Dialog Load background image failed!!!"))
    return FALSE;
  vq::CreateInsertDialogFont(m_font);
  const bool bChs = vq::IsLanguage(L"CHS"), bCht = vq::IsLanguage(L"CHT"), bDe = vq::IsLanguage(L"DE");
  m_strTitle = bChs || bCht || bDe ? L"插入键盘动作" : L"Insert Keyboard Key";
  m_strOk = bChs ? L"确定" : bCht ? L"確定" : bDe ? L"OK" : L"Ok";
  m_strCancel = bChs || bCht ? L"取消" : bDe ? L"Abbrechen" : L"Cancel";
  m_strPrompt = bChs   ? L"请输入键盘按键"
                : bCht ? L"請指派一個鍵盤按鍵"
                : bDe  ? L"Bitte wählen Sie eine Taste aus."
                       : L"Please assign a key";
  // The hover flags are file-scope and keep values from an earlier dialog, so they are cleared on
  // each open.
  m_areas.ClearHover();
  if (!m_brushName.m_hObject) m_brushName.CreateSolidBrush(RGB(109, 109, 109));
  m_stcKeyName.Create(m_strKey, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, kKeyName, this,
                      IDC_GUN_KEY_NAME);
  m_stcKeyName.SetFont(&m_font);
  // The target window is set before the hook goes in, so the first event already has somewhere to
  // post.
  g_hInsertKeyDlg = m_hWnd;
  g_hInsertKeyHook = vq::InstallKeyboardHook(*this, &InsertKeyHookProc);
  // A failed install ends the dialog's init with FALSE and shows nothing here.
  if (!g_hInsertKeyHook) return FALSE;
  m_stcKeyName.SetWindowText(m_strKey);
  return TRUE;
}

BOOL CDlgMacroGunInsertKB::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->wParam == VK_LWIN || pMsg->wParam == VK_RWIN) return TRUE;
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}

// m_strKey is the result the caller reads after IDOK; Invalidate repaints the static with its grey
// brush.
LRESULT CDlgMacroGunInsertKB::OnKeyCaptured(WPARAM, LPARAM) {
  m_strKey = g_strInsertKeyName;
  m_stcKeyName.SetWindowText(m_strKey);
  m_stcKeyName.Invalidate();
  return 1;
}

BOOL CDlgMacroGunInsertKB::OnEraseBkgnd(CDC*) { return FALSE; }

void CDlgMacroGunInsertKB::OnPaint() {
  vq::PaintInsertDialog(*this, m_hBackground, L"MacroGunMan\\box.png", m_font, [&](CDC& dc) {
    dc.TextOut(kKeyTitleAt.x, kKeyTitleAt.y, m_strTitle);
    dc.TextOut(kKeyPromptAt.x, kKeyPromptAt.y, m_strPrompt);
    // OK and Cancel share one pair of button images, each with its own centred text, and each
    // picks its image from its hover flag.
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

HBRUSH CDlgMacroGunInsertKB::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  // Only the key-name static gets white transparent text on the grey brush.
  if (!pWnd || pWnd->m_hWnd != m_stcKeyName.m_hWnd) return hbr;
  pDC->SetTextColor(RGB(255, 255, 255));
  pDC->SetBkMode(TRANSPARENT);
  return m_brushName;
}

void CDlgMacroGunInsertKB::OnMouseMove(UINT nFlags, CPoint point) {
  m_areas.OnMouseMove(point);
  CDialog::OnMouseMove(nFlags, point);
}

void CDlgMacroGunInsertKB::OnMouseHover(UINT, CPoint point) { m_areas.OnMouseHover(point); }

void CDlgMacroGunInsertKB::OnLButtonDown(UINT nFlags, CPoint point) {
  // The area indices follow the order of the list passed to m_areas, which matches DrawnArea. Any
  // other result falls through to a window drag.
  const int nArea = m_areas.At(point);
  if (nArea == kOkArea) {
    OnOK();
    return;
  }
  if (nArea == kCancelArea || nArea == kCloseArea) {
    OnCancel();
    return;
  }
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMacroGunInsertKB::OnClose() {
  m_font.DeleteObject();
  CDialog::OnClose();
}
