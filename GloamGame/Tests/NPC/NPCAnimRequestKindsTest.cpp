// The animation request kinds the runner plays: their start tests, what they write for the tree,
// how notifications end them, and the runner's early end that reaches only the current kind.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamSkeletalMeshComponent.h"
#include "UnAnimBlackboard.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

namespace {

// Takes the place of a real request in a runner slot and counts the two callbacks apart. Neither
// override calls its base, so a callback changes nothing but its counter, and a test can tell an
// early end from a plain notification.
class FEarlyEndRecorder : public FGloamNPCAnimRecordRequest {
public:
  using FGloamNPCAnimRecordRequest::FGloamNPCAnimRecordRequest;
  void OnEarlyEnd(FLOAT) override { ++EarlyEnds; }
  void OnAnimNotify(FLOAT, FName) override { ++Notifies; }
  INT EarlyEnds = 0;
  INT Notifies = 0;
};

// Links a spawned NPC and an animation component by hand and steps the runner through
// Runner().Update(), never through the component's own tick. One Update call is therefore one
// frame, which the tests that count frames depend on.
class NPCAnimRequestKindsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // Yaw 0 makes +X the facing. The investigation test needs this, because its expected angles
    // are measured from that facing.
    NPC->SetRotation(FRotator(0, 0, 0));
    // The cast gives null for a missing mesh and for a mesh of another class, so both end up with
    // a mesh of the game's own class.
    if (!Cast<UGloamSkeletalMeshComponent>(NPC->Mesh)) {
      NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
      NPC->AttachComponent(NPC->Mesh);
    }
    Component = ConstructObject<UGloamNPCAnimComponent>(NPC);
    NPC->AttachComponent(Component);
    // The link has to be made in both directions: the pawn finds the component through
    // mAnimComponent, the component finds the pawn through mOwnerPawn.
    NPC->mAnimComponent = Component;
    Component->mOwnerPawn = NPC;
  }

  FGloamNPCAnimRequestRunner& Runner() { return Component->GetRequestRunner(); }

  FLOAT ReadInputFloat(const TCHAR* _Name) {
    // Starts at -1, a value no test expects, so a read that leaves it untouched fails the
    // comparison.
    FLOAT Value = -1.f;
    NPC->GetAnimationInputBlackboard()->Read(GetAnimInputKey(FName(_Name)), &Value, sizeof(Value));
    return Value;
  }
  // Finds the entry first and copies just its leading four bytes, so it also works on entries
  // larger than one word; an entry must hold at least four. A name that is not in the table reads
  // as 0, and a test for a set bit then fails.
  DWORD ReadInputFlags(const TCHAR* _Name) {
    FAnimBlackboard* Table = NPC->GetAnimationInputBlackboard();
    const INT Index = Table->FindEntry(GetAnimInputKey(FName(_Name)));
    if (Index == INDEX_NONE) return 0;
    DWORD Flags = 0;
    memcpy(&Flags, Table->GetData(Table->GetEntry(Index).Offset), sizeof(Flags));
    return Flags;
  }

  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Component = nullptr;
};

// Stance 3 and both prop flags agree with the pawn at first, so there is nothing to play. The
// second half changes slot 0 alone, which shows that one differing flag is enough even with an
// equal stance.
TEST_F(NPCAnimRequestKindsTest, AStanceTheNPCAlreadyHasEndsWithoutChangingAnything) {
  NPC->mStance = 3;
  NPC->mPropInHand[0] = 1;
  NPC->mPropInHand[1] = 0;
  FGloamNPCStanceRequest& Stance = *NPCAnimGetStanceRequest(Component);
  Stance.mStance = 3;
  Stance.mbProp0Out = TRUE;
  Stance.mbProp1Out = FALSE;
  Component->mRequestFlags = 0;
  RunNPCAnimRequest(Component, Stance);
  EXPECT_EQ(Stance.mState, NPCANIMREQ_Idle);
  EXPECT_EQ(Component->mCurrentRequestKind, NPCANIMKIND_None);
  EXPECT_EQ(Component->mRequestFlags, 0u) << "the NPC's flags are not copied";
  EXPECT_EQ(NPC->mPropInHand[0], 1);

  // A flag that differs is a transition: the draw of slot 0 is code 1 and the tree shows kind 1.
  NPC->mPropInHand[0] = 0;
  Component->mCurrentRequestKind = NPCANIMKIND_None;
  RunNPCAnimRequest(Component, Stance);
  EXPECT_EQ(Component->mStanceTransition, 1);
  EXPECT_EQ(Component->mCurrentRequestKind, NPCANIMKIND_Stance);
}

