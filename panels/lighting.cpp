/*
 * Runs the lighting panel: three modes, each with a radio image, a name and a slider of levels
 * 1..6 with tick labels painted beneath it. SelectMode writes the chosen mode to
 * g_Profile.m_byLightMode, enables only that mode's slider and positions every slider from
 * g_Profile.m_abyLightLevel. A click on a radio calls SelectMode with that mode, and a slider
 * release stores its level for the slider's own mode. PaintContent draws the radios and labels
 * from g_Profile on each repaint.
 */
#include "panels/lighting.h"

#include "controls/png_draw.h"
#include "platform/gdi/image.h"
#include "profile/profile_settings.h"
#include "texts/ui_text_table.h"

const RECT g_rcLightingRadio[3] = {{10, 20, 20, 29}, {10, 49, 20, 58}, {10, 78, 20, 87}};
const RECT g_rcLightingSlider[3] = {{100, 20, 228, 28}, {100, 49, 228, 57}, {100, 78, 228, 86}};

namespace {

constexpr int kModes = 3;

// The tick labels under each mode's slider, from its left edge: levels 1..5.
struct Tick {
  const wchar_t* text;
  // These are pixel offsets from the slider's left edge; for example, mode 1's "50%" label spans x
  // 155..185.
  int from, to;
};
// clang-format off
const Tick kTicks[kModes][5] = {
    {{L"0%", 0, 30},  {L"25%", 25, 55}, {L"50%", 55, 85}, {L"75%", 85, 115},  {L"100%", 115, 145}},
    {{L"4S", 0, 30},  {L"5S", 30, 60},  {L"6S", 60, 90},  {L"7S", 90, 120},   {L"8S", 120, 150}},
    {{L"3S", 0, 30},  {L"6S", 30, 60},  {L"9S", 60, 90},  {L"12S", 90, 120},  {L"15S", 120, 150}},
};
// clang-format on
const UiTextSlot kModeNames[kModes] = {UI_TEXT_LIGHT_STANDARD, UI_TEXT_LIGHT_RESPIRATION, UI_TEXT_LIGHT_NEON};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgLighting, vq::SettingPanel)
ON_WM_LBUTTONDOWN()
ON_MESSAGE(WM_MARKER_CHANGED, &CDlgLighting::OnMarkerChanged)
END_MESSAGE_MAP()

CDlgLighting::CDlgLighting() : SettingPanel(IDD, L"Skins\\Lighting\\BK_Lighting.png") {}

CDlgLighting::~CDlgLighting() = default;

BOOL CDlgLighting::OnInitDialog() {
  SettingPanel::OnInitDialog();
  CreateSliders();
  // This call must follow CreateSliders, since it sets the sliders' positions and enabled flags.
  SelectMode(g_Profile.m_byLightMode);
  return TRUE;
}

void CDlgLighting::CreateSliders() {
  vq::CreatePanelFont(m_font, 11);
  for (auto [pBitmap, relative] : {std::pair{&m_bmpTrack, L"\\skins\\StageSlider\\1.png"},
                                   std::pair{&m_bmpFill, L"\\skins\\StageSlider\\10.png"}}) {
    CImage image;
    if (image.Load(SkinPath(relative)) == S_OK) pBitmap->Attach(image.Detach());
  }
  for (int m = 0; m < kModes; ++m) {
    m_markerLevel[m].Create(g_rcLightingSlider[m], this, IDC_LIGHT_SLIDER_1 + m);
    m_markerLevel[m].SetBitmaps(CRect(1, 0, 128, 11), &m_bmpTrack, &m_bmpFill);
    m_markerLevel[m].m_nMin = 1;
    m_markerLevel[m].m_nMax = 6;
  }
}

void CDlgLighting::SelectMode(int nMode) {
  // Any other mode, such as 0, leaves the profile and sliders untouched but still repaints.
  if (nMode >= 1 && nMode <= kModes) {
    g_Profile.m_byLightMode = static_cast<BYTE>(nMode);
    for (int m = 0; m < kModes; ++m) {
      CDMarker& marker = m_markerLevel[m];
      marker.m_bEnabled = m == nMode - 1;
      const int level = g_Profile.m_abyLightLevel[m];
      // A stored level outside 1..6, such as 0, shows at position 1 while g_Profile keeps the
      // stored value.
      marker.m_nPos = level >= marker.m_nMin && level <= marker.m_nMax ? level : 1;
      marker.Invalidate();
      marker.UpdateWindow();
    }
  }
  Repaint();
}

void CDlgLighting::OnLButtonDown(UINT nFlags, CPoint point) {
  for (int m = 0; m < kModes; ++m)
    if (::PtInRect(&g_rcLightingRadio[m], point)) SelectMode(m + 1);
  CDialog::OnLButtonDown(nFlags, point);
}

LRESULT CDlgLighting::OnMarkerChanged(WPARAM wParam, LPARAM lParam) {
  const int m = static_cast<int>(lParam) - IDC_LIGHT_SLIDER_1;
  // The control id in lParam picks the mode, and wParam is stored as its level.
  if (m >= 0 && m < kModes) g_Profile.m_abyLightLevel[m] = static_cast<BYTE>(wParam);
  return 0;
}

void CDlgLighting::PaintContent(CDC& dc) {
  // 1..2. The radios: the chosen mode's lit; none for a mode without a radio.
  const int nMode = g_Profile.m_byLightMode;
  // For a mode outside 1..3, no radio image is drawn at all.
  if (nMode >= 1 && nMode <= kModes)
    for (int m = 0; m < kModes; ++m)
      DrawPng(&dc, SkinPath(m == nMode - 1 ? L"Skins/Enable.png" : L"Skins/Disable.png"), g_rcLightingRadio[m].left,
              g_rcLightingRadio[m].top);
  const UINT nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  for (int m = 0; m < kModes; ++m) {
    // 3. The mode's name right of its radio.
    const RECT& radio = g_rcLightingRadio[m];
    // For example, mode 1's radio {10,20,20,29} gives the name box {25,15,90,34}.
    RECT rcName{radio.right + 5, radio.top - 5, radio.right + 70, radio.bottom + 5};
    dc.DrawText(g_UiTextTable[kModeNames[m]], &rcName, nFormat);
    // 4. The tick labels under its slider.
    const RECT& slider = g_rcLightingSlider[m];
    for (const Tick& tick : kTicks[m]) {
      // For example, mode 1's slider bottom of 28 puts its labels at y 33..48.
      RECT rcTick{slider.left + tick.from, slider.bottom + 5, slider.left + tick.to, slider.bottom + 20};
      dc.DrawText(tick.text, &rcTick, nFormat);
    }
  }
}
