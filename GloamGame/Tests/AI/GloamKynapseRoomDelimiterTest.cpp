// Room delimiters: the room graph they carry, their registration with the AI manager and the
// navigation data between play's start and their end, the hero's touches, the collision refresh and
// the editor icon; and, on the built-in map, the partition's delimiter between its two rooms, the
// boundary across the passage north of the pillar and the patrol points beyond the partition.
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamPatrolPoints.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "KyWorld.h"
#include "KynapseEngine.h"
#include "Navigation/GloamBoundaryPathObject.h"
#include "Navigation/GloamRoomBoundaryVolume.h"
#include "TestLevelBuilder.h"
#include "TestMapSupport.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCoreGlobals.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace RoomDelimiterTests {

// One frame at thirty frames a second. The two ids share the upper three bytes and differ only in
// the lowest one; their top byte, the group, is 0x01, so both rooms count as grouped.
constexpr FLOAT FrameTime = 1.f / 30.f;
constexpr INT MainRoomId = 0x01010101;
constexpr INT BeyondRoomId = 0x01010102;

// A hero whose movement state the test chooses: the debug ghost state or none.
class ARoomDelimiterTestHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ARoomDelimiterTestHero, AGloamPawn_Hero, 0, RoomDelimiterTest)

public:
  // Starts off, so a spawned hero is no ghost until a test sets this.
  UBOOL bGhost = FALSE;
  // The answer comes from bGhost alone and never from a real movement state: any kind but
  // HEROSTATE_Ghost gets FALSE, even while bGhost is set.
  UBOOL IsInMovementStateOfKind(INT _Kind) const override { return bGhost && _Kind == HEROSTATE_Ghost; }
};
IMPLEMENT_CLASS(ARoomDelimiterTestHero) {}

void RegisterTestClasses() {
  // The map fixture calls this before each of its tests, while the package stays registered
  // between them; the check on the name turns the later calls into no-ops.
  if (UObject::IsNativePackageRegistered(TEXT("RoomDelimiterTest"))) return;
  UObject::StaticRegisterNativePackage(TEXT("RoomDelimiterTest"),
                                       [](FNativePackageContents& P) { P.Class<ARoomDelimiterTestHero>(); });
}

// Makes a room in the transient package, outside any level: it never begins play, so the id given
// here is the one it keeps.
AGloamKynapseRoom* RoomWithId(DWORD _Id) {
  auto* Room = ConstructObject<AGloamKynapseRoom>(UObject::GetTransientPackage());
  Room->mRoomId = _Id;
  return Room;
}

TEST(KynapseRoomDelimiterTest, TheRoomCountFromTheLevelDataIsBoundByTheArray) {
  auto* Delimiter = ConstructObject<AGloamKynapseRoomDelimiter>(UObject::GetTransientPackage());
  AGloamKynapseRoom* Room = RoomWithId(MainRoomId);
  // Every slot holds the room, so a null from GetRoom below can only come from the bound on the
  // index, never from an empty slot.
  for (INT i = 0; i < AGloamKynapseRoomDelimiter::MaxRooms; ++i) Delimiter->mRooms[i] = Room;
  // A negative count is taken as 0 and one above the array's size as 8; the largest INT is there
  // to catch arithmetic on the raw count.
  const struct {
    INT Count, Expected;
  } Cases[] = {{-3, 0}, {0, 0}, {3, 3}, {8, 8}, {12, 8}, {0x7FFFFFFF, 8}};
  for (const auto& Case : Cases) {
    Delimiter->mRoomCount = Case.Count;
    EXPECT_EQ(Delimiter->GetRoomCount(), Case.Expected) << Case.Count;
    // Checks both sides of the bound. For a count of 12, index 7 gives the room and index 8 gives
    // null. Where no room is expected the index becomes -1, which has to give null as well.
    EXPECT_EQ(Delimiter->GetRoom(Case.Expected - 1), Case.Expected > 0 ? Room : nullptr) << Case.Count;
    EXPECT_EQ(Delimiter->GetRoom(Case.Expected), nullptr) << Case.Count;
    EXPECT_EQ(Delimiter->GetRoom(-1), nullptr) << Case.Count;
    EXPECT_FALSE(Delimiter->TouchesUngroupedRoom()) << "every room is grouped, however many are claimed";
  }
}

