// What Update's window lends the code that talks to the mouse and its boot
// loader: the status line, the progress bar, Timer1, Exit and the message
// loop.  The boot-loader request (updater/boot_channel.h) shows its status
// texts through it; the flashing procedure (updater/flash_procedure.h)
// shows and drives everything through it.  TMainForm implements it
// (updater/main_form_flash.h); tests lend their own.  UI thread only.
#pragma once

#include "platform/base/types.h"

namespace vq {

class FlashView {
 public:
  virtual ~FlashView() = default;
  virtual void SetStatus(const wchar_t* text) = 0;  // the status line's text
  virtual void SetProgressPosition(int position) = 0;
  virtual void SetProgressMax(int max) = 0;
  virtual int ProgressPosition() = 0;
  virtual void ProcessMessages() = 0;  // what is pending in the message queue, handled
  virtual void StopTimer() = 0;        // Timer1 off
  virtual void StartTimer(UINT intervalMs) = 0;
  virtual void EnableExit() = 0;
};

}  // namespace vq
