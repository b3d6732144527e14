// The corner lock on a hero in a small map: entering onto a corner and idling at it, the stick's
// exit and switch searches, switching, drifting off the spot, the checkpoint record, and the
// corner search and height fitting it relies on. The corner is the vertical edge x = 100, y = 0 of
// a wall whose face x = 100 looks towards -x; the open side is +y.
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/GloamHeadHeightComponent.h"
#include "Averagers.h"
#include "Gloam3CSettingsCornerLock.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/GloamCornerLock.h"
#include "Moves/GloamCornerSearch.h"
#include "Pawn/GloamHero3CEvents.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "TestFrames.h"
#include "TestLevelBuilder.h"
#include "WorldLifeTestSupport.h"
#include "UnArchiveMemory.h"
#include "UnObjArchive.h"
#include "UnPlayerInput.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Builds a vertical edge from the floor up to _Top. Every edge shares the same Element address, so
// the owner and _Index are what tell one corner from another in the find hook and in the checks.
FGloamTraversalEdge MakeCorner(FLOAT _X, FLOAT _Y, const FVector& _Normal, const FVector& _Outward, UObject* _Owner,
                               INT _Index, FLOAT _Top = 200.f) {
  // Static, so that the pointer stored in the edge remains valid after the function returns.
  static const BYTE Element = 0;
  FGloamTraversalEdge Edge;
  Edge.Kind = TEK_Segment;
  Edge.Start = FVector(_X, _Y, 0.f);
  Edge.End = FVector(_X, _Y, _Top);
  Edge.Normal = _Normal;
  Edge.Outward = _Outward;
  Edge.Owner = _Owner;
  Edge.Element = &Element;
  Edge.ElementIndex = _Index;
  return Edge;
}

}  // namespace

