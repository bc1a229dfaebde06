// The files that follow their names when the profile list is saved: every
// index takes its source's files as they were before the save, a source
// without files gives the factory files, the factory strings carry no
// profile list, a damaged file follows its name, and the copies an older
// version's save kept aside are tidied.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/ini/file_set.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_list_files.h"
#include "profile/profile_settings.h"
#include "tests/support/temp_files.h"

namespace {

std::string Config(int n) { return "config" + std::to_string(n) + ".bin"; }
std::string Strings(int n) { return "str" + std::to_string(n) + ".ini"; }

// The files of the saved list, written as one set: for every list of
// sources up to three names (each an old index or the factory profile),
// each index takes its source's files as they were before, the factory's
// for a new name, and the indexes past the list lose theirs.
TEST(ProfileListFiles, EveryIndexTakesTheFilesOfItsSourceAsTheyWereBefore) {
  vq::test::TempFolder dir;
  const CString folder(dir.WFile("").c_str());
  vq::test::WriteBytes(dir.File("str.ini"), "[Profile]\r\nItemCount=1\r\n[Setting-EN]\r\nItem1=F\r\n");
  vq::test::WriteBytes(dir.File("strGaming.ini"), "[Setting-EN]\r\nItem1=G\r\n");
  const std::string factoryStrings = "[Setting-EN]\r\nItem1=F\r\n";
  // Old profile i: a record whose sensitivity is i + 1, strings "i".
  auto writeOld = [&](int oldCount) {
    for (int n = 0; n < 6; ++n) {
      std::remove(dir.File(Config(n)).c_str());
      std::remove(dir.File(Strings(n)).c_str());
    }
    for (int i = 0; i < oldCount; ++i) {
      std::string record(kProfileConfigFileSize, '\0');
      record[0] = 1;
      record[1] = static_cast<char>(i);
      record[2] = static_cast<char>(0xA0 + i);
      vq::test::WriteBytes(dir.File(Config(i)), record);
      vq::test::WriteBytes(dir.File(Strings(i)), std::to_string(i));
    }
  };
  int sets = 0;
  for (int oldCount = 1; oldCount <= 3; ++oldCount) {
    for (int newCount = 1; newCount <= 3; ++newCount) {
      std::vector<int> sources(static_cast<size_t>(newCount), -1);
      for (;;) {
        writeOld(oldCount);
        {
          vq::FileSetWrite set(dir.WFile(""));
          vq::WriteProfileFilesFollowing(sources, oldCount, folder, set);
          ASSERT_TRUE(set.Commit());
        }
        for (int j = 0; j < newCount; ++j) {
          const int from = sources[static_cast<size_t>(j)];
          const std::string record = vq::test::ReadBytes(dir.File(Config(j)));
          ASSERT_EQ(record.size(), kProfileConfigFileSize);
          EXPECT_EQ(static_cast<unsigned char>(record[1]), j) << "numbered for its index";
          if (from >= 0) {
            EXPECT_EQ(static_cast<unsigned char>(record[2]), 0xA0 + from);
            EXPECT_EQ(vq::test::ReadBytes(dir.File(Strings(j))), std::to_string(from));
          } else {
            EXPECT_NE(static_cast<unsigned char>(record[2]) & 0xF0, 0xA0) << "the factory record";
            EXPECT_EQ(vq::test::ReadBytes(dir.File(Strings(j))),
                      j == 1 ? "[Setting-EN]\r\nItem1=G\r\n" : factoryStrings);
          }
        }
        for (int j = newCount; j < 6; ++j) {
          EXPECT_FALSE(vq::test::Exists(dir.File(Config(j)))) << j;
          EXPECT_FALSE(vq::test::Exists(dir.File(Strings(j)))) << j;
        }
        ++sets;
        int d = 0;
        while (d < newCount && ++sources[static_cast<size_t>(d)] == oldCount) sources[static_cast<size_t>(d++)] = -1;
        if (d == newCount) break;
      }
    }
  }
  EXPECT_GT(sets, 100);
}

// In a real folder: the deletion of index 1 of three, and a new name, where
// index 2 has no strings file of its own.
TEST(ProfileListFiles, MissingFilesGiveTheFactorysAndTheFactoryStringsHaveNoList) {
  vq::test::TempFolder dir;
  const CString folder((dir.WFile("")).c_str());
  const std::wstring str = dir.WFile("str.ini");
  WritePrivateProfileStringW(L"Profile", L"ItemCount", L"3", str.c_str());
  WritePrivateProfileStringW(L"Setting-EN", L"Item1", L"Factory", str.c_str());
  WritePrivateProfileStringW(L"Setting-EN", L"Item1", L"Gaming", dir.WFile("strGaming.ini").c_str());
  for (int n = 0; n < 3; ++n) {
    g_Profile.m_bySensitivityX = static_cast<BYTE>(n + 1);
    vq::WriteProfileConfigFile(dir.WFile("config" + std::to_string(n) + ".bin").c_str());
    if (n < 2)
      WritePrivateProfileStringW(L"Setting-EN", L"Item1", std::to_wstring(n).c_str(),
                                 dir.WFile("str" + std::to_string(n) + ".ini").c_str());
  }
  vq::ResetProfileForTesting();
  {
    vq::FileSetWrite set(dir.WFile(""));
    vq::WriteProfileFilesFollowing({0, 2, vq::kFactoryProfileSource}, 3, folder, set);
    ASSERT_TRUE(set.Commit());
  }

  auto record = [&](int n) {
    const std::string bytes = vq::test::ReadBytes(dir.File("config" + std::to_string(n) + ".bin"));
    ProfileSettings r{};
    EXPECT_EQ(bytes.size(), kProfileConfigFileSize);
    if (bytes.size() == kProfileConfigFileSize) std::memcpy(&r, bytes.data() + 1, sizeof r);
    return r;
  };
  auto caption = [&](int n) {
    WCHAR buf[64];
    GetPrivateProfileStringW(L"Setting-EN", L"Item1", L"-", buf, 64,
                             dir.WFile("str" + std::to_string(n) + ".ini").c_str());
    return std::wstring(buf);
  };
  EXPECT_EQ(record(1).m_bySensitivityX, 3) << "index 2's record moved up";
  EXPECT_EQ(record(1).m_byProfileNo, 1) << "numbered for its index";
  EXPECT_EQ(caption(1), L"Gaming") << "index 2 had no strings: the factory's of index 1";
  EXPECT_EQ(record(2).m_bySensitivityX, 5) << "the new name: the factory record";
  EXPECT_EQ(caption(2), L"Factory");
  WCHAR count[8];
  GetPrivateProfileStringW(L"Profile", L"ItemCount", L"none", count, 8, dir.WFile("str2.ini").c_str());
  EXPECT_EQ(std::wstring(count), L"none") << "no profile list in a profile's strings";
}

// A damaged file at index 3 of the old list (a strings file that is not
// text, a profile file of another size, or the copy the ini layer kept
// aside of a damaged strings file): it moves whole with its name, and goes
// with a deleted name, never staying behind where another name's file or
// copy would replace it.  The other files follow as always; a damaged
// str.ini still gives a new name the factory strings it holds as text.
TEST(ProfileListFiles, ADamagedFileAndItsKeptCopyFollowTheirName) {
  vq::test::TempFolder dir;
  const CString folder(dir.WFile("").c_str());
  using namespace std::string_literals;
  const std::string damagedStrings = "\x01\x93\0[Setting-EN]\r\nItem1=x\xFF\0"s;
  const std::string shortConfig = std::string("\x01\x03", 2) + std::string(98, '\x55');
  struct Case {
    const char* name;
    int oldCount;
    std::vector<int> sources;
    std::string damagedFile;  // of old index 3
    const std::string* bytes;
    std::string whereAfter;  // the file that holds its bytes after the save; empty: none
  };
  const Case kCases[] = {
      {"strings of a name that moves", 4, {0, 1, 3}, Strings(3), &damagedStrings, Strings(2)},
      {"profile file of a name that moves", 4, {0, 1, 3}, Config(3), &shortConfig, Config(2)},
      {"kept copy of a name that moves",
       4,
       {0, 1, 3},
       Strings(3) + ".damaged",
       &damagedStrings,
       Strings(2) + ".damaged"},
      {"strings of the deleted last name", 4, {0, 1, 2}, Strings(3), &damagedStrings, ""},
      {"strings of a deleted name, a new name in its place",
       4,
       {0, 1, 2, vq::kFactoryProfileSource},
       Strings(3),
       &damagedStrings,
       ""},
      {"kept copy of a deleted name, the next name in its place",
       5,
       {0, 1, 2, 4},
       Strings(3) + ".damaged",
       &damagedStrings,
       ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) std::filesystem::remove(entry.path());
    // str.ini holds its factory strings around a line that is not text.
    vq::test::WriteBytes(dir.File("str.ini"), "[Profile]\r\nItemCount=1\r\n[Setting-EN]\r\nItem1=F\r\nBad=\0\r\n"s);
    for (int i = 0; i < c.oldCount; ++i) {
      std::string record(kProfileConfigFileSize, '\0');
      record[0] = 1;
      record[2] = static_cast<char>(0xA0 + i);
      vq::test::WriteBytes(dir.File(Config(i)), record);
      vq::test::WriteBytes(dir.File(Strings(i)), std::to_string(i));
    }
    vq::test::WriteBytes(dir.File(c.damagedFile), *c.bytes);
    {
      vq::FileSetWrite set(dir.WFile(""));
      vq::WriteProfileFilesFollowing(c.sources, c.oldCount, folder, set);
      ASSERT_TRUE(set.Commit());
    }
    std::string expected = *c.bytes;
    if (c.whereAfter.rfind("config", 0) == 0) expected[1] = c.whereAfter[6] - '0';  // numbered for its new index
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name[0], '.') << "no temporaries left: " << name;
      if (name == c.whereAfter) {
        EXPECT_EQ(vq::test::ReadBytes(entry.path().string()), expected);
      } else {
        EXPECT_NE(entry.path().extension(), ".damaged") << name;
        EXPECT_NE(vq::test::ReadBytes(entry.path().string()), *c.bytes) << name;
      }
    }
    if (!c.whereAfter.empty()) {
      EXPECT_TRUE(vq::test::Exists(dir.File(c.whereAfter)));
    }
    for (int j = 0; j < static_cast<int>(c.sources.size()); ++j) {
      const int from = c.sources[static_cast<size_t>(j)];
      if (c.whereAfter == Strings(j)) continue;
      if (from >= 0) {
        EXPECT_EQ(vq::test::ReadBytes(dir.File(Strings(j))), std::to_string(from)) << j;
      } else {
        WCHAR caption[8];
        GetPrivateProfileStringW(L"Setting-EN", L"Item1", L"-", caption, 8, dir.WFile(Strings(j)).c_str());
        EXPECT_EQ(std::wstring(caption), L"F") << "the factory strings that read as text";
      }
    }
  }
}

