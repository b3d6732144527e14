// The verozada override under a real behaviour manager, with the game's verozada manager: what it
// holds while the verozada runs, the overrides it refuses, the ragdolls and barks the verozada
// asks for, and how End and Abort let the pawn go. And the being-dragged behaviour without a body.
#include "Behaviors/GloamAIBehaviorBeingDragged.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRagDollSettings.h"
#include "GloamGameInfo.h"
#include "GloamNPCAudioCue.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamRagdollComponent.h"
#include "GloamVerozada.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

// A verozada that gives the ragdoll type it is set to.
class UTestRagdollVerozada : public UGloamVerozadaComponent {
  DECLARE_CLASS(UTestRagdollVerozada, UGloamVerozadaComponent, 0, VerozadaOverrideTest)

public:
  // PlayVerozada writes this before the component becomes the current one, so the behaviour never
  // sees a half-set type. It stays 0 in the tests that are not about ragdolls.
  BYTE mType = 0;
  BYTE GetRagdollOverrideType() const override { return mType; }
};
IMPLEMENT_CLASS(UTestRagdollVerozada) {}

namespace {

using FVerozada = UGloamAIBehaviorVerozadaOverride;
// Bit 6 of the pawn's mNPCFlags3, mask 0x40. The tests expect it set while the override holds the
// pawn, cleared by a normal end and still set after Abort.
constexpr DWORD VerozadaHeldBit = 1u << 6;

// Each test gets its own level, game and pawn, and drives the override through a manager it
// updates by hand. The verozada counts as running for as long as Verozadas->mCurrent is set.
class GloamAIBehaviorVerozadaOverrideTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs once per test but the package registration outlives a test, so only the first
    // test to get here registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("VerozadaOverrideTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("VerozadaOverrideTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestRagdollVerozada>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    // The global has to be read before the next lines overwrite it, since TearDown puts this value
    // back.
    SavedGame = GCurrentGameInfo;
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    GCurrentGameInfo = Game;
    Verozadas = ConstructObject<UGloamVerozadaManager>(Game);
    Game->VerozadaManager = Verozadas;
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    // A fatal failure in SetUp skips the test body but still runs TearDown. The saved game is
    // therefore restored even when no pawn could be spawned.
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->EnsureRagdollComponent();
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->Mesh = Mesh;
    Mesh->PhysicsAsset = ConstructObject<UPhysicsAsset>(Pawn);
    URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Mesh->PhysicsAsset);
    Setup->BoneName = FName(TEXT("Bone-Pelvis"));
    // The setup goes into the asset before InitInstance reads it, because Bodies(0) is indexed
    // straight after. One body is enough for the ragdoll test to have something physical to start
    // on.
    Mesh->PhysicsAsset->BodySetup.AddItem(Setup);
    Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
    Mesh->PhysicsAssetInstance->InitInstance(Mesh->PhysicsAsset);
    Mesh->PhysicsAssetInstance->Bodies(0)->InitBody(Setup, FMatrix::Identity, FVector(1, 1, 1), FALSE);
    Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
    Pawn->mNPCDefinition->mRagdollSettings = ConstructObject<UGloamAIRagDollSettings>(Pawn);
    // The look-at must be on beforehand. Otherwise the later check that holding turns it off would
    // pass without the behaviour doing anything, and there would be nothing to give back at the
    // end.
    Pawn->SetSensorLookAt(TRUE);
    ASSERT_TRUE(Pawn->IsSensorLookAtOn());
  }
  void TearDown() override { GCurrentGameInfo = SavedGame; }

  // Starts the verozada from the behaviour's point of view. A later call simply replaces the
  // current component, which is how the ragdoll cases change type.
  void PlayVerozada(BYTE _RagdollType) {
    auto* Component = ConstructObject<UTestRagdollVerozada>(Verozadas);
    Component->mType = _RagdollType;
    Verozadas->mCurrent = Component;
  }
  // Runs the override up to its first update, after which the flag and both listeners are in
  // place. Call PlayVerozada first: the override finishes once the manager has no current
  // verozada. The object comes from a pool, so a later call may hand back one that was used
  // before.
  FVerozada* Hold() {
    FVerozada* Verozada = Cast<FVerozada>(ConstructPooledObject(Pawn, FVerozada::StaticClass()));
    Verozada->Init(Controller);
    Manager->StartBehavior(Verozada);
    Manager->Update(0.1f);
    return Verozada;
  }
  // Asks the behaviour directly, past the manager, so asking about a type cannot start the
  // override it stands for. An answer of 2 means refused and 0 means not refused.
  INT Answer(FVerozada* _Verozada, BYTE _Type) {
    auto* Event = ConstructObject<UGloamAIEventOverride>(Pawn);
    Event->mType = _Type;
    return _Verozada->HandleOverrideEvent(Event);
  }

  FTestLevelBuilder Level;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamGameInfo* Game = nullptr;
  UGloamVerozadaManager* Verozadas = nullptr;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
};

