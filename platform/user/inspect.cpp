/*
 * Builds a read-only snapshot of the window system. WindowTree walks each top-level window in the
 * UI state's order and recurses into its children, copying each window's fields plus its focus,
 * capture and active flags into WindowInfo records. FindWindowByClassAndText scans that snapshot
 * for the first match.
 */
#include "platform/user/inspect.h"

#include "platform/user/internal.h"

namespace vq {

namespace {

// A pre-order walk: a window's record comes before its children's, so each subtree lies contiguous
// in the vector. A handle with no window record is skipped together with everything below it.
void Collect(HWND hwnd, int depth, std::vector<WindowInfo>& out) {
  user::Window* w = user::Find(hwnd);
  if (!w) return;
  WindowInfo i;
  i.hwnd = hwnd;
  i.parent = w->parent;
  i.owner = w->owner;
  i.depth = depth;
  i.className = w->cls->name;
  i.text = w->text;
  i.windowRect = user::WindowRectOnScreen(w);
  i.clientRect = user::ClientRectOnScreen(w);
  i.style = w->style;
  i.exStyle = w->exStyle;
  i.id = static_cast<int>(w->id);
  i.visible = IsWindowVisible(hwnd) != 0;
  i.enabled = !(w->style & WS_DISABLED);
  i.focus = GetFocus() == hwnd;
  i.capture = GetCapture() == hwnd;
  i.active = GetActiveWindow() == hwnd;
  out.push_back(i);
  for (HWND c : w->children) Collect(c, depth + 1, out);
}

}  // namespace

std::vector<WindowInfo> WindowTree() {
  std::vector<WindowInfo> out;
  for (HWND h : user::Ui().topLevels) Collect(h, 0, out);
  return out;
}

HWND FindWindowByClassAndText(const wchar_t* className, const wchar_t* text) {
  for (const WindowInfo& i : WindowTree()) {
    // A null argument skips that test, so two nulls return the first window of the tree, or null
    // when there is none.
    if (className && i.className != className) continue;
    if (text && i.text != text) continue;
    return i.hwnd;
  }
  return nullptr;
}

}  // namespace vq
