#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/paths.h"
#include "platform/base/unicode.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_settings.h"
#include "tests/support/program_folder.h"
#include "tests/support/temp_files.h"
#include "texts/ui_text_table.h"

namespace {

using vq::test::Exists;
using vq::test::ReadBytes;
using vq::test::WriteBytes;

BYTE* Bytes(ProfileSettings& record) { return reinterpret_cast<BYTE*>(&record); }

std::string Record(const ProfileSettings& record) {
  return std::string(reinterpret_cast<const char*>(&record), kProfileSettingsSize);
}

// A profile file whose record bytes are all `fill`, or a given length of it.
std::string ProfileFile(char fill, size_t length = kProfileConfigFileSize) {
  std::string bytes(length, fill);
  if (!bytes.empty()) bytes[0] = 1;
  return bytes;
}

// A path as the program built it, as a Linux path.
std::wstring Mapped(const CString& path) { return vq::MapPath(std::wstring(path)); }

std::wstring Get(LPCWSTR section, LPCWSTR key, const std::wstring& file) {
  WCHAR buf[1024];
  GetPrivateProfileStringW(section, key, L"", buf, 1024, file.c_str());
  return buf;
}

// The main window as far as the profile files see it: its captions, and a
// file dialog that records each request and gives the answer set (nothing:
// the user cancelled).
class TestView : public vq::ProfileFilesView {
 public:
  CString AssignButtonCaption(int k) const override { return m_captions[k]; }
  std::optional<CString> ChooseFile(const vq::FileDialogRequest& request) override {
    m_requests.push_back(request);
    return m_answer;
  }

  CString m_captions[12];
  std::optional<CString> m_answer;
  std::vector<vq::FileDialogRequest> m_requests;
};

class ProfileFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir.File("VQ318.exe"), std::string("\x7F"
                                                  "ELF\x02\x01\x01\x00program",
                                                  16));
    g_UiTextTable[UI_TEXT_CAPTION_SECTION] = L"Setting-EN";
    vq::ResetProfileForTesting();
  }
  void TearDown() override {
    vq::ResetTextsForTesting();
    vq::ResetProfileForTesting();
    vq::SetAtomicWriteHookForTesting({});
  }

  void WriteProfileList(const std::wstring& curName, const std::wstring& count,
                        const std::vector<std::wstring>& names) {
    std::wstring str = dir.WFile("str.ini");
    WritePrivateProfileStringW(L"Profile", L"CurProfileName", curName.c_str(), str.c_str());
    WritePrivateProfileStringW(L"Profile", L"ItemCount", count.c_str(), str.c_str());
    for (size_t i = 0; i < names.size(); ++i) {
      std::wstring key = L"Item" + std::to_wstring(i);
      WritePrivateProfileStringW(L"Profile", key.c_str(), names[i].c_str(), str.c_str());
    }
  }
  void WriteProfileFiles() {
    for (int n = 0; n < 6; ++n) {
      WriteBytes(dir.File("config" + std::to_string(n) + ".bin"), ProfileFile(static_cast<char>(0x10 + n)));
    }
    WriteBytes(dir.File("config.bin"), ProfileFile(0x55));
  }

  vq::test::ProgramFolder dir;
  TestView view;
  vq::ProfileFiles dlg{view};
  vq::DebugCapture debug;
};

