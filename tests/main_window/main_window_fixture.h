// VQ318's main window on the headless display, made as the program makes
// it (its template and its initialisation, splash included), on the device
// events' fixture (the program fixture with the simulated mouse on an
// in-process bus), with the skins in its program folder, two profiles "A"
// (0, current) and "B" (1), each with its record and its strings file, and
// the factory pair.  Profile A's record is the factory record of profile
// index 0 with sensitivity 3 / 4; B's has sensitivity 9 / 10.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/application.h"
#include "app/main_window.h"
#include "device/hid_device.h"
#include "device/profile_write.h"
#include "platform/base/paths.h"
#include "platform/hid/backend.h"
#include "platform/ini/ini.h"
#include "platform/shell/spi.h"
#include "platform/shell/tray.h"
#include "platform/user/winuser.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/device_events/events_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support/window_kit.h"
#include "texts/ui_text_table.h"

namespace vq::test {

class MainWindowTest : public EventsTest {
 protected:
  MainWindowTest() : EventsTest(ProgramFiles::kSkins) {}

  void SetUp() override {
    EventsTest::SetUp();
    vq::ResetTextsForTesting();  // no caption section until the window reads its language
    WriteProgramFolder("EN");
  }

  // The queue run as the program runs it: each message through the
  // pre-translation of the windows it goes to.
  static void PumpProgram() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (AfxPreTranslateMessage(&m)) continue;
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  // The program folder's profiles, strings in the language `lan`.
  void WriteProgramFolder(const std::string& lan) {
    const std::wstring str = folder_.WFile("str.ini");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"A", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", L"2", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"Item0", L"A", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"Item1", L"B", str.c_str());
    const std::wstring wlan(lan.begin(), lan.end());
    for (int n = 0; n < 2; ++n) {
      const std::wstring file = folder_.WFile("str" + std::to_string(n) + ".ini");
      WritePrivateProfileStringW(L"Skins", L"Lan", wlan.c_str(), file.c_str());
      for (const wchar_t* section : {L"Setting-EN", L"Setting-CHS", L"Setting-CHT", L"Setting-DE"})
        for (int k = 0; k < 12; ++k)
          WritePrivateProfileStringW(section, (L"Item" + std::to_wstring(k + 1)).c_str(), Caption(n, k).c_str(),
                                     file.c_str());
    }
    // The records: the factory record with the profiles' own sensitivity.
    AppState().m_nCurProfile = 0;
    SetFactoryDefaults();
    g_Profile.m_bySensitivityX = 3;
    g_Profile.m_bySensitivityY = 4;
    g_Profile.m_byProfileNo = 0;
    vq::WriteProfileConfigFile(folder_.WFile("config0.bin").c_str());
    g_Profile.m_bySensitivityX = 9;
    g_Profile.m_bySensitivityY = 10;
    g_Profile.m_byProfileNo = 1;
    vq::WriteProfileConfigFile(folder_.WFile("config1.bin").c_str());
    // The factory file: the factory values are laid over it.
    std::string factory(kProfileConfigFileSize, '\0');
    factory[0] = 1;
    WriteBytes(folder_.File("config.bin"), factory);
    vq::ResetProfileForTesting();
  }
  // The caption the strings file of profile n gives button k.
  static std::wstring Caption(int n, int k) {
    return std::wstring(n == 0 ? L"A" : L"B") + L" key " + std::to_wstring(k + 1);
  }

  // The main window made as the program makes it, after its splash.
  void Start() {
    ASSERT_TRUE(EventsTest::Start());
    Pump();
  }
  void PlugMouse() {
    bus_.Plug(mouse_);
    NoticesDelivered();
  }
  void UnplugMouse() {
    bus_.Unplug(mouse_);
    NoticesDelivered();
  }

  // ---- the user's input ----

  // A click on one of the window's skinned buttons, at its centre.
  void ClickButton(const CWnd& btn) {
    Click(CentreOf(btn.m_hWnd));
    Pump();
  }
  // The point of the window's client area on the screen.
  POINT At(int x, int y) const { return ScreenPoint(hMain_, {x, y}); }
  // A click on assignment button k, which opens its menu (a modal loop
  // until an item is chosen or the menu is dismissed): `whileOpen` runs
  // with the menu open, then Esc closes it.  A refusal box instead of the
  // menu is closed the same way.
  void ClickAssignButton(int k, const std::function<void()>& whileOpen = {}) {
    screen_.display().Then([this, whileOpen] {
      if (whileOpen) whileOpen();
      screen_.display().Key(VK_ESCAPE);
    });
    ClickButton(dlg_->m_btnAssign[k]);
  }
  // Drags a sensitivity slider's fill to `step` (1..11).
  void DragSliderTo(const CDMarker& marker, int step) {
    RECT rc;
    GetWindowRect(marker.m_hWnd, &rc);
    const int w = rc.right - rc.left;
    const int y = (rc.top + rc.bottom) / 2;
    // The middle of the step's share of the width.
    const int range = marker.m_nMax - marker.m_nMin;
    const int x = rc.left + (step - marker.m_nMin) * w / range + w / (2 * range);
    Drag({rc.left + 1, y}, {x, y});
    Pump();
  }
  // The assignment buttons that are visible.
  int VisibleAssignButtons() const {
    int n = 0;
    for (const CBitmapBtn& btn : dlg_->m_btnAssign) n += IsWindowVisible(btn.m_hWnd) ? 1 : 0;
    return n;
  }
  RECT ClientRectOf(const CWnd& child) const {
    RECT rc;
    GetWindowRect(child.m_hWnd, &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ScreenToClient(hMain_, &tl);
    ScreenToClient(hMain_, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  }

  // The reports of a transcript from `t0` on, as "time kind bytes" lines.
  static std::vector<std::string> Reports(const std::vector<vq::sim::TranscriptEntry>& transcript, std::uint64_t t0) {
    std::vector<std::string> lines;
    for (const auto& e : transcript)
      lines.push_back(std::to_string(e.timeMs - t0) + " " + vq::sim::KindName(e.kind) + " " +
                      vq::sim::HexBytes(e.bytes));
    return lines;
  }
  // What the device link itself sends for `record`, on the same
  // connection: the reports a write of that record must consist of.
  std::vector<std::string> ReferenceWrite(const ProfileSettings& record) {
    const ProfileSettings saved = g_Profile;
    mouse_->ClearTranscript();
    g_Profile = record;
    const std::uint64_t t0 = screen_.clock().NowMs();
    vq::SendProfileToDevice();
    g_Profile = saved;
    return Reports(mouse_->Transcript(), t0);
  }

  static std::string RecordBytes(const ProfileSettings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }
  std::string ConfigFile(int n) const { return folder_.File("config" + std::to_string(n) + ".bin"); }
};

}  // namespace vq::test