// Fixture for a hero on a bare floor. The corners are not level geometry: they are entries in
// Edges, handed to the code by the two edge hooks, so a test changes the map by changing that
// list.
class CornerLockTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // The floor is at z = 0 and the hero's centre is 80 above its feet, so 80.5 starts it half a
    // unit clear of the floor.
    Hero = Cast<AGloamPawn_Hero>(Level.SpawnPawn(FVector(60, -10, 80.5f), 30.f, 80.f, NAME_None,
                                                 AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level.GetPackage());
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Hero);
    Hero->AttachComponent(Mesh);
    Hero->Mesh = Mesh;
    Manager = Hero->m3CComponentManager;
    ASSERT_TRUE(Manager && Manager->StateMachine && Manager->Controller);
    PC = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(PC);
    // SetStick writes straight into this object, so it has to exist even when the controller came
    // without one.
    if (!PC->PlayerInput) PC->PlayerInput = ConstructObject<UPlayerInput>(PC);
    Request = GetHeroCornerLockRequest(Hero);
    ASSERT_TRUE(Request) << "the controller's entry 13 is the corner lock";

    Settings = ConstructObject<UGloam3CSettings_CornerLock>(Level.GetPackage());
    Settings->VerticalSearchHalfHeight = 200.f;
    Settings->MaxLateralOffset = 300.f;
    // Wide enough for both side corners, which lie 150 and 200 units from the locked one.
    Settings->SideSwitchSearchRadius = 400.f;
    Settings->LongSwitchStaminaCost = 0.5f;
    Settings->EnterGroundProbeHeight = 200.f;
    FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
    // The settings cache is global. The former pointer is read before it is replaced, and TearDown
    // puts it back so that later tests do not see this fixture's settings.
    SavedSettings = Cache.CornerLock;
    Cache.CornerLock = Settings;

    // The level object that carries the corners (placed out of the way).
    Wall = Level.SpawnStaticMeshBox(FBox(FVector(900, 900, 0), FVector(910, 910, 10)));
    ASSERT_TRUE(Wall);
    // The first two corners stand on the same vertical line with faces at right angles. The others
    // belong to the same face plane, 200 units towards -y and 150 towards +y. Their indices 0 to 3
    // are what the tests compare.
    Locked = MakeCorner(100, 0, FVector(-1, 0, 0), FVector(0, 1, 0), Wall, 0);
    RoundTheCorner = MakeCorner(100, 0, FVector(0, 1, 0), FVector(1, 0, 0), Wall, 1);
    FarCorner = MakeCorner(100, -200, FVector(-1, 0, 0), FVector(0, -1, 0), Wall, 2);
    Pillar = MakeCorner(100, 150, FVector(-1, 0, 0), FVector(0, 1, 0), Wall, 3);
    Edges = {Locked, RoundTheCorner, FarCorner, Pillar};
    // Returns every edge whatever the query asks for, so range, direction and facing must be
    // sorted out by the searching code itself. Edges is read at the time of the call, so a test's
    // change counts from the next query.
    Query = FGloamTraversalEdgeQuery::Hook().Add([this](const FGloamTraversalEdgeQuery&, TArray<FGloamTraversalEdge>& _Out) {
      for (const FGloamTraversalEdge& Edge : Edges) _Out.AddItem(Edge);
    });
    // Looks up one edge by owner, list and index, the way a loaded record finds its edge again. An
    // emptied list makes it report failure.
    Find = FGloamTraversalEdgeQuery::FindHook().Add(
        [this](const UObject* _Owner, INT _List, INT _Index, FGloamTraversalEdge& _Out) {
          for (const FGloamTraversalEdge& Edge : Edges) {
            if (Edge.Owner == _Owner && Edge.Kind == _List && Edge.ElementIndex == _Index) {
              _Out = Edge;
              return true;
            }
          }
          return false;
        });
    Sequence = ConstructObject<USequence>(Level.GetLevel());
    Level.GetLevel()->GameSequences.AddItem(Sequence);
    // The event is tied to the hero and registered before the machine starts, so its trigger count
    // covers the whole life of the lock.
    PeekStatus = ConstructObject<UGloamSeqEvt_PeekStatus>(Sequence);
    Sequence->AddSequenceObject(PeekStatus);
    PeekStatus->Originator = Hero;
    PeekStatus->RegisterEvent();
    // The restart is followed by one pass, so a test begins with a machine that is already
    // running.
    Manager->Restart3CMachine(TRUE);
    Tick();
  }
  void TearDown() override { FGloamHeroSettingsCache::Get().CornerLock = SavedSettings; }

  // Advances the 3C manager alone. The world and the other components stand still, which is why
  // the switching test ticks the stamina component itself.
  void Tick(FLOAT _DeltaTime = Frame30Hz) { Manager->Tick3C(_DeltaTime); }
  // Asking for a parent state also holds in its sub-states: the lock's own id answers true while
  // the hero idles in it.
  UBOOL InState(INT _Id) const { return Manager->StateMachine->IsInState(_Id); }
  // The values stay until they are written again, so a test that pushes the stick must release it
  // before entering the lock anew.
  void SetStick(FLOAT _X, FLOAT _Y) {
    PC->PlayerInput->aStrafe = _X;
    PC->PlayerInput->aForward = _Y;
  }
  // Makes a found candidate from an edge. The corner point keeps the edge's x and y but sits at z
  // = 140, a height that tells it apart from the floor point the lock moves to.
  FGloamCornerCandidate CornerOf(const FGloamTraversalEdge& _Edge) const {
    FGloamCornerCandidate Corner;
    Corner.Edge = _Edge;
    Corner.EdgeDirection = _Edge.GetDirection();
    Corner.CornerPoint = FVector(_Edge.Start.X, _Edge.Start.Y, 140.f);
    Corner.bFound = 1;
    return Corner;
  }
  // Enters the lock on the corner and ticks until the hero idles there.
  void EnterAndIdle() {
    // The candidate must be in the request before the action is asked for; without one, and
    // without a provider, the move ends in the pass it starts.
    Request->Candidate = CornerOf(Locked);
    ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
    // The bound of 120 frames, about 4 seconds, makes an approach that does not arrive fail at the
    // assertion below instead of looping forever.
    for (INT Frame = 0; Frame < 120 && !InState(FGloamCornerLockIdleState::StaticStateTypeId()); ++Frame) Tick();
    ASSERT_TRUE(InState(FGloamCornerLockIdleState::StaticStateTypeId()));
  }
  // Answers -1 when there is no mesh, which none of the expected animation values equals.
  INT AnimInt(const TCHAR* _Name) const {
    INT Value = -1;
    if (Hero->Mesh) Hero->Mesh->GetAnimVariableInt(FName(_Name), Value);
    return Value;
  }

  FTestLevelBuilder Level{TEXT("CornerLockMap")};
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* PC = nullptr;
  UGloam3CComponentManager* Manager = nullptr;
  FGloamCornerLockRequest* Request = nullptr;
  UGloam3CSettings_CornerLock* Settings = nullptr;
  UGloam3CSettings_CornerLock* SavedSettings = nullptr;
  AActor* Wall = nullptr;
  FGloamTraversalEdge Locked, RoundTheCorner, FarCorner, Pillar;
  // Read by both hooks at each call. Tests replace or empty it to decide which corners exist.
  std::vector<FGloamTraversalEdge> Edges;
  FHookRegistration Query, Find;
  USequence* Sequence = nullptr;
  UGloamSeqEvt_PeekStatus* PeekStatus = nullptr;
};

