// The positioning manager's sectors: walks over its analyzer (the shorter way, the seam at 16),
// the sectors it picks for NPCs, and when a turning client is analysed again.
#include "Navigation/GloamASGPAnalyzer.h"
#include "GloamAIController.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "TestLevelBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A step covers at most two sectors of the 32 and wraps at the seam. From 30 to 2 the way is four
// sectors, so one step lands on 0; from 1 to 30 it is three, so the step lands on 31. At exactly
// 16 apart both directions are equally long, and the one across the seam is taken: 20 goes up to
// 22 and 4 goes down to 2.
TEST(GloamASGPManagerSectorsTest, StepsTakeTheShorterWayAndCrossTheSeamAtSixteenApart) {
  struct Case {
    INT Start, Target, Expected;
  };
  const Case Cases[] = {{5, 5, 5}, {5, 6, 6}, {0, 31, 31}, {5, 10, 7}, {10, 5, 8},
                        {30, 2, 0}, {20, 4, 22}, {4, 20, 2}, {1, 30, 31}};
  for (const Case& C : Cases)
    EXPECT_EQ(UGloamASGPManager::StepTowardSector(C.Start, C.Target), C.Expected) << C.Start << " to " << C.Target;
}

// The start sector is not tested but the end sector is, so 10 to 11 is open while 11 to 10 is not.
// From 8 to 12 the walk lands on 10 and fails. From 9 to 25 the sectors are 16 apart, so it leaves
// downwards across the seam and never comes near 10.
TEST(GloamASGPManagerSectorsTest, APathIsOpenWhenEverySectorSteppedOntoHasAFreeRing) {
  UObject* Outer = UObject::GetTransientPackage();
  UGloamASGPManager* Manager = ConstructObject<UGloamASGPManager>(Outer);
  ASSERT_NE(Manager, nullptr);
  Manager->Initialize(ConstructObject<UGloamASGPClientDisturbance>(Outer));
  ASSERT_NE(Manager->mAnalyzer, nullptr) << "made with the manager";
  // An unturned frame keeps the sector numbers in the cases in line with the indices of FreeRings.
  Manager->mAnalyzer->RotationSectors = 0;
  // Zero free rings makes a sector walled. The other sectors keep what a new analyzer starts with,
  // which counts as open.
  Manager->mAnalyzer->FreeRings[10] = 0;
  struct Case {
    INT Start, End;
    UBOOL bOpen;
  };
  // Sector 10 is walled: 4 to 20 goes round through 0, 20 to 4 through 31; both miss it.
  const Case Cases[] = {{4, 20, TRUE}, {20, 4, TRUE}, {8, 12, FALSE}, {12, 8, FALSE}, {10, 11, TRUE},
                        {11, 10, FALSE}, {26, 10, FALSE}, {9, 25, TRUE}, {25, 9, TRUE}};
  for (const Case& C : Cases) EXPECT_EQ(Manager->IsSectorPathOpen(C.Start, C.End), C.bOpen) << C.Start << " to " << C.End;
}

}  // namespace

