// Raw input to window messages: hit testing, capture, the low-level
// keyboard hooks, double clicks, hover and leave tracking, activation and
// focus, and the move loop.
#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/kernel.h"
#include "platform/base/unicode.h"
#include "platform/display/display.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

BYTE g_keyState[256];  // the UI thread's synchronous key state (GetKeyState)
UINT g_doubleClickTime = 500;

struct ClickMemo {
  HWND hwnd = nullptr;
  int button = -1;
  std::uint64_t time = 0;
  POINT pt{0, 0};
} g_lastClick;

struct Tracking {
  HWND hoverWnd = nullptr;
  UINT hoverTime = 0;
  std::uint64_t hoverStart = 0;
  POINT hoverPt{0, 0};
  HWND leaveWnd = nullptr;
  bool leaveHeld = false;  // left while captured: delivered on release
} g_track;

DWORD KeyStateBits(DWORD buttons) {
  DWORD k = buttons;
  if (g_keyState[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (g_keyState[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

bool g_altGrDown = false;  // the layout's AltGr is held: its keys are not system keys

// The texts of the latest key presses, for TranslateMessage: a key message
// names its entry in MSG::lPrivate (the serial; 0 for none).
struct KeyText {
  DWORD serial = 0;
  std::wstring text;
};
std::array<KeyText, 64> g_keyTexts;
DWORD g_keyTextSerial = 0;

DWORD RememberKeyText(const std::wstring& text) {
  if (++g_keyTextSerial == 0) ++g_keyTextSerial;
  KeyText& k = g_keyTexts[g_keyTextSerial % g_keyTexts.size()];
  k.serial = g_keyTextSerial;
  k.text = text;
  return g_keyTextSerial;
}

void QueueInput(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, DWORD time, POINT pt, DWORD lPrivate = 0) {
  Window* w = Find(hwnd);
  if (!w) return;
  auto ts = ThreadStateOf(w->thread);
  if (!ts) return;
  Lock lock(g_lock);
  ts->input.push_back(MSG{hwnd, msg, wp, lp, time ? time : 1, pt, lPrivate});
  WakeThread(*ts);
}

LPARAM PackPoint(POINT p) { return MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool InClient(Window* w, POINT screen) {
  RECT r = ClientRectOnScreen(w);
  return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

bool InWindow(Window* w, POINT screen) {
  RECT r = WindowRectOnScreen(w);
  return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

// The deepest window under `pt` below `parent` (pt inside parent's client
// area), NULL when the parent itself is hit.
HWND HitChildren(Window* parent, POINT pt, int* code) {
  std::vector<HWND> kids = parent->children;
  for (HWND c : kids) {
    Window* w = Find(c);
    if (!w || !(w->style & WS_VISIBLE) || !InWindow(w, pt)) continue;
    if (w->style & WS_DISABLED) return nullptr;  // counts as part of its parent
    if (InClient(w, pt)) {
      if (HWND deeper = HitChildren(w, pt, code)) return deeper;
    }
    LRESULT ht = Send(c, WM_NCHITTEST, 0, PackPoint(pt));
    if (ht == HTTRANSPARENT) continue;
    *code = static_cast<int>(ht);
    return c;
  }
  return nullptr;
}

void PostLeave(HWND hwnd) {
  g_track.leaveWnd = nullptr;
  g_track.leaveHeld = false;
  if (g_track.hoverWnd == hwnd) g_track.hoverWnd = nullptr;
  PostMessageW(hwnd, WM_MOUSELEAVE, 0, 0);
}

void CheckLeave(POINT pt, HWND under, int code) {
  HWND t = g_track.leaveWnd;
  if (!t) return;
  Window* w = Find(t);
  if (!w) {
    g_track.leaveWnd = nullptr;
    return;
  }
  bool over = under == t && code == HTCLIENT && InClient(w, pt);
  if (over) {
    g_track.leaveHeld = false;
    return;
  }
  if (Ui().capture == t) {
    g_track.leaveHeld = true;  // held while the tracked window has the capture
    return;
  }
  PostLeave(t);
}

bool HoverMovedAway(POINT pt) {
  return std::abs(pt.x - g_track.hoverPt.x) > kHoverRect / 2 || std::abs(pt.y - g_track.hoverPt.y) > kHoverRect / 2;
}

// ---- busy stretches ----

struct BusyStretch {
  DWORD from, to;  // input stamped after `from`, up to `to`, came during it
};
int g_busyDepth = 0;
DWORD g_busyFrom = 0;
std::vector<BusyStretch> g_busyStretches;  // ended; their input may still be queued
bool g_droppedPress[256];                  // a press dropped: its release goes too

// `a` after `b` on the process clock's 32-bit milliseconds (which wrap).
bool After(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) > 0; }

bool InBusyStretch(DWORD time) {
  if (g_busyDepth > 0 && After(time, g_busyFrom)) return true;
  for (const BusyStretch& s : g_busyStretches)
    if (After(time, s.from) && !After(time, s.to)) return true;
  return false;
}

// Pointer and key input that came while the thread was busy: presses and
// the wheel are dropped, and the releases of dropped presses (also when
// they come later); a key or button held from before keeps its release.
// Moves stay, without the buttons whose press was dropped.
bool DroppedAsBusy(InputEvent& ev) {
  static const int kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  static const DWORD kButtonBit[3] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON};
  int vk = -1;
  switch (ev.kind) {
    case InputEvent::kMouseMove:
    case InputEvent::kButton:
    case InputEvent::kWheel:
      for (int b = 0; b < 3; ++b)
        if (g_droppedPress[kButtonVk[b]]) ev.buttons &= ~kButtonBit[b];
      if (ev.kind == InputEvent::kMouseMove) return false;
      if (ev.kind == InputEvent::kWheel) return InBusyStretch(ev.time);
      if (ev.button < 0 || ev.button > 2) return false;
      vk = kButtonVk[ev.button];
      break;
    case InputEvent::kKey: vk = ev.vk; break;
    default: return false;
  }
  if (vk <= 0 || vk > 255) return false;
  if (!ev.down) {
    const bool dropped = g_droppedPress[vk];
    g_droppedPress[vk] = false;
    return dropped;
  }
  if (!InBusyStretch(ev.time)) {
    g_droppedPress[vk] = false;
    return false;
  }
  if (!(g_keyState[vk] & 0x80)) g_droppedPress[vk] = true;  // not a repeat of a key held from before
  return true;
}

void SetKey(int vk, bool down) {
  if (down) {
    if (!(g_keyState[vk] & 0x80)) g_keyState[vk] ^= 1;  // toggle on each press
    g_keyState[vk] |= 0x80;
  } else {
    g_keyState[vk] &= ~0x80;
  }
}

void ProcessMouse(const InputEvent& ev) {
  static const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
  static const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
  static const UINT kDbl[3] = {WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK};
  static const int kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
  POINT pt = ev.pt;
  if (ev.kind == InputEvent::kButton && ev.button >= 0 && ev.button < 3) SetKey(kVk[ev.button], ev.down);

  int code = HTNOWHERE;
  HWND under = HitTest(pt, &code);
  CheckLeave(pt, under, code);
  if (g_track.hoverWnd && ev.kind == InputEvent::kMouseMove && HoverMovedAway(pt)) {
    g_track.hoverPt = pt;
    g_track.hoverStart = CurrentClock().NowMs();
  }

  if (ev.kind == InputEvent::kWheel) {
    HWND target = Ui().focus ? Ui().focus : Ui().active;
    if (target)
      QueueInput(target, WM_MOUSEWHEEL,
                 MAKEWPARAM(static_cast<WORD>(KeyStateBits(ev.buttons)), static_cast<WORD>(ev.wheelDelta)),
                 PackPoint(pt), ev.time, pt);
    return;
  }

  HWND target = Ui().capture;
  if (target) {
    code = HTCLIENT;
  } else {
    target = under;
    if (!target) return;  // outside every window of ours
    Window* w = Find(target);
    if (!w || (w->style & WS_DISABLED)) return;  // a disabled top-level window swallows it
    if (code != HTERROR)
      Send(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
           MAKELPARAM(static_cast<WORD>(code), static_cast<WORD>(ev.kind == InputEvent::kMouseMove ? WM_MOUSEMOVE
                                                                 : ev.down                         ? kDown[ev.button]
                                                                                                   : kUp[ev.button])));
  }
  if (!Find(target)) return;

  UINT msg;
  if (ev.kind == InputEvent::kMouseMove) {
    msg = WM_MOUSEMOVE;
  } else if (ev.down) {
    msg = kDown[ev.button];
    Window* w = Find(target);
    std::uint64_t now = CurrentClock().NowMs();
    bool dbl = w && (w->cls->wc.style & CS_DBLCLKS) && g_lastClick.hwnd == target && g_lastClick.button == ev.button &&
               now - g_lastClick.time <= g_doubleClickTime &&
               std::abs(pt.x - g_lastClick.pt.x) <= kDoubleClickRect / 2 &&
               std::abs(pt.y - g_lastClick.pt.y) <= kDoubleClickRect / 2;
    if (dbl) {
      msg = kDbl[ev.button];
      g_lastClick = ClickMemo{};
    } else {
      g_lastClick = ClickMemo{target, ev.button, now, pt};
    }
    // Activation by click: every window that is not the active one is asked.
    if (!Ui().capture && target != Ui().active) {
      HWND top = Root(target);
      LRESULT r = Send(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                       MAKELPARAM(static_cast<WORD>(code), static_cast<WORD>(msg)));
      if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT || r == 0) && top != Ui().active && IsWindowEnabled(top))
        Activate(top, WA_CLICKACTIVE);
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return;
    }
  } else {
    msg = kUp[ev.button];
  }
  if (ev.kind == InputEvent::kButton && ev.down) {
    SendParentNotify(target, kDown[ev.button], pt);  // a press on a child tells its ancestors
  }
  Window* w = Find(target);
  if (!w) return;
  if (code == HTCLIENT) {
    POINT c = pt;
    ScreenToClient(target, &c);
    QueueInput(target, msg, KeyStateBits(ev.buttons), PackPoint(c), ev.time, pt);
  } else {
    QueueInput(target, msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE, static_cast<WPARAM>(code), PackPoint(pt), ev.time, pt);
  }
}

WORD GenericVk(WORD vk) {
  if (vk == VK_LSHIFT || vk == VK_RSHIFT) return VK_SHIFT;
  if (vk == VK_LCONTROL || vk == VK_RCONTROL) return VK_CONTROL;
  if (vk == VK_LMENU || vk == VK_RMENU) return VK_MENU;
  return vk;
}

void ProcessKey(const InputEvent& ev) {
  if (ev.altGr) g_altGrDown = ev.down;
  bool isAlt = (ev.vk == VK_LMENU || ev.vk == VK_RMENU) && !ev.altGr;
  // AltGr holds Right Alt down, yet keys typed with it are text, not system keys.
  bool altBefore = (g_keyState[VK_LMENU] & 0x80) || ((g_keyState[VK_RMENU] & 0x80) && !g_altGrDown);
  bool alt = altBefore || (ev.down && isAlt);  // held during this event
  if (!ev.down && isAlt) alt = false;
  bool ctrl = (g_keyState[VK_CONTROL] & 0x80) != 0;
  // Keys with Alt held, and the release of Alt itself, are system keys.
  bool sys = (((alt || (isAlt && altBefore)) && !ctrl) || ev.vk == VK_F10);
  UINT msg = ev.down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);

  KBDLLHOOKSTRUCT k{};
  k.vkCode = ev.vk;
  k.scanCode = ev.scanCode;
  k.flags = (ev.flags & LLKHF_EXTENDED) | (ev.down ? 0u : LLKHF_UP) | (alt ? LLKHF_ALTDOWN : 0u);
  k.time = ev.time;
  if (CallHookChain(WH_KEYBOARD_LL, HC_ACTION, msg, reinterpret_cast<LPARAM>(&k), nullptr) != 0) return;

  WORD generic = GenericVk(ev.vk);
  bool wasDown = (g_keyState[generic] & 0x80) != 0;
  SetKey(ev.vk, ev.down);
  if (generic != ev.vk) {
    bool any = (g_keyState[generic == VK_SHIFT     ? VK_LSHIFT
                           : generic == VK_CONTROL ? VK_LCONTROL
                                                   : VK_LMENU] |
                g_keyState[generic == VK_SHIFT     ? VK_RSHIFT
                           : generic == VK_CONTROL ? VK_RCONTROL
                                                   : VK_RMENU]) &
               0x80;
    if (any)
      g_keyState[generic] |= 0x80;
    else
      g_keyState[generic] &= ~0x80;
    if (ev.down && !wasDown) g_keyState[generic] ^= 1;
  }
  HWND target = Ui().focus ? Ui().focus : Ui().active;
  if (!target) return;
  if (!Ui().focus) msg = ev.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;  // no focus: the active window, as system keys
  LPARAM lp = 1 | (static_cast<LPARAM>(ev.scanCode & 0xFF) << 16) |
              (static_cast<LPARAM>(ev.flags & LLKHF_EXTENDED) << 24) | (alt ? (1L << 29) : 0) |
              (ev.down ? (wasDown ? (1L << 30) : 0) : (1L << 30)) | (ev.down ? 0 : (1L << 31));
  lp &= 0xFFFFFFFF;
  // A key an input method took reaches windows as VK_PROCESSKEY (its text,
  // if any, comes when the method commits it).
  WPARAM wp = ev.imeProcessed && ev.down ? VK_PROCESSKEY : generic;
  DWORD textId = ev.down && (ev.hasText || ev.imeProcessed) ? RememberKeyText(ev.imeProcessed ? L"" : ev.text) : 0;
  QueueInput(target, msg, wp, lp, ev.time, ev.pt, textId);
}

// Text an input method committed: WM_CHAR to the focus window, one UTF-16
// unit each (a character beyond U+FFFF as its surrogate pair).
void ProcessText(const InputEvent& ev) {
  HWND target = Ui().focus;
  if (!target) return;
  for (char16_t unit : WideToUtf16(ev.text)) QueueInput(target, WM_CHAR, unit, 1, ev.time, ev.pt);
}

// The display minimised or restored a top-level window by itself (a window
// manager, a taskbar): the window follows, as after the matching ShowWindow.
void ProcessIconic(HWND hwnd, bool iconic) {
  Window* w = Find(hwnd);
  if (!w || w->parent || !(w->style & WS_VISIBLE) || iconic == ((w->style & WS_MINIMIZE) != 0)) return;
  ShowWindow(hwnd, iconic ? SW_MINIMIZE : SW_RESTORE);
}

// `to`: the window the display gave the focus to, when it says.
void ProcessAppActivation(bool active, HWND to) {
  auto& ui = Ui();
  // The display focuses only what it shows: a window it activates is no
  // longer minimised.
  if (active && to) ProcessIconic(to, false);
  if (active && to) {
    // A disabled owner passes the activation to its modal popup.
    Window* w = Find(to);
    if (w && (w->style & WS_DISABLED)) w = Find(w->lastActivePopup);
    if (!w || w->parent || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) {
      to = nullptr;
    } else {
      to = w->hwnd;
      if (ui.appActive) {
        if (to != ui.active) Activate(to, WA_ACTIVE);
        return;
      }
      ui.lastActive = to;
    }
  }
  if (active == ui.appActive) return;
  if (!active) {
    HWND was = ui.active;
    ui.lastActive = was;
    if (was) Activate(nullptr, WA_INACTIVE);
    ui.appActive = false;
    std::vector<HWND> tops = ui.topLevels;
    for (HWND h : tops) Send(h, WM_ACTIVATEAPP, FALSE, 0);
  } else {
    ui.appActive = true;
    std::vector<HWND> tops = ui.topLevels;
    for (HWND h : tops) Send(h, WM_ACTIVATEAPP, TRUE, 0);
    HWND back = ui.lastActive;
    ui.lastActive = nullptr;
    if (Window* w = Find(back); w && (w->style & WS_VISIBLE)) Activate(back, WA_ACTIVE);
  }
}

}  // namespace

bool KeyTextOf(const MSG& msg, std::wstring* text) {
  if (!msg.lPrivate) return false;
  const KeyText& k = g_keyTexts[msg.lPrivate % g_keyTexts.size()];
  *text = k.serial == msg.lPrivate ? k.text : std::wstring();
  return true;
}

HWND HitTest(POINT pt, int* hitCode) {
  int code = HTNOWHERE;
  std::vector<HWND> tops = Ui().topLevels;
  for (HWND h : tops) {
    Window* w = Find(h);
    if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE) || !InWindow(w, pt)) continue;
    HWND hit = nullptr;
    if (!(w->style & WS_DISABLED) && InClient(w, pt)) hit = HitChildren(w, pt, &code);
    if (!hit) {
      LRESULT ht = Send(h, WM_NCHITTEST, 0, PackPoint(pt));
      if (ht == HTTRANSPARENT) continue;
      code = static_cast<int>(ht);
      hit = h;
    }
    if (hitCode) *hitCode = code;
    return hit;
  }
  if (hitCode) *hitCode = HTNOWHERE;
  return nullptr;
}

