// Termination requests of the process (SIGTERM, SIGINT) as a message on the
// UI thread, so a program ends the way its own window ends it.
//
// The signal handler only writes to a pipe; a thread of the layer turns each
// request into the message, posted to `hwnd`, or to the thread `threadId`
// when `hwnd` is NULL.  Call once, from the UI thread, after its queue
// exists.
#pragma once

#include "platform/base/types.h"
#include "platform/user/winuser.h"

namespace vq {

void PostOnTerminationSignals(DWORD threadId, HWND hwnd, UINT msg);

}  // namespace vq
