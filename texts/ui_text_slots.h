// The names of the interface text slots, with their numbers.  Every reader
// names the slot it reads: g_UiTextTable[UI_TEXT_TRAY_TIP].  The texts of
// each slot are in ui_text_data.cpp, one row per name (the texts tests
// check that every name has exactly one row).
#pragma once

// clang-format off
#define VQ_UI_TEXT_SLOTS(X) \
  /* Section of the button captions in the profile strings file. */                \
  X(UI_TEXT_CAPTION_SECTION, 0)                                                    \
  /* Tray icon tooltip. */                                                         \
  X(UI_TEXT_TRAY_TIP, 6)                                                           \
  /* Main window buttons. */                                                       \
  X(UI_TEXT_BTN_RESET, 9)                                                          \
  X(UI_TEXT_BTN_CANCEL, 10)                                                        \
  X(UI_TEXT_BTN_APPLY, 11)                                                         \
  X(UI_TEXT_BTN_CONFIG, 12)                                                        \
  X(UI_TEXT_BTN_TOP_VIEW, 13)                                                      \
  X(UI_TEXT_BTN_SIDE_VIEW, 14)                                                     \
  X(UI_TEXT_BTN_BACK_VIEW, 15)                                                     \
  X(UI_TEXT_HDR_BUTTON_ASSIGNMENT, 16)                                             \
  X(UI_TEXT_HDR_MACRO_MANAGER, 17)                                                 \
  X(UI_TEXT_HDR_GUN_MANAGER, 18)                                                   \
  X(UI_TEXT_HDR_AXIS_SENSITIVITY, 19)                                              \
  /* Section headers of the setting panels. */                                     \
  X(UI_TEXT_SECTION_DPI, 20)                                                       \
  X(UI_TEXT_SECTION_LIGHTING, 21)                                                  \
  X(UI_TEXT_SECTION_POLLING_RATE, 22)                                              \
  X(UI_TEXT_SECTION_MOUSE_SPEED, 23)                                               \
  X(UI_TEXT_SECTION_DOUBLE_CLICK, 24)                                              \
  X(UI_TEXT_SECTION_SCROLL_SPEED, 25)                                              \
  X(UI_TEXT_SECTION_ANGLE_SNAP, 26)                                                \
  /* Main window labels: the two axes, then buttons 1 to 12. */                    \
  X(UI_TEXT_LABEL_X_AXIS, 27)                                                      \
  X(UI_TEXT_LABEL_Y_AXIS, 28)                                                      \
  X(UI_TEXT_LABEL_BUTTON_1, 29)                                                    \
  X(UI_TEXT_LABEL_BUTTON_2, 30)                                                    \
  X(UI_TEXT_LABEL_BUTTON_3, 31)                                                    \
  X(UI_TEXT_LABEL_BUTTON_4, 32)                                                    \
  X(UI_TEXT_LABEL_BUTTON_5, 33)                                                    \
  X(UI_TEXT_LABEL_BUTTON_6, 34)                                                    \
  X(UI_TEXT_LABEL_BUTTON_7, 35)                                                    \
  X(UI_TEXT_LABEL_BUTTON_8, 36)                                                    \
  X(UI_TEXT_LABEL_BUTTON_9, 37)                                                    \
  X(UI_TEXT_LABEL_BUTTON_10, 38)                                                   \
  X(UI_TEXT_LABEL_BUTTON_11, 39)                                                   \
  X(UI_TEXT_LABEL_BUTTON_12, 40)                                                   \
  /* DPI function names (taken into DpiFunctionNames). */                          \
  X(UI_TEXT_DPI_PLUS, 41)                                                          \
  X(UI_TEXT_DPI_MINUS, 42)                                                         \
  X(UI_TEXT_DPI_LOOP, 43)                                                          \
  /* Dial labels. */                                                               \
  X(UI_TEXT_DIAL_SLOW, 44)                                                         \
  X(UI_TEXT_DIAL_FAST, 45)                                                         \
  /* Wheel panel labels. */                                                        \
  X(UI_TEXT_WHEEL_ROWS, 46)                                                        \
  X(UI_TEXT_WHEEL_SCREEN, 47)                                                      \
  /* Lighting mode names. */                                                       \
  X(UI_TEXT_LIGHT_STANDARD, 491)                                                   \
  X(UI_TEXT_LIGHT_RESPIRATION, 492)                                                \
  X(UI_TEXT_LIGHT_NEON, 493)                                                       \
  /* Assignment menu items and button captions.  Slot 501 ends in a blank. */      \
  X(UI_TEXT_MENU_CLICK, 499)                                                       \
  X(UI_TEXT_MENU_MENU, 500)                                                        \
  X(UI_TEXT_MENU_SCROLL, 501)                                                      \
  X(UI_TEXT_MENU_FORWARD, 502)                                                     \
  X(UI_TEXT_MENU_BACK, 503)                                                        \
  X(UI_TEXT_MENU_DPI, 505)                                                         \
  X(UI_TEXT_MENU_ADDITIONAL, 509)                                                  \
  X(UI_TEXT_MENU_MULTIMEDIA, 510)                                                  \
  X(UI_TEXT_MENU_BASIC, 511)                                                       \
  X(UI_TEXT_MENU_KEY, 513)                                                         \
  X(UI_TEXT_MENU_MACRO, 516)                                                       \
  X(UI_TEXT_MENU_GUN, 517)                                                         \
  X(UI_TEXT_MENU_DEACTIVATED, 518)                                                 \
  X(UI_TEXT_MENU_TILT_LEFT, 519)                                                   \
  X(UI_TEXT_MENU_TILT_RIGHT, 520)                                                  \
  X(UI_TEXT_MENU_DOUBLE_CLICK, 521)                                                \
  /* Assignment menu refusal; the inner quotation marks belong to the text. */     \
  X(UI_TEXT_CLICK_REQUIRED, 525)                                                   \
  /* Help menu: the brand web address (one value for all languages), Update. */    \
  X(UI_TEXT_WEB_ADDRESS, 526)                                                      \
  X(UI_TEXT_MENU_UPDATE, 527)                                                      \
  /* Tray balloons of the DPI stages; the DPI value follows the trailing blank. */ \
  X(UI_TEXT_BALLOON_DPI_STAGE_1, 536)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_2, 537)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_3, 538)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_4, 539)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_5, 540)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_6, 541)                                              \
  X(UI_TEXT_BALLOON_DPI_STAGE_7, 542)                                              \
  /* Tray balloons and the tray menu. */                                           \
  X(UI_TEXT_BALLOON_MACRO_KEY, 547)                                                \
  X(UI_TEXT_TRAY_EXIT, 548)                                                        \
  X(UI_TEXT_BALLOON_MOUSE_LOST, 549)                                               \
  X(UI_TEXT_BALLOON_MOUSE_FOUND, 550)                                              \
  /* Reset question, and the caption of the reset question and of the refusals. */ \
  X(UI_TEXT_RESET_QUESTION, 579)                                                   \
  X(UI_TEXT_ATTENTION, 580)                                                        \
  /* Gun submenu. */                                                               \
  X(UI_TEXT_MENU_GUN_MANAGER, 592)                                                 \
  X(UI_TEXT_MENU_GUN_1, 593)                                                       \
  X(UI_TEXT_MENU_GUN_2, 594)                                                       \
  X(UI_TEXT_MENU_GUN_3, 595)                                                       \
  /* Factory names of guns 1 to 3. */                                              \
  X(UI_TEXT_GUN_NAME_1, 596)                                                       \
  X(UI_TEXT_GUN_NAME_2, 597)                                                       \
  X(UI_TEXT_GUN_NAME_3, 598)                                                       \
  /* Gun submenu and key presets. */                                               \
  X(UI_TEXT_MENU_STANDARD_KEY_SWITCH, 599)                                         \
  X(UI_TEXT_MENU_ASSIGN, 600)                                                      \
  X(UI_TEXT_MENU_ENABLE, 601)                                                      \
  X(UI_TEXT_MENU_DISABLE, 602)                                                     \
  X(UI_TEXT_MENU_RUN, 603)                                                         \
  X(UI_TEXT_MENU_SKIP_LEFT, 605)                                                   \
  X(UI_TEXT_MENU_SKIP_RIGHT, 606)                                                  \
  X(UI_TEXT_MENU_FIRE_MODE, 607)
// clang-format on

enum UiTextSlot : int {
#define VQ_UI_TEXT_SLOT_ENUM(name, number) name = number,
  VQ_UI_TEXT_SLOTS(VQ_UI_TEXT_SLOT_ENUM)
#undef VQ_UI_TEXT_SLOT_ENUM
};

// Every named slot, in number order.
inline constexpr UiTextSlot kUiTextSlots[] = {
#define VQ_UI_TEXT_SLOT_ENTRY(name, number) name,
    VQ_UI_TEXT_SLOTS(VQ_UI_TEXT_SLOT_ENTRY)
#undef VQ_UI_TEXT_SLOT_ENTRY
};

// Slots that are read as a run, in the order of their readers.
inline constexpr UiTextSlot kDpiFunctionNameSlots[3] = {UI_TEXT_DPI_PLUS, UI_TEXT_DPI_MINUS, UI_TEXT_DPI_LOOP};
inline constexpr UiTextSlot kGunNameSlots[3] = {UI_TEXT_GUN_NAME_1, UI_TEXT_GUN_NAME_2, UI_TEXT_GUN_NAME_3};
