// Menus: the handle table, the item API, menu resources, and TrackPopupMenu
// with its modal loop and the "#32768" menu windows.
//
// The loop's state lives here, per menu window, never in the window
// procedure's closure, so a subclass of a menu window (the program's frame
// hook) leaves the loop working: the loop takes the mouse and the keys from
// the queue itself and dispatches everything else.
#include <algorithm>
#include <map>
#include <memory>

#include "platform/base/kernel.h"
#include "platform/display/display.h"
#include "platform/gdi/gdi.h"
#include "platform/user/internal.h"

namespace vq::user {
namespace {

// One menu entry. `flags` keep the MF_* bits as given, minus MF_BYPOSITION. A popup item's `id`
// and `sub` both hold the submenu handle, and an owner-drawn item keeps the caller's pointer value
// in `data` with no text.
struct MenuItem {
  UINT flags = 0;
  UINT_PTR id = 0;  // the submenu's handle for a popup item
  HMENU sub = nullptr;
  std::wstring text;
  ULONG_PTR data = 0;  // application data of an owner-drawn item
};

struct Menu {
  std::vector<MenuItem> items;
};

// Keyed by handle. A Menu holds its items but not its submenus, which are separate entries. The
// table is allocated once and never freed, so it outlives static destructors.
std::map<HMENU, Menu>& Menus() {
  static auto* m = new std::map<HMENU, Menu>;
  return *m;
}
// Far above every command id (they are 16-bit), stepped so that handles
// never repeat within a run.
ULONG_PTR g_nextMenu = 0x00A10000;

// Templates stored by RegisterMenuResource under integer ids; LoadMenuW builds a fresh menu tree
// from one on each call.
std::map<UINT, std::vector<MenuTemplateItem>>& MenuResources() {
  static auto* m = new std::map<UINT, std::vector<MenuTemplateItem>>;
  return *m;
}

Menu* FindMenu(HMENU h) {
  auto it = Menus().find(h);
  return it == Menus().end() ? nullptr : &it->second;
}

// The item by command id (searched through submenus, as Windows does) or by
// position; `owner` receives the menu that holds it.
MenuItem* FindItem(HMENU h, UINT position, UINT flags, HMENU* owner = nullptr, int* index = nullptr) {
  Menu* m = FindMenu(h);
  if (!m) return nullptr;
  // By position, only the given menu is looked at, never its submenus.
  if (flags & MF_BYPOSITION) {
    if (position >= m->items.size()) return nullptr;
    if (owner) *owner = h;
    if (index) *index = static_cast<int>(position);
    return &m->items[position];
  }
  // By command, this menu's own non-popup items are tried first, then each submenu depth first, so
  // a match here wins over one deeper down. Popup items never match by id, because their id holds
  // a handle.
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!(it.flags & MF_POPUP) && static_cast<UINT>(it.id) == position) {
      if (owner) *owner = h;
      if (index) *index = static_cast<int>(i);
      return &it;
    }
  }
  for (auto& it : m->items)
    if (it.sub)
      if (MenuItem* found = FindItem(it.sub, position, flags, owner, index)) return found;
  return nullptr;
}

// MF_BYPOSITION only addresses an item and is not stored. For MF_OWNERDRAW the newItem pointer is
// kept as data and not read; separators and null text get empty text.
MenuItem MakeItem(UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  MenuItem item;
  item.flags = flags & ~(MF_BYPOSITION);
  item.id = idNewItem;
  if (flags & MF_POPUP) item.sub = reinterpret_cast<HMENU>(idNewItem);
  if (flags & MF_OWNERDRAW)
    item.data = reinterpret_cast<ULONG_PTR>(newItem);
  else if (!(flags & MF_SEPARATOR) && newItem)
    item.text = newItem;
  return item;
}

// Builds bottom-up: each popup's submenu is built first, and its handle becomes the item id, which
// AppendMenuW requires to exist. Every menu in the tree, the top one included, is a popup menu.
HMENU BuildFromTemplate(const std::vector<MenuTemplateItem>& items) {
  HMENU h = CreatePopupMenu();
  for (const MenuTemplateItem& t : items) {
    if (t.flags & MF_POPUP)
      AppendMenuW(h, t.flags, reinterpret_cast<UINT_PTR>(BuildFromTemplate(t.children)), t.text);
    else
      AppendMenuW(h, t.flags, t.id, t.text);
  }
  return h;
}

// ---- the menu windows and the loop ----

