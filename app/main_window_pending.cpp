// The main window's calls into the windows that are built later: the
// assignment menu.  Each is the one call its command makes;
// until its window is there it opens nothing and changes nothing, so the
// commands around it run as they will with the window.
#include "app/main_window.h"

// The assignment menu's commands (1001..4000 that are not the help menu's).
void CMouseConfigurationDlg::OnAssignCommand(UINT) {}

// The assignment menu of button k, at the button.
void CMouseConfigurationDlg::ShowAssignMenu(int) {}
