// Each skinned window opened by the user's input with its skin image taken
// away in turn: it says so in the box, ends as its Cancel does, and leaves
// the window it was opened from usable, nothing changed.
#include <filesystem>

#include "macro/gun_macro_manager.h"
#include "macro/macro_manager.h"
#include "macro_store/macro_store.h"
#include "tests/assign_menu/assign_fixture.h"

namespace vq::test {
namespace {

namespace fs = std::filesystem;

class MissingSkin : public AssignMenuTest {
 protected:
  void SetUp() override {
    AssignMenuTest::SetUp();
    // A gun macro of the user's own beside the three presets: its steps
    // can be edited, so the insert dialogs open on it.
    const std::wstring ini = folder_.WFile("record.ini");
    RewriteMacroSection(ini, {L"Mine", 0, L"1", {L"A   Dn", L"A   Up"}});
    RewriteMacroList(ini, kGunMacroListSection, {L"Snipe", L"AKM", L"Standard Gun", L"Mine"});
    AppState().m_strRecordIni = ini.c_str();
    // The program folder's own copy of the skins (it links the build's).
    const fs::path skins = fs::path(folder_.File("Skins"));
    const fs::path built = fs::read_symlink(skins);
    fs::remove(skins);
    fs::copy(built, skins, fs::copy_options::recursive);
  }
  void TearDown() override {
    vq::ResetGunMacroManagerForTesting();
    AssignMenuTest::TearDown();
  }

  // Steps inside the Gun Manager: its own gun macro chosen and its last
  // step, then `button` pressed.
  void ScheduleInGunManager(CBitmapBtn CDlgMacroGunMan::*button) {
    HeadlessDisplay& d = screen_.display();
    auto clickLine = [&d](CListBox& list, int i) {
      RECT rc{};
      list.GetItemRect(i, &rc);
      d.Click(ScreenPoint(list.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
    };
    d.ThenWhen([] { return CDlgMacroGunMan::Open() != nullptr; },
               [clickLine] { clickLine(CDlgMacroGunMan::Open()->m_listNames, 3); })
        .Then([clickLine] { clickLine(CDlgMacroGunMan::Open()->m_listSteps, 1); })
        .Then([&d, button] { d.Click(CentreOf((CDlgMacroGunMan::Open()->*button).m_hWnd)); });
  }
  // Once the insert dialog has ended: the manager takes input again,
  // nothing was inserted, and its Cancel closes it.
  void ScheduleGunManagerEnd() {
    HeadlessDisplay& d = screen_.display();
    d.Then([&d] {
      CDlgMacroGunMan& gun = *CDlgMacroGunMan::Open();
      EXPECT_EQ(GetLastActivePopup(gun.m_hWnd), gun.m_hWnd) << "the insert dialog ended";
      EXPECT_TRUE(IsWindowEnabled(gun.m_hWnd)) << "the manager takes input again";
      EXPECT_EQ(gun.m_listSteps.GetCount(), 2) << "nothing inserted";
      d.Click(CentreOf(gun.m_btnCancel.m_hWnd));
    });
  }
  // A step that closes, by WM_CLOSE, whatever window the user could not
  // close, so that a window left open fails the test instead of hanging it.
  void ScheduleRescue() {
    screen_.display().Then([this] {
      const HWND active = GetActiveWindow();
      if (!active || active == hMain_) return;
      ADD_FAILURE() << "a window stayed open";
      PostMessageW(active, WM_CLOSE, 0, 0);
      ScheduleRescue();
    });
  }
};

TEST_F(MissingSkin, EachSkinnedWindowReportsItAndEndsAsCancel) {
  StartWithMouse();
  using MemberButton = CBitmapBtn CDlgMacroGunMan::*;
  struct Case {
    const char* skin;  // below Skins/
    const wchar_t* caption;
    const CWnd* pButton;        // of the main window, opening the window or its owner
    std::vector<int> menuPath;  // the assignment menu's items after the button, if any
    MemberButton pInsert;       // the Gun Manager's button opening the window, if any
  };
  const Case cases[] = {
      {"MacroManagement/MacroManagement.png",
       L"Macro Manager Dialog Load background image failed!!!",
       &dlg_->m_btnHdrMacro,
       {},
       nullptr},
      {"MacroGunMan/main.png", L"Dialog Load background image failed!!!", &dlg_->m_btnHdrGun, {}, nullptr},
      {"macro-key.png",
       L"Macro Key Dialog Load background image failed!!!",
       &dlg_->m_btnAssign[4],
       {kItemMacro},
       nullptr},
      {"macro-key.png",
       L"Macro Key Dialog Load background image failed!!!",
       &dlg_->m_btnAssign[7],
       {kItemGun, 0, kGunAssign},
       nullptr},
      {"MacroGunMan/box.png",
       L"Single Key Dialog Load background image failed!!!",
       &dlg_->m_btnHdrGun,
       {},
       &CDlgMacroGunMan::m_btnInsertKey},
      {"MacroGunMan/Insert Mouse/main.png",
       L"Dialog Load background image failed!!!",
       &dlg_->m_btnHdrGun,
       {},
       &CDlgMacroGunMan::m_btnInsertMouse},
      {"MacroGunMan/Insert Cursor/main.png",
       L"Dialog Load background image failed!!!",
       &dlg_->m_btnHdrGun,
       {},
       &CDlgMacroGunMan::m_btnInsertCursor},
      {"Config/Config.png", L"Config Dialog Load background image failed!!!", &dlg_->m_btnConfig, {}, nullptr},
  };
  HeadlessDisplay& d = screen_.display();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    const fs::path file = fs::path(folder_.File("Skins")) / c.skin;
    const fs::path away = file.string() + ".away";
    fs::rename(file, away);
    const ProfileSettings before = g_Profile;
    std::wstring text, caption;
    if (!c.menuPath.empty()) {
      ShowPageOf(c.pButton == &dlg_->m_btnAssign[4] ? 4 : 7);
      ScheduleMenuPath(c.menuPath);
    }
    if (c.pInsert) ScheduleInGunManager(c.pInsert);
    const std::string label = std::to_string(&c - cases);
    d.Then([label] { SaveScreenshot(label + "-box"); });
    ScheduleBoxOk(text, caption);
    if (c.pInsert) ScheduleGunManagerEnd();
    ScheduleRescue();
    ClickButton(*c.pButton);
    Pump();
    d.ClearSteps();  // the rescue, when nothing was left open

    EXPECT_EQ(text, L"error");
    EXPECT_EQ(caption, c.caption);
    // Every window it was opened from takes input again.
    EXPECT_EQ(CDlgMacroGunMan::Open(), nullptr);
    EXPECT_EQ(dlg_->m_dlgMacroManager.m_hWnd, nullptr);
    EXPECT_EQ(g_pConfigDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(hMain_));
    EXPECT_EQ(GetLastActivePopup(hMain_), hMain_);
    for (const CBitmapBtn* pButton : {&dlg_->m_btnApply, &dlg_->m_btnReset, &dlg_->m_btnCancel, &dlg_->m_btnConfig})
      EXPECT_TRUE(pButton->IsWindowEnabled());
    EXPECT_TRUE(dlg_->m_btnHdrMacro.IsWindowVisible());
    EXPECT_EQ(RecordBytes(g_Profile), RecordBytes(before));
    fs::rename(away, file);
  }
}

}  // namespace
}  // namespace vq::test
