// Update's window, driven through the headless display as a user drives it,
// against the simulated mouse and its microcontroller on the in-process bus:
// the mouse goes into its boot loader, is flashed and comes back; each way
// a run can fail, by fault injection; the cases around the entry.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/unicode.h"
#include "platform/hid/backend.h"
#include "platform/isp/boot_protocol.h"
#include "platform/isp/isp.h"
#include "platform/isp/isp_protocol.h"
#include "sim/bus.h"
#include "sim/control.h"
#include "sim/mcu.h"
#include "sim/mouse.h"
#include "tests/support/window_kit.h"
#include "updater/boot_channel.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/main_form.h"

namespace {

using vq::sim::ProbeMode;
using vq::test::PumpUntil;
using vq::test::WaitVirtual;
using Strings = std::vector<std::string>;

// What the status line was set to, with the progress bar at that moment.
struct Shown {
  std::wstring status;
  int position, max;
  bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* os) {
  *os << "{\"" << vq::WideToUtf8(s.status) << "\", " << s.position << "/" << s.max << "}";
}

// Every text the status line is given, seen on its way in (the layer's
// hook of sent messages), with the bar as it stands then.
std::vector<Shown>* g_shown = nullptr;
std::function<void(const std::wstring&)>* g_onStatus = nullptr;

LRESULT CALLBACK WatchStatus(int code, WPARAM wParam, LPARAM lParam) {
  const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code >= 0 && g_shown && MainForm && cwp->message == WM_SETTEXT && cwp->hwnd == MainForm->StaticText1->Handle()) {
    const std::wstring text = reinterpret_cast<const wchar_t*>(cwp->lParam);
    g_shown->push_back({text, MainForm->ProgressBar->Position, MainForm->ProgressBar->Max});
    if (g_onStatus && *g_onStatus) (*g_onStatus)(text);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::size_t Count(const Strings& log, const std::string& prefix) {
  std::size_t n = 0;
  for (const auto& line : log) n += line.rfind(prefix, 0) == 0;
  return n;
}

class UpdateWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    vq::ResetUpdaterForTesting();
    vq::isp::ResetForTesting();
    vq::isp::EnableCallLog(true);
    bus = std::make_unique<vq::sim::Bus>();
    mouse = std::make_shared<vq::sim::Mouse>();
    mcu = std::make_unique<vq::sim::Microcontroller>(*bus, mouse, 0x01, 0x04);
    bus->Plug(mouse);
    bus->AttachToHidLayer();
    mcu->HoldSwitches(true);
    vq::hid::FlushInterfaceChanges();  // the controller hears only what comes later
    shown.clear();
    g_shown = &shown;
    g_onStatus = &onStatus;
    hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchStatus, nullptr, GetCurrentThreadId());
  }
  void TearDown() override {
    UnhookWindowsHookEx(hook);
    g_shown = nullptr;
    g_onStatus = nullptr;
    onStatus = nullptr;
    Application->ResetForTesting();
    vq::test::Pump();
    mcu->HoldSwitches(false);
    mcu->Settle();
    vq::hid::FlushInterfaceChanges();  // none of this bus's notices reach the next test
    mcu.reset();
    bus->DetachFromHidLayer();
    bus.reset();
    vq::isp::EnableCallLog(false);
    vq::isp::ResetForTesting();
    vq::ResetUpdaterForTesting();
  }

  // Starts Update as WinMain does, and lets it handle the controller's
  // first device change.
  void StartUpdate() {
    Application->CreateForm(MainForm);
    MainForm->Show();
    vq::test::Pump();
  }

  // Runs the queue until the device list is exactly these product IDs.
  bool WaitUntilListed(const std::vector<USHORT>& productIds) {
    return PumpUntil([&] {
      mcu->Settle();
      std::vector<USHORT> listed;
      for (const auto& entry : DeviceList) listed.push_back(entry->attributes.ProductID);
      return listed == productIds;
    });
  }

  // Runs the queue until Update is enabled again with the device list
  // exactly this device (after a run, the microcontroller restarts).
  bool WaitUntilUpdateWith(USHORT productId) {
    return PumpUntil([&] {
      mcu->Settle();
      return MainForm->btnUpdate->Enabled && DeviceList.size() == 1 && DeviceList[0]->attributes.ProductID == productId;
    });
  }

  // The microcontroller's switches between the mouse and its boot loader
  // are held by every test (mcu->HoldSwitches) and let go here, all at
  // once: every notice they cause is posted before the window runs its
  // queue again, so the window sees one device change.  `holdAfter` holds
  // the next switches again.
  void LetTheMicrocontrollerSwitch(bool holdAfter) {
    mcu->HoldSwitches(false);
    mcu->Settle();
    if (holdAfter) mcu->HoldSwitches(true);
    vq::hid::FlushInterfaceChanges();
  }

  // Clicks Update, lets the acknowledged entry take the mouse into its boot
  // loader and waits until the timer has fired.  The restart at the end of
  // the run waits (LetTheMicrocontrollerSwitch), so the window can be seen
  // as the run left it.
  void RunUpdate() {
    vq::test::Click(MainForm->btnUpdate->Handle());
    ASSERT_TRUE(EntryAcknowledged) << vq::WideToUtf8(Status());
    LetTheMicrocontrollerSwitch(true);
    ASSERT_TRUE(WaitUntilListed({0x8022}));
    ASSERT_TRUE(MainForm->Timer1->Enabled);
    WaitVirtual(200);
  }

  // The user presses Update with the boot loader listed: the run starts
  // 200 ms later without a probe and flashes, and the mouse comes back with
  // the new firmware.
  void UpdateFromTheBootLoader() {
    shown.clear();
    vq::test::Click(MainForm->btnUpdate->Handle());
    EXPECT_FALSE(MainForm->btnUpdate->Enabled);
    EXPECT_FALSE(MainForm->btnExit->Enabled);
    EXPECT_TRUE(MainForm->Timer1->Enabled);
    WaitVirtual(190);
    EXPECT_TRUE(shown.empty());
    WaitVirtual(10);
    EXPECT_EQ(Status(), L"F/W Update Finish,Plug-Out Device.");
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front().status, L"Connect ISP Boot-Loader OK..") << "no probe of a boot loader";
    LetTheMicrocontrollerSwitch(false);
    ASSERT_TRUE(WaitUntilUpdateWith(0xA165));
    EXPECT_EQ(MouseFirmwareVersion(), std::make_pair(0x01, 0x05));
  }

  // The version the firmware on the bus reports, by VQ318's plain query.
  std::pair<int, int> MouseFirmwareVersion() {
    TJvHidDevice* device = nullptr;
    if (DeviceList.empty() || !MainForm->JvHidDeviceController->CheckOutByIndex(device, DeviceList[0]->index))
      return {-1, -1};
    BYTE report[16] = {0, 0x80};
    report[8] = vq::boot::BlockChecksum(report + 1);
    device->SetFeature(report, 9);
    BYTE reply[16] = {};
    device->GetFeature(reply, 9);
    MainForm->JvHidDeviceController->CheckIn(device);
    return {reply[2], reply[3]};
  }

  std::wstring Status() const { return MainForm->StaticText1->Caption; }

  vq::test::HeadlessScreen screen;
  std::unique_ptr<vq::sim::Bus> bus;
  std::shared_ptr<vq::sim::Mouse> mouse;
  std::unique_ptr<vq::sim::Microcontroller> mcu;
  std::vector<Shown> shown;
  std::function<void(const std::wstring&)> onStatus;
  HHOOK hook = nullptr;
};

