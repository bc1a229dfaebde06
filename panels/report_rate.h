// CDlgUSBReportRate: the panel of the accordion's Polling Rate section.
// The mouse's report interval (1, 2, 4 or 8 ms: 1000, 500, 250 or 125 Hz),
// chosen by a click on one quadrant of the ring around a dial picture:
// upper right 1000, lower right 500, lower left 250, upper left 125 Hz.
// The interval goes into g_Profile at once (m_byReportRate); Apply sends
// it.  An interval of 0 read from a profile is shown, and stored, as 2.
//
// Created by CDlgadvance (panels/accordion.h); it reads its field on every
// paint.  UI thread only.
#pragma once

#include "ids/resource.h"
#include "panels/report_rate_layout.h"
#include "panels/setting_panel.h"

class CDlgUSBReportRate : public vq::SettingPanel {
 public:
  enum { IDD = IDD_USBREPORTRATE };
  CDlgUSBReportRate();

  RECT m_rcDial = vq::report_rate_layout::kDial;  // the dial picture's rectangle

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(CDC& dc) override;

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};
