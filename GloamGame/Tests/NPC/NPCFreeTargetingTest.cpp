// The NPC's free-targeting request: its machine's cycle through aiming and attacks, the target
// point it moves the aim to, and the two level actions that feed it.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCFreeTargeting.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnRandom.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class NPCFreeTargetingTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
    Holder->mOwnerPawn = NPC;
    NPC->mAnimComponent = Holder;
    Request = Holder->GetFreeTargetingRequest();
  }
  void Tick(INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Holder->Tick(0.1f);
  }
  void AnimEnd() { Request->HandleAnimNotify(nullptr); }
  UBOOL InState(INT _Id) const { return Request->mMachine.IsInState(_Id); }
  void StartAiming() {
    Holder->RunFreeTargetingRequest();
    ASSERT_TRUE(InState(FGloamFTState_Idle::StaticStateTypeId()));
    AnimEnd();
    Tick();
    ASSERT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  }

  FTestLevelBuilder Level{TEXT("NPCFreeTargetingMap")};
  AGloamPawn_NPC* NPC = nullptr;
  UGloamNPCAnimComponent* Holder = nullptr;
  FGloamNPCFreeTargetingRequest* Request = nullptr;
};

TEST_F(NPCFreeTargetingTest, TheMachineCyclesIdleAimAttackAndBackThroughTheAttacksEnd) {
  Holder->RunFreeTargetingRequest();
  EXPECT_TRUE(Request->IsRunning());
  EXPECT_EQ(Request->mTargetingContext.GetTypeTag(), FGloamNPCFreeTargetingRequest::StaticTypeTag());
  EXPECT_TRUE(NPC->GetFocusManager()->HasActiveFocus(0));
  EXPECT_EQ(NPC->GetFocusManager()->mHeadFocus->mName, FName(TEXT("AAR_FreeTargetting")));
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Idle::StaticStateTypeId())) << "nothing ended yet";
  EXPECT_EQ(Holder->mFreeTargetingMode, FTMODE_Idle);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  EXPECT_EQ(Holder->mFreeTargetingMode, FTMODE_Aiming);

  Request->mbAttackRequested = 1;
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId()));
  EXPECT_EQ(Request->mbAttackRequested, 0);
  EXPECT_EQ(Request->mbAttackPlaying, 1);
  EXPECT_EQ(Holder->mAimWeight.Target, 0.f);
  EXPECT_EQ(Holder->mAimWeight.Rate, 10.f);
  EXPECT_EQ(Holder->mAdditiveWeight, 1.f);
  EXPECT_EQ(NPC->Mesh->GetAnimNodeFlags(FName(TEXT("//Interaction/ADD_Attack_01"))) & 1u, 1u);
  Tick(3);
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId())) << "the attack plays until its end";

  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_AttackEnd::StaticStateTypeId())) << "through the aim, whose next step is the attack's end";
  EXPECT_EQ(Request->mbAttackPlaying, 0);
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_AttackEnd);
  EXPECT_EQ(Holder->mAdditiveWeight, 0.f);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  EXPECT_EQ(Request->mbAttackDone, 0);
  EXPECT_EQ(Holder->mAimWeight.Target, 1.f);
}

TEST_F(NPCFreeTargetingTest, AnAttackRequestIsServedBeforeAPendingAimChange) {
  StartAiming();
  Request->mAimChangeKind = 2;
  Request->mbAttackRequested = 1;
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId()));
  AnimEnd();
  Tick();
  ASSERT_TRUE(InState(FGloamFTState_AttackEnd::StaticStateTypeId()));
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_AimChange::StaticStateTypeId())) << "the change waited its turn";
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_AimChange2);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  EXPECT_EQ(Request->mAimChangeKind, 0);
}