TEST(KynapseRoomDelimiterTest, OnlyAUsedRoomWithAGroupByteOfZeroOr255IsUngrouped) {
  auto* Delimiter = ConstructObject<AGloamKynapseRoomDelimiter>(UObject::GetTransientPackage());
  // The group is the top byte of the id: 0x00010101 has group 0 and 0xFF000001 has group 255,
  // while 0x02000001 has group 2 and stays grouped although its middle bytes are 0.
  const struct {
    DWORD First, Second;
    INT Count;
    UBOOL bUngrouped;
  } Cases[] = {
      {0, 0, 0, FALSE},                               // no rooms
      {0x01010101, 0x02000001, 2, FALSE},             // grouped, whatever the lower bytes
      {0x01010101, 0x00010101, 2, TRUE},              // group byte 0
      {0xFF000001, 0x01010101, 2, TRUE},              // group byte 255
      {0xFFFFFFFF, 0x01010101, 2, TRUE},              // no id
      {0x01010101, 0x00010101, 1, FALSE},             // the ungrouped one is not in use
  };
  for (const auto& Case : Cases) {
    // Both slots are filled as soon as the count is above 0. In the last case the ungrouped
    // 0x00010101 therefore sits in slot 1 while the count is 1, which shows that the walk stops at
    // the count and not at the first empty slot.
    Delimiter->mRooms[0] = Case.Count > 0 ? RoomWithId(Case.First) : nullptr;
    Delimiter->mRooms[1] = Case.Count > 0 ? RoomWithId(Case.Second) : nullptr;
    Delimiter->mRoomCount = Case.Count;
    EXPECT_EQ(Delimiter->TouchesUngroupedRoom(), Case.bUngrouped) << std::hex << Case.First << " " << Case.Second;
  }
}

TEST(KynapseRoomDelimiterTest, TheLinkedActorCountsWhenItStaysOutOfTheRoomsRegistration) {
  auto* Delimiter = ConstructObject<AGloamKynapseRoomDelimiter>(UObject::GetTransientPackage());
  EXPECT_FALSE(Delimiter->QueryLinkedActor()) << "none linked";
  auto* Linked = ConstructObject<AGloamSmartObject>(UObject::GetTransientPackage());
  Delimiter->mLinkedActor = Linked;
  EXPECT_FALSE(Delimiter->QueryLinkedActor());
  // The flag is set after the actor was linked and the answer changes with no further call, so
  // QueryLinkedActor has to read the linked actor each time and must not keep a result from when
  // the link was made.
  Linked->mSmartObjectFlags |= SOF_SkipRoomRegistration;
  EXPECT_TRUE(Delimiter->QueryLinkedActor());
}

TEST(KynapseRoomDelimiterTest, ACollisionRefreshMarksTheWorldsAIDataOutOfDate) {
  FTestLevelBuilder Level;
  auto* Delimiter = Level.Spawn<AGloamKynapseRoomDelimiter>(FVector(0, 0, 100));
  ASSERT_NE(Delimiter, nullptr);
  // Cleared after the spawn, so that only the call below can account for the flag being set.
  Level.GetWorldInfo()->bSpatializationNeedsRebuild = 0;
  Delimiter->SetDefaultCollisionType();
  EXPECT_TRUE(Level.GetWorldInfo()->bSpatializationNeedsRebuild);
}

