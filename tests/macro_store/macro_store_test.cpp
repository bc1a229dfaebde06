// The macro store record.ini: the list and section rewrites, the reads and
// their bounds, the managers' operations with their guards.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "macro_store/macro_store.h"
#include "platform/base/cstring.h"
#include "platform/base/unicode.h"
#include "platform/ini/ini.h"

namespace {

using Names = std::vector<std::wstring>;

class MacroStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string dir = testing::TempDir() + "macro_store_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dir_ = dir;
    path_ = vq::Utf8ToWide(dir + "/record.ini");
  }
  void TearDown() override { std::system(("rm -rf '" + dir_ + "'").c_str()); }

  void CreateFile(const std::string& text = "") { std::ofstream(vq::WideToUtf8(path_), std::ios::binary) << text; }

  // The "key=value" lines of one section, in file order.
  std::vector<std::wstring> SectionLines(const std::wstring& section) const {
    std::ifstream in(vq::WideToUtf8(path_), std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text;
    if (raw.size() >= 2 && static_cast<unsigned char>(raw[0]) == 0xFF && static_cast<unsigned char>(raw[1]) == 0xFE) {
      std::u16string u;
      for (std::size_t i = 2; i + 1 < raw.size(); i += 2)
        u.push_back(
            static_cast<char16_t>(static_cast<unsigned char>(raw[i]) | (static_cast<unsigned char>(raw[i + 1]) << 8)));
      text = vq::Utf16ToWide(u);
    } else {
      text = vq::Utf8ToWide(raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? raw.substr(3) : raw);
    }
    std::vector<std::wstring> lines;
    bool inside = false;
    std::size_t start = 0;
    while (start <= text.size()) {
      std::size_t end = text.find(L'\n', start);
      if (end == std::wstring::npos) end = text.size();
      std::wstring line = text.substr(start, end - start);
      if (!line.empty() && line.back() == L'\r') line.pop_back();
      if (!line.empty() && line.front() == L'[') {
        inside = line == L"[" + section + L"]";
      } else if (inside && !line.empty()) {
        lines.push_back(line);
      }
      start = end + 1;
    }
    return lines;
  }

  // The lines of the file, as it stands, outside the sections whose
  // header lines are `skipped` exactly.
  std::vector<std::string> LinesOutside(const std::vector<std::string>& skipped) const {
    std::ifstream in(vq::WideToUtf8(path_), std::ios::binary);
    std::vector<std::string> lines;
    bool skipping = false;
    for (std::string line; std::getline(in, line);) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty() && line.front() == '[')
        skipping = std::find(skipped.begin(), skipped.end(), line) != skipped.end();
      if (!skipping && !line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::wstring Value(const std::wstring& section, const std::wstring& key) const {
    return ReadMacroStoreValue(path_, section, key);
  }

  std::string dir_;
  std::wstring path_;
};

TEST_F(MacroStoreTest, ListRewriteNumbersByPosition) {
  CreateFile("[MacroName]\r\nMacroCount=5\r\n0=old\r\n7=stale\r\n");
  RewriteMacroList(path_, kMacroListSection, {L"Macro_1", L"宏_2", L"Macro_3"});
  EXPECT_EQ(SectionLines(kMacroListSection),
            (std::vector<std::wstring>{L"MacroCount=3", L"0=Macro_1", L"1=宏_2", L"2=Macro_3"}));
  EXPECT_EQ(ReadMacroList(path_, kMacroListSection), (Names{L"Macro_1", L"宏_2", L"Macro_3"}));

  RewriteMacroList(path_, kMacroListSection, {});
  EXPECT_EQ(SectionLines(kMacroListSection), (std::vector<std::wstring>{L"MacroCount=0", L"0="}));
  EXPECT_TRUE(ReadMacroList(path_, kMacroListSection).empty());
}

TEST_F(MacroStoreTest, SectionRewriteKeepsNoStaleItems) {
  CreateFile();
  RewriteMacroSection(path_, {L"Macro_1", 1, L"3", {L"A   Dn", L"50 ms", L"A   Up", L"B   Dn"}});
  RewriteMacroSection(path_, {L"Macro_1", 0, L"007", {L"A   Dn"}});
  EXPECT_EQ(SectionLines(L"Macro_1"), (std::vector<std::wstring>{L"DelayTimeSelStatus=0", L"MacroLoopTimes=007",
                                                                 L"ItemCount=1", L"Item0=A   Dn"}));
  const MacroRecord macro = ReadMacro(path_, L"Macro_1");
  EXPECT_EQ(macro.loopText, L"007");
  EXPECT_EQ(_wtoi(macro.loopText.c_str()), 7);
  EXPECT_EQ(macro.itemCount, 1);
  EXPECT_EQ(macro.items.ToVector(), (Names{L"A   Dn"}));
  EXPECT_EQ(macro.delayTimeSelStatus, L"0");
}

// Every text comes back as it was written: a step of a key without a name,
// blanks at either end, quotes, Chinese names.
TEST_F(MacroStoreTest, TextsSurviveAWriteAndARead) {
  CreateFile();
  const std::vector<std::wstring> steps = {L"   Dn",    L"   Up", L" padded ",     L"\"quoted\"",
                                           L"'single'", L"\"",    L"狙三连发   Dn"};
  RewriteMacroSection(path_, {L"标准压枪", 0, L"1", steps});
  EXPECT_EQ(ReadMacro(path_, L"标准压枪").items.ToVector(), steps);
  RewriteMacroList(path_, kGunMacroListSection, {L" 宏 ", L"\"x\""});
  EXPECT_EQ(ReadMacroList(path_, kGunMacroListSection), (Names{L" 宏 ", L"\"x\""}));
}

// Without the file the guarded writes do nothing (and create nothing); the
// unguarded ones create it.
TEST_F(MacroStoreTest, GuardsOfTheWrites) {
  const MacroSectionImage macro{L"Macro_1", 0, L"1", {L"A   Dn"}};
  EXPECT_FALSE(MacroStoreFullWrite(path_, kMacroListSection, {L"Macro_1"}, &macro));
  EXPECT_FALSE(MacroStoreEditedWrite(path_, kMacroListSection, {L"Macro_1"}, macro));
  EXPECT_FALSE(MacroStoreRecordedWrite(path_, kMacroListSection, {L"Macro_1"}, {L"Macro_1", L"0", L"1"}));
  EXPECT_FALSE(MacroStoreExists(path_));
  EXPECT_TRUE(ReadMacroList(path_, kMacroListSection).empty());
  EXPECT_TRUE(ReadMacro(path_, L"Macro_1").items.empty());

  WriteMacroLoopTimes(path_, kMacroListSection, L"Macro_2", L"1");
  ASSERT_TRUE(MacroStoreExists(path_));
  EXPECT_EQ(SectionLines(L"Macro_2"), (std::vector<std::wstring>{L"MacroLoopTimes=1"}));

  // An empty name list keeps the full and the edited write from writing.
  EXPECT_FALSE(MacroStoreFullWrite(path_, kMacroListSection, {}, &macro));
  EXPECT_FALSE(MacroStoreEditedWrite(path_, kMacroListSection, {}, macro));
  EXPECT_TRUE(SectionLines(kMacroListSection).empty());
}

TEST_F(MacroStoreTest, FullWriteOfAnEmptyMacroDeletesItsSection) {
  CreateFile();
  const MacroSectionImage filled{L"Macro_1", 1, L"2", {L"A   Dn", L"A   Up"}};
  ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, {L"Macro_1"}, &filled));
  EXPECT_EQ(Value(L"Macro_1", kItemCountKey), L"2");
  EXPECT_EQ(Value(L"Macro_1", kDelayTimeSelStatusKey), L"1");

  const MacroSectionImage empty{L"Macro_1", 1, L"2", {}};
  ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, {L"Macro_1"}, &empty));
  EXPECT_TRUE(SectionLines(L"Macro_1").empty());
  EXPECT_EQ(ReadMacroList(path_, kMacroListSection), (Names{L"Macro_1"}));

  // The edited write keeps the section, with "ItemCount" 0.
  ASSERT_TRUE(MacroStoreEditedWrite(path_, kMacroListSection, {L"Macro_1"}, empty));
  EXPECT_EQ(SectionLines(L"Macro_1"),
            (std::vector<std::wstring>{L"DelayTimeSelStatus=1", L"MacroLoopTimes=2", L"ItemCount=0"}));
}

