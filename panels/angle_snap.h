// CDlgAngleSnap: the panel of the accordion's Angle Snapping section, whose
// header is hidden: it is created, sized and hidden with the others and
// repainted after g_Profile was replaced, but never shown, so the angle
// snapping fields of the profile stay as the profile holds them.
//
// Created by CDlgadvance (panels/accordion.h).  UI thread only.
#pragma once

#include "ids/resource.h"
#include "panels/setting_panel.h"

class CDlgAngleSnap : public vq::SettingPanel {
 public:
  enum { IDD = IDD_ANGLESNAP };
  CDlgAngleSnap();

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(CDC&) override {}
};
