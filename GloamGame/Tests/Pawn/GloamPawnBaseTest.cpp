// The game pawn's own state: invalid sequences, ragdoll states, room tracking, ignored blockers,
// the secondary block and its registration with the game.
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn.h"
#include "GloamRagdollComponent.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnControllerPlayer.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <vector>

// A pawn that is listed in its rooms and remembers the room changes it heard.
class ATestRoomPawn : public AGloamPawn {
  DECLARE_CLASS(ATestRoomPawn, AGloamPawn, 0, GloamPawnBaseTest)

public:
  // Switched off by a test to get a pawn that still looks for its room but is not listed in it.
  UBOOL mbTracksRooms = TRUE;
  // Kept in the order heard, so a test can check that a change was reported once and not repeated.
  std::vector<INT> mRoomChanges;
  UBOOL TracksRooms() const override { return mbTracksRooms; }
  void OnRoomChanged(INT _NewRoomId) override { mRoomChanges.push_back(_NewRoomId); }
};
IMPLEMENT_CLASS(ATestRoomPawn) {}

// A controller with a block of its own.
class ATestBlockController : public AController {
  DECLARE_CLASS(ATestBlockController, AController, 0, GloamPawnBaseTest)

public:
  FGuid mBlock = FGuid(10, 20, 30, 40);
  // FALSE makes the controller answer null, a case the pawn has to cope with.
  UBOOL mbHasBlock = TRUE;
  // Hands out the member itself, so a pawn that wrote through the pointer would change mBlock, and
  // the test would see it.
  FGuid* GetSecondaryBlock() override { return mbHasBlock ? &mBlock : nullptr; }
};
IMPLEMENT_CLASS(ATestBlockController) {}

namespace {

class GloamPawnBaseTest : public testing::Test {
protected:
  FTestLevelBuilder Level;

