// The death behaviour under a real behaviour manager, on a pawn whose mesh has physics bodies:
// the death kind of the killing event, override events a body refuses while hits still push its
// ragdoll, the settling body that becomes draggable, and the new ragdoll after a drag; and the
// built-in map's guard, killed, going down and telling the level script.
#include "Behaviors/GloamAIBehaviorBeingDragged.h"
#include "Behaviors/GloamAIBehaviorDead.h"
#include "Behaviors/GloamAIBehaviorRagdoll.h"
#include "GloamAIActionSelector.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIManager.h"
#include "GloamAIPuppetController.h"
#include "GloamAIRagDollSettings.h"
#include "GloamGameInfo.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "GloamRagdollComponent.h"
#include "PhysXIntegration.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"
#include "ShippedBuilderPairsTest.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using FDead = UGloamAIBehaviorDead;

// Kills NPCs and follows the body from the killing event to rest. The fixture's tests use a bare
// pawn with two physics bodies and step its behaviour manager by hand, so timers, velocity and
// flags can be set between updates. The tests on the built-in map spawn the real guard and tick
// the whole level instead, the last of them with the physics engine running. In both, an override
// event starts the death behaviour, which runs a ragdoll behaviour, and the pawn's body state goes
// from 1 while it settles to 2 once it can be dragged.
class GloamAIBehaviorDeadTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Pawn = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass(),
                                                AGloamAIPuppetController::StaticClass()));
    ASSERT_NE(Pawn, nullptr);
    Controller = Cast<AGloamAIController>(Pawn->Controller);
    ASSERT_NE(Controller, nullptr);
    Manager = ConstructObject<UGloamAIBehaviorManager>(Pawn);
    Manager->Init(Controller);
    Controller->mBehaviorManager = Manager;
    Pawn->EnsureRagdollComponent();
    Ragdoll = Pawn->mRagdollComponent;
    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    Pawn->Mesh = Mesh;
    Mesh->PhysicsAsset = ConstructObject<UPhysicsAsset>(Pawn);
    // Spine2 is the bone that Event names as hit, so the hit finds a body on this mesh.
    for (const TCHAR* Bone : {TEXT("Bone-Spine2"), TEXT("Bone-Pelvis")}) {
      URB_BodySetup* Setup = ConstructObject<URB_BodySetup>(Mesh->PhysicsAsset);
      Setup->BoneName = FName(Bone);
      Mesh->PhysicsAsset->BodySetup.AddItem(Setup);
    }
    Mesh->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(Mesh);
    // The asset has to hold its setups before this call, since the loop below takes one body
    // instance for each setup by the same index.
    Mesh->PhysicsAssetInstance->InitInstance(Mesh->PhysicsAsset);
    for (INT Index = 0; Index < Mesh->PhysicsAsset->BodySetup.Num(); ++Index)
      Mesh->PhysicsAssetInstance->Bodies(Index)->InitBody(Mesh->PhysicsAsset->BodySetup(Index), FMatrix::Identity,
                                                          FVector(1, 1, 1), FALSE);
    Pawn->mNPCDefinition = ConstructObject<UGloamNPCDefinition>(Pawn);
    Pawn->mNPCDefinition->mRagdollSettings = ConstructObject<UGloamAIRagDollSettings>(Pawn);
  }

  // Builds an event with a fixed hit: Spine2, along +X, impulse 10. Just the type and the hit
  // flags vary, so differences between cases come from those two.
  UGloamAIEventOverride* Event(BYTE _Type, DWORD _HitFlags = 0) {
    auto* Override = ConstructObject<UGloamAIEventOverride>(Pawn);
    Override->mType = _Type;
    Override->mHit.mHitFlags = _HitFlags;
    Override->mHit.BoneName = FName(TEXT("Bone-Spine2"));
    Override->mHit.HitDirection = FVector(1, 0, 0);
    Override->mHit.Impulse = 10.f;
    return Override;
  }
  // Leaves the behaviour unstarted, so a test can still set its fields or ask for the death kind
  // without killing the pawn.
  FDead* Make(UGloamAIEventOverride* _Event) {
    FDead* Dead = Cast<FDead>(ConstructPooledObject(Pawn, FDead::StaticClass()));
    Dead->Init(Controller);
    Dead->mOverrideEvent = _Event;
    return Dead;
  }
  // Killed by the event: the behaviour started, and its ragdoll too.
  FDead* Kill(UGloamAIEventOverride* _Event) {
    FDead* Dead = Make(_Event);
    Manager->StartBehavior(Dead);
    Manager->Update(0.1f);
    Manager->Update(0.1f);
    return Dead;
  }

  FTestLevelBuilder Level;
  AGloamPawn_NPC* Pawn = nullptr;
  AGloamAIController* Controller = nullptr;
  UGloamAIBehaviorManager* Manager = nullptr;
  UGloamRagdollComponent* Ragdoll = nullptr;
};