namespace {

// Counting runs three times: switched off, with open sectors, and with two walled ones. Each
// result is also copied into the client's quotas. Walling 10 and 11 costs two of the 15 arcs, and
// those two turn up in the partial count and the fallback quota instead.
TEST(GloamASGPManagerSectorsTest, SpotsAndArcsAreCountedFromLevelsAndCandidatesIntoTheClientsQuotas) {
  UObject* Outer = UObject::GetTransientPackage();
  UGloamASGPManager* Manager = ConstructObject<UGloamASGPManager>(Outer);
  UGloamASGPClientDisturbance* Client = ConstructObject<UGloamASGPClientDisturbance>(Outer);
  Manager->Initialize(Client);
  FGloamASGPAnalyzer& Analyzer = *Manager->mAnalyzer;
  Analyzer.RotationSectors = 0;
  Manager->CountSpotsAndArcs();
  EXPECT_EQ(Manager->RangedSpotCount, 0) << "counting is off";
  // The setters only mark an analysis as due; the counts change when CountSpotsAndArcs is called
  // below.
  Manager->SetMeleeArcCounting(TRUE);
  Manager->SetRangedSpotCounting(TRUE);
  EXPECT_TRUE(Manager->mManagerFlags & UGloamASGPManager::MANAGER_AnalysisDue) << "switching a count on asks for an analysis";

  Manager->CountSpotsAndArcs();
  EXPECT_EQ(Manager->RangedSpotCount, 5) << "stops at 5";
  EXPECT_EQ(Manager->MeleeArcCount, 15);
  EXPECT_EQ(Client->mRangedQuota, 5);
  EXPECT_EQ(Client->mCloseQuota, 15);

  // Sector 10 walled but with a usable ring-3 point, sector 11 walled without one.
  Analyzer.FreeRings[10] = 0;
  Analyzer.FreeRings[11] = 0;
  FGloamASGPSlot& Candidate = *Analyzer.GetSlot(10, 3);
  Candidate.Valid = 1;
  // State starts at 2 so that the 1 found after the count can only come from the client's
  // judgement of this candidate.
  Candidate.State = 2;
  Manager->CountSpotsAndArcs();
  // Arcs round 10 and 12 pass 10 on its candidate, then fail at 11; the one round 8 passes.
  EXPECT_EQ(Manager->MeleeArcCount, 13);
  EXPECT_EQ(Manager->PartialMeleeArcCount, 2);
  EXPECT_EQ(Client->mCloseFallbackQuota, 2);
  EXPECT_EQ(Candidate.State, 1) << "judged by the client";
  EXPECT_EQ(Manager->RangedSpotCount, 5);
}

}  // namespace

// -- Sector choice for NPCs ------------------------------------------------------------------------

namespace {

// Fixture with a flat floor, a game with its managers and a positioning manager round a fixed
// point at (0, 0, 100). The analyzer is filled by hand without walls; tests then open or close
// sectors through FreeRings, place NPCs by sector and ask the manager which sector it would
// choose.
class GloamASGPManagerSectorChoiceTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    // The current game is set before the managers are created and put back in TearDown.
    GCurrentGameInfo = Game;
    Game->CreateManagers();
    Client = ConstructObject<UGloamASGPClientGenericPosition>(Game);
    Client->SetCenter(FVector(0.f, 0.f, 100.f), -1);
    Manager = ConstructObject<UGloamASGPManager>(Game);
    Manager->Initialize(Client);
    FGloamASGPAnalyzer& Analyzer = *Manager->mAnalyzer;
    // The order matters: radii first, then the rebuild that uses them, then the wall pass with
    // empty wall lists, and last the quadrant bounds taken from the finished analyzer.
    Analyzer.SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Analyzer.Rebuild({0.f, 0.f, 1.f});
    Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 1.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
    Manager->ComputeQuadrantBounds();
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // A point 300 units out in the middle of the sector, as the manager classifies it.
  FVector InSector(INT _Sector) const {
    // Tries one direction per degree and takes the first whose neighbour five degrees on lies in
    // the same sector. A sector spans 360 / 32 = 11.25 degrees, so such a point exists in each,
    // and it keeps clear of the far edge.
    for (FLOAT Degrees = 0.f; Degrees < 360.f; Degrees += 1.f) {
      const FLOAT Radians = Degrees * 3.14159265f / 180.f;
      const FVector Point(300.f * std::cos(Radians), 300.f * std::sin(Radians), 100.f);
      const FLOAT NextRadians = (Degrees + 5.f) * 3.14159265f / 180.f;
      const FVector Next(300.f * std::cos(NextRadians), 300.f * std::sin(NextRadians), 100.f);
      if (Manager->GetSectorOfLocation(Point) == _Sector && Manager->GetSectorOfLocation(Next) == _Sector) return Point;
    }
    // Reached when no direction matched; callers that depend on the sector check it again.
    return FVector(0.f, 0.f, 100.f);
  }
  // Kind and ring are written straight into the pawn and the NPC is not registered, so it holds no
  // slot until a test calls AddNPC.
  AGloamPawn_NPC* MakeNPC(INT _Sector, BYTE _Kind, BYTE _Ring) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(InSector(_Sector), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                     AGloamAIController::StaticClass()));
    if (NPC) {
      NPC->PositionKind = _Kind;
      NPC->PositionRing = _Ring;
    }
    return NPC;
  }
  // Overwrites each sector, so nothing stays open from an earlier case; 3 frees the rings and 0
  // walls the sector.
  void OpenOnly(std::initializer_list<INT> _Sectors) {
    for (INT& Rings : Manager->mAnalyzer->FreeRings) Rings = 0;
    for (INT Sector : _Sectors) Manager->mAnalyzer->FreeRings[Sector] = 3;
  }

  // Declared ahead of the level so that the current game is saved before the level builder is
  // constructed.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("ASGPSectorChoiceMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamASGPClientGenericPosition* Client = nullptr;
  UGloamASGPManager* Manager = nullptr;
};