// The profile list: the last exact match wins, names are case-sensitive, and
// a list without a usable ItemCount (outside 1..6) matches no name: the
// current index stays and its files are read.
TEST_F(ProfileFilesTest, CurrentProfileComesFromTheProfileList) {
  struct Case {
    const char* name;
    std::wstring curName, count;
    std::vector<std::wstring> names;
    int startIndex;
    int expectedIndex;
  } cases[] = {
      {"last match", L"Game", L"3", {L"Game", L"Office", L"Game"}, 0, 2},
      {"case differs", L"game", L"1", {L"Game"}, 4, 4},
      {"single", L"Office", L"2", {L"Game", L"Office"}, 0, 1},
      {"count 7", L"Game", L"7", {L"Game", L"Game"}, 0, 0},
      {"count 0", L"Game", L"0", {L"Game"}, 3, 3},
      {"count text", L"Game", L"many", {L"Office", L"Game"}, 0, 0},
  };
  WriteProfileFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.File("str.ini"));
    WriteProfileList(c.curName, c.count, c.names);
    std::memset(&g_Profile, 0xEE, sizeof g_Profile);
    AppState().m_nCurProfile = c.startIndex;
    debug.Clear();

    dlg.LoadCurrentProfile();

    EXPECT_EQ(Mapped(AppState().m_strStrIni), dir.WFile("str.ini"));
    EXPECT_EQ(Mapped(AppState().m_strRecordIni), dir.WFile("record.ini"));
    EXPECT_EQ(AppState().m_nCurProfile, c.expectedIndex);
    std::string n = std::to_string(c.expectedIndex);
    EXPECT_EQ(Mapped(dlg.m_strConfigPath), dir.WFile("config" + n + ".bin"));
    EXPECT_EQ(Mapped(g_strCurStrIni), dir.WFile("str" + n + ".ini"));
    EXPECT_EQ(Record(g_Profile), std::string(kProfileSettingsSize, static_cast<char>(0x10 + c.expectedIndex)));
    EXPECT_EQ(debug.Text(), L"Program First Run Flag:1\nRead Size is: 65400");
  }
}

// Without a current strings file (before any profile is loaded) nothing is
// written anywhere, least of all over the program file.
TEST_F(ProfileFilesTest, NoCurrentStringsFileWritesNowhere) {
  WriteProfileList(L"Game", L"1", {L"Game"});
  const std::string program = ReadBytes(dir.File("VQ318.exe"));
  const std::string list = ReadBytes(dir.File("str.ini"));
  view.m_captions[0] = L"Click";
  g_strGunName[0] = L"AKM";

  dlg.SaveStrIni();
  dlg.LoadStrIni();

  EXPECT_EQ(ReadBytes(dir.File("VQ318.exe")), program);
  EXPECT_EQ(ReadBytes(dir.File("str.ini")), list);
  EXPECT_EQ(dir.EntryCount(), 2u);
  EXPECT_TRUE(dlg.m_strItem[0].IsEmpty());
  EXPECT_TRUE(g_strGunName[0].IsEmpty());
}

