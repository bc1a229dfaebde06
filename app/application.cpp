#include "app/application.h"

#include <cstring>
#include <cwchar>
#include <new>

#include "app/dialog_templates.h"
#include "app/main_window.h"
#include "controls/ex_menu.h"
#include "resources/program_images.h"

CMouseConfigurationApp theApp;
WCHAR g_szProgramFolder[MAX_PATH];

// The program's resources: its bitmap and icon, and its dialog templates.
CMouseConfigurationApp::CMouseConfigurationApp() {
  RegisterProgramImages();
  vq::RegisterProgramDialogTemplates();
}

CMouseConfigurationApp::~CMouseConfigurationApp() = default;

BOOL CMouseConfigurationApp::InitInstance() {
  // 1. The common controls.
  INITCOMMONCONTROLSEX icc{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
  InitCommonControlsEx(&icc);

  // 2. The base class.  No skinned window uses a shell manager or a visual
  //    manager, so none is created.
  CWinApp::InitInstance();

  // 3. The frame hook of every popup menu of this thread; never removed.
  if (!g_hMenuWndHook)
    g_hMenuWndHook =
        SetWindowsHookExW(WH_CALLWNDPROC, CMenuWndHook::WindowHook, AfxGetInstanceHandle(), GetCurrentThreadId());

  // 4. A private copy of the system dialog class.  Nothing is created with it.
  WNDCLASSW wc{};
  GetClassInfoW(nullptr, MAKEINTATOM(0x8002), &wc);
  wc.lpszClassName = L"ZK301WClass";
  if (!RegisterClassW(&wc)) return FALSE;

  // 5. Single instance: only the mutex's existence counts; it is never acquired.
  m_hMutex = CreateMutexW(nullptr, FALSE, L"ZB402VQ318_Mutex");
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
    return FALSE;
  }

  // 6. The main window, on zero-filled storage, run modally.  Its destroy
  //    handler ends the process, so DoModal returns only when the window
  //    could not be made.
  void* storage = ::operator new(sizeof(CMouseConfigurationDlg));
  std::memset(storage, 0, sizeof(CMouseConfigurationDlg));
  auto* dlg = new (storage) CMouseConfigurationDlg(nullptr);
  m_pMainWnd = dlg;
  dlg->DoModal();
  m_pMainWnd = nullptr;
  dlg->~CMouseConfigurationDlg();
  ::operator delete(storage);
  return FALSE;
}

int CMouseConfigurationApp::ExitInstance() {
  if (m_hMutex) {
    ReleaseMutex(m_hMutex);
    CloseHandle(m_hMutex);
    m_hMutex = nullptr;
  }
  return CWinApp::ExitInstance();
}

void GetProgramFolder() {
  WCHAR path[MAX_PATH] = {};
  WCHAR drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, fname[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  _wsplitpath_s(path, drive, _MAX_DRIVE, dir, _MAX_DIR, fname, _MAX_FNAME, ext, _MAX_EXT);
  WCHAR folder[MAX_PATH] = {};
  _wmakepath_s(folder, MAX_PATH, drive, dir, nullptr, nullptr);
  std::wcsncpy(g_szProgramFolder, folder, MAX_PATH - 1);
  g_szProgramFolder[MAX_PATH - 1] = 0;
}

CString vq::ProgramFolderPath(LPCWSTR relative) {
  CString strPath = g_szProgramFolder;
  strPath += relative;
  return strPath;
}
