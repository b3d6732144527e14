// The involved alert: the position search around the NPC (sectors, tries, fallback), its look about
// through the orient request, the choice of its next activity, when it may end, and the barks it
// takes for the NPC.
#include "Behaviors/GloamAIBehaviorInvolvedAlert.h"
#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GameLevelTestSupport.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamBarkParams.h"
#include "GloamCustomAction.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "KynapseBot.h"
#include "TestMapSupport.h"
#include "KynapseEngine.h"
#include "UnClassBuilder.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "Waypoint.h"

#include <gtest/gtest.h>

#include <cmath>

// Its navigation rays are all free or all blocked; it keeps where each one went.
class AInvolvedAlertTestNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(AInvolvedAlertTestNPC, AGloamPawn_NPC, 0, GloamAIBehaviorInvolvedAlertTest)

public:
  NOT_REFLECTED UBOOL mbRaysFree = FALSE;
  NOT_REFLECTED mutable TArray<FVector> mRayEnds;
  UBOOL NavRaycast(const FVector& _From, const FVector& _To, FVector& _OutReached) const override {
    mRayEnds.AddItem(_To);
    _OutReached = mbRaysFree ? _To : _From;
    return mbRaysFree;
  }
  // The sector (0 to 7, clockwise from its facing) a ray end lies in.
  INT SectorOf(const FVector& _End) const {
    const FLOAT Degrees = (_End - Location).Rotation().Yaw * 360.f / 65536.f - Rotation.Yaw * 360.f / 65536.f;
    return ((INT)std::lround(Degrees / 45.f) % 8 + 8) % 8;
  }
};
IMPLEMENT_CLASS(AInvolvedAlertTestNPC) {}

namespace {

constexpr FLOAT Frame = 0.1f;

class GloamAIBehaviorInvolvedAlertTest : public FGameLevelTest {
protected:
  GloamAIBehaviorInvolvedAlertTest() : FGameLevelTest(TEXT("InvolvedAlertMap")) {}

  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamAIBehaviorInvolvedAlertTest"),
                                         [](FNativePackageContents& P) { P.Class<AInvolvedAlertTestNPC>(); });
    StartGameLevel();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(Game->AIManager);
    Pawn = Cast<AInvolvedAlertTestNPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None,
                                                       AInvolvedAlertTestNPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
    ASSERT_TRUE(Pawn);
    Pawn->SetRotation(FRotator(0, 16384, 0));
    Pawn->EnsureAnimComponent();
    Pawn->mInvolvedAnimation = ConstructObject<UGloamCustomAction>(Pawn);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_TRUE(Controller);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    appSrand(7);
  }

  UGloamAIBehaviorInvolvedAlert* Make() {
    auto* Involved = Cast<UGloamAIBehaviorInvolvedAlert>(ConstructPooledObject(Pawn, UGloamAIBehaviorInvolvedAlert::StaticClass()));
    if (Involved) Involved->Init(Controller);
    return Involved;
  }
  UGloamAIBehaviorInvolvedAlert* Run() {
    UGloamAIBehaviorInvolvedAlert* Involved = Make();
    if (!Involved) return nullptr;
    Manager->StartBehavior(Involved);
    Manager->Update(Frame);
    return Involved;
  }
  // The state the machine goes to next (its current one when nothing is asked).
  static INT NextState(const UGloamAIBehaviorInvolvedAlert* _Involved) {
    const UGloamFSM* Machine = _Involved->mStateMachine;
    return Machine->mNextState != Machine->mCurrentState ? Machine->mNextState : Machine->mCurrentState;
  }

  AInvolvedAlertTestNPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