// A delimiter 400 long and 100 deep whose brush lies off its pivot, with its editor icon and a
// second sprite of another name.
class KynapseRoomDelimiterSpriteTest : public testing::Test {
protected:
  void SetUp() override {
    // Saved before the first assertion: TearDown also runs when SetUp fails, and it would
    // otherwise write back the FALSE of the initialiser instead of the real value.
    SavedEditor = GIsEditor;
    Delimiter = Level.Spawn<AGloamKynapseRoomDelimiter>(FVector(500, 0, 100));
    ASSERT_NE(Delimiter, nullptr);
    // The box runs from -100 to 300 in X, which puts its middle 100 ahead of the pivot. In Y it is
    // centred, and its bottom lies at -50.
    Delimiter->BrushComponent->SetBox(FBox(FVector(-100, -50, -50), FVector(300, 50, 50)));
    Icon = ConstructObject<USpriteComponent>(Delimiter, FName(TEXT("SpriteRoomDelimiter")));
    Other = ConstructObject<USpriteComponent>(Delimiter, FName(TEXT("Sprite")));
    // The sprite with the other name goes in first, so code that moved the first sprite it met,
    // without comparing names, would fail the test.
    Delimiter->Components.AddItem(Other);
    Delimiter->Components.AddItem(Icon);
  }
  // GIsEditor is a global of the whole process; left changed, it would alter how later tests run.
  void TearDown() override { GIsEditor = SavedEditor; }

  FTestLevelBuilder Level;
  UBOOL SavedEditor = FALSE;
  AGloamKynapseRoomDelimiter* Delimiter = nullptr;
  USpriteComponent* Icon = nullptr;
  USpriteComponent* Other = nullptr;
};

TEST_F(KynapseRoomDelimiterSpriteTest, InTheEditorTheIconMovesOverTheMiddleOfTheOutline) {
  GIsEditor = TRUE;
  // The icon is placed during PostLoad, so the test calls it once the box and the components are
  // there. In X the corners give (-100 - 100 + 300 + 300) / 4 = 100, where a division by 3 would
  // give 133.3. The actor stands at X 500, which does not enter the result: the translation is
  // relative to the actor.
  Delimiter->PostLoad();
  // The mean of the bottom's four corners, 25 above; never the sum over one less than their number.
  EXPECT_NEAR(Icon->Translation.X, 100.f, 1e-3f);
  EXPECT_NEAR(Icon->Translation.Y, 0.f, 1e-3f);
  // The bottom at -50 plus 25 gives -25, still inside the box.
  EXPECT_NEAR(Icon->Translation.Z, -25.f, 1e-3f);
  EXPECT_EQ(Other->Translation, FVector()) << "only the icon of that name moves";
}

TEST_F(KynapseRoomDelimiterSpriteTest, OutsideTheEditorTheIconStays) {
  GIsEditor = FALSE;
  Delimiter->PostLoad();
  EXPECT_EQ(Icon->Translation, FVector());
}

// The built-in map in play, its AI manager knowing the hero.
class KynapseRoomDelimiterMapTest : public testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here makes the framework skip the test body, so no test goes on to build a
    // map without its content.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    RegisterTestClasses();
  }
  // A delimiter placed on the map with these flags, passage point and identifier.
  static AGloamKynapseRoomDelimiter* SpawnDelimiter(FTestMapWithHero& _Map, UClass* _Class, DWORD _Flags,
                                                    const FVector& _Passage, const FGuid& _Guid = FGuid()) {
    // The values go on an archetype that the spawn copies from, so the new actor has them from its
    // first moment. In a level already in play, registration happens within SpawnActor, and values
    // set on the returned actor would come too late for it.
    auto* Template = Cast<AGloamKynapseRoomDelimiter>(
        UObject::StaticConstructObject(_Class, UObject::GetTransientPackage(), NAME_None, RF_ArchetypeObject));
    Template->mDelimiterFlags = _Flags;
    Template->mPassagePoint = _Passage;
    Template->ActorGuid = _Guid;
    // The actor stands at its passage point to begin with; a test may move the point afterwards
    // without moving the actor.
    return Cast<AGloamKynapseRoomDelimiter>(
        _Map.Level.GetWorld()->SpawnActor(_Class, NAME_None, _Passage, FRotator(), Template));
  }
};

