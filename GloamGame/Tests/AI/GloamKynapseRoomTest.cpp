// Navigation rooms: ids and groups, the delimiter list, entry while the room initialises and once it
// is, the alerted-NPC flag, the room's record and old data; and the ambient light of the built-in
// map's main room as its torch burns and goes out.
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "GSOPointLightSource.h"
#include "GloamAIContainerManager.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Navigation/ActionPath.h"
#include "TestMapSupport.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnObjArchive.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(KynapseRoomIdTest, TheIdPacksFourBytesAndTheGroupByteDecidesGrouping) {
  // The first argument lands in the top byte and the last in the lowest: 1, 2, 3, 4 become
  // 0x01020304. Out of range, 257 wraps to 1 and 4 - 256 = -252 wraps to 4. Groups 0 and 255 both
  // mean no group, whatever the other bytes hold, and 254 is still a real one.
  const struct {
    INT Group, SubGroup, SubSubGroup, Room;
    DWORD Id;
    UBOOL bNoGroup;
  } Cases[] = {
      {1, 2, 3, 4, 0x01020304u, FALSE},
      // Each byte is taken modulo 256.
      {257, 2 + 256, 3, 4 - 256, 0x01020304u, FALSE},
      {0, 9, 9, 9, 0x00090909u, TRUE},
      {255, 0, 0, 1, 0xFF000001u, TRUE},
      {255, 255, 255, 255, 0xFFFFFFFFu, TRUE},
      {254, 255, 255, 255, 0xFEFFFFFFu, FALSE},
  };
  auto* Room = ConstructObject<AGloamKynapseRoom>(UObject::GetTransientPackage());
  ASSERT_NE(Room, nullptr);
  for (const auto& Case : Cases) {
    const DWORD Id = ComputeRoomID(Case.Group, Case.SubGroup, Case.SubSubGroup, Case.Room);
    EXPECT_EQ(Id, Case.Id);
    Room->mRoomId = Id;
    // UBOOL is an integer type, so both sides are reduced to true or false before they are
    // compared.
    EXPECT_EQ(Room->HasNoGroup() != 0, Case.bNoGroup != 0) << std::hex << Id;
  }
}

// The count comes with the level data: what lies beyond the array is never read.
TEST(KynapseRoomIdTest, TheDelimiterCountIsBoundByTheArray) {
  auto* Room = ConstructObject<AGloamKynapseRoom>(UObject::GetTransientPackage());
  auto* Delimiter = ConstructObject<AGloamKynapseRoomDelimiter>(UObject::GetTransientPackage());
  ASSERT_TRUE(Room && Delimiter);
  // With every slot filled, a null from GetDelimiter can only come from the bound, never from an
  // empty slot.
  for (INT i = 0; i < AGloamKynapseRoom::MaxDelimiters; ++i) Room->mDelimiters[i] = Delimiter;
  const struct {
    INT Count, Expected;
  } Cases[] = {{3, 3}, {16, 16}, {17, 16}, {1000, 16}, {-5, 0}};
  for (const auto& Case : Cases) {
    Room->mDelimiterCount = Case.Count;
    EXPECT_EQ(Room->GetDelimiterCount(), Case.Expected) << Case.Count;
    // For a count of 17, index 15 gives the delimiter and index 16 gives null. For -5 nothing is
    // expected, so the index becomes -1 and must give null too.
    EXPECT_EQ(Room->GetDelimiter(Case.Expected - 1), Case.Expected > 0 ? Delimiter : nullptr) << Case.Count;
    EXPECT_EQ(Room->GetDelimiter(Case.Expected), nullptr) << Case.Count;
    EXPECT_EQ(Room->GetDelimiter(-1), nullptr) << Case.Count;
  }
}

// A level whose spatialization data lists one room (zone 1, area 2, group 3, room 4) under the
// game's AI manager; the world has no navigation data.
class KynapseRoomTest : public FWorldLifeTest {
protected:
  // Ties a spawned room to its entry in the level's data: SetUp lists this identifier there and
  // SpawnRoom gives it to the room, which finds its id through it.
  static constexpr FGuid RoomGuid{0x52, 4, 3, 1};

