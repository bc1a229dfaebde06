/*
 * Checks how the message queue behaves when windows made by the UserTest fixture are driven
 * through display() and read back through Log(), Seen() and Count(). The tests cover the order in
 * which messages are retrieved: posted messages, then input, quit, paint and timers. They also
 * cover how sent messages are served across threads, including from nested modal dialogs. Keyboard
 * coverage includes character translation and committed text, which come in UTF-16 units. The rest
 * covers window filters on peeks, handle waits, the low-level keyboard hook, and termination
 * signals that are stored until a target window is named.
 */
#include <atomic>
#include <csignal>
#include <thread>

#include "platform/base/kernel.h"
#include "platform/user/termination.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class Messages : public UserTest {};

// Removes messages in retrieval order and returns their ids; a null filter keeps every window's
// messages. WM_QUIT is always recorded, whatever its window, and is never dispatched. The cap of
// 50 iterations bounds the loop if messages keep arriving.
std::vector<UINT> Drain(HWND only) {
  std::vector<UINT> got;
  MSG m;
  for (int guard = 0; guard < 50 && PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) {
      got.push_back(WM_QUIT);
      continue;
    }
    if (!only || m.hwnd == only) got.push_back(m.message);
    DispatchMessageW(&m);
  }
  return got;
}

// The calls are made in the order timer, paint, quit, input, posted, yet the expected result is
// posted messages in posting order, then the click's three mouse messages, then WM_QUIT, then
// WM_PAINT, then WM_TIMER.
TEST_F(Messages, RetrievalOrderPostedInputQuitPaintTimer) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  Pump();
  SetTimer(h, 1, 10, nullptr);
  clock().Advance(20);  // the timer is due
  InvalidateRect(h, nullptr, FALSE);
  PostQuitMessage(3);
  // One click yields WM_MOUSEMOVE, WM_LBUTTONDOWN and WM_LBUTTONUP, in that order, all queued as
  // input.
  display().Click({50, 50});
  PostMessageW(h, WM_USER + 1, 0, 0);
  PostMessageW(h, WM_USER + 2, 0, 0);
  std::vector<UINT> got = Drain(nullptr);
  std::vector<UINT> want = {WM_USER + 1,  WM_USER + 2, WM_MOUSEMOVE, WM_LBUTTONDOWN,
                            WM_LBUTTONUP, WM_QUIT,     WM_PAINT,     WM_TIMER};
  EXPECT_EQ(got, want);
}

// The button's handler answers a real button-up, whose lParam is non-zero because the click at
// (20, 15) lands at client point (10, 5). It sends WM_COMMAND to the owner at once and then posts
// a copy with lParam 0. The lp != 0 test keeps that copy from triggering again. The sent command
// must be logged before the posted copy.
TEST_F(Messages, ButtonCommandArrivesBeforeItsPostedButtonUp) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
  HWND button = Make(WS_CHILD | WS_VISIBLE, 10, 10, 30, 20, owner, [&](HWND self, UINT m, WPARAM, LPARAM lp, LRESULT*) {
    if (m == WM_LBUTTONUP && lp != 0) {
      SendMessageW(GetParent(self), WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(self));
      PostMessageW(self, WM_LBUTTONUP, 0, 0);
    }
    return false;
  });
  Pump();
  // Clearing here leaves only the click's messages in the log.
  Log().clear();
  display().Click({20, 15});
  Pump();
  std::vector<std::pair<HWND, UINT>> got;
  for (const Rec& r : Log())
    if (r.msg == WM_COMMAND || r.msg == WM_LBUTTONUP) got.emplace_back(r.hwnd, r.msg);
  std::vector<std::pair<HWND, UINT>> want = {{button, WM_LBUTTONUP}, {owner, WM_COMMAND}, {button, WM_LBUTTONUP}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(Log().back().lp, 0) << "the posted copy comes verbatim";
}

