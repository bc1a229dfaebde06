// Windowed controls of the VCL veneer: TWinControl, the base of the form
// and of every control with a window of the layer.
//
// A control's window is made when the control is made (its parent form
// exists by then) and destroyed with the control.  Its place is in the
// parent's client coordinates.  The control object is found from its window
// with FromHandle; the form passes each WM_COMMAND notification of a child
// to the child's object (CommandNotify), which raises the control's event.
// UI thread only.
#pragma once

#include <string>

#include "platform/base/types.h"
#include "platform/user/winuser.h"
#include "platform/vcl/classes.h"

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TWinControl : public TComponent {
 public:
  explicit TWinControl(TComponent* AOwner);
  ~TWinControl() override;

  HWND Handle() const { return handle_; }
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetBounds(int left, int top, int width, int height);

  TProperty<bool> Enabled;
  TProperty<bool> Visible;
  // The window text: a button's caption, a static's text, an edit's text.
  TProperty<std::wstring> Caption;

  // The control whose window this is; NULL for any other window.
  static TWinControl* FromHandle(HWND hwnd);
  // A notification (WM_COMMAND code) the control sent to its parent.
  virtual void CommandNotify(WORD code) { (void)code; }

 protected:
  // Makes the control's window; `parent` NULL for a top-level window.
  void CreateHandle(LPCWSTR className, const std::wstring& text, DWORD style, DWORD exStyle, int left, int top,
                    int width, int height, HWND parent);
  // The window procedure of the veneer's own classes (the form, the
  // progress bar) comes here; the default passes on to DefWindowProcW.
  virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
  // For RegisterClassW of a veneer class: dispatches to WndProc.
  static LRESULT CALLBACK ObjectWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

 private:
  HWND handle_ = nullptr;
};
