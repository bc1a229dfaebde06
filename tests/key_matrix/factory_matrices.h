// The four key matrices of the factory profile of index 1 (buttons 9, 10,
// 11 switch guns 2, 1, 0; gun 3 is bound to no button).
#pragma once

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

#include "platform/base/types.h"
#include "profile/app_state.h"
#include "profile/profile_settings.h"

using Bytes = std::vector<BYTE>;

// Matrix 0, positions 0..15.
inline const Bytes kFactoryMatrix0 = {
    0x01, 0x00, 0xF0, 0x00, 0x01, 0x00, 0xF2, 0x00, 0x01, 0x00, 0xF1, 0x00, 0x00, 0x00, 0x07, 0x2C,
    0x00, 0x00, 0x04, 0x2C, 0x07, 0x00, 0x01, 0x00, 0x07, 0x00, 0x02, 0x00, 0x08, 0x00, 0x01, 0x01,
    0x00, 0x00, 0x2E, 0x00, 0x08, 0x00, 0x01, 0x03, 0x08, 0x00, 0x01, 0x02, 0x00, 0x00, 0x05, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xF7, 0x00, 0x01, 0x00, 0xF8, 0x00,
};

// The matrix with the entries at the given positions replaced.
inline Bytes WithEntries(Bytes bytes, std::initializer_list<std::pair<int, Bytes>> entries) {
  for (const auto& [position, entry] : entries) std::copy(entry.begin(), entry.end(), bytes.begin() + 4 * position);
  return bytes;
}

// Matrix m of the factory layout.  In gun m's matrix the left button plays
// gun macro m + 5 with the gun selector (2) as loop mode; that gun's switch
// and the lower guns' lead back to matrix 0, the higher guns' to their own.
inline Bytes FactoryMatrix(int m) {
  const Bytes toMatrix0 = {0x08, 0x00, 0x01, 0x00};
  switch (m) {
    case 1: return WithEntries(kFactoryMatrix0, {{0, {0x09, 0x02, 0x06, 0x00}}, {7, toMatrix0}});
    case 2: return WithEntries(kFactoryMatrix0, {{0, {0x09, 0x02, 0x07, 0x00}}, {7, toMatrix0}, {10, toMatrix0}});
    case 3:
      return WithEntries(kFactoryMatrix0,
                         {{0, {0x09, 0x02, 0x08, 0x00}}, {7, toMatrix0}, {9, toMatrix0}, {10, toMatrix0}});
    default: return kFactoryMatrix0;
  }
}

// g_Profile as the factory defaults of profile index 1 leave a zero record.
inline void LoadFactoryIndex1() {
  std::memset(&g_Profile, 0, sizeof g_Profile);
  AppState().m_nCurProfile = 1;
  SetFactoryDefaults();
}
