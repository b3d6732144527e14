// Room ids, the room registry (groups of the level's spatialization data, parked actors, the one-room
// cache) and the rooms' polygons on the built-in map's navigation mesh.
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "KyDatabase.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "TestMapSupport.h"
#include "UnLevel.h"
#include "UnWorldInfo.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Each number fills one byte of the id, the zone in the highest and the room in the lowest, so 1,
// 2, 3, 4 packs to 0x01020304. The values 255, 0 and 128 cover a full byte, an empty one and one
// with its top bit set.
TEST(RoomIdTest, TheFourBytesPackHighestFirstAndSplitBack) {
  const struct {
    BYTE Zone, Area, Group, Room;
    DWORD Id;
  } Cases[] = {{1, 2, 3, 4, 0x01020304u}, {1, 1, 1, 1, 0x01010101u}, {255, 0, 128, 7, 0xFF008007u}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(MakeRoomID(Case.Zone, Case.Area, Case.Group, Case.Room), Case.Id);
    // Ids travel as signed numbers too. 0xFF008007 turns negative in this cast, and the split must
    // still give 255 for the zone and 128 for the group, with no sign carried into the other
    // bytes.
    const FGloamRoomIDParts Parts = SplitRoomID((INT)Case.Id);
    EXPECT_EQ(Parts.GetZone(), Case.Zone) << Case.Id;
    EXPECT_EQ(Parts.GetArea(), Case.Area) << Case.Id;
    EXPECT_EQ(Parts.GetGroupId(), Case.Group) << Case.Id;
    EXPECT_EQ(Parts.GetRoom(), Case.Room) << Case.Id;
  }
}

// A level whose spatialization data names two rooms of one group (zone 1, area 2, group 3): rooms
// spawned with those identifiers take their ids from it.
class RoomRegistryTest : public FWorldLifeTest {
protected:
  // The three identifiers differ in their last number alone, so a lookup that compared less than
  // the whole identifier would confuse the group with its rooms or one room with the other.
  static constexpr FGuid GroupGuid{0x52, 1, 3, 0};
  static constexpr FGuid FirstGuid{0x52, 1, 3, 1};
  static constexpr FGuid SecondGuid{0x52, 1, 3, 2};

