// CConfigDialog: the profile list, a skinned child window over the top-left
// corner of the main window that shows the names of up to six profiles.
// The user adds (New), copies, renames in place (a second click or a
// double click on a name), deletes and picks profiles, and asks for the
// import (Load) or export (Save) of the selected one from the list's
// context menu (right button).  Entries 0 and 1 can be neither renamed nor
// deleted.
//
// The main window creates it with its Config button (new, Create
// IDD_PROFILELIST as its child, shown), keeps it in g_pConfigDialog and
// destroys it when it handles the switch request that the close box
// posts.  The list lives in section "Profile" of str.ini, written only by
// the close box; every name's files (config<n>.bin, str<n>.ini, n its
// index) then follow it (profile/profile_list_files.h), and the window
// tells the main window where each profile went through the
// vq::ProfileListView it was given, before it posts the switch request.
// Loading, switching, importing and exporting are the main window's: the
// window posts WM_PROFILE_ACTION to the application's main window
// (AfxGetMainWnd).  A list that could not be read (ItemCount 0, above 6 or
// no number) is shown empty; when the user adds names to it, the close box
// repairs the section into one that holds them, each name keeping the
// files at its index (nothing is moved, nothing deleted).  Without str.ini
// the list is shown empty and never written.  When the section cannot be
// written, the close box shows why (vq::ShowSaveFailure), no file is moved
// and the window stays open with its list, so the next close tries again.
//
// Without its skin image it shows the box "error" / "Config Dialog Load
// background image failed!!!" and ends as its close box ends it: it posts
// the switch request for the current profile, its list neither read nor
// written, so the main window closes it and takes its buttons back.
//
// UI thread only.  Keys Enter, Esc, Space and F1 are swallowed in
// PreTranslateMessage, so a test drives it with a pump that goes through
// AfxPreTranslateMessage, as the program's loops do.
#pragma once

#include <optional>
#include <vector>

#include "ids/resource.h"
#include "panels/profile_list_layout.h"
#include "platform/base/cstring.h"
#include "platform/gdi/afxgdi.h"
#include "platform/ini/save_failure.h"
#include "platform/mfc/afxlistbox.h"
#include "platform/mfc/afxwin.h"

namespace vq {

// What the list window tells the main window when it saved the list.
class ProfileListView {
 public:
  virtual ~ProfileListView() = default;
  // The profiles' files were moved with their names: nNewIndexOfOld[i] is
  // the index of the profile that had index i when the list opened, -1
  // when it was deleted.  Called before the switch request is posted.
  virtual void ProfilesMoved(const std::vector<int>& nNewIndexOfOld) = 0;
};

}  // namespace vq

// The fixed client rectangles of the window (g_rcConfigClose,
// g_rcConfigList, g_rcConfigNew, g_rcConfigDelete) are its layout,
// panels/profile_list_layout.h.

class CConfigDialog : public CDialog {
 public:
  enum { IDD = IDD_PROFILELIST };
  // strProgramFolder: the program's folder, ending with a separator (the
  // skins are below it); pView: told where the profiles went, may be NULL.
  CConfigDialog(const CString& strProgramFolder, vq::ProfileListView* pView, CWnd* pParent = nullptr);
  ~CConfigDialog() override;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  CFont m_font;
  CString m_strTitle, m_strBaseName, m_strNew, m_strDelete, m_strEdit, m_strCopy, m_strLoad, m_strSave,
      m_strWarnCaption, m_strLimitMsg;
  CListBox m_list;
  HBITMAP m_hBackground = nullptr;
  int m_nLastSel = 0;
  CString m_strIniPath;

  // Where each line's files come from when the list is saved: the index
  // the profile had when the list opened, or vq::kFactoryProfileSource for
  // a new name; bOriginal is false for a copy.  One per line, in line order.
  struct NameSource {
    int nFrom;
    bool bOriginal;
  };
  std::vector<NameSource> m_nameSources;
  bool m_bListRead = false;  // the section was read
  int m_nOpenCount = 0;      // the number of names when the list opened

  void LoadLanguageTexts();
  void LoadProfileList();
  // Writes the section and every file that follows the names as one set;
  // what could not be written (nothing changed then), if anything.
  std::optional<vq::SaveFailure> SaveProfileList();

 protected:
  BOOL OnInitDialog() override;
  afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
  afx_msg void OnDeleteProfile();
  afx_msg void OnEditProfile();
  afx_msg void OnCopyProfile();
  afx_msg void OnLoadProfile();
  afx_msg void OnSaveProfile();
  afx_msg void OnSelchangeProfileList();
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* pDC);
  afx_msg void OnPaint();
  void OnNewProfile();
  DECLARE_MESSAGE_MAP()

 private:
  bool HoldsName(const CString& strName) const;
  // strName, or strName followed by " (2)", " (3)", ... : the first the list does not hold.
  CString FreeName(const CString& strName) const;
  void PostProfileAction(WPARAM wAction, int nIndex);
  // Menu IDR_PROFILELIST at pt (screen), its texts the window's; the
  // chosen command comes as WM_COMMAND.
  void ShowContextMenu(POINT pt);

  CString m_strProgramFolder;
  vq::ProfileListView* m_pView;
  CBrush m_brushList;
};
