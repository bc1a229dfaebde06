// The control classes of the MFC veneer under real input: subclasses that
// take their own messages, notifications and colours back (reflection),
// the scroll-bar and font members of CWnd, and the wait cursor.
#include <string>
#include <vector>

#include "platform/mfc/afxedit.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxscrollbar.h"
#include "platform/mfc/afxstatic.h"
#include "tests/support/test_windows.h"

using namespace vq::test;

namespace {

// The two colours are far apart, so a pixel check can tell the control's own background from the
// parent's and from the default one.
constexpr COLORREF kRed = RGB(200, 30, 30), kBlue = RGB(30, 30, 200);

// The parent: its own colours for statics, notifications counted.
class CHost : public CWnd {
 public:
  // The handle to this brush is what OnCtlColor returns. As a member it lives as long as the host,
  // so the handle stays valid while the statics paint.
  CBrush blue{kBlue};
  // The notification handlers bump these counters. A test that finds one still at zero knows the
  // notification stopped at the control and never reached the parent.
  int selChanges = 0, editChanges = 0, vscrolls = 0;

 protected:
  // Only static controls get the parent's blue. Edits fall through to the base, so an edit whose
  // reflected CtlColor returns NULL gets the default colours, neither red nor blue.
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor) {
    if (nCtlColor == CTLCOLOR_STATIC) {
      pDC->SetBkColor(kBlue);
      return blue;
    }
    return CWnd::OnCtlColor(pDC, pWnd, nCtlColor);  // offers it to the control first
  }
  afx_msg void OnListSelChange() { ++selChanges; }
  afx_msg void OnEditChange() { ++editChanges; }
  afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    ++vscrolls;
    CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
  }
  DECLARE_MESSAGE_MAP()
};
// Both edit ids share one EN_CHANGE handler. The tests expect it never to run, because CColourEdit
// takes EN_CHANGE back by reflection.
BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_WM_CTLCOLOR()
ON_LBN_SELCHANGE(10, &CHost::OnListSelChange)
ON_EN_CHANGE(11, &CHost::OnEditChange)
ON_EN_CHANGE(12, &CHost::OnEditChange)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

// An edit with colours of its own (NULL leaves them to the parent) that
// sees every character typed into it and its own EN_CHANGE.
class CColourEdit : public CEdit {
 public:
  explicit CColourEdit(bool own) : own_(own) {}
  CBrush red{kRed};
  std::wstring chars;
  int changes = 0;

 protected:
  // Reflected WM_CTLCOLOR. Returning nullptr declines the colours, and the parent's OnCtlColor
  // answers instead.
  afx_msg HBRUSH CtlColor(CDC* pDC, UINT) {
    if (!own_) return nullptr;
    pDC->SetBkColor(kRed);
    return red;
  }
  // The character is recorded before the base call. The base call is what puts the character into
  // the edit's text, so without it `chars` would fill while the text stayed empty.
  afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
    chars += static_cast<wchar_t>(nChar);
    CEdit::OnChar(nChar, nRepCnt, nFlags);
  }
  // ON_CONTROL_REFLECT consumes the notification. Typing "ab1" gives changes == 3 here and 0 at
  // the parent.
  afx_msg void OnChange() { ++changes; }
  DECLARE_MESSAGE_MAP()

 private:
  bool own_;
};
BEGIN_MESSAGE_MAP(CColourEdit, CEdit)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_CHAR()
ON_CONTROL_REFLECT(EN_CHANGE, &CColourEdit::OnChange)
END_MESSAGE_MAP()

// A list that sees its own selection changes first; passOn lets the parent
// see them as well.
class CSeeingList : public CListBox {
 public:
  // While false, OnSelChange returns TRUE ("handled") and the parent never hears of the change.
  bool passOn = false;
  int selChanges = 0;
  std::vector<UINT> buttons;

 protected:
  // With ON_CONTROL_REFLECT_EX, the return value decides whether the parent also gets the
  // notification: TRUE stops it, FALSE passes it on.
  afx_msg BOOL OnSelChange() {
    ++selChanges;
    return !passOn;
  }
  // Each press is logged to show that the list's own window messages reach the subclass. The base
  // call keeps clicking able to select.
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point) {
    buttons.push_back(WM_LBUTTONDOWN);
    CListBox::OnLButtonDown(nFlags, point);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSeeingList, CListBox)