TEST_F(GloamAIBehaviorDeadTest, TheDeathKindIsTheFirstRuleTheEventMatches) {
  static const FName ExplosiveArrow(TEXT("Consumables_ExplosiveArrow"));
  // Several rows match more than one rule, and those fix the order. Type 65 gives 8 even with the
  // arrow and a head hit; a saved state of 24 gives 7 in front of the arrow; type 62 gives 4 in
  // front of it too; the arrow gives 11 in front of the head hit's 1. Bit 2 counts only together
  // with bit 14: alone it falls through to 15, the kind for no match.
  struct FCase {
    const char* What;
    BYTE Type;
    BYTE SavedOverrideState;
    UBOOL bExplosiveArrow;
    DWORD HitFlags;
    BYTE Kind;
  } const Cases[] = {
      {"explosive arrow", 67, 0, TRUE, 0, 11},
      {"explosive arrow to the head", 67, 0, TRUE, 1u << 0, 11},
      {"special death before all", 65, 1, TRUE, 1u << 0, 8},
      {"killed in an override", 67, 24, TRUE, 0, 7},
      {"knocked out before the weapon", 62, 0, TRUE, 0, 4},
      {"quiet knock-out", 63, 0, FALSE, 0, 4},
      {"head hit", 67, 0, FALSE, 1u << 0, 1},
      {"bits 2 and 14", 67, 0, FALSE, (1u << 2) | (1u << 14), 1},
      {"bit 2 alone", 67, 0, FALSE, 1u << 2, 15},
      {"bit 1", 67, 0, FALSE, 1u << 1, 1},
      {"bit 23", 67, 0, FALSE, 1u << 23, 8},
      {"nothing special", 67, 0, FALSE, 0, 15},
  };
  for (const FCase& Case : Cases) {
    UGloamAIEventOverride* Override = Event(Case.Type, Case.HitFlags);
    if (Case.bExplosiveArrow) Override->mHit.WeaponId = ExplosiveArrow;
    FDead* Dead = Make(Override);
    // Set by hand because the behaviour is never started here. Each row makes a new behaviour, so
    // no state passes from one row to the next.
    Dead->mSavedOverrideState = Case.SavedOverrideState;
    EXPECT_EQ(Dead->GetDeathKind(), Case.Kind) << Case.What;
  }
}

TEST_F(GloamAIBehaviorDeadTest, AKilledNPCGoesDownAsARagdollWithItsSensesOffAndTheHitPushingIt) {
  Pawn->EnableVision(TRUE);
  FDead* Dead = Kill(Event(67, 1u << 0));
  EXPECT_TRUE(Pawn->IsDead());
  EXPECT_EQ(Pawn->GetOverrideState(), AGloamPawn_NPC::NPCOVERRIDE_Dead);
  EXPECT_EQ(Dead->GetState(), FDead::STATE_Dead);
  ASSERT_NE(Dead->mRagdollBehavior, nullptr);
  // Layer 2, state 1.
  EXPECT_TRUE(Ragdoll->mRequests[2].mActive);
  EXPECT_EQ(Ragdoll->mRequests[2].mRagdollState, 1);
  EXPECT_EQ(Pawn->GetRagdollState(), 1);
  // The killing hit went to the ragdoll once.
  EXPECT_EQ(Ragdoll->mHitsTaken, 1);
  EXPECT_TRUE(Dead->mDeadFlags & FDead::DEADFLAG_HitUsed);
  EXPECT_FALSE(Pawn->IsDying()) << "dying only until the body lies";
  EXPECT_EQ(Pawn->mBodyState, 1);
}