TEST_F(UpdateWindowTest, TheWindowAsItOpens) {
  StartUpdate();
  HWND form = MainForm->Handle();
  wchar_t title[64] = {};
  GetWindowTextW(form, title, 64);
  EXPECT_STREQ(title, L"RO550 28SSOP F/W Updater Ver1.5");
  EXPECT_EQ(MainForm->ClientWidth(), 264);
  EXPECT_EQ(MainForm->ClientHeight(), 88);
  EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(GetWindowLongPtrW(form, GWL_STYLE) & WS_SYSMENU) << "no border icons";
  RECT r;
  GetWindowRect(form, &r);
  EXPECT_EQ((r.left + r.right) / 2, 960);
  EXPECT_EQ((r.top + r.bottom) / 2, 540);
  EXPECT_EQ(GetActiveWindow(), form);

  // The checksum the image was accepted with, the mouse listed, Update on.
  wchar_t checksum[16];
  std::swprintf(checksum, 16, L"%04XH", static_cast<unsigned>(HeaderValues.expectedChecksum));
  EXPECT_EQ(MainForm->labedtCheckSum->Text(), checksum);
  EXPECT_TRUE(MainForm->labedtCheckSum->ReadOnly());
  EXPECT_EQ(MainForm->labedtCheckSum->EditLabel->Caption(), L"CS:");
  EXPECT_LT(MainForm->labedtCheckSum->EditLabel->Left() + MainForm->labedtCheckSum->EditLabel->Width(), 26);
  ASSERT_EQ(DeviceList.size(), 1u);
  EXPECT_EQ(DeviceList[0]->attributes.ProductID, 0xA165);
  EXPECT_TRUE(MainForm->btnUpdate->Enabled);
  EXPECT_TRUE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->Timer1->Enabled);
  EXPECT_EQ(MainForm->ProgressBar->Position, 0);

  // Nothing can get the focus into the checksum: Tab leaves it out.
  EXPECT_FALSE(GetWindowLongPtrW(MainForm->labedtCheckSum->Handle(), GWL_STYLE) & WS_TABSTOP);
  // Another activation (after a box, say) lists nothing again.
  SetActiveWindow(nullptr);
  SetActiveWindow(form);
  EXPECT_EQ(DeviceList.size(), 1u);
  vq::test::SaveScreenshot("idle");
}