  void SetUp() override {
    // The two classes exist only in this test, so their package is registered before any test
    // spawns one of them.
    UObject::StaticRegisterNativePackage(TEXT("GloamPawnBaseTest"), [](FNativePackageContents& P) {
      P.Class<ATestRoomPawn>();
      P.Class<ATestBlockController>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
  }

  // The result is null when the spawn fails or gives another class, so tests assert it before use.
  // With a half height of 50, a pawn at Z 100 starts with its underside 50 above the floor.
  template <class T> T* SpawnPawn(const FVector& Location) {
    return Cast<T>(Level.SpawnPawn(Location, 30.f, 50.f, NAME_None, T::StaticClass()));
  }

  // The id, type and extent are set after the spawn, so the room is complete only when this
  // returns; pawns call UpdateRoom after that. Tests place pawns 100 above a room's centre, well
  // inside the extent of 500.
  AGloamKynapseRoom* AddRoom(DWORD _Id, const FVector& _Centre, BYTE _Type) {
    AGloamKynapseRoom* Room = Level.Spawn<AGloamKynapseRoom>(_Centre);
    Room->mRoomId = _Id;
    Room->mRoomType = _Type;
    Room->mExtent = FVector(500.f, 500.f, 500.f);
    return Room;
  }
};

TEST_F(GloamPawnBaseTest, InvalidSequencesAreListedOnceAndNeverAsNone) {
  AGloamPawn* Pawn = SpawnPawn<AGloamPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  struct FCase {
    const TCHAR* Name;
    INT CountAfter;
  } const Cases[] = {{TEXT("Walk_Fwd"), 1}, {TEXT("Walk_Fwd"), 1}, {nullptr, 1}, {TEXT("Run"), 2}};
  // The rows build on each other in one list: the repeated Walk_Fwd and the empty name leave the
  // count at 1, and only Run raises it to 2.
  for (const FCase& Case : Cases) {
    // A null Name in the table stands for the empty FName, since a text cannot express it
    // directly.
    Pawn->OnInvalidSequence(Case.Name ? FName(Case.Name) : FName());
    EXPECT_EQ(Pawn->mInvalidSequences.Num(), Case.CountAfter) << (Case.Name ? Case.Name : TEXT("None"));
  }
  // New names go to the end, so Walk_Fwd keeps index 0 and Run gets index 1.
  EXPECT_EQ(Pawn->mInvalidSequences[1], FName(TEXT("Run")));
}

TEST_F(GloamPawnBaseTest, TheRagdollStateOfTheHighestPriorityWinsAndNoComponentAnswersSeven) {
  AGloamPawn* Pawn = SpawnPawn<AGloamPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  EXPECT_EQ(Pawn->GetRagdollState(), 7);
  // Without a component the request has to be dropped without a crash, and the answer stays 7.
  Pawn->SetRagdollState(FGloamRagdollState{2, 1});
  EXPECT_EQ(Pawn->GetRagdollState(), 7) << "nothing to forward to";

  Pawn->mRagdollComponent = ConstructObject<UGloamRagdollComponent>(Pawn);
  struct FCase {
    BYTE State;
    BYTE Priority;
    BYTE Expected;
  } const Cases[] = {
      {2, 1, 2},  // the first request holds
      {4, 0, 2},  // a lower one waits behind it
      {5, 3, 5},  // a higher one takes over
      {7, 3, 2},  // clearing the top brings back the one below
      {7, 1, 4},  // and the next
  };
  // The rows share one component, so their order matters. After three rows, priorities 0, 1 and 3
  // hold the states 4, 2 and 5. State 7 at priority 3 clears that entry and 2 shows again; 7 at
  // priority 1 then uncovers 4.
  for (const FCase& Case : Cases) {
    Pawn->SetRagdollState(FGloamRagdollState{Case.State, Case.Priority});
    EXPECT_EQ(Pawn->GetRagdollState(), Case.Expected) << "state " << (INT)Case.State << " at " << (INT)Case.Priority;
  }
}

TEST_F(GloamPawnBaseTest, APawnFollowsItsRoomsAndSwitchedOffTrackingLeavesOnce) {
  AGloamKynapseRoom* Hall = AddRoom(0x0101, FVector(0, 0, 0), 3);
  AGloamKynapseRoom* Cellar = AddRoom(0x0102, FVector(1000, 0, 0), 5);
  ATestRoomPawn* Pawn = SpawnPawn<ATestRoomPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  *Pawn->GetPersistenceGuid() = FGuid(1, 2, 3, 4);

  // Nothing here follows the pawn by itself: the test writes Location directly, and the room
  // changes only when UpdateRoom looks at it.
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->GetCurrentRoomId(), 0x0101);
  EXPECT_EQ(Pawn->mRoomType, 3);
  EXPECT_EQ(Hall->mActors.FindItemIndex(Pawn), 0);

  Pawn->Location = FVector(1000, 0, 100);
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->mPreviousRoomId, 0x0101);
  EXPECT_EQ(Pawn->GetCurrentRoomId(), 0x0102);
  EXPECT_EQ(Pawn->mRoomType, 5);
  // Changing rooms has to take the pawn out of the old list as well as put it in the new one, or
  // Hall would go on holding a pawn that has left.
  EXPECT_EQ(Hall->mActors.Num(), 0);
  EXPECT_EQ(Cellar->mActors.Num(), 1);

  // Outside every room the pawn stays where it was last found.
  Pawn->Location = FVector(3000, 0, 100);
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->GetCurrentRoomId(), 0x0102);

  Pawn->mPawnFlags |= GLOAMPAWN_RoomTrackingOff;
  Pawn->UpdateRoom();
  // The second call finds the pawn already out of its room and must not report leaving again.
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->GetCurrentRoomId(), GLOAMROOM_None);
  EXPECT_EQ(Cellar->mActors.Num(), 0);
  // Five updates give three reports: entering each room, then leaving as -1. The update outside
  // every room and the last one add nothing.
  EXPECT_EQ(Pawn->mRoomChanges, (std::vector<INT>{0x0101, 0x0102, -1}));
}

TEST_F(GloamPawnBaseTest, ATrackingPawnWithoutAnIdentityIsNotTrackedButOthersAreWithoutBeingListed) {
  AGloamKynapseRoom* Hall = AddRoom(7, FVector(0, 0, 0), 1);
  ATestRoomPawn* Pawn = SpawnPawn<ATestRoomPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  *Pawn->GetPersistenceGuid() = FGuid();
  // The identity is all zero here, and a pawn that wants to be listed is then given no room at
  // all, though it stands inside Hall.
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->GetCurrentRoomId(), GLOAMROOM_None);

  // The identity stays empty; only the wish to be listed goes. The pawn now gets room 7, so the
  // identity matters just for pawns that are listed.
  Pawn->mbTracksRooms = FALSE;
  Pawn->UpdateRoom();
  EXPECT_EQ(Pawn->GetCurrentRoomId(), 7);
  EXPECT_EQ(Hall->mActors.Num(), 0) << "only tracking pawns are listed in rooms";
}

