// The NPC animation level actions on a guard: the reaction's angle (given in degrees or toward the
// hero), the restart of a running reaction, the stance action's two outputs, the layered action
// with a dead NPC and the eye effect with both inputs at once.
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_NPCAnimRequests.h"
#include "GloamSkeletalMeshComponent.h"
#include "UnController.h"
#include "UnSequenceVariables.h"
#include "WorldLifeTestSupport.h"

#include <cmath>

namespace {

// The guard is put together by hand and the actions stand outside any sequence, so each test calls
// Activated and UpdateOp itself and then reads the output links.
class NPCAnimActionsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(Level->SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // With zero rotation he looks along +X and his right is +Y, which the hero positions in the
    // angle test rely on.
    NPC->SetRotation(FRotator(0, 0, 0));
    NPC->Mesh = ConstructObject<UGloamSkeletalMeshComponent>(NPC);
    NPC->AttachComponent(NPC->Mesh);
    auto* Component = ConstructObject<UGloamNPCAnimComponent>(NPC);
    NPC->AttachComponent(Component);
    // The links are set in both directions: the actions find the component through the pawn, and
    // the component needs its pawn.
    NPC->mAnimComponent = Component;
    Component->mOwnerPawn = NPC;
  }
  // Puts the NPC into the action's first variable link without LinkVariable. Every action used
  // here must therefore have a link 0 for its target.
  template <class T> T* MakeAction() {
    T* Action = ConstructObject<T>(UObject::GetTransientPackage());
    auto* Var = ConstructObject<USeqVar_Object>(UObject::GetTransientPackage());
    Var->ObjValue = NPC;
    Action->VariableLinks(0).LinkedVariables.AddItem(Var);
    return Action;
  }
  // Reads and clears in one go, so each call reports only the outputs fired since the one before,
  // in rising index order.
  static TArray<INT> TakeImpulses(USequenceOp* _Op) {
    TArray<INT> Out;
    for (INT Index = 0; Index < _Op->OutputLinks.Num(); ++Index) {
      if (_Op->OutputLinks(Index).bHasImpulse) Out.AddItem(Index);
      _Op->OutputLinks(Index).bHasImpulse = 0;
    }
    return Out;
  }

  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCAnimActionsTest, TheReactionAngleIsTheGivenDegreesOrTheSignedAngleToTheHero) {
  auto* Reaction = MakeAction<UGloamSeqAct_NPCAnim_Reaction>();
  Reaction->Angle = 90.f;
  // Compared exactly on purpose: half of pi is about 1.5707963, so the expected value pins the
  // slightly smaller degree factor, 1.570795 / 90 = 0.0174533.
  EXPECT_EQ(Reaction->GetRequestAngle(NPC), 1.5707950f);

  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(-500, 0, 100), 34.f, 86.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
  ASSERT_NE(Hero, nullptr);
  Reaction->bFaceHero = TRUE;
  // The sign is dropped because a half turn to the left and one to the right are the same
  // direction.
  EXPECT_NEAR(std::fabs(Reaction->GetRequestAngle(NPC)), PI, 1e-6f) << "straight behind";
  Hero->SetLocation(FVector(0, 300, 100));
  EXPECT_NEAR(Reaction->GetRequestAngle(NPC), HALF_PI, 1e-5f) << "to his right";
  Hero->SetLocation(FVector(0, -300, 100));
  EXPECT_NEAR(Reaction->GetRequestAngle(NPC), -HALF_PI, 1e-5f) << "to his left";
  // At his very place the direction stays zero: the arc cosine of 0.
  Hero->SetLocation(NPC->Location);
  // Written directly as well, so that the two places are exactly equal whatever SetLocation makes
  // of a spot that is already taken.
  Hero->Location = NPC->Location;
  EXPECT_FLOAT_EQ(Reaction->GetRequestAngle(NPC), HALF_PI);
}

