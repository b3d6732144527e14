// The automated-test sentinels: the engine's manager records nothing, the game's records the
// place's measurements.
#include "EngineTestStats.h"
#include "GloamAutoTestManager.h"
#include "GloamPatrolPoints.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"

#include <gtest/gtest.h>

// Records who reached its point.
class UTestSentinelReachEvent : public UGloamSeqEvt_SentinelPointReach {
  DECLARE_CLASS(UTestSentinelReachEvent, UGloamSeqEvt_SentinelPointReach, 0, AutoTestSentinelTest)

public:
  TArray<AActor*> Reached;
  // Notes the originator and then the instigator and does not call its super, so each activation
  // adds exactly two entries. The order lets a test tell the point from the one that reached it.
  UBOOL CheckActivate(AActor* InOriginator, AActor* InInstigator, UBOOL, const TArray<INT>*, UBOOL) override {
    Reached.AddItem(InOriginator);
    Reached.AddItem(InInstigator);
    return TRUE;
  }
};
IMPLEMENT_CLASS(UTestSentinelReachEvent) {}

namespace {

// Puts a stats engine of its own, joined to a recording connection, in the place of the global
// one. What a manager records then shows up as a list of statements in the order they were made.
class AutoTestSentinelTest : public testing::Test {
protected:
  void SetUp() override {
    Stats.SetTestRun(7, &Connection);
    Previous = GTestStatsEngine;
    GTestStatsEngine = &Stats;
  }
  // Runs before the fixture's members are destroyed, or the global would be left pointing at a
  // dead Stats.
  void TearDown() override { GTestStatsEngine = Previous; }
  // Calls through the engine's base class, so the same three calls reach whichever overrides the
  // spawned manager has. Only the first carries an index other than 0, which makes its 42 easy to
  // find among the statements.
  void CallAll(AAutoTestManager* _Manager) {
    const FVector Location(100, 200, 300);
    const FRotator Rotation(0, 16384, 0);
    _Manager->DoSentinel_GloamAISpatializationAtSpecificLocation(FVector(1, 2, 3), Location, Rotation, TEXT("Hall"), 42,
                                                                  NAME_None);
    _Manager->DoSentinel_GloamAtSpecificLocation(Location, Rotation, TEXT("Hall"), 0);
    _Manager->DoSentinel_GloamAtSpecificLocationRotation(Location, Rotation, TEXT("Hall"), 0);
  }
  FTestLevelBuilder Level{TEXT("AutoTestMap")};
  FEngineTestStats Stats;
  FTestStatsRecordingConnection Connection;
  ITestStatsEngine* Previous = nullptr;
};

TEST_F(AutoTestSentinelTest, TheEnginesManagerRecordsNothing) {
  CallAll(Level.Spawn<AAutoTestManager>(FVector(0, 0, 0)));
  // Stats is installed and has its connection here too, so an empty list means that the manager
  // recorded nothing, not that there was nowhere to record it.
  EXPECT_EQ(Connection.GetStatements().Num(), 0);
}

TEST_F(AutoTestSentinelTest, TheGamesManagerRecordsTheIndexTheStreamingAndTheTextureMemory) {
  CallAll(Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0)));
  const TArray<FTestStatsStatement>& Calls = Connection.GetStatements();
  // At least two, so that the first and the last statement looked at below are different ones.
  ASSERT_GE(Calls.Num(), 2);
  // The sample's index first; no zone without spatialization data.
  EXPECT_EQ(Calls[0].Procedure, "AddRunData");
  // Checked for null before the lines below read through the pointer.
  ASSERT_NE(Calls[0].FindParam(TEXT("StatName")), nullptr);
  EXPECT_EQ(Calls[0].FindParam(TEXT("StatName"))->TextValue, "Index");
  EXPECT_EQ(Calls[0].FindParam(TEXT("StatValue"))->FloatValue, 42.0);
  EXPECT_EQ(Calls[0].FindParam(TEXT("LocationTag"))->TextValue, "Hall");
  for (const FTestStatsStatement& Call : Calls) EXPECT_NE(Call.Procedure, "LocationIsZone");
  // Texture memory last, as its total.
  EXPECT_EQ(Calls.Last().FindParam(TEXT("StatGroupName"))->TextValue, "MemTex");
}

// Fields are set after the spawn. Without SENTINEL_Enabled in _Flags the travel lists do not start
// from the point, though they can still reach it through another one.
AGloamSentinelPoint* SpawnPoint(FTestLevelBuilder& _Level, const FVector& _Location, const TCHAR* _Label, INT _Flags,
                               QWORD _Value = 0) {
  AGloamSentinelPoint* Point = _Level.Spawn<AGloamSentinelPoint>(_Location);
  Point->mLabel = FName(_Label);
  Point->mSentinelFlags = _Flags;
  Point->mValue = _Value;
  return Point;
}

