// The setting panels by the user's input, each change then carried by
// Apply to the simulated mouse or the pointer settings: DPI values typed
// and committed with Enter (and the rules that keep a stale edit from
// overwriting a newer value), a stage switched off, a colour chosen in the
// colour dialog, the lighting mode and level, the dial positions of both
// speed dials, the report-rate quadrants, the wheel panel's limits; and
// Reset, Cancel and a profile switch bringing every panel in line with the
// profile.
#include <cmath>

#include "device/profile_write.h"
#include "platform/shell/spi.h"
#include "tests/accordion/accordion_fixture.h"

using namespace vq::test;

namespace {

class Panels : public AccordionTest {
 protected:
  void SetUp() override {
    AccordionTest::SetUp();
    Start();
  }
  // Drags slider i to release where it gives `code`.
  void DragStageTo(int i, int code) {
    const RECT& rc = g_rcDpiSlider[i];
    const int h = rc.bottom - rc.top;
    int y = rc.bottom - 1;
    while (y > rc.top && 1 + (rc.bottom - y) * 53 / h < code) --y;
    const int x = (rc.left + rc.right) / 2;
    WaitVirtual(GetDoubleClickTime() + 10);
    Drag(In(Dpi(), x, rc.bottom - 2), In(Dpi(), x, y));
    PumpProgram();
  }
};

TEST_F(Panels, ATypedDpiValueIsCommittedWithEnterAndTheSliderFollows) {
  ClickHeader(SECTION_DPI);
  struct Case {
    const wchar_t* typed;
    int code;
    int slider;  // where the slider rests
  };
  const Case cases[] = {{L"1250", 11, 11},  {L"99", 0, 1},     {L"150", 0, 1},    {L"5100", 50, 50},
                        {L"5300", 50, 50},  {L"5500", 51, 51}, {L"5900", 53, 53}, {L"6000", 54, 54},
                        {L"99999", 54, 54}, {L"", 0, 1},       {L"3000", 29, 29}};
  for (const Case& c : cases) {
    TypeStage(2, c.typed);
    KeyProgram(VK_RETURN);
    EXPECT_EQ(g_Profile.m_abyDpiCode[2], c.code) << c.typed;
    EXPECT_EQ(Dpi().m_markerStage[2].m_nPos, c.slider) << c.typed;
    EXPECT_FALSE(IsWindowVisible(Dpi().m_editStage[2].m_hWnd)) << c.typed;
    EXPECT_EQ(EditText(Dpi().m_editStage[2]), DpiCodeToText(2)) << "the edit shows the DPI stored";
    EXPECT_EQ(g_nDpiEditStage, -1);
  }
  // A value equal to the last commit, of this stage or another, is stored too.
  TypeStage(0, L"1600");
  KeyProgram(VK_RETURN);
  ASSERT_EQ(g_Profile.m_abyDpiCode[0], 15);
  TypeStage(1, L"1600");
  KeyProgram(VK_RETURN);
  EXPECT_EQ(g_Profile.m_abyDpiCode[1], 15) << "the same text in another stage";
  DragStageTo(1, 40);
  ASSERT_EQ(g_Profile.m_abyDpiCode[1], 40);
  TypeStage(1, L"1600");
  KeyProgram(VK_RETURN);
  EXPECT_EQ(g_Profile.m_abyDpiCode[1], 15) << "the same text after the slider moved away";
  // A click on the panel commits the pending edit.
  TypeStage(3, L"2500");
  ClickIn(Dpi(), 230, 100);
  EXPECT_EQ(g_Profile.m_abyDpiCode[3], 24);
  EXPECT_EQ(g_nDpiEditStage, -1);
}

TEST_F(Panels, AnEditLeftOpenNeverOverwritesALaterValue) {
  ClickHeader(SECTION_DPI);
  const int before = g_Profile.m_abyDpiCode[1];
  // Open, then the slider: the edit closes and its old text is dropped.
  const RECT& box = g_rcDpiValueBox[1];
  DoubleClick(In(Dpi(), (box.left + box.right) / 2, (box.top + box.bottom) / 2));
  PumpProgram();
  ASSERT_EQ(g_nDpiEditStage, 1);
  EXPECT_EQ(EditText(Dpi().m_editStage[1]), DpiCodeToText(1));
  DragStageTo(1, 29);
  ASSERT_EQ(g_Profile.m_abyDpiCode[1], 29);
  ASSERT_NE(before, 29);
  ClickIn(Dpi(), 230, 100);
  EXPECT_EQ(g_Profile.m_abyDpiCode[1], 29) << "the slider's value stays";
  // Open, then a refresh (Reset): the reset profile's value stays.
  WaitVirtual(GetDoubleClickTime() + 10);
  DoubleClick(In(Dpi(), (box.left + box.right) / 2, (box.top + box.bottom) / 2));
  PumpProgram();
  ASSERT_EQ(g_nDpiEditStage, 1);
  Acc().RefreshPanels();
  EXPECT_EQ(g_nDpiEditStage, -1);
}

// A value typed and not committed counts as a click on the panel would
// commit it: Apply sends it, an export writes it, and a switch commits it
// into the profile it was typed for, never into the one loaded.
TEST_F(Panels, ApplyExportAndASwitchCommitAnOpenDpiEdit) {
  ClickHeader(SECTION_DPI);
  auto record = [](const std::string& bytes) {
    ProfileSettings r{};
    std::memcpy(&r, bytes.data() + 1, sizeof r);
    return r;
  };
  TypeStage(2, L"4000");
  Apply();
  EXPECT_EQ(g_Profile.m_abyDpiCode[2], 39);
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.dpiTable.has_value());
  EXPECT_EQ(vq::sim::MouseState::StageDpi((*state.dpiTable)[2]), 4000);
  EXPECT_FALSE(IsWindowVisible(Dpi().m_editStage[2].m_hWnd));
  EXPECT_EQ(g_nDpiEditStage, -1);

