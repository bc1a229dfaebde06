// TForm: the form's window, its caption strip and frame, and its
// components made from the form's description.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_face.h"
#include "platform/vcl/comctrls.h"
#include "platform/vcl/extctrls.h"
#include "platform/vcl/forms.h"
#include "platform/vcl/jv_hid_controller.h"

namespace {

// The frame is one pixel wide on every side of a captioned form.
constexpr int kFrameWidth = 1;

bool HasCaption(TFormBorderStyle style) { return style != bsNone; }

// The frame and caption strip of a form of this style around its client area.
RECT NonClientInsets(TFormBorderStyle style) {
  // A captioned form is inset 1 pixel left, right and bottom, and 21 pixels at the top (frame plus
  // caption strip), while bsNone has no insets. WM_NCCALCSIZE and the initial window size both use
  // these values.
  if (!HasCaption(style)) return RECT{0, 0, 0, 0};
  return RECT{kFrameWidth, kFrameWidth + TForm::kCaptionHeight, kFrameWidth, kFrameWidth};
}

void RegisterFormClass(const wchar_t* className, WNDPROC proc) {
  WNDCLASSW wc{};
  // The class is registered only once; later forms with the same class name reuse it.
  if (GetClassInfoW(nullptr, className, &wc)) return;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = className;
  RegisterClassW(&wc);
}

HFONT CaptionFont() {
  // The caption font is made on first use, then shared by every form and kept for the life of the
  // process.
  static HFONT font = CreateFontW(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
  return font;
}

}  // namespace

TForm::TForm(TComponent* AOwner, const TFormResource& resource)
    : TWinControl(AOwner),
      borderStyle_(resource.borderStyle),
      formStyle_(resource.formStyle),
      position_(resource.position) {
  Name = resource.name;
  // ObjectWndProc is needed so WndProc already gets WM_NCCALCSIZE while the window is being
  // created.
  RegisterFormClass(resource.className, ObjectWndProc);
  DWORD style = WS_POPUP | WS_CLIPCHILDREN;
  DWORD exStyle = 0;
  if (HasCaption(borderStyle_)) style |= WS_CAPTION;
  if (resource.borderIcons) style |= WS_SYSMENU;
  if (borderStyle_ == bsToolWindow || borderStyle_ == bsSizeToolWin) exStyle |= WS_EX_TOOLWINDOW;
  if (formStyle_ == fsStayOnTop) exStyle |= WS_EX_TOPMOST;
  const RECT insets = NonClientInsets(borderStyle_);
  // The window size is the client size plus the insets, so a 300×120 client with a caption gives a
  // 302×142 window. It has no WS_VISIBLE, so it stays hidden at 0,0 until Show.
  CreateHandle(resource.className, resource.caption, style, exStyle, 0, 0,
               resource.clientWidth + insets.left + insets.right, resource.clientHeight + insets.top + insets.bottom,
               nullptr);
  // The form's font, which its controls take when they are made: the
  // dialog face at 8 points.
  font_ = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"MS Shell Dlg");
  // Must precede CreateComponents, since each child copies the parent's font when it is made.
  SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  CreateComponents(resource);
}

TForm::~TForm() {
  // Clears the main form pointer so Application is not left pointing at a deleted form.
  if (Application && Application->mainForm_ == this) Application->mainForm_ = nullptr;
  // The components go first, while the form's window still holds theirs.
  DestroyComponents();
  if (font_) DeleteObject(font_);
}

void TForm::CreateComponents(const TFormResource& resource) {
  HWND parent = Handle();
  // Running top of the next alTop component. With two alTop rows of heights 20 and 30, they go at
  // 0 and 20, and the next would go at 50; their own left, top and width are ignored.
  int alignedTop = 0;
  for (const TComponentResource& c : resource.components) {
    int left = c.left, top = c.top, width = c.width, height = c.height;
    if (c.align == alTop) {
      left = 0;
      top = alignedTop;
      width = resource.clientWidth;
      alignedTop += height;
    }
    TComponent* made = nullptr;
    switch (c.kind) {
      case TComponentKind::ProgressBar:
        made = new TProgressBar(this, parent, left, top, width, height, c.borderWidth, c.smooth);
        break;
      case TComponentKind::StaticText: made = new TStaticText(this, parent, left, top, width, height, c.caption); break;
      case TComponentKind::LabeledEdit:
        made = new TLabeledEdit(this, parent, left, top, width, height, c.caption, c.readOnly, c.tabStop);
        break;
      case TComponentKind::Button: made = new TButton(this, parent, left, top, width, height, c.caption); break;
      case TComponentKind::Timer: {
        auto* timer = new TTimer(this);
        timer->Enabled = c.enabled;
        made = timer;
        break;
      }
      case TComponentKind::HidDeviceController: made = new TJvHidDeviceController(this); break;
    }
    made->Name = c.name;
    // Only windowed controls are disabled here; a timer's Enabled is set when it is made.
    if (auto* control = dynamic_cast<TWinControl*>(made); control && !c.enabled) control->Enabled = false;
  }
}

