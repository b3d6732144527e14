// The activity map on the built-in map: how it samples the hero and keeps his perceived
// positions, what a disturbance raises and starts, which investigation waypoint an NPC is sent to,
// and, in play, the guard's sightings of the hero filling its history.
#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamKynapseRoom.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamProjectile.h"
#include "TestMapSupport.h"
#include "UnCoreGlobals.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

#include <gtest/gtest.h>

namespace {

// At this step 30 ticks make one second, so the 60 frames of the in-play test are 2 s and its
// 45-frame tick is 1.5 s.
constexpr FLOAT FrameTime = 1.f / 30.f;
// The map's main room (zone, area, group and room 1).
constexpr INT MainRoomId = 0x01010101;

// A link is walked both ways: the next waypoint's previous one leads back.
void LinkInvestigationWaypoints(AWaypointInvestigation* _From, AWaypointInvestigation* _To) {
  // Both lists must be filled together. Linking the same pair twice would list each waypoint
  // twice, since AddItem does not look for duplicates.
  _From->mNextWaypoints.AddItem(_To);
  _To->mPreviousWaypoints.AddItem(_From);
}

// Each test builds its own map, but GFrameCounter is global and the in-play test advances it by
// hand. The fixture saves and restores it, so that the outcome of one test does not depend on
// which ran before.
class GloamAIActivityRecognitionMapTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    SavedFrame = GFrameCounter;
  }
  void TearDown() override { GFrameCounter = SavedFrame; }

  // The map's activity map, with the hero known to the AI as he is in play.
  static UGloamAIActivityRecognitionMap* ActivityMap(FTestMapWithHero& _Map) {
    // A missing game, manager or stage gives null, which each caller asserts against before it
    // goes on. The hero is registered just when the manager has none yet, so an earlier
    // registration is left alone.
    UGloamAIManager* Manager = _Map.Game ? _Map.Game->AIManager : nullptr;
    if (Manager && !Manager->mHero) Manager->RegisterPawn(_Map.Hero);
    return Manager && Manager->Stage ? Manager->Stage->mActivityMap : nullptr;
  }
  // One sample now, with the hero at the location.
  static void SampleAt(UGloamAIActivityRecognitionMap* _Activity, AGloamPawn_Hero* _Hero, const FVector& _Location) {
    // The hero must stand at the location before the sample is taken. With the timer at zero the
    // sample is due at once, even for a step of no time, so a test can take several in a row
    // without ticking the level.
    _Hero->Location = _Location;
    _Activity->mSampleTimer = 0.f;
    _Activity->SampleHero(0.f);
  }
  // Builds a perceived position for the history. mSampleKind is left at its default, so a record
  // meant for the track must have it set by the caller.
  static FGloamHeroRecord Record(const FVector& _Position) {
    FGloamHeroRecord Record;
    Record.mPosition = _Position;
    Record.mRoomID = MainRoomId;
    Record.mRecordKind = UGloamAIActivityRecognitionMap::RECORD_Heard;
    return Record;
  }
  // The defaults describe a disturbance that is recognised: severity 2 is enough where 1 is not.
  // Tests that need a fainter one, or one elsewhere, change the returned object before they pass
  // it on.
  UGloamAIDisturbance* Disturbance(FTestMapWithHero& _Map, BYTE _Type, BYTE _Subtype, AActor* _Source = nullptr) {
    auto* Disturbance = ConstructObject<UGloamAIDisturbance>(_Map.Level.GetPackage());
    Disturbance->Type = _Type;
    Disturbance->Subtype = _Subtype;
    Disturbance->Severity = 2;
    Disturbance->Location = FVector(-300.f, -450.f, 100.f);
    Disturbance->Room = MainRoomId;
    Disturbance->Source = _Source;
    return Disturbance;
  }

  // Taken in SetUp and written back in TearDown.
  QWORD SavedFrame = 0;
};

}  // namespace

