/*
 * Runs the DPI panel: six stages, each with a code in g_Profile.m_abyDpiCode shown as a slider
 * position and as a DPI text, an on/off flag and an RGB colour. DpiCodeToText and DpiTextToCode
 * convert between a code and its text, and CommitStageEdit uses both as a round trip, so a typed
 * value is stored as the nearest code at or below it. g_nDpiEditStage records which value edit a
 * double click opened; a click or Enter commits it, while a slider release or SyncSliders drops
 * it. Every handler reads and writes g_Profile directly, and each repaint draws the boxes and
 * switches from it.
 */
#include "panels/dpi_setting.h"

#include <cwchar>

#include "controls/png_draw.h"
#include "platform/gdi/image.h"
#include "platform/mfc/afxdlgs.h"
#include "profile/profile_settings.h"

// clang-format off
const RECT g_rcDpiSlider[6]    = {{25, 3, 32, 173},    {61, 3, 68, 173},    {97, 3, 104, 173},
                                  {133, 3, 140, 173},  {169, 3, 176, 173},  {205, 3, 212, 173}};
// The value text is drawn and double-clicked inside g_rcDpiValueBox; g_rcDpiValueEdit, a few
// pixels taller, is where the edit control opens over it.
const RECT g_rcDpiValueBox[6]  = {{20, 182, 45, 193},  {55, 182, 80, 193},  {92, 182, 117, 193},
                                  {128, 182, 153, 193}, {164, 182, 189, 193}, {200, 182, 225, 193}};
const RECT g_rcDpiValueEdit[6] = {{20, 179, 45, 196},  {55, 179, 80, 196},  {92, 179, 117, 196},
                                  {128, 179, 153, 196}, {164, 179, 189, 196}, {200, 179, 225, 196}};
const RECT g_rcDpiSwitch[6]    = {{25, 202, 35, 211},  {61, 202, 71, 211},  {97, 202, 107, 211},
                                  {133, 202, 143, 211}, {169, 202, 179, 211}, {205, 202, 215, 211}};
const RECT g_rcDpiSwatch[6]    = {{25, 215, 35, 225},  {61, 215, 71, 225},  {97, 215, 107, 225},
                                  {133, 215, 143, 225}, {169, 215, 179, 225}, {205, 215, 215, 225}};
// clang-format on

int g_nDpiEditStage = -1;

namespace vq {
void ResetDpiSettingForTesting() { g_nDpiEditStage = -1; }
}  // namespace vq

namespace {

constexpr int kStages = 6;
// Code 0 (100 DPI) lies below this range, so SyncSliders shows it at position 1.
constexpr int kMinCode = 1;  // the sliders' range
constexpr int kMaxCode = 54;

CString Decimal(int v) {
  CString s;
  s.Format(L"%d", v);
  return s;
}

}  // namespace

// Codes 0..49 go up by 100 from 100 DPI and codes 50..54 by 200 from 5200. For example, code 49
// gives "5000", 50 gives "5200" and 54 gives "6000"; any higher code gives an empty text.
CString DpiCodeToText(int nStage) {
  const int code = g_Profile.m_abyDpiCode[nStage];
  if (code < 50) return Decimal((code + 1) * 100);
  if (code <= 54) return Decimal(5200 + (code - 50) * 200);
  return CString();
}

// Works from the value's hundreds q by integer division. q 1..50 maps to q-1, q 51..53 all map to
// 50, and q 54..61 map to 51+(q-54)/2, rounded down. For example, "5500" gives q 55 and code 51
// ("5400"). Text without leading digits, q 0 or q above 61 gives code 0.
BYTE DpiTextToCode(const CString& strText) {
  const int q = static_cast<int>(std::wcstol(static_cast<LPCWSTR>(strText), nullptr, 10)) / 100;
  if (q < 1) return 0;
  if (q <= 50) return static_cast<BYTE>(q - 1);
  if (q <= 53) return 50;
  if (q <= 61) return static_cast<BYTE>(51 + (q - 54) / 2);
  return 0;
}

