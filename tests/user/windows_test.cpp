/*
 * Checks core window behaviour on the UserTest fixture: creation and destruction message order,
 * z-order of children and owned popups, class registration, coordinate mapping, subclassing with
 * properties, lookup, showing and minimising, and the window-tree read-back. Results come from the
 * fixture's message log (Log, Seen, Count) and from the public window calls. A WH_CALLWNDPROC hook
 * records into a global vector because the hook procedure gets no context of its own.
 */
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Windows : public UserTest {};

std::vector<CWPSTRUCT> g_hooked;
// Copies each sent message's CWPSTRUCT and passes the call on down the hook chain.
LRESULT CALLBACK CallWndHook(int code, WPARAM wp, LPARAM lp) {
  if (code == HC_ACTION) g_hooked.push_back(*reinterpret_cast<CWPSTRUCT*>(lp));
  return CallNextHookEx(nullptr, code, wp, lp);
}

TEST_F(Windows, CreationSendsMessagesInOrderThroughTheHookedPath) {
  g_hooked.clear();
  HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, CallWndHook, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HWND top = Make(WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
  ASSERT_NE(top, nullptr);
  // The listed messages must reach the new window in exactly this order.
  std::vector<UINT> order =
      Seen(top, {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCPAINT});
  EXPECT_EQ(order,
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_NCPAINT}));
  bool sawCreate = false;
  for (const CWPSTRUCT& c : g_hooked) sawCreate |= c.hwnd == top && c.message == WM_CREATE;
  EXPECT_TRUE(sawCreate) << "the WH_CALLWNDPROC hook sees WM_CREATE of the new window";
  // Posted messages are not sent: the hook does not see them.
  g_hooked.clear();
  PostMessageW(top, WM_USER + 5, 0, 0);
  Pump();
  for (const CWPSTRUCT& c : g_hooked) EXPECT_NE(c.message, static_cast<UINT>(WM_USER + 5));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
}

