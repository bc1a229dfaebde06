/*
 * Checks the key-name tables and the small lookups next to them. GetKeyStr and its gun recorder
 * variant turn key codes into names; KeyNameToUsage and UsageToKeyName convert between names and
 * usage bytes and must agree in both directions; further lookups give the basic-command keys,
 * multimedia usages and DPI stage texts. Unknown or out-of-range inputs give an empty string,
 * "N/A" or 0 rather than failing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "profile/key_tables.h"
#include "profile/profile_settings.h"

namespace {

// Copies the CString into a std::wstring so that EXPECT_EQ compares contents and prints readable
// text on failure.
std::wstring Str(const CString& s) { return std::wstring(s.GetString()); }

TEST(KeyTables, GetKeyStrNames) {
  struct Case {
    DWORD code;
    LPCWSTR name;
  } cases[] = {
      {0x0D, L"Enter"},    {0x6C, L"Num Enter"}, {0x07, L""},    {0x00, L""},
      {0xDC, L"\\"},       {0xDE, L"'"},         {0x5D, L"App"}, {0x2C, L"Prnt Scrn"},
      {0xA0, L"Shift"},    {0xA5, L"Right Alt"}, {0xF0, L""},    {0xF1, L"L-Button"},
      {0xF3, L"M-Button"}, {0xF5, L"Button 5"},  {0xF6, L""},    {0x1F1, L""},
  };
  // The mouse buttons start at 0xF1 here (L-Button at 0xF1, M-Button at 0xF3, Button 5 at 0xF5),
  // leaving 0xF0 and 0xF6 without a name.
  for (const Case& c : cases) EXPECT_EQ(c.name, Str(GetKeyStr(c.code))) << std::hex << c.code;
}

TEST(KeyTables, GunRecorderVariantMovesOnlyTheMouseButtons) {
  for (DWORD code = 0; code < 0xF0; ++code) EXPECT_EQ(Str(GetKeyStr(code)), Str(GetGunKeyStr(code))) << code;
  const LPCWSTR mouse[] = {L"L-Button", L"R-Button", L"M-Button", L"Button 4", L"Button 5", L""};
  // The gun variant puts the same buttons one code lower, 0xF0 to 0xF4, leaving 0xF5 empty; every
  // code below 0xF0 names the same key in both tables.
  for (DWORD i = 0; i < 6; ++i) EXPECT_EQ(mouse[i], Str(GetGunKeyStr(0xF0 + i))) << i;
  EXPECT_EQ(L"", Str(GetGunKeyStr(0x1F0)));
}

TEST(KeyTables, KeyNameToUsageIsExact) {
  struct Case {
    LPCWSTR name;
    BYTE usage;
  } cases[] = {
      {L"A", 0x04},
      {L"a", 0x00},
      {L"Num Enter", 0x58},
      {L"Enter", 0x28},
      {L"L-Button", 0xF0},
      {L"M-Button", 0xF2},
      {L"\\", 0x31},
      {L"Application", 0x65},
      {L"Eurpo(Note 2)", 0x32},
      {L"Right Windows", 0xE7},
      {L"", 0x00},
      {L"A ", 0x00},
      // Names that GetKeyStr gives but the usage table does not know.
      {L"App", 0x00},
      {L"Select", 0x00},
      {L"Execute", 0x00},
      {L"Help", 0x00},
      {L"Button 4", 0x00},
      {L"Button 5", 0x00},
  };
  // The match is exact: "a" and "A " give 0, and so do names known only to GetKeyStr.
  for (const Case& c : cases) EXPECT_EQ(c.usage, KeyNameToUsage(c.name)) << Str(c.name);
}

TEST(KeyTables, UsageNamesRoundTrip) {
  int named = 0;
  for (int u = 0; u < 256; ++u) {
    const std::wstring name = Str(UsageToKeyName(static_cast<BYTE>(u)));
    // Usages without a name give "N/A"; each of the 108 named ones must map back to its own value.
    if (name == L"N/A") continue;
    ++named;
    EXPECT_EQ(u, KeyNameToUsage(name.c_str())) << name;
  }
  EXPECT_EQ(108, named);
  EXPECT_EQ(L"N/A", Str(UsageToKeyName(0x64)));
  EXPECT_EQ(L"N/A", Str(UsageToKeyName(0x00)));
  EXPECT_EQ(L"Application", Str(UsageToKeyName(0x65)));
}

TEST(KeyTables, EveryRecordedKeyNameHasAUsageButTheUnsettledOnes) {
  const std::set<std::wstring> unsettled = {L"Select", L"Execute", L"Help", L"App", L"Button 4", L"Button 5"};
  for (DWORD code = 0; code < 256; ++code) {
    const std::wstring name = Str(GetKeyStr(code));
    if (name.empty()) continue;
    // Every non-empty key name below 256 must have a nonzero usage, apart from the six names in
    // the set.
    EXPECT_EQ(unsettled.count(name) == 0, KeyNameToUsage(name.c_str()) != 0) << name;
  }
}

TEST(KeyTables, CommandCodes) {
  const BYTE basic[] = {0x11, 0x1B, 0x06, 0x19, 0x16, 0x13, 0x09, 0x1C, 0x1D, 0x04};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(basic[i], BasicCommandKey(i)) << i;
  const BYTE media[] = {0x83, 0xB5, 0xB6, 0xB7, 0xCD, 0xE2, 0xE9, 0xEA};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(media[i], MultimediaUsage(i)) << i;
  // An index outside a table's range gives 0 instead of reading past its end.
  for (int i : {-1, 10, 1000}) EXPECT_EQ(0, BasicCommandKey(i)) << i;
  for (int i : {-1, 8, 1000}) EXPECT_EQ(0, MultimediaUsage(i)) << i;
}

TEST(KeyTables, FormatDpiTextReadsTheAppliedCopy) {
  struct Case {
    BYTE code;
    LPCWSTR text;
  } cases[] = {
      {0, L"100"},   {9, L"1000"},  {49, L"5000"}, {50, L"5200"}, {51, L"5400"},
      {53, L"5800"}, {54, L"6000"}, {55, L""},     {255, L""},
  };
  // The backup record is global, so it is saved here and restored at the end for the tests that
  // follow.
  const ProfileSettings saved = g_ProfileBackup;
  for (const Case& c : cases) {
    g_ProfileBackup.m_abyDpiCode[3] = c.code;
    g_Profile.m_abyDpiCode[3] = 0;  // the working copy is not read
    EXPECT_EQ(c.text, Str(FormatDpiText(3))) << int(c.code);
    EXPECT_EQ(c.text, Str(DpiStageText(c.code))) << int(c.code);
  }
  g_ProfileBackup.m_abyDpiCode[6] = 4;
  // Stage 6 with code 4 gives 100 * (4 + 1) = 500.
  EXPECT_EQ(L"500", Str(FormatDpiText(6)));
  // A stage outside the record gives no text rather than reading past it.
  EXPECT_EQ(L"", Str(FormatDpiText(-1)));
  EXPECT_EQ(L"", Str(FormatDpiText(8)));
  g_ProfileBackup = saved;
}

}  // namespace