TEST_F(NPCAnimActionsTest, AReactionStartedOverARunningOneRestartsItAndFinishesOnceItIsEnding) {
  auto* Reaction = MakeAction<UGloamSeqAct_NPCAnim_Reaction>();
  Reaction->Angle = 90.f;
  Reaction->ReactionKind = 2;
  Reaction->ReactionPlayRate = 2.f;
  // A reference to the component's own request, so the checks below see what the action writes and
  // the test can set states without the runner.
  FGloamNPCReactionRequest& Request = *NPCAnimGetReactionRequest(NPC->mAnimComponent);
  Request.mState = NPCANIMREQ_Running;
  Request.mPausedFrames = 2;
  Reaction->Activated();
  EXPECT_EQ(TakeImpulses(Reaction), TArray<INT>({0}));
  EXPECT_EQ(Request.mState, NPCANIMREQ_Running);
  EXPECT_EQ(Request.mPausedFrames, 0) << "reset, not paused and resumed";
  EXPECT_EQ(Request.mKind, 2);
  EXPECT_EQ(Request.mPlayRate, 2.f);
  EXPECT_EQ(Request.mStartFlags, 3u);
  // The action goes on while its request is Running. No runner is updated in this test, so the
  // change to Ending is made by hand below.
  EXPECT_FALSE(Reaction->UpdateOp(0.1f));
  Request.mState = NPCANIMREQ_Ending;
  EXPECT_TRUE(Reaction->UpdateOp(0.1f));
  EXPECT_EQ(TakeImpulses(Reaction), TArray<INT>({1}));

  // A dead NPC: nothing is asked, and the update finishes at once.
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  // Back to idle, so that a request wrongly started for the dead NPC would show as another state.
  Request.Reset();
  auto* Late = MakeAction<UGloamSeqAct_NPCAnim_Reaction>();
  Late->Activated();
  EXPECT_EQ(TakeImpulses(Late).Num(), 0);
  EXPECT_EQ(Request.mState, NPCANIMREQ_Idle);
  EXPECT_TRUE(Late->UpdateOp(0.1f));
}

TEST_F(NPCAnimActionsTest, SetStanceFiresOutput0AsItStartsAndAgainOnceTheRequestIsIdle) {
  auto* SetStance = MakeAction<UGloamSeqAct_NPCAnim_SetStance>();
  // The stance asked for is the one he already has and only the flag is set, yet the request still
  // has to go through a transition.
  SetStance->Stance = NPC->mStance;
  SetStance->bStanceFlagA = TRUE;
  SetStance->Activated();
  EXPECT_EQ(TakeImpulses(SetStance), TArray<INT>({0}));
  EXPECT_FALSE(SetStance->UpdateOp(0.1f)) << "the transition runs";
  EXPECT_EQ(TakeImpulses(SetStance).Num(), 0);
  // One update of the runner is enough to bring the request back to idle, which is what the action
  // waits for.
  NPC->mAnimComponent->GetRequestRunner().Update(0.1f);
  EXPECT_TRUE(SetStance->UpdateOp(0.1f));
  // The first impulse was already taken above, so this is a second one on the same output.
  EXPECT_EQ(TakeImpulses(SetStance), TArray<INT>({0}));
}

TEST_F(NPCAnimActionsTest, PlayLayeredAnimWithADeadNPCFiresOutput2AtItsFirstUpdate) {
  NPC->mOverrideState = AGloamPawn_NPC::NPCOVERRIDE_Dead;
  auto* Layered = MakeAction<UGloamSeqAct_NPCAnim_PlayLayeredAnim>();
  Layered->Activated();
  EXPECT_EQ(TakeImpulses(Layered).Num(), 0);
  // Activated stays silent; the failure output and the end of the action both come from this
  // update.
  EXPECT_TRUE(Layered->UpdateOp(0.1f));
  EXPECT_EQ(TakeImpulses(Layered), TArray<INT>({2}));
}

TEST_F(NPCAnimActionsTest, TheEyeEffectWithBothInputsEndsOff) {
  auto* Eyes = MakeAction<UGloamSeqAct_NPC_EyeEffect>();
  Eyes->InputLinks(0).bHasImpulse = 1;
  Eyes->InputLinks(1).bHasImpulse = 1;
  Eyes->Activated();
  // Written between Activated and UpdateOp, so the checks are about what the update leaves behind.
  NPC->mbEyeEffectEnabled = FALSE;
  EXPECT_TRUE(Eyes->UpdateOp(0.1f));
  EXPECT_FALSE(NPC->mbEyeEffectEnabled);
  EXPECT_EQ(TakeImpulses(Eyes), TArray<INT>({0}));
  // Only input 1 is cleared. Input 0 keeps its impulse from above, so this run has input 0 alone
  // and switches the effect on.
  Eyes->InputLinks(1).bHasImpulse = 0;
  Eyes->Activated();
  EXPECT_TRUE(Eyes->UpdateOp(0.1f));
  EXPECT_TRUE(NPC->mbEyeEffectEnabled);
}

}  // namespace
