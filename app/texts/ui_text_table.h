// The interface texts of the chosen language, as numbered text slots.
//
// One global object, built empty by static initialisation and filled once
// at start-up by LoadUiTextTable for the language code of the current
// profile.  Readers read the slots of the global object directly:
// g_UiTextTable[596].
#pragma once

#include "platform/base/cstring.h"

class UiTextTable {
 public:
  static constexpr int kSlotCount = 608;  // slots 0..607

  UiTextTable() = default;  // every text empty

  CString& operator[](int slot) { return m_astrText[slot]; }
  const CString& operator[](int slot) const { return m_astrText[slot]; }

  CString m_astrText[kSlotCount];
};

extern UiTextTable g_UiTextTable;
