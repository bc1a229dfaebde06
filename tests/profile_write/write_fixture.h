// The simulated mouse on an in-process bus under the virtual clock, a
// program folder of its own with the factory profile file, and pointer
// settings kept in that folder.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/pointer_settings.h"
#include "device/profile_write.h"
#include "platform/shell/spi.h"
#include "profile/app_state.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/device_kit/channel_fixture.h"
#include "tests/support/program_fixture.h"
#include "tests/support/program_folder.h"
#include "texts/ui_text_table.h"

// The main window, without its window: the write, the reset and the
// saves need none.  Its captions are "Button 0" .. "Button 11".
struct WriteTestDialog : CMouseConfigurationDlg {
  WriteTestDialog() {
    for (int k = 0; k < 12; ++k) {
      m_profileFiles.m_strItem[k].Format(L"Button %d", k);
      m_btnAssign[k].m_strText = m_profileFiles.m_strItem[k];
    }
  }
};

struct ProfileWriteTest : testing::Test {
  vq::ScopedVirtualClock clock{1000};
  vq::sim::Bus bus;
  std::shared_ptr<vq::sim::Mouse> mouse = std::make_shared<vq::sim::Mouse>();
  vq::test::ProgramFolder dir;
  WriteTestDialog dlg;

  void SetUp() override {
    vq::test::ResetProgramGlobals();
    bus.Plug(mouse);
    bus.AttachToHidLayer();
    vq::shell::SetPointerSettingsFilesForTesting(dir.File("config/pointer.ini"), dir.File("session/pointer.ini"));
    g_UiTextTable[UI_TEXT_CAPTION_SECTION] = L"Setting-EN";
  }
  void TearDown() override {
    vq::test::ResetProgramGlobals();
    vq::shell::SetPointerSettingsFilesForTesting("", "");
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
