// The tray's balloons of the mouse's own actions: every kind the mouse
// reports (through its event reports) and the arrival, in the window's
// language, with the tray data they leave; and the events that show none.
#include <iterator>

#include "profile/app_state.h"
#include "tests/device_events/events_fixture.h"

using namespace vq::test;

namespace {

// The main window in the language its strings file names.
class Balloons : public EventsTest, public testing::WithParamInterface<const wchar_t*> {
 protected:
  void SetUp() override {
    EventsTest::SetUp();
    WritePrivateProfileStringW(L"Skins", L"Lan", GetParam(), folder_.WFile("str0.ini").c_str());
  }
  // Injects one event report and waits until the window has handled it.
  void Inject(BYTE type, BYTE value) {
    const size_t before = events_.size();
    mouse_->InjectEvent(type, value);
    ASSERT_TRUE(PumpUntil([&] { return events_.size() > before; }));
  }
  static CString Slot(int number) { return g_UiTextTable[static_cast<UiTextSlot>(number)]; }
};

struct Expected {
  BYTE type, value;
  CString text;
  const wchar_t* title;
  UINT timeoutMs;
};

TEST_P(Balloons, EveryEventTheMouseReportsIsABalloonOfItsSlotTextAndValue) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(TrayIconPresent());
  NoticesDelivered();
  EXPECT_EQ(AppState().m_strLanguage, CString(GetParam()));
  EXPECT_EQ(dlg_->m_nidTray.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP) << "no balloon yet";
  vq::ClearTrayBalloons();

  // The last applied profile names the DPIs; the profile being edited does not.
  const BYTE codes[7] = {4, 7, 15, 31, 50, 54, 1};
  const wchar_t* dpis[7] = {L"500", L"800", L"1600", L"3200", L"5200", L"6000", L"200"};
  std::copy(std::begin(codes), std::end(codes), g_ProfileBackup.m_abyDpiCode);
  std::fill(std::begin(g_Profile.m_abyDpiCode), std::end(g_Profile.m_abyDpiCode), BYTE{9});

  std::vector<Expected> table;
  for (BYTE stage = 1; stage <= 7; ++stage) {
    // Each of the three DPI event types names the stage the same way.
    table.push_back({static_cast<BYTE>(1 + stage % 3), stage, Slot(535 + stage) + dpis[stage - 1], L"Info", 5000});
  }
  for (BYTE number : {1, 4, 10, 255}) {
    CString text;
    text.Format(L"%s%d", static_cast<LPCWSTR>(Slot(547)), number);
    table.push_back({DEVICE_EVENT_MACRO_KEY, number, text, L"Info", 5000});
  }
  // The arrival's and the removal's events, passed on by the reader when the
  // mouse reports them, show as the device link's own do.
  table.push_back({DEVICE_EVENT_DETECTED, 0, Slot(550), L"Info", 100});
  table.push_back({DEVICE_EVENT_LOST, 0, Slot(549), L"Warning", 100});

  for (const Expected& e : table) {
    SCOPED_TRACE(testing::Message() << "type " << int(e.type) << " value " << int(e.value));
    vq::ClearTrayBalloons();
    Inject(e.type, e.value);
    const std::vector<vq::TrayBalloon> shown = vq::TrayBalloons();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(e.text.IsEmpty());
    EXPECT_EQ(shown[0].text, std::wstring(static_cast<LPCWSTR>(e.text)));
    EXPECT_EQ(shown[0].title, e.title);
    EXPECT_EQ(shown[0].timeoutMs, e.timeoutMs);
    EXPECT_EQ(shown[0].infoFlags, NIIF_INFO);
    EXPECT_EQ(shown[0].hWnd, hMain_);
    EXPECT_EQ(shown[0].uID, kTrayId);
    EXPECT_EQ(dlg_->m_nidTray.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO);
  }
  // The icon keeps its tip through the balloons.
  const std::vector<vq::TrayIcon> icons = vq::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, std::wstring(static_cast<LPCWSTR>(Slot(6))));
}

