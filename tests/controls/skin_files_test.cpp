// The button and slider images the generator puts into the program folder:
// every one present, at the exact size its control crops, opaque (they are
// copied raw).
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/base/unicode.h"
#include "platform/gdi/afxgdi.h"

namespace {

// Every listed file in the program folder named by the environment variable must load, have the
// listed size, and have 24 bits per pixel.
TEST(SkinFiles, ControlImagesHaveTheirControlsSizesAndAreOpaque) {
  const char* dist = std::getenv("VQ318_TEST_DIST");
  ASSERT_NE(dist, nullptr);
  struct Case {
    const wchar_t* path;  // spelled as the program spells it
    int width, height;
  } cases[] = {
      {L"\\skins\\button-cancel-normal.png", 57, 30},
      {L"\\skins\\button-cancel-over.png", 57, 30},
      {L"\\skins\\button-cancel-leave.png", 57, 30},
      {L"\\skins\\button-close-normal.png", 15, 15},
      {L"\\skins\\button-close-over.png", 15, 15},
      {L"\\skins\\button-min-normal.png", 15, 15},
      {L"\\skins\\button-min-over.png", 15, 15},
      {L"\\skins\\button-help-normal.png", 15, 15},
      {L"\\skins\\button-help-over.png", 15, 15},
      {L"\\skins\\button-config-normal.png", 72, 30},
      {L"\\skins\\button-config-over.png", 72, 30},
      {L"\\skins\\button-mouse-normal.png", 62, 29},
      {L"\\skins\\button-mouse-over.png", 62, 29},
      {L"\\skins\\button-mouse-leave.png", 62, 29},
      {L"\\skins\\ItemBK.png", 242, 20},
      {L"\\skins\\MacroManagementBK.png", 242, 20},
      {L"\\skins\\ButtonAssignment\\DropdownBox-normal.png", 130, 16},
      {L"\\skins\\ButtonAssignment\\DropdownBox-over.png", 130, 16},
      {L"\\skins\\StageSlider\\1.png", 206, 14},
      {L"\\skins\\StageSlider\\10.png", 206, 14},
      {L"\\skins\\DPISetting\\DPIStage\\0.png", 7, 170},
      {L"\\skins\\DPISetting\\DPIStage\\164.png", 7, 170},
  };
  // A new CImage is made for each case, so every load starts from an empty image.
  for (const Case& c : cases) {
    CImage image;
    const std::wstring path = vq::Utf8ToWide(dist) + c.path;
    // A missing file ends the test here, while the size and depth checks below report every
    // mismatch. Paths are printed as UTF-8.
    ASSERT_EQ(image.Load(path.c_str()), S_OK) << vq::WideToUtf8(path);
    EXPECT_EQ(image.GetWidth(), c.width) << vq::WideToUtf8(c.path);
    EXPECT_EQ(image.GetHeight(), c.height) << vq::WideToUtf8(c.path);
    // A file with an alpha channel reports 32 bits per pixel here, so the message names it as
    // carrying transparency.
    EXPECT_EQ(image.GetBPP(), 24) << vq::WideToUtf8(c.path) << " has transparency";
  }
}

}  // namespace
