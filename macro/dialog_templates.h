// The templates of the macro folder's windows (the macro managers and the
// dialogs they open), each registered here as its window is built.
// vq::RegisterProgramDialogTemplates() (app/dialog_templates.h) registers
// them at start with every other folder's.
#pragma once

namespace vq {

// Registers them with the window system; calling it again changes nothing.
void RegisterMacroTemplates();

}  // namespace vq
