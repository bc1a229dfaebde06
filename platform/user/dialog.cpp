// The dialog manager: templates, creation, the modal loop of DialogBox,
// EndDialog, DefDlgProc and IsDialogMessage.
#include <algorithm>
#include <map>

#include "platform/base/kernel.h"
#include "platform/gdi/gdi.h"
#include "platform/user/edit.h"
#include "platform/user/internal.h"

namespace vq::user {

namespace {

// Base units of the template font (MS Shell Dlg 8 at 96 dpi).
constexpr int kBaseX = 6;
constexpr int kBaseY = 13;

// Converts horizontal dialog units to pixels with base width 6, rounding to nearest: 10 units give
// (60 + 2) / 4 = 15 px.
int DluX(int v) { return (v * kBaseX + 2) / 4; }
// Vertical units with base height 13: 10 units give (130 + 4) / 8 = 16 px.
int DluY(int v) { return (v * kBaseY + 4) / 8; }

// Set by CreateDialogIndirectParamW only around CreateWindowExW, so the first message that reaches
// DefDlgProcW during creation can install the dialog procedure before WM_INITDIALOG is sent.
thread_local DLGPROC t_creatingProc = nullptr;

std::map<UINT, DialogTemplate>& Templates() {
  // Allocated once and never freed, so registered templates outlive static destruction.
  static auto* m = new std::map<UINT, DialogTemplate>;
  return *m;
}

DialogInfo* Info(HWND dlg) {
  Window* w = Find(dlg);
  return w ? w->dialog.get() : nullptr;
}

// Hidden or disabled windows (or null) never take the focus or count as tab or group stops.
bool Focusable(Window* w) { return w && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED); }

// The control of `dlg` that takes the focus: the saved one, else the first
// tab stop.  NULL when the dialog has none (it then keeps the focus itself).
HWND FocusTarget(HWND dlg) {
  DialogInfo* info = Info(dlg);
  // The saved control is used only while it is still a child of the dialog and is visible and
  // enabled; otherwise the first tab stop is used.
  if (info && info->focusSave && IsChild(dlg, info->focusSave) && Focusable(Find(info->focusSave)))
    return info->focusSave;
  return GetNextDlgTabItem(dlg, nullptr, FALSE);
}

// The dialog manager's focus change: a control that takes a selection (an
// edit) gets all of its text selected.
void SetDialogFocus(HWND ctl) {
  SetFocus(ctl);
  // SetFocus can run handlers that destroy the control or move the focus elsewhere, so the text is
  // selected only if the control still exists and actually holds the focus.
  if (IsWindow(ctl) && GetFocus() == ctl && (SendMessageW(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL))
    SendMessageW(ctl, EM_SETSEL, 0, -1);
}

bool ReturnsDirectly(UINT msg) {
  // For these messages the dialog procedure's return value is the result itself; for every other
  // message the result is read from DWLP_MSGRESULT.
  return (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) || msg == WM_INITDIALOG || msg == WM_QUERYDRAGICON;
}

}  // namespace

void DestroyDialogInfo(Window* w) {
  // The font is the one CreateDialogIndirectParamW made for DS_SETFONT; it is owned by the dialog
  // and deleted along with it.
  if (w->dialog && w->dialog->font) DeleteObject(w->dialog->font);
  w->dialog.reset();
}

}  // namespace vq::user

using namespace vq;
using namespace vq::user;

namespace vq {
void RegisterDialogTemplate(UINT id, const DialogTemplate& tmpl) { Templates()[id] = tmpl; }
const DialogTemplate* FindDialogTemplate(UINT id) {
  auto it = Templates().find(id);
  // The pointer stays valid while the entry exists; registering the same id again overwrites the
  // template it points to.
  return it == Templates().end() ? nullptr : &it->second;
}
}  // namespace vq

