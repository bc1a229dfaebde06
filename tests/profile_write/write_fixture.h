// The simulated mouse on an in-process bus under the virtual clock, a
// program folder of its own with the factory profile file, and pointer
// settings kept in that folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/texts/ui_text_table.h"
#include "device/profile_write.h"
#include "platform/base/paths.h"
#include "platform/shell/spi.h"
#include "profile/app_state.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/device_channel/channel_fixture.h"
#include "tests/ini/test_files.h"

// The main window as far as the write sees it.
class WriteTestDialog : public MouseConfigurationDlgDeviceLink {
 public:
  CString AssignButtonCaption(int k) const override {
    CString caption;
    caption.Format(L"Button %d", k);
    return caption;
  }
};

struct ProfileWriteTest : testing::Test {
  vq::ScopedVirtualClock clock{1000};
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();
  vq::testing_files::TempFolder dir;
  WriteTestDialog dlg;

  void SetUp() override {
    ResetChannel();
    bus.Plug(mouse);
    bus.AttachToHidLayer();
    vq::SetModuleFileNameForTesting(dir.WFile("VQ318.exe"));
    vq::shell::SetPointerSettingsFilesForTesting(dir.File("config/pointer.ini"), dir.File("session/pointer.ini"));
    g_UiTextTable[0] = L"Setting-EN";
    std::memset(&g_Profile, 0, sizeof g_Profile);
    std::memset(&g_ProfileBackup, 0, sizeof g_ProfileBackup);
    g_byUseFactoryProfile = 0;
    AppState().m_nCurProfile = 0;
  }
  void TearDown() override {
    ResetChannel();
    vq::SetModuleFileNameForTesting(L"");
    vq::shell::SetPointerSettingsFilesForTesting("", "");
    vq::shell::FailPointerSettingForTesting(0, 0);
    g_UiTextTable[0] = CString();
    g_byUseFactoryProfile = 0;
  }

  // Finds the mouse and forgets what finding it sent.
  void Connect() {
    ASSERT_TRUE(FindDevice());
    mouse->ClearTranscript();
  }
  std::uint64_t Now() { return vq::CurrentClock().NowMs(); }
  static std::string RecordBytes(const ProfileSettings& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
  }
};