TEST_P(Balloons, ADpiStageOutsideOneToSevenMacroKeyZeroAndOtherTypesShowNothing) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  NoticesDelivered();
  vq::ClearTrayBalloons();
  const std::pair<BYTE, BYTE> silent[] = {{1, 0}, {2, 8},   {3, 255}, {1, 0x80}, {DEVICE_EVENT_MACRO_KEY, 0},
                                          {4, 1}, {8, 1},   {10, 1},  {13, 0},   {16, 0},
                                          {0, 1}, {0x63, 1}};
  for (auto [type, value] : silent) Inject(type, value);
  EXPECT_TRUE(vq::TrayBalloons().empty());
  EXPECT_EQ(dlg_->m_nidTray.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP) << "untouched until the first balloon";
}

TEST_P(Balloons, TheMouseFoundAfterTheStartIsAShortInfoBalloon) {
  ASSERT_TRUE(Start());
  ASSERT_FALSE(TrayIconPresent());
  vq::ClearTrayBalloons();
  bus_.Plug(mouse_);
  NoticesDelivered();
  ASSERT_TRUE(PumpUntil([&] { return !vq::TrayBalloons().empty(); }));
  const vq::TrayBalloon first = vq::TrayBalloons().front();
  EXPECT_EQ(first.text, std::wstring(static_cast<LPCWSTR>(Slot(550))));
  EXPECT_EQ(first.title, L"Info");
  EXPECT_EQ(first.timeoutMs, 100u);
}

TEST_P(Balloons, AReplugShowsOnlyTheArrivalsBalloonNotTheLastOneAgain) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  NoticesDelivered();
  Inject(DEVICE_EVENT_MACRO_KEY, 3);
  bus_.Unplug(mouse_);
  NoticesDelivered();
  ASSERT_TRUE(PumpUntil([&] { return !events_.empty() && events_.back().type == DEVICE_EVENT_LOST; }));
  EXPECT_FALSE(TrayIconPresent());
  vq::ClearTrayBalloons();

  bus_.Plug(mouse_);
  NoticesDelivered();
  ASSERT_TRUE(PumpUntil([&] { return !vq::TrayBalloons().empty() && events_.back().type == DEVICE_EVENT_DETECTED; }));
  Pump();
  ASSERT_TRUE(TrayIconPresent());
  // One arrival per interface of the mouse, each with its balloon; the
  // removal's warning left in the tray data is not shown again.
  for (const vq::TrayBalloon& b : vq::TrayBalloons()) {
    EXPECT_EQ(b.text, std::wstring(static_cast<LPCWSTR>(Slot(550))));
    EXPECT_EQ(b.title, L"Info");
  }
  EXPECT_EQ(dlg_->m_nidTray.uFlags, NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO);
}

INSTANTIATE_TEST_SUITE_P(Languages, Balloons, testing::Values(L"EN", L"CHS", L"CHT", L"DE"),
                         [](const testing::TestParamInfo<const wchar_t*>& i) {
                           return std::string(i.param, i.param + std::wcslen(i.param));
                         });

// The English texts as they stand, one of each kind.
TEST_F(EventsTest, TheEnglishBalloonsReadAsTheMouseTellsThem) {
  WritePrivateProfileStringW(L"Skins", L"Lan", L"EN", folder_.WFile("str0.ini").c_str());
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  NoticesDelivered();
  g_ProfileBackup.m_abyDpiCode[1] = 7;
  vq::ClearTrayBalloons();
  for (auto [type, value] : {std::pair<BYTE, BYTE>{2, 2}, {9, 3}}) {
    const size_t before = events_.size();
    mouse_->InjectEvent(type, value);
    ASSERT_TRUE(PumpUntil([&] { return events_.size() > before; }));
  }
  const std::vector<vq::TrayBalloon> shown = vq::TrayBalloons();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].text, L"Switch DPI into the second stage 800");
  EXPECT_EQ(shown[1].text, L"Switch to macro key3");
}

}  // namespace
