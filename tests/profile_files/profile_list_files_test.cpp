// The file steps that make profile files follow their names: for every
// list of sources up to five names (each an old index or the factory
// profile), the steps carried out on a model of the folder keep every name
// of the list on disk with its own files or the factory's after each step,
// and end with each name's files in place; carried out in a real folder,
// a source without files gives the factory files, and the factory strings
// carry no profile list.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/base/paths.h"
#include "platform/ini/ini.h"
#include "profile/app_state.h"
#include "profile/profile_files.h"
#include "profile/profile_list_files.h"
#include "profile/profile_settings.h"
#include "tests/support/temp_files.h"

namespace {

using vq::ProfileFileStep;

// A folder as a map from file name to the profile whose content it holds:
// "i" for old profile i, "F" for the factory's.
using Folder = std::map<std::wstring, std::wstring>;

std::wstring Config(int n) { return L"config" + std::to_wstring(n) + L".bin"; }
std::wstring Strings(int n) { return L"str" + std::to_wstring(n) + L".ini"; }

void Apply(const ProfileFileStep& step, Folder& folder) {
  switch (step.kind) {
    case ProfileFileStep::kCopy: {
      auto it = folder.find(step.from);
      if (it != folder.end())
        folder[step.to] = it->second;
      else if (step.nProfile >= 0)
        folder[step.to] = L"F";
      else
        folder.erase(step.to);
      break;
    }
    case ProfileFileStep::kFactory: folder[step.to] = L"F"; break;
    case ProfileFileStep::kDelete: folder.erase(step.to); break;
  }
}

// Every name of a list (owner[j]: the profile index j's name stands for)
// has files of its own or the factory's.
testing::AssertionResult EveryNameHasItsOwnFiles(const Folder& folder, const std::vector<int>& owner) {
  for (size_t j = 0; j < owner.size(); ++j) {
    const std::wstring own = owner[j] < 0 ? L"F" : std::to_wstring(owner[j]);
    for (const std::wstring& name : {Config(static_cast<int>(j)), Strings(static_cast<int>(j))}) {
      auto it = folder.find(name);
      if (it == folder.end() || (it->second != own && it->second != L"F"))
        return testing::AssertionFailure()
               << "index " << j << " holds "
               << (it == folder.end() ? "nothing" : std::string(it->second.begin(), it->second.end()));
    }
  }
  return testing::AssertionSuccess();
}

TEST(ProfileListFiles, EveryStepKeepsEveryListedNameWithItsOwnFiles) {
  int plans = 0;
  for (int oldCount = 1; oldCount <= 5; ++oldCount) {
    for (int newCount = 1; newCount <= 5; ++newCount) {
      // Every vector of sources: each entry an old index or the factory (-1).
      std::vector<int> sources(static_cast<size_t>(newCount), -1);
      for (;;) {
        Folder folder;
        for (int i = 0; i < oldCount; ++i) folder[Config(i)] = folder[Strings(i)] = std::to_wstring(i);
        folder[Config(5)] = folder[Strings(5)] = L"stale";  // a deleted profile's files, unlisted
        std::vector<int> oldOwner;
        for (int i = 0; i < oldCount; ++i) oldOwner.push_back(i);
        const vq::ProfileFilePlan plan = vq::PlanProfileFiles(sources, oldCount);
        for (const ProfileFileStep& step : plan.beforeList) {
          Apply(step, folder);
          ASSERT_TRUE(EveryNameHasItsOwnFiles(folder, oldOwner));
        }
        ASSERT_TRUE(EveryNameHasItsOwnFiles(folder, sources)) << "the list written next";
        // The list written: the new one is on disk.
        Folder undone = folder;
        for (const ProfileFileStep& step : plan.afterList) {
          Apply(step, folder);
          ASSERT_TRUE(EveryNameHasItsOwnFiles(folder, sources));
        }
        // At the end each name has exactly its own files, and nothing else is left.
        Folder expected;
        for (int j = 0; j < newCount; ++j)
          expected[Config(j)] = expected[Strings(j)] = sources[j] < 0 ? L"F" : std::to_wstring(sources[j]);
        expected[Config(5)] = expected[Strings(5)] = L"stale";
        ASSERT_EQ(folder, expected);
        // When the list could not be written, the undo gives the old list its own files back.
        for (const ProfileFileStep& step : plan.undo) Apply(step, undone);
        for (int i = 0; i < oldCount; ++i) ASSERT_EQ(undone[Config(i)], std::to_wstring(i));
        ++plans;
        // The next vector.
        int d = 0;
        while (d < newCount && ++sources[static_cast<size_t>(d)] == oldCount) sources[static_cast<size_t>(d++)] = -1;
        if (d == newCount) break;
      }
    }
  }
  EXPECT_GT(plans, 10000);
}

TEST(ProfileListFiles, NamesThatKeepTheirIndexNeedNoStep) {
  const vq::ProfileFilePlan plan = vq::PlanProfileFiles({0, 1, 2}, 3);
  EXPECT_TRUE(plan.beforeList.empty());
  EXPECT_TRUE(plan.afterList.empty());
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
  const vq::ProfileFilePlan plan = vq::PlanProfileFiles({0, 2, vq::kFactoryProfileSource}, 3);
  ASSERT_TRUE(vq::RunProfileFileSteps(plan.beforeList, folder));
  ASSERT_TRUE(vq::RunProfileFileSteps(plan.afterList, folder));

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
  EXPECT_FALSE(vq::test::Exists(dir.File("config2.bin.keep")));
  EXPECT_FALSE(vq::test::Exists(dir.File("config1.bin.keep")));
}

}  // namespace