TEST_F(GloamAIBehaviorDeadTest, OverrideEventsReachingTheBodyAreRefusedWhileHitsStillPushItsRagdoll) {
  Kill(Event(67));
  ASSERT_EQ(Pawn->GetRagdollState(), 1);
  // Counting from here leaves out whatever the kill itself added.
  const INT Before = Ragdoll->mHitsTaken;
  // The flags decide the push, not the type: type 61 pushes with bit 0 and does not with bit 2.
  // The running total therefore goes 1, 2, 3 and then stays at 3.
  struct FCase {
    BYTE Type;
    DWORD HitFlags;
    INT Pushes;
  } const Cases[] = {
      {61, 1u << 0, 1}, {68, 1u << 1, 1}, {71, 1u << 17, 1}, {61, 1u << 2, 0}, {62, 0, 0},
  };
  INT Pushes = 0;
  for (const FCase& Case : Cases) {
    // The answer is 2 in both cases, so a caller cannot tell from it whether the hit moved the
    // ragdoll.
    EXPECT_EQ(Manager->HandleOverrideEvent(Event(Case.Type, Case.HitFlags)), 2) << (int)Case.Type;
    Pushes += Case.Pushes;
    EXPECT_EQ(Ragdoll->mHitsTaken - Before, Pushes) << (int)Case.Type;
  }
  // Without a ragdoll running the hit pushes nothing, and is still refused.
  Ragdoll->ClearRagdollRequest(2);
  // Layer 2 held the one active request, so clearing it leaves the pawn with no ragdoll state
  // while the behaviour is still dead.
  ASSERT_EQ(Pawn->GetRagdollState(), GLOAMPAWN_NoRagdollState);
  EXPECT_EQ(Manager->HandleOverrideEvent(Event(61, 1u << 0)), 2);
  EXPECT_EQ(Ragdoll->mHitsTaken - Before, Pushes);
}

TEST_F(GloamAIBehaviorDeadTest, AFallOrTrickEventMarksTheBodyOnceAndStopsTheFallCheck) {
  Kill(Event(62));
  // Killing with type 62 leaves the mark clear, so the change seen below comes from the event sent
  // to the body.
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent);
  EXPECT_EQ(Manager->HandleOverrideEvent(Event(61)), 2);
  EXPECT_FALSE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent) << "only 66 and 67 mark it";
  EXPECT_EQ(Manager->HandleOverrideEvent(Event(66)), 2);
  EXPECT_TRUE(Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent);
}

TEST_F(GloamAIBehaviorDeadTest, AFallCheckMarksABodyLyingHigherThanTheFallDistanceAboveTheGround) {
  struct FCase {
    FLOAT FeetAboveGround;
    UBOOL bFell;
  } const Cases[] = {{150.f, FALSE}, {250.f, TRUE}};
  for (const FCase& Case : Cases) {
    // The mark stays on the pawn, which both cases share, so it has to be cleared before the next
    // kill.
    Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_AltOverrideEvent;
    Pawn->mFallCheckDistance = 200.f;
    FDead* Dead = Kill(Event(62));
    ASSERT_EQ(Dead->GetState(), FDead::STATE_Dead);
    // Location is the middle of the cylinder, so adding its half height puts the feet 150 or 250
    // units above the floor at 0, on either side of the distance of 200. The six updates that
    // follow make 0.6 seconds, enough to reach one check.
    Pawn->Location.Z = Pawn->CylinderComponent->CollisionHeight + Case.FeetAboveGround;
    // Checked every half second.
    for (INT Pass = 0; Pass < 6; ++Pass) Manager->Update(0.1f);
    EXPECT_EQ((Pawn->mNPCFlags & AGloamPawn_NPC::NPCFLAG_AltOverrideEvent) != 0, Case.bFell) << Case.FeetAboveGround;
    // A death does not end by itself, so it is aborted, and the update lets the manager deal with
    // that before the next case starts a new one on the same pawn.
    Dead->Abort();
    Manager->Update(0.1f);
  }
}

