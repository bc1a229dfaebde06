/*
 * Defines the connection flag, which starts as FALSE.
 */
#include "profile/connection_state.h"

std::atomic<BOOL> g_bConnected{FALSE};