  void SetUp() override {
    // Level and StartGame come from the base class, so its SetUp has to run before anything here
    // uses them.
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->AIManager);
    auto* Data = ConstructObject<UGloamSpatializationData>(Level->GetLevel());
    // Each reference points into an array that gets no further element while it is in use. A
    // second Add to the same array could move the elements and leave the reference dangling.
    FGloamSpatializationZone& Zone = Data->Zones[Data->Zones.Add()];
    Zone.Id = 1;
    FGloamSpatializationArea& Area = Zone.Areas[Zone.Areas.Add()];
    Area.Id = 2;
    FGloamSpatializationGroup& Group = Area.Groups[Area.Groups.Add()];
    Group.Id = 3;
    Group.Guid = FGuid(0x52, 4, 3, 0);
    // Together with the ids above, room 4 gives the id 0x01020304 that the tests expect.
    Group.Rooms.AddItem({4, RoomGuid, 0});
    // Attached before play begins, because a room takes its id from this data as it starts.
    Level->GetLevel()->mLevelExtraObject = Data;
    Level->BeginPlay();
  }
  void TearDown() override {
    // Level is null if the base could not make one. The data is unhooked before the base class
    // takes the level down.
    if (Level) Level->GetLevel()->mLevelExtraObject = nullptr;
    FWorldLifeTest::TearDown();
  }
  // The identifiers passed in are those the room will wait for before it initialises; without them
  // it waits for nobody.
  AGloamKynapseRoom* SpawnRoom(const TArray<FGuid>& _SavedContents = TArray<FGuid>()) {
    auto* Template = Cast<AGloamKynapseRoom>(UObject::StaticConstructObject(
        AGloamKynapseRoom::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
    // Set on the template, since the level is already in play and the room looks up its id while
    // it is being spawned.
    Template->mRoomGuid = RoomGuid;
    Template->mLinkedObjects = _SavedContents;
    auto* Room = Cast<AGloamKynapseRoom>(
        Level->GetWorld()->SpawnActor(AGloamKynapseRoom::StaticClass(), NAME_None, FVector(), FRotator(), Template));
    // What loading does for a placed room.
    if (Room) Room->PostLoad();
    return Room;
  }
  template <class T> T* SpawnWithGuid(INT _Id) {
    T* Actor = Level->Spawn<T>(FVector(100.f * _Id, 0, 0));
    // The number makes the identifier predictable: number 5 gives FGuid(0x77, 0, 0, 5), so a test
    // can name a saved actor before it exists. It has to be set before AddActor, which goes by it.
    if (Actor && Actor->GetPersistenceGuid()) *Actor->GetPersistenceGuid() = FGuid(0x77, 0, 0, _Id);
    return Actor;
  }
  AGloamPawn_NPC* SpawnNPC(INT _Id) {
    auto* NPC = SpawnWithGuid<AGloamPawn_NPC>(_Id);
    if (!NPC) return nullptr;
    NPC->bInitialized = 1;
    // SetState and the room's listener both work through the container manager, so one is made if
    // the spawn left none.
    if (!NPC->mContainerManager) NPC->mContainerManager = ConstructObject<UGloamAIContainerManager>(NPC);
    return NPC;
  }
  static void SetState(AGloamPawn_NPC* _NPC, BYTE _State, AGloamKynapseRoom* _Room) {
    // The NPC's state is written before the room is told, so whatever the room reads from its NPCs
    // during the call is already the new state.
    _NPC->mContainerManager->mCurrentContainer = _State;
    _Room->OnContainerChanged(0, _State, _NPC);
  }

  AGloamGameInfo* Game = nullptr;
};

TEST_F(KynapseRoomTest, AnEmptyRoomInitialisesOnTheFirstFrameAndTakesWhatCameBefore) {
  AGloamKynapseRoom* Room = SpawnRoom();
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Room->mRoomId, 0x01020304u);
  auto* Early = SpawnWithGuid<AGloamBasePatrolPoint>(1);
  ASSERT_NE(Early, nullptr);
  EXPECT_TRUE(Room->AddActor(Early));
  // Added twice while the room is still waiting; the pending list holds it once, and it counts
  // once after the room initialises.
  EXPECT_TRUE(Room->AddActor(Early));
  EXPECT_FALSE(Room->IsActorInitialized());
  EXPECT_EQ(Room->mContainedGuids.Num(), 0) << "it waits until the room is initialised";
  EXPECT_EQ(Room->mPendingActors.Num(), 1);

  // Nothing is expected here, so a single frame is enough to initialise the room and move the
  // pending actor into the contents.
  Level->Tick();
  ASSERT_TRUE(Room->IsActorInitialized());
  EXPECT_EQ(Room->mPendingActors.Num(), 0);
  ASSERT_EQ(Room->mContainedGuids.Num(), 1);
  ASSERT_EQ(Room->mContainedHashes.Num(), 1);
  // Identifiers and hashes are parallel arrays: entry i of one belongs to entry i of the other, so
  // whatever adds or removes an entry must do so in both.
  EXPECT_EQ(Room->mContainedHashes[0], GetSpatializationGuidHash(*Early->GetPersistenceGuid()));
  EXPECT_EQ(Room->FindContainedIndex(*Early->GetPersistenceGuid()), 0);
  EXPECT_EQ(Room->mLinkedObjects.Num(), 1) << "it belongs to the room";

  // Once initialised, actors go straight in, and twice is once.
  auto* Late = SpawnWithGuid<AGloamBasePatrolPoint>(2);
  EXPECT_TRUE(Room->AddActor(Late));
  EXPECT_TRUE(Room->AddActor(Late));
  EXPECT_EQ(Room->mContainedGuids.Num(), 2);
  EXPECT_EQ(Room->mContainedHashes.Num(), 2);
  TArray<AActor*> Found;
  // A null class filters nothing, so both actors come back.
  Room->GetActorsOfClass(nullptr, Found);
  EXPECT_EQ(Found.Num(), 2);

  // An actor without an identifier cannot enter.
  auto* Nameless = Level->Spawn<AGloamBasePatrolPoint>(FVector(0, 0, 0));
  // The class does have a place for an identifier; it is emptied on the next line, so the refusal
  // comes from the value and not from a missing slot.
  ASSERT_TRUE(Nameless && Nameless->GetPersistenceGuid());
  *Nameless->GetPersistenceGuid() = FGuid();
  Room->AddActor(Nameless);
  EXPECT_EQ(Room->mContainedGuids.Num(), 2);
}