LRESULT DefDlgProcW(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = Find(dlg);
  if (!w) return 0;
  // DialogInfo is created on the first message the dialog window receives, which may come before
  // CreateDialogIndirectParamW gets control back.
  if (!w->dialog) {
    w->dialog = std::make_unique<DialogInfo>();
    // Only a class with at least DLGWINDOWEXTRA bytes has a DWLP_DLGPROC slot; the pending
    // procedure is claimed once and then cleared.
    if (t_creatingProc && w->extra.size() >= DLGWINDOWEXTRA) {
      SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(t_creatingProc));
      t_creatingProc = nullptr;
    }
  }
  auto proc =
      w->extra.size() >= DLGWINDOWEXTRA ? reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dlg, DWLP_DLGPROC)) : nullptr;
  if (proc) {
    // Clearing the result first means a procedure that returns TRUE without setting DWLP_MSGRESULT
    // answers 0. WM_INITDIALOG is excluded because its result is the return value itself.
    if (msg != WM_INITDIALOG) SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 0);
    INT_PTR r = proc(dlg, msg, wParam, lParam);
    // The procedure may have destroyed the dialog; in that case nothing past this point may touch
    // the window.
    if (!(w = Find(dlg))) return ReturnsDirectly(msg) ? r : 0;
    if (r) return ReturnsDirectly(msg) ? r : GetWindowLongPtrW(dlg, DWLP_MSGRESULT);
    // A procedure that returns FALSE for WM_INITDIALOG yields 0, so CreateDialogIndirectParamW
    // leaves the initial focus alone.
    if (msg == WM_INITDIALOG) return 0;
  }
  DialogInfo* info = w->dialog.get();
  switch (msg) {
    case WM_CLOSE: {
      HWND cancel = GetDlgItem(dlg, IDCANCEL);
      // With a disabled Cancel button, closing does nothing. Otherwise IDCANCEL is posted, with a
      // null control handle when the dialog has no Cancel button.
      if (cancel && !IsWindowEnabled(cancel)) return 0;
      PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
      return 0;
    }
    case WM_ERASEBKGND: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // The parent's or the procedure's WM_CTLCOLORDLG answer picks the brush; the button face
      // colour is used when there is none.
      auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dlg, WM_CTLCOLORDLG, wParam, reinterpret_cast<LPARAM>(dlg)));
      if (!brush) brush = GetSysColorBrush(COLOR_BTNFACE);
      RECT r;
      GetClientRect(dlg, &r);
      FillRect(dc, &r, brush);
      return TRUE;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE) {
        HWND t = FocusTarget(dlg);
        // initialFocus is set only when WM_INITDIALOG chose the focus while the dialog was hidden.
        // It is consumed on the first activation, so later activations only restore the saved
        // control and do not reselect its text.
        const bool initial = info && info->initialFocus;
        if (info) info->initialFocus = false;
        if (t && initial)
          SetDialogFocus(t);  // the choice of WM_INITDIALOG, as if made then
        else
          SetFocus(t ? t : dlg);
      } else if (info && GetFocus() && IsChild(dlg, GetFocus())) {
        // On deactivation the focused control is remembered so that the next activation returns
        // the focus to it.
        info->focusSave = GetFocus();
      }
      return 0;
    case WM_SETFOCUS:
      if (HWND t = FocusTarget(dlg)) SetFocus(t);
      return 0;
    case WM_SHOWWINDOW:
      // Hiding the dialog also saves the focused control, for the same restore.
      if (!wParam && info && GetFocus() && IsChild(dlg, GetFocus())) info->focusSave = GetFocus();
      return DefWindowProcW(dlg, msg, wParam, lParam);
    // Always reports DC_HASDEFID, even when no default id was ever set (defId is then its initial
    // value).
    case DM_GETDEFID: return info ? MAKELRESULT(info->defId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      if (info) info->defId = static_cast<WORD>(wParam);
      return TRUE;
  }
  return DefWindowProcW(dlg, msg, wParam, lParam);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND parent, DLGPROC proc, LPARAM param) {
  if (!tmpl) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  DWORD style = tmpl->style;
  // Template coordinates are dialog units: cx = 100 becomes 150 px before the frame is added.
  int x = DluX(tmpl->x), y = DluY(tmpl->y), cx = DluX(tmpl->cx), cy = DluY(tmpl->cy);
  // The template gives the client size; the frame comes on top.
  int frame = ((style & (WS_BORDER | WS_DLGFRAME)) ? kBorder : 0) + ((tmpl->exStyle & WS_EX_CLIENTEDGE) ? kEdge : 0);
  // The frame width is added on both sides, so the template size remains the client size.
  cx += 2 * frame;
  cy += 2 * frame;
  if (!(style & WS_CHILD)) {
    HWND owner = parent ? Root(parent) : nullptr;
    if (style & DS_CENTER) {
      RECT area = vq::GetWorkArea();
      if (owner && IsWindowVisible(owner)) GetWindowRect(owner, &area);
      // Centres on the owner's window rectangle when it is visible, otherwise on the work area: a
      // 300 px wide dialog in a 0–1920 work area gets x = 810.
      x = area.left + (area.right - area.left - cx) / 2;
      y = area.top + (area.bottom - area.top - cy) / 2;
    } else if (owner && !(style & DS_ABSALIGN)) {
      // A popup template's position is relative to its owner's client area.
      POINT o{0, 0};
      // The owner's client origin, in screen coordinates, is added to the template position.
      ClientToScreen(owner, &o);
      x += o.x;
      y += o.y;
    }
  }
  const wchar_t* cls = tmpl->className.empty() ? WC_DIALOG : tmpl->className.c_str();
  t_creatingProc = proc;
  // WS_VISIBLE is removed so that the dialog is shown only after its controls exist and
  // WM_INITDIALOG has run.
  HWND dlg = CreateWindowExW(tmpl->exStyle, cls, tmpl->title.c_str(), style & ~WS_VISIBLE, x, y, cx, cy, parent,
                             nullptr, instance, nullptr);
  t_creatingProc = nullptr;
  if (!dlg) return nullptr;
  Window* w = Find(dlg);
  if (!w->dialog) w->dialog = std::make_unique<DialogInfo>();
  // Covers a dialog whose messages never reached DefDlgProcW during creation, so the pending
  // procedure was not claimed there.
  if (proc && w->extra.size() >= DLGWINDOWEXTRA && !GetWindowLongPtrW(dlg, DWLP_DLGPROC))
    SetWindowLongPtrW(dlg, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
  if (style & DS_SETFONT) {
    // The template font: its point size at 96 dpi, for the dialog and its controls.
    int height = -((tmpl->pointSize * 96 + 36) / 72);
    w->dialog->font = CreateFontW(height, 0, 0, 0, 400, FALSE, FALSE, FALSE, 1, 0, 0, 0, 0,
                                  tmpl->faceName.empty() ? L"MS Shell Dlg" : tmpl->faceName.c_str());
    SendMessageW(dlg, WM_SETFONT, reinterpret_cast<WPARAM>(w->dialog->font), FALSE);
    // A WM_SETFONT handler may destroy the dialog.
    if (!IsWindow(dlg)) return nullptr;
  }
  HFONT font = Find(dlg)->dialog ? Find(dlg)->dialog->font : nullptr;
  for (const DialogItemTemplate& item : tmpl->items) {
    // WS_CHILD is forced so that each item becomes a child of the dialog, whatever its template
    // style says.
    HWND c = CreateWindowExW(item.exStyle, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD,
                             DluX(item.x), DluY(item.y), DluX(item.cx), DluY(item.cy), dlg,
                             reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(item.id)), instance, nullptr);
    if (!c) {
      // Without DS_NOFAILCREATE, one failing control destroys the whole dialog; with it, the
      // control is skipped.
      if (!(style & DS_NOFAILCREATE)) {
        DestroyWindow(dlg);
        return nullptr;
      }
      continue;
    }
    if (font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  }
  if (!IsWindow(dlg)) return nullptr;
  HWND first = GetNextDlgTabItem(dlg, nullptr, FALSE);
  // wParam is the first tab stop; a nonzero result asks the dialog manager to give it the focus.
  LRESULT r = SendMessageW(dlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
  if (!IsWindow(dlg)) return nullptr;
  if (r && first && IsWindow(first)) {
    // A hidden dialog keeps the choice until it is activated.
    if (IsWindowVisible(dlg) && !(style & WS_CHILD))
      SetDialogFocus(first);
    else if (DialogInfo* info = Info(dlg)) {
      info->focusSave = first;
      info->initialFocus = true;
    }
  }
  // A dialog already ended by EndDialog during WM_INITDIALOG is not shown.
  if ((style & WS_VISIBLE) && IsWindow(dlg) && !Info(dlg)->ended) ShowWindow(dlg, SW_SHOWNORMAL);
  return IsWindow(dlg) ? dlg : nullptr;
}

HWND CreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t =
      IS_INTRESOURCE(name) ? vq::FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))) : nullptr;
  if (!t) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateDialogIndirectParamW(instance, t, parent, proc, param);
}

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW tmpl, HWND owner, DLGPROC proc, LPARAM param) {
  HWND top = owner ? Root(owner) : nullptr;
  // Only a top-level owner that is currently enabled is disabled. Its handle is stored so that
  // EndDialog re-enables it as soon as the dialog ends.
  bool disabled = top && IsWindowEnabled(top);
  if (disabled) EnableWindow(top, FALSE);
  HWND dlg = CreateDialogIndirectParamW(instance, tmpl, top, proc, param);
  if (!dlg) {
    if (disabled) EnableWindow(top, TRUE);
    // -1 reports a failed creation, as distinct from a dialog that ended with 0.
    return -1;
  }
  if (disabled) Info(dlg)->disabledOwner = top;
  INT_PTR result = 0;
  for (;;) {
    DialogInfo* info = Info(dlg);
    // The loop ends once EndDialog marks the dialog or the dialog is destroyed; in the latter case
    // the result stays 0.
    if (!info || info->ended) break;
    MSG m;
    if (!PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE) && !IsWindowVisible(dlg)) {
      ShowWindow(dlg, SW_SHOWNORMAL);  // shown when the queue first runs dry
      UpdateWindow(dlg);
    }
    if (!GetMessageW(&m, nullptr, 0, 0)) {
      // GetMessageW consumed WM_QUIT, so it is posted again with its exit code for the enclosing
      // loop.
      PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    // IsDialogMessageW dispatches every message aimed at the dialog or its controls itself; only
    // other windows' messages are dispatched here.
    if (!IsDialogMessageW(dlg, &m)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }
  if (DialogInfo* info = Info(dlg)) {
    result = info->result;
    info->disabledOwner = nullptr;
  }
  // Re-enabling again after EndDialog has already done so leaves the owner enabled.
  if (disabled) EnableWindow(top, TRUE);
  // Activation goes back to the owner before the dialog is destroyed.
  if (top && GetActiveWindow() == dlg) SetActiveWindow(top);
  if (IsWindow(dlg)) DestroyWindow(dlg);
  return result;
}

INT_PTR DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc, LPARAM param) {
  const DialogTemplate* t =
      IS_INTRESOURCE(name) ? vq::FindDialogTemplate(static_cast<UINT>(reinterpret_cast<ULONG_PTR>(name))) : nullptr;
  if (!t) return -1;
  return DialogBoxIndirectParamW(instance, t, owner, proc, param);
}

