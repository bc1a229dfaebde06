// CColorDialog and CFileDialog on the headless display: the colour dialog
// as the DPI panel opens it (black, no options, no parent), and the file
// dialog built from MFC's '|' filter, with its default extension and name.
#include <filesystem>
#include <fstream>

#include "platform/base/unicode.h"
#include "platform/mfc/afxdlgs.h"
#include "platform/user/listbox.h"
#include "tests/support/temp_files.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

class MfcCommonDialogs : public UserTest {};

// The three ways out of the colour box: Return gives IDOK, while Escape and WM_CLOSE both give
// IDCANCEL.
TEST_F(MfcCommonDialogs, ColourDialogReturnsTheColourOnOkOnly) {
  enum Act { kOk, kEsc, kClose };
  struct Case {
    Act act;
    INT_PTR result;
  };
  for (Case c : {Case{kOk, IDOK}, Case{kEsc, IDCANCEL}, Case{kClose, IDCANCEL}}) {
    CColorDialog dlg(RGB(0, 0, 0), 0, nullptr);
    EXPECT_EQ(dlg.m_cc.Flags & CC_RGBINIT, 0u) << "black is no initial colour";
    COLORREF shown = 0;
    // This step runs inside DoModal's modal loop, once the colour box is the active window.
    display().Then([&] {
      HWND box = GetActiveWindow();
      // The third basic colour of the first row, 3 pixels in, cells 22x18 with 4 between.
      POINT p = ScreenPoint(GetDlgItem(box, 0x2C0), POINT{3 + 2 * 26 + 11, 3 + 9});
      // The expected colour is read from the screen before the click, so the check follows
      // whatever that cell draws rather than a fixed RGB value.
      shown = PixelAt(p);
      Click(p);
      switch (c.act) {
        case kOk: display().Key(VK_RETURN); break;
        case kEsc: display().Key(VK_ESCAPE); break;
        case kClose: PostMessageW(box, WM_CLOSE, 0, 0); break;
      }
    });
    EXPECT_EQ(dlg.DoModal(), c.result);
    // A cancelled box leaves GetColor at the black passed to the constructor.
    EXPECT_EQ(dlg.GetColor(), c.result == IDOK ? shown : RGB(0, 0, 0)) << c.act;
  }
}

TEST_F(MfcCommonDialogs, FileDialogTakesTheFilterDefaultExtensionAndName) {
  TempFolder dir;
  std::ofstream(dir.File("one.bin")) << "1";
  std::ofstream(dir.File("two.txt")) << "2";
  std::wstring start = vq::Utf8ToWide(dir.File("prof"));
  // A Save box (FALSE) with default extension "bin", the start name "prof" in the temporary
  // folder, and the filter in MFC's '|' form ending in "||".
  CFileDialog dlg(FALSE, L"bin", start.c_str(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                  L"Gaming Mouse Profile(*.bin)|*.bin||");
  std::wstring filterLine, name;
  LRESULT files = 0;
  display().Then([&] {
    HWND box = GetActiveWindow();
    wchar_t line[128] = {};
    SendDlgItemMessageW(box, 0x2E4, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
    filterLine = line;
    // two.txt fails the *.bin filter, so the list at 0x2E2 should hold one entry.
    files = SendDlgItemMessageW(box, 0x2E2, LB_GETCOUNT, 0, 0);
    wchar_t typed[128] = {};
    GetDlgItemTextW(box, 0x2E3, typed, 128);
    name = typed;
    display().Key(VK_RETURN);
  });
  ASSERT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(filterLine, L"Gaming Mouse Profile(*.bin)");
  EXPECT_EQ(files, 1) << "only one.bin matches";
  EXPECT_EQ(name, L"prof");
  std::wstring expected = vq::Utf8ToWide(dir.File("prof.bin"));
  // GetPathName uses backslashes, so the folder's slashes are turned before comparing; the default
  // extension has made "prof" into "prof.bin".
  std::replace(expected.begin(), expected.end(), L'/', L'\\');
  EXPECT_EQ(std::wstring(dlg.GetPathName()), expected);
  EXPECT_EQ(std::wstring(dlg.GetFileName()), L"prof.bin");
  EXPECT_EQ(std::wstring(dlg.GetFileExt()), L"bin");
  EXPECT_EQ(std::wstring(dlg.GetFileTitle()), L"prof");
  // nFilterIndex counts from 1, so the single filter pair is index 1.
  EXPECT_EQ(dlg.m_ofn.nFilterIndex, 1u);
}

TEST_F(MfcCommonDialogs, RequestCancelledGivesNoPath) {
  vq::FileDialogRequest request;
  request.bOpenFileDialog = TRUE;
  request.strFilter = L"Gaming Mouse Profile(*.bin)|*.bin||";
  display().Then([&] { display().Key(VK_ESCAPE); });
  // Escape in an Open request yields an empty optional, not an empty path.
  EXPECT_FALSE(vq::ChooseFileWithDialog(request).has_value());
}

}  // namespace
