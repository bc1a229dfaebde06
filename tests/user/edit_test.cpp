/*
 * Drives the edit control with real input and reads back its text, selection, notifications and
 * pixels. The Edit fixture builds on ControlTest: Field creates an edit with ID 7 at (10, 10), 20
 * pixels tall, and pumps so creation and painting are done before the test acts. Sel and CaretX
 * read the selection and a character's x through EM_GETSEL and EM_POSFROMCHAR. Caret blinking
 * follows the test clock, so each blink is forced with clock().Advance rather than waited for.
 */
#include <cwchar>
#include <vector>

#include "tests/support/control_test.h"

using namespace vq::test;

namespace {

class Edit : public ControlTest {
 protected:
  HWND Field(DWORD style, const wchar_t* text = L"", int width = 150) {
    HWND e = Control(L"Edit", style, 10, 10, width, 20, 7, text);
    Pump();
    return e;
  }
  std::pair<int, int> Sel(HWND e) {
    DWORD a = 0, b = 0;
    SendMessageW(e, EM_GETSEL, reinterpret_cast<WPARAM>(&a), reinterpret_cast<LPARAM>(&b));
    return {static_cast<int>(a), static_cast<int>(b)};
  }
  // Only the low word, the x in client coordinates, is kept.
  int CaretX(HWND e, int i) { return LOWORD(SendMessageW(e, EM_POSFROMCHAR, i, 0)); }
};

TEST_F(Edit, TypingEditingKeysAndTheSelection) {
  HWND e = Field(ES_AUTOHSCROLL);
  Click(ScreenPoint(e, {5, 5}));
  ASSERT_EQ(GetFocus(), e);
  Type(L"hello");
  EXPECT_EQ(Text(e), L"hello");
  Press(VK_BACK);
  Press(VK_HOME);
  Press(VK_DELETE);
  // "hello" loses its last letter to Backspace and its first to Delete after Home.
  EXPECT_EQ(Text(e), L"ell");
  WithKey(VK_LSHIFT, VK_END);
  EXPECT_EQ(Sel(e), (std::pair<int, int>{0, 3}));
  Type(L"x");
  EXPECT_EQ(Text(e), L"x") << "typing replaces the selection";
  Press(VK_LEFT);
  Type(L"ab");
  // Left from the end of "x" puts the caret at 0, before it.
  EXPECT_EQ(Text(e), L"abx");
  // A drag selects from the press to the release.
  display().MoveTo(ScreenPoint(e, {CaretX(e, 1), 5}));
  display().ButtonDown();
  display().MoveTo(ScreenPoint(e, {CaretX(e, 3), 5}));
  display().ButtonUp();
  Pump();
  EXPECT_EQ(Sel(e), (std::pair<int, int>{1, 3}));
  EXPECT_EQ(GetCapture(), nullptr);
  // The codes an edit answers with, so a dialog leaves characters and arrows to it.
  EXPECT_EQ(SendMessageW(e, WM_GETDLGCODE, 0, 0), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(Edit, SetSelWithStartAfterEndPutsTheCaretAtTheEndArgument) {
  HWND e = Field(ES_AUTOHSCROLL, L"hello");
  SetFocus(e);
  // A start past the end still selects 0 to 5, reported low end first.
  SendMessageW(e, EM_SETSEL, 5, 0);
  EXPECT_EQ(Sel(e), (std::pair<int, int>{0, 5})) << "everything selected";
  WithKey(VK_LSHIFT, VK_RIGHT);  // the caret, at 0, moves; the anchor stays at 5
  EXPECT_EQ(Sel(e), (std::pair<int, int>{1, 5}));
  // 0 to -1 selects the whole text.
  SendMessageW(e, EM_SETSEL, 0, -1);
  EXPECT_EQ(Sel(e), (std::pair<int, int>{0, 5}));
  SendMessageW(e, EM_SETSEL, -1, 0);
  EXPECT_EQ(Sel(e).first, Sel(e).second) << "-1 removes the selection";
}

TEST_F(Edit, NumberRefusesLettersAndTheLimitCutsTyping) {
  HWND e = Field(ES_NUMBER | ES_AUTOHSCROLL);
  SendMessageW(e, EM_LIMITTEXT, 5, 0);
  SetFocus(e);
  // ES_NUMBER drops the a and the minus, leaving "123".
  Type(L"1a2-3");
  EXPECT_EQ(Text(e), L"123");
  Type(L"456");
  // The limit of 5 keeps "45" and refuses the 6, the one refusal seen as EN_MAXTEXT.
  EXPECT_EQ(Text(e), L"12345");
  EXPECT_EQ(Notes(EN_MAXTEXT), 1);
  SetWindowTextW(e, L"1234567");
  EXPECT_EQ(Text(e), L"1234567") << "the limit holds for the user only";
}

TEST_F(Edit, ChangeNotifiesAfterUserEditsAndSetTextAndMayReenter) {
  HWND e = Field(ES_AUTOHSCROLL);
  std::vector<std::wstring> seen;
  // Records the text at each EN_CHANGE and replaces "7" by "1" from inside the notification.
  onCommand_ = [&](WORD, WORD code, HWND from) {
    if (code != EN_CHANGE) return;
    seen.push_back(Text(from));
    if (Text(from) == L"7") SetWindowTextW(from, L"1");  // the handler corrects the text
  };
  SetWindowTextW(e, L"abc");
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc"}));
  SetFocus(e);
  SendMessageW(e, EM_SETSEL, 0, -1);
  Type(L"7");
  // Typing "7" over the selection notifies once, and the SetWindowTextW inside that handler
  // notifies again with "1".
  EXPECT_EQ(seen, (std::vector<std::wstring>{L"abc", L"7", L"1"}));
  EXPECT_EQ(Text(e), L"1");
  Type(L"2");
  EXPECT_EQ(Text(e), L"21") << "the caret went to the start with the new text";
  // EN_UPDATE comes exactly as often as EN_CHANGE.
  EXPECT_EQ(Notes(EN_UPDATE), Notes(EN_CHANGE));
}

TEST_F(Edit, KillFocusAlsoDuringItsOwnDestruction) {
  HWND e = Field(0);
  SetFocus(e);
  EXPECT_EQ(Notes(EN_SETFOCUS, e), 1);
  DestroyWindow(e);
  EXPECT_EQ(Notes(EN_KILLFOCUS, e), 1);
}

TEST_F(Edit, ClipboardCutCopyPasteAndUndo) {
  HWND a = Field(ES_AUTOHSCROLL, L"copy me");
  HWND b = Control(L"Edit", ES_AUTOHSCROLL | ES_NUMBER, 10, 40, 150, 20, 8, L"");
  SetFocus(a);
  WithKey(VK_LCONTROL, 'A');
  WithKey(VK_LCONTROL, 'C');
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  SetFocus(b);
  WithKey(VK_LCONTROL, 'V');
  EXPECT_EQ(Text(b), L"copy me") << "pasting is not checked for digits";
  // Ctrl+Z undoes the paste, emptying b again.
  WithKey(VK_LCONTROL, 'Z');
  EXPECT_EQ(Text(b), L"");
  SetFocus(a);
  SendMessageW(a, EM_SETSEL, 0, 4);
  SendMessageW(a, WM_CUT, 0, 0);
  // Cutting 0 to 4 removes "copy" and puts it on the clipboard.
  EXPECT_EQ(Text(a), L" me");
  SendMessageW(a, EM_SETSEL, 3, 3);
  WithKey(VK_LSHIFT, VK_INSERT);
  // Shift+Insert pastes "copy" at 3, the end of " me".
  EXPECT_EQ(Text(a), L" mecopy");
  // a, the last to cut, owns the clipboard.
  EXPECT_EQ(GetClipboardOwner(), a);
}

TEST_F(Edit, WithoutAutoScrollTheTextStopsAtTheWidth) {
  // 40 pixels wide with no ES_AUTOHSCROLL: typing stops once the text fills the width.
  HWND e = Field(0, L"", 40);
  SetFocus(e);
  Type(L"wwwwwwwwwwwwwwwwww");
  const int n = GetWindowTextLengthW(e);
  EXPECT_GT(n, 0);
  EXPECT_LT(n, 18);
  EXPECT_LE(CaretX(e, n), 40);
  EXPECT_GE(Notes(EN_MAXTEXT), 1);

  HWND s = Control(L"Edit", ES_AUTOHSCROLL, 10, 40, 40, 20, 9, L"");
  SetFocus(s);
  Type(L"wwwwwwwwwwwwwwwwww");
  // With ES_AUTOHSCROLL all 18 characters go in.
  EXPECT_EQ(GetWindowTextLengthW(s), 18);
  EXPECT_LE(CaretX(s, 18), 40) << "scrolled to keep the caret in view";
  SendMessageW(s, EM_SETSEL, 0, 0);
  // Moving the caret to 0 and scrolling it into view brings the text's start back inside the
  // client area.
  SendMessageW(s, EM_SCROLLCARET, 0, 0);
  EXPECT_GE(CaretX(s, 0), 0);
}

TEST_F(Edit, ColoursComeFromTheParentsAnswerAndCentreAligns) {
  AnswerColors(RGB(255, 255, 255), RGB(34, 24, 21));
  HWND e = Field(ES_CENTER, L"12");
  // (2, 10) lies in the background, so it shows the brush the parent returned.
  EXPECT_EQ(PixelIn(e, 2, 10), Bgr(34, 24, 21));
  EXPECT_EQ(ctlColor_.back(), static_cast<UINT>(WM_CTLCOLOREDIT));
  const int left = CaretX(e, 0), right = CaretX(e, 2);
  // Centred text sits equally far from both sides, so its left and right edges add up to about the
  // 150-pixel width, a midpoint near 75.
  EXPECT_NEAR(left + right, 150, 3) << "centred";
  EnableWindow(e, FALSE);
  Pump();
  // A disabled edit asks for colours with WM_CTLCOLORSTATIC, answered here with the same brush.
  EXPECT_EQ(ctlColor_.back(), static_cast<UINT>(WM_CTLCOLORSTATIC)) << "disabled";
  EXPECT_EQ(PixelIn(e, 2, 10), Bgr(34, 24, 21));
}

TEST_F(Edit, TheCaretBlinksWhileFocused) {
  AnswerColors(RGB(255, 255, 255), RGB(0, 0, 0));
  HWND e = Field(0);
  SetFocus(e);
  const int x = CaretX(e, 0);
  // On the black background any non-zero pixel in the caret's column at row 8 is the caret.
  auto lit = [&] { return PixelIn(e, x, 8) != 0; };
  const bool first = lit();
  // 600 ms of clock turns the caret over once; another 600 ms turns it back.
  clock().Advance(600);
  EXPECT_NE(lit(), first);
  clock().Advance(600);
  EXPECT_EQ(lit(), first);
  SetFocus(parent_);
  EXPECT_FALSE(lit()) << "no caret without the focus";
}

// The program's value edits, by width, style and font: the font given to
// the edit (WM_SETFONT) or selected by the parent when it is asked for the
// colours, as the DPI panel does.  The parent answers white text on an
// opaque black text background over a grey brush, so the pixels that are
// not grey are the text's cells (and the caret).  Typed text that fits is
// shown whole and never scrolled; text that does not fit keeps the caret
// in view with the text's end beside it.
TEST_F(Edit, TypedTextFitsOrScrollsByTheFontTheUserSees) {
  struct Case {
    const char* what;
    int width, height;
    DWORD style;
    const wchar_t* face;
    int fontHeight;
    bool fontByParent;
    const wchar_t* typed;
  };
  const DWORD dpi = ES_NUMBER | ES_AUTOHSCROLL | ES_CENTER;
  const Case cases[] = {
      {"dpi 4000", 25, 17, dpi, L"Arial", 10, true, L"4000"},
      {"dpi 12345", 25, 17, dpi, L"Arial", 10, true, L"12345"},
      {"dpi cjk face", 25, 17, dpi, L"黑体", 10, true, L"6000"},
      {"dpi cjk face 12345", 25, 17, dpi, L"黑体", 10, true, L"12345"},
      {"wheel lines", 36, 14, WS_BORDER | ES_NUMBER | ES_CENTER, L"Arial", 13, false, L"100"},
      {"loop count", 81, 12, ES_NUMBER | ES_CENTER, L"Arial", 12, false, L"65535"},
      {"cursor offset", 52, 16, 0, L"Arial", 14, false, L"-1000"},
      {"long text", 40, 17, ES_AUTOHSCROLL, L"Arial", 10, true, L"wwwwwwwwwwww"},
  };
  // Matches the Bgr(40, 40, 40) the ink test below treats as background; one brush serves every
  // case and is deleted after the loop.
  const COLORREF grey = RGB(40, 40, 40);
  HBRUSH brush = CreateSolidBrush(grey);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HFONT font = CreateFontW(c.fontHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, c.face);
    HWND parent =
        Make(WS_POPUP | WS_VISIBLE, 100, 100, 200, 60, nullptr, [&](HWND, UINT m, WPARAM wp, LPARAM, LRESULT* r) {
          if (m != WM_CTLCOLOREDIT) return false;
          HDC dc = reinterpret_cast<HDC>(wp);
          SetTextColor(dc, RGB(255, 255, 255));
          SetBkColor(dc, RGB(0, 0, 0));
          if (c.fontByParent) SelectObject(dc, font);
          *r = reinterpret_cast<LRESULT>(brush);
          return true;
        });
    HWND e = Control(L"Edit", c.style, 10, 10, c.width, c.height, 5, L"", parent);
    // Only the cases that do not rely on the parent give the edit the font directly.
    if (!c.fontByParent) SendMessageW(e, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    Click(ScreenPoint(e, {2, 2}));
    ASSERT_EQ(GetFocus(), e);
    Type(c.typed);
    ASSERT_EQ(Text(e), c.typed);
    // The text's width in its font, measured apart from the control.
    HDC mem = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mem, font);
    SIZE extent{};
    GetTextExtentPoint32W(mem, c.typed, static_cast<int>(wcslen(c.typed)), &extent);
    SelectObject(mem, old);
    DeleteDC(mem);
    RECT client;
    GetClientRect(e, &client);
    const int room = client.right - 2;  // a pixel of margin on each side
    // The client area's pixels with the caret on (typing shows it) and
    // off (after its blink): the columns that show anything but the
    // brush, and those the caret changes.
    auto pixels = [&] {
      Pump();
      const vq::Surface s = vq::ComposeWindow(parent);
      const POINT o = ScreenPoint(e, {0, 0});
      RECT pr;
      GetWindowRect(parent, &pr);
      std::vector<std::uint32_t> out;
      // The control's client origin on screen less the parent's window corner gives the offset
      // into the parent's surface; pixels are stored row by row.
      for (int y = 0; y < client.bottom; ++y)
        for (int x = 0; x < client.right; ++x) out.push_back(s.Row(o.y - pr.top + y)[o.x - pr.left + x] & 0xFFFFFF);
      return out;
    };
    const std::vector<std::uint32_t> on = pixels();
    clock().Advance(600);
    const std::vector<std::uint32_t> off = pixels();
    std::vector<int> inked, caret;
    for (int x = 0; x < client.right; ++x) {
      bool ink = false, changed = false;
      for (int y = 0; y < client.bottom; ++y) {
        // Row-major index, matching the order pixels() pushed them.
        const size_t i = static_cast<size_t>(y * client.right + x);
        // Ink is read from the off frame so the caret's column is not mistaken for text.
        ink = ink || off[i] != Bgr(40, 40, 40);
        changed = changed || off[i] != on[i];
      }
      if (ink) inked.push_back(x);
      if (changed) caret.push_back(x);
    }
    ASSERT_FALSE(inked.empty());
    if (extent.cx <= room) {
      // When the text fits, its inked span must equal the measured extent exactly and stay inside
      // the one-pixel margins.
      EXPECT_EQ(inked.back() - inked.front() + 1, extent.cx) << "the whole text shows";
      EXPECT_GE(inked.front(), 1);
      EXPECT_LE(inked.back(), client.right - 2);
    } else {
      EXPECT_EQ(inked.back(), client.right - 2) << "the text's end shows";
    }
    // Without ES_AUTOHSCROLL, text that overflows is not checked for its caret.
    if ((c.style & ES_AUTOHSCROLL) || extent.cx <= room) {
      ASSERT_FALSE(caret.empty()) << "the caret shows";
      EXPECT_EQ(caret.front(), caret.back()) << "one column";
      EXPECT_GE(caret.front(), inked.back()) << "at the text's end";
      EXPECT_LE(caret.front(), client.right - 2);
    }
    DestroyWindow(parent);
    // The font is deleted only after the edit and parent that used it are gone.
    DeleteObject(font);
  }
  DeleteObject(brush);
}

}  // namespace
