// MessageBoxW driven by keys and clicks on the headless display: results,
// the owner disabled, the caption given none, sizing to the text (English
// and Chinese), and the loop serving timers and sent messages.
#include <atomic>
#include <thread>

#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// The teardown resets the application title to empty, so a title a test sets, such as the one in
// the null-caption test, does not carry over.
class MessageBoxes : public UserTest {
 protected:
  void TearDown() override {
    vq::SetApplicationTitle(L"");
    UserTest::TearDown();
  }
};

// Reads at most 255 characters plus the terminator, so a longer caption comes back cut short.
std::wstring TextOf(HWND h) {
  wchar_t buf[256] = {};
  GetWindowTextW(h, buf, 256);
  return buf;
}

RECT RectOf(HWND h) {
  RECT r{};
  GetWindowRect(h, &r);
  return r;
}

// Each case opens a box with the given buttons and answers it one way. With MB_OK, every way out
// gives IDOK, Esc and closing included. With MB_OKCANCEL, Esc and WM_CLOSE give IDCANCEL.
TEST_F(MessageBoxes, KeysClicksAndCloseGiveWindowsResults) {
  enum Act { kEnter, kEsc, kClose, kClickOk, kClickCancel };
  struct Case {
    UINT type;
    Act act;
    int result;
  };
  const Case cases[] = {
      {MB_OK, kEnter, IDOK},           {MB_OK, kEsc, IDOK},
      {MB_OK, kClose, IDOK},           {MB_OK, kClickOk, IDOK},
      {MB_OKCANCEL, kEnter, IDOK},     {MB_OKCANCEL, kEsc, IDCANCEL},
      {MB_OKCANCEL, kClose, IDCANCEL}, {MB_OKCANCEL | MB_ICONWARNING, kClickCancel, IDCANCEL},
      {MB_OKCANCEL, kClickOk, IDOK},
  };
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 200, 200, 600, 400);
  for (const Case& c : cases) {
    // The step checks that the box, not the owner, is active and that the owner is disabled, then
    // answers the box. It reads c by reference, so it has to run while this iteration's
    // MessageBoxW is still open.
    display().Then([&] {
      HWND box = GetActiveWindow();
      EXPECT_NE(box, owner);
      EXPECT_FALSE(IsWindowEnabled(owner)) << "the owner is disabled while the box is open";
      switch (c.act) {
        case kEnter: display().Key(VK_RETURN); break;
        case kEsc: display().Key(VK_ESCAPE); break;
        case kClose: PostMessageW(box, WM_CLOSE, 0, 0); break;
        case kClickOk: display().Click(CentreOf(GetDlgItem(box, IDOK))); break;
        case kClickCancel: display().Click(CentreOf(GetDlgItem(box, IDCANCEL))); break;
      }
    });
    EXPECT_EQ(MessageBoxW(owner, L"Reset to factory default?", L"ATTENTION!!", c.type), c.result)
        << c.type << " " << c.act;
    // After MessageBoxW returns, the owner must be enabled and active again, so each case starts
    // from the same state.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(GetActiveWindow(), owner);
  }
}

TEST_F(MessageBoxes, NullCaptionShowsTheApplicationTitle) {
  vq::SetApplicationTitle(L"VQ318");
  std::wstring caption;
  display().Then([&] {
    caption = TextOf(GetActiveWindow());
    display().Key(VK_RETURN);
  });
  MessageBoxW(nullptr, L"Hook failed", nullptr, MB_OK);
  EXPECT_EQ(caption, L"VQ318");
}

