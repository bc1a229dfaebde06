// The VCL veneer on the headless display: closures and ownership, timers
// under the virtual clock, a form made from its description, its caption
// strip, its events and its close, the progress bar, and the application's
// message box over a stay-on-top form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/vcl.h"
#include "tests/support/window_kit.h"

namespace {

using vq::test::PumpUntil;
using vq::test::WaitVirtual;

// clang-format off
const TFormResource kTestForm = {
    L"TTestForm", L"TestForm", L"Test form", 300, 120, bsToolWindow, false, fsStayOnTop, poDesktopCenter,
    {
        {TComponentKind::ProgressBar, L"Bar", L"", 0, 0, 300, 26, alTop, true, false, true, 2, true},
        {TComponentKind::StaticText, L"Status", L"ready", 0, 0, 300, 20, alTop},
        {TComponentKind::LabeledEdit, L"Field", L"Value:", 80, 70, 60, 24, alNone, true, true, false},
        {TComponentKind::Button, L"On", L"On", 160, 66, 60, 29},
        {TComponentKind::Button, L"Off", L"Off", 230, 66, 60, 29, alNone, false},
        {TComponentKind::Timer, L"Tick", L"", 0, 0, 0, 0, alNone, false},
    }};
// clang-format on

class TTestForm : public TForm {
 public:
  // Builds the form from kTestForm; the accessors look components up by name through Find, which
  // gives nullptr for a missing name or one of another kind.
  explicit TTestForm(TComponent* owner) : TForm(owner, kTestForm) {}
  TProgressBar* Bar() { return Find<TProgressBar>(L"Bar"); }
  TButton* On() { return Find<TButton>(L"On"); }
  TButton* Off() { return Find<TButton>(L"Off"); }
};

class VclTest : public ::testing::Test {
 protected:
  // Resets the global Application, then pumps so messages it leaves queued run before the next
  // test.
  void TearDown() override {
    Application->ResetForTesting();
    vq::test::Pump();
  }
  vq::test::HeadlessScreen screen;
};

// A component that says when it goes.
class Noted : public TComponent {
 public:
  // Records its name into gone when destroyed; gone is held by reference, so the vector must
  // outlive every Noted.
  Noted(TComponent* owner, std::vector<std::wstring>& gone, std::wstring name) : TComponent(owner), gone_(gone) {
    Name = std::move(name);
  }
  ~Noted() override { gone_.push_back(Name); }