TEST_F(KynapseRoomDelimiterMapTest, ItRegistersWithTheNavigationDataAsItInitialisesAndLeavesItWhenDestroyed) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(FrameTime);
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  // Off the mesh its registration fails: it stays uninitialised, and is asked again.
  AGloamKynapseRoomDelimiter* Delimiter =
      SpawnDelimiter(Map, AGloamKynapseRoomDelimiter::StaticClass(), 0, FVector(0, 3000, 100));
  ASSERT_NE(Delimiter, nullptr);
  // Three frames rather than one, to show that a failed registration is neither given up nor taken
  // as done after the first attempt.
  Map.Level.Tick(FrameTime, 3);
  EXPECT_FALSE(Delimiter->IsActorInitialized());
  EXPECT_TRUE(AController::IsPendingInitialization(Delimiter));
  EXPECT_FALSE(Delimiter->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized);
  // Over the floor the next pass registers it.
  Delimiter->mPassagePoint = FVector(-700, 0, 100);
  // Only the passage point was changed; the actor still stands at Y 3000, off the mesh. That it
  // registers now shows that the polygons are looked up from mPassagePoint and not from the
  // actor's location.
  Map.Level.Tick(FrameTime);
  EXPECT_TRUE(Delimiter->IsActorInitialized());
  EXPECT_TRUE(Delimiter->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized);
  EXPECT_GT(Rooms.GetTriangleCount(Delimiter), 0);
  // Leaving must undo the registration. After this the pointer serves only as the key by which the
  // registry counts.
  ASSERT_TRUE(Delimiter->Destroy());
  EXPECT_EQ(Rooms.GetTriangleCount(Delimiter), 0) << "no polygon names it once it is gone";
}

TEST_F(KynapseRoomDelimiterMapTest, AnExemptDelimiterInitialisesWithoutTouchingTheNavigationData) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(FrameTime);
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  AGloamKynapseRoom* MainRoom = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(MainRoom, nullptr);
  // Taken before the exempt delimiter exists, as the value to compare with after its spawn and
  // again after its end. It has to be above 0, or the comparisons would hold for a room that owns
  // no floor.
  const INT RoomTriangles = Rooms.GetTriangleCount(MainRoom);
  ASSERT_GT(RoomTriangles, 0);
  // This is the passage point at which a delimiter without the flag does register in the test
  // before, so it is the flag and not the place that keeps this one out.
  AGloamKynapseRoomDelimiter* Exempt = SpawnDelimiter(
      Map, AGloamKynapseRoomDelimiter::StaticClass(), AGloamKynapseRoomDelimiter::DELIMFLAG_SkipSpatialization,
      FVector(-700, 0, 100));
  ASSERT_NE(Exempt, nullptr);
  Map.Level.Tick(FrameTime);
  // Initialisation succeeds in one frame with the Spatialized flag still down: for an exempt
  // delimiter the two are independent.
  EXPECT_TRUE(Exempt->IsActorInitialized());
  EXPECT_FALSE(Exempt->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_Spatialized);
  EXPECT_EQ(Rooms.GetTriangleCount(Exempt), 0);
  EXPECT_EQ(Rooms.GetTriangleCount(MainRoom), RoomTriangles);
  ASSERT_TRUE(Exempt->Destroy());
  EXPECT_EQ(Rooms.GetTriangleCount(MainRoom), RoomTriangles);
  // The floor under the former passage point still belongs to the main room, so the end of an
  // exempt delimiter clears nothing that it never took.
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(FVector(-700, 0, 100), nullptr, nullptr), MainRoomId);
}

TEST_F(KynapseRoomDelimiterMapTest, TheAIManagerKnowsADelimiterFromPlaysStartUntilItLeaves) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  UGloamAIManager* Manager = Map.Game->AIManager;
  ASSERT_NE(Manager, nullptr);
  const FGuid Guid(0x7A, 2, 3, 4);
  AGloamKynapseRoomDelimiter* Delimiter = SpawnDelimiter(
      Map, AGloamKynapseRoomDelimiter::StaticClass(), AGloamKynapseRoomDelimiter::DELIMFLAG_SkipSpatialization,
      FVector(-700, 0, 100), Guid);
  ASSERT_NE(Delimiter, nullptr);
  // No frame runs between the spawn and this lookup, so the delimiter enters the manager's list
  // while it is being spawned. The exemption from the navigation data does not keep it out of that
  // list.
  EXPECT_EQ(Manager->FindAIActor(Guid), Delimiter);
  ASSERT_TRUE(Delimiter->Destroy());
  // Gone straight after Destroy, again without a frame in between; otherwise the manager would
  // hand out an actor that has left the world.
  EXPECT_EQ(Manager->FindAIActor(Guid), nullptr);
}

