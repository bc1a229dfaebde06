#include "device/device_events.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/kernel.h"

namespace {

// Set by vq::AskEventReaderToEnd; the reader looks at it after every wake-up.
std::atomic<bool> g_bEndReader{false};

// The largest input report a HID collection can declare.
constexpr std::size_t kLargestInputReport = 0x10000;

}  // namespace

// ---- The queries of the start-up ---------------------------------------------------

void ReadFirmwareVersion() {
  CommandBlock block = {CMD_GET_FIRMWARE_VERSION, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  CString text;
  text.Format(L"FW version:%02x-%02x\n", block.c1, block.c2);
  OutputDebugStringW(text);
}

void GetFunctionOption() {
  CommandBlock block = {CMD_GET_FUNCTION_OPTION, 0, 0, 0, 0, 0, 0, 0};
  SendCommand(block, TRUE);
  g_DeviceState.m_abyFunctionOption[0] = block.c1;
  g_DeviceState.m_abyFunctionOption[1] = block.c2;
  g_DeviceState.m_abyFunctionOption[2] = block.c3;
  CString text;
  text.Format(
      L"GetFunctionOption\tRead function option:Buffer[0]%02x，Buffer[1]%02x，Buffer[2]%02x，Buffer[3]%02x，Buffer[4]%02x\n",
      block.c0, block.c1, block.c2, block.c3, block.c4);
  OutputDebugStringW(text);
}

// ---- The reader ------------------------------------------------------------------------

UINT EventReaderThread(LPVOID pParam) {
  auto* view = static_cast<vq::DeviceEventView*>(pParam);
  // One buffer for the thread's life: a read abandoned on a handle a search
  // replaced may still land in it, so it never moves, and it holds the
  // longest report any collection can have.
  std::vector<BYTE> buffer(kLargestInputReport);
  for (;;) {
    ResetEvent(g_ovRead.hEvent);
    if (g_bEndReader) return 0;
    const HANDLE hDevice = g_hEventDevice.load();
    if (!g_bConnected || hDevice == INVALID_HANDLE_VALUE) {
      WaitForSingleObject(g_ovRead.hEvent, INFINITE);
      continue;
    }
    // The length is taken with the handle on every pass: a search that
    // opens the event collection later (or another one) brings its own.
    const DWORD nLength = g_nEventInputLength.load();
    DWORD nRead = 0;
    ReadFile(hDevice, buffer.data(), nLength, &nRead, &g_ovRead);
    WaitForSingleObject(g_ovRead.hEvent, INFINITE);
    if (g_bEndReader) return 0;
    if (!g_bConnected) continue;
    if (!GetOverlappedResult(hDevice, &g_ovRead, &nRead, TRUE)) continue;
    // A completion never claims more than was asked for.
    if (const auto event = vq::DecodeEventReport(buffer.data(), std::min(nRead, nLength)))
      view->DeliverDeviceEvent(event->type, event->value);
  }
}

std::optional<vq::DeviceEventReport> vq::DecodeEventReport(const BYTE* report, DWORD length) {
  if (length < EVENT_REPORT_MIN_LENGTH) return std::nullopt;  // too short to hold an event
  if (report[0] != EVENT_REPORT_ID || report[1] != EVENT_REPORT_MARK) return std::nullopt;
  return DeviceEventReport{report[2], report[3]};
}

void vq::AskEventReaderToEnd() {
  g_bEndReader = true;
  SetEvent(g_ovRead.hEvent);
}

void vq::EventReaderEnded() { g_bEndReader = false; }
