// The map manager over a region tree made here: which regions become current, discovered and new
// as the hero enters and leaves their volumes or the level script charts them, what the volumes'
// records keep, and the root search and discovered boxes of the regions.
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapVolume.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamUINotifierSystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_ChartRoom.h"
#include "UnSequence.h"
#include "UnSequenceVariables.h"
#include "GloamUIComponentManager.h"
#include "GloamUISubtitlesManager.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Each test runs in a freshly started game with a hero and a root region split at X = 0 into two
// halves. Nothing walks: the tests call the manager's callbacks directly and then read the
// regions' flags, the current region and the length of the notifier's queue. Volumes are not part
// of the set-up, so a test that needs them makes them and ties them to regions itself. A failed
// ASSERT in SetUp keeps the test body from running, so the bodies use these pointers unchecked.
class MapManagerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->MapManager && Game->UIComponentManager);
    Manager = Game->MapManager;
    Notifier = Cast<UGloamUINotifierSystem>(Game->UIComponentManager->RegisterComponent(UGloamUINotifierSystem::StaticClass(), GLOAMUI_Notifier));
    // At X = -500 the hero stands inside West's box, before any volume exists.
    Hero = Cast<AGloamPawn_Hero>(
        Level->SpawnPawn(FVector(-500, 0, 60), 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    // Discovery notices are counted in these tests, so a hero spawned without a queuer gets one; a
    // hero who has one keeps it.
    if (!Hero->mNotifierQueuer) Hero->mNotifierQueuer = ConstructObject<UGloamNotifierQueuerComponent>(Hero);
    Root = MakeRegion<UGloamMapRegionDataRoot>(TEXT("Map"), nullptr, FBox(FVector(-1000, -1000, 0), FVector(1000, 1000, 400)));
    // With this flag the halves may become current in their own right; sub-regions of a parent
    // without it are refused.
    Root->bExclusiveSubRegions = 1;
    Root->bDiscovered = 1;
    West = MakeRegion<UGloamMapRegionData>(TEXT("West"), Root, FBox(FVector(-1000, -1000, 0), FVector(0, 1000, 400)));
    East = MakeRegion<UGloamMapRegionData>(TEXT("East"), Root, FBox(FVector(0, -1000, 0), FVector(1000, 1000, 400)));
  }

  // Links both ways, parent pointer and parent's list, because the manager refuses a region its
  // parent does not list. The order of calls is the order in the list: West gets index 0, East 1.
  template <class T> T* MakeRegion(const TCHAR* _Name, UGloamMapRegionData* _Parent, const FBox& _Bounds) {
    T* Region = ConstructObject<T>(Level->GetLevel());
    Region->mName = _Name;
    Region->mBounds = _Bounds;
    Region->mParent = _Parent;
    if (_Parent) _Parent->mSubRegions.AddItem(Region);
    return Region;
  }

  // Gives the volume the region's own box. The result is null when the spawn or the cast fails,
  // which is why callers assert it before use.
  AGloamMapVolume* MakeVolume(UGloamMapRegionData* _Region) {
    auto* Volume = Cast<AGloamMapVolume>(Level->SpawnVolume(_Region->mBounds, NAME_None, AGloamMapVolume::StaticClass()));
    if (Volume) Volume->mRegion = _Region;
    return Volume;
  }

  // The queue is never emptied here, so tests compare running totals and not single events.
  // Without a notifier the count is 0.
  INT Notifications() const { return Notifier ? Notifier->MenuQueue.Num() : 0; }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamMapManager* Manager = nullptr;
  UGloamUINotifierSystem* Notifier = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamMapRegionDataRoot* Root = nullptr;
  UGloamMapRegionData* West = nullptr;
  UGloamMapRegionData* East = nullptr;
};