TEST_F(UpdateWindowTest, UpdateTakesTheMouseThroughItsBootLoaderToTheNewFirmware) {
  mcu->SetProbeMode(ProbeMode::kScrambled);
  StartUpdate();
  ASSERT_TRUE(MainForm->btnUpdate->Enabled);
  const auto start = GetTickCount64();
  bool screenshotTaken = false;
  onStatus = [&](const std::wstring& text) {
    if (text == L"Verify MCU Flash...." && !screenshotTaken) {
      screenshotTaken = true;
      vq::test::SaveScreenshot("programming");  // the bar full of programmed pages
    }
  };

  vq::test::Click(MainForm->btnUpdate->Handle());
  // Probe and entry: scrambled, acknowledged; both buttons wait while the
  // mouse restarts.
  EXPECT_TRUE(ProbeAnswered);
  EXPECT_TRUE(ScrambleMode);
  EXPECT_TRUE(EntryAcknowledged);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  EXPECT_FALSE(MainForm->btnExit->Enabled);
  EXPECT_EQ(GetTickCount64() - start, 5u + 5u + 10u + 50u + 20u) << "two probes, the entry and the waits";

  // The mouse leaves, its boot loader comes; the timer is set for 200 ms.
  LetTheMicrocontrollerSwitch(true);
  ASSERT_TRUE(WaitUntilListed({0x8022}));
  EXPECT_FALSE(bus->IsPlugged(*mouse));
  EXPECT_TRUE(MainForm->Timer1->Enabled);
  EXPECT_EQ(MainForm->Timer1->Interval, 200u);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  vq::isp::TakeCallLog();
  WaitVirtual(190);
  EXPECT_TRUE(vq::isp::TakeCallLog().empty()) << "not before 200 ms";
  WaitVirtual(10);
  const Strings log = vq::isp::TakeCallLog();
  EXPECT_EQ(Count(log, "ConnectToBootloader"), 1u);
  EXPECT_EQ(Count(log, "EraseByPage"), 16u);
  EXPECT_EQ(Count(log, "PartialProgram"), 16u);
  EXPECT_EQ(Count(log, "VerifyByPage"), 17u);
  EXPECT_TRUE(screenshotTaken);

  // Every status in order, with the bar: each page step fills it to 16.
  const std::vector<Shown> expected = {
      {L"Active ISP Boot-Loader...", 0, 100},
      {L"Active ISP Boot-Loader Finish", 0, 100},
      {L"Connect ISP Boot-Loader OK..", 0, 100},
      {L"Switch ISP Mode....", 0, 100},
      {L"Erase MCU Flash....", 0, 16},
      {L"Program MCU Flash....", 16, 16},
      {L"Verify MCU Flash....", 16, 16},
      {L"Switch to User Mode....", 16, 16},
      {L"F/W Update Finish,Plug-Out Device.", 0, 16},
  };
  EXPECT_EQ(shown, expected);
  EXPECT_TRUE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  vq::test::SaveScreenshot("finished");

  // The mouse comes back with the new firmware, and may be updated again.
  LetTheMicrocontrollerSwitch(false);
  ASSERT_TRUE(WaitUntilUpdateWith(0xA165));
  EXPECT_EQ(MouseFirmwareVersion(), std::make_pair(0x01, 0x05));
  EXPECT_FALSE(EntryAcknowledged);
  EXPECT_TRUE(mouse->ProtocolErrors().empty());
}

