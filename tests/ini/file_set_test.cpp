// A set of files replaced as one: killed at any stage of its writes and
// started again, the files are all old or all new; a write of the set that
// fails leaves every file as it was; what a killed set left that is not
// whole is dropped at the start.
#include "platform/ini/file_set.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/base/kernel.h"
#include "platform/ini/atomic_file.h"
#include "platform/ini/ini.h"
#include "tests/support/killed_runs.h"
#include "tests/support/temp_files.h"

namespace vq::test {
namespace {

class FileSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteBytes(dir_.File("record.ini"), "[MacroName]\r\nMacroCount=1\r\n0=M0\r\n");
    WriteBytes(dir_.File("str0.ini"), "[Setting-EN]\r\nItem4=Macro:M0\r\n");
    WriteBytes(dir_.File("config0.bin"), "old record");
    WriteBytes(dir_.File("config5.bin"), "deleted");
  }
  void TearDown() override { SetAtomicWriteHookForTesting({}); }

  std::vector<std::string> Files() const {
    return {dir_.File("record.ini"), dir_.File("str0.ini"), dir_.File("config0.bin"), dir_.File("config5.bin")};
  }
  std::wstring Folder() const { return dir_.WFile(""); }

  // Two ini files, a whole file and a removal, as one set; the ini reads
  // inside the set see its own changes.
  bool WriteSet(FileSetWrite& set) {
    const std::wstring ini = dir_.WFile("record.ini");
    WritePrivateProfileStringW(L"MacroName", L"0", L"Fire", ini.c_str());
    WCHAR buffer[16];
    GetPrivateProfileStringW(L"MacroName", L"0", L"", buffer, 16, ini.c_str());
    WritePrivateProfileStringW(L"Setting-EN", L"Item4", (std::wstring(L"Macro:") + buffer).c_str(),
                               dir_.WFile("str0.ini").c_str());
    WriteFileAtomically(dir_.File("config0.bin"), "new record");
    set.Remove(dir_.WFile("config5.bin"));
    return set.Commit();
  }

  TempFolder dir_;
};

TEST_F(FileSetTest, AKillAtAnyStageLeavesTheFilesAllOldOrAllNewAfterTheNextStart) {
  const KilledWrites writes = KillAtEveryWrite(
      Files(),
      [&](const std::function<void()>& arm) {
        arm();
        FileSetWrite set(Folder());
        WriteSet(set);
      },
      {}, [&] { RecoverFileSets(Folder()); });
  ASSERT_EQ(writes.after.size(), 4u);
  EXPECT_EQ(writes.after[0], std::optional<std::string>("[MacroName]\r\nMacroCount=1\r\n0=Fire\r\n"));
  EXPECT_EQ(writes.after[1], std::optional<std::string>("[Setting-EN]\r\nItem4=Macro:Fire\r\n"));
  EXPECT_EQ(writes.after[2], std::optional<std::string>("new record"));
  EXPECT_EQ(writes.after[3], std::nullopt);
}

TEST_F(FileSetTest, AFailedWriteOfTheSetChangesNoFile) {
  const FileBytes before = ReadFiles(Files());
  // Each file of the set in turn fails at one of its stages.
  struct Case {
    const char* file;
    AtomicWriteStage stage;
    int error;
    DWORD expected;
  };
  const Case kCases[] = {
      {"record.ini", AtomicWriteStage::kWrite, EACCES, ERROR_ACCESS_DENIED},
      {"str0.ini", AtomicWriteStage::kSync, ENOSPC, ERROR_DISK_FULL},
      {"config0.bin", AtomicWriteStage::kWrite, ENOSPC, ERROR_DISK_FULL},
      {"vq318.journal", AtomicWriteStage::kRename, EACCES, ERROR_ACCESS_DENIED},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    SetAtomicWriteHookForTesting([&](AtomicWriteStage stage, const std::string& path) {
      return stage == c.stage && path.find(std::string(c.file) + ".") != std::string::npos ? c.error : 0;
    });
    FileSetWrite set(Folder());
    EXPECT_FALSE(WriteSet(set));
    EXPECT_EQ(set.FailedError(), c.expected);
    EXPECT_NE(set.FailedPath().find(std::wstring(c.file, c.file + std::string(c.file).size())), std::wstring::npos);
    SetAtomicWriteHookForTesting({});
    EXPECT_TRUE(ReadFiles(Files()) == before);
    EXPECT_EQ(WriteLeftovers(dir_.path()), std::vector<std::string>{});
    // The ini layer reads the files as they are, not what the set staged.
    WCHAR buffer[16];
    GetPrivateProfileStringW(L"MacroName", L"0", L"", buffer, 16, dir_.WFile("record.ini").c_str());
    EXPECT_EQ(std::wstring(buffer), L"M0");
  }
}

TEST_F(FileSetTest, AStartDropsAJournalThatIsNotWholeAndTheTemporariesOfDeadWrites) {
  const FileBytes before = ReadFiles(Files());
  // A journal cut short names a staged file; temporaries of a write and of
  // a set by a process that is gone; one of this process, which is running.
  const std::string staged = dir_.File(".config0.bin.set999999-0-1");
  WriteBytes(staged, "new record");
  WriteBytes(dir_.File(kFileSetJournalName),
             "VQ318 file set\npid 999999\nwrite " + staged + "\t" + dir_.File("config0.bin") + "\n");
  WriteBytes(dir_.File(".record.ini.tmp999999-3-17"), "half");
  const std::string mine = dir_.File(".str0.ini.tmp" + std::to_string(getpid()) + "-0-1");
  WriteBytes(mine, "in flight");
  RecoverFileSets(Folder());
  EXPECT_TRUE(ReadFiles(Files()) == before);
  EXPECT_EQ(WriteLeftovers(dir_.path()), std::vector<std::string>{mine.substr(mine.rfind('/') + 1)});
}

}  // namespace
}  // namespace vq::test
