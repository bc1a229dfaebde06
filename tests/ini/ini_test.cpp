#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/debug.h"
#include "platform/base/kernel.h"
#include "platform/base/unicode.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "tests/support/temp_files.h"

namespace {

using vq::test::Exists;
using vq::test::ReadBytes;
using vq::test::TempFolder;
using vq::test::WriteBytes;

std::wstring Get(LPCWSTR section, LPCWSTR key, const std::wstring& file, LPCWSTR def = L"") {
  WCHAR buf[1024];
  GetPrivateProfileStringW(section, key, def, buf, 1024, file.c_str());
  return buf;
}

std::string Utf16Le(std::u16string_view text, bool bom = true) {
  std::string out = bom ? "\xFF\xFE" : "";
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

std::string Utf16Be(std::u16string_view text) {
  std::string out = "\xFE\xFF";
  for (char16_t u : text) {
    out.push_back(static_cast<char>(u >> 8));
    out.push_back(static_cast<char>(u & 0xFF));
  }
  return out;
}

class IniTest : public ::testing::Test {
 protected:
  TempFolder dir;
  std::wstring file = dir.WFile("test.ini");
  std::string path = dir.File("test.ini");
};

// Reading: names without case, trimming, quotes, defaults, first match wins.
TEST_F(IniTest, ReadsWithWindowsSemantics) {
  WriteBytes(path,
             "; comment line\r\n"
             "[Profile]\r\n"
             "  ItemCount = 3  \r\n"
             "Item0=\"Game\"\r\n"
             "Item1='Office'\r\n"
             "Item2=\"half\r\n"
             "Item0=second\r\n"
             "[]\r\n"
             "Item1=empty section\r\n"
             "[ Skins ]\n"
             "Lan=EN\n"
             "Bare\n"
             "[Profile]\r\n"
             "Late=not seen\r\n");
  struct Case {
    LPCWSTR section, key, expected;
  } cases[] = {
      {L"PROFILE", L"itemcount", L"3"},  {L"Profile", L"Item0", L"Game"},   {L"Profile", L"Item1", L"Office"},
      {L"Profile", L"Item2", L"\"half"}, {L"", L"Item1", L"empty section"}, {L"skins", L"LAN", L"EN"},
      {L"Skins", L"Bare", L""},          {L"Profile", L"Late", L"dflt"},    {L"Nope", L"Lan", L"dflt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Get(c.section, c.key, file, L"dflt  "), c.expected) << c.section << "/" << c.key;
  }
  EXPECT_EQ(Get(L"Skins", L"Lan", dir.WFile("missing.ini"), L"x"), L"x");
  EXPECT_EQ(Get(L"Skins", L"Lan", L""), L"");
}

TEST_F(IniTest, ValuesAreCutToTheBuffer) {
  std::wstring longValue(1500, L'字');
  ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"K", longValue.c_str(), file.c_str()));
  WCHAR buf[1024];
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"K", L"", buf, 1024, file.c_str()), 1023u);
  EXPECT_EQ(std::wstring(buf), longValue.substr(0, 1023));
  WCHAR small[4];
  EXPECT_EQ(GetPrivateProfileStringW(L"S", L"K", L"", small, 4, file.c_str()), 3u);
  EXPECT_EQ(std::wstring(small), L"字字字");
}

// Writing: a new file is UTF-16LE with BOM and CRLF; a rewrite keeps the
// order "delete section, then the keys in turn"; replacement in place.
TEST_F(IniTest, WritesInWindowsOrder) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", L"EN", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Profile", L"Old", L"x", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Profile", nullptr, nullptr, file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Profile", L"CurProfileName", L"  Game", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Profile", L"ItemCount", L"1", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Profile", L"Item0", L"Game", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"skins", L"LAN", L"DE", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Path", L"", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"", L"Item1", L"Click", file.c_str()));
  EXPECT_EQ(ReadBytes(path), Utf16Le(u"[Skins]\r\nLan=DE\r\nPath=\r\n"
                                     u"[Profile]\r\nCurProfileName=Game\r\nItemCount=1\r\nItem0=Game\r\n"
                                     u"[]\r\nItem1=Click\r\n"));
  EXPECT_EQ(Get(L"", L"Item1", file), L"Click");

  ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", nullptr, file.c_str()));
  EXPECT_EQ(Get(L"Skins", L"Lan", file, L"gone"), L"gone");
  EXPECT_EQ(Get(L"Skins", L"Path", file, L"kept"), L"");
}