// The box grows with its text up to a width, then wraps; Chinese text wraps
// between characters, a path too long for a line after its separators.
// Screenshots of each kind in both languages.
TEST_F(MessageBoxes, SizedToTheirTextAndWrapped) {
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 400, 200, 800, 600);
  struct Case {
    const char* label;
    const wchar_t* text;
    const wchar_t* caption;
    UINT type;
  };
  const Case cases[] = {
      {"en_ok", L"Load background image failed!!!", L"error", MB_OK | MB_ICONERROR},
      {"en_okcancel", L"Reset to factory default?", L"ATTENTION!!", MB_OKCANCEL | MB_ICONWARNING},
      {"en_long",
       L"At least one button must keep the left click, otherwise the mouse could not be used any more. "
       L"Assign the left click to another button first, then change this one. The settings are written to "
       L"the mouse only when you press Apply.",
       L"Info", MB_OK | MB_ICONINFORMATION},
      {"en_path",
       L"The settings could not be saved to\n"
       L"/home/somebody/Games/Mice/VQ318 configuration program/a folder with a long name/"
       L"another_folder_whose_name_has_no_blanks_at_all_and_goes_on/config0.bin\n\nThe disk is full.",
       L"ATTENTION!!", MB_OK},
      {"chs_ok", L"超出限制(Max. Macro)", L"超出限制", MB_OK | MB_ICONINFORMATION},
      {"chs_okcancel", L"确定要恢复出厂设置吗？", L"注意!!", MB_OKCANCEL | MB_ICONQUESTION},
      {"chs_long",
       L"至少要有一个按键保留左键功能，否则鼠标将无法继续使用。请先把左键功能分配给另一个按键，然后再修改这个按键的设置。"
       L"只有按下应用之后，设置才会写入鼠标。",
       L"提示", MB_OK | MB_ICONINFORMATION},
  };
  RECT shortBox{}, longBox{};
  for (const Case& c : cases) {
    RECT r{};
    display().Then([&] {
      HWND box = GetActiveWindow();
      r = RectOf(box);
      RECT o = RectOf(owner);
      // Centres may differ by one pixel, which allows for integer halving of odd sizes.
      EXPECT_NEAR((r.left + r.right) / 2, (o.left + o.right) / 2, 1) << "centred on the owner";
      EXPECT_NEAR((r.top + r.bottom) / 2, (o.top + o.bottom) / 2, 1);
      SaveScreenshot(c.label);
      display().Key(VK_RETURN);
    });
    MessageBoxW(owner, c.text, c.caption, c.type);
    // The box may be at most 14 + 32 + 14 + 420 + 14 = 494 pixels wide, long text included.
    EXPECT_LE(r.right - r.left, 14 + 32 + 14 + 420 + 14) << c.label;
    // shortBox comes from en_ok, the first case, so it is already set when the long cases compare
    // against it. Moving en_ok after them would break those checks.
    if (std::string(c.label) == "en_ok") shortBox = r;
    // Both en_long and chs_long end in "long". Each must be more than 10 pixels taller than the
    // short box, and wider than it.
    if (std::string(c.label).ends_with("long")) {
      longBox = r;
      EXPECT_GT(r.bottom - r.top, shortBox.bottom - shortBox.top + 10) << c.label << " wraps onto more lines";
      EXPECT_GT(r.right - r.left, shortBox.right - shortBox.left) << c.label;
    }
  }
}

TEST_F(MessageBoxes, TimersAndSentMessagesRunWhileOpen) {
  int timers = 0;
  HWND owner = Make(WS_POPUP | WS_VISIBLE, 200, 200, 600, 400, nullptr, [&](HWND, UINT m, WPARAM, LPARAM, LRESULT*) {
    if (m == WM_TIMER) ++timers;
    return false;
  });
  // Timer 3 fires every 100 on the owner, and the handler counts each WM_TIMER it gets while the
  // box is open.
  SetTimer(owner, 3, 100, nullptr);
  std::atomic<LRESULT> answer{0};
  std::thread reader;
  Log().clear();
  // The first step starts a thread that sends to the disabled owner. Adding 1 to the result makes
  // answer non-zero once the send returns, even if the owner's answer is 0. The second step waits
  // for that answer and for three timer ticks, then presses Esc, which MB_OKCANCEL turns into
  // IDCANCEL.
  display()
      .Then([&] { reader = std::thread([&] { answer = SendMessageW(owner, WM_USER + 9, 0, 0) + 1; }); })
      .ThenWhen([&] { return answer != 0 && timers >= 3; }, [&] { display().Key(VK_ESCAPE); });
  EXPECT_EQ(MessageBoxW(owner, L"Wait", L"Info", MB_OKCANCEL), IDCANCEL);
  reader.join();
  // The log was cleared before the box opened, so exactly one WM_USER + 9 must have reached the
  // owner.
  EXPECT_EQ(Count(owner, WM_USER + 9), 1) << "a disabled owner still answers what is sent to it";
  EXPECT_GE(timers, 3);
  KillTimer(owner, 3);
}

}  // namespace
