// A gun's "Assign" in the assignment menu by real input: the gun-macro
// picker opens, the gun macro and loop mode chosen there are bound to the
// gun, and Apply sends the gun stream and its segment lengths; a gun macro
// past the gun load limit is refused with a box; Cancel changes nothing.
#include <string>

#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "tests/assign_menu/assign_fixture.h"

using namespace vq::test;

namespace {

// Built-in gun macro 1 by its rule: 24 shots of a left press (delay byte
// 7), an upward move, a release (5) and a settling move.
std::vector<BYTE> BuiltInGunMacro1() {
  std::vector<BYTE> bytes = {0x00, 0x01};
  for (int shot = 1; shot <= 24; ++shot) {
    int a = 9, c = 0, e = 1, w = 7;
    if (shot >= 2 && shot <= 8) a = 5, e = 1, w = 1;
    if (shot >= 9 && shot <= 14) a = 7, e = 3, w = 1;
    if (shot >= 15 && shot <= 20) a = 9, e = 3, w = 1;
    if (shot >= 21) a = 9, c = 1, e = 3, w = 1;
    auto b = [](int value) { return static_cast<BYTE>(value); };
    const std::vector<BYTE> events = {0x07, 0xF0, 0x09, 0xFA, 0x00, b(-a), 0x85, 0xF0, b(w), 0xFA, b(c), b(-e)};
    bytes.insert(bytes.end(), events.begin(), events.end());
  }
  bytes.push_back(0x00);
  bytes.push_back(0x00);
  return bytes;
}

class GunAssign : public AssignMenuTest {
 protected:
  void SetUp() override {
    AssignMenuTest::SetUp();
    ini_ = folder_.WFile("record.ini");
    // A user gun macro after the three built-in ones.
    RewriteMacroSection(ini_, {L"Mine", 0, L"1", {L"L-Button   Dn", L"X: 3", L"Y: -2", L"L-Button   Up"}});
    RewriteMacroList(ini_, kGunMacroListSection, {L"Snipe", L"AKM", L"Standard Gun", L"Mine"});
    AppState().m_strRecordIni = ini_.c_str();
  }

  static HWND Picker() {
    HWND h = GetActiveWindow();
    return h && GetDlgItem(h, IDC_GUN_PICK_NAME) ? h : nullptr;
  }
  static POINT At(HWND picker, const RECT& rc) {
    return ScreenPoint(picker, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }

  std::wstring ini_;
};

// Gun 1 (button 7) gets "Mine": the picker lists "GunMacroName", starts
// on the mode "while held", and its choice is bound and sent on Apply.
TEST_F(GunAssign, ThePickedGunMacroIsBoundAndApplied) {
  AppState().m_strLanguage = L"EN";
  StartWithMouse();
  auto& d = screen_.display();
  bool opened = false;
  ShowPageOf(7);
  ScheduleMenuPath({kItemGun, 0, kGunAssign});
  d.ThenWhen([] { return Picker() != nullptr; },
             [&] {
               opened = true;
               d.Click(At(Picker(), g_rcPickBox));
             })
      .Then([&] {
        HWND list = GetDlgItem(Picker(), IDC_GUN_PICK_LIST);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 4);
        ClickListLine(list, 3);
      })
      .Then([&] {
        SaveScreenshot("picker-EN");
        EXPECT_TRUE(EveryImageLoaded());
        d.Click(At(Picker(), g_rcPickOk));
      });
  ClickButton(dlg_->m_btnAssign[7]);
  Pump();
  ASSERT_TRUE(opened);
  EXPECT_EQ(d.PendingSteps(), 0u);
  d.ClearSteps();

  const int slot = 6;  // gun 1's slot
  EXPECT_EQ(g_Profile.m_abyButtonKind[7], KIND_GUN);
  EXPECT_EQ(std::wstring(g_strGunName[0]), L"Mine");
  EXPECT_EQ(g_Profile.m_abyGunSelector[1], MACRO_LOOP_WHILE_HELD) << "the picker's start mode";
  EXPECT_EQ(g_Profile.m_abyMacroSlotIndex[slot], 3);
  EXPECT_EQ(g_Profile.m_abyMacroSlotIsGun[slot], 1);

