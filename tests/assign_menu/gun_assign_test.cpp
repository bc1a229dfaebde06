// A gun's "Assign" in the assignment menu by real input: the gun-macro
// picker opens, the gun macro and loop mode chosen there are bound to the
// gun, and Apply sends the gun's slot; Cancel changes nothing.
#include <string>

#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "tests/assign_menu/assign_fixture.h"

using namespace vq::test;

namespace {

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
        RECT rc{};
        SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&rc));
        d.Click(ScreenPoint(list, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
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

  ClickButton(dlg_->m_btnApply);
  const vq::sim::MouseState state = mouse_->State();
  EXPECT_TRUE(state.macroBlocks.count(slot + 1)) << "the gun's slot reached the mouse";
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
