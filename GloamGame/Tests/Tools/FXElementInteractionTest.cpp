// An effect's elements in the element grid: the flood of cells around the effect (its radius,
// the geometry in the way), the +1 of a start undone by one -1, and the manager's merge of the
// queued changes into its cells. Then the built-in map's lantern spark, which carries fire.
#include "GameContent.h"
#include "GloamElements.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnLevelContent.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

using FManager = UGloamElementInteractionManager;

class FXElementInteractionTest : public testing::Test {
protected:
  void SetUp() override {
    GIsGame = TRUE;
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    if (!Game->ElementInteractionManager) Game->ElementInteractionManager = ConstructObject<FManager>(Game);
    Grid = Game->ElementInteractionManager;
    GCurrentGameInfo = Game;
  }
  void TearDown() override {
    GCurrentGameInfo = SavedGameInfo;
    GIsGame = bWasGame;
  }

  // An effect event at the point, facing +x, carrying the elements.
  UGloamFXElementInteraction* MakeEffect(const FVector& _At, DWORD _Mask, FLOAT _Radius, FLOAT _Duration = 10.f) {
    // An emitter: it stays when its effect ends, so that it can be started again.
    AGloamFXEvent* Event = Level.Spawn<AGloamFXEmitter>(_At);
    EXPECT_TRUE(Event);
    if (!Event) return nullptr;
    auto* Effect = ConstructObject<UGloamFXElementInteraction>(Event);
    Effect->mElementMask = _Mask;
    Effect->mRadius = _Radius;
    Effect->mDuration = _Duration;
    Event->AttachComponent(Effect);
    Event->mFXComponents.AddItem(Effect);
    return Effect;
  }
  // The grid's cell of the coordinates, or null.
  const FGloamElementCell* CellOf(const FGloamElementCellCoords& _At) const {
    const INT Index = Grid->FindCellIndex(_At.I, _At.J, _At.K);
    return Index == INDEX_NONE ? nullptr : &Grid->mCells[Index];
  }

  // A lattice point well above the floor.
  const FVector Origin = FManager::CellToWorld(0, 0, 12);
  FTestLevelBuilder Level{TEXT("FXElementMap")};
  AGloamGameInfo* Game = nullptr;
  FManager* Grid = nullptr;
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  UBOOL bWasGame = GIsGame;
};

TEST_F(FXElementInteractionTest, TheRadiusGivesRingsOfWholeCellsAroundTheSeed) {
  struct FCase {
    FLOAT Radius;
    INT Cells;
  };
  // Below 45 only the seed; 45 reaches its twelve neighbours; 135 everything within two cells (90).
  const FCase Cases[] = {{0.f, 1}, {44.f, 1}, {45.f, 13}, {89.f, 13}, {135.f, 55}, {-100.f, 1}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Radius);
    UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0x22, Case.Radius);
    ASSERT_TRUE(Effect);
    Effect->Start();
    Grid->Tick(0.f);
    ASSERT_EQ(Effect->mCells.Num(), Case.Cells);
    EXPECT_EQ(Grid->mCells.Num(), Case.Cells);
    INT SeedI, SeedJ, SeedK;
    FManager::WorldToCell(Origin, SeedI, SeedJ, SeedK);
    EXPECT_TRUE(Effect->mCells[0].I == SeedI && Effect->mCells[0].J == SeedJ && Effect->mCells[0].K == SeedK);
    for (const FGloamElementCellCoords& At : Effect->mCells) {
      const FGloamElementCell* Cell = CellOf(At);
      ASSERT_TRUE(Cell);
      EXPECT_EQ(Cell->ElementMask, 0x22u);
      EXPECT_EQ(Cell->Counters[1], 1);
      EXPECT_EQ(Cell->Counters[5], 1);
      EXPECT_EQ(Cell->Counters[0], 0);
      EXPECT_LE((Cell->Point - Origin).Size(), FLOAT(Case.Cells == 55 ? 90.01f : 45.01f));
    }
    Effect->Stop();
    Grid->Tick(0.f);
    EXPECT_EQ(Grid->mCells.Num(), 0);
  }
}

