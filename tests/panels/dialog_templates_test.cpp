/*
 * Checks that each dialog template registered by RegisterPanelTemplates creates an empty child
 * dialog of a main window at that window's top-left corner. Visibility and any extra style are
 * checked per template. The test runs under a virtual clock on a headless display. It creates each
 * panel in turn and destroys it before the next.
 */
#include <gtest/gtest.h>

#include "panels/dialog_templates.h"
#include "platform/base/clock.h"
#include "platform/display/headless.h"
#include "platform/user/winuser.h"

namespace {

// The procedure returns TRUE only for WM_INITDIALOG and FALSE for everything else, so the dialog
// manager's default handling runs.
INT_PTR CALLBACK Quiet(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG; }

TEST(PanelTemplates, EachMakesAnEmptyChildOfTheMainWindow) {
  vq::ScopedVirtualClock clock;
  vq::InstallDisplay(std::make_shared<vq::HeadlessDisplay>());
  vq::RegisterPanelTemplates();
  HWND main =
      CreateWindowExW(0, WC_DIALOG, L"", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 700, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(main);
  struct Case {
    UINT id;
    bool visible;
    DWORD extra;
  } cases[] = {
      {IDD_ADVANCE, true, WS_VSCROLL}, {IDD_DPISETTING, false, 0}, {IDD_LIGHTING, false, 0},
      {IDD_USBREPORTRATE, false, 0},   {IDD_MOUSESPEED, false, 0}, {IDD_DOUBLECLICK, false, 0},
      {IDD_WHEELSPEED, false, 0},      {IDD_ANGLESNAP, false, 0},  {IDD_PROFILELIST, false, WS_SYSMENU},
  };
  for (const Case& c : cases) {
    HWND dlg = CreateDialogParamW(nullptr, MAKEINTRESOURCEW(c.id), main, Quiet, 0);
    ASSERT_TRUE(dlg) << c.id;
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(dlg, GWL_STYLE));
    EXPECT_TRUE(style & WS_CHILD) << c.id;
    EXPECT_EQ((style & WS_VISIBLE) != 0, c.visible) << c.id;
    // Masking with `extra` checks that those style bits are present; an entry of 0 demands
    // nothing.
    EXPECT_EQ(style & c.extra, c.extra) << c.id;
    EXPECT_EQ(GetParent(dlg), main);
    EXPECT_EQ(GetWindow(dlg, GW_CHILD), nullptr) << "no controls";
    RECT r;
    GetWindowRect(dlg, &r);
    // The main window sits at the screen origin, so a child placed at its origin has screen
    // coordinates (0,0).
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    DestroyWindow(dlg);
  }
  DestroyWindow(main);
}

}  // namespace
