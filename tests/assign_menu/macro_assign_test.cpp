// "Macro" of the assignment menu by real input: the picker opens over the
// main window, the macro and loop mode chosen there are bound to the
// button with its caption, and the next Apply sends the compiled macro in
// the button's slot; Cancel changes nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "device/device_macros.h"
#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "tests/assign_menu/assign_fixture.h"

using namespace vq::test;

namespace {

class MacroAssign : public AssignMenuTest {
 protected:
  void SetUp() override {
    AssignMenuTest::SetUp();
    ini_ = folder_.WFile("record.ini");
    // Two macros beside the three gun macros the fixture lists.
    RewriteMacroSection(ini_, {L"Jump", 0, L"1", {L"Space   Dn", L"20 ms", L"Space   Up"}});
    RewriteMacroSection(ini_, {L"Reload", 0, L"1", {L"R   Dn", L"R   Up"}});
    RewriteMacroList(ini_, kMacroListSection, {L"Jump", L"Reload"});
    AppState().m_strRecordIni = ini_.c_str();
  }

  // The picker: the active window while it runs.
  static HWND Picker() {
    HWND h = GetActiveWindow();
    return h && GetDlgItem(h, IDC_MACRO_PICK_NAME) ? h : nullptr;
  }
  static POINT At(HWND picker, const RECT& rc) {
    return ScreenPoint(picker, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }

  std::wstring ini_;
};

// Button 4 gets "Reload" looping while held: its kind, slot and caption,
// the strings file's caption after Apply, and the compiled macro in its
// slot on the mouse.
TEST_F(MacroAssign, ThePickedMacroIsBoundAndApplySendsIt) {
  StartWithMouse();
  auto& d = screen_.display();
  bool opened = false;
  ShowPageOf(4);
  ScheduleMenuPath({kItemMacro});
  d.ThenWhen([] { return Picker() != nullptr; },
             [&] {
               opened = true;
               d.Click(At(Picker(), g_rcPickBox));
             })
      .Then([&] {
        HWND list = GetDlgItem(Picker(), IDC_MACRO_PICK_LIST);
        ASSERT_NE(list, nullptr);
        ClickListLine(list, 1);
      })
      .Then([&] { d.Click(At(Picker(), g_rcPickMark[MACRO_LOOP_WHILE_HELD])); })
      .Then([&] { d.Click(At(Picker(), g_rcPickOk)); });
  ClickButton(dlg_->m_btnAssign[4]);
  Pump();
  ASSERT_TRUE(opened);
  EXPECT_EQ(d.PendingSteps(), 0u);
  d.ClearSteps();

  EXPECT_EQ(g_Profile.m_abyButtonKind[4], KIND_MACRO);
  const int slot = g_Profile.m_abyMacroSlot[4];
  ASSERT_LT(slot, 6) << "an ordinary macro slot";
  EXPECT_EQ(g_Profile.m_abyMacroSlotInUse[slot], 1);
  EXPECT_EQ(g_Profile.m_abyMacroSlotIndex[slot], 1) << "Reload's position";
  EXPECT_EQ(g_Profile.m_abyMacroSlotButton[slot], 4);
  EXPECT_EQ(g_Profile.m_abyMacroLoopMode[4], MACRO_LOOP_WHILE_HELD);
  const std::wstring caption = std::wstring(g_UiTextTable[UI_TEXT_MENU_MACRO]) + L":Reload";
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[4].m_strText), caption);

  ClickButton(dlg_->m_btnApply);
  EXPECT_EQ(SavedCaption(4), caption);
  const vq::sim::MouseState state = mouse_->State();
  // The macro as the store compiles it.
  std::vector<BYTE> block(kMacroBlockSize, 0);
  const int itemCount = ReadMacroItemCount(ini_, L"Reload");
  EncodeDeviceMacro(ReadMacroStoreValue(ini_, L"Reload", kMacroLoopTimesKey), itemCount, false,
                    MacroStepReader(ini_, L"Reload", itemCount), block.data());
  ASSERT_TRUE(state.macroBlocks.count(slot + 1));
  EXPECT_TRUE(std::equal(block.begin(), block.begin() + 128, state.macroBlocks.at(slot + 1).begin()));
}

// Cancel in the picker leaves the record and the caption as they were.
TEST_F(MacroAssign, ACancelledPickerChangesNothing) {
  StartWithMouse();
  const ProfileSettings before = g_Profile;
  const CString strBefore = dlg_->m_btnAssign[4].m_strText;
  auto& d = screen_.display();
  ShowPageOf(4);
  ScheduleMenuPath({kItemMacro});
  d.ThenWhen([] { return Picker() != nullptr; }, [&] { d.Click(At(Picker(), g_rcPickCancel)); });
  ClickButton(dlg_->m_btnAssign[4]);
  Pump();
  EXPECT_EQ(d.PendingSteps(), 0u);
  d.ClearSteps();
  EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
  EXPECT_EQ(dlg_->m_btnAssign[4].m_strText, strBefore);
}

}  // namespace
