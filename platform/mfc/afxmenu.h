// CMenu: a wrapper of one menu handle, with MFC's permanent and temporary
// handle maps, and the owner-draw routing of menu items.
//
// An object that created, loaded or attached a handle owns it: its
// destructor destroys the menu (a handle already destroyed, for instance
// taken along by its parent menu, is passed over harmlessly).  GetSubMenu
// and FromHandle give temporary objects that never destroy their handle.
//
// Owner-draw routing: while CMenu::TrackPopupMenu runs, the receiver's
// WM_MEASUREITEM for a menu item goes to the permanent object of the menu
// that holds the item (else of the tracked menu), and WM_DRAWITEM goes to
// the permanent object of the menu named in DRAWITEMSTRUCT::hwndItem.
// UI thread only.
#pragma once

#include "platform/mfc/afxwin.h"

class CMenu {
 public:
  CMenu();
  virtual ~CMenu();
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  static CMenu* PASCAL FromHandle(HMENU hMenu);
  static CMenu* PASCAL FromHandlePermanent(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL LoadMenu(LPCWSTR lpszResourceName);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCWSTR lpszNewItem = nullptr);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  CMenu* GetSubMenu(int nPos) const;
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = nullptr);

  // Owner-drawn items; the defaults draw and measure nothing.
  virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

  // The routing above, for CWnd's message handling: TRUE when a menu object
  // took the message.
  static BOOL PASCAL RouteOwnerDraw(UINT message, LPARAM lParam);

 private:
  bool temporary_ = false;
};
