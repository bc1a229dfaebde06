// CExMenu: the owner-drawn popup menu of the skinned windows, and
// CMenuItemList, the texts of its items.  CMenuWndHook: the thread-wide
// frame of every popup menu window (three 1-pixel rings in the skin's dark
// red), installed once by the application as a WH_CALLWNDPROC hook.
//
// A CExMenu lives for one popup: construct it with the owner's font,
// CreatePopupMenu, AppendItem the items, set m_nMenuWidth, TrackPopupMenu
// with the owner as the receiver; its destructor frees the items and the
// menu handle.  The owner's WM_MEASUREITEM/WM_DRAWITEM reach MeasureItem
// and DrawItem through the framework (platform/mfc/afxmenu.h).
// Everything here runs on the UI thread.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/mfc/afxmenu.h"

struct ExMenuItem {
  CString m_strText;
  UINT m_nID = 0;
  int m_nHighlight = -1;  // the two flag arguments of AppendItem, kept as given
  int m_nMark = 0;
  ExMenuItem* m_pNext = nullptr;
};

// A singly linked list of item records, appended at the tail.
class CMenuItemList {
 public:
  CMenuItemList() = default;
  ~CMenuItemList();
  CMenuItemList(const CMenuItemList&) = delete;
  CMenuItemList& operator=(const CMenuItemList&) = delete;

  void AddItem(const ExMenuItem& item);  // appends a copy
  CString GetItemText(UINT nID) const;   // the first record with the id; empty when none
  void RemoveAll();

 private:
  ExMenuItem* m_pHead = nullptr;
  ExMenuItem* m_pTail = nullptr;
};

class CExMenu : public CMenu {
 public:
  explicit CExMenu(CFont* pFont);
  ~CExMenu() override;

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
  void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

  // With a submenu: an owner-drawn popup item opening it (callers pass the
  // submenu's handle as the id too); without: an owner-drawn command item.
  void AppendItem(UINT nID, LPCWSTR lpszText, HMENU hSubMenu, int nHighlight, int nMark);

  int m_nItemHeight;
  CFont* m_pFont;
  COLORREF m_clrBack;
  COLORREF m_clrBackSelected;
  COLORREF m_clrSeparator;
  COLORREF m_clrText;
  COLORREF m_clrTextSelected;
  int m_nMenuWidth;
  CMenuItemList m_ItemList;
};

// One record per popup-menu window while it is shown (subclassed).
class CMenuWndHook {
 public:
  explicit CMenuWndHook(HWND hWnd);

  static LRESULT CALLBACK WindowHook(int code, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK CoolMenuProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  static CMenuWndHook* AddWndHook(HWND hWnd);  // finds or creates the window's record
  static CMenuWndHook* GetWndHook(HWND hWnd);  // NULL when it has none
  static void Unhook(HWND hWnd);

  void OnNcPaint();
  void OnPrint(HDC hDC);
  void DrawFrame(HDC hDC);

  HWND m_hWnd;
};

extern std::unordered_map<HWND, CMenuWndHook*> g_mapMenuWndHook;
extern HHOOK g_hMenuWndHook;

namespace vq {
// Removes the hook and every record, as at the start of a process.
void ResetMenuWndHookForTesting();

// The item width at which every one of `texts` shows whole in `pFont`
// (NULL: the DC's font), drawn 2 pixels from the item's left edge with a
// margin at the right.  Owners take the larger of it and their menu's own
// width, so no translation is cut off.
int MenuWidthForTexts(CFont* pFont, const std::vector<CString>& texts);
}  // namespace vq