// Walks one track through its whole cycle: a stay, moves up to the cap, a stay that starts it
// afresh, and a move with no stay before it.
TEST_F(GloamAIActivityRecognitionMapTest, AHeroWithinFiftyUnitsStaysAndMovesBeyondAreCappedUntilTheNextStay) {
  FTestMapWithHero Map(TestRoomMap);
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  // A small cap, so that the loop below can pass it by one.
  Activity->mMaxMoveSamples = 5;
  const FVector Observed(100.f, 100.f, 100.f);
  Activity->mObservedPosition = Observed;

  // 49 units (2D) at the same height: a stay sample at the observed position; 50: a move at the hero.
  SampleAt(Activity, Map.Hero, Observed + FVector(49.f, 0.f, 0.f));
  // The track holds its newest sample first, so index 0 is the sample just taken.
  ASSERT_EQ(Activity->mTrack.Num(), 1);
  EXPECT_EQ(Activity->mTrack[0].mSampleKind, UGloamAIActivityRecognitionMap::SAMPLE_Stay);
  // The hero stands at x 149 but the sample says 100: a stay is pinned to the observed position,
  // so small shifts around it leave no trace.
  EXPECT_EQ(Activity->mTrack[0].mPosition, Observed);
  SampleAt(Activity, Map.Hero, Observed + FVector(50.f, 0.f, 0.f));
  ASSERT_EQ(Activity->mTrack.Num(), 2);
  EXPECT_EQ(Activity->mTrack[0].mSampleKind, UGloamAIActivityRecognitionMap::SAMPLE_Move);
  EXPECT_EQ(Activity->mTrack[0].mPosition, Observed + FVector(50.f, 0.f, 0.f));
  // Taking a sample sets the timer back to a full period, which is why SampleAt has to clear it
  // each time.
  EXPECT_EQ(Activity->mSampleTimer, Activity->mSamplePeriod);

  // Four more moves make five; the sixth is not recorded.
  for (INT i = 2; i <= 6; ++i) SampleAt(Activity, Map.Hero, Observed + FVector(100.f * i, 0.f, 0.f));
  // The offset of 50 above was the first move. Those of 200, 300, 400 and 500 bring the count to
  // five, and the one of 600 meets the cap.
  EXPECT_EQ(Activity->mTrack.Num(), 6) << "one stay and five moves";
  EXPECT_EQ(Activity->mMoveSampleCount, 5);
  // The newest entry is still the move at 500: at the cap the new move is dropped, and no older
  // one makes room for it.
  EXPECT_EQ(Activity->mTrack[0].mPosition, Observed + FVector(500.f, 0.f, 0.f));

  // The next stay empties the track before it goes in.
  SampleAt(Activity, Map.Hero, Observed);
  ASSERT_EQ(Activity->mTrack.Num(), 1);
  EXPECT_EQ(Activity->mTrack[0].mSampleKind, UGloamAIActivityRecognitionMap::SAMPLE_Stay);
  // The move count has to fall with the emptied track, or the old five would keep out the moves
  // that follow this stay.
  EXPECT_EQ(Activity->mMoveSampleCount, 0);
  EXPECT_EQ(Activity->mStaySampleCount, 1);

  // A move into an empty track is never recorded.
  Activity->mTrack.Empty();
  Activity->mMoveSampleCount = 0;
  // The hero is straight above the observed position, 0 units away in 2D, yet this is a move,
  // because a stay also needs the same height.
  SampleAt(Activity, Map.Hero, Observed + FVector(0.f, 0.f, 200.f));
  EXPECT_EQ(Activity->mTrack.Num(), 0);
  // The count goes from 0 to the cap of 5 although nothing was stored. Further moves are thus shut
  // out until a stay opens a new track.
  EXPECT_EQ(Activity->mMoveSampleCount, 5);
}

