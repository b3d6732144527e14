// The combat move round the hero under a real behaviour manager and the game info's positioning
// round him: which sector a side change goes for (the farthest free one within six, the way open
// and no other NPC holding it on the NPC's ring), the way back to the NPC's own slot, and its legs
// of two sectors.
#include "Behaviors/GloamAIBehaviorCombatMove.h"
#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GameLevelTestSupport.h"
#include "GloamAIController.h"
#include "GloamAIPuppetController.h"
#include "GloamASGPManager.h"
#include "GloamGameInfo.h"
#include "GloamPawn_NPC.h"
#include "Navigation/GloamASGPAnalyzer.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The combat move, noting each state it enters.
class UTestCombatMove : public UGloamAIBehaviorCombatMove {
  DECLARE_CLASS(UTestCombatMove, UGloamAIBehaviorCombatMove, 0, GloamAIBehaviorCombatMoveTest)

public:
  std::vector<INT> Entered;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override {
    if (_Kind == GloamFSMCall_Enter) Entered.push_back(_State);
    return UGloamAIBehaviorCombatMove::UpdateFSM(_Kind, _State, _DeltaTime);
  }
};
IMPLEMENT_CLASS(UTestCombatMove) {}

namespace {

constexpr FLOAT CombatMoveFrame = 0.1f;
// The outer ring: its slots grow on demand, so every NPC of a case holds one.
constexpr BYTE CombatMoveRing = 3;

class GloamAIBehaviorCombatMoveTest : public FGameLevelTest {
protected:
  GloamAIBehaviorCombatMoveTest() : FGameLevelTest(TEXT("CombatMoveMap")) {}

  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorCombatMoveTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestCombatMove>(); });
    StartGameLevel();
    if (HasFatalFailure()) return;
    Positioning = Game->HeroPositionManager;
    ASSERT_TRUE(Positioning && Positioning->mAnalyzer);
    // Every ring of every sector free round the origin, no wall marked.
    FGloamASGPAnalyzer& Analyzer = *Positioning->mAnalyzer;
    Analyzer.SetRadii(1.6f, 2.f, 6.5f, 12.f);
    Analyzer.Rebuild({0.f, 0.f, 0.f});
    Analyzer.MarkWalls(nullptr, 0, nullptr, 0, {0.f, 0.f, 0.f}, 45.f, {1.f, 0.f, 0.f}, 45.f);
  }

  // A point 300 units out in the middle of the sector, as the positioning classifies it.
  FVector InSector(INT _Sector) const {
    auto At = [](FLOAT _Degrees) {
      const FLOAT Radians = _Degrees * 3.14159265f / 180.f;
      return FVector(300.f * std::cos(Radians), 300.f * std::sin(Radians), 100.f);
    };
    // From outside the sector once round, its one run of angles.
    FLOAT Start = 0.f;
    while (Start < 360.f && Positioning->GetSectorOfLocation(At(Start)) == _Sector) Start += 0.25f;
    std::vector<FLOAT> Run;
    for (FLOAT Degrees = Start; Degrees < Start + 360.f; Degrees += 0.25f) {
      if (Positioning->GetSectorOfLocation(At(Degrees)) == _Sector) Run.push_back(Degrees);
      else if (!Run.empty()) break;
    }
    return Run.empty() ? FVector(0, 0, 100) : At(Run[Run.size() / 2]);
  }
  AGloamPawn_NPC* MakeNPC(const FVector& _Where, BYTE _Ring = CombatMoveRing) {
    auto* NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(_Where, 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    if (!NPC) return nullptr;
    auto* Controller = Cast<AGloamAIController>(NPC->Controller);
    auto* Behaviors = ConstructObject<UGloamAIBehaviorManager>(NPC);
    Behaviors->Init(Controller);
    Controller->mBehaviorManager = Behaviors;
    NPC->PositionRing = _Ring;
    Positioning->AddNPC(NPC);
    return NPC;
  }
  // The NPC's slot holds the sector on its ring.
  static void Hold(AGloamPawn_NPC* _NPC, INT _Sector) {
    ASSERT_NE(_NPC->PositionSlot, nullptr);
    _NPC->PositionSlot->mSector = _Sector;
    _NPC->PositionSlot->mRing = _NPC->PositionRing;
  }
  static UGloamAIBehaviorManager* BehaviorsOf(AGloamPawn_NPC* _NPC) {
    return Cast<AGloamAIController>(_NPC->Controller)->mBehaviorManager;
  }
  UTestCombatMove* MakeMove(AGloamPawn_NPC* _NPC, INT _Mode) {
    auto* Move = Cast<UTestCombatMove>(ConstructPooledObject(_NPC, UTestCombatMove::StaticClass()));
    Move->Init(Cast<AGloamAIController>(_NPC->Controller));
    Move->SetDirectionMode(_Mode);
    Move->Entered.clear();
    return Move;
  }
  UTestCombatMove* Run(AGloamPawn_NPC* _NPC, INT _Mode) {
    UTestCombatMove* Move = MakeMove(_NPC, _Mode);
    BehaviorsOf(_NPC)->StartBehavior(Move);
    BehaviorsOf(_NPC)->Update(CombatMoveFrame);
    return Move;
  }

  UGloamASGPManager* Positioning = nullptr;
};