constexpr int kMenuBorder = 3;       // non-client border on every side
constexpr int kOwnerDrawExtra = 12;  // about two average menu characters, as Windows adds
constexpr int kStringHeight = 20;
constexpr int kSeparatorHeight = 9;
constexpr int kTextIndent = 20;   // room for a check mark
constexpr int kArrowRoom = 18;    // room for the submenu arrow
constexpr UINT kShowDelay = 400;  // ms before a hovered submenu opens
constexpr UINT_PTR kShowTimer = 0xFFF1;
const wchar_t kMenuClass[] = L"#32768";

// One open menu window: its menu, its window, each item's rectangle stacked from the client top,
// the highlighted item (-1 for none) and the content size without the border.
struct Level {
  HMENU menu = nullptr;
  HWND hwnd = nullptr;
  std::vector<RECT> items;  // client coordinates
  int selected = -1;
  int width = 0;
  int height = 0;
};

// State of the one running TrackPopupMenu, which lives on its stack frame. levels[0] is the root
// and back() the deepest open submenu. `done` ends the loop, whether something was chosen or the
// menu was cancelled.
struct Tracking {
  HWND owner = nullptr;
  UINT flags = 0;
  std::vector<Level> levels;
  bool done = false;
  UINT_PTR chosen = 0;   // 0: nothing chosen
  int pendingOpen = -1;  // item of the deepest level whose submenu opens on the timer
  UINT eatUntil = 0;     // after an outside press: its release, eaten before the loop ends
};

// Points at TrackPopupMenu's local Tracking while its loop runs and is null otherwise; a second
// TrackPopupMenu fails while it is set.
Tracking* g_tracking = nullptr;

Level* LevelOf(HWND hwnd) {
  if (!g_tracking) return nullptr;
  for (Level& l : g_tracking->levels)
    if (l.hwnd == hwnd) return &l;
  return nullptr;
}

// Calling it twice has no further effect. The WM_NULL post wakes the loop from WaitMessage so it
// notices `done`, and the loop swallows that message as its own wake-up.
void Cancel() {
  if (!g_tracking || g_tracking->done) return;
  g_tracking->done = true;
  if (!g_tracking->levels.empty()) PostMessageW(g_tracking->levels[0].hwnd, WM_NULL, 0, 0);
}

bool Selectable(const MenuItem& it) { return !(it.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)); }

HFONT MenuFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

// Draws the arrow of a submenu item into the DC as the owner left it (its
// clip region honoured).
void DrawArrow(HDC dc, const RECT& r, COLORREF colour) {
  int cx = r.right - 9, cy = (r.top + r.bottom) / 2;
  for (int i = 0; i < 4; ++i)
    for (int y = cy - 3 + i; y <= cy + 3 - i; ++y) SetPixel(dc, cx + i, y, colour);
}

