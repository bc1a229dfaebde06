// A main window of the device link on the headless display, with the
// simulated mouse on an in-process bus and the virtual clock.  The window
// forwards WM_DEVICECHANGE to the device link and records every
// WM_DEVICE_EVENT it handles, with whether the tray icon existed then.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "device/device_events.h"
#include "tests/device_channel/channel_fixture.h"
#include "platform/base/clock.h"
#include "platform/base/debug.h"
#include "platform/display/headless.h"
#include "platform/hid/backend.h"
#include "platform/user/winuser.h"
#include "sim/bus.h"
#include "sim/mouse.h"

namespace test {

struct HandledEvent {
  WPARAM type;
  LPARAM value;
  bool trayIconPresent;
  bool operator==(const HandledEvent&) const = default;
};

inline constexpr UINT kTrayId = TRAY_ICON_ID;

class EventsTest : public testing::Test {
 protected:
  void SetUp() override {
    display_ = std::make_shared<vq::HeadlessDisplay>();
    vq::InstallDisplay(display_);
    ResetChannel();
    vq::ResetTray();
    bus_.AttachToHidLayer();
    Current() = this;
    static bool registered = false;
    if (!registered) {
      registered = true;
      WNDCLASSW wc{};
      wc.lpfnWndProc = MainProc;
      wc.lpszClassName = L"EventsMain";
      RegisterClassW(&wc);
    }
    hMain_ = CreateWindowExW(0, L"EventsMain", MAIN_WINDOW_TITLE, WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr,
                             nullptr, nullptr, nullptr);
    tray_ = {};
    tray_.cbSize = NOTIFYICONDATAW_V3_SIZE;
    tray_.hWnd = hMain_;
    tray_.uID = kTrayId;
    tray_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray_.uCallbackMessage = WM_TRAY_NOTIFY;
    wcscpy(tray_.szTip, L"VQ318 Gaming Mouse");
    link_.hWnd = hMain_;
    link_.pTray = &tray_;
    link_.pDevFilter = &filter_;
    link_.LoadCurrentProfile = [this] { calls_.push_back("LoadCurrentProfile"); };
    link_.LoadStrIni = [this] { calls_.push_back("LoadStrIni"); };
  }

  void TearDown() override {
    EndEventReaderThread();
    if (link_.hDevNotify) UnregisterDeviceNotification(link_.hDevNotify);
    NoticesDelivered();
    while (HWND h = GetTopWindow(nullptr)) DestroyWindow(h);
    Pump();
    vq::ResetTray();
    bus_.DetachFromHidLayer();
    ResetChannel();
    Current() = nullptr;
  }

  // The main window's initialisation as far as the device link goes: its
  // duties, then the tray icon added and taken away again without a mouse.
  BOOL Start() {
    const BOOL ok = StartDeviceLink(link_);
    Shell_NotifyIconW(NIM_ADD, &tray_);
    if (!g_bConnected) Shell_NotifyIconW(NIM_DELETE, &tray_);
    return ok;
  }

  static void ResetChannel() {
    ::ResetChannel();
    g_hMainWnd = nullptr;
  }

  static void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  // Runs the UI thread's messages until `done` holds (or a real-time limit).
  static bool PumpUntil(const std::function<bool()>& done, int limitMs = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    for (;;) {
      Pump();
      if (done()) return true;
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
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

  static EventsTest*& Current() {
    static EventsTest* current = nullptr;
    return current;
  }
  static LRESULT CALLBACK MainProc(HWND hWnd, UINT msg, WPARAM wp, LPARAM lp) {
    EventsTest* self = Current();
    if (self && hWnd == self->hMain_) {
      if (msg == WM_DEVICECHANGE) return OnDeviceChange(self->link_, static_cast<UINT>(wp), static_cast<DWORD_PTR>(lp));
      if (msg == WM_DEVICE_EVENT) {
        self->events_.push_back({wp, lp, self->TrayIconPresent()});
        return 0;
      }
    }
    return DefWindowProcW(hWnd, msg, wp, lp);
  }

  vq::ScopedVirtualClock clock_{5000};
  std::shared_ptr<vq::HeadlessDisplay> display_;
  vq::sim::Bus bus_;
  std::shared_ptr<vq::sim::Mouse> mouse_ = std::make_shared<vq::sim::Mouse>();
  HWND hMain_ = nullptr;
  NOTIFYICONDATAW tray_{};
  DEV_BROADCAST_DEVICEINTERFACE_W filter_{};
  MainWindowLink link_;
  std::vector<std::string> calls_;
  std::vector<HandledEvent> events_;
};

}  // namespace test
