// Cursors: the standard shapes, the current cursor (passed on to the
// display backend), the class cursor answer of WM_SETCURSOR and the wait
// cursor.
#include <iterator>

#include "platform/display/display.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

struct Standard {
  WORD id;
  PointerShape shape;
};
// Maps each standard cursor's integer resource id to the shape the display backend draws. The
// table index also fixes each handle through HandleOf, so reordering entries changes every handle.
constexpr Standard kStandard[] = {
    {32512, PointerShape::kArrow},       {32513, PointerShape::kIBeam},   {32514, PointerShape::kWait},
    {32515, PointerShape::kCross},       {32516, PointerShape::kUpArrow}, {32642, PointerShape::kSizeNWSE},
    {32643, PointerShape::kSizeNESW},    {32644, PointerShape::kSizeWE},  {32645, PointerShape::kSizeNS},
    {32646, PointerShape::kSizeAll},     {32648, PointerShape::kNo},      {32649, PointerShape::kHand},
    {32650, PointerShape::kAppStarting}, {32651, PointerShape::kHelp},
};

// A standard cursor's handle: a value of its own range, one per shape.
constexpr ULONG_PTR kCursorBase = 0x7C0000;
// Index i gives base + 4*(i+1). Index 0 (the arrow) gives 0x7C0004 and index 2 (the wait shape)
// gives 0x7C000C, and the +1 keeps every handle above the base itself.
HCURSOR HandleOf(size_t i) { return reinterpret_cast<HCURSOR>(kCursorBase + 4 * (i + 1)); }

HCURSOR g_current = HandleOf(0);  // the arrow
// Nesting depth of BeginWaitCursor. g_beforeWait holds the cursor that was current when the depth
// rose from 0.
int g_waitCount = 0;
HCURSOR g_beforeWait = nullptr;

// A handle that is not one of the standard ones, NULL included, maps to kHidden.
PointerShape ShapeOf(HCURSOR c) {
  for (size_t i = 0; i < std::size(kStandard); ++i)
    if (HandleOf(i) == c) return kStandard[i].shape;
  return PointerShape::kHidden;
}

// Both rely on kStandard's order: index 0 is kArrow and index 2 is kWait.
HCURSOR Arrow() { return HandleOf(0); }
HCURSOR Wait() { return HandleOf(2); }

// The shape the frame shows for a non-client hit code.
HCURSOR ForHitCode(int code) {
  switch (code) {
    case HTLEFT:
    case HTRIGHT: return LoadCursorW(nullptr, IDC_SIZEWE);
    case HTTOP:
    case HTBOTTOM: return LoadCursorW(nullptr, IDC_SIZENS);
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: return LoadCursorW(nullptr, IDC_SIZENWSE);
    case HTTOPRIGHT:
    case HTBOTTOMLEFT: return LoadCursorW(nullptr, IDC_SIZENESW);
  }
  return Arrow();
}

}  // namespace

LRESULT DefaultSetCursor(Window* w, WPARAM, LPARAM lParam) {
  HWND hwnd = w->hwnd;
  // A child asks its parent first; a TRUE there ends it.
  if (w->parent && (w->style & WS_CHILD)) {
    if (SendMessageW(w->parent, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), lParam)) return TRUE;
    // The parent's handler may destroy this window, so it is looked up again before w is used
    // further.
    if (!(w = Find(hwnd))) return FALSE;
  }
  // During a wait, every hit code shows the wait cursor, over class cursors and frame shapes
  // alike.
  if (g_waitCount > 0) {
    SetCursor(Wait());
    return TRUE;
  }
  // The low word is read as signed, so negative hit codes such as HTERROR compare correctly.
  const int code = static_cast<short>(LOWORD(lParam));
  if (code == HTERROR) {
    const UINT mouse = HIWORD(lParam);
    if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
    return FALSE;
  }
  if (code == HTCLIENT) {
    // A class with no cursor leaves the current cursor as it is and returns FALSE.
    if (HCURSOR c = w->cls->wc.hCursor) {
      SetCursor(c);
      return TRUE;
    }
    return FALSE;
  }
  // Frame edges and corners get a sizing shape, and every other non-client code gets the arrow.
  SetCursor(ForHitCode(code));
  return FALSE;
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Only the standard shapes exist. A module instance, a string name or an id missing from the
  // table all give NULL.
  if (instance || !IS_INTRESOURCE(name)) return nullptr;
  const WORD id = static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name));
  for (size_t i = 0; i < std::size(kStandard); ++i)
    if (kStandard[i].id == id) return HandleOf(i);
  return nullptr;
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = g_current;
  // The backend hears only of real changes, so setting the current handle again sends it nothing.
  if (cursor != g_current) {
    g_current = cursor;
    CurrentDisplay().CursorChanged(ShapeOf(cursor));
  }
  return old;
}

HCURSOR GetCursor() { return g_current; }

namespace vq {

void BeginWaitCursor() {
  // Only the outermost call saves the cursor to return to. Nested calls keep the saved one.
  if (g_waitCount++ == 0) g_beforeWait = GetCursor();
  SetCursor(Wait());
}

void EndWaitCursor() {
  // Unmatched calls are ignored, so the count never drops below zero.
  if (g_waitCount == 0) return;
  // Only the end of the last nested wait restores the saved cursor, or the arrow if none was
  // saved.
  if (--g_waitCount == 0) SetCursor(g_beforeWait ? g_beforeWait : Arrow());
}

void RestoreWaitCursor() {
  // Shows the wait cursor again after something replaced it during a wait, and does nothing
  // outside one.
  if (g_waitCount > 0) SetCursor(Wait());
}

}  // namespace vq