  TypeStage(3, L"99999");
  vq::HeadlessDisplay& d = screen_.display();
  d.Then([] { Type(L"out.bin"); }).Then([&d] { d.Key(VK_RETURN); });
  PostMessageW(hMain_, WM_PROFILE_ACTION, PROFILE_ACTION_EXPORT, 0);
  PumpProgram();
  EXPECT_EQ(record(ReadBytes(folder_.File("out.bin"))).m_abyDpiCode[3], 54) << "the export holds 6000";
  EXPECT_EQ(g_nDpiEditStage, -1);

  const int loaded = record(ReadBytes(ConfigFile(1))).m_abyDpiCode[4];
  ASSERT_NE(loaded, 49);
  ClickHeader(SECTION_DPI);  // the export folded the sections
  TypeStage(4, L"5000");
  AppState().m_nCurProfile = 1;
  PostMessageW(hMain_, WM_PROFILE_ACTION, PROFILE_ACTION_SWITCH, 1);
  PumpProgram();
  EXPECT_EQ(g_nDpiEditStage, -1);
  ClickHeader(SECTION_DPI);
  ClickIn(Dpi(), 230, 100);
  EXPECT_EQ(g_Profile.m_abyDpiCode[4], loaded) << "profile B's stage as its file holds it";
}

