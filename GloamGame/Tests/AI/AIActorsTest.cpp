// The AI marker actors: their display switch, old-package loads, the hotspots' GUIDs, their rooms
// and their entries in the AI manager's GUID index and the hotspot manager.
#include "GloamAIActor.h"
#include "GloamAIHidingSpot.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHotspotManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamPatrolPoints.h"
#include "UnObjArchive.h"
#include "UnObjPackage.h"
#include "Waypoint.h"
#include "WorldLifeTestSupport.h"

namespace {

constexpr FGuid HelpGuid(0x11, 0x22, 0x33, 0x44);

// Gives each test a running game and one room with id 7. Tests compare the index size with an
// earlier reading instead of a fixed number, so entries that were there before do not matter.
class AIActorsTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    ASSERT_TRUE(Game->AIManager && Game->RoomSystem && Game->HotspotManager);
    Room = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
    ASSERT_NE(Room, nullptr);
    Room->mRoomId = 7;
    Room->mExtent = FVector(1000, 1000, 500);
  }
  // Spawned with its room and flags set before it enters play, as a placed one would be.
  template <class T> T* SpawnAIActor(const FVector& _At, INT _RoomID, const FGuid& _Guid = FGuid()) {
    // The values go onto a template that is handed to SpawnActor. Written to the spawned actor
    // instead, they would come too late for the registration at begin play.
    T* Made = Cast<T>(UObject::StaticConstructObject(T::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
    Made->mRoomID = _RoomID;
    Made->mBelongsToRoom = 1;
    // Lets the helper compile for actor types without an mGuid; for those the argument is dropped.
    // The default argument is an all-zero GUID, meaning no key.
    if constexpr (requires { Made->mGuid; }) Made->mGuid = _Guid;
    T* Spawned = Cast<T>(Level->GetWorld()->SpawnActor(T::StaticClass(), NAME_None, _At, FRotator(), Made));
    return Spawned;
  }
  // Counts entries, so a double registration shows up even where a lookup by GUID would still find
  // the right actor.
  INT IndexCount() const { return Game->AIManager->mAIActors.Num(); }

  AGloamGameInfo* Game = nullptr;
  AGloamKynapseRoom* Room = nullptr;
};

TEST_F(AIActorsTest, TheDisplaySwitchHidesAndShowsTheMarker) {
  // Room -1 stands for no room.
  AGloamNPCHelpSpot* Spot = SpawnAIActor<AGloamNPCHelpSpot>(FVector(0, 0, 0), -1);
  ASSERT_NE(Spot, nullptr);
  Spot->TurnOffDisplay();
  EXPECT_TRUE(Spot->bHidden);
  Spot->TurnOnDisplay();
  EXPECT_FALSE(Spot->bHidden);
}

TEST_F(AIActorsTest, AnActorFromAnOldPackageIsMarkedWithItsVersionAndItsPackageDirtied) {
  // The two versions lie on either side of the limit: 50 is below 51 and gets marked, 51 does not.
  for (INT Version : {50, 51}) {
    AGloamNPCHelpSpot* Saved = SpawnAIActor<AGloamNPCHelpSpot>(FVector(0, 0, 0), -1);
    TArray<BYTE> Bytes;
    {
      FObjectWriter Writer(Bytes);
      // Writer and reader are given the same version, so that both agree on the layout of the
      // bytes.
      Writer.SetLicenseeVer(Version);
      Saved->Serialize(Writer);
    }
    AGloamNPCHelpSpot* Loaded = SpawnAIActor<AGloamNPCHelpSpot>(FVector(0, 0, 0), -1);
    // Cleared just before the load, so that a dirty package afterwards can be put down to
    // Serialize and not to the spawning.
    Loaded->GetOutermost()->SetDirtyFlag(FALSE);
    FObjectReader Reader(Bytes);
    Reader.SetLicenseeVer(Version);
    Loaded->Serialize(Reader);
    EXPECT_EQ((UBOOL)Loaded->mLoadedOldVersion, Version < 51) << Version;
    // For version 51 the field stays 0, so a nonzero value itself says the actor came from an old
    // package.
    EXPECT_EQ(Loaded->mLoadedVersion, Version < 51 ? Version : 0) << Version;
    EXPECT_EQ(Loaded->GetOutermost()->IsDirty(), Version < 51) << Version;
  }
}

TEST_F(AIActorsTest, AHotspotWithoutAGuidGetsOneButATemplateKeepsNone) {
  // Placed before GUIDs existed: a new one at load; one it has stays.
  AGloamHotspot* Placed = Cast<AGloamHotspot>(UObject::StaticConstructObject(AGloamHotspot::StaticClass(), Level->GetLevel()));
  // Called by hand in place of the loader; the object was constructed, not spawned, so no begin
  // play is involved.
  Placed->PostLoad();
  ASSERT_TRUE(Placed->mGuid.IsValid());
  const FGuid First = Placed->mGuid;
  // A second load must not replace the GUID, or whatever was stored under the first one would no
  // longer match.
  Placed->PostLoad();
  EXPECT_EQ(Placed->mGuid, First);
  EXPECT_EQ(*Placed->GetPersistenceGuid(), First);

  // An archetype, and what lies inside one, keep a zero GUID and report none.
  AGloamHotspot* Archetype = Cast<AGloamHotspot>(
      UObject::StaticConstructObject(AGloamHotspot::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
  Archetype->PostLoad();
  EXPECT_FALSE(Archetype->mGuid.IsValid());
  EXPECT_EQ(Archetype->GetPersistenceGuid(), nullptr);
  // Made without the archetype flag: its outer alone has to mark it as part of a template.
  AGloamHotspot* Inner = Cast<AGloamHotspot>(UObject::StaticConstructObject(AGloamHotspot::StaticClass(), Archetype));
  Inner->PostLoad();
  EXPECT_FALSE(Inner->mGuid.IsValid());
  EXPECT_EQ(Inner->GetPersistenceGuid(), nullptr);
  // The class default object counts as a template too.
  EXPECT_EQ(Cast<AGloamHotspot>(AGloamHotspot::StaticClass()->GetDefaultObject())->GetPersistenceGuid(), nullptr);

  // Spawned ones get theirs as they are made, and the AI manager indexes them.
  AGloamHotspot* Spawned = Level->Spawn<AGloamHotspot>(FVector(100, 0, 0));
  ASSERT_TRUE(Spawned->mGuid.IsValid());
  // Two hotspots must not share a GUID, as the index finds actors by it.
  EXPECT_NE(Spawned->mGuid, First);
  EXPECT_EQ(Game->AIManager->FindAIActor(Spawned->mGuid), Spawned);
  // A spawned hotspot is not put into the hotspot manager by itself.
  EXPECT_EQ(Game->HotspotManager->mHotspots.Num(), 0);
}

TEST_F(AIActorsTest, AHelpSpotWithAGuidIsIndexedOnceWhileItPlaysAndOneWithoutNever) {
  const INT Before = IndexCount();
  AGloamNPCHelpSpot* Spot = SpawnAIActor<AGloamNPCHelpSpot>(FVector(100, 0, 0), 7, HelpGuid);
  ASSERT_NE(Spot, nullptr);
  // Registered twice at begin play, under one key.
  EXPECT_EQ(IndexCount(), Before + 1);
  EXPECT_EQ(Game->AIManager->FindAIActor(HelpGuid), Spot);
  EXPECT_TRUE(Room->mActors.ContainsItem(Spot)) << "it joined room 7";
  ASSERT_TRUE(Spot->Destroy());
  // Back to the starting size after one Destroy, so the double registration left no second entry
  // behind.
  EXPECT_EQ(IndexCount(), Before);
  EXPECT_EQ(Game->AIManager->FindAIActor(HelpGuid), nullptr);
  EXPECT_FALSE(Room->mActors.ContainsItem(Spot)) << "and left it";

  AGloamNPCHelpSpot* Unnamed = SpawnAIActor<AGloamNPCHelpSpot>(FVector(200, 0, 0), 7);
  ASSERT_NE(Unnamed, nullptr);
  EXPECT_FALSE(Unnamed->mGuid.IsValid()) << "no GUID is made for a help spot";
  EXPECT_EQ(IndexCount(), Before);
  ASSERT_TRUE(Unnamed->Destroy());
  // Destroying an actor that was not indexed must not remove somebody else's entry.
  EXPECT_EQ(IndexCount(), Before);

  // An investigation waypoint enters the same way, and leaves.
  const FGuid WaypointGuid(5, 6, 7, 8);
  AWaypointInvestigation* Waypoint = SpawnAIActor<AWaypointInvestigation>(FVector(300, 0, 0), 7, WaypointGuid);
  ASSERT_NE(Waypoint, nullptr);
  EXPECT_EQ(Game->AIManager->FindAIActor(WaypointGuid), Waypoint);
  ASSERT_TRUE(Waypoint->Destroy());
  EXPECT_EQ(Game->AIManager->FindAIActor(WaypointGuid), nullptr);
}

TEST_F(AIActorsTest, AHidingSpotIsFiledUnderItsKeyWhilePlayingButNeverWithoutOneOrAsATemplate) {
  const FGuid Key(9, 8, 7, 6);
  const INT Before = IndexCount();
  AGloamAIHidingSpot* Spot = SpawnAIActor<AGloamAIHidingSpot>(FVector(100, 0, 0), 7, Key);
  ASSERT_NE(Spot, nullptr);
  EXPECT_EQ(Spot->mOccupant, nullptr);
  EXPECT_EQ(IndexCount(), Before + 1) << "filed twice as play begins, under one key";
  EXPECT_EQ(Game->AIManager->FindAIActor(Key), Spot);
  EXPECT_TRUE(Room->mActors.ContainsItem(Spot));

  // Made without a GUID argument, so its key is all zero. It stays alive to the end of the test,
  // where the count must still come back to Before.
  AGloamAIHidingSpot* Keyless = SpawnAIActor<AGloamAIHidingSpot>(FVector(200, 0, 0), 7);
  ASSERT_NE(Keyless, nullptr);
  EXPECT_EQ(IndexCount(), Before + 1) << "an all-zero key is not filed";

  // A prefab's template, what lies inside one and the class default give no key, whatever they hold.
  auto* Template = Cast<AGloamAIHidingSpot>(UObject::StaticConstructObject(
      AGloamAIHidingSpot::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
  auto* Inner = Cast<AGloamAIHidingSpot>(UObject::StaticConstructObject(AGloamAIHidingSpot::StaticClass(), Template));
  auto* Default = Cast<AGloamAIHidingSpot>(AGloamAIHidingSpot::StaticClass()->GetDefaultObject());
  for (AGloamAIHidingSpot* Unfiled : {Template, Inner, Default}) {
    ASSERT_NE(Unfiled, nullptr);
    // A valid key is written on purpose, so that the null below comes from being a template and
    // not from lacking a key.
    Unfiled->mGuid = FGuid(1, 1, 1, 1);
    EXPECT_EQ(Unfiled->GetPersistenceGuid(), nullptr) << *Unfiled->GetName();
    // Registers directly, without begin play, to show that the manager itself turns these objects
    // away.
    Game->AIManager->RegisterAIActor(Unfiled);
    EXPECT_EQ(Game->AIManager->FindAIActor(FGuid(1, 1, 1, 1)), nullptr) << *Unfiled->GetName();
    // The class default has to be put back, since hiding spots made later start from its values
    // and would all carry this key.
    Unfiled->mGuid = FGuid();
  }

  ASSERT_TRUE(Spot->Destroy());
  EXPECT_EQ(Game->AIManager->FindAIActor(Key), nullptr);
  EXPECT_EQ(IndexCount(), Before);
  EXPECT_FALSE(Room->mActors.ContainsItem(Spot));
}

TEST_F(AIActorsTest, AnActorWithoutARoomTouchesNoneAndOneWhoseRoomIsMissingWaitsForIt) {
  AGloamBasePatrolPoint* Roomless = SpawnAIActor<AGloamBasePatrolPoint>(FVector(0, 0, 0), -1);
  ASSERT_NE(Roomless, nullptr);
  EXPECT_FALSE(Room->mActors.ContainsItem(Roomless));
  // Having no room is different from waiting for one: -1 does not enter the queue, while the
  // missing room 9 below does.
  EXPECT_EQ(GetSpatializationRegistry().GetPendingActorCount(), 0);

  // Room 9 is not there yet: the patrol point waits in the queue, and leaves it when destroyed.
  AGloamBasePatrolPoint* Waiting = SpawnAIActor<AGloamBasePatrolPoint>(FVector(0, 0, 0), 9);
  ASSERT_EQ(GetSpatializationRegistry().GetPendingActorCount(), 1);
  EXPECT_EQ(GetSpatializationRegistry().GetPendingRoomIdOf(Waiting), 9);
  ASSERT_TRUE(Waiting->Destroy());
  // Destroying must clear the queue entry, or the registry would keep a pointer to a dead actor.
  EXPECT_EQ(GetSpatializationRegistry().GetPendingActorCount(), 0);
}

TEST_F(AIActorsTest, AHotspotLeavesItsManagerFromCodeExceptDuringTheWorldsTearDown) {
  AGloamHotspot* Hotspot = Level->Spawn<AGloamHotspot>(FVector(100, 0, 0));
  // Needed because spawning does not enter a hotspot into this manager.
  Hotspot->RegisterWithManager();
  ASSERT_EQ(Game->HotspotManager->mHotspots.Num(), 1);
  UWorld* World = GWorld;
  // A null GWorld stands in for the tear-down. It is restored before the check, so that the second
  // call and the fixture's own clean-up have a world again.
  GWorld = nullptr;
  Hotspot->UnregisterFromManager();
  GWorld = World;
  EXPECT_EQ(Game->HotspotManager->mHotspots.Num(), 1) << "no world: nothing done";
  Hotspot->UnregisterFromManager();
  EXPECT_EQ(Game->HotspotManager->mHotspots.Num(), 0);
}

// Needs no game, hence a plain TEST: 0x0A0B0C0D gives 0A, 0B, 0C, 0D, and the first byte is the
// group.
TEST(RoomIDTest, ARoomIDSplitsIntoItsFourBytesHighestFirst) {
  const FGloamRoomIDParts Parts = SplitRoomID(0x0A0B0C0D);
  EXPECT_EQ(Parts.Bytes[0], 0x0A);
  EXPECT_EQ(Parts.Bytes[1], 0x0B);
  EXPECT_EQ(Parts.Bytes[2], 0x0C);
  EXPECT_EQ(Parts.Bytes[3], 0x0D);
  EXPECT_EQ(Parts.GetGroup(), 0x0A);
  // -1 is 0xFFFFFFFF, so the id for no room falls into group 255 and not into group 0.
  EXPECT_EQ(SplitRoomID(-1).GetGroup(), 0xFF);
}

TEST_F(AIActorsTest, TheRoomsOfAGroupAreThoseWhoseHighestByteIsIt) {
  // Replaces the fixture's id 7. The highest bytes of the three rooms are 2, 3 and 2, so asking
  // for group 2 must leave out the second room.
  Room->mRoomId = 0x02000001;
  AGloamKynapseRoom* Second = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  Second->mRoomId = 0x03000001;
  AGloamKynapseRoom* Third = Level->Spawn<AGloamKynapseRoom>(FVector(0, 0, 0));
  // Differs from the first room in its second byte too, which must not matter for the group.
  Third->mRoomId = 0x02010005;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(Game->RoomSystem, 2, Rooms);
  ASSERT_EQ(Rooms.Num(), 2);
  // The result is checked by position: the first room comes before the third, in the order they
  // were spawned.
  EXPECT_EQ(Rooms(0).Room, Room);
  EXPECT_EQ(Rooms(0).RoomId, 0x02000001);
  EXPECT_EQ(Rooms(1).Room, Third);
  EXPECT_EQ(Rooms(1).RoomId, 0x02010005);
}

}  // namespace
