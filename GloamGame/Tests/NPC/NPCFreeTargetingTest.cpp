// The NPC's free-targeting request: its machine's cycle through aiming and attacks, the target
// point it moves the aim to, and the two level actions that feed it.
#include "GloamFocusControlHead.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCFreeTargeting.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnRandom.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the request through the animation component that owns it, the way a frame does. Tests feed
// it flags and animation ends, then tick and look at the state the machine has reached.
class NPCFreeTargetingTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), nullptr));
    ASSERT_TRUE(NPC);
    // The mesh is needed for the animation node flags that an attack sets and for the root motion
    // calls.
    NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
    Holder = ConstructObject<UGloamNPCAnimComponent>(NPC);
    Holder->mOwnerPawn = NPC;
    NPC->mAnimComponent = Holder;
    // The request belongs to the component, so this pointer is valid as long as the component is.
    Request = Holder->GetFreeTargetingRequest();
  }
  // Ticks the component and not the request, so the component's own decision whether to pass the
  // tick on is covered too.
  void Tick(INT _Frames = 1) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Holder->Tick(0.1f);
  }
  // Stands for the end of the playing animation. It is noted here, and the machine acts on it in
  // the next tick, so the two calls come in pairs.
  void AnimEnd() { Request->HandleAnimNotify(nullptr); }
  UBOOL InState(INT _Id) const { return Request->mMachine.IsInState(_Id); }
  // Brings the machine from idle to aiming: start the request, end the idle animation, tick once.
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
  EXPECT_EQ(NPC->GetFocusManager()->mHeadControl->mFocusName, FName(TEXT("AAR_FreeTargetting")));
  // Time alone does not leave idle; the animation has to end first.
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Idle::StaticStateTypeId())) << "nothing ended yet";
  EXPECT_EQ(Holder->mFreeTargetingMode, FTMODE_Idle);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  EXPECT_EQ(Holder->mFreeTargetingMode, FTMODE_Aiming);

  // The flag is used up on entering the attack. If it stayed set, the machine could start another
  // attack on returning to the aim.
  Request->mbAttackRequested = 1;
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId()));
  EXPECT_EQ(Request->mbAttackRequested, 0);
  EXPECT_EQ(Request->mbAttackPlaying, 1);
  // During an attack the aim is blended out and the additive layer switched on. The attack's end
  // and the return to the aim undo these in turn.
  EXPECT_EQ(Holder->mAimWeight.Target, 0.f);
  EXPECT_EQ(Holder->mAimWeight.Rate, 10.f);
  EXPECT_EQ(Holder->mAdditiveWeight, 1.f);
  EXPECT_EQ(NPC->Mesh->GetAnimNodeFlags(FName(TEXT("//Interaction/ADD_Attack_01"))) & 1u, 1u);
  Tick(3);
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId())) << "the attack plays until its end";

  // One tick crosses two transitions, from attack to aim and on to the attack's end, so the aim is
  // not seen from outside.
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_AttackEnd::StaticStateTypeId())) << "through the aim, whose next step is the attack's end";
  EXPECT_EQ(Request->mbAttackPlaying, 0);
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_AttackEnd);
  EXPECT_EQ(Holder->mAdditiveWeight, 0.f);
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Aim::StaticStateTypeId()));
  // The done mark has to be cleared by now, since it is what leads from the aim into the attack's
  // end.
  EXPECT_EQ(Request->mbAttackDone, 0);
  EXPECT_EQ(Holder->mAimWeight.Target, 1.f);
}