TEST_F(Panels, AStageSwitchedOffIsSentOffAndItsColourCannotBeChosen) {
  ClickHeader(SECTION_DPI);
  const RECT& sw = g_rcDpiSwitch[3];
  ASSERT_EQ(g_Profile.m_abyDpiStageOn[3], 1);
  ClickIn(Dpi(), (sw.left + sw.right) / 2, (sw.top + sw.bottom) / 2);
  EXPECT_EQ(g_Profile.m_abyDpiStageOn[3], 0);
  // Its swatch opens nothing now.
  const RECT& swatch = g_rcDpiSwatch[3];
  bool opened = false;
  screen_.display().Then([&] { opened = GetActiveWindow() != hMain_; });
  ClickIn(Dpi(), (swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  EXPECT_FALSE(opened);
  // A slider release switches its stage on again; the switch turns stage 5 off.
  DragStageTo(3, 20);
  EXPECT_EQ(g_Profile.m_abyDpiStageOn[3], 1);
  const RECT& sw5 = g_rcDpiSwitch[5];
  ClickIn(Dpi(), (sw5.left + sw5.right) / 2, (sw5.top + sw5.bottom) / 2);
  Apply();
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.dpiTable.has_value());
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(vq::sim::MouseState::StageOn((*state.dpiTable)[i]), i != 5) << i;
    EXPECT_EQ(vq::sim::MouseState::StageDpi((*state.dpiTable)[i]), _wtoi(DpiCodeToText(i))) << i;
  }
  EXPECT_EQ(vq::sim::MouseState::StageDpi((*state.dpiTable)[3]), 2100);
}

TEST_F(Panels, AColourChosenInTheColourDialogIsSent) {
  ClickHeader(SECTION_DPI);
  COLORREF shown = 0;
  const COLORREF before =
      RGB(g_Profile.m_abyStageColor[2][0], g_Profile.m_abyStageColor[2][1], g_Profile.m_abyStageColor[2][2]);
  vq::HeadlessDisplay& d = screen_.display();
  d.Then([&] {
    HWND box = GetActiveWindow();
    ASSERT_NE(box, hMain_);
    // The fifth basic colour of the second row (cells 22 x 18, 4 apart, 3 in).
    POINT p = ScreenPoint(GetDlgItem(box, 0x2C0), POINT{3 + 4 * 26 + 11, 3 + 22 + 9});
    shown = PixelAt(p);
    Click(p);
    d.Key(VK_RETURN);
  });
  const RECT& swatch = g_rcDpiSwatch[2];
  ClickIn(Dpi(), (swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  ASSERT_NE(shown, before);
  EXPECT_EQ(RGB(g_Profile.m_abyStageColor[2][0], g_Profile.m_abyStageColor[2][1], g_Profile.m_abyStageColor[2][2]),
            shown);
  EXPECT_EQ(PixelOf(Dpi().m_staticSwatch[2].m_hWnd, {5, 5}), shown) << "the swatch shows it";
  // A cancelled dialog changes nothing.
  d.Then([&] { d.Key(VK_ESCAPE); });
  ClickIn(Dpi(), (swatch.left + swatch.right) / 2, (swatch.top + swatch.bottom) / 2);
  Apply();
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.colours.has_value());
  EXPECT_EQ(RGB((*state.colours)[6], (*state.colours)[7], (*state.colours)[8]), shown);
}

TEST_F(Panels, ALightingModeAndLevelAreChosenAndSent) {
  ClickHeader(SECTION_LIGHTING);
  CDlgLighting& light = Acc().m_dlgLighting;
  const BYTE levels[3] = {g_Profile.m_abyLightLevel[0], g_Profile.m_abyLightLevel[1], g_Profile.m_abyLightLevel[2]};
  ClickIn(light, 15, 53);  // Respiration's radio
  EXPECT_EQ(g_Profile.m_byLightMode, 2);
  for (int m = 0; m < 3; ++m) {
    EXPECT_EQ(light.m_markerLevel[m].m_bEnabled != 0, m == 1) << m;
    EXPECT_EQ(g_Profile.m_abyLightLevel[m], levels[m]) << "a mode choice changes no level";
  }
  // Only the chosen mode's slider moves.
  const RECT& s1 = g_rcLightingSlider[0];
  Drag(In(light, s1.left + 2, s1.top + 4), In(light, s1.left + 100, s1.top + 4));
  PumpProgram();
  EXPECT_EQ(light.m_markerLevel[0].m_nPos,
            g_Profile.m_abyLightLevel[0] >= 1 && g_Profile.m_abyLightLevel[0] <= 6 ? g_Profile.m_abyLightLevel[0] : 1);
  const RECT& s2 = g_rcLightingSlider[1];
  WaitVirtual(GetDoubleClickTime() + 10);
  Drag(In(light, s2.left + 2, s2.top + 4), In(light, s2.left + 80, s2.top + 4));  // 1 + 80 * 5 / 128 = 4
  PumpProgram();
  EXPECT_EQ(g_Profile.m_abyLightLevel[1], 4);
  Apply();
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.lighting.has_value());
  const CommandBlock expected = BuildLightingCommand(g_Profile);
  EXPECT_EQ(state.lighting->mode, expected.c1);
  EXPECT_EQ(state.lighting->level, expected.c2);
  EXPECT_EQ(state.lighting->mode, 2);
}

