// What the boot-loader request and the flashing procedure show and drive
// of TMainForm (vq::FlashView): the status line, the progress bar, Timer1,
// Exit and the message loop.
#pragma once

#include "updater/flash_view.h"
#include "updater/main_form.h"

class TMainForm::FlashViewAdapter final : public vq::FlashView {
 public:
  explicit FlashViewAdapter(TMainForm& form) : form_(form) {}
  void SetStatus(const wchar_t* text) override { form_.StaticText1->Caption = text; }
  void SetProgressPosition(int position) override { form_.ProgressBar->Position = position; }
  void SetProgressMax(int max) override { form_.ProgressBar->Max = max; }
  int ProgressPosition() override { return form_.ProgressBar->Position; }
  void ProcessMessages() override { Application->ProcessMessages(); }
  void StopTimer() override { form_.Timer1->Enabled = false; }
  void StartTimer(UINT intervalMs) override {
    form_.Timer1->Interval = intervalMs;
    form_.Timer1->Enabled = true;
  }
  void EnableExit() override { form_.btnExit->Enabled = true; }

 private:
  TMainForm& form_;
};
