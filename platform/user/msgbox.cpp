// MessageBoxW: a dialog of the system class laid out in pixels at
// WM_INITDIALOG (caption strip, icon, word-wrapped text, buttons at the
// bottom right) and painted by its own procedure.
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/base/paths.h"
#include "platform/gdi/gdi.h"
#include "platform/user/button.h"
#include "platform/user/dialog_face.h"
#include "platform/user/inspect.h"
#include "platform/user/internal.h"

namespace vq::user {
namespace {

std::wstring& TitleSetting() {
  static auto* t = new std::wstring;
  return *t;
}

// clang-format off
constexpr int kIconSize      = 32;
constexpr int kMaxTextWidth  = 420;
constexpr int kMinWidth      = 220;
// clang-format on

struct Box {
  std::wstring text;
  std::wstring shown;  // the text with its overlong words broken (BreakOverlongWords)
  std::wstring caption;
  UINT type = 0;
  RECT textRect{};  // client coordinates
  RECT iconRect{};
};

struct ButtonSpec {
  int id;
  const wchar_t* text;
};

std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, L"OK"}, {IDCANCEL, L"Cancel"}};
    case MB_YESNO: return {{IDYES, L"Yes"}, {IDNO, L"No"}};
    default: return {{IDOK, L"OK"}};
  }
}

// The icon: a disc of the kind's colour with its sign.
void DrawIcon(HDC dc, const RECT& r, UINT icon) {
  COLORREF colour;
  const wchar_t* sign;
  switch (icon) {
    case MB_ICONHAND: colour = RGB(200, 50, 50), sign = L"\u00D7"; break;
    case MB_ICONQUESTION: colour = RGB(60, 110, 190), sign = L"?"; break;
    case MB_ICONEXCLAMATION: colour = RGB(220, 170, 40), sign = L"!"; break;
    default: colour = RGB(60, 110, 190), sign = L"i"; break;
  }
  int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, rad = kIconSize / 2;
  for (int y = -rad; y < rad; ++y)
    for (int x = -rad; x < rad; ++x)
      if ((2 * x + 1) * (2 * x + 1) + (2 * y + 1) * (2 * y + 1) <= 4 * rad * rad) SetPixel(dc, cx + x, cy + y, colour);
  HFONT font = CreateFontW(-22, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"DejaVu Sans");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(255, 255, 255));
  RECT t = r;
  DrawTextW(dc, sign, -1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  DeleteObject(font);
}

int LineWidth(const std::wstring& text) { return MeasureFaceText(text, 1 << 20, DT_SINGLELINE | DT_NOPREFIX).cx; }

// The text as the box shows it: a word (a run without blanks) that the
// word wrap cannot fit into `maxWidth`, such as a long path, is broken onto
// further lines, each line as long as fits, ending after its last path
// separator when that keeps at least half of it; so the box never grows
// past its text width and the whole word stays readable.
std::wstring BreakOverlongWords(const std::wstring& text, int maxWidth) {
  constexpr UINT kWrap = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;
  std::wstring out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(L" \t\r\n", i);
    if (end == i) {
      out += text[i++];
      continue;
    }
    if (end == std::wstring::npos) end = text.size();
    std::wstring word = text.substr(i, end - i);
    i = end;
    if (MeasureFaceText(word, maxWidth, kWrap).cx <= maxWidth) {
      out += word;
      continue;
    }
    while (word.size() > 1 && LineWidth(word) > maxWidth) {
      // The longest start that fits (at least one character).
      size_t lo = 1, hi = word.size() - 1;
      while (lo < hi) {
        const size_t mid = (lo + hi + 1) / 2;
        if (LineWidth(word.substr(0, mid)) <= maxWidth)
          lo = mid;
        else
          hi = mid - 1;
      }
      size_t cut = lo;
      const size_t sep = word.find_last_of(L"/\\", lo - 1);
      if (sep != std::wstring::npos && 2 * (sep + 1) >= lo) cut = sep + 1;
      out += word.substr(0, cut);
      out += L'\n';
      word.erase(0, cut);
    }
    out += word;
  }
  return out;
}

