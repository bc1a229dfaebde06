/*
 * Tracks the most recently constructed live application state in a global, and falls back to a
 * static object when none exists.
 */
#include "profile/app_state.h"

namespace {
MouseConfigurationAppState* g_pCurrent = nullptr;
}

MouseConfigurationAppState::MouseConfigurationAppState() { g_pCurrent = this; }

MouseConfigurationAppState::~MouseConfigurationAppState() {
  if (g_pCurrent == this) g_pCurrent = nullptr;
}

MouseConfigurationAppState& AppState() {
  static MouseConfigurationAppState fallback;
  return g_pCurrent ? *g_pCurrent : fallback;
}