TEST_F(GloamAIBehaviorVerozadaOverrideTest, ItHoldsTheNPCWhileTheVerozadaRunsAndCompletesOneUpdateAfterItsEnd) {
  PlayVerozada(0);
  FVerozada* Verozada = Hold();
  EXPECT_TRUE(Pawn->mNPCFlags3 & VerozadaHeldBit);
  EXPECT_FALSE(Pawn->IsSensorLookAtOn());
  EXPECT_EQ(Pawn->mRagdollRequestListeners.FindItemIndex(Verozada->mRagdollRequestListener) != INDEX_NONE, true);
  EXPECT_NE(Pawn->mAudioCueListeners.FindItemIndex(Verozada->mAudioCueListener), INDEX_NONE);

  // 64 is refused while the verozada runs; 62 never is.
  EXPECT_EQ(Answer(Verozada, 64), 2);
  for (const BYTE Type : {60, 61, 62, 63, 67, 76, 77, 78}) EXPECT_EQ(Answer(Verozada, Type), 0) << "type " << Type;
  // Half a second more of updates, to show that time alone does not finish the behaviour.
  for (INT Pass = 0; Pass < 5; ++Pass) Manager->Update(0.1f);
  EXPECT_FALSE(Verozada->IsEnded() || Verozada->IsSucceeded()) << "held as long as the verozada runs";

  // No update runs between this line and the next question, so the changed answer for 64 must come
  // from the verozada's present state and not from something the last update stored.
  Verozadas->mCurrent = nullptr;
  EXPECT_EQ(Answer(Verozada, 64), 0) << "not refused once the verozada has ended";
  // Ending nulls the behaviour's field, so the pointer is copied first. Without the copy the
  // registry could not be searched for the old listener.
  UGloamPawn_NPCRagdollRequestListener* RagdollListener = Verozada->mRagdollRequestListener;
  // The first update after the verozada's end moves the state to Done. The two that follow give
  // the manager time to call End, which clears the flag and drops the listeners.
  Manager->Update(0.1f);
  EXPECT_EQ(Verozada->GetState(), FVerozada::STATE_Done);
  Manager->Update(0.1f);
  Manager->Update(0.1f);
  EXPECT_EQ(Pawn->mNPCFlags3 & VerozadaHeldBit, 0u);
  EXPECT_TRUE(Pawn->IsSensorLookAtOn()) << "End gives the look-at back";
  EXPECT_EQ(Pawn->mRagdollRequestListeners.FindItemIndex(RagdollListener), INDEX_NONE);
  EXPECT_EQ(Verozada->mRagdollRequestListener, nullptr);
  EXPECT_EQ(Verozada->mAudioCueListener, nullptr);
}

// A ragdoll starts on the pawn's request and not from the type alone, so each case holds the pawn
// first and then sends the request. Types 62, 63 and 67 give a ragdoll, while 65 and 0 leave the
// override without a sub-behaviour.
TEST_F(GloamAIBehaviorVerozadaOverrideTest, OnlyAKnockOutOrFallTypeRagdollsAndNeverTwiceAtOnce) {
  struct FCase {
    BYTE Type;
    UBOOL bRagdoll;
  };
  for (const FCase Case : {FCase{62, TRUE}, FCase{63, TRUE}, FCase{67, TRUE}, FCase{65, FALSE}, FCase{0, FALSE}}) {
    PlayVerozada(Case.Type);
    FVerozada* Verozada = Hold();
    // The request goes through the pawn, so this also proves that the listener registered by Hold
    // is wired to the behaviour.
    Pawn->NotifyRagdollRequest();
    auto* Ragdoll = Cast<UGloamAIBehaviorRagdoll>(Verozada->mSubBehavior);
    EXPECT_EQ(Ragdoll != nullptr, Case.bRagdoll) << "type " << Case.Type;
    if (Ragdoll) {
      EXPECT_EQ(Ragdoll->mRequest.mLayer, 2);
      EXPECT_EQ(Ragdoll->mRequest.mRagdollState, 4);
      EXPECT_EQ(Ragdoll->mFinishMode, UGloamAIBehaviorRagdoll::FINISH_LeaveRequest);
      EXPECT_EQ(Ragdoll->mOptions, 0u);
      // The same pointer afterwards shows that the running ragdoll was neither restarted as a new
      // object nor replaced.
      Pawn->NotifyRagdollRequest();
      EXPECT_EQ(Verozada->mSubBehavior, Ragdoll) << "a second request while the first ragdoll runs starts nothing";
    }
    // All cases share one pawn and manager. Without this the previous override and its ragdoll
    // would still be there when the next case starts.
    Manager->DestroyAllBehaviors();
  }
}

