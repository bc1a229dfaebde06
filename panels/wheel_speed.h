// CDlgMouseWheelSpeed: the panel of the accordion's Scroll Speed section.
// What one wheel notch scrolls: a number of lines (1..100, in the edit
// IDC_WHEEL_LINES or with the up and down arrows) or one screen, chosen
// with two radio images.  Changes go into g_Profile at once
// (m_byWheelScrollPage, m_byWheelLines); Apply hands them to the pointer
// settings.  In one-screen mode the edit is disabled and shows "0", which
// never becomes a line count; a count outside 1..100 typed or read from a
// profile becomes 1 as soon as the edit shows it in lines mode.
//
// Created by CDlgadvance (panels/accordion.h), which calls
// UpdateFromSettings after g_Profile was replaced.  UI thread only.
#pragma once

#include "ids/resource.h"
#include "panels/setting_panel.h"
#include "panels/wheel_speed_layout.h"
#include "platform/mfc/afxedit.h"

class CDlgMouseWheelSpeed : public vq::SettingPanel {
 public:
  enum { IDD = IDD_WHEELSPEED };
  CDlgMouseWheelSpeed();

  // The edit and the radios follow g_Profile; the panel repaints.
  void UpdateFromSettings();
  void IncreaseLines();
  void DecreaseLines();

  CEdit m_editLines;
  CString m_strLines;
  RECT m_rcEdit = vq::wheel_speed_layout::kLinesEdit;
  RECT m_rcLinesRadio = vq::wheel_speed_layout::kLinesRadio;
  RECT m_rcPageRadio = vq::wheel_speed_layout::kPageRadio;
  RECT m_rcArrowUp = vq::wheel_speed_layout::ArrowUpOf(vq::wheel_speed_layout::kLinesEdit);
  RECT m_rcArrowDown = vq::wheel_speed_layout::ArrowDownOf(vq::wheel_speed_layout::kLinesEdit);

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(CDC& dc) override;
  void InitControls();
  // The edit shows the line count ("%d").
  void ShowLines();
  // One-screen mode: the edit disabled, showing "0"; lines mode: the edit
  // enabled, showing the line count.
  void ShowMode();

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnChangeLines();
  DECLARE_MESSAGE_MAP()
};
