/*
 * Checks EncodeKeyMatrix against the factory layout of profile index 1 and against hand-varied
 * copies of that record. Each test copies the factory record, changes a few fields, encodes one
 * matrix and compares either the whole matrix or one 4-byte entry against literal bytes. The copy
 * comes from the global g_Profile, which Factory rewrites before copying, so every test starts
 * from the same record whatever earlier tests left behind.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "device/key_matrix.h"
#include "profile/profile_settings.h"
#include "tests/key_matrix/factory_matrices.h"

namespace {

// Encodes matrix m of the profile into a buffer prefilled with 0xCC, so a byte the encoder skips
// shows up as 0xCC in the comparison.
Bytes Matrix(const ProfileSettings& profile, int m) {
  KeyMatrix matrix;
  std::memset(matrix, 0xCC, sizeof(matrix));  // every byte must be written
  EncodeKeyMatrix(profile, m, matrix);
  const BYTE* p = reinterpret_cast<const BYTE*>(matrix);
  return Bytes(p, p + sizeof(KeyMatrix));
}

// Position n holds bytes 4n to 4n+3; position 7, for example, is bytes 28 to 31.
Bytes Entry(const Bytes& matrix, int position) {
  return Bytes(matrix.begin() + 4 * position, matrix.begin() + 4 * position + 4);
}

// A copy of the factory record of index 1, to vary.
std::unique_ptr<ProfileSettings> Factory() {
  // LoadFactoryIndex1 overwrites g_Profile, so the copy is taken right after it, and later edits
  // to the copy leave g_Profile alone.
  LoadFactoryIndex1();
  return std::make_unique<ProfileSettings>(g_Profile);
}

TEST(KeyMatrix, FactoryLayoutOfIndex1InAllFourMatrices) {
  const auto p = Factory();
  for (int m = 0; m < kKeyMatrixCount; ++m) EXPECT_EQ(FactoryMatrix(m), Matrix(*p, m)) << "matrix " << m;
}

// Entry of button 0 (position 0) for a kind and its parameters.
struct EntryCase {
  const char* what;
  BYTE kind;
  // Null when the kind's entry comes from the factory record as it stands; otherwise it sets the
  // button 0 parameter that the kind reads.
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
      {"media player",
       KIND_MULTIMEDIA,
       [](ProfileSettings& p) { p.m_abyMediaUsage[0] = 0x83; },
       {0x03, 0x00, 0x83, 0x01}},
      {"mute", KIND_MULTIMEDIA, [](ProfileSettings& p) { p.m_abyMediaUsage[0] = 0xE2; }, {0x03, 0x00, 0xE2, 0x00}},
      {"ctrl+c",
       KIND_BASIC_COMMAND,
       [](ProfileSettings& p) { p.m_abyBasicCommand[0] = 0x06; },
       {0x00, 0x00, 0xE0, 0x06}},
      {"my computer", KIND_ADDITIONAL_COMMAND, nullptr, {0x03, 0x00, 0x94, 0x01}},
      {"web home",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 1; },
       {0x03, 0x00, 0x23, 0x02}},
      {"search",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 2; },
       {0x03, 0x00, 0x21, 0x02}},
      {"maximize",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 3; },
       {0x00, 0x04, 0x2C, 0x1B}},
      {"minimize",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 4; },
       {0x00, 0x04, 0x2C, 0x11}},
      {"desktop",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 5; },
       {0x00, 0x00, 0xE3, 0x07}},
      {"run",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 6; },
       {0x00, 0x00, 0xE3, 0x15}},
      {"additional 7",
       KIND_ADDITIONAL_COMMAND,
       [](ProfileSettings& p) { p.m_abyExtraCommand[0] = 7; },
       {0x00, 0x00, 0x00, 0x00}},
      {"key", KIND_KEY, [](ProfileSettings& p) { p.m_abyKeyCode[0] = 0x28; }, {0x00, 0x00, 0x28, 0x00}},
      {"macro",
       KIND_MACRO,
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
  const auto factory = Factory();
  auto p = std::make_unique<ProfileSettings>();
  for (const EntryCase& c : cases) {
    *p = *factory;
    p->m_abyButtonKind[0] = c.kind;
    if (c.set) c.set(*p);
    EXPECT_EQ(c.entry, Entry(Matrix(*p, 0), 0)) << c.what;
  }
}

TEST(KeyMatrix, AllDpiStagesOffEmptiesTheDpiButtons) {
  const auto p = Factory();
  // Stages 0 to 5 are the ones counted: with all six off, positions 5 and 6 become empty even
  // though stages 6 and 7 are on.
  for (int i = 0; i < 6; ++i) p->m_abyDpiStageOn[i] = 0;
  p->m_abyDpiStageOn[6] = 1;  // the spare elements do not count
  p->m_abyDpiStageOn[7] = 1;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{5, {0, 0, 0, 0}}, {6, {0, 0, 0, 0}}}), Matrix(*p, 0));
  p->m_abyDpiStageOn[5] = 1;  // one stage on is enough
  EXPECT_EQ(kFactoryMatrix0, Matrix(*p, 0));
}

TEST(KeyMatrix, GunSwitchSearchesFromTheMatrixUpwards) {
  // A gun bound to no button: button 9 loses gun 2, so it switches nowhere.
  auto p = Factory();
  // 0xFF binds gun 2 to no button. The switch entry's last byte is the gun number plus one (01,
  // 02, 03 for guns 0, 1, 2), so button 9 keeps 08 00 01 and ends in 00.
  p->m_abyGunButton[2] = 0xFF;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{9, {0x08, 0x00, 0x01, 0x00}}}), Matrix(*p, 0));

  // A disabled gun is skipped; a later gun on the same button takes over,
  // in its own matrix too.
  p = Factory();
  p->m_abyGunEnabled[0] = 0;
  // 0x0B is button 11, at position 7; gun 0 being disabled, gun 3 takes it and the last byte
  // becomes 04, in matrix 0 and in gun 3's own matrix 3.
  p->m_abyGunButton[3] = 0x0B;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{7, {0x08, 0x00, 0x01, 0x04}}}), Matrix(*p, 0));
  EXPECT_EQ(Bytes({0x08, 0x00, 0x01, 0x04}), Entry(Matrix(*p, 3), 7));

  // Only the value 1 enables a gun.
  p = Factory();
  // Any value other than 1 counts as disabled, so button 10 at position 10 loses gun 1 and its
  // last byte drops from 02 to 00.
  p->m_abyGunEnabled[1] = 2;
  EXPECT_EQ(WithEntries(kFactoryMatrix0, {{10, {0x08, 0x00, 0x01, 0x00}}}), Matrix(*p, 0));
}

TEST(KeyMatrix, ButtonPositions) {
  // Buttons 1 and 2 swap positions and so do buttons 7 and 11; every other button sits at its own
  // number.
  const int expected[12] = {0, 2, 1, 3, 4, 5, 6, 11, 8, 9, 10, 7};
  for (int b = 0; b < 12; ++b) EXPECT_EQ(expected[b], KeyMatrixPositionOfButton(b)) << b;
}

}  // namespace