 private:
  std::vector<std::wstring>& gone_;
};

struct Target {
  int calls = 0;
  TObject* sender = nullptr;
  void Handler(TObject* Sender) {
    ++calls;
    sender = Sender;
  }
};

TEST_F(VclTest, ClosuresBindMethodsAndOwnersDeleteWhatTheyOwnLastFirst) {
  Target target;
  TNotifyEvent event;
  // A default TNotifyEvent is empty and tests false; assigning nullptr empties it again.
  EXPECT_FALSE(event);
  event = TNotifyEvent(&target, &Target::Handler);
  ASSERT_TRUE(event);
  TObject sender;
  event(&sender);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(target.sender, &sender);
  int lambdaCalls = 0;
  event = [&](TObject*) { ++lambdaCalls; };
  event(nullptr);
  EXPECT_EQ(lambdaCalls, 1);
  event = nullptr;
  EXPECT_FALSE(event);

  std::vector<std::wstring> gone;
  auto* owner = new Noted(nullptr, gone, L"owner");
  new Noted(owner, gone, L"first");
  auto* second = new Noted(owner, gone, L"second");
  new Noted(second, gone, L"inner");
  new Noted(owner, gone, L"third");
  EXPECT_EQ(owner->FindComponent(L"second"), second);
  EXPECT_EQ(owner->FindComponent(L"inner"), nullptr) << "only its own components";
  EXPECT_EQ(owner->ComponentCount(), 3);
  // ~Noted's body runs before TComponent's destructor frees the owned components, which is why the
  // owner's name is recorded before theirs.
  delete owner;
  // Each goes before what it owns; what an owner owns goes last made first.
  EXPECT_EQ(gone, (std::vector<std::wstring>{L"owner", L"third", L"second", L"inner", L"first"}));
}

TEST_F(VclTest, TimersFireOnTheVirtualClockAndStartAgainWhenSet) {
  TTimer timer(nullptr);
  std::vector<std::uint64_t> fired;
  // Timestamps are taken on the virtual clock, so each fire time is exact.
  const std::uint64_t start = GetTickCount64();
  timer.OnTimer = [&](TObject* sender) {
    EXPECT_EQ(sender, &timer);
    fired.push_back(GetTickCount64() - start);
  };
  timer.Enabled = false;
  timer.Interval = 200;
  WaitVirtual(500);
  EXPECT_TRUE(fired.empty()) << "disabled";
  timer.Enabled = true;
  // Enabled at 500, the timer fires at 500 + 200 = 700 and 900 before the wait ends at 950.
  WaitVirtual(450);
  EXPECT_EQ(fired, (std::vector<std::uint64_t>{700, 900}));
  // Setting the interval (even the same one) starts the count again.
  WaitVirtual(100);
  // Set at 1050: without the restart it would fire at 1100, so still two fires at 1200 shows the
  // count began again, and the next comes at 1250.
  timer.Interval = 200;
  WaitVirtual(150);
  EXPECT_EQ(fired.size(), 2u);
  WaitVirtual(50);
  EXPECT_EQ(fired.back(), 1250u);
  timer.Interval = 0;
  WaitVirtual(1000);
  EXPECT_EQ(fired.size(), 3u) << "an interval of 0 stops it";
}

TEST_F(VclTest, AFormIsMadeFromItsDescription) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  // The first form created becomes the main form.
  EXPECT_EQ(Application->MainForm(), form);
  EXPECT_EQ(form->Name, L"TestForm");
  form->Show();
  HWND h = form->Handle();
  wchar_t cls[32] = {};
  GetClassNameW(h, cls, 32);
  EXPECT_STREQ(cls, L"TTestForm");
  EXPECT_EQ(form->ClientWidth(), 300);
  EXPECT_EQ(form->ClientHeight(), 120);
  RECT r;
  GetWindowRect(h, &r);
  // One border pixel on each side turns the 300 client width into 302; the height adds the caption
  // strip and the same two pixels.
  EXPECT_EQ(r.right - r.left, 302);
  EXPECT_EQ(r.bottom - r.top, 120 + TForm::kCaptionHeight + 2);
  // poDesktopCenter on the 1920 x 1080 screen: left is (1920 - 302) / 2 = 809, and top centres the
  // full window height the same way.
  EXPECT_EQ(r.left, (1920 - 302) / 2);
  EXPECT_EQ(r.top, (1080 - (r.bottom - r.top)) / 2);
  // fsStayOnTop maps to WS_EX_TOPMOST, and bsToolWindow to WS_EX_TOOLWINDOW without a system menu.
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(h, GWL_STYLE) & WS_SYSMENU);

  // alTop stacks the full width; the rest keep their places.
  TProgressBar* bar = form->Bar();
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->Left(), 0);
  EXPECT_EQ(bar->Top(), 0);
  EXPECT_EQ(bar->Width(), 300);
  auto* status = form->Find<TStaticText>(L"Status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->Top(), 26);
  EXPECT_EQ(status->Caption(), L"ready");
  auto* field = form->Find<TLabeledEdit>(L"Field");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->Left(), 80);
  EXPECT_EQ(field->Top(), 70);
  EXPECT_TRUE(field->ReadOnly());
  EXPECT_EQ(field->EditLabel->Caption(), L"Value:");
  // The label ends at 77, and its vertical middle sits at 70 + 12, half of the edit's 24-pixel
  // height.
  EXPECT_EQ(field->EditLabel->Left() + field->EditLabel->Width(), 80 - 3) << "3 pixels left of the edit";
  EXPECT_NEAR(field->EditLabel->Top() + field->EditLabel->Height() / 2.0, 70 + 12, 1.0) << "centred on the edit";
  EXPECT_TRUE(form->On()->Enabled);
  EXPECT_FALSE(form->Off()->Enabled);
  EXPECT_FALSE(form->Find<TTimer>(L"Tick")->Enabled);
  EXPECT_EQ(form->Find<TButton>(L"Tick"), nullptr) << "a name of another kind";

  // A read-only edit refuses what is typed.
  field->Text = L"12";
  // Text set by code is kept; only the typed 34 is refused.
  vq::test::Click(field->Handle());
  vq::test::Type(L"34");
  EXPECT_EQ(field->Text(), L"12");

  // The caption strip: its colour and the title drawn on it.
  const COLORREF strip = vq::test::PixelAt({r.right - 4, r.top + 4});
  // Read 4 pixels inside the window's top-right corner, on the caption strip.
  EXPECT_EQ(strip, RGB(111, 41, 41));
  const RECT title{r.left + 1, r.top + 1, r.left + 80, r.top + 1 + TForm::kCaptionHeight};
  // More than 20 bright pixels in the left part of the strip show the title was drawn.
  EXPECT_GT(vq::test::CountPixels(title, [](COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) > 200; }), 20);
  vq::test::SaveScreenshot("form");
}

