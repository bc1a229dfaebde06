// The setting accordion of the main window, on the main window's fixture
// (the simulated mouse plugged, profiles "A" and "B"), driven by the
// user's input: header clicks, clicks, double clicks and drags on the
// panels at their own client points, typing, and keys through a pump that
// runs AfxPreTranslateMessage as the program's loops do (the DPI panel
// takes Enter there).
#pragma once

#include <cstring>
#include <string>

#include "panels/accordion.h"
#include "tests/main_window/main_window_fixture.h"

namespace vq::test {

class AccordionTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PlugMouse();
  }

  CDlgadvance& Acc() const { return dlg_->m_dlgAdvance; }

  // A click apart from the one before (past the double-click time).
  void ClickAt(POINT pt) {
    WaitVirtual(GetDoubleClickTime() + 10);
    screen_.display().Click(pt);
    PumpProgram();
  }
  void ClickHeader(int k) { ClickAt(CentreOf(Acc().m_btnHeader[k].m_hWnd)); }
  // A point of a panel's (or any window's) client area on the screen.
  static POINT In(const CWnd& wnd, int x, int y) { return ScreenPoint(wnd.m_hWnd, {x, y}); }
  void ClickIn(const CWnd& wnd, int x, int y) { ClickAt(In(wnd, x, y)); }
  void KeyProgram(WORD vk) {
    screen_.display().Key(vk);
    PumpProgram();
  }
  // Types over the whole text of a focused edit.
  void TypeOver(const std::wstring& text) {
    Press(VK_END);
    for (int i = 0; i < 8; ++i) Press(VK_BACK);
    Type(text);
    PumpProgram();
  }
  CDlgDPISetting& Dpi() const { return Acc().m_dlgDPISetting; }

  // Opens the value edit of stage i by a double click on its box, clicks
  // into it and types `text` over it.
  void TypeStage(int i, const std::wstring& text) {
    const RECT& box = g_rcDpiValueBox[i];
    WaitVirtual(GetDoubleClickTime() + 10);
    DoubleClick(In(Dpi(), (box.left + box.right) / 2, (box.top + box.bottom) / 2));
    PumpProgram();
    ASSERT_TRUE(IsWindowVisible(Dpi().m_editStage[i].m_hWnd)) << i;
    ClickAt(CentreOf(Dpi().m_editStage[i].m_hWnd));
    TypeOver(text);
  }
  CString EditText(const CWnd& edit) const {
    CString s;
    edit.GetWindowText(s);
    return s;
  }
  // A header's top in the accordion's client coordinates.
  int HeaderTop(int k) const {
    RECT rc;
    GetWindowRect(Acc().m_btnHeader[k].m_hWnd, &rc);
    POINT pt{rc.left, rc.top};
    ScreenToClient(Acc().m_hWnd, &pt);
    return pt.y;
  }
  RECT PanelRect(int k) const {
    RECT rc;
    GetWindowRect(Acc().Panel(k).m_hWnd, &rc);
    POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
    ScreenToClient(Acc().m_hWnd, &tl);
    ScreenToClient(Acc().m_hWnd, &br);
    return RECT{tl.x, tl.y, br.x, br.y};
  }

  void Apply() {
    mouse_->ClearTranscript();
    ClickButton(dlg_->m_btnApply);
  }

  // Rewrites profile n's record on disk with `edit` applied.
  template <class Edit>
  void EditProfileFile(int n, Edit edit) {
    std::string bytes = ReadBytes(ConfigFile(n));
    ProfileSettings record{};
    std::memcpy(&record, bytes.data() + 1, sizeof record);
    edit(record);
    WriteBytes(ConfigFile(n), bytes.substr(0, 1) + RecordBytes(record));
  }
};

}  // namespace vq::test
