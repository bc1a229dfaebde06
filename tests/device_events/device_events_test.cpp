// The main window kept in step with the mouse: start-up queries, the event
// reader, arrivals and removals, through the simulated bus and the window
// layer's notifications.
#include <algorithm>

#include "platform/hid/backend.h"
#include "profile/profile_settings.h"
#include "sim/device.h"
#include "tests/device_events/events_fixture.h"

using namespace vq::test;

namespace {

// The command bytes (c0) the host sent to the command collection, in order.
std::vector<BYTE> CommandsSent(const vq::sim::Device& device) {
  std::vector<BYTE> out;
  for (const auto& e : device.Transcript())
    if (e.kind == vq::sim::ReportKind::SetFeature && e.bytes.size() > 1) out.push_back(e.bytes[1]);
  return out;
}

TEST_F(EventsTest, StartWithTheMouseQueriesItAndTheReaderTurnsOnlyDeviceEventsIntoMessages) {
  mouse_->SetFirmwareVersion(0x02, 0x15);
  mouse_->SetFunctionOptions(0x11, 0x22, 0x33);
  bus_.Plug(mouse_);
  vq::DebugCapture debug;
  ASSERT_TRUE(Start());
  EXPECT_EQ(g_hMainWnd, hMain_);
  EXPECT_TRUE(g_bConnected);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_EQ(CommandsSent(*mouse_), (std::vector<BYTE>{CMD_GET_FIRMWARE_VERSION, CMD_GET_FUNCTION_OPTION}));
  EXPECT_TRUE(debug.Contains(L"FW version:02-15\n"));
  EXPECT_TRUE(debug.Contains(
      L"GetFunctionOption\tRead function option:Buffer[0]83，Buffer[1]11，Buffer[2]22，Buffer[3]33，Buffer[4]00\n"));
  EXPECT_EQ(g_DeviceState.m_abyFunctionOption[0], 0x11);
  EXPECT_EQ(g_DeviceState.m_abyFunctionOption[2], 0x33);

  // Only report ID 6 with mark 7 is an event; the reader takes one report
  // at a time, in order.
  const std::vector<std::vector<BYTE>> reports = {
      {0x05, 0x07, 0x02, 0x03, 0, 0, 0, 0},                                        // another report ID
      {0x06, 0x01, 0x02, 0x03, 0, 0, 0, 0},                                        // not a device event
      {0x06, 0x07, 0x02, 0x03, 0, 0, 0, 0}, {0x06, 0x07, 0x63, 0x01, 0, 0, 0, 0},  // unknown types are passed on
      {0x06, 0x07, 0x09, 0x04, 0, 0, 0, 0},
  };
  for (const auto& r : reports) mouse_->InjectInput(r);
  ASSERT_TRUE(PumpUntil([&] { return events_.size() >= 3; }));
  EXPECT_EQ(events_, (std::vector<HandledEvent>{{2, 3, true}, {0x63, 1, true}, {9, 4, true}}));
}

TEST_F(EventsTest, AReportTooShortToHoldAnEventIsDropped) {
  // An event collection whose reports are 3 bytes long.
  auto odd = std::make_shared<vq::sim::GenericDevice>(
      MOUSE_VENDOR_ID, MOUSE_PRODUCT_ID,
      std::vector<vq::sim::CollectionSpec>{{"event", 1, 0xFF01, 0xFF01, 3, 0, 0},
                                           {"command", 0, 0xFF00, 0xFF00, 0, 33, 9}});
  bus_.Plug(odd);
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_nEventInputLength.load(), 3);
  odd->SendInput("event", {0x06, 0x07, 0x02});
  EXPECT_FALSE(PumpUntil([&] { return !events_.empty(); }, 300));
}

TEST_F(EventsTest, StartedWithoutTheMouseTheReaderFirstReadsAfterTheArrivalThatFindsIt) {
  mouse_->SetActiveProfile(3);
  vq::DebugCapture debug;
  ASSERT_TRUE(Start());
  EXPECT_FALSE(g_bConnected);
  EXPECT_FALSE(TrayIconPresent());
  ASSERT_NE(g_pReaderThread, nullptr);
  ShowWindow(hMain_, SW_HIDE);  // hidden while there is no mouse

  bus_.Plug(mouse_);
  ASSERT_TRUE(PumpUntil([&] { return !events_.empty(); }));
  NoticesDelivered();
  EXPECT_TRUE(g_bConnected);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_FALSE(IsWindowVisible(hMain_)) << "the window stays hidden until the tray icon brings it back";
  EXPECT_EQ(events_.front(), (HandledEvent{DEVICE_EVENT_DETECTED, 0, true}))
      << "posted first, handled once the arrival has added the icon";
  EXPECT_EQ(g_DeviceState.m_byActiveProfile, 3);
  EXPECT_EQ(g_Profile.m_byProfileNo, 3);
  // One arrival per interface, each running the whole sequence; the
  // start-up queries are not sent again.
  const std::vector<BYTE> sent = CommandsSent(*mouse_);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_GET_ACTIVE_PROFILE), 2);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), CMD_GET_FIRMWARE_VERSION), 0);
  // The start-up loads the current profile once; each arrival loads it and
  // its strings again.
  EXPECT_EQ(ProfileLoads(debug), 1 + 2);
  EXPECT_EQ(dlg_->m_profileFiles.m_strItem[0], CString(L"Click"));

  events_.clear();
  mouse_->InjectEvent(2, 5);
  ASSERT_TRUE(PumpUntil([&] { return !events_.empty(); }));
  EXPECT_EQ(events_.front(), (HandledEvent{2, 5, true}));
}