TEST_F(Panels, DialPositionsGiveEachStepAndApplySetsThePointer) {
  struct Case {
    int dx, dy;  // from the dial's centre (121, 91)
    int step;    // 0: unchanged
  };
  auto at = [](double degrees, double r) {
    const double a = degrees * 3.14159265358979 / 180;
    return Case{static_cast<int>(std::lround(r * std::cos(a))), -static_cast<int>(std::lround(r * std::sin(a))), 0};
  };
  std::vector<Case> cases = {{60, 0, 11}, {-60, 0, 1}, {0, -60, 7}, {0, 5, 0}, {0, -30, 0}, {0, -72, 0}};
  for (int step = 1; step <= 11; ++step) {
    // The middle of the step's band of angles (steps 2 and 1 share the last 18 degrees).
    const double a = step == 1 ? 178 : step == 2 ? 168 : (11 - step) * 18 + 9;
    Case c = at(a, 57);
    c.step = step;
    cases.push_back(c);
  }
  for (int k : {SECTION_MOUSE_SPEED, SECTION_DOUBLE_CLICK}) {
    ClickHeader(k);
    vq::SettingPanel& dial = Acc().Panel(k);
    BYTE& field = k == SECTION_MOUSE_SPEED ? g_Profile.m_byPointerSpeed : g_Profile.m_byDoubleClickSpeed;
    for (const Case& c : cases) {
      const int before = field;
      ClickIn(dial, 121 + c.dx, 91 + c.dy);
      EXPECT_EQ(field, c.step ? c.step : before) << k << ": " << c.dx << "," << c.dy;
    }
    ClickHeader(k);
  }
  // Each step reaches the pointer settings with Apply.
  for (int step : {1, 4, 11}) {
    g_Profile.m_byPointerSpeed = static_cast<BYTE>(step);
    g_Profile.m_byDoubleClickSpeed = static_cast<BYTE>(step);
    Apply();
    EXPECT_EQ(vq::shell::CurrentPointerSettings().speed, step == 1 ? 1 : 2 * step - 2);
    EXPECT_EQ(vq::shell::CurrentPointerSettings().doubleClickMs, static_cast<UINT>(970 - 70 * step));
  }
}

TEST_F(Panels, AStoredStepOutsideTheDialIsClampedByAClickOffTheRing) {
  g_Profile.m_byPointerSpeed = 0;
  ClickHeader(SECTION_MOUSE_SPEED);
  ClickIn(Acc().m_dlgMouseSpeed, 121, 91 - 20);
  EXPECT_EQ(g_Profile.m_byPointerSpeed, 1);
  g_Profile.m_byPointerSpeed = 12;
  ClickIn(Acc().m_dlgMouseSpeed, 121, 91 - 20);
  EXPECT_EQ(g_Profile.m_byPointerSpeed, 11);
}