// Owner-drawn items are drawn by the owner through WM_DRAWITEM, with the menu handle as hwndItem;
// the owner may destroy the menu window meanwhile, and then the function returns at once. Other
// items get a face-coloured fill, text at kTextIndent and a square check mark. SaveDC and
// RestoreDC undo what was selected into the DC.
void DrawItem(HWND hwnd, HDC dc, Level& level, int index, UINT action) {
  Menu* m = FindMenu(level.menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const MenuItem& it = m->items[index];
  RECT r = level.items[index];
  bool selected = index == level.selected;
  int saved = SaveDC(dc);
  if (it.flags & MF_OWNERDRAW) {
    DRAWITEMSTRUCT d{};
    d.CtlType = ODT_MENU;
    d.itemID = static_cast<UINT>(it.id);
    d.itemAction = action;
    d.itemState = (selected ? ODS_SELECTED : 0u) | ((it.flags & MF_GRAYED) ? ODS_GRAYED : 0u) |
                  ((it.flags & MF_DISABLED) ? ODS_DISABLED : 0u) | ((it.flags & MF_CHECKED) ? ODS_CHECKED : 0u);
    d.hwndItem = reinterpret_cast<HWND>(level.menu);
    d.hDC = dc;
    d.rcItem = r;
    d.itemData = it.data;
    if (g_tracking) SendMessageW(g_tracking->owner, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&d));
    if (!IsWindow(hwnd)) return;
  } else if (it.flags & MF_SEPARATOR) {
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    // A one-pixel shadow line across the middle, inset 2 pixels on each side.
    RECT line{r.left + 2, (r.top + r.bottom) / 2, r.right - 2, (r.top + r.bottom) / 2 + 1};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
  } else {
    FillRect(dc, &r, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor((it.flags & (MF_GRAYED | MF_DISABLED)) ? COLOR_GRAYTEXT
                                 : selected                             ? COLOR_HIGHLIGHTTEXT
                                                                        : COLOR_WINDOWTEXT));
    SelectObject(dc, MenuFont());
    RECT t{r.left + kTextIndent, r.top, r.right - kArrowRoom, r.bottom};
    DrawTextW(dc, it.text.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (it.flags & MF_CHECKED) {
      RECT c{r.left + 7, (r.top + r.bottom) / 2 - 3, r.left + 13, (r.top + r.bottom) / 2 + 3};
      FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
  }
  // What the system adds after the owner drew: the submenu arrow.
  if (it.flags & MF_POPUP) DrawArrow(dc, r, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  RestoreDC(dc, saved);
}

// Repaints one item outside WM_PAINT through a window DC; -1 means no item.
void RedrawItem(Level& level, int index) {
  if (index < 0) return;
  HWND hwnd = level.hwnd;
  HDC dc = GetDC(hwnd);
  DrawItem(hwnd, dc, level, index, ODA_SELECT);
  ReleaseDC(hwnd, dc);
}

void Select(Level& level, int index) {
  if (level.selected == index) return;
  int old = level.selected;
  level.selected = index;
  RedrawItem(level, old);
  // The old item is redrawn first; if its owner-draw destroyed the window, the new one is not
  // drawn.
  if (Find(level.hwnd)) RedrawItem(level, index);
}

// Handles drawing, the fixed border and the events that end the menu. The loop reads mouse and key
// messages from the queue itself, so none of them are dispatched here.
LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NCCALCSIZE: {
      RECT* r = reinterpret_cast<RECT*>(lParam);
      // Every side loses kMenuBorder, matching the frame WM_NCPAINT draws and the 2 * kMenuBorder
      // that OpenLevel adds to the window size.
      InflateRect(r, -kMenuBorder, -kMenuBorder);
      return 0;
    }
    case WM_NCPAINT: {
      HDC dc = GetWindowDC(hwnd);
      RECT r;
      GetWindowRect(hwnd, &r);
      OffsetRect(&r, -r.left, -r.top);
      // One dark outer line, then kMenuBorder - 1 face-coloured rings inside it.
      FrameRect(dc, &r, GetSysColorBrush(COLOR_3DDKSHADOW));
      for (int i = 1; i < kMenuBorder; ++i) {
        InflateRect(&r, -1, -1);
        FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
      }
      ReleaseDC(hwnd, dc);
      return 0;
    }
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(hwnd, &r);
      FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (Level* level = LevelOf(hwnd)) {
        for (size_t i = 0; i < level->items.size(); ++i) {
          RECT x;
          if (!IntersectRect(&x, &level->items[i], &ps.rcPaint)) continue;
          DrawItem(hwnd, dc, *level, static_cast<int>(i), ODA_DRAWENTIRE);
          // An owner-drawn item may end the tracking or destroy this level, so the Level is looked
          // up again before the next item is drawn.
          if (!(level = LevelOf(hwnd))) break;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Clicks never activate a menu window, so the owner keeps the activation.
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    // Nothing to do here; it is sent only so a subclass sees the window sized before it is shown.
    case MN_SIZEWINDOW: return 0;
    case WM_ACTIVATEAPP:
      // The application losing activation (wParam 0) closes the menu.
      if (!wParam) Cancel();
      return 0;
    case WM_CANCELMODE: Cancel(); return 0;
    case WM_CAPTURECHANGED:
      // Someone else took the mouse: the menu gives up.
      if (g_tracking && !g_tracking->levels.empty() && g_tracking->levels[0].hwnd == hwnd) Cancel();
      return 0;
    case WM_CLOSE: Cancel(); return 0;
    default: return DefWindowProcW(hwnd, msg, wParam, lParam);
  }
}

// The class is registered on the first popup, once per process.
void RegisterMenuClass() {
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSW wc{};
    wc.style = CS_SAVEBITS | CS_DBLCLKS;
    wc.lpfnWndProc = MenuWndProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMenuClass;
    RegisterSystemClassInternal(wc, 0x8000);
  });
}

RECT WorkArea() { return vq::GetWorkArea(); }

// Measures the level's items (owner-drawn ones by the owner) and stacks
// their rectangles from the top of the client area.
void Measure(Level& level, HWND owner) {
  Menu* m = FindMenu(level.menu);
  std::vector<SIZE> sizes;
  HDC dc = GetDC(nullptr);
  HGDIOBJ oldFont = SelectObject(dc, MenuFont());
  int width = 0;
  for (size_t i = 0; m && i < m->items.size(); ++i) {
    // Copied, because WM_MEASUREITEM may change or destroy the menu and move its items.
    MenuItem it = m->items[i];
    SIZE s{0, 0};
    if (it.flags & MF_OWNERDRAW) {
      MEASUREITEMSTRUCT mi{ODT_MENU, 0, static_cast<UINT>(it.id), 0, 0, it.data};
      SendMessageW(owner, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&mi));
      // The owner's width plus kOwnerDrawExtra: a reported 50 becomes 62.
      s = SIZE{static_cast<LONG>(mi.itemWidth) + kOwnerDrawExtra, static_cast<LONG>(mi.itemHeight)};
    } else if (it.flags & MF_SEPARATOR) {
      s = SIZE{0, kSeparatorHeight};
    } else {
      SIZE t{0, 0};
      GetTextExtentPoint32W(dc, it.text.c_str(), static_cast<int>(it.text.size()), &t);
      // Text width plus the check-mark indent and the arrow room, whether or not the item has a
      // submenu; text lines have a fixed height.
      s = SIZE{t.cx + kTextIndent + kArrowRoom, kStringHeight};
    }
    width = std::max<int>(width, s.cx);
    sizes.push_back(s);
    if (!(m = FindMenu(level.menu))) break;  // the owner destroyed it meanwhile
  }
  SelectObject(dc, oldFont);
  ReleaseDC(nullptr, dc);
  level.items.clear();
  int y = 0;
  for (const SIZE& s : sizes) {
    // Every rectangle gets the widest item's width.
    level.items.push_back(RECT{0, y, width, y + s.cy});
    y += s.cy;
  }
  level.width = width;
  level.height = y;
}