// The NPC stands at (0, 0, 100) and the segment runs along X at Y 41, so it is exactly 41 away.
// Neither the run nor an Update may start the request from there.
TEST_F(NPCAnimRequestKindsTest, ASegmentRequestWaitsAt41UnitsAndStartsWithin40) {
  FGloamNPCSegmentRequest& Segment = Runner().mSegment;
  Segment.mSegmentStart = FVector(-100, 41, 100);
  Segment.mSegmentEnd = FVector(100, 41, 100);
  Segment.mValue = 7;
  RunNPCAnimRequest(Component, Segment);
  EXPECT_EQ(Segment.mState, NPCANIMREQ_Starting);
  Runner().Update(0.1f);
  EXPECT_EQ(Segment.mState, NPCANIMREQ_Starting);
  // Beyond an end it does not project onto the segment, however near.
  NPC->SetLocation(FVector(101, 41, 100));
  // The NPC is now on the segment's line but 1 unit past its end: measured along the 200 units it
  // stands at 201 / 200 = 1.005, outside the range 0 to 1.
  Runner().Update(0.1f);
  EXPECT_EQ(Segment.mState, NPCANIMREQ_Starting);
  // 41 - 1.5 leaves 39.5 units to the segment, and X 0 projects onto its middle, so both
  // conditions hold.
  NPC->SetLocation(FVector(0, 1.5f, 100));
  Runner().Update(0.1f);
  EXPECT_EQ(Segment.mState, NPCANIMREQ_Running);
  EXPECT_NE(Component->mRequestFlags & UGloamNPCAnimComponent::REQFLAG_Segment, 0u);
  // The value is checked one frame after the start; the Update that starts the request is not
  // required to have written it.
  Runner().Update(0.1f);
  EXPECT_EQ(NPC->mSegmentValue, 7);
  // Stopped, it is reset at once and its flag is gone.
  StopNPCAnimRequest(Component, Segment);
  EXPECT_EQ(Segment.mState, NPCANIMREQ_Idle);
  EXPECT_EQ(Component->mRequestFlags & UGloamNPCAnimComponent::REQFLAG_Segment, 0u);
}

TEST_F(NPCAnimRequestKindsTest, AReactionWritesItsFieldsHoldsTheBodyAndAPausedOneIsResetOnItsThirdFrame) {
  FGloamNPCReactionRequest& Reaction = *NPCAnimGetReactionRequest(Component);
  EXPECT_EQ(Reaction.mPlayRate, 1.f);
  Reaction.mAngle = 0.5f;
  Reaction.mKind = 4;
  Reaction.mPlayRate = 1.5f;
  Reaction.mStartTime = 0.25f;
  // Set before the run because starting the request is what copies the stance into
  // ReactionInitialStance; no Update comes between the run and the check.
  NPC->mStance = 2;
  RunNPCAnimRequest(Component, Reaction);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Running);
  EXPECT_EQ(Component->mCurrentRequestKind, NPCANIMKIND_Reaction);
  EXPECT_EQ(Component->mTreeValues.ReactionAngle, 0.5f);
  EXPECT_EQ(Component->mTreeValues.ReactionType, 4);
  EXPECT_EQ(Component->mTreeValues.ReactionInitialStance, 2);
  EXPECT_EQ(ReadInputFloat(TEXT("//Reaction/PlayRate")), 1.5f);
  EXPECT_EQ(ReadInputFloat(TEXT("//Reaction/StartTime")), 0.25f);
  EXPECT_EQ(ReadInputFlags(TEXT("//ReactionRoot")) & 1u, 1u);
  // Update returns the body parts that requests hold in this frame. A running reaction holds both
  // halves, while a paused or ending one gives them back and the result is 0.
  EXPECT_EQ(Runner().Update(0.1f), (DWORD)(NPCANIMBODY_Upper | NPCANIMBODY_Lower));

  StopNPCAnimRequest(Component, Reaction);
  ASSERT_EQ(Reaction.mState, NPCANIMREQ_Paused);
  // This is the first paused frame. Unlike the segment request, a stopped reaction is not reset at
  // once but lingers, so the number of Update calls from here on matters.
  EXPECT_EQ(Runner().Update(0.1f), 0u);
  Runner().Update(0.1f);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Paused) << "second paused frame";
  Runner().Update(0.1f);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Idle) << "third paused frame";

  // The early end lets it play out (ending), the anim end ends it.
  RunNPCAnimRequest(Component, Reaction);
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestEarlyAnimEnd());
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Ending);
  EXPECT_EQ(Runner().Update(0.1f), 0u);
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Ending) << "an ending request counts as idle for notifications";
}

