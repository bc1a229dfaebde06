/*
 * Angle Snapping panel, built and hidden with the others, drawing nothing itself.
 */
#include "panels/angle_snap.h"

CDlgAngleSnap::CDlgAngleSnap() : SettingPanel(IDD, L"Skins\\AngleSnap\\BK_AngleSnap.png") {}

BOOL CDlgAngleSnap::OnInitDialog() {
  SettingPanel::OnInitDialog();
  vq::CreatePanelFont(m_font, 13);
  return TRUE;
}
