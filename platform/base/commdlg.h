// The common dialogs (colour, open, save): their structures, flags and
// error codes with the Windows values, and the file dialog as a request that
// code below the window system can describe.
//
// The structures and constants sit in the base so that code below the
// window system (the profile store's dialog requests) names them without
// linking it.  The functions are the window system's: ChooseColorW,
// GetOpenFileNameW and GetSaveFileNameW are defined by platform/user, which
// a program links; each runs a modal dialog on the UI thread and returns
// FALSE when the user cancelled or the call failed, CommDlgExtendedError()
// telling which (0 for a cancel).
//
// Paths in OPENFILENAMEW are written as the program writes them, '\' as the
// separator ("\home\me\vq318\config1.bin"); either separator is accepted.
#pragma once

#include "platform/base/cstring.h"
#include "platform/base/types.h"

// ---- CHOOSECOLOR ----------------------------------------------------------------------
#define CC_RGBINIT 0x00000001u
#define CC_FULLOPEN 0x00000002u
#define CC_PREVENTFULLOPEN 0x00000004u
#define CC_SHOWHELP 0x00000008u
#define CC_ENABLEHOOK 0x00000010u
#define CC_ENABLETEMPLATE 0x00000020u
#define CC_ENABLETEMPLATEHANDLE 0x00000040u
#define CC_SOLIDCOLOR 0x00000080u
#define CC_ANYCOLOR 0x00000100u

using LPCCHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct CHOOSECOLORW {
  DWORD lStructSize;
  HWND hwndOwner;
  HWND hInstance;
  COLORREF rgbResult;      // in with CC_RGBINIT: the initial colour; out: the chosen one
  COLORREF* lpCustColors;  // 16 custom colours: neither shown nor changed here (may be NULL)
  DWORD Flags;             // CC_*
  LPARAM lCustData;
  LPCCHOOKPROC lpfnHook;  // not called
  LPCWSTR lpTemplateName;
};
using LPCHOOSECOLORW = CHOOSECOLORW*;

// ---- OPENFILENAME ---------------------------------------------------------------------
#define OFN_READONLY 0x00000001u
#define OFN_OVERWRITEPROMPT 0x00000002u
#define OFN_HIDEREADONLY 0x00000004u
#define OFN_NOCHANGEDIR 0x00000008u
#define OFN_SHOWHELP 0x00000010u
#define OFN_ENABLEHOOK 0x00000020u
#define OFN_NOVALIDATE 0x00000100u
#define OFN_ALLOWMULTISELECT 0x00000200u
#define OFN_EXTENSIONDIFFERENT 0x00000400u
#define OFN_PATHMUSTEXIST 0x00000800u
#define OFN_FILEMUSTEXIST 0x00001000u
#define OFN_CREATEPROMPT 0x00002000u
#define OFN_NOREADONLYRETURN 0x00008000u
#define OFN_EXPLORER 0x00080000u
#define OFN_ENABLESIZING 0x00800000u

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs "text\0pattern;pattern\0", ended by an empty text
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;  // 1-based; 0 takes the first pair
  LPWSTR lpstrFile;    // in: the initial name (may hold a folder); out: the full path
  DWORD nMaxFile;      // lpstrFile's size in characters, the terminator included
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;  // OFN_*
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;  // without the dot
  LPARAM lCustData;
  LPOFNHOOKPROC lpfnHook;  // not called
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using LPOPENFILENAMEW = OPENFILENAMEW*;

// ---- errors (CommDlgExtendedError) ----------------------------------------------------
#define CDERR_STRUCTSIZE 0x0001u
#define CDERR_INITIALIZATION 0x0002u
#define CDERR_NOTEMPLATE 0x0003u
#define CDERR_FINDRESFAILURE 0x0006u
#define FNERR_SUBCLASSFAILURE 0x3001u
#define FNERR_INVALIDFILENAME 0x3002u
#define FNERR_BUFFERTOOSMALL 0x3003u

BOOL ChooseColorW(LPCHOOSECOLORW cc);
// On a buffer too small for the chosen path: FALSE, FNERR_BUFFERTOOSMALL,
// and lpstrFile[0] holds the size needed in characters (when nMaxFile > 0);
// nothing is written beyond nMaxFile.
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
DWORD CommDlgExtendedError();

// ---- the file dialog as a request ------------------------------------------------------
namespace vq {

// What CFileDialog is constructed with.  Code below the window system
// (the profile store) describes the dialog it needs with this and hands it
// to the view its window lends; the window shows it
// (vq::ChooseFileWithDialog of platform/mfc/afxdlgs.h).
struct FileDialogRequest {
  BOOL bOpenFileDialog = TRUE;  // TRUE: open dialog, FALSE: save dialog
  CString strFileName;          // default file name (may be a full path)
  DWORD dwFlags = 0;            // OFN_*
  CString strFilter;            // MFC form: "Text(*.txt)|*.txt||"
};

}  // namespace vq