TEST_F(CornerLockTest, EnteringApproachesTheCornerIdlesThereAndTheStickPulledBackLeaves) {
  EXPECT_FALSE(IsHeroInCornerLockState(Hero));
  Request->Candidate = CornerOf(Locked);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
  Tick();
  EXPECT_TRUE(InState(FGloamCornerLockEnterState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInCornerLockState(Hero)) << "the hero's state query answers for the lock's sub-states";
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 1);
  EXPECT_TRUE(IsHeroInCornerLockOrPeekState(Hero));
  EXPECT_EQ(AnimInt(TEXT("CornerLock_eState")), 1);
  // The peek event waits for the idle state: no trigger during the approach, one on arrival and a
  // second on leaving.
  EXPECT_EQ(PeekStatus->TriggerCount, 0);
  EXPECT_NEAR(Request->TargetLocation.X, 100.f, 0.5f) << "the floor at the corner";
  // The corner point was given at z = 140, so a target at 0 shows that the height came from the
  // floor beneath it.
  EXPECT_NEAR(Request->TargetLocation.Z, 0.f, 0.5f);

  for (INT Frame = 0; Frame < 120 && !InState(FGloamCornerLockIdleState::StaticStateTypeId()); ++Frame) Tick();
  ASSERT_TRUE(InState(FGloamCornerLockIdleState::StaticStateTypeId()));
  EXPECT_TRUE(IsHeroInCornerLockState(Hero));
  EXPECT_EQ(AnimInt(TEXT("CornerLock_eState")), 2);
  EXPECT_EQ(PeekStatus->TriggerCount, 1);
  EXPECT_TRUE(PeekStatus->OutputLinks(0).bHasImpulse) << "peek start";
  EXPECT_NEAR(Hero->Location.X, 100.f, 0.5f) << "the blended move carried the hero to the spot";
  EXPECT_EQ(Manager->Controller->ViewLimits[3], Gloam3CDegreesToRotatorUnits(Settings->YawLimitA))
      << "a corner on the right: yaw -B..A";

  // A full pull back, well past the exit threshold. Leaving may take a few passes, so the loop
  // allows five.
  SetStick(0.f, -1.f);
  for (INT Frame = 0; Frame < 5 && InState(FGloamCornerLockState::StaticStateTypeId()); ++Frame) Tick();
  EXPECT_FALSE(InState(FGloamCornerLockState::StaticStateTypeId()));
  EXPECT_FALSE(IsHeroInCornerLockState(Hero));
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(PeekStatus->TriggerCount, 2);
  EXPECT_TRUE(PeekStatus->OutputLinks(1).bHasImpulse) << "peek end";
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);
  // The request outlives the move. A record left in it would pass for a locked corner on the next
  // entry.
  EXPECT_FALSE(Request->Locked.bFound) << "leaving empties the records";
}

// The action is accepted in both halves. What differs is whether a corner can be had: first
// neither the request nor a provider has one, then the provider hook supplies it.
TEST_F(CornerLockTest, WithoutACornerTheMoveEndsInThePassItStarts) {
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId()));
  EXPECT_EQ(Manager->Controller->CurrentMoveKind, 0);

  // Declared before Provider, which captures it by reference, so it is still alive when the
  // registration goes at the end of the test.
  FGloamCornerCandidate Proposed = CornerOf(Locked);
  FHookRegistration Provider = FGloamCornerLockProvider::Hook().Add([&](const AGloamPawn_Hero*, FGloamCornerCandidate& _Out) {
    _Out = Proposed;
    return true;
  });
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Enter"))));
  Tick();
  EXPECT_TRUE(InState(FGloamCornerLockEnterState::StaticStateTypeId())) << "the provider's corner";
}

// The stick's strength matters as much as its direction. Fully to the left asks for the long
// switch, which 1 of stamina allows and 0.2 does not at a cost of 0.5. At -0.7 the near corner is
// found even with no stamina, and -0.3 is too weak for either.
TEST_F(CornerLockTest, TheIdleStickExitsOrFindsTheSwitchItsDirectionAndStaminaAllow) {
  const struct {
    const char* Name;
    FLOAT X, Y;
    FLOAT Stamina;
    UBOOL bExit;
    INT Kind;
    FLOAT CornerY;
  } Cases[] = {
      {"pulled back past the threshold exits though a long switch lies that way", -1.f, -0.6f, 1.f, TRUE, 0, 0.f},
      {"pushed forward goes round the corner", 0.f, 0.9f, 1.f, FALSE, FGloamCornerLockRequest::SWITCH_Forward, 0.f},
      {"far along the wall with the stamina for it", -1.f, 0.f, 1.f, FALSE, FGloamCornerLockRequest::SWITCH_LongSide, -200.f},
      {"without the stamina no switch, and no short one either", -1.f, 0.f, 0.2f, FALSE, 0, 0.f},
      {"a short push takes the near corner", -0.7f, 0.f, 0.f, FALSE, FGloamCornerLockRequest::SWITCH_Side, 150.f},
      {"a weak push finds nothing", -0.3f, 0.f, 1.f, FALSE, 0, 0.f},
  };
  ASSERT_TRUE(Hero->mStaminaComponent);
  for (const auto& Case : Cases) {
    // Released before the restart, or the case before would already steer the new entry.
    SetStick(0.f, 0.f);
    Manager->Restart3CMachine(TRUE);
    Tick();
    EnterAndIdle();
    // Set once the hero idles, so the next tick's search sees exactly this amount.
    Hero->mStaminaComponent->SetStamina(Case.Stamina);
    SetStick(Case.X, Case.Y);
    Tick();
    // An exit may show as a request still pending or as an idle state already left, depending on
    // how far the pass got. Either one counts.
    EXPECT_EQ(Request->HasFlag(FGloamCornerLockRequest::CLF_ExitRequested) ||
                  !InState(FGloamCornerLockIdleState::StaticStateTypeId()),
              Case.bExit)
        << Case.Name;
    EXPECT_EQ(Request->SwitchKind, Case.Kind) << Case.Name;
    EXPECT_EQ((UBOOL)Request->SwitchCandidate.bFound, Case.Kind != 0) << Case.Name;
    // Where no switch is expected the table's CornerY is only filler, so the position is checked
    // for real switches alone.
    if (Case.Kind) {
      EXPECT_NEAR(Request->SwitchCandidate.CornerPoint.Y, Case.CornerY, 0.01f) << Case.Name;
    }
  }
}