TEST_F(KynapseRoomDelimiterMapTest, OnlyTheHerosTouchesOfOutOfBoundsAndOutOfTerritoryDelimitersAreRecorded) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  UGloamAIManager* Manager = Map.Game->AIManager;
  ASSERT_TRUE(Manager && Manager->Stage && Manager->Stage->mActivityMap);
  UGloamAIActivityRecognitionMap* Activity = Manager->Stage->mActivityMap;
  // All three delimiters get the same flags, so only their class can decide where a touch is
  // recorded.
  const DWORD Exempt = AGloamKynapseRoomDelimiter::DELIMFLAG_SkipSpatialization;
  AGloamKynapseRoomDelimiter* Plain =
      SpawnDelimiter(Map, AGloamKynapseRoomDelimiter::StaticClass(), Exempt, FVector(-700, 0, 100));
  AGloamKynapseRoomDelimiter* OutOfBounds =
      SpawnDelimiter(Map, AGloamKynapseRoomDelimiterOOB::StaticClass(), Exempt, FVector(0, 900, 100));
  AGloamKynapseRoomDelimiter* OutOfTerritory =
      SpawnDelimiter(Map, AGloamKynapseRoomDelimiterOOT::StaticClass(), Exempt, FVector(0, -900, 100));
  auto* Ghost = Map.Level.Spawn<ARoomDelimiterTestHero>(FVector(-600, 0, 100));
  APawn* Stranger = Map.Level.SpawnPawn(FVector(-500, 0, 100), 30.f, 80.f);
  ASSERT_TRUE(Plain && OutOfBounds && OutOfTerritory && Ghost && Stranger);
  // A position where nobody stands, so that finding it in a record later proves where it was
  // copied from.
  Activity->mLastRestrictedStayPosition = FVector(5, 6, 7);

  // Four touches that must leave no trace, each for a reason of its own: the wrong class of
  // delimiter, a pawn that is no hero, a null pawn, and a hero in the ghost state. bGhost has to
  // be set before the last of them.
  Plain->ProcessTouch(Map.Hero);
  OutOfBounds->ProcessTouch(Stranger);
  OutOfTerritory->ProcessTouch(nullptr);
  Ghost->bGhost = TRUE;
  OutOfBounds->ProcessTouch(Ghost);
  EXPECT_EQ(Activity->mOOBDelimiter, nullptr) << "a plain delimiter, another pawn, nobody and the ghost";
  EXPECT_EQ(Activity->mOOTDelimiter, nullptr);

  OutOfBounds->ProcessTouch(Map.Hero);
  EXPECT_EQ(Activity->mOOBDelimiter, OutOfBounds);
  // The position is copied from mLastRestrictedStayPosition, not from the hero's location or the
  // delimiter's, which is at (0, 900, 100).
  EXPECT_EQ(Activity->mOOBPosition, FVector(5, 6, 7)) << "where his record last had him";
  // Changed between the two touches: the second record takes (8, 9, 10) while the first keeps (5,
  // 6, 7), so each holds a copy made at its own touch.
  Activity->mLastRestrictedStayPosition = FVector(8, 9, 10);
  OutOfTerritory->ProcessTouch(Map.Hero);
  EXPECT_EQ(Activity->mOOTDelimiter, OutOfTerritory);
  EXPECT_EQ(Activity->mOOTPosition, FVector(8, 9, 10));
  EXPECT_EQ(Activity->mOOBPosition, FVector(5, 6, 7));
  OutOfTerritory->ProcessUnTouch(Map.Hero);
  EXPECT_EQ(Activity->mOOTDelimiter, OutOfTerritory) << "leaving changes nothing";
}

// -- The built-in map's rooms beyond the partition ---------------------------------------------------

