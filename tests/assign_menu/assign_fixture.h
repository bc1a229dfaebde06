// The assignment menu by the user's input: the main window of
// MainWindowTest with the mouse plugged in and the Button Assignment
// section open, steps that pick items of a button's menu level by level,
// and the key-capture dialog it opens.  The profile file is the factory
// record with the gun slots bound to the buttons that switch to them
// (guns 1..3 on buttons 7, 10, 9), as an assignment leaves them.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/key_capture.h"
#include "platform/user/inspect.h"
#include "tests/main_window/main_window_fixture.h"

namespace vq::test {

// Items of the main menu, from the top.
enum MainItem {
  kItemClick,
  kItemMenu,
  kItemScroll,
  kItemForward,
  kItemRun,
  kItemBack,
  kItemFireMode,
  kItemDoubleClick,
  kItemTiltLeft,
  kItemSkipLeft,
  kItemTiltRight,
  kItemSkipRight,
  kItemDpi,
  kItemMultimedia,
  kItemBasic,
  kItemAdditional,
  kItemGun,
  kItemKey,
  kItemMacro,
  kItemDeactivated,
};
// Items of a gun's submenu.
enum GunItem { kGunAssign, kGunEnable, kGunDisable };

class AssignMenuTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteRecord([](ProfileSettings&) {});
    // The gun names of the strings file (the last "Key%d" section holds
    // them), and a macro store with the three built-in gun macros.
    const std::wstring str = folder_.WFile("str0.ini");
    const wchar_t* names[3] = {L"Snipe", L"AKM", L"Standard Gun"};
    for (int g = 0; g < 3; ++g)
      WritePrivateProfileStringW(L"Key11", (L"Gun" + std::to_wstring(g)).c_str(), names[g], str.c_str());
    const std::wstring record = folder_.WFile("record.ini");
    WritePrivateProfileStringW(L"MacroName", L"MacroCount", L"0", record.c_str());
    WritePrivateProfileStringW(L"GunMacroName", L"MacroCount", L"3", record.c_str());
    for (int n = 0; n < 3; ++n)
      WritePrivateProfileStringW(L"GunMacroName", std::to_wstring(n).c_str(), names[n], record.c_str());
  }

  // Profile A's record: the factory record with sensitivity 3 / 4 and the
  // gun slots bound, then `edit` applied.
  void WriteRecord(const std::function<void(ProfileSettings&)>& edit) {
    AppState().m_nCurProfile = 0;
    SetFactoryDefaults();
    g_Profile.m_bySensitivityX = 3;
    g_Profile.m_bySensitivityY = 4;
    g_Profile.m_byProfileNo = 0;
    const BYTE gunButton[3] = {7, 10, 9};
    for (int g = 0; g < 3; ++g) {
      g_Profile.m_abyGunEnabled[g] = 1;
      g_Profile.m_abyGunButton[g] = gunButton[g];
      g_Profile.m_abyMacroSlotButton[6 + g] = gunButton[g];
    }
    edit(g_Profile);
    vq::WriteProfileConfigFile(folder_.WFile("config0.bin").c_str());
    vq::ResetProfileForTesting();
  }

  void StartWithMouse() {
    PlugMouse();
    Start();
    ClickButton(dlg_->m_btnHdrAssign);
  }

  // The page of button k in front.
  void ShowPageOf(int k) { ClickButton(k < 7 ? dlg_->m_btnViewFront : dlg_->m_btnViewSide); }

  // The centre of item i of the open menu level `level` (0 the outermost).
  static POINT MenuItemCentre(size_t level, int i) {
    const std::vector<HWND> menus = MenuWindows();
    EXPECT_LT(level, menus.size());
    if (level >= menus.size()) return {0, 0};
    return ScreenPoint(menus[level], {10, 20 * i + 10});
  }

  // Steps that click one item per menu level, each once its level is open
  // (a submenu's entry opens the next level); `beforeLast` runs with the
  // last level open, before its item is clicked.
  void ScheduleMenuPath(const std::vector<int>& path, const std::function<void()>& beforeLast = {}) {
    HeadlessDisplay& d = screen_.display();
    for (size_t level = 0; level < path.size(); ++level) {
      const bool last = level + 1 == path.size();
      d.ThenWhen([level] { return MenuWindows().size() == level + 1; },
                 [&d, level, item = path[level], last, beforeLast] {
                   if (last && beforeLast) beforeLast();
                   d.Click(MenuItemCentre(level, item));
                 });
    }
  }

  // Button k's menu by a click on the button, the items of `path` clicked;
  // the command chosen has been handled when this returns.
  void Choose(int k, const std::vector<int>& path, const std::function<void()>& beforeLast = {}) {
    ShowPageOf(k);
    ScheduleMenuPath(path, beforeLast);
    ClickButton(dlg_->m_btnAssign[k]);
    Pump();
  }

  // ---- the key-capture dialog ----

  static bool KeyDialogOpen() { return IsWindow(g_hSingleKeyDlg) && IsWindowVisible(g_hSingleKeyDlg); }
  static std::wstring KeyField() {
    wchar_t text[64] = {};
    GetDlgItemTextW(g_hSingleKeyDlg, IDC_SINGLEKEY_NAME, text, 64);
    return text;
  }
  static POINT KeyDialogPoint(POINT client) { return ScreenPoint(g_hSingleKeyDlg, client); }
  // Steps for the open dialog: `keys` pressed and released ({vk, flags}),
  // `check` run once the dialog has taken them, then a click at `close`
  // (a point of the dialog: OK, Cancel or the close area).
  struct KeyStroke {
    WORD vk;
    DWORD flags;
    WORD scan = 0;  // the key's place (0: none given)
  };
  void ScheduleKeyDialog(const std::vector<KeyStroke>& keys, const std::function<void()>& check, POINT close) {
    HeadlessDisplay& d = screen_.display();
    d.ThenWhen(KeyDialogOpen, [&d, keys] {
      for (const KeyStroke& key : keys) d.Key(key.vk, key.scan, key.flags);
    });
    d.Then([&d, check, close] {
      if (check) check();
      d.Click(KeyDialogPoint(close));
    });
  }
  static constexpr POINT kKeyOk{270, 262};
  static constexpr POINT kKeyCancel{340, 262};
  static constexpr POINT kKeyClose{360, 14};

  // A step for the message box then active: its text and caption read,
  // then a click on its OK.
  void ScheduleBoxOk(std::wstring& text, std::wstring& caption) {
    HeadlessDisplay& d = screen_.display();
    d.Then([&d, &text, &caption] {
      HWND box = GetActiveWindow();
      text = vq::MessageBoxText(box);
      wchar_t buf[64] = {};
      GetWindowTextW(box, buf, 64);
      caption = buf;
      d.Click(CentreOf(GetDlgItem(box, IDOK)));
    });
  }

  // A click on line i of a list box (a picker's drop-down list).
  void ClickListLine(HWND list, int i) {
    RECT rc{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&rc));
    screen_.display().Click(ScreenPoint(list, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
  }

  // The position of button k in a key matrix.
  static int MatrixPosition(int k) {
    switch (k) {
      case 1: return 2;
      case 2: return 1;
      case 7: return 11;
      case 11: return 7;
      default: return k;
    }
  }
  // Caption k as the strings file gives it back (without blanks at the end).
  std::wstring SavedCaption(int k) const {
    wchar_t text[256] = {};
    GetPrivateProfileStringW(L"Setting-EN", (L"Item" + std::to_wstring(k + 1)).c_str(), L"", text, 256,
                             folder_.WFile("str0.ini").c_str());
    return text;
  }
};

}  // namespace vq::test
