/*
 * Drives the MFC veneer's core on a headless screen: message-map dispatch by message, command id,
 * id range and notification, and reflection of notifications back to a control. It also covers
 * subclassing an existing window and reaching its old procedure through Default(), and the
 * PreTranslateMessage walk from a grandchild up to the main window. Further tests cover modal
 * dialogs, including one nested in OnInitDialog, quitting out of a modal loop, suspended threads,
 * and an application that refuses to start. Each test owns a fresh HeadlessScreen through the
 * fixture. TearDown drains the queue so posted messages left by one test are dispatched before the
 * next.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "platform/display/headless.h"
#include "platform/mfc/afxwin.h"
#include "tests/support/window_kit.h"

namespace {

class Mfc : public ::testing::Test {
 protected:
  void TearDown() override {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  }
  vq::HeadlessDisplay& display() { return screen_.display(); }
  vq::test::HeadlessScreen screen_;
};

// A window with handlers of every kind the program uses.
class CPanel : public CWnd {
 public:
  std::vector<std::string> calls;
  // A nonzero lParam means the command came from a control. Id 0 has no map entry, so the call is
  // recorded here, before base dispatch.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam && LOWORD(wParam) == 0) calls.push_back("OnCommand id 0");
    return CWnd::OnCommand(wParam, lParam);
  }

 protected:
  // The base's result is returned unchanged; returning -1 would make creation fail.
  afx_msg int OnCreate(LPCREATESTRUCT cs) {
    calls.push_back("OnCreate");
    return CWnd::OnCreate(cs);
  }
  // The panel sits at the screen origin, so the screen click at (50,40) arrives as client (50,40).
  // MK_LBUTTON is set during the press, which adds the " L".
  afx_msg void OnLButtonDown(UINT flags, CPoint pt) {
    calls.push_back("OnLButtonDown " + std::to_string(pt.x) + "," + std::to_string(pt.y) +
                    ((flags & MK_LBUTTON) ? " L" : ""));
  }
  // The returned 7 becomes SendMessage's result.
  afx_msg LRESULT OnMarker(WPARAM wp, LPARAM lp) {
    calls.push_back("OnMarker " + std::to_string(wp) + " " + std::to_string(lp));
    return 7;
  }
  afx_msg void OnVisit() { calls.push_back("OnVisit"); }
  afx_msg void OnAssign(UINT id) { calls.push_back("OnAssign " + std::to_string(id)); }
  afx_msg void OnListChange() { calls.push_back("OnListChange"); }
  DECLARE_MESSAGE_MAP()
};

// ON_COMMAND(1001) and the range 1001..4000 overlap. The earlier entry wins, so 1001 reaches
// OnVisit only, while 1500 reaches OnAssign.
BEGIN_MESSAGE_MAP(CPanel, CWnd)
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_MESSAGE(0x2B15, &CPanel::OnMarker)
ON_COMMAND(1001, &CPanel::OnVisit)
ON_COMMAND_RANGE(1001, 4000, &CPanel::OnAssign)
ON_LBN_SELCHANGE(1006, &CPanel::OnListChange)
END_MESSAGE_MAP()

// A control that takes its own notifications back (reflection).
class CEditor : public CWnd {
 public:
  int killFocus = 0;

 protected:
  afx_msg void OnKillFocusReflect() { ++killFocus; }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CEditor, CWnd)
ON_CONTROL_REFLECT(EN_KILLFOCUS, &CEditor::OnKillFocusReflect)
END_MESSAGE_MAP()

TEST_F(Mfc, MessageMapsDispatchByMessageCommandAndNotification) {
  CPanel panel;
  ASSERT_TRUE(panel.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
  EXPECT_EQ(CWnd::FromHandlePermanent(panel.m_hWnd), &panel);
  wchar_t cls[16];
  GetClassNameW(panel.m_hWnd, cls, 16);
  // A nullptr class name makes CreateEx use the framework's own window class.
  EXPECT_STREQ(cls, kAfxWndClass);
  EXPECT_EQ(panel.SendMessage(0x2B15, 3, 2025), 7);
  panel.SendMessage(WM_COMMAND, 1001, 0);  // the single entry comes before the range
  panel.SendMessage(WM_COMMAND, 1500, 0);
  CWnd list;
  ASSERT_TRUE(list.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &panel, 1006));
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(1006, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list.m_hWnd));
  CWnd button;
  ASSERT_TRUE(button.Create(nullptr, L"", WS_VISIBLE, CRect(20, 0, 30, 10), &panel, 0));
  // The button's id 0 matches no entry, so only the OnCommand override records it.
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), reinterpret_cast<LPARAM>(button.m_hWnd));
  display().Click({50, 40});
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&m);
  std::vector<std::string> want = {"OnCreate",       "OnMarker 3 2025",      "OnVisit", "OnAssign 1500", "OnListChange",
                                   "OnCommand id 0", "OnLButtonDown 50,40 L"};
  EXPECT_EQ(panel.calls, want);

  CEditor editor;
  ASSERT_TRUE(editor.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 10, 10), &panel, 1));
  // EN_KILLFOCUS is reflected to the editor and consumed there, so the panel's call list stays the
  // same length.
  panel.SendMessage(WM_COMMAND, MAKEWPARAM(1, EN_KILLFOCUS), reinterpret_cast<LPARAM>(editor.m_hWnd));
  EXPECT_EQ(editor.killFocus, 1) << "the notification is reflected to the control";
  EXPECT_EQ(panel.calls.size(), want.size()) << "and handled there only";
  panel.DestroyWindow();
  // Destroying the panel destroys its children, and each object clears its m_hWnd on WM_NCDESTROY.
  EXPECT_EQ(editor.m_hWnd, nullptr) << "objects let go of their windows on WM_NCDESTROY";
  EXPECT_EQ(panel.m_hWnd, nullptr);
}

// Subclassing an existing window: PreSubclassWindow, then Default() reaches
// the old procedure.
class CHooked : public CWnd {
 public:
  bool preSubclassed = false;
  LRESULT lengthSeen = -1;
  void PreSubclassWindow() override { preSubclassed = true; }

 protected:
  // Default() runs the dialog class's own procedure for the current message. For the title "abcd"
  // it returns 4, and this override reports 4 + 100 = 104.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_GETTEXTLENGTH) {
      lengthSeen = Default();
      return lengthSeen + 100;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

TEST_F(Mfc, SubclassWindowAndDefault) {
  HWND h = CreateWindowExW(0, WC_DIALOG, L"abcd", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CHooked hooked;
  ASSERT_TRUE(hooked.SubclassWindow(h));
  EXPECT_TRUE(hooked.preSubclassed);
  EXPECT_EQ(GetWindowTextLengthW(h), 104);
  EXPECT_EQ(hooked.lengthSeen, 4);
  // Unsubclassing restores the old procedure, so the length is the true 4 again.
  EXPECT_EQ(hooked.UnsubclassWindow(), h);
  EXPECT_EQ(GetWindowTextLengthW(h), 4);
  DestroyWindow(h);
}

// The main window sees what is posted to its descendants, never what is sent.
class CMainWnd : public CWnd {
 public:
  std::vector<UINT> seen;
  // Only WM_USER and above are recorded, which ignores the system's own traffic. TRUE for WM_USER
  // + 2 stops its dispatch.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message >= WM_USER) seen.push_back(pMsg->message);
    return pMsg->message == WM_USER + 2;  // swallowed
  }
};

TEST_F(Mfc, PreTranslateMessageWalksFromAGrandchildUpToTheMainWindow) {
  CWinApp app;
  CMainWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  app.m_pMainWnd = &main;
  CWnd limit, panel;
  ASSERT_TRUE(limit.Create(nullptr, L"LIMIT", WS_VISIBLE, CRect(0, 0, 100, 100), &main, 200));
  ASSERT_TRUE(panel.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 50, 50), &limit, 0));
  std::vector<UINT> delivered;
  struct Sink : CWnd {
    std::vector<UINT>* out;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m >= WM_USER) out->push_back(m);
      return CWnd::WindowProc(m, w, l);
    }
  };
  Sink sink;
  sink.out = &delivered;
  ASSERT_TRUE(sink.Create(nullptr, L"", WS_VISIBLE, CRect(0, 0, 5, 5), &panel, 0));
  sink.PostMessage(WM_USER + 1);
  sink.PostMessage(WM_USER + 2);
  // A sent message bypasses the pump and reaches WindowProc at once, so WM_USER + 3 is delivered
  // first and main never sees it. WM_USER + 2 is swallowed and never delivered.
  sink.SendMessage(WM_USER + 3);
  // The quit is posted after the queued messages, so the pump dispatches both posts before
  // AfxPumpMessage returns FALSE on WM_QUIT.
  display().Then([] { PostQuitMessage(0); });
  while (AfxPumpMessage()) {
  }
  EXPECT_EQ(main.seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_EQ(delivered, (std::vector<UINT>{WM_USER + 3, WM_USER + 1}));
  EXPECT_EQ(AfxGetMainWnd(), &main);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

class CSplash : public CDialog {
 public:
  CSplash() : CDialog(901) {}
  BOOL OnInitDialog() override {
    // A 3-second timer ends the splash on its own.
    SetTimer(1, 3000, nullptr);
    return TRUE;
  }

 protected:
  afx_msg void OnTimer(UINT_PTR) {
    // The timer is killed before EndDialog so no later tick ends the dialog a second time.
    KillTimer(1);
    EndDialog(IDOK);
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSplash, CDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

// A dialog that hides itself on its first two frame paints, as a program
// does while its device is missing.
class CHidingDlg : public CDialog {
 public:
  explicit CHidingDlg(UINT id) : CDialog(id) {}
  int ncPaints = 0;
  int hidesLeft = 2;
  bool splashRan = false;
  bool visibleDuringSplash = true;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // A nested modal dialog inside the initialisation, ended by its own timer.
    CSplash splash;
    std::uint64_t start = GetTickCount64();
    visibleDuringSplash = IsWindowVisible();
    // True only when the splash ended with IDOK and at least 3000 ms passed, which proves the
    // timer ended it.
    splashRan = splash.DoModal() == IDOK && GetTickCount64() - start >= 3000;
    return TRUE;
  }

 protected:
  // The first two frame paints hide the dialog instead of painting; later ones paint normally
  // through Default().
  afx_msg void OnNcPaint() {
    ++ncPaints;
    if (hidesLeft > 0) {
      --hidesLeft;
      ShowWindow(SW_HIDE);
      return;
    }
    Default();
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CHidingDlg, CDialog)
ON_WM_NCPAINT()
END_MESSAGE_MAP()

TEST_F(Mfc, DoModalWithANestedModalDialogInOnInitDialogAndShowOnIdle) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_SETFONT | DS_FIXEDSYS;
  t.exStyle = WS_EX_APPWINDOW;
  t.cx = 320;
  t.cy = 200;
  vq::RegisterDialogTemplate(900, t);
  DialogTemplate s;
  s.style = WS_POPUP | WS_SYSMENU;  // not visible: the modal loop shows it
  s.cx = 100;
  s.cy = 50;
  vq::RegisterDialogTemplate(901, s);
  CHidingDlg dlg(900);
  bool checked = false;
  // ThenWhen waits until the nested splash has finished before running the checks.
  display().ThenWhen([&] { return dlg.splashRan; },
                     [&] {
                       // Back in the main dialog's own loop, after its first idle.
                       checked = true;
                       EXPECT_TRUE(dlg.splashRan);
                       EXPECT_FALSE(dlg.visibleDuringSplash);
                       EXPECT_EQ(dlg.ncPaints, 2) << "one on the template's show, one on the modal loop's show at idle";
                       EXPECT_FALSE(dlg.IsWindowVisible());
                       dlg.SendMessage(WM_COMMAND, IDCANCEL, 0);  // MFC's default: end as Cancel
                     });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(checked);
  EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Mfc, QuitEndsDoModalAndIsPostedAgainForTheOuterLoop) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 50;
  t.cy = 50;
  vq::RegisterDialogTemplate(902, t);
  CDialog dlg(902);
  // Posting a quit inside DoModal ends it with -1. WM_QUIT is posted again, so the outer queue
  // still holds it afterwards.
  display().Then([] { AfxPostQuitMessage(0); });
  EXPECT_EQ(dlg.DoModal(), -1);
  MSG m;
  ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
}

TEST_F(Mfc, DoModalDisablesTheMainWindowAndEndsOnClose) {
  CWinApp app;
  CWnd main;
  ASSERT_TRUE(main.CreateEx(0, nullptr, L"", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
  app.m_pMainWnd = &main;
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 50;
  t.cy = 50;
  vq::RegisterDialogTemplate(903, t);
  CDialog dlg(903);  // no parent: the main window owns it
  display().Then([&] {
    EXPECT_FALSE(main.IsWindowEnabled());
    EXPECT_EQ(::GetParent(dlg.m_hWnd), main.m_hWnd);
    // The default WM_CLOSE handling ends the dialog as IDCANCEL. The main window is then enabled
    // again and active.
    dlg.PostMessage(WM_CLOSE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  EXPECT_TRUE(main.IsWindowEnabled());
  EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(Mfc, AfxBeginThreadSuspendedWaitsForResume) {
  // It is static so the lambda needs no capture and converts to the plain function pointer
  // AfxBeginThread takes.
  static std::atomic<int> ran{0};
  ran = 0;
  auto proc = [](LPVOID p) -> UINT {
    ran = *static_cast<int*>(p);
    return 0;
  };
  int value = 5;
  CWinThread* t = AfxBeginThread(proc, &value, 0, 0, CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  // With auto-delete off, the object outlives the thread, so m_hThread can be waited on and the
  // test deletes it.
  t->m_bAutoDelete = FALSE;
  // A 50 ms timeout shows the suspended thread has not run.
  EXPECT_EQ(WaitForSingleObject(t->m_hThread, 50), WAIT_TIMEOUT);
  EXPECT_EQ(ran.load(), 0);
  t->ResumeThread();
  EXPECT_EQ(WaitForSingleObject(t->m_hThread, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(ran.load(), 5);
  delete t;
}

class CRefusingApp : public CWinApp {
 public:
  int exits = 0;
  // Refusing to start still leads AfxWinMain to call ExitInstance once and return 0.
  BOOL InitInstance() override { return FALSE; }
  int ExitInstance() override {
    ++exits;
    return CWinApp::ExitInstance();
  }
};

TEST_F(Mfc, RefusedStartRunsExitInstance) {
  CRefusingApp app;
  EXPECT_EQ(AfxWinMain(), 0);
  EXPECT_EQ(app.exits, 1);
}

}  // namespace