TEST_F(MacroStoreTest, RecordedWriteTakesTheArrayAsAtTheStart) {
  CreateFile();
  ASSERT_TRUE(MacroStoreRecordedWrite(path_, kGunMacroListSection, {L"GUN_1", L"GUN_2"},
                                      {L"GUN_1", L"1", L"4", L"Q   Dn", L"12 ms", L"Q   Up"}));
  EXPECT_EQ(SectionLines(L"GUN_1"),
            (std::vector<std::wstring>{L"DelayTimeSelStatus=1", L"MacroLoopTimes=4", L"ItemCount=3", L"Item0=Q   Dn",
                                       L"Item1=12 ms", L"Item2=Q   Up"}));
  EXPECT_EQ(ReadMacroList(path_, kGunMacroListSection), (Names{L"GUN_1", L"GUN_2"}));

  // A recording that stopped before its first step stores "ItemCount" 0.
  ASSERT_TRUE(MacroStoreRecordedWrite(path_, kGunMacroListSection, {L"GUN_1", L"GUN_2"}, {L"GUN_2", L"0", L"1"}));
  EXPECT_EQ(Value(L"GUN_2", kItemCountKey), L"0");
  EXPECT_FALSE(MacroStoreRecordedWrite(path_, kGunMacroListSection, {L"GUN_1"}, {}));
}

