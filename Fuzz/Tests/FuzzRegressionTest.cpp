// The fuzz targets without fuzzing: every input kept under Fuzz/Regressions/<target>/ (each one a
// crash or hang a fuzz run found, mended since) goes through its target again, in name order in
// one process as a fuzz run feeds them, and every target still takes the seeds it makes.
#include "GloamFuzz.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

class FuzzRegressionTest : public testing::Test {
protected:
  static void SetUpTestSuite() { GloamFuzzStartup(false); }
};

std::vector<std::filesystem::path> SortedEntries(const std::filesystem::path& Folder) {
  std::vector<std::filesystem::path> Entries;
  for (const auto& Entry : std::filesystem::directory_iterator(Folder)) Entries.push_back(Entry.path());
  std::sort(Entries.begin(), Entries.end());
  return Entries;
}

TEST_F(FuzzRegressionTest, EveryKeptInputGoesThroughItsTargetAgain) {
  const std::filesystem::path Root = GetFuzzSourceDir() + "/Fuzz/Regressions";
  ASSERT_TRUE(std::filesystem::is_directory(Root));
  for (const std::filesystem::path& Folder : SortedEntries(Root)) {
    if (!std::filesystem::is_directory(Folder)) continue;
    const FFuzzTarget* Target = FindFuzzTarget(Folder.filename().string());
    ASSERT_TRUE(Target) << Folder << " is the folder of no target";
    for (const std::filesystem::path& File : SortedEntries(Folder)) {
      SCOPED_TRACE(File.string());
      std::ifstream In(File, std::ios::binary);
      const std::string Input((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
      RunFuzzInput(*Target, reinterpret_cast<const std::uint8_t*>(Input.data()), Input.size());
    }
  }
}

TEST_F(FuzzRegressionTest, EveryTargetTakesTheSeedsItMakes) {
  for (const FFuzzTarget& Target : GetFuzzTargets()) {
    std::vector<std::string> Seeds;
    Target.MakeSeeds(Seeds);
    EXPECT_FALSE(Seeds.empty()) << Target.Name;
    for (size_t Index = 0; Index < Seeds.size(); ++Index) {
      const std::string& Seed = Seeds[Index];
      EXPECT_TRUE(RunFuzzInput(Target, reinterpret_cast<const std::uint8_t*>(Seed.data()), Seed.size()))
          << Target.Name << " seed " << Index;
    }
  }
}

}  // namespace