// Quit was posted before WM_USER, yet the posted message comes first. Only then does GetMessage
// return FALSE for WM_QUIT. The timer comes after both, because nothing else is left.
TEST_F(Messages, QuitComesOnlyAfterPostedMessagesAndTimersAfterEverything) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  SetTimer(h, 7, 100, nullptr);
  PostQuitMessage(0);
  PostMessageW(h, WM_USER, 0, 0);
  MSG m;
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
  EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0)) << "WM_QUIT ends GetMessage";
  // With nothing else left, the wait moves the virtual clock to the timer.
  std::uint64_t before = GetTickCount64();
  ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(m.wParam, 7u);
  // The timer interval is 100, so the wait must have moved the virtual clock by at least that
  // much.
  EXPECT_GE(GetTickCount64() - before, 100u);
  KillTimer(h, 7);
}

// Peeking with window a removes only a's two messages (wParam 1 and 3) and leaves b's message with
// wParam 2 queued.
TEST_F(Messages, PeekWithWindowFilterPurgesOneWindowAndDestroyedWindowsLoseTheirs) {
  HWND a = Make(WS_POPUP, 0, 0, 10, 10);
  HWND b = Make(WS_POPUP, 0, 0, 10, 10);
  PostMessageW(a, WM_USER, 1, 0);
  PostMessageW(b, WM_USER, 2, 0);
  PostMessageW(a, WM_USER, 3, 0);
  MSG m;
  int purged = 0;
  while (PeekMessageW(&m, a, 0, 0, PM_REMOVE)) ++purged;
  EXPECT_EQ(purged, 2);
  PostMessageW(b, WM_USER, 4, 0);
  DestroyWindow(b);
  // Destroying b must drop both of its pending messages (2 and 4), so nothing in the WM_USER range
  // remains for any window.
  EXPECT_FALSE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
  EXPECT_FALSE(PostMessageW(b, WM_USER, 0, 0));
}

// Each case presses its keys in order and releases them in reverse, and exactly one WM_CHAR with
// the expected character must result. For example, left shift with 'A' gives 'A', and 'A' alone
// gives 'a'.
TEST_F(Messages, TranslateMessagePostsCharacters) {
  Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  Log().clear();
  struct Case {
    std::vector<WORD> keys;  // pressed in order, released in reverse
    wchar_t ch;
  };
  const Case cases[] = {{{'A'}, L'a'},       {{VK_LSHIFT, 'A'}, L'A'}, {{VK_OEM_4}, L'['},
                        {{VK_OEM_5}, L'\\'}, {{VK_RSHIFT, '1'}, L'!'}, {{VK_RETURN}, L'\r'}};
  for (const Case& c : cases) {
    for (WORD k : c.keys) display().KeyEvent(k, true);
    for (auto it = c.keys.rbegin(); it != c.keys.rend(); ++it) display().KeyEvent(*it, false);
    Log().clear();
    Pump();
    std::vector<wchar_t> chars;
    for (const Rec& r : Log())
      if (r.msg == WM_CHAR) chars.push_back(static_cast<wchar_t>(r.wp));
    // The last key of the case is streamed as a number to identify a failing case.
    EXPECT_EQ(chars, std::vector<wchar_t>{c.ch}) << int(c.keys.back());
  }
  // Key messages carry the generic modifier code.
  display().KeyEvent(VK_RCONTROL, true, 0x1D, LLKHF_EXTENDED);
  Log().clear();
  Pump();
  ASSERT_FALSE(Log().empty());
  EXPECT_EQ(Log().front().wp, static_cast<WPARAM>(VK_CONTROL));
  EXPECT_TRUE(Log().front().lp & (1 << 24)) << "extended bit";
  // Releasing the key means no control key is left held after the test.
  display().KeyEvent(VK_RCONTROL, false, 0x1D, LLKHF_EXTENDED);
  Pump();
}

// Text an input method commits comes to the focus window as WM_CHAR in
// UTF-16 units, with no key message; an edit makes each pair one character.
TEST_F(Messages, CommittedTextComesAsUtf16Characters) {
  HWND top = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 40);
  SetFocus(top);
  Pump();
  Log().clear();
  // é is one unit, 0xE9. 游 is one unit, 0x6E38. 🎮 lies outside the basic plane and comes as the
  // surrogate pair 0xD83C, 0xDFAE.
  display().Text(L"é游🎮");
  Pump();
  std::vector<WPARAM> units;
  for (const Rec& r : Log()) {
    EXPECT_NE(r.msg, static_cast<UINT>(WM_KEYDOWN));
    if (r.msg == WM_CHAR) units.push_back(r.wp);
  }
  EXPECT_EQ(units, (std::vector<WPARAM>{0xE9, 0x6E38, 0xD83C, 0xDFAE}));
  // The Edit control must join the surrogate pair back into one character, so its text reads back
  // exactly as typed.
  HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE, 0, 0, 300, 40, top, nullptr, nullptr, nullptr);
  SetFocus(edit);
  display().Text(L"游🎮x");
  Pump();
  wchar_t text[16] = {};
  GetWindowTextW(edit, text, 16);
  EXPECT_EQ(std::wstring(text), L"游🎮x");
}