// Positions are the identity of a macro: a delete moves the later ones down.
TEST_F(MacroStoreTest, DeleteRenumbersTheLaterMacros) {
  CreateFile();
  const Names names = {L"Macro_1", L"Macro_2", L"Macro_3"};
  for (const std::wstring& name : names) {
    const MacroSectionImage macro{name, 0, L"1", {name + L"   Dn"}};
    ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, names, &macro));
  }
  MacroStoreDeleteMacro(path_, kMacroListSection, {L"Macro_2", L"Macro_3"}, L"Macro_1");
  EXPECT_EQ(ReadMacroListName(path_, kMacroListSection, 0), L"Macro_2");
  EXPECT_EQ(ReadMacroListName(path_, kMacroListSection, 1), L"Macro_3");  // a binding of position 1
  EXPECT_EQ(ReadMacroListName(path_, kMacroListSection, 2), L"");
  EXPECT_TRUE(SectionLines(L"Macro_1").empty());

  MacroStoreDeleteMacro(path_, kMacroListSection, {L"Macro_3"}, L"Macro_2");
  MacroStoreDeleteMacro(path_, kMacroListSection, {}, L"Macro_3");
  EXPECT_EQ(SectionLines(kMacroListSection), (std::vector<std::wstring>{L"MacroCount=0", L"0="}));
  EXPECT_TRUE(SectionLines(L"Macro_3").empty());
}

// A rename deletes the old section at once; ending the edit, committed or
// cancelled, writes the section under the name then in the list.
TEST_F(MacroStoreTest, CancelledRenameRewritesTheSection) {
  CreateFile();
  const MacroSectionImage macro{L"Macro_1", 0, L"2", {L"A   Dn", L"A   Up"}};
  ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, {L"Macro_1"}, &macro));
  DeleteMacroSection(path_, L"Macro_1");
  EXPECT_TRUE(SectionLines(L"Macro_1").empty());
  ASSERT_TRUE(MacroStoreEditedWrite(path_, kMacroListSection, {L"Macro_1"}, macro));
  EXPECT_EQ(ReadMacro(path_, L"Macro_1").items.ToVector(), macro.items);
}

// A name with blanks at its edges keeps one section, found by every
// operation, while the list keeps the name as typed.
TEST_F(MacroStoreTest, ANameWithEdgeBlanksRoundTrips) {
  CreateFile();
  const MacroSectionImage macro{L"My macro ", 0, L"1", {L"A   Dn", L"A   Up"}};
  ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, {L"My macro "}, &macro));
  ASSERT_TRUE(MacroStoreFullWrite(path_, kMacroListSection, {L"My macro "}, &macro));
  EXPECT_EQ(ReadMacroList(path_, kMacroListSection), (Names{L"My macro "}));
  EXPECT_EQ(ReadMacro(path_, L"My macro ").items.ToVector(), macro.items);
  EXPECT_EQ(SectionLines(L"My macro"), (std::vector<std::wstring>{L"DelayTimeSelStatus=0", L"MacroLoopTimes=1",
                                                                  L"ItemCount=2", L"Item0=A   Dn", L"Item1=A   Up"}));
  WCHAR sections[256];
  const DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, sections, 256, path_.c_str());
  EXPECT_EQ(std::wstring(sections, n), std::wstring(L"MacroName\0My macro\0", 19));

  MacroStoreDeleteMacro(path_, kMacroListSection, {}, L"My macro ");
  EXPECT_TRUE(SectionLines(L"My macro").empty());
  EXPECT_EQ(ReadMacro(path_, L"My macro ").items.ToVector(), Names{});
}

