// CDialog: template dialogs, modeless and modal, with MFC's modal loop.
#include "platform/mfc/afxwin.h"

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
END_MESSAGE_MAP()

CDialog::CDialog() = default;
// The template id is stored as m_nIDHelp, which DoModal later uses to look the template up.
CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDHelp(nIDTemplate), m_pParentWnd(pParentWnd) {}
CDialog::~CDialog() = default;

// The dialog manager calls this for each message but it acts only on WM_INITDIALOG; other messages
// return FALSE so the default dialog handling runs, and with no attached object TRUE lets the
// system set the first focus.
INT_PTR CALLBACK AfxDlgProc(HWND hWnd, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  auto* dlg = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hWnd));
  return dlg ? dlg->OnInitDialog() : TRUE;
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) {
  // The dialog manager's procedure calls back into OnInitDialog (AfxDlgProc).
  return Default();
}

BOOL CDialog::OnInitDialog() {
  // UpdateData(FALSE) runs DoDataExchange in the load direction, which is where DDX_Control
  // subclasses the controls.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

// Returns TRUE whatever DoDataExchange does, so in this class OnOK's check never stops the dialog
// closing.
BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
  CDataExchange dx(this, bSaveAndValidate);
  DoDataExchange(&dx);
  return TRUE;
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl) {
  // A control that already has a window is left alone, so repeated UpdateData calls subclass each
  // control only once.
  if (rControl.m_hWnd) return;
  rControl.SubclassDlgItem(static_cast<UINT>(nIDC), pDX->m_pDlgWnd);
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::EndDialog(int nResult) {
  // In RunModalLoop, EndModalLoop stores the result and clears WF_CONTINUEMODAL so the loop stops;
  // ::EndDialog still runs for the dialog manager.
  if (m_nFlags & (WF_MODALLOOP | WF_CONTINUEMODAL)) EndModalLoop(nResult);
  ::EndDialog(m_hWnd, nResult);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  // Keys and mouse messages of the dialog and its controls go through the dialog manager.
  return PreTranslateInput(pMsg);
}

BOOL CDialog::CreateIndirect(const DialogTemplate* tmpl, CWnd* pParentWnd) {
  if (!tmpl) return FALSE;
  // The hook attaches this object to the dialog window during creation, so AfxDlgProc's
  // WM_INITDIALOG finds it through FromHandlePermanent.
  AfxHookWindowCreate(this);
  HWND h = ::CreateDialogIndirectParamW(AfxGetResourceHandle(), tmpl, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                                        AfxDlgProc, 0);
  AfxUnhookWindowCreate();
  if (!h) {
    // If the hook attached a handle whose window is already gone, that stale link is dropped
    // before reporting failure.
    if (m_hWnd && !IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return TRUE;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
  m_nIDHelp = nIDTemplate;
  // With no parent given, the application's main window is used.
  if (!pParentWnd) pParentWnd = AfxGetMainWnd();
  m_pParentWnd = pParentWnd;
  return CreateIndirect(vq::FindDialogTemplate(nIDTemplate), pParentWnd);
}

// GetSafeOwner_ may disable the top-level window and store it in m_hWndTop; PostModal enables it
// again and clears the field.
HWND CDialog::PreModal() { return GetSafeOwner_(m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr, &m_hWndTop); }

void CDialog::PostModal() {
  if (m_hWndTop && IsWindow(m_hWndTop)) ::EnableWindow(m_hWndTop, TRUE);
  m_hWndTop = nullptr;
}

INT_PTR CDialog::DoModal() {
  const DialogTemplate* tmpl = vq::FindDialogTemplate(m_nIDHelp);
  // -1 means no template was found for m_nIDHelp.
  if (!tmpl) return -1;
  HWND hWndParent = PreModal();
  bool bEnableParent = false;
  // The owner is disabled only when it exists, is not the desktop and is enabled, and
  // bEnableParent makes sure only a window disabled here is enabled again.
  if (hWndParent && hWndParent != ::GetDesktopWindow() && ::IsWindowEnabled(hWndParent)) {
    ::EnableWindow(hWndParent, FALSE);
    bEnableParent = true;
  }
  // The result stays -1 unless EndDialog or EndModalLoop sets one before the loop ends.
  m_nModalResult = -1;
  m_nFlags |= WF_CONTINUEMODAL;
  if (CreateIndirect(tmpl, CWnd::FromHandle(hWndParent))) {
    // A handler during creation, for example OnInitDialog calling EndDialog, may already have
    // cleared WF_CONTINUEMODAL, and then the loop is skipped.
    if (m_nFlags & WF_CONTINUEMODAL) {
      DWORD flags = MLF_SHOWONIDLE;
      if (GetStyle() & DS_NOIDLEMSG) flags |= MLF_NOIDLEMSG;
      RunModalLoop(flags);
    }
    // Hidden before the owner is enabled again, so the owner takes the activation.
    if (m_hWnd)
      SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  m_nFlags &= ~WF_CONTINUEMODAL;
  if (bEnableParent) ::EnableWindow(hWndParent, TRUE);
  // Activation goes back to the owner before the dialog window is destroyed.
  if (hWndParent && m_hWnd && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(hWndParent);
  DestroyWindow();
  PostModal();
  return m_nModalResult;
}