int TForm::ClientWidth() const {
  RECT r;
  GetClientRect(Handle(), &r);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  return r.right;
}

int TForm::ClientHeight() const {
  RECT r;
  GetClientRect(Handle(), &r);
  return r.bottom;
}

void TForm::Show() {
  // Centres the form only on its first Show, so later shows keep any place the form was dragged
  // to. On a 1920-pixel screen, a 302-pixel window goes to x 809.
  if (!positioned_ && (position_ == poDesktopCenter || position_ == poScreenCenter)) {
    RECT r;
    GetWindowRect(Handle(), &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    SetWindowPos(Handle(), nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
                 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  positioned_ = true;
  ShowWindow(Handle(), SW_SHOW);
  SetActiveWindow(Handle());
}

void TForm::Hide() { ShowWindow(Handle(), SW_HIDE); }

void TForm::Close() {
  TCloseAction action = caHide;
  if (OnClose) OnClose(this, action);
  if (action == caNone) return;
  // The main form ends the application for every action except caNone.
  if (Application && Application->MainForm() == this) {
    Application->Terminate();
    return;
  }
  if (action == caMinimize) {
    ShowWindow(Handle(), SW_MINIMIZE);
  } else {
    Hide();
  }
}

// The frame and the caption strip in the colours of the layer's own dialogs.
void TForm::PaintFrame() {
  if (!HasCaption(borderStyle_)) return;
  // GetWindowDC covers the frame too, with its origin at the window's top-left corner, so r starts
  // at 0,0.
  HDC dc = GetWindowDC(Handle());
  RECT window;
  GetWindowRect(Handle(), &window);
  RECT r{0, 0, window.right - window.left, window.bottom - window.top};
  HBRUSH frame = CreateSolidBrush(vq::user::kFaceFrame);
  FrameRect(dc, &r, frame);
  DeleteObject(frame);
  // The strip lies inside the frame and matches the top inset, kCaptionHeight pixels tall.
  RECT strip{kFrameWidth, kFrameWidth, r.right - kFrameWidth, kFrameWidth + kCaptionHeight};
  HBRUSH caption = CreateSolidBrush(vq::user::kFaceCaption);
  FillRect(dc, &strip, caption);
  DeleteObject(caption);
  const std::wstring title = Caption;
  HGDIOBJ old = SelectObject(dc, CaptionFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, vq::user::kFaceText);
  RECT text = strip;
  // Keeps a 6-pixel margin each side; DT_END_ELLIPSIS shortens a title too long for the strip.
  text.left += 6;
  text.right -= 6;
  DrawTextW(dc, title.c_str(), -1, &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
  ReleaseDC(Handle(), dc);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      // When wParam is nonzero, lParam points to NCCALCSIZE_PARAMS and rgrc[0] is adjusted;
      // otherwise it points to a RECT. Shrinking it by the insets gives the client area.
      RECT* r = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
      const RECT insets = NonClientInsets(borderStyle_);
      r->left += insets.left;
      r->top += insets.top;
      r->right -= insets.right;
      r->bottom -= insets.bottom;
      return 0;
    }
    // The veneer draws the whole non-client area itself, so the default painting is skipped.
    case WM_NCPAINT: PaintFrame(); return 0;
    case WM_NCHITTEST: {
      const LRESULT hit = TWinControl::WndProc(msg, wParam, lParam);
      // The inset area outside the client reports HTBORDER. A point there that falls within the
      // strip is reported as HTCAPTION, so dragging it moves the form.
      if (hit != HTBORDER || !HasCaption(borderStyle_)) return hit;
      RECT window;
      GetWindowRect(Handle(), &window);
      // Converts the screen y to window-relative: with window.top at 100 and the cursor at 110, y
      // is 10, which lies in the strip.
      const int y = GET_Y_LPARAM(lParam) - window.top;
      return y >= kFrameWidth && y < kFrameWidth + kCaptionHeight ? HTCAPTION : HTBORDER;
    }
    case WM_SETTEXT: {
      const LRESULT r = TWinControl::WndProc(msg, wParam, lParam);
      // The caption is redrawn only after the default handler has stored the new text, and only
      // while the form is visible.
      if (IsWindowVisible(Handle())) PaintFrame();
      return r;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && OnActivate) OnActivate(this);
      return TWinControl::WndProc(msg, wParam, lParam);
    case WM_COMMAND:
      // lParam is the sending child's window. A menu or accelerator command has lParam 0, so
      // FromHandle returns null and nothing is called.
      if (TWinControl* control = FromHandle(reinterpret_cast<HWND>(lParam))) control->CommandNotify(HIWORD(wParam));
      return 0;
    // The default handler, which would destroy the window, is not called; Close decides what
    // happens.
    case WM_CLOSE: Close(); return 0;
    default: return TWinControl::WndProc(msg, wParam, lParam);
  }
}
