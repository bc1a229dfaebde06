// The macro manager's and the macro picker's images: the manager's surface
// MacroManagement.png (title bar, the three columns' frames, the loop
// edit's field), its close button, its push buttons (OK and Cancel; New and
// Delete, which the picker's OK and Cancel share), the ticks, the Record
// button, the picker's surface macro-key.png and its mode marks; the
// gun-macro manager's surface, push buttons, record-row buttons and ticks;
// the insert dialogs' surfaces.  Every frame, field and tile is drawn
// round the place the dialog's layout gives its control or area.
#include "macro/gun_insert_cursor_layout.h"
#include "macro/gun_insert_key_layout.h"
#include "macro/gun_insert_mouse_layout.h"
#include "macro/gun_macro_manager_layout.h"
#include "macro/macro_manager_layout.h"
#include "macro/macro_picker_layout.h"
#include "tools/skingen/button_looks.h"
#include "tools/skingen/skins.h"

namespace skingen {

namespace {

using namespace colours;

constexpr COLORREF kList = RGB(109, 109, 109);
constexpr COLORREF kLoopField = RGB(34, 24, 21);

// A manager's surface: title bar, the heading bars over the name list,
// the step list and the options, the two lists' frames (the lists cover
// the inside), the option area and the loop count's field.
struct ManagerLayout {
  int titleHeight;
  RECT headings[3];
  RECT lists[2];
  RECT options;
  RECT loopField;
};

void ManagerSurface(SkinCanvas& c, const ManagerLayout& l) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient({0, 0, w, h}, RGB(40, 40, 43), RGB(22, 22, 24));
  TitleBar(c, l.titleHeight);
  for (const RECT& rc : l.headings) {
    c.VerticalGradient(rc, RGB(70, 30, 30), RGB(40, 22, 22));
    c.Line(rc.left, rc.bottom - 1, rc.right - 1, rc.bottom - 1, kRed);
  }
  for (const RECT& rc : l.lists) {
    c.Frame(rc, kOutline);
    c.Fill(Grown(rc, -1), kList);
  }
  c.RoundedFrame(l.options, kOutline, RGB(30, 30, 32));
  c.Fill(Grown(l.loopField, -1), kLoopField);
  c.Frame(l.loopField, kOutline);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

// The heading bars reach two pixels above and below the headings' text
// rectangles; the title bar ends under the title.  The option area lies
// under the third heading, from two pixels below its bar down to the lists'
// frames' bottom.
void MacroManagerSurface(SkinCanvas& c) {
  using namespace vq::macro_manager_layout;
  RECT bars[3];
  for (int i = 0; i < 3; ++i)
    bars[i] = {kHeadings[i].left, kHeadings[i].top - 2, kHeadings[i].right, kHeadings[i].bottom + 2};
  const RECT names = Grown(kNameList, 1), steps = Grown(kStepList, 1);
  ManagerSurface(c, {kTitle.bottom,
                     {bars[0], bars[1], bars[2]},
                     {names, steps},
                     {kHeadings[2].left, bars[2].bottom + 2, kHeadings[2].right, names.bottom},
                     Grown(kLoopEdit, 2)});
}

// The heading bars are the headings' rectangles.  The option area lies
// under the third heading, from two pixels below it down to a little below
// the loop count's field.
void GunManagerSurface(SkinCanvas& c) {
  using namespace vq::gun_macro_manager_layout;
  const RECT loopField = Grown(kLoopEdit, 2);
  ManagerSurface(c, {34,
                     {kHeadings[0], kHeadings[1], kHeadings[2]},
                     {Grown(kNameList, 1), Grown(kStepList, 1)},
                     {kHeadings[2].left, kHeadings[2].bottom + 2, kHeadings[2].right, loopField.bottom + 8},
                     loopField});
}

void Tick(SkinCanvas& c, bool bOn) {
  const int w = c.Width(), h = c.Height();
  c.Fill({0, 0, w, h}, RGB(22, 22, 22));
  c.Frame({0, 0, w, h}, kOutlineBright);
  if (!bOn) return;
  // A check mark.
  for (int i = 0; i < 2; ++i) {
    c.Line(3, h / 2 + i - 1, w / 2 - 1, h - 4 + i, kRedBright);
    c.Line(w / 2 - 1, h - 4 + i, w - 4, 3 + i, kRedBright);
  }
}

Drawing CloseBox(bool bOver) {
  return [bOver](SkinCanvas& c) {
    const int w = c.Width(), h = c.Height();
    c.Fill({0, 0, w, h}, bOver ? kRed : RGB(40, 40, 43));
    const int cx = w / 2, cy = h / 2;
    for (int d = -1; d <= 0; ++d) {
      c.Line(cx - 5 + d, cy - 5, cx + 5 + d, cy + 5, kWhite);
      c.Line(cx - 5 + d, cy + 5, cx + 5 + d, cy - 5, kWhite);
    }
  };
}

void PickerSurface(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient({0, 0, w, h}, RGB(40, 40, 43), RGB(22, 22, 24));
  TitleBar(c, 30);
  // The drop-down box: the name field and its arrow at its right end.
  const RECT& box = g_rcPickBox;
  c.Fill(box, RGB(40, 40, 40));
  c.Frame(Grown(box, 1), kOutline);
  c.Triangle({box.right - 12, box.top + 5}, {box.right - 4, box.top + 5}, {box.right - 8, box.top + 11}, kGlyph);
  c.Line(205, 60, 205, 215, kOutline);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

// A plain dialog surface with a title bar, for the insert dialogs.
void InsertSurface(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  c.VerticalGradient({0, 0, w, h}, RGB(40, 40, 43), RGB(22, 22, 24));
  TitleBar(c, 34);
  c.Frame({0, 0, w, h}, RGB(70, 70, 74));
}

// A frame round the key name field.
void KeyInsertSurface(SkinCanvas& c) {
  InsertSurface(c);
  c.Frame(Grown(vq::gun_insert_key_layout::kKeyName, 1), kOutline);
}

// The five button tiles where the choices lie, each with a mouse glyph.
void MouseInsertSurface(SkinCanvas& c) {
  InsertSurface(c);
  for (int i = 0; i < 5; ++i) {
    const RECT& rc = vq::gun_insert_mouse_layout::kChoiceAreas[i];
    c.RoundedFrame(rc, kOutline, RGB(32, 32, 35));
    const int cx = (rc.left + rc.right) / 2;
    c.RoundedFrame({cx - 18, rc.top + 20, cx + 18, rc.top + 72}, kOutlineBright, RGB(50, 50, 54));
    c.Line(cx, rc.top + 20, cx, rc.top + 42, kOutlineBright);
    c.Line(cx - 18, rc.top + 42, cx + 17, rc.top + 42, kOutlineBright);
    // The chosen button of the glyph.
    const RECT marks[5] = {{cx - 16, rc.top + 24, cx - 1, rc.top + 41},
                           {cx + 1, rc.top + 24, cx + 16, rc.top + 41},
                           {cx - 2, rc.top + 26, cx + 3, rc.top + 36},
                           {cx - 20, rc.top + 46, cx - 17, rc.top + 54},
                           {cx - 20, rc.top + 58, cx - 17, rc.top + 66}};
    c.Fill(marks[i], kRed);
  }
}

void Selector(SkinCanvas& c) {
  const int w = c.Width(), h = c.Height();
  for (int i = 0; i < 2; ++i) c.Frame({i, i, w - i, h - i}, kRedBright);
}

// The pad with its axes through the zero point, and a field under each edit.
void CursorInsertSurface(SkinCanvas& c) {
  using namespace vq::gun_insert_cursor_layout;
  InsertSurface(c);
  const RECT& pad = kGunCursorPad;
  c.Fill(pad, RGB(30, 30, 33));
  c.Frame(Grown(pad, 1), kOutline);
  c.Line(kGunCursorZero.x, pad.top, kGunCursorZero.x, pad.bottom - 1, kOutline);
  c.Line(pad.left, kGunCursorZero.y, pad.right - 1, kGunCursorZero.y, kOutline);
  c.Fill(Grown(kCursorEditX, 1), kList);
  c.Fill(Grown(kCursorEditY, 1), kList);
}

}  // namespace

std::vector<SkinImage> MacroSkins() {
  const RECT& tile = vq::gun_insert_mouse_layout::kChoiceAreas[0];  // every tile is this size
  // clang-format off
  return {
      {"MacroManagement/MacroManagement.png",     490, 432, kOpaque, MacroManagerSurface},  // its size is the window's
      {"macro-button-close-normal.png",           51,  24,  kOpaque, CloseBox(false)},
      {"macro-button-close-over.png",             51,  24,  kOpaque, CloseBox(true)},
      {"MacroManagement/button-cancel-normal.png", 54, 28,  kOpaque, PushButton(Look::Normal)},
      {"MacroManagement/button-cancel-over.png",  54,  28,  kOpaque, PushButton(Look::Over)},
      {"MacroManagement/button-new-normal.png",   58,  25,  kOpaque, PushButton(Look::Normal)},
      {"MacroManagement/button-new-over.png",     58,  25,  kOpaque, PushButton(Look::Over)},
      {"MacroManagement/Pane.png",                14,  14,  kOpaque, [](SkinCanvas& c) { Tick(c, false); }},
      {"MacroManagement/PaneMakingTick.png",      14,  14,  kOpaque, [](SkinCanvas& c) { Tick(c, true); }},
      {"MacroManagement/Record-normal.png",       122, 24,  kOpaque, PushButton(Look::Normal)},
      {"MacroManagement/Record-over.png",         122, 24,  kOpaque, PushButton(Look::Pressed)},
      {"macro-key.png",                           400, 290, kOpaque, PickerSurface},  // its size is the picker's
      {"Pane.png",                                16,  16,  kOpaque, [](SkinCanvas& c) { Tick(c, false); }},
      {"PaneMakingTick.png",                      16,  16,  kOpaque, [](SkinCanvas& c) { Tick(c, true); }},
      {"MacroGunMan/main.png",                    420, 428, kOpaque, GunManagerSurface},  // its size is the window's
      {"MacroGunMan/Btn-normal.png",              57,  27,  kOpaque, PushButton(Look::Normal)},
      {"MacroGunMan/Btn-down.png",                57,  27,  kOpaque, PushButton(Look::Pressed)},
      {"MacroGunMan/Record-normal.png",           96,  26,  kOpaque, PushButton(Look::Normal)},
      {"MacroGunMan/Record-over.png",             96,  26,  kOpaque, PushButton(Look::Over)},
      {"MacroGunMan/Record-down.png",             96,  26,  kOpaque, PushButton(Look::Pressed)},
      {"MacroGunMan/Sel-normal.png",              14,  14,  kOpaque, [](SkinCanvas& c) { Tick(c, false); }},
      {"MacroGunMan/Sel-down.png",                14,  14,  kOpaque, [](SkinCanvas& c) { Tick(c, true); }},
      {"MacroGunMan/box.png",                     390, 410, kOpaque, KeyInsertSurface},
      {"MacroGunMan/Insert Mouse/main.png",       420, 428, kOpaque, MouseInsertSurface},
      {"MacroGunMan/Insert Mouse/Selector.png",   Width(tile), Height(tile), kAlpha, Selector},
      {"MacroGunMan/Insert Cursor/main.png",      420, 432, kOpaque, CursorInsertSurface},
      {"MacroGunMan/Insert Cursor/Select.png",    4,   4,   kOpaque, [](SkinCanvas& c) { c.Fill({0, 0, 4, 4}, kRedBright); }},
  };
  // clang-format on
}

}  // namespace skingen
