// CWinThread, CWinApp, AfxBeginThread and the program's entry.
#include "platform/mfc/afxwin.h"

namespace {
// The single application object: set by CWinApp's constructor, and cleared by its destructor only
// while it still points at that object.
CWinApp* g_app = nullptr;
// This thread's current CWinThread. ThreadEntry sets it for a started thread, and CWinApp's
// constructor sets it on the thread that builds the application; it is cleared when that thread
// finishes or that object is destroyed.
thread_local CWinThread* t_thread = nullptr;
// The last message this thread retrieved through PumpMessage or AfxPumpMessage, including the
// WM_QUIT that ended a loop.
thread_local MSG t_lastPumped{};
}  // namespace

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam)
    : m_pfnThreadProc(pfnThreadProc), m_pThreadParams(pParam) {}

CWinThread::~CWinThread() {
  if (m_hThread) CloseHandle(m_hThread);
  if (t_thread == this) t_thread = nullptr;
}

// With a thread procedure, that procedure's return value becomes the exit code. Otherwise
// InitInstance runs, followed by Run on success or ExitInstance on refusal. The result is kept in
// a local because the object may be deleted before returning.
DWORD WINAPI CWinThread::ThreadEntry(LPVOID self) {
  auto* t = static_cast<CWinThread*>(self);
  t_thread = t;
  DWORD result;
  if (t->m_pfnThreadProc) {
    result = t->m_pfnThreadProc(t->m_pThreadParams);
  } else {
    result = t->InitInstance() ? static_cast<DWORD>(t->Run()) : static_cast<DWORD>(t->ExitInstance());
  }
  t_thread = nullptr;
  if (t->m_bAutoDelete) delete t;
  return result;
}

BOOL CWinThread::CreateThread(DWORD dwCreateFlags, UINT nStackSize, LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // Always created suspended, so the members are set before it runs.
  m_hThread = ::CreateThread(lpSecurityAttrs, nStackSize, ThreadEntry, this, CREATE_SUSPENDED, &m_nThreadID);
  if (!m_hThread) return FALSE;
  // Without CREATE_SUSPENDED the thread starts here; with it, the caller must call ResumeThread.
  if (!(dwCreateFlags & CREATE_SUSPENDED)) ::ResumeThread(m_hThread);
  return TRUE;
}

DWORD CWinThread::ResumeThread() { return ::ResumeThread(m_hThread); }
DWORD CWinThread::SuspendThread() { return ::SuspendThread(m_hThread); }
BOOL CWinThread::InitInstance() { return FALSE; }
int CWinThread::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }
BOOL CWinThread::OnIdle(LONG) { return FALSE; }
CWnd* CWinThread::GetMainWnd() { return m_pMainWnd; }

BOOL CWinThread::PumpMessage() {
  // GetMessageW returns zero for WM_QUIT. m_msgCur then holds that message, and its wParam is what
  // ExitInstance returns as the exit code.
  if (!::GetMessageW(&m_msgCur, nullptr, 0, 0)) {
    t_lastPumped = m_msgCur;
    return FALSE;
  }
  t_lastPumped = m_msgCur;
  // WM_KICKIDLE is recorded but neither pre-translated nor dispatched.
  if (m_msgCur.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m_msgCur)) {
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessageW(&m_msgCur);
  }
  return TRUE;
}

int CWinThread::Run() {
  for (;;) {
    MSG m;
    // The idle count restarts at zero after every pumped message. For example, OnIdle(0) returning
    // TRUE and OnIdle(1) returning FALSE leads to a blocking PumpMessage.
    LONG idle = 0;
    while (!::PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) && OnIdle(idle++)) {
    }
    if (!PumpMessage()) return ExitInstance();
  }
}

