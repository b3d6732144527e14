/*
 * Pins the exact sequence of the global generator and checks the ranges, vectors and FRandomStream
 * objects that deliver random values. The global state is shared by the whole process, so tests
 * that expect known numbers call appSrand first; the one for the unseeded state runs in a process
 * of its own. A stream carries its own state and must leave the global one alone.
 */
#include "UnRandom.h"
#include "UnVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <set>
#include <thread>
#include <vector>

namespace {

// The seed whose first draw is 32767, so appFrand gives exactly 1.
constexpr INT SeedForTopValue = -266602943;

}  // namespace

TEST(Random, SequencesAfterASeed) {
  struct FCase {
    INT Seed;
    INT Values[6];
  } const Cases[] = {
      {0, {38, 7719, 21238, 2437, 8855, 11797}},
      {42, {175, 400, 17869, 30056, 16083, 12879}},
      {1, {41, 18467, 6334, 26500, 19169, 15724}},
      {-1, {35, 29739, 3374, 11141, 31308, 7870}},
  };
  for (const FCase& Case : Cases) {
    appSrand(Case.Seed);
    for (INT Expected : Case.Values) EXPECT_EQ(appRand(), Expected) << "seed " << Case.Seed;
  }
  appSrand(0);
  // The first draw after seed 0 is 38, and appFrand divides a draw by the top value 32767.
  EXPECT_EQ(appFrand(), 38.f / 32767.f);
}

