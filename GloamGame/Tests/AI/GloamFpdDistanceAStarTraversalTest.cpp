// The distance traversal: one search from a start gives the path cost of each target node, keeps
// what a target was given when the search never reaches it or already knew better, and keeps its
// first records through a resize; the game makes it by name from the kit's registry.
#include <gtest/gtest.h>

#include <vector>

#include "GloamFpdDistanceAStarTraversal.h"
#include "KyCore.h"
#include "KyEngine.h"
#include "KyNavigation.h"

namespace {

// The game's start-up enters the traversal in the kit's registry, so searches can ask for it by name.
TEST(GloamFpdDistanceAStarTraversalTest, TheKitMakesItByNameOnceTheGameHasStarted) {
  Ky::Object* Made = Ky::ClassRegistry::Create(Ky::ClassKind::Traversal, "GloamFpdDistanceAStarTraversal");
  ASSERT_NE(Made, nullptr);
  EXPECT_EQ(Made->GetClass(), FGloamFpdDistanceAStarTraversal::StaticClass());
  EXPECT_TRUE(Made->GetClass()->IsA(Ky::ClassRegistry::Find(Ky::ClassKind::Traversal, "AstarTraversal")));
  EXPECT_NE(dynamic_cast<FGloamFpdDistanceAStarTraversal*>(Made), nullptr);
  delete Made;
}

void AddQuad(Ky::CookInput& Input, float X0, float Y0, float X1, float Y1, float Z) {
  const int Base = int(Input.Vertices.size());
  Input.Vertices.insert(Input.Vertices.end(), {Ky::Vec3(X0, Y0, Z), Ky::Vec3(X1, Y0, Z), Ky::Vec3(X1, Y1, Z), Ky::Vec3(X0, Y1, Z)});
  Input.Triangles.insert(Input.Triangles.end(), {Base, Base + 1, Base + 2, Base, Base + 2, Base + 3});
  Input.TriangleMasks.insert(Input.TriangleMasks.end(), {1u, 1u});
}

class GloamFpdDistanceSearchTest : public testing::Test {
protected:
  void SetUp() override {
    // A U of floor (the way between the tops of its arms goes round the bottom) and an island.
    Ky::CookInput Input;
    Input.CellSize = 0.2f;
    Input.CellHeight = 0.1f;
    AddQuad(Input, 0.f, 0.f, 4.f, 20.f, 0.f);
    AddQuad(Input, 4.f, 0.f, 16.f, 4.f, 0.f);
    AddQuad(Input, 16.f, 0.f, 20.f, 20.f, 0.f);
    AddQuad(Input, 30.f, 0.f, 34.f, 4.f, 0.f);
    std::vector<unsigned char> Blob;
    ASSERT_TRUE(Ky::CookPathdata(Input, Blob));
    Ky::PathdataDescriptor Descriptor;
    ASSERT_EQ(Ky::ParsePathdata(Blob.data(), Blob.size(), Descriptor), Ky::Ok);
    Data = KitWorld.GetDatabaseManager().CreateDatabase("Guards");
    ASSERT_EQ(Data->AddPathdata(Descriptor), Ky::Ok);
    Search = static_cast<FGloamFpdDistanceAStarTraversal*>(CreateGloamFpdDistanceAStarTraversal());
  }
  void TearDown() override { delete Search; }
  // Target i on the node under a point, with the best cost it starts from.
  void Aim(INT _Index, const Ky::Vec3& _At, FLOAT _Best = Ky::LargestFloat) {
    Ky::NavPoint Point;
    ASSERT_EQ(Data->Locate(_At, Point), Ky::LocateStatus::Inside);
    FGloamFpdDistanceTarget& Target = Search->GetTarget(_Index);
    Target.mPosition = _At;
    Target.mGraph = Data;
    Target.mNodeIndex = Data->GetPolyIndex(Point.Poly);
    Target.mBestCost = _Best;
    ASSERT_GE(Target.mNodeIndex, 0);
  }