TEST_F(MapManagerTest, OnlySubRegionsOfAParentThatShowsOneAtATimeBecomeCurrent) {
  // MakeRegion leaves the exclusive flag alone, so Open can become current itself while its
  // sub-region Inside cannot.
  auto* Open = MakeRegion<UGloamMapRegionData>(TEXT("Open"), nullptr, FBox(FVector(0, 0, 0), FVector(10, 10, 10)));
  auto* Inside = MakeRegion<UGloamMapRegionData>(TEXT("Inside"), Open, FBox(FVector(0, 0, 0), FVector(5, 5, 5)));
  auto* Stray = MakeRegion<UGloamMapRegionData>(TEXT("Stray"), nullptr, FBox());
  Stray->mParent = Root;  // names the root, which does not list it
  Manager->SetCurrentRegion(West);
  struct FCase {
    UGloamMapRegionData* Region;
    UGloamMapRegionData* Expected;
  } Cases[] = {{nullptr, West}, {Inside, West}, {Stray, West}, {East, East}, {Open, Open}, {Root, Root}};
  // The cases share the manager's state, so their order matters: the first three must leave West
  // in place, and each of the last three replaces the region before it.
  for (const FCase& Case : Cases) {
    Manager->SetCurrentRegion(Case.Region);
    EXPECT_EQ(Manager->mCurrentRegion, Case.Expected) << (Case.Region ? *Case.Region->mName : TEXT("none"));
  }
}

TEST_F(MapManagerTest, EnteringDiscoversOnceAndTheCurrentRegionsVolumeChangesNothing) {
  AGloamMapVolume* WestVolume = MakeVolume(West);
  AGloamMapVolume* EastVolume = MakeVolume(East);
  ASSERT_TRUE(WestVolume && EastVolume);
  // With no current region the next touch has to count as an entry, whatever happened while the
  // volumes were spawned.
  Manager->mCurrentRegion = nullptr;
  Manager->OnMapVolumeTouched(WestVolume, TRUE);
  EXPECT_EQ(Manager->mCurrentRegion, West);
  EXPECT_TRUE(West->bDiscovered);
  EXPECT_EQ(Notifications(), 1);
  EXPECT_TRUE(Root->mDiscoveredBounds.IsValid && Root->mDiscoveredBounds == West->mBounds) << "the root covers its discovered halves";

  // Already current: not even the new marker goes.
  West->bNew = 1;
  Manager->OnMapVolumeTouched(WestVolume, TRUE);
  EXPECT_TRUE(West->bNew);
  EXPECT_EQ(Notifications(), 1);

  // Charted, then entered: discovered and new at once, the entry clears the marker silently.
  Manager->ChartRegion(East, FALSE, TRUE);
  EXPECT_TRUE(East->bDiscovered && East->bNew);
  EXPECT_EQ(Notifications(), 2);
  Manager->ChartRegion(East, FALSE, TRUE);
  EXPECT_EQ(Notifications(), 2) << "charting a discovered region tells nobody";
  // The chart already discovered East and told the player, so this entry only makes it current and
  // takes the marker away; the total stays at 2.
  Manager->OnMapVolumeTouched(EastVolume, TRUE);
  EXPECT_FALSE(East->bNew);
  EXPECT_EQ(Manager->mCurrentRegion, East);
  EXPECT_EQ(Notifications(), 2);

  // The root's box has to shrink as well as grow: it covered X from -1000 to 1000 and now starts
  // at 0, where East begins.
  Manager->UnchartRegion(West);
  EXPECT_FALSE(West->bDiscovered);
  EXPECT_EQ(Root->mDiscoveredBounds, East->mBounds);
}

