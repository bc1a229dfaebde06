#include "macro/dialog_templates.h"

#include <mutex>

#include "ids/resource.h"
#include "platform/user/listbox.h"
#include "platform/user/winuser.h"

namespace {

DialogTemplate Popup(short cx, short cy) {
  DialogTemplate t;
  t.style = WS_POPUP | DS_SETFONT | DS_FIXEDSYS;
  t.cx = cx;
  t.cy = cy;
  t.faceName = L"MS Shell Dlg";
  t.pointSize = 8;
  return t;
}

}  // namespace

void vq::RegisterMacroTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The macro picker: no caption, no controls; sized to its skin image.
    vq::RegisterDialogTemplate(IDD_MACRODIALOG, Popup(200, 150));
    // The macro manager: no caption; its one control is the step list,
    // which the window moves to its place.
    DialogTemplate manager = Popup(320, 290);
    DialogItemTemplate steps;
    steps.className = L"ListBox";
    steps.id = IDC_MACRO_STEP_LIST;
    steps.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    steps.x = 100;
    steps.y = 50;
    steps.cx = 70;
    steps.cy = 170;
    manager.items.push_back(steps);
    vq::RegisterDialogTemplate(IDD_MACROPROGRAM, manager);
    // The gun-macro manager: a system menu, no caption; it makes its
    // controls itself and takes its size from its skin image.
    DialogTemplate gunManager = Popup(320, 290);
    gunManager.style |= WS_SYSMENU;
    vq::RegisterDialogTemplate(IDD_GUNMACROMAN, gunManager);
    // Its insert dialogs, sized to their skin images: the key and the
    // mouse-button dialogs are empty; the cursor dialog holds its two
    // edits, which it moves to their places.
    vq::RegisterDialogTemplate(IDD_GUNINSERTKEY, Popup(260, 270));
    vq::RegisterDialogTemplate(IDD_GUNINSERTMOUSE, Popup(260, 270));
    DialogTemplate cursor = Popup(260, 270);
    for (int id : {IDC_GUN_CURSOR_X, IDC_GUN_CURSOR_Y}) {
      DialogItemTemplate edit;
      edit.className = L"Edit";
      edit.id = static_cast<WORD>(id);
      edit.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
      edit.x = 40;
      edit.y = id == IDC_GUN_CURSOR_X ? 230 : 245;
      edit.cx = 35;
      edit.cy = 10;
      cursor.items.push_back(edit);
    }
    vq::RegisterDialogTemplate(IDD_GUNINSERTCURSOR, cursor);
    // The gun-macro picker: as the macro picker's.
    vq::RegisterDialogTemplate(IDD_GUNMACROSELECTOR, Popup(200, 150));
  });
}
