// The application object of VQ318 and the start-up and shut-down pieces:
// the single-instance mutex, the private copy of the dialog class and the
// program folder.
#pragma once

#include "platform/mfc/afxwin.h"
#include "profile/app_state.h"

class CMouseConfigurationApp : public CWinApp, public MouseConfigurationAppState {
 public:
  CMouseConfigurationApp();
  ~CMouseConfigurationApp() override;

  BOOL InitInstance() override;
  int ExitInstance() override;

  HANDLE m_hMutex = nullptr;  // the single-instance mutex; NULL when none is held
};

extern CMouseConfigurationApp theApp;

// The drive and directory of the program file, ending with a separator.
extern WCHAR g_szProgramFolder[MAX_PATH];
void GetProgramFolder();

namespace vq {
// g_szProgramFolder followed by a relative path, spelled as the skinned
// windows spell their image paths.
CString ProgramFolderPath(LPCWSTR relative);
}  // namespace vq
