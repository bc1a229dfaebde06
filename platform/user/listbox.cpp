// The "ListBox" window class (see listbox.h).
#include "platform/user/listbox.h"

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/user/control_paint.h"
#include "platform/user/internal.h"

namespace {

// Pixels between a line's left edge and its text.
constexpr int kTextMargin = 2;
// Lines scrolled per full notch (WHEEL_DELTA) of accumulated wheel delta.
constexpr int kWheelLines = 3;

// Per-window state, allocated on WM_NCCREATE, kept in the window's extra slot at offset 0 and
// freed on WM_NCDESTROY. `sel` is -1 when nothing is selected, while `caret` stays a line index
// even then. `top` is the first shown line, and `data` runs parallel to `items`, one entry per
// line.
struct List {
  std::vector<std::wstring> items;
  std::vector<ULONG_PTR> data;
  int sel = -1;
  int caret = 0;
  int top = 0;
  int itemHeight = 16;
  bool tracking = false;  // a left press holds the capture
  bool hasBar = false;    // created with WS_VSCROLL
  int wheel = 0;          // wheel delta not yet scrolled
};

// Null before WM_NCCREATE stores the pointer and after WM_NCDESTROY clears it. The procedure reads
// it again after calls that may destroy the window.
List* Of(HWND hwnd) { return reinterpret_cast<List*>(GetWindowLongPtrW(hwnd, 0)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE)); }
int Count(const List& l) { return static_cast<int>(l.items.size()); }

int ClientHeight(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return rc.bottom - rc.top;
}

// Whole lines that fit, at least 1. A 100-pixel client with 16-pixel lines gives 6; the partial
// seventh line is not counted.
int Visible(HWND hwnd, const List& l) { return std::max(1, ClientHeight(hwnd) / std::max(1, l.itemHeight)); }

// The line height is the control font's tmHeight, never below 1, so the divisions and the modulo
// that use itemHeight stay defined.
int HeightOfFont(HWND hwnd) {
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, vq::user::ControlFont(hwnd));
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  return std::max(1, static_cast<int>(tm.tmHeight));
}

