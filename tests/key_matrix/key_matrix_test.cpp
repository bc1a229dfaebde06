#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "device/key_matrix.h"
#include "profile/button_kind.h"
#include "profile/profile_settings.h"

namespace {

using Bytes = std::vector<BYTE>;

Bytes BytesOf(const KeyMatrix& matrix) {
  const BYTE* p = reinterpret_cast<const BYTE*>(&matrix);
  return Bytes(p, p + sizeof(matrix));
}

Bytes Matrix(const ProfileSettings& profile, int m) {
  KeyMatrix matrix;
  std::memset(&matrix, 0xCC, sizeof(matrix));  // everything must be written
  EncodeKeyMatrix(profile, m, matrix);
  return BytesOf(matrix);
}

// The button table and gun slots of the factory profile of index 1.
ProfileSettings FactoryIndex1() {
  ProfileSettings p{};
  const BYTE kinds[12] = {0x00, 0x01, 0x02, 0x17, 0x16, 0x06, 0x06, 0x0A, 0x14, 0x13, 0x13, 0x13};
  const BYTE dpiFunction[12] = {0x0D, 0x0D, 0x0D, 0x02, 0x01, 0x01, 0x02, 0, 0, 0, 0, 0};
  std::memcpy(p.m_abyButtonKind, kinds, 12);
  std::memcpy(p.m_abyDpiFunction, dpiFunction, 12);
  p.m_abyKeyCode[7] = 0x05;
  for (int i = 0; i < 6; ++i) p.m_abyDpiStageOn[i] = 1;
  for (int m = 1; m <= 3; ++m) p.m_abyGunSelector[m] = 0x02;
  const BYTE gunButton[4] = {0x0B, 0x0A, 0x09, 0xFF};
  for (int j = 0; j < 4; ++j) {
    p.m_abyGunEnabled[j] = 1;
    p.m_abyGunButton[j] = gunButton[j];
  }
  return p;
}

// Matrix 0 of the factory layout, positions 0..15.
const Bytes kFactoryMatrix0 = {
    0x01, 0x00, 0xF0, 0x00, 0x01, 0x00, 0xF2, 0x00, 0x01, 0x00, 0xF1, 0x00, 0x00, 0x00, 0x07, 0x2C,
    0x00, 0x00, 0x04, 0x2C, 0x07, 0x00, 0x01, 0x00, 0x07, 0x00, 0x02, 0x00, 0x08, 0x00, 0x01, 0x01,
    0x00, 0x00, 0x2E, 0x00, 0x08, 0x00, 0x01, 0x03, 0x08, 0x00, 0x01, 0x02, 0x00, 0x00, 0x05, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0xF7, 0x00, 0x01, 0x00, 0xF8, 0x00,
};

Bytes WithEntries(Bytes bytes, std::initializer_list<std::pair<int, Bytes>> entries) {
  for (const auto& [position, entry] : entries) std::copy(entry.begin(), entry.end(), bytes.begin() + 4 * position);
  return bytes;
}

TEST(KeyMatrix, FactoryLayoutOfIndex1InAllFourMatrices) {
  const ProfileSettings p = FactoryIndex1();
  EXPECT_EQ(kFactoryMatrix0, Matrix(p, 0));
  // In gun m's matrix the left button plays gun macro m + 5 with the gun
  // selector as loop mode; that gun's switch and the lower guns' lead back
  // to matrix 0, the higher guns' to their own matrix.
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{0, {0x09, 0x02, 0x06, 0x00}}, {7, {0x08, 0x00, 0x01, 0x00}}}),
            Matrix(p, 1));
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{0, {0x09, 0x02, 0x07, 0x00}},
                                          {7, {0x08, 0x00, 0x01, 0x00}},
                                          {10, {0x08, 0x00, 0x01, 0x00}}}),
            Matrix(p, 2));
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{0, {0x09, 0x02, 0x08, 0x00}},
                                          {7, {0x08, 0x00, 0x01, 0x00}},
                                          {9, {0x08, 0x00, 0x01, 0x00}},
                                          {10, {0x08, 0x00, 0x01, 0x00}}}),
            Matrix(p, 3));
}

// Entry of button 0 (position 0) for a kind and its parameters.
struct EntryCase {
  const char* what;
  BYTE kind;
  void (*set)(ProfileSettings&);
  Bytes entry;
};

