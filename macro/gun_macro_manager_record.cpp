// The gun-macro manager's recording: start, stop and the recorded events
// (its hook is GunJournalRecordHook of keystroke_recorder.cpp).
#include "macro/gun_macro_manager.h"
#include "macro/keystroke_recorder.h"
#include "platform/base/clock.h"
#include "platform/base/kernel.h"

void CDlgMacroGunMan::StartRecording() {
  const int sel = m_listNames.GetCurSel();
  if (sel < 0 || PresetSelected()) return;
  CString strLoop;
  m_editLoop.GetWindowText(strLoop);
  CString strTick;
  strTick.Format(L"%d", g_bGunRecordDelay ? 1 : 0);
  GunRecordedMacroArray.assign({LineText(m_listNames, sel), strTick, strLoop});
  g_nGunRecordedEvents = 0;
  g_GunHookKeyNames.clear();
  if (g_hGunRecordHook) {
    UnhookWindowsHookEx(g_hGunRecordHook);
    g_hGunRecordHook = nullptr;
  }
  EnableLoopEdit();
  m_listSteps.ResetContent();
  g_hGunRecordHook = vq::InstallGunRecordHook();
  if (!g_hGunRecordHook) {
    CString text;
    text.Format(L"JournalRecordHook Install error code :%d\n", static_cast<int>(GetLastError()));
    MessageBox(text, nullptr, MB_OK);
    GunRecordedMacroArray.clear();
    return;
  }
  m_bHookInstalled = TRUE;
  g_nGunRecordState = MACRO_RECORD_STARTED;
  g_bGunRecording = TRUE;
  m_btnRecord.SetText(m_strRecordStop);
  m_btnRecord.SetCheck(1);
  m_btnRecord.Invalidate();
}

bool CDlgMacroGunMan::EndRecording() {
  g_nGunRecordedEvents = 0;
  if (!m_bHookInstalled || !g_hGunRecordHook) return false;
  UnhookWindowsHookEx(g_hGunRecordHook);
  g_hGunRecordHook = nullptr;
  g_nGunRecordState = MACRO_RECORD_STOPPED;
  g_bGunRecording = FALSE;
  g_GunHookKeyNames.clear();
  EnableLoopEdit();
  m_bHookInstalled = FALSE;
  m_btnRecord.SetText(m_strRecordIdle);
  m_btnRecord.SetCheck(0);
  m_btnRecord.Invalidate();
  return true;
}

void CDlgMacroGunMan::StopRecording() {
  if (EndRecording()) OnWriteMacroToIni();
}

void CDlgMacroGunMan::AppendRecordedStep(const CString& strStep) {
  m_listSteps.AddString(strStep);
  GunRecordedMacroArray.push_back(strStep);
}

LRESULT CDlgMacroGunMan::OnRecordedKey(WPARAM wParam, LPARAM) {
  // Only while this window records: an event posted before a stop belongs
  // to no gun macro.
  if (!m_bHookInstalled || !g_bGunRecording || g_GunHookKeyNames.empty()) return 1;
  const MacroHookEvent event = g_GunHookKeyNames.front();
  g_GunHookKeyNames.pop_front();
  if (event.nNumber > kGunRecordEventLimit) {
    StopRecording();
    return 1;
  }
  const CString strStep = event.strKeyName + (wParam == 0 ? L"   Dn" : L"   Up");
  const DWORD now = GetTickCount();
  if (g_nGunRecordState == MACRO_RECORD_STARTED) {
    g_nGunRecordState = MACRO_RECORD_RUNNING;
  } else if (g_bGunRecordDelay) {
    CString strDelay;
    strDelay.Format(L"%d ms", static_cast<int>(now - m_dwLastEventTick));
    AppendRecordedStep(strDelay);
  }
  AppendRecordedStep(strStep);
  m_dwLastEventTick = now;
  m_listSteps.SetCurSel(m_listSteps.GetCount() - 1);
  return 1;
}