TEST_F(IniTest, NewKeysGoBeforeTheBlankLinesOfTheirSection) {
  WriteBytes(path, "[A]\nx=1\n\n[B]\ny=2\n");
  ASSERT_TRUE(WritePrivateProfileStringW(L"A", L"z", L"3", file.c_str()));
  EXPECT_EQ(ReadBytes(path), "[A]\nx=1\nz=3\n\n[B]\ny=2\n");
}

TEST_F(IniTest, DeletionsNeverCreateAFile) {
  EXPECT_TRUE(WritePrivateProfileStringW(L"Profile", nullptr, nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringW(L"Profile", L"Item0", nullptr, file.c_str()));
  EXPECT_FALSE(Exists(path));
}

TEST_F(IniTest, ListsSectionAndKeyNames) {
  WriteBytes(path, "[A]\nx=1\ny=2\n[B]\n");
  WCHAR buf[16];
  DWORD n = GetPrivateProfileStringW(nullptr, nullptr, nullptr, buf, 16, file.c_str());
  EXPECT_EQ(std::wstring(buf, n), std::wstring(L"A\0B\0", 4));
  n = GetPrivateProfileStringW(L"a", nullptr, nullptr, buf, 16, file.c_str());
  EXPECT_EQ(std::wstring(buf, n), std::wstring(L"x\0y\0", 4));
  n = GetPrivateProfileStringW(L"A", nullptr, nullptr, buf, 3, file.c_str());
  EXPECT_EQ(n, 1u);
  EXPECT_EQ(std::wstring(buf, 3), std::wstring(L"x\0\0", 3));
}

// Every encoding: Chinese text survives write and read, and the file keeps
// its encoding and line ends.
TEST_F(IniTest, ChineseTextSurvivesEveryEncoding) {
  const std::u16string old16 = u"[Key0]\nGun0=狙三连发\n";
  struct Case {
    const char* name;
    std::string initial;
    std::string expected;
  } cases[] = {
      {"utf16le", Utf16Le(old16), Utf16Le(u"[Key0]\nGun0=标准压枪\n")},
      {"utf16be", Utf16Be(old16), Utf16Be(u"[Key0]\nGun0=标准压枪\n")},
      {"utf8bom", "\xEF\xBB\xBF[Key0]\r\nGun0=狙三连发\r\n", "\xEF\xBB\xBF[Key0]\r\nGun0=标准压枪\r\n"},
      {"utf8", "[Key0]\nGun0=狙三连发\n", "[Key0]\nGun0=标准压枪\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(path, c.initial);
    EXPECT_EQ(Get(L"Key0", L"Gun0", file), L"狙三连发");
    ASSERT_TRUE(WritePrivateProfileStringW(L"Key0", L"Gun0", L"标准压枪", file.c_str()));
    EXPECT_EQ(ReadBytes(path), c.expected);
    EXPECT_EQ(Get(L"Key0", L"Gun0", file), L"标准压枪");
  }
  // Characters beyond the 16-bit plane too.
  ASSERT_TRUE(WritePrivateProfileStringW(L"Key0", L"Gun1", L"𠀀枪", file.c_str()));
  EXPECT_EQ(Get(L"Key0", L"Gun1", file), L"𠀀枪");
}

// A file that is not text (here a program file) reads without harm and is
// never edited: the first write that changes it keeps it aside as
// "<file>.damaged" (the newest damaged copy only) and replaces it by a new
// file of what read as text with the write, inside a scope or not.  A deletion
// changes nothing; a copy that cannot be kept aside fails the write.
TEST_F(IniTest, ReplacesWhatIsNotTextKeepingItAside) {
  const std::string binary(
      "\x7F"
      "ELF\x02\x01\x00\x00[Skins]\nLan=EN\n\xFF\xFE\x00",
      23);
  const std::string oddUtf16 = Utf16Le(u"[S]\r\nK=V\r\n") + "x";
  const std::string nulInUtf8("[S]\nK=\xC3(\x00\n", 11);
  const std::string notCp1252 = "[S]\nK=\x81\n";  // a byte the code page leaves undefined
  const std::string textWithNul = std::string("[Profile]\nItemCount=2\n") + '\0';
  const std::string damaged = path + ".damaged";
  for (bool inScope : {false, true}) {
    for (const std::string& bytes : {binary, nulInUtf8, notCp1252, oddUtf16, textWithNul}) {
      SCOPED_TRACE(testing::Message() << (inScope ? "scope " : "") << testing::PrintToString(bytes));
      WriteBytes(path, bytes);
      (void)Get(L"Skins", L"Lan", file);
      vq::DebugCapture debug;
      std::optional<vq::IniWriteScope> scope;
      if (inScope) scope.emplace();
      EXPECT_TRUE(WritePrivateProfileStringW(L"Nothing", nullptr, nullptr, file.c_str()));
      if (!inScope) {
        EXPECT_EQ(ReadBytes(path), bytes);
      }
      EXPECT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", L"DE", file.c_str()));
      if (inScope) {
        EXPECT_EQ(Get(L"Skins", L"Lan", file), L"DE");
        EXPECT_EQ(ReadBytes(path), bytes);
        EXPECT_TRUE(scope->Commit());
      }
      scope.reset();
      // A new file: what read as text, with the write.
      EXPECT_EQ(ReadBytes(path).substr(0, 2), "\xFF\xFE");
      EXPECT_EQ(Get(L"Skins", L"Lan", file), L"DE");
      if (bytes == textWithNul) {
        EXPECT_EQ(Get(L"Profile", L"ItemCount", file), L"2");
      }
      EXPECT_EQ(ReadBytes(damaged), bytes);
      // It is text now: the next write edits it, the damaged copy stays.
      EXPECT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", L"FR", file.c_str()));
      EXPECT_EQ(Get(L"Skins", L"Lan", file), L"FR");
      EXPECT_EQ(ReadBytes(damaged), bytes);
      EXPECT_TRUE(debug.Contains(vq::Utf8ToWide(path))) << debug.Text();
      EXPECT_TRUE(debug.Contains(vq::Utf8ToWide(damaged))) << debug.Text();
      EXPECT_EQ(dir.EntryCount(), 2u);
    }
  }

  // A deletion alone leaves the damaged file as it is.
  std::filesystem::remove(damaged);
  WriteBytes(path, binary);
  EXPECT_TRUE(WritePrivateProfileStringW(L"Skins", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(ReadBytes(path), binary);
  EXPECT_FALSE(Exists(damaged));

  // No room for the copy: the write fails and the file stays.
  std::filesystem::create_directories(damaged + "/x");
  SetLastError(0);
  EXPECT_FALSE(WritePrivateProfileStringW(L"Skins", L"Lan", L"DE", file.c_str()));
  EXPECT_NE(GetLastError(), 0u);
  EXPECT_EQ(ReadBytes(path), binary);

  EXPECT_FALSE(WritePrivateProfileStringW(L"Skins", L"Lan", L"DE", L""));
  EXPECT_FALSE(WritePrivateProfileStringW(L"Skins", L"Lan", L"DE", dir.WFile("no/such/dir.ini").c_str()));
}

// A scope whose writes were refused at once reports it at its commit, and
// still writes what it could.
TEST_F(IniTest, AScopeWithARefusedWriteFails) {
  struct Refused {
    const char* name;
    std::function<BOOL()> write;
    DWORD error;
  };
  const Refused cases[] = {
      {"no file", [] { return WritePrivateProfileStringW(L"S", L"K", L"V", L""); }, ERROR_PATH_NOT_FOUND},
      {"no section", [this] { return WritePrivateProfileStringW(nullptr, L"K", L"V", file.c_str()); },
       ERROR_INVALID_PARAMETER},
      {"no section at once", [this] { return vq::WriteIniSection(nullptr, {}, file.c_str()); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(path);
    vq::IniWriteScope scope;
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"A", L"1", file.c_str()));
    EXPECT_FALSE(c.write());
    std::wstring failed = L"?";
    EXPECT_FALSE(scope.Commit(&failed));
    EXPECT_EQ(GetLastError(), c.error);
    EXPECT_EQ(failed, c.error == ERROR_PATH_NOT_FOUND ? L"" : file);
    EXPECT_EQ(Get(L"S", L"A", file), L"1");
    // The next commit of the same scope starts clean.
    ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"B", L"2", file.c_str()));
    EXPECT_TRUE(scope.Commit());
  }
}

TEST_F(IniTest, PathsAreMappedAndLinksFollowed) {
  std::filesystem::create_directories(dir.File("Data"));
  WriteBytes(dir.File("Data/Str.ini"), "[Skins]\nLan=EN\n");
  std::wstring windowsPath = dir.WFile("") + L"\\data\\\\str.INI";
  ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", L"CHS", windowsPath.c_str()));
  EXPECT_EQ(ReadBytes(dir.File("Data/Str.ini")), "[Skins]\nLan=CHS\n");

  std::filesystem::create_symlink("Data/Str.ini", dir.File("link.ini"));
  ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Lan", L"CHT", dir.WFile("link.ini").c_str()));
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("link.ini")));
  EXPECT_EQ(ReadBytes(dir.File("Data/Str.ini")), "[Skins]\nLan=CHT\n");
}

