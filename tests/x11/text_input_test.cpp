// Text typed through the X server in the user's own layout: German, French
// and US keyboards (with their dead keys and a Compose key) type into an
// edit what their keys show, through the input method Xlib has built in;
// characters no key of the layout has (CJK, beyond U+FFFF) arrive as
// WM_CHAR in UTF-16 and become one character each in the edit.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/user/edit.h"
#include "tests/x11/x11_fixture.h"

#include <X11/keysym.h>

using namespace vq::test;

namespace {

// X key codes of key positions (evdev code + 8), named as XKB names them.
enum Position : unsigned {
  kAE01 = 10,  // 1
  kAE02 = 11,  // 2
  kAE07 = 16,  // 7
  kAE10 = 19,  // 0
  kAE11 = 20,  // -
  kAE12 = 21,  // =
  kAD01 = 24,  // Q
  kAD03 = 26,  // E
  kAD04 = 27,  // R
  kAD06 = 29,  // Y
  kAD11 = 34,  // [
  kAC01 = 38,  // A
  kAC05 = 42,  // G
  kAC10 = 47,  // ;
  kAC11 = 48,  // '
  kTLDE = 49,  // `
  kLFSH = 50,  // left Shift
  kAB01 = 52,  // Z
  kAB08 = 59,  // ,
  kAB09 = 60,  // .
  kAB10 = 61,  // /
  kSPCE = 65,
  kRALT = 108,
};

// One stroke: a key with the modifier keys held around it.
struct Stroke {
  unsigned key;
  std::vector<unsigned> held = {};
};
Stroke Shift(unsigned key) { return {key, {kLFSH}}; }
Stroke AltGr(unsigned key) { return {key, {kRALT}}; }

// What a run of strokes types into an edit under a layout.
struct TextCase {
  const char* label;
  const char* layout;  // setxkbmap's arguments
  std::vector<Stroke> strokes;
  std::wstring typed;
};
void PrintTo(const TextCase& c, std::ostream* os) { *os << c.label; }

// An edit on a server whose keyboard the derived fixture sets.
class X11Text : public X11Test {
 protected:
  // An edit with the focus in a window of its own.
  HWND MakeEdit() {
    HWND top = Make(WS_POPUP | WS_VISIBLE, 100, 100, 400, 60);
    HWND edit = CreateWindowExW(0, L"Edit", L"", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 15, 380, 30, top, nullptr,
                                nullptr, nullptr);
    EXPECT_TRUE(Shown(top));
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == top; }));
    SetFocus(edit);
    return edit;
  }
  void Press(unsigned keycode, bool down) {
    XTestFakeKeyEvent(dpy_, keycode, down ? True : False, CurrentTime);
    XSync(dpy_, False);
  }
  void Strike(const Stroke& s) {
    for (unsigned m : s.held) Press(m, true);
    Press(s.key, true);
    Press(s.key, false);
    for (auto m = s.held.rbegin(); m != s.held.rend(); ++m) Press(*m, false);
  }
  static std::wstring TextOf(HWND hwnd) {
    wchar_t buf[128] = {};
    GetWindowTextW(hwnd, buf, 128);
    return buf;
  }
  // Types and waits until the edit holds `want` (or time is up).
  std::wstring TypeInto(HWND edit, const std::vector<Stroke>& strokes, const std::wstring& want) {
    for (const Stroke& s : strokes) Strike(s);
    PumpUntil([&] { return TextOf(edit) == want; }, 3000);
    return TextOf(edit);
  }
};

class X11LayoutText : public X11Text, public testing::WithParamInterface<TextCase> {
 protected:
  void SetUp() override {
    SetKeyboardLayout(GetParam().layout);
    X11Text::SetUp();
  }
};

TEST_P(X11LayoutText, TheEditGetsWhatTheKeysOfTheLayoutType) {
  const TextCase& c = GetParam();
  HWND edit = MakeEdit();
  EXPECT_EQ(TypeInto(edit, c.strokes, c.typed), c.typed);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, X11LayoutText,
    testing::Values(
        TextCase{"GermanUmlauts", "de", {{kAC11}, {kAC10}, {kAD11}, {kAE11}, Shift(kAC11), Shift(kAD11)}, L"äöüßÄÜ"},
        TextCase{"GermanWord", "de", {Shift(kAC11), {kAD04}, {kAC05}, {kAD03}, {kAD04}}, L"Ärger"},
        // Shift+7 is the slash, AltGr+Q the at sign; Z and Y trade places.
        TextCase{"GermanShiftAndAltGr", "de", {Shift(kAE07), AltGr(kAD01), {kAB01}, {kAD06}}, L"/@yz"},
        // Dead keys: acute, then E; circumflex, then E; circumflex, then a space.
        TextCase{"GermanDeadKeys", "de", {{kAE12}, {kAD03}, {kTLDE}, {kAD03}, {kTLDE}, {kSPCE}}, L"éê^"},
        // The digit row types its symbols unshifted, its digits with Shift.
        TextCase{"FrenchDigitRow", "fr", {{kAE01}, {kAE02}, Shift(kAE02), AltGr(kAE10), {kAD01}, {kAC01}}, L"&é2@aq"},
        TextCase{"FrenchCircumflex", "fr", {{kAD11}, {kAD03}, Shift(kAD11), {kAD03}}, L"êë"},
        TextCase{"UsPlain", "us", {Shift(kAC01), {kAB10}, Shift(kAE02), {kAC11}}, L"A/@'"},
        // Compose, ", A gives Ä.
        TextCase{"UsCompose",
                 "us -option compose:ralt",
                 {{kRALT}, Shift(kAC11), Shift(kAC01), {kAD04}, {kAC05}, {kAD03}, {kAD04}},
                 L"Ärger"},
        TextCase{"UsInternationalDeadKeys", "us -variant intl", {{kAC11}, {kAD03}, Shift(kAC11), {kAC01}}, L"éä"}),
    [](const testing::TestParamInfo<TextCase>& i) { return std::string(i.param.label); });