// The bounds are pairs of first and last sector, stored in the order of quadrants 0, 1, 3, 2. Kind
// 0 searches quadrant 0, kind 1 quadrant 2, and kind 2 a side quadrant chosen after moving its own
// sector back three: 0 to 15 leads to quadrant 1, 16 to 31 to quadrant 3. So own sector 4 becomes
// 1 and finds 12, while own sector 1 becomes 30 and finds 27.
TEST_F(GloamASGPManagerSectorChoiceTest, QuadrantSearchesNeverPickAQuadrantsLastSector) {
  EXPECT_EQ(Manager->mQuadrantBounds[0], 0);
  EXPECT_EQ(Manager->mQuadrantBounds[1], 7);
  EXPECT_EQ(Manager->mQuadrantBounds[2], 8) << "quadrant 1";
  EXPECT_EQ(Manager->mQuadrantBounds[4], 24) << "then quadrant 3";
  EXPECT_EQ(Manager->mQuadrantBounds[6], 16) << "then quadrant 2";
  struct FCase {
    BYTE Kind;
    INT Own;
    std::initializer_list<INT> Open;
    INT Expected;
    const char* What;
  } const Cases[] = {
      {0, 12, {7}, 12, "front: 7 is never searched, its own sector stays"},
      {0, 12, {7, 5}, 5, "front: step 1 reaches 5"},
      {0, 12, {7, 6, 3}, 3, "front: step 3 first"},
      {1, 2, {23}, 2, "behind: never 23"},
      {1, 2, {23, 22}, 22, "behind"},
      {2, 12, {15}, 9, "side: never 15; falls back to its sector moved back three"},
      {2, 12, {15, 14}, 14, "side"},
      {2, 20, {31}, 17, "side: never 31; moved back to 17, the side of quadrant 3"},
      {2, 4, {12}, 12, "moved back to 1: the side of quadrant 1"},
      {2, 1, {27, 12}, 27, "moved back across the seam to 30: the side of quadrant 3"},
      {2, 0, {12}, 29, "the moved sector wraps when nothing is open"},
  };
  for (const FCase& Case : Cases) {
    AGloamPawn_NPC* NPC = MakeNPC(Case.Own, Case.Kind, 2);
    ASSERT_TRUE(NPC);
    // The expected values rest on the NPC's own sector, so its placement is confirmed before the
    // choice is tested.
    ASSERT_EQ(Manager->GetSectorOfLocation(NPC->Location), Case.Own);
    OpenOnly(Case.Open);
    EXPECT_EQ(Manager->ChooseQuadrantSector(NPC), Case.Expected) << Case.What;
  }
}

// The search covers the given number of sectors to either side, on one ring, and leaves out the
// asking NPC's own slot. From 1, three sectors down is -2, which wraps to 30.
TEST_F(GloamASGPManagerSectorChoiceTest, HeldSectorsNearbyAreFoundAcrossTheSeamAndRingSearchesStepPastThem) {
  for (INT& Rings : Manager->mAnalyzer->FreeRings) Rings = 3;
  AGloamPawn_NPC* Other = MakeNPC(30, UGloamASGPManager::POSITION_Ring, 2);
  AGloamPawn_NPC* NPC = MakeNPC(1, UGloamASGPManager::POSITION_Ring, 2);
  ASSERT_TRUE(Other && NPC);
  Manager->AddNPC(Other);
  Manager->AddNPC(NPC);
  // No update has run, so the test writes the sector and ring that the other NPC is to hold.
  Other->PositionSlot->mSector = 30;
  Other->PositionSlot->mRing = 2;
  INT Offset = 0;
  EXPECT_TRUE(Manager->FindHeldSectorNear(NPC, 1, 3, 2, Offset));
  EXPECT_EQ(Offset, -3) << "30 is three below 1";
  EXPECT_FALSE(Manager->FindHeldSectorNear(NPC, 1, 2, 2, Offset));
  // A miss still overwrites the offset, here with the reach of 2, so only the return value tells
  // whether something was found.
  EXPECT_EQ(Offset, 2);
  EXPECT_FALSE(Manager->FindHeldSectorNear(NPC, 1, 3, 3, Offset)) << "another ring";
  EXPECT_FALSE(Manager->FindHeldSectorNear(Other, 30, 3, 2, Offset)) << "its own slot";

  // Its own sector is crowded: the search steps out both ways, never onto a negative index.
  const INT Chosen = Manager->ChooseRingSector(NPC);
  EXPECT_GE(Chosen, 0);
  EXPECT_LT(Chosen, 32);
  INT Near = 0;
  EXPECT_FALSE(Manager->FindHeldSectorNear(NPC, Chosen, 3, 2, Near)) << Chosen;
  // Alone on its ring it keeps its own sector.
  Other->PositionSlot->mRing = 3;
  EXPECT_EQ(Manager->ChooseRingSector(NPC), 1);
  // A walled own sector and no candidate: ring 3 falls back to its own sector.
  OpenOnly({});
  // With each sector closed and no candidate there is nothing to pick, and the search must still
  // return a valid index.
  NPC->PositionRing = 3;
  EXPECT_EQ(Manager->ChooseRingSector(NPC), 1);
}