namespace {
// The message goes first to its window's chain up to the main window. If that does not take it and
// the message's root window is not the main window, the main window's own PreTranslateMessage
// still sees it.
BOOL InternalPreTranslate(MSG* pMsg) {
  CWnd* pMainWnd = AfxGetMainWnd();
  if (CWnd::WalkPreTranslateTree(pMainWnd ? pMainWnd->m_hWnd : nullptr, pMsg)) return TRUE;
  // A window outside the main window's tree: the main window still gets its look.
  if (pMainWnd && pMsg->hwnd && pMainWnd->m_hWnd) {
    HWND top = ::GetAncestor(pMsg->hwnd, GA_ROOT);
    if (top != pMainWnd->m_hWnd) return pMainWnd->PreTranslateMessage(pMsg);
  }
  return FALSE;
}
}  // namespace

BOOL CWinThread::PreTranslateMessage(MSG* pMsg) { return InternalPreTranslate(pMsg); }

CWinThread* AfxBeginThread(AFX_THREADPROC pfnThreadProc, LPVOID pParam, int, UINT nStackSize, DWORD dwCreateFlags,
                           LPSECURITY_ATTRIBUTES lpSecurityAttrs) {
  // If CreateThread fails, the object is deleted here. Otherwise, with m_bAutoDelete left TRUE,
  // the thread deletes it on exit.
  auto* t = new CWinThread(pfnThreadProc, pParam);
  if (!t->CreateThread(dwCreateFlags, nStackSize, lpSecurityAttrs)) {
    delete t;
    return nullptr;
  }
  return t;
}

CWinApp::CWinApp(LPCWSTR lpszAppName) : m_pszAppName(lpszAppName) {
  g_app = this;
  t_thread = this;
  // The application is not heap-owned by a thread, so ThreadEntry-style deletion must not apply.
  m_bAutoDelete = FALSE;
  m_nThreadID = GetCurrentThreadId();
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitInstance() { return TRUE; }
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }
BOOL CWinApp::InitApplication() { return TRUE; }

CWinApp* AfxGetApp() { return g_app; }
CWinThread* AfxGetThread() { return t_thread; }

CWnd* AfxGetMainWnd() {
  CWinThread* t = AfxGetThread();
  // A thread with no current object, but which is the application's own thread, falls back to the
  // application's main window.
  if (!t && g_app && GetCurrentThreadId() == g_app->m_nThreadID) t = g_app;
  return t ? t->GetMainWnd() : nullptr;
}

HINSTANCE AfxGetInstanceHandle() { return g_app ? g_app->m_hInstance : nullptr; }
HINSTANCE AfxGetResourceHandle() { return AfxGetInstanceHandle(); }

BOOL AfxPumpMessage() {
  if (CWinThread* t = AfxGetThread()) return t->PumpMessage();
  // With no thread object, the message is pumped straight into t_lastPumped, with the same
  // filtering as PumpMessage.
  MSG& m = t_lastPumped;
  if (!::GetMessageW(&m, nullptr, 0, 0)) return FALSE;
  if (m.message != WM_KICKIDLE && !AfxPreTranslateMessage(&m)) {
    ::TranslateMessage(&m);
    ::DispatchMessageW(&m);
  }
  return TRUE;
}

const MSG& AfxLastPumpedMessage() { return t_lastPumped; }

BOOL AfxPreTranslateMessage(MSG* pMsg) {
  if (CWinThread* t = AfxGetThread()) return t->PreTranslateMessage(pMsg);
  return InternalPreTranslate(pMsg);
}

void AfxPostQuitMessage(int nExitCode) { ::PostQuitMessage(nExitCode); }

int AfxWinMain() {
  CWinApp* app = AfxGetApp();
  if (!app) return -1;
  if (app->m_pszAppName) vq::SetApplicationTitle(app->m_pszAppName);
  if (!app->InitApplication()) return app->ExitInstance();
  if (!app->InitInstance()) {
    // A main window that InitInstance made before refusing is destroyed before ExitInstance runs.
    if (app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->DestroyWindow();
    return app->ExitInstance();
  }
  return app->Run();
}