TEST_F(UpdateWindowTest, EachFailureShowsItsTextAndLeavesOnlyExit) {
  struct Case {
    const char* what;
    std::function<void(vq::sim::BootLoaderFaults&)> fault;
    const wchar_t* status;
    int progress;      // the bar at the end
    USHORT comesBack;  // what the microcontroller restarts as
  };
  const Case cases[] = {
      {"the info query fails", [](auto& f) { f.infoFails = true; }, L"Switch ISP Mode Fail..", 0, 0xA165},
      {"the last page differs", [](auto& f) { f.verifyFailPage = 15; }, L"F/W Version don't match up!.", 0, 0xA165},
      {"erase fails at page 6", [](auto& f) { f.eraseFailPage = 6; }, L"Erase MCU Flash Fail..", 7, 0x8022},
      {"program fails at page 2", [](auto& f) { f.programFailPage = 2; }, L"Program MCU Flash Fail..", 3, 0x8022},
      {"verify fails at page 9", [](auto& f) { f.verifyFailPage = 9; }, L"Verify MCU Flash Fail..", 10, 0x8022},
      {"lock fails", [](auto& f) { f.lockFails = true; }, L"Switch User Mode Fail..", 0, 0x8022},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    auto faults = mcu->bootLoader()->Faults();
    c.fault(faults);
    mcu->bootLoader()->SetFaults(faults);
    StartUpdate();
    RunUpdate();
    EXPECT_EQ(Status(), c.status);
    EXPECT_EQ(MainForm->ProgressBar->Position, c.progress);
    EXPECT_TRUE(MainForm->btnExit->Enabled);
    EXPECT_FALSE(MainForm->btnUpdate->Enabled);
    const Strings log = vq::isp::TakeCallLog();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "SwitchToUserProgram()") << "still restarted";
    EXPECT_EQ(log.back(), "DisConnectBootloader()");
    if (std::string(c.what) == "erase fails at page 6") vq::test::SaveScreenshot("erase-failed");

    // The microcontroller restarts; a boot loader that comes back waits
    // for the user instead of starting another run by itself.
    LetTheMicrocontrollerSwitch(true);
    ASSERT_TRUE(WaitUntilUpdateWith(c.comesBack));
    WaitVirtual(1000);
    EXPECT_EQ(Count(vq::isp::TakeCallLog(), "ConnectToBootloader"), 0u);
    EXPECT_FALSE(MainForm->Timer1->Enabled);
    EXPECT_TRUE(MainForm->btnUpdate->Enabled);
    EXPECT_EQ(Status(), c.status);
  }
}

TEST_F(UpdateWindowTest, AFailedProgramStepAndASecondRunThatFlashes) {
  auto faults = mcu->bootLoader()->Faults();
  faults.programFailPage = 2;
  mcu->bootLoader()->SetFaults(faults);
  StartUpdate();
  RunUpdate();
  ASSERT_EQ(Status(), L"Program MCU Flash Fail..");
  LetTheMicrocontrollerSwitch(true);
  ASSERT_TRUE(WaitUntilUpdateWith(0x8022));

  // The flash is erased now; the user presses Update again.
  mcu->bootLoader()->SetFaults({});
  UpdateFromTheBootLoader();
}

