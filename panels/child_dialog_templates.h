// The templates of the child dialogs the main window is built from: the
// setting accordion, its seven panels and the profile list.  All are empty:
// the windows draw themselves and create their controls in code.
#pragma once

#include "ids/resource.h"  // their ids, IDD_ADVANCE to IDD_LIGHTING

// Registers them with the window system (once).
void RegisterChildDialogTemplates();
