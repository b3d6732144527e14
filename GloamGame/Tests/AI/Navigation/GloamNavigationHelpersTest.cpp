// The navigation code's small helpers: byte swaps, triangle keys, the position query of the room
// code and its terrain test, on a floor of two terrain kinds.
#include "Navigation/GloamNavigationHelpers.h"

#include <gtest/gtest.h>

#include <vector>

#include "KyNavigation.h"

namespace {

TEST(GloamNavigationHelpersTest, SwapBytes32ReversesTheBytesAndTwiceGivesTheValueBack) {
  DWORD Value = 0x11223344u;
  SwapBytes32(Value);
  EXPECT_EQ(Value, 0x44332211u);
  // Swapping is its own inverse. 0x80000001 goes to 0x01000080 and back, while 0 and 0xFFFFFFFF
  // read the same in both directions and cover the extremes.
  for (const DWORD Start : {0u, 0xFFFFFFFFu, 0x80000001u, 0x00FF00AAu}) {
    DWORD Twice = Start;
    SwapBytes32(Twice);
    SwapBytes32(Twice);
    EXPECT_EQ(Twice, Start);
  }
}

TEST(GloamNavigationHelpersTest, MakeTriangleKeyKeepsTheLowBytesOfCellsAndTriangleOnly) {
  Ky::TriangleRef A;
  A.CellX = 0x1234;
  A.CellY = 0x5678;
  A.FloorStamp = 0x10000005u;
  A.Triangle = 0x9ABC;
  A.Id = 7;
  // The low byte of Triangle (0xBC) lands in bits 16 to 23, that of CellY (0x78) in bits 8 to 15
  // and that of CellX (0x34) in bits 0 to 7. The top byte stays 0.
  EXPECT_EQ(MakeTriangleKey(A), 0x00BC7834u);
  // B gets other values in all five fields but the same three low bytes, so different triangles
  // can share a key: it does not identify a triangle uniquely.
  Ky::TriangleRef B = A;
  B.CellX = 0x7734;
  B.CellY = -0x0188;  // low byte 0x78
  B.Triangle = 0x11BC;
  B.FloorStamp = 0x20000009u;
  B.Id = 3;
  EXPECT_EQ(MakeTriangleKey(B), MakeTriangleKey(A));
}

// West half of terrain 0x6, east half all ones.
class GloamNavPositionQueryTest : public testing::Test {
protected:
  void SetUp() override {
    Ky::CookInput Input;
    Input.CellSize = 0.2f;
    Input.CellHeight = 0.1f;
    AddQuad(Input, 0.f, 0.f, 10.f, 10.f, 0x6u);
    AddQuad(Input, 10.f, 0.f, 20.f, 10.f, 0xFFFFFFFFu);
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Query.mNavData = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    // The query holds its database as pointer to const, so filling it here needs the cast.
    ASSERT_EQ(const_cast<Ky::Database*>(Query.mNavData)->AddPathdata(Descriptor), Ky::Ok);
  }
  static void AddQuad(Ky::CookInput& _Input, FLOAT _X0, FLOAT _Y0, FLOAT _X1, FLOAT _Y1, DWORD _Mask) {
    // Indices count from the vertices already present: the second quad starts at 4 and adds
    // triangles 4, 5, 6 and 4, 6, 7.
    const INT Base = INT(_Input.Vertices.size());
    _Input.Vertices.insert(_Input.Vertices.end(),
                           {Ky::Vec3(_X0, _Y0, 0.f), Ky::Vec3(_X1, _Y0, 0.f), Ky::Vec3(_X1, _Y1, 0.f), Ky::Vec3(_X0, _Y1, 0.f)});
    _Input.Triangles.insert(_Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
    // One mask per triangle, so a quad adds two.
    _Input.TriangleMasks.insert(_Input.TriangleMasks.end(), {_Mask, _Mask});
  }

  // Declared before Query and so destroyed after it, because Query.mNavData points to a database
  // made by this world's manager.
  Ky::World KitWorld{nullptr};
  FGloamNavPositionQuery Query;
};

TEST_F(GloamNavPositionQueryTest, FindTriangleAtPositionAnswersTheTriangleUnderThePositionOrLeavesTheOutputAlone) {
  Query.mPosition = Ky::Vec3(5.f, 5.f, 0.5f);
  Ky::TriangleRef Found;
  ASSERT_TRUE(FindTriangleAtPosition(Query, Found));
  Ky::TriangleRef Under;
  ASSERT_TRUE(Query.mNavData->FindTriangleUnder(Query.mPosition, 1.f, 0.f, Under));
  EXPECT_EQ(Found, Under);

  // Filled with recognisable values so that a failed lookup writing to its output would show in
  // the comparison with Before.
  Ky::TriangleRef Kept;
  Kept.CellX = 3;
  Kept.Id = 9;
  const Ky::TriangleRef Before = Kept;
  Query.mPosition = Ky::Vec3(5.f, 30.f, 0.5f);
  EXPECT_FALSE(FindTriangleAtPosition(Query, Kept)) << "beside the floor";
  Query.mPosition = Ky::Vec3(5.f, 5.f, 3.f);
  EXPECT_FALSE(FindTriangleAtPosition(Query, Kept)) << "high above it";
  EXPECT_EQ(Kept, Before);
  FGloamNavPositionQuery NoData;
  EXPECT_FALSE(FindTriangleAtPosition(NoData, Kept));
}

TEST_F(GloamNavPositionQueryTest, TheTerrainMatchesWhenTheMaskSharesABitUnlessTheTriangleIsAllOnes) {
  // On the west half 0x6 & 0x2 is 0x2, a match, and 0x6 & 0x1 is 0, none. On the east half even a
  // full query mask fails, since an all-ones triangle is ruled out before shared bits count.
  const struct {
    FLOAT X;
    DWORD QueryMask;
    BYTE bMatch;
  } Cases[] = {{5.f, 0x2u, 1}, {5.f, 0x1u, 0}, {5.f, 0xFFFFFFFFu, 1}, {15.f, 0xFFFFFFFFu, 0}, {15.f, 0x1u, 0}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.X << " mask " << Case.QueryMask);
    Query.mPosition = Ky::Vec3(Case.X, 5.f, 0.5f);
    Query.mTerrainMask = Case.QueryMask;
    Ky::TriangleRef Triangle;
    ASSERT_TRUE(FindTriangleAtPosition(Query, Triangle));
    // 7 is neither expected result, so the check below passes only if the call writes the flag in
    // both outcomes.
    Query.mbTerrainMatch = 7;
    // The return value is TRUE with or without a match; the answer is in mbTerrainMatch.
    EXPECT_TRUE(MarkTerrainMatch(Query, Triangle));
    EXPECT_EQ(Query.mbTerrainMatch, Case.bMatch);
  }
  // A reference that names no triangle has no terrain: no match, still TRUE.
  Query.mTerrainMask = 0xFFFFFFFFu;
  EXPECT_TRUE(MarkTerrainMatch(Query, Ky::TriangleRef()));
  EXPECT_EQ(Query.mbTerrainMatch, 0);
}

}  // namespace