void Layout(HWND dlg, Box& box) {
  box.shown = BreakOverlongWords(box.text, kMaxTextWidth);
  SIZE text = MeasureFaceText(box.shown, kMaxTextWidth, DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SIZE caption = MeasureFaceText(box.caption, 10000, DT_SINGLELINE | DT_NOPREFIX);
  bool icon = (box.type & MB_ICONMASK) != 0;
  auto buttons = ButtonsOf(box.type);
  int buttonsWidth = static_cast<int>(buttons.size()) * (kFaceButtonWidth + kFaceButtonGap) - kFaceButtonGap;
  int left = kFaceMargin + (icon ? kIconSize + kFaceMargin : 0);
  int bodyHeight = std::max<int>(text.cy, icon ? kIconSize : 0);
  int width =
      std::max({left + text.cx + kFaceMargin, buttonsWidth + 2 * kFaceMargin, caption.cx + 2 * kFaceMargin, kMinWidth});
  int height = kFaceCaptionHeight + kFaceMargin + bodyHeight + kFaceMargin + kFaceButtonHeight + kFaceMargin;
  int top = kFaceCaptionHeight + kFaceMargin;
  box.iconRect = RECT{kFaceMargin, top, kFaceMargin + kIconSize, top + kIconSize};
  int textTop = top + (bodyHeight - text.cy) / 2;
  box.textRect = RECT{left, textTop, left + text.cx, textTop + text.cy};

  PlaceFaceDialog(dlg, width, height);

  int bx = width - kFaceMargin - buttonsWidth, by = height - kFaceMargin - kFaceButtonHeight;
  for (size_t i = 0; i < buttons.size(); ++i) {
    bool isDefault = static_cast<int>(i) == ((box.type & MB_DEFBUTTON2) && buttons.size() > 1 ? 1 : 0);
    int x = bx + static_cast<int>(i) * (kFaceButtonWidth + kFaceButtonGap);
    HWND b =
        AddFaceControl(dlg, L"Button", buttons[i].text, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                       RECT{x, by, x + kFaceButtonWidth, by + kFaceButtonHeight}, buttons[i].id);
    if (isDefault) {
      SendMessageW(dlg, DM_SETDEFID, static_cast<WPARAM>(buttons[i].id), 0);
      SetFocus(b);
    }
  }
}

void Paint(HWND dlg, const Box& box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dlg, &ps);
  PaintFace(dlg, dc);
  HGDIOBJ old = SelectObject(dc, FaceFont());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, kFaceText);
  RECT text = box.textRect;
  DrawTextW(dc, box.shown.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  SelectObject(dc, old);
  if (box.type & MB_ICONMASK) DrawIcon(dc, box.iconRect, box.type & MB_ICONMASK);
  EndPaint(dlg, &ps);
}

// The boxes open now, by window (MessageBoxText).  UI threads only.
std::vector<std::pair<HWND, const Box*>>& OpenBoxes() {
  static auto* boxes = new std::vector<std::pair<HWND, const Box*>>;
  return *boxes;
}

INT_PTR CALLBACK BoxProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  Box* box = reinterpret_cast<Box*>(GetWindowLongPtrW(dlg, DWLP_USER));
  switch (msg) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dlg, DWLP_USER, lParam);
      OpenBoxes().emplace_back(dlg, reinterpret_cast<const Box*>(lParam));
      Layout(dlg, *reinterpret_cast<Box*>(lParam));
      return FALSE;  // the focus is set
    case WM_ERASEBKGND: SetWindowLongPtrW(dlg, DWLP_MSGRESULT, 1); return TRUE;
    case WM_PAINT:
      if (!box) return FALSE;
      Paint(dlg, *box);
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (!box) return FALSE;
      UINT kind = box->type & MB_TYPEMASK;
      if (id == IDCANCEL) {
        // Esc and WM_CLOSE: Cancel where there is one, OK on a box of one button.
        if (kind == MB_YESNO) return TRUE;
        EndDialog(dlg, kind == MB_OKCANCEL ? IDCANCEL : IDOK);
        return TRUE;
      }
      if (id == IDOK || id == IDYES || id == IDNO) {
        EndDialog(dlg, id);
        return TRUE;
      }
      return FALSE;
    }
    default: return FALSE;
  }
}

}  // namespace
}  // namespace vq::user

using namespace vq::user;

void vq::SetApplicationTitle(const std::wstring& title) { TitleSetting() = title; }

std::wstring vq::ApplicationTitle() {
  if (!TitleSetting().empty()) return TitleSetting();
  wchar_t path[1024] = {};
  GetModuleFileNameW(nullptr, path, 1024);
  std::wstring name = path;
  size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name = name.substr(slash + 1);
  size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name = name.substr(0, dot);
  return name;
}

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  Box box;
  box.text = text ? text : L"";
  box.caption = caption ? caption : vq::ApplicationTitle();
  box.type = type;
  if (owner && IsWindow(owner)) owner = Root(owner);
  DialogTemplate t;
  t.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME;
  t.exStyle = (type & (MB_TOPMOST | MB_SYSTEMMODAL)) ? WS_EX_TOPMOST : 0u;
  t.title = box.caption;
  t.cx = 100;
  t.cy = 50;
  INT_PTR r = DialogBoxIndirectParamW(nullptr, &t, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  std::erase_if(OpenBoxes(), [&box](const auto& open) { return open.second == &box; });
  return r <= 0 ? 0 : static_cast<int>(r);
}

std::wstring vq::MessageBoxText(HWND hwnd) {
  for (const auto& [dlg, box] : OpenBoxes())
    if (dlg == hwnd) return box->text;
  return {};
}