TEST_F(Panels, EachReportRateQuadrantIsChosenAndSent) {
  ClickHeader(SECTION_REPORT_RATE);
  CDlgUSBReportRate& rate = Acc().m_dlgUSBReportRate;
  struct Case {
    int dx, dy;    // from the ring's centre (121, 66)
    int interval;  // 0: unchanged
  };
  const Case cases[] = {{35, -35, 1}, {-35, -35, 8}, {-35, 35, 4}, {35, 35, 2},
                        {0, -50, 0},  {50, 0, 0},    {20, -20, 0}, {48, -48, 0}};
  for (const Case& c : cases) {
    const int before = g_Profile.m_byReportRate;
    ClickIn(rate, 121 + c.dx, 66 + c.dy);
    EXPECT_EQ(g_Profile.m_byReportRate, c.interval ? c.interval : before) << c.dx << "," << c.dy;
    if (!c.interval) continue;
    Apply();
    ASSERT_TRUE(mouse_->State().reportInterval.has_value());
    EXPECT_EQ(*mouse_->State().reportInterval, c.interval);
  }
}

// An interval of 0 read from a profile goes to the mouse as the 2 ms the
// panel shows for it, also when the panel was never opened.
TEST_F(Panels, AReportIntervalOfZeroInAProfileIsSentAsTwo) {
  EditProfileFile(1, [](ProfileSettings& r) { r.m_byReportRate = 0; });
  AppState().m_nCurProfile = 1;
  PostMessageW(hMain_, WM_PROFILE_ACTION, PROFILE_ACTION_SWITCH, 1);
  PumpProgram();
  ASSERT_EQ(g_nProfileListIndex, 1);
  Apply();
  ASSERT_TRUE(mouse_->State().reportInterval.has_value());
  EXPECT_EQ(*mouse_->State().reportInterval, 2);
}

TEST_F(Panels, TheWheelPanelKeepsItsLimitsAndApplySetsTheLines) {
  ClickHeader(SECTION_WHEEL);
  CDlgMouseWheelSpeed& wheel = Acc().m_dlgMouseWheelSpeed;
  // The count selected whole (a click into the edit, then Ctrl+A) and
  // typed over key by key: the edit is never empty, a cleared one shows
  // "1" at once.
  auto typeLines = [&](const std::wstring& text) {
    ClickAt(CentreOf(wheel.m_editLines.m_hWnd));
    vq::HeadlessDisplay& d = screen_.display();
    d.KeyEvent(VK_CONTROL, true);
    d.Key('A');
    d.KeyEvent(VK_CONTROL, false);
    PumpProgram();
    if (text.empty()) Press(VK_BACK);
    Type(text);
    PumpProgram();
  };
  struct Case {
    const wchar_t* typed;
    int lines;
    const wchar_t* shown;
  };
  for (Case c : {Case{L"42", 42, L"42"}, Case{L"150", 1, L"1"}, Case{L"0", 1, L"1"}, Case{L"", 1, L"1"},
                 Case{L"100", 100, L"100"}}) {
    typeLines(c.typed);
    EXPECT_EQ(g_Profile.m_byWheelLines, c.lines) << c.typed;
    EXPECT_EQ(EditText(wheel.m_editLines), CString(c.shown)) << c.typed;
  }
  // The arrows stop at 100 and at 1.
  ClickIn(wheel, 195, 17);
  EXPECT_EQ(g_Profile.m_byWheelLines, 100);
  typeLines(L"2");
  ClickIn(wheel, 195, 26);
  EXPECT_EQ(g_Profile.m_byWheelLines, 1);
  ClickIn(wheel, 195, 26);
  EXPECT_EQ(g_Profile.m_byWheelLines, 1);
  ClickIn(wheel, 195, 17);
  EXPECT_EQ(g_Profile.m_byWheelLines, 2);
  Apply();
  EXPECT_EQ(vq::shell::CurrentPointerSettings().wheelLines, 2u);
  // One screen: the edit off, the arrows dead; back to lines shows the count again.
  ClickIn(wheel, 10, 56);
  EXPECT_EQ(g_Profile.m_byWheelScrollPage, 1);
  EXPECT_FALSE(wheel.m_editLines.IsWindowEnabled());
  ClickIn(wheel, 195, 17);
  EXPECT_EQ(g_Profile.m_byWheelLines, 2);
  Apply();
  EXPECT_EQ(vq::shell::CurrentPointerSettings().wheelLines, WHEEL_PAGESCROLL);
  Acc().RefreshPanels();
  EXPECT_EQ(EditText(wheel.m_editLines), CString(L"0"));
  EXPECT_EQ(g_Profile.m_byWheelLines, 2) << "the placeholder is no line count";
  ClickIn(wheel, 10, 23);
  EXPECT_EQ(g_Profile.m_byWheelScrollPage, 0);
  EXPECT_TRUE(wheel.m_editLines.IsWindowEnabled());
  EXPECT_EQ(EditText(wheel.m_editLines), CString(L"2"));
}