// Covers the two stores side by side. They drop their oldest entry alike but are ordered in
// opposite ways: the history ends with its newest record, the track begins with it.
TEST_F(GloamAIActivityRecognitionMapTest, FullTrackAndHistoryGiveUpTheirOldestAndCapacitiesBelowOneCountAsOne) {
  FTestMapWithHero Map(TestRoomMap);
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);

  // Kept is the capacity raised to at least 1, so 0 and -2 both leave room for a single entry.
  struct FCase {
    INT Capacity;
    INT Kept;
  } Cases[] = {{3, 3}, {1, 1}, {0, 1}, {-2, 1}};
  for (const FCase& Case : Cases) {
    // The cases share one activity map, so each must start with both stores empty.
    Activity->Reset();
    Activity->mHistoryCapacity = Case.Capacity;
    Activity->mMaxStaySamples = Case.Capacity;
    for (INT i = 0; i < 4; ++i) {
      // A perceived position waits in mPendingHeard until the flush moves it into the history,
      // whereas RecordSample puts a sample into the track directly.
      Activity->mPendingHeard = Record(FVector(10.f * i, 0.f, 0.f));
      Activity->FlushPendingRecords();
      FGloamHeroRecord Stay = Record(FVector(10.f * i, 0.f, 0.f));
      Stay.mSampleKind = UGloamAIActivityRecognitionMap::SAMPLE_Stay;
      Activity->RecordSample(Stay);
    }
    ASSERT_EQ(Activity->mHistory.Num(), Case.Kept) << Case.Capacity;
    EXPECT_EQ(Activity->mHistory.Last().mPosition, FVector(30.f, 0.f, 0.f)) << "the newest stays";
    // Four records at x 0, 10, 20 and 30 go in. Capacity 3 loses the one at 0 and starts at 10 *
    // (4 - 3) = 10; capacity 1 starts at 10 * (4 - 1) = 30, which is also its last.
    EXPECT_EQ(Activity->mHistory[0].mPosition, FVector(10.f * (4 - Case.Kept), 0.f, 0.f)) << "the oldest went";
    ASSERT_EQ(Activity->mTrack.Num(), Case.Kept) << Case.Capacity;
    EXPECT_EQ(Activity->mTrack[0].mPosition, FVector(30.f, 0.f, 0.f));
    // The count follows the entries that are left, not the four that were recorded.
    EXPECT_EQ(Activity->mStaySampleCount, Case.Kept);
  }

  // A flushed record is not flushed again, and a heading needs three records.
  Activity->Reset();
  // The last case left a capacity of -2, which keeps one record. A heading needs three, so there
  // has to be room again.
  Activity->mHistoryCapacity = 16;
  FVector Heading;
  for (INT i = 0; i < 3; ++i) {
    // Asked before the i-th record goes in, so it sees 0, 1 and 2 records. Were the second flush
    // to add a copy, there would already be four at i = 2 and a heading would come too early.
    EXPECT_FALSE(Activity->GetHeading(Heading)) << i;
    Activity->mPendingHeard = Record(FVector(0.f, 0.f, 0.f) + FVector(0.f, 40.f * i * i, 0.f));
    Activity->FlushPendingRecords();
    Activity->FlushPendingRecords();
  }
  ASSERT_EQ(Activity->mHistory.Num(), 3);
  ASSERT_TRUE(Activity->GetHeading(Heading));
  // The records lie at y 0, 40 and 160. Their uneven spacing does not show in the result, which
  // has length 1.
  EXPECT_EQ(Heading, FVector(0.f, 1.f, 0.f));
}

