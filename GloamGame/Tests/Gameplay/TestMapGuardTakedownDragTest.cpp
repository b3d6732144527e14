// The test map's guard under the player's hands. Taken down: behind the guard at his post, the
// hero's targeting holds him and "TakedownRequested" runs the takedown from behind; the verozada
// his data names plays the map's "Guard_Takedown" branch: while it runs his verozada override holds
// him (flag bit 6, his sensor look-at off), its insert asks for his ragdoll, and once the branch
// ends the verozada the override lets him go. Killed: his body settles where it fell, the hero's
// targeting offers it and "DragNpc" picks it up; the being-dragged behaviour holds it until the
// hero lets go, and it falls as a fresh ragdoll.
#include "3C/Gloam3CComponentManager.h"
#include "Behaviors/GloamAIBehaviorBeingDragged.h"
#include "Behaviors/GloamAIBehaviorVerozadaOverride.h"
#include "GloamAIActionSelector.h"
#include "GloamAINPCObjects.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamPlayerInput.h"
#include "GloamRagdollComponent.h"
#include "GloamTakedownComponent.h"
#include "GloamTakedownStates.h"
#include "GloamVerozada.h"
#include "LockPickTestSupport.h"
#include "Moves/Gloam3CDrag.h"
#include "Moves/Gloam3CPassive.h"
#include "ShippedBuilderPairsTest.h"
#include "Targeting/GloamTargetingComponent.h"
#include "UnConfig.h"
#include "PhysXIntegration.h"
#include "UnGameInfo.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnSequence.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr FLOAT TakedownFrame = 1.f / 30.f;
constexpr DWORD HeldByVerozada = UGloamAIBehaviorVerozadaOverride::NPCFLAGS3_HeldByVerozada;

class TestMapGuardTakedownDragTest : public testing::Test {
protected:
  void SetUp() override {
    // The selector's builder pairs as the game ships them (the engine settings a run reads): the
    // guard's AI turns his overrides into behaviours through them.
    BuilderPairs.Load();
    if (HasFatalFailure()) return;
    // The game starts its physics before the map: his ragdoll's bodies live in its scene.
    FPhysXManager::Init(0);
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Level = std::move(Map.Level);
    Hero = Map.Hero;
    Player = Map.Player;
    Actions = Map.Actions;
    Player->SpawnPlayerCamera();
    Player->PlayerInput = ConstructObject<UGloamPlayerInput>(Player);
    Level->BeginPlay();
    Spawner = Level->FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
    ASSERT_TRUE(Spawner);
    // He is spawned, set up, and walks to his post in about a second.
    for (INT Frame = 0; Frame < 90; ++Frame) {
      Tick();
      if (!Guard) Guard = FindGuard();
    }
    ASSERT_TRUE(Guard) << "the spawner's guard was not set up";
    ASSERT_TRUE(Guard->mRagdollComponent);
  }
  void TearDown() override {
    Level.reset();
    FPhysXManager::Shutdown();
    GCurrentGameInfo = SavedGame;
  }

  AGloamPawn_NPC* FindGuard() const {
    for (AActor* Actor : Level->GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->Owner == Spawner && NPC->mEventManager) return NPC;
    }
    return nullptr;
  }
  void Tick(INT _Frames = 1) { TickViewedLevel(*Level, Player, TakedownFrame, _Frames); }
  // The hero a step behind the guard, facing the way he faces.
  void StandBehindGuard() {
    const FVector Back = Guard->Rotation.Vector() * -80.f;
    const FRotator Facing(0, Guard->Rotation.Yaw, 0);
    Hero->SetLocation(FVector(Guard->Location.X + Back.X, Guard->Location.Y + Back.Y, Hero->Location.Z));
    Hero->SetRotation(Facing);
    Player->SetRotation(Facing);
    Hero->SetPhysics(PHYS_Falling);
  }
  UGloamTakedownVerozadaComponent* Verozada() const {
    return Cast<UGloamTakedownVerozadaComponent>(Map.Game->VerozadaManager->GetKind(VEROZADAKIND_Takedown));
  }
  UBOOL IsHeld() const { return (Guard->mNPCFlags3 & HeldByVerozada) != 0; }
  // The player presses the button of the action for one frame.
  void Press(const TCHAR* _Action) {
    const FName Action(_Action);
    Actions->Analog[Action] = 1.f;
    Tick();
    Actions->Analog.erase(Action);
  }
  // The hero's animation tree ends the drag animation that plays.
  void EndDragAnimation() {
    FGloamAnimEndEvent Event(Hero);
    Hero->m3CComponentManager->HandleEvent(Event);
  }
  const FGloamRagdollRequest& RagdollLayer(INT _Layer) const { return Guard->mRagdollComponent->mRequests[_Layer]; }

  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FShippedBuilderPairs BuilderPairs;
  FLockPickTestMap Map;
  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  AWaypointNPCSpawner* Spawner = nullptr;
  AGloamPawn_NPC* Guard = nullptr;
};

