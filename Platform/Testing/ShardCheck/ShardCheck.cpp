// The test program of the check of the CTest wiring (cmake/GloamTestShardsCheck.cmake): suites whose
// shards it lists and runs, one test that fails and one that ends its process when the check asks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

bool Asked(const char* Variable) {
  const char* Value = std::getenv(Variable);
  return Value && std::strcmp(Value, "1") == 0;
}

TEST(ShardCheckPassing, Passes) {}
TEST(ShardCheckPassing, AlsoPasses) {}

TEST(ShardCheckFailing, Passes) {}
TEST(ShardCheckFailing, FailsWhenAsked) { EXPECT_FALSE(Asked("GLOAM_SHARD_CHECK_FAIL")) << "failing on purpose"; }

TEST(ShardCheckCrashing, AbortsWhenAsked) {
  if (Asked("GLOAM_SHARD_CHECK_CRASH")) std::abort();
}

// More than twice a shard of the check: cut into shards of its own.
class ShardCheckLarge : public testing::TestWithParam<int> {};
TEST_P(ShardCheckLarge, Passes) { EXPECT_GE(GetParam(), 0); }
INSTANTIATE_TEST_SUITE_P(Five, ShardCheckLarge, testing::Range(0, 5));

TEST(DISABLED_ShardCheckDisabled, NeverRuns) { FAIL(); }

}  // namespace