// Each row gives a disturbance and the alert level it meets, then checks the level, the activity
// clock and the search that follow. A started activity and a raised alert are separate results,
// and so is a search.
TEST_F(GloamAIActivityRecognitionMapTest, QuietArrowsAndPickpocketingStartTheirActivityWithoutRaisingTheAlert) {
  FTestMapWithHero Map(TestRoomMap);
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  UGloamAIManager* Manager = Map.Game->AIManager;
  Map.Hero->mCurrentRoomId = MainRoomId;
  // The two settings objects differ in nothing but their name, so it is the name that tells a
  // choke arrow from another one.
  auto* Choke = ConstructObject<UGloamInventoryItemSettings>(Map.Level.GetPackage(), FName(TEXT("Consumables_ChokeArrow")));
  auto* Broadhead = ConstructObject<UGloamInventoryItemSettings>(Map.Level.GetPackage(), FName(TEXT("Consumables_BroadheadArrow")));
  auto* Arrow = Map.Level.Spawn<AGloamProjectile>(FVector(-300.f, -450.f, 100.f));
  ASSERT_NE(Arrow, nullptr);

  // The choke arrow's exception is narrow: with the same settings object, subtype 3 still raises
  // level 0 to 1, and subtype 5 raises 2 to 3. Pickpocketing leaves the level alone, and its
  // search depends on it: none at 1, activity 3 at 2. Theft at 1 raises the level to 2 and gets
  // that same search.
  struct FCase {
    const char* What;
    BYTE Type, Subtype;
    UGloamInventoryItemSettings* ArrowType;
    BYTE Level, ExpectedLevel, SearchActivity;
  } Cases[] = {
      {"choke arrow at 2", 2, 2, Choke, 2, 2, 2},
      {"other arrow at 2", 2, 2, Broadhead, 2, 3, 2},
      {"arrow at 0", 2, 3, Choke, 0, 1, 2},
      {"other projectile at 2", 2, 5, Choke, 2, 3, 5},
      {"pickpocket at 1", 5, 72, nullptr, 1, 1, 0},
      {"pickpocket at 2", 5, 72, nullptr, 2, 2, 3},
      {"theft at 1", 5, 71, nullptr, 1, 2, 3},
  };
  for (const FCase& Case : Cases) {
    Activity->Reset();
    // Has to come after Reset, which puts the alert level back to 0.
    Manager->mAlertLevel = Case.Level;
    // The clock at 9 and the follow-up flag at 1 are marks: a started activity sets both to 0, so
    // a row that starts nothing would leave them standing.
    Manager->mActivityClock = 9.f;
    Manager->mbFollowUp = 1;
    Arrow->mItemSettings = Case.ArrowType;
    Activity->OnDisturbance(Disturbance(Map, Case.Type, Case.Subtype, Arrow), 0, 0, 1);
    EXPECT_EQ(Manager->mAlertLevel, Case.ExpectedLevel) << Case.What;
    EXPECT_EQ(Manager->mActivityClock, 0.f) << Case.What << ": the activity started";
    EXPECT_EQ(Activity->mSearch.mActivity, Case.SearchActivity) << Case.What;
    EXPECT_EQ(Manager->mbFollowUp, 0) << Case.What;
  }

  // Below level byte 2 nothing is recognised.
  Activity->Reset();
  Manager->mActivityClock = 9.f;
  UGloamAIDisturbance* Faint = Disturbance(Map, 2, 2, Arrow);
  Faint->Severity = 1;
  Activity->OnDisturbance(Faint, 0, 0, 1);
  // The last row ended at level 2, so this 0 comes from the Reset above, and the faint disturbance
  // has not raised it.
  EXPECT_EQ(Manager->mAlertLevel, 0);
  EXPECT_EQ(Manager->mActivityClock, 9.f);
}

