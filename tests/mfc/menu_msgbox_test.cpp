// CMenu's handle ownership and maps, and CWnd::MessageBox, on the headless
// display.
#include "platform/mfc/afxmenu.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// No extra state: the fixture uses the base display and windows only.
class MfcMenus : public UserTest {};

TEST_F(MfcMenus, ObjectsOwnTheirHandlesAndTemporariesNever) {
  HMENU sub = nullptr;
  HMENU outer = nullptr;
  {
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    outer = menu.m_hMenu;
    // CreatePopupMenu enters the new handle into the permanent map, which is why the lookup
    // returns this object.
    EXPECT_EQ(CMenu::FromHandlePermanent(outer), &menu);
    CMenu child;
    child.CreatePopupMenu();
    sub = child.m_hMenu;
    menu.AppendMenu(MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), nullptr);
    CMenu* temp = menu.GetSubMenu(0);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp, &child) << "a handle with a permanent object gives that object";
    // After Detach the handle leaves the permanent map. GetSubMenu then wraps it in a temporary
    // object, and the child's destructor will not destroy the menu.
    child.Detach();
    CMenu* t2 = menu.GetSubMenu(0);
    EXPECT_EQ(t2->m_hMenu, sub);
    EXPECT_EQ(CMenu::FromHandlePermanent(sub), nullptr);
  }  // the outer object destroys its menu and the submenu with it; `child` was detached
  EXPECT_FALSE(IsMenu(outer));
  EXPECT_FALSE(IsMenu(sub));
  {
    // A submenu object destroyed after its parent took the handle along.
    CMenu parent, child;
    parent.CreatePopupMenu();
    child.CreatePopupMenu();
    parent.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(child.m_hMenu), L"sub");
    // Destroying the parent also destroys the attached submenu. The child's own DestroyMenu then
    // fails, yet still clears its handle.
    EXPECT_TRUE(parent.DestroyMenu());
    EXPECT_FALSE(child.DestroyMenu());
    EXPECT_EQ(child.m_hMenu, nullptr);
  }
}

TEST_F(MfcMenus, MessageBoxMemberShowsTheApplicationTitle) {
  vq::SetApplicationTitle(L"VQ318");
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr));
  std::wstring caption;
  bool ownerDisabled = false;
  // This runs inside the message box's modal loop. It reads the active window's caption and the
  // owner's state, then presses Escape so the box returns IDCANCEL.
  display().Then([&] {
    wchar_t buf[64] = {};
    GetWindowTextW(GetActiveWindow(), buf, 64);
    caption = buf;
    ownerDisabled = !owner.IsWindowEnabled();
    display().Key(VK_ESCAPE);
  });
  // A nullptr caption makes MessageBox use the application title set above.
  EXPECT_EQ(owner.MessageBox(L"Reset to factory default?", nullptr, MB_OKCANCEL), IDCANCEL);
  EXPECT_EQ(caption, L"VQ318");
  EXPECT_TRUE(ownerDisabled);
  owner.DestroyWindow();
  vq::SetApplicationTitle(L"");
}

}  // namespace
