/*
 * Puts every module's test globals back in one call and gives the window fixture its set-up and
 * tear-down. SetUp resets the globals, points the pointer settings at files in the test's own
 * folder and registers the dialog templates. TearDown destroys the windows the test left first,
 * then resets the globals and clears the pointer settings' files.
 */
#include "tests/support/program_fixture.h"

#include "app/dialog_templates.h"
#include "app/key_capture.h"
#include "app/main_window.h"
#include "controls/ex_menu.h"
#include "controls/list_editor.h"
#include "controls/skin_scroll_wnd.h"
#include "device/hid_device.h"
#include "macro/gun_insert_key.h"
#include "macro/gun_macro_manager.h"
#include "macro/macro_manager.h"
#include "macro/macro_picker.h"
#include "panels/accordion.h"
#include "platform/gdi/image.h"
#include "platform/shell/spi.h"
#include "platform/shell/tray.h"
#include "platform/user/winuser.h"
#include "profile/profile_files.h"
#include "texts/ui_text_table.h"

namespace vq::test {

void ResetProgramGlobals() {
  ResetMainWindowForTesting();
  ResetDeviceLinkForTesting();
  ResetProfileForTesting();
  ResetTextsForTesting();
  ResetMenuWndHookForTesting();
  ResetSkinScrollForTesting();
  ResetListEditorForTesting();
  ResetTray();
  ResetImageLoadFailuresForTesting();
  ClearImageCacheForTesting();
  ResetMacroManagerForTesting();
  ResetGunMacroManagerForTesting();
  ResetGunInsertKeyForTesting();
  ResetMacroPickerForTesting();
  ResetAccordionForTesting();
  ResetDpiSettingForTesting();
  // Called with zeros, as FailHooksForTesting below, so that no fault armed by an earlier test
  // stays armed.
  shell::FailPointerSettingForTesting(0, 0);
  ResetKeyCaptureForTesting();
  FailHooksForTesting(0, 0);
}

void ProgramTest::SetUp() {
  ResetProgramGlobals();
  shell::SetPointerSettingsFilesForTesting(folder_.File("config/pointer.ini"), folder_.File("session/pointer.ini"));
  RegisterProgramDialogTemplates();
}

void ProgramTest::TearDown() {
  // Destroying first lets each window's destroy messages run while the modules' globals are still
  // in place; the reset comes after.
  DestroyTopWindows();
  ResetProgramGlobals();
  shell::SetPointerSettingsFilesForTesting("", "");
}

void ProgramTest::DestroyTopWindows() {
  while (HWND h = GetTopWindow(nullptr)) DestroyWindow(h);
  // Runs the messages that the destruction posted.
  Pump();
}

}  // namespace vq::test
