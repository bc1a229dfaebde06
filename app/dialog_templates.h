// The dialog templates compiled into VQ318 (the resource script's part).
// Each window folder registers its own windows' templates in its
// dialog_templates.cpp: app/ here, panels/ and macro/ in theirs.
#pragma once

namespace vq {

// Registers every template of the program with the window system, the app
// folder's and every other folder's (once).  The application object calls
// it at start.
void RegisterProgramDialogTemplates();

}  // namespace vq