ON_CONTROL_REFLECT_EX(LBN_SELCHANGE, &CSeeingList::OnSelChange)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CSeeingScrollBar : public CScrollBar {
 public:
  std::vector<UINT> codes;

 protected:
  // It only records the code and moves nothing, so the bar's position stays where the test set it.
  afx_msg void VScroll(UINT nSBCode, UINT) { codes.push_back(nSBCode); }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSeeingScrollBar, CScrollBar)
ON_WM_VSCROLL_REFLECT()
END_MESSAGE_MAP()

class MfcControls : public UserTest {
 protected:
  // Every control in these tests is a child of this 400x300 visible popup.
  void SetUp() override {
    UserTest::SetUp();
    ASSERT_TRUE(host_.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, nullptr, nullptr));
  }
  // The host goes first, so its children are destroyed while the base fixture's display still
  // exists.
  void TearDown() override {
    host_.DestroyWindow();
    UserTest::TearDown();
  }
  CHost host_;
};

TEST_F(MfcControls, ColoursComeFromTheControlFirstThenFromTheParent) {
  CColourEdit own(true), none(false);
  CStatic label;
  ASSERT_TRUE(own.Create(WS_VISIBLE, CRect(10, 10, 150, 34), &host_, 11));
  ASSERT_TRUE(none.Create(WS_VISIBLE, CRect(10, 50, 150, 74), &host_, 12));
  // The label is a static, so the parent paints it blue, while `none` (an edit) gets neither
  // colour.
  ASSERT_TRUE(label.Create(L"", WS_VISIBLE, CRect(10, 90, 150, 114), &host_));
  Pump();
  EXPECT_EQ(PixelOf(own, {100, 12}), kRed) << "reflected to the edit";
  EXPECT_NE(PixelOf(none, {100, 12}), kRed) << "a NULL brush leaves the colours to the parent";
  EXPECT_NE(PixelOf(none, {100, 12}), kBlue);
  EXPECT_EQ(PixelOf(label, {100, 12}), kBlue) << "the parent's own answer";
  SaveScreenshot("colours");
}

TEST_F(MfcControls, SubclassedEditSeesItsCharactersAndKeepsItsNotification) {
  CColourEdit edit(true);
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 200, 34), &host_, 11));
  Click(edit.m_hWnd);
  // Each typed character changes the text once, so three characters give three EN_CHANGE
  // notifications.
  Type(L"ab1");
  Pump();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(text)), L"ab1") << "Default() typed them";
  EXPECT_EQ(edit.chars, L"ab1");
  EXPECT_EQ(edit.changes, 3);
  EXPECT_EQ(host_.editChanges, 0) << "ON_CONTROL_REFLECT keeps it from the parent";
  // The selection is given reversed. GetSel reports it ordered as start 0, end 3.
  edit.SetSel(3, 0);
  int start = -1, end = -1;
  edit.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
}

TEST_F(MfcControls, ReflectExLetsTheParentSeeWhatTheControlPassesOn) {
  CSeeingList list;
  // Without LBS_NOTIFY the list sends no LBN_SELCHANGE, and neither counter would move.
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | LBS_NOTIFY, CRect(10, 10, 200, 150), &host_, 10));
  for (const wchar_t* s : {L"one", L"two", L"three"}) list.AddString(s);
  CRect line;
  // Clicking the vertical middle of item 1's rectangle selects the second line, "two".
  list.GetItemRect(1, &line);
  const POINT at = ScreenPoint(list.m_hWnd, {20, (line.top + line.bottom) / 2});
  Click(at);
  Pump();
  EXPECT_EQ(list.selChanges, 1);
  EXPECT_EQ(host_.selChanges, 0) << "handled by the list";
  list.passOn = true;
  WaitVirtual(600);  // no double click
  Click(at);         // the same line again still notifies
  Pump();
  EXPECT_EQ(list.selChanges, 2);
  EXPECT_EQ(host_.selChanges, 1) << "passed on to the parent";
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(list.buttons.size(), 2u) << "the subclass sees the list's own messages";
  CString text;
  list.GetText(2, text);
  EXPECT_EQ(std::wstring(static_cast<LPCWSTR>(text)), L"three");
  // FindString searches from the start with -1 and matches a prefix without regard to case, so
  // "TW" finds "two" at index 1.
  EXPECT_EQ(list.FindString(-1, L"TW"), 1);
}

