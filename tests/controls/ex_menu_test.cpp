// CExMenu, CMenuItemList and the frame hook CMenuWndHook: popups built as
// the skinned windows build them, opened on a real owner window and driven
// by pointer and keys on the headless display, checked by their pixels.
#include "controls/ex_menu.h"

#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

constexpr COLORREF kRing = RGB(143, 32, 32), kBack = RGB(111, 41, 41), kSelected = RGB(143, 32, 32);

class Owner : public CWnd {
 public:
  std::vector<UINT> commands;
  LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
    if (m == WM_COMMAND) commands.push_back(LOWORD(wp));
    return CWnd::WindowProc(m, wp, lp);
  }
};

class ExMenu : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    vq::ResetMenuWndHookForTesting();
    g_hMenuWndHook = SetWindowsHookExW(WH_CALLWNDPROC, CMenuWndHook::WindowHook, nullptr, GetCurrentThreadId());
    ASSERT_TRUE(owner_.CreateEx(0, nullptr, L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, nullptr));
    Pump();
  }
  void TearDown() override {
    owner_.DestroyWindow();
    vq::ResetMenuWndHookForTesting();
    UserTest::TearDown();
  }
  Owner owner_;
};

// The three rings of a menu window: outermost dark red, the inner two the
// item background; checked along the left edge and the top.
void ExpectRings(HWND menu) {
  RECT r;
  GetWindowRect(menu, &r);
  const COLORREF rings[3] = {kRing, kBack, kBack};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(PixelAt({r.left + i, (r.top + r.bottom) / 2}), rings[i]) << "ring " << i;
    EXPECT_EQ(PixelAt({(r.left + r.right) / 2, r.top + i}), rings[i]) << "ring " << i;
    EXPECT_EQ(PixelAt({r.right - 1 - i, r.bottom - 1 - i}), rings[i]) << "ring " << i;
  }
}

TEST(ExMenuItems, ListKeepsTextsByIdAndWidthFollowsTheLongestText) {
  CMenuItemList list;
  list.AddItem(ExMenuItem{L"first", 7, -1, 0, nullptr});
  list.AddItem(ExMenuItem{L"second", 7, -1, 0, nullptr});
  list.AddItem(ExMenuItem{L"other", 9, -1, 0, nullptr});
  EXPECT_EQ(list.GetItemText(7), CString(L"first")) << "the first record with the id";
  EXPECT_EQ(list.GetItemText(9), CString(L"other"));
  EXPECT_TRUE(list.GetItemText(8).IsEmpty());
  list.RemoveAll();
  EXPECT_TRUE(list.GetItemText(7).IsEmpty());

  CExMenu menu(nullptr);
  menu.CreatePopupMenu();
  menu.AppendItem(1001, L"short", nullptr, -1, 0);
  EXPECT_EQ(menu.m_nMenuWidth, 40);
  menu.AppendItem(1002, L"fifteen chars!!", nullptr, -1, 0);
  EXPECT_EQ(menu.m_nMenuWidth, 120);
  menu.AppendItem(1003, L"x", nullptr, -1, 0);
  EXPECT_EQ(menu.m_nMenuWidth, 120);

  // Heights: 5 for id 0, 0 for id 1, else 20; the width for all.
  const std::pair<UINT, UINT> heights[] = {{0, 5}, {1, 0}, {1001, 20}, {0xA10000, 20}};
  for (auto [id, height] : heights) {
    MEASUREITEMSTRUCT mi{ODT_MENU, 0, id, 0, 0, 0};
    menu.MeasureItem(&mi);
    EXPECT_EQ(mi.itemHeight, height) << id;
    EXPECT_EQ(mi.itemWidth, 120u) << id;
  }
}

TEST_F(ExMenu, EveryLevelGetsThreeRingsSelectionIsRedAndNoArrowShows) {
  CExMenu sub(nullptr);
  sub.CreatePopupMenu();
  sub.AppendItem(2011, L"Inner one", nullptr, -1, 0);
  sub.AppendItem(2012, L"Inner two", nullptr, -1, 0);
  sub.m_nMenuWidth = 100;
  CExMenu menu(nullptr);
  menu.CreatePopupMenu();
  menu.AppendItem(2001, L"Left button", nullptr, -1, 0);
  menu.AppendItem(0, L"", nullptr, -1, 0);
  menu.AppendItem(static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub.m_hMenu)), L"Macro", sub.m_hMenu, -1, 0);
  menu.m_nMenuWidth = 120;
  HWND sub1 = nullptr;
  display()
      .Then([&] {
        auto wins = MenuWindows();
        ASSERT_EQ(wins.size(), 1u);
        ExpectRings(wins[0]);
        EXPECT_EQ(CMenuWndHook::GetWndHook(wins[0]) != nullptr, true) << "a record while shown";
        RECT c;
        GetClientRect(wins[0], &c);
        EXPECT_EQ(c.bottom, 20 + 5 + 20);
        display().MoveTo(ScreenPoint(wins[0], {30, 25 + 10}));  // the submenu item
      })
      .ThenWhen(
          [&] { return MenuWindows().size() == 2; },
          [&] {
            auto wins = MenuWindows();
            ExpectRings(wins[1]);
            EXPECT_EQ(PixelOf(wins[0], {60, 25 + 2}), kSelected) << "the selected item";
            EXPECT_EQ(PixelOf(wins[0], {60, 2}), kBack);
            // No arrow: the right end of the submenu item is plain.
            RECT c;
            GetClientRect(wins[0], &c);
            POINT tl = ScreenPoint(wins[0], {c.right - 20, 25});
            EXPECT_EQ(CountPixels(RECT{tl.x, tl.y, tl.x + 20, tl.y + 20}, [](COLORREF p) { return p != kSelected; }),
                      0);
            // White text from 2 pixels in.
            POINT t = ScreenPoint(wins[0], {0, 25});
            EXPECT_GT(
                CountPixels(RECT{t.x + 2, t.y, t.x + 40, t.y + 20}, [](COLORREF p) { return p == RGB(255, 255, 255); }),
                0);
            EXPECT_EQ(
                CountPixels(RECT{t.x, t.y, t.x + 2, t.y + 20}, [](COLORREF p) { return p == RGB(255, 255, 255); }), 0);
            SaveScreenshot("ex_menu_with_submenu");
            sub1 = wins[1];
            display().Click(ScreenPoint(wins[1], {30, 30}));
          });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_RIGHTBUTTON, 300, 200, &owner_));
  Pump();
  EXPECT_EQ(owner_.commands, std::vector<UINT>{2012});
  EXPECT_TRUE(g_mapMenuWndHook.empty()) << "records go with the menus";
  EXPECT_FALSE(IsWindow(sub1));
}

