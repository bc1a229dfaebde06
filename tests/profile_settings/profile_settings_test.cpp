/*
 * Checks the profile record as raw bytes. It checks that a whole-record copy keeps every byte,
 * that SetFactoryDefaults writes its fields and leaves all other bytes alone, and what
 * InitProfileSlotTables writes at start-up. Each test loads a byte pattern into the global
 * g_Profile, runs the code under test, and compares the record's image with an expected image
 * built by patching that pattern at file-format offsets. Because g_Profile, the gun names and the
 * text table are globals shared by every test, TearDown resets them after each test.
 */
#include "profile/profile_settings.h"
#include "profile/profile_files.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "profile/app_state.h"
#include "texts/ui_text_table.h"

namespace {

// Gives each byte a value from its offset: i=0 gives 0x5A, i=1 gives 0x61, i=0x100 gives 0x5B. The
// xor with i>>8 makes each 256-byte page differ, so a block copied one page off cannot match by
// chance. On its own, i*7 repeats every 256 bytes.
std::vector<BYTE> Pattern() {
  std::vector<BYTE> image(kProfileSettingsSize);
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<BYTE>((i * 7 + 0x5A) ^ (i >> 8));
  return image;
}

// Takes a byte copy of the record, so comparisons see reserved and filler bytes too.
std::vector<BYTE> Image(const ProfileSettings& p) {
  std::vector<BYTE> image(sizeof p);
  std::memcpy(image.data(), &p, sizeof p);
  return image;
}

void Load(ProfileSettings& p, const std::vector<BYTE>& image) { std::memcpy(&p, image.data(), sizeof p); }

// Writes bytes at offset of an expected image.
void At(std::vector<BYTE>& image, std::size_t offset, std::initializer_list<int> bytes) {
  // Writes the bytes one after another from offset, each cut to a BYTE.
  for (int b : bytes) image[offset++] = static_cast<BYTE>(b);
}

void Fill(std::vector<BYTE>& image, std::size_t offset, std::size_t count, BYTE value) {
  std::memset(image.data() + offset, value, count);
}

// Stores v little-endian in two's complement: -14 becomes F2 FF FF FF.
void Int32At(std::vector<BYTE>& image, std::size_t offset, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  At(image, offset, {int(u & 0xFF), int((u >> 8) & 0xFF), int((u >> 16) & 0xFF), int(u >> 24)});
}

// The factory image over a record that held `before`, from the offsets of
// the file format.
std::vector<BYTE> ExpectedFactory(std::vector<BYTE> e, bool gaming) {
  // e is taken by value, so the caller's pattern stays as the "before" image. Any byte not written
  // here must come out of SetFactoryDefaults unchanged.
  At(e, 0x0008, {1, 1, 1, 1});
  At(e, 0x000C, {0x02, 0x02});
  At(e, 0x000E, {0x04, 0x09, 0x13, 0x1D, 0x27, 0x36});
  At(e, 0x0016, {1, 1, 1, 1, 1, 1});
  At(e, 0x001E,
     {0xFF, 0, 0, 0, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0, 0xFF, 0, 0, 0});
  At(e, 0x0036, {0x01, 0x05, 0x05, 0x05});
  At(e, 0x003B, {0xFF, 0x00, 0x06, 0x03, 0x06, 0x00, 0x00, 0x06, 0x05, 0x05});
  // The gaming and standard sets differ only in this 12-byte run and in the extra byte at
  // 0x00B1+7.
  if (gaming)
    At(e, 0x0045, {0x00, 0x01, 0x02, 0x17, 0x16, 0x06, 0x06, 0x0A, 0x14, 0x13, 0x13, 0x13});
  else
    At(e, 0x0045, {0x00, 0x01, 0x02, 0x10, 0x0F, 0x06, 0x06, 0x0D, 0x04, 0x03, 0x0D, 0x0D});
  At(e, 0x0051, {0x0D, 0x0D, 0x0D, 0x02, 0x01, 0x01, 0x02, 0, 0, 0, 0, 0});
  At(e, 0x005D, {0x02, 0x01});
  Fill(e, 0x005F, 10, 0);
  Fill(e, 0x0069, 16 * 12, 0);
  if (gaming) e[0x00B1 + 7] = 0x05;
  At(e, 0x012A, {2, 2, 2});
  const int p4[3] = {-14, -10, -20};
  // Three 28-byte blocks in each of two tables, at 0x9150 and 0xFEBC. Block 2 of the first table
  // starts at 0x9150+56=0x9188. Only the words at +8, +12, +16 and +24 are set; the others keep
  // the pattern.
  for (int j = 0; j < 3; ++j) {
    for (std::size_t base : {std::size_t{0x9150}, std::size_t{0xFEBC}}) {
      const std::size_t block = base + 28 * j;
      Int32At(e, block + 8, 20);
      Int32At(e, block + 12, 0);
      Int32At(e, block + 16, p4[j]);
      Int32At(e, block + 24, 1);
    }
  }
  At(e, 0xFEB0, {1, 1, 1, 1, 0x0B, 0x0A, 0x09});
  e[0xFF2C] = 0;
  At(e, 0xFF2D, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 1, 2});
  At(e, 0xFF39, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 1});
  At(e, 0xFF45, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 1, 1});
  e[0xFF51] = 0;
  Fill(e, 0xFF52, 12, 0);
  Fill(e, 0xFF6A, 6, 0xFF);
  return e;
}