  mouse_->ResetState();
  ClickButton(dlg_->m_btnApply);
  const vq::sim::MouseState state = mouse_->State();
  // The gun stream: "Mine" compiled, then the built-in gun macros 1 and 2
  // of guns 2 and 3, cut into 128-byte blocks from block 6 on.
  const std::vector<BYTE> mine = {0x00, 0x01,               // loop count 1
                                  0x05, 0xF0,               // left press, the default 10 ms
                                  0x01, 0xFA, 0x03, 0xFE,   // move 3, -2, the default 2 ms
                                  0x85, 0xF0, 0x00, 0x00};  // left release, 10 ms; end
  std::vector<BYTE> expected = mine;
  const std::vector<BYTE> builtIn1 = BuiltInGunMacro1();
  const std::vector<BYTE> builtIn2 = {0x00, 0x01, 0x05, 0xF0, 0x1A, 0xFA, 0x02, 0xF4, 0x1A, 0xFA, 0xFE, 0xF4, 0x1A,
                                      0xFA, 0x02, 0xF6, 0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF6, 0x05, 0xF0, 0x1A, 0xFA,
                                      0x02, 0xF2, 0x1A, 0xFA, 0xFE, 0xF2, 0x1A, 0xFA, 0x02, 0xF2, 0x17, 0xFA, 0xFE,
                                      0xF2, 0x81, 0xF0, 0x1B, 0xF0, 0x02, 0xFA, 0x02, 0xF1, 0x1A, 0xFA, 0xFE, 0xF1,
                                      0x17, 0xFA, 0x02, 0xF1, 0x85, 0xF0, 0x1A, 0xFA, 0xFE, 0xF1, 0x00, 0x00};
  expected.insert(expected.end(), builtIn1.begin(), builtIn1.end());
  expected.insert(expected.end(), builtIn2.begin(), builtIn2.end());
  ASSERT_EQ(expected.size(), 12u + 292 + 64);
  // floor(368 / 128) + 1 = 3 blocks, zero past the stream.
  expected.resize(3 * 128, 0);
  EXPECT_EQ(vq::sim::HexBytes(state.GunStream()), vq::sim::HexBytes(expected));
  // The segment lengths in words: the three gun slots and the unused fourth.
  const int lengths[4] = {12, 292, 64, 0};
  for (int segment = 0; segment < 4; ++segment) EXPECT_EQ(state.GunSegmentLength(segment), lengths[segment]) << segment;
}

// Gun 2 (button 10) offered a gun macro that the other gun slots and it
// would hold over the limit: the box says so and nothing changes.
TEST_F(GunAssign, TheGunLoadLimitRefusesAGunMacro) {
  AppState().m_strLanguage = L"EN";
  // 300 steps: with built-in gun macros 0 and 2 on the other guns (252 +
  // 32) it is past 420.
  WritePrivateProfileStringW(L"Big", L"ItemCount", L"300", ini_.c_str());
  RewriteMacroList(ini_, kGunMacroListSection, {L"Snipe", L"AKM", L"Standard Gun", L"Mine", L"Big"});
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  const CString strBefore = dlg_->m_btnAssign[10].m_strText;
  auto& d = screen_.display();
  std::wstring boxText, boxCaption;
  ShowPageOf(10);
  ScheduleMenuPath({kItemGun, 1, kGunAssign});
  d.ThenWhen([] { return Picker() != nullptr; }, [&] { d.Click(At(Picker(), g_rcPickBox)); })
      .Then([&] {
        HWND list = GetDlgItem(Picker(), IDC_GUN_PICK_LIST);
        ASSERT_NE(list, nullptr);
        ClickListLine(list, 4);
      })
      .Then([&] { d.Click(At(Picker(), g_rcPickOk)); })
      .ThenWhen([] { return FindWindowW(L"#32770", nullptr) != nullptr; },
                [&] {
                  HWND box = FindWindowW(L"#32770", nullptr);
                  boxText = vq::MessageBoxText(box);
                  wchar_t caption[64] = {};
                  GetWindowTextW(box, caption, 64);
                  boxCaption = caption;
                  SaveScreenshot("over-load-EN");
                  d.Key(VK_RETURN);
                });
  ClickButton(dlg_->m_btnAssign[10]);
  Pump();
  EXPECT_EQ(d.PendingSteps(), 0u);
  d.ClearSteps();
  EXPECT_EQ(boxText, L"超出限制");
  EXPECT_EQ(boxCaption, std::wstring(g_UiTextTable[UI_TEXT_ATTENTION]));
  EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
  EXPECT_EQ(dlg_->m_btnAssign[10].m_strText, strBefore);
  EXPECT_EQ(std::wstring(g_strGunName[1]), L"AKM");
}

// Cancel in the gun-macro picker leaves the record as it was.
TEST_F(GunAssign, ACancelledPickerChangesNothing) {
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  auto& d = screen_.display();
  ShowPageOf(7);
  ScheduleMenuPath({kItemGun, 0, kGunAssign});
  d.ThenWhen([] { return Picker() != nullptr; }, [&] { d.Click(At(Picker(), g_rcPickCancel)); });
  ClickButton(dlg_->m_btnAssign[7]);
  Pump();
  EXPECT_EQ(d.PendingSteps(), 0u);
  d.ClearSteps();
  EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
}

}  // namespace
