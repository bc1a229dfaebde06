/*
 * Turns an X key into what Windows would report for it: a virtual-key code, a set-1 scan code and
 * the extended flag. MapKey picks the virtual key from the symbol by ranges (letters, digits, a
 * digit on the Shift level, F1 to F24), then from the US-layout table. The scan code comes from
 * the evdev code (X key code minus 8), with a second table overriding the keys outside the main
 * block. A key that is still without a virtual key takes the US key at its scan position. No state
 * is kept between calls.
 */
#include "platform/display/x11_keys.h"

#include "platform/base/key_positions.h"

#include <X11/keysym.h>

namespace vq::x11 {

namespace {

// Several symbols share one code here (both levels of a US key, a keypad key and its main-block
// twin); MapKey takes the first entry whose symbol matches.
struct SymVk {
  unsigned long sym;
  WORD vk;
};

// Symbols of the US layout and the function keys.
constexpr SymVk kTable[] = {
    {XK_BackSpace, 0x08},   {XK_Tab, 0x09},         {XK_ISO_Left_Tab, 0x09}, {XK_Clear, 0x0C},
    {XK_Return, 0x0D},      {XK_KP_Enter, 0x0D},    {XK_Pause, 0x13},        {XK_Caps_Lock, 0x14},
    {XK_Escape, 0x1B},      {XK_space, 0x20},       {XK_Prior, 0x21},        {XK_Next, 0x22},
    {XK_End, 0x23},         {XK_Home, 0x24},        {XK_Left, 0x25},         {XK_Up, 0x26},
    {XK_Right, 0x27},       {XK_Down, 0x28},        {XK_Select, 0x29},       {XK_Execute, 0x2B},
    {XK_Print, 0x2C},       {XK_Insert, 0x2D},      {XK_Delete, 0x2E},       {XK_Help, 0x2F},
    {XK_Super_L, 0x5B},     {XK_Super_R, 0x5C},     {XK_Menu, 0x5D},         {XK_KP_0, 0x60},
    {XK_KP_1, 0x61},        {XK_KP_2, 0x62},        {XK_KP_3, 0x63},         {XK_KP_4, 0x64},
    {XK_KP_5, 0x65},        {XK_KP_6, 0x66},        {XK_KP_7, 0x67},         {XK_KP_8, 0x68},
    {XK_KP_9, 0x69},        {XK_KP_Multiply, 0x6A}, {XK_KP_Add, 0x6B},       {XK_KP_Separator, 0x6C},
    {XK_KP_Subtract, 0x6D}, {XK_KP_Decimal, 0x6E},  {XK_KP_Divide, 0x6F},    {XK_KP_Home, 0x24},
    {XK_KP_End, 0x23},      {XK_KP_Prior, 0x21},    {XK_KP_Next, 0x22},      {XK_KP_Left, 0x25},
    {XK_KP_Up, 0x26},       {XK_KP_Right, 0x27},    {XK_KP_Down, 0x28},      {XK_KP_Begin, 0x0C},
    {XK_KP_Insert, 0x2D},   {XK_KP_Delete, 0x2E},   {XK_Num_Lock, 0x90},     {XK_Scroll_Lock, 0x91},
    {XK_Shift_L, 0xA0},     {XK_Shift_R, 0xA1},     {XK_Control_L, 0xA2},    {XK_Control_R, 0xA3},
    {XK_Alt_L, 0xA4},       {XK_Meta_L, 0xA4},      {XK_Alt_R, 0xA5},        {XK_ISO_Level3_Shift, 0xA5},
    {XK_Meta_R, 0xA5},      {XK_semicolon, 0xBA},   {XK_colon, 0xBA},        {XK_equal, 0xBB},
    {XK_plus, 0xBB},        {XK_comma, 0xBC},       {XK_less, 0xBC},         {XK_minus, 0xBD},
    {XK_underscore, 0xBD},  {XK_period, 0xBE},      {XK_greater, 0xBE},      {XK_slash, 0xBF},
    {XK_question, 0xBF},    {XK_grave, 0xC0},       {XK_asciitilde, 0xC0},   {XK_bracketleft, 0xDB},
    {XK_braceleft, 0xDB},   {XK_backslash, 0xDC},   {XK_bar, 0xDC},          {XK_bracketright, 0xDD},
    {XK_braceright, 0xDD},  {XK_apostrophe, 0xDE},  {XK_quotedbl, 0xDE},
};

// Set-1 scan codes of the keys whose evdev code is not their scan code, with
// the extended prefix E0 as the flag.
struct Extended {
  unsigned evdev;
  WORD scan;
  bool extended;
};
// Looked up by evdev code in MapKey; for example evdev 104 (X key code 112) gives scan 0x49 with
// the E0 flag, and evdev 119 is the only entry that is not extended.
constexpr Extended kExtendedKeys[] = {
    {96, 0x1C, true},   {97, 0x1D, true},  {98, 0x35, true},  {99, 0x37, true},  {100, 0x38, true},
    {102, 0x47, true},  {103, 0x48, true}, {104, 0x49, true}, {105, 0x4B, true}, {106, 0x4D, true},
    {107, 0x4F, true},  {108, 0x50, true}, {109, 0x51, true}, {110, 0x52, true}, {111, 0x53, true},
    {119, 0x45, false}, {125, 0x5B, true}, {126, 0x5C, true}, {127, 0x5D, true},
};

}  // namespace

// Counts every keysym between XK_KP_Space and XK_KP_Equal as the keypad's.
bool IsKeypadSymbol(unsigned long keysym) { return keysym >= XK_KP_Space && keysym <= XK_KP_Equal; }

KeyCode MapKey(unsigned long keysym, unsigned long shifted, unsigned keycode) {
  KeyCode k;
  // The order decides: letters and digits first, then a digit on the Shift level (keypad symbols
  // excepted), so such a key gets that digit even when its own symbol is in kTable.
  if (keysym >= XK_a && keysym <= XK_z)
    k.vk = static_cast<WORD>('A' + (keysym - XK_a));
  else if (keysym >= XK_A && keysym <= XK_Z)
    k.vk = static_cast<WORD>('A' + (keysym - XK_A));
  else if (keysym >= XK_0 && keysym <= XK_9)
    k.vk = static_cast<WORD>('0' + (keysym - XK_0));
  else if (shifted >= XK_0 && shifted <= XK_9 && !IsKeypadSymbol(keysym))
    k.vk = static_cast<WORD>('0' + (shifted - XK_0));
  else if (keysym >= XK_F1 && keysym <= XK_F24)
    k.vk = static_cast<WORD>(0x70 + (keysym - XK_F1));
  else {
    // A linear search; a symbol that is not listed leaves vk at 0 for the fallback below.
    for (const SymVk& e : kTable)
      if (e.sym == keysym) {
        k.vk = e.vk;
        break;
      }
  }
  // Scan code: the evdev code is the set-1 code for the main block.
  const unsigned evdev = keycode >= 8 ? keycode - 8 : 0;
  // Evdev codes of 0x80 and above get scan 0 unless kExtendedKeys lists them; a key code below 8
  // gives evdev 0 and scan 0.
  k.scan = evdev < 0x80 ? static_cast<WORD>(evdev) : 0;
  // There is no break, so the last match would win, though each evdev code appears once.
  for (const Extended& e : kExtendedKeys)
    if (e.evdev == evdev) {
      k.scan = e.scan;
      k.extended = e.extended;
    }
  // Only a real symbol falls back; NoSymbol (0) keeps vk 0. For example, an unlisted symbol on
  // evdev 16 gets scan 0x10 and the US key at that place.
  if (!k.vk && keysym != 0) k.vk = UsVirtualKeyAt(k.scan, k.extended);
  if (keysym == XK_Num_Lock) k.extended = true;  // as Windows reports it
  // The keypad's navigation level comes from the keypad itself, never extended.
  if (IsKeypadSymbol(keysym) && keysym != XK_KP_Enter && keysym != XK_KP_Divide) k.extended = false;
  return k;
}

}  // namespace vq::x11
