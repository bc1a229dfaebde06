// Menus: handles, items and resources; TrackPopupMenu driven by real input
// on the headless display (mouse, keys, outside clicks, submenus), its
// owner-draw protocol, its menu windows as a frame hook sees them, and the
// loop keeping timers, sent and posted messages alive.
#include <atomic>
#include <set>
#include <thread>

#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Menus : public UserTest {};

// Owner-drawn items made by OwnerDrawn get command ids counting up from here: item i has kFirst +
// i in every menu, submenus included.
constexpr UINT kFirst = 2001;

// A receiver of the menu that answers the owner-draw messages the way a
// skinned owner does: 100 x 20 per item, 5 high for id 0, selected items
// in red, and the item rectangle excluded from the clip afterwards.
struct Owner {
  // Set by MakeOwner to the window created for this owner.
  HWND hwnd = nullptr;
  // The LOWORD of each WM_COMMAND's wParam, in arrival order.
  std::vector<UINT> commands;
  std::vector<std::pair<UINT, UINT>> draws;  // item id, state
  // The itemID of each WM_MEASUREITEM, in the order asked.
  std::vector<UINT> measured;
  int timers = 0;
  // When false, WM_DRAWITEM leaves the item rectangle in the clip, so later drawing in the same DC
  // can show over the item.
  bool exclude = true;
};

// Creates the owner as a visible popup at (100,100); the handler captures o by reference, so o has
// to stay alive as long as the window can receive messages. Measure and draw requests are answered
// and marked handled, while WM_COMMAND and WM_TIMER are only recorded and then passed on by
// returning false.
HWND MakeOwner(Owner& o) {
  o.hwnd =
      Make(WS_POPUP | WS_VISIBLE, 100, 100, 600, 400, nullptr, [&o](HWND, UINT m, WPARAM wp, LPARAM lp, LRESULT* r) {
        if (m == WM_MEASUREITEM) {
          auto* mi = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
          o.measured.push_back(mi->itemID);
          mi->itemWidth = 100;
          // An item measured with id 0 is 5 pixels high and every other item 20; all of them are
          // 100 wide.
          mi->itemHeight = mi->itemID == 0 ? 5 : 20;
          *r = TRUE;
          return true;
        }
        if (m == WM_DRAWITEM) {
          auto* d = reinterpret_cast<DRAWITEMSTRUCT*>(lp);
          o.draws.emplace_back(d->itemID, d->itemState);
          // These two fills are the colours the tests read back by pixel: 143,32,32 for the
          // selected item and 111,41,41 otherwise.
          HBRUSH b = CreateSolidBrush((d->itemState & ODS_SELECTED) ? RGB(143, 32, 32) : RGB(111, 41, 41));
          FillRect(d->hDC, &d->rcItem, b);
          DeleteObject(b);
          if (o.exclude) ExcludeClipRect(d->hDC, d->rcItem.left, d->rcItem.top, d->rcItem.right, d->rcItem.bottom);
          *r = TRUE;
          return true;
        }
        if (m == WM_COMMAND) o.commands.push_back(LOWORD(wp));
        if (m == WM_TIMER) ++o.timers;
        return false;
      });
  return o.hwnd;
}

// Appends n owner-drawn items with ids from kFirst and, when sub is given, an owner-drawn popup
// item for it last, at index n; the parent menu then takes sub along when destroyed.
HMENU OwnerDrawn(int n, HMENU sub = nullptr) {
  HMENU h = CreatePopupMenu();
  for (int i = 0; i < n; ++i) AppendMenuW(h, MF_OWNERDRAW, kFirst + i, nullptr);
  if (sub) AppendMenuW(h, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), nullptr);
  return h;
}

RECT WindowRectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// The screen point of item `i` (20 pixels each) of a menu window.
POINT ItemPoint(HWND menu, int i) { return ScreenPoint(menu, {50, 20 * i + 10}); }

