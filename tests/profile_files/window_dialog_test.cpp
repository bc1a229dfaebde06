// The profile export and import through the real file dialog, shown for
// the profile files' requests as the main window shows it, driven by typed
// input on the headless display:
// the default name, a relative name typed, the overwrite question answered
// both ways, and the file read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/mfc/afxdlgs.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/support/temp_files.h"
#include "tests/support/window_kit.h"
#include "texts/ui_text_table.h"

namespace {

using vq::test::ReadBytes;
using vq::test::TempFolder;
using vq::test::Type;

// The main window as the profile files see it: one caption for every
// button, and the real file dialog.
class DialogWindow : public vq::ProfileFilesView {
 public:
  CString AssignButtonCaption(int) const override { return L"Left"; }
  std::optional<CString> ChooseFile(const vq::FileDialogRequest& request) override {
    return vq::ChooseFileWithDialog(request);
  }
};

std::string Record() { return std::string(reinterpret_cast<const char*>(&g_Profile), kProfileSettingsSize); }

std::wstring TextOf(HWND h) {
  wchar_t buf[1024] = {};
  GetWindowTextW(h, buf, 1024);
  return buf;
}

class WindowFileDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    vq::SetModuleFileNameForTesting(dir.WFile("VQ318.exe"));
    g_UiTextTable[UI_TEXT_CAPTION_SECTION] = L"Setting-EN";
    vq::ResetProfileForTesting();
    std::filesystem::create_directories(dir.File("out"));
    dlg.LoadCurrentProfile();
  }
  void TearDown() override {
    vq::SetModuleFileNameForTesting(L"");
    vq::ResetTextsForTesting();
    vq::ResetProfileForTesting();
  }
  vq::HeadlessDisplay& display() { return screen.display(); }

  // The dialog's file name edit (the focus when it opens).
  static HWND NameEdit() { return GetFocus(); }

  vq::test::HeadlessScreen screen;
  TempFolder dir;
  DialogWindow window;
  vq::ProfileFiles dlg{window};
  vq::DebugCapture debug;
};

TEST_F(WindowFileDialog, ExportAndImportThroughTheDialog) {
  for (size_t i = 0; i < kProfileSettingsSize; ++i) reinterpret_cast<BYTE*>(&g_Profile)[i] = static_cast<BYTE>(i * 7);
  const std::string exported = Record();

  // Export: the default name is the current profile file's; a name typed
  // over it is taken against the program folder, and ".bin" is added.
  std::wstring defaultPath = dlg.m_strConfigPath.str();
  std::wstring defaultName = defaultPath.substr(defaultPath.find_last_of(L"\\/") + 1);
  std::wstring shownName, caption;
  display()
      .Then([&] {
        shownName = TextOf(NameEdit());
        caption = TextOf(GetActiveWindow());
        Type(L"out/mine");
      })
      .Then([&] { display().Key(VK_RETURN); });
  dlg.ExportProfile();
  EXPECT_EQ(caption, L"Save As");
  EXPECT_EQ(shownName, defaultName);
  EXPECT_EQ(ReadBytes(dir.File("out/mine.bin")), std::string(1, '\x01') + exported);
  EXPECT_TRUE(std::filesystem::exists(dir.File("out/mine.ini")));

  // Exporting onto it again asks first: No leaves the file, Yes replaces it.
  struct Case {
    int answer;
    bool replaced;
  };
  for (Case c : {Case{IDNO, false}, Case{IDYES, true}}) {
    std::memset(&g_Profile, 0x42, sizeof g_Profile);
    display().Then([&] { Type(L"out/mine.bin"); }).Then([&] { display().Key(VK_RETURN); }).Then([&] {
      display().Click(vq::test::CentreOf(GetDlgItem(GetActiveWindow(), c.answer)));
    });
    if (c.answer == IDNO) display().Then([&] { display().Key(VK_ESCAPE); });
    dlg.ExportProfile();
    EXPECT_EQ(ReadBytes(dir.File("out/mine.bin")).substr(1), c.replaced ? Record() : exported) << c.answer;
  }

  // Import: the record comes back from the file chosen.
  std::memset(&g_Profile, 0xEE, sizeof g_Profile);
  display().Then([&] { Type(L"out/mine.bin"); }).Then([&] { display().Key(VK_RETURN); });
  dlg.ImportProfile();
  EXPECT_EQ(Record(), std::string(kProfileSettingsSize, '\x42'));
  EXPECT_EQ(vq::MapPath(std::wstring(dlg.m_strConfigPath)), dir.WFile("mine.bin"));

  // Cancelled: nothing read.
  std::memset(&g_Profile, 0xEE, sizeof g_Profile);
  display().Then([&] { display().Key(VK_ESCAPE); });
  dlg.ImportProfile();
  EXPECT_EQ(Record(), std::string(kProfileSettingsSize, '\xEE'));
}

}  // namespace
