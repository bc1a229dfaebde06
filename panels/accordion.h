// CDlgadvance: the setting accordion, the right-hand column of the main
// window.  A child dialog that stacks seven sections, each a skinned header
// button (text slots 20..26) over a setting panel, and scrolls them
// vertically with the skinned scroll bar (controls/skin_scroll_wnd.h).  A
// header click opens or closes its section; any number can be open, and
// the sections below move down or up: an open panel sits directly under
// its header and the next header follows 5 px below it (directly below the
// Lighting panel).  The Angle Snapping header is created hidden, so that
// section is never opened, though it counts in the layout.
//
// The panels edit g_Profile in place; the accordion holds no setting of
// its own.  A header click, and a click on the background, posts
// WM_PANEL_HEADER_CLICKED (0, 0) to the accordion's parent (the scroll
// frame's clip window once the skinned bar is attached); the main window
// sees it in its PreTranslateMessage.  The wheel scrolls by the system's
// wheel lines (SPI_GETWHEELSCROLLLINES): one 60-px step per notch up to 5
// lines, lines / 3 steps from 6, one page at the one-screen setting.
//
// The main window creates it (CreateAccordion, then AttachSkinScrollBar),
// sets m_nContentHeight and calls RecalcScrollRange, and after replacing
// g_Profile calls CollapseAllSections and then RefreshPanels.  One
// accordion per process (the g_ globals below).  UI thread only.
#pragma once

#include "controls/bitmap_btn.h"
#include "ids/resource.h"
#include "panels/angle_snap.h"
#include "panels/dpi_setting.h"
#include "panels/lighting.h"
#include "panels/report_rate.h"
#include "panels/speed_dials.h"
#include "panels/wheel_speed.h"
#include "platform/mfc/afxwin.h"

// The sections, in stacking order.
enum SettingsSection {
  SECTION_DPI,
  SECTION_LIGHTING,
  SECTION_REPORT_RATE,
  SECTION_MOUSE_SPEED,
  SECTION_DOUBLE_CLICK,
  SECTION_WHEEL,
  SECTION_ANGLE_SNAP,
  SECTION_COUNT
};

// The header rectangles in the accordion's client coordinates; every
// re-stacking rewrites the tops and bottoms of the headers it moves.
extern RECT g_rcSectionHeader[SECTION_COUNT];
// The size of each section's background image (0 x 0 when it cannot be read).
extern SIZE g_anPanelImageSize[SECTION_COUNT];
// The running content measure: 120 with every section closed, each open
// section adding its panel's height + 10.
extern int g_nPanelContentHeight;

class CDlgadvance : public CDialog {
 public:
  enum { IDD = IDD_ADVANCE };
  CDlgadvance();
  ~CDlgadvance() override;

  // Creates the accordion from its template as a child of `pParent`, with
  // its headers and panels; `strProgramFolder` (ending with a separator)
  // is where the skins are.
  BOOL CreateAccordion(const CString& strProgramFolder, CWnd* pParent);
  // Frames the accordion with the skinned scroll bar (bitmap 129).
  void AttachSkinScrollBar();
  // Closes every open section, the last first.
  void CollapseAllSections();
  // Every panel reads its fields of g_Profile again.
  void RefreshPanels();
  // A value still being typed in a panel goes into g_Profile.
  void CommitPendingEdits();
  // The scroll bar's range, page and position from the client height and
  // m_nContentHeight; the contents follow a changed position.
  void RecalcScrollRange();
  // TRUE closes the section, FALSE opens it.
  void CollapseDPISection(BOOL bCollapse) { ToggleSection(SECTION_DPI, bCollapse); }
  void CollapseLightingSection(BOOL bCollapse) { ToggleSection(SECTION_LIGHTING, bCollapse); }
  void CollapseReportRateSection(BOOL bCollapse) { ToggleSection(SECTION_REPORT_RATE, bCollapse); }
  void CollapseMouseSpeedSection(BOOL bCollapse) { ToggleSection(SECTION_MOUSE_SPEED, bCollapse); }
  void CollapseDoubleClickSection(BOOL bCollapse) { ToggleSection(SECTION_DOUBLE_CLICK, bCollapse); }
  void CollapseWheelSection(BOOL bCollapse) { ToggleSection(SECTION_WHEEL, bCollapse); }
  void CollapseAngleSnapSection(BOOL bCollapse) { ToggleSection(SECTION_ANGLE_SNAP, bCollapse); }
  // Posts WM_PANEL_HEADER_CLICKED (0, 0) to the current parent window.
  void NotifyHeaderClicked();

  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The panel of section k.
  vq::SettingPanel& Panel(int k);

  CDlgDPISetting m_dlgDPISetting;
  CDlgLighting m_dlgLighting;
  CDlgUSBReportRate m_dlgUSBReportRate;
  CDlgMouseSpeed m_dlgMouseSpeed;
  CDlgDoubleClick m_dlgDoubleClick;
  CDlgMouseWheelSpeed m_dlgMouseWheelSpeed;
  CDlgAngleSnap m_dlgAngleSnap;
  CBitmapBtn m_btnHeader[SECTION_COUNT];
  int m_abCollapsed[SECTION_COUNT]{};  // 1 collapsed, 0 open
  int m_nContentHeight = 0;            // the scroll extent, in pixels
  int m_nScrollPage = 0;
  int m_nScrollPos = 0;
  HBITMAP m_hBkBitmap = nullptr;         // BK_MainRight.png, the paint surface
  HBITMAP m_hScrollBarBitmap = nullptr;  // bitmap 129, for the accordion's lifetime

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnInitDialog() override;
  void LayoutSections();
  void ToggleSection(int k, BOOL bCollapse);
  // A child's window rectangle in the accordion's client coordinates.
  CRect ClientRectOf(const CWnd& child) const;

  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  afx_msg BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  afx_msg void OnSize(UINT nType, int cx, int cy);
  afx_msg int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg void OnPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strProgramFolder;
  CBitmap m_bmpHeader;
};

namespace vq {
// The accordion's globals back to their start values.  For tests.
void ResetAccordionForTesting();
}  // namespace vq