TEST_F(TestMapGuardTakedownDragTest, TheTakedownFromBehindHoldsTheGuardRagdollsHimAndLetsHimGoAfterTheVerozada) {
  // He looks at what he senses (nothing in a run switches that on yet).
  Guard->SetSensorLookAt(TRUE);
  ASSERT_TRUE(Guard->IsSensorLookAtOn());
  ASSERT_NO_FATAL_FAILURE(StandBehindGuard());
  UGloamTakedownComponent* Takedown = Hero->mTakedownComponent;
  ASSERT_TRUE(Takedown);
  UBOOL bTargeted = FALSE;
  for (INT Frames = 0; Frames < 30 && !bTargeted; ++Frames) {
    Tick();
    bTargeted = Takedown->mContext && Takedown->mContext->Target == Guard && Takedown->mContext->Kind == TAKEDOWN_Special;
  }
  ASSERT_TRUE(bTargeted) << "the hero's search holds the guard for the takedown from behind";
  EXPECT_EQ(Hero->mTargetingComponent->mNPCTargetActor, Guard);

  ASSERT_NO_FATAL_FAILURE(Press(TEXT("TakedownRequested")));
  for (INT Frames = 0; Frames < 5 && !IsHeld(); ++Frames) Tick();
  UGloamTakedownVerozadaComponent* Component = Verozada();
  ASSERT_TRUE(Component);
  ASSERT_EQ(Component->mState, VEROZADA_Running);
  EXPECT_EQ(Component->mNPC, Guard);
  EXPECT_EQ(Component->mVerozadaName, FName(TEXT("Guard_Takedown")));
  EXPECT_EQ(Guard->GetTakedownState(), TAKEDOWN_Special);
  ASSERT_TRUE(IsHeld()) << "the verozada override holds him";
  EXPECT_FALSE(Guard->IsSensorLookAtOn());
  EXPECT_EQ(Guard->mRagdollComponent->GetRagdollState(), GLOAMPAWN_NoRagdollState) << "not before the insert asks";

  // The set-up holds the hero, then the insert plays: one second in it knocks the guard out.
  INT Frames = 0;
  for (; Frames < 90 && Guard->mRagdollComponent->GetRagdollState() == GLOAMPAWN_NoRagdollState; ++Frames) Tick();
  EXPECT_TRUE(IsHeroInCinematicState(Hero));
  const FGloamRagdollRequest& Request = Guard->mRagdollComponent->mRequests[2];
  EXPECT_TRUE(Request.mActive) << "the override's ragdoll of layer 2";
  EXPECT_EQ(Request.mRagdollState, 4);
  EXPECT_EQ(Guard->mRagdollComponent->GetRagdollState(), 4);
  // His motorized body: every body of his asset made in the scene and simulated.
  UPhysicsAssetInstance* Bodies = Guard->Mesh ? Guard->Mesh->PhysicsAssetInstance : nullptr;
  ASSERT_TRUE(Bodies);
  ASSERT_GT(Bodies->Bodies.Num(), 0);
  for (const URB_BodyInstance* Body : Bodies->Bodies) {
    EXPECT_TRUE(Body->BodyActor && !Body->bFixed) << "body " << Body->BodyIndex;
  }
  EXPECT_TRUE(IsHeld());
  EXPECT_EQ(Component->mState, VEROZADA_Running);

  // The insert ends the verozada after two seconds; the override completes on his next update.
  for (Frames = 0; Frames < 60 && Component->mState == VEROZADA_Running; ++Frames) Tick();
  ASSERT_EQ(Component->mState, VEROZADA_Idle);
  EXPECT_FALSE(Map.Game->VerozadaManager->IsVerozadaActive());
  if (IsHeld()) Tick();
  EXPECT_FALSE(IsHeld()) << "his next update lets him go";
  EXPECT_TRUE(Guard->IsSensorLookAtOn()) << "his look-at is his again";
  EXPECT_TRUE(Takedown->IsInTakedownState(FGloamTakedownSearchState::StaticStateTypeId()));
  for (Frames = 0; Frames < 5 && IsHeroInCinematicState(Hero); ++Frames) Tick();
  EXPECT_FALSE(IsHeroInCinematicState(Hero)) << "the hero is his player's again";
}