// Opens a level at (x, y) (screen), pushed inside the work area; `flip`
// is the left edge to go to when there is no room on the right (submenus).
bool OpenLevel(HMENU menu, int x, int y, int flipRight) {
  Tracking& t = *g_tracking;
  Level level;
  level.menu = menu;
  // Sent before measuring, so the owner can fill or change the menu first. The low word carries
  // the number of levels already open (0 for the root).
  SendMessageW(t.owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu),
               MAKELPARAM(static_cast<WORD>(t.levels.size()), 0));
  // The owner may have destroyed the menu or cancelled while handling the message.
  if (!FindMenu(menu) || t.done) return false;
  Measure(level, t.owner);
  int w = level.width + 2 * kMenuBorder, h = level.height + 2 * kMenuBorder;
  RECT work = WorkArea();
  // Overflow on the right moves the level to end at flipRight, so a submenu opens leftwards
  // against its parent; the root instead moves against the work area's right edge. The left and
  // top clamps come last, so those edges win when the level is larger than the work area.
  if (x + w > work.right) x = flipRight >= 0 ? flipRight - w : work.right - w;
  if (y + h > work.bottom) y = work.bottom - h;
  x = std::max<int>(x, work.left);
  y = std::max<int>(y, work.top);
  RegisterMenuClass();
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kMenuClass, L"",
                              WS_POPUP | WS_CLIPSIBLINGS, x, y, w, h, t.owner, nullptr, nullptr, nullptr);
  if (!hwnd) return false;
  level.hwnd = hwnd;
  // Pushed before the window is shown, so WM_PAINT and the other handlers find it through LevelOf.
  t.levels.push_back(level);
  // Sized for showing: the message the frame hook watches for.
  SendMessageW(hwnd, MN_SIZEWINDOW, 0, 0);
  // If a subclass destroys the window here, the level stays in the list and CloseLevelsFrom drops
  // it later.
  if (!IsWindow(hwnd)) return false;
  SetWindowPos(hwnd, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Paints at once, so the items are visible before the loop starts.
  UpdateWindow(hwnd);
  return true;
}

// Closes the deepest levels first, down to `first`. Each level is taken off the list before its
// window is destroyed, so messages during the destruction no longer find it. Any delayed opening
// is dropped.
void CloseLevelsFrom(size_t first) {
  Tracking& t = *g_tracking;
  while (t.levels.size() > first) {
    Level l = t.levels.back();
    t.levels.pop_back();
    KillTimer(l.hwnd, kShowTimer);
    if (IsWindow(l.hwnd)) {
      ShowWindow(l.hwnd, SW_HIDE);
      DestroyWindow(l.hwnd);
    }
  }
  t.pendingOpen = -1;
}