// Interest falls in a straight line with the distance walked along the links, from 1 at the start
// of the pattern's band to 0 at its outer edge.
TEST_F(GloamAIActivityRecognitionMapTest, ANearSearchRaisesTheInterestOfTheWaypointsItReaches) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  auto* Start = Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  ASSERT_NE(Start, nullptr);
  auto* Near = Map.Level.Spawn<AWaypointInvestigation>(Start->Location + FVector(400.f, 0.f, 0.f));
  // Far is about 721 units from Start in a straight line but 400 + 600 = 1000 by way of Near. A
  // disc of 800 therefore tells the two measures apart.
  auto* Far = Map.Level.Spawn<AWaypointInvestigation>(Start->Location + FVector(400.f, 600.f, 0.f));
  ASSERT_TRUE(Near && Far);
  LinkInvestigationWaypoints(Start, Near);
  LinkInvestigationWaypoints(Near, Far);
  auto* Room = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(Room, nullptr);
  ASSERT_EQ(Start->mInvestigationPoints.Num(), 1) << "the map's waypoint has its spot";
  EXPECT_TRUE(Start->mInvestigationPoints[0].mbEnabled);
  for (AWaypointInvestigation* Waypoint : {Near, Far}) Waypoint->mInvestigationPoints.AddItem(FGloamInvestigationPoint());
  // Placed in the room as it stands, whether or not it has initialised.
  for (AWaypointInvestigation* Waypoint : {Start, Near, Far}) Room->mActors.AddUniqueItem(Waypoint);

  // Shape is left at its default, which is the disc.
  FGloamAISearchPattern Disc;
  Disc.Start = Start;
  Disc.Outer = 800.f;
  Activity->RequestSearch(Disc, 1);
  EXPECT_FLOAT_EQ(Start->mInterest, 1.f);
  // 400 of 800 units: 1 - 400 / 800 = 0.5.
  EXPECT_FLOAT_EQ(Near->mInterest, 0.5f);
  EXPECT_EQ(Far->mInterest, 0.f) << "1000 units along the graph: beyond the disc";
  // The second argument of RequestSearch ends up as the kind of the waypoints it reaches.
  EXPECT_EQ(Near->mInvestigationKind, 1);

  // A locked waypoint takes nothing until its lock has run out; a reset frees it.
  Map.Game->AIManager->mInvestigationLockTime = 10.f;
  Near->StartCoolDown();
  FGloamAISearchPattern Ring = Disc;
  Ring.Shape = FGloamAISearchPattern::SHAPE_Ring;
  Ring.Inner = 300.f;
  Ring.Outer = 1500.f;
  Activity->RequestSearch(Ring, 1);
  // Start had interest 1 from the disc. A new search replaces the old interest and does not add to
  // it.
  EXPECT_EQ(Start->mInterest, 0.f) << "inside the ring";
  EXPECT_EQ(Near->mInterest, 0.f) << "locked";
  // The ring's band runs from 300 to 1500, and Far is 1000 - 300 = 700 units into its 1200. The
  // walk leads through Near, so a locked waypoint takes no interest itself but still lets the
  // search pass.
  EXPECT_NEAR(Far->mInterest, 1.f - 700.f / 1200.f, 1e-5f);
}

// Sends the same sighting three times: with the boss alive, with him dead, and again at the raised
// alert with a waypoint set near the hero.
TEST_F(GloamAIActivityRecognitionMapTest, ASightingLaysAConeAlongTheHerosHeadingUnlessTheBossLives) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  UGloamAIManager* Manager = Map.Game->AIManager;
  auto* Room = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  auto* Start = Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  ASSERT_TRUE(Room && Start);
  // Ahead and Aside are both 400 units from Start, so the difference in their interest can come
  // from direction alone.
  auto* Ahead = Map.Level.Spawn<AWaypointInvestigation>(Start->Location + FVector(0.f, 400.f, 0.f));
  auto* Aside = Map.Level.Spawn<AWaypointInvestigation>(Start->Location + FVector(400.f, 0.f, 0.f));
  ASSERT_TRUE(Ahead && Aside);
  LinkInvestigationWaypoints(Start, Ahead);
  LinkInvestigationWaypoints(Start, Aside);
  for (AWaypointInvestigation* Waypoint : {Start, Ahead, Aside}) Room->mActors.AddUniqueItem(Waypoint);
  Map.Hero->mCurrentRoomId = MainRoomId;
  // He was last perceived going north.
  for (FLOAT Y : {-950.f, -900.f, -850.f}) {
    // Three records are the fewest that give a heading, and the cone needs one for its direction.
    Activity->mPendingHeard = Record(FVector(-300.f, Y, 100.f));
    Activity->FlushPendingRecords();
  }

  // While the boss lives nothing is recognised.
  auto* Boss = Cast<AGloamPawn_RVK>(Map.Level.SpawnPawn(FVector(800.f, 800.f, 100.f), 30.f, 80.f, NAME_None,
                                                        AGloamPawn_RVK::StaticClass()));
  ASSERT_NE(Boss, nullptr);
  // Boss is listed with the manager by hand and stays in the list to the end. What lifts the block
  // later is his health of 0.
  Manager->mNPCs.AddItem(Boss);
  Manager->mAlertLevel = 1;
  UGloamAIDisturbance* Sighting = Disturbance(Map, 1, 0);
  Sighting->Location = FVector(-300.f, -800.f, 100.f);
  Activity->OnDisturbance(Sighting, 0, 0, 1);
  EXPECT_EQ(Manager->mAlertLevel, 1);
  EXPECT_EQ(Activity->mSearch.mActivity, 0);

  Boss->Health = 0;
  Activity->OnDisturbance(Sighting, 0, 0, 1);
  EXPECT_EQ(Manager->mAlertLevel, 2);
  EXPECT_EQ(Activity->mSearch.mActivity, 1);
  EXPECT_EQ(Activity->mLastSearch.mActivity, 1);
  EXPECT_EQ(Activity->mSearch.mStartWaypoint, Start) << "the waypoint near the hero";
  // The direction is the heading from the three records in the history, not the way the hero
  // faces.
  EXPECT_EQ(Activity->mSearch.mDirection, FVector(0.f, 1.f, 0.f));
  EXPECT_EQ(Manager->mActivityID, 4);
  EXPECT_TRUE(Manager->mOptionFlags & UGloamAIManager::OPTION_ActivityFlag);
  EXPECT_FLOAT_EQ(Start->mInterest, 1.f);
  // Fits the same straight fall over a reach of 1000 units: 1 - 400 / 1000 = 0.6.
  EXPECT_FLOAT_EQ(Ahead->mInterest, 0.6f);
  EXPECT_EQ(Aside->mInterest, 0.f) << "outside the cone";

  // At the full alert with a waypoint near the hero only the waypoints are reset.
  Activity->mWaypointNearHero = Start;
  Activity->OnDisturbance(Sighting, 0, 0, 1);
  // The sighting lifts the alert from 2 to 3, and the interest of 1 and 0.6 laid before it is
  // wiped with no new cone in its place.
  EXPECT_EQ(Manager->mAlertLevel, 3);
  EXPECT_EQ(Manager->mActivityID, 8);
  EXPECT_EQ(Start->mInterest, 0.f);
  EXPECT_EQ(Ahead->mInterest, 0.f);
}