  // Builds the data by hand and hangs it on the level as the last step. A room looks its
  // identifier up while it is being spawned, so every test's rooms must come after this.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->AIManager);
    Data = ConstructObject<UGloamSpatializationData>(Level->GetLevel());
    // Zone, Area and Group are references into the arrays' own storage. Each is filled before its
    // array could grow again, because a further Add on the same array may move the elements and
    // leave the reference dangling.
    FGloamSpatializationZone& Zone = Data->Zones[Data->Zones.Add()];
    Zone.Name = TEXT("Docks");
    Zone.Id = 1;
    FGloamSpatializationArea& Area = Zone.Areas[Zone.Areas.Add()];
    Area.Name = TEXT("Warehouse");
    Area.Id = 2;
    FGloamSpatializationGroup& Group = Area.Groups[Area.Groups.Add()];
    Group.Id = 3;
    Group.Guid = GroupGuid;
    // With zone 1, area 2 and group 3 above it, this entry stands for id 0x01020301 and the next
    // one for 0x01020302.
    Group.Rooms.AddItem({1, FirstGuid, 0});
    Group.Rooms.AddItem({2, SecondGuid, 0});
    Level->GetLevel()->mLevelExtraObject = Data;
  }
  // Runs even when SetUp stopped at a failed assertion, hence the check of Level. The data is
  // unhooked before the base class tears down, while the level can still be reached.
  void TearDown() override {
    if (Level) Level->GetLevel()->mLevelExtraObject = nullptr;
    FWorldLifeTest::TearDown();
  }
  // The identifier goes in through a template because the room takes its id during SpawnActor; set
  // on the finished actor it would come too late, and the room would keep the id -1. Callers check
  // the result for null.
  AGloamKynapseRoom* SpawnRoom(const FGuid& _Guid) {
    auto* Template = Cast<AGloamKynapseRoom>(UObject::StaticConstructObject(
        AGloamKynapseRoom::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
    Template->mRoomGuid = _Guid;
    return Cast<AGloamKynapseRoom>(
        Level->GetWorld()->SpawnActor(AGloamKynapseRoom::StaticClass(), NAME_None, FVector(), FRotator(), Template));
  }

  AGloamGameInfo* Game = nullptr;
  UGloamSpatializationData* Data = nullptr;
  // The registry comes from a global accessor and is not built by the fixture, so a test should
  // not assume that it starts empty; the parking test counts from the number it finds.
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
};

TEST_F(RoomRegistryTest, RoomsTakeTheirIdsFromTheDataAndAreFoundByThem) {
  // These are 0x01020301 and 0x01020302: the same group, differing in the room byte alone.
  const DWORD FirstId = MakeRoomID(1, 2, 3, 1), SecondId = MakeRoomID(1, 2, 3, 2);
  AGloamKynapseRoom* First = SpawnRoom(FirstGuid);
  AGloamKynapseRoom* Second = SpawnRoom(SecondGuid);
  AGloamKynapseRoom* Stray = SpawnRoom(FGuid(9, 9, 9, 9));
  ASSERT_TRUE(First && Second && Stray);
  EXPECT_EQ(First->mRoomId, FirstId);
  EXPECT_EQ(Second->mRoomId, SecondId);
  // The id is stored unsigned, so "no room" is 0xFFFFFFFF there and reads as -1 only after the
  // cast.
  EXPECT_EQ((INT)Stray->mRoomId, -1) << "an identifier the data does not list";

  // Alternating ids each replace the one cached.
  for (INT Round = 0; Round < 2; ++Round) {
    // The order asked is first, second, first, second, so each lookup after the first finds the
    // other room cached. A cache that did not compare ids would hand out the wrong room from the
    // second call on.
    EXPECT_EQ(GetRoomByID((INT)FirstId), First);
    EXPECT_EQ(GetRoomByID((INT)SecondId), Second);
  }
  // The two ways to miss: here group 3 exists but has no room 3, while the next id names group 4,
  // which the data does not have at all.
  EXPECT_EQ(GetRoomByID((INT)MakeRoomID(1, 2, 3, 3)), nullptr);
  EXPECT_EQ(GetRoomByID((INT)MakeRoomID(1, 2, 4, 1)), nullptr) << "no such group";
  EXPECT_EQ(GetRoomByID(-1), nullptr);
  // A missing id is not walked for again, until a room that carries it enters the world.
  const INT LateId = (INT)MakeRoomID(1, 2, 4, 1);
  EXPECT_EQ(GetRoomByID(LateId), nullptr);
  AGloamKynapseRoom* Late = SpawnRoom(FGuid(8, 8, 8, 8));
  ASSERT_TRUE(Late);
  // The data does not list this room's identifier, so the spawn gives it no id and the test writes
  // one. Since group 4 is not in the data either, no group entry there leads to the room; it has
  // to be found among the world's actors.
  Late->mRoomId = (DWORD)LateId;
  EXPECT_EQ(GetRoomByID(LateId), Late);

  // The group is found by the upper three bytes of the id, so both rooms lead to the same record.
  // It counts 2 because neither the stray room nor the late one belongs to group 3.
  FGloamRoomGroupRecord* Group = Rooms.GetGroupByRoomID((INT)FirstId);
  ASSERT_NE(Group, nullptr);
  EXPECT_EQ(Group->Guid, GroupGuid);
  EXPECT_EQ(Group->Rooms.Num(), 2);
  EXPECT_EQ(Rooms.GetGroupByRoomID((INT)SecondId), Group) << "one record per group";
  EXPECT_EQ(Rooms.GetZoneName((INT)FirstId), TEXT("Docks"));
  EXPECT_EQ(Rooms.GetAreaName((INT)FirstId), TEXT("Warehouse"));
  EXPECT_EQ(Rooms.GetAreaName((INT)MakeRoomID(1, 9, 3, 1)), TEXT(""));
  TArray<FGloamSpatializationRoom*> Entries;
  // What is collected are the data's entries for zone 1, area 2, not the spawned actors. A zone
  // the data lacks, such as 7 below, makes the call return false.
  EXPECT_TRUE(Rooms.CollectAreaRooms(1, 2, Entries));
  EXPECT_EQ(Entries.Num(), 2);
  EXPECT_FALSE(Rooms.CollectZoneRooms(7, Entries));
}

// A remembered miss must not be judged by the number of actor slots alone. Here the count goes
// from N to N-1 and back to N, so it looks as if nothing had changed although a new room has
// arrived.
TEST_F(RoomRegistryTest, ARoomPlacedAfterAMissIsFoundWhenTheSlotCountCameBack) {
  const INT LateId = (INT)MakeRoomID(1, 2, 4, 1);
  AGloamKynapseRoom* Gone = SpawnRoom(FGuid(7, 7, 7, 7));
  ASSERT_TRUE(Gone);
  ASSERT_EQ(GetRoomByID(LateId), nullptr);
  // Its slot compacted away, the late room takes the place: the world has as many slots as at the miss.
  const INT SlotsAtMiss = CountWorldActorSlots(Level->GetWorld());
  ASSERT_TRUE(Level->GetWorld()->DestroyActor(Gone));
  // Has to stand between the destruction and the next spawn: destroying an actor does not by
  // itself shorten the list, and the late room would otherwise bring the count to N+1.
  Level->GetLevel()->CompactActors();
  AGloamKynapseRoom* Late = SpawnRoom(FGuid(8, 8, 8, 8));
  ASSERT_TRUE(Late);
  Late->mRoomId = (DWORD)LateId;
  // Asserted because the lookup below proves its point only if the count really is the same as at
  // the miss.
  ASSERT_EQ(CountWorldActorSlots(Level->GetWorld()), SlotsAtMiss);
  EXPECT_EQ(GetRoomByID(LateId), Late);
}

TEST_F(RoomRegistryTest, AMapChangePointsTheRoomsAtTheNewLevelsData) {
  AGloamKynapseRoom* First = SpawnRoom(FirstGuid);
  ASSERT_NE(First, nullptr);
  // The room serves here merely as an actor to park. Room 0x01020302 has not been spawned, so the
  // entry stays pending and there is something for the map change to drop.
  Rooms.AddActorToRoom(First, (INT)MakeRoomID(1, 2, 3, 2));
  ASSERT_EQ(Rooms.GetPendingRoomIdOf(First), (INT)MakeRoomID(1, 2, 3, 2));
  // No map is really changed; the notification is called directly, so the "new" level is the one
  // already loaded and the room remains in it to be found again.
  Game->AIManager->PostCommitMapChange();
  EXPECT_EQ(Rooms.LevelOverride, Level->GetLevel());
  EXPECT_EQ(Rooms.GetPendingRoomIdOf(First), -1) << "the old map's parked actors go";
  EXPECT_EQ(Game->AIManager->mRoomGroups.Num(), 0);
  EXPECT_EQ(GetRoomByID((INT)First->mRoomId), First) << "its group is made again from the AI manager's index";
  // Clears the override so that the registry does not go on pointing at this test's level once it
  // is gone.
  Rooms.Reset();
  EXPECT_EQ(Rooms.LevelOverride, nullptr);
}

TEST_F(RoomRegistryTest, ADestroyedRoomIsNotHandedOutFromTheCache) {
  AGloamKynapseRoom* First = SpawnRoom(FirstGuid);
  ASSERT_NE(First, nullptr);
  const INT Id = (INT)First->mRoomId;
  // This lookup also puts the room into the cache. Without it the one after the destruction would
  // never meet a cached room that is gone.
  ASSERT_EQ(GetRoomByID(Id), First);
  ASSERT_TRUE(First->Destroy());
  EXPECT_EQ(GetRoomByID(Id), nullptr);
  // The group's record outlives its room and merely drops it from the list, which is why the
  // result can be used here without a null check.
  EXPECT_FALSE(Rooms.GetGroupByRoomID(Id)->Rooms.ContainsItem(First));
  // A room placed again under the identifier is the one found.
  AGloamKynapseRoom* Again = SpawnRoom(FirstGuid);
  EXPECT_EQ(GetRoomByID(Id), Again);
}

TEST_F(RoomRegistryTest, AnActorParkedForAnUnloadedRoomJoinsItWhenItRegisters) {
  const INT Id = (INT)MakeRoomID(1, 2, 3, 2);
  auto* Early = Level->Spawn<AGloamBasePatrolPoint>(FVector(0, 0, 0));
  auto* Gone = Level->Spawn<AGloamBasePatrolPoint>(FVector(0, 0, 0));
  auto* Elsewhere = Level->Spawn<AGloamBasePatrolPoint>(FVector(0, 0, 0));
  ASSERT_TRUE(Early && Gone && Elsewhere);
  const INT Before = Rooms.GetPendingActorCount();
  Rooms.AddActorToRoom(Early, Id);
  Rooms.AddActorToRoom(Gone, Id);
  Rooms.AddActorToRoom(Elsewhere, (INT)MakeRoomID(1, 2, 3, 1));
  Rooms.AddActorToRoom(Early, -1);
  // Four calls, three actors: the one with id -1 is ignored. It neither adds an entry nor cancels
  // the place Early already has, as the room's list shows further down.
  EXPECT_EQ(Rooms.GetPendingActorCount(), Before + 3);
  Rooms.RemoveActorFromRoom(Gone, Id, 0);
  EXPECT_EQ(Rooms.GetPendingRoomIdOf(Gone), -1);

  // The room holds what it is handed until it is initialised.
  AGloamKynapseRoom* Second = SpawnRoom(SecondGuid);
  // Registering the room hands over the actors parked under its own id and takes them off the
  // pending list. Gone was withdrawn before that and Elsewhere waits under another id, so Early
  // alone is passed on.
  ASSERT_NE(Second, nullptr);
  EXPECT_TRUE(Second->mPendingActors.ContainsItem(Early));
  EXPECT_FALSE(Second->mPendingActors.ContainsItem(Gone));
  EXPECT_FALSE(Second->mPendingActors.ContainsItem(Elsewhere));
  EXPECT_EQ(Rooms.GetPendingRoomIdOf(Elsewhere), (INT)MakeRoomID(1, 2, 3, 1)) << "still waits for its own room";
  EXPECT_EQ(Rooms.GetPendingRoomIdOf(Early), -1);
  // Once the room is there, an actor goes straight to it.
  Rooms.AddActorToRoom(Gone, Id);
  EXPECT_TRUE(Second->mPendingActors.ContainsItem(Gone));
}

TEST_F(RoomRegistryTest, OnlyTheHeroSetsTheHeroRoomVolumeAndLeavingAnyClearsIt) {
  UGloamAIManager* Manager = Game->AIManager;
  auto* First = Level->Spawn<AGloamKynapseRoomVolume>(FVector(0, 0, 0));
  auto* Second = Level->Spawn<AGloamKynapseRoomVolume>(FVector(0, 0, 0));
  // Away from the volumes, so that only the calls below touch them.
  auto* Hero = Level->Spawn<AGloamPawn_Hero>(FVector(0, 5000, 0));
  auto* Other = Level->Spawn<AGloamBasePatrolPoint>(FVector(0, 5000, 0));
  ASSERT_TRUE(First && Second && Hero && Other);
  // The volumes enter the manager's list by being spawned; nothing here adds them.
  EXPECT_TRUE(Manager->mRoomVolumes.ContainsItem(First) && Manager->mRoomVolumes.ContainsItem(Second));

  First->ProcessTouch(Other);
  EXPECT_EQ(Manager->HeroRoomVolume, nullptr);
  First->ProcessTouch(Hero);
  EXPECT_EQ(Manager->HeroRoomVolume, First);
  Second->ProcessTouch(Hero);
  EXPECT_EQ(Manager->HeroRoomVolume, Second) << "the latest entered";
  Second->ProcessUnTouch(Other);
  EXPECT_EQ(Manager->HeroRoomVolume, Second);
  // Clearing does not compare the volume left with the one stored: any volume the hero leaves
  // empties the pointer, even when the stored one is another.
  First->ProcessUnTouch(Hero);
  EXPECT_EQ(Manager->HeroRoomVolume, nullptr) << "though he still stands in the second";

  // Sets the pointer again, since the step before emptied it and the destruction would have
  // nothing to clear.
  Second->ProcessTouch(Hero);
  ASSERT_TRUE(Second->Destroy());
  EXPECT_EQ(Manager->HeroRoomVolume, nullptr);
  EXPECT_FALSE(Manager->mRoomVolumes.ContainsItem(Second));
}

// The built-in map: one room over the floor, made of the floor's polygons.
class TestMapRoomsTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }
  // Gives null when the world has no navigation or its kit world is not there yet, so callers
  // assert the result before using it.
  static const Ky::Database* DatabaseOf(FTestMapWithHero& _Map) {
    UKynapseWorld* Navigation = GetCurrentKynapseWorld(_Map.Level.GetWorld());
    if (!Navigation || !Navigation->GetKitWorld()) return nullptr;
    return Navigation->GetKitWorld()->GetDatabaseManager().GetDatabase(0);
  }
  // Distance in plan from a point to the outline of the polygon it lies over (-1 off the mesh).
  static FLOAT DistanceToOutline(const Ky::Database& _Database, const FVector& _Point) {
    // The point is converted to the navigation kit's coordinates, so the distance returned is in
    // kit units too, unlike the engine units in which the tests give their points. The -1 for a
    // miss also fails a check for a minimum margin.
    const FVector Kit = KyEngineToKit(_Point);
    Ky::NavPoint Found;
    if (_Database.Locate(Ky::Vec3(Kit.X, Kit.Y, Kit.Z + 0.1f), Found, 0.f, 0.5f) != Ky::LocateStatus::Inside) return -1.f;
    std::vector<Ky::Vec3> Corners;
    _Database.GetPolyVertices(Found.Poly, Corners);
    FLOAT Best = Ky::LargestFloat;
    // Heights are set to zero here and for the corners, so a sloping polygon does not add to the
    // distance.
    const Ky::Vec3 At(Kit.X, Kit.Y, 0.f);
    for (size_t i = 0; i < Corners.size(); ++i) {
      // The index wraps round to close the outline: with four corners the last edge runs from
      // corner 3 back to corner 0.
      const Ky::Vec3 A(Corners[i].X, Corners[i].Y, 0.f), B(Corners[(i + 1) % Corners.size()].X, Corners[(i + 1) % Corners.size()].Y, 0.f);
      Best = std::min(Best, Ky::DistancePointSegment(At, A, B));
    }
    return Best;
  }
};

