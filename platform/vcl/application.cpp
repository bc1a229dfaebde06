#include <vector>

#include "platform/vcl/forms.h"

namespace {

// The application's visible, enabled top-level windows of this thread.
std::vector<HWND> TaskWindows() {
  std::vector<HWND> windows;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (IsWindowVisible(h) && IsWindowEnabled(h) && TWinControl::FromHandle(h)) windows.push_back(h);
  return windows;
}

}  // namespace

// Made once and never deleted: windows may outlive static destruction order.
TApplication* Application = new TApplication;

TApplication::TApplication()
    : TComponent(nullptr),
      Title([] { return vq::ApplicationTitle(); }, [](const std::wstring& v) { vq::SetApplicationTitle(v); }) {}

TApplication::~TApplication() = default;

void TApplication::Initialize() {
  MSG m;
  PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE);  // the UI thread's queue exists from here on
}

void TApplication::Run() {
  if (mainForm_) mainForm_->Show();
  while (!terminated_) HandleMessage();
}

bool TApplication::HandleMessage() {
  MSG m;
  if (!GetMessageW(&m, nullptr, 0, 0)) {
    terminated_ = true;
    return false;
  }
  TranslateMessage(&m);
  DispatchMessageW(&m);
  return true;
}

void TApplication::ProcessMessages() {
  MSG m;
  while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      terminated_ = true;
      return;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
}

void TApplication::Terminate() {
  terminated_ = true;
  PostQuitMessage(0);
}

int TApplication::MessageBox(const wchar_t* Text, const wchar_t* Caption, int Flags) {
  HWND active = GetActiveWindow();
  // The box has no owner: the application's windows wait while it is open,
  // and stay-on-top forms step back so that it shows above them.
  const std::vector<HWND> disabled = TaskWindows();
  std::vector<HWND> topmost;
  for (HWND h : disabled) {
    if (GetWindowLongPtrW(h, GWL_EXSTYLE) & WS_EX_TOPMOST) {
      topmost.push_back(h);
      SetWindowPos(h, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    EnableWindow(h, FALSE);
  }
  const int result = ::MessageBoxW(nullptr, Text, Caption, static_cast<UINT>(Flags));
  for (HWND h : disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  for (HWND h : topmost)
    if (IsWindow(h)) SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  if (active && IsWindow(active)) SetActiveWindow(active);
  return result;
}

void TApplication::ResetForTesting() {
  DestroyComponents();
  mainForm_ = nullptr;
  terminated_ = false;
}
