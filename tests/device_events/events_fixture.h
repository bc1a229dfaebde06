// VQ318's main window on the program fixture (headless display, virtual
// clock, a program folder of its own, every global reset), the
// application's main window (AfxGetMainWnd) while it lives, with the
// simulated mouse on an in-process bus.  The program folder holds one
// profile "P": str0.ini, and config0.bin holding only its flag byte, so
// that reading it changes no byte of g_Profile; no skins.  The test records
// every WM_DEVICE_EVENT the window handles, with whether the tray icon
// existed then, by watching the window's procedure.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/main_window.h"
#include "device/device_events.h"
#include "device/hid_device.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/hid/backend.h"
#include "platform/ini/ini.h"
#include "platform/shell/tray.h"
#include "platform/user/winuser.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "sim/bus.h"
#include "sim/mouse.h"
#include "tests/support/program_fixture.h"
#include "tests/support/temp_files.h"
#include "tests/support/window_kit.h"
#include "texts/ui_text_table.h"

namespace vq::test {

struct HandledEvent {
  WPARAM type;
  LPARAM value;
  bool trayIconPresent;
  bool operator==(const HandledEvent&) const = default;
};

inline constexpr UINT kTrayId = TRAY_ICON_ID;

// The main window with its protected start-up duties reachable by the test.
class TestMainWindow : public CMouseConfigurationDlg {
 public:
  using CMouseConfigurationDlg::InitDeviceLink;
};

class EventsTest : public ProgramTest {
 protected:
  explicit EventsTest(ProgramFiles files = ProgramFiles::kNone) : ProgramTest(files) {}

  void SetUp() override {
    ProgramTest::SetUp();
    bus_.AttachToHidLayer();
    Current() = this;
    // The program folder: one profile, whose strings file names button 1.
    const std::wstring str = folder_.WFile("str.ini");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"P", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", L"1", str.c_str());
    WritePrivateProfileStringW(L"Profile", L"Item0", L"P", str.c_str());
    WritePrivateProfileStringW(L"Setting-EN", L"Item1", L"Click", folder_.WFile("str0.ini").c_str());
    vq::test::WriteBytes(folder_.File("config0.bin"), std::string(1, '\x01'));
    g_UiTextTable[UI_TEXT_CAPTION_SECTION] = L"Setting-EN";
  }

  void TearDown() override {
    vq::EndEventReaderThread();
    if (dlg_ && dlg_->m_hDevNotify) UnregisterDeviceNotification(dlg_->m_hDevNotify);
    NoticesDelivered();
    CloseMainWindow();
    DestroyTopWindows();
    bus_.DetachFromHidLayer();
    Current() = nullptr;
    ProgramTest::TearDown();
  }

  // The main window made as the program makes it (its template, its
  // initialisation), watched from here on.  Its result is the
  // initialisation's.
  BOOL Start() {
    dlg_ = std::make_unique<TestMainWindow>();
    const BOOL created = dlg_->Create(IDD_MOUSECONFIGURATION_DIALOG);
    hMain_ = dlg_->m_hWnd;
    // The application's main window, as the program's start makes it.
    if (CWinApp* app = AfxGetApp()) app->m_pMainWnd = dlg_.get();
    if (hMain_) {
      s_original =
          reinterpret_cast<WNDPROC>(SetWindowLongPtrW(hMain_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WatchProc)));
    }
    return created && hMain_ != nullptr && g_ovRead.hEvent != nullptr && dlg_->m_hDevNotify != nullptr;
  }

  // The window goes without its destroy handler, which ends the process.
  void CloseMainWindow() {
    if (!dlg_) return;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == dlg_.get()) app->m_pMainWnd = nullptr;
    HWND h = dlg_->Detach();
    if (h) {
      SetWindowLongPtrW(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
      DestroyWindow(h);
    }
    dlg_.reset();
    hMain_ = nullptr;
  }

  // Every change notice so far has been handled (they come by cross-thread
  // sends, so the UI thread keeps answering while it waits).
  static void NoticesDelivered() {
    std::atomic<bool> flushed{false};
    std::thread waiter([&] {
      vq::hid::FlushInterfaceChanges();
      flushed = true;
    });
    PumpUntil([&] { return flushed.load(); });
    waiter.join();
    Pump();
  }
  bool TrayIconPresent() const { return vq::TrayIconExists(hMain_, kTrayId); }
  // The UI thread has a message sent to it waiting (it is not answered here).
  static bool SendWaiting(int limitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }
  // Runs of LoadCurrentProfile so far: each reads the profile file.
  static int ProfileLoads(const vq::DebugCapture& debug) {
    int n = 0;
    for (const std::wstring& text : debug.Lines()) n += text.find(L"Read Size is: 0") != std::wstring::npos;
    return n;
  }

  static EventsTest*& Current() {
    static EventsTest* current = nullptr;
    return current;
  }
  static inline WNDPROC s_original = nullptr;
  static LRESULT CALLBACK WatchProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    EventsTest* self = Current();
    if (self && hWnd == self->hMain_ && msg == WM_DEVICE_EVENT)
      self->events_.push_back({wp, lp, self->TrayIconPresent()});
    return CallWindowProcW(s_original, hWnd, msg, wp, lp);
  }

  vq::sim::Bus bus_;
  std::shared_ptr<vq::sim::Mouse> mouse_ = std::make_shared<vq::sim::Mouse>();
  std::unique_ptr<TestMainWindow> dlg_;
  HWND hMain_ = nullptr;
  std::vector<HandledEvent> events_;
};

}  // namespace vq::test