TEST_F(AutoTestSentinelTest, TravelListsHoldEachLocationOnceWithWhatLinksChainsAndChildrenReach) {
  // Six distinct places, because the lists and the map go by location and not by point: two points
  // at A share one entry.
  const FVector A(0, 0, 0), B(100, 0, 0), C(200, 0, 0), D(300, 0, 0), E(400, 0, 0), F(500, 0, 0);
  constexpr INT On = AGloamSentinelPoint::SENTINEL_Enabled;
  AGloamSentinelPoint* First = SpawnPoint(Level, A, TEXT("One"), On | AGloamSentinelPoint::SENTINEL_Flag1, 5);
  // Disabled, yet reached as a link and its chain, which passes A again (its entries stay at A's
  // index, the others in place) and comes back round to the link.
  AGloamSentinelPoint* Linked = SpawnPoint(Level, B, TEXT("Linked"), 0);
  AGloamSentinelPoint* Chained = SpawnPoint(Level, C, TEXT("Chained"), 0);
  AGloamSentinelPoint* ChainedAtA = SpawnPoint(Level, A, TEXT("ChainedAtA"), AGloamSentinelPoint::SENTINEL_Flag1, 9);
  Linked->mNextPoints.AddItem(Chained);
  Chained->mNextPoints.AddItem(ChainedAtA);
  // Closes the loop Linked, Chained, ChainedAtA, Linked, so the walk ends only if it notices where
  // it has been. Child and First form a second loop, through mChildren.
  ChainedAtA->mNextPoints.AddItem(Linked);
  First->mNextPoints.AddItem(Linked);
  AGloamSentinelPoint* Child = SpawnPoint(Level, E, TEXT("Child"), 0);
  First->mChildren.AddItem(Child);
  Child->mChildren.AddItem(First);
  // A second point at A wins A's entries and the map.
  AGloamSentinelPoint* Second = SpawnPoint(Level, A, TEXT("Two"), On | AGloamSentinelPoint::SENTINEL_Flag2, 7);
  // Disabled, and no other point leads to it, so D must be missing from the lists and the map.
  SpawnPoint(Level, D, TEXT("Off"), 0);
  AGloamSentinelPoint* Owned = SpawnPoint(Level, F, TEXT("Owned"), On);
  // Enabled, but a point with a parent owner is not a start of its own and First does not list it,
  // so F stays out as well.
  Owned->mParentOwner = First;

  AGloamAutoTestManager* Manager = Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0));
  TArray<FVector> Locations;
  TArray<INT> Order, Values;
  TArray<FString> Names;
  TArray<UBOOL> Flags1, Flags2;
  // First opens A at index 0, its link adds B at 1 and C at 2, and ChainedAtA writes over entry 0
  // without adding one. The child adds E at 3, and Second writes over entry 0 once more. That
  // leaves "Two", the second flag and 7 at A, with nothing of the earlier 5 and 9. Order holds the
  // indices 0 and 3 for the start and its child; the link and its chain are not in it.
  Manager->GetTravelLocations(Locations, Order, Names, Flags1, Flags2, Values);
  EXPECT_EQ(Locations, TArray<FVector>({A, B, C, E}));
  EXPECT_EQ(Order, TArray<INT>({0, 3}));
  EXPECT_EQ(Names, TArray<FString>({TEXT("Two"), TEXT("Linked"), TEXT("Chained"), TEXT("Child")}));
  EXPECT_EQ(Flags1, TArray<UBOOL>({FALSE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(Flags2, TArray<UBOOL>({TRUE, FALSE, FALSE, FALSE}));
  EXPECT_EQ(Values, TArray<INT>({7, 0, 0, 0}));
  EXPECT_EQ(AGloamAutoTestManager::FindSentinelPoint(A), Second);
  // The map also holds points that were only reached, even disabled ones.
  EXPECT_EQ(AGloamAutoTestManager::FindSentinelPoint(C), Chained);
  EXPECT_EQ(AGloamAutoTestManager::FindSentinelPoint(D), nullptr);

  // Reaching A fires the events of the point mapped there.
  UObject::StaticRegisterNativePackage(TEXT("AutoTestSentinelTest"),
                                       [](FNativePackageContents& P) { P.Class<UTestSentinelReachEvent>(); });
  UTestSentinelReachEvent* Event = ConstructObject<UTestSentinelReachEvent>(Level.GetPackage());
  Second->GeneratedEvents.AddItem(Event);
  First->GeneratedEvents.AddItem(ConstructObject<UTestSentinelReachEvent>(Level.GetPackage()));
  Manager->SentinelPointReachEvent(A, Manager);
  // A thousandth off in X is already another place: locations match exactly. With a tolerance the
  // event would fire twice and hold four entries.
  Manager->SentinelPointReachEvent(A + FVector(0.001f, 0, 0), Manager);
  EXPECT_EQ(Event->Reached, TArray<AActor*>({Second, Manager}));
}

TEST_F(AutoTestSentinelTest, AZonePointIsRecordedAsAZone) {
  SpawnPoint(Level, FVector(1, 2, 3), TEXT("Zone"), AGloamSentinelPoint::SENTINEL_Enabled | AGloamSentinelPoint::SENTINEL_Zone);
  AGloamAutoTestManager* Manager = Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0));
  TArray<FVector> Locations;
  TArray<INT> Order, Values;
  TArray<FString> Names;
  TArray<UBOOL> Flags1, Flags2;
  // This call fills the map of locations, so without it neither place below would be known as a
  // zone.
  Manager->GetTravelLocations(Locations, Order, Names, Flags1, Flags2, Values);
  INT Zones = 0;
  // The exact place gives one LocationIsZone statement and the place one unit higher gives none,
  // so the sum is 1. The connection is cleared each time to keep the first statement from being
  // counted twice.
  for (const FVector& Point : {FVector(1, 2, 3), FVector(1, 2, 4)}) {
    Connection.Clear();
    Manager->DoSentinel_GloamAISpatializationAtSpecificLocation(Point, FVector(), FRotator(), TEXT("Z"), 1, NAME_None);
    for (const FTestStatsStatement& Call : Connection.GetStatements()) Zones += Call.Procedure == "LocationIsZone";
  }
  EXPECT_EQ(Zones, 1);
}

