// The cell view of a database: a change of the data works each cell out again, from the new data
// alone, in the storage the cell had.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "KyCells.h"
#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// Cells of exactly 4 metres.
constexpr float TestUnitsPerMetre = float(Ky::CellGrid::CellSize) / 4.f;

class KyCellsTest : public testing::Test {
protected:
  void Load(float X1, float Y1) {
    Ky::CookInput Input;
    Input.CellSize = 0.2f;
    Input.CellHeight = 0.1f;
    KyTest::AddQuad(Input, 0.f, 0.f, X1, Y1, 0.f);
    Blob = KyTest::Cook(Input);
    ASSERT_FALSE(Blob.empty());
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
  }
  // Whether any triangle edge of the cell's first floor goes on into another cell.
  bool CrossesIntoAnotherCell(int CellX, int CellY) const {
    const Ky::CellFloor* Floor = Grid->GetFloor(CellX, CellY, 0);
    for (int Edge = 0; Floor && Edge < Floor->GetSize(); ++Edge) {
      Ky::CellEdgeLink Link;
      if (Grid->GetEdgeNeighbour(CellX, CellY, 0, Edge, Link) && (Link.CellX != CellX || Link.CellY != CellY)) return true;
    }
    return false;
  }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
  std::unique_ptr<Ky::CellGrid> Grid = std::make_unique<Ky::CellGrid>(*Data, TestUnitsPerMetre);
  std::vector<unsigned char> Blob;
  Ky::PathdataDescriptor Descriptor;
};

TEST_F(KyCellsTest, NewDataIsWorkedOutInTheCellsStorageWithNothingOfTheOld) {
  // 8 by 8 metres: four full cells, joined across their sides.
  Load(8.f, 8.f);
  ASSERT_EQ(Grid->GetFloorCount(0, 0), 1);
  ASSERT_EQ(Grid->GetFloorCount(1, 0), 1);
  EXPECT_TRUE(CrossesIntoAnotherCell(0, 0));
  const Ky::CellFloor* const Kept = Grid->GetFloor(0, 0, 0);
  const std::uint32_t OldId = Kept->Id;

  // 3.5 by 3.5 metres: within the first cell, its sides borders.
  ASSERT_EQ(Data->RemovePathdata(Descriptor), Ky::Ok);
  Load(3.5f, 3.5f);
  ASSERT_EQ(Grid->GetFloorCount(0, 0), 1);
  EXPECT_EQ(Grid->GetCellsBuilt(), 1);
  EXPECT_EQ(Grid->GetFloorCount(1, 0), 0) << "the old floor of the next cell";
  EXPECT_EQ(Grid->GetFloorCount(0, 1), 0);
  EXPECT_FALSE(CrossesIntoAnotherCell(0, 0)) << "an old link across the side";
  const Ky::CellFloor* const Floor = Grid->GetFloor(0, 0, 0);
  EXPECT_EQ(Floor, Kept) << "worked out in the storage it had";
  EXPECT_NE(Floor->Id, OldId);
  for (int Corner = 0; Corner < int(Floor->Altitudes.size()); ++Corner) {
    const Ky::Vec3 At = Grid->GetCorner(0, 0, *Floor, Corner);
    EXPECT_LE(At.X, 3.55f);
    EXPECT_LE(At.Y, 3.55f);
  }
  EXPECT_EQ(Floor->Links.size(), Floor->Indices.size());
  EXPECT_EQ(Floor->Usable.size() * 3, Floor->Indices.size());
}

}  // namespace