// A turn of 10 degrees is too small to start an analysis, 20 is enough, and the direction does not
// matter. Moves are judged separately, with the limit at 50 units.
TEST_F(GloamASGPManagerSectorChoiceTest, ATurnAtRestStartsOneAnalysisAndTheNextTickSkipsTheTurnTest) {
  ASSERT_TRUE(Level.SpawnPawn(FVector(-1500.f, 0.f, 100.f), 30.f, 80.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                              AGloamPlayerController::StaticClass()));
  // Needed for TickAnalyses, which recognises an analysis by the recounted spots.
  Manager->SetRangedSpotCounting(TRUE);
  auto Degrees = [](FLOAT _Angle) {
    const FLOAT Radians = _Angle * 3.14159265f / 180.f;
    return FVector(std::cos(Radians), std::sin(Radians), 0.f);
  };
  // At rest after an analysis facing east (no navigation data here: the last centre and facing
  // are those of that analysis).
  auto Settle = [&]() {
    // Assigning the flags outright also clears a due analysis and a started turn, either of which
    // would distort the next tick.
    Manager->mManagerFlags = UGloamASGPManager::MANAGER_CountRangedSpots | UGloamASGPManager::MANAGER_AtRestOrStarted;
    Manager->mLastCentre = Client->GetTCADCenter();
    Manager->mLastRotation = Degrees(0.f);
  };
  // Whether the tick analysed: an analysis recounts the spots.
  auto TickAnalyses = [&]() {
    // No count can be -1, so an analysis is noticed even when it finds no spots.
    Manager->RangedSpotCount = -1;
    Manager->Tick(0.1f);
    return Manager->RangedSpotCount != -1;
  };
  struct FCase {
    FLOAT Turn;
    UBOOL bFirst, bSecond;
  } const Cases[] = {{10.f, FALSE, FALSE}, {20.f, TRUE, FALSE}, {-45.f, TRUE, FALSE}};
  for (const FCase& Case : Cases) {
    Settle();
    Client->SetRotation(Degrees(Case.Turn));
    EXPECT_EQ(TickAnalyses(), Case.bFirst) << Case.Turn;
    EXPECT_EQ((Manager->mManagerFlags & UGloamASGPManager::MANAGER_TurnStarted) != 0, Case.bFirst) << Case.Turn;
    // The facing is the same as in the first tick, so another analysis here would mean the same
    // turn was counted twice.
    EXPECT_EQ(TickAnalyses(), Case.bSecond) << Case.Turn << ": the next tick skips the turn test";
  }
  // A move over 50 units starts one whatever the facing.
  Settle();
  Client->SetRotation(Degrees(0.f));
  Client->SetCenter(Client->GetTCADCenter() + FVector(51.f, 0.f, 0.f), -1);
  EXPECT_TRUE(TickAnalyses());
  // Settling again makes the moved centre the last one; the 49 units are measured from there and
  // not added to the 51.
  Settle();
  Client->SetCenter(Client->GetTCADCenter() + FVector(49.f, 0.f, 0.f), -1);
  EXPECT_FALSE(TickAnalyses());
}

}  // namespace
