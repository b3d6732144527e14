// The border polylines a database attaches to its triangles, on a square floor with a square hole:
// one outline per loaded mesh, whose crossing count puts the floor outside it and the hole and the
// ground beyond the mesh inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "KyNavigation.h"
#include "KyTestMeshes.h"

namespace {

// Even-odd over the segments from each point to the next, a ray toward +X.
bool CrossesOddly(const std::vector<Ky::Vec3>& Points, float X, float Y) {
  bool bOdd = false;
  for (std::size_t i = 0; i + 1 < Points.size(); ++i) {
    const Ky::Vec3& A = Points[i];
    const Ky::Vec3& B = Points[i + 1];
    if (A.Y == B.Y || !(Y > std::min(A.Y, B.Y) && Y <= std::max(A.Y, B.Y))) continue;
    if (X <= A.X + (Y - A.Y) * (B.X - A.X) / (B.Y - A.Y)) bOdd = !bOdd;
  }
  return bOdd;
}

TEST(KyBordersTest, EveryTriangleOfAMeshHasItsOutlineWithTheFloorOutsideAndHoleAndBeyondInside) {
  // A 12 m square ring of floor round a 4 m hole.
  Ky::CookInput Input;
  Input.CellSize = 0.2f;
  Input.CellHeight = 0.1f;
  KyTest::AddQuad(Input, 0.f, 0.f, 12.f, 4.f, 0.f);
  KyTest::AddQuad(Input, 0.f, 8.f, 12.f, 12.f, 0.f);
  KyTest::AddQuad(Input, 0.f, 4.f, 4.f, 8.f, 0.f);
  KyTest::AddQuad(Input, 8.f, 4.f, 12.f, 8.f, 0.f);
  const std::vector<unsigned char> Blob = KyTest::Cook(Input);
  Ky::PathdataDescriptor Descriptor;
  ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
  Ky::World KitWorld{nullptr};
  Ky::Database* Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
  ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);

  Ky::TriangleRef South, East;
  ASSERT_TRUE(Data->FindTriangleUnder(Ky::Vec3(6.f, 2.f, 0.2f), 1.f, 1.f, South));
  ASSERT_TRUE(Data->FindTriangleUnder(Ky::Vec3(10.f, 6.f, 0.2f), 1.f, 1.f, East));
  std::vector<const Ky::Database::BorderPolyline*> SouthBorders, EastBorders;
  ASSERT_TRUE(Data->GetTriangleBorderPolylines(South, SouthBorders));
  ASSERT_TRUE(Data->GetTriangleBorderPolylines(East, EastBorders));
  ASSERT_EQ(SouthBorders.size(), 1u);
  EXPECT_EQ(SouthBorders, EastBorders) << "one outline for the mesh";
  const std::vector<Ky::Vec3>& Outline = SouthBorders[0]->Points;
  ASSERT_GE(Outline.size(), 5u + 2u * 5u) << "the frame and two closed loops of at least four corners";
  EXPECT_EQ(Outline.front().X, Outline[4].X) << "the frame is closed";
  EXPECT_LT(Outline.front().X, 0.f) << "a metre outside the mesh";

  struct FCase {
    const char* What;
    float X, Y;
    bool bInside;
  } Cases[] = {
      {"the floor's south side", 6.f, 2.f, false}, {"the floor's west side", 2.f, 6.f, false},
      {"the hole", 6.f, 6.f, true},                {"beyond the mesh (kept off the walls), within the frame", 0.1f, 6.f, true},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(CrossesOddly(Outline, Case.X, Case.Y), Case.bInside) << Case.What;

  std::vector<const Ky::Database::BorderPolyline*> None{nullptr};
  EXPECT_FALSE(Data->GetTriangleBorderPolylines(Ky::TriangleRef(), None));
  EXPECT_TRUE(None.empty());
}

}  // namespace
