// TMainForm: Update's one window.  A small stay-on-top tool window with
// the progress bar, the status line, the image's checksum, Update and Exit;
// it lists the mouse and its boot loader as they come and go, sends the
// mouse into its boot loader on Update and runs the flashing procedure
// from Timer1.  All its state lives in the updater's globals
// (firmware_slot.h, device_list.h, boot_channel.h); everything runs on the
// UI thread.
//
// Files: main_form.cpp (the form's description, construction, activation,
// close, Exit), main_form_device.cpp (device change, enumeration, Update),
// main_form_flash.cpp (Timer1) with main_form_flash.h (the window's
// vq::FlashView).
#pragma once

#include <memory>

#include "platform/vcl/vcl.h"

class TMainForm : public TForm {
 public:
  explicit TMainForm(TComponent* Owner);
  ~TMainForm() override;

  TProgressBar* ProgressBar;
  TStaticText* StaticText1;
  TLabeledEdit* labedtCheckSum;
  TButton* btnUpdate;
  TButton* btnExit;
  TJvHidDeviceController* JvHidDeviceController;
  TTimer* Timer1;

  void FormActivate(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void JvHidDeviceControllerDeviceChange(TObject* Sender);
  bool JvHidDeviceControllerEnumerate(TJvHidDevice* HidDev, int Idx);
  void btnUpdateClick(TObject* Sender);
  void btnExitClick(TObject* Sender);
  void Timer1Timer(TObject* Sender);

 private:
  // What the window lends the boot-loader request and the flashing
  // procedure (main_form_flash.h).
  class FlashViewAdapter;
  std::unique_ptr<FlashViewAdapter> flashView_;
  // The start-up work is done on the first activation only: later ones
  // (after a message box, say) would drop the devices listed so far.
  bool activated_ = false;
};

extern TMainForm* MainForm;

// The form's description: its settings and its components.
extern const TFormResource MainFormResource;

namespace vq {
// Puts every global of the updater back to its start value (the form's
// own are the application's: Application->ResetForTesting).
void ResetUpdaterForTesting();
}  // namespace vq