// Keys that type characters of no layout (as an IME's conversion gives
// them): CJK and one beyond U+FFFF.  The window gets them as WM_CHAR in
// UTF-16, the character beyond U+FFFF as its surrogate pair, and the edit
// holds one character for each.
class X11UnicodeText : public X11Text {
 protected:
  void SetUp() override {
    SetKeyboardLayout("us");
    Display* d = XOpenDisplay(server_.name().c_str());
    ASSERT_NE(d, nullptr);
    KeySym syms[3][2] = {{0x1006E38, 0x1006E38}, {0x100620F, 0x100620F}, {0x101F3AE, 0x101F3AE}};  // 游 戏 🎮
    for (int i = 0; i < 3; ++i) XChangeKeyboardMapping(d, static_cast<int>(kAB08) + i, 2, syms[i], 1);
    XSync(d, False);
    XCloseDisplay(d);
    X11Text::SetUp();
  }
};

TEST_F(X11UnicodeText, CharactersBeyondTheLayoutArriveInUtf16AndAsOneCharacterEach) {
  HWND edit = MakeEdit();
  static std::vector<WPARAM> units;
  static WNDPROC base;
  units.clear();
  base = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
      edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
        if (m == WM_CHAR) units.push_back(w);
        return CallWindowProcW(base, h, m, w, l);
      })));
  EXPECT_EQ(TypeInto(edit, {{kAB08}, {kAB09}, {kAB10}}, L"游戏🎮"), L"游戏🎮");
  EXPECT_EQ(units, (std::vector<WPARAM>{0x6E38, 0x620F, 0xD83C, 0xDFAE}));
  EXPECT_EQ(SendMessageW(edit, WM_GETTEXTLENGTH, 0, 0), 3);
}

}  // namespace

namespace {

class X11GermanKeys : public X11Text {
 protected:
  void SetUp() override {
    SetKeyboardLayout("de");
    X11Text::SetUp();
  }
  // The edit's key-down codes (and scan codes) and characters, as it gets them.
  struct Seen {
    std::vector<WPARAM> downs;
    std::vector<WORD> scans;
    std::wstring chars;
  };
  static Seen& Got() {
    static Seen s;
    return s;
  }
  static void Watch(HWND edit) {
    static WNDPROC base;
    Got() = {};
    base = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
          if (m == WM_KEYDOWN) {
            Got().downs.push_back(w);
            Got().scans.push_back(static_cast<WORD>((l >> 16) & 0xFF));
          }
          if (m == WM_CHAR) Got().chars += static_cast<wchar_t>(w);
          return CallWindowProcW(base, h, m, w, l);
        })));
  }
};

// A key the layout has no US symbol for is still a key (the code of the US
// key at its place, its own scan code); the keys of a composition reach the
// window as VK_PROCESSKEY, the composed character after them.
TEST_F(X11GermanKeys, KeysOfACompositionAreProcessKeysAndTheirCharacterFollows) {
  HWND edit = MakeEdit();
  Watch(edit);
  EXPECT_EQ(TypeInto(edit, {{kAC11}, {kAE12}, {kAD03}}, L"äé"), L"äé");
  EXPECT_EQ(Got().downs, (std::vector<WPARAM>{VK_OEM_7, VK_PROCESSKEY, VK_PROCESSKEY}));
  EXPECT_EQ(Got().scans, (std::vector<WORD>{0x28, 0x0D, 0x12}));
  EXPECT_EQ(Got().chars, L"äé");
}

// While a low-level hook takes the keys, they are no part of a composition:
// a dead key the hook swallowed leaves nothing pending for the next key.
TEST_F(X11GermanKeys, AKeySwallowedByALowLevelHookComposesNothing) {
  HWND edit = MakeEdit();
  static std::vector<DWORD> hooked;
  hooked.clear();
  HHOOK hook = SetWindowsHookExW(
      WH_KEYBOARD_LL,
      [](int code, WPARAM, LPARAM lp) -> LRESULT {
        if (code == HC_ACTION) hooked.push_back(reinterpret_cast<KBDLLHOOKSTRUCT*>(lp)->vkCode);
        return 1;
      },
      nullptr, 0);
  Settle(100);
  Strike({kAE12});
  ASSERT_TRUE(PumpUntil([&] { return hooked.size() == 2; }));
  EXPECT_EQ(hooked[0], DWORD{VK_OEM_PLUS}) << "the dead key, as the US key at its place";
  UnhookWindowsHookEx(hook);
  Settle(100);
  EXPECT_EQ(TypeInto(edit, {{kAD03}, {kAE12}, {kAD03}}, L"eé"), L"eé") << "composing again once the hook is gone";
}

}  // namespace