// Every ray blocked: the look about spends its 4 tries on the four short turns and gives up (no
// fallback); the walk's search spends 7 on all but straight behind, then tries behind once more.
TEST_F(GloamAIBehaviorInvolvedAlertTest, ABlockedSearchSpendsItsTriesOnTheAllowedSectorsThenTheFallback) {
  for (UINT Seed = 1; Seed <= 20; ++Seed) {
    appSrand(Seed);
    Pawn->mRayEnds.Empty();
    const FVector Look = FindRandomNavigablePositionAround(Pawn, {0, 3, 4, 5}, 150.f, 50.f, 0.f, 4, -1);
    EXPECT_EQ(Look, FVector(0, 0, 0)) << Seed;
    ASSERT_EQ(Pawn->mRayEnds.Num(), 4) << Seed;
    TArray<INT> Seen;
    for (const FVector& End : Pawn->mRayEnds) {
      const INT Sector = Pawn->SectorOf(End);
      EXPECT_TRUE(Sector == 1 || Sector == 2 || Sector == 6 || Sector == 7) << Seed << ": sector " << Sector;
      EXPECT_EQ(Seen.FindItemIndex(Sector), INDEX_NONE) << Seed << ": sector " << Sector << " twice";
      Seen.AddItem(Sector);
      EXPECT_NEAR(FDist2D(Pawn->Location, End), 150.f, 0.5f);
    }

    Pawn->mRayEnds.Empty();
    const FVector Spot = FindRandomNavigablePositionAround(Pawn, {4}, 400.f, 200.f, 300.f, 7, 4);
    EXPECT_EQ(Spot, FVector(0, 0, 0)) << Seed;
    ASSERT_EQ(Pawn->mRayEnds.Num(), 8) << Seed;
    for (INT i = 0; i < 7; ++i) EXPECT_NE(Pawn->SectorOf(Pawn->mRayEnds(i)), 4) << Seed;
    EXPECT_EQ(Pawn->SectorOf(Pawn->mRayEnds(7)), 4) << Seed << ": the fallback";
  }
  EXPECT_EQ(FindRandomNavigablePositionAround(nullptr, {}, 150.f, 50.f, 0.f, 4, -1), FVector(0, 0, 0));
}

TEST_F(GloamAIBehaviorInvolvedAlertTest, AFreeLookAboutIsAShortTurnToEitherSideWithinItsRadius) {
  Pawn->mbRaysFree = TRUE;
  for (UINT Seed = 1; Seed <= 20; ++Seed) {
    appSrand(Seed);
    const FVector Look = FindRandomNavigablePositionAround(Pawn, {0, 3, 4, 5}, 150.f, 50.f, 0.f, 4, -1);
    const INT Sector = Pawn->SectorOf(Look);
    EXPECT_TRUE(Sector == 1 || Sector == 2 || Sector == 6 || Sector == 7) << Seed << ": sector " << Sector;
    const FLOAT Distance = FDist2D(Pawn->Location, Look);
    EXPECT_GE(Distance, 50.f) << Seed;
    EXPECT_LE(Distance, 150.f) << Seed;
  }
}

// The look about turns the NPC through its orient request, played by a pawn action request; once
// that is over the next decision plays the animation.
TEST_F(GloamAIBehaviorInvolvedAlertTest, TheLookAboutOrientsTheNPCAndAnAnimationFollows) {
  Pawn->mbRaysFree = TRUE;
  UGloamAIBehaviorInvolvedAlert* Involved = Run();
  ASSERT_TRUE(Involved);
  ASSERT_EQ(Involved->GetState(), UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_LookAround);
  UGloamPawnARAnimActionRequest* Request = Involved->mLookAroundRequest;
  ASSERT_TRUE(Request);
  FGloamNPCOrientRequest* Orient = NPCAnimGetOrientRequest(Pawn->mAnimComponent);
  ASSERT_EQ(Request->mOrientRequest, Orient);
  EXPECT_EQ(Orient->mTurn.mTargetPoint, Involved->mLookAroundTarget);
  EXPECT_EQ(Orient->mTurn.mHandlerFlags & 0x2Fu, 0xFu) << "bits 0 to 3 set, bit 5 clear";
  EXPECT_FLOAT_EQ(Orient->mTurn.mAngleTolerance, 2.746582f);
  EXPECT_FALSE(Involved->IsLookAroundDone()) << "still queued";

  Pawn->UpdateActionRequests(Frame);
  EXPECT_TRUE(Orient->IsActive()) << "started with the request";
  EXPECT_FALSE(Involved->IsLookAroundDone());
  StopNPCAnimRequest(Pawn->mAnimComponent, *Orient);
  EXPECT_TRUE(Involved->IsLookAroundDone());
  Manager->Update(Frame);
  EXPECT_EQ(Involved->mLastActivity, UGloamAIBehaviorInvolvedAlert::INVOLVEDACTIVITY_LookAround);
  EXPECT_EQ(Involved->GetState(), UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_PlayAnimation);
  ASSERT_TRUE(Involved->mPlayAnimBehavior);
  EXPECT_EQ(Involved->mPlayAnimBehavior->mAnimation, Pawn->mInvolvedAnimation);
  EXPECT_TRUE(Request->IsEnded()) << "left with the look about";
}