TEST_F(GloamAIBehaviorDeadTest, TheBodySettlesIntoADraggableOneAndADroppedBodyIsANewRagdoll) {
  FDead* Dead = Kill(Event(67));
  // The update of 0.3 below outlasts this 0.25, so from then on speed alone holds the body back:
  // at 20 it stays in state 1, at 5 it goes to state 2.
  Dead->mSettleDelay = 0.25f;
  Dead->mSettleTimer = 0.25f;
  // Still moving after the delay: not yet.
  Pawn->Velocity = FVector(20, 0, 0);
  Manager->Update(0.3f);
  EXPECT_EQ(Pawn->mBodyState, 1);
  Pawn->Velocity = FVector(5, 0, 0);
  Manager->Update(0.1f);
  EXPECT_EQ(Pawn->mBodyState, 2);

  // The hero grabs it: the ragdoll ends and the being-dragged behaviour holds the body.
  UGloamAIBehaviorRagdoll* First = Dead->mRagdollBehavior;
  // Bit 5 is the grab. The behaviour reads it in its update, so the flag is set first and the
  // updates follow.
  Pawn->mNPCFlags2 |= 1u << 5;
  Pawn->mPushVector = FVector(30, 40, 50);
  for (INT Pass = 0; Pass < 3; ++Pass) Manager->Update(0.1f);
  EXPECT_EQ(Dead->GetState(), FDead::STATE_BeingDragged);
  // The mask covers bits 5 to 7, grab and release together: all are used up on entering the drag,
  // so a stale release cannot end it at once.
  EXPECT_EQ(Pawn->mNPCFlags2 & (7u << 5), 0u);
  // Of the push (30, 40, 50) just the Y part is kept.
  EXPECT_TRUE(Pawn->mPushVector.Equals(FVector(0, 40, 0)));
  EXPECT_TRUE(First->IsEnded());
  auto* Dragged = Cast<UGloamAIBehaviorBeingDragged>(Dead->mSubBehavior);
  ASSERT_NE(Dragged, nullptr);
  EXPECT_EQ(Pawn->mBodyState, 4);
  EXPECT_EQ(Pawn->GetRagdollState(), 6) << "the dragged layer's request";

  // Grabbing again (bit 5 alone) does not end the drag; letting go (bit 6 or 7) does.
  Pawn->mNPCFlags2 |= 1u << 5;
  Manager->Update(0.1f);
  EXPECT_EQ(Dead->mSubBehavior, Dragged) << "held on while the hero holds it";
  // Taken away by hand, so that the release below arrives as bit 7 alone.
  Pawn->mNPCFlags2 &= ~(1u << 5);

  // Dropped: a new ragdoll of layer 2, state 1, pushed by what is left of the push.
  Pawn->mNPCFlags2 |= 1u << 7;
  // Longer than the 0.3 seconds of updates that follow, so the new ragdoll cannot settle before
  // its body state is read as 1.
  Dead->mSettleDelay = 1.f;
  for (INT Pass = 0; Pass < 3; ++Pass) Manager->Update(0.1f);
  EXPECT_TRUE(Dragged->IsSucceeded() || Dragged->IsEnded());
  EXPECT_EQ(Dead->GetState(), FDead::STATE_Dead);
  EXPECT_EQ(Pawn->mBodyState, 1);
  ASSERT_NE(Dead->mRagdollBehavior, nullptr);
  EXPECT_FALSE(Dead->mRagdollBehavior->IsEnded());
  EXPECT_EQ(Dead->mRagdollBehavior->mRequest.mLayer, 2);
  EXPECT_EQ(Dead->mRagdollBehavior->mRequest.mRagdollState, 1);
  EXPECT_TRUE(Dead->mRagdollBehavior->mOptions & UGloamAIBehaviorRagdoll::RAGDOLLOPTION_RegionImpulse);
  EXPECT_EQ(Pawn->GetRagdollState(), 1);
  EXPECT_FALSE(Dead->IsEnded()) << "the death never ends by itself";
}

// One frame at 30 per second: 10 ticks are a third of a second, 60 are two seconds.
constexpr FLOAT MapFrame = 1.f / 30.f;

using TestMapGuardDeathTest = ShippedBuilderPairsTest;