BEGIN_MESSAGE_MAP(CDlgDPISetting, vq::SettingPanel)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(WM_MARKER_CHANGED, &CDlgDPISetting::OnMarkerChanged)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CDlgDPISetting::CDlgDPISetting() : SettingPanel(IDD, L"Skins\\DPISetting\\BK_DPISetting.png") {}

CDlgDPISetting::~CDlgDPISetting() = default;

// The controls must exist before SyncSliders, which positions the sliders and hides the edits.
BOOL CDlgDPISetting::OnInitDialog() {
  SettingPanel::OnInitDialog();
  CreateStageControls();
  SyncSliders();
  return TRUE;
}

void CDlgDPISetting::CreateStageControls() {
  // 1. The 10-pixel font.
  vq::CreatePanelFont(m_font, 10);
  // 2. The empty and the filled track, once each.
  for (auto [pBitmap, relative] : {std::pair{&m_bmpTrack, L"\\skins\\DPISetting\\DPIStage\\0.png"},
                                   std::pair{&m_bmpFill, L"\\skins\\DPISetting\\DPIStage\\164.png"}}) {
    CImage image;
    // A skin that fails to load leaves its bitmap unattached, and the sliders still receive it.
    if (image.Load(SkinPath(relative)) == S_OK) pBitmap->Attach(image.Detach());
  }
  // OnCtlColor returns this brush for the value edits.
  m_brushEdit.CreateSolidBrush(RGB(40, 40, 40));
  for (int i = 0; i < kStages; ++i) {
    // 3. The sliders.
    m_markerStage[i].Create(g_rcDpiSlider[i], this, IDC_DPI_SLIDER_1 + i);
    m_markerStage[i].SetBitmaps(CRect(0, 0, 7, 169), &m_bmpTrack, &m_bmpFill);
    m_markerStage[i].m_nMin = kMinCode;
    m_markerStage[i].m_nMax = kMaxCode;
    // 4. The swatches.
    m_staticSwatch[i].Create(L"", WS_CHILD | WS_VISIBLE | SS_CENTER, g_rcDpiSwatch[i], this, IDC_DPI_SWATCH_1 + i);
    // 5. The value edits, hidden.
    m_editStage[i].Create(WS_CHILD | WS_VISIBLE | ES_NUMBER | ES_AUTOHSCROLL | ES_CENTER, g_rcDpiValueEdit[i], this,
                          IDC_DPI_EDIT_1 + i);
    // Five characters hold any clamped value up to "6000"; ES_NUMBER keeps the input to digits.
    m_editStage[i].SetLimitText(5);
    // The edit is created visible and then hidden; only a double click on its value box shows it.
    m_editStage[i].ShowWindow(SW_HIDE);
  }
}

void CDlgDPISetting::HideValueEdits() {
  for (CEdit& edit : m_editStage) edit.ShowWindow(SW_HIDE);
}

