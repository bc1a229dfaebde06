// The flashing procedure Update runs from its one-shot timer once the boot
// loader is listed: connect (retrying every 100 ms), check the last page,
// then switch to ISP mode, erase, program, verify and lock page by page,
// and restart the microcontroller into its user program.
//
// The window supplies what the procedure shows and drives through
// vq::FlashView (updater/flash_view.h); everything else is the ISP
// library's.
#pragma once

#include "platform/base/types.h"
#include "updater/firmware_slot.h"
#include "updater/flash_view.h"

extern const wchar_t* const StepTitles[5];
extern const wchar_t* const StepFailTexts[5];

namespace vq {

// One timer event of the procedure (Timer1's handler).  A timer event that
// arrives while the procedure is running (the procedure processes messages)
// only stops the timer.
void RunFlashProcedure(FlashView& view);
// True while RunFlashProcedure runs: the device list must not start the
// timer again then.
bool FlashProcedureRunning();

}  // namespace vq