TEST_F(UpdateWindowTest, PulledOutAtAPageAndPluggedInAgainTheMouseIsFlashedByTheNextRun) {
  vq::sim::SimControl control(*bus, mouse);
  mcu->RegisterControl(control);
  auto ctl = [&](const Strings& args) {
    std::string reply;
    EXPECT_TRUE(control.Run(args, &reply)) << reply;
    return reply;
  };
  // Each page goes in chunks, each chunk a feature report and its reply:
  // the cable is pulled in the middle of page 3.
  constexpr int kReportsPerPage =
      2 * static_cast<int>((vq::boot::kFlashPageSize + vq::isp::wire::kChunkSize - 1) / vq::isp::wire::kChunkSize);
  onStatus = [&](const std::wstring& text) {
    if (text == L"Program MCU Flash....") ctl({"fault", "unplug-at", std::to_string(3 * kReportsPerPage + 5)});
  };
  StartUpdate();
  RunUpdate();
  onStatus = nullptr;
  EXPECT_EQ(Status(), L"Program MCU Flash Fail..");
  EXPECT_EQ(MainForm->ProgressBar->Position, 4);
  EXPECT_TRUE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  EXPECT_NE(ctl({"mcu"}).find("\"device\":\"none\""), std::string::npos);
  LetTheMicrocontrollerSwitch(true);
  ASSERT_TRUE(WaitUntilListed({}));
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);

  // Plugged in again, the mouse starts in its boot loader, its flash being
  // incomplete; nothing runs until the user presses Update.
  EXPECT_EQ(ctl({"plug"}), "plugged 04D9:8022");
  ASSERT_TRUE(WaitUntilUpdateWith(0x8022));
  WaitVirtual(1000);
  EXPECT_FALSE(MainForm->Timer1->Enabled);
  EXPECT_EQ(Status(), L"Program MCU Flash Fail..");
  UpdateFromTheBootLoader();
}

