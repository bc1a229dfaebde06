// CDlgLighting: the panel of the accordion's Lighting section.  Three
// lighting modes (Standard, Respiration, Neon) chosen with radio images,
// each with its level 1..6 on a horizontal level slider; only the slider
// of the chosen mode takes input.  Choices go into g_Profile at once
// (m_byLightMode, m_abyLightLevel[0..2]); Apply sends them.
//
// Created by CDlgadvance (panels/accordion.h), which calls SelectMode with
// the profile's mode after g_Profile was replaced.  UI thread only.
#pragma once

#include "controls/level_slider.h"
#include "ids/resource.h"
#include "panels/setting_panel.h"

// The radios and sliders of modes 1..3 (index m - 1), in the panel's client coordinates.
extern const RECT g_rcLightingRadio[3];
extern const RECT g_rcLightingSlider[3];

class CDlgLighting : public vq::SettingPanel {
 public:
  enum { IDD = IDD_LIGHTING };
  CDlgLighting();
  ~CDlgLighting() override;

  // Mode 1, 2 or 3 becomes the profile's mode, its slider the only enabled
  // one, every slider at its mode's level (1 when that is outside 1..6);
  // any other mode only repaints.
  void SelectMode(int nMode);

  CDMarker m_markerLevel[3];

 protected:
  BOOL OnInitDialog() override;
  void PaintContent(CDC& dc) override;
  void CreateSliders();

  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg LRESULT OnMarkerChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CBitmap m_bmpTrack, m_bmpFill;
};