TEST_F(EventsTest, TheReaderTakesTheLengthOfAnEventCollectionFoundAfterItStarted) {
  // The command collection listed first: the start-up search stops there,
  // before the event collection.
  mouse_->SetEventCollectionFirst(false);
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  ASSERT_EQ(g_hEventDevice.load(), INVALID_HANDLE_VALUE);
  ASSERT_EQ(g_nEventInputLength.load(), 0);
  // Later the event collection comes first; an arrival's search opens it.
  mouse_->SetEventCollectionFirst(true);
  bus_.Unplug(mouse_);
  bus_.Plug(mouse_);
  NoticesDelivered();
  ASSERT_NE(g_hEventDevice.load(), INVALID_HANDLE_VALUE);
  events_.clear();
  // A report may land while the reader still handles the searches' wake-ups.
  for (int i = 0; i < 100 && events_.empty(); ++i) {
    mouse_->InjectEvent(1, 4);
    PumpUntil([&] { return !events_.empty(); }, 50);
  }
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.back(), (HandledEvent{1, 4, true}));
}

struct SpellingCase {
  vq::hid::NameSpelling spelling;
  bool removalCounts;
  bool arrivalCounts;
};

TEST_F(EventsTest, NoticesCountOnlyWithTheIdsSpeltAsExpected) {
  const SpellingCase cases[] = {
      {vq::hid::NameSpelling::Upper, true, true},
      {vq::hid::NameSpelling::Mixed, true, false},  // "Vid_04d9&Pid_a165" is a removal's spelling only
      {vq::hid::NameSpelling::Lower, false, false},
  };
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.spelling));
    mouse_->SetNotificationSpelling(vq::hid::NameSpelling::Upper);
    bus_.Unplug(mouse_);
    bus_.Plug(mouse_);
    NoticesDelivered();
    ASSERT_TRUE(g_bConnected);
    ASSERT_TRUE(TrayIconPresent());

    mouse_->SetNotificationSpelling(c.spelling);
    bus_.Unplug(mouse_);
    NoticesDelivered();
    EXPECT_EQ(g_bConnected.load(), !c.removalCounts);
    EXPECT_EQ(TrayIconPresent(), !c.removalCounts);

    g_bConnected = FALSE;
    Shell_NotifyIconW(NIM_DELETE, &dlg_->m_nidTray);
    bus_.Plug(mouse_);
    NoticesDelivered();
    EXPECT_EQ(g_bConnected.load(), c.arrivalCounts);
    EXPECT_EQ(TrayIconPresent(), c.arrivalCounts);
  }
}

TEST_F(EventsTest, RemovalOfOneInterfaceWhileTheMouseIsStillFoundChangesNothing) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  ASSERT_TRUE(IsWindowVisible(hMain_));
  const std::wstring name = vq::hid::NotificationName(
      vq::hid::MakeInterfacePath(MOUSE_VENDOR_ID, MOUSE_PRODUCT_ID, 1, 0, mouse_->instance()));
  std::vector<std::max_align_t> storage(64);
  auto* notice = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(storage.data());
  notice->dbcc_size =
      static_cast<DWORD>(offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name) + (name.size() + 1) * sizeof(WCHAR));
  notice->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
  ASSERT_LE(notice->dbcc_size, storage.size() * sizeof(std::max_align_t));
  wcscpy(notice->dbcc_name, name.c_str());

  EXPECT_EQ(SendMessageW(hMain_, WM_DEVICECHANGE, DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<LPARAM>(notice)), TRUE);
  Pump();
  EXPECT_TRUE(g_bConnected);
  EXPECT_TRUE(TrayIconPresent());
  EXPECT_TRUE(IsWindowVisible(hMain_));
  EXPECT_TRUE(events_.empty());
}