TEST_F(TestMapRoomsTest, TheHeroAndTheGuardStandInTheMainRoomAndAPointOffTheMeshInNone) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The game and the hero are linked up by hand before play begins. The other tests of this
  // fixture ask about points and rooms, not about pawns, and do without it.
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  Map.Level.BeginPlay();
  AGloamKynapseRoom* Room = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Room->mRoomId, 0x01010101u);
  AGloamPawn_NPC* Guard = nullptr;
  // Allows the guard up to 30 frames, one second of play. Having an event manager is the sign that
  // he is set up; an NPC that has merely been spawned does not count.
  for (INT Frame = 0; Frame < 30 && !Guard; ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    for (AActor* Actor : Map.Level.GetLevel()->Actors) {
      auto* NPC = Cast<AGloamPawn_NPC>(Actor);
      if (NPC && !NPC->IsPendingKillActor() && NPC->mEventManager) Guard = NPC;
    }
  }
  ASSERT_NE(Guard, nullptr);
  Map.Level.Tick(1.f / 30.f);
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  EXPECT_GT(Rooms.GetTriangleCount(Room), 0) << "the floor's polygons";
  EXPECT_TRUE(Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_Spatialized);
  EXPECT_EQ(Map.Hero->GetCurrentRoomId(), 0x01010101);
  EXPECT_EQ(Guard->GetCurrentRoomId(), 0x01010101);
  EXPECT_EQ(Rooms.GetZoneName(Room->mRoomId), TEXT("TestZone"));
  EXPECT_EQ(Rooms.GetAreaName(Room->mRoomId), TEXT("TestArea"));

  // Starts as TRUE so that the FALSE checked below can only have been written by the call.
  UBOOL bVia = TRUE;
  FVector Point;
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), &bVia, &Point), 0x01010101);
  EXPECT_FALSE(bVia);
  EXPECT_NEAR(Point.Z, 0.f, 30.f) << "on the floor";
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(0, 1500, 100), &bVia, &Point), -1) << "outside the walls";
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(0, 0, -500), &bVia, &Point), -1) << "under the floor";
}