  Ky::World KitWorld{nullptr};
  Ky::Database* Data = nullptr;
  FGloamFpdDistanceAStarTraversal* Search = nullptr;
};

TEST_F(GloamFpdDistanceSearchTest, OneSearchGivesEachTargetNodeItsPathCost) {
  const Ky::Vec3 Start(2.f, 18.f, 0.f);
  ASSERT_EQ(Search->Resize(5), 0);
  Aim(0, Ky::Vec3(18.f, 18.f, 0.f));
  Aim(1, Ky::Vec3(18.f, 18.f, 0.f));
  Aim(2, Ky::Vec3(32.f, 2.f, 0.f), 7.f);
  Aim(3, Ky::Vec3(18.f, 17.f, 0.f), 0.5f);
  Aim(4, Ky::Vec3(2.f, 18.f, 0.f));
  ASSERT_EQ(Search->Initialize(*Data, Start), Ky::Ok);
  ASSERT_EQ(Search->Run(), Ky::Ok);
  const FLOAT Far = Search->GetTarget(0).mBestCost;
  // The arms' tops are 16 m apart; the way round is longer.
  EXPECT_GT(Far, 30.f);
  EXPECT_LT(Far, 60.f);
  EXPECT_EQ(Search->GetTarget(1).mBestCost, Far) << "two targets on one node both take its cost";
  EXPECT_EQ(Search->GetTarget(2).mBestCost, 7.f) << "a target never reached keeps its cost";
  EXPECT_EQ(Search->GetTarget(3).mBestCost, 0.5f) << "a better cost already known stays";
  EXPECT_LT(Search->GetTarget(4).mBestCost, 5.f) << "near the start";
}

TEST_F(GloamFpdDistanceSearchTest, TheServiceGivesPathCostsAndTheLargestFloatForUnreachedTargets) {
  TArray<Ky::Vec3> Targets;
  Targets.AddItem(Ky::Vec3(18.f, 18.f, 0.f));
  Targets.AddItem(Ky::Vec3(32.f, 2.f, 0.f));
  Targets.AddItem(Ky::Vec3(50.f, 50.f, 0.f));
  Targets.AddItem(Ky::Vec3(2.f, 2.f, 0.f));
  TArray<FLOAT> Costs;
  ASSERT_EQ(ComputePathDistances(*Data, Ky::Vec3(2.f, 18.f, 0.f), Targets, Costs), Ky::Ok);
  ASSERT_EQ(Costs.Num(), 4);
  EXPECT_GT(Costs(0), 30.f);
  EXPECT_EQ(Costs(1), Ky::LargestFloat) << "the island";
  EXPECT_EQ(Costs(2), Ky::LargestFloat) << "off the mesh";
  EXPECT_GT(Costs(3), 10.f);
  EXPECT_LT(Costs(3), Costs(0));
  // Within a limit the far arm is out of reach.
  ASSERT_EQ(ComputePathDistances(*Data, Ky::Vec3(2.f, 18.f, 0.f), Targets, Costs, 25.f), Ky::Ok);
  EXPECT_EQ(Costs(0), Ky::LargestFloat);
  EXPECT_LT(Costs(3), 25.f);
  EXPECT_EQ(ComputePathDistances(*Data, Ky::Vec3(50.f, 50.f, 0.f), Targets, Costs), Ky::ErrorMissingData)
      << "a start off the mesh";
}

// A memory bridge that has none to give.
class FEmptyMemory : public Ky::MemoryBridge {
public:
  void* Allocate(std::size_t) override { return nullptr; }
  void Free(void*) override {}
  void* Reallocate(void*, std::size_t) override { return nullptr; }
  void* AlignedAllocate(std::size_t, std::size_t) override { return nullptr; }
  void AlignedFree(void*) override {}
};

TEST_F(GloamFpdDistanceSearchTest, AResizeKeepsTheFirstRecordsAndAFailedOneKeepsThemAll) {
  ASSERT_EQ(Search->Resize(4), 0);
  for (INT Index = 0; Index < 4; ++Index) Aim(Index, Ky::Vec3(2.f, 2.f + 4.f * FLOAT(Index), 0.f), FLOAT(Index));
  const FGloamFpdDistanceTarget* Before = &Search->GetTarget(0);
  EXPECT_EQ(Search->Resize(4), 0);
  EXPECT_EQ(&Search->GetTarget(0), Before) << "an unchanged count keeps the array";
  ASSERT_EQ(Search->Resize(2), 0);
  ASSERT_EQ(Search->GetTargetCount(), 2);
  for (INT Index = 0; Index < 2; ++Index) {
    const FGloamFpdDistanceTarget& Target = Search->GetTarget(Index);
    EXPECT_EQ(Target.mPosition, Ky::Vec3(2.f, 2.f + 4.f * FLOAT(Index), 0.f));
    EXPECT_EQ(Target.mGraph, Data);
    Ky::NavPoint Point;
    Data->Locate(Target.mPosition, Point);
    EXPECT_EQ(Target.mNodeIndex, Data->GetPolyIndex(Point.Poly));
    EXPECT_EQ(Target.mBestCost, FLOAT(Index));
  }
  // Without memory the array stays as it was.
  Ky::MemoryBridge* const Memory = Ky::GetMemoryBridge();
  Ky::RayCastBridge* const RayCasts = Ky::GetRayCastBridge();
  Ky::LogSink* const Log = Ky::GetLogSink();
  const bool bWasInitialized = Ky::IsInitialized();
  FEmptyMemory Empty;
  Ky::Initialize(&Empty, RayCasts, Log);
  const INT Result = Search->Resize(3);
  if (bWasInitialized) {
    Ky::Initialize(Memory, RayCasts, Log);
  } else {
    Ky::Shutdown();
  }
  EXPECT_EQ(Result, Ky::ErrorOutOfMemory);
  ASSERT_EQ(Search->GetTargetCount(), 2);
  EXPECT_EQ(Search->GetTarget(1).mBestCost, 1.f);
  EXPECT_EQ(Search->Resize(-1), Ky::ErrorInvalidArgument);
  EXPECT_EQ(Search->Resize(0), 0);
  EXPECT_EQ(Search->GetTargetCount(), 0);
}

}  // namespace