TEST_F(CornerLockTest, SwitchingMovesTheLockToTheFoundCornerAndSpendsTheLongSwitchCost) {
  EnterAndIdle();
  // Being consumed does not mean that the hero moves: with no candidate the request is taken and
  // the lock goes on idling at the same corner.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Switch")))) << "consumed without a corner";
  Tick();
  EXPECT_TRUE(InState(FGloamCornerLockIdleState::StaticStateTypeId())) << "nothing to switch to";

  Hero->mStaminaComponent->SetEnabled(TRUE);
  Hero->mStaminaComponent->SetStamina(1.f);
  SetStick(-1.f, 0.f);
  // Finding and switching are separate steps. This tick only fills the switch candidate; the lock
  // moves when the action is requested.
  Tick();
  ASSERT_EQ(Request->SwitchKind, FGloamCornerLockRequest::SWITCH_LongSide);
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("CornerLock_Switch"))));
  Tick();
  EXPECT_TRUE(IsHeroInCornerLockVerticalPeekTransitionState(Hero));
  EXPECT_EQ(AnimInt(TEXT("CornerLock_eTransitionType")), FGloamCornerLockRequest::SWITCH_LongSide);
  // The long switch's cost, spent at the stamina's next tick.
  EXPECT_FLOAT_EQ(Hero->mStaminaComponent->mPendingCost, 0.5f);
  Hero->mStaminaComponent->Tick(1.f / 30.f);
  EXPECT_FLOAT_EQ(Hero->mStaminaComponent->GetStamina(), 0.5f);
  // The record changes as the transition begins, long before the hero has covered the 200 units,
  // and the used candidate is cleared with it.
  EXPECT_EQ(Request->Locked.CornerPoint.Y, -200.f);
  EXPECT_FALSE(Request->SwitchCandidate.bFound);
  // With the stick still pushed, the new corner's idle state would search again at once.
  SetStick(0.f, 0.f);
  for (INT Frame = 0; Frame < 200 && !InState(FGloamCornerLockIdleState::StaticStateTypeId()); ++Frame) Tick();
  ASSERT_TRUE(InState(FGloamCornerLockIdleState::StaticStateTypeId()));
  EXPECT_NEAR(Hero->Location.Y, -200.f, 0.5f);
}

// The limit itself is still inside: 15 units off keeps the lock and 15.5 ends it.
TEST_F(CornerLockTest, PushedMoreThanFifteenUnitsOffTheSpotEndsTheLock) {
  const struct {
    FLOAT Offset;
    UBOOL bStays;
  } Cases[] = {{15.f, TRUE}, {15.5f, FALSE}};
  for (const auto& Case : Cases) {
    Manager->Restart3CMachine(TRUE);
    Tick();
    EnterAndIdle();
    // Moves the hero along -x, straight away from the wall, so the offset is the full distance
    // from the spot.
    Hero->SetLocation(Hero->Location - FVector(Case.Offset, 0.f, 0.f));
    Tick();
    Tick();
    EXPECT_EQ(InState(FGloamCornerLockState::StaticStateTypeId()), Case.bStays) << Case.Offset;
  }
}

TEST_F(CornerLockTest, ThePeekEasesBackWithTheUnpeekTimeOnceTheStickIsReleased) {
  EnterAndIdle();
  // The cast is not checked by itself; the type id is compared on the next line, before the
  // state's fields are used.
  FGloamCornerLockIdleState* Idle = static_cast<FGloamCornerLockIdleState*>(Manager->StateMachine->GetTopState());
  ASSERT_EQ(Idle->GetStateTypeId(), FGloamCornerLockIdleState::StaticStateTypeId());
  // Puts the peek at its full amount by hand, with the stick at rest, so that the next tick has
  // something to ease back from.
  Idle->PeekAmount = 1.f;
  Settings->UnpeekBlendTime = 0.6f;
  Tick(0.1f);
  // The share taken off is 0.1 / (0.1 + 0.1) = 0.5, so a tick of 0.1 brings the target from 1 down
  // to 0.5.
  EXPECT_NEAR(Request->PeekController->mTarget, 1.f - 0.1f / (0.1f + 0.1f), 1e-5f);
}

