#include "panels/dialog_templates.h"

#include <mutex>

#include "platform/user/winuser.h"

namespace {

DialogTemplate Child(DWORD style, short cx, short cy) {
  DialogTemplate t;
  t.style = WS_CHILD | DS_SETFONT | DS_FIXEDSYS | style;
  t.cx = cx;
  t.cy = cy;
  t.faceName = L"MS Shell Dlg";
  t.pointSize = 8;
  return t;
}

}  // namespace

void vq::RegisterPanelTemplates() {
  static std::once_flag once;
  std::call_once(once, [] {
    // The accordion: visible, with a vertical scroll bar; moved and sized by the main window.
    vq::RegisterDialogTemplate(IDD_ADVANCE, Child(WS_VISIBLE | WS_VSCROLL, 173, 345));
    // The panels: hidden; the accordion moves and sizes each to its background image.
    for (UINT id : {IDD_DPISETTING, IDD_LIGHTING, IDD_USBREPORTRATE, IDD_MOUSESPEED, IDD_DOUBLECLICK, IDD_WHEELSPEED,
                    IDD_ANGLESNAP})
      vq::RegisterDialogTemplate(id, Child(0, 173, 100));
    // The profile list: at the top-left corner of the main window, sized to its skin image at start.
    vq::RegisterDialogTemplate(IDD_PROFILELIST, Child(WS_SYSMENU, 200, 150));
    // The profile list's context menu: one popup of five string items, whose texts the window replaces.
    vq::RegisterMenuResource(IDR_PROFILELIST, {{MF_POPUP,
                                                0,
                                                L"ProfileList",
                                                {{MF_STRING, ID_PROFILE_DELETE, L"Delete", {}},
                                                 {MF_STRING, ID_PROFILE_EDIT, L"Edit", {}},
                                                 {MF_STRING, ID_PROFILE_COPY, L"Copy", {}},
                                                 {MF_STRING, ID_PROFILE_LOAD, L"Load", {}},
                                                 {MF_STRING, ID_PROFILE_SAVE, L"Save", {}}}}});
  });
}
