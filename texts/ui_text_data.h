// The slot texts of all four languages, one row per slot (ui_text_data.cpp).
#pragma once

#include <cstddef>

#include "platform/base/types.h"
#include "texts/ui_text_slots.h"
#include "texts/ui_text_table.h"

struct UiTextRow {
  UiTextSlot nSlot;
  LPCWSTR apszText[UI_LANG_COUNT];  // by UiLanguage: EN, CHS, CHT, DE
};

extern const UiTextRow g_aUiTextRows[];
extern const std::size_t g_nUiTextRowCount;