// CheckHeroRoomState answers whether the hero may be where he is. ClassifyHeroRoomState gives 0
// for nothing special, 1 for out of bounds and 2 for out of territory, from his room id or from
// remembered crossings.
TEST_F(GloamAIActivityRecognitionMapTest, TheHerosRoomAndHisLastCrossingsTellWhetherHeMayBeThere) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  auto* Room = Map.Level.FindActor<AGloamKynapseRoom>(TEXT("MainRoom"));
  ASSERT_NE(Room, nullptr);
  Map.Hero->mCurrentRoomId = MainRoomId;

  // Restrictions 0 and 255 both leave the room open. With 3 it is barred, unless the manager's
  // pending marker is this very room.
  struct FCase {
    BYTE Restriction;
    UBOOL bMarker;
    UBOOL bMayBeThere;
  } Cases[] = {{0, FALSE, TRUE}, {255, FALSE, TRUE}, {3, FALSE, FALSE}, {3, TRUE, TRUE}};
  for (const FCase& Case : Cases) {
    Room->mRestriction = Case.Restriction;
    Map.Game->AIManager->mPendingHeroMarker = Case.bMarker ? Room : nullptr;
    EXPECT_EQ(Activity->CheckHeroRoomState(), Case.bMayBeThere) << (INT)Case.Restriction << " " << Case.bMarker;
  }
  Map.Game->AIManager->mPendingHeroMarker = nullptr;
  Map.Hero->mCurrentRoomId = 9;
  EXPECT_FALSE(Activity->CheckHeroRoomState()) << "no room";
  // An id that matches no room fails the check but is still classed 0; the id -1 is what counts as
  // outside.
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 0);
  Map.Hero->mCurrentRoomId = -1;
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 1) << "outside every room";
  Map.Hero->mCurrentRoomId = MainRoomId;
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 0);

  // Crossings are remembered where he last stayed where he should not be.
  auto* OutOfBounds = Map.Level.Spawn<AGloamKynapseRoomDelimiterOOB>(FVector(0.f, 900.f, 100.f));
  auto* OutOfTerritory = Map.Level.Spawn<AGloamKynapseRoomDelimiterOOT>(FVector(0.f, -900.f, 100.f));
  ASSERT_TRUE(OutOfBounds && OutOfTerritory);
  // A position unlike the delimiter's and the hero's own, so the check below shows which of them
  // is remembered.
  Activity->mLastRestrictedStayPosition = FVector(5.f, 6.f, 7.f);
  Activity->OnRoomDelimiter(OutOfBounds, Map.Hero);
  EXPECT_EQ(Activity->mOOBPosition, FVector(5.f, 6.f, 7.f));
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 1);
  Activity->OnRoomDelimiter(OutOfTerritory, Map.Hero);
  // The out-of-bounds crossing is still held at this point, and the out-of-territory one prevails
  // over it.
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 2);

  // A sighting in a held room ends both; out of territory the second stays.
  Room->mCountValue = 1;
  Room->mRoomFlags |= AGloamKynapseRoom::ROOMFLAG_OutOfTerritory;
  UGloamAIDisturbance* Sighting = Disturbance(Map, 1, 0);
  // Too faint to be recognised as an activity, yet it still updates the crossings and the observed
  // position. That upkeep does not depend on severity.
  Sighting->Severity = 0;
  Activity->OnDisturbance(Sighting, 0, 0, 1);
  EXPECT_EQ(Activity->mOOBDelimiter, nullptr);
  EXPECT_EQ(Activity->mOOTDelimiter, OutOfTerritory);
  EXPECT_EQ(Activity->mObservedPosition, Sighting->Location);
  // The same sighting is sent again with just this flag cleared, so the flag is what kept the
  // second crossing.
  Room->mRoomFlags &= ~AGloamKynapseRoom::ROOMFLAG_OutOfTerritory;
  Activity->OnDisturbance(Sighting, 0, 0, 1);
  EXPECT_EQ(Activity->mOOTDelimiter, nullptr);
  EXPECT_EQ(Activity->ClassifyHeroRoomState(), 0);
}