TEST_F(GloamAIBehaviorInvolvedAlertTest, ALookAboutWithEverySectorBlockedPlaysTheAnimation) {
  UGloamAIBehaviorInvolvedAlert* Involved = Run();
  ASSERT_TRUE(Involved);
  EXPECT_EQ(Pawn->mRayEnds.Num(), 4);
  EXPECT_EQ(Involved->mLookAroundRequest, nullptr);
  EXPECT_EQ(Involved->GetState(), UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_PlayAnimation);
  EXPECT_TRUE(Involved->mPlayAnimBehavior);
  EXPECT_EQ(Involved->mAnimationCount, 1);
}

// After an animation, chance picks another only while fewer than two ran in a row; else it looks
// about (the walk's search finds nothing here: no waypoint, every ray blocked).
TEST_F(GloamAIBehaviorInvolvedAlertTest, AnAnimationIsChosenAtMostTwiceRunning) {
  UGloamAIBehaviorInvolvedAlert* Involved = Make();
  ASSERT_TRUE(Involved);
  for (const INT Count : {0, 1, 2, 3}) {
    INT Animations = 0;
    for (UINT Seed = 1; Seed <= 40; ++Seed) {
      appSrand(Seed);
      Involved->mStateMachine->mNextState = Involved->mStateMachine->mCurrentState = UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_Decide;
      Involved->mLastActivity = UGloamAIBehaviorInvolvedAlert::INVOLVEDACTIVITY_Animation;
      Involved->mAnimationCount = Count;
      Involved->mDecisionTimer = 5.f;
      Involved->UpdateFSM(0, UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_Decide, 0.f);
      const INT Next = NextState(Involved);
      EXPECT_TRUE(Next == UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_PlayAnimation ||
                  Next == UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_LookAround)
          << Count << " " << Seed << ": " << Next;
      if (Next == UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_PlayAnimation) ++Animations;
    }
    if (Count >= 2) {
      EXPECT_EQ(Animations, 0) << "after " << Count << " in a row";
    } else {
      EXPECT_GT(Animations, 0) << "after " << Count;
      EXPECT_LT(Animations, 40) << "after " << Count;
    }
  }
}

// An expired decision ends the behaviour once the AI manager has a waypoint for the NPC to leave
// the alert for: the next one worth clearing from its own. The manager's reset expires it at once.
TEST_F(GloamAIBehaviorInvolvedAlertTest, TheManagersResetLetsTheNextDecisionEndItWhenThereIsAWaypointToClear) {
  constexpr INT RoomId = 0x00020304;
  auto* Room = Level.Spawn<AGloamKynapseRoom>(FVector(0, 0, 100));
  ASSERT_TRUE(Room);
  Room->mRoomId = RoomId;
  Room->mActors.AddItem(Pawn);
  GetSpatializationRegistry().Rebuild(GWorld);
  auto* Current = Level.Spawn<AWaypointInvestigation>(FVector(0, 0, 100));
  auto* Next = Level.Spawn<AWaypointInvestigation>(FVector(300, 0, 100));
  ASSERT_TRUE(Current && Next);
  Current->mRoomID = Next->mRoomID = RoomId;
  Current->mNextWaypoints.AddItem(Next);
  Next->mPreviousWaypoints.AddItem(Current);
  Next->mInvestigationKind = 1;
  Pawn->mCurrentWaypoint = Current;
  for (const UBOOL bWorthClearing : {FALSE, TRUE}) {
    Next->mInterest = bWorthClearing ? 0.5f : 0.f;
    UGloamAIBehaviorInvolvedAlert* Involved = Make();
    ASSERT_TRUE(Involved);
    Involved->mDecisionTimer = 5.f;
    Involved->mLastActivity = UGloamAIBehaviorInvolvedAlert::INVOLVEDACTIVITY_LookAround;
    Involved->HandleInterrupt();
    EXPECT_EQ(Involved->mDecisionTimer, 0.f);
    Involved->UpdateFSM(0, UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_Decide, 0.f);
    EXPECT_EQ(NextState(Involved), bWorthClearing ? UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_Completed
                                                  : UGloamAIBehaviorInvolvedAlert::INVOLVEDALERT_PlayAnimation)
        << "worth clearing " << bWorthClearing;
  }
}