TEST_F(Panels, ResetCancelAndAProfileSwitchRefreshEveryPanel) {
  // Profile B with settings of its own.
  EditProfileFile(1, [](ProfileSettings& r) {
    r.m_abyDpiCode[0] = 44;
    r.m_byLightMode = 3;
    r.m_abyLightLevel[2] = 5;
    r.m_byWheelScrollPage = 0;
    r.m_byWheelLines = 9;
    r.m_byReportRate = 0;  // shown, and stored, as 2
  });
  ClickHeader(SECTION_DPI);
  // What the panels show of g_Profile.
  auto expectShown = [&](const char* when) {
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(Dpi().m_markerStage[i].m_nPos, std::clamp<int>(g_Profile.m_abyDpiCode[i], 1, 54)) << when << i;
    const int mode = g_Profile.m_byLightMode;
    for (int m = 0; m < 3; ++m) {
      EXPECT_EQ(Acc().m_dlgLighting.m_markerLevel[m].m_bEnabled != 0, m == mode - 1) << when << m;
      EXPECT_EQ(Acc().m_dlgLighting.m_markerLevel[m].m_nPos, g_Profile.m_abyLightLevel[m]) << when << m;
    }
    CString lines;
    lines.Format(L"%d", g_Profile.m_byWheelLines);
    EXPECT_EQ(EditText(Acc().m_dlgMouseWheelSpeed.m_editLines), g_Profile.m_byWheelScrollPage ? CString(L"0") : lines)
        << when;
    for (int k = 0; k < SECTION_COUNT; ++k) EXPECT_EQ(Acc().m_abCollapsed[k], 1) << when << k;
  };
  // Edits, then Cancel and the window back from the tray.
  DragStageTo(0, 33);
  ClickHeader(SECTION_DPI);
  ClickHeader(SECTION_LIGHTING);
  ClickIn(Acc().m_dlgLighting, 15, 82);  // Neon
  ClickButton(dlg_->m_btnCancel);
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_LBUTTONDBLCLK));
  PumpProgram();
  EXPECT_EQ(g_Profile.m_abyDpiCode[0], g_ProfileBackup.m_abyDpiCode[0]);
  expectShown("cancel ");
  // The switch to profile B through the profile list.
  ClickButton(dlg_->m_btnConfig);
  ASSERT_NE(g_pConfigDialog, nullptr);
  RECT line{};
  g_pConfigDialog->m_list.GetItemRect(1, &line);
  ClickAt(ScreenPoint(g_pConfigDialog->m_list.m_hWnd, {(line.left + line.right) / 2, (line.top + line.bottom) / 2}));
  ClickAt(ScreenPoint(g_pConfigDialog->m_hWnd, {247, 15}));
  ASSERT_EQ(g_pConfigDialog, nullptr);
  ASSERT_EQ(g_Profile.m_abyDpiCode[0], 44);
  expectShown("switch ");
  ClickHeader(SECTION_REPORT_RATE);
  EXPECT_EQ(g_Profile.m_byReportRate, 2);
  ClickHeader(SECTION_REPORT_RATE);
  // Reset, confirmed.
  screen_.display().Then([this] { screen_.display().Click(CentreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
  ClickButton(dlg_->m_btnReset);
  PumpProgram();
  EXPECT_NE(g_Profile.m_abyDpiCode[0], 44);
  expectShown("reset ");
}

}  // namespace