// Opens the submenu of item `index` of level `li` (if it is one), closing
// deeper levels first.
void OpenSubmenu(size_t li, int index, bool selectFirst) {
  Tracking& t = *g_tracking;
  Menu* m = FindMenu(t.levels[li].menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const MenuItem& it = m->items[index];
  // Only enabled popup items whose submenu still exists.
  if (!(it.flags & MF_POPUP) || !Selectable(it) || !FindMenu(it.sub)) return;
  if (t.levels.size() > li + 1 && t.levels[li + 1].menu == it.sub) return;  // open already
  CloseLevelsFrom(li + 1);
  RECT wr;
  GetWindowRect(t.levels[li].hwnd, &wr);
  RECT ir = t.levels[li].items[index];
  // Lines the submenu up with its item. A parent window at y 100 with the item at client y 40
  // gives a submenu top of 140, so its first item sits at 143, as the parent item does.
  int y = wr.top + kMenuBorder + ir.top - kMenuBorder;
  HMENU sub = it.sub;
  // Opens to the right, overlapping the parent's border; with no room it flips to end at the
  // parent's left client edge.
  if (!OpenLevel(sub, wr.right - kMenuBorder, y, wr.left + kMenuBorder) || t.done) return;
  if (selectFirst) {
    Level& nl = t.levels.back();
    Menu* sm = FindMenu(nl.menu);
    // Opening by keyboard highlights the first selectable item.
    for (size_t i = 0; sm && i < sm->items.size(); ++i)
      if (Selectable(sm->items[i])) {
        Select(nl, static_cast<int>(i));
        break;
      }
  }
}

// The level and item under a screen point (deepest level first); false when
// the point is outside every level.
bool HitMenu(POINT pt, size_t* level, int* item) {
  Tracking& t = *g_tracking;
  // Deepest level first, since submenus overlap their parents.
  for (size_t i = t.levels.size(); i-- > 0;) {
    RECT wr;
    GetWindowRect(t.levels[i].hwnd, &wr);
    if (!PtInRect(&wr, pt)) continue;
    *level = i;
    *item = -1;
    POINT c = pt;
    ScreenToClient(t.levels[i].hwnd, &c);
    for (size_t k = 0; k < t.levels[i].items.size(); ++k)
      if (PtInRect(&t.levels[i].items[k], c)) *item = static_cast<int>(k);
    return true;
  }
  return false;
}

// A popup item opens its submenu instead, and an id of 0 is never chosen. Otherwise the id is
// recorded and the loop ends; TrackPopupMenu delivers the result after the windows close.
void Choose(size_t li, int index) {
  Tracking& t = *g_tracking;
  Menu* m = FindMenu(t.levels[li].menu);
  if (!m || index < 0 || index >= static_cast<int>(m->items.size())) return;
  const MenuItem& it = m->items[index];
  if (!Selectable(it)) return;
  if (it.flags & MF_POPUP) {
    OpenSubmenu(li, index, false);
    return;
  }
  if (it.id == 0) return;  // an owner-drawn separator: nothing to choose
  t.chosen = it.id;
  t.done = true;
}

// The left button always counts, the right only with TPM_RIGHTBUTTON, and the middle button never
// chooses.
bool ButtonCounts(UINT msg) {
  bool right = msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP || msg == WM_RBUTTONDBLCLK;
  bool left = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP || msg == WM_LBUTTONDBLCLK;
  return left || (right && (g_tracking->flags & TPM_RIGHTBUTTON));
}

void OnMouse(const MSG& m) {
  Tracking& t = *g_tracking;
  // Hit testing uses the message's screen point, so it does not matter which window the message
  // was queued for.
  POINT pt = m.pt;
  size_t li = 0;
  int item = -1;
  bool inside = HitMenu(pt, &li, &item);
  UINT msg = m.message;
  // Non-client button messages map onto the client ones by offset (WM_NCLBUTTONDOWN to
  // WM_LBUTTONDOWN), the two ranges being in the same order.
  if (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK) msg = msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  // While an outside press is being eaten, everything is ignored until that button's release,
  // which cancels.
  if (t.eatUntil) {
    if (msg == t.eatUntil) Cancel();
    return;
  }
  bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
              msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
  if (msg == WM_MOUSEMOVE) {
    if (!inside) {
      // Off the menus: the deepest level forgets its choice unless it is
      // the item whose submenu is open.
      Select(t.levels.back(), -1);
      return;
    }
    Level& level = t.levels[li];
    if (item == level.selected) return;
    Menu* mm = FindMenu(level.menu);
    // Separators and disabled items count as no item under the pointer.
    bool ok = mm && item >= 0 && Selectable(mm->items[item]);
    Select(level, ok ? item : -1);
    if (!Find(level.hwnd)) return;
    // Another item of a parent level closes the open submenu after the
    // delay, and a submenu item opens its own.
    t.pendingOpen = -1;
    KillTimer(t.levels[li].hwnd, kShowTimer);
    if (ok) {
      t.pendingOpen = item;
      // Every selectable item starts the delay, popup or not. When the timer fires for a plain
      // item, it only closes the deeper levels.
      SetTimer(t.levels[li].hwnd, kShowTimer, kShowDelay, nullptr);
    }
    return;
  }
  if (down) {
    // A press outside every level closes the menu and is consumed, its
    // release included: the menus go at once, the loop ends on the release.
    if (!inside) {
      static const int kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
      int button = msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK   ? 0
                   : msg == WM_RBUTTONDOWN || msg == WM_RBUTTONDBLCLK ? 1
                                                                      : 2;
      // If the button is already up, no release will follow, so the menu cancels at once.
      if (!(GetKeyState(kVk[button]) & 0x8000)) {
        Cancel();
        return;
      }
      // The windows are only hidden here; CloseLevelsFrom destroys them when TrackPopupMenu
      // finishes.
      for (Level& l : t.levels) ShowWindow(l.hwnd, SW_HIDE);
      t.eatUntil = button == 0 ? WM_LBUTTONUP : button == 1 ? WM_RBUTTONUP : WM_MBUTTONUP;
      return;
    }
    // A press inside opens a popup item's submenu at once, without the delay; a plain item waits
    // for the release.
    if (ButtonCounts(msg) && item >= 0) OpenSubmenu(li, item, false);
    return;
  }
  // A release chooses, with a button that counts.
  if (!inside || item < 0 || !ButtonCounts(msg)) return;
  Choose(li, item);
}

// Steps cyclically, skipping unselectable items, at most once round. From no selection, Down
// starts at the first item and Up at the last; with 4 items and item 2 selected, Down tries 3,
// then 0.
void MoveSelection(Level& level, int step) {
  Menu* m = FindMenu(level.menu);
  if (!m || m->items.empty()) return;
  int n = static_cast<int>(m->items.size());
  int i = level.selected;
  for (int k = 0; k < n; ++k) {
    i = i < 0 ? (step > 0 ? 0 : n - 1) : (i + step + n) % n;
    if (Selectable(m->items[i])) {
      Select(level, i);
      return;
    }
  }
}

void OnKey(const MSG& m) {
  Tracking& t = *g_tracking;
  if (t.eatUntil || (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN))
    return;  // releases and characters are eaten
  // Keys act on the deepest level only.
  size_t li = t.levels.size() - 1;
  Level& level = t.levels[li];
  switch (m.wParam) {
    case VK_ESCAPE:
      // Escape and Left close only the deepest submenu; Escape on the root alone cancels the menu.
      if (t.levels.size() > 1)
        CloseLevelsFrom(li);
      else
        Cancel();
      break;
    case VK_UP: MoveSelection(level, -1); break;
    case VK_DOWN: MoveSelection(level, 1); break;
    case VK_RIGHT:
      if (level.selected >= 0) OpenSubmenu(li, level.selected, true);
      break;
    case VK_LEFT:
      if (t.levels.size() > 1) CloseLevelsFrom(li);
      break;
    case VK_RETURN:
      if (level.selected >= 0) {
        Menu* mm = FindMenu(level.menu);
        if (mm && (mm->items[level.selected].flags & MF_POPUP))
          OpenSubmenu(li, level.selected, true);
        else
          Choose(li, level.selected);
      }
      break;
    case VK_MENU:
    // Alt or F10 closes every level.
    case VK_F10: Cancel(); break;
    default: break;
  }
}

bool IsMouse(UINT msg) {
  // Client and non-client mouse ranges; OnMouse maps the non-client ones onto client messages.
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

void RunLoop() {
  Tracking& t = *g_tracking;
  HWND root = t.levels[0].hwnd;
  // The capture on the root window routes the mouse to this loop. Losing it to another window ends
  // the loop, and the root's WM_CAPTURECHANGED also cancels.
  SetCapture(root);
  while (!t.done) {
    if (!IsWindow(t.owner) || GetCapture() != root) break;
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      WaitMessage();
      continue;
    }
    if (m.message == WM_QUIT) {
      // Posted again so the application's own message loop still receives it after the menu
      // closes.
      PostQuitMessage(static_cast<int>(m.wParam));  // for the loop outside
      break;
    }
    if (IsMouse(m.message)) {
      OnMouse(m);
    } else if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) {
      OnKey(m);
    } else if (m.message == WM_TIMER && m.wParam == kShowTimer && LevelOf(m.hwnd)) {
      KillTimer(m.hwnd, kShowTimer);
      for (size_t i = 0; i < t.levels.size(); ++i)
        if (t.levels[i].hwnd == m.hwnd && t.pendingOpen >= 0) {
          int item = t.pendingOpen;
          t.pendingOpen = -1;
          if (t.levels.size() > i + 1) CloseLevelsFrom(i + 1);
          OpenSubmenu(i, item, false);
          break;
        }
    } else if (m.message == WM_NULL && LevelOf(m.hwnd)) {
      // the loop's wake-up
    } else {
      // Everything else gets the normal translate and dispatch, so the program's other windows
      // keep working while the menu is open.
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
}

}  // namespace
}  // namespace vq::user