TEST_F(Windows, CreateReturningMinusOneFailsAndDestroys) {
  HWND made = nullptr;
  // Records the handle on every message, so it is known even though creation then returns null; -1
  // from WM_CREATE fails the creation and the window is destroyed.
  HWND h = Make(WS_POPUP, 0, 0, 10, 10, nullptr, [&](HWND w, UINT m, WPARAM, LPARAM, LRESULT* r) {
    made = w;
    if (m != WM_CREATE) return false;
    *r = -1;
    return true;
  });
  EXPECT_EQ(h, nullptr);
  ASSERT_NE(made, nullptr);
  EXPECT_FALSE(IsWindow(made));
  EXPECT_EQ(Seen(made, {WM_CREATE, WM_DESTROY, WM_NCDESTROY}),
            (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Windows, DestroySendsDestroyParentFirstAndNcDestroyParentLast) {
  HWND top = Make(WS_POPUP, 0, 0, 100, 100);
  HWND a = Make(WS_CHILD, 0, 0, 10, 10, top);
  HWND a1 = Make(WS_CHILD, 0, 0, 5, 5, a);
  HWND b = Make(WS_CHILD, 0, 0, 10, 10, top);
  HWND owned = Make(WS_POPUP, 0, 0, 10, 10, top);
  Log().clear();
  ASSERT_TRUE(DestroyWindow(top));
  std::vector<std::pair<HWND, UINT>> got;
  for (const Rec& r : Log())
    if (r.msg == WM_DESTROY || r.msg == WM_NCDESTROY) got.emplace_back(r.hwnd, r.msg);
  // Owned popups go first and whole; then WM_DESTROY runs parent first and depth first (top, a,
  // a1, b), and WM_NCDESTROY runs children first (a1, a, b, top).
  std::vector<std::pair<HWND, UINT>> want = {
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY},  // owned windows go first, entirely
      {top, WM_DESTROY},   {a, WM_DESTROY},       {a1, WM_DESTROY},  {b, WM_DESTROY},
      {a1, WM_NCDESTROY},  {a, WM_NCDESTROY},     {b, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(got, want);
  for (HWND h : {top, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
}

TEST_F(Windows, ZOrderOfChildrenAndOwnedWindows) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
  HWND first = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main);
  HWND second = Make(WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, main);
  // New children go to the bottom: GW_CHILD is the earliest one.
  EXPECT_EQ(GetWindow(main, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDPREV), first);

  // dlg is owned by main and inner by dlg; owned windows sit above their owner, each directly
  // above the one that owns it.
  HWND dlg = Make(WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, main);
  HWND inner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 20, 20, dlg);
  HWND hiddenOwned = Make(WS_POPUP, 0, 0, 20, 20, main);
  SetActiveWindow(main);  // activating the owner keeps its owned windows above it
  EXPECT_EQ(GetWindow(main, GW_HWNDPREV), dlg);
  EXPECT_EQ(GetWindow(dlg, GW_HWNDPREV), inner);
  EXPECT_EQ(GetParent(dlg), main) << "GetParent of a popup is its owner";
  EXPECT_EQ(GetParent(first), main);
  EXPECT_EQ(GetWindow(inner, GW_OWNER), dlg);
  // Hidden windows stay in the order too.
  bool found = false;
  for (HWND h = GetWindow(main, GW_HWNDPREV); h; h = GetWindow(h, GW_HWNDPREV)) found |= h == hiddenOwned;
  EXPECT_TRUE(found);
}

TEST_F(Windows, DialogClassCopiedUnderANewName) {
  WNDCLASSW wc{};
  // The predefined dialog class atom, looked up with no module.
  ASSERT_TRUE(GetClassInfoW(nullptr, MAKEINTATOM(0x8002), &wc));
  EXPECT_EQ(wc.lpfnWndProc, DefDlgProcW);
  EXPECT_TRUE(wc.style & CS_DBLCLKS);
  wc.lpszClassName = L"CopyOfDialog";
  EXPECT_NE(RegisterClassW(&wc), 0);
  EXPECT_EQ(RegisterClassW(&wc), 0);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_ALREADY_EXISTS);
  // Class names match without regard to case: the lowercase name finds the class registered above.
  HWND h = CreateWindowExW(0, L"copyofdialog", L"x", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  wchar_t name[7];
  // A 7-character buffer holds 6 characters and the terminator; the return value counts only the 6
  // copied.
  EXPECT_EQ(GetClassNameW(h, name, 7), 6);  // cut to the buffer
  EXPECT_STREQ(name, L"CopyOf");
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassW(L"CopyOfDialog", nullptr));
  EXPECT_EQ(CreateWindowExW(0, L"CopyOfDialog", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(GetLastError(), ERROR_CLASS_DOES_NOT_EXIST);
}

TEST_F(Windows, GeometryAndCoordinateMapping) {
  HWND top = Make(WS_POPUP | WS_BORDER, 100, 50, 200, 100);
  HWND child = Make(WS_CHILD, 10, 20, 30, 40, top);
  RECT r;
  GetClientRect(top, &r);
  // 200 wide minus one border pixel on each side gives 198; the child's screen origin is 100 + 1 +
  // 10 = 111 and 50 + 1 + 20 = 71.
  EXPECT_EQ(r.right, 198);  // the border takes one pixel on each side
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 111);
  EXPECT_EQ(r.top, 71);
  POINT p{0, 0};
  ClientToScreen(child, &p);
  EXPECT_EQ(p.x, 111);
  // Back in top's client space, 111 - 101 = 10 and 71 - 51 = 20; mapping (5, 5) from child to top
  // adds the child's offset (10, 20).
  ScreenToClient(top, &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  POINT q{5, 5};
  MapWindowPoints(child, top, &q, 1);
  EXPECT_EQ(q.x, 15);
  EXPECT_EQ(q.y, 25);
  SetWindowPos(child, nullptr, 0, 0, 60, 70, SWP_NOMOVE | SWP_NOZORDER);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.right - r.left, 60);
  EXPECT_EQ(r.left, 111);
  // Re-parenting keeps the coordinate numbers relative to the new parent.
  HWND other = Make(WS_POPUP, 500, 500, 100, 100);
  // other has no border, so the child's x of 10 lands at 500 + 10 = 510.
  SetParent(child, other);
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 510);
  EXPECT_EQ(GetParent(child), other);
}

// Answers WM_GETTEXTLENGTH with 42 and hands every other message to the procedure stored under the
// OldProc property, which must be set before any message reaches it.
LRESULT CALLBACK Subclass(HWND h, UINT m, WPARAM wp, LPARAM lp) {
  auto old = reinterpret_cast<WNDPROC>(GetPropW(h, L"OldProc"));
  if (m == WM_GETTEXTLENGTH) return 42;
  return CallWindowProcW(old, h, m, wp, lp);
}

TEST_F(Windows, SubclassingPropertiesAndUserData) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  SetWindowTextW(h, L"abc");
  auto old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(Subclass)));
  EXPECT_EQ(old, TestProc);
  // No message is sent between installing Subclass and storing the old procedure here.
  SetPropW(h, L"OldProc", reinterpret_cast<HANDLE>(old));
  EXPECT_EQ(GetWindowTextLengthW(h), 42);
  wchar_t buf[8];
  // GetWindowTextW goes through WM_GETTEXT, which Subclass passes on, so the real length 3 comes
  // back while the length query gave 42.
  EXPECT_EQ(GetWindowTextW(h, buf, 8), 3);
  // Property names match without regard to case; removing returns the stored value and leaves no
  // property behind.
  EXPECT_EQ(RemovePropW(h, L"oldproc"), reinterpret_cast<HANDLE>(old));
  EXPECT_EQ(GetPropW(h, L"OldProc"), nullptr);
  SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  SetWindowLongPtrW(h, GWLP_USERDATA, 1234);
  EXPECT_EQ(GetWindowLongPtrW(h, GWLP_USERDATA), 1234);
}

