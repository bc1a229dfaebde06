// The key-capture dialog: its texts by language, its set-up, the keyboard
// hook that feeds it, its painting from the skin and its three drawn areas.
#include "app/key_capture.h"

#include <tuple>

#include "app/application.h"
#include "controls/dialog_skin.h"
#include "controls/drawn_areas.h"
#include "controls/keyboard_hook.h"
#include "controls/png_draw.h"
#include "controls/skin_paint.h"
#include "controls/swallowed_keys.h"
#include "platform/base/sysinfoapi.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "texts/ui_text_table.h"

// ---- the dialog's globals ------------------------------------------------------

CString g_strSingleKeyName;
HWND g_hSingleKeyDlg = nullptr;
HHOOK g_hSingleKeyHook = nullptr;
int g_nSingleKeyHoverClose = 0;
int g_nSingleKeyHoverOk = 0;
int g_nSingleKeyHoverCancel = 0;

void vq::ResetKeyCaptureForTesting() {
  if (g_hSingleKeyHook) UnhookWindowsHookEx(g_hSingleKeyHook);
  g_strSingleKeyName.Empty();
  g_hSingleKeyDlg = nullptr;
  g_hSingleKeyHook = nullptr;
  g_nSingleKeyHoverClose = 0;
  g_nSingleKeyHoverOk = 0;
  g_nSingleKeyHoverCancel = 0;
}

namespace {

// The texts of the OK area, the Cancel area and the prompt, by language
// (UiLanguage order: EN, CHS, CHT, DE); a code that is none of the four
// takes the English texts.
struct SingleKeyTexts {
  const wchar_t* ok;
  const wchar_t* cancel;
  const wchar_t* prompt;
};
// clang-format off
constexpr SingleKeyTexts kTexts[UI_LANG_COUNT] = {
    {L"Ok",   L"Cancel",    L"Please assign a key"},
    {L"确定", L"取消",      L"请输入一个按键"},
    {L"確定", L"取消",      L"請指派一個鍵盤按鍵"},
    {L"OK",   L"Abbrechen", L"Bitte wählen Sie eine Taste aus."},
};
// clang-format on

constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

// The drawn areas, in the order of m_areas.
enum DrawnArea { kCloseArea, kOkArea, kCancelArea };

}  // namespace

BEGIN_MESSAGE_MAP(CSingleDialog, CDialog)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_MOUSEHOVER()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_SINGLEKEY_CAPTURED, &CSingleDialog::OnKeyCaptured)
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CSingleDialog::CSingleDialog(CWnd* pParent)
    : CDialog(IDD, pParent),
      m_areas(*this,
              {{&g_rcSingleKeyClose, &g_nSingleKeyHoverClose},
               {&g_rcSingleKeyOk, &g_nSingleKeyHoverOk, &g_nSingleKeyHoverCancel},
               {&g_rcSingleKeyCancel, &g_nSingleKeyHoverCancel, &g_nSingleKeyHoverOk}},
              1, vq::DrawnAreas::Repaint::kWindowNow) {}

CSingleDialog::~CSingleDialog() {
  UnhookWindowsHookEx(g_hSingleKeyHook);
  g_hSingleKeyHook = nullptr;
  if (m_hBackground) ::DeleteObject(m_hBackground);
}

BOOL CSingleDialog::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  // 2..3. The skin image gives the window its size and its surface;
  //       without it the window ends as Cancel does.
  m_hBackground = vq::LoadDialogSkin(*this, vq::ProgramFolderPath(L"skins/single-key.png"),
                                     L"Single Key Dialog Load background image failed!!!");
  if (!m_hBackground) return FALSE;
  // 4. The font.
  const CString& strLanguage = AppState().m_strLanguage;
  const wchar_t* face = L"Arial";
  int nHeight = 14;
  if (strLanguage == CString(L"CHS")) {
    const DWORD dwVersion = GetVersion();
    face = LOBYTE(LOWORD(dwVersion)) == 6 && HIBYTE(LOWORD(dwVersion)) == 2 ? L"黑体" : L"宋体";
    nHeight = 13;
  } else if (strLanguage == CString(L"CHT")) {
    face = L"黑体";
    nHeight = 13;
  }
  m_font.CreateFont(nHeight, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                    DEFAULT_QUALITY, FF_SWISS, face);
  m_fontNarrow.CreateFont(nHeight - 3, 0, 0, 0, 400, FALSE, FALSE, FALSE, 0, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, FF_SWISS, face);
  m_brushField.CreateSolidBrush(RGB(255, 255, 255));
  // 5.
  LoadLanguageTexts();
  // 6. The key field.
  m_stcKeyName.Create(m_strKey, WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, g_rcSingleKeyField, this,
                      IDC_SINGLEKEY_NAME);
  // 7.
  g_hSingleKeyDlg = m_hWnd;
  // 8. The hook; refused, the dialog runs without capture.
  g_hSingleKeyHook = vq::InstallKeyboardHook(*this, SingleKeyHookProc);
  if (!g_hSingleKeyHook) return FALSE;
  m_stcKeyName.SetWindowText(m_strKey);
  return TRUE;
}