TEST_F(NPCAnimRequestKindsTest, TheEarlyEndReachesOnlyTheCurrentKindThroughOnEarlyEnd) {
  FEarlyEndRecorder LookAt(NPCANIMKIND_LookAt);
  FEarlyEndRecorder Aiming(NPCANIMKIND_Aiming);
  // Both count as running, so the current kind is the one difference between them that can decide
  // who gets the early end.
  LookAt.mState = Aiming.mState = NPCANIMREQ_Running;
  Runner().mSlots[NPCANIMKIND_LookAt] = &LookAt;
  Runner().mSlots[NPCANIMKIND_Aiming] = &Aiming;
  Component->mCurrentRequestKind = NPCANIMKIND_Aiming;
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestEarlyAnimEnd());
  EXPECT_EQ(LookAt.EarlyEnds, 0);
  EXPECT_EQ(Aiming.EarlyEnds, 1);
  EXPECT_EQ(LookAt.Notifies, 1);
  EXPECT_EQ(Aiming.Notifies, 1);
  // Another notification: no early end for anyone.
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Aiming.EarlyEnds, 1);
  // The recorders live on this test's stack, while the runner belongs to the component and
  // outlives them. Its own requests go back into the slots so that teardown finds no dangling
  // pointers.
  Runner().mSlots[NPCANIMKIND_LookAt] = &Runner().mLookAt;
  Runner().mSlots[NPCANIMKIND_Aiming] = &Runner().mAiming;
}

TEST_F(NPCAnimRequestKindsTest, AnInvestigationTurnsTowardItsPointThenBackOrStops) {
  FGloamNPCInvestigationRequest& Investigation = *NPCAnimGetInvestigationRequest(Component);
  // It waits for the NPC to stand (navigation animation 0 or 4) unless told not to wait.
  Component->mNavAnimState = 1;
  // Seen from (0, 0, 100) the point lies in direction (0, -100, 0), and atan2(-100, 0) is
  // -HALF_PI.
  Investigation.mTargetPoint = FVector(0, -100, 100);
  Investigation.mVariant = 2;
  RunNPCAnimRequest(Component, Investigation);
  EXPECT_EQ(Investigation.mState, NPCANIMREQ_Starting);
  Component->mNavAnimState = 4;
  Runner().Update(0.1f);
  ASSERT_EQ(Investigation.mState, NPCANIMREQ_Running);
  // To the left (negative Y with yaw 0): a quarter turn, negative.
  EXPECT_NEAR(Component->mTreeValues.InvestigationAngle, -HALF_PI, 1e-5f);
  EXPECT_EQ(Component->mTreeValues.InvestigationType, 2);
  // The first animation end only moves the request on to its turned phase. It stays there,
  // running, until an end mode is chosen.
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Component->mTreeValues.InvestigationState, FGloamNPCInvestigationRequest::PHASE_Turned);
  Runner().Update(0.1f);
  EXPECT_EQ(Investigation.mState, NPCANIMREQ_Running) << "no end mode yet";

  // Turn back: toward the facing it started with, from where it turned to.
  NPC->SetRotation(FRotator(0, -16384, 0));
  Investigation.mEndMode = FGloamNPCInvestigationRequest::ENDMODE_TurnBack;
  Runner().Update(0.1f);
  EXPECT_EQ(Component->mTreeValues.InvestigationState, FGloamNPCInvestigationRequest::PHASE_TurningBack);
  EXPECT_NEAR(Component->mTreeValues.InvestigationAngle, HALF_PI, 1e-3f);
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Investigation.mState, NPCANIMREQ_Paused);

  // Stop: from the turned phase it pauses.
  Investigation.Reset();
  Investigation.mStartFlags = NPCANIMSTART_NoWait;
  // The same navigation state that kept the first run waiting, so only the start flag can explain
  // that this one runs at once.
  Component->mNavAnimState = 1;
  RunNPCAnimRequest(Component, Investigation);
  ASSERT_EQ(Investigation.mState, NPCANIMREQ_Running);
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  Investigation.mEndMode = FGloamNPCInvestigationRequest::ENDMODE_Stop;
  Runner().Update(0.1f);
  EXPECT_EQ(Investigation.mState, NPCANIMREQ_Paused);
}