TEST_F(EventsTest, UnpluggingClosesTheDialogsAboveAndTheLostEventComesAfterTheIconIsGone) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  // Two dialogs over the main window.
  std::vector<HWND> closed;
  static std::vector<HWND>* s_closed = nullptr;
  s_closed = &closed;
  WNDCLASSW wc{};
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_CLOSE && s_closed) s_closed->push_back(h);
    return DefWindowProcW(h, m, w, l);
  };
  wc.lpszClassName = L"EventsDialog";
  RegisterClassW(&wc);
  auto make = [&] {
    return CreateWindowExW(0, L"EventsDialog", L"", WS_POPUP | WS_VISIBLE, 20, 20, 50, 50, hMain_, nullptr, nullptr,
                           nullptr);
  };
  HWND lower = make();
  HWND upper = make();
  ASSERT_EQ(GetWindow(hMain_, GW_HWNDPREV), lower);

  vq::DebugCapture debug;
  bus_.Unplug(mouse_);
  NoticesDelivered();
  s_closed = nullptr;
  EXPECT_FALSE(g_bConnected);
  EXPECT_FALSE(TrayIconPresent());
  EXPECT_FALSE(IsWindowVisible(hMain_));
  EXPECT_TRUE(debug.Contains(L"The system did not detect the gaming mouse."));
  // The first of the notices closes them, the upper one first.
  ASSERT_GE(closed.size(), 2u);
  EXPECT_EQ(closed[0], upper);
  EXPECT_EQ(closed[1], lower);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front(), (HandledEvent{DEVICE_EVENT_LOST, 0, false}));
}

TEST_F(EventsTest, ADeviceEventWaitsWhileTheUiThreadIsBusyWriting) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  mouse_->InjectEvent(3, 2);
  // The reader's send is waiting for the UI thread.
  ASSERT_TRUE(SendWaiting());
  // A write to the mouse with its pacing: sent messages are not answered
  // inside Sleep.
  const BYTE data[64] = {};
  for (int block = 0; block < 4; ++block) SendBulkData({CMD_WRITE_KEY_MATRIX, 1, 64, 0, 0, 0, 0, 0}, data, 64);
  EXPECT_TRUE(events_.empty());
  EXPECT_TRUE(GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE);
  ASSERT_TRUE(PumpUntil([&] { return !events_.empty(); }));
  EXPECT_EQ(events_.front(), (HandledEvent{3, 2, true}));
}

TEST_F(EventsTest, StartUpEndsWhenTheRegistrationFails) {
  vq::DebugCapture debug;
  // The main window's duties for a window handle that is no window.
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = L"GoneWindow";
  RegisterClassW(&wc);
  HWND gone = CreateWindowExW(0, L"GoneWindow", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(gone);
  dlg_ = std::make_unique<TestMainWindow>();
  dlg_->m_hWnd = gone;
  EXPECT_FALSE(dlg_->InitDeviceLink());
  dlg_->m_hWnd = nullptr;
  EXPECT_TRUE(debug.Contains(L"RegisterDeviceNotification failed!!!"));
  EXPECT_EQ(g_hMainWnd, gone);
  EXPECT_NE(g_ovRead.hEvent, nullptr);
  EXPECT_EQ(dlg_->m_devFilter.dbcc_size, 32u);
  EXPECT_EQ(dlg_->m_devFilter.dbcc_devicetype, DBT_DEVTYP_DEVICEINTERFACE);
}

TEST_F(EventsTest, AReplugWithASecondMouseAndAnotherSearchLeaveOneReaderOnTheNewMouse) {
  bus_.Plug(mouse_);
  ASSERT_TRUE(Start());
  CWinThread* const reader = g_pReaderThread;
  // The user swaps the mouse for another one and the program searches
  // again before the notices are handled.
  auto second = std::make_shared<vq::sim::Mouse>();
  bus_.Unplug(mouse_);
  bus_.Plug(second);
  ASSERT_TRUE(FindDevice());
  NoticesDelivered();
  ASSERT_TRUE(g_bConnected);
  EXPECT_EQ(g_pReaderThread, reader);

  // A report may land while the reader still handles the searches' wake-ups;
  // once one has come, every report comes once, in order.
  events_.clear();
  for (int i = 0; i < 100 && events_.empty(); ++i) {
    second->InjectEvent(2, 6);
    PumpUntil([&] { return !events_.empty(); }, 50);
  }
  ASSERT_FALSE(events_.empty());
  events_.clear();
  for (BYTE stage = 1; stage <= 7; ++stage) second->InjectEvent(1, stage);
  ASSERT_TRUE(PumpUntil([&] { return events_.size() >= 7; }));
  EXPECT_FALSE(PumpUntil([&] { return events_.size() > 7; }, 100));
  for (BYTE stage = 1; stage <= 7; ++stage) EXPECT_EQ(events_[stage - 1], (HandledEvent{1, stage, true}));

  // Swapped back, and the test ends with that replug's notices still on
  // their way: the teardown answers them while it ends the reader, and the
  // messages they post stay queued meanwhile.
  bus_.Unplug(second);
  bus_.Plug(mouse_);
  ASSERT_TRUE(FindDevice());
}

}  // namespace