TEST_F(NPCFreeTargetingTest, ATargetPointIsProjectedToTheNPCsSideAndTheRootMotionStopsThere) {
  StartAiming();
  // Facing +X the NPC's right is +Y: a point at -Y lies to its left.
  Request->mTargetPoint = FVector(60.f, -300.f, 90.f);
  Request->mbHasTargetPoint = 1;
  Tick();
  EXPECT_EQ(Request->mbTargetPointResolved, 1);
  EXPECT_EQ(Request->mbTargetOnLeft, 1);
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_TargetLeft);
  EXPECT_NEAR(Request->mProjectedTargetPoint.X, 0.f, 1e-3f);
  EXPECT_NEAR(Request->mProjectedTargetPoint.Y, -300.f, 1e-3f);

  FVector Step(0.f, 0.f, 0.f);
  Step = FVector(250.f, 0.f, 0.f);
  EXPECT_EQ(Request->HandleRootMotion(NPC->Mesh, Step, 0.1f), 1);
  EXPECT_NEAR(Step.Size(), 250.f, 1e-2f) << "the step keeps its length, turned toward the point";
  EXPECT_NEAR(Step.Y, -250.f, 1e-2f);
  EXPECT_EQ(Request->mbHasTargetPoint, 1);
  Step = FVector(400.f, 0.f, 0.f);
  Request->HandleRootMotion(NPC->Mesh, Step, 0.1f);
  EXPECT_NEAR(Step.Y, -300.f, 1e-2f) << "no farther than the point";
  EXPECT_EQ(Request->mbHasTargetPoint, 0);
  Tick();
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_None);

  // An inactive request only marks the point resolved.
  Request->mbActive = 0;
  Request->mbHasTargetPoint = 1;
  Request->mbTargetPointResolved = 0;
  Request->mProjectedTargetPoint = FVector(1.f, 2.f, 3.f);
  Tick();
  EXPECT_EQ(Request->mbTargetPointResolved, 1);
  EXPECT_EQ(Request->mProjectedTargetPoint, FVector(1.f, 2.f, 3.f));
}

TEST_F(NPCFreeTargetingTest, AFinishingRequestEndsAndItsMachineGoesBackToIdle) {
  StartAiming();
  Request->mStatus = NPCTASK_Finishing;
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_End::StaticStateTypeId()));
  EXPECT_EQ(Holder->mFreeTargetingMode, FTMODE_Ending);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Idle::StaticStateTypeId()));
  EXPECT_EQ(Request->mStatus, NPCTASK_Succeeded);
  Tick(3);
  EXPECT_TRUE(InState(FGloamFTState_Idle::StaticStateTypeId())) << "a finished request is not ticked";
}

TEST_F(NPCFreeTargetingTest, TheLevelActionAttacksEveryFiveSecondsAndMovesTheAimEveryTen) {
  UGloamSeqAct_NPCAnim_FreeTargetting* Action = ConstructObject<UGloamSeqAct_NPCAnim_FreeTargetting>(Level.GetPackage());
  Action->Targets.AddItem(NPC);
  Action->Activated();
  EXPECT_TRUE(Request->IsRunning());
  appSrand(7);
  const INT Expected = appRand();
  appSrand(7);
  for (INT Step = 0; Step < 51; ++Step) EXPECT_FALSE(Action->UpdateOp(0.1f));
  EXPECT_EQ(Request->mbAttackRequested, 1);
  EXPECT_EQ(Request->mbHasTargetPoint, 0);
  for (INT Step = 0; Step < 50; ++Step) Action->UpdateOp(0.1f);
  ASSERT_EQ(Request->mbHasTargetPoint, 1);
  EXPECT_NEAR(Request->mTargetPoint.Y, 300.f, 1e-2f) << "the right side first";
  EXPECT_NEAR(Request->mTargetPoint.X, 200.f * Expected / 32767.f, 1e-2f);
  EXPECT_GE(Request->mTargetPoint.X, 0.f);
  EXPECT_LE(Request->mTargetPoint.X, 200.f);

  Action->DeActivated();
  EXPECT_EQ(Request->mbActive, 0);
  EXPECT_FALSE(Request->IsRunning());
  EXPECT_FALSE(NPC->GetFocusManager()->HasActiveFocus(0));
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse);
}

TEST_F(NPCFreeTargetingTest, TheFeedbackActionHandsTheHolderARequestOnce) {
  UGloamSeqAct_NPCAnim_Feedback* Action = ConstructObject<UGloamSeqAct_NPCAnim_Feedback>(Level.GetPackage());
  Action->mFeedbackValue = 4;
  // Without a linked NPC nothing is sent.
  Action->Activated();
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  FGloamNPCSharedRequest& Shared = *NPCAnimGetSharedRequest(Holder);
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Idle);

  USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(Action);
  Variable->ObjValue = NPC;
  ASSERT_TRUE(Action->LinkVariable(TEXT("Target"), Variable));
  Action->Activated();
  UBOOL bDone = FALSE;
  for (INT Step = 0; Step < 5 && !bDone; ++Step) bDone = Action->UpdateOp(0.1f);
  ASSERT_TRUE(bDone);
  Action->UpdateOp(0.1f);
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Started);
  EXPECT_EQ(Shared.mCode, 3);
  EXPECT_EQ(Shared.mValue, 4);
  EXPECT_EQ(Shared.mbStarted, 1);
  Shared.Stop();

  // A dead NPC gets none.
  NPC->Health = 0;
  Action->Activated();
  while (!Action->UpdateOp(0.1f)) {
  }
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Idle);
}

}  // namespace