// A crash between the temporary file and the rename leaves the old file; a
// full disk fails the write and leaves the old file and no stray file.
TEST_F(IniTest, RewritesAreAtomic) {
  const std::string old = Utf16Le(u"[Key0]\r\nGun0=AKM\r\n");
  WriteBytes(path, old);

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vq::SetAtomicWriteHookForTesting([](vq::AtomicWriteStage stage, const std::string&) {
      if (stage == vq::AtomicWriteStage::kRename) _exit(42);
      return 0;
    });
    WritePrivateProfileStringW(L"Key0", L"Gun0", L"Snipe", file.c_str());
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Get(L"Key0", L"Gun0", file), L"AKM");

  for (vq::AtomicWriteStage failing : {vq::AtomicWriteStage::kWrite, vq::AtomicWriteStage::kSync}) {
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      if (e.path().filename() != "test.ini") std::filesystem::remove(e.path());
    }
    vq::SetAtomicWriteHookForTesting(
        [failing](vq::AtomicWriteStage stage, const std::string&) { return stage == failing ? ENOSPC : 0; });
    EXPECT_FALSE(WritePrivateProfileStringW(L"Key0", L"Gun0", L"Snipe", file.c_str()));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    vq::SetAtomicWriteHookForTesting({});
    EXPECT_EQ(ReadBytes(path), old);
    EXPECT_EQ(dir.EntryCount(), 1u);
  }
  ASSERT_TRUE(WritePrivateProfileStringW(L"Key0", L"Gun0", L"Snipe", file.c_str()));
  EXPECT_EQ(Get(L"Key0", L"Gun0", file), L"Snipe");
}

