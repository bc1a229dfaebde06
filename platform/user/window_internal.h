// What the window files share beyond internal.h (one concern each):
//
//   window.cpp           the handle table, the UI state, creation and
//                        destruction, WM_PARENTNOTIFY
//   window_class.cpp     window classes: registration, lookup
//   window_tree.cpp      parents, owners, z-order, GetWindow, FindWindowW
//   window_geometry.cpp  rectangles, WM_NCCALCSIZE, SetWindowPos, mapping
//   window_show.cpp      showing, minimising, enabling; what the display
//                        backend is told of a window
//   window_data.cpp      window longs and styles, properties, window text
//
// The locking rules of internal.h hold: g_lock for the handle and class
// tables, the window fields and the tree for the UI thread only.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/user/internal.h"

namespace vq::user {

// Every window by its handle (g_lock).
std::unordered_map<HWND, std::shared_ptr<Window>>& Windows();

// Whether `b` is the name `a` without regard to case (class and property
// names); false for NULL.
bool SameName(const std::wstring& a, LPCWSTR b);
// The class of a name or an atom (MAKEINTATOM); NULL when none is
// registered.  Registers the system classes first.
std::shared_ptr<WindowClass> FindClass(LPCWSTR name);

// Asks the window for its client rect (WM_NCCALCSIZE) for window rect `r`;
// `valid` sends the NCCALCSIZE_PARAMS form with the old rectangles.
void CalcClient(Window* w, const RECT& r, bool valid);

// Takes the window out of its parent's children, or out of the top-level
// z-order.
void RemoveFromTree(Window* w);

}  // namespace vq::user