// Opening the outer dialog nests a second modal loop, because the outer dialog's WM_INITDIALOG
// opens the inner dialog. The queued steps run inside the inner loop. A worker sends 21 to the
// main window, which answers 21 * 2 = 42. The inner dialog ends with 5, and the outer dialog,
// seeing 5, ends with 6.
TEST_F(Messages, CrossThreadSendIsAnsweredInsideNestedModalDialogs) {
  HWND main = Make(WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, [](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
    if (m != WM_USER + 9) return false;
    *r = static_cast<LRESULT>(wp * 2);
    return true;
  });
  DialogTemplate outer;
  outer.style = WS_POPUP | WS_VISIBLE;
  outer.cx = 100;
  outer.cy = 80;
  DialogTemplate inner = outer;
  inner.cx = 50;

  std::atomic<LRESULT> answer{0};
  std::atomic<bool> done{false};
  std::thread worker;
  // The dialog procedures are captureless lambdas, as conversion to a dialog procedure pointer
  // requires, so they reach the inner template through this static.
  static DialogTemplate* s_inner;
  s_inner = &inner;
  auto outerProc = [](HWND dlg, UINT m, WPARAM, LPARAM) -> INT_PTR {
    if (m == WM_INITDIALOG) {
      auto innerProc = [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return FALSE; };
      INT_PTR r = DialogBoxIndirectParamW(nullptr, s_inner, dlg, innerProc, 0);
      EXPECT_EQ(r, 5);
      EndDialog(dlg, 6);
      return TRUE;
    }
    return FALSE;
  };
  display()
      .Then([&] {
        // Inside the inner dialog's loop: a worker sends to the main window.
        EXPECT_FALSE(IsWindowEnabled(main));
        worker = std::thread([&] {
          answer = SendMessageW(main, WM_USER + 9, 21, 0);
          done = true;
        });
      })
      .Then([&] {
        MSG m;
        while (!done) PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // waits serve sent messages
        worker.join();
        EXPECT_EQ(answer.load(), 42);
        HWND innerDlg = GetActiveWindow();
        EndDialog(innerDlg, 5);
      });
  // Afterwards the main window must be enabled again, and every queued step must have run.
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &outer, main, outerProc, 0);
  EXPECT_EQ(r, 6);
  EXPECT_TRUE(IsWindowEnabled(main));
  EXPECT_EQ(display().PendingSteps(), 0u);
}

// The loop waits until QS_SENDMESSAGE shows the worker's send is queued. Sleep must not serve it,
// so handled stays false. The PeekMessageW call then serves it, which lets the worker return and
// be joined.
TEST_F(Messages, CrossThreadSendWaitsWhileTheUiThreadSleeps) {
  std::atomic<bool> handled{false};
  HWND h = Make(WS_POPUP, 0, 0, 10, 10, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT* r) {
    if (m != WM_USER + 3) return false;
    handled = true;
    *r = 1;
    return true;
  });
  std::atomic<LRESULT> answer{0};
  std::thread worker([&] { answer = SendMessageW(h, WM_USER + 3, 0, 0); });
  while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) std::this_thread::yield();
  Sleep(7000);  // no sent message is serviced inside Sleep
  EXPECT_FALSE(handled);
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);
  worker.join();
  EXPECT_TRUE(handled);
  EXPECT_EQ(answer.load(), 1);
}