// The candidates are the two waypoints linked to From. Taken has the higher interest throughout,
// so Dull is chosen when Taken is held and nothing else rules Dull out.
TEST_F(GloamAIActivityRecognitionMapTest, NoWaypointIsChosenWhenEveryReachableOneIsTakenOrUninteresting) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  auto* NPC = Cast<AGloamPawn_NPC>(Map.Level.SpawnPawn(FVector(-300.f, -300.f, 100.f), 30.f, 80.f, NAME_None,
                                                       AGloamPawn_NPC::StaticClass()));
  auto* Other = Cast<AGloamPawn_NPC>(Map.Level.SpawnPawn(FVector(300.f, -300.f, 100.f), 30.f, 80.f, NAME_None,
                                                         AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(NPC && Other);
  NPC->mCurrentRoomId = MainRoomId;
  auto* From = Map.Level.FindActor<AWaypointInvestigation>(TEXT("TestInvestigationWaypoint"));
  auto* Taken = Map.Level.Spawn<AWaypointInvestigation>(From->Location + FVector(200.f, 0.f, 0.f));
  auto* Dull = Map.Level.Spawn<AWaypointInvestigation>(From->Location + FVector(0.f, 200.f, 0.f));
  ASSERT_TRUE(From && Taken && Dull);
  for (AWaypointInvestigation* Waypoint : {Taken, Dull}) {
    Waypoint->mRoomID = MainRoomId;
    LinkInvestigationWaypoints(From, Waypoint);
  }

  // The second and fourth rows differ in TakenKind alone. While another NPC investigates a
  // waypoint of kind 1, Dull, also of kind 1, is refused; with kind 2 there, Dull is free to be
  // chosen.
  struct FCase {
    const char* What;
    APawn* TakenBy;
    BYTE TakenKind;
    FLOAT DullInterest;
    AActor* Expected;
  } Cases[] = {
      {"taken and uninteresting", Other, 2, 0.f, nullptr},
      {"taken by a kind-1 investigator, the other of kind 1", Other, 1, 0.5f, nullptr},
      {"free", nullptr, 1, 0.f, Taken},
      {"the other has interest", Other, 2, 0.5f, Dull},
  };
  for (const FCase& Case : Cases) {
    // The rows share both waypoints, so investigator, kind and interest are all written anew each
    // time.
    Taken->mInvestigator = Case.TakenBy;
    Taken->mInvestigationKind = Case.TakenKind;
    Taken->mInterest = 0.9f;
    Dull->mInvestigationKind = 1;
    Dull->mInterest = Case.DullInterest;
    EXPECT_EQ(Activity->ChooseInvestigationWaypoint(NPC, From), Case.Expected) << Case.What;
  }
  // Without a waypoint of its own and none given: nothing.
  EXPECT_EQ(Activity->ChooseInvestigationWaypoint(NPC, nullptr), nullptr);
  // One it cannot reach from its room: nothing.
  NPC->mCurrentRoomId = 7;
  // Taken is free again and still has interest 0.9, so the null result comes from the NPC's room
  // and not from the waypoints.
  Taken->mInvestigator = nullptr;
  EXPECT_EQ(Activity->ChooseInvestigationWaypoint(NPC, From), nullptr);
}

TEST_F(GloamAIActivityRecognitionMapTest, InPlayItSamplesTheHeroAndKeepsTheGuardsSightingsUntilTheActivityMapIsReset) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  // The world has to know its game, and the game its hero, before play begins.
  Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
  Map.Game->RegisterPawn(Map.Hero);
  Map.Level.BeginPlay();
  UGloamAIActivityRecognitionMap* Activity = ActivityMap(Map);
  ASSERT_NE(Activity, nullptr);
  EXPECT_FLOAT_EQ(Activity->mSamplePeriod, 0.5f);
  ASSERT_EQ(Activity->mStage, Map.Game->AIManager->Stage);

  // The guard sets himself up and sees the hero from his post.
  AWaypointNPCSpawner* Spawner = Map.Level.FindActor<AWaypointNPCSpawner>(TEXT("GuardSpawner"));
  ASSERT_NE(Spawner, nullptr);
  FVector Heading;
  UBOOL bHeadingBeforeThree = FALSE;
  // Ticks one frame at a time so that the rule about three records is checked after every frame,
  // not just at the end.
  for (INT Frame = 0; Frame < 60; ++Frame) {
    Map.Level.Tick(FrameTime);
    ++GFrameCounter;
    if (Activity->mHistory.Num() < 3 && Activity->GetHeading(Heading)) bHeadingBeforeThree = TRUE;
  }
  EXPECT_FALSE(bHeadingBeforeThree);
  ASSERT_GE(Activity->mHistory.Num(), 3) << "the guard's sightings of the hero";
  for (const FGloamHeroRecord& Record : Activity->mHistory) {
    // The history holds where he was perceived, which may be off from where he stands, hence a
    // bound and not equality.
    EXPECT_LT((Record.mPosition - Map.Hero->Location).Size(), 200.f);
    EXPECT_EQ(Record.mRoomID, Map.Hero->GetCurrentRoomId());
  }
  EXPECT_TRUE(Activity->GetHeading(Heading));
  EXPECT_TRUE(Map.Game->AIManager->CheckHeroRoomState()) << "the map's room does not bar him";

  // Seen where he stands, he is sampled as staying there every half second.
  Activity->mObservedPosition = Map.Hero->Location;
  Activity->mObservedRoomID = Map.Hero->GetCurrentRoomId();
  // The count is kept apart from the track, so emptying the one means clearing the other as well.
  Activity->mTrack.Empty();
  Activity->mStaySampleCount = 0;
  Activity->mSampleTimer = 0.25f;
  Map.Level.Tick(FrameTime, 45);
  // The tick covers 1.5 s, so the fourth sample, due at 1.75 s, falls outside it.
  EXPECT_EQ(Activity->mTrack.Num(), 3) << "at 0.25, 0.75 and 1.25 s";
  EXPECT_EQ(Activity->mStaySampleCount, 3);

  // The AI manager's reset empties it and calms the AI.
  Map.Game->AIManager->mAlertLevel = 2;
  Map.Game->AIManager->ResetActivityMap();
  EXPECT_EQ(Activity->mHistory.Num(), 0);
  EXPECT_EQ(Activity->mTrack.Num(), 0);
  EXPECT_EQ(Map.Game->AIManager->mAlertLevel, 0);
  EXPECT_FALSE(Activity->GetHeading(Heading));
}