class ProfileSettingsTest : public testing::Test {
 protected:
  void SetUp() override {
    g_UiTextTable[UI_TEXT_GUN_NAME_1] = L"Snipe";
    g_UiTextTable[UI_TEXT_GUN_NAME_2] = L"AKM";
    g_UiTextTable[UI_TEXT_GUN_NAME_3] = L"Standard Gun";
    // The "old" names show which entries a call overwrites and which it leaves.
    for (auto& name : g_strGunName) name = L"old";
  }
  void TearDown() override {
    vq::ResetTextsForTesting();
    vq::ResetProfileForTesting();
  }
};

TEST_F(ProfileSettingsTest, RecordImageRoundTripsByteForByte) {
  const std::vector<BYTE> image = Pattern();
  Load(g_Profile, image);
  g_ProfileBackup = g_Profile;  // a whole-record copy keeps the reserved and filler bytes
  EXPECT_EQ(Image(g_ProfileBackup), image);
  EXPECT_EQ(g_Profile.m_abyFiller914D[0], image[0x914D]);
  // The two-byte slot size at 0xFF54 is read low byte first.
  EXPECT_EQ(g_Profile.m_awMacroSlotSize[1], image[0xFF54] | (image[0xFF55] << 8));  // little-endian
  EXPECT_EQ(g_Profile.ButtonRow(9), g_Profile.m_abyKeyCode);
}

TEST_F(ProfileSettingsTest, FactoryDefaultsWriteTheirFieldsAndKeepEveryOtherByte) {
  struct Case {
    int profileIndex;
    bool gaming;
  };
  // Only profile index 1 takes the gaming set; indexes 0, 2 and 5 take the standard one.
  for (const Case c : {Case{1, true}, Case{0, false}, Case{2, false}, Case{5, false}}) {
    SCOPED_TRACE(c.profileIndex);
    const std::vector<BYTE> before = Pattern();
    Load(g_Profile, before);
    AppState().m_nCurProfile = c.profileIndex;
    SetFactoryDefaults();
    const std::vector<BYTE> got = Image(g_Profile);
    const std::vector<BYTE> want = ExpectedFactory(before, c.gaming);
    for (std::size_t i = 0; i < want.size(); ++i) {
      // Reports only the first differing byte, so one wrong field gives one message, not
      // thousands.
      if (got[i] != want[i]) {
        ADD_FAILURE() << "byte 0x" << std::hex << i << ": 0x" << int(got[i]) << ", want 0x" << int(want[i]);
        break;
      }
    }
    EXPECT_EQ(g_strGunName[0], L"Snipe");
    EXPECT_EQ(g_strGunName[1], L"AKM");
    EXPECT_EQ(g_strGunName[2], L"Standard Gun");
    // The fourth name is emptied, not left as "old".
    EXPECT_EQ(g_strGunName[3], L"");
  }
}

TEST_F(ProfileSettingsTest, StartUpSlotTablesBeforeAnyProfileLoad) {
  // With the first gun name text empty, the first name comes out empty, not "old".
  g_UiTextTable[UI_TEXT_GUN_NAME_1].Empty();  // the interface texts are not loaded yet then
  std::vector<BYTE> before = Pattern();
  Load(g_Profile, before);
  InitProfileSlotTables();
  std::vector<BYTE> want = before;
  // Apart from these runs, every byte must equal the pattern. The runs at 0xFF2D, 0xFF52 and
  // 0xFF6A are contiguous: 36, 24 and 12 bytes.
  Fill(want, 0xFEB4, 4, 0xFF);
  Fill(want, 0xFF2C, 1, 0);
  Fill(want, 0xFF2D, 36, 0xFF);
  Fill(want, 0xFF51, 1, 0);
  Fill(want, 0xFF52, 24, 0);
  Fill(want, 0xFF6A, 12, 0xFF);
  EXPECT_TRUE(Image(g_Profile) == want);
  EXPECT_EQ(g_strGunName[0], L"");
  EXPECT_EQ(g_strGunName[1], L"AKM");
  // The second name is taken from the table and the fourth is left as "old".
  EXPECT_EQ(g_strGunName[3], L"old");
}

}  // namespace