// Names are trimmed in every call: a section given with blanks at its
// edges is the section without them.
TEST_F(IniTest, NamesAreTrimmedInEveryCall) {
  ASSERT_TRUE(WritePrivateProfileStringW(L"My macro ", L" Item0", L"A   Dn", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L" my MACRO", L"Item0 ", L"B   Dn", file.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringW(L"\tMy macro", L"Item1", L"x", file.c_str()));
  EXPECT_EQ(ReadBytes(path), Utf16Le(u"[My macro]\r\nItem0=B   Dn\r\nItem1=x\r\n"));
  EXPECT_EQ(Get(L"My macro ", L"  item0  ", file), L"B   Dn");

  WCHAR buf[32];
  DWORD n = GetPrivateProfileStringW(L" My macro ", nullptr, nullptr, buf, 32, file.c_str());
  EXPECT_EQ(std::wstring(buf, n), std::wstring(L"Item0\0Item1\0", 12));
  ASSERT_TRUE(WritePrivateProfileStringW(L"My macro ", L" Item1 ", nullptr, file.c_str()));
  EXPECT_EQ(Get(L"My macro", L"Item1", file, L"gone"), L"gone");
  ASSERT_TRUE(WritePrivateProfileStringW(L"My macro  ", nullptr, nullptr, file.c_str()));
  EXPECT_EQ(ReadBytes(path), Utf16Le(u""));
}

// Listing the keys of a missing section (or of a missing file) copies the
// default.
TEST_F(IniTest, ListingAMissingSectionGivesTheDefault) {
  WriteBytes(path, "[A]\nx=1\n");
  WCHAR buf[16];
  for (const std::wstring& f : {file, dir.WFile("missing.ini")}) {
    DWORD n = GetPrivateProfileStringW(L"B", nullptr, L"none  ", buf, 16, f.c_str());
    EXPECT_EQ(std::wstring(buf, n), L"none");
    EXPECT_EQ(GetPrivateProfileStringW(L"B", nullptr, nullptr, buf, 16, f.c_str()), 0u);
    EXPECT_EQ(buf[0], L'\0');
  }
}

// Files from Windows: neither UTF-16 nor UTF-8 means the ANSI code page of
// the system that wrote them.  A rewrite keeps every character, as UTF-16LE.
TEST_F(IniTest, LegacyCodePageFilesReadAndBecomeUtf16) {
  struct Case {
    UINT codePage;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {936, "[Key0]\r\nGun0=\xBE\xD1\xC8\xFD\xC1\xAC\xB7\xA2\r\n", u"狙三连发"},
      {950, "[Key0]\r\nGun0=\xAA\xAE\xA4\x54\xB3\x73\xB5\x6F\r\n", u"狙三連發"},
      {1252, "[Key0]\r\nGun0=Caf\xE9\r\n", u"Café"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    ASSERT_TRUE(vq::SetIniLegacyCodePage(c.codePage));
    EXPECT_EQ(vq::GetIniLegacyCodePage(), c.codePage);
    WriteBytes(path, c.bytes);
    const std::wstring expected = vq::Utf16ToWide(c.text);
    EXPECT_EQ(Get(L"Key0", L"Gun0", file), expected);
    ASSERT_TRUE(WritePrivateProfileStringW(L"Key1", L"Gun0", expected.c_str(), file.c_str()));
    EXPECT_EQ(ReadBytes(path), Utf16Le(u"[Key0]\r\nGun0=" + c.text + u"\r\n[Key1]\r\nGun0=" + c.text + u"\r\n"));
  }
  EXPECT_FALSE(vq::SetIniLegacyCodePage(65000));
  EXPECT_EQ(vq::GetIniLegacyCodePage(), 1252u);
}

// Many writes in a scope are one rewrite at its end; its reads see its own
// changes; a scope inside a scope joins it.
TEST_F(IniTest, AWriteScopeCommitsOnce) {
  WriteBytes(path, "[List]\nMacroCount=9\n0=old\n");
  int renames = 0;
  vq::SetAtomicWriteHookForTesting([&renames](vq::AtomicWriteStage stage, const std::string&) {
    if (stage == vq::AtomicWriteStage::kRename) ++renames;
    return 0;
  });
  {
    vq::IniWriteScope scope;
    ASSERT_TRUE(WritePrivateProfileStringW(L"List", nullptr, nullptr, file.c_str()));
    {
      vq::IniWriteScope inner;
      for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(WritePrivateProfileStringW(L"List", L"MacroCount", L"3", file.c_str()));
        ASSERT_TRUE(WritePrivateProfileStringW(L"List", std::to_wstring(i).c_str(), (L"M" + std::to_wstring(i)).c_str(),
                                               file.c_str()));
      }
    }
    EXPECT_EQ(Get(L"List", L"2", file), L"M2");
    EXPECT_EQ(ReadBytes(path), "[List]\nMacroCount=9\n0=old\n");
    EXPECT_EQ(renames, 0);
  }
  vq::SetAtomicWriteHookForTesting({});
  EXPECT_EQ(renames, 1);
  EXPECT_EQ(ReadBytes(path), "[List]\nMacroCount=3\n0=M0\n1=M1\n2=M2\n");

  // Nothing changed, nothing written; deletions alone create no file.
  const std::string other = dir.File("other.ini");
  {
    vq::IniWriteScope scope;
    ASSERT_TRUE(WritePrivateProfileStringW(L"List", L"MacroCount", L"3", file.c_str()));
    ASSERT_TRUE(WritePrivateProfileStringW(L"List", nullptr, nullptr, dir.WFile("other.ini").c_str()));
    EXPECT_FALSE(WritePrivateProfileStringW(L"List", L"0", L"x", L""));
    EXPECT_FALSE(WritePrivateProfileStringW(nullptr, L"0", L"x", file.c_str()));
  }
  EXPECT_FALSE(Exists(other));
}

// Another program's change is seen by the next call, also when it keeps
// the size and comes within the same clock tick; a change made while a
// scope is open survives the scope's commit.
TEST_F(IniTest, ChangesFromOutsideAreSeen) {
  WriteBytes(path, "[Skins]\nLan=EN\n");
  EXPECT_EQ(Get(L"Skins", L"Lan", file), L"EN");
  WriteBytes(path, "[Skins]\nLan=DE\n");
  EXPECT_EQ(Get(L"Skins", L"Lan", file), L"DE");
  std::filesystem::remove(path);
  EXPECT_EQ(Get(L"Skins", L"Lan", file, L"none"), L"none");
  WriteBytes(path, "[Skins]\nLan=CHS\n");
  EXPECT_EQ(Get(L"Skins", L"Lan", file), L"CHS");

  {
    vq::IniWriteScope scope;
    ASSERT_TRUE(WritePrivateProfileStringW(L"Skins", L"Path", L"p", file.c_str()));
    WriteBytes(path, "[Skins]\nLan=CHT\n[Point]\nMouseSpeed_Y=10\n");
    EXPECT_EQ(Get(L"Skins", L"Lan", file), L"CHS");  // the scope sees what it first read
  }
  EXPECT_EQ(ReadBytes(path), "[Skins]\nLan=CHT\nPath=p\n[Point]\nMouseSpeed_Y=10\n");
}

// A section written at once gives the bytes of its deletion and one write
// per key: from files with the section at the start, twice, or not at
// all; keys given twice, blank-edged, quoted or empty; in a scope and
// alone; and made again on a file changed from outside before the commit.
TEST_F(IniTest, ASectionWrittenAtOnceIsItsDeletionAndOneWritePerKey) {
  using Keys = std::vector<std::pair<std::wstring_view, std::wstring_view>>;
  const char* const files[] = {
      nullptr,
      "",
      "[S]\r\nA=1\r\nOld=2\r\n\r\n[T]\r\nX=1\r\n",
      "; top\n[T]\nX=1\n[ s ]\nA=0\n[T2]\n[S]\nB=9",
  };
  const Keys keyLists[] = {
      {},
      {{L"A", L"1"}, {L"B", L"2"}},
      {{L" A ", L"  x "}, {L"a", L"second"}, {L"C", L"\"  q  \""}, {L"", L""}, {L"D", L""}},
      {{L"K=V", L"1"}, {L"[Z", L"2]"}, {L"K", L"3"}},
  };
  const std::string other = dir.File("other.ini");
  const std::wstring wother = dir.WFile("other.ini");
  auto setUp = [&](const char* bytes) {
    for (const std::string& p : {path, other}) {
      std::filesystem::remove(p);
      if (bytes) WriteBytes(p, bytes);
    }
  };
  auto oneByOne = [&](const Keys& keys, const std::wstring& f) {
    WritePrivateProfileStringW(L"S", nullptr, nullptr, f.c_str());
    for (const auto& [key, value] : keys)
      WritePrivateProfileStringW(L"S", std::wstring(key).c_str(), std::wstring(value).c_str(), f.c_str());
  };
  for (const char* bytes : files) {
    for (const Keys& keys : keyLists) {
      SCOPED_TRACE(std::string(bytes ? bytes : "(no file)") + " with " + std::to_string(keys.size()) + " keys");
      for (bool bScope : {false, true}) {
        setUp(bytes);
        {
          std::optional<vq::IniWriteScope> scope;
          if (bScope) scope.emplace();
          EXPECT_TRUE(vq::WriteIniSection(L"S", keys, file.c_str()));
          vq::IniWriteScope reference;
          oneByOne(keys, wother);
        }
        EXPECT_EQ(Exists(path), Exists(other)) << bScope;
        EXPECT_EQ(ReadBytes(path), ReadBytes(other)) << bScope;
      }
      // Changed from outside inside the scope: the section is made again
      // on the new content.
      setUp(bytes);
      {
        vq::IniWriteScope scope;
        EXPECT_TRUE(vq::WriteIniSection(L"S", keys, file.c_str()));
        oneByOne(keys, wother);
        for (const std::string& p : {path, other}) WriteBytes(p, "[S]\nGone=1\n[U]\nY=2\n");
      }
      EXPECT_EQ(ReadBytes(path), ReadBytes(other));
    }
  }
}

// A file long past its last change is checked by its status alone, on the
// path as written (whose mapping already looked at the file) as on one
// that differs in case: a replacement of the same size is seen either way.
TEST_F(IniTest, AnOldFileReplacedFromOutsideIsSeen) {
  const std::wstring otherCase = dir.WFile("") + L"\\TEST.INI";
  const auto hourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  WriteBytes(path, "[Skins]\nLan=EN\n");
  std::filesystem::last_write_time(path, hourAgo);
  EXPECT_EQ(Get(L"Skins", L"Lan", file), L"EN");
  EXPECT_EQ(Get(L"Skins", L"Lan", otherCase), L"EN");

  WriteBytes(path, "[Skins]\nLan=DE\n");
  std::filesystem::last_write_time(path, hourAgo + std::chrono::minutes(1));
  EXPECT_EQ(Get(L"Skins", L"Lan", file), L"DE");
  WriteBytes(path, "[Skins]\nLan=FR\n");
  std::filesystem::last_write_time(path, hourAgo + std::chrono::minutes(2));
  EXPECT_EQ(Get(L"Skins", L"Lan", otherCase), L"FR");
  {
    vq::IniWriteScope scope;
    EXPECT_EQ(Get(L"Skins", L"Lan", file), L"FR");
  }
}

// A commit that cannot write leaves the file as it was and says so.
TEST_F(IniTest, AFailedCommitLeavesTheOldFile) {
  const std::string old = "[Key0]\nGun0=AKM\n";
  WriteBytes(path, old);
  vq::SetAtomicWriteHookForTesting(
      [](vq::AtomicWriteStage stage, const std::string&) { return stage == vq::AtomicWriteStage::kSync ? ENOSPC : 0; });
  {
    vq::IniWriteScope scope;
    ASSERT_TRUE(WritePrivateProfileStringW(L"Key0", L"Gun0", L"Snipe", file.c_str()));
    std::wstring failed;
    EXPECT_FALSE(scope.Commit(&failed));
    EXPECT_EQ(GetLastError(), ERROR_DISK_FULL);
    EXPECT_EQ(failed, file);
  }
  vq::SetAtomicWriteHookForTesting({});
  EXPECT_EQ(ReadBytes(path), old);
  EXPECT_EQ(Get(L"Key0", L"Gun0", file), L"AKM");
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// A process killed at any step of a commit leaves the old file or the new
// one, whole.
TEST_F(IniTest, AKillAtEachStepOfACommitLeavesAWholeFile) {
  const std::string old = Utf16Le(u"[MacroName]\r\nMacroCount=1\r\n0=Old\r\n");
  std::u16string fresh = u"[MacroName]\r\nMacroCount=1\r\n0=New\r\n[New]\r\n";
  for (int i = 0; i < 512; ++i) {
    fresh += u"Item";
    for (char c : std::to_string(i)) fresh += static_cast<char16_t>(c);
    fresh += u"=L-Button   Dn\r\n";
  }
  const struct {
    vq::AtomicWriteStage stage;
    bool newFile;
  } steps[] = {{vq::AtomicWriteStage::kWrite, false},
               {vq::AtomicWriteStage::kSync, false},
               {vq::AtomicWriteStage::kRename, false},
               {vq::AtomicWriteStage::kFolderSync, true}};
  for (const auto& step : steps) {
    SCOPED_TRACE(static_cast<int>(step.stage));
    WriteBytes(path, old);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      vq::SetAtomicWriteHookForTesting([&step](vq::AtomicWriteStage stage, const std::string&) {
        if (stage == step.stage) kill(getpid(), SIGKILL);
        return 0;
      });
      vq::IniWriteScope scope;
      WritePrivateProfileStringW(L"MacroName", L"0", L"New", file.c_str());
      for (int i = 0; i < 512; ++i) {
        WritePrivateProfileStringW(L"New", (L"Item" + std::to_wstring(i)).c_str(), L"L-Button   Dn", file.c_str());
      }
      scope.Commit();
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(ReadBytes(path), step.newFile ? Utf16Le(fresh) : old);
    EXPECT_EQ(Get(L"MacroName", L"0", file), step.newFile ? L"New" : L"Old");
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      if (e.path().filename() != "test.ini") std::filesystem::remove(e.path());  // the killed writer's temporary file
    }
  }
}

// Threads may share the layer: their scopes and single calls on one file
// lose nobody's change.
TEST_F(IniTest, ThreadsLoseNoChange) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < 5; ++i) {
        const std::wstring key = L"T" + std::to_wstring(t) + L"_" + std::to_wstring(i);
        if (i % 2) {
          vq::IniWriteScope scope;
          WritePrivateProfileStringW(L"S", key.c_str(), L"1", file.c_str());
        } else {
          WritePrivateProfileStringW(L"S", key.c_str(), L"1", file.c_str());
        }
        (void)Get(L"S", key.c_str(), file);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  for (int t = 0; t < 4; ++t) {
    for (int i = 0; i < 5; ++i) {
      const std::wstring key = L"T" + std::to_wstring(t) + L"_" + std::to_wstring(i);
      EXPECT_EQ(Get(L"S", key.c_str(), file), L"1") << key;
    }
  }
}

TEST_F(IniTest, ReadsNumbers) {
  WriteBytes(path, "[Profile]\nItemCount=7\nBad=x\n");
  EXPECT_EQ(GetPrivateProfileIntW(L"Profile", L"ItemCount", 1, file.c_str()), 7u);
  EXPECT_EQ(GetPrivateProfileIntW(L"Profile", L"Bad", 1, file.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntW(L"Profile", L"Missing", 5, file.c_str()), 5u);
}

}  // namespace
