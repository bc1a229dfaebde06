// The connection flag of the command channel, as the profile files read it:
// TRUE while the mouse's command collection is open.  The device search
// sets and clears it; the factory reset writes to the mouse only while it
// is set.
#pragma once

#include <atomic>

#include "platform/base/types.h"

extern std::atomic<BOOL> g_bConnected;