TEST_F(KynapseRoomDelimiterMapTest, ThePartitionsDelimiterLinksTheMainRoomToTheRoomBeyond) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(FrameTime, 3);
  auto* MainRoom = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  auto* Beyond = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("BeyondPartitionRoom"));
  auto* Delimiter = Map.Level.FindActor<AGloamKynapseRoomDelimiter>(TEXT("PartitionDelimiter"));
  AActor* WestJamb = Map.Level.FindActor<AActor>(TEXT("PartitionWestJamb"));
  AActor* EastJamb = Map.Level.FindActor<AActor>(TEXT("PartitionEastJamb"));
  ASSERT_TRUE(MainRoom && Beyond && Delimiter && WestJamb && EastJamb);
  // The cast brings the unsigned id to the signed type of the constants, so the comparison does
  // not mix signs.
  EXPECT_EQ((INT)MainRoom->mRoomId, MainRoomId);
  EXPECT_EQ((INT)Beyond->mRoomId, BeyondRoomId);
  EXPECT_EQ(GetRoomByID(BeyondRoomId), Beyond);

  // Room -> delimiter -> the other room.
  ASSERT_EQ(Beyond->GetDelimiterCount(), 1);
  ASSERT_EQ(Beyond->GetDelimiter(0), Delimiter);
  ASSERT_EQ(Delimiter->GetRoomCount(), 2);
  // Which of the two slots holds which room is left open; the test takes the one that is not the
  // room beyond.
  const AGloamKynapseRoom* Other = Delimiter->GetRoom(0) == Beyond ? Delimiter->GetRoom(1) : Delimiter->GetRoom(0);
  EXPECT_EQ(Other, MainRoom);
  EXPECT_FALSE(Delimiter->TouchesUngroupedRoom());

  // The passage point on the floor in the gap's middle, inside the delimiter's brush.
  const FVector Gap = (WestJamb->Location + EastJamb->Location) * 0.5f;
  // Only the horizontal distance is measured, because the jambs' own height has no bearing on the
  // gap; the height is checked on the next line.
  EXPECT_LT((Delimiter->mPassagePoint - Gap).Size2D(), 10.f);
  EXPECT_NEAR(Delimiter->mPassagePoint.Z, 0.f, 1.f);
  // Raised by 50 because the passage point lies on the floor, where the lower edge of the brush
  // could decide the answer.
  EXPECT_TRUE(Delimiter->Encompasses(Delimiter->mPassagePoint + FVector(0, 0, 50)));
  EXPECT_FALSE(Delimiter->Encompasses(WestJamb->Location)) << "the brush fills the gap, not the jambs";
  EXPECT_TRUE(Delimiter->mDelimiterFlags & AGloamKynapseRoomDelimiter::DELIMFLAG_DoorwayPoint);

  // Initialised without taking the main room's floor: lookups there still name the main room.
  EXPECT_TRUE(Delimiter->IsActorInitialized());
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  EXPECT_EQ(Rooms.GetTriangleCount(Delimiter), 0);
  // The room beyond owns no polygons either, yet GetRoomByID finds it: being known by id does not
  // depend on having floor.
  EXPECT_EQ(Rooms.GetTriangleCount(Beyond), 0);
  EXPECT_GT(Rooms.GetTriangleCount(MainRoom), 0);
  // Starts as TRUE so that the FALSE expected below can only have been written by the lookup.
  UBOOL bVia = TRUE;
  EXPECT_EQ(Rooms.GetRoomIDAtLocation(Delimiter->mPassagePoint + FVector(0, 0, 100), &bVia, nullptr), MainRoomId);
  EXPECT_FALSE(bVia);
}