// Every pass makes a parent and a submenu. Even passes destroy only the parent and expect the
// submenu to go with it, while odd passes destroy the submenu first; in both orders a second
// DestroyMenu on a gone handle fails.
TEST_F(Menus, HandlesLiveInTheirOwnRangeAndDestroyingTwiceIsHarmless) {
  std::set<HMENU> seen;
  for (int i = 0; i < 5; ++i) {
    HMENU parent = CreatePopupMenu();
    HMENU sub = CreatePopupMenu();
    EXPECT_GT(reinterpret_cast<ULONG_PTR>(parent), 0xFFFFu) << "above every command id";
    // The set spans all five passes, so a handle freed in one pass must not come back in a later
    // one.
    EXPECT_TRUE(seen.insert(parent).second && seen.insert(sub).second) << "never reused";
    ASSERT_TRUE(AppendMenuW(parent, MF_OWNERDRAW | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), nullptr));
    EXPECT_EQ(GetSubMenu(parent, 0), sub);
    // An item that opens a submenu reports 0xFFFFFFFF as its id.
    EXPECT_EQ(GetMenuItemID(parent, 0), 0xFFFFFFFFu);
    if (i % 2 == 0) {
      EXPECT_TRUE(DestroyMenu(parent));  // takes the submenu along
      EXPECT_FALSE(IsMenu(sub));
      EXPECT_FALSE(DestroyMenu(sub));
      EXPECT_FALSE(DestroyMenu(parent));
    } else {
      EXPECT_TRUE(DestroyMenu(sub));
      EXPECT_TRUE(DestroyMenu(parent));
      EXPECT_FALSE(DestroyMenu(parent));
    }
  }
}

TEST_F(Menus, ResourceMenuLoadsFreshAndItsTextsCanBeReplaced) {
  // Resource 901 holds one popup with Delete (32781), a separator and Edit (32782); 902 is never
  // registered, so loading it fails.
  vq::RegisterMenuResource(
      901, {{MF_POPUP,
             0,
             L"Popup",
             {{MF_STRING, 32781, L"Delete", {}}, {MF_SEPARATOR, 0, L"", {}}, {MF_STRING, 32782, L"Edit", {}}}}});
  HMENU a = LoadMenuW(nullptr, MAKEINTRESOURCEW(901));
  HMENU b = LoadMenuW(nullptr, MAKEINTRESOURCEW(901));
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  HMENU popup = GetSubMenu(a, 0);
  ASSERT_EQ(GetMenuItemCount(popup), 3);
  EXPECT_EQ(GetMenuItemID(popup, 2), 32782u);
  // The text is changed only in a's popup, and b must keep the old one.
  EXPECT_TRUE(ModifyMenuW(popup, 32782, MF_BYCOMMAND | MF_STRING, 32782, L"Bearbeiten"));
  wchar_t text[32];
  GetMenuStringW(a, 32782, text, 32, MF_BYCOMMAND);  // found through the submenu
  EXPECT_STREQ(text, L"Bearbeiten");
  GetMenuStringW(b, 32782, text, 32, MF_BYCOMMAND);
  EXPECT_STREQ(text, L"Edit") << "each load is a copy of its own";
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(902)), nullptr);
  DestroyMenu(a);
  DestroyMenu(b);
}

TEST_F(Menus, ClickedCommandArrivesPostedAfterTheLoop) {
  Owner o;
  MakeOwner(o);
  HMENU menu = OwnerDrawn(3);
  HWND menuWnd = nullptr;
  // The first step runs while the menu is up. It expects a single menu window with a six-character
  // class name that holds the capture, placed with its top-left at the point passed to
  // TrackPopupMenu, and each item measured once, in order.
  display()
      .Then([&] {
        auto wins = MenuWindows();
        ASSERT_EQ(wins.size(), 1u);
        menuWnd = wins[0];
        wchar_t cls[10];
        EXPECT_EQ(GetClassNameW(menuWnd, cls, 10), 6);
        EXPECT_EQ(GetActiveWindow(), o.hwnd) << "the menu never takes the activation";
        EXPECT_EQ(GetCapture(), menuWnd);
        RECT r = WindowRectOf(menuWnd);
        EXPECT_EQ(r.left, 300);
        EXPECT_EQ(r.top, 200);
        EXPECT_EQ(r.right - r.left, 100 + 12 + 6) << "item width, the system's extra, 3-pixel borders";
        EXPECT_EQ(r.bottom - r.top, 3 * 20 + 6);
        EXPECT_EQ(o.measured, (std::vector<UINT>{kFirst, kFirst + 1, kFirst + 2}));
        o.draws.clear();
        // Hovering item 1 makes the owner redraw it selected; the next step checks that draw and
        // both fill colours before clicking the item.
        display().MoveTo(ItemPoint(menuWnd, 1));
      })
      .Then([&] {
        ASSERT_FALSE(o.draws.empty());
        EXPECT_EQ(o.draws.back(), (std::pair<UINT, UINT>{kFirst + 1, ODS_SELECTED}))
            << "the hovered item redrawn selected";
        EXPECT_EQ(PixelAt(ItemPoint(menuWnd, 1)), RGB(143, 32, 32));
        EXPECT_EQ(PixelAt(ItemPoint(menuWnd, 0)), RGB(111, 41, 41));
        display().Click(ItemPoint(menuWnd, 1));
      });
  // TrackPopupMenu returns only after the loop ends and the menu window is destroyed; the chosen
  // command is posted to the owner, so it arrives with the Pump that follows.
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 200, 0, o.hwnd, nullptr));
  EXPECT_TRUE(MenuWindows().empty());
  EXPECT_FALSE(IsWindow(menuWnd));
  EXPECT_TRUE(o.commands.empty()) << "posted, not sent";
  Pump();
  EXPECT_EQ(o.commands, std::vector<UINT>{kFirst + 1});
  DestroyMenu(menu);
}