TEST_F(GloamPawnBaseTest, IgnoredBlockersAreListedOnceRemovedEverywhereAndNeverBlock) {
  AGloamPawn* Pawn = SpawnPawn<AGloamPawn>(FVector(0, 0, 100));
  AGloamPawn* Other = SpawnPawn<AGloamPawn>(FVector(300, 0, 100));
  AGloamPawn* Third = SpawnPawn<AGloamPawn>(FVector(-300, 0, 100));
  ASSERT_TRUE(Pawn && Other && Third);
  Pawn->AddIgnoredBlocker(Other);
  Pawn->AddIgnoredBlocker(Other);
  // A null is not stored, so the list still holds one entry after three calls.
  Pawn->AddIgnoredBlocker(nullptr);
  EXPECT_EQ(Pawn->mIgnoredBlockers.Num(), 1);
  EXPECT_TRUE(Pawn->IgnoreBlockingBy(Other));
  EXPECT_FALSE(Pawn->IgnoreBlockingBy(Third));

  // A list filled by other code may hold an actor more than once.
  Pawn->mIgnoredBlockers.AddItem(Third);
  Pawn->mIgnoredBlockers.AddItem(Other);
  // The list is now Other, Third, Other. Both entries of Other have to go, and the result is the
  // number removed; stopping at the first would leave Other still ignored.
  EXPECT_EQ(Pawn->RemoveIgnoredBlocker(Other), 2);
  ASSERT_EQ(Pawn->mIgnoredBlockers.Num(), 1);
  EXPECT_EQ(Pawn->mIgnoredBlockers[0], Third);
  EXPECT_FALSE(Pawn->IgnoreBlockingBy(Other));
  // Removing an actor that is not listed is harmless and answers 0.
  EXPECT_EQ(Pawn->RemoveIgnoredBlocker(Other), 0);
}

TEST_F(GloamPawnBaseTest, TheSecondaryBlockIsTheControllersWithItsFirstWordRaised) {
  AGloamPawn* Pawn = SpawnPawn<AGloamPawn>(FVector(0, 0, 100));
  ASSERT_TRUE(Pawn);
  // The pointer is valid even without a controller; it then leads to an empty block, so callers
  // can read it without a null check.
  const FGuid* Block = Pawn->GetSecondaryBlock();
  ASSERT_TRUE(Block);
  EXPECT_EQ(*Block, FGuid()) << "no controller";

  ATestBlockController* Controller = Level.Spawn<ATestBlockController>(FVector());
  Pawn->Controller = Controller;
  Block = Pawn->GetSecondaryBlock();
  // Only the first word is raised, 10 to 11; the other three pass through unchanged.
  EXPECT_EQ(*Block, FGuid(11, 20, 30, 40));
  // The raise is made on the pawn's side. Done in place, each call would raise the controller's
  // block once more.
  EXPECT_EQ(Controller->mBlock, FGuid(10, 20, 30, 40)) << "the controller's own block stays";

  // The controller stays but now answers null. The pawn has to return an empty block again and not
  // the 11, 20, 30, 40 of the call before.
  Controller->mbHasBlock = FALSE;
  EXPECT_EQ(*Pawn->GetSecondaryBlock(), FGuid()) << "an earlier answer does not linger";
}

