// The boot command channel: command blocks to the mouse's running firmware
// over its 9-byte feature report, plain or scrambled, to send it into its
// boot loader.  Everything runs on Update's UI thread.
#pragma once

#include <cstdint>

#include "platform/base/types.h"
#include "platform/vcl/jv_hid_controller.h"
#include "updater/flash_view.h"

// The last probe got its pattern back / was answered in the scrambled form.
extern bool ProbeAnswered;
extern bool ScrambleMode;
// Bytes 0 and 7 zero, bytes 1..6 from the program data (BuildImageKey).
extern BYTE ImageKey[8];

namespace vq {
// Builds ImageKey from the program data LoadProgdata returned; false (and a
// zero key) when the program data is too short to hold the key bytes.
bool BuildImageKey(const BYTE* programData, WORD programLength);
}  // namespace vq

void ScrambleBlock(BYTE block[8], const BYTE imageKey[8]);
void UnscrambleBlock(BYTE block[8], const BYTE imageKey[8]);

// Sends the block (c7 computed over the plain bytes, the caller's ignored);
// for a query (bit 7 of c0) the caller's eight bytes are replaced by the
// reply.
void SendBlock(TJvHidDevice& device, BYTE block[8]);
// Probes plain, then scrambled; sets ProbeAnswered and ScrambleMode.
void ProbeDevice(TJvHidDevice& device);

namespace vq {

// What asking the mouse for its boot loader came to.
enum class BootEntryResult { kAcknowledged, kNotAcknowledged, kProbeUnanswered };
// The probe, then (when answered) the entry command, 10 ms, the entry query
// and its check, then 50 ms; the status texts go to the window's status
// line (view.SetStatus) as the steps run.  What to do about the result is
// the caller's.
BootEntryResult RequestBootLoader(TJvHidDevice& device, FlashView& view);

}  // namespace vq