TEST_F(FXElementInteractionTest, AMaskOfNothingQueuesNothing) {
  UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0, 135.f);
  Effect->Start();
  EXPECT_EQ(Effect->mCells.Num(), 55) << "the cells are still its own";
  EXPECT_EQ(Grid->mPendingChanges.Num(), 0);
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells.Num(), 0);
  Effect->Stop();
  EXPECT_EQ(Grid->mPendingChanges.Num(), 0);
  EXPECT_FALSE(Grid->QueueChange(TArray<FGloamElementCellCoords>(), FGloamElementChange{.I = 1, .J = 0, .K = 0, .Point = FVector(0.f, 0.f, 0.f)})) << "no cells";
}

TEST_F(FXElementInteractionTest, StoppingTwiceTakesTheElementsBackOnce) {
  UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0x8, 45.f);
  // Within one frame and across frames.
  for (const UBOOL bTickBetween : {FALSE, TRUE}) {
    SCOPED_TRACE(bTickBetween);
    Effect->Start();
    if (bTickBetween) {
      Grid->Tick(0.f);
      ASSERT_EQ(Grid->mCells.Num(), 13);
    }
    Effect->Stop();
    Effect->Stop();
    EXPECT_EQ(Effect->mCells.Num(), 0);
    Grid->Tick(0.f);
    EXPECT_EQ(Grid->mCells.Num(), 0) << "a second -1 would leave cells counting -1";
    EXPECT_EQ(Grid->mPendingChanges.Num(), 0);
  }
}

TEST_F(FXElementInteractionTest, AStartWhileHoldingCellsTakesThemBackFirst) {
  UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0x1, 45.f);
  Effect->Start();
  Grid->Tick(0.f);
  // Moved a cell along, it starts again: the cells both floods share count once.
  Effect->GetOwner()->Location = FManager::CellToWorld(1, 0, 12);
  Effect->Start();
  Grid->Tick(0.f);
  EXPECT_EQ(Effect->mCells.Num(), 13);
  EXPECT_EQ(Grid->mCells.Num(), 13);
  for (const FGloamElementCell& Cell : Grid->mCells) EXPECT_EQ(Cell.Counters[0], 1);
  Effect->Stop();
  Grid->Tick(0.f);
  EXPECT_EQ(Grid->mCells.Num(), 0) << "one stop undoes it";
}

TEST_F(FXElementInteractionTest, OverlappingEffectsAddUpAndLeaveOneAnothersCells) {
  UGloamFXElementInteraction* First = MakeEffect(Origin, 0x1, 45.f);
  UGloamFXElementInteraction* Second = MakeEffect(FManager::CellToWorld(1, 0, 12), 0x3, 45.f);
  First->Start();
  Second->Start();
  Grid->Tick(0.f);
  // Two neighbouring seeds: each is the other's neighbour and they share four more.
  EXPECT_EQ(Grid->mCells.Num(), 20);
  INT Shared = 0;
  for (const FGloamElementCell& Cell : Grid->mCells) Shared += Cell.Counters[0] == 2;
  EXPECT_EQ(Shared, 6);
  for (INT Index = 1; Index < Grid->mCells.Num(); ++Index) {
    const FGloamElementCell& A = Grid->mCells[Index - 1];
    const FGloamElementCell& B = Grid->mCells[Index];
    EXPECT_TRUE(A.I < B.I || (A.I == B.I && (A.J < B.J || (A.J == B.J && A.K < B.K)))) << "kept sorted";
  }
  First->Stop();
  Grid->Tick(0.f);
  ASSERT_EQ(Grid->mCells.Num(), 13);
  for (const FGloamElementCell& Cell : Grid->mCells) {
    EXPECT_EQ(Cell.Counters[0], 1);
    EXPECT_EQ(Cell.Counters[1], 1);
    EXPECT_EQ(Cell.ElementMask, 0x3u);
  }
}