TEST_F(CornerLockTest, TheCheckpointRecordFindsTheEdgeAgainOrRestoresNothing) {
  Request->Locked = CornerOf(Locked);
  // The edge in the list starts at z = 0. The 5 exists only in the saved record and shows below
  // whether the points came from the record or from the lookup.
  Request->Locked.Edge.Start.Z = 5.f;
  TArray<BYTE> Bytes;
  FObjectWriter Writer(Bytes);
  Request->SaveCheckpoint(Writer);
  // Clears the request, so whatever is found after loading must come from the bytes.
  Request->Reset();
  {
    FObjectReader Reader(Bytes);
    ASSERT_TRUE(Request->LoadCheckpoint(Reader));
  }
  EXPECT_EQ(Request->SavedSource, Wall);
  EXPECT_TRUE(Request->Candidate.bFound);
  EXPECT_EQ(Request->Candidate.CornerPoint, FVector(100, 0, 140));
  FGameStateTransition Transition;
  INT TypeId = 0;
  // Loading reads the record; this call looks the edge up again and chooses the state to start in.
  // The lock is chosen while the find hook knows the edge.
  Request->GetTransition(Transition, TypeId);
  EXPECT_EQ(TypeId, FGloamCornerLockState::StaticStateTypeId());
  EXPECT_EQ(Request->Candidate.Edge.Start.Z, 5.f) << "the saved points replace the found edge's";
  EXPECT_EQ(Request->Candidate.Edge.Normal, FVector(-1, 0, 0)) << "the rest is the found edge";

  // The same loaded record with the edge gone from the level. The lookup fails and the default
  // state is chosen instead of a lock without a corner.
  Edges.clear();
  Request->GetTransition(Transition, TypeId);
  EXPECT_EQ(TypeId, FGloam3CDefaultState::StaticStateTypeId()) << "an edge not found again: walking";

  TArray<BYTE> Short(Bytes);
  // Six bytes are cut from the end of a copy, so the reader runs out inside the record and the
  // load must report failure.
  Short.Remove(Short.Num() - 6, 6);
  FObjectReader ShortReader(Short);
  EXPECT_FALSE(Request->LoadCheckpoint(ShortReader)) << "a record cut short";
}

// Each case starts from a fresh idle lock. The consumed result tells whether the lock took the
// action, and the state after one pass tells what it did with it.
TEST_F(CornerLockTest, TheLocksInputsLeaveDashCrouchOrPassOnAndAHitEndsIt) {
  const struct {
    const TCHAR* Action;
    UBOOL bConsumed;
    INT StateAfter;
  } Cases[] = {
      {TEXT("Cancel"), TRUE, FGloamCornerLockExitState::StaticStateTypeId()},
      {TEXT("Dash"), TRUE, FGloam3CDashCompositeState::StaticStateTypeId()},
      {TEXT("Crouch_Enter"), TRUE, FGloamCornerLockIdleState::StaticStateTypeId()},
      // The ladder takes the action; with no ladder found its climb ends in the same pass.
      {TEXT("Ladder"), TRUE, FGloam3CDefaultState::StaticStateTypeId()},
      // A move not built here is left to the others.
      {TEXT("JumpDown"), FALSE, FGloamCornerLockIdleState::StaticStateTypeId()},
  };
  for (const auto& Case : Cases) {
    Manager->Restart3CMachine(TRUE);
    Tick();
    EnterAndIdle();
    // A dash with the stick pushed lasts beyond its first tick.
    const UBOOL bDash = FName(Case.Action) == FName(TEXT("Dash"));
    // Pushed after the hero idles, so it bears on the dash and not on the way in.
    if (bDash) PC->PlayerInput->aForward = 1.f;
    EXPECT_EQ(Manager->RequestAction(FName(Case.Action)), Case.bConsumed) << Case.Action;
    Tick();
    EXPECT_TRUE(InState(Case.StateAfter)) << Case.Action;
    PC->PlayerInput->aForward = 0.f;
    // Crouching leaves the lock's state as it was, so the state check alone would not show that
    // the action had any effect.
    if (FName(Case.Action) == FName(TEXT("Crouch_Enter"))) {
      EXPECT_TRUE(Hero->IsHeroCrouched()) << "the height adjustment crouches";
      EXPECT_TRUE(Manager->RequestAction(FName(TEXT("Crouch_Exit"))));
      Tick();
      EXPECT_FALSE(Hero->IsHeroCrouched()) << "and stands up again";
    }
  }

  Manager->Restart3CMachine(TRUE);
  Tick();
  EnterAndIdle();
  // The hit arrives as an event between two passes and not as an action, so there is no consumed
  // result to check. Two passes are given for the machine to be back in the default state.
  FGloam3CEvent_HitApplied Hit;
  Manager->SendEvent(Hit);
  Tick();
  Tick();
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << "a hit ends the lock";
}

