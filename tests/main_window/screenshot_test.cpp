// The main window in each of the four languages, in both views, with both
// left sections unfolded and a button selected: screenshots for the eye,
// and the texts the window draws taken from the language's table.
#include "tests/main_window/main_window_fixture.h"

using namespace vq::test;

namespace {

class Languages : public MainWindowTest, public testing::WithParamInterface<const char*> {};

TEST_P(Languages, BothViewsUnfolded) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  EXPECT_EQ(AppState().m_strLanguage, CString(GetParam()));
  EXPECT_EQ(dlg_->m_btnApply.m_strText, g_UiTextTable[UI_TEXT_BTN_APPLY]);
  EXPECT_FALSE(dlg_->m_btnApply.m_strText.IsEmpty());
  ClickButton(dlg_->m_btnHdrAssign);
  ClickButton(dlg_->m_btnHdrAxis);
  ClickButton(dlg_->m_btnAssign[2]);
  SaveScreenshot(std::string(GetParam()) + "-front");
  EXPECT_TRUE(EveryImageLoaded());
  ClickButton(dlg_->m_btnViewSide);
  ClickButton(dlg_->m_btnAssign[8]);
  SaveScreenshot(std::string(GetParam()) + "-side");
  EXPECT_TRUE(EveryImageLoaded());
}

INSTANTIATE_TEST_SUITE_P(MainWindow, Languages, testing::Values("EN", "CHS", "CHT", "DE"));

}  // namespace