TEST(KeyMatrix, EntryOfEveryKind) {
  const EntryCase cases[] = {
      {"click", KIND_CLICK, nullptr, {0x01, 0x00, 0xF0, 0x00}},
      {"menu", KIND_MENU, nullptr, {0x01, 0x00, 0xF1, 0x00}},
      {"scroll", KIND_SCROLL, nullptr, {0x01, 0x00, 0xF2, 0x00}},
      {"forward", KIND_FORWARD, nullptr, {0x01, 0x00, 0xF4, 0x00}},
      {"back", KIND_BACK, nullptr, {0x01, 0x00, 0xF3, 0x00}},
      {"double click", KIND_DOUBLE_CLICK, nullptr, {0x0A, 0xF0, 0x1E, 0x02}},
      {"dpi loop", KIND_DPI, [](ProfileSettings& p) { p.m_abyDpiFunction[0] = 3; }, {0x07, 0x00, 0x03, 0x00}},
      {"media player", KIND_MULTIMEDIA, [](ProfileSettings& p) { p.m_abyMediaUsage[0] = 0x83; },
       {0x03, 0x00, 0x83, 0x01}},
      {"mute", KIND_MULTIMEDIA, [](ProfileSettings& p) { p.m_abyMediaUsage[0] = 0xE2; }, {0x03, 0x00, 0xE2, 0x00}},
      {"ctrl+c", KIND_BASIC_COMMAND, [](ProfileSettings& p) { p.m_abyBasicCommand[0] = 0x06; },
       {0x00, 0x00, 0xE0, 0x06}},
      {"my computer", KIND_ADDITIONAL_COMMAND, nullptr, {0x03, 0x00, 0x94, 0x01}},
      {"web home", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 1; },
       {0x03, 0x00, 0x23, 0x02}},
      {"search", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 2; },
       {0x03, 0x00, 0x21, 0x02}},
      {"maximize", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 3; },
       {0x00, 0x04, 0x2C, 0x1B}},
      {"minimize", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 4; },
       {0x00, 0x04, 0x2C, 0x11}},
      {"desktop", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 5; },
       {0x00, 0x00, 0xE3, 0x07}},
      {"run", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 6; },
       {0x00, 0x00, 0xE3, 0x15}},
      {"additional 7", KIND_ADDITIONAL_COMMAND, [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 7; },
       {0x00, 0x00, 0x00, 0x00}},
      {"key", KIND_KEY, [](ProfileSettings& p) { p.m_abyKeyCode[0] = 0x28; }, {0x00, 0x00, 0x28, 0x00}},
      {"macro", KIND_MACRO,
       [](ProfileSettings& p) {
         p.m_abyMacroSlot[0] = 4;
         p.m_abyMacroLoopMode[0] = 2;
       },
       {0x09, 0x02, 0x05, 0x00}},
      {"kind 12", 12, nullptr, {0x00, 0x00, 0x00, 0x00}},
      {"deactivated", KIND_DEACTIVATED, nullptr, {0x00, 0x00, 0x00, 0x00}},
      {"kind 14", 14, nullptr, {0x00, 0x00, 0x00, 0x00}},
      {"tilt left", KIND_TILT_LEFT, nullptr, {0x01, 0x00, 0xF5, 0x00}},
      {"tilt right", KIND_TILT_RIGHT, nullptr, {0x01, 0x00, 0xF6, 0x00}},
      {"shift dpi", KIND_SHIFT_DPI, nullptr, {0x07, 0x00, 0x04, 0x04}},
      {"shift", KIND_SHIFT, nullptr, {0x08, 0x00, 0x02, 0x00}},
      {"run preset", KIND_RUN, nullptr, {0x00, 0x00, 0x2E, 0x00}},
      {"jump", KIND_JUMP, nullptr, {0x00, 0x00, 0x06, 0x2C}},
      {"skip left", KIND_SKIP_LEFT, nullptr, {0x00, 0x00, 0x04, 0x2C}},
      {"skip right", KIND_SKIP_RIGHT, nullptr, {0x00, 0x00, 0x07, 0x2C}},
      {"kind 24", 24, nullptr, {0x00, 0x00, 0x00, 0x00}},
      {"kind 255", 255, nullptr, {0x00, 0x00, 0x00, 0x00}},
  };
  for (const EntryCase& c : cases) {
    ProfileSettings p = FactoryIndex1();
    p.m_abyButtonKind[0] = c.kind;
    if (c.set) c.set(p);
    const Bytes matrix = Matrix(p, 0);
    EXPECT_EQ(c.entry, Bytes(matrix.begin(), matrix.begin() + 4)) << c.what;
  }
}

TEST(KeyMatrix, AllDpiStagesOffEmptiesTheDpiButtons) {
  ProfileSettings p = FactoryIndex1();
  for (int i = 0; i < 6; ++i) p.m_abyDpiStageOn[i] = 0;
  p.m_abyDpiStageOn[6] = 1;  // the spare elements do not count
  p.m_abyDpiStageOn[7] = 1;
  const Bytes expected = WithEntries(kFactoryMatrix0, {{5, {0, 0, 0, 0}}, {6, {0, 0, 0, 0}}});
  EXPECT_EQ(expected, Matrix(p, 0));
  p.m_abyDpiStageOn[5] = 1;  // one stage on is enough
  EXPECT_EQ(kFactoryMatrix0, Matrix(p, 0));
}

TEST(KeyMatrix, GunSwitchSearchesFromTheMatrixUpwards) {
  ProfileSettings p = FactoryIndex1();
  // A gun bound to no button: button 9 loses gun 2, so it switches nowhere.
  p.m_abyGunButton[2] = 0xFF;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{9, {0x08, 0x00, 0x01, 0x00}}}), Matrix(p, 0));
  // A disabled gun is skipped; a later gun on the same button takes over.
  p = FactoryIndex1();
  p.m_abyGunEnabled[0] = 0;
  p.m_abyGunButton[3] = 0x0B;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{7, {0x08, 0x00, 0x01, 0x04}}}), Matrix(p, 0));
  const Bytes matrix3 = Matrix(p, 3);
  EXPECT_EQ(Bytes({0x08, 0x00, 0x01, 0x04}), Bytes(matrix3.begin() + 28, matrix3.begin() + 32));
  // Only the value 1 enables a gun.
  p = FactoryIndex1();
  p.m_abyGunEnabled[1] = 2;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{10, {0x08, 0x00, 0x01, 0x00}}}), Matrix(p, 0));
}

TEST(KeyMatrix, ButtonPositions) {
  const int expected[12] = {0, 2, 1, 3, 4, 5, 6, 11, 8, 9, 10, 7};
  for (int b = 0; b < 12; ++b) EXPECT_EQ(expected[b], KeyMatrixPositionOfButton(b)) << b;
}

}  // namespace