TEST_F(ExMenu, ShowingAgainFramesAgainAndHandlesGoWithTheObjects) {
  HMENU kept = nullptr;
  for (int round = 0; round < 2; ++round) {
    CExMenu menu(nullptr);
    menu.CreatePopupMenu();
    kept = menu.m_hMenu;
    menu.AppendItem(3001, L"Help", nullptr, -1, 0);
    menu.m_nMenuWidth = 100;
    display().Then([&] {
      ExpectRings(MenuWindows()[0]);
      display().Key(VK_ESCAPE);
    });
    menu.TrackPopupMenu(0, 300, 200, &owner_);
    EXPECT_TRUE(g_mapMenuWndHook.empty());
  }
  EXPECT_FALSE(IsMenu(kept)) << "the object destroyed its menu";
}

// A menu window whose frame the hook draws: the rings stay when a hidden
// level is sized and shown again (subclassed anew on the sizing message).
TEST_F(ExMenu, HookSubclassesAgainOnTheSizingMessage) {
  CExMenu menu(nullptr);
  menu.CreatePopupMenu();
  menu.AppendItem(3001, L"Help", nullptr, -1, 0);
  menu.m_nMenuWidth = 100;
  display().Then([&] {
    HWND w = MenuWindows()[0];
    ShowWindow(w, SW_HIDE);
    EXPECT_EQ(CMenuWndHook::GetWndHook(w), nullptr) << "unhooked when hidden";
    SendMessageW(w, 0x01E2, 0, 0);
    EXPECT_NE(CMenuWndHook::GetWndHook(w), nullptr) << "hooked again when sized";
    ShowWindow(w, SW_SHOWNOACTIVATE);
    ExpectRings(w);
    display().Key(VK_ESCAPE);
  });
  menu.TrackPopupMenu(0, 300, 200, &owner_);
}

// A menu with Chinese texts and a submenu: every level framed, the texts
// whole inside their items (a screenshot to look at).
TEST_F(ExMenu, ChineseTextsFitTheirItems) {
  CExMenu sub(nullptr);
  sub.CreatePopupMenu();
  sub.AppendItem(2101, L"录制宏", nullptr, -1, 0);
  sub.AppendItem(2102, L"编辑宏", nullptr, -1, 0);
  sub.m_nMenuWidth = 90;
  CExMenu menu(nullptr);
  menu.CreatePopupMenu();
  menu.AppendItem(2001, L"左键", nullptr, -1, 0);
  menu.AppendItem(2002, L"右键", nullptr, -1, 0);
  menu.AppendItem(0, L"", nullptr, -1, 0);
  menu.AppendItem(static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub.m_hMenu)), L"宏", sub.m_hMenu, -1, 0);
  menu.m_nMenuWidth = 90;
  display()
      .Then([&] {
        ExpectRings(MenuWindows()[0]);
        display().MoveTo(ScreenPoint(MenuWindows()[0], {30, 45 + 10}));
      })
      .ThenWhen([&] { return MenuWindows().size() == 2; },
                [&] {
                  ExpectRings(MenuWindows()[1]);  // the first level's corner is under it now
                  SaveScreenshot("ex_menu_chinese");
                  display().Key(VK_ESCAPE);
                  display().Key(VK_ESCAPE);
                });
  menu.TrackPopupMenu(TPM_RIGHTBUTTON, 300, 200, &owner_);
  EXPECT_TRUE(MenuWindows().empty());
}

// The hook is the thread's: an edit's standard context menu is framed too.
TEST_F(ExMenu, AnEditsContextMenuGetsTheRings) {
  HWND edit = CreateWindowExW(0, L"Edit", L"DPI", WS_CHILD | WS_VISIBLE | WS_BORDER, 20, 20, 200, 24, owner_.m_hWnd,
                              reinterpret_cast<HMENU>(7), nullptr, nullptr);
  bool framed = false;
  display().Then([&] {
    auto wins = MenuWindows();
    ASSERT_EQ(wins.size(), 1u);
    ExpectRings(wins[0]);
    framed = CMenuWndHook::GetWndHook(wins[0]) != nullptr;
    SaveScreenshot("edit_context_menu_framed");
    display().Key(VK_ESCAPE);
  });
  Click(CentreOf(edit), 1);
  EXPECT_TRUE(framed);
  EXPECT_TRUE(MenuWindows().empty());
}

}  // namespace
