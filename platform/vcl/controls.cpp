// TWinControl and the standard controls over the layer's classes.
#include "platform/vcl/controls.h"

#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/edit.h"
#include "platform/user/static.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/stdctrls.h"

namespace {

// The window property under which a control's window holds a pointer to its object. FromHandle
// reads it, and the destructor removes it before destroying the window.
const wchar_t kControlProp[] = L"vq.vcl.control";

// Allocates length + 1 characters for the terminator, then trims to the count GetWindowTextW
// copied. For "OK", length 2 gives a 3-character buffer and a copy of 2, so the result is "OK"
// with no trailing null.
std::wstring WindowText(HWND hwnd) {
  const int length = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
  return text;
}

// A child's screen rectangle is mapped into its parent's client coordinates, treating the RECT as
// two POINTs. A top-level window keeps screen coordinates.
RECT BoundsInParent(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  if (HWND parent = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_CHILD) ? GetParent(hwnd) : nullptr)
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

// The properties hold no cached values and go to the window each time. With no window, Enabled and
// Visible read false, Caption reads empty, and writes are dropped.
TWinControl::TWinControl(TComponent* AOwner)
    : TComponent(AOwner),
      Enabled([this] { return handle_ && IsWindowEnabled(handle_) != FALSE; },
              [this](const bool& v) {
                if (handle_) EnableWindow(handle_, v);
              }),
      Visible([this] { return handle_ && IsWindowVisible(handle_) != FALSE; },
              [this](const bool& v) {
                if (handle_) ShowWindow(handle_, v ? SW_SHOW : SW_HIDE);
              }),
      Caption([this] { return handle_ ? WindowText(handle_) : std::wstring(); },
              [this](const std::wstring& v) {
                if (handle_) SetWindowTextW(handle_, v.c_str());
              }) {}

TWinControl::~TWinControl() {
  // The property is removed first, so messages sent during DestroyWindow fall to DefWindowProcW
  // instead of this object's WndProc. That also means WM_NCDESTROY no longer clears handle_ here,
  // which the next line does.
  if (handle_ && IsWindow(handle_)) {
    RemovePropW(handle_, kControlProp);
    DestroyWindow(handle_);
  }
  handle_ = nullptr;
}

// Each of these asks the window again, giving values in the parent's client coordinates.
int TWinControl::Left() const { return BoundsInParent(handle_).left; }
int TWinControl::Top() const { return BoundsInParent(handle_).top; }
int TWinControl::Width() const {
  RECT r = BoundsInParent(handle_);
  return r.right - r.left;
}
int TWinControl::Height() const {
  RECT r = BoundsInParent(handle_);
  return r.bottom - r.top;
}

void TWinControl::SetBounds(int left, int top, int width, int height) {
  MoveWindow(handle_, left, top, width, height, TRUE);
}

TWinControl* TWinControl::FromHandle(HWND hwnd) {
  return hwnd ? static_cast<TWinControl*>(GetPropW(hwnd, kControlProp)) : nullptr;
}

void TWinControl::CreateHandle(LPCWSTR className, const std::wstring& text, DWORD style, DWORD exStyle, int left,
                               int top, int width, int height, HWND parent) {
  // Passing this as the creation parameter lets ObjectWndProc bind the veneer's own classes at
  // WM_NCCREATE. The system classes Button, Edit and Static ignore it, so the following line binds
  // them once the window exists. handle_ stays null if creation fails.
  handle_ = CreateWindowExW(exStyle, className, text.c_str(), style, left, top, width, height, parent, nullptr, nullptr,
                            this);
  if (handle_) SetPropW(handle_, kControlProp, this);
  // A child takes its parent's current font without redrawing, which is why the form sets its font
  // before making its components.
  if (handle_ && parent)
    SendMessageW(handle_, WM_SETFONT, static_cast<WPARAM>(SendMessageW(parent, WM_GETFONT, 0, 0)), FALSE);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(handle_, msg, wParam, lParam);
}

LRESULT CALLBACK TWinControl::ObjectWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // WM_NCCREATE comes early, so the messages sent while CreateWindowExW runs, such as
  // WM_NCCALCSIZE, already reach the virtual WndProc.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
    auto* control = static_cast<TWinControl*>(cs->lpCreateParams);
    control->handle_ = hwnd;
    SetPropW(hwnd, kControlProp, control);
  }
  if (TWinControl* control = FromHandle(hwnd)) {
    const LRESULT result = control->WndProc(msg, wParam, lParam);
    // Cleared after the last message, so the destructor sees no window and skips DestroyWindow.
    if (msg == WM_NCDESTROY) control->handle_ = nullptr;
    return result;
  }
  return DefWindowProcW(hwnd, msg, wParam, lParam);
}

// ---- TButton ----------------------------------------------------------------

TButton::TButton(TComponent* AOwner, HWND parent, int left, int top, int width, int height, const std::wstring& caption)
    : TWinControl(AOwner) {
  CreateHandle(L"Button", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, left, top, width, height,
               parent);
}

void TButton::CommandNotify(WORD code) {
  // OnClick fires only for BN_CLICKED and only when a handler is bound.
  if (code == BN_CLICKED && OnClick) OnClick(this);
}

// ---- TStaticText --------------------------------------------------------------

TStaticText::TStaticText(TComponent* AOwner, HWND parent, int left, int top, int width, int height,
                         const std::wstring& caption)
    : TWinControl(AOwner) {
  // SS_NOPREFIX shows ampersands literally instead of as mnemonics.
  CreateHandle(L"Static", caption, WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, left, top, width, height, parent);
}

// ---- TEdit, TLabeledEdit --------------------------------------------------------

TEdit::TEdit(TComponent* AOwner, HWND parent, int left, int top, int width, int height, bool readOnly, bool tabStop)
    : TWinControl(AOwner) {
  CreateHandle(L"Edit", L"",
               WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | (readOnly ? ES_READONLY : 0u) | (tabStop ? WS_TABSTOP : 0u),
               WS_EX_CLIENTEDGE, left, top, width, height, parent);
}

bool TEdit::ReadOnly() const { return (GetWindowLongPtrW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

TLabeledEdit::TLabeledEdit(TComponent* AOwner, HWND parent, int left, int top, int width, int height,
                           const std::wstring& label, bool readOnly, bool tabStop, int labelSpacing)
    : TEdit(AOwner, parent, left, top, width, height, readOnly, tabStop) {
  // The label as wide and high as its text in the parent's font.
  HDC dc = GetDC(parent);
  // Measures the label in the font the parent returns for WM_GETFONT. DT_CALCRECT only sizes the
  // rectangle and draws nothing.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(parent, WM_GETFONT, 0, 0)));
  RECT r{0, 0, 0, 0};
  DrawTextW(dc, label.c_str(), -1, &r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(parent, dc);
  const int labelWidth = r.right - r.left, labelHeight = r.bottom - r.top;
  // The label ends labelSpacing pixels left of the edit and is centred on it. For an edit at left
  // 100, top 20, height 21 and a 40×13 label with spacing 3, the label goes at left 57, top 24.
  EditLabel = new TBoundLabel(this, parent, left - labelSpacing - labelWidth, top + (height - labelHeight) / 2,
                              labelWidth, labelHeight, label);
}