using namespace vq;
using namespace vq::user;

// Handles come from a counter stepped by 4 and are never reused; menus and popup menus are the
// same thing here.
HMENU CreatePopupMenu() {
  HMENU h = reinterpret_cast<HMENU>(g_nextMenu);
  g_nextMenu += 4;
  Menus()[h] = Menu{};
  return h;
}

HMENU CreateMenu() { return CreatePopupMenu(); }

BOOL IsMenu(HMENU menu) { return FindMenu(menu) != nullptr; }

BOOL DestroyMenu(HMENU menu) {
  Menu* m = FindMenu(menu);
  if (!m) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<HMENU> subs;
  for (const MenuItem& it : m->items)
    if (it.sub) subs.push_back(it.sub);
  // The entry is erased before the submenus are destroyed, so a path back to this menu stops at
  // FindMenu.
  Menus().erase(menu);
  for (HMENU s : subs) DestroyMenu(s);  // a submenu gone already is skipped
  return TRUE;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  Menu* m = FindMenu(menu);
  // A popup item's handle must name an existing menu.
  if (!m || ((flags & MF_POPUP) && !FindMenu(reinterpret_cast<HMENU>(idNewItem)))) return FALSE;
  m->items.push_back(MakeItem(flags, idNewItem, newItem));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  Menu* m = FindMenu(menu);
  if (!m) return FALSE;
  HMENU at = menu;
  int index = static_cast<int>(m->items.size());
  // With 0xFFFFFFFF, or an item not found, the new item is appended to `menu`. A found item gets
  // the new one inserted before it, in whichever menu holds it; searching by command, that can be
  // a submenu.
  if (position != 0xFFFFFFFFu && !FindItem(menu, position, flags, &at, &index))
    index = static_cast<int>(m->items.size());
  Menu* target = FindMenu(at);
  target->items.insert(target->items.begin() + index, MakeItem(flags, idNewItem, newItem));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idNewItem, LPCWSTR newItem) {
  MenuItem* it = FindItem(menu, position, flags);
  if (!it) return FALSE;
  HMENU oldSub = it->sub;
  *it = MakeItem(flags, idNewItem, newItem);
  if (oldSub && oldSub != it->sub) DestroyMenu(oldSub);  // Windows destroys a replaced submenu
  return TRUE;
}

