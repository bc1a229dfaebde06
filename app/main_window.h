// The main window of VQ318, CMouseConfigurationDlg: the borderless skinned
// dialog that is the program's only top-level window.
//
// One class, one source file per concern:
//   main_window.cpp             construction, message map, OnInitDialog in
//                               its order, creation and destruction
//   main_window_device.cpp      the device link: start-up search, reader
//                               thread, WM_DEVICECHANGE, closing dialogs
//   main_window_profile.cpp     the profile files, the full write, the reset
//   main_window_tray.cpp        the tray icon
// Lower code reaches the window only through the two small views it lends
// (vq::ProfileFilesView, vq::DeviceEventView); everything else it calls
// takes plain arguments.
#pragma once

#include "app/ids/resource.h"
#include "device/device_events.h"
#include "platform/mfc/afxwin.h"
#include "platform/shell/tray.h"
#include "platform/user/dbt.h"
#include "profile/profile_files.h"

// The main window's title, the same in every language; CloseOpenDialogs
// finds the window by it.
namespace vq {
inline constexpr const wchar_t* kMainWindowTitle = L"诺维克VQ318鼠标";
}  // namespace vq

class CMouseConfigurationDlg : public CDialog {
 private:
  // What the profile store sees of the window.
  class ProfileView final : public vq::ProfileFilesView {
   public:
    explicit ProfileView(const CMouseConfigurationDlg& dlg) : dlg_(dlg) {}
    CString AssignButtonCaption(int k) const override { return dlg_.AssignButtonCaption(k); }

   private:
    const CMouseConfigurationDlg& dlg_;
  };
  // What the reader thread sees of the window: each device event as a
  // cross-thread SendMessageW of WM_DEVICE_EVENT to g_hMainWnd.
  class DeviceEvents final : public vq::DeviceEventView {
   public:
    void DeliverDeviceEvent(BYTE type, BYTE value) override;
  };

  ProfileView m_profileView{*this};
  DeviceEvents m_deviceEvents;

 public:
  enum { IDD = IDD_MOUSECONFIGURATION_DIALOG };
  explicit CMouseConfigurationDlg(CWnd* pParent = nullptr);

  // ---- main_window_profile.cpp: the profile files and the full write ----
  void LoadCurrentProfile() { m_profileFiles.LoadCurrentProfile(); }
  void LoadProfile(int nProfile) { m_profileFiles.LoadProfile(nProfile); }
  void SaveProfileConfig() { m_profileFiles.SaveProfileConfig(); }
  void LoadStrIni() { m_profileFiles.LoadStrIni(); }
  void SaveStrIni() { m_profileFiles.SaveStrIni(); }
  void ImportProfile() { m_profileFiles.ImportProfile(); }
  void ExportProfile() { m_profileFiles.ExportProfile(); }
  void ResetProfileToDefaults();
  void WriteProfileToDevice();
  // The caption of assignment button k, as the strings file keeps it.
  CString AssignButtonCaption(int k) const { return m_profileFiles.m_strItem[k]; }

  // The profile store's paths and strings-file values (m_strItem,
  // m_strConfigPath, ...) live in m_profileFiles.
  vq::ProfileFiles m_profileFiles{m_profileView};

  HICON m_hIcon = nullptr;                    // the program icon IDR_MAINFRAME, for the window and the tray
  NOTIFYICONDATAW m_nidTray;                  // the tray icon
  DEV_BROADCAST_DEVICEINTERFACE m_devFilter;  // filter for the device notifications
  HDEVNOTIFY m_hDevNotify = nullptr;          // the registration made with it

 protected:
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  afx_msg HCURSOR OnQueryDragIcon();

  // ---- main_window_device.cpp ----
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  BOOL InitDeviceLink();
  void OnMouseArrival();
  void OnMouseRemoval();

  // ---- main_window_tray.cpp ----
  void InitTrayIcon();

  DECLARE_MESSAGE_MAP()
};

// ---- Globals of the main window and its device link -----------------------------

extern HWND g_hMainWnd;              // the main window; set by the start-up before the first search
extern CWinThread* g_pReaderThread;  // the event reader thread; created suspended by the start-up

// Posts WM_CLOSE to the two windows directly above the main window in the
// z-order, the upper one first, each only when it exists and belongs to
// this process.
void CloseOpenDialogs();

namespace vq {
// Asks the reader thread to end and waits until it has (answering messages
// sent to this thread meanwhile), then deletes g_pReaderThread.  For the
// program's exit and for tests; nothing when there is no reader.
void EndEventReaderThread();

// Ends the reader thread and puts g_hMainWnd back to its start value.  For
// tests.
void ResetMainWindowForTesting();
}  // namespace vq