void CDlgDPISetting::PaintContent(CDC& dc) {
  for (int i = 0; i < kStages; ++i) {
    DrawPng(&dc, SkinPath(L"Skins\\DPISetting\\BK-DPIValue.png"), g_rcDpiValueBox[i].left, g_rcDpiValueBox[i].top);
    RECT rcBox = g_rcDpiValueBox[i];
    // DrawText takes a non-const rectangle, so the table entry is copied first.
    dc.DrawText(DpiCodeToText(i), &rcBox, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    DrawPng(&dc, SkinPath(g_Profile.m_abyDpiStageOn[i] ? L"Skins\\Enable.png" : L"Skins\\Disable.png"),
            g_rcDpiSwitch[i].left, g_rcDpiSwitch[i].top);
  }
}

void CDlgDPISetting::OnLButtonDown(UINT nFlags, CPoint point) {
  // 1. The pending stage is committed; every edit closes.
  for (int i = 0; i < kStages; ++i) {
    // Committing first stores the typed text for a click anywhere. CommitStageEdit also hides
    // every edit and resets g_nDpiEditStage, so this loop commits at most once.
    if (g_nDpiEditStage == i) CommitStageEdit(i);
    m_editStage[i].ShowWindow(SW_HIDE);
  }
  // 2. The switches; all six stages may be off.
  for (int i = 0; i < kStages; ++i) {
    if (!::PtInRect(&g_rcDpiSwitch[i], point)) continue;
    // Any nonzero flag other than 1 also toggles to 0.
    g_Profile.m_abyDpiStageOn[i] = g_Profile.m_abyDpiStageOn[i] == 0 ? 1 : 0;
    InvalidateRect(&g_rcDpiSwitch[i], FALSE);
  }
  // 3. The swatch of a stage that is on opens the colour dialog.
  for (int i = 0; i < kStages; ++i) {
    // A swatch ignores clicks unless its stage flag is exactly 1.
    if (!::PtInRect(&g_rcDpiSwatch[i], point) || g_Profile.m_abyDpiStageOn[i] != 1) continue;
    CColorDialog dlg(0, 0, nullptr);
    if (dlg.DoModal() != IDOK) continue;
    const COLORREF clr = dlg.GetColor();
    g_Profile.m_abyStageColor[i][0] = GetRValue(clr);
    g_Profile.m_abyStageColor[i][1] = GetGValue(clr);
    g_Profile.m_abyStageColor[i][2] = GetBValue(clr);
    // Repainting the static sends WM_CTLCOLOR, where OnCtlColor builds a brush in the new colour.
    m_staticSwatch[i].Invalidate();
  }
  // 4.
  Invalidate(FALSE);
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgDPISetting::OnLButtonDblClk(UINT nFlags, CPoint point) {
  for (int i = 0; i < kStages; ++i) {
    if (!::PtInRect(&g_rcDpiValueBox[i], point)) continue;
    // The edit opens with the stage's current code text, not with any earlier typed text.
    m_astrEditText[i] = DpiCodeToText(i);
    m_editStage[i].SetWindowText(m_astrEditText[i]);
    m_editStage[i].ShowWindow(SW_SHOW);
    // A double click is preceded by a button-down, so an earlier pending edit has already been
    // committed and closed.
    g_nDpiEditStage = i;
  }
  CDialog::OnLButtonDblClk(nFlags, point);
}

void CDlgDPISetting::CommitStageEdit(int i) {
  // 1. The typed text; every commit stores its value, also one equal to
  //    an earlier commit of this or another stage.
  m_editStage[i].GetWindowText(m_astrEditText[i]);
  // 2. Its value, clamped to 100..6000.
  int v = static_cast<int>(std::wcstol(static_cast<LPCWSTR>(m_astrEditText[i]), nullptr, 10));
  // For example, "50" becomes 100 (code 0) and "9999" becomes 6000 (code 54); empty or non-numeric
  // text reads as 0 and also becomes 100.
  if (v <= 100) v = 100;
  if (v >= 6000) v = 6000;
  // 3. The code, and the DPI it stands for in the edit.
  g_Profile.m_abyDpiCode[i] = DpiTextToCode(Decimal(v));
  m_astrEditText[i] = DpiCodeToText(i);
  m_editStage[i].SetWindowText(m_astrEditText[i]);
  m_markerStage[i].SetPos(g_Profile.m_abyDpiCode[i]);
  // 4. Every edit closes; nothing is pending any more.
  HideValueEdits();
  g_nDpiEditStage = -1;
  Invalidate(FALSE);
}

void CDlgDPISetting::CommitPendingEdit() {
  // Nothing is committed without a window or with an out-of-range stage.
  if (m_hWnd && g_nDpiEditStage >= 0 && g_nDpiEditStage < kStages) CommitStageEdit(g_nDpiEditStage);
}

LRESULT CDlgDPISetting::OnMarkerChanged(WPARAM wParam, LPARAM lParam) {
  // A slider release closes the edits and drops a pending one, so that its
  // older text cannot overwrite the value just set.
  HideValueEdits();
  g_nDpiEditStage = -1;
  // lParam carries the slider's control id and wParam its new position.
  const int i = static_cast<int>(lParam) - IDC_DPI_SLIDER_1;
  if (i < 0 || i >= kStages) return 0;
  g_Profile.m_abyDpiCode[i] = static_cast<BYTE>(wParam);
  // Moving a slider switches its stage on.
  if (g_Profile.m_abyDpiStageOn[i] == 0) g_Profile.m_abyDpiStageOn[i] = 1;
  InvalidateRect(&g_rcDpiSwitch[i], FALSE);
  InvalidateRect(&g_rcDpiValueBox[i], FALSE);
  return 0;
}

void CDlgDPISetting::SyncSliders() {
  for (int i = 0; i < kStages; ++i) {
    // The clamp applies only to the slider position; g_Profile keeps a code of 0 or above 54
    // unchanged.
    int code = g_Profile.m_abyDpiCode[i];
    if (code < kMinCode) code = kMinCode;
    if (code > kMaxCode) code = kMaxCode;
    m_markerStage[i].m_nPos = code;
    m_markerStage[i].Invalidate();
    m_markerStage[i].UpdateWindow();
  }
  // The edits close without a commit, so text typed for older values cannot overwrite the synced
  // ones.
  HideValueEdits();
  g_nDpiEditStage = -1;
  Invalidate(FALSE);
}

HBRUSH CDlgDPISetting::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
  HBRUSH hbr = CDialog::OnCtlColor(pDC, pWnd, nCtlColor);
  if (!pWnd) return hbr;
  const int id = ::GetDlgCtrlID(pWnd->m_hWnd);
  if (id >= IDC_DPI_SWATCH_1 && id < IDC_DPI_SWATCH_1 + kStages) {
    const int i = id - IDC_DPI_SWATCH_1;
    const COLORREF clr =
        RGB(g_Profile.m_abyStageColor[i][0], g_Profile.m_abyStageColor[i][1], g_Profile.m_abyStageColor[i][2]);
    // m_clrSwatch holds the colour each brush was made with. The brush is rebuilt only when it is
    // missing or the stage colour has changed.
    if (!m_brushSwatch[i].m_hObject || m_clrSwatch[i] != clr) {
      m_brushSwatch[i].DeleteObject();
      m_brushSwatch[i].CreateSolidBrush(clr);
      m_clrSwatch[i] = clr;
    }
    pDC->SetBkMode(TRANSPARENT);
    return m_brushSwatch[i];
  }
  // Value edits get white text on black in the 10-pixel font, with the dark grey brush.
  if (id >= IDC_DPI_EDIT_1 && id < IDC_DPI_EDIT_1 + kStages) {
    pDC->SetTextColor(RGB(255, 255, 255));
    pDC->SetBkColor(RGB(0, 0, 0));
    pDC->SelectObject(&m_font);
    return m_brushEdit;
  }
  return hbr;
}

BOOL CDlgDPISetting::PreTranslateMessage(MSG* pMsg) {
  switch (pMsg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
      // Enter is swallowed in every key message, so the dialog's default handling never sees it;
      // with no focused edit it does nothing.
      if (pMsg->wParam == VK_RETURN) {
        // Enter takes the typed value of the edit that has the focus.
        for (int i = 0; i < kStages; ++i)
          if (::GetFocus() == m_editStage[i].m_hWnd) CommitStageEdit(i);
        return TRUE;
      }
      // Space, Escape and F1 are discarded before the dialog's default handling.
      if (pMsg->wParam == VK_SPACE || pMsg->wParam == VK_ESCAPE || pMsg->wParam == VK_F1) return TRUE;
      break;
    default: break;
  }
  return CDialog::PreTranslateMessage(pMsg);
}
