// The main window of VQ318: for now the dialog with its template, its
// creation (the program folder) and its destruction (the end of the process).
#pragma once

#include "app/resource.h"
#include "device/device_events.h"
#include "device/profile_write.h"
#include "platform/mfc/afxwin.h"

// The profile files, the full write and the pointer settings come with
// MouseConfigurationDlgDeviceLink.
class CMouseConfigurationDlg : public CDialog, public MouseConfigurationDlgDeviceLink {
 public:
  enum { IDD = IDD_MOUSECONFIGURATION_DIALOG };
  explicit CMouseConfigurationDlg(CWnd* pParent = nullptr);

  NOTIFYICONDATAW m_nidTray;                  // the tray icon
  DEV_BROADCAST_DEVICEINTERFACE m_devFilter;  // filter for the device notifications

  // The caption of assignment button k, as the strings file keeps it.
  CString AssignButtonCaption(int k) const override { return m_strItem[k]; }

 protected:
  BOOL OnInitDialog() override;
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  // main_window_device.cpp: the device link's part of the window.
  afx_msg BOOL OnDeviceChange(UINT nEventType, DWORD_PTR dwData);
  BOOL InitDeviceLink();
  void InitTrayIcon();
  MainWindowLink m_deviceLink;
  DECLARE_MESSAGE_MAP()
};