TEST_F(CornerLockTest, TheExitCarriesTheHeroOutAlongTheOutwardVectorOverTheExitAnimation) {
  EnterAndIdle();
  Request->ExitAnimLength = 0.5f;
  Settings->ExitDistance = 40.f;
  // Standing 10 units off the corner's line in front of the wall.
  Hero->SetLocation(Hero->Location - FVector(10.f, 0.f, 0.f));
  // Cancel goes through the exit state, which moves the hero, and not directly to the default
  // state.
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Cancel"))));
  Tick();
  ASSERT_TRUE(InState(FGloamCornerLockExitState::StaticStateTypeId()));
  Tick(0.1f);
  // The hero is 10 units off and the animation lasts 0.5, so the speed is 20 along +y. The exit
  // distance of 40 would have given 80. Although the offset lies along x, the motion follows the
  // outward vector, hence 0 for X.
  EXPECT_NEAR(Manager->Controller->DesiredVelocity.Y, 10.f / 0.5f, 1e-3f) << "the distance to the exit segment over the time, outwards";
  EXPECT_NEAR(Manager->Controller->DesiredVelocity.X, 0.f, 1e-3f);
  // Ten ticks of 0.1 allow twice the animation's length, so an exit that does not end shows up as
  // a failed check.
  for (INT Frame = 0; Frame < 10 && InState(FGloamCornerLockState::StaticStateTypeId()); ++Frame) Tick(0.1f);
  EXPECT_TRUE(InState(FGloam3CDefaultState::StaticStateTypeId())) << "the exit ends with its time";
}

// Runs the same save and load twice, with the edge present and then absent, through the controller
// rather than through the request alone.
TEST_F(CornerLockTest, ACheckpointTakenInTheLockPutsTheHeroBackOnlyWhereTheEdgeIsFoundAgain) {
  for (const UBOOL bEdgeFound : {TRUE, FALSE}) {
    Manager->Restart3CMachine(TRUE);
    Tick();
    EnterAndIdle();
    TArray<BYTE> Bytes;
    FObjectWriter Writer(Bytes);
    Manager->Controller->SaveCurrentMove(Writer);
    // A load starts the machine afresh and reads the move before its first pass.
    Manager->Restart3CMachine(TRUE);
    // The list is emptied only after the save, and the copy restores it so that the other run can
    // enter the lock again.
    const std::vector<FGloamTraversalEdge> Kept = Edges;
    if (!bEdgeFound) Edges.clear();
    {
      FObjectReader Reader(Bytes);
      // Reading succeeds in both runs. Whether the edge still exists is settled later, when the
      // first pass picks the state.
      ASSERT_TRUE(Manager->Controller->LoadCurrentMove(Reader)) << bEdgeFound;
    }
    Tick();
    EXPECT_EQ(InState(FGloamCornerLockState::StaticStateTypeId()), bEdgeFound) << bEdgeFound;
    // A second pass shows that the outcome holds: the restored lock is not dropped again and the
    // walking hero does not slip back in.
    Tick();
    EXPECT_EQ(InState(FGloam3CDefaultState::StaticStateTypeId()), !bEdgeFound) << bEdgeFound << ": walking otherwise";
    Edges = Kept;
  }
}

// -- The corner search and the height -----------------------------------------------------------

TEST_F(CornerLockTest, TheForwardSearchWantsASharedEndAndAWallTurningAwayByMoreThanFortyFive) {
  Request->Locked = CornerOf(Locked);
  Request->TargetLocation = FVector(100, 0, 0);
  // Cosine and sine of 40 degrees. The normal built from them has a dot product of 0.766 with the
  // locked normal, above the 0.707 of 45 degrees, so the wall does not turn far enough. Round the
  // corner the product is 0.
  const FLOAT C40 = 0.76604444f, S40 = 0.64278761f;
  const struct {
    const char* Name;
    FGloamTraversalEdge Edge;
    UBOOL bFound;
  } Cases[] = {
      {"round the corner", RoundTheCorner, TRUE},
      {"turning by 40 degrees only", MakeCorner(100, 0, FVector(-C40, S40, 0), FVector(1, 0, 0), Wall, 1), FALSE},
      {"no shared end", MakeCorner(100, 30, FVector(0, 1, 0), FVector(1, 0, 0), Wall, 1), FALSE},
      {"shared end within the tolerance", MakeCorner(103, 0, FVector(0, 1, 0), FVector(1, 0, 0), Wall, 1), TRUE},
  };
  for (const auto& Case : Cases) {
    // The locked corner stays in the list beside the case's edge, so the search also has to pass
    // over the corner it starts from.
    Edges = {Locked, Case.Edge};
    // A new candidate for each case, so an earlier find cannot stand in for a missing one.
    FGloamCornerCandidate Found;
    FindCornerSwitchCandidate(*Request, Found, FVector(1, 0, 0), 150.f, TRUE);
    EXPECT_EQ((UBOOL)Found.bFound, Case.bFound) << Case.Name;
    if (Case.bFound) {
      EXPECT_EQ(Found.Edge.Normal, Case.Edge.Normal) << Case.Name;
    }
  }
}