// A macro whose name is a list section's, a gun macro's, or one that a
// section header cannot hold: no operation on it writes or deletes a
// section, so the gun list, the gun macro and the other macro stay as they
// were (the macro list is rewritten, and the rename writes its new name).
TEST_F(MacroStoreTest, NamesThatShareASectionLeaveItAlone) {
  const std::string file =
      "[MacroName]\r\nMacroCount=2\r\n0=Macro_1\r\n1=X\r\n"
      "[GunMacroName]\r\nMacroCount=1\r\n0=Gun_X\r\n"
      "[Gun_X]\r\nItemCount=1\r\nItem0=G   Dn\r\n"
      "[Macro_1]\r\nItemCount=1\r\nItem0=A   Dn\r\n"
      "[a]\r\nItemCount=1\r\nItem0=B   Dn\r\n";
  const std::vector<std::string> skipped = {"[MacroName]", "[Renamed]"};
  for (const wchar_t* name : {L"GunMacroName", L"macroname", L"Gun_X", L" gun_x ", L"a]b", L"a]", L"", L"  "}) {
    SCOPED_TRACE(testing::Message() << "name \"" << vq::WideToUtf8(name) << "\"");
    CreateFile(file);
    const std::vector<std::string> before = LinesOutside(skipped);
    const Names names = {L"Macro_1", name};
    const Names steps = {L"X   Dn"};
    const struct {
      const char* what;
      std::function<void()> run;
    } operations[] = {
        {"loop count", [&] { WriteMacroLoopTimes(path_, kMacroListSection, name, L"5"); }},
        {"full write", [&] { MacroStoreFullWrite(path_, kMacroListSection, names, nullptr); }},
        {"full write with steps",
         [&] {
           const MacroSectionImage image{name, 0, L"1", steps};
           MacroStoreFullWrite(path_, kMacroListSection, names, &image);
         }},
        {"full write without steps",
         [&] {
           const MacroSectionImage image{name, 0, L"1", {}};
           MacroStoreFullWrite(path_, kMacroListSection, names, &image);
         }},
        {"edited write",
         [&] {
           MacroStoreEditedWrite(path_, kMacroListSection, names, {name, 0, L"1", steps});
         }},
        {"recorded write",
         [&] {
           MacroStoreRecordedWrite(path_, kMacroListSection, names, {name, L"0", L"1", L"X   Dn"});
         }},
        {"rename",
         [&] {
           MacroStoreRenamedWrite(path_, kMacroListSection, {L"Macro_1", L"Renamed"}, {L"Renamed", 0, L"1", steps},
                                  name);
         }},
        {"delete", [&] { MacroStoreDeleteMacro(path_, kMacroListSection, {L"Macro_1"}, name); }},
    };
    for (const auto& operation : operations) {
      operation.run();
      EXPECT_EQ(LinesOutside(skipped), before) << operation.what;
    }
    EXPECT_EQ(ReadMacro(path_, L"Renamed").items.ToVector(), steps);
    EXPECT_EQ(ReadMacroList(path_, kMacroListSection), Names{L"Macro_1"});
  }
}

// Two names of one list that share a section share one macro: deleting or
// renaming one of them leaves the section to the other; the last one's
// delete takes it.
TEST_F(MacroStoreTest, ASectionSharedInOneListGoesWithItsLastName) {
  CreateFile("[MacroName]\r\nMacroCount=2\r\n0=Foo\r\n1=foo \r\n[Foo]\r\nItemCount=1\r\nItem0=A   Dn\r\n");
  MacroStoreDeleteMacro(path_, kMacroListSection, {L"foo "}, L"Foo");
  EXPECT_EQ(ReadMacro(path_, L"foo ").items.ToVector(), Names{L"A   Dn"});
  RewriteMacroList(path_, kMacroListSection, {L"Foo", L"foo "});
  ASSERT_TRUE(
      MacroStoreRenamedWrite(path_, kMacroListSection, {L"Bar", L"foo "}, {L"Bar", 0, L"1", {L"A   Dn"}}, L"Foo"));
  EXPECT_EQ(ReadMacro(path_, L"foo ").items.ToVector(), Names{L"A   Dn"});
  MacroStoreDeleteMacro(path_, kMacroListSection, {L"Bar"}, L"foo ");
  EXPECT_TRUE(SectionLines(L"Foo").empty());
  EXPECT_EQ(ReadMacro(path_, L"Bar").items.ToVector(), Names{L"A   Dn"});
}