TEST_F(NPCFreeTargetingTest, AnAttackRequestIsServedBeforeAPendingAimChange) {
  StartAiming();
  Request->mAimChangeKind = 2;
  // Both requests are pending in the same tick. The order that follows is attack, attack's end,
  // aim change, aim, and the change kind must survive the first two.
  Request->mbAttackRequested = 1;
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_Attack::StaticStateTypeId()));
  AnimEnd();
  Tick();
  ASSERT_TRUE(InState(FGloamFTState_AttackEnd::StaticStateTypeId()));
  AnimEnd();
  Tick();
  EXPECT_TRUE(InState(FGloamFTState_AimChange::StaticStateTypeId())) << "the change waited its turn";
  // The sub-state follows the kind requested: 2 gives the second aim change.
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
  // The NPC stands at the origin facing +X, so the 60 ahead is dropped and the 300 to the side is
  // kept. The point (60, -300) becomes (0, -300).
  EXPECT_EQ(Request->mbTargetPointResolved, 1);
  EXPECT_EQ(Request->mbTargetOnLeft, 1);
  EXPECT_EQ(Holder->mFreeTargetingSubState, FTSUB_TargetLeft);
  EXPECT_NEAR(Request->mProjectedTargetPoint.X, 0.f, 1e-3f);
  EXPECT_NEAR(Request->mProjectedTargetPoint.Y, -300.f, 1e-3f);

  FVector Step(0.f, 0.f, 0.f);
  Step = FVector(250.f, 0.f, 0.f);
  // The handler rewrites the step in place. 250 along +X becomes 250 along -Y, short of the 300 to
  // go, so the point stays pending.
  EXPECT_EQ(Request->HandleRootMotion(NPC->Mesh, Step, 0.1f), 1);
  EXPECT_NEAR(Step.Size(), 250.f, 1e-2f) << "the step keeps its length, turned toward the point";
  EXPECT_NEAR(Step.Y, -250.f, 1e-2f);
  EXPECT_EQ(Request->mbHasTargetPoint, 1);
  // The handler changes the step without moving the NPC, so the distance is still 300. A step of
  // 400 is cut to that, and the point is then done with.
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
  // Values that no projection of this target would give, so the check below shows that the point
  // was left alone.
  Request->mProjectedTargetPoint = FVector(1.f, 2.f, 3.f);
  Tick();
  EXPECT_EQ(Request->mbTargetPointResolved, 1);
  EXPECT_EQ(Request->mProjectedTargetPoint, FVector(1.f, 2.f, 3.f));
}