TEST_F(VclTest, ButtonsRaiseOnClickOnlyWhileEnabledAndTheCaptionStripMovesTheForm) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  int on = 0, off = 0;
  form->On()->OnClick = [&](TObject* sender) {
    EXPECT_EQ(sender, form->On());
    ++on;
  };
  form->Off()->OnClick = [&](TObject*) { ++off; };
  // Clicks go through the real controls; the disabled Off swallows its click, so off stays 0 until
  // Enabled is set.
  vq::test::Click(form->On()->Handle());
  vq::test::Click(form->Off()->Handle());
  EXPECT_EQ(on, 1);
  EXPECT_EQ(off, 0) << "disabled";
  form->Off()->Enabled = true;
  vq::test::Click(form->Off()->Handle());
  EXPECT_EQ(off, 1);
  form->On()->Caption = L"Again";
  EXPECT_EQ(form->On()->Caption(), L"Again");

  RECT before;
  GetWindowRect(form->Handle(), &before);
  // Press near the top of the window, on the caption strip; the Then step runs inside the move
  // loop, moving the pointer by (100, 50) and releasing.
  screen.display().MoveTo({before.left + 150, before.top + 10});
  screen.display().ButtonDown();
  screen.display().Then([&] {
    screen.display().MoveTo({before.left + 250, before.top + 60});
    screen.display().ButtonUp();
  });
  vq::test::Pump();  // the move loop runs inside this pump and takes the scripted step
  RECT after;
  GetWindowRect(form->Handle(), &after);
  EXPECT_EQ(after.left - before.left, 100);
  EXPECT_EQ(after.top - before.top, 50);
  // The client area does not move the form.
  vq::test::Drag({after.left + 150, after.top + 60}, {after.left + 250, after.top + 90});
  RECT still;
  GetWindowRect(form->Handle(), &still);
  // The drag started 60 pixels down, in the client area, so the left edge stays.
  EXPECT_EQ(still.left, after.left);
}

