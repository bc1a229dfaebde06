#include "updater/flash_procedure.h"

#include "platform/base/clock.h"
#include "platform/isp/isp.h"
#include "updater/device_list.h"

const wchar_t* const StepTitles[5] = {L"Switch ISP Mode....", L"Erase MCU Flash....", L"Program MCU Flash....",
                                      L"Verify MCU Flash....", L"Switch to User Mode...."};
const wchar_t* const StepFailTexts[5] = {L"Switch ISP Mode Fail..", L"Erase MCU Flash Fail..",
                                         L"Program MCU Flash Fail..", L"Verify MCU Flash Fail..",
                                         L"Switch User Mode Fail.."};

namespace {

bool g_bFlashRunning = false;

// The page geometry must describe flash the program data fills: a failed
// query or a geometry beyond the image would run the page loops on garbage.
bool UsableMcuInfo(int result, const McuInfo& info) {
  return result == 0 && info.pageCount != 0 && info.pageSize != 0 &&
         static_cast<unsigned long long>(info.pageSize) * info.pageCount <= ProgramDataLength;
}

// Steps 1 to 3: one call per page from page 0 while none failed.
template <typename PageCall>
bool RunPageStep(vq::FlashView& view, DWORD pageCount, PageCall call) {
  int r = 0;
  for (DWORD page = 0; page < pageCount && r == 0; ++page) {
    r = call(static_cast<WORD>(page));
    view.SetProgressPosition(view.ProgressPosition() + 1);
    view.ProcessMessages();
  }
  return r == 0;
}

bool RunStep(vq::FlashView& view, int step, const McuInfo& info) {
  switch (step) {
    case 0: ExecuteProgramFrom(0); return true;
    case 1: return RunPageStep(view, info.pageCount, [](WORD page) { return EraseByPage(page, 1, 0); });
    case 2:
      return RunPageStep(view, info.pageCount, [&](WORD page) {
        return PartialProgram(static_cast<DWORD>(page) * info.pageSize, static_cast<WORD>(info.pageSize));
      });
    case 3: return RunPageStep(view, info.pageCount, [](WORD page) { return VerifyByPage(page, 1, 0); });
    default:
      ExecuteProgramFrom(2);
      view.ProcessMessages();
      Sleep(100);
      view.ProcessMessages();
      return LockAll() != 0;
  }
}

struct RunningFlag {
  RunningFlag() { g_bFlashRunning = true; }
  ~RunningFlag() { g_bFlashRunning = false; }
};

}  // namespace

bool vq::FlashProcedureRunning() { return g_bFlashRunning; }

void vq::RunFlashProcedure(FlashView& view) {
  view.StopTimer();
  if (g_bFlashRunning) return;
  RunningFlag running;
  view.SetProgressPosition(0);
  view.ProcessMessages();

  if (ConnectToBootloader() != 0) {
    view.StartTimer(100);
    return;
  }
  // One acknowledged entry starts one run: a boot loader that leaves and
  // comes back after this run waits for the user's Update.
  EntryAcknowledged = false;
  view.SetStatus(L"Connect ISP Boot-Loader OK..");
  view.ProcessMessages();
  Sleep(50);

  McuInfo info{};
  info.size = sizeof(McuInfo);
  const int infoResult = GetMCUInfo(&info);
  if (!UsableMcuInfo(infoResult, info)) {
    view.SetStatus(StepFailTexts[0]);
  } else {
    const WORD lastPage = static_cast<WORD>(info.pageCount - 1);
    int r = VerifyByPage(lastPage, 1, 0);
    // An erased last page is what a run that failed after erasing leaves,
    // a partly written one what a run stopped while writing it leaves:
    // flashing may start again.  A page holding other data still stops it.
    if (r == 1 && (BlankCheckByPage(lastPage, 1, 0) == 0 || PartlyWrittenPage(lastPage, 0) == 0)) r = 0;
    if (r == 0) {
      for (int i = 0; i < 5; ++i) {
        view.SetStatus(StepTitles[i]);
        view.ProcessMessages();
        view.SetProgressPosition(0);
        view.SetProgressMax(static_cast<int>(info.pageCount));
        const bool ok = RunStep(view, i, info);
        if (!ok)
          view.SetStatus(StepFailTexts[i]);
        else if (i == 4)
          view.SetStatus(L"F/W Update Finish,Plug-Out Device.");
        view.ProcessMessages();
        if (!ok) break;
      }
    } else if (r == 1) {
      view.ProcessMessages();
      ExecuteProgramFrom(2);
      view.SetStatus(L"F/W Version don't match up!.");
    } else {
      // The last page could not be read at all (the boot loader gone, say):
      // nothing was flashed, and the status must not keep saying "OK".
      view.SetStatus(StepFailTexts[0]);
    }
  }

  view.EnableExit();
  Sleep(50);
  SwitchToUserProgram();
  Sleep(50);
  DisConnectBootloader();
}