bool TakeRawInput(ThreadState& ts) {
  auto& ui = Ui();
  if (ui.uiThread && ts.id != ui.uiThread) return false;
  // A due hover becomes WM_MOUSEHOVER first.
  if (g_track.hoverWnd) {
    std::uint64_t now = CurrentClock().NowMs();
    if (now >= g_track.hoverStart + g_track.hoverTime) {
      HWND h = g_track.hoverWnd;
      g_track.hoverWnd = nullptr;
      Window* w = Find(h);
      POINT pt = CurrentDisplay().PointerPosition();
      int code = HTNOWHERE;
      HWND under = ui.capture ? ui.capture : HitTest(pt, &code);
      if (w && under == h && InClient(w, pt)) {
        POINT c = pt;
        ScreenToClient(h, &c);
        DWORD buttons = 0;
        if (g_keyState[VK_LBUTTON] & 0x80) buttons |= MK_LBUTTON;
        if (g_keyState[VK_RBUTTON] & 0x80) buttons |= MK_RBUTTON;
        if (g_keyState[VK_MBUTTON] & 0x80) buttons |= MK_MBUTTON;
        QueueInput(h, WM_MOUSEHOVER, KeyStateBits(buttons), PackPoint(c), static_cast<DWORD>(now), pt);
        return true;
      }
    }
  }
  InputEvent ev;
  if (!CurrentDisplay().NextInput(&ev)) {
    // The input of the stretches that ended was taken in when they ended:
    // none of it is left.
    g_busyStretches.clear();
    return false;
  }
  if (DroppedAsBusy(ev)) return true;
  switch (ev.kind) {
    case InputEvent::kMouseMove:
    case InputEvent::kButton:
    case InputEvent::kWheel: ProcessMouse(ev); break;
    case InputEvent::kKey: ProcessKey(ev); break;
    case InputEvent::kText: ProcessText(ev); break;
    case InputEvent::kActivateApp: ProcessAppActivation(ev.down, ev.hwnd); break;
    case InputEvent::kClose:
      // The window manager's close: the close box's command.
      if (Find(ev.hwnd)) PostMessageW(ev.hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case InputEvent::kIconic: ProcessIconic(ev.hwnd, ev.down); break;
  }
  return true;
}

std::uint64_t NextInputDeadline(ThreadState& ts) {
  if (Ui().uiThread && ts.id != Ui().uiThread) return UINT64_MAX;
  if (!g_track.hoverWnd) return UINT64_MAX;
  return g_track.hoverStart + g_track.hoverTime;
}

void ForgetWindowInput(HWND hwnd) {
  auto& ui = Ui();
  if (ui.focus == hwnd) ui.focus = nullptr;
  if (ui.capture == hwnd) {
    ui.capture = nullptr;
    CurrentDisplay().CaptureChanged(nullptr);
  }
  if (ui.active == hwnd) ui.active = nullptr;
  if (g_track.hoverWnd == hwnd) g_track.hoverWnd = nullptr;
  if (g_track.leaveWnd == hwnd) g_track.leaveWnd = nullptr;
  if (g_lastClick.hwnd == hwnd) g_lastClick = ClickMemo{};
}

void AfterCaptureReleased() {
  if (!g_track.leaveWnd || !g_track.leaveHeld) return;
  POINT pt = CurrentDisplay().PointerPosition();
  int code = HTNOWHERE;
  HWND under = HitTest(pt, &code);
  Window* w = Find(g_track.leaveWnd);
  if (!w || under != g_track.leaveWnd || !InClient(w, pt)) PostLeave(g_track.leaveWnd);
}

void ReleaseCaptureIfWithin(HWND hwnd) {
  if (Ui().capture && IsSelfOrDescendant(hwnd, Ui().capture)) ReleaseCapture();
}

void Activate(HWND hwnd, int how) {
  auto& ui = Ui();
  if (hwnd && !ui.appActive) {
    ui.lastActive = hwnd;  // becomes active when the application does
    return;
  }
  HWND old = ui.active;
  if (old == hwnd) return;
  if (old && Find(old)) {
    Send(old, WM_NCACTIVATE, FALSE, 0);
    Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), reinterpret_cast<LPARAM>(hwnd));
  }
  ui.active = hwnd;
  if (!hwnd) {
    if (ui.focus) SetFocus(nullptr);
    return;
  }
  RaiseTopLevel(hwnd);
  CurrentDisplay().ActiveChanged(hwnd);
  // The owner remembers its last active popup (GetLastActivePopup).
  if (Window* w = Find(hwnd)) {
    for (Window* o = Find(w->owner); o; o = Find(o->owner)) o->lastActivePopup = hwnd;
  }
  if (ui.focus && !IsSelfOrDescendant(hwnd, ui.focus)) SetFocus(nullptr);
  Send(hwnd, WM_NCACTIVATE, TRUE, 0);
  if (ui.active == hwnd)
    Send(hwnd, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), IsIconic(hwnd) ? 1 : 0), reinterpret_cast<LPARAM>(old));
}