// Short and long files, missing files: a short file fills the beginning of
// the record only; a missing one leaves the record as it was.
TEST_F(ProfileFilesTest, ReadsProfileFilesOfAnySize) {
  WriteProfileList(L"P", L"1", {L"P"});
  struct Case {
    const char* name;
    long length;  // -1: no file, -2: a folder of that name
    bool byIndex;
    std::wstring text;
    size_t overwritten;
  } cases[] = {
      {"short", 100, false, L"Program First Run Flag:1\nRead Size is: 99", 99},
      {"long", 70000, false, L"Program First Run Flag:1\nRead Size is: 65400", kProfileSettingsSize},
      {"flag only", 1, true, L"Program First Run Flag:1\nRead Size is: 0", 0},
      {"missing", -1, false, L"Config file is not exist.\n", 0},
      {"missing by index", -1, true, L"Config file is not exist.", 0},
      {"folder", -2, false, L"", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(dir.File("config0.bin"));
    if (c.length == -2) std::filesystem::create_directory(dir.File("config0.bin"));
    if (c.length >= 0) WriteBytes(dir.File("config0.bin"), ProfileFile(0x42, static_cast<size_t>(c.length)));
    std::memset(&g_Profile, 0xEE, sizeof g_Profile);
    debug.Clear();

    if (c.byIndex) {
      dlg.LoadProfile(0);
    } else {
      dlg.LoadCurrentProfile();
    }

    std::string expected(kProfileSettingsSize, '\xEE');
    expected.replace(0, c.overwritten, std::string(c.overwritten, '\x42'));
    EXPECT_EQ(Record(g_Profile), expected);
    EXPECT_EQ(debug.Text(), c.text);
  }
}

// Every load gives a record whose report interval the mouse takes: a 0 in
// the file is read as 2, the rest of the record as the file holds it.
TEST_F(ProfileFilesTest, AReportIntervalOfZeroIsReadAsTwo) {
  WriteProfileList(L"P", L"1", {L"P"});
  std::string file = ProfileFile(0x42);
  file[1 + offsetof(ProfileSettings, m_byReportRate)] = 0;
  WriteBytes(dir.File("config0.bin"), file);
  WriteBytes(dir.File("import.bin"), file);
  std::string expected(kProfileSettingsSize, '\x42');
  expected[offsetof(ProfileSettings, m_byReportRate)] = 2;
  view.m_answer = CString(dir.WFile("import.bin").c_str());
  const std::pair<const char*, std::function<void()>> loads[] = {
      {"current", [&] { dlg.LoadCurrentProfile(); }},
      {"by index", [&] { dlg.LoadProfile(0); }},
      {"import", [&] { dlg.ImportProfile(); }},
  };
  for (const auto& [name, load] : loads) {
    SCOPED_TRACE(name);
    std::memset(&g_Profile, 0xEE, sizeof g_Profile);
    load();
    EXPECT_EQ(Record(g_Profile), expected);
  }
}

// The record goes to disk byte for byte behind the flag 1; a failed write
// (a full disk) reports the error and leaves the previous file.
TEST_F(ProfileFilesTest, SavesTheRecordWhole) {
  for (size_t i = 0; i < kProfileSettingsSize; ++i) Bytes(g_Profile)[i] = static_cast<BYTE>(i * 7 + 3);
  AppState().m_nCurProfile = 3;

  dlg.SaveProfileConfig();

  EXPECT_EQ(ReadBytes(dir.File("config3.bin")), std::string(1, '\x01') + Record(g_Profile));
  EXPECT_EQ(Mapped(g_strCurStrIni), dir.WFile("str3.ini"));
  EXPECT_EQ(debug.Text(), L"Data num:1 BYTE -65400 BYTE\n Struct size:65400 BYTE");

  const std::string saved = ReadBytes(dir.File("config3.bin"));
  ProfileSettings before = g_Profile;
  std::memset(&g_Profile, 0, sizeof g_Profile);
  dlg.LoadProfile(3);
  EXPECT_EQ(Record(g_Profile), Record(before));

  vq::SetAtomicWriteHookForTesting(
      [](vq::AtomicWriteStage s, const std::string&) { return s == vq::AtomicWriteStage::kWrite ? ENOSPC : 0; });
  std::memset(&g_Profile, 0x99, sizeof g_Profile);
  debug.Clear();
  dlg.SaveProfileConfig();
  EXPECT_EQ(debug.Text(), L"Error Code is: 112 \n");
  EXPECT_EQ(ReadBytes(dir.File("config3.bin")), saved);
}

// Captions under the language's section, the gun names in all twelve
// "Key%d" sections; on reading, the last section decides.
TEST_F(ProfileFilesTest, StringsFileRoundTrip) {
  const wchar_t* texts[12] = {L"Click", L"Menu",      L"Scroll", L"狙三连发",     L"Skip Left", L"DPI +",
                              L"DPI -", L"Fire Mode", L"RUN",    L"Standard Gun", L"AKM",       L"Snipe"};
  for (int k = 0; k < 12; ++k) view.m_captions[k] = texts[k];
  const wchar_t* guns[4] = {L"狙三连发", L"AKM", L"标准压枪", L""};
  for (int g = 0; g < 4; ++g) g_strGunName[g] = guns[g];
  AppState().m_nCurProfile = 2;
  dlg.SaveProfileConfig();  // makes str2.ini current
  dlg.SaveStrIni();

  const std::wstring file = dir.WFile("str2.ini");
  EXPECT_EQ(ReadBytes(dir.File("str2.ini")).substr(0, 2), "\xFF\xFE");
  for (int k = 0; k < 12; ++k) {
    EXPECT_EQ(Get(L"Setting-EN", (L"Item" + std::to_wstring(k + 1)).c_str(), file), texts[k]);
    for (int g = 0; g < 4; ++g) {
      EXPECT_EQ(Get((L"Key" + std::to_wstring(k)).c_str(), (L"Gun" + std::to_wstring(g)).c_str(), file), guns[g]);
    }
  }

  WritePrivateProfileStringW(L"Setting-EN", L"Item14", L"extra", file.c_str());
  WritePrivateProfileStringW(L"Key11", L"Gun1", L"Last", file.c_str());
  WritePrivateProfileStringW(L"Key0", L"Gun2", L"First", file.c_str());
  WritePrivateProfileStringW(L"Skins", L"RColor", L"12", file.c_str());
  WritePrivateProfileStringW(L"Skins", L"Path", L"Skins", file.c_str());
  WritePrivateProfileStringW(L"Point", L"MouseSpeed_Y", L"6", file.c_str());
  for (CString& name : g_strGunName) name = CString();

  dlg.LoadStrIni();

  for (int k = 0; k < 12; ++k) EXPECT_EQ(dlg.m_strItem[k], CString(texts[k]));
  EXPECT_TRUE(dlg.m_strItem[12].IsEmpty());
  EXPECT_EQ(dlg.m_strItem[13], CString(L"extra"));
  EXPECT_EQ(g_strGunName[0], CString(L"狙三连发"));
  EXPECT_EQ(g_strGunName[1], CString(L"Last"));
  EXPECT_EQ(g_strGunName[2], CString(L"标准压枪"));
  EXPECT_EQ(dlg.m_strEditColor[0], CString(L"12"));
  EXPECT_EQ(dlg.m_strSkinsPath, CString(L"Skins"));
  EXPECT_EQ(dlg.m_astrPoint[3], CString(L"6"));
}

// An import takes a whole profile file with the strings of its companion
// .ini (none when it has none: the captions name the record's buttons), or
// nothing at all: a file of another size is not imported, and its
// companion's strings are not taken without it.
TEST_F(ProfileFilesTest, ImportTakesOnlyWholeProfileFilesWithTheirOwnStrings) {
  std::filesystem::create_directories(dir.File("x.bin.d"));
  const std::string fileDir = dir.File("x.bin.d");
  WriteBytes(fileDir + "/whole.bin", ProfileFile(0x61));
  WriteBytes(fileDir + "/alone.bin", ProfileFile(0x63));
  WriteBytes(fileDir + "/short.bin", ProfileFile(0x62, kProfileSettingsSize));
  WriteBytes(fileDir + "/long.bin", ProfileFile(0x64, kProfileConfigFileSize + 1));
  std::filesystem::create_directories(fileDir + "/folder.bin");
  ASSERT_EQ(mkfifo((fileDir + "/pipe.bin").c_str(), 0600), 0);  // opening it would wait for a writer
  for (const char* name : {"whole", "short", "long"}) {
    const std::wstring ini = dir.WFile(std::string("x.bin.d/") + name + ".ini");
    WritePrivateProfileStringW(L"Setting-EN", L"Item1", vq::Utf8ToWide(name).c_str(), ini.c_str());
    WritePrivateProfileStringW(L"Key11", L"Gun0", L"枪", ini.c_str());
  }
  dlg.m_strConfigPath = dir.WFile("config0.bin").c_str();

  struct Case {
    const char* name;
    std::wstring chosen;  // empty: cancelled
    bool imported;
    char record;  // what g_Profile holds afterwards
    const wchar_t* caption;
    const wchar_t* gun;
    const wchar_t* text;
    const wchar_t* configPath;  // afterwards, below the program folder
  } cases[] = {
      {"whole", dir.WFile("x.bin.d/whole.bin"), true, 0x61, L"whole", L"枪", L"", L"whole.bin"},
      {"whole, no .ini", dir.WFile("x.bin.d/alone.bin"), true, 0x63, L"", L"", L"", L"alone.bin"},
      {"short", dir.WFile("x.bin.d/short.bin"), false, '\xEE', L"before", L"gun before", L"", nullptr},
      {"long", dir.WFile("x.bin.d/long.bin"), false, '\xEE', L"before", L"gun before", L"", nullptr},
      {"missing", dir.WFile("x.bin.d/none.bin"), false, '\xEE', L"before", L"gun before",
       L"Config file is not exist.\n", nullptr},
      {"not .bin", dir.WFile("x.bin.d/whole.bin.txt"), false, '\xEE', L"before", L"gun before", L"", nullptr},
      {"a folder", dir.WFile("x.bin.d/folder.bin"), false, '\xEE', L"before", L"gun before", L"", nullptr},
      {"a pipe", dir.WFile("x.bin.d/pipe.bin"), false, '\xEE', L"before", L"gun before", L"", nullptr},
      {"cancelled", L"", false, '\xEE', L"before", L"gun before", L"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::memset(&g_Profile, 0xEE, sizeof g_Profile);
    for (CString& item : dlg.m_strItem) item = L"before";
    g_strGunName[0] = L"gun before";
    const CString before = dlg.m_strConfigPath;
    view.m_requests.clear();
    view.m_answer = c.chosen.empty() ? std::nullopt : std::optional<CString>(c.chosen.c_str());
    debug.Clear();

    EXPECT_EQ(dlg.ImportProfile(), c.imported);

    ASSERT_EQ(view.m_requests.size(), 1u);
    const vq::FileDialogRequest& r = view.m_requests[0];
    EXPECT_TRUE(r.bOpenFileDialog);
    EXPECT_EQ(r.strFileName, before);
    EXPECT_EQ(r.dwFlags, static_cast<DWORD>(OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT));
    EXPECT_EQ(r.strFilter, CString(L"Gaming Mouse Profile(*.bin)|*.bin||"));
    EXPECT_EQ(Record(g_Profile), std::string(kProfileSettingsSize, c.record));
    EXPECT_EQ(dlg.m_strItem[0], CString(c.caption));
    EXPECT_EQ(g_strGunName[0], CString(c.gun));
    EXPECT_EQ(debug.Text(), c.text);
    if (c.configPath) {
      EXPECT_EQ(Mapped(dlg.m_strConfigPath), dir.WFile("") + c.configPath);
    } else {
      EXPECT_EQ(dlg.m_strConfigPath, before);
    }
  }
}

// The export writes the record and the strings; the final extension alone
// decides whether ".bin" is added, and the save dialog may name a new file.
TEST_F(ProfileFilesTest, ExportWritesBothFiles) {
  view.m_captions[0] = L"左键";
  g_strGunName[0] = L"AKM";
  for (size_t i = 0; i < kProfileSettingsSize; ++i) Bytes(g_Profile)[i] = static_cast<BYTE>(i);
  struct Case {
    std::string chosen, bin, ini;
  } cases[] = {
      {"noext", "noext.bin", "noext.ini"},
      {"a.binary", "a.binary.bin", "a.binary.ini"},
      {"ok.bin", "ok.bin", "ok.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chosen);
    view.m_requests.clear();
    view.m_answer = CString(dir.WFile("out/" + c.chosen).c_str());
    std::filesystem::create_directories(dir.File("out"));
    debug.Clear();

    dlg.ExportProfile();

    const vq::FileDialogRequest& r = view.m_requests.at(0);
    EXPECT_FALSE(r.bOpenFileDialog);
    EXPECT_EQ(r.dwFlags & OFN_FILEMUSTEXIST, 0u);
    EXPECT_EQ(ReadBytes(dir.File("out/" + c.bin)), std::string(1, '\x01') + Record(g_Profile));
    EXPECT_EQ(Get(L"Setting-EN", L"Item1", dir.WFile("out/" + c.ini)), L"左键");
    EXPECT_EQ(Get(L"Key7", L"Gun0", dir.WFile("out/" + c.ini)), L"AKM");
    EXPECT_EQ(debug.Text(), L"Data num:1 BYTE -65400 BYTE\n Struct size:65400 BYTE");
    EXPECT_EQ(Mapped(dlg.m_strConfigPath), dir.WFile(c.bin));
  }
  EXPECT_FALSE(Exists(dir.File("out/a.iniary")));
}

TEST_F(ProfileFilesTest, CompanionPathLooksAtTheFinalExtension) {
  struct Case {
    const wchar_t *path, *companion;
    bool isProfile;
  } cases[] = {
      {L"D:\\x.bin.d\\p.bin", L"D:\\x.bin.d\\p.ini", true}, {L"/tmp/a.bin", L"/tmp/a.ini", true},
      {L"/tmp/a.binary", L"/tmp/a.binary.ini", false},      {L"/tmp/a.BIN", L"/tmp/a.BIN.ini", false},
      {L"/t.bin/noext", L"/t.bin/noext.ini", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(vq::HasProfileExtension(c.path), c.isProfile) << c.path;
    EXPECT_EQ(vq::CompanionStringsPath(c.path), CString(c.companion));
  }
}

// The factory reset's part in the profile store loads config.bin with the
// factory values and the factory strings, keeping the profile number and
// the start of the macro data; it saves nothing (the main window's reset
// writes and saves while the mouse is connected), and the current files
// are the profile's own afterwards, never the factory pair it read: a
// strings save then goes to str1.ini, not into strGaming.ini.
TEST_F(ProfileFilesTest, FactoryProfileLoadKeepsTheNumberAndTheMacroStartAndSavesNothing) {
  WriteProfileList(L"Gaming", L"2", {L"Standard", L"Gaming"});
  WriteProfileFiles();
  WritePrivateProfileStringW(L"Key11", L"Gun0", L"Standard name", dir.WFile("str.ini").c_str());
  WritePrivateProfileStringW(L"Key11", L"Gun0", L"Gaming name", dir.WFile("strGaming.ini").c_str());
  WritePrivateProfileStringW(L"Setting-EN", L"Item8", L"Fire Mode", dir.WFile("strGaming.ini").c_str());
  const std::string config1 = ReadBytes(dir.File("config1.bin"));

  dlg.LoadCurrentProfile();  // profile 1, "Gaming"
  ASSERT_EQ(AppState().m_nCurProfile, 1);
  g_Profile.m_byProfileNo = 4;
  std::memset(g_Profile.m_abyMacroData, 0x77, 1536);
  std::memset(&g_ProfileBackup, 0xAB, sizeof g_ProfileBackup);

  dlg.LoadFactoryProfile();

  EXPECT_EQ(g_byUseFactoryProfile, 1);
  EXPECT_EQ(g_Profile.m_byProfileNo, 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(g_Profile.m_abyMacroData), 1537),
            std::string(1536, '\x77') + '\x55');
  EXPECT_EQ(g_Profile.m_byReportRate, 0x02);      // factory value over config.bin
  EXPECT_EQ(g_Profile.m_abyButtonKind[9], 0x13);  // the gaming button set
  EXPECT_EQ(g_strGunName[0], CString(L"Gaming name"));
  EXPECT_EQ(dlg.m_strItem[7], CString(L"Fire Mode"));
  EXPECT_EQ(Record(g_ProfileBackup), std::string(kProfileSettingsSize, '\xAB'));
  EXPECT_EQ(ReadBytes(dir.File("config1.bin")), config1);
  EXPECT_FALSE(Exists(dir.File("str1.ini")));
  EXPECT_EQ(Mapped(g_strCurStrIni), dir.WFile("str1.ini"));
  EXPECT_EQ(Mapped(dlg.m_strConfigPath), dir.WFile("config1.bin"));
  const std::string factoryStrings = ReadBytes(dir.File("strGaming.ini"));
  view.m_captions[7] = L"Fire Mode";
  dlg.SaveStrIni();
  EXPECT_EQ(ReadBytes(dir.File("strGaming.ini")), factoryStrings);
  EXPECT_EQ(Get(L"Setting-EN", L"Item8", dir.WFile("str1.ini")), L"Fire Mode");
}

}  // namespace