TEST_F(UpdateWindowTest, WhatTheEntryCanComeTo) {
  // The firmware answers neither probe: a box without a caption, then Exit.
  mcu->SetProbeMode(ProbeMode::kNone);
  StartUpdate();
  std::wstring boxCaption;
  bool formDisabled = false, boxOnTop = false;
  screen.display().Then([&] {
    HWND box = GetActiveWindow();
    wchar_t text[64] = {};
    GetWindowTextW(box, text, 64);
    boxCaption = text;
    formDisabled = !MainForm->Enabled;
    boxOnTop = GetTopWindow(nullptr) == box;
    vq::test::SaveScreenshot("probe-unanswered");  // the box's text is drawn by the box
    screen.display().Key(VK_RETURN);
  });
  vq::test::Click(MainForm->btnUpdate->Handle());
  EXPECT_EQ(boxCaption, L"");
  EXPECT_TRUE(formDisabled);
  EXPECT_TRUE(boxOnTop) << "above the stay-on-top form";
  EXPECT_TRUE(GetWindowLongPtrW(MainForm->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST) << "on top again";
  EXPECT_FALSE(ProbeAnswered);
  EXPECT_TRUE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(bus->IsPlugged(*mouse));

  // The firmware refuses the entry.
  TearDown();
  SetUp();
  mcu->updaterCommands().SetEntryRefused(true);
  StartUpdate();
  vq::test::Click(MainForm->btnUpdate->Handle());
  EXPECT_EQ(Status(), L"Active ISP Boot-Loader Fail");
  EXPECT_FALSE(EntryAcknowledged);
  EXPECT_TRUE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
  WaitVirtual(1000);
  EXPECT_TRUE(bus->IsPlugged(*mouse));
  EXPECT_FALSE(MainForm->Timer1->Enabled);

  // The boot loader never answers: silent retries every 100 ms, Exit off.
  TearDown();
  SetUp();
  auto faults = mcu->bootLoader()->Faults();
  faults.connectFailures = 1000;
  mcu->bootLoader()->SetFaults(faults);
  StartUpdate();
  RunUpdate();
  vq::isp::TakeCallLog();
  WaitVirtual(1000);
  EXPECT_EQ(Count(vq::isp::TakeCallLog(), "ConnectToBootloader"), 10u);
  EXPECT_EQ(Status(), L"Active ISP Boot-Loader Finish");
  EXPECT_TRUE(MainForm->Timer1->Enabled);
  EXPECT_EQ(MainForm->Timer1->Interval, 100u);
  EXPECT_FALSE(MainForm->btnExit->Enabled);
  EXPECT_FALSE(MainForm->btnUpdate->Enabled);
}

TEST_F(UpdateWindowTest, AMousePluggedInWhileTheEntryIsPendingCancelsIt) {
  StartUpdate();
  vq::test::Click(MainForm->btnUpdate->Handle());  // the mouse takes its time to restart
  ASSERT_TRUE(EntryAcknowledged);
  auto other = std::make_shared<vq::sim::Mouse>();
  bus->Plug(other);
  ASSERT_TRUE(WaitUntilListed({0xA165, 0xA165}));
  EXPECT_FALSE(EntryAcknowledged);
  EXPECT_TRUE(MainForm->btnUpdate->Enabled);
  // The boot loader that comes now was not just entered: no run starts.
  LetTheMicrocontrollerSwitch(false);
  ASSERT_TRUE(PumpUntil([&] {
    mcu->Settle();
    return DeviceList.size() == 2 &&
           (DeviceList[0]->attributes.ProductID == 0x8022 || DeviceList[1]->attributes.ProductID == 0x8022);
  }));
  WaitVirtual(1000);
  EXPECT_FALSE(MainForm->Timer1->Enabled);
  EXPECT_EQ(Count(vq::isp::TakeCallLog(), "ConnectToBootloader"), 0u);
  EXPECT_TRUE(MainForm->btnUpdate->Enabled);
  bus->Unplug(other);
}

TEST_F(UpdateWindowTest, StartedWithTheMouseInItsBootLoaderUpdateFlashesWithoutAProbe) {
  mcu->EnterBootLoader();
  vq::hid::FlushInterfaceChanges();
  StartUpdate();
  ASSERT_TRUE(WaitUntilListed({0x8022}));
  EXPECT_FALSE(EntryAcknowledged);
  EXPECT_TRUE(MainForm->btnUpdate->Enabled);
  EXPECT_FALSE(MainForm->Timer1->Enabled) << "nothing starts by itself";
  UpdateFromTheBootLoader();
  EXPECT_FALSE(ProbeAnswered);
}

TEST_F(UpdateWindowTest, ExitClosesTheFormAndEndsTheApplication) {
  StartUpdate();
  ASSERT_FALSE(ImageBuffer.empty());
  vq::test::Click(MainForm->btnExit->Handle());
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(DeviceList.empty());
  EXPECT_TRUE(ImageBuffer.empty());
}

}  // namespace

// The mouse pulled out at each report of the probe and the entry, then its
// boot loader pulled out at each report of the flashing: no run hangs; the
// window shows a failure with Exit on, or (the boot loader gone before it
// was reached) keeps retrying silently; plugged in again, Update is on and
// the next run flashes the new firmware, also after a write of the last
// page that stopped in its middle.
class PulledOutUpdate : public UpdateWindowTest {
 protected:
  // Update clicked; a box that comes is answered with Enter.
  void ClickUpdate() {
    screen.display().ThenWhen([] { return GetActiveWindow() != MainForm->Handle(); },
                              [this] { screen.display().Key(VK_RETURN); });
    vq::test::Click(MainForm->btnUpdate->Handle());
    screen.display().ClearSteps();
  }
  void RunFor(int ms) {
    for (int t = 0; t < ms; t += 50) {
      WaitVirtual(50);
      mcu->Settle();
    }
  }
  // Plugged in again: whatever comes, a click on Update leads to the new
  // firmware, and the mouse comes back with it.
  void PlugInAgainAndUpdate() {
    mouse->SetFaults({});
    mcu->bootLoaderDevice()->SetFaults({});
    LetTheMicrocontrollerSwitch(false);
    ASSERT_TRUE(WaitUntilListed({}));
    EXPECT_FALSE(MainForm->btnUpdate->Enabled);
    mcu->PlugIn();
    ASSERT_TRUE(PumpUntil([&] {
      mcu->Settle();
      return static_cast<bool>(MainForm->btnUpdate->Enabled);
    }));
    if (Status() != L"F/W Update Finish,Plug-Out Device.") ClickUpdate();
    ASSERT_TRUE(PumpUntil([&] {
      RunFor(100);
      return Status() == L"F/W Update Finish,Plug-Out Device.";
    })) << vq::WideToUtf8(Status());
    ASSERT_TRUE(WaitUntilUpdateWith(0xA165));
    EXPECT_EQ(MouseFirmwareVersion(), std::make_pair(0x01, 0x05));
    EXPECT_TRUE(MainForm->btnExit->Enabled);
  }
  std::size_t BootLoaderReports() const { return mcu->bootLoaderDevice()->Transcript().size(); }
};