// The location map outlives the points it was filled with (a map change, a level streamed out):
// a point collected since is no longer given back, nor are its events fired.
TEST_F(AutoTestSentinelTest, APointCollectedSinceTheTravelListsIsNoLongerMapped) {
  const FVector Where(5, 6, 7);
  AGloamSentinelPoint* Point =
      SpawnPoint(Level, Where, TEXT("Gone"), AGloamSentinelPoint::SENTINEL_Enabled | AGloamSentinelPoint::SENTINEL_Zone);
  AGloamAutoTestManager* Manager = Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0));
  TArray<FVector> Locations;
  TArray<INT> Order, Values;
  TArray<FString> Names;
  TArray<UBOOL> Flags1, Flags2;
  Manager->GetTravelLocations(Locations, Order, Names, Flags1, Flags2, Values);
  ASSERT_EQ(AGloamAutoTestManager::FindSentinelPoint(Where), Point);
  Point->Destroy();
  // After this the object is gone and Point dangles, so only Where is used from here on.
  UObject::CollectGarbage();
  EXPECT_EQ(AGloamAutoTestManager::FindSentinelPoint(Where), nullptr);
  EXPECT_FALSE(Manager->IsSpatializationZone(Where));
  // Nothing is checked after the call: it passes by coming back without having used the collected
  // point.
  Manager->SentinelPointReachEvent(Where, Manager);
}

TEST_F(AutoTestSentinelTest, TextureMemoryIsRecordedPerGroupThenTheTotalOfTheGroupsWithTextures) {
  // Sizes are in bytes: 3 << 20 is 3 MB and 1 << 19 is half of one. Shadow takes 1 MB but has no
  // textures, so it gets its own two rows and is left out of the total: 3 + 0.5 = 3.5 MB and 2 + 4
  // = 6 textures.
  Stats.SetTextureGroupStats({{TEXT("World"), 3u << 20, 2}, {TEXT("Shadow"), 1u << 20, 0}, {TEXT("UI"), 1u << 19, 4}});
  AGloamAutoTestManager* Manager = Level.Spawn<AGloamAutoTestManager>(FVector(0, 0, 0));
  Manager->DoSentinel_GloamAtSpecificLocationRotation(FVector(), FRotator(), TEXT("T"), 0);
  TArray<FString> Rows;
  for (const FTestStatsStatement& Call : Connection.GetStatements()) {
    // %g drops trailing zeros, so whole numbers appear as 3 and not 3.000000.
    Rows.AddItem(FString::Printf(TEXT("%s=%g"), *Call.FindParam(TEXT("StatName"))->TextValue,
                                 Call.FindParam(TEXT("StatValue"))->FloatValue));
  }
  EXPECT_EQ(Rows, TArray<FString>({TEXT("World_SizeMB=3"), TEXT("World_Count=2"), TEXT("Shadow_SizeMB=1"),
                                   TEXT("Shadow_Count=0"), TEXT("UI_SizeMB=0.5"), TEXT("UI_Count=4"),
                                   TEXT("Total_SizeMB=3.5"), TEXT("Total_Count=6")}));
}

}  // namespace