TEST_F(TestMapGuardDeathTest, TheKilledGuardGoesDownAndTheLevelScriptLogsItsDeath) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The hero as the game registers him: the guard knows him.
  Map.Game->AIManager->mHero = Map.Hero;
  Map.Level.BeginPlay();
  AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  // The condition makes the wait go on until the controller has both its behaviour manager and its
  // action selector. A guard taken earlier could not yet answer the override event.
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, MapFrame, [](AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    return AI && AI->mBehaviorManager && AI->mActionSelector;
  });
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  Map.Level.Tick(MapFrame, 10);
  ASSERT_NE(Guard->mRagdollComponent, nullptr) << "the guard can ragdoll";

  // Opened just before the kill, so the line found below was logged after this point and not while
  // the map started.
  FScopedLogCapture Log;
  auto* Kill = ConstructObject<UGloamAIEventOverride>(Guard);
  // Both positions are the guard's own, so they give the event no direction to throw him in.
  Kill->InitEvent(Guard, 67, Guard->Location, Guard->Location, 0);
  // Goes in through the pawn, as a hit in the game would, and not straight to the manager. The
  // root behaviour checked below shows that the event got all the way through.
  Guard->SendOverrideEvent(Kill);
  Map.Level.Tick(MapFrame, 10);

  EXPECT_NE(Guard->mHero, nullptr);
  auto* AI = Cast<AGloamAIController>(Guard->Controller);
  ASSERT_NE(AI, nullptr);
  UGloamAIBehavior* Root = AI->mBehaviorManager->mRootBehavior;
  ASSERT_NE(Cast<FDead>(Root), nullptr) << (Root ? *Root->GetClass()->GetName() : TEXT("no behaviour"));
  EXPECT_TRUE(Guard->IsDead());
  EXPECT_EQ(Guard->GetRagdollState(), 1);
  EXPECT_TRUE(Log.Contains(TEXT("Guard dead")));
  Map.Level.Tick(MapFrame, 60);
  EXPECT_EQ(Guard->mBodyState, 2) << "settled into a draggable body";
}