TEST_F(Menus, KeyboardChoosesAndEscapeCancels) {
  struct Case {
    std::vector<WORD> keys;
    std::vector<UINT> commands;
  };
  // From no selection, the first Down selects item 0 and the second item 1; Escape ends the loop
  // without any command.
  const Case cases[] = {
      {{VK_DOWN, VK_DOWN, VK_RETURN}, {kFirst + 1}},
      {{VK_UP, VK_RETURN}, {kFirst + 2}},  // wraps to the last
      {{VK_DOWN, VK_ESCAPE}, {}},
  };
  // Each case builds a fresh owner and menu and destroys both, so that commands do not carry over
  // between cases.
  for (const Case& c : cases) {
    Owner o;
    MakeOwner(o);
    HMENU menu = OwnerDrawn(3);
    // The step sends all of the keys at once while the menu is up.
    display().Then([&] {
      for (WORD k : c.keys) display().Key(k);
    });
    TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
    Pump();
    EXPECT_EQ(o.commands, c.commands);
    EXPECT_TRUE(MenuWindows().empty());
    DestroyMenu(menu);
    DestroyWindow(o.hwnd);
  }
}

TEST_F(Menus, OutsideClickClosesAndIsConsumed) {
  Owner o;
  MakeOwner(o);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 900, 600, 200, 200);
  HMENU menu = OwnerDrawn(2);
  Log().clear();
  // (1000,700) lies inside other, which spans 900..1100 by 600..800, and outside the menu.
  display().Then([&] { display().Click({1000, 700}); });
  TrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 200, 0, o.hwnd, nullptr);
  Pump();
  EXPECT_TRUE(o.commands.empty());
  EXPECT_EQ(Count(other, WM_LBUTTONDOWN), 0) << "the click that closed the menu goes nowhere";
  EXPECT_EQ(Count(other, WM_LBUTTONUP), 0);
  DestroyMenu(menu);
}

TEST_F(Menus, RightButtonChoosesOnlyWithTpmRightButton) {
  for (UINT flags : {0u, TPM_RIGHTBUTTON}) {
    Owner o;
    MakeOwner(o);
    HMENU menu = OwnerDrawn(2);
    // The first step clicks item 0 with Click's second argument set to 1, and the second presses
    // Escape; the expectation lets that click choose kFirst only under TPM_RIGHTBUTTON, and
    // otherwise Escape closes the menu.
    display().Then([&] { display().Click(ItemPoint(MenuWindows()[0], 0), 1); }).Then([&] { display().Key(VK_ESCAPE); });
    TrackPopupMenu(menu, flags, 300, 200, 0, o.hwnd, nullptr);
    // When the click has already chosen and closed the menu, the Escape step is never taken;
    // clearing it keeps it from running in the Pump or in the next pass.
    display().ClearSteps();
    Pump();
    EXPECT_EQ(o.commands, flags ? std::vector<UINT>{kFirst} : std::vector<UINT>{}) << flags;
    DestroyMenu(menu);
    DestroyWindow(o.hwnd);
  }
}

