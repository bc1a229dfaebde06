// A start with damaged strings files: random bytes in the profile list
// (str.ini), in the current profile's strings file (str0.ini) or in both,
// a list whose count is garbage, and a missing profile file besides.  The
// window shows its English texts, holds the record of config0.bin (the
// factory profile when there is none), and an Apply sends and saves that
// record, not an empty one.
#include <filesystem>
#include <random>

#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

struct DamageCase {
  const char* name;
  bool randomList;     // str.ini: random bytes
  bool garbageCount;   // str.ini: text, with a count and a current name that are garbage
  bool randomStrings;  // str0.ini: random bytes
  bool noProfileFile;  // config0.bin removed
};

// clang-format off
const DamageCase kDamageCases[] = {
    {"RandomList",                 true,  false, false, false},
    {"RandomStrings",              false, false, true,  false},
    {"RandomListAndStrings",       true,  false, true,  false},
    {"GarbageCount",               false, true,  false, false},
    {"RandomFilesNoProfileFile",   true,  false, true,  true},
};
// clang-format on

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 generator(seed);
  std::uniform_int_distribution<int> byte(0, 255);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(byte(generator));
  return bytes;
}

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

bool CaptionInk(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200; }

class DamagedStrings : public MainWindowTest, public testing::WithParamInterface<DamageCase> {
 protected:
  // Damages the program folder as the case says; returns the record the
  // window must hold.
  std::string Damage(const DamageCase& c) {
    std::string expected = ReadBytes(ConfigFile(0)).substr(1);
    if (c.randomList) WriteBytes(folder_.File("str.ini"), RandomBytes(4096, 1));
    if (c.garbageCount)
      WriteBytes(folder_.File("str.ini"), "[Profile]\r\nCurProfileName=\x01\xFE?\r\nItemCount=\xFFx\r\n");
    if (c.randomStrings) WriteBytes(folder_.File("str0.ini"), RandomBytes(4096, 2));
    if (c.noProfileFile) {
      std::filesystem::remove(ConfigFile(0));
      // The factory profile: config.bin with the factory values over it.
      const std::string factory = ReadBytes(folder_.File("config.bin"));
      std::memcpy(&g_Profile, factory.data() + 1, sizeof g_Profile);
      SetFactoryDefaults();
      expected = RecordBytes(g_Profile);
      vq::ResetProfileForTesting();
    }
    return expected;
  }
};

TEST_P(DamagedStrings, StartShowsEnglishAndApplyKeepsTheProfileRead) {
  const DamageCase& c = GetParam();
  const std::string expected = Damage(c);
  ProfileSettings record;
  std::memcpy(&record, expected.data(), sizeof record);
  PlugMouse();
  Start();
  ASSERT_TRUE(IsWindowVisible(hMain_));

  // The English texts: on the buttons and headers, drawn on the screen, in
  // the tray's tip and its menu.
  EXPECT_EQ(AppState().m_strLanguage, CString(L"EN"));
  for (auto [pButton, text] :
       {std::pair{&dlg_->m_btnApply, L"Apply"}, std::pair{&dlg_->m_btnReset, L"Reset"},
        std::pair{&dlg_->m_btnCancel, L"Cancel"}, std::pair{&dlg_->m_btnHdrAssign, L"Button Assignment"},
        std::pair{&dlg_->m_btnHdrAxis, L"Axis Sensitivity"}}) {
    EXPECT_EQ(std::wstring(pButton->m_strText), text);
    RECT rc;
    GetWindowRect(pButton->m_hWnd, &rc);
    EXPECT_GT(CountPixels(rc, CaptionInk), 10) << "the caption is drawn: " << text;
  }
  const std::vector<vq::TrayIcon> icons = vq::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, L"VQ318 Gaming Mouse");
  int menuInk = -1;
  screen_.display().ThenWhen([] { return !MenuWindows().empty(); },
                             [&] {
                               RECT rc;
                               GetWindowRect(MenuWindows()[0], &rc);
                               menuInk = CountPixels(rc, CaptionInk);
                               SaveScreenshot("tray-menu");
                               screen_.display().Key(VK_ESCAPE);
                             });
  ASSERT_TRUE(vq::ClickTrayIcon(hMain_, TRAY_ICON_ID, WM_RBUTTONUP));
  Pump();
  EXPECT_GT(menuInk, 10) << "\"Exit\" is drawn";

  // The captions of the profile's strings file, where it can be read.
  EXPECT_EQ(std::wstring(dlg_->m_btnAssign[0].m_strText), c.randomStrings ? std::wstring() : Caption(0, 0));

  // The record read, shown on the sliders.
  EXPECT_EQ(RecordBytes(g_Profile), expected);
  ClickButton(dlg_->m_btnHdrAxis);
  EXPECT_EQ(dlg_->m_markerX.m_nPos, record.m_bySensitivityX);
  EXPECT_EQ(dlg_->m_markerY.m_nPos, record.m_bySensitivityY);
  SaveScreenshot("started");

  // Apply sends exactly that record and saves it as the profile's file.
  mouse_->ClearTranscript();
  const std::uint64_t t0 = screen_.clock().NowMs();
  ClickButton(dlg_->m_btnApply);
  const std::vector<std::string> written = Reports(mouse_->Transcript(), t0);
  const vq::sim::MouseState state = mouse_->State();
  ASSERT_TRUE(state.reportInterval.has_value());
  EXPECT_EQ(*state.reportInterval, record.m_byReportRate);
  ASSERT_TRUE(state.sensitivity.has_value());
  EXPECT_EQ((*state.sensitivity)[0], record.m_bySensitivityX * 20);
  EXPECT_EQ(ReadBytes(ConfigFile(0)), std::string(1, '\x01') + expected);
  const std::vector<std::string> reference = ReferenceWrite(record);
  ASSERT_FALSE(reference.empty());
  EXPECT_EQ(written, reference);
}

INSTANTIATE_TEST_SUITE_P(MainWindow, DamagedStrings, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

}  // namespace