// His body's physics: killed, his mesh's bodies are made in the scene and simulated, the pawn
// follows his pelvis down (so his settling reads the body's speed, not a stale zero), and the
// bodies come to rest on the floor.
TEST_F(TestMapGuardDeathTest, TheKilledGuardsRagdollFallsAndComesToRestOnTheFloor) {
  // The game starts its physics before the map, and ends it after.
  struct FPhysics {
    // The struct is declared before the map, and C++ destroys locals in reverse order, so the
    // physics shuts down after the map is gone, even when an ASSERT leaves the test early.
    FPhysics() { FPhysXManager::Init(0); }
    ~FPhysics() { FPhysXManager::Shutdown(); }
  } Physics;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Game->AIManager->mHero = Map.Hero;
  Map.Level.BeginPlay();
  AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  AGloamPawn_NPC* Guard = Map.WaitForSpawnedNPC(Spawner, MapFrame, [](AGloamPawn_NPC* _NPC) {
    auto* AI = Cast<AGloamAIController>(_NPC->Controller);
    return AI && AI->mBehaviorManager && AI->mActionSelector;
  });
  ASSERT_NE(Guard, nullptr) << "the spawner spawned no guard";
  Map.Level.Tick(MapFrame, 10);
  USkeletalMeshComponent* Mesh = Guard->Mesh;
  ASSERT_NE(Mesh, nullptr);
  ASSERT_NE(Mesh->PhysicsAsset, nullptr) << "his skinning gives his body its physics asset";
  const UPhysicsAsset* Asset = Mesh->PhysicsAsset;
  // Index 0 matters further down, where Bodies[0] is taken as the pelvis.
  EXPECT_EQ(Asset->FindBodyIndex(FName(TEXT("Bone-Pelvis"))), 0) << "the pelvis is the root body";
  for (const TCHAR* Bone : {TEXT("Bone-Spine2"), TEXT("Bone-Head"), TEXT("Bone-L-Forearm"), TEXT("Bone-R-Calf")})
    EXPECT_NE(Asset->FindBodyIndex(FName(Bone)), INDEX_NONE) << Bone;
  for (const URB_BodySetup* Setup : Asset->BodySetup) {
    EXPECT_GT(Setup->AggGeom.GetElementCount(), 0) << *Setup->GetName();
    // A limb's capsule stands along its bone: it is not given a transform of its own.
    for (const FKSphylElem& Sphyl : Setup->AggGeom.SphylElems) EXPECT_EQ(Sphyl.TM, FMatrix::Identity) << *Setup->GetName();
  }
  // A joint sits where its child bone starts on the parent's body.
  const INT Hip = Asset->FindConstraintIndex(FName(TEXT("LHip")));
  ASSERT_NE(Hip, INDEX_NONE);
  EXPECT_EQ(Asset->ConstraintSetup[Hip]->Frame1.Translation, FVector(0.f, -10.f, -5.f));
  // Measured while he still stands: the middle of his cylinder less its half height is the height
  // of the floor under his feet.
  const FLOAT Floor = Guard->Location.Z - Guard->CylinderComponent->CollisionHeight;

  // He falls where he stands.
  auto* Kill = ConstructObject<UGloamAIEventOverride>(Guard);
  Kill->InitEvent(Guard, 67, Guard->Location, Guard->Location, 0);
  Guard->SendOverrideEvent(Kill);
  // Two frames are enough to start the ragdoll, and few enough that the pelvis is still near its
  // standing height when its start is measured.
  Map.Level.Tick(MapFrame, 2);
  ASSERT_TRUE(Guard->IsDead());
  ASSERT_EQ(Guard->GetRagdollState(), 1);
  UPhysicsAssetInstance* Instance = Mesh->PhysicsAssetInstance;
  ASSERT_NE(Instance, nullptr);
  // Setups and bodies are matched by index, so the counts must agree.
  ASSERT_EQ(Instance->Bodies.Num(), Asset->BodySetup.Num());
  for (const URB_BodyInstance* Body : Instance->Bodies) {
    EXPECT_TRUE(Body->BodyActor) << "body " << Body->BodyIndex << " is in the scene";
    EXPECT_FALSE(Body->bFixed) << "body " << Body->BodyIndex << " is simulated";
  }
  EXPECT_EQ(Guard->Physics, PHYS_RigidBody);
  URB_BodyInstance* Pelvis = Instance->Bodies[0];
  const FLOAT PelvisStart = Pelvis->GetGlobalPose().GetOrigin().Z;

  INT Frames = 0;
  UBOOL bMovedWhileLying = FALSE;
  // Gives him at most 300 frames, ten seconds, and stops as soon as the body can be dragged. If it
  // never settles, the ASSERT after the loop fails.
  for (; Frames < 300 && Guard->mBodyState != AGloamPawn_NPC::BODYSTATE_Draggable; ++Frames) {
    Map.Level.Tick(MapFrame);
    // 100 is the square of a speed of 10. If the pawn did not follow the pelvis, its velocity
    // would stay at zero and the body would settle without having moved, which the final state
    // alone would not show.
    if (Guard->mBodyState == 1 && Guard->Velocity.SizeSquared() >= 100.f) bMovedWhileLying = TRUE;
  }
  ASSERT_EQ(Guard->mBodyState, AGloamPawn_NPC::BODYSTATE_Draggable);
  EXPECT_TRUE(bMovedWhileLying) << "the pawn followed his falling pelvis";
  // Left alone, every body comes to rest.
  Map.Level.Tick(MapFrame, 60);
  // Settling goes by the pawn's own speed, so a limb may still be swinging when it happens. The
  // two further seconds let the limbs stop as well.
  for (const URB_BodyInstance* Body : Instance->Bodies) {
    EXPECT_LT(Body->GetLinearVelocity().Size(), 10.f) << "body " << Body->BodyIndex << " at rest";
  }
  const FLOAT PelvisEnd = Pelvis->GetGlobalPose().GetOrigin().Z;
  // The three limits work together: he must drop more than 40 units, stay above the floor and end
  // less than 30 units over it, so neither hanging in the air nor falling through passes.
  EXPECT_LT(PelvisEnd, PelvisStart - 40.f) << "he fell";
  EXPECT_GT(PelvisEnd, Floor) << "not through the floor";
  EXPECT_LT(PelvisEnd, Floor + 30.f) << "lying on it";
  for (const URB_BodyInstance* Body : Instance->Bodies) {
    // One unit of slack allows for a body sinking slightly into the floor on contact.
    EXPECT_GT(Body->GetGlobalPose().GetOrigin().Z, Floor - 1.f) << "body " << Body->BodyIndex << " above the floor";
  }
}

}  // namespace
