#include "panels/speed_dials.h"

#include <cmath>
#include <cstdio>

#include "controls/png_draw.h"
#include "platform/base/debug.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

namespace {

constexpr double kDegreesPerRadian = 57.295780490442965;  // 180 / 3.1415926

}  // namespace

namespace vq {

using namespace speed_dials_layout;

BEGIN_MESSAGE_MAP(SpeedDialPanel, SettingPanel)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

SpeedDialPanel::SpeedDialPanel(UINT nIDTemplate)
    : SettingPanel(nIDTemplate, L"Skins\\MouseAttribute\\BK_MouseAttribute.png") {}

BOOL SpeedDialPanel::OnInitDialog() {
  SettingPanel::OnInitDialog();
  CreatePanelFont(m_font, 13);
  return TRUE;
}

void SpeedDialPanel::PaintContent(CDC& dc) {
  m_rcDial = kDial;
  // The picture of the current step (a step outside 1..11 names a picture that does not exist).
  CString strDial;
  strDial.Format(L"/MouseAttribute/Speed/%d.png", static_cast<int>(Step()));
  DrawPng(&dc, SkinPath(L"Skins\\") + strDial, kDial.left, kDial.top);
  RECT rcSlow{m_rcDial.left - 45, m_rcDial.bottom - 30, m_rcDial.left, m_rcDial.bottom};
  dc.DrawText(g_UiTextTable[UI_TEXT_DIAL_SLOW], &rcSlow, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
  RECT rcFast{m_rcDial.right, m_rcDial.bottom - 30, m_rcDial.right + 45, m_rcDial.bottom};
  dc.DrawText(g_UiTextTable[UI_TEXT_DIAL_FAST], &rcFast, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}

void SpeedDialPanel::OnLButtonDown(UINT nFlags, CPoint point) {
  // 1..2. Below the centre line the click is dropped altogether.
  const double dx = point.x - (m_rcDial.left + kRingCentre);
  const double dy = point.y - (m_rcDial.top + kRingCentre);
  if (dy > 0) return;
  // 3. On the ring: the angle from the right-hand end, counter-clockwise.
  const double r = std::sqrt(dx * dx + dy * dy);
  if (r >= kRingInner && r <= kRingOuter) {
    double a;
    if (dx > 0) {
      a = std::atan(std::fabs(dy) / std::fabs(dx)) * kDegreesPerRadian;
    } else if (dx == 0) {
      a = 90;
    } else {
      a = std::atan(std::fabs(dx) / std::fabs(dy)) * kDegreesPerRadian + 90;
      if (a >= 175) a = 185;  // the last degrees at the left end give step 1
    }
    Step() = static_cast<BYTE>(static_cast<int>(12 - a / 18));
    OnRingHit(a);
  }
  // 4. The step kept in 1..11, hit or not.
  BYTE& step = Step();
  if (step <= 1) step = 1;
  if (step >= 11) step = 11;
  Repaint();
  CDialog::OnLButtonDown(nFlags, point);
}

}  // namespace vq

BEGIN_MESSAGE_MAP(CDlgMouseSpeed, vq::SpeedDialPanel)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CDlgMouseSpeed::CDlgMouseSpeed() : SpeedDialPanel(IDD) {}

BYTE& CDlgMouseSpeed::Step() { return g_Profile.m_byPointerSpeed; }

BOOL CDlgMouseSpeed::OnEraseBkgnd(CDC*) { return FALSE; }

CDlgDoubleClick::CDlgDoubleClick() : SpeedDialPanel(IDD) {}

BYTE& CDlgDoubleClick::Step() { return g_Profile.m_byDoubleClickSpeed; }

void CDlgDoubleClick::OnRingHit(double angle) {
  wchar_t line[96];
  std::swprintf(line, 96, L"angle/18:angle=%f,angle/18=%d\n", angle, static_cast<int>(angle / 18));
  OutputDebugStringW(line);
}