TEST_F(Menus, PlacementStaysInsideTheWorkArea) {
  Owner o;
  MakeOwner(o);
  HMENU menu = OwnerDrawn(3);
  RECT r{};
  display().Then([&] {
    r = WindowRectOf(MenuWindows()[0]);
    display().Key(VK_ESCAPE);
  });
  // The menu, 118 by 66, would overflow a 1920 by 1080 screen at (1900,1070), so it is pushed back
  // until its right and bottom edges meet the screen's.
  TrackPopupMenu(menu, 0, 1900, 1070, 0, o.hwnd, nullptr);
  EXPECT_EQ(r.right, 1920);
  EXPECT_EQ(r.bottom, 1080);
  // A panel takes the bottom of the screen: the menu stays above it.
  display().SetWorkArea(RECT{0, 0, 1920, 1040});
  display().Then([&] {
    r = WindowRectOf(MenuWindows()[0]);
    display().Key(VK_ESCAPE);
  });
  TrackPopupMenu(menu, 0, 1900, 1070, 0, o.hwnd, nullptr);
  display().SetWorkArea(RECT{});
  EXPECT_EQ(r.bottom, 1040);
  DestroyMenu(menu);
}

TEST_F(Menus, SubmenuOpensOnHoverAndClickAndChoosesFromIt) {
  Owner o;
  MakeOwner(o);
  // sub has two items with ids kFirst and kFirst + 1; menu has two items plus the submenu item at
  // index 2, and the same menu is opened in both passes.
  HMENU sub = OwnerDrawn(2);
  HMENU menu = OwnerDrawn(2, sub);
  for (bool byClick : {false, true}) {
    o.commands.clear();
    display()
        .Then([&] {
          // Pointing at item 2 opens the submenu on hover, and the second pass also clicks it;
          // ThenWhen waits until both menu windows exist.
          display().MoveTo(ItemPoint(MenuWindows()[0], 2));
          if (byClick) display().Click(ItemPoint(MenuWindows()[0], 2));
        })
        .ThenWhen([&] { return MenuWindows().size() == 2; },
                  [&] {
                    auto wins = MenuWindows();
                    RECT parent = WindowRectOf(wins[0]), child = WindowRectOf(wins[1]);
                    // The submenu overlaps the parent's 3-pixel border and sits two 20-pixel items
                    // below the parent's top.
                    EXPECT_EQ(child.left, parent.right - 3) << "to the right of its item";
                    EXPECT_EQ(child.top, parent.top + 40) << "level with its item";
                    EXPECT_EQ(GetActiveWindow(), o.hwnd);
                    if (!byClick) SaveScreenshot("submenu");
                    // Clicking the submenu's second item chooses kFirst + 1.
                    display().Click(ItemPoint(wins[1], 1));
                  });
    TrackPopupMenu(menu, TPM_RIGHTBUTTON, 300, 200, 0, o.hwnd, nullptr);
    Pump();
    EXPECT_EQ(o.commands, std::vector<UINT>{kFirst + 1}) << byClick;
    EXPECT_TRUE(MenuWindows().empty());
  }
  DestroyMenu(menu);
  EXPECT_FALSE(DestroyMenu(sub)) << "gone with its parent";
}

TEST_F(Menus, KeyboardWalksIntoAndOutOfSubmenus) {
  Owner o;
  MakeOwner(o);
  HMENU sub = OwnerDrawn(2);
  // menu has one item and the submenu item at index 1, so Down selects item 0, a second Down
  // selects the submenu item, and Right opens it.
  HMENU menu = OwnerDrawn(1, sub);
  display()
      .Then([&] {
        for (WORD k : {VK_DOWN, VK_DOWN, VK_RIGHT}) display().Key(k);
      })
      .Then([&] {
        EXPECT_EQ(MenuWindows().size(), 2u);
        display().Key(VK_ESCAPE);  // closes the submenu only
      })
      .Then([&] {
        EXPECT_EQ(MenuWindows().size(), 1u);
        // After Escape closed only the submenu, Right reopens it on its first item, Down moves to
        // the second, and Return chooses kFirst + 1.
        for (WORD k : {VK_RIGHT, VK_DOWN, VK_RETURN}) display().Key(k);
      });
  TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
  Pump();
  EXPECT_EQ(o.commands, std::vector<UINT>{kFirst + 1});
  DestroyMenu(menu);
}