TEST_F(NPCFreeTargetingTest, AFinishingRequestEndsAndItsMachineGoesBackToIdle) {
  StartAiming();
  // Finishing is set from outside. The machine plays its end state first, and the request counts
  // as succeeded once that animation has ended.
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

// The level actions find their NPC through their first variable link.
template <class T> T* MakeAction(UObject* _Outer, UObject* _Linked) {
  T* Action = ConstructObject<T>(_Outer);
  // With nothing to link, the action is returned without a variable, which is how the case of a
  // missing NPC is made.
  if (_Linked) {
    USeqVar_Object* Variable = ConstructObject<USeqVar_Object>(Action);
    Variable->ObjValue = _Linked;
    EXPECT_TRUE(Action->LinkVariable(TEXT("Target"), Variable));
  }
  return Action;
}

TEST_F(NPCFreeTargetingTest, FreeTargetingAt60FramesASecondPulsesEveryFiveSecondsAndAlternatesSidesEveryTen) {
  // The component is not ticked in this test, so the request's flags stay as the action left them
  // until the loop clears them.
  auto* Action = MakeAction<UGloamSeqAct_NPCAnim_FreeTargetting>(Level.GetPackage(), NPC);
  Action->Activated();
  EXPECT_EQ(Action->mNPC, NPC);
  EXPECT_TRUE(Request->IsRunning());
  EXPECT_TRUE(Action->OutputLinks(0).bHasImpulse) << "fired as it starts";
  appSrand(7);
  // Two draws, one for each side point expected. Seeding again afterwards makes the action draw
  // the same two in the same order.
  const FLOAT Depths[2] = {appRand() / 32767.f, appRand() / 32767.f};
  appSrand(7);
  std::vector<INT> PulseFrames;
  std::vector<INT> SideFrames;
  std::vector<FVector> SidePoints;
  // 1260 frames make 21 seconds, enough for pulses near 5, 10, 15 and 20 seconds and side points
  // near 10 and 20. The extra second leaves room for rounding.
  for (INT Frame = 1; Frame <= 60 * 21; ++Frame) {
    ASSERT_FALSE(Action->UpdateOp(1.f / 60.f));
    if (Request->mbAttackRequested) PulseFrames.push_back(Frame);
    if (Request->mbHasTargetPoint) {
      SideFrames.push_back(Frame);
      SidePoints.push_back(Request->mTargetPoint);
    }
    // Cleared by hand each frame; otherwise one pulse would be counted again in each frame after
    // it.
    Request->mbAttackRequested = Request->mbHasTargetPoint = 0;
  }
  // Once past the period (the frame at it, or the one after, as the sum of the frames rounds).
  auto Spaced = [](const std::vector<INT>& _Frames, INT _Period) {
    INT Last = 0;
    for (INT Frame : _Frames) {
      // The first gap is measured from frame 0. For a period of 300, gaps of 300 and 301 are
      // accepted.
      if (Frame - Last < _Period || Frame - Last > _Period + 1) return FALSE;
      Last = Frame;
    }
    return TRUE;
  };
  EXPECT_EQ(PulseFrames.size(), 4u);
  EXPECT_TRUE(Spaced(PulseFrames, 300));
  EXPECT_EQ(SideFrames.size(), 2u);
  EXPECT_TRUE(Spaced(SideFrames, 600));
  ASSERT_EQ(SidePoints.size(), 2u);
  EXPECT_NEAR(SidePoints[0].Y, -300.f, 1e-2f) << "the left side first";
  EXPECT_NEAR(SidePoints[1].Y, 300.f, 1e-2f);
  // The depth ahead is the draw scaled to 200 units, so a draw of 0.5 puts the point 100 ahead of
  // the NPC.
  for (INT i = 0; i < 2; ++i) EXPECT_NEAR(SidePoints[i].X, 200.f * Depths[i], 1e-2f) << "ahead, by the draw";
}

TEST_F(NPCFreeTargetingTest, LookAtFillsTheHoldersRequestOnlyForAUsableNPCAndNeverFinishes) {
  AController* Controller = Cast<AController>(Level.Spawn(AController::StaticClass(), FVector(0, 0, 90)));
  ASSERT_TRUE(Controller);
  // Lets the second case link the controller, from which the action has to find the pawn.
  Controller->Possess(NPC);
  FGloamNPCLookAtRequest& LookAt = *NPCAnimGetLookAtRequest(Holder);
  const struct {
    const char* What;
    UObject* Linked;
    INT Health;
    UBOOL bHolder;
    UBOOL bRequested;
  } Cases[] = {
      {"the NPC", NPC, 100, TRUE, TRUE},
      {"through its controller", Controller, 100, TRUE, TRUE},
      {"dead", NPC, 0, TRUE, FALSE},
      {"without its holder", NPC, 100, FALSE, FALSE},
      {"no NPC", nullptr, 100, TRUE, FALSE},
  };
  for (const auto& Case : Cases) {
    LookAt = FGloamNPCLookAtRequest();
    // Assigning a fresh request also wiped its link to the component, so that is set again.
    LookAt.mComponent = Holder;
    // 0xF7 has bit 3 clear and the other seven low bits set. Clearing bits 0 and 1 gives 0xF4, and
    // setting bit 3 gives 0xFC.
    LookAt.mFlags = 0xF7;
    NPC->Health = Case.Health;
    NPC->mAnimComponent = Case.bHolder ? Holder : nullptr;
    auto* Action = MakeAction<UGloamSeqAct_NPCAnim_LookAt>(Level.GetPackage(), Case.Linked);
    // 200 does not fit a signed byte, where it would read as -56, so a wrong widening would show.
    Action->mLookAtKind = 200;
    Action->mLookAtParam1 = 11;
    Action->mLookAtParam2 = -22;
    Action->mLookAtParam3 = 33;
    Action->Activated();
    EXPECT_FALSE(Action->UpdateOp(0.1f)) << Case.What;
    EXPECT_EQ(Action->OutputLinks(0).bHasImpulse != 0, Case.bRequested != 0) << Case.What;
    EXPECT_EQ(LookAt.mState, Case.bRequested ? NPCANIMREQ_Running : NPCANIMREQ_Idle) << Case.What;
    // A refused action leaves the request exactly as it was, including the flags set above.
    if (!Case.bRequested) {
      EXPECT_EQ(LookAt.mFlags, 0xF7u) << Case.What;
      continue;
    }
    EXPECT_EQ(LookAt.mParams[0], 11);
    EXPECT_EQ(LookAt.mParams[1], -22);
    EXPECT_EQ(LookAt.mParams[2], 33);
    EXPECT_EQ(LookAt.mKind, 200) << "the kind byte widened, not sign-extended";
    EXPECT_EQ(LookAt.mFlags, 0xFCu) << "bits 0 and 1 cleared, bit 3 set";
  }
}

TEST_F(NPCFreeTargetingTest, ADisabledFirstOutputNeverFires) {
  const struct {
    const char* What;
    UBOOL bDisabled;
    UBOOL bDisabledPIE;
    UBOOL bInEditorPlay;
    UBOOL bFires;
  } Cases[] = {
      {"enabled", FALSE, FALSE, FALSE, TRUE},
      {"disabled", TRUE, FALSE, FALSE, FALSE},
      {"disabled in editor play, in it", FALSE, TRUE, TRUE, FALSE},
      {"disabled in editor play, in a game", FALSE, TRUE, FALSE, TRUE},
  };
  // Saved because the cases write this global, which decides whether the editor-play switch on an
  // output counts.
  const UBOOL bWasInEditorPlay = GIsPlayInEditorWorld;
  for (const auto& Case : Cases) {
    GIsPlayInEditorWorld = Case.bInEditorPlay;
    // Both kinds of action fire their first output on activation, so both must respect the same
    // two switches.
    USequenceAction* Actions[2] = {MakeAction<UGloamSeqAct_NPCAnim_LookAt>(Level.GetPackage(), NPC),
                                   MakeAction<UGloamSeqAct_NPCAnim_FreeTargetting>(Level.GetPackage(), NPC)};
    for (USequenceAction* Action : Actions) {
      Action->OutputLinks(0).bDisabled = Case.bDisabled;
      Action->OutputLinks(0).bDisabledPIE = Case.bDisabledPIE;
      Action->Activated();
      EXPECT_EQ(Action->OutputLinks(0).bHasImpulse != 0, Case.bFires != 0) << Case.What << " " << *Action->GetClass()->GetName();
    }
  }
  GIsPlayInEditorWorld = bWasInEditorPlay;
}

TEST_F(NPCFreeTargetingTest, TheFeedbackActionWaitsForItsNPCsAIThenHandsTheHolderItsKind) {
  auto* Action = MakeAction<UGloamSeqAct_NPCAnim_Feedback>(Level.GetPackage(), NPC);
  Action->mFeedbackKind = 250;
  // The NPC field is the level script's: waited for with the targets.
  Action->mNPC = NPC;
  Action->Initialize();
  // The NPC is both the linked target and the action's own field, yet it is waited for once.
  ASSERT_EQ(Action->mWaitedActors, TArray<AActor*>({NPC}));
  FGloamNPCSharedRequest& Shared = *NPCAnimGetSharedRequest(Holder);
  // Nonzero, so that the action clearing both words can be seen.
  Shared.mValueWords[0] = Shared.mValueWords[1] = 9;
  Action->Activated();
  EXPECT_FALSE(Action->UpdateOp(0.1f));
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Idle) << "nothing before its AI is ready";

  // Makes the NPC's AI ready. The next update hands over the feedback and reports the action done
  // at once.
  ASSERT_TRUE(NPC->InitializeActor());
  EXPECT_TRUE(Action->UpdateOp(0.1f));
  EXPECT_EQ(Action->mNPC, NPC);
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Running);
  EXPECT_EQ(Shared.mCode, 3);
  EXPECT_EQ(Shared.mValue, 250);
  EXPECT_EQ(Shared.mbStarted, 1);
  EXPECT_EQ(Shared.mValueWords[0], 0);
  EXPECT_EQ(Shared.mValueWords[1], 0);
  // Returns the shared request to idle, so that the last check would notice a request made for the
  // dead NPC.
  Shared.Stop();

  // A dead NPC gets none; the action is done all the same.
  NPC->Health = 0;
  auto* Late = MakeAction<UGloamSeqAct_NPCAnim_Feedback>(Level.GetPackage(), NPC);
  Late->Initialize();
  Late->Activated();
  EXPECT_TRUE(Late->UpdateOp(0.1f)) << "ready already";
  EXPECT_EQ(Shared.mState, NPCANIMREQ_Idle);
}

}  // namespace