TEST_F(FXElementInteractionTest, TheFloodStopsAtGeometryUnlessTheEffectSitsInsideIt) {
  // A wall just east of the seed: its cells and everything behind it stay out.
  Level.AddSolidBox(FBox(Origin + FVector(30, -1000, -300), Origin + FVector(50, 1000, 300)));
  Level.Build();
  UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0x1, 135.f);
  Effect->Start();
  EXPECT_LT(Effect->mCells.Num(), 55);
  UBOOL bReachesWest = FALSE;
  for (const FGloamElementCellCoords& At : Effect->mCells) {
    const FVector Point = FManager::CellToWorld(At.I, At.J, At.K);
    EXPECT_LE(Point.X, Origin.X + 0.01f);
    bReachesWest |= Point.X < Origin.X - 89.f;
  }
  EXPECT_TRUE(bReachesWest) << "the open side is flooded to the radius";
  Effect->Stop();

  // Buried in a block: the seed is its own cell and the flood ignores the block.
  Level.AddSolidBox(FBox(Origin + FVector(-1000, -1000, -300), Origin + FVector(-200, 1000, 300)));
  Level.Build();
  const FVector Buried = FManager::CellToWorld(-12, 0, 12) + FVector(3, 2, 1);
  UGloamFXElementInteraction* Inside = MakeEffect(Buried, 0x1, 135.f);
  Inside->Start();
  EXPECT_EQ(Inside->mCells.Num(), 55);
  INT I, J, K;
  FManager::WorldToCell(Buried, I, J, K);
  EXPECT_TRUE(Inside->mCells[0].I == I && Inside->mCells[0].J == J && Inside->mCells[0].K == K);
}

TEST_F(FXElementInteractionTest, TheEventStartsItAndItEndsWithItsTimeOrItsEvent) {
  UGloamFXElementInteraction* Effect = MakeEffect(Origin, 0x20, 45.f, 0.5f);
  auto* Event = Cast<AGloamFXEvent>(Effect->GetOwner());
  Event->Start();
  EXPECT_EQ(Effect->mCells.Num(), 13);
  EXPECT_FALSE(Effect->IsFinished());
  Level.Tick(0.3f);
  EXPECT_EQ(Grid->mCells.Num(), 13);
  Level.Tick(0.3f);
  EXPECT_TRUE(Effect->IsFinished());
  EXPECT_EQ(Effect->mCells.Num(), 0);
  EXPECT_EQ(Grid->mCells.Num(), 0) << "released when its time ran out";

  Event->Start();
  Level.Tick(0.1f);
  ASSERT_EQ(Grid->mCells.Num(), 13);
  Level.GetWorld()->DestroyActor(Event);
  Level.Tick(0.1f);
  EXPECT_EQ(Grid->mCells.Num(), 0) << "released with its event";
}

// The map's lantern spark carries fire into the cells around the lantern for half a second.
TEST(TestMapFXElementTest, TheLanternSparkPutsFireAroundTheLanternForHalfASecond) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestLevelBuilder& Level = Map.Level;
  Level.BeginPlay();
  const FManager* Grid = FManager::GetCurrent();
  ASSERT_TRUE(Grid);
  auto FireCells = [&] {
    INT Count = 0;
    for (const FGloamElementCell& Cell : Grid->mCells) Count += (Cell.ElementMask & 0x20) != 0;
    return Count;
  };
  auto FindSpark = [&]() -> UGloamFXElementInteraction* {
    for (AActor* Actor : Level.GetLevel()->Actors) {
      auto* Event = Cast<AGloamFXEvent>(Actor);
      if (!Event || Event->IsPendingKillActor() || !Event->mbStarted) continue;
      for (UActorComponent* Component : Event->Components) {
        if (auto* Effect = Cast<UGloamFXElementInteraction>(Component)) return Effect;
      }
    }
    return nullptr;
  };
  const FLOAT Frame = 1.f / 30.f;
  FLOAT Now = 0.f;
  for (; Now < 8.3f; Now += Frame) Level.Tick(Frame);
  EXPECT_EQ(FireCells(), 0);
  for (; Now < 8.8f; Now += Frame) Level.Tick(Frame);
  const UGloamFXElementInteraction* Spark = FindSpark();
  ASSERT_TRUE(Spark);
  EXPECT_GT(Spark->mCells.Num(), 1);
  EXPECT_EQ(FireCells(), Spark->mCells.Num());
  for (; Now < 9.2f; Now += Frame) Level.Tick(Frame);
  EXPECT_EQ(FindSpark(), Spark) << "the spark lives on";
  EXPECT_EQ(FireCells(), 0) << "its fire is gone";
}

}  // namespace