TEST_F(NPCAnimRequestKindsTest, ADamageRequestWithTheHurtOptionWaitsInItsHurtStateUntilState2) {
  FGloamNPCDamageRequest& Damage = *NPCAnimGetDamageRequest(Component);
  Damage.mDamageKind = 2;
  Damage.mParamA = 5;
  Damage.mParamB = 6;
  RunNPCAnimRequest(Component, Damage);
  EXPECT_EQ(Component->mCurrentRequestKind, NPCANIMKIND_Damage);
  // Without the hurt option the state starts at 3 and any end finishes the request. With it the
  // state goes from 0 to 1 on the first animation end, and the request keeps running until an end
  // arrives while the state is 2.
  EXPECT_EQ(Component->mTreeValues.DamageState, 3);
  EXPECT_EQ(Component->mTreeValues.DamageType, 2);
  EXPECT_EQ(Component->mTreeValues.DamageOrientation, 5);
  EXPECT_EQ(Component->mTreeValues.DamageLocation, 6);
  EXPECT_EQ(ReadInputFlags(TEXT("//ActionRequests")) & 1u, 1u);
  EXPECT_EQ(Runner().Update(0.1f), (DWORD)(NPCANIMBODY_Upper | NPCANIMBODY_Lower));
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestEarlyAnimEnd());
  EXPECT_EQ(Damage.mState, NPCANIMREQ_Idle) << "without the option any end ends it";

  Damage.mbHurtOption = TRUE;
  RunNPCAnimRequest(Component, Damage);
  EXPECT_EQ(Component->mTreeValues.DamageState, 0);
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Component->mTreeValues.DamageState, 1);
  EXPECT_EQ(Damage.mState, NPCANIMREQ_Running);
  Runner().NotifyAnim(0.f, NPCAnimNotify::DynamicHurtAnimEnd());
  EXPECT_EQ(Damage.mState, NPCANIMREQ_Running) << "no dynamic hurt is active";
  // Nothing in this test moves the state on to 2, so it is set by hand before the last
  // notification.
  Component->mTreeValues.DamageState = 2;
  Runner().NotifyAnim(0.f, NPCAnimNotify::ActionRequestAnimEnd());
  EXPECT_EQ(Damage.mState, NPCANIMREQ_Idle);
}

TEST_F(NPCAnimRequestKindsTest, ARequestLeftBehindByTheTreeIsResetOnceTheBlendsAreFull) {
  FGloamNPCReactionRequest& Reaction = *NPCAnimGetReactionRequest(Component);
  RunNPCAnimRequest(Component, Reaction);
  // The reaction still runs while another kind has become current, which is the situation the
  // runner has to clear up.
  Component->mCurrentRequestKind = NPCANIMKIND_Damage;
  FAnimBlackboard* Outputs = NPC->GetAnimationOutputBlackboard();
  ASSERT_NE(Outputs, nullptr);
  INT Shown[3] = {1, NPCANIMKIND_Damage, NPCANIMKIND_Reaction};
  Outputs->Write(GetAnimInputKey(FName(TEXT("//ActionRequests"))), Shown, sizeof(Shown));
  Runner().Update(0.1f);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Running) << "the tree still shows kind 3";
  // Only the third word changes, so the tree no longer shows the reaction. That alone is not
  // enough: the 0.5 blend below keeps it alive, and raising the blend to 1 is the single change
  // before the reset.
  Shown[2] = NPCANIMKIND_Stance;
  Outputs->Write(GetAnimInputKey(FName(TEXT("//ActionRequests"))), Shown, sizeof(Shown));
  Component->mUpperBodyBlend.SetNow(0.5f);
  Runner().Update(0.1f);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Running) << "a blend still moves";
  Component->mUpperBodyBlend.SetNow(1.f);
  Runner().Update(0.1f);
  EXPECT_EQ(Reaction.mState, NPCANIMREQ_Idle);
}

}  // namespace