TEST_F(VclTest, ActivationAndClose) {
  TTestForm* main = nullptr;
  TTestForm* second = nullptr;
  Application->CreateForm(main);
  Application->CreateForm(second);
  EXPECT_EQ(Application->MainForm(), main);
  int activations = 0;
  main->OnActivate = [&](TObject*) { ++activations; };
  main->Show();
  EXPECT_EQ(activations, 1);
  second->Show();
  SetActiveWindow(main->Handle());
  EXPECT_EQ(activations, 2) << "each time it becomes active";

  // Another form hides or stays as its OnClose says.
  TCloseAction next = caNone;
  int closes = 0;
  // A non-main form's close starts with caHide; the handler replaces it with next, so caNone keeps
  // the form shown and caHide hides it.
  second->OnClose = [&](TObject* sender, TCloseAction& action) {
    EXPECT_EQ(sender, second);
    EXPECT_EQ(action, caHide);
    action = next;
    ++closes;
  };
  second->Close();
  EXPECT_TRUE(second->Visible) << "caNone keeps it";
  next = caHide;
  PostMessageW(second->Handle(), WM_CLOSE, 0, 0);
  vq::test::Pump();
  EXPECT_EQ(closes, 2);
  EXPECT_FALSE(second->Visible);
  EXPECT_FALSE(Application->Terminated());

  // The main form's close ends the application.
  main->Close();
  EXPECT_TRUE(Application->Terminated());
  MSG m;
  EXPECT_TRUE(PeekMessageW(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message ends Run's loop";
}

TEST_F(VclTest, TheProgressBarKeepsItsPositionInItsRangeAndDrawsIt) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  TProgressBar* bar = form->Bar();
  EXPECT_EQ(bar->Min, 0);
  EXPECT_EQ(bar->Max, 100);
  bar->Max = 16;
  // Position is clamped into [Min, Max]: 20 becomes 16 and -3 becomes 0.
  bar->Position = 20;
  EXPECT_EQ(bar->Position, 16);
  bar->Position = -3;
  EXPECT_EQ(bar->Position, 0);
  bar->Position = 4;
  // FilledWidth is inner * Position / Max; with a border width of 2, inner is 300 - 6 = 294 and 4
  // of 16 fills 294 * 4 / 16 = 73 pixels.
  const int inner = 300 - 2 * (bar->BorderWidth() + 1);
  EXPECT_EQ(bar->FilledWidth(), inner * 4 / 16);
  // Filled on the left, the trough on the right, the face in the border.
  EXPECT_EQ(vq::test::PixelOf(bar->Handle(), {10, 13}), RGB(196, 52, 40));
  EXPECT_EQ(vq::test::PixelOf(bar->Handle(), {250, 13}), RGB(32, 32, 32));
  EXPECT_EQ(vq::test::PixelOf(bar->Handle(), {1, 13}), GetSysColor(COLOR_BTNFACE));
  // Lowering Max below the position pulls it down to 2, which fills the whole inner width.
  bar->Max = 2;
  EXPECT_EQ(bar->Position, 2) << "the range moved under it";
  EXPECT_EQ(bar->FilledWidth(), inner);
  vq::test::SaveScreenshot("progress");
}

TEST_F(VclTest, TheApplicationsMessageBoxShowsAboveAStayOnTopFormWithoutAnOwner) {
  TTestForm* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  HWND h = form->Handle();
  bool formDisabled = false, boxOnTop = false, boxOwned = true;
  std::wstring caption = L"?";
  // Runs inside the message box's modal loop: it reads the state while the box is up, then presses
  // Enter to close it with IDOK.
  screen.display().Then([&] {
    HWND box = GetActiveWindow();
    formDisabled = !IsWindowEnabled(h);
    // GetTopWindow(nullptr) is the topmost window, so the box must sit above the stay-on-top form.
    boxOnTop = GetTopWindow(nullptr) == box;
    boxOwned = GetWindow(box, GW_OWNER) != nullptr;
    wchar_t text[32] = {};
    GetWindowTextW(box, text, 32);
    caption = text;
    vq::test::SaveScreenshot("box");
    screen.display().Key(VK_RETURN);
  });
  EXPECT_EQ(Application->MessageBox(L"Plug-In Device !", L"", MB_OK), IDOK);
  EXPECT_TRUE(formDisabled);
  EXPECT_TRUE(boxOnTop);
  EXPECT_FALSE(boxOwned);
  EXPECT_EQ(caption, L"");
  // After the box closes, the form is enabled, still topmost and active again.
  EXPECT_TRUE(IsWindowEnabled(h));
  EXPECT_TRUE(GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(GetActiveWindow(), h);
}

}  // namespace
