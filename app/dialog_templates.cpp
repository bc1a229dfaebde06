#include "app/dialog_templates.h"

#include <mutex>

#include "ids/resource.h"
#include "macro/dialog_templates.h"
#include "panels/dialog_templates.h"
#include "platform/user/winuser.h"

namespace {

// The app folder's windows: the main window, the splash and the
// key-capture dialog.
void RegisterAppTemplates() {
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
  // The key-capture dialog: an empty popup at the owner's client origin,
  // sized to its skin at start; its key field is made then.
  DialogTemplate singleKey;
  singleKey.style = WS_POPUP | WS_SYSMENU;
  vq::RegisterDialogTemplate(IDD_SINGLEKEY, singleKey);
}

}  // namespace

void vq::RegisterProgramDialogTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterAppTemplates();
    RegisterPanelTemplates();
    RegisterMacroTemplates();
  });
}
