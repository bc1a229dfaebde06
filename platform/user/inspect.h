// Read-back of the window system for tests and diagnostics: the window
// tree with its state, and composed pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/surface.h"
#include "platform/user/winuser.h"

namespace vq {

struct WindowInfo {
  HWND hwnd = nullptr;
  HWND parent = nullptr;  // the parent of a child window
  HWND owner = nullptr;   // the owner of a top-level window
  int depth = 0;          // 0 for top-level windows
  std::wstring className;
  std::wstring text;  // the text the default procedure keeps
  RECT windowRect{};  // screen coordinates
  RECT clientRect{};  // screen coordinates
  DWORD style = 0;
  DWORD exStyle = 0;
  int id = 0;
  bool visible = false;  // IsWindowVisible
  bool enabled = false;
  bool focus = false;
  bool capture = false;
  bool active = false;
};

// Every window in z-order: each top-level window (top first) followed by
// its descendants, depth first, each level top first.
std::vector<WindowInfo> WindowTree();
// The first window whose class and text match (NULL ones match any).
HWND FindWindowByClassAndText(const wchar_t* className, const wchar_t* text);
// The text of an open message box (its window text is the caption); empty
// for any other window.
std::wstring MessageBoxText(HWND hwnd);

// The whole screen as shown: the desktop in black under every visible
// top-level window, each with its children composed over it.
Surface ComposeScreen();
// One window with its children, as if it were shown alone.
Surface ComposeWindow(HWND hwnd);
// The same into a buffer of width x height pixels, rows `stride` pixels
// apart, only inside `area` (window coordinates; the rest of the buffer is
// left as it is); false (nothing written) when the size is not the window's.
bool ComposeWindowInto(HWND hwnd, std::uint32_t* pixels, int width, int height, std::ptrdiff_t stride,
                       const RECT& area);

}  // namespace vq
