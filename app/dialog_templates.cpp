#include "app/dialog_templates.h"
#include "ids/resource.h"

#include <mutex>

#include "panels/child_dialog_templates.h"
#include "platform/user/winuser.h"

void vq::RegisterProgramDialogTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The main window: an empty DIALOGEX of 320x200 dialog units, no caption,
    // no frame, no controls.
    DialogTemplate main;
    main.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS;
    main.exStyle = WS_EX_APPWINDOW;
    main.cx = 320;
    main.cy = 200;
    main.faceName = L"MS Shell Dlg";
    main.pointSize = 8;
    vq::RegisterDialogTemplate(IDD_MOUSECONFIGURATION_DIALOG, main);
    // The splash: an empty popup, not visible until its modal loop shows it.
    DialogTemplate splash;
    splash.style = WS_POPUP | WS_SYSMENU;
    vq::RegisterDialogTemplate(IDD_SPLASH, splash);
    // The child dialogs the main window is built from.
    RegisterChildDialogTemplates();
  });
}