// The map's room data lies beside its level, referenced by nothing it authors: a garbage collection
// (a teleport runs one) must leave it to the rooms that register after it.
TEST_F(TestMapRoomsTest, TheRoomDataFoundBesideTheLevelOutlivesAGarbageCollection) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  UGloamSpatializationData* Data = Rooms.GetData();
  ASSERT_NE(Data, nullptr);
  // The name is copied before the collection. An equal pointer alone would prove little, since
  // freed memory can keep its address, so the name and the zones are read again through it
  // afterwards.
  const FString Name = Data->GetPathName();
  // The second argument asks for a full purge, so objects nothing refers to are gone when the call
  // returns and not some frames later.
  UObject::CollectGarbage(GARBAGE_COLLECTION_KEEPFLAGS, TRUE);
  UGloamSpatializationData* After = Rooms.GetData();
  ASSERT_EQ(After, Data);
  EXPECT_EQ(After->GetPathName(), Name);
  EXPECT_GT(After->Zones.Num(), 0);
}

TEST_F(TestMapRoomsTest, AProjectionFromOutsideTheRoomLandsStrictlyInsideItsNearestPolygon) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  const Ky::Database* Database = DatabaseOf(Map);
  ASSERT_TRUE(Database && Database->HasData());
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  // Inside the pillar, where the mesh has a hole.
  const FVector Inside(400, 400, 20);
  FVector Projected;
  ASSERT_TRUE(Rooms.ProjectToRoom(Inside, 0x01010101, Projected));
  // The margin is in kit units and the 150 below in engine units. Together they want a point clear
  // of the polygon's edge but still close to where it was projected from.
  const FLOAT Margin = DistanceToOutline(*Database, Projected);
  EXPECT_GT(Margin, 0.005f) << "not on the edge";
  EXPECT_LT((Projected - Inside).Size2D(), 150.f) << "the pillar's edge, not farther";
  // The result is fed back in from 50 units above the floor: a projected point must itself be
  // found in the room it was projected to.
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(Projected + FVector(0, 0, 50), nullptr, nullptr), 0x01010101);
  // On the floor it is the point itself.
  ASSERT_TRUE(Rooms.ProjectToRoom(FVector(-300, 200, 20), 0x01010101, Projected));
  EXPECT_NEAR(Projected.X, -300.f, 0.1f);
  EXPECT_NEAR(Projected.Y, 200.f, 0.1f);
  EXPECT_FALSE(Rooms.ProjectToRoom(Inside, 0x01010102, Projected)) << "no such room";
  // Beside the hole the probes find the room too, also strictly inside.
  FVector Found;
  EXPECT_EQ(Rooms.FindRoomAtLocation(Inside, Inside - FVector(200, 0, 0), TRUE, &Found),
            Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom")));
  EXPECT_GT(DistanceToOutline(*Database, Found), 0.005f);
}

