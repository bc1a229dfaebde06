// Termination requests of the process (SIGTERM, SIGINT) as a message on the
// UI thread, so a program ends the way its own window ends it.
//
// The signal handler only writes to a pipe; a thread of the layer turns each
// request into the message.  A program catches the signals first thing, so
// a request made while it is still starting is kept, and is posted once it
// names where requests go.
#pragma once

#include "platform/base/types.h"
#include "platform/user/winuser.h"

namespace vq {

// From now on SIGTERM and SIGINT are requests, kept until a target is named.
// Calling it again does nothing.
void CatchTerminationSignals();

// Names the target: each request, those kept included, becomes `msg`
// posted to `hwnd`, or to the thread `threadId` when `hwnd` is NULL.  Call
// once, from the UI thread, after its queue exists; catches the signals
// first if that was not done.
void PostOnTerminationSignals(DWORD threadId, HWND hwnd, UINT msg);

}  // namespace vq