TEST_F(MacroStoreTest, DamagedCountsGiveBoundedReads) {
  const std::string longItem(100000, 'x');
  CreateFile(
      "[MacroName]\r\nMacroCount=4\r\n0=A\r\n2=C\r\n"
      "[GunMacroName]\r\nMacroCount=2147483647\r\n0=G\r\n"
      "[Other]\r\nMacroCount=many\r\n0=X\r\n");
  // Missing name keys give empty names at their positions; a huge count is cut.
  EXPECT_EQ(ReadMacroList(path_, kMacroListSection), (Names{L"A", L"", L"C", L""}));
  const Names guns = ReadMacroList(path_, kGunMacroListSection);
  ASSERT_EQ(guns.size(), static_cast<std::size_t>(kMaxMacroListPositions));
  EXPECT_EQ(guns[0], L"G");
  EXPECT_TRUE(ReadMacroList(path_, L"Other").empty());

  CreateFile("[A]\r\nMacroLoopTimes=1\r\nItemCount=2147483647\r\nItem0=A   Dn\r\nItem1=" + longItem +
             "\r\n"
             "[C]\r\nItemCount=5\r\nItem0=\r\nItem1=B   Up\r\nItem3=after a hole\r\n");
  const MacroRecord a = ReadMacro(path_, L"A");
  EXPECT_EQ(a.itemCount, INT_MAX);
  ASSERT_EQ(a.items.size(), 2u);
  EXPECT_EQ(std::wstring(a.items[1]), std::wstring(kMacroStoreValueChars - 1, L'x'));

  // An empty item is an item, and so is a missing one in the middle; the
  // list ends after the last item key.
  const MacroRecord c = ReadMacro(path_, L"C");
  EXPECT_EQ(c.items.ToVector(), (Names{L"", L"B   Up", L"", L"after a hole"}));
  EXPECT_EQ(ReadMacroItemCount(path_, L"C"), 5);
  EXPECT_EQ(ReadMacroItemCount(path_, L"missing"), 0);
}

// What a manager lists of a damaged list section: every named key at its
// position, each name as a reader of positions reads it (a NUL ends it),
// names past the shown positions after them; the empty form lists nothing.
TEST_F(MacroStoreTest, ManagersListEveryNamedPosition) {
  CreateFile(std::string("[GunMacroName]\r\nMacroCount=2\r\n0=A\r\n1=B;\0\0=C\r\n3=D\r\n300=Far\r\n01=Zero\r\n", 68) +
             "[MacroName]\r\nMacroCount=0\r\n0=\r\n");
  const MacroListForEditing guns = ReadMacroListForEditing(path_, kGunMacroListSection);
  const Names read = ReadMacroList(path_, kGunMacroListSection);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(guns.shown, (Names{L"A", read[1], L"", L"D"}));
  EXPECT_EQ(guns.past, Names{L"Far"});
  EXPECT_TRUE(ReadMacroListForEditing(path_, kMacroListSection).shown.empty());
}

// The steps as single reads would find them: any case of "Item", the first
// of two keys, keys in any order; no leading zeros.  A change made from
// outside between two reads is seen.
TEST_F(MacroStoreTest, StepsReadAsSingleReadsFindThem) {
  CreateFile(
      "[M]\r\nItemCount=4\r\nITEM2=C\r\nitem0=A\r\nItem1=B\r\nItem1=second\r\nItem01=zero\r\n"
      "Item3 = \"  D  \"\r\n");
  const MacroRecord m = ReadMacro(path_, L"M");
  EXPECT_EQ(m.items.ToVector(), (Names{L"A", L"B", L"C", L"  D  "}));
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(std::wstring(m.items[static_cast<std::size_t>(i)]), Value(L"M", L"Item" + std::to_wstring(i)));
  const MacroStepReader reader(path_, L"M");
  EXPECT_EQ(reader(1), std::optional<std::wstring>(L"B"));
  EXPECT_EQ(reader(4), std::nullopt);

  CreateFile(
      "[M]\r\nItemCount=4\r\nITEM2=X\r\nitem0=A\r\nItem1=B\r\nItem1=second\r\nItem01=zero\r\n"
      "Item3 = \"  D  \"\r\n");
  EXPECT_EQ(ReadMacro(path_, L"M").items.ToVector(), (Names{L"A", L"B", L"X", L"  D  "}));
}

}  // namespace
