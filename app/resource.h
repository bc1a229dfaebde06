// Resource ids of VQ318 and the dialog templates compiled into it.
#pragma once

#define IDR_MAINFRAME 128
#define IDD_MOUSECONFIGURATION_DIALOG 102

// Registers the program's dialog templates with the window system (once).
void RegisterProgramDialogTemplates();
