// The common dialogs of the MFC veneer: CColorDialog and CFileDialog over
// ChooseColorW and GetOpenFileNameW/GetSaveFileNameW, and the file dialog
// a vq::FileDialogRequest describes.
//
// DoModal takes the owner as MFC does (the parent given, else the main
// window's last active popup; its top-level window disabled meanwhile) and
// returns IDOK or IDCANCEL; a call that failed (CommDlgExtendedError) counts
// as a cancel.  UI thread only.
#pragma once

#include <optional>

#include "platform/base/commdlg.h"
#include "platform/mfc/afxwin.h"

class CCommonDialog : public CDialog {
 public:
  explicit CCommonDialog(CWnd* pParentWnd);
};

class CColorDialog : public CCommonDialog {
 public:
  // The initial colour is taken when it is not 0 (black) or CC_RGBINIT is given.
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);

  INT_PTR DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr);

  CHOOSECOLORW m_cc;

 private:
  COLORREF m_custColors[16];
};

class CFileDialog : public CCommonDialog {
 public:
  // `lpszFilter` in MFC's form: "Text (*.txt)|*.txt|All files|*||".
  explicit CFileDialog(BOOL bOpenFileDialog, LPCWSTR lpszDefExt = nullptr, LPCWSTR lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCWSTR lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr, DWORD dwSize = 0, BOOL bVistaStyle = TRUE);

  INT_PTR DoModal() override;
  CString GetPathName() const;   // the full path chosen
  CString GetFileName() const;   // its name with the extension
  CString GetFileExt() const;    // its extension without the dot ("" when none)
  CString GetFileTitle() const;  // its name without the extension

  OPENFILENAMEW m_ofn;
  BOOL m_bOpenFileDialog;

 private:
  CString m_strDefExt;
  CString m_strFilter;  // '|' turned into the terminators
  wchar_t m_szFileName[4096];
  wchar_t m_szFileTitle[256];
};

namespace vq {

// Shows the dialog a request describes as CFileDialog (owner as DoModal
// takes it: the main window's last active popup) and gives the full path
// chosen, or nothing when the user cancelled.  The windows that lend lower
// code a view answer its file requests with this.
std::optional<CString> ChooseFileWithDialog(const FileDialogRequest& request);

}  // namespace vq