// The queue already holds a message, so with no event set the wait returns WAIT_OBJECT_0 + 2,
// meaning input. Once an event is set, the handle takes precedence over the message. With both
// set, the lower index, 0, wins. The events are manual-reset, so each stays signalled for the next
// wait.
TEST_F(Messages, ASignalledHandleWinsOverAMessageLeftInTheQueue) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  PostMessageW(h, WM_USER + 4, 0, 0);
  HANDLE events[2] = {CreateEventW(nullptr, TRUE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 2);
  SetEvent(events[1]);
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0 + 1);
  SetEvent(events[0]);
  EXPECT_EQ(MsgWaitForMultipleObjects(2, events, FALSE, 0, QS_ALLINPUT), WAIT_OBJECT_0);
  for (HANDLE e : events) CloseHandle(e);
}

// The hook's state lives in statics because the hook procedure is a captureless lambda. Returning
// 1 for left Win swallows that key, and returning 0 passes any other key on.
TEST_F(Messages, KeyboardLowLevelHookRunsFirstAndCanSwallow) {
  HWND h = Make(WS_POPUP | WS_VISIBLE, 0, 0, 10, 10);
  Pump();
  SetFocus(h);
  static std::vector<KBDLLHOOKSTRUCT> seen;
  static std::vector<WPARAM> kinds;
  seen.clear();
  kinds.clear();
  auto proc = [](int code, WPARAM wp, LPARAM lp) -> LRESULT {
    if (code != HC_ACTION) return CallNextHookEx(nullptr, code, wp, lp);
    seen.push_back(*reinterpret_cast<KBDLLHOOKSTRUCT*>(lp));
    kinds.push_back(wp);
    return seen.back().vkCode == VK_LWIN ? 1 : 0;  // swallow the Windows key
  };
  HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, proc, nullptr, 0);
  ASSERT_NE(hook, nullptr);
  Log().clear();
  display().KeyEvent(VK_RETURN, true, 0x1C, LLKHF_EXTENDED);  // keypad Enter
  display().KeyEvent(VK_RETURN, false, 0x1C, LLKHF_EXTENDED);
  display().Key(VK_LWIN, 0x5B, LLKHF_EXTENDED);
  display().KeyEvent(VK_LMENU, true, 0x38);
  display().KeyEvent(VK_LMENU, false, 0x38);
  Pump();
  // There are six hook calls: Enter down and up, Win down and up, and Alt down and up. Alt down is
  // the fifth call, at index 4, and comes as WM_SYSKEYDOWN. The mask 0x81 keeps only
  // LLKHF_EXTENDED and LLKHF_UP.
  ASSERT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen[0].vkCode, static_cast<DWORD>(VK_RETURN));
  EXPECT_EQ(seen[0].flags & 0x81, LLKHF_EXTENDED);
  EXPECT_EQ(seen[1].flags & 0x81, LLKHF_EXTENDED | LLKHF_UP);
  EXPECT_EQ(kinds[4], static_cast<WPARAM>(WM_SYSKEYDOWN));
  EXPECT_EQ(seen[4].vkCode, static_cast<DWORD>(VK_LMENU)) << "left/right specific codes";
  // Only the Enter pair reaches the window as WM_KEYDOWN and WM_KEYUP. Alt arrives as system-key
  // messages, and Win is swallowed.
  EXPECT_EQ(Seen(h, {WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYDOWN, WM_KEYUP}))
      << "the swallowed Windows key reaches no window";
  UnhookWindowsHookEx(hook);
}

// A termination request made while the program still starts is kept, and
// arrives as the message once the target is named; later ones follow.
TEST_F(Messages, TerminationRequestsMadeDuringStartUpAreKept) {
  HWND h = Make(WS_POPUP, 0, 0, 10, 10);
  vq::CatchTerminationSignals();
  vq::CatchTerminationSignals();  // again: nothing changes
  // Without a handler in place, the default action of SIGTERM would end the test process.
  raise(SIGTERM);                 // caught: the test goes on
  raise(SIGINT);
  Pump();
  EXPECT_TRUE(Seen(h, {WM_APP}).empty()) << "no target yet";
  vq::PostOnTerminationSignals(0, h, WM_APP);
  // The two stored requests, SIGTERM and SIGINT, must both arrive as WM_APP once h and WM_APP are
  // named. A later signal then adds a third.
  EXPECT_TRUE(PumpUntil([&] { return Seen(h, {WM_APP}).size() == 2; }, 20000));
  raise(SIGTERM);
  EXPECT_TRUE(PumpUntil([&] { return Seen(h, {WM_APP}).size() == 3; }, 20000));
}

}  // namespace