namespace {
// DeleteMenu also destroys a popup item's submenu, while RemoveMenu detaches it and leaves it to
// the caller. The item is erased before the submenu goes.
BOOL EraseItem(HMENU menu, UINT position, UINT flags, bool destroySub) {
  HMENU at = nullptr;
  int index = -1;
  MenuItem* it = FindItem(menu, position, flags, &at, &index);
  if (!it) return FALSE;
  HMENU sub = it->sub;
  Menu* m = FindMenu(at);
  m->items.erase(m->items.begin() + index);
  if (destroySub && sub) DestroyMenu(sub);
  return TRUE;
}
}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return EraseItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return EraseItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  Menu* m = FindMenu(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int pos) {
  Menu* m = FindMenu(menu);
  // Popup items and bad positions give 0xFFFFFFFF.
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size()) || (m->items[pos].flags & MF_POPUP)) return 0xFFFFFFFFu;
  return static_cast<UINT>(m->items[pos].id);
}

HMENU GetSubMenu(HMENU menu, int pos) {
  Menu* m = FindMenu(menu);
  if (!m || pos < 0 || pos >= static_cast<int>(m->items.size())) return nullptr;
  return m->items[pos].sub;
}

UINT GetMenuState(HMENU menu, UINT id, UINT flags) {
  MenuItem* it = FindItem(menu, id, flags);
  if (!it) return 0xFFFFFFFFu;
  // Only the state bits. For a popup, the submenu's item count goes in bits 8 and up: 5 items in a
  // checked popup give 0x0500 | MF_POPUP | MF_CHECKED.
  UINT state = it->flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR | MF_OWNERDRAW | MF_POPUP);
  if (it->sub) state |= static_cast<UINT>(GetMenuItemCount(it->sub)) << 8;
  return state;
}

