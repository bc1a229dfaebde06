// The main window's calls into the windows that are built later: the
// gun-macro picker and the gun-macro manager.  Each is the one
// call its command makes; until its window is there it opens nothing and
// changes nothing, so the commands around it run as they will with the
// window.
#include "app/main_window.h"

// The gun-macro picker (CDlgGunMacroSelector), built for a gun's Assign
// command and run modally.
INT_PTR CMouseConfigurationDlg::RunGunMacroPicker(vq::MacroChoice&) { return IDCANCEL; }

// The gun-macro manager, built for this use and run modally.
void CMouseConfigurationDlg::RunGunMacroManager() {}