TEST_F(MapManagerTest, LeavingTakesTheOtherVolumeTheHeroTouchesEvenWhenItIsHisFirstTouch) {
  AGloamMapVolume* WestVolume = MakeVolume(West);
  AGloamMapVolume* EastVolume = MakeVolume(East);
  ASSERT_TRUE(WestVolume && EastVolume);
  Manager->mCurrentRegion = West;
  // Standing in nothing else: he keeps the region he left.
  Hero->Touching.Empty();
  // The volume being left is still in the list during the callback, so the search for another one
  // has to skip it.
  Hero->Touching.AddItem(WestVolume);
  Manager->OnMapVolumeTouched(WestVolume, FALSE);
  EXPECT_EQ(Manager->mCurrentRegion, West);
  // East touched first, West after it.
  Hero->Touching.Empty();
  // East sits at index 0 here, which must count as found and not as "no volume".
  Hero->Touching.AddItem(EastVolume);
  Hero->Touching.AddItem(WestVolume);
  Manager->OnMapVolumeTouched(WestVolume, FALSE);
  EXPECT_EQ(Manager->mCurrentRegion, East);
  // Leaving a volume that is not the current region's changes nothing.
  Manager->OnMapVolumeTouched(WestVolume, FALSE);
  EXPECT_EQ(Manager->mCurrentRegion, East);
  // A volume going takes its region, when current, with it.
  Manager->OnMapVolumeCleared(West);
  EXPECT_EQ(Manager->mCurrentRegion, East);
  EastVolume->ClearComponents();
  EXPECT_EQ(Manager->mCurrentRegion, nullptr);
}

TEST_F(MapManagerTest, AVolumesRecordKeepsItsRegionsFlagsAndLeavesOthersAlone) {
  AGloamMapVolume* Volume = MakeVolume(West);
  AGloamMapVolume* Empty = MakeVolume(East);
  ASSERT_TRUE(Volume && Empty);
  Empty->mRegion = nullptr;
  FGloamMapVolumeRecord Given;
  // Bits unknown to the volume are set beside a known one, to show that a volume without a region
  // writes nothing at all.
  Given.mFlags = 0xF0u | AGloamMapVolume::RECORD_New;
  Empty->CreatePersistentRecord(Given);
  EXPECT_EQ(Given.mFlags, 0xF0u | AGloamMapVolume::RECORD_New) << "no region: the record as it was given";

  West->bDiscovered = 1;
  West->bNew = 0;
  FGloamMapVolumeRecord Record;
  // The record starts with a stale New bit while West is not new. Writing must clear that bit,
  // keep the foreign 0x100 and add the two that apply.
  Record.mFlags = 0x100u | AGloamMapVolume::RECORD_New;
  Volume->CreateCheckpointRecord(Record);
  EXPECT_EQ(Record.mFlags, 0x100u | AGloamMapVolume::RECORD_HasRegion | AGloamMapVolume::RECORD_Discovered);

  West->bDiscovered = 0;
  West->bNew = 1;
  FGloamMapVolumeRecord NoState;
  // The Discovered bit is set but HasRegion is not, so the record holds no state to restore and
  // West keeps both flags.
  NoState.mFlags = AGloamMapVolume::RECORD_Discovered;
  Volume->ApplyPersistentRecord(NoState);
  EXPECT_FALSE(West->bDiscovered) << "bit 0 clear restores nothing";
  EXPECT_TRUE(West->bNew);
  // This record was written while West was discovered and not new, the opposite of its flags now,
  // so applying it has to flip both.
  Volume->ApplyCheckpointRecord(Record);
  EXPECT_TRUE(West->bDiscovered);
  EXPECT_FALSE(West->bNew);
}

TEST_F(MapManagerTest, ACheckpointLoadMakesTheRestoredRegionCurrentAfterTheLoad) {
  Manager->mCurrentRegion = West;
  Manager->PreLoadCheckpoint();
  EXPECT_EQ(Manager->mCurrentRegion, nullptr);
  // Set by hand between the two calls. The post-load step takes it over and clears it, so a later
  // load cannot pick up the same region again.
  Manager->mRestoredRegion = East;
  Manager->PostLoadCheckpoint();
  EXPECT_EQ(Manager->mCurrentRegion, East);
  EXPECT_EQ(Manager->mRestoredRegion, nullptr);
  Manager->PreCommitMapChange(TEXT("A"), TEXT("B"));
  EXPECT_EQ(Manager->mCurrentRegion, nullptr);
}