// A map's rooms begin play before its world is the current one: the id comes from the data of the
// room's own level.
TEST_F(KynapseRoomTest, LoadingCachesThePlacedSeedButATemplateHasNoneToCache) {
  AGloamKynapseRoom* Room = SpawnRoom();
  ASSERT_TRUE(Room);
  Room->mSeed.mPoint = FVector(12.5f, -3.f, 40.f);
  Room->mSeed.mValue = 0xBEEF;
  // SpawnRoom has already run PostLoad with the seed as it was then, so it runs once more to cache
  // the new values.
  Room->PostLoad();
  EXPECT_EQ(Room->mCachedSeed.mPoint, FVector(12.5f, -3.f, 40.f));
  EXPECT_EQ(Room->mCachedSeed.mValue, 0xBEEFu);

  auto* Template = Cast<AGloamKynapseRoom>(UObject::StaticConstructObject(
      AGloamKynapseRoom::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
  ASSERT_TRUE(Template);
  Template->mSeed.mValue = 7;
  // An archetype has no seed record, so PostLoad leaves its cache at 0 although its seed holds 7.
  EXPECT_EQ(Template->GetSeedRecord(), nullptr);
  Template->PostLoad();
  EXPECT_EQ(Template->mCachedSeed.mValue, 0u);
}

TEST_F(KynapseRoomTest, ARoomBeginningPlayWithNoCurrentLevelTakesItsIdFromItsOwnLevelsData) {
  auto* Template = Cast<AGloamKynapseRoom>(UObject::StaticConstructObject(
      AGloamKynapseRoom::StaticClass(), UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
  Template->mRoomGuid = RoomGuid;
  UWorld* World = Level->GetWorld();
  ULevel* const Current = World->CurrentLevel;
  // Null only during the spawn and put back before the first assertion, since a fatal failure
  // would otherwise return with the world still lacking its current level. The room's own level is
  // passed as the last argument of SpawnActor.
  World->CurrentLevel = nullptr;
  auto* Room = Cast<AGloamKynapseRoom>(World->SpawnActor(AGloamKynapseRoom::StaticClass(), NAME_None, FVector(), FRotator(),
                                                         Template, FALSE, FALSE, nullptr, nullptr, FALSE, Level->GetLevel()));
  World->CurrentLevel = Current;
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Room->mRoomId, 0x01020304u);
}

TEST_F(KynapseRoomTest, ARoomWaitsForItsSavedContentsAndRemovalKeepsOrForgetsThem) {
  const FGuid Saved(0x77, 0, 0, 5), Other(0x77, 0, 0, 6);
  AGloamKynapseRoom* Room = SpawnRoom({Saved, Other});
  ASSERT_NE(Room, nullptr);
  EXPECT_EQ(Room->mExpectedGuids.Num(), 2);
  // An empty room needs one frame; after three, it can only be the missing actors that hold this
  // one back.
  Level->Tick(1.f / 30.f, 3);
  EXPECT_FALSE(Room->IsActorInitialized()) << "two saved actors have not arrived";

  auto* First = SpawnWithGuid<AGloamBasePatrolPoint>(5);
  Room->AddActor(First);
  // The arrival strikes its identifier off the expected list, which goes from two entries to one.
  EXPECT_EQ(Room->mExpectedGuids.Num(), 1);
  // Leaving for a while while the room waits: expected again. Leaving for good: no longer.
  Room->RemoveContainedActor(First, TRUE);
  EXPECT_TRUE(Room->mExpectedGuids.ContainsItem(Saved));
  EXPECT_TRUE(Room->mLinkedObjects.ContainsItem(Saved));
  Room->RemoveContainedActor(First, FALSE);
  EXPECT_FALSE(Room->mExpectedGuids.ContainsItem(Saved));
  EXPECT_FALSE(Room->mLinkedObjects.ContainsItem(Saved));
  Level->Tick();
  // One of the two was forgotten, but the other is still expected, so the room goes on waiting.
  EXPECT_FALSE(Room->IsActorInitialized());

  auto* Second = SpawnWithGuid<AGloamBasePatrolPoint>(6);
  // With this arrival nothing is expected any more, and the next frame initialises the room.
  Room->AddActor(Second);
  Level->Tick();
  ASSERT_TRUE(Room->IsActorInitialized());
  EXPECT_NE(Room->FindContainedIndex(Other), INDEX_NONE);

  // An actor that is not inside only leaves the saved contents.
  Room->AddActor(First);
  // The actor went straight in, as the room is initialised. This call takes it out of the contents
  // but keeps it saved, so the FALSE that follows meets an actor that is no longer inside and has
  // only the saved entry to remove.
  Room->RemoveContainedActor(First, TRUE);
  EXPECT_TRUE(Room->mLinkedObjects.ContainsItem(Saved));
  Room->RemoveContainedActor(First, FALSE);
  EXPECT_FALSE(Room->mLinkedObjects.ContainsItem(Saved));
  EXPECT_EQ(Room->mContainedGuids.Num(), 1);
  EXPECT_EQ(Room->mContainedHashes.Num(), 1);
  // Removing it once more changes nothing: the one entry left is the second actor's, and it must
  // not be taken by mistake.
  Room->RemoveContainedActor(First, FALSE);
  EXPECT_EQ(Room->mContainedGuids.Num(), 1);
}

TEST_F(KynapseRoomTest, TheAlertedFlagFallsWithTheLastAlertedNPCButTheRoomRemembers) {
  AGloamKynapseRoom* Room = SpawnRoom();
  ASSERT_NE(Room, nullptr);
  Level->Tick();
  ASSERT_TRUE(Room->IsActorInitialized());
  AGloamPawn_NPC* A = SpawnNPC(1);
  AGloamPawn_NPC* B = SpawnNPC(2);
  ASSERT_TRUE(A && B && A->bHasBegunPlay);
  // Alerted before it enters, so that the flag has to rise from the entry itself, with no change
  // of state to report it.
  A->mContainerManager->mCurrentContainer = 4;
  Room->AddActor(A);
  Room->AddActor(B);
  EXPECT_EQ(Room->mIsAlerted, 1u);
  EXPECT_TRUE(Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_AlertedOnce);
  ASSERT_TRUE(B->mContainerManager->mListeners.ContainsItem(Room->mNPCListener)) << "it hears the NPCs inside";

  // The states run from A 4 and B 5 to A 2 and B 5, where the flag stays up, then to A 2 and B 3,
  // where it falls. States 4 and 5 count as alerted, 2 and 3 do not, and a fall has to look at the
  // other NPCs inside as well as the one that changed.
  SetState(B, 5, Room);
  SetState(A, 2, Room);
  EXPECT_EQ(Room->mIsAlerted, 1u) << "B is still alerted";
  SetState(B, 3, Room);
  EXPECT_EQ(Room->mIsAlerted, 0u);
  EXPECT_TRUE(Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_AlertedOnce);

  // The last alerted NPC leaving brings it down too.
  SetState(A, 4, Room);
  EXPECT_EQ(Room->mIsAlerted, 1u);
  // Leaving must also take the room's listener off the NPC; otherwise its later changes would
  // still reach a room it is no longer in.
  Room->RemoveContainedActor(A, TRUE);
  EXPECT_EQ(Room->mIsAlerted, 0u);
  EXPECT_FALSE(A->mContainerManager->mListeners.ContainsItem(Room->mNPCListener));
  EXPECT_TRUE(Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_AlertedOnce);
}

TEST_F(KynapseRoomTest, TheRecordBringsBackContentsFlagAndPeakButNotWhatAlreadyBegan) {
  AGloamKynapseRoom* Room = SpawnRoom();
  ASSERT_NE(Room, nullptr);
  // The first matches the identifier that SpawnWithGuid gives to number 1; the second belongs to
  // no actor in this test.
  const FGuid Saved(0x77, 0, 0, 1), Missing(0x77, 0, 0, 9);
  Room->mLinkedObjects = {Saved, Missing};
  // Raised and lowered again, so the room is calm when the record is made, yet the record's flags
  // are 1: they carry the memory of an alert and not the present state.
  Room->SetAlertedNPCFlag(1);
  Room->SetAlertedNPCFlag(0);
  Room->mAmbientLight = 3.f;
  // After this the peak equals the current light of 3.0, which the record then carries.
  EXPECT_EQ(Room->ResetPeakAmbientLight(), 3.f);
  FGloamKynapseRoomRecord Record;
  Room->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.mSavedContents.Num(), 2);
  EXPECT_EQ(Record.mFlags, 1u);
  EXPECT_EQ(Record.mPeakAmbientLight, 3.f);

  AGloamKynapseRoom* Fresh = SpawnRoom();
  ASSERT_NE(Fresh, nullptr);
  // A bit of the room's own, set beforehand to show that applying the record merges its bit 0 into
  // the flags and does not overwrite the rest.
  Fresh->mRoomFlags |= AGloamKynapseRoom::ROOMFLAG_OldData;
  // An actor that entered and began play before the record came is not waited for.
  auto* Arrived = SpawnWithGuid<AGloamBasePatrolPoint>(1);
  Fresh->AddActor(Arrived);
  Fresh->ApplyPersistentRecord(Record);
  EXPECT_EQ(Fresh->mLinkedObjects.Num(), 2);
  // Both identifiers are saved contents, but only the missing one is waited for. Expecting the
  // actor that already arrived would hold the room back for good, as it will not arrive again.
  ASSERT_EQ(Fresh->mExpectedGuids.Num(), 1);
  EXPECT_EQ(Fresh->mExpectedGuids[0], Missing);
  EXPECT_EQ(Fresh->mRoomFlags, AGloamKynapseRoom::ROOMFLAG_AlertedOnce | AGloamKynapseRoom::ROOMFLAG_OldData)
      << "only bit 0 comes from the record";
  EXPECT_EQ(Fresh->mPeakAmbientLight, 3.f);
}

// The routes that start in the room are saved by their root's name; a state whose root is not
// registered yet waits with the action-path manager.
TEST_F(KynapseRoomTest, TheRecordCarriesTheRoutesOfTheRoomAndParksThoseNotLoadedYet) {
  AGloamKynapseRoom* Room = SpawnRoom();
  UActionPathManager* Paths = Game->ActionPathManager;
  ASSERT_TRUE(Room && Paths);
  AWaypoint* Roots[3] = {};
  const TCHAR* Names[3] = {TEXT("RouteHere"), TEXT("RouteElsewhere"), TEXT("RouteWithoutPath")};
  for (INT i = 0; i < 3; ++i) {
    Roots[i] = Level->Spawn<AWaypoint>(FVector(0, 100.f * i, 0), FRotator(), FName(Names[i]));
    ASSERT_NE(Roots[i], nullptr);
    // Route 0 lies in the room and has a path, route 1 has a path but lies in room 5 of the same
    // group, and route 2 lies in the room without a path. Only route 0 meets both conditions, so
    // the record holds one state.
    Roots[i]->mRoomID = i == 1 ? (INT)MakeRoomID(1, 2, 3, 5) : (INT)Room->mRoomId;
    if (i < 2) Roots[i]->mActionPath = ConstructObject<UActionPathObject>(Roots[i]);
    // AddUniqueItem leaves a single entry even if the waypoint registered itself when it was
    // spawned.
    Paths->mRegisteredWaypoints.AddUniqueItem(Roots[i]);
  }
  FGloamKynapseRoomRecord Record;
  Room->CreatePersistentRecord(Record);
  ASSERT_EQ(Record.mActionPathStates.Num(), 1);
  EXPECT_NE(Record.mActionPathStates.Find(FName(TEXT("RouteHere"))), nullptr);

  // Applied before the route is there: it waits under the name, until the root registers.
  Paths->mRegisteredWaypoints.Empty();
  Paths->mPendingRecords.Empty();
  Room->ApplyPersistentRecord(Record);
  EXPECT_NE(Paths->mPendingRecords.Find(FName(TEXT("RouteHere"))), nullptr);
  // A registered root takes its state itself, found without regard to case.
  Paths->mPendingRecords.Empty();
  FGloamKynapseRoomRecord Renamed;
  Renamed.mActionPathStates.Set(FName(TEXT("ROUTEHERE")), FActionPathRecord());
  Paths->mRegisteredWaypoints.AddItem(Roots[0]);
  Room->ApplyPersistentRecord(Renamed);
  // Nothing parked means the root was found: had the case of the name mattered, the state would be
  // waiting under ROUTEHERE.
  EXPECT_EQ(Paths->mPendingRecords.Num(), 0);
}

TEST_F(KynapseRoomTest, DataOlderThanVersion51MarksTheAIDataOutOfDate) {
  AGloamKynapseRoom* Room = SpawnRoom();
  ASSERT_NE(Room, nullptr);
  TArray<BYTE> Bytes;
  {
    // Written once and read back under both versions, so the version number is the only difference
    // between the two passes.
    FObjectWriter Writer(Bytes);
    Room->Serialize(Writer);
  }
  AWorldInfo* Info = Level->GetWorld()->GetWorldInfo();
  ASSERT_NE(Info, nullptr);
  // 51 is the first version that counts as current and 50 the last old one. Both marks are cleared
  // in each pass, so that neither the earlier pass nor the spawn can account for them.
  for (const INT Version : {51, 50}) {
    Info->bSpatializationNeedsRebuild = 0;
    Room->mRoomFlags &= ~AGloamKynapseRoom::ROOMFLAG_OldData;
    FObjectReader Reader(Bytes);
    // Set before Serialize, which decides by the reader's version whether the data is old.
    Reader.SetLicenseeVer(Version);
    Room->Serialize(Reader);
    const UBOOL bOld = Version < 51;
    EXPECT_EQ((Room->mRoomFlags & AGloamKynapseRoom::ROOMFLAG_OldData) != 0, bOld) << Version;
    EXPECT_EQ(Info->bSpatializationNeedsRebuild != 0, bOld) << Version;
    if (bOld) {
      EXPECT_EQ(Room->mSavedLicenseeVersion, 50);
    }
  }
}

// The built-in map's main room and its torch, lit by its tree at start and put out 2 s later.
class KynapseRoomLightTest : public testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Map = std::make_unique<FTestMapWithHero>();
    ASSERT_TRUE(Map->IsReady());
    Room = Map->Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
    Torch = Map->Level.FindActor<AGSOPointLightSource>(TEXT("TestTorch"));
    ASSERT_TRUE(Room && Torch);
    Map->Level.BeginPlay();
    // The room waits for what entered it first (the map's smart objects and guards) to initialise.
    for (INT Frame = 0; Frame < 60 && !Room->IsActorInitialized(); ++Frame) Map->Level.Tick();
    ASSERT_TRUE(Room->IsActorInitialized());
    ASSERT_TRUE(Torch->IsActorInitialized() && Torch->mLightConfig);
  }
  // Reads the lit state from the property that the torch's own tree works on. A missing component
  // or property also reads as unlit, which is why the test first asserts that the torch is lit
  // before it waits for it to go out.
  UBOOL IsLit() const {
    FGSOPropertyHandle Handle;
    if (!Torch->mSystemComponent || !Torch->mSystemComponent->FindProperty(Handle, FName(TEXT("mIsLit")), FName(TEXT("Default"))))
      return FALSE;
    // The cast is unchecked and relies on mIsLit being a boolean property.
    return static_cast<FGSOPropertyBool*>(Handle.GetValue())->Value != 0;
  }

  // Held by pointer so that the map is built in SetUp, after the content check, and not together
  // with the fixture.
  std::unique_ptr<FTestMapWithHero> Map;
  AGloamKynapseRoom* Room = nullptr;
  AGSOPointLightSource* Torch = nullptr;
};

