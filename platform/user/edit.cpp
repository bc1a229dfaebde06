// The "Edit" window class (see edit.h).
#include "platform/user/edit.h"

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/user/control_paint.h"
#include "platform/user/internal.h"

namespace {

// Identifies the caret blink timer among the control's timers; WM_TIMER ignores any other id.
constexpr UINT_PTR kBlinkTimer = 0xFFE0;
constexpr UINT kBlinkMs = 530;
constexpr int kMargin = 1;
// The limit until EM_LIMITTEXT changes it; EM_LIMITTEXT with 0 sets kMaxLimit instead.
constexpr size_t kDefaultLimit = 32767;
constexpr size_t kMaxLimit = 0x7FFFFFFE;

// Per-control state, allocated at WM_NCCREATE, stored in window slot 0 and deleted at
// WM_NCDESTROY. anchor and caret are offsets in 0..text.size() in either order; the selection lies
// between them.
struct Edit {
  std::wstring text;
  size_t anchor = 0;
  size_t caret = 0;  // the active end
  int scroll = 0;    // pixels of text scrolled away on the left
  size_t limit = kDefaultLimit;
  bool focused = false;
  bool caretOn = false;
  bool tracking = false;
  bool modified = false;
  bool canUndo = false;
  std::wstring undoText;
  size_t undoAnchor = 0, undoCaret = 0;
  // A pending high surrogate is dropped by the next unit unless that unit is a low surrogate.
  wchar_t highSurrogate = 0;  // the first half of a character typed as a UTF-16 pair
};

// Null before WM_NCCREATE and after WM_NCDESTROY.
Edit* Of(HWND hwnd) { return reinterpret_cast<Edit*>(GetWindowLongPtrW(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
size_t SelMin(const Edit& e) { return std::min(e.anchor, e.caret); }
size_t SelMax(const Edit& e) { return std::max(e.anchor, e.caret); }

// Widths of every prefix of `text` in the control's font, and the line height.
struct Metrics {
  // Has text.size() + 1 entries, so x.back() is the width of the whole text and x[0] is 0.
  std::vector<int> x;  // x[i]: width of the first i characters
  int lineHeight = 0;
};

// The DC as the control paints with it: its font selected, then the
// parent's answer to WM_CTLCOLOR* (which may select another font).  The
// text is measured on the same DC as it is drawn, so the caret, the
// selection and the scrolling follow the font that the user sees.
HBRUSH PrepareDc(HWND hwnd, HDC dc) {
  // A disabled or read-only control asks the parent with WM_CTLCOLORSTATIC, so it can be coloured
  // like a static.
  const bool plain = IsWindowEnabled(hwnd) && !(Style(hwnd) & ES_READONLY);
  return vq::user::ControlColors(hwnd, dc, plain ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
}

Metrics MeasureOn(HDC dc, const std::wstring& text) {
  Metrics m;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  m.lineHeight = tm.tmHeight;
  // Each prefix is measured as a whole string: for "ab", x = {0, width of "a", width of "ab"}.
  m.x.resize(text.size() + 1, 0);
  for (size_t i = 1; i <= text.size(); ++i) {
    SIZE sz{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(i), &sz);
    m.x[i] = sz.cx;
  }
  return m;
}

Metrics Measure(HWND hwnd, const std::wstring& text) {
  HDC dc = GetDC(hwnd);
  const int saved = SaveDC(dc);
  PrepareDc(hwnd, dc);
  Metrics m = MeasureOn(dc, text);
  // RestoreDC undoes the font and colours that PrepareDc selected, leaving the shared DC as it
  // was.
  RestoreDC(dc, saved);
  ReleaseDC(hwnd, dc);
  return m;
}

RECT FormatRect(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  rc.left += kMargin;
  // The right edge never falls left of the left edge, so the room is never negative.
  rc.right = std::max(rc.left, rc.right - kMargin);
  return rc;
}

// Where the text starts (x) and its top (y), in client coordinates.
POINT Origin(HWND hwnd, const Edit& e, const Metrics& m) {
  const RECT f = FormatRect(hwnd);
  const int room = f.right - f.left, width = m.x.back();
  // The text is moved down 1 px only when the rectangle is taller than a line plus that pixel.
  const int top = (f.bottom - f.top) > m.lineHeight + 1 ? f.top + 1 : f.top;
  const DWORD align = Style(hwnd) & (ES_CENTER | ES_RIGHT);
  // Centre and right alignment apply only while the text fits; a longer text is left aligned and
  // scrolled.
  if (width <= room && align == ES_CENTER) return {f.left + (room - width) / 2, top};
  if (width <= room && align == ES_RIGHT) return {f.right - width, top};
  return {f.left - e.scroll, top};
}

// A text that fits the format rectangle never scrolls; a longer one
// scrolls no further than its end.
void KeepScrollInRange(Edit& e, const Metrics& m, int room) {
  const int width = m.x.back();
  // Example: a 300 px text in 200 px of room keeps scroll within 0..100.
  e.scroll = width <= room ? 0 : std::clamp(e.scroll, 0, width - room);
}

void ScrollToCaret(HWND hwnd, Edit& e) {
  const Metrics m = Measure(hwnd, e.text);
  const RECT f = FormatRect(hwnd);
  const int room = f.right - f.left, width = m.x.back();
  if (width > room) {
    const int cx = m.x[std::min(e.caret, e.text.size())];
    // A caret past the right edge scrolls so that it ends up a third of the room inside. With room
    // 200, width 600, caret at 450 and scroll 0, scroll becomes 450 - 200 + 66 = 316.
    if (cx - e.scroll > room) e.scroll = cx - room + std::min(room / 3, width - cx);
    // A caret left of the view scrolls it a third of the room from the left edge, but never below
    // 0.
    if (cx < e.scroll) e.scroll = std::max(0, cx - room / 3);
  }
  KeepScrollInRange(e, m, room);
}

size_t CharAt(HWND hwnd, const Edit& e, int x) {
  const Metrics m = Measure(hwnd, e.text);
  const int o = Origin(hwnd, e, m).x;
  size_t best = 0;
  for (size_t i = 1; i < m.x.size(); ++i)
    if (std::abs(o + m.x[i] - x) < std::abs(o + m.x[best] - x)) best = i;
  return best;
}

void Redraw(HWND hwnd) { InvalidateRect(hwnd, nullptr, TRUE); }

void Notify(HWND hwnd, WORD code) { vq::user::NotifyParent(hwnd, code); }

// The text changed: the window's own text follows, then the parent hears
// of it.  The handler may change the text again, or destroy the control.
void Changed(HWND hwnd) {
  // Stores the text through DefWindowProcW rather than this control's WM_SETTEXT, which would
  // reset the caret, the modified flag and the undo state.
  if (Edit* e = Of(hwnd)) DefWindowProcW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e->text.c_str()));
  Redraw(hwnd);
  Notify(hwnd, EN_UPDATE);
  // An EN_UPDATE handler may have destroyed the control; EN_CHANGE is then not sent.
  if (!IsWindow(hwnd)) return;
  UpdateWindow(hwnd);
  Notify(hwnd, EN_CHANGE);
}

void Paint(HWND hwnd, HDC dc) {
  const bool enabled = IsWindowEnabled(hwnd);
  const DWORD style = Style(hwnd);
  HBRUSH brush = PrepareDc(hwnd, dc);
  Edit* e = Of(hwnd);
  if (!e) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (brush) FillRect(dc, &rc, brush);
  // Gray text for a disabled control overrides whatever colour the parent chose.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const Metrics m = MeasureOn(dc, e->text);
  const RECT f = FormatRect(hwnd);
  // The size or font may have changed since the last scroll, so the range is checked again before
  // drawing.
  KeepScrollInRange(*e, m, f.right - f.left);
  const POINT o = Origin(hwnd, *e, m);
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, f.left, f.top, f.right, f.bottom);
  std::wstring shown = e->text;
  // In a password field each UTF-16 unit is drawn as one asterisk.
  if (style & ES_PASSWORD) shown.assign(shown.size(), L'*');
  TextOutW(dc, o.x, o.y, shown.c_str(), static_cast<int>(shown.size()));
  const size_t a = SelMin(*e), b = SelMax(*e);
  // The selected part is drawn a second time over a highlight fill; it stays hidden without the
  // focus unless ES_NOHIDESEL is set.
  if (a != b && (e->focused || (style & ES_NOHIDESEL))) {
    RECT sel{o.x + m.x[a], o.y, o.x + m.x[b], o.y + m.lineHeight};
    FillRect(dc, &sel, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOutW(dc, o.x + m.x[a], o.y, shown.c_str() + a, static_cast<int>(b - a));
  }
  if (e->focused && e->caretOn && enabled) {
    // At the right edge the caret stays one pixel inside the format rectangle.
    const int x = std::min(o.x + m.x[std::min(e->caret, e->text.size())], static_cast<int>(f.right) - 1);
    RECT caret{x, o.y, x + 1, o.y + m.lineHeight};
    // The caret is drawn in the current text colour, so it follows both the parent's colour and
    // the gray of a disabled control.
    HBRUSH c = CreateSolidBrush(GetTextColor(dc));
    FillRect(dc, &caret, c);
    DeleteObject(c);
  }
  RestoreDC(dc, saved);
}

void ShowCaretNow(HWND hwnd, Edit& e) {
  if (!e.focused) return;
  e.caretOn = true;
  // Restarting the timer keeps the caret visible for a full interval after each move or edit.
  SetTimer(hwnd, kBlinkTimer, kBlinkMs, nullptr);  // the blink starts over
}

void MoveCaret(HWND hwnd, Edit& e, size_t to, bool extend) {
  // Targets past the end are clamped, which is how VK_RIGHT at the end stays in place. Without
  // `extend`, the selection collapses onto the caret.
  to = std::min(to, e.text.size());
  e.caret = to;
  if (!extend) e.anchor = to;
  ScrollToCaret(hwnd, e);
  ShowCaretNow(hwnd, e);
  Redraw(hwnd);
}

// Any non-space character counts as part of a word, punctuation included.
bool IsWordChar(wchar_t c) { return !std::iswspace(c); }

size_t WordLeft(const Edit& e, size_t i) {
  while (i > 0 && !IsWordChar(e.text[i - 1])) --i;
  while (i > 0 && IsWordChar(e.text[i - 1])) --i;
  // Skips spaces, then a word, to the start of that word: in "ab  cd", index 6 gives 4 and index 4
  // gives 0.
  return i;
}

size_t WordRight(const Edit& e, size_t i) {
  while (i < e.text.size() && IsWordChar(e.text[i])) ++i;
  while (i < e.text.size() && !IsWordChar(e.text[i])) ++i;
  // Skips the rest of the word and the spaces after it, ending at the start of the next word.
  return i;
}

// Replaces the selection with `insert` as the user does: within the limit
// and, without ES_AUTOHSCROLL, within the visible width.  Notifies.
void Replace(HWND hwnd, std::wstring insert, bool undoable = true) {
  Edit* e = Of(hwnd);
  if (!e) return;
  const size_t a = SelMin(*e), b = SelMax(*e);
  const size_t kept = e->text.size() - (b - a);
  bool cut = false;
  if (kept + insert.size() > e->limit) {
    // Only as much of the insert as fits under the limit is kept; with no room left, nothing is
    // inserted.
    insert.resize(e->limit > kept ? e->limit - kept : 0);
    cut = true;
  }
  std::wstring next = e->text.substr(0, a) + insert + e->text.substr(b);
  if (!(Style(hwnd) & ES_AUTOHSCROLL)) {
    const RECT f = FormatRect(hwnd);
    // Without ES_AUTOHSCROLL, characters are dropped from the end of the insert until the text
    // fits the visible width, with one measurement per dropped character.
    while (!insert.empty() && Measure(hwnd, next).x.back() > f.right - f.left) {
      insert.pop_back();
      next = e->text.substr(0, a) + insert + e->text.substr(b);
      cut = true;
    }
  }
  // Nothing changed and nothing was selected: the text stays untouched, with a beep and EN_MAXTEXT
  // only when the input was cut.
  if (next == e->text && a == b) {
    if (cut) {
      MessageBeep(0);
      Notify(hwnd, EN_MAXTEXT);
    }
    return;
  }
  // Keeps a single undo level: the text and selection from just before this change.
  if (undoable) {
    e->undoText = e->text;
    e->undoAnchor = e->anchor;
    e->undoCaret = e->caret;
    e->canUndo = true;
  }
  e->text = std::move(next);
  // Afterwards the caret sits just after the inserted text, with no selection.
  e->anchor = e->caret = a + insert.size();
  e->modified = true;
  ScrollToCaret(hwnd, *e);
  ShowCaretNow(hwnd, *e);
  Changed(hwnd);
  // EN_MAXTEXT follows the change notifications, unless their handlers destroyed the control.
  if (cut && IsWindow(hwnd)) Notify(hwnd, EN_MAXTEXT);
}

void Copy(HWND hwnd, const Edit& e) {
  // Nothing is copied from an empty selection or from a password field.
  if (SelMin(e) == SelMax(e) || (Style(hwnd) & ES_PASSWORD)) return;
  const std::wstring part = e.text.substr(SelMin(e), SelMax(e) - SelMin(e));
  if (!OpenClipboard(hwnd)) return;
  EmptyClipboard();
  // The text is copied with its terminating NUL, as CF_UNICODETEXT requires.
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, (part.size() + 1) * sizeof(wchar_t));
  if (auto* p = static_cast<wchar_t*>(GlobalLock(mem))) {
    std::memcpy(p, part.c_str(), (part.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(mem);
    SetClipboardData(CF_UNICODETEXT, mem);
  }
  CloseClipboard();
}

void Paste(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return;
  std::wstring text;
  if (HANDLE mem = GetClipboardData(CF_UNICODETEXT)) {
    if (auto* p = static_cast<const wchar_t*>(GlobalLock(mem))) {
      const size_t n = GlobalSize(mem) / sizeof(wchar_t);
      // Reads up to the first NUL, never past the size of the clipboard block.
      text.assign(p, std::find(p, p + n, L'\0'));
      GlobalUnlock(mem);
    }
  }
  CloseClipboard();
  // One line: the text up to its first line break.
  text = text.substr(0, text.find_first_of(L"\r\n"));
  if (!text.empty()) Replace(hwnd, text);
}

void Undo(HWND hwnd, Edit& e) {
  if (!e.canUndo) return;
  // Undo swaps with the text before the last change, so a second undo redoes.
  std::swap(e.text, e.undoText);
  std::swap(e.anchor, e.undoAnchor);
  std::swap(e.caret, e.undoCaret);
  // Offsets saved with the other text are clamped to the text now in place.
  e.anchor = std::min(e.anchor, e.text.size());
  e.caret = std::min(e.caret, e.text.size());
  e.modified = true;
  ScrollToCaret(hwnd, e);
  Changed(hwnd);
}

bool ReadOnly(HWND hwnd) { return (Style(hwnd) & ES_READONLY) != 0; }

LRESULT KeyDown(HWND hwnd, Edit& e, WPARAM vk) {
  // GetKeyState is negative while the key is held down.
  const bool shift = GetKeyState(VK_SHIFT) < 0, ctrl = GetKeyState(VK_CONTROL) < 0;
  const bool hasSel = e.anchor != e.caret;
  switch (vk) {
    case VK_LEFT:
      // A plain Left with a selection collapses it to its start instead of moving; Right collapses
      // to its end.
      if (!shift && hasSel && !ctrl)
        MoveCaret(hwnd, e, SelMin(e), false);
      else
        MoveCaret(hwnd, e, ctrl ? WordLeft(e, e.caret) : (e.caret ? e.caret - 1 : 0), shift);
      return 0;
    case VK_RIGHT:
      if (!shift && hasSel && !ctrl)
        MoveCaret(hwnd, e, SelMax(e), false);
      else
        MoveCaret(hwnd, e, ctrl ? WordRight(e, e.caret) : e.caret + 1, shift);
      return 0;
    case VK_HOME: MoveCaret(hwnd, e, 0, shift); return 0;
    case VK_END: MoveCaret(hwnd, e, e.text.size(), shift); return 0;
    case VK_DELETE:
      if (ReadOnly(hwnd)) return 0;
      if (shift) {
        // Shift+Delete cuts, Ctrl+Insert copies and Shift+Insert pastes, all by sending the
        // matching message to the control itself.
        SendMessageW(hwnd, WM_CUT, 0, 0);
      } else if (hasSel) {
        Replace(hwnd, L"");
      } else if (e.caret < e.text.size()) {
        // Delete without a selection selects the next UTF-16 unit and removes it.
        e.anchor = e.caret + 1;
        Replace(hwnd, L"");
      }
      return 0;
    case VK_INSERT:
      if (ctrl) SendMessageW(hwnd, WM_COPY, 0, 0);
      if (shift) SendMessageW(hwnd, WM_PASTE, 0, 0);
      return 0;
  }
  return 0;
}

LRESULT Char(HWND hwnd, Edit& e, wchar_t ch) {
  switch (ch) {
    case 1:  // Ctrl+A
      e.anchor = 0;
      MoveCaret(hwnd, e, e.text.size(), true);
      return 0;
    case 3:  // Ctrl+C
      SendMessageW(hwnd, WM_COPY, 0, 0);
      return 0;
    case 0x16:  // Ctrl+V
      SendMessageW(hwnd, WM_PASTE, 0, 0);
      return 0;
    case 0x18:  // Ctrl+X
      SendMessageW(hwnd, WM_CUT, 0, 0);
      return 0;
    case 0x1A:  // Ctrl+Z
      SendMessageW(hwnd, WM_UNDO, 0, 0);
      return 0;
    case 8:  // Backspace
      if (ReadOnly(hwnd)) return 0;
      if (e.anchor == e.caret) {
        if (!e.caret) return 0;
        // Backspace without a selection selects the previous UTF-16 unit and removes it; at offset
        // 0 it does nothing.
        e.anchor = e.caret - 1;
      }
      Replace(hwnd, L"");
      return 0;
  }
  if (ch < L' ' || ReadOnly(hwnd)) return 0;  // Enter, Tab, Esc: nothing on one line
  const DWORD style = Style(hwnd);
  // ES_NUMBER accepts only the ASCII digits 0–9.
  if ((style & ES_NUMBER) && !(ch >= L'0' && ch <= L'9')) {
    MessageBeep(0);
    return 0;
  }
  if (style & ES_UPPERCASE) ch = static_cast<wchar_t>(std::towupper(ch));
  if (style & ES_LOWERCASE) ch = static_cast<wchar_t>(std::towlower(ch));
  // Each accepted character goes through Replace, so it obeys the limit and the width rule and can
  // be undone.
  Replace(hwnd, std::wstring(1, ch));
  return 0;
}

// The standard menu, for WM_CONTEXTMENU (a right click, the menu key,
// Shift+F10): each command's id is the message that carries it out, each
// enabled as the state allows.
void ContextMenu(HWND hwnd, Edit& e, LPARAM screenPt) {
  // Setting the focus may run handlers that destroy the control.
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  POINT pt{static_cast<short>(LOWORD(screenPt)), static_cast<short>(HIWORD(screenPt))};
  // An lParam of -1 means the menu key or Shift+F10 rather than a click.
  if (screenPt == -1) {  // from the keyboard: under the control's middle
    RECT r;
    GetWindowRect(hwnd, &r);
    pt = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  const bool readOnly = ReadOnly(hwnd), selection = SelMin(e) != SelMax(e);
  const bool all = SelMin(e) == 0 && SelMax(e) == e.text.size();
  auto state = [](bool on) { return MF_STRING | (on ? MF_ENABLED : MF_GRAYED); };
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, state(e.canUndo && !readOnly), WM_UNDO, L"Undo");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, state(selection && !readOnly), WM_CUT, L"Cut");
  AppendMenuW(menu, state(selection), WM_COPY, L"Copy");
  AppendMenuW(menu, state(!readOnly && IsClipboardFormatAvailable(CF_UNICODETEXT)), WM_PASTE, L"Paste");
  AppendMenuW(menu, state(selection && !readOnly), WM_CLEAR, L"Delete");
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  // Select All is offered only when the text is non-empty and not already wholly selected.
  AppendMenuW(menu, state(!e.text.empty() && !all), EM_SETSEL, L"Select All");
  const UINT command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, pt.x, pt.y, 0, hwnd, nullptr));
  DestroyMenu(menu);
  if (!command || !IsWindow(hwnd)) return;
  // EM_SETSEL needs 0 and -1 to select everything, so it cannot go through the generic send with
  // zero arguments.
  if (command == EM_SETSEL) SendMessageW(hwnd, EM_SETSEL, 0, -1);
  else SendMessageW(hwnd, command, 0, 0);
}

LRESULT CALLBACK EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = Of(hwnd);
  // Until WM_NCCREATE and after WM_NCDESTROY there is no state, and every message goes to the
  // default procedure.
  if (!e && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto* edit = new Edit;
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
      // The initial text comes from the window name, unless that name is an integer resource id.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) edit->text = cs->lpszName;
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(edit));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_NCDESTROY:
      SetWindowLongPtrW(hwnd, 0, 0);
      delete e;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Paint fills the whole background itself, so erasing is reported as done.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return vq::user::PaintControl(hwnd, Paint);
    case WM_GETDLGCODE: {
      // DLGC_WANTTAB is left out, so Tab moves to the next control. DLGC_HASSETSEL makes the
      // dialog manager select all the text when it gives this control the focus.
      LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
      if (Style(hwnd) & ES_MULTILINE) code |= DLGC_WANTALLKEYS;
      return code;
    }
    case WM_SETTEXT: {
      // Resets the caret, scroll, modified flag and undo state, then still notifies EN_UPDATE and
      // EN_CHANGE.
      e->text = lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"";
      e->anchor = e->caret = 0;
      e->scroll = 0;
      e->modified = false;
      e->canUndo = false;
      Changed(hwnd);
      return TRUE;
    }
    case WM_SETFONT:
      DefWindowProcW(hwnd, msg, wParam, lParam);
      // State is fetched again in case default handling of WM_SETFONT destroyed the control.
      if ((e = Of(hwnd))) ScrollToCaret(hwnd, *e);
      return 0;
    case WM_SIZE: ScrollToCaret(hwnd, *e); return 0;
    case WM_SETFOCUS:
      e->focused = true;
      ShowCaretNow(hwnd, *e);
      Redraw(hwnd);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      e->focused = false;
      e->caretOn = false;
      KillTimer(hwnd, kBlinkTimer);
      Redraw(hwnd);
      Notify(hwnd, EN_KILLFOCUS);  // also while the control is being destroyed
      return 0;
    case WM_TIMER:
      if (wParam != kBlinkTimer) return DefWindowProcW(hwnd, msg, wParam, lParam);
      // Each tick toggles the caret, and it always ends up off once the control has lost the
      // focus.
      e->caretOn = !e->caretOn && e->focused;
      Redraw(hwnd);
      return 0;
    case WM_ENABLE: Redraw(hwnd); return 0;
    case WM_LBUTTONDOWN: {
      if (GetFocus() != hwnd) SetFocus(hwnd);
      // The click is ignored if focusing destroyed the control or the focus went elsewhere.
      if (!(e = Of(hwnd)) || GetFocus() != hwnd) return 0;
      const size_t at = CharAt(hwnd, *e, GET_X_LPARAM(lParam));
      MoveCaret(hwnd, *e, at, (wParam & MK_SHIFT) != 0);
      e->tracking = true;
      SetCapture(hwnd);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (e->tracking && GetCapture() == hwnd) {
        const size_t at = CharAt(hwnd, *e, GET_X_LPARAM(lParam));
        if (at != e->caret) MoveCaret(hwnd, *e, at, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (e->tracking) {
        e->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      // Losing the capture to another window stops the drag selection.
      if (reinterpret_cast<HWND>(lParam) != hwnd) e->tracking = false;
      return 0;
    case WM_LBUTTONDBLCLK: {
      const size_t at = CharAt(hwnd, *e, GET_X_LPARAM(lParam));
      size_t from = at, to = at;
      while (from > 0 && IsWordChar(e->text[from - 1])) --from;
      while (to < e->text.size() && IsWordChar(e->text[to])) ++to;
      e->anchor = from;
      MoveCaret(hwnd, *e, to, true);
      return 0;
    }
    case WM_CONTEXTMENU: ContextMenu(hwnd, *e, lParam); return 0;
    case WM_KEYDOWN: return KeyDown(hwnd, *e, wParam);
    case WM_CHAR: {
      // Typed text comes in UTF-16 units: a surrogate pair is one character.
      const wchar_t unit = static_cast<wchar_t>(wParam);
      const wchar_t high = std::exchange(e->highSurrogate, 0);
      if (unit >= 0xD800 && unit < 0xDC00) {
        e->highSurrogate = unit;
        return 0;
      }
      // A low surrogate without a pending high one is dropped.
      if (unit >= 0xDC00 && unit < 0xE000)
        return high ? Char(hwnd, *e, static_cast<wchar_t>(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00))) : 0;
      return Char(hwnd, *e, unit);
    }
    case WM_COPY: Copy(hwnd, *e); return 0;
    case WM_CUT:
      if (ReadOnly(hwnd) || SelMin(*e) == SelMax(*e)) return 0;
      Copy(hwnd, *e);
      Replace(hwnd, L"");
      return 0;
    case WM_PASTE:
      if (!ReadOnly(hwnd)) Paste(hwnd);
      return 0;
    case WM_CLEAR:
      if (!ReadOnly(hwnd) && SelMin(*e) != SelMax(*e)) Replace(hwnd, L"");
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!ReadOnly(hwnd)) Undo(hwnd, *e);
      // Reports whether undo is available afterwards, which stays true after any undo.
      return e->canUndo ? TRUE : FALSE;
    case EM_CANUNDO: return e->canUndo ? TRUE : FALSE;
    case EM_EMPTYUNDOBUFFER: e->canUndo = false; return 0;
    case EM_SETSEL: {
      // A negative start only removes the selection. A negative end selects to the end, and the
      // caret goes to the end argument even when it is before the start.
      const auto start = static_cast<int>(static_cast<INT_PTR>(wParam));
      const auto end = static_cast<int>(lParam);
      const size_t len = e->text.size();
      if (start < 0) {
        e->anchor = e->caret;  // no selection; the caret stays
      } else {
        e->anchor = std::min(static_cast<size_t>(start), len);
        e->caret = end < 0 ? len : std::min(static_cast<size_t>(end), len);  // the caret at the end argument
      }
      ShowCaretNow(hwnd, *e);
      Redraw(hwnd);
      return 0;
    }
    case EM_GETSEL: {
      const auto a = static_cast<DWORD>(SelMin(*e)), b = static_cast<DWORD>(SelMax(*e));
      if (auto* p = reinterpret_cast<DWORD*>(wParam)) *p = a;
      if (auto* p = reinterpret_cast<DWORD*>(lParam)) *p = b;
      // The out-parameters receive full offsets, but the packed result is -1 once either offset
      // exceeds 16 bits.
      return (a > 0xFFFF || b > 0xFFFF) ? -1 : MAKELRESULT(a, b);
    }
    case EM_SCROLLCARET:
      ScrollToCaret(hwnd, *e);
      Redraw(hwnd);
      return TRUE;
    // wParam decides whether the replacement can be undone.
    case EM_REPLACESEL: Replace(hwnd, lParam ? reinterpret_cast<const wchar_t*>(lParam) : L"", wParam != 0); return 0;
    // Changing the limit does not shorten text that is already longer than the new limit.
    case EM_LIMITTEXT: e->limit = wParam ? static_cast<size_t>(wParam) : kMaxLimit; return 0;
    case EM_GETLIMITTEXT: return static_cast<LRESULT>(e->limit);
    case EM_GETMODIFY: return e->modified ? TRUE : FALSE;
    case EM_SETMODIFY: e->modified = wParam != 0; return 0;
    // The control holds a single line of text, so the count is always 1.
    case EM_GETLINECOUNT: return 1;
    case EM_SETREADONLY: {
      const DWORD style = Style(hwnd);
      SetWindowLongPtrW(hwnd, GWL_STYLE,
                        static_cast<LONG_PTR>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      Redraw(hwnd);
      return TRUE;
    }
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = FormatRect(hwnd);
      return 0;
    case EM_POSFROMCHAR: {
      const size_t i = static_cast<size_t>(wParam);
      if (i > e->text.size()) return -1;
      const Metrics m = Measure(hwnd, e->text);
      const POINT o = Origin(hwnd, *e, m);
      // Coordinates are packed as 16-bit values, so a negative x from a scrolled text is wrapped.
      return MAKELRESULT(static_cast<WORD>(o.x + m.x[i]), static_cast<WORD>(o.y));
    }
    case EM_CHARFROMPOS: return MAKELRESULT(static_cast<WORD>(CharAt(hwnd, *e, GET_X_LPARAM(lParam))), 0);
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace vq::user {

// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK, used for double-click word selection, to reach the
// control.
void RegisterEditClass() { RegisterControlClass(L"Edit", 0x0081, EditWndProc, CS_DBLCLKS, IDC_IBEAM); }

}  // namespace vq::user