TEST_F(MapManagerTest, TheRootSearchEndsInALoopAndDiscoveredBoxesCoverDiscoveredSubRegionsOnly) {
  EXPECT_EQ(East->GetRootRegion(), Root);
  EXPECT_EQ(Root->GetRootRegion(), Root);
  // The index is the place in the parent's list; a region without a parent answers -1.
  EXPECT_EQ(East->GetSubRegionIndex(), 1);
  EXPECT_EQ(Root->GetSubRegionIndex(), -1);
  auto* A = MakeRegion<UGloamMapRegionData>(TEXT("A"), nullptr, FBox());
  auto* B = MakeRegion<UGloamMapRegionData>(TEXT("B"), A, FBox());
  // A and B now name each other as parent, so a plain walk upwards would never end. Which of the
  // two is returned is left open; only the return matters.
  A->mParent = B;
  UGloamMapRegionData* Found = B->GetRootRegion();
  EXPECT_TRUE(Found == A || Found == B);

  // Discovered, but none of its halves is: no box.
  Root->RecomputeDiscoveredBounds();
  EXPECT_FALSE(Root->mDiscoveredBounds.IsValid);
  East->bDiscovered = 1;
  // The flag was written directly, not through the manager, so the box needs this explicit call to
  // follow it.
  Root->RecomputeDiscoveredBounds();
  EXPECT_EQ(Root->mDiscoveredBounds, East->mBounds);
}

TEST_F(MapManagerTest, TheChartRoomActionChartsTheRegionsOfItsLinkedVolumesOnly) {
  AGloamMapVolume* WestVolume = MakeVolume(West);
  AGloamMapVolume* Bare = MakeVolume(East);
  ASSERT_TRUE(WestVolume && Bare);
  Bare->mRegion = nullptr;
  auto* Sequence = ConstructObject<USequence>(Level->GetLevel());
  auto* Action = ConstructObject<UGloamSeqAct_ChartRoom>(Sequence);
  Action->bNotify = 0;
  ASSERT_GT(Action->VariableLinks.Num(), 0);
  // The usable volume comes last, behind a volume without a region and an object that is no
  // volume. Both must be skipped without ending the loop, or West would stay uncharted.
  for (UObject* Object : {(UObject*)Bare, (UObject*)Hero, (UObject*)WestVolume}) {
    auto* Variable = ConstructObject<USeqVar_Object>(Sequence);
    Variable->ObjValue = Object;
    Action->VariableLinks(0).LinkedVariables.AddItem(Variable);
  }
  Action->Activated();
  EXPECT_TRUE(West->bDiscovered && West->bNew);
  EXPECT_FALSE(East->bDiscovered || East->bNew);
  EXPECT_EQ(Notifications(), 0) << "told to chart silently";
  Action->VariableLinks.Empty();
  // With no links left there is nothing to index, and returning normally is the whole check.
  Action->Activated();
}

TEST_F(MapManagerTest, TheNorthAngleIsMeasuredFromWorldXNegativeTowardsPlusY) {
  struct FCase {
    FVector North;
    // The half turn is expected as plus pi. Minus pi names the same direction but would fail,
    // since the comparison does not wrap angles.
    FLOAT Radians;
  } Cases[] = {{FVector(1, 0, 0), 0.f}, {FVector(0, 1, 0), -1.5707964f}, {FVector(0, -1, 0), 1.5707964f}, {FVector(-1, 0, 0), 3.1415927f}};
  for (const FCase& Case : Cases) {
    Manager->mNorth = Case.North;
    EXPECT_NEAR(GetMapNorthAngle(), Case.Radians, 1e-5f) << Case.North.X << " " << Case.North.Y;
  }
}

}  // namespace
