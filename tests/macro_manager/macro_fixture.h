// The macro manager and the macro picker opened from the main window (the
// main window's fixture: simulated mouse, two profiles, skins), over a
// record.ini of the test's own in the program folder.
#pragma once

#include <string>
#include <vector>

#include "macro/keystroke_recorder.h"
#include "macro/macro_manager.h"
#include "macro/macro_picker.h"
#include "macro_store/macro_store.h"
#include "tests/main_window/main_window_fixture.h"

namespace vq::test {

class MacroTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ini_ = folder_.WFile("record.ini");
    AppState().m_strLanguage = L"EN";
  }

  // The main window started with the mouse plugged in (it shows itself).
  void Start() {
    PlugMouse();
    MainWindowTest::Start();
  }

  // A record.ini holding the macros (name, steps) in "MacroName" and the
  // gun macros' names in "GunMacroName".
  void WriteStore(const std::vector<std::pair<std::wstring, std::vector<std::wstring>>>& macros,
                  const std::vector<std::wstring>& guns = {L"Gun_A", L"Gun_B", L"Gun_C"}) {
    WriteBytes(folder_.File("record.ini"), "");
    std::vector<std::wstring> names;
    for (const auto& [name, steps] : macros) {
      names.push_back(name);
      if (!steps.empty()) RewriteMacroSection(ini_, {name, 0, L"1", steps});
    }
    RewriteMacroList(ini_, kMacroListSection, names);
    RewriteMacroList(ini_, kGunMacroListSection, guns);
  }

  // The manager opened by a click on the main window's Macro Manager
  // header; `steps` run inside its modal loop one after another (each once
  // the input of the one before was handled).  The last step closes it.
  void RunManager(const std::vector<std::function<void()>>& steps) {
    AppState().m_strRecordIni = ini_.c_str();
    for (const auto& step : steps) screen_.display().Then(step);
    ClickButton(dlg_->m_btnHdrMacro);
    EXPECT_EQ(screen_.display().PendingSteps(), 0u);
    screen_.display().ClearSteps();
    EXPECT_EQ(Manager().m_hWnd, nullptr) << "the manager ended";
  }

  CMacroProgramDialog& Manager() { return dlg_->m_dlgMacroManager; }
  // A click at a client point of the manager.
  void ClickAt(POINT client) { screen_.display().Click(ScreenPoint(Manager().m_hWnd, client)); }
  void ClickIn(const RECT& rc) { ClickAt({(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}); }
  // A click on line `index` of one of its lists.
  void ClickLine(CListBox& list, int index) {
    RECT rc{};
    list.GetItemRect(index, &rc);
    screen_.display().Click(ScreenPoint(list.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
  }
  void DoubleClickLine(CListBox& list, int index) {
    RECT rc{};
    list.GetItemRect(index, &rc);
    const POINT pt = ScreenPoint(list.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
    screen_.display().Click(pt);
    screen_.display().Click(pt);
  }
  void ClickRecord() { screen_.display().Click(CentreOf(Manager().m_btnRecord.m_hWnd)); }
  static std::vector<std::wstring> Lines(const CListBox& list) {
    std::vector<std::wstring> lines;
    for (int i = 0; i < list.GetCount(); ++i) {
      CString s;
      list.GetText(i, s);
      lines.emplace_back(static_cast<LPCWSTR>(s));
    }
    return lines;
  }
  // A macro section as the file holds it: its keys and values in order.
  std::vector<std::wstring> Section(const std::wstring& name) const {
    std::vector<std::wstring> lines;
    vq::ForEachIniValue(name.c_str(), ini_.c_str(), [&](std::wstring_view key, std::wstring_view value) {
      lines.push_back(std::wstring(key) + L"=" + std::wstring(value));
    });
    return lines;
  }
  std::vector<std::wstring> Names() const { return ReadMacroList(ini_, kMacroListSection); }

  // Buttons 3, 4 and 5 of `record` bound to the macros at positions 0, 1
  // and 2 through the slots 0..2.
  static void BindThreeMacros(ProfileSettings& record) {
    for (int s = 0; s < 3; ++s) {
      const int k = 3 + s;
      record.m_abyButtonKind[k] = KIND_MACRO;
      record.m_abyMacroSlot[k] = static_cast<BYTE>(s);
      record.m_abyMacroSlotInUse[s] = 1;
      record.m_abyMacroSlotIsGun[s] = 0;
      record.m_abyMacroSlotIndex[s] = static_cast<BYTE>(s);
      record.m_abyMacroSlotButton[s] = static_cast<BYTE>(k);
    }
  }
  // Gun 0 of `record` on button 6, bound to the gun macro at position 3
  // through gun slot 6.
  static void BindGunToMine(ProfileSettings& record) {
    record.m_abyButtonKind[6] = KIND_GUN;
    record.m_abyGunEnabled[0] = 1;
    record.m_abyGunButton[0] = 6;
    record.m_abyMacroSlotInUse[6] = 1;
    record.m_abyMacroSlotIsGun[6] = 1;
    record.m_abyMacroSlotIndex[6] = 3;
    record.m_abyMacroSlotButton[6] = 6;
  }

  std::wstring ini_;
};

}  // namespace vq::test
