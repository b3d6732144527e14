// The NPC pawn's engine hooks: step smoothing of its mesh, the dead body's impulse limit, its dead
// state, and its goto request walking it without a navigation bot.
#include "Averagers.h"
#include "GSODoor.h"
#include "GloamNPCAnimComponent.h"
#include "GloamCustomAction.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamSmartObjectEvent.h"
#include "GloamPawnARGoto.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnController.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

// Sets up a flat floor and one walking-size NPC without the game around it, so each test can call
// a single hook directly and read the pawn's fields. Only the goto test lets the level tick; the
// others write the state a hook reads and then call it.
class NPCHooksTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    // The floor has to be added before the build, and the pawn is spawned into the finished level.
    Level.Build();
    NPC = Cast<AGloamPawn_NPC>(
        Level.SpawnPawn(FVector(0, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
    ASSERT_TRUE(NPC);
    if (!NPC->Mesh) {
      NPC->Mesh = ConstructObject<USkeletalMeshComponent>(NPC);
      NPC->AttachComponent(NPC->Mesh);
    }
  }
  // One frame of step smoothing: the pawn rose by _Rise on a floor of normal _Normal after a
  // frame on a flat floor; the mesh's offset afterwards.
  FLOAT StepOnce(FLOAT _Rise, const FVector& _Normal) {
    // Every call starts fresh: a new averager drops what was left of an earlier blend, the mesh
    // goes back to MeshOffset and the last floor is flat. mLastZ is taken before the rise is
    // added, since the step is the difference between the two heights.
    NPC->Physics = PHYS_Walking;
    NPC->mStepAverager = ConstructObject<UFloatAverager>(NPC);
    FVector Translation = NPC->Mesh->Translation;
    Translation.Z = MeshOffset;
    NPC->Mesh->SetTranslation(Translation);
    const FLOAT Target = MeshOffset;
    NPC->mLastFloorNormal = FVector(0.f, 0.f, 1.f);
    NPC->mLastZ = NPC->Location.Z;
    NPC->Location.Z += _Rise;
    NPC->Floor = _Normal;
    // With a time of 0 the step is noticed but no blending has happened yet, so the full offset
    // can be read: a rise of 0.6 onto the slope returns -0.6.
    NPC->UpdateStepSmoothing(0.f);
    return NPC->Mesh->Translation.Z - Target;
  }
  // Where the mesh hangs below the collision cylinder's centre.
  static constexpr FLOAT MeshOffset = -86.f;
  FTestLevelBuilder Level{TEXT("NPCHooksMap")};
  AGloamPawn_NPC* NPC = nullptr;
};

TEST_F(NPCHooksTest, StepSmoothingKeepsTheMeshWhereItWasOnlyForStepsAboveHalfAUnitOntoAChangingFloor) {
  const FVector Flat(0.f, 0.f, 1.f);
  const FVector Slope = FVector(0.1f, 0.f, 1.f).SafeNormal();
  struct FCase {
    FLOAT Rise;
    FVector Normal;
    FLOAT Offset;
  } Cases[] = {
      {0.5f, Slope, 0.f},     // not above half a unit
      {-0.5f, Slope, 0.f},
      {0.6f, Slope, -0.6f},   // a step up: the mesh stays below
      {-2.f, Slope, 2.f},     // a step down: above
      {3.f, Flat, 0.f},       // the same flat floor as before: a lift, not a step
  };
  for (const FCase& Case : Cases) {
    EXPECT_NEAR(StepOnce(Case.Rise, Case.Normal), Case.Offset, 1e-4f) << Case.Rise;
  }
  // The blend then takes the mesh back to its offset.
  EXPECT_NEAR(StepOnce(2.f, Slope), -2.f, 1e-4f);
  // The offset goes from -2 to -1 and then to 0 in two frames of 0.05, so a step is blended out in
  // a tenth of a second.
  NPC->UpdateStepSmoothing(0.05f);
  EXPECT_NEAR(NPC->Mesh->Translation.Z - MeshOffset, -1.f, 1e-3f);
  NPC->UpdateStepSmoothing(0.05f);
  EXPECT_NEAR(NPC->Mesh->Translation.Z, MeshOffset, 1e-4f);
  // An offset given to the mesh meanwhile is kept.
  FVector Lowered = NPC->Mesh->Translation;
  // Four units below the usual -86. Smoothing may take back only the offset it added itself; if it
  // wrote a fixed height, it would undo this change.
  Lowered.Z = -90.f;
  NPC->Mesh->SetTranslation(Lowered);
  NPC->UpdateStepSmoothing(0.05f);
  EXPECT_NEAR(NPC->Mesh->Translation.Z, -90.f, 1e-4f);
  // Falling, nothing is smoothed.
  NPC->Physics = PHYS_Falling;
  NPC->mLastZ = NPC->Location.Z;
  // A rise of 5 is far above the half unit that counts as a step, so it is the falling mode that
  // has to keep the mesh still.
  NPC->Location.Z += 5.f;
  NPC->Floor = Flat;
  NPC->UpdateStepSmoothing(0.f);
  EXPECT_NEAR(NPC->Mesh->Translation.Z, -90.f, 1e-4f);
}

TEST_F(NPCHooksTest, TheDeadBodysImpulseLimitOnlyComesDown) {
  auto* Body = Cast<USkeletalMeshComponent>(NPC->Mesh);
  ASSERT_NE(Body, nullptr);
  // The mesh has no physics asset, so the instance is put together by hand with one body, marked
  // as having an actor.
  Body->PhysicsAssetInstance = ConstructObject<UPhysicsAssetInstance>(NPC);
  URB_BodyInstance* Part = ConstructObject<URB_BodyInstance>(NPC);
  Part->bHasActor = TRUE;
  Body->PhysicsAssetInstance->Bodies.AddItem(Part);
  NPC->mDeadBodyImpulseLimit = AGloamPawn_NPC::DeadBodyImpulseLimitAtStart;
  // Alive: nothing.
  NPC->Health = 100;
  // 10 is far below the limit of 10000 and would lower it if the pawn were dead.
  NPC->OnDeadBodyMeshWake(Body, 10);
  EXPECT_EQ(NPC->mDeadBodyImpulseLimit, 10000);
  EXPECT_FALSE(Part->bFixed);
  NPC->Health = 0;
  ASSERT_TRUE(NPC->IsDead());
  // Another component: nothing.
  NPC->OnDeadBodyMeshWake(NPC->CylinderComponent, 10);
  EXPECT_EQ(NPC->mDeadBodyImpulseLimit, 10000);
  struct FCase {
    INT Value;
    INT Limit;
  } Cases[] = {{10000, 10000}, {5000, 5000}, {8000, 5000}, {5000, 5000}, {1200, 1200}, {-3, -3}, {0, -3}};
  // The limit carries over from one case to the next, so their order matters. It becomes the
  // smaller of itself and the value: 8000 after 5000 leaves 5000, and 0 after -3 leaves -3.
  for (const FCase& Case : Cases) {
    NPC->OnDeadBodyMeshWake(Body, Case.Value);
    EXPECT_EQ(NPC->mDeadBodyImpulseLimit, Case.Limit) << Case.Value;
  }
  // A lowered limit made the body kinematic.
  EXPECT_TRUE(Part->bFixed);
}

TEST_F(NPCHooksTest, TheDeadStateSwitchesTheSensesOffAndTheBodysTakedownsAndStartsTheShortTimer) {
  NPC->mTakedownEnableMask = 0xFF;
  // A negative time means the timer is not running, so entering the dead state may start it from
  // mShortTimerReset.
  NPC->mShortTimer = -1.f;
  NPC->mShortTimerReset = 2.5f;
  NPC->EnterDeadState();
  EXPECT_FALSE(NPC->IsVisionEnabled());
  EXPECT_FALSE(NPC->IsHearingEnabled());
  EXPECT_FALSE(NPC->IsTouchEnabled());
  EXPECT_EQ(NPC->mOverrideState, AGloamPawn_NPC::NPCOVERRIDE_Dead);
  // 0xFF loses its three low bits and keeps the rest.
  EXPECT_EQ(NPC->mTakedownEnableMask, 0xF8);
  EXPECT_FLOAT_EQ(NPC->mShortTimer, 2.5f);
  // A running timer keeps its time.
  NPC->mShortTimer = 0.4f;
  // Entering the state a second time must not start the timer again: 0.4 stays and does not go
  // back to 2.5.
  NPC->EnterDeadState();
  EXPECT_FLOAT_EQ(NPC->mShortTimer, 0.4f);
}

TEST_F(NPCHooksTest, AGotoRequestWalksANPCWithoutABotStraightToItsDestinationAndEndsThere) {
  NPC->SetPhysics(PHYS_Walking);
  ASSERT_TRUE(NPC->GetKynapseBot() == nullptr) << "a test NPC without a bot handle is no bot";
  UGloamPawnARGoto* Request = ConstructObject<UGloamPawnARGoto>(NPC);
  Request->Init(NPC);
  // The destination has the pawn's own height, and arrival is measured in the plane with Size2D.
  const FVector Destination(300.f, 0.f, NPC->Location.Z);
  Request->SetDestination(Destination, FALSE);
  Request->Queue();
  INT Frames = 0;
  // 150 frames at 30 a second are five seconds, so a goto that does not end fails the test and
  // does not hang it.
  for (; Frames < 150 && !Request->IsEnded(); ++Frames) {
    Level.Tick(1.f / 30.f);
    // Within the arrival radius it stands before the goto ends.
    if (!Request->IsEnded() && (NPC->Location - Destination).Size2D() > UGloamPawnARGoto::ArrivalRadius) {
      EXPECT_GT(NPC->mDesiredVelocity.X, 0.f) << "frame " << Frames;
    }
  }
  EXPECT_TRUE(Request->IsEnded());
  // At a walk (a quarter of its ground speed): two seconds for the 300 units.
  EXPECT_NEAR(Frames, 60, 4);
  EXPECT_LT((NPC->Location - Destination).Size2D(), UGloamPawnARGoto::ArrivalRadius + 1.f);
  EXPECT_TRUE(NPC->mDesiredVelocity.IsNearlyZero()) << "it stops where it arrived";
  EXPECT_EQ(NPC->mActiveActionRequests.Num(), 0);
  // A full turn is 65536 rotation units, so the mask removes whole turns. Yaw 0 looks along +X,
  // the way to the destination.
  EXPECT_EQ(NPC->Rotation.Yaw & 0xFFFF, 0) << "facing where it walked";
}

TEST_F(NPCHooksTest, ThePointingFingerNotifiesMoveItsTwoBitsAndTheDeathNotifiesNeedADyingPawn) {
  constexpr DWORD Turn = AGloamPawn_NPC::NPCFLAG_PointingFingerTurn;
  constexpr DWORD Point = AGloamPawn_NPC::NPCFLAG_PointingFingerPoint;
  struct FCase {
    const TCHAR* Name;
    DWORD Before;
    DWORD After;
  } Cases[] = {
      {TEXT("PointingFinger_Started"), Turn | Point, Point},
      {TEXT("PointingFinger_Turned"), Turn, Point},
      {TEXT("PointingFinger_Finished"), Turn | Point, 0},
      {TEXT("SomethingElse"), Turn, Turn},
      // Without a smart-object property mIsDying the pawn is not dying: no death bits.
      {TEXT("TriggerDeath"), 0, 0},
      {TEXT("AITriggerMotorizedRagdoll"), 0, 0},
  };
  for (const FCase& Case : Cases) {
    // The flags are set anew for each notify. Started drops the turn bit, Turned trades it for the
    // point bit, Finished clears both, and an unknown name changes nothing.
    NPC->mNPCFlags = Case.Before;
    NPC->HandleAnimNotifyName(FName(Case.Name));
    EXPECT_EQ(NPC->mNPCFlags, Case.After) << Case.Name;
  }
  for (BYTE State = 0; State < 30; ++State) {
    // The two queries are separate lists. State 6 is among the seven listed states, yet it is the
    // only one of the 30 that is not usable.
    const bool bListed = State == 2 || State == 3 || State == 6 || State == 8 || State == 16 || State == 21 || State == 22;
    EXPECT_EQ(NPC->IsInOverrideStates(State) != 0, bListed) << (int)State;
    EXPECT_EQ(NPC->IsOverrideStateUsable(State) != 0, State != 6) << (int)State;
  }
}

TEST_F(NPCHooksTest, AnInteractionPushesThroughUnlessOnADoorAndItsEndGivesTheSavedPhysicsBack) {
  // This is the mode that an interaction saves and that the cases below expect back.
  NPC->SetPhysics(PHYS_Walking);
  FGloamSORequestResult OnDoor;
  OnDoor.mObject = Level.Spawn<AGSODoor>(FVector(200.f, 0.f, 100.f));
  NPC->OnInteractionStarted(OnDoor);
  EXPECT_EQ(NPC->Physics, PHYS_Walking) << "a door leaves the physics as it is";
  FGloamSORequestResult Other;
  NPC->OnInteractionStarted(Other);
  EXPECT_EQ(NPC->Physics, PHYS_PushThrough);
  struct FCase {
    BYTE Code;
    BYTE Status;
    bool bCompleted;
    bool bRestored;
  } Cases[] = {{0, 0, false, true}, {0, 1, false, false}, {2, 0, false, false},
               {2, 0, true, true},  {2, 1, true, false},  {0, 0, true, false}};
  for (const FCase& Case : Cases) {
    // No new interaction is started for a case; the walking mode saved above is used for all of
    // them. A failure gives it back with code 0 and a completion with code 2, in both cases only
    // with status 0.
    NPC->SetPhysics(PHYS_PushThrough);
    NPC->mNPCFlags2 = 0;
    FGloamSORequestResult Result;
    Result.mResultCode = Case.Code;
    Result.mStatus = Case.Status;
    if (Case.bCompleted) NPC->OnInteractionCompleted(Result);
    else NPC->OnInteractionFailed(Result);
    EXPECT_EQ(NPC->Physics == PHYS_Walking, Case.bRestored) << (int)Case.Code << " " << (int)Case.Status << " " << Case.bCompleted;
    EXPECT_EQ((NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_PhysicsRestored) != 0, Case.bRestored);
  }
}

TEST_F(NPCHooksTest, TheAnimationComponentItMakesIsAttachedOwnedAndInitialisedOnce) {
  // Removes a component the pawn may already have, so that the call below has to make one.
  NPC->mAnimComponent = nullptr;
  UGloamNPCAnimComponent* Anim = NPC->EnsureAnimComponent();
  ASSERT_NE(Anim, nullptr);
  EXPECT_EQ(Anim->mOwnerPawn, NPC);
  EXPECT_FALSE(Anim->bTickComponent) << "the pawn's tick runs it, the engine must not";
  EXPECT_NE(Anim->mRequestRunner, nullptr) << "initialised: its request runner exists";
  EXPECT_TRUE(Anim->mbAnglesConverted);
  EXPECT_EQ(NPC->EnsureAnimComponent(), Anim);
}

TEST_F(NPCHooksTest, EveryPawnPlaysCopiesOfItsOwnOfItsAnimationDefinitionsTable) {
  // Two pawns of one animation definition share its table's animations.
  UGloamCustomAction* Shared = ConstructObject<UGloamCustomAction>(Level.GetPackage(), FName(TEXT("SharedDraw")));
  Shared->Duration = 1.5f;
  auto* Definition = ConstructObject<UGloamNPCAnimationDefinition>(Level.GetPackage());
  // The empty entry must keep its place in the copy: index 1 has to mean the same animation in the
  // pawn's table as in the definition's.
  Definition->mAnimationTable = {nullptr, Shared};
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(
      Level.SpawnPawn(FVector(300, 0, 90), 30.f, 86.f, NAME_None, AGloamPawn_NPC::StaticClass(), AController::StaticClass()));
  ASSERT_TRUE(Other);
  for (AGloamPawn_NPC* Pawn : {NPC, Other}) {
    // An entry from before, so that a table of two shows the old content was replaced and not
    // added to.
    Pawn->mAnimationTable = {ConstructObject<UGloamCustomAction>(Pawn)};
    Pawn->SetAnimationDefinition(Definition);
    EXPECT_EQ(Pawn->mAnimationDefinition, Definition);
    ASSERT_EQ(Pawn->mAnimationTable.Num(), 2) << "the definition's table replaces the pawn's";
    EXPECT_EQ(Pawn->mAnimationTable(0), nullptr);
    UGloamCustomAction* Copy = Pawn->mAnimationTable(1);
    ASSERT_NE(Copy, nullptr);
    EXPECT_NE(Copy, Shared);
    EXPECT_EQ(Copy->GetOuter(), Pawn);
    EXPECT_EQ(Copy->Owner, Pawn);
    // The copy remembers the shared animation it was made from, while its outer and owner are the
    // pawn. The shared one stays without an owner, so playing on one pawn does not touch the
    // other.
    EXPECT_EQ(Copy->Template, Shared);
    EXPECT_EQ(Copy->Duration, 1.5f) << "made from the definition's animation";
  }
  EXPECT_NE(NPC->mAnimationTable(1), Other->mAnimationTable(1));
  EXPECT_EQ(Shared->Owner, nullptr) << "the definition's animation plays for nobody";

  // A definition without a table, or none, leaves the pawn's table alone.
  UGloamCustomAction* Kept = NPC->mAnimationTable(1);
  NPC->SetAnimationDefinition(ConstructObject<UGloamNPCAnimationDefinition>(Level.GetPackage()));
  // Passing null clears the definition pointer but not the table, and the very same copy is still
  // at index 1.
  NPC->SetAnimationDefinition(nullptr);
  EXPECT_EQ(NPC->mAnimationDefinition, nullptr);
  ASSERT_EQ(NPC->mAnimationTable.Num(), 2);
  EXPECT_EQ(NPC->mAnimationTable(1), Kept);
}

}  // namespace
