// Saves that cannot be written, and strings files that are not text.  A
// folder the user may not write or a full disk (imitated at the atomic
// write, as root can write anywhere): Apply tells the user in one box that
// names the file and the reason, the window keeps what it holds and the
// next Apply saves it.  A strings file that is not text is kept aside and
// replaced by the next Apply, so the edit is there at the next start.
#include <cerrno>

#include "controls/save_failure.h"
#include "platform/base/debug.h"
#include "platform/ini/atomic_file.h"
#include "platform/user/inspect.h"
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class FailedSave : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
  }
  void TearDown() override {
    vq::SetAtomicWriteHookForTesting({});
    MainWindowTest::TearDown();
  }

  // Every atomic write of a file whose name ends in one of `names` fails
  // with `error` before its bytes are written (alone, or staged in a set:
  // the hidden temporary is ".<name>.tmp..." or ".<name>.set...").
  static void FailWrites(int error, std::vector<std::string> names) {
    vq::SetAtomicWriteHookForTesting([error, names](vq::AtomicWriteStage stage, const std::string& temp) {
      if (stage != vq::AtomicWriteStage::kWrite) return 0;
      for (const std::string& name : names)
        if (temp.find("/." + name + ".tmp") != std::string::npos ||
            temp.find("/." + name + ".set") != std::string::npos)
          return error;
      return 0;
    });
  }

  struct Box {
    std::wstring text, caption;
    int shown = 0;
  };
  // A click on `button` (Apply unless told), with every box it shows read
  // and closed by its OK (the last one read is kept).
  Box ClickReadingBoxes(const CWnd* button = nullptr, const std::string& screenshot = {}) {
    Box box;
    vq::HeadlessDisplay& d = screen_.display();
    auto boxOpen = [this] { return GetActiveWindow() != hMain_ && GetDlgItem(GetActiveWindow(), IDOK) != nullptr; };
    for (int i = 0; i < 3; ++i) {
      d.ThenWhen(boxOpen, [&d, &box, screenshot] {
        HWND hBox = GetActiveWindow();
        if (!screenshot.empty() && box.shown == 0) SaveScreenshot(screenshot);
        box.text = vq::MessageBoxText(hBox);
        wchar_t buf[64] = {};
        GetWindowTextW(hBox, buf, 64);
        box.caption = buf;
        ++box.shown;
        d.Click(CentreOf(GetDlgItem(hBox, IDOK)));
      });
    }
    ClickButton(button ? *button : dlg_->m_btnApply);
    d.ClearSteps();
    return box;
  }
  std::string Strings0() const { return folder_.File("str0.ini"); }
  // A file of the program folder as the user's file system has it (the
  // program itself names it in Windows form).
  std::wstring FolderPath(const std::string& name) const { return folder_.WFile(name); }
};

TEST_F(FailedSave, ApplyThatCannotWriteSaysSoOnceAndTheNextApplySaves) {
  struct Case {
    const char* name;
    int error;
    const wchar_t* reason;
  };
  const Case cases[] = {
      {"read-only folder", EACCES, L"Access is denied."},
      {"full disk", ENOSPC, L"The disk is full."},
  };
  Start();
  ClickButton(dlg_->m_btnHdrAxis);
  int step = 6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DragSliderTo(dlg_->m_markerX, ++step);  // a record that differs from the saved one
    const BYTE bySensitivity = g_Profile.m_bySensitivityX;
    const std::string oldConfig = ReadBytes(ConfigFile(0));
    const std::string oldStrings = ReadBytes(Strings0());
    FailWrites(c.error, {"config0.bin", "str0.ini"});
    const Box box = ClickReadingBoxes();
    // One box, for the first file that failed, by the name the file
    // system gives it.
    EXPECT_EQ(box.shown, 1);
    EXPECT_EQ(box.caption, L"ATTENTION!!");
    EXPECT_NE(box.text.find(L"\n" + FolderPath("config0.bin") + L"\n"), std::wstring::npos) << box.text;
    EXPECT_NE(box.text.find(c.reason), std::wstring::npos) << box.text;
    // The mouse has the record, the window keeps it, the failed files are
    // as they were.
    EXPECT_EQ(g_Profile.m_bySensitivityX, bySensitivity);
    EXPECT_EQ(ReadBytes(Strings0()), oldStrings);
    EXPECT_EQ(ReadBytes(ConfigFile(0)), oldConfig);

    // The next Apply, with room again, saves it without a box.
    vq::SetAtomicWriteHookForTesting({});
    EXPECT_EQ(ClickReadingBoxes().shown, 0);
    EXPECT_EQ(static_cast<BYTE>(ReadBytes(ConfigFile(0))[1 + offsetof(ProfileSettings, m_bySensitivityX)]),
              bySensitivity);
  }
}

// The box in the profile's language, as the user sees it.
class FailedSaveLanguage : public FailedSave, public testing::WithParamInterface<const char*> {};

TEST_P(FailedSaveLanguage, TheBoxSpeaksTheProfilesLanguage) {
  WriteProgramFolder(GetParam());
  Start();
  FailWrites(ENOSPC, {"config0.bin"});
  const Box box = ClickReadingBoxes(nullptr, std::string("FailedSave.Box-") + GetParam());
  EXPECT_EQ(box.shown, 1);
  EXPECT_EQ(box.caption, vq::SaveFailureCaption());
  EXPECT_EQ(box.text, vq::SaveFailureText({FolderPath("config0.bin"), ERROR_DISK_FULL}));
  EXPECT_TRUE(EveryImageLoaded());
}

INSTANTIATE_TEST_SUITE_P(Languages, FailedSaveLanguage, testing::Values("EN", "DE", "CHS", "CHT"));

// A strings file that is not text (one NUL byte too many): the next save
// that changes it (here a factory reset's) keeps it aside as
// str0.ini.damaged and writes a new one, which keeps what read as text (the
// language) and holds the captions saved.
TEST_F(FailedSave, ADamagedStringsFileIsKeptAsideAndReplaced) {
  const std::string damaged = ReadBytes(Strings0()) + std::string(1, '\0');
  WriteBytes(Strings0(), damaged);
  Start();
  vq::DebugCapture debug;
  EXPECT_EQ(ClickReadingBoxes(&dlg_->m_btnReset).shown, 1);  // the question alone
  EXPECT_EQ(ReadBytes(Strings0() + ".damaged"), damaged);
  EXPECT_TRUE(debug.Contains(L"str0.ini.damaged")) << debug.Text();
  const std::wstring strings = folder_.WFile("str0.ini");
  WCHAR value[256];
  GetPrivateProfileStringW(L"Skins", L"Lan", L"", value, 256, strings.c_str());
  EXPECT_EQ(std::wstring(value), L"EN");
  for (int k : {0, 11}) {
    GetPrivateProfileStringW(L"Setting-EN", (L"Item" + std::to_wstring(k + 1)).c_str(), L"?", value, 256,
                             strings.c_str());
    EXPECT_EQ(CString(value), dlg_->m_btnAssign[k].m_strText) << k;
  }
  // The new file is text: the next save edits it in place.
  EXPECT_EQ(ClickReadingBoxes().shown, 0);
  EXPECT_EQ(ReadBytes(Strings0() + ".damaged"), damaged);
}

}  // namespace