TEST_F(TestMapRoomsTest, APointOnADelimiterGivesItsFirstRoom) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  AGloamKynapseRoom* Room = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(Room, nullptr);
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  ASSERT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), nullptr, nullptr), 0x01010101);

  // A doorway over the floor, between the main room and a second room.
  auto* Template = Cast<AGloamKynapseRoomDelimiter>(UObject::StaticConstructObject(
      AGloamKynapseRoomDelimiter::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
  // As with the rooms' identifiers, the template carries what the delimiter must know when it
  // registers. Slot 0 is the room whose id a point on the delimiter gives.
  Template->mRooms[0] = Room;
  Template->mRoomCount = 1;
  Template->mPassagePoint = FVector(-700, 0, 100);
  auto* Doorway = Cast<AGloamKynapseRoomDelimiter>(Map.Level.GetWorld()->SpawnActor(
      AGloamKynapseRoomDelimiter::StaticClass(), NAME_None, FVector(-700, 0, 100), FRotator(), Template));
  ASSERT_NE(Doorway, nullptr);
  // It registers with the navigation data as it initialises.
  Map.Level.Tick(1.f / 30.f);
  EXPECT_TRUE(Doorway->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized);
  UBOOL bVia = FALSE;
  // The id is the same as before the doorway was placed, so bVia is what shows that the answer now
  // comes through the delimiter.
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), &bVia, nullptr), 0x01010101);
  EXPECT_TRUE(bVia);
  EXPECT_FALSE(Doorway->TouchesUngroupedRoom());

  // Gone, it leaves its polygons to the next rebuild, which gives them back to the room.
  ASSERT_TRUE(Doorway->Destroy());
  // Destroying the doorway does not reassign its polygons at once, so the rebuild has to run
  // before the point is asked about again.
  Rooms.Rebuild(Map.Level.GetWorld());
  bVia = TRUE;
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), &bVia, nullptr), 0x01010101);
  EXPECT_FALSE(bVia);

  // A delimiter exempt from spatialization takes no polygons.
  Template->mDelimiterFlags = AGloamKynapseRoomDelimiter::DELIMFLAG_SkipSpatialization;
  // The template is used again with its room and passage point unchanged, so the flag is the one
  // difference from the doorway that did take polygons.
  auto* Exempt = Cast<AGloamKynapseRoomDelimiter>(Map.Level.GetWorld()->SpawnActor(
      AGloamKynapseRoomDelimiter::StaticClass(), NAME_None, FVector(-700, 0, 100), FRotator(), Template));
  ASSERT_NE(Exempt, nullptr);
  Map.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Rooms.GetTriangleCount(Exempt), 0);
  EXPECT_FALSE(Exempt->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized);
}

TEST_F(TestMapRoomsTest, ARoomSeededOffTheMeshStaysUnmarkedForTheNextRebuild) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  ASSERT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), nullptr, nullptr), 0x01010101);
  auto* Outside = Map.Level.Spawn<AGloamKynapseRoom>(FVector(0, 3000, 100));
  ASSERT_NE(Outside, nullptr);
  Outside->mRoomId = MakeRoomID(1, 1, 1, 2);
  // A failed attempt leaves the flag clear, and the clear flag is what lets a later rebuild try
  // this room again.
  EXPECT_FALSE(Rooms.Spatialize(Outside, TRUE));
  EXPECT_FALSE(Outside->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_Spatialized);
  EXPECT_EQ(Rooms.GetTriangleCount(Outside), 0);
  // Moved over the floor, the rebuild tries it again.
  Outside->Location = FVector(-500, 0, 100);
  // Location was written directly, which tells the registry nothing; the rebuild is what picks up
  // the new position.
  Rooms.Rebuild(Map.Level.GetWorld());
  EXPECT_TRUE(Outside->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_Spatialized);
}

}  // namespace