TEST_F(KynapseRoomDelimiterMapTest, ThePassageBoundaryGivesEachNavigationDatabaseItsPathObject) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(FrameTime);
  auto* Boundary = Map.Level.FindActor<AGloamRoomBoundaryVolume>(TEXT("PassageBoundary"));
  UKynapseWorld* Navigation = GetCurrentKynapseWorld(Map.Level.GetWorld());
  ASSERT_TRUE(Boundary && Boundary->mBoundaryComponent && Navigation && Navigation->GetKitWorld());
  auto* Service = Navigation->GetKitWorld()->FindService<Ky::PathObjectService>(Ky::ServiceKind::PathObject);
  ASSERT_NE(Service, nullptr);
  const TArray<GloamBoundaryPathObject*>& Made = Boundary->mBoundaryComponent->mPathObjects;
  // One path object for each family of navigation data. The loop relies on both lists having the
  // same order, as it compares entry i of one with entry i of the other.
  ASSERT_EQ(Made.Num(), Navigation->PathdataFamilies.Num());
  for (INT i = 0; i < Made.Num(); ++i) {
    GloamBoundaryPathObject* PathObject = Made[i];
    const auto& Listed = Service->GetPathObjects();
    EXPECT_NE(std::find(Listed.begin(), Listed.end(), PathObject), Listed.end()) << "in the navigation world";
    EXPECT_EQ(PathObject->GetInfo()->Kind, "Boundary");
    EXPECT_EQ(FString(PathObject->GetInfo()->FamilyName.c_str()), Navigation->PathdataFamilies[i]->GetName());
    EXPECT_EQ(PathObject->GetOwnerActor(), Boundary);
    // West and east of the passage, 50 above the floor, in navigation units.
    const auto& Ends = PathObject->GetConnection()->Vertices;
    // Fatal on purpose, since the lines below read both ends by index.
    ASSERT_EQ(Ends.size(), 2u);
    // Either end may come first, hence the minimum and the maximum. With 50 above the floor given
    // as 0.5, one navigation unit is 100 world units, so the span of 5.4 - 2.6 = 2.8 is a passage
    // 280 wide.
    EXPECT_NEAR(std::min(Ends[0].X, Ends[1].X), 2.6f, 1e-3f);
    EXPECT_NEAR(std::max(Ends[0].X, Ends[1].X), 5.4f, 1e-3f);
    for (const auto& End : Ends) {
      EXPECT_NEAR(End.Y, -7.25f, 1e-3f);
      EXPECT_NEAR(End.Z, 0.5f, 1e-2f);
    }
  }
}

TEST_F(KynapseRoomDelimiterMapTest, ThePatrolPointsBeyondThePartitionFormOneChain) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  auto* West = Map.Level.FindActor<AGloamPatrolPoint>(TEXT("BeyondPatrolWest"));
  auto* Middle = Map.Level.FindActor<AGloamPatrolPoint>(TEXT("BeyondPatrolMiddle"));
  auto* East = Map.Level.FindActor<AGloamPatrolPoint>(TEXT("BeyondPatrolEast"));
  ASSERT_TRUE(West && Middle && East);
  ASSERT_NE(Map.Level.FindActor<AGloamSentinelPoint>(TEXT("BeyondSentinel")), nullptr);
  // Each link appears twice, as the next of one point and the previous of its neighbour, so a link
  // made in one direction only fails. The nulls mark the two ends of the chain.
  const struct {
    AGloamPatrolPoint* Point;
    AGloamBasePatrolPoint* Next;
    AGloamBasePatrolPoint* Previous;
  } Cases[] = {{West, Middle, nullptr}, {Middle, East, West}, {East, nullptr, Middle}};
  for (const auto& Case : Cases) {
    EXPECT_EQ(Case.Point->mNextPoints.Num(), Case.Next ? 1 : 0) << *Case.Point->GetName();
    EXPECT_EQ(Case.Point->mPreviousPoints.Num(), Case.Previous ? 1 : 0) << *Case.Point->GetName();
    // With at most one neighbour on a side the pick has a single possible answer, and at an end of
    // the chain it has to be null: East has no next point and West no previous one.
    EXPECT_EQ(Case.Point->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Next, FALSE), Case.Next) << *Case.Point->GetName();
    EXPECT_EQ(Case.Point->PickNeighbour(AGloamBasePatrolPoint::PATROLDIR_Previous, FALSE), Case.Previous)
        << *Case.Point->GetName();
  }
}

}  // namespace RoomDelimiterTests
