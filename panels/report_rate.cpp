/*
 * Draws the report-rate dial picture for the interval in g_Profile and sets that interval from a
 * click on one quadrant of the dial's ring. The click handler writes g_Profile and repaints, and
 * the paint reads the field back, so the two share only that field.
 */
#include "panels/report_rate.h"

#include <cmath>

#include "controls/png_draw.h"
#include "profile/profile_settings.h"

using namespace vq::report_rate_layout;

BEGIN_MESSAGE_MAP(CDlgUSBReportRate, vq::SettingPanel)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CDlgUSBReportRate::CDlgUSBReportRate() : SettingPanel(IDD, L"Skins\\USBReportRate\\BK_USBReportRate.png") {}

BOOL CDlgUSBReportRate::OnInitDialog() {
  SettingPanel::OnInitDialog();
  m_rcDial = kDial;
  vq::CreatePanelFont(m_font, 13);
  return TRUE;
}

void CDlgUSBReportRate::PaintContent(CDC& dc) {
  // An interval of 0 would divide by zero in the format below, so it is replaced by 2 and stored
  // back.
  if (g_Profile.m_byReportRate == 0) g_Profile.m_byReportRate = 2;
  // The picture of the rate (an interval other than 1, 2, 4, 8 names one that does not exist).
  CString strDial;
  strDial.Format(L"/USBReportRate/%dHZ.png", 1000 / g_Profile.m_byReportRate);
  DrawPng(&dc, SkinPath(L"Skins\\") + strDial, kDial.left, kDial.top);
}

void CDlgUSBReportRate::OnLButtonDown(UINT nFlags, CPoint point) {
  const int cx = m_rcDial.left + (m_rcDial.right - m_rcDial.left) / 2;
  const int cy = m_rcDial.top + (m_rcDial.bottom - m_rcDial.top) / 2;
  const int dx = point.x - cx, dy = point.y - cy;
  const double r = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  // A point on either axis (dx or dy of 0) falls in no quadrant and leaves the rate as it is. For
  // example, 40 px right of and 10 px above the centre gives r ≈ 41.2, which selects 1.
  if (r >= kRingInner && r <= kRingOuter && dx != 0 && dy != 0) {
    if (dy < 0)
      g_Profile.m_byReportRate = dx > 0 ? 1 : 8;
    else
      g_Profile.m_byReportRate = dx < 0 ? 4 : 2;
  }
  Repaint();
  CDialog::OnLButtonDown(nFlags, point);
}