// The arrow of a submenu item is drawn after WM_DRAWITEM under its clip: an
// owner that excludes the item hides it, one that does not shows it.
TEST_F(Menus, SubmenuArrowHonoursTheOwnersClip) {
  for (bool exclude : {true, false}) {
    Owner o;
    o.exclude = exclude;
    MakeOwner(o);
    HMENU sub = OwnerDrawn(1);
    // The only item opens a submenu. The step counts pixels with red above 200 in a 20 by 20
    // square at the right end of the client's top, a level that neither owner fill reaches.
    HMENU menu = OwnerDrawn(0, sub);
    int light = -1;
    display().Then([&] {
      HWND w = MenuWindows()[0];
      RECT c;
      GetClientRect(w, &c);
      POINT tl = ScreenPoint(w, {c.right - 20, 0});
      light = CountPixels(RECT{tl.x, tl.y, tl.x + 20, tl.y + 20}, [](COLORREF p) { return GetRValue(p) > 200; });
      display().Key(VK_ESCAPE);
    });
    TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
    if (exclude)
      EXPECT_EQ(light, 0);
    else
      EXPECT_GT(light, 0);
    DestroyMenu(menu);
    DestroyWindow(o.hwnd);
  }
}

TEST_F(Menus, StringItemsDrawInTheSystemStyleWithSeparators) {
  Owner o;
  MakeOwner(o);
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 11, L"Inner");
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 1, L"Delete");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING, 2, L"A longer item text");
  AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), L"More");
  display()
      .Then([&] {
        HWND w = MenuWindows()[0];
        RECT r = WindowRectOf(w);
        // Three string items of 20 pixels each, a 9-pixel separator and the 6 pixels of the two
        // borders.
        EXPECT_EQ(r.bottom - r.top, 3 * 20 + 9 + 6);
        // y = 20 + 9 + 20 + 10 is the middle of the fourth item, More, so hovering there opens its
        // submenu.
        display().MoveTo(ScreenPoint(w, {30, 20 + 9 + 20 + 10}));
      })
      .ThenWhen([&] { return MenuWindows().size() == 2; },
                [&] {
                  SaveScreenshot("string_items");
                  // The first Escape closes the submenu and the second closes the menu.
                  display().Key(VK_ESCAPE);
                  display().Key(VK_ESCAPE);
                });
  TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
  Pump();
  EXPECT_TRUE(o.commands.empty());
  EXPECT_TRUE(o.measured.empty()) << "only owner-drawn items are measured by the owner";
  DestroyMenu(menu);
}

// What a thread-wide WH_CALLWNDPROC hook sees of the menu windows, and a
// subclass through it that paints the frame itself.
std::vector<UINT> g_hooked;
// The hook handle, used by CallNextHookEx and removed once the loop returns.
HHOOK g_hook;
// The menu window's own procedure, saved when Watch replaces it with Framed on WM_CREATE.
WNDPROC g_saved;
// On WM_NCPAINT, draws three nested 1-pixel green frames over the outer edge of the window and
// returns without the default non-client paint; every other message goes to the saved procedure.
LRESULT CALLBACK Framed(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  if (m == WM_NCPAINT) {
    HDC dc = GetWindowDC(h);
    RECT r = WindowRectOf(h);
    // The window DC's origin is the window's top-left, so the screen rectangle is moved to start
    // at (0,0).
    OffsetRect(&r, -r.left, -r.top);
    HBRUSH b = CreateSolidBrush(RGB(0, 200, 0));
    for (int i = 0; i < 3; ++i, InflateRect(&r, -1, -1)) FrameRect(dc, &r, b);
    DeleteObject(b);
    ReleaseDC(h, dc);
    return 0;
  }
  return CallWindowProcW(g_saved, h, m, wp, lp);
}
LRESULT CALLBACK Watch(int code, WPARAM wp, LPARAM lp) {
  auto* c = reinterpret_cast<CWPSTRUCT*>(lp);
  wchar_t cls[10] = {};
  // Only messages to windows of class #32768 are recorded, and the length check against 6 runs
  // first.
  if (code == HC_ACTION && GetClassNameW(c->hwnd, cls, 10) == 6 && std::wstring(cls) == L"#32768") {
    g_hooked.push_back(c->message);
    if (c->message == WM_CREATE) {
      // From here on, the menu window's messages go through Framed.
      g_saved = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(c->hwnd, GWLP_WNDPROC));
      SetWindowLongPtrW(c->hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Framed));
    }
  }
  // Passing every call on keeps any other hooks in the chain working.
  return CallNextHookEx(g_hook, code, wp, lp);
}

