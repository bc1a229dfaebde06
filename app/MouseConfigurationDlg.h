// The main window of VQ318: for now the dialog with its template, its
// creation (the program folder) and its destruction (the end of the process).
#pragma once

#include "app/resource.h"
#include "platform/mfc/afxwin.h"

class CMouseConfigurationDlg : public CDialog {
 public:
  enum { IDD = IDD_MOUSECONFIGURATION_DIALOG };
  explicit CMouseConfigurationDlg(CWnd* pParent = nullptr);

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()
};
