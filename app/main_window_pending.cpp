// The main window's calls into the windows that are built later: the
// macro and gun-macro pickers, the macro manager, the gun-macro manager,
// the profile list and the setting accordion.  Each is the one call its
// command makes; until its window is there it opens nothing and changes
// nothing, so the commands around it run as they will with the window.
#include "app/main_window.h"

// The macro picker (CMacroDialog), built for the assignment menu's Macro
// command and run modally.
INT_PTR CMouseConfigurationDlg::RunMacroPicker(vq::MacroChoice&) { return IDCANCEL; }

// The gun-macro picker (CDlgGunMacroSelector), built for a gun's Assign
// command and run modally.
INT_PTR CMouseConfigurationDlg::RunGunMacroPicker(vq::MacroChoice&) { return IDCANCEL; }

// The macro manager, run modally; IDOK when the user confirmed it (its
// loop counts are then copied into g_Profile).
INT_PTR CMouseConfigurationDlg::RunMacroManager() { return IDCANCEL; }

// The gun-macro manager, built for this use and run modally.
void CMouseConfigurationDlg::RunGunMacroManager() {}

// The setting accordion: created from IDD_ADVANCE at (735,32), 260 x 561,
// with its skinned scroll bar, and shown.
void CMouseConfigurationDlg::CreateAccordion() {}

// The accordion's content height, and its scroll range from it.
void CMouseConfigurationDlg::RecalcAccordionScrollRange(int) {}

// Every accordion section folded.
void CMouseConfigurationDlg::CollapseAllAccordionSections() {}

// Every setting panel reads its fields of g_Profile again.
void CMouseConfigurationDlg::RefreshAccordionPanels() {}
