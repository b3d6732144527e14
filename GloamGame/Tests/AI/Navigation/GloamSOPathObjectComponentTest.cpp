// The door's path-object component: the turns pawns take at the door, the open state it reads
// from the door's properties, and the path objects it keeps in the navigation world.
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSODoor.h"
#include "GloamNames.h"
#include "Navigation/GloamSOPathObject.h"
#include "Navigation/GloamSOPathObjectComponent.h"
#include "TestLevelBuilder.h"
#include "UnPawn.h"

#include <gtest/gtest.h>

#include <cfloat>

namespace {

// A door at the origin, its points A (west) and B (east) 100 units away.
class GloamSOPathObjectComponentTest : public ::testing::Test {
protected:
  void SetUp() override {
    Door = Level.Spawn<AGSODoor>(FVector(0, 0, 0));
    ASSERT_TRUE(Door);
    Component = ConstructObject<UGloamSOPathObjectComponent>(Door);
    Component->Owner = Door;
    Component->mPointA = FVector(-100, 0, 0);
    Component->mPointB = FVector(100, 0, 0);
  }
  APawn* PawnAt(FLOAT _X, FLOAT _Y) {
    APawn* Pawn = Level.Spawn<APawn>(FVector(_X, _Y, 0));
    EXPECT_TRUE(Pawn);
    return Pawn;
  }

  FTestLevelBuilder Level;
  AGSODoor* Door = nullptr;
  UGloamSOPathObjectComponent* Component = nullptr;
};

TEST_F(GloamSOPathObjectComponentTest, TheFirstPawnOfAnEmptyQueueIsNextWhateverItsSide) {
  EXPECT_EQ(Component->mNextDistance, FLT_MAX);
  APawn* East = PawnAt(400, 0);
  Component->mSide = SOPATHSIDE_A;
  Component->AddPawn(East);
  EXPECT_EQ(Component->mNextPawn, East);
  EXPECT_FLOAT_EQ(Component->mNextDistance, 400.f * 400.f);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_None) << "an empty queue forgets the last side";
}

TEST_F(GloamSOPathObjectComponentTest, WhileASideAUserIsQueuedOnlyNearerSideAPawnsBecomeNext) {
  APawn* User = PawnAt(-300, 0);
  Component->AddPawn(User);
  ASSERT_EQ(Component->OnPawnTraverse(User, TRUE), SOPATHSIDE_A);
  APawn* NearEast = PawnAt(50, 0);
  Component->AddPawn(NearEast);
  EXPECT_EQ(Component->mNextPawn, User) << "a side-B pawn never takes the turn, however near";
  APawn* NearWest = PawnAt(-60, 0);
  Component->AddPawn(NearWest);
  EXPECT_EQ(Component->mNextPawn, NearWest);
  EXPECT_EQ(Component->mWaitingPawns.Num(), 3);
}

TEST_F(GloamSOPathObjectComponentTest, WhenTheNextPawnLeavesTheNearestOtherSidePawnIsNextIfNoneIsOnItsSide) {
  APawn* User = PawnAt(-300, 0);
  Component->AddPawn(User);
  ASSERT_EQ(Component->OnPawnTraverse(User, TRUE), SOPATHSIDE_A);
  APawn* FarEast = PawnAt(500, 0);
  APawn* NearEast = PawnAt(200, 0);
  Component->AddPawn(FarEast);
  Component->AddPawn(NearEast);
  EXPECT_FALSE(Component->CanUse(NearEast)) << "the user stays next until it has left";

  EXPECT_EQ(Component->OnPawnTraverse(User, FALSE), SOPATHSIDE_None);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_FALSE(Component->IsWaiting(User));
  EXPECT_EQ(Component->mNextPawn, NearEast);
  EXPECT_FLOAT_EQ(Component->mNextDistance, 200.f * 200.f);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_A) << "the side stays while pawns wait";
  EXPECT_EQ(Component->OnPawnTraverse(NearEast, TRUE), SOPATHSIDE_B);
}

TEST_F(GloamSOPathObjectComponentTest, APawnEquallyFarFromBothPointsIsOnSideA) {
  struct FCase {
    FLOAT X, Y, Z;
    BYTE Side;
  } Cases[] = {{0, 300, 0, SOPATHSIDE_A}, {0, -50, 0, SOPATHSIDE_A}, {-1, 0, 0, SOPATHSIDE_A},
               {1, 0, 0, SOPATHSIDE_B},   {30, 0, 900, SOPATHSIDE_B}};
  for (const FCase& Case : Cases) {
    APawn* Pawn = Level.Spawn<APawn>(FVector(Case.X, Case.Y, Case.Z));
    ASSERT_TRUE(Pawn);
    EXPECT_EQ(Component->GetPawnSide(Pawn), Case.Side) << Case.X << ", " << Case.Y << ", " << Case.Z;
  }
}