TEST_F(GloamAIBehaviorCombatMoveTest, ASideChangeTakesTheFarthestFreeSectorWithinSixWhoseWayIsOpen) {
  AGloamPawn_NPC* NPC = MakeNPC(InSector(2));
  ASSERT_TRUE(NPC);
  ASSERT_EQ(Positioning->GetSectorOfLocation(NPC->Location), 2);
  // Others holding sectors: one NPC a slot, all on the mover's ring but the last.
  AGloamPawn_NPC* Others[7];
  for (INT i = 0; i < 7; ++i) ASSERT_TRUE(Others[i] = MakeNPC(FVector(-1500.f, -1500.f + 200.f * i, 100.f), i == 6 ? 2 : CombatMoveRing));

  const INT Decreasing = UGloamAIBehaviorCombatMove::COMBATMOVEDIR_Decreasing;
  const INT Increasing = UGloamAIBehaviorCombatMove::COMBATMOVEDIR_Increasing;
  struct FCase {
    INT Mode;
    INT From;
    std::vector<INT> Held;  // by Others[0], [1], ...
    INT Closed;             // a sector with no free ring; -1 none
    INT Expected;
    const char* What;
  } const Cases[] = {
      {Decreasing, 2, {}, -1, 28, "six back, across the seam"},
      {Decreasing, 2, {28}, -1, 29, "then five"},
      {Decreasing, 2, {28, 29, 30}, -1, 31, ""},
      {Decreasing, 2, {28, 29, 30, 31, 0}, -1, 1, "the nearest comes last"},
      {Decreasing, 2, {28, 29, 30, 31, 0, 1}, -1, INDEX_NONE, "none free"},
      {Decreasing, 2, {}, 31, 0, "a closed sector bars every sector past it"},
      {Decreasing, 2, {-1, -1, -1, -1, -1, -1, 28}, -1, 28, "a slot on another ring leaves the sector free"},
      {Increasing, 30, {}, -1, 4, "six on, across the seam"},
      {0, 2, {}, -1, INDEX_NONE, "no side, no side change"},
  };
  for (const FCase& Case : Cases) {
    for (INT i = 0; i < 7; ++i) Positioning->RemoveNPC(Others[i]);
    for (INT i = 0; i < (INT)Case.Held.size(); ++i) {
      if (Case.Held[i] < 0) continue;
      Positioning->AddNPC(Others[i]);
      Hold(Others[i], Case.Held[i]);
    }
    for (INT& Rings : Positioning->mAnalyzer->FreeRings) Rings = 3;
    if (Case.Closed >= 0) Positioning->mAnalyzer->FreeRings[Case.Closed] = 0;
    UTestCombatMove* Move = MakeMove(NPC, Case.Mode);
    EXPECT_EQ(Move->FindTargetSector(Case.From), Case.Expected) << Case.What;
  }
}

TEST_F(GloamAIBehaviorCombatMoveTest, BackInItsOwnSlotsSectorTheMoveSucceedsInOneFrameElseItWalksTwoSectorsALeg) {
  AGloamPawn_NPC* NPC = MakeNPC(InSector(5));
  ASSERT_TRUE(NPC);
  ASSERT_EQ(Positioning->GetSectorOfLocation(NPC->Location), 5);
  Hold(NPC, 5);
  UTestCombatMove* Move = Run(NPC, 0);
  EXPECT_EQ(Move->Entered, (std::vector<INT>{0, 1, 3}));
  EXPECT_TRUE(Move->IsSucceeded());
  EXPECT_EQ(Move->mWalk, nullptr);

  // Its slot four sectors on: the first leg walks to the sector two on, at its ring's point.
  Hold(NPC, 9);
  NPC->mCombatMovementMode = 2;
  Move = Run(NPC, 0);
  EXPECT_EQ(Move->Entered, (std::vector<INT>{0, 1, 2}));
  EXPECT_EQ(Move->mNextSector, 7);
  auto* Walk = Cast<UGloamAIBehaviorGoto>(Move->mWalk);
  ASSERT_NE(Walk, nullptr);
  FVector Point;
  ASSERT_TRUE(Positioning->GetSectorPosition(7, CombatMoveRing, FALSE, Point));
  EXPECT_EQ(Walk->mDestination, Point);
  EXPECT_EQ(Walk->mMovementMode, 2);
  EXPECT_EQ(Walk->mPaceFlag, 1) << "a fight walk hurries";

  // Completed from outside, the walk stops; the move waits for its end, then finishes.
  Move->Complete(0);
  EXPECT_TRUE(Walk->IsEnded() || Walk->IsSucceeded());
  BehaviorsOf(NPC)->Update(CombatMoveFrame);
  BehaviorsOf(NPC)->Update(CombatMoveFrame);
  EXPECT_EQ(Move->mWalk, nullptr);
  EXPECT_EQ(Move->GetState(), UGloamAIBehaviorCombatMove::COMBATMOVE_Done);
  EXPECT_EQ(BehaviorsOf(NPC)->mRootBehavior, nullptr);

  // Holding no slot it has nowhere to go back to.
  Positioning->RemoveNPC(NPC);
  Positioning->AddNPC(NPC);
  Move = Run(NPC, 0);
  EXPECT_EQ(Move->Entered, (std::vector<INT>{0, 1, 3}));
}

}  // namespace