TEST_F(GloamAIBehaviorVerozadaOverrideTest, OnlyTheHeldPawnsVoiceCuesWithADisturbanceBark) {
  PlayVerozada(0);
  FVerozada* Verozada = Hold();
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(300, 0, 100), 30.f, 80.f, NAME_None,
                                                               AGloamPawn_NPC::StaticClass(), AGloamAIPuppetController::StaticClass()));
  ASSERT_NE(Other, nullptr);
  // The first expectation below relies on the pawn having no disturbance, so that is checked here
  // and not assumed.
  ASSERT_EQ(Pawn->GetDisturbanceObject(), nullptr);
  FGloamNPCAudioCue Cue;
  Cue.mBark.FeedbackType = 2;
  Verozada->OnAudioCue(Pawn, Cue, nullptr);
  EXPECT_EQ(Verozada->mBarkRequest, nullptr) << "no disturbance: no bark";
  Verozada->OnAudioCue(Other, Cue, nullptr);
  EXPECT_EQ(Verozada->mBarkRequest, nullptr) << "another pawn's cue";
  Cue.mBark.FeedbackType = 14;
  Verozada->OnAudioCue(Pawn, Cue, nullptr);
  EXPECT_EQ(Verozada->mBarkRequest, nullptr) << "not a voice cue";
}

TEST_F(GloamAIBehaviorVerozadaOverrideTest, AbortForgetsTheListenersAndLeavesAGonePawnsRegistriesAlone) {
  PlayVerozada(0);
  FVerozada* Verozada = Hold();
  UGloamPawn_NPCRagdollRequestListener* First = Verozada->mRagdollRequestListener;
  ASSERT_NE(First, nullptr);
  // Abort is called on the behaviour itself, so the manager still holds the object until
  // DestroyAllBehaviors below.
  Verozada->Abort();
  EXPECT_EQ(Verozada->mRagdollRequestListener, nullptr);
  EXPECT_EQ(Verozada->mAudioCueListener, nullptr);
  EXPECT_EQ(Pawn->mRagdollRequestListeners.FindItemIndex(First), INDEX_NONE);
  EXPECT_TRUE(Pawn->mNPCFlags3 & VerozadaHeldBit) << "Abort clears neither the flag";
  Manager->DestroyAllBehaviors();

  // The pooled object makes and registers new listeners at its next start.
  FVerozada* Again = Hold();
  ASSERT_NE(Again->mRagdollRequestListener, nullptr);
  EXPECT_NE(Again->mRagdollRequestListener, First);
  UGloamPawn_NPCRagdollRequestListener* Second = Again->mRagdollRequestListener;
  // Taken while the new listener is registered, so an unchanged count after Abort means that
  // nothing was removed.
  const INT Registered = Pawn->mRagdollRequestListeners.Num();
  // Zero health is what makes the pawn count as gone. Abort then drops the behaviour's own
  // pointers but leaves the pawn's lists as they were, unlike the first Abort, which removed its
  // listener from a living pawn.
  Pawn->Health = 0;
  Again->Abort();
  EXPECT_EQ(Again->mRagdollRequestListener, nullptr);
  EXPECT_EQ(Pawn->mRagdollRequestListeners.Num(), Registered) << "a dead pawn's registries are not touched";
  EXPECT_NE(Pawn->mRagdollRequestListeners.FindItemIndex(Second), INDEX_NONE);
}

// The steps are called by hand in the order a manager would need: Init, Start, Update, End. With a
// null controller there is no pawn to reach, so each step has to cope with that, and the first
// Update reports completion by returning true.
TEST(GloamAIBehaviorBeingDraggedTest, WithoutABodyItTouchesNothingAndEnds) {
  auto* Dragged = ConstructObject<UGloamAIBehaviorBeingDragged>();
  Dragged->Init(nullptr);
  Dragged->Start();
  EXPECT_TRUE(Dragged->IsStarted());
  EXPECT_TRUE(Dragged->Update(0.1f)) << "nothing to hold: finished";
  Dragged->End();
}

}  // namespace