TEST_F(GloamSOPathObjectComponentTest, EnteringIsRefusedToAnyPawnButTheNext) {
  APawn* Next = PawnAt(-100, 0);
  APawn* Other = PawnAt(-400, 0);
  Component->AddPawn(Next);
  Component->AddPawn(Other);
  EXPECT_EQ(Component->OnPawnTraverse(Other, TRUE), SOPATHSIDE_None);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_EQ(Component->OnPawnTraverse(Next, TRUE), SOPATHSIDE_A);
  EXPECT_TRUE(Component->IsUser(Next));
  EXPECT_EQ(Component->OnPawnTraverse(Other, TRUE), SOPATHSIDE_None);
  // A free door with nobody designated lets anybody in.
  Component->OnPawnTraverse(Next, FALSE);
  Component->OnPawnTraverse(Other, FALSE);
  APawn* Stranger = PawnAt(0, 200);
  EXPECT_EQ(Component->OnPawnTraverse(Stranger, TRUE), SOPATHSIDE_A);
}

TEST_F(GloamSOPathObjectComponentTest, RemovingAPawnNotQueuedChangesNothingButAnEmptyListsSide) {
  APawn* Queued = PawnAt(-100, 0);
  APawn* Stranger = PawnAt(300, 0);
  Component->AddPawn(Queued);
  Component->mSide = SOPATHSIDE_B;
  Component->RemovePawn(Stranger);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_B);
  EXPECT_EQ(Component->mNextPawn, Queued);
  EXPECT_EQ(Component->mWaitingPawns.Num(), 1);
  Component->RemovePawn(Queued);
  Component->mSide = SOPATHSIDE_B;
  Component->RemovePawn(Stranger);
  EXPECT_EQ(Component->mSide, SOPATHSIDE_None);
}

// A pawn that dies or goes in the doorway would hold the door for good: each tick lets it go.
TEST_F(GloamSOPathObjectComponentTest, ATickDropsDeadAndDestroyedPawnsFromTheDoor) {
  Component->mPathObjectFlags |= SOPATHOBJECT_SetUp;
  APawn* Dying = PawnAt(-50, 0);
  APawn* Destroyed = PawnAt(-80, 0);
  APawn* Waiting = PawnAt(300, 0);
  Component->AddPawn(Dying);
  Component->AddPawn(Destroyed);
  Component->AddPawn(Waiting);
  ASSERT_EQ(Component->OnPawnTraverse(Dying, TRUE), SOPATHSIDE_A);
  Dying->Health = 0;
  Component->Tick(0.1f);
  EXPECT_EQ(Component->mUser, nullptr);
  EXPECT_FALSE(Component->IsWaiting(Dying));
  EXPECT_EQ(Component->mNextPawn, Destroyed);

  Level.GetWorld()->DestroyActor(Destroyed);
  Component->Tick(0.1f);
  EXPECT_FALSE(Component->IsWaiting(Destroyed));
  EXPECT_EQ(Component->mNextPawn, Waiting);
  EXPECT_EQ(Component->OnPawnTraverse(Waiting, TRUE), SOPATHSIDE_B);
}

TEST_F(GloamSOPathObjectComponentTest, LockZeroOrBlockedShutTheDoorAndNoReferencesLeaveItOpen) {
  auto* DataSystem = ConstructObject<UGloamSmartObjectDataSystem>(Door);
  FGSOPropertyBool Lock(FName(NAME_mIsInteractible), 1), Blocked(FName(NAME_mIsBlocked), 0),
      Open(FName(NAME_mIsUnlocked), 1);
  struct FCase {
    INT Lock, Blocked, Open;  // -1: no valid reference
    UBOOL bOpen;
  } Cases[] = {{-1, -1, -1, TRUE}, {0, -1, 1, FALSE}, {0, 0, 1, FALSE}, {1, 1, 1, FALSE},
               {1, 0, 0, FALSE},   {1, 0, 1, TRUE},   {-1, 0, -1, TRUE}, {-1, -1, 0, FALSE}};
  for (const FCase& Case : Cases) {
    auto Bind = [&](FGSOPropertyHandle& _Handle, FGSOPropertyBool& _Value, INT _State) {
      _Handle.Reset();
      if (_State < 0) return;
      _Value.Value = BYTE(_State);
      _Handle.Init(Door, DataSystem, &_Value);
    };
    Bind(Component->mLockState, Lock, Case.Lock);
    Bind(Component->mBlockedState, Blocked, Case.Blocked);
    Bind(Component->mOpenState, Open, Case.Open);
    EXPECT_EQ(Component->ComputeOpenState(), Case.bOpen) << Case.Lock << " " << Case.Blocked << " " << Case.Open;
  }
}

TEST_F(GloamSOPathObjectComponentTest, ADoorWithoutEntryPointsGetsNoPathObjects) {
  FVector Front, Back;
  EXPECT_FALSE(Component->GetEntryPoints(Front, Back));
  Component->Tick(0.1f);
  EXPECT_TRUE(Component->IsFinished());
  EXPECT_EQ(Component->mPathObjects.Num(), 0);
}

}  // namespace
