// The templates of the child dialogs the main window is built from: the
// setting accordion, its seven panels and the profile list.  All are empty:
// the windows draw themselves and create their controls in code.
#pragma once

#define IDD_ADVANCE 130
#define IDD_DPISETTING 133
#define IDD_USBREPORTRATE 134
#define IDD_MOUSESPEED 135
#define IDD_DOUBLECLICK 136
#define IDD_WHEELSPEED 137
#define IDD_ANGLESNAP 138
#define IDD_PROFILELIST 144
#define IDD_LIGHTING 146

// Registers them with the window system (once).
void RegisterChildDialogTemplates();
