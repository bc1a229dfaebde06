// The window layer's device notifications and the shell's tray icons.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/shell/tray.h"
#include "platform/user/dbt.h"
#include "platform/user/winuser.h"
#include "tests/device_events/events_fixture.h"

using namespace vq::test;

namespace {

// One WM_DEVICECHANGE as RecordingProc saw it: the event from wParam, the type and class taken
// from the broadcast in lParam, and how it was delivered (on which thread, and whether by a sent
// message).
struct Notice {
  WPARAM event;
  DWORD type;
  bool hidClass;
  std::wstring name;
  bool onUiThread;
  bool inSend;
};

// While null, RecordingProc records nothing and passes WM_DEVICECHANGE on to DefWindowProcW; tests
// set it only around their own notices.
std::vector<Notice>* g_notices = nullptr;
// Set by PlugOnInit once the dialog exists and cleared by the test after the dialog returns; while
// set, each recorded notice posts IDOK to it.
HWND g_dialog = nullptr;
DWORD g_uiThread = 0;

// The notice is recorded while the message is being handled, so onUiThread and inSend describe how
// the layer delivered it, not how it was later read.
LRESULT CALLBACK RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DEVICECHANGE && g_notices) {
    const auto* b = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(l);
    g_notices->push_back({w, b->dbcc_devicetype, IsEqualGUID(b->dbcc_classguid, GUID_DEVINTERFACE_HID), b->dbcc_name,
                          GetCurrentThreadId() == g_uiThread, InSendMessage() != FALSE});
    // Ending the dialog from here makes DialogBoxIndirectParamW return only after an arrival has
    // reached the window; without it the modal loop would never end.
    if (g_dialog) PostMessageW(g_dialog, WM_COMMAND, IDOK, 0);
    return TRUE;
  }
  return DefWindowProcW(h, m, w, l);
}

// The layer's notices and tray icons, with a plain window of the test's
// own in place of the main window.
class Notifications : public EventsTest {
 protected:
  // hWnd_ is a visible popup on a DefWindowProcW class, used as the tray icons' owner; tray_ holds
  // a ready icon record that tests copy and change.
  void SetUp() override {
    EventsTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"TrayOwner";
    RegisterClassW(&wc);
    hWnd_ = CreateWindowExW(0, L"TrayOwner", L"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
    tray_.cbSize = NOTIFYICONDATAW_V3_SIZE;
    tray_.hWnd = hWnd_;
    tray_.uID = kTrayId;
    tray_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    tray_.uCallbackMessage = WM_TRAY_NOTIFY;
    wcscpy(tray_.szTip, L"VQ318 Gaming Mouse");
  }
  HWND hWnd_ = nullptr;
  NOTIFYICONDATAW tray_{};

  // The static flag registers NoticeRecorder once per process, since later tests reuse the class;
  // each call still makes a new hidden window.
  HWND MakeRecorder() {
    static bool registered = false;
    if (!registered) {
      registered = true;
      WNDCLASSW wc{};
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = L"NoticeRecorder";
      RegisterClassW(&wc);
    }
    return CreateWindowExW(0, L"NoticeRecorder", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  // A filter for HID device interfaces; the registration test changes only its type or size to
  // make each bad case.
  static DEV_BROADCAST_DEVICEINTERFACE_W HidFilter() {
    DEV_BROADCAST_DEVICEINTERFACE_W f{};
    f.dbcc_size = sizeof(f);
    f.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    f.dbcc_classguid = GUID_DEVINTERFACE_HID;
    return f;
  }
};

// Filled by CatchTrayProc with each WM_TRAY_NOTIFY's wParam and lParam, in arrival order.
std::vector<std::pair<WPARAM, LPARAM>>* g_clicks = nullptr;
LRESULT CALLBACK CatchTrayProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TRAY_NOTIFY && g_clicks) g_clicks->push_back({w, l});
  return DefWindowProcW(h, m, w, l);
}

// The bus comes in through the dialog's init parameter; plugging from WM_INITDIALOG makes the
// arrival happen while the dialog's modal loop is running.
INT_PTR CALLBACK PlugOnInit(HWND dlg, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_INITDIALOG) {
    g_dialog = dlg;
    reinterpret_cast<vq::sim::Bus*>(l)->Plug(std::make_shared<vq::sim::Mouse>());
    return TRUE;
  }
  if (m == WM_COMMAND && LOWORD(w) == IDOK) {
    EndDialog(dlg, IDOK);
    return TRUE;
  }
  return FALSE;
}