BOOL EndDialog(HWND dlg, INT_PTR result) {
  DialogInfo* info = Info(dlg);
  if (!info) return FALSE;
  info->result = result;
  // EndDialog only marks and hides the dialog; a modal loop destroys it, and a modeless dialog
  // stays alive but hidden.
  info->ended = true;
  Window* w = Find(dlg);
  // The owner is re-enabled before the dialog is hidden so that it can take the activation.
  if (info->disabledOwner) {
    EnableWindow(info->disabledOwner, TRUE);
    info->disabledOwner = nullptr;
  }
  // The owner takes the activation back before the dialog disappears; the
  // loop that runs the dialog destroys it.
  if (w && !w->parent && GetActiveWindow() == dlg && w->owner && IsWindowVisible(w->owner))
    Activate(w->owner, WA_ACTIVE);
  SetWindowPos(dlg, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  PostMessageW(dlg, WM_NULL, 0, 0);  // wakes a loop that waits for its next message
  return TRUE;
}

HWND GetDlgItem(HWND dlg, int id) {
  Window* w = Find(dlg);
  if (!w) return nullptr;
  // Searches direct children only and returns the first child with the id.
  for (HWND c : w->children)
    if (Window* cw = Find(c); cw && cw->id == id) return c;
  return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = Find(hwnd);
  return w ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageW(HWND dlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SendMessageW(c, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextW(HWND dlg, int id, LPCWSTR text) {
  HWND c = GetDlgItem(dlg, id);
  return c ? SetWindowTextW(c, text) : FALSE;
}

UINT GetDlgItemTextW(HWND dlg, int id, LPWSTR text, int max) {
  HWND c = GetDlgItem(dlg, id);
  if (!c) {
    // With no such control the buffer is still emptied, provided it has room.
    if (text && max > 0) text[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowTextW(c, text, max));
}

HWND GetNextDlgTabItem(HWND dlg, HWND ctl, BOOL previous) {
  Window* w = Find(dlg);
  if (!w) return nullptr;
  std::vector<HWND> stops;
  for (HWND c : w->children) {
    Window* cw = Find(c);
    // Tab stops are the visible, enabled, WS_TABSTOP direct children, in child order.
    if (Focusable(cw) && (cw->style & WS_TABSTOP)) stops.push_back(c);
  }
  if (stops.empty()) return nullptr;
  auto it = std::find(stops.begin(), stops.end(), ctl);
  // A null control, or one that is not a tab stop, gives the first stop, or the last when going
  // backwards.
  if (it == stops.end()) return previous ? stops.back() : stops.front();
  size_t i = static_cast<size_t>(it - stops.begin());
  size_t n = stops.size();
  // Wraps around: with 3 stops, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
  return stops[previous ? (i + n - 1) % n : (i + 1) % n];
}

HWND GetNextDlgGroupItem(HWND dlg, HWND ctl, BOOL previous) {
  Window* w = Find(dlg);
  if (!w || !Find(ctl)) return nullptr;
  const auto& kids = w->children;
  auto it = std::find(kids.begin(), kids.end(), ctl);
  if (it == kids.end()) return nullptr;
  // The group: from the control with WS_GROUP at or before ctl, up to the next WS_GROUP.
  size_t i = static_cast<size_t>(it - kids.begin());
  size_t first = i;
  while (first > 0 && !(Find(kids[first])->style & WS_GROUP)) --first;
  size_t last = i + 1;
  while (last < kids.size() && !(Find(kids[last])->style & WS_GROUP)) ++last;
  size_t n = last - first;
  for (size_t step = 1; step < n; ++step) {
    // Steps cyclically through the group, skipping hidden or disabled controls. With WS_GROUP at
    // children 2 and 5 and ctl at 3 (n = 3), going forward tries child 4 and then child 2.
    size_t j = previous ? first + (i - first + n - step) % n : first + (i - first + step) % n;
    if (Focusable(Find(kids[j]))) return kids[j];
  }
  // ctl itself is returned when no other control in its group can take the focus.
  return ctl;
}

BOOL MapDialogRect(HWND, LPRECT rect) {
  if (!rect) return FALSE;
  *rect = {DluX(rect->left), DluY(rect->top), DluX(rect->right), DluY(rect->bottom)};
  return TRUE;
}

LONG GetDialogBaseUnits() { return MAKELONG(8, 16); }

BOOL IsDialogMessageW(HWND dlg, LPMSG msg) {
  // Messages for other windows are left to the caller; every message for the dialog or one of its
  // descendants is handled here and reports TRUE.
  if (!msg || !IsWindow(dlg) || !msg->hwnd || !(msg->hwnd == dlg || IsChild(dlg, msg->hwnd))) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    // The control sees the key message in lParam and can claim the key before the dialog
    // navigation does.
    LRESULT code = SendMessageW(msg->hwnd, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg));
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      switch (msg->wParam) {
        case VK_TAB:
          if (!(code & DLGC_WANTTAB)) {
            bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
            // Tab moves through the tab stops; Shift+Tab moves backwards. The new control goes
            // through SetDialogFocus, so an edit gets its text selected.
            if (HWND next = GetNextDlgTabItem(dlg, GetFocus(), back ? TRUE : FALSE)) SetDialogFocus(next);
            return TRUE;
          }
          break;
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
          if (!(code & DLGC_WANTARROWS)) {
            HWND f = GetFocus();
            if (f && IsChild(dlg, f)) {
              bool back = msg->wParam == VK_LEFT || msg->wParam == VK_UP;
              // Arrows move within the focused control's group with a plain SetFocus, so an edit's
              // selection is left unchanged.
              if (HWND next = GetNextDlgGroupItem(dlg, f, back ? TRUE : FALSE)) SetFocus(next);
            }
            return TRUE;
          }
          break;
        case VK_RETURN: {
          LRESULT def = SendMessageW(dlg, DM_GETDEFID, 0, 0);
          // Enter clicks the default button, or IDOK when DM_GETDEFID reports none. A disabled
          // target swallows the key, while a missing button still sends the command with a null
          // handle.
          WORD id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : static_cast<WORD>(IDOK);
          HWND ctl = GetDlgItem(dlg, id);
          if (ctl && !IsWindowEnabled(ctl)) return TRUE;
          // Sent rather than posted, so the command is handled before IsDialogMessageW returns.
          SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
          return TRUE;
        }
        case VK_ESCAPE: {
          HWND ctl = GetDlgItem(dlg, IDCANCEL);
          if (ctl && !IsWindowEnabled(ctl)) return TRUE;
          SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(ctl));
          return TRUE;
        }
      }
    }
  }
  // Every other message for the dialog is translated and dispatched here, so the caller must not
  // dispatch it again.
  TranslateMessage(msg);
  DispatchMessageW(msg);
  return TRUE;
}