TEST_F(CornerLockTest, TheSideSearchNeverReturnsTheLockedCornerOrOneSharingItsEnds) {
  Request->Locked = CornerOf(Locked);
  // Two units from the locked corner and with an index of its own. It can be ruled out by its
  // ends, not by being the same element.
  const FGloamTraversalEdge Sharing = MakeCorner(100, 2, FVector(-1, 0, 0), FVector(0, 1, 0), Wall, 5);
  Edges = {Locked, Sharing};
  FGloamCornerCandidate Found;
  FindCornerSwitchCandidate(*Request, Found, FVector(0, 1, 0), 400.f, FALSE);
  EXPECT_FALSE(Found.bFound);
  Edges = {Locked, Sharing, Pillar};
  // Adding the pillar, 150 units along the search direction and inside the radius of 400, shows
  // that the empty result above came from the exclusions and not from the search's direction or
  // range.
  FindCornerSwitchCandidate(*Request, Found, FVector(0, 1, 0), 400.f, FALSE);
  ASSERT_TRUE(Found.bFound);
  EXPECT_EQ(Found.CornerPoint.Y, 150.f);
  EXPECT_EQ(Found.Weight, 1.f);
  // The edge direction runs from the start on the floor to the top, so it points up.
  EXPECT_NEAR(Found.EdgeDirection.Z, 1.f, 1e-6f);
}

TEST_F(CornerLockTest, TheQueryScoresAlignmentHeightNearnessAndFacing) {
  FGloamEdgeQueryFilter Filter;
  FGloamTraversalEdgeQuery Query;
  Query.Centre = FVector(100, 0, 100);
  Query.Direction = FVector(0, 1, 0);
  Query.Radius = 400.f;
  Query.HalfHeight = 200.f;
  // Ahead, 150 away, the query's height within the edge, its face at right angles to the query.
  const FLOAT Score = ScoreCornerQueryEdge(Filter, Query, Pillar);
  // Alignment 1, height 1, nearness 1 - 150 / 400, facing (-cos 120 - 0) / (cos 30 - cos 120).
  const FLOAT Facing = 0.5f / (0.8660254f + 0.5f);
  // The total is 1 + 1 + 0.625 + 0.366, about 2.991. Each term is written out so that a changed
  // weight shows in the sum.
  EXPECT_NEAR(Score, 1.f + 1.f + (1.f - 150.f / 400.f) + Facing, 1e-5f);
  TArray<FGloamTraversalEdge> Ordered;
  QueryCornerEdges(Query, Filter, Ordered);
  // All four edges come back, including the one behind the query: a poor score moves an edge down
  // the order but does not remove it.
  ASSERT_EQ(Ordered.Num(), 4);
  EXPECT_EQ(Ordered(0).ElementIndex, 3) << "the corner ahead first";
  EXPECT_EQ(Ordered(1).ElementIndex, 0) << "then the nearest, facing across";
  EXPECT_EQ(Ordered(3).ElementIndex, 2) << "the corner behind the query last";
}

TEST_F(CornerLockTest, TheHeightKeepsItsClampedRequestWithoutAFreeRangeAndTakesABetterNearbyEdge) {
  ASSERT_TRUE(Hero->mHeadHeightComponent);
  Request->TargetLocation = FVector(100, 0, 0);
  // With a top of 0 the edge's start and end coincide, so it offers no height range for the eye.
  Request->Locked = CornerOf(MakeCorner(100, 0, FVector(-1, 0, 0), FVector(0, 1, 0), Wall, 0, 0.f));
  Edges = {Request->Locked.Edge};
  // Taken before the call, because the adjustment may change the hero's eye height.
  const FLOAT Before = Hero->GetDefaultEyeHeight();
  SetCornerLockHeight(*Request, FALSE, 0.2f);
  EXPECT_EQ(Request->Locked.Edge.End.Z, 0.f) << "nothing is switched";
  // A reference into the component's table, so it shows the new height after the second call below
  // as well.
  const UGloamHeadHeightComponent::FOverride& Override = Hero->mHeadHeightComponent->mOverrides[HEIGHTSOURCE_MoveState];
  EXPECT_TRUE(Override.Flags & 1u);
  EXPECT_EQ(Override.Height, Before) << "the requested height as it was";

  // A short corner 5 units off: its range replaces the locked one and bounds the eye.
  const FGloamTraversalEdge Short = MakeCorner(100, 5, FVector(-1, 0, 0), FVector(0, 1, 0), Wall, 7, 100.f);
  Edges = {Request->Locked.Edge, Short};
  // Both edges are offered now. The one with a real range wins and becomes the locked corner, as
  // its index 7 and its y of 5 show.
  SetCornerLockHeight(*Request, FALSE, 0.2f);
  EXPECT_EQ(Request->Locked.Edge.ElementIndex, 7);
  EXPECT_EQ(Request->Locked.CornerPoint.Y, 5.f);
  // The short corner ends at z = 100 and the hero's centre is 80 above the floor, which leaves at
  // most 20 for an eye height measured from the centre.
  EXPECT_LE(Override.Height, 100.f - 80.f) << "at most the short corner's top above the hero's centre";
  EXPECT_TRUE(Hero->IsHeroCrouched()) << "an eye that low crouches";
}

// -- The depth-of-field effect on a running game's effect manager -------------------------------

class CornerLockDepthOfFieldTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->PostProcessManagerWrapper);
    Effects = Game->PostProcessManagerWrapper->mEffectManager;
    // The request reaches the effects through the global getter. This makes sure that the manager
    // inspected by the tests is the same one.
    ASSERT_EQ(GetPostProcessEffectManager(), Effects);
    Settings = ConstructObject<UGloam3CSettings_CornerLock>(Level->GetPackage());
    FGloamHeroSettingsCache& Cache = FGloamHeroSettingsCache::Get();
    SavedSettings = Cache.CornerLock;
    Cache.CornerLock = Settings;
  }
  // The cache is put back before the base fixture takes the world down, so it does not go on
  // pointing at settings made in that level.
  void TearDown() override {
    FGloamHeroSettingsCache::Get().CornerLock = SavedSettings;
    FWorldLifeTest::TearDown();
  }
  // Advances the effect manager by exactly the given time, independent of any game tick. The
  // blended view is thrown away, as the tests look at the manager's entries.
  void Update(FLOAT _DeltaTime) {
    FPostProcessSettings View;
    Effects->Update(_DeltaTime, UObject::GetTransientPackage(), View);
  }
  // Bit 0 of _Flags decides whether the block is enabled, and 0 gives an effect that does not
  // start. The 42 is a marker that can be recognised in the manager's layer.
  UGloamCornerLockDepthOfField* MakeEffect(FLOAT _In, FLOAT _Out, DWORD _Flags) {
    UGloamCornerLockDepthOfField* Effect = ConstructObject<UGloamCornerLockDepthOfField>(Level->GetPackage());
    Effect->BlendInTime = _In;
    Effect->BlendOutTime = _Out;
    Effect->ParamFlags = _Flags;
    Effect->Params.Value1 = 42.f;
    return Effect;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  FGloamPostProcessEffectManager* Effects = nullptr;
  UGloam3CSettings_CornerLock* Settings = nullptr;
  UGloam3CSettings_CornerLock* SavedSettings = nullptr;
};

TEST_F(CornerLockDepthOfFieldTest, TheLookStatePicksTheEffectAndTheOtherOnesBlendOutEndsIt) {
  Settings->LockDepthOfField = MakeEffect(0.3f, 0.7f, 1);
  // A request on its own, with no hero or state machine behind it: the effect calls get by on the
  // settings cache and the manager.
  FGloamCornerLockRequest Request(nullptr, nullptr);
  Request.StartDepthOfField();
  ASSERT_GE(Request.DofHandle, 0);
  const FGloamPostProcessEffectEntry* Entry = Effects->FindEffect(Request.DofHandle);
  ASSERT_TRUE(Entry);
  EXPECT_EQ(Entry->mBlendInTime, 0.3f);
  EXPECT_EQ(Entry->mPriority, 722);
  EXPECT_STREQ(*Entry->mName, "DOFSimple");
  ASSERT_EQ(Effects->mDOFSimpleLayers.Num(), 1);
  EXPECT_EQ(Effects->mDOFSimpleLayers(0).mParams.Value1, 42.f);
  EXPECT_EQ(Effects->mDOFSimpleLayers(0).mParams.Flags & 1, 1u);

  // Looking round the corner: no look effect starts, and the lock's (the other look state's) ends
  // over its own blend-out time.
  Update(0.35f);
  // Kept aside because the next start sets the request's handle to -1 while the old effect is
  // still blending out under this one.
  const INT Handle = Request.DofHandle;
  Request.Flags |= FGloamCornerLockRequest::CLF_LookingAround;
  Request.StartDepthOfField();
  EXPECT_EQ(Request.DofHandle, -1) << "no effect for the look";
  Entry = Effects->FindEffect(Handle);
  ASSERT_TRUE(Entry);
  EXPECT_NE(Entry->mState, EGloamPostProcessEffectState::BlendingOut) << "until the next update";
  Update(0.05f);
  EXPECT_EQ(Entry->mState, EGloamPostProcessEffectState::BlendingOut);
  // The blend-out lasts 0.7. Together with the 0.05 before, 0.65 has passed and the effect is
  // still there; another 0.1 goes beyond the end.
  Update(0.6f);
  EXPECT_TRUE(Effects->HasEffect(Handle)) << "still blending out";
  Update(0.1f);
  EXPECT_FALSE(Effects->HasEffect(Handle));

  // A disabled block starts nothing.
  Settings->PeekLookDepthOfField = MakeEffect(0.1f, 0.2f, 0);
  // The looking flag is still set, so the look effect is the one chosen, and its cleared enable
  // bit keeps the handle at -1.
  Request.StartDepthOfField();
  EXPECT_EQ(Request.DofHandle, -1);

  // Without the other object the removal takes 0.5 s.
  Settings->PeekLookDepthOfField = nullptr;
  Request.Flags &= ~FGloamCornerLockRequest::CLF_LookingAround;
  Request.StartDepthOfField();
  // With the looking flag cleared the lock's own effect starts again. The handle is copied before
  // the stop so that the effect can still be looked up.
  const INT Lock = Request.DofHandle;
  ASSERT_GE(Lock, 0);
  Update(0.35f);
  Request.StopDepthOfField();
  // After 0.45 the effect is still present and after 0.55 it is gone, which fits 0.5 and rules out
  // the effect's own 0.7.
  Update(0.45f);
  EXPECT_TRUE(Effects->HasEffect(Lock));
  Update(0.1f);
  EXPECT_FALSE(Effects->HasEffect(Lock));
}