// Clamps `top` so the last page is full: 20 lines with 6 visible allow tops 0..14. Only with
// WS_VSCROLL is the bar set, to range 0..count-1, page = visible lines and position = top, so the
// thumb reaches the end exactly at top 14.
void UpdateBar(HWND hwnd, List& l) {
  const int maxTop = std::max(0, Count(l) - Visible(hwnd, l));
  l.top = std::clamp(l.top, 0, maxTop);
  if (!l.hasBar) return;
  SCROLLINFO si{sizeof si,
                SIF_RANGE | SIF_PAGE | SIF_POS,
                0,
                std::max(0, Count(l) - 1),
                static_cast<UINT>(Visible(hwnd, l)),
                l.top,
                0};
  if (Style(hwnd) & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// Used after the lines or their height change: reclamps top, updates the bar and repaints the
// whole client.
void Changed(HWND hwnd) {
  if (List* l = Of(hwnd)) UpdateBar(hwnd, *l);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Repaints only when the clamped top really moved, so scrolling past either end changes nothing.
void SetTop(HWND hwnd, List& l, int top) {
  const int old = l.top;
  l.top = top;
  UpdateBar(hwnd, l);
  if (l.top != old) InvalidateRect(hwnd, nullptr, TRUE);
}

void EnsureVisible(HWND hwnd, List& l, int i) {
  if (i < 0) return;
  const int visible = Visible(hwnd, l);
  if (i < l.top)
    SetTop(hwnd, l, i);
  else if (i >= l.top + visible)
    SetTop(hwnd, l, i - visible + 1);
}

// Sets the selection and, for a real line, the caret. -1 clears the selection but leaves the caret
// where it was. Sends no notification.
void Select(HWND hwnd, List& l, int i) {
  if (i == l.sel && i == l.caret) return;
  l.sel = i;
  if (i >= 0) l.caret = i;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The line at a client point; below the last line the last one.
int LineAt(HWND hwnd, const List& l, int y) {
  if (l.items.empty()) return -1;
  int i = l.top + (y < 0 ? -1 : y / std::max(1, l.itemHeight));
  (void)hwnd;
  return std::clamp(i, 0, Count(l) - 1);
}

// Case-insensitive prefix test using towlower on each character. With `exact`, the item must also
// end where the prefix ends; without it, an empty prefix matches every item.
bool StartsWith(const std::wstring& item, const wchar_t* prefix, bool exact) {
  size_t n = 0;
  for (; prefix[n]; ++n)
    if (n >= item.size() || std::towlower(item[n]) != std::towlower(prefix[n])) return false;
  return !exact || n == item.size();
}

int Find(const List& l, int start, const wchar_t* text, bool exact) {
  const int n = Count(l);
  if (!n || !text) return LB_ERR;
  const int from = (start < 0 || start >= n) ? 0 : start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = (from + k) % n;
    if (StartsWith(l.items[i], text, exact)) return i;
  }
  return LB_ERR;
}

// Tells the parent, and says whether the list still exists afterwards.
bool Notify(HWND hwnd, WORD code) {
  // Only with LBS_NOTIFY. The parent's handler may destroy the list, which is why the result
  // checks both the window and its List.
  if (Style(hwnd) & LBS_NOTIFY) vq::user::NotifyParent(hwnd, code);
  return IsWindow(hwnd) && Of(hwnd);
}

// Runs through PaintControl with the paint DC. Lines from `top` are laid out at itemHeight steps
// from y 0, and drawing stops at the first line that starts below the client. The selected line
// gets the highlight fill and text colour; the others use the DC's text colour, or gray text while
// the window is disabled.
void Paint(HWND hwnd, HDC dc) {
  HBRUSH brush = vq::user::ControlColors(hwnd, dc, WM_CTLCOLORLISTBOX);
  // The List is fetched after the colour request to the parent, which runs first.
  List* l = Of(hwnd);
  if (!l) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  if (brush) FillRect(dc, &rc, brush);
  const bool enabled = IsWindowEnabled(hwnd);
  const COLORREF text = enabled ? GetTextColor(dc) : GetSysColor(COLOR_GRAYTEXT);
  SetBkMode(dc, TRANSPARENT);
  for (int i = l->top; i < Count(*l); ++i) {
    RECT item{rc.left, (i - l->top) * l->itemHeight, rc.right, (i - l->top + 1) * l->itemHeight};
    if (item.top >= rc.bottom) break;
    if (i == l->sel) {
      FillRect(dc, &item, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      SetTextColor(dc, text);
    }
    RECT t = item;
    t.left += kTextMargin;
    DrawTextW(dc, l->items[i].c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  }
}

// Moves from the selection, or from the caret when nothing is selected; in that case Up and Down
// select the caret line itself rather than stepping. Page keys step one line less than a page (5
// with 6 visible). A target equal to the current selection, as when pressing End on the last line,
// changes nothing and sends no LBN_SELCHANGE.
LRESULT Key(HWND hwnd, List& l, WPARAM vk) {
  const int n = Count(l);
  if (!n) return 0;
  const int page = std::max(1, Visible(hwnd, l) - 1);
  const int from = l.sel >= 0 ? l.sel : l.caret;
  int to;
  switch (vk) {
    case VK_UP: to = l.sel < 0 ? from : from - 1; break;
    case VK_DOWN: to = l.sel < 0 ? from : from + 1; break;
    case VK_PRIOR: to = from - page; break;
    case VK_NEXT: to = from + page; break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    default: return 0;
  }
  to = std::clamp(to, 0, n - 1);
  if (to == l.sel) return 0;
  Select(hwnd, l, to);
  EnsureVisible(hwnd, l, to);
  Notify(hwnd, LBN_SELCHANGE);
  return 0;
}

// The thumb position arrives as the signed 16-bit HIWORD. SB_BOTTOM asks for top = count and
// relies on SetTop's clamp to land on the last full page.
void Scroll(HWND hwnd, List& l, WORD code, int thumb) {
  const int visible = Visible(hwnd, l);
  int top = l.top;
  switch (code) {
    case SB_LINEUP: --top; break;
    case SB_LINEDOWN: ++top; break;
    case SB_PAGEUP: top -= std::max(1, visible - 1); break;
    case SB_PAGEDOWN: top += std::max(1, visible - 1); break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: top = thumb; break;
    case SB_TOP: top = 0; break;
    case SB_BOTTOM: top = Count(l); break;
    default: return;
  }
  SetTop(hwnd, l, top);
}

LRESULT CALLBACK ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  List* l = Of(hwnd);
  // Until WM_NCCREATE allocates the List, and after WM_NCDESTROY frees it, every message goes to
  // the default procedure.
  if (!l && msg != WM_NCCREATE) return DefWindowProcW(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCCREATE: {
      auto* list = new List;
      // hasBar is fixed at creation from WS_VSCROLL; later style changes do not alter it.
      list->hasBar = (Style(hwnd) & WS_VSCROLL) != 0;
      SetWindowLongPtrW(hwnd, 0, reinterpret_cast<LONG_PTR>(list));
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
    case WM_CREATE:
      l->itemHeight = HeightOfFont(hwnd);
      // With WS_VSCROLL, the bar starts shown only under LBS_DISABLENOSCROLL; otherwise it starts
      // hidden and UpdateBar's SetScrollInfo calls drive it.
      if (l->hasBar) ShowScrollBar(hwnd, SB_VERT, (Style(hwnd) & LBS_DISABLENOSCROLL) != 0);
      return 0;
    case WM_NCDESTROY:
      // The slot is cleared before the delete, so any later message finds no List and falls to the
      // default procedure.
      SetWindowLongPtrW(hwnd, 0, 0);
      delete l;
      return DefWindowProcW(hwnd, msg, wParam, lParam);
    case WM_SIZE: {
      // Integral height: a 100-pixel client with 16-pixel lines leaves a remainder of 4, so the
      // window shrinks by 4 and the handler returns at once. The bar is then updated by the
      // WM_SIZE that the shrink brings, which has no remainder. A client no taller than one line
      // is left as it is.
      if (!(Style(hwnd) & LBS_NOINTEGRALHEIGHT)) {
        const int h = ClientHeight(hwnd), rest = h % l->itemHeight;
        if (rest && h > l->itemHeight) {
          RECT wr;
          GetWindowRect(hwnd, &wr);
          SetWindowPos(hwnd, nullptr, 0, 0, wr.right - wr.left, wr.bottom - wr.top - rest,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
          return 0;
        }
      }
      UpdateBar(hwnd, *l);
      return 0;
    }
    case WM_SETFONT: {
      // The default procedure stores the font first, so HeightOfFont measures the new one.
      DefWindowProcW(hwnd, msg, wParam, lParam);
      l->itemHeight = HeightOfFont(hwnd);
      SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED, 0);  // whole lines and the bar for the new height
      // The List is read again after the WM_SIZE round trip; LOWORD(lParam) is the redraw flag.
      if ((l = Of(hwnd)) && LOWORD(lParam)) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    // Nothing is erased here, because Paint fills the background itself.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return vq::user::PaintControl(hwnd, Paint);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: {
      // Taking the focus notifies the parent, which may destroy the list, hence the fresh lookup
      // of the List.
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!(l = Of(hwnd))) return 0;
      SetCapture(hwnd);
      l->tracking = true;
      const int i = LineAt(hwnd, *l, GET_Y_LPARAM(lParam));
      if (i >= 0) {
        Select(hwnd, *l, i);
        EnsureVisible(hwnd, *l, i);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      // Only while this list's own press holds the capture.
      if (l->tracking && GetCapture() == hwnd) {
        int y = GET_Y_LPARAM(lParam);
        int i = LineAt(hwnd, *l, y);
        if (i >= 0) {
          // Outside the list the selection walks on one line per move.
          if (y >= ClientHeight(hwnd)) i = std::min(Count(*l) - 1, l->top + Visible(hwnd, *l));
          // Above the list, the line just above top is selected, so each move scrolls up by one.
          if (y < 0) i = std::max(0, l->top - 1);
          Select(hwnd, *l, i);
          EnsureVisible(hwnd, *l, i);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      // tracking is cleared before ReleaseCapture, so the WM_CAPTURECHANGED it brings finds
      // nothing to undo. The List is read again before notifying.
      if (l->tracking) {
        l->tracking = false;
        if (GetCapture() == hwnd) ReleaseCapture();
        if ((l = Of(hwnd)) && !l->items.empty()) Notify(hwnd, LBN_SELCHANGE);
      }
      return 0;
    case WM_LBUTTONDBLCLK:
      // The second press of a double click arrives as this message rather than WM_LBUTTONDOWN, so
      // it neither selects nor starts tracking.
      if (!l->items.empty()) Notify(hwnd, LBN_DBLCLK);
      return 0;
    case WM_CAPTURECHANGED:
      // lParam is the window gaining the capture; losing the capture to any other window ends the
      // drag.
      if (reinterpret_cast<HWND>(lParam) != hwnd) l->tracking = false;
      return 0;
    case WM_KEYDOWN: return Key(hwnd, *l, wParam);
    case WM_CHAR: {
      // Control characters (below space) are ignored.
      if (wParam < L' ') return 0;
      const wchar_t prefix[2] = {static_cast<wchar_t>(wParam), 0};
      // Type-to-find: the next line after the current one, wrapping, whose text starts with the
      // typed character. Repeating a letter therefore cycles through the lines that start with it.
      const int i = Find(*l, l->sel >= 0 ? l->sel : l->caret, prefix, false);
      if (i >= 0 && i != l->sel) {
        Select(hwnd, *l, i);
        EnsureVisible(hwnd, *l, i);
        Notify(hwnd, LBN_SELCHANGE);
      }
      return 0;
    }
    case WM_MOUSEWHEEL: {
      // Deltas accumulate, so finer wheels scroll once per full notch: +60 twice scrolls 3 lines
      // up on the second message. The remainder keeps its sign because the division truncates
      // toward zero.
      l->wheel += GET_WHEEL_DELTA_WPARAM(wParam);
      const int notches = l->wheel / WHEEL_DELTA;
      l->wheel -= notches * WHEEL_DELTA;
      if (notches) SetTop(hwnd, *l, l->top - notches * kWheelLines);
      return 0;
    }
    case WM_VSCROLL: Scroll(hwnd, *l, LOWORD(wParam), static_cast<short>(HIWORD(wParam))); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateRect(hwnd, nullptr, TRUE);
      // The repaint comes first and the notification last, since the parent may destroy the list
      // in its handler.
      Notify(hwnd, msg == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
      return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;

    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      auto* text = reinterpret_cast<const wchar_t*>(lParam);
      // For LB_INSERTSTRING, wParam -1 (as INT_PTR) appends; any other index must be in 0..count.
      // Returns the new line's index.
      int i = msg == LB_ADDSTRING ? Count(*l) : static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i == -1) i = Count(*l);
      if (i < 0 || i > Count(*l)) return LB_ERR;
      l->items.insert(l->items.begin() + i, text ? text : L"");
      l->data.insert(l->data.begin() + i, 0);
      // The selection and caret at or after the insertion point shift down by one. The first line
      // ever added leaves caret 0, which then points at it.
      if (l->sel >= i) ++l->sel;
      if (l->caret >= i && Count(*l) > 1) ++l->caret;
      Changed(hwnd);
      return i;
    }
    case LB_DELETESTRING: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      l->items.erase(l->items.begin() + i);
      l->data.erase(l->data.begin() + i);
      if (l->sel == i)
        l->sel = -1;
      else if (l->sel > i)
        --l->sel;
      if (l->caret > i || l->caret >= Count(*l)) l->caret = std::max(0, l->caret - 1);
      Changed(hwnd);
      return Count(*l);
    }
    case LB_RESETCONTENT:
      l->items.clear();
      l->data.clear();
      l->sel = -1;
      l->caret = 0;
      l->top = 0;
      Changed(hwnd);
      return LB_OKAY;
    case LB_GETCOUNT: return Count(*l);
    case LB_GETCURSEL: return l->sel;
    case LB_GETSEL: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      return i == l->sel ? 1 : 0;
    }
    case LB_SETCURSEL: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // Any index out of range, -1 included, clears the selection and returns LB_ERR.
      if (i < 0 || i >= Count(*l)) {
        Select(hwnd, *l, -1);
        return LB_ERR;
      }
      Select(hwnd, *l, i);
      EnsureVisible(hwnd, *l, i);
      return i;
    }
    case LB_GETCARETINDEX: return l->caret;
    case LB_SETCARETINDEX: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      l->caret = i;
      EnsureVisible(hwnd, *l, i);
      return LB_OKAY;
    }
    case LB_GETTEXT: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      auto* buf = reinterpret_cast<wchar_t*>(lParam);
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      // Copies the text and its terminator with no size check, so the buffer must hold
      // LB_GETTEXTLEN + 1 characters.
      if (buf) std::copy_n(l->items[i].c_str(), l->items[i].size() + 1, buf);
      return static_cast<LRESULT>(l->items[i].size());
    }
    case LB_GETTEXTLEN: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      return static_cast<LRESULT>(l->items[i].size());
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
      return Find(*l, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const wchar_t*>(lParam),
                  msg == LB_FINDSTRINGEXACT);
    case LB_SELECTSTRING: {
      // Same prefix search as LB_FINDSTRING, after wParam and wrapping, but it also selects and
      // scrolls to the match, without notifying.
      const int i =
          Find(*l, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const wchar_t*>(lParam), false);
      if (i >= 0) {
        Select(hwnd, *l, i);
        EnsureVisible(hwnd, *l, i);
      }
      return i;
    }
    case LB_GETTOPINDEX: return l->top;
    case LB_SETTOPINDEX: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      // Index 0 is accepted on an empty list; SetTop then clamps it to the last full page.
      if (i < 0 || (i >= Count(*l) && i != 0)) return LB_ERR;
      SetTop(hwnd, *l, i);
      return LB_OKAY;
    }
    case LB_GETITEMRECT: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || i < 0 || (i >= Count(*l) && i != 0)) return LB_ERR;
      RECT rc;
      GetClientRect(hwnd, &rc);
      *r = {0, (i - l->top) * l->itemHeight, rc.right, (i - l->top + 1) * l->itemHeight};
      return LB_OKAY;
    }
    case LB_GETITEMHEIGHT: return l->itemHeight;
    case LB_SETITEMHEIGHT:
      // Only the low word of lParam is read; 0 and heights above 255 fail.
      if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) return LB_ERR;
      l->itemHeight = LOWORD(lParam);
      Changed(hwnd);
      return LB_OKAY;
    case LB_GETITEMDATA: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      return static_cast<LRESULT>(l->data[i]);
    }
    case LB_SETITEMDATA: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (i < 0 || i >= Count(*l)) return LB_ERR;
      l->data[i] = static_cast<ULONG_PTR>(lParam);
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT: {
      // LOWORD: the nearest line; HIWORD 1 when the point lies outside the client area.
      const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
      RECT rc;
      GetClientRect(hwnd, &rc);
      const int i = LineAt(hwnd, *l, y);
      // A point inside the client but below the last line also counts as outside: with 3 lines
      // from top 0 at height 16, any y of 48 or more is outside.
      const bool outside = !PtInRect(&rc, POINT{x, y}) || y >= (Count(*l) - l->top) * l->itemHeight;
      return MAKELRESULT(static_cast<WORD>(std::max(i, 0)), outside ? 1 : 0);
    }
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

namespace vq::user {

// CS_DBLCLKS makes a double click's second press arrive as WM_LBUTTONDBLCLK.
void RegisterListBoxClass() { RegisterControlClass(L"ListBox", 0x0083, ListBoxWndProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace vq::user