TEST_F(MfcControls, ScrollBarControlTakesItsOwnScrollMessagesBack) {
  CSeeingScrollBar bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE | SBS_VERT, CRect(300, 10, 317, 210), &host_, 20));
  bar.SetScrollRange(0, 50);
  bar.SetScrollPos(10);
  // A press gives SB_LINEDOWN and the release gives SB_ENDSCROLL. Each passes through the parent's
  // OnVScroll first, so vscrolls reaches 2.
  Click(ScreenPoint(bar.m_hWnd, {8, 195}));  // the down arrow
  Pump();
  EXPECT_EQ(bar.codes, (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(host_.vscrolls, 2) << "the parent's handler ran and handed them on";
  SCROLLINFO si{};
  ASSERT_TRUE(bar.GetScrollInfo(&si));
  EXPECT_EQ(si.nPos, 10) << "the control moves nothing itself";
  EXPECT_EQ(si.nMax, 50);
}

TEST_F(MfcControls, WindowScrollBarsAndFontThroughCWnd) {
  CWnd pane;
  ASSERT_TRUE(pane.Create(nullptr, L"", WS_VISIBLE | WS_VSCROLL, CRect(10, 10, 210, 110), &host_, 30));
  SCROLLINFO si{};
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  // With nMax 99 and a page of 10, the highest position is 99 - 10 + 1 = 90.
  si.nPos = 200;  // clamped to the last page
  pane.SetScrollInfo(SB_VERT, &si);
  EXPECT_EQ(pane.GetScrollPos(SB_VERT), 90);
  EXPECT_EQ(pane.GetScrollLimit(SB_VERT), 90);
  // SetScrollPos returns the previous position, which is the clamped 90.
  EXPECT_EQ(pane.SetScrollPos(SB_VERT, 40), 90);
  SCROLLINFO got{};
  ASSERT_TRUE(pane.GetScrollInfo(SB_VERT, &got, SIF_POS | SIF_PAGE));
  EXPECT_EQ(got.nPos, 40);
  EXPECT_EQ(got.nPage, 10u);
  CRect client;
  pane.GetClientRect(&client);
  // While the scroll bar is shown it takes its width out of the 200-pixel client area; hiding it
  // gives the width back.
  EXPECT_EQ(client.Width(), 200 - GetSystemMetrics(SM_CXVSCROLL));
  pane.ShowScrollBar(SB_VERT, FALSE);
  pane.GetClientRect(&client);
  EXPECT_EQ(client.Width(), 200);

  EXPECT_EQ(pane.GetFont(), nullptr) << "never given a font";
  CFont font;
  // CreatePointFont takes tenths of a point, so 100 means 10 pt.
  font.CreatePointFont(100, L"DejaVu Sans");
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 150, 200, 174), &host_, 31));
  edit.SetFont(&font);
  ASSERT_NE(edit.GetFont(), nullptr);
  // The handles are compared, so the check holds whichever CFont object GetFont hands back.
  EXPECT_EQ(static_cast<HFONT>(*edit.GetFont()), static_cast<HFONT>(font));
}

TEST_F(MfcControls, WaitCursorNestsAndBringsBackTheCursorBefore) {
  HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW), wait = LoadCursorW(nullptr, IDC_WAIT);
  SetCursor(arrow);
  {
    // The constructor begins a wait cursor and the destructor at the end of the block ends it.
    CWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    host_.BeginWaitCursor();
    SetCursor(arrow);  // something shows another shape meanwhile
    // RestoreWaitCursor shows the wait shape again after other code changed the cursor.
    host_.RestoreWaitCursor();
    EXPECT_EQ(GetCursor(), wait);
    host_.EndWaitCursor();
    EXPECT_EQ(GetCursor(), wait) << "the outer one is still open";
  }
  // Once the outer wait ends, the cursor from before it (the arrow) comes back.
  EXPECT_EQ(GetCursor(), arrow);
}

}  // namespace