TEST_F(TestMapGuardTakedownDragTest, TheKilledGuardsBodySettlesIsDraggedAndFallsAsAFreshRagdollWhenLetGo) {
  // A blow he has nothing left to take.
  ASSERT_TRUE(Guard->mDamageSystem);
  Guard->mDamageSystem->mHealth = 0.f;
  FGloamHitDescription Blow;
  Blow.mInstigator = Hero;
  Blow.Source = Hero;
  Blow.HitLocation = Guard->Location - Guard->Rotation.Vector() * 30.f;
  Blow.HitTypeSource = UGloamHitReactionSettings::MakeDamage(10.f, 1.f, 0x1);
  IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(Guard);
  ASSERT_TRUE(Target);
  EXPECT_TRUE(Target->OnHitReceived(Blow));
  INT Frames = 0;
  for (; Frames < 30 && !Guard->IsDead(); ++Frames) Tick();
  ASSERT_TRUE(Guard->IsDead());
  EXPECT_EQ(RagdollLayer(2).mActive, 1) << "he goes down as a ragdoll";
  EXPECT_EQ(RagdollLayer(2).mRagdollState, 1);
  EXPECT_FALSE(Guard->IsDraggable()) << "not before he has settled";
  for (Frames = 0; Frames < 300 && Guard->mBodyState != AGloamPawn_NPC::BODYSTATE_Draggable; ++Frames) Tick();
  ASSERT_EQ(Guard->mBodyState, AGloamPawn_NPC::BODYSTATE_Draggable);
  EXPECT_TRUE(Guard->IsDraggable());

  // Beside the body, looking down at it: the targeting offers it to drag.
  const FVector Body = Guard->GetMeshOriginLocation();
  Hero->SetLocation(FVector(Body.X - 70.f, Body.Y, Hero->Location.Z));
  Hero->SetRotation(FRotator(0, 0, 0));
  Player->SetRotation(FRotator(-9000, 0, 0));
  Hero->SetPhysics(PHYS_Falling);
  for (Frames = 0; Frames < 30 && Hero->mTargetingComponent->mDragBody != Guard; ++Frames) Tick();
  ASSERT_EQ(Hero->mTargetingComponent->mDragBody, Guard) << "the body is offered to drag";
  EXPECT_NE(Hero->mTargetingComponent->mNPCTargetActor, Guard) << "a body is no takedown target";

  ASSERT_NO_FATAL_FAILURE(Press(TEXT("DragNpc")));
  for (Frames = 0; Frames < 10 && !IsHeroInDragNpcState(Hero); ++Frames) Tick();
  ASSERT_TRUE(IsHeroInDragNpcState(Hero));
  for (Frames = 0; Frames < 30 && Guard->mBodyState != UGloamAIBehaviorBeingDragged::DRAGGED_BodyState; ++Frames) Tick();
  ASSERT_EQ(Guard->mBodyState, UGloamAIBehaviorBeingDragged::DRAGGED_BodyState) << "the being-dragged behaviour holds him";
  EXPECT_EQ(RagdollLayer(3).mActive, 1);
  EXPECT_EQ(RagdollLayer(3).mRagdollState, UGloamAIBehaviorBeingDragged::DRAGGED_RagdollState);
  EXPECT_EQ(Guard->mRagdollComponent->GetRagdollState(), UGloamAIBehaviorBeingDragged::DRAGGED_RagdollState);
  EXPECT_NE(RagdollLayer(2).mRagdollState, 1) << "the fall's ragdoll was given up when the hero took him";

  // Lifted (the lift's animation ends) and carried, then let go.
  for (Frames = 0; Frames < 10 && !IsHeroInDragCarryState(Hero); ++Frames) {
    EndDragAnimation();
    Tick();
  }
  ASSERT_TRUE(IsHeroInDragCarryState(Hero));
  ASSERT_NO_FATAL_FAILURE(Press(TEXT("ThrowNpc")));
  for (Frames = 0; Frames < 10 && Guard->mBodyState == UGloamAIBehaviorBeingDragged::DRAGGED_BodyState; ++Frames) Tick();
  EXPECT_FALSE(IsHeroInDragNpcState(Hero));
  EXPECT_EQ(Guard->mBodyState, 1) << "lying again";
  EXPECT_EQ(RagdollLayer(3).mActive, 0);
  EXPECT_EQ(RagdollLayer(2).mActive, 1) << "a fresh ragdoll";
  EXPECT_EQ(RagdollLayer(2).mRagdollState, 1);
  EXPECT_EQ(Guard->mRagdollComponent->GetRagdollState(), 1);
}

}  // namespace
