// The clouds' orderings: draw records by distance both ways, with unordered distances (NaN) last
// whatever their place; keys of cells outside the lattice after every valid key; the sprite grid's
// lattice point count.
#include "GloamLocalizedCloudLattice.h"
#include "GloamLocalizedCloudSorting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// Every ordered comparison with a NaN is false, so no distance counts as nearer or farther than
// it.
const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();

TEST(CloudSortingTest, DistanceComparatorsAnswerEqualAsZeroAndANaNTheSameWayBothRound) {
  const FGloamCloudDrawRecord Near{0, 1.f}, Far{1, 9.f}, Same{2, 1.f}, Odd{3, NaN};
  const struct {
    const FGloamCloudDrawRecord* A;
    const FGloamCloudDrawRecord* B;
    int Descending;
    int Ascending;
  } Cases[] = {
      {&Near, &Far, 1, -1}, {&Far, &Near, -1, 1}, {&Near, &Same, 0, 0},
      {&Odd, &Near, 1, -1}, {&Near, &Odd, 1, -1}, {&Odd, &Odd, 1, -1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(CompareCloudDrawDistanceDescending(Case.A, Case.B), Case.Descending) << Case.A->ParticleIndex << Case.B->ParticleIndex;
    EXPECT_EQ(CompareCloudDrawDistanceAscending(Case.A, Case.B), Case.Ascending) << Case.A->ParticleIndex << Case.B->ParticleIndex;
  }
}

TEST(CloudSortingTest, APassSortsFarFirstTheNearPassNearFirstAndNaNsGoLast) {
  auto Order = [](INT _Pass) {
    TArray<FGloamCloudDrawRecord> Records;
    // Farthest first gives 9, 4, 1, which are indices 4, 1, 2. The NaNs at 0 and 3 follow in index
    // order, and they stay last when the near pass turns the others round.
    const FLOAT Distances[] = {NaN, 4.f, 1.f, NaN, 9.f};
    for (INT Index = 0; Index < 5; ++Index) Records.AddItem({Index, Distances[Index]});
    SortCloudDrawRecords(Records, _Pass);
    std::vector<INT> Indices;
    for (const FGloamCloudDrawRecord& Record : Records) Indices.push_back(Record.ParticleIndex);
    return Indices;
  };
  EXPECT_EQ(Order(CLOUDPASS_Any), (std::vector<INT>{4, 1, 2, 0, 3}));
  EXPECT_EQ(Order(CLOUDPASS_Far), (std::vector<INT>{4, 1, 2, 0, 3}));
  EXPECT_EQ(Order(CLOUDPASS_Near), (std::vector<INT>{2, 1, 4, 0, 3}));
}

TEST(CloudSortingTest, EqualDistancesDrawInCellOrderEveryFrame) {
  // Enough records for the sort to partition; three distances, many ties, cells in reverse.
  TArray<FGloamCloudDrawRecord> Records;
  // 300 cells share the distances 0, 1 and 2, a hundred to each. The far pass must therefore begin
  // with cells 2, 5, 8 and so on, although they were added from 299 down.
  for (INT Cell = 299; Cell >= 0; --Cell) Records.AddItem({Cell, FLOAT(Cell % 3)});
  SortCloudDrawRecords(Records, CLOUDPASS_Far);
  for (INT Index = 1; Index < Records.Num(); ++Index) {
    const FGloamCloudDrawRecord& A = Records(Index - 1);
    const FGloamCloudDrawRecord& B = Records(Index);
    ASSERT_TRUE(A.DistanceSquared > B.DistanceSquared ||
                (A.DistanceSquared == B.DistanceSquared && A.ParticleIndex < B.ParticleIndex))
        << "at " << Index;
  }
}

TEST(CloudSortingTest, KeysOutsideTheLatticeSortAfterEveryValidKeyAndGridsCountTheirPoints) {
  // The keys are compared as unsigned numbers: 0 comes first, and the invalid key comes after even
  // the one with all three indices at their maximum.
  std::vector<DWORD> Keys = {CLOUDKEY_Invalid, MakeCloudKey(511, 511, 511), 0, MakeCloudKey(-1, 0, 0)};
  std::qsort(Keys.data(), Keys.size(), sizeof(DWORD), CompareUnsignedKeys);
  EXPECT_EQ(Keys.back(), CLOUDKEY_Invalid);
  EXPECT_EQ(Keys.front(), 0u);
  FGloamCloudCell Cells[2];
  // The invalid key starts in front, so the sort has to move the whole cell for the check to hold.
  Cells[0].Key = CLOUDKEY_Invalid;
  Cells[1].Key = MakeCloudKey(511, 511, 511);
  std::qsort(Cells, 2, sizeof(FGloamCloudCell), CompareCloudParticleCellKeys);
  EXPECT_EQ(Cells[1].Key, CLOUDKEY_Invalid);

  // Both results fit (N + 1) squared: 1 * 1 = 1 and 16 * 16 = 256.
  EXPECT_EQ(GetCloudGridPointCount(0), 1);
  EXPECT_EQ(GetCloudGridPointCount(15), 256);
}

}  // namespace
