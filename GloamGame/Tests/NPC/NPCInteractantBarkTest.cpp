// The NPC as a bark requester and as an interactant: when its voice may speak, and what it does
// with a light source it picks up, drops and puts back.
#include "BarkTestSupport.h"
#include "GSOPointLightSource.h"
#include "GloamBarkManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_AILatent.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WorldLifeTestSupport.h"

// A level-script action that waits for the AI of its actors.
class UInteractantBarkTestLatent : public UGloamSeqAct_AILatent {
  // The last macro argument is the native package name, the same text that SetUp registers the
  // class under.
  DECLARE_CLASS(UInteractantBarkTestLatent, UGloamSeqAct_AILatent, 0, NPCInteractantBarkTest)
};
IMPLEMENT_CLASS(UInteractantBarkTestLatent) {}

namespace {

// Each test starts its own game and spawns one NPC, so flags, held objects and barks set in one
// test do not reach the next.
class NPCInteractantBarkTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // SetUp runs before every test, while a registered package stays registered for the process.
    // The check lets only the first test register it.
    if (!UObject::IsNativePackageRegistered(TEXT("NPCInteractantBarkTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("NPCInteractantBarkTest"),
                                           [](FNativePackageContents& P) { P.Class<UInteractantBarkTestLatent>(); });
    }
    // A failed ASSERT in SetUp keeps the test body from running, so the tests use Level and NPC
    // without checking them again.
    ASSERT_NE(StartGame(), nullptr);
    NPC = Cast<AGloamPawn_NPC>(
        Level->SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_NE(NPC, nullptr);
  }
  void TearDown() override {
    // TearDown also runs after a failed ASSERT, when a line may still be sounding. The audio stops
    // before the base class takes the world down.
    Lines.Audio.Stop();
    FWorldLifeTest::TearDown();
  }
  // The request has no line of its own: a test that wants sound sets Line before it plays the
  // request.
  UGloamBarkRequestBase* Bark(BYTE _Priority) {
    auto* Request = ConstructObject<UGloamHeroBarkRequest>(NPC);
    Request->mDescriptor.PriorityType = _Priority;
    Request->SetRequester(NPC);
    return Request;
  }

  AGloamPawn_NPC* NPC = nullptr;
  FTestBarkLines Lines;
};

TEST_F(NPCInteractantBarkTest, TheVoiceSpeaksUnlessABarkOfHigherPriorityPlaysOrThePlayersControllerHoldsTheScene) {
  IGloamBarkRequesterInterface* Requester = InterfaceCast<IGloamBarkRequesterInterface>(NPC);
  ASSERT_NE(Requester, nullptr);
  // Without a voice: no bark, and one asked for is not taken.
  EXPECT_FALSE(NPC->CanBark(5));
  UGloamBarkRequestBase* Unspoken = Bark(3);
  EXPECT_FALSE(Requester->PlayBark(Unspoken));
  EXPECT_EQ(Unspoken->mState, UGloamBarkRequestBase::BARKSTATE_Waiting);

  NPC->mBarkVoice = ConstructObject<UGloamBarkVoice>(NPC);
  // With a voice and nothing playing, even priority 0 may speak.
  EXPECT_TRUE(NPC->CanBark(0));
  ASSERT_TRUE(Lines.Start());
  UGloamBarkRequestBase* Playing = Bark(3);
  Playing->Line = Lines.AddLine(1, 1, 0.f);  // sounds until stopped
  EXPECT_TRUE(Requester->PlayBark(Playing));
  FTestBarkLines::Render(0.f);
  EXPECT_TRUE(NPC->IsBarkPlaying());
  // The playing bark has priority 3: 2 is refused and 3 is allowed, so only a strictly lower
  // priority has to wait.
  EXPECT_FALSE(NPC->CanBark(2));
  EXPECT_TRUE(NPC->CanBark(3));

  auto* Player = Cast<AGloamPlayerController>(Level->Spawn(AGloamPlayerController::StaticClass(), FVector()));
  auto* Hero = Cast<AGloamPawn_Hero>(Level->Spawn(AGloamPawn_Hero::StaticClass(), FVector(0, 0, 100)));
  ASSERT_NE(Player, nullptr);
  ASSERT_NE(Hero, nullptr);
  // Linked by hand, so that the NPC's hero leads to the controller whose flag is changed below.
  Hero->Controller = Player;
  NPC->mHero = Hero;
  // The playing bark alone would let 4 through, since 4 is above 3. The refusal therefore comes
  // from this bit, and only 5 passes it.
  Player->mControllerFlags |= 1u << 13;
  EXPECT_FALSE(NPC->CanBark(4));
  EXPECT_TRUE(NPC->CanBark(5));
  Player->mControllerFlags &= ~(1u << 13);
  EXPECT_TRUE(NPC->CanBark(4));

  Requester->StopBark();
  EXPECT_FALSE(NPC->IsBarkPlaying());
  EXPECT_EQ(Playing->mState, UGloamBarkRequestBase::BARKSTATE_Completed);
  // Barking follows bit 0 of its flags.
  EXPECT_FALSE(Requester->IsBarkingAllowed());
  NPC->SetBarkingAllowed(TRUE);
  EXPECT_TRUE(Requester->IsBarkingAllowed());
  // A freak never barks.
  auto* Freak = Cast<AGloamPawn_NPC>(
      Level->SpawnPawn(FVector(0, 300, 100), 30.f, 80.f, NAME_None, AGloamPawn_Freak::StaticClass(), AController::StaticClass()));
  ASSERT_NE(Freak, nullptr);
  // The freak gets a working voice and the earlier bark has been stopped, so its refusal comes
  // from neither a missing voice nor a playing bark.
  Freak->mBarkVoice = NPC->mBarkVoice;
  EXPECT_FALSE(Freak->CanBark(5));
}

TEST_F(NPCInteractantBarkTest, ALightSourceIsHeldUntilDroppedAndOnlyTheHeldObjectCanBeDropped) {
  auto* Light = Cast<AGSOPointLightSource>(Level->Spawn(AGSOPointLightSource::StaticClass(), FVector(300, 0, 150)));
  ASSERT_NE(Light, nullptr);
  AActor* Other = Level->Spawn(AGSOPointLightSource::StaticClass(), FVector(300, 50, 150));
  // Picking up makes the NPC both the owner and the base of the light, and dropping it has to undo
  // both.
  NPC->OnPickUpObject(Light);
  EXPECT_EQ(NPC->RetrieveObjectToPutBack(), Light);
  EXPECT_EQ(Light->Owner, NPC);
  EXPECT_EQ(Light->Base, NPC);
  // Another light while one is held is not taken.
  NPC->StartHoldingLight(Other);
  EXPECT_EQ(NPC->mHeldObject, Light);

  NPC->OnDropObject(Other);
  EXPECT_EQ(NPC->mHeldObject, Light) << "only the held object drops";
  // A dropped light goes back to rigid body physics and collides again, besides losing its owner
  // and base.
  NPC->OnDropObject(Light);
  EXPECT_EQ(NPC->mHeldObject, nullptr);
  EXPECT_EQ(Light->Base, nullptr);
  EXPECT_EQ(Light->Owner, nullptr);
  EXPECT_EQ(Light->Physics, PHYS_RigidBody);
  EXPECT_TRUE(Light->bCollideActors);

  // Animation control mode: 0 sets the smart object's bit, 1 clears it, others change nothing.
  NPC->SetAnimationControlMode(0);
  EXPECT_NE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_SOAnimationControl, 0u);
  // Tried while the bit is set, so a mode that wrongly cleared it would show.
  NPC->SetAnimationControlMode(7);
  EXPECT_NE(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_SOAnimationControl, 0u);
  NPC->ForceSOAnimationCleanUp();
  EXPECT_EQ(NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_SOAnimationControl, 0u);
  EXPECT_EQ(NPC->GetSOSubtreeBlackboardKey(0), FName(TEXT("//SmartObjectInteraction")));
  EXPECT_EQ(NPC->GetSOSubtreeBlackboardKey(1), NAME_None);
}

TEST_F(NPCInteractantBarkTest, ALevelScriptWaitsForTheAIToStartAndAfterItDoesNotWait) {
  auto* Before = ConstructObject<UInteractantBarkTestLatent>(NPC);
  Before->WaitForActorInitialization(NPC);
  // The wait is kept on both sides: the action lists the actor, and the pawn keeps its listeners
  // in mInitListeners.
  EXPECT_EQ(Before->mWaitedActors.Num(), 1);
  // The test sets the flag itself before InitializeActor, which then has to empty the lists on
  // both sides.
  NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  ASSERT_TRUE(NPC->InitializeActor());
  EXPECT_EQ(Before->mWaitedActors.Num(), 0);
  EXPECT_EQ(NPC->mInitListeners.Num(), 0);

  auto* After = ConstructObject<UInteractantBarkTestLatent>(NPC);
  // With the flag already set, the actor is never left in the list. An action that waited here
  // would miss the start that has already happened.
  After->WaitForActorInitialization(NPC);
  EXPECT_EQ(After->mWaitedActors.Num(), 0) << "its AI has started already";
}

}  // namespace
