// The templates of the panels folder's windows: the setting accordion, its
// seven panels and the profile list, all child dialogs of the main window.
// All are empty: the windows draw themselves and create their controls in
// code.  vq::RegisterProgramDialogTemplates() (app/dialog_templates.h)
// registers them at start with every other folder's.
#pragma once

#include "ids/resource.h"  // their ids, IDD_ADVANCE to IDD_LIGHTING

namespace vq {

// Registers them with the window system (once), with the profile list's
// context menu (menu resource IDR_PROFILELIST).
void RegisterPanelTemplates();

}  // namespace vq
