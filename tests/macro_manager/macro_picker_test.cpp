// The macro picker run as the assignment menu runs it: built on the stack
// and run with DoModal in the main window's context, driven by clicks.
#include "tests/macro_manager/macro_fixture.h"

namespace vq::test {
namespace {

class MacroPicker : public MacroTest {
 protected:
  POINT At(const CMacroDialog& dlg, const RECT& rc) {
    return ScreenPoint(dlg.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
  }
};

// The third line chosen, loop mode 2 marked, OK: the position and name of
// key "2" of "MacroName" and the mode; in each language the list open.
TEST_F(MacroPicker, ReturnsTheChosenMacroAndMode) {
  Start();
  WriteStore({{L"宏_1", {L"A   Dn"}}, {L"Two", {}}, {L"Three", {L"C   Dn"}}});
  AppState().m_strRecordIni = ini_.c_str();
  for (const wchar_t* lan : {L"EN", L"CHS"}) {
    AppState().m_strLanguage = lan;
    CMacroDialog dlg;
    auto& d = screen_.display();
    d.Then([&] { d.Click(At(dlg, g_rcPickBox)); })
        .Then([&] {
          ASSERT_NE(dlg.m_listMacros.m_hWnd, nullptr);
          EXPECT_EQ(dlg.m_listMacros.GetCount(), 3);
          const std::string label = std::string("open-") + (lan[0] == L'E' ? "EN" : "CHS");
          SaveScreenshot(label);
          EXPECT_TRUE(EveryImageLoaded());
          RECT rc{};
          dlg.m_listMacros.GetItemRect(2, &rc);
          d.Click(ScreenPoint(dlg.m_listMacros.m_hWnd, {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2}));
        })
        .Then([&] {
          EXPECT_EQ(dlg.m_listMacros.m_hWnd, nullptr) << "a choice closes the list";
          d.Click(At(dlg, g_rcPickMark[2]));
        })
        .Then([&] {
          SaveScreenshot(std::string("chosen-") + (lan[0] == L'E' ? "EN" : "CHS"));
          d.Click(At(dlg, g_rcPickOk));
        });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nSelMacro, 2);
    EXPECT_EQ(std::wstring(dlg.m_strSelMacro), L"Three");
    EXPECT_EQ(dlg.m_byLoopMode, MACRO_LOOP_WHILE_HELD);
  }
}

// OK without a choice returns IDOK with no position; Cancel and the close
// box return IDCANCEL; a click outside the open list closes it.
TEST_F(MacroPicker, WithoutAChoiceAndCancelled) {
  Start();
  WriteStore({{L"One", {L"A   Dn"}}});
  AppState().m_strRecordIni = ini_.c_str();
  struct Case {
    const RECT* pEnd;
    INT_PTR result;
  };
  for (const Case& c : {Case{&g_rcPickOk, IDOK}, Case{&g_rcPickCancel, IDCANCEL}, Case{&g_rcPickClose, IDCANCEL}}) {
    CMacroDialog dlg;
    auto& d = screen_.display();
    d.Then([&] { d.Click(At(dlg, g_rcPickBox)); }).Then([&] { d.Click(At(dlg, g_rcPickHint)); }).Then([&] {
      EXPECT_EQ(dlg.m_listMacros.m_hWnd, nullptr);
      d.Click(At(dlg, *c.pEnd));
    });
    EXPECT_EQ(dlg.DoModal(), c.result);
    EXPECT_EQ(dlg.m_nSelMacro, -1);
    EXPECT_EQ(dlg.m_byLoopMode, MACRO_LOOP_ONCE);
  }
}

}  // namespace
}  // namespace vq::test
