// CDlgMouseSpeed and CDlgDoubleClick: the two dial panels of the accordion's
// Mouse Speed and Double-Click Speed sections.  Each sets a step 1..11 (the
// pointer speed, the double-click speed) by a click on the upper half of a
// ring around a dial picture: 0 degrees at the right ("Fast") is step 11,
// 180 degrees at the left ("Slow") step 1.  The step goes into g_Profile at
// once (m_byPointerSpeed, m_byDoubleClickSpeed); Apply hands it to the
// pointer settings.  The panels read their step on every paint, so a
// repaint is all a replaced g_Profile needs.
//
// Created by CDlgadvance (panels/accordion.h).  UI thread only.
#pragma once

#include "ids/resource.h"
#include "panels/setting_panel.h"
#include "panels/speed_dials_layout.h"

namespace vq {

// What the two dials share; they differ in the field they edit, their
// answer to WM_ERASEBKGND and the double-click dial's debug line.
class SpeedDialPanel : public SettingPanel {
 public:
  RECT m_rcDial = speed_dials_layout::kDial;  // the dial picture's rectangle

 protected:
  explicit SpeedDialPanel(UINT nIDTemplate);
  BOOL OnInitDialog() override;
  void PaintContent(CDC& dc) override;
  // The step this dial edits in g_Profile.
  virtual BYTE& Step() = 0;
  // Called with the angle of every click on the ring.
  virtual void OnRingHit(double /*angle*/) {}

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()
};

}  // namespace vq

class CDlgMouseSpeed : public vq::SpeedDialPanel {
 public:
  enum { IDD = IDD_MOUSESPEED };
  CDlgMouseSpeed();

 protected:
  BYTE& Step() override;
  // Answers FALSE: this panel does not claim the erase as done.
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()
};

class CDlgDoubleClick : public vq::SpeedDialPanel {
 public:
  enum { IDD = IDD_DOUBLECLICK };
  CDlgDoubleClick();

 protected:
  BYTE& Step() override;
  // The debug line "angle/18:angle=%f,angle/18=%d".
  void OnRingHit(double angle) override;
};
