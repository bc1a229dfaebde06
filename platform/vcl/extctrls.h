// Further controls of the VCL veneer: TLabeledEdit (an edit with its label
// to the left) and TTimer.
//
// TTimer runs on a hidden window of its own through the layer's timers
// (SetTimer), so the process's clock drives it: under a virtual clock, time
// moved on fires it.  Setting Enabled or Interval starts the count again;
// an Interval of 0 keeps it stopped.  OnTimer runs on the UI thread from
// the message loop.
#pragma once

#include <memory>

#include "platform/vcl/stdctrls.h"

namespace vq::vcl {
class UtilityWindow;
}

class TBoundLabel : public TStaticText {
 public:
  using TStaticText::TStaticText;
};

class TLabeledEdit : public TEdit {
 public:
  // The label sits `labelSpacing` pixels left of the edit, as wide as its
  // caption, centred on the edit's height.
  TLabeledEdit(TComponent* AOwner, HWND parent, int left, int top, int width, int height, const std::wstring& label,
               bool readOnly, bool tabStop, int labelSpacing = 3);
  TBoundLabel* EditLabel;
};

class TTimer : public TComponent {
 public:
  explicit TTimer(TComponent* AOwner);
  ~TTimer() override;

  TProperty<bool> Enabled;
  TProperty<UINT> Interval;
  TNotifyEvent OnTimer;

 private:
  void Update();
  bool enabled_ = true;
  UINT interval_ = 1000;
  std::unique_ptr<vq::vcl::UtilityWindow> window_;
};