// The copies an older version's save kept aside: each goes back where the
// factory file (or nothing) still stands in for its profile, and is
// dropped where the profile's own file is in place.
TEST(ProfileListFiles, KeptCopiesOfAnOlderSaveGoBackOnlyOverTheFactoryFiles) {
  vq::test::TempFolder dir;
  const CString folder(dir.WFile("").c_str());
  vq::test::WriteBytes(dir.File("str.ini"), "[Profile]\r\nItemCount=3\r\n[Setting-EN]\r\nItem1=F\r\n");
  vq::test::WriteBytes(dir.File("strGaming.ini"), "[Setting-EN]\r\nItem1=G\r\n");
  std::string factory0;
  {
    vq::FileSetWrite set(dir.WFile(""));
    vq::WriteProfileFilesFollowing({vq::kFactoryProfileSource}, 0, folder, set);
    ASSERT_TRUE(set.Commit());
    factory0 = vq::test::ReadBytes(dir.File("config0.bin"));
  }
  const std::string own(kProfileConfigFileSize, '\x07');
  struct Case {
    const char* name;
    std::optional<std::string> file;  // what the file holds; nullopt: missing
    bool restored;
  };
  const Case kCases[] = {
      {"config0.bin", factory0, true},
      {"str0.ini", std::string("[Setting-EN]\r\nItem1=F\r\n"), true},
      {"config2.bin", std::nullopt, true},
      {"str2.ini", std::string("own strings"), false},
  };
  for (const Case& c : kCases) {
    if (c.file) vq::test::WriteBytes(dir.File(c.name), *c.file);
    vq::test::WriteBytes(dir.File(std::string(c.name) + ".keep"), "kept " + std::string(c.name));
  }
  vq::TidyKeptProfileFiles(folder);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(vq::test::Exists(dir.File(std::string(c.name) + ".keep")));
    EXPECT_EQ(vq::test::ReadBytes(dir.File(c.name)), c.restored ? "kept " + std::string(c.name) : *c.file);
  }
}

}  // namespace