TEST_F(Notifications, ArrivalsReachTheWindowOnItsThreadInsideAModalLoopUntilUnregistered) {
  std::vector<Notice> notices;
  g_notices = &notices;
  g_uiThread = GetCurrentThreadId();
  HWND recorder = MakeRecorder();
  DEV_BROADCAST_DEVICEINTERFACE_W filter = HidFilter();
  HDEVNOTIFY handle = RegisterDeviceNotificationW(recorder, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
  ASSERT_NE(handle, nullptr);

  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE;
  t.cx = 50;
  t.cy = 30;
  // recorder owns the dialog, and the result is IDOK only if RecordingProc's posted command
  // reached it.
  EXPECT_EQ(DialogBoxIndirectParamW(nullptr, &t, recorder, PlugOnInit, reinterpret_cast<LPARAM>(&bus_)), IDOK);
  g_dialog = nullptr;
  NoticesDelivered();
  ASSERT_EQ(notices.size(), 2u) << "one notice per interface of the mouse";
  for (const Notice& n : notices) {
    EXPECT_EQ(n.event, DBT_DEVICEARRIVAL);
    EXPECT_EQ(n.type, DBT_DEVTYP_DEVICEINTERFACE);
    EXPECT_TRUE(n.hidClass);
    EXPECT_NE(n.name.find(L"VID_04D9&PID_A165"), std::wstring::npos) << n.name;
    // The notices must come on the thread that created the window, and as sent rather than posted
    // messages.
    EXPECT_TRUE(n.onUiThread);
    EXPECT_TRUE(n.inSend);
  }

  // The second call must fail because the handle was already released by the first.
  EXPECT_TRUE(UnregisterDeviceNotification(handle));
  EXPECT_FALSE(UnregisterDeviceNotification(handle));
  // After unregistering, a new arrival must add nothing: the count stays at the two from the
  // dialog.
  bus_.Plug(mouse_);
  NoticesDelivered();
  EXPECT_EQ(notices.size(), 2u);
  g_notices = nullptr;
}

TEST_F(Notifications, RegistrationFailsForWhatCannotBeNotified) {
  HWND recorder = MakeRecorder();
  DEV_BROADCAST_DEVICEINTERFACE_W good = HidFilter();
  DEV_BROADCAST_DEVICEINTERFACE_W handleType = HidFilter();
  handleType.dbcc_devicetype = DBT_DEVTYP_HANDLE;
  DEV_BROADCAST_DEVICEINTERFACE_W tooSmall = HidFilter();
  // Only the header's size, smaller than the interface filter the type claims.
  tooSmall.dbcc_size = sizeof(DEV_BROADCAST_HDR);
  struct Case {
    HANDLE recipient;
    DEV_BROADCAST_DEVICEINTERFACE_W* filter;
    DWORD flags;
    DWORD error;
  } cases[] = {
      {reinterpret_cast<HANDLE>(0x1234), &good, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_WINDOW_HANDLE},
      {recorder, &good, DEVICE_NOTIFY_SERVICE_HANDLE, ERROR_INVALID_PARAMETER},
      {recorder, nullptr, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_PARAMETER},
      {recorder, &handleType, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_DATA},
      {recorder, &tooSmall, DEVICE_NOTIFY_WINDOW_HANDLE, ERROR_INVALID_DATA},
  };
  for (const Case& c : cases) {
    // Each case is told apart in failure output by the error it expects.
    SCOPED_TRACE(c.error);
    EXPECT_EQ(RegisterDeviceNotificationW(c.recipient, c.filter, c.flags), nullptr);
    // GetLastError is read right after the failing call, before anything else can change it.
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST_F(Notifications, TrayIconsAddModifyDeleteWithBalloonsRecordedAndClicksPosted) {
  NOTIFYICONDATAW nid = tray_;
  // Modify fails while no icon with this window and id exists; add then succeeds once, and a
  // second add of the same pair fails.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid)) << "no icon yet";
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &nid));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_ADD, &nid)) << "added twice";
  std::vector<vq::TrayIcon> icons = vq::TrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, L"VQ318 Gaming Mouse");
  EXPECT_EQ(icons[0].uCallbackMessage, WM_TRAY_NOTIFY);

  // NIF_INFO makes the modify carry the balloon text, title, icon flag and timeout.
  nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO;
  wcscpy(nid.szInfo, L"Switch to macro key2");
  wcscpy(nid.szInfoTitle, L"Info");
  nid.dwInfoFlags = NIIF_INFO;
  nid.uTimeout = 5000;
  EXPECT_TRUE(Shell_NotifyIconW(NIM_MODIFY, &nid));
  std::vector<vq::TrayBalloon> balloons = vq::TrayBalloons();
  ASSERT_EQ(balloons.size(), 1u);
  EXPECT_EQ(balloons[0].text, L"Switch to macro key2");
  EXPECT_EQ(balloons[0].title, L"Info");
  EXPECT_EQ(balloons[0].timeoutMs, 5000u);

  // The callback comes posted, id in wParam and the mouse message in lParam.
  std::vector<std::pair<WPARAM, LPARAM>> clicks;
  g_clicks = &clicks;
  // Subclassing replaces the DefWindowProcW from SetUp, so tray callbacks to hWnd_ are caught.
  SetWindowLongPtrW(hWnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CatchTrayProc));
  EXPECT_TRUE(vq::ClickTrayIcon(hWnd_, kTrayId, WM_LBUTTONDBLCLK));
  // Nothing arrives before Pump, which shows the callback is posted, not sent.
  EXPECT_TRUE(clicks.empty());
  Pump();
  EXPECT_EQ(clicks, (std::vector<std::pair<WPARAM, LPARAM>>{{kTrayId, WM_LBUTTONDBLCLK}}));
  g_clicks = nullptr;

  EXPECT_TRUE(Shell_NotifyIconW(NIM_DELETE, &nid));
  EXPECT_FALSE(Shell_NotifyIconW(NIM_DELETE, &nid));
  wcscpy(nid.szInfo, L"lost");
  // Once the icon is deleted, a modify with a new balloon fails and records no balloon.
  EXPECT_FALSE(Shell_NotifyIconW(NIM_MODIFY, &nid));
  EXPECT_EQ(vq::TrayBalloons().size(), 1u) << "a balloon without its icon is not shown";
  // A click on a deleted icon also fails.
  EXPECT_FALSE(vq::ClickTrayIcon(hWnd_, kTrayId, WM_LBUTTONDBLCLK));
}

}  // namespace