TEST_F(KynapseRoomLightTest, ALitTorchCountsOnceAndGoingOutTakesItsWeight) {
  // The map stores its identifier, by which the room knows it.
  ASSERT_TRUE(Torch->GetPersistenceGuid() && Torch->GetPersistenceGuid()->IsValid());
  // The bracket's torch goes out at the same moment: it is kept out of this count.
  auto* Held = Map->Level.FindActor<AGSOPointLightSource>(TEXT("TestHeldTorch"));
  ASSERT_TRUE(Held && Room->mActors.ContainsItem(Held));
  Room->RemoveContainedActor(Held, FALSE);
  // Differs from 1.0 on purpose, so the two ways of losing light can be told apart: going out
  // takes 0.25, removal while lit takes 1.0.
  Torch->mLightConfig->mAmbientWeight = 0.25f;
  // Taken out and the sum set to 0, so that the count starts from a known value whatever the map's
  // lights added before.
  Room->RemoveContainedActor(Torch, TRUE);
  Room->mAmbientLight = 0.f;
  // Half a second is well short of the 2 s after which the torch goes out, so it has to be lit
  // when it enters the room.
  Map->Level.Tick(0.5f);
  ASSERT_TRUE(IsLit());
  Room->AddActor(Torch);
  Room->AddActor(Torch);
  EXPECT_FLOAT_EQ(Room->mAmbientLight, 1.f) << "a lit light adds 1.0, once";
  // Brings the peak down to the present 1.0, clear of what was reached before the sum was set to
  // 0.
  Room->ResetPeakAmbientLight();

  // At most 90 frames, or 3 s, which covers the rest of the torch's 2 s. The sum then goes from
  // 1.0 to 1.0 - 0.25 = 0.75.
  for (INT Frame = 0; Frame < 90 && IsLit(); ++Frame) Map->Level.Tick(1.f / 30.f);
  ASSERT_FALSE(IsLit());
  EXPECT_FLOAT_EQ(Room->mAmbientLight, 0.75f) << "going out takes its weight";
  EXPECT_FLOAT_EQ(Room->mPeakAmbientLight, 1.f) << "a fall leaves the peak";

  // Removed while lit: exactly 1.0 goes.
  Room->mAmbientLight = 2.f;
  FGSOPropertyHandle Handle;
  ASSERT_TRUE(Torch->mSystemComponent->FindProperty(Handle, FName(TEXT("mIsLit")), FName(TEXT("Default"))));
  // Written straight into the property, so no change is reported and the sum stays at 2.0 until
  // the removal, which goes by the value it finds: 2.0 - 1.0 = 1.0. Taking the weight instead
  // would leave 1.75.
  static_cast<FGSOPropertyBool*>(Handle.GetValue())->Value = 1;
  Room->RemoveContainedActor(Torch, TRUE);
  EXPECT_FLOAT_EQ(Room->mAmbientLight, 1.f);
}

}  // namespace
