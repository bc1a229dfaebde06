// TProgressBar of the VCL veneer: a bar drawn by the veneer in the layer's
// plain dark style (a dark trough, the filled part in the accent colour),
// inside a border of BorderWidth pixels.  Smooth fills continuously;
// otherwise the filled part is drawn as blocks.
//
// Position is kept within [Min, Max]; every change repaints.  UI thread only.
#pragma once

#include "platform/vcl/controls.h"

class TProgressBar : public TWinControl {
 public:
  TProgressBar(TComponent* AOwner, HWND parent, int left, int top, int width, int height, int borderWidth, bool smooth);

  TProperty<int> Min;
  TProperty<int> Max;
  TProperty<int> Position;
  int BorderWidth() const { return borderWidth_; }
  bool Smooth() const { return smooth_; }

  // The width in pixels the filled part takes now.
  int FilledWidth() const;

 protected:
  LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

 private:
  void Paint(HDC dc);
  void Changed();
  int min_ = 0, max_ = 100, position_ = 0;
  int borderWidth_;
  bool smooth_;
};