// Only a set copied for this NPC from another's bark is taken; kind 6 says the stored bark again
// and, with none stored, is refused rather than submitting nothing.
TEST_F(GloamAIBehaviorInvolvedAlertTest, TheBarkSetsItTakes) {
  UGloamAIBehaviorInvolvedAlert* Involved = Make();
  ASSERT_TRUE(Involved);
  auto Copied = [](BYTE _Kind) {
    FGloamBarkParams Heard;
    Heard.FeedbackType = _Kind;
    FGloamBarkParams Params;
    Params.CopyForNPC(Heard, 0);
    return Params;
  };
  FGloamBarkParams Opening = Copied(3);
  Opening.ExchangeRole = 1;
  EXPECT_FALSE(Involved->TryHandleBark(Opening)) << "not an answer";
  FGloamBarkParams Plain;
  Plain.FeedbackType = 3;
  Plain.ExchangeRole = 2;
  EXPECT_FALSE(Involved->TryHandleBark(Plain)) << "not copied for an NPC";
  EXPECT_FALSE(Involved->TryHandleBark(Copied(0))) << "no kind";
  EXPECT_EQ(Involved->mBarkRequest, nullptr);
  EXPECT_FALSE(Involved->TryHandleBark(Copied(6))) << "nothing stored to say again";
  EXPECT_EQ(Involved->mBarkRequest, nullptr);

  ASSERT_TRUE(Involved->TryHandleBark(Copied(3)));
  auto* Stored = Cast<UGloamAIBarkRequest>(Involved->mBarkRequest);
  ASSERT_TRUE(Stored);
  EXPECT_EQ(Stored->Params.FeedbackType, 3);
  EXPECT_EQ(Stored->Params.VariantFlag, 0) << "no disturbance: the variant flag is false";
  EXPECT_EQ(Stored->Params.TimingType, 1) << "asked for by the behaviour";
  EXPECT_TRUE(Involved->TryHandleBark(Copied(6)));
  EXPECT_EQ(Involved->mBarkRequest, Stored) << "the stored bark said again";
}

}  // namespace

namespace {

// The free waypoint nearby, on the built-in map's chain of three investigation waypoints (250 units
// apart) with its bot guard standing on the first: along the links within 400 units, the first
// farther than 200 units, free, usable (on the navigation data) and with no other NPC within 300.
TEST(GloamAIBehaviorInvolvedAlertMapTest, TheFreeWaypointNearbySkipsNearTakenAndCrowdedOnes) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_NE(Navigation, nullptr);
  if (!Navigation->GetKitWorld()) Navigation->CreateKitWorld();
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 20.f);
  AWaypointInvestigation* First = Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  AWaypointInvestigation* Mid = Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypointMid"));
  auto* Walker = Map.Level.FindActor<AGloamPawn_NPC>(TEXT("TestWalker"));
  ASSERT_TRUE(First && Mid && Walker && Walker->GetKynapseBot());
  Walker->SetLocation(FVector(First->Location.X, First->Location.Y, Walker->Location.Z));
  Walker->mCurrentWaypoint = First;
  EXPECT_EQ(FindFreeWaypointNearby(Walker, 400.f, 200.f), Mid) << "its own is too near, the last beyond 400 along the links";

  APawn* Other = Map.Level.SpawnPawn(FVector(Mid->Location.X, Mid->Location.Y + 200.f, 100.f), 30.f, 80.f, NAME_None,
                                     AGloamPawn_NPC::StaticClass());
  ASSERT_TRUE(Other);
  AGloamKynapseRoom* Room = GetRoomByID(Mid->mRoomID);
  ASSERT_TRUE(Room);
  Room->mActors.AddUniqueItem(Other);
  EXPECT_EQ(FindFreeWaypointNearby(Walker, 400.f, 200.f), nullptr) << "another NPC 200 units from it";
  ASSERT_TRUE(Map.Level.GetWorld()->DestroyActor(Other));
  Mid->Reserve(Walker);
  EXPECT_EQ(FindFreeWaypointNearby(Walker, 400.f, 200.f), nullptr) << "reserved";
  Mid->Release();
  Walker->mCurrentWaypoint = nullptr;
  EXPECT_EQ(FindFreeWaypointNearby(Walker, 400.f, 200.f), nullptr) << "without a waypoint of its own";
}

}  // namespace
