/*
 * Builds Update's window from MainFormResource, looks up its components by name, wires their
 * handlers and makes the window's FlashView adapter. The first activation does the start-up work:
 * the empty-slot check, a fresh DeviceList, preparing the firmware and showing its checksum.
 * Closing releases the image state and the device list. ResetUpdaterForTesting restores the
 * globals that boot_channel, device_list and firmware_slot share.
 */
#include "updater/main_form.h"

#include <cstring>

#include "updater/boot_channel.h"
#include "updater/device_list.h"
#include "updater/firmware_slot.h"
#include "updater/main_form_flash.h"

TMainForm* MainForm = nullptr;

// clang-format off
const TFormResource MainFormResource = {
    L"TMainForm", L"MainForm", L"RO550 28SSOP F/W Updater Ver1.5", 264, 88,
    bsToolWindow, false, fsStayOnTop, poDesktopCenter,
    {
        {TComponentKind::ProgressBar, L"ProgressBar", L"", 0, 0, 264, 26, alTop, true, false, true, 2, true},
        {TComponentKind::StaticText, L"StaticText1", L"", 0, 0, 264, 20, alTop},
        {TComponentKind::LabeledEdit, L"labedtCheckSum", L"CS:", 26, 59, 58, 24, alNone, true, true, false},
        {TComponentKind::Button, L"btnUpdate", L"Update", 96, 54, 71, 29, alNone, false},
        {TComponentKind::Button, L"btnExit", L"Exit", 171, 54, 61, 29},
        {TComponentKind::HidDeviceController, L"JvHidDeviceController"},
        {TComponentKind::Timer, L"Timer1", L"", 0, 0, 0, 0, alNone, false},
    }};
// clang-format on

TMainForm::TMainForm(TComponent* Owner) : TForm(Owner, MainFormResource) {
  // Each name must match an entry in MainFormResource.
  ProgressBar = Find<TProgressBar>(L"ProgressBar");
  StaticText1 = Find<TStaticText>(L"StaticText1");
  labedtCheckSum = Find<TLabeledEdit>(L"labedtCheckSum");
  btnUpdate = Find<TButton>(L"btnUpdate");
  btnExit = Find<TButton>(L"btnExit");
  JvHidDeviceController = Find<TJvHidDeviceController>(L"JvHidDeviceController");
  Timer1 = Find<TTimer>(L"Timer1");

  OnActivate = TNotifyEvent(this, &TMainForm::FormActivate);
  OnClose = TCloseEvent(this, &TMainForm::FormClose);
  btnUpdate->OnClick = TNotifyEvent(this, &TMainForm::btnUpdateClick);
  btnExit->OnClick = TNotifyEvent(this, &TMainForm::btnExitClick);
  JvHidDeviceController->OnEnumerate =
      TJvHidDeviceController::TJvHidEnumerateEvent(this, &TMainForm::JvHidDeviceControllerEnumerate);
  JvHidDeviceController->OnDeviceChange = TNotifyEvent(this, &TMainForm::JvHidDeviceControllerDeviceChange);
  Timer1->OnTimer = TNotifyEvent(this, &TMainForm::Timer1Timer);

  // The adapter refers to this form and is owned by it, so both go together.
  flashView_ = std::make_unique<FlashViewAdapter>(*this);
}

TMainForm::~TMainForm() {
  // Clears the global only when it still points at this form.
  if (MainForm == this) MainForm = nullptr;
}

void TMainForm::FormActivate(TObject*) {
  if (activated_) return;
  activated_ = true;
  // 1. An empty slot disables Update for good.
  if (vq::IsEmptySlot(FirmwareSlot)) UpdateDisabled = true;
  // 2. A new, empty device list.
  DeviceList.clear();
  JvHidDeviceController->DevThreadSleepTime = 50;
  // 3. The image: header values, unscrambled copy, LoadProgdata and the
  //    checks; the checksum field shows what was accepted.
  if (!UpdateDisabled) {
    const std::wstring checksum = vq::PrepareFirmware(FirmwareSlot);
    // PrepareFirmware may set UpdateDisabled, hence the second check: a refused image leaves the
    // field untouched.
    if (!UpdateDisabled) labedtCheckSum->Text = checksum;
  }
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  ImageBuffer.clear();
  // Gives the image memory back, not just its contents.
  ImageBuffer.shrink_to_fit();
  // Nulled together with the buffer it was read from.
  ProgramData = nullptr;
  ProgramDataLength = 0;
  DeviceList.clear();
}

// Close goes through FormClose, which releases the image state and the device list.
void TMainForm::btnExitClick(TObject*) { Close(); }

void vq::ResetUpdaterForTesting() {
  UpdateDisabled = false;
  HeaderValues = FirmwareHeader{};
  ImageBuffer.clear();
  ProgramData = nullptr;
  ProgramDataLength = 0;
  DeviceList.clear();
  EntryAcknowledged = false;
  ProbeAnswered = false;
  ScrambleMode = false;
  // Zeroed like BuildImageKey's starting state, so a test starts with no key and no probe result.
  std::memset(ImageKey, 0, sizeof ImageKey);
}
