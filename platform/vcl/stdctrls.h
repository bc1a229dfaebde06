// Standard controls of the VCL veneer over the layer's controls: TButton
// (a "Button" push button, drawn in the layer's plain dark style),
// TStaticText (a "Static" text), TEdit (a one-line "Edit").
//
// Each is made inside its parent form's window; a disabled control takes
// no input, so a disabled button raises no OnClick.  UI thread only.
#pragma once

#include "platform/vcl/controls.h"

class TButton : public TWinControl {
 public:
  TButton(TComponent* AOwner, HWND parent, int left, int top, int width, int height, const std::wstring& caption);
  TNotifyEvent OnClick;
  void CommandNotify(WORD code) override;
};

class TStaticText : public TWinControl {
 public:
  TStaticText(TComponent* AOwner, HWND parent, int left, int top, int width, int height, const std::wstring& caption);
};

class TEdit : public TWinControl {
 public:
  // `readOnly`: the user cannot change the text; `tabStop`: Tab stops here.
  TEdit(TComponent* AOwner, HWND parent, int left, int top, int width, int height, bool readOnly, bool tabStop);
  TProperty<std::wstring>& Text = Caption;
  bool ReadOnly() const;
};
