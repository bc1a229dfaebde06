/*
 * Ties menu handles to CMenu objects. Attach records an object in a permanent map, and FromHandle
 * returns that object or builds a temporary one owned by a second map, which never destroys its
 * handle. TrackPopupMenu keeps the menu it is tracking in a global, so RouteOwnerDraw, called from
 * window dispatch, can send WM_MEASUREITEM to the object of the menu holding the item. WM_DRAWITEM
 * finds its menu straight from the handle in the draw structure. Both maps are heap objects that
 * are never freed.
 */
#include "platform/mfc/afxmenu.h"

#include <map>
#include <memory>

namespace {

std::map<HMENU, CMenu*>& PermanentMenus() {
  static auto* m = new std::map<HMENU, CMenu*>;
  return *m;
}
std::map<HMENU, std::unique_ptr<CMenu>>& TemporaryMenus() {
  static auto* m = new std::map<HMENU, std::unique_ptr<CMenu>>;
  return *m;
}
HMENU g_hTrackingMenu = nullptr;  // the menu CMenu::TrackPopupMenu is tracking

// The menu below `root` (itself included) holding a command item `id` or a
// popup item whose submenu is `id`.
HMENU MenuHoldingItem(HMENU root, UINT id) {
  int n = ::GetMenuItemCount(root);
  for (int i = 0; i < n; ++i) {
    HMENU sub = ::GetSubMenu(root, i);
    // For a popup item the submenu handle, cut to UINT, is compared as the id; for a command item
    // its own id is used.
    if (sub ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(sub)) == id : ::GetMenuItemID(root, i) == id) return root;
  }
  // All of this menu's own items are checked before going deeper; submenus are then searched
  // depth-first in order, and the first match wins.
  for (int i = 0; i < n; ++i)
    if (HMENU sub = ::GetSubMenu(root, i))
      if (HMENU found = MenuHoldingItem(sub, id)) return found;
  return nullptr;
}

}  // namespace

CMenu::CMenu() = default;

CMenu::~CMenu() {
  // A temporary object does not own its handle, so destroying it never destroys the menu.
  if (temporary_) return;
  DestroyMenu();
}

CMenu* PASCAL CMenu::FromHandlePermanent(HMENU hMenu) {
  auto it = PermanentMenus().find(hMenu);
  return it == PermanentMenus().end() ? nullptr : it->second;
}

CMenu* PASCAL CMenu::FromHandle(HMENU hMenu) {
  if (!hMenu) return nullptr;
  if (CMenu* p = FromHandlePermanent(hMenu)) return p;
  auto& temps = TemporaryMenus();
  // Temporary objects of destroyed menus go.
  for (auto it = temps.begin(); it != temps.end();) it = ::IsMenu(it->first) ? std::next(it) : temps.erase(it);
  // operator[] makes an empty slot for a new handle; it is filled once and then reused for later
  // calls with the same handle.
  auto& slot = temps[hMenu];
  if (!slot) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = hMenu;
    slot->temporary_ = true;
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
  // A null handle, or an object that already holds one, is refused, so a failed ::CreateMenu or
  // ::LoadMenuW makes the caller return FALSE.
  if (!hMenu || m_hMenu) return FALSE;
  m_hMenu = hMenu;
  // If another object had attached the same handle, its map entry is replaced by this one.
  PermanentMenus()[hMenu] = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  if (h) {
    auto it = PermanentMenus().find(h);
    // Only this object's own entry is removed, so a handle since attached to another object stays
    // mapped to it.
    if (it != PermanentMenus().end() && it->second == this) PermanentMenus().erase(it);
  }
  m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::LoadMenu(UINT nIDResource) { return LoadMenu(MAKEINTRESOURCEW(nIDResource)); }
BOOL CMenu::LoadMenu(LPCWSTR lpszResourceName) { return Attach(::LoadMenuW(nullptr, lpszResourceName)); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  HMENU h = Detach();
  return ::DestroyMenu(h);  // FALSE, and nothing else, when it is gone already
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::AppendMenuW(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::InsertMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCWSTR lpszNewItem) {
  return ::ModifyMenuW(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
// A submenu comes back as its permanent object when one is attached, else as a temporary one.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
  return static_cast<UINT>(::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck));
}

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
  // The previous tracking menu is saved and restored, so after a nested TrackPopupMenu call the
  // outer menu is current again.
  HMENU outer = g_hTrackingMenu;
  g_hTrackingMenu = m_hMenu;
  BOOL r = ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
  g_hTrackingMenu = outer;
  return r;
}

void CMenu::DrawItem(LPDRAWITEMSTRUCT) {}
void CMenu::MeasureItem(LPMEASUREITEMSTRUCT) {}

BOOL PASCAL CMenu::RouteOwnerDraw(UINT message, LPARAM lParam) {
  if (message == WM_DRAWITEM) {
    auto* d = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
    // Only menu items are handled here; a control's draw structure returns FALSE so OnWndMsg can
    // pass it to the control.
    if (!d || d->CtlType != ODT_MENU) return FALSE;
    // For menu items, hwndItem holds the menu handle, so only a menu with a permanent object
    // draws.
    CMenu* menu = FromHandlePermanent(reinterpret_cast<HMENU>(d->hwndItem));
    if (!menu) return FALSE;
    menu->DrawItem(d);
    return TRUE;
  }
  if (message == WM_MEASUREITEM) {
    auto* mi = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
    // WM_MEASUREITEM carries no menu handle, so it is routed only while a TrackPopupMenu call is
    // running.
    if (!mi || mi->CtlType != ODT_MENU || !g_hTrackingMenu) return FALSE;
    CMenu* menu = nullptr;
    // The object of the menu holding the item gets the message; if none is found, the tracked
    // menu's own object does.
    if (HMENU holder = MenuHoldingItem(g_hTrackingMenu, mi->itemID)) menu = FromHandlePermanent(holder);
    if (!menu) menu = FromHandlePermanent(g_hTrackingMenu);
    if (!menu) return FALSE;
    menu->MeasureItem(mi);
    return TRUE;
  }
  return FALSE;
}