TEST(Random, UnseededStateIsOne) {
  // Runs in a fresh copy of the test program, so nothing has drawn from or seeded the generator.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The && operators draw from left to right and stop at the first mismatch. The numbers are those
  // of seed 1 above, and the result leaves the child process as its exit code.
  EXPECT_EXIT(
      {
        const bool bMatches = appRand() == 41 && appRand() == 18467 && appRand() == 6334;
        std::exit(bMatches ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(Random, FrandCoversBothEnds) {
  appSrand(SeedForTopValue);
  EXPECT_EQ(appFrand(), 1.f);
  appSrand(SeedForTopValue);
  // The fraction 1 times ten values gives 10, so the result has to be held at 9.
  EXPECT_EQ(appRandRange(0, 9), 9) << "the top draw belongs to the last value, not one past it";
  appSrand(SeedForTopValue);
  EXPECT_EQ(appFRandRange(-2.f, 6.f), 6.f);
}

TEST(Random, RandRange) {
  appSrand(0);  // draws 38, 7719, 21238: * 10 / 32767 truncated
  // The draws give 0.01, 2.36 and 6.48 before truncation.
  EXPECT_EQ(appRandRange(0, 9), 0);
  EXPECT_EQ(appRandRange(0, 9), 2);
  EXPECT_EQ(appRandRange(0, 9), 6);

  EXPECT_EQ(appRandRange(5, 5), 5);
  EXPECT_EQ(appRandRange(5, 2), 5) << "an empty range gives its minimum";

  appSrand(7);
  std::set<INT> Seen;
  for (INT i = 0; i < 2000; ++i) {
    const INT Value = appRandRange(-3, 3);
    ASSERT_GE(Value, -3);
    ASSERT_LE(Value, 3);
    Seen.insert(Value);
  }
  EXPECT_EQ(Seen.size(), 7u) << "every value comes up";

  const INT Lowest = std::numeric_limits<INT>::min(), Highest = std::numeric_limits<INT>::max();
  for (INT i = 0; i < 200; ++i) {
    // Each INT is a valid result here, so there is nothing to compare; the calls only have to cope
    // with a range of 4294967296 values.
    const INT Value = appRandRange(Lowest, Highest);  // the width does not fit an INT
    (void)Value;
    const FLOAT F = appFRandRange(-1.f, 1.f);
    ASSERT_GE(F, -1.f);
    ASSERT_LE(F, 1.f);
  }
}

TEST(Random, ThreadsNeverShareOrLoseAState) {
  // Every draw advances the one state exactly once, whichever thread makes it: together the
  // threads get exactly the values of the single-threaded sequence.
  constexpr INT Threads = 4, PerThread = 5000;
  appSrand(1234);
  std::vector<INT> Expected;
  for (INT i = 0; i < Threads * PerThread; ++i) Expected.push_back(appRand());

  appSrand(1234);
  std::vector<std::vector<INT>> Drawn(Threads);
  std::vector<std::thread> Workers;
  for (INT t = 0; t < Threads; ++t) {
    // The index is captured by value because the loop goes on changing it. Each worker appends
    // only to its own list, and the outer vector already has its final size.
    Workers.emplace_back([&Drawn, t] {
      for (INT i = 0; i < PerThread; ++i) Drawn[t].push_back(appRand());
    });
  }
  for (std::thread& Worker : Workers) Worker.join();
  std::vector<INT> All;
  for (const std::vector<INT>& Part : Drawn) All.insert(All.end(), Part.begin(), Part.end());
  // The threads interleave differently on each run, so only the sorted values can be compared. A
  // draw that was lost or handed out twice would still show.
  std::sort(All.begin(), All.end());
  std::sort(Expected.begin(), Expected.end());
  EXPECT_EQ(All, Expected);
}

TEST(Random, RandomVectors) {
  appSrand(99);
  const FVector First = VRand();
  EXPECT_NEAR(First.Size(), 1.f, 1e-5f);
  appSrand(99);
  EXPECT_EQ(VRand(), First) << "seeded, so repeatable";

  const FVector Dir(0.f, 0.f, 2.f);
  const FLOAT HalfAngle = 0.3f;
  FLOAT Widest = 0.f;
  for (INT i = 0; i < 500; ++i) {
    const FVector V = VRandCone(Dir, HalfAngle);
    ASSERT_NEAR(V.Size(), 1.f, 1e-5f);
    // Dir points along Z, so V.Z is the cosine of the angle. Rounding can push it just above 1,
    // where acos would give NaN.
    const FLOAT Angle = std::acos(std::min(1.f, V.Z));
    ASSERT_LE(Angle, HalfAngle + 1e-4f);
    Widest = std::max(Widest, Angle);
  }
  EXPECT_GT(Widest, HalfAngle * 0.9f) << "the cone is filled out to its edge";
  // A zero angle leaves only the direction itself, brought from length 2 to length 1.
  EXPECT_EQ(VRandCone(Dir, 0.f), FVector(0.f, 0.f, 1.f));
  EXPECT_EQ(VRandCone(FVector(), 0.5f), FVector()) << "no direction, no cone";
}

TEST(RandomStream, SeededAndIndependent) {
  FRandomStream A(5), B(5);
  std::vector<FLOAT> FromA;
  for (INT i = 0; i < 10; ++i) {
    FromA.push_back(A.GetFraction());
    EXPECT_EQ(FromA.back(), B.GetFraction());
  }
  // Back to the initial seed, so the same ten values must come again.
  A.Reset();
  for (FLOAT Value : FromA) EXPECT_EQ(A.GetFraction(), Value);
  EXPECT_NE(FRandomStream(6).GetFraction(), FRandomStream(5).GetFraction());
  EXPECT_EQ(A.GetInitialSeed(), 5);

  // Streams leave the global generator alone.
  appSrand(0);
  FRandomStream C(1);
  for (INT i = 0; i < 100; ++i) C.GetUnsignedInt();
  // 38 is the first draw after seed 0, so the hundred stream draws took nothing from the global
  // sequence.
  EXPECT_EQ(appRand(), 38);
}

TEST(RandomStream, Ranges) {
  FRandomStream S(2024);
  std::set<INT> Seen;
  for (INT i = 0; i < 20000; ++i) {
    const FLOAT F = S.GetFraction();
    ASSERT_GE(F, 0.f);
    // Strictly below 1, unlike appFrand, which can return exactly 1.
    ASSERT_LT(F, 1.f);
    const INT Value = S.RandRange(-2, 2);
    ASSERT_GE(Value, -2);
    ASSERT_LE(Value, 2);
    Seen.insert(Value);
    const INT Wide = S.RandRange(std::numeric_limits<INT>::min(), std::numeric_limits<INT>::max());
    (void)Wide;
  }
  EXPECT_EQ(Seen.size(), 5u);
  EXPECT_EQ(S.RandRange(3, 3), 3);
  // A reversed range gives its first argument, as appRandRange does.
  EXPECT_EQ(S.RandRange(3, -3), 3);
  EXPECT_NEAR(S.GetUnitVector().Size(), 1.f, 1e-5f);
}