int GetMenuStringW(HMENU menu, UINT id, LPWSTR text, int maxCount, UINT flags) {
  MenuItem* it = FindItem(menu, id, flags);
  if (!it) return 0;
  int n = static_cast<int>(it->text.size());
  // A null buffer or no room returns the full length. Otherwise the text is cut to maxCount - 1
  // characters plus a terminator: "Open" into 3 gives "Op" and returns 2.
  if (!text || maxCount <= 0) return n;
  n = std::min(n, maxCount - 1);
  std::copy_n(it->text.c_str(), n, text);
  text[n] = 0;
  return n;
}

UINT EnableMenuItem(HMENU menu, UINT id, UINT enable) {
  // One flags word both addresses the item (MF_BYPOSITION) and gives the new state. Returns the
  // old MF_GRAYED and MF_DISABLED bits, or 0xFFFFFFFF when no item is found.
  MenuItem* it = FindItem(menu, id, enable);
  if (!it) return 0xFFFFFFFFu;
  UINT old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return old;
}

DWORD CheckMenuItem(HMENU menu, UINT id, UINT check) {
  MenuItem* it = FindItem(menu, id, check);
  if (!it) return 0xFFFFFFFFu;
  DWORD old = it->flags & MF_CHECKED;
  it->flags = (it->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return old;
}

HMENU LoadMenuW(HINSTANCE, LPCWSTR name) {
  // Only integer resource ids are looked up; a named resource returns null without setting an
  // error.
  if (!IS_INTRESOURCE(name)) return nullptr;
  auto it = MenuResources().find(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name)));
  if (it == MenuResources().end()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return BuildFromTemplate(it->second);
}

RECT vq::GetWorkArea() { return CurrentDisplay().WorkArea(); }

void vq::RegisterMenuResource(UINT id, std::vector<MenuTemplateItem> items) { MenuResources()[id] = std::move(items); }

// The root opens at (x, y) and is then moved for the alignment flags, and the loop runs until a
// choice or a cancel. Every window is closed and g_tracking cleared before WM_EXITMENULOOP is
// sent.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  if (!FindMenu(menu) || !IsWindow(owner) || g_tracking) return FALSE;
  Tracking t;
  t.owner = owner;
  t.flags = flags;
  g_tracking = &t;
  SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
  if (OpenLevel(menu, x, y, -1)) {
    // Placement by alignment, once the size is known.
    Level& l = t.levels[0];
    int w = l.width + 2 * kMenuBorder, h = l.height + 2 * kMenuBorder;
    // Alignment needs the measured size: TPM_RIGHTALIGN at x 500 with a 106-pixel-wide window puts
    // the left edge at 394, and the result is kept within the work area.
    int ax = (flags & TPM_RIGHTALIGN) ? x - w : (flags & TPM_CENTERALIGN) ? x - w / 2 : x;
    int ay = (flags & TPM_BOTTOMALIGN) ? y - h : (flags & TPM_VCENTERALIGN) ? y - h / 2 : y;
    if (ax != x || ay != y) {
      RECT work = WorkArea();
      ax = std::clamp<int>(ax, work.left, std::max<int>(work.left, work.right - w));
      ay = std::clamp<int>(ay, work.top, std::max<int>(work.top, work.bottom - h));
      SetWindowPos(l.hwnd, nullptr, ax, ay, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RunLoop();
  }
  CloseLevelsFrom(0);
  g_tracking = nullptr;
  if (IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  // With TPM_RETURNCMD, the chosen id (0 when cancelled) is returned and nothing is posted.
  // Otherwise the choice is posted as WM_COMMAND, so it arrives after the menu is gone.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(t.chosen);
  if (t.chosen && IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(t.chosen), 0), 0);
  return TRUE;
}

// Only marks the loop done and wakes it; the windows close when TrackPopupMenu returns.
BOOL EndMenu() {
  if (!g_tracking) return FALSE;
  Cancel();
  return TRUE;
}