void ActivateOtherThan(HWND hwnd) {
  Window* w = Find(hwnd);
  HWND next = nullptr;
  if (w) {
    Window* o = Find(w->owner);
    if (o && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED) && !o->destroying) next = o->hwnd;
  }
  if (!next) {
    for (HWND h : Ui().topLevels) {
      Window* t = Find(h);
      if (h != hwnd && t && (t->style & WS_VISIBLE) && !(t->style & (WS_DISABLED | WS_MINIMIZE)) && !t->destroying) {
        next = h;
        break;
      }
    }
  }
  Activate(next, WA_ACTIVE);
}

bool RunMoveLoop(HWND hwnd) {
  Window* w = Find(hwnd);
  if (!w || w->parent) return false;
  DisplayBackend& display = CurrentDisplay();
  // The loop follows the real pointer; when the button is up already (its
  // release still queued) it ends at once without moving.
  if (!display.IsKeyDown(VK_LBUTTON)) return false;
  POINT start = display.PointerPosition();
  RECT orig = w->rect;
  SetCapture(hwnd);
  Send(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  MSG m;
  for (;;) {
    if (!Retrieve(&m, nullptr, 0, 0, PM_REMOVE, true)) continue;
    if (m.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    if (!Find(hwnd) || Ui().capture != hwnd) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
      break;
    }
    if (m.hwnd == hwnd && (m.message == WM_MOUSEMOVE || m.message == WM_LBUTTONUP)) {
      POINT now = display.PointerPosition();
      SetWindowPos(hwnd, nullptr, orig.left + now.x - start.x, orig.top + now.y - start.y, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      if (m.message == WM_LBUTTONUP) break;  // eaten
      continue;
    }
    if (m.message == WM_KEYDOWN && m.wParam == VK_ESCAPE) {
      SetWindowPos(hwnd, nullptr, orig.left, orig.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  if (Ui().capture == hwnd) ReleaseCapture();
  if (Find(hwnd)) Send(hwnd, WM_EXITSIZEMOVE, 0, 0);
  return true;
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

HWND SetFocus(HWND hwnd) {
  auto& ui = Ui();
  HWND old = ui.focus;
  if (!hwnd) {
    ui.focus = nullptr;
    if (old && Find(old)) Send(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  Window* w = Find(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND top = Root(hwnd);
  if (top != ui.active) {
    if (!ui.appActive) {
      ui.lastActive = top;
      return old;
    }
    Activate(top, WA_ACTIVE);
    if (!Find(hwnd)) return old;
    old = ui.focus;
  }
  if (ui.focus == hwnd) return old;
  ui.focus = hwnd;
  if (old && Find(old)) Send(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (ui.focus == hwnd && Find(hwnd)) Send(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() { return Ui().focus; }

HWND GetActiveWindow() { return Ui().appActive ? Ui().active : nullptr; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = Ui().active;
  Window* w = Find(hwnd);
  if (!w || w->parent) return old;  // no effect on a child window
  Activate(hwnd, WA_ACTIVE);
  return old;
}

BOOL SetForegroundWindow(HWND hwnd) {
  HWND top = Root(hwnd);
  if (!top) return FALSE;
  RaiseTopLevel(top);
  if (!Ui().appActive) ProcessAppActivation(true, nullptr);
  Activate(top, WA_ACTIVE);
  return TRUE;
}

HWND GetForegroundWindow() { return Ui().appActive ? Ui().active : nullptr; }

HWND SetCapture(HWND hwnd) {
  auto& ui = Ui();
  HWND old = ui.capture;
  if (!Find(hwnd)) return old;
  ui.capture = hwnd;
  if (old != hwnd) CurrentDisplay().CaptureChanged(Root(hwnd));
  if (old && old != hwnd && Find(old)) Send(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  auto& ui = Ui();
  HWND old = ui.capture;
  ui.capture = nullptr;
  if (old) CurrentDisplay().CaptureChanged(nullptr);
  if (old && Find(old)) Send(old, WM_CAPTURECHANGED, 0, 0);
  AfterCaptureReleased();
  return TRUE;
}

HWND GetCapture() { return Ui().capture; }

HWND WindowFromPoint(POINT pt) {
  int code;
  HWND h = HitTest(pt, &code);
  return h ? h : GetDesktopWindow();
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) {
  Window* p = Find(parent);
  if (!p) return nullptr;
  RECT c;
  GetClientRect(parent, &c);
  if (pt.x < c.left || pt.x >= c.right || pt.y < c.top || pt.y >= c.bottom) return nullptr;
  POINT s = pt;
  ClientToScreen(parent, &s);
  for (HWND h : p->children) {
    Window* w = Find(h);
    if (w && InWindow(w, s)) return h;
  }
  return parent;
}

BOOL GetCursorPos(LPPOINT pt) {
  if (!pt) return FALSE;
  *pt = CurrentDisplay().PointerPosition();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  CurrentDisplay().WarpPointer({x, y});
  return TRUE;
}

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  BYTE s = g_keyState[vk];
  return static_cast<SHORT>(((s & 0x80) ? 0x8000 : 0) | (s & 1));
}

SHORT GetAsyncKeyState(int vk) { return CurrentDisplay().IsKeyDown(vk) ? static_cast<SHORT>(0x8000) : 0; }

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT tme) {
  if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (tme->dwFlags & TME_QUERY) {
    tme->dwFlags = 0;
    if (g_track.hoverWnd) {
      tme->dwFlags |= TME_HOVER;
      tme->hwndTrack = g_track.hoverWnd;
      tme->dwHoverTime = g_track.hoverTime;
    }
    if (g_track.leaveWnd) {
      tme->dwFlags |= TME_LEAVE;
      tme->hwndTrack = g_track.leaveWnd;
    }
    return TRUE;
  }
  Window* w = Find(tme->hwndTrack);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (tme->dwFlags & TME_CANCEL) {
    if ((tme->dwFlags & TME_HOVER) && g_track.hoverWnd == tme->hwndTrack) g_track.hoverWnd = nullptr;
    if ((tme->dwFlags & TME_LEAVE) && g_track.leaveWnd == tme->hwndTrack) g_track.leaveWnd = nullptr;
    return TRUE;
  }
  POINT pt = CurrentDisplay().PointerPosition();
  int code = HTNOWHERE;
  HWND under = HitTest(pt, &code);
  const bool inside = under == tme->hwndTrack && InClient(w, pt);
  bool over = inside || Ui().capture == tme->hwndTrack;
  if (tme->dwFlags & TME_LEAVE) {
    if (!over) {
      PostMessageW(tme->hwndTrack, WM_MOUSELEAVE, 0, 0);
    } else {
      // Asked for under the window's own capture with the pointer outside:
      // held until the capture goes, as a leave under the capture is.
      g_track.leaveWnd = tme->hwndTrack;
      g_track.leaveHeld = !inside;
    }
  }
  if ((tme->dwFlags & TME_HOVER) && over) {
    g_track.hoverWnd = tme->hwndTrack;
    g_track.hoverTime = tme->dwHoverTime == HOVER_DEFAULT ? kHoverDefault : tme->dwHoverTime;
    g_track.hoverStart = CurrentClock().NowMs();
    g_track.hoverPt = pt;
  }
  return TRUE;
}

BOOL _TrackMouseEvent(LPTRACKMOUSEEVENT tme) { return TrackMouseEvent(tme); }

UINT GetDoubleClickTime() { return g_doubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  g_doubleClickTime = ms ? ms : 500;
  return TRUE;
}

namespace vq {

void BeginBusy() {
  BeginWaitCursor();
  if (g_busyDepth == 0) {
    // What came before is stamped before the stretch begins.
    CurrentDisplay().CollectInput();
    g_busyFrom = static_cast<DWORD>(CurrentClock().NowMs());
  }
  ++g_busyDepth;
}

void EndBusy() {
  if (g_busyDepth == 0) return;
  if (g_busyDepth == 1) {
    // What came meanwhile is taken in now, stamped inside the stretch (what
    // the display hands on at once, a tray icon's click, is still inside it).
    CurrentDisplay().CollectInput();
    const DWORD to = static_cast<DWORD>(CurrentClock().NowMs());
    if (After(to, g_busyFrom)) g_busyStretches.push_back({g_busyFrom, to});
  }
  --g_busyDepth;
  EndWaitCursor();
}

bool ArrivedWhileBusy(DWORD time) { return InBusyStretch(time); }

}  // namespace vq