TEST_F(Windows, FindWindowAndThreadOfAWindow) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  SetWindowTextW(h, L"诺维克VQ318鼠标");
  EXPECT_EQ(FindWindowW(nullptr, L"诺维克VQ318鼠标"), h);
  EXPECT_EQ(FindWindowW(L"TestWnd", L"诺维克VQ318鼠标"), h);
  EXPECT_EQ(FindWindowW(L"TestPlain", nullptr), nullptr);
  DWORD pid = 0;
  EXPECT_EQ(GetWindowThreadProcessId(h, &pid), GetCurrentThreadId());
  EXPECT_EQ(pid, GetCurrentProcessId());
}

TEST_F(Windows, ShowHideAndMinimise) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  // ShowWindow returns the previous visibility: FALSE here, TRUE at the hide below; showing also
  // activates the popup.
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetActiveWindow(), h);
  // Shown again, by SW_SHOW as by SW_RESTORE, a minimised window comes back
  // at its size.
  for (int cmd : {SW_SHOW, SW_RESTORE}) {
    // Each pass minimises through WM_SYSCOMMAND, then requires exactly one WM_SIZE logged after
    // index from: SIZE_RESTORED with MAKELPARAM(10, 10), the width and height.
    SendMessageW(h, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(h));
    const size_t from = Log().size();
    ShowWindow(h, cmd);
    EXPECT_FALSE(IsIconic(h)) << cmd;
    std::vector<Rec> sizes;
    for (size_t i = from; i < Log().size(); ++i)
      if (Log()[i].hwnd == h && Log()[i].msg == WM_SIZE) sizes.push_back(Log()[i]);
    ASSERT_EQ(sizes.size(), 1u) << cmd;
    EXPECT_EQ(sizes[0].wp, WPARAM(SIZE_RESTORED));
    EXPECT_EQ(sizes[0].lp, MAKELPARAM(10, 10));
    EXPECT_EQ(GetActiveWindow(), h);
  }
  EXPECT_TRUE(ShowWindow(h, SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(h));
  // Two in the whole log: the first show and the hide; minimising and showing again add none.
  EXPECT_EQ(Count(h, WM_SHOWWINDOW), 2);
}

}  // namespace

namespace {

TEST_F(Windows, TreeReadBackShowsStateInZOrder) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 10, 20, 300, 200);
  SetWindowTextW(main, L"main");
  // The extra arguments give no procedure, the class name and the control id that the tree
  // reports.
  HWND a = Make(WS_CHILD | WS_VISIBLE, 5, 5, 20, 20, main, nullptr, L"TestWnd", 2025);
  HWND b = Make(WS_CHILD | WS_DISABLED, 50, 5, 20, 20, main, nullptr, L"TestPlain", 2026);
  SetFocus(a);
  SetCapture(a);
  // WindowTree lists windows depth first in z-order with each one's state; main has no border, so
  // a's window left is 10 + 5 = 15.
  std::vector<vq::WindowInfo> tree = vq::WindowTree();
  ASSERT_EQ(tree.size(), 3u);
  EXPECT_EQ(tree[0].hwnd, main);
  EXPECT_EQ(tree[0].text, L"main");
  EXPECT_TRUE(tree[0].active);
  EXPECT_EQ(tree[1].hwnd, a);
  EXPECT_EQ(tree[1].depth, 1);
  EXPECT_EQ(tree[1].id, 2025);
  EXPECT_TRUE(tree[1].focus && tree[1].capture && tree[1].visible);
  EXPECT_EQ(tree[1].windowRect.left, 15);
  EXPECT_EQ(tree[2].className, L"TestPlain");
  EXPECT_FALSE(tree[2].visible || tree[2].enabled);
  EXPECT_EQ(vq::FindWindowByClassAndText(L"TestPlain", nullptr), b);
  ReleaseCapture();
}

}  // namespace