TEST_F(GloamPawnBaseTest, FinishingAnAIGroupPutsThePawnOnItsRootBoneUnlessACinematicPlays) {
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  // The pawn finds the cinematic flag through the world info's game, so the game is set before the
  // first call.
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  struct FCase {
    const char* Name;
    FLOAT BoneZ;
    BYTE PhysicsAfter;
    FLOAT ZAfter;
  } const Cases[] = {
      // The bone 5 above the floor: raised by the half height, the pawn is put onto the floor.
      {"near the floor", -95.f, PHYS_Walking, 50.1f},
      // Far above it no floor is found: it falls from the bone's place.
      {"high above", 100.f, PHYS_Falling, 250.f},
  };
  // BoneZ is relative to the pawn at Z 100. With -95 the bone is at 5, and adding the half height
  // of 50 gives 55, close enough to settle at about 50. With 100 the bone is at 200, and the pawn
  // stays at 250.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamPawn* Pawn = SpawnPawn<AGloamPawn>(FVector(0, 0, 100));
    ASSERT_TRUE(Pawn);
    Pawn->OnFinishAIGroup();
    EXPECT_EQ(Pawn->Location, FVector(0, 0, 100)) << "without a mesh there is no bone to follow";

    USkeletalMeshComponent* Mesh = ConstructObject<USkeletalMeshComponent>(Pawn);
    USkeletalMesh* Asset = ConstructObject<USkeletalMesh>(Level.GetPackage());
    // The root bone 200 ahead of the pawn, turned a quarter to the left.
    Asset->AddBone(FName(TEXT("Root")), NAME_None, FVector(200.f, 0.f, Case.BoneZ), FQuat(FVector(0, 0, 1), PI / 2.f));
    Mesh->SetSkeletalMesh(Asset);
    Pawn->AttachComponent(Mesh);
    Pawn->Mesh = Mesh;
    // Read before the pawn moves, because the attached mesh moves with it and the bone would then
    // be somewhere else.
    const FVector Bone = Mesh->GetBoneMatrix(0).GetOrigin();
    ASSERT_NEAR(Bone.X, 200.f, 1e-3f);

    // Mesh and bone are in place now, so the cinematic alone keeps the pawn where it is.
    Game->mbInCinematic = TRUE;
    Pawn->OnFinishAIGroup();
    EXPECT_EQ(Pawn->Location, FVector(0, 0, 100));

    Game->mbInCinematic = FALSE;
    // Starting from walking makes the falling result of the high case a change that the call
    // itself made.
    Pawn->SetPhysics(PHYS_Walking);
    Pawn->OnFinishAIGroup();
    EXPECT_NEAR(Pawn->Location.X, Bone.X, 1e-3f);
    EXPECT_NEAR(Pawn->Location.Y, Bone.Y, 1e-3f);
    EXPECT_NEAR(Pawn->Location.Z, Case.ZAfter, 0.5f);
    // A full turn is 65536 units, so a quarter is 16384. The mask brings equal angles such as
    // -49152 to the same value.
    EXPECT_NEAR(Pawn->Rotation.Yaw & 0xFFFF, 16384, 2);
    EXPECT_EQ((INT)Pawn->Physics, (INT)Case.PhysicsAfter);
    // Both cases spawn at the same spot, so this pawn goes before the next one arrives.
    Pawn->Destroy();
  }
}

TEST_F(GloamPawnBaseTest, APawnJoinsTheGamesRegistryOnStartAndLeavesItWhenDestroyed) {
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  // The game has to be set before the pawn is spawned, since the pawn enters the registry while it
  // starts.
  Level.GetWorld()->GetWorldInfo()->Game = Game;
  AGloamPawn* Pawn = Cast<AGloamPawn>(Level.SpawnPawn(FVector(0, 0, 100), 30.f, 50.f, NAME_None,
                                                      AGloamPawn::StaticClass(), APlayerController::StaticClass()));
  ASSERT_TRUE(Pawn);
  EXPECT_EQ(Game->mRegisteredPawns.FindItemIndex(Pawn), 0);
  // Kept in a variable of its own, as the registry lists controllers separately from pawns.
  AController* Controller = Pawn->Controller;
  ASSERT_TRUE(Controller);
  EXPECT_EQ(Game->mRegisteredPlayerControllers.FindItemIndex(Controller), 0);

  // Only the pawn is destroyed, yet both lists must end up empty; an entry left behind would point
  // to an actor that is gone.
  ASSERT_TRUE(Pawn->Destroy());
  EXPECT_EQ(Game->mRegisteredPawns.Num(), 0);
  EXPECT_EQ(Game->mRegisteredPlayerControllers.Num(), 0);
}

}  // namespace
