/*
 * Runs the scroll-speed panel: a numeric edit for the line count, plus radio images and arrows
 * painted on the surface. A nonzero page byte in g_Profile means one-screen mode. Clicks and edit
 * changes write g_Profile at once, and ShowMode and ShowLines push it back into the edit.
 * PaintContent resets the rectangles that OnLButtonDown hit-tests.
 */
#include "panels/wheel_speed.h"

#include <cwchar>

#include "controls/png_draw.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

namespace {
// The upper bound both for the up arrow and for typed values; the lower bound is 1.
constexpr int kMaxLines = 100;
}  // namespace

BEGIN_MESSAGE_MAP(CDlgMouseWheelSpeed, vq::SettingPanel)
ON_WM_LBUTTONDOWN()
ON_EN_CHANGE(IDC_WHEEL_LINES, &CDlgMouseWheelSpeed::OnChangeLines)
END_MESSAGE_MAP()

CDlgMouseWheelSpeed::CDlgMouseWheelSpeed() : SettingPanel(IDD, L"Skins\\MouseAttribute\\BK_ScrollSpeed.png") {}

BOOL CDlgMouseWheelSpeed::OnInitDialog() {
  SettingPanel::OnInitDialog();
  InitControls();
  return TRUE;
}

void CDlgMouseWheelSpeed::InitControls() {
  vq::CreatePanelFont(m_font, 13);
  m_rcEdit = vq::wheel_speed_layout::kLinesEdit;
  m_editLines.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | ES_NUMBER | ES_CENTER, m_rcEdit, this, IDC_WHEEL_LINES);
  // The panel's font: the dialog font's line would not fit the edit's 14 pixels.
  m_editLines.SetFont(&m_font);
  m_editLines.ShowWindow(SW_SHOW);
  ShowMode();
}

void CDlgMouseWheelSpeed::ShowMode() {
  if (g_Profile.m_byWheelScrollPage != 0) {
    m_editLines.EnableWindow(FALSE);
    // Setting the text raises EN_CHANGE, but OnChangeLines returns early in this mode, so the "0"
    // never reaches m_byWheelLines.
    m_editLines.SetWindowText(L"0");
  } else {
    m_editLines.EnableWindow(TRUE);
    ShowLines();
  }
}

void CDlgMouseWheelSpeed::ShowLines() {
  m_strLines.Format(L"%d", static_cast<int>(g_Profile.m_byWheelLines));
  // In lines mode this text change re-enters OnChangeLines, which turns a stored count outside
  // 1..100, such as 0 or 150, into 1.
  m_editLines.SetWindowText(m_strLines);
}

void CDlgMouseWheelSpeed::UpdateFromSettings() {
  ShowMode();
  Repaint();
}

void CDlgMouseWheelSpeed::IncreaseLines() {
  if (g_Profile.m_byWheelLines < kMaxLines) ++g_Profile.m_byWheelLines;
  ShowLines();
}

void CDlgMouseWheelSpeed::DecreaseLines() {
  if (g_Profile.m_byWheelLines > 1) --g_Profile.m_byWheelLines;
  ShowLines();
}

void CDlgMouseWheelSpeed::PaintContent(CDC& dc) {
  // 1. The radios' and arrows' places, from the edit's.
  m_rcLinesRadio = vq::wheel_speed_layout::kLinesRadio;
  m_rcPageRadio = vq::wheel_speed_layout::kPageRadio;
  m_rcArrowUp = vq::wheel_speed_layout::ArrowUpOf(m_rcEdit);
  m_rcArrowDown = vq::wheel_speed_layout::ArrowDownOf(m_rcEdit);
  // 2. The radios: one screen lit only for a page byte of exactly 1.
  const bool bPage = g_Profile.m_byWheelScrollPage == 1;
  const CString strEnable = SkinPath(L"Skins\\MouseAttribute\\ScrollSpeed\\Enable.png");
  const CString strDisable = SkinPath(L"Skins\\MouseAttribute\\ScrollSpeed\\Disable.png");
  DrawPng(&dc, bPage ? strEnable : strDisable, m_rcPageRadio.left, m_rcPageRadio.top);
  DrawPng(&dc, bPage ? strDisable : strEnable, m_rcLinesRadio.left, m_rcLinesRadio.top);
  // 3. The field and the arrows under the edit.
  DrawPng(&dc, SkinPath(L"Skins\\MouseAttribute\\ScrollSpeed\\ScrollLines.png"), m_rcEdit.left, m_rcEdit.top);
  // 4. The two labels.
  const UINT nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  RECT rcRows{m_rcLinesRadio.right + 8, m_rcLinesRadio.top - 3, m_rcLinesRadio.right + 140, m_rcLinesRadio.bottom};
  dc.DrawText(g_UiTextTable[UI_TEXT_WHEEL_ROWS], &rcRows, nFormat);
  RECT rcScreen{m_rcPageRadio.right + 8, m_rcPageRadio.top, m_rcPageRadio.right + 140, m_rcPageRadio.bottom};
  dc.DrawText(g_UiTextTable[UI_TEXT_WHEEL_SCREEN], &rcScreen, nFormat);
}

void CDlgMouseWheelSpeed::OnLButtonDown(UINT nFlags, CPoint point) {
  const bool bEdit = m_editLines.m_hWnd != nullptr;
  // The arrows act only in lines mode. Because of the else-if order, the arrows are tested before
  // the radios. The radios change g_Profile even before the edit exists; only the edit updates
  // wait on bEdit.
  if (::PtInRect(&m_rcArrowUp, point) && g_Profile.m_byWheelScrollPage == 0) {
    if (bEdit) IncreaseLines();
  } else if (::PtInRect(&m_rcArrowDown, point) && g_Profile.m_byWheelScrollPage == 0) {
    if (bEdit) DecreaseLines();
  } else if (::PtInRect(&m_rcLinesRadio, point)) {
    g_Profile.m_byWheelScrollPage = 0;
    if (bEdit) {
      m_editLines.EnableWindow(TRUE);
      ShowLines();
    }
  } else if (::PtInRect(&m_rcPageRadio, point)) {
    if (bEdit) m_editLines.EnableWindow(FALSE);
    g_Profile.m_byWheelScrollPage = 1;
  }
  Repaint();
  CDialog::OnLButtonDown(nFlags, point);
}

void CDlgMouseWheelSpeed::OnChangeLines() {
  // The placeholder "0" of one-screen mode is no line count.
  if (g_Profile.m_byWheelScrollPage != 0) return;
  m_editLines.GetWindowText(m_strLines);
  // wcstol gives 0 for empty or non-digit text, so clearing the edit also resets it. For example,
  // "250" becomes 1, not 100.
  int v = static_cast<int>(std::wcstol(static_cast<LPCWSTR>(m_strLines), nullptr, 10));
  if (v < 1 || v > kMaxLines) {
    v = 1;
    // This SetWindowText raises EN_CHANGE again, now with "1", which passes the check.
    m_editLines.SetWindowText(L"1");
  }
  m_editLines.Invalidate();
  g_Profile.m_byWheelLines = static_cast<BYTE>(v);
}