TEST_F(PulledOutUpdate, AtEveryReportOfTheEntryAndOfTheFlashing) {
  // The reports of a run without a fault, on each side.
  StartUpdate();
  mouse->ClearTranscript();
  ClickUpdate();
  const std::size_t entryReports = mouse->Transcript().size();
  LetTheMicrocontrollerSwitch(true);
  ASSERT_TRUE(WaitUntilListed({0x8022}));
  mcu->bootLoaderDevice()->ClearTranscript();
  WaitVirtual(200);
  ASSERT_EQ(Status(), L"F/W Update Finish,Plug-Out Device.");
  const std::size_t flashReports = BootLoaderReports();
  ASSERT_GE(entryReports, 3u);
  ASSERT_GT(flashReports, 100u);

  for (std::size_t at = 0; at < entryReports; ++at) {
    SCOPED_TRACE("the mouse pulled out at report " + std::to_string(at) + " of " + std::to_string(entryReports));
    TearDown();
    SetUp();
    vq::sim::Faults faults;
    faults.unplugAtReport = static_cast<long long>(at);
    mouse->SetFaults(faults);
    StartUpdate();
    ClickUpdate();
    EXPECT_FALSE(bus->IsPlugged(*mouse));
    EXPECT_FALSE(EntryAcknowledged);
    EXPECT_TRUE(MainForm->btnExit->Enabled);
    EXPECT_FALSE(MainForm->btnUpdate->Enabled);
    RunFor(500);
    EXPECT_FALSE(MainForm->Timer1->Enabled);
    PlugInAgainAndUpdate();
    if (HasFatalFailure()) return;
  }

  for (std::size_t at = 0; at < flashReports; ++at) {
    SCOPED_TRACE("the boot loader pulled out at report " + std::to_string(at) + " of " + std::to_string(flashReports));
    TearDown();
    SetUp();
    StartUpdate();
    ClickUpdate();
    ASSERT_TRUE(EntryAcknowledged);
    LetTheMicrocontrollerSwitch(true);
    ASSERT_TRUE(WaitUntilListed({0x8022}));
    vq::sim::Faults faults;
    faults.unplugAtReport = static_cast<long long>(at);
    mcu->bootLoaderDevice()->SetFaults(faults);
    WaitVirtual(200);
    EXPECT_FALSE(bus->IsPlugged(*mcu->bootLoaderDevice()));
    EXPECT_LE(BootLoaderReports(), at + 1);
    EXPECT_FALSE(MainForm->btnUpdate->Enabled);
    if (MainForm->btnExit->Enabled) {
      EXPECT_FALSE(MainForm->Timer1->Enabled);
      // A failure, or, pulled out once the flash was sealed, the finished run.
      EXPECT_TRUE(Status().find(L"Fail") != std::wstring::npos || Status() == L"F/W Update Finish,Plug-Out Device.")
          << vq::WideToUtf8(Status());
    } else {
      EXPECT_TRUE(MainForm->Timer1->Enabled) << "retrying the connection";
      EXPECT_EQ(MainForm->Timer1->Interval, 100u);
    }
    if (at == flashReports / 2) vq::test::SaveScreenshot("pulled-out-while-flashing");
    PlugInAgainAndUpdate();
    if (HasFatalFailure()) return;
  }
}
