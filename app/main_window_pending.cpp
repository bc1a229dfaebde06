// The main window's calls into the windows that are built later: the
// assignment menu, the gun-macro manager, the profile
// list and the setting accordion.  Each is the one call its command makes;
// until its window is there it opens nothing and changes nothing, so the
// commands around it run as they will with the window.
#include "app/main_window.h"

// The assignment menu's commands (1001..4000 that are not the help menu's).
void CMouseConfigurationDlg::OnAssignCommand(UINT) {}

// The assignment menu of button k, at the button.
void CMouseConfigurationDlg::ShowAssignMenu(int) {}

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
