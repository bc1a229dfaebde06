// The dialog templates compiled into VQ318 (the resource script's part).
#pragma once

// Registers the program's dialog templates with the window system (once).
namespace vq {
void RegisterProgramDialogTemplates();
}  // namespace vq