TEST_F(Menus, HookSeesCreationSizingHidingAndTheLoopRunsUnderASubclass) {
  Owner o;
  MakeOwner(o);
  HMENU menu = OwnerDrawn(3);
  g_hooked.clear();
  // The hook covers only this thread, which is the one running the menu loop.
  g_hook = SetWindowsHookExW(WH_CALLWNDPROC, Watch, nullptr, GetCurrentThreadId());
  display().Then([&] {
    HWND w = MenuWindows()[0];
    RECT r = WindowRectOf(w);
    // The three outermost columns show Framed's green and the fourth the owner's unselected fill,
    // so the client begins inside the 3-pixel frame.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(PixelAt({r.left + i, r.top + 10}), RGB(0, 200, 0)) << i;
    EXPECT_EQ(PixelAt({r.left + 3, r.top + 10}), RGB(111, 41, 41)) << "the client starts inside 3 pixels";
    display().Key(VK_DOWN);
    display().Key(VK_RETURN);
  });
  TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
  UnhookWindowsHookEx(g_hook);
  Pump();
  EXPECT_EQ(o.commands, std::vector<UINT>{kFirst});
  auto has = [](UINT m) { return std::find(g_hooked.begin(), g_hooked.end(), m) != g_hooked.end(); };
  EXPECT_TRUE(has(WM_CREATE));
  EXPECT_TRUE(has(MN_SIZEWINDOW));
  EXPECT_TRUE(has(WM_NCPAINT));
  EXPECT_TRUE(has(WM_NCDESTROY));
  auto hide = std::find(g_hooked.begin(), g_hooked.end(), WM_SHOWWINDOW);
  EXPECT_NE(hide, g_hooked.end());
  DestroyMenu(menu);
}

TEST_F(Menus, LoopServesTimersSentAndPostedMessages) {
  Owner o;
  MakeOwner(o);
  HWND other = Make(WS_POPUP | WS_VISIBLE, 900, 600, 100, 100);
  HMENU menu = OwnerDrawn(2);
  // Timer 7 fires every 100 ms at the owner, and the step waits for at least three of those during
  // the loop.
  SetTimer(o.hwnd, 7, 100, nullptr);
  std::atomic<LRESULT> answer{0};
  std::thread reader;
  Log().clear();
  display()
      .Then([&] {
        // Both the post and the cross-thread send target other while the menu loop runs; the send
        // blocks the reader thread until this thread dispatches it inside the loop.
        PostMessageW(other, WM_USER + 5, 0, 0);
        // Adding 1 makes answer nonzero whatever the send returned, so the wait condition can tell
        // that the send has completed.
        reader = std::thread([&] { answer = SendMessageW(other, WM_USER + 6, 0, 0) + 1; });
      })
      .ThenWhen([&] { return answer != 0 && o.timers >= 3; }, [&] { display().Key(VK_ESCAPE); });
  TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
  // The thread must be joined before it goes out of scope, or the std::thread destructor
  // terminates the program.
  reader.join();
  EXPECT_EQ(Count(other, WM_USER + 5), 1);
  EXPECT_EQ(Count(other, WM_USER + 6), 1);
  EXPECT_GE(o.timers, 3);
  KillTimer(o.hwnd, 7);
  DestroyMenu(menu);
}

TEST_F(Menus, LosingTheActivationClosesTheMenu) {
  Owner o;
  MakeOwner(o);
  HMENU menu = OwnerDrawn(2);
  // Taking the activation from the app while the menu is up ends the loop and destroys the menu
  // window, and the app is made active again afterwards.
  display().Then([&] { display().SetAppActive(false); });
  TrackPopupMenu(menu, 0, 300, 200, 0, o.hwnd, nullptr);
  EXPECT_TRUE(MenuWindows().empty());
  display().SetAppActive(true);
  DestroyMenu(menu);
}

}  // namespace