void CSingleDialog::LoadLanguageTexts() {
  const int nLanguage = UiLanguageOfCode(AppState().m_strLanguage);
  const SingleKeyTexts& texts = kTexts[nLanguage < 0 ? UI_LANG_EN : nLanguage];
  m_strOk = texts.ok;
  m_strCancel = texts.cancel;
  m_strPrompt = texts.prompt;
}

LRESULT CALLBACK SingleKeyHookProc(int nCode, WPARAM wParam, LPARAM lParam) {
  if (nCode != HC_ACTION) return CallNextHookEx(g_hSingleKeyHook, nCode, wParam, lParam);
  vq::PostHookedKeyName(*reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), g_strSingleKeyName, g_hSingleKeyDlg,
                        WM_SINGLEKEY_CAPTURED);
  return 1;
}

LRESULT CSingleDialog::OnKeyCaptured(WPARAM, LPARAM) {
  m_strKey = g_strSingleKeyName;
  m_stcKeyName.SetWindowText(m_strKey);
  m_stcKeyName.Invalidate();
  return 1;
}

void CSingleDialog::OnPaint() {
  // 1. The surface.
  vq::SkinPaint paint(this, m_hBackground);
  CDC& dc = paint.Dc();
  // 2.
  DrawPng(&dc, vq::ProgramFolderPath(L"Skins\\/single-key.png"), 0, 0);
  // 3. The prompt.
  dc.SetBkMode(TRANSPARENT);
  CFont* pOldFont = dc.SelectObject(&m_font);
  dc.SetTextColor(RGB(255, 255, 255));
  RECT rc = g_rcSingleKeyPrompt;
  dc.DrawText(m_strPrompt, &rc, kCentred);
  // 4. The close area.
  DrawPng(&dc,
          g_nSingleKeyHoverClose ? vq::ProgramFolderPath(L"Skins\\/button-close-over.png")
                                 : vq::ProgramFolderPath(L"Skins\\button-close-normal.png"),
          g_rcSingleKeyClose.left, g_rcSingleKeyClose.top);
  // 5. OK and Cancel, both on the Cancel images.
  for (auto [pArea, nHover, pText] : {std::tuple{&g_rcSingleKeyOk, g_nSingleKeyHoverOk, &m_strOk},
                                      std::tuple{&g_rcSingleKeyCancel, g_nSingleKeyHoverCancel, &m_strCancel}}) {
    DrawPng(&dc,
            nHover ? vq::ProgramFolderPath(L"Skins\\/MacroManagement/button-cancel-over.png")
                   : vq::ProgramFolderPath(L"Skins\\MacroManagement\\button-cancel-normal.png"),
            pArea->left, pArea->top);
    dc.SetTextColor(RGB(255, 255, 255));
    RECT rcArea = *pArea;
    // A text wider than its area (with a little margin) takes the
    // narrower font rather than running over the button's edges.
    const bool bNarrow = dc.GetTextExtent(*pText).cx > rcArea.right - rcArea.left - 4;
    if (bNarrow) dc.SelectObject(&m_fontNarrow);
    dc.DrawText(*pText, &rcArea, kCentred);
    if (bNarrow) dc.SelectObject(&m_font);
  }
  dc.SelectObject(pOldFont);
}

HBRUSH CSingleDialog::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (nCtlColor != CTLCOLOR_STATIC) return hbr;
  pDC->SetTextColor(RGB(0, 0, 0));
  pDC->SetBkMode(TRANSPARENT);
  pDC->SelectObject(&m_font);
  return m_brushField;
}

void CSingleDialog::OnMouseMove(UINT nFlags, CPoint point) {
  m_areas.OnMouseMove(point);
  CDialog::OnMouseMove(nFlags, point);
}

void CSingleDialog::OnMouseHover(UINT, CPoint point) { m_areas.OnMouseHover(point); }

BOOL CSingleDialog::OnEraseBkgnd(CDC*) { return TRUE; }

void CSingleDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  const int nArea = m_areas.At(point);
  if (nArea == kOkArea)
    OnOK();
  else if (nArea == kCancelArea || nArea == kCloseArea)
    OnCancel();
  vq::DragByAnyPoint(*this, point);
  CDialog::OnLButtonDown(nFlags, point);
}

BOOL CSingleDialog::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->wParam == VK_LWIN || pMsg->wParam == VK_RWIN) return TRUE;
  if (vq::IsSwallowedDialogKey(*pMsg)) return TRUE;
  return CDialog::PreTranslateMessage(pMsg);
}
