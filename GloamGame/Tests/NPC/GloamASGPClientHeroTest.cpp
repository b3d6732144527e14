// The positioning clients: the hero's sets its analyzer's rings from how the hero stands and moves;
// the disturbance's and the fixed point's answer from their own fields; the interface's own bodies
// report that they were reached.
#include "WorldLifeTestSupport.h"

#include "GloamAIActivityRecognitionMap.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAISTAGE.h"
#include "GloamASGPManager.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "KynapseEngine.h"
#include "Navigation/GloamASGPAnalyzer.h"

namespace {

// Fixture that starts a game, spawns a hero under a player controller at (0, 0, 100) and takes the
// game's hero client. The tests set the hero's and the AI manager's fields directly, then ask the
// client or the manager for its answers. A failed ASSERT in SetUp keeps the test body from
// running, so the bodies use these pointers unchecked.
class GloamASGPClientHeroTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_NE(Game, nullptr);
    Manager = Game->AIManager;
    ASSERT_TRUE(Manager && Manager->Stage && Manager->Stage->mActivityMap);
    Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 100), 34.f, 86.f, NAME_None, AGloamPawn_Hero::StaticClass(),
                                                  AGloamPlayerController::StaticClass()));
    ASSERT_NE(Hero, nullptr);
    // The manager is given this hero by hand, so the hero the tests move and destroy is the one it
    // works with.
    Manager->mHero = Hero;
    Client = Game->HeroPositionClient;
    ASSERT_NE(Client, nullptr);
  }

  AGloamGameInfo* Game = nullptr;
  UGloamAIManager* Manager = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamASGPClientHero* Client = nullptr;
};

// The radii start from 1.6, 2, 6.5 and 12. For a hero who is observed and classed 1, a distance
// beyond 500 scales the outer three by 1.2 (12 becomes 14.4) and beyond 650 by 1.5 (12 becomes
// 18), while the inner one stays. For a hero who is not observed the distance changes nothing, but
// a speed above 280 draws the inner two in to 0.4 and 0.8. Being observed and classed 1 wins over
// running.
TEST_F(GloamASGPClientHeroTest, OutOfBoundsTheRingsWidenWithTheHerosDistanceAndARunningHeroDrawsThemIn) {
  struct FCase {
    const char* Name;
    // A pending hero marker makes the hero observed; the out-of-bounds delimiter classes him 1.
    UBOOL bObserved;
    // Kept apart from bObserved because it takes both to widen the rings: 700 units out of bounds
    // but unobserved still gives the starting radii.
    UBOOL bOutOfBounds;
    FLOAT Distance;
    FLOAT Speed;
    FLOAT Inner, Middle, Outer, Sampling;
  } const Cases[] = {
      {"out of bounds, near", TRUE, TRUE, 400.f, 0.f, 1.6f, 2.f, 6.5f, 12.f},
      {"out of bounds, beyond 500", TRUE, TRUE, 600.f, 0.f, 1.6f, 2.4f, 7.8f, 14.4f},
      {"out of bounds, beyond 650", TRUE, TRUE, 700.f, 0.f, 1.6f, 3.f, 9.75f, 18.f},
      {"out of bounds and running", TRUE, TRUE, 400.f, 400.f, 1.6f, 2.f, 6.5f, 12.f},
      {"out of bounds but not observed", FALSE, TRUE, 700.f, 0.f, 1.6f, 2.f, 6.5f, 12.f},
      {"observed and in no room (classed 1 too), running", TRUE, FALSE, 700.f, 300.f, 1.6f, 3.f, 9.75f, 18.f},
      {"running", FALSE, FALSE, 700.f, 400.f, 0.4f, 0.8f, 6.5f, 12.f},
      {"running at 280 exactly", FALSE, FALSE, 700.f, 280.f, 1.6f, 2.f, 6.5f, 12.f},
      {"standing", FALSE, FALSE, 700.f, 0.f, 1.6f, 2.f, 6.5f, 12.f},
  };
  // The hero serves as both marker and delimiter; the cases differ only in whether the two
  // pointers are null.
  AActor* const Marker = Hero;
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Manager->mPendingHeroMarker = Case.bObserved ? Marker : nullptr;
    Manager->Stage->mActivityMap->mOOBDelimiter = Case.bOutOfBounds ? Marker : nullptr;
    Hero->Velocity = FVector(0.f, Case.Speed, 0.f);
    // A fresh analyzer for each case keeps the radii of the case before from passing for a result.
    FGloamASGPAnalyzer Analyzer(11.25f);
    // The distance that counts runs from the hero to the centre handed in, so the centre is
    // shifted and the hero stays where he is.
    const FVector Centre = Hero->Location + FVector(Case.Distance, 0.f, 0.f);
    Client->UpdateAnalyzer(&Analyzer, Centre);
    EXPECT_FLOAT_EQ(Analyzer.InnerRadius, Case.Inner);
    EXPECT_FLOAT_EQ(Analyzer.MiddleRadius, Case.Middle);
    EXPECT_FLOAT_EQ(Analyzer.OuterRadius, Case.Outer);
    EXPECT_FLOAT_EQ(Analyzer.SamplingRadius, Case.Sampling);
    // UpdateAnalyzer also records the centre it was given, and GetRealTCADCenter returns it.
    EXPECT_EQ(Client->GetRealTCADCenter(), Centre);
  }
  Manager->mPendingHeroMarker = nullptr;
  Manager->Stage->mActivityMap->mOOBDelimiter = nullptr;
}

// Either condition is enough on its own. The room ids differ in their top byte: with 01 the hero
// is not observed, with 00 or FF he is. The first case gives the room an id but leaves the hero
// outside it, so a room that merely exists does not count.
TEST_F(GloamASGPClientHeroTest, TheHeroCheckHoldsForAPendingMarkerOrAnUngroupedRoom) {
  AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(Level->Spawn(AGloamKynapseRoom::StaticClass(), FVector(0, 0, 100)));
  ASSERT_NE(Room, nullptr);
  struct FCase {
    const char* Name;
    UBOOL bMarker;
    DWORD RoomId;
    UBOOL bInRoom;
    UBOOL bObserved;
  } const Cases[] = {
      {"nothing", FALSE, 0x01020304u, FALSE, FALSE},
      {"a pending marker", TRUE, 0x01020304u, FALSE, TRUE},
      {"a grouped room", FALSE, 0x01020304u, TRUE, FALSE},
      {"an ungrouped room", FALSE, 0x00090909u, TRUE, TRUE},
      {"a room of the top group", FALSE, 0xFF000001u, TRUE, TRUE},
  };
  for (const FCase& Case : Cases) {
    // One room actor is renumbered for each case; the hero's room id below has to match it for him
    // to be in that room.
    Room->mRoomId = Case.RoomId;
    // The id is stored signed, so 0xFF000001 becomes a negative number that must still be
    // recognised as a room.
    Hero->mCurrentRoomId = Case.bInRoom ? INT(Case.RoomId) : GLOAMROOM_None;
    Manager->mPendingHeroMarker = Case.bMarker ? Hero : nullptr;
    EXPECT_EQ(Manager->IsHeroObservedCheck(), Case.bObserved) << Case.Name;
  }
  Manager->mPendingHeroMarker = nullptr;
  Hero->mCurrentRoomId = GLOAMROOM_None;
}

TEST_F(GloamASGPClientHeroTest, AnswersComeFromTheHeroAndWithoutHimAreZero) {
  Hero->Velocity = FVector(120.f, 0.f, 0.f);
  // A yaw of 16384 is a quarter of the 65536 units in a full turn, so the hero faces along +Y.
  Hero->Rotation = FRotator(0, 16384, 0);
  EXPECT_EQ(Client->GetVelocity(), FVector(120.f, 0.f, 0.f));
  EXPECT_NEAR(Client->GetTCADRotation().Y, 1.f, 1e-4f);
  EXPECT_EQ(Client->GetTCADCenter(), Hero->Location) << "no room found yet: his own location";
  EXPECT_TRUE(Client->IsTickable());
  EXPECT_FLOAT_EQ(Client->GetRangedAttackLimit(), 12.f);

  // From here on the test asks only the client, which has to cope with the hero being gone: zero
  // vectors, room -1, no ticking and no good position.
  Hero->Destroy();
  EXPECT_EQ(Client->GetTCADCenter(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Client->GetTCADRotation(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Client->GetVelocity(), FVector(0.f, 0.f, 0.f));
  EXPECT_EQ(Client->GetRoomID(), -1);
  EXPECT_FALSE(Client->IsTickable()) << "his manager stops ticking";
  EXPECT_FALSE(Client->IsGoodPosition(FVector(1.f, 1.f, 0.f), 2));
}

TEST_F(GloamASGPClientHeroTest, TheInterfacesOwnBodiesReportAndAnswerNeutrally) {
  // The hero client stands in for a client that leaves an operation to the interface.
  UGloamASGPClientInterface* Base = Client;
  // Compares the whole error text and then empties it, so each call under test must be followed at
  // once by its own Expect. A body that reported nothing would leave the text empty and fail here.
  auto Expect = [](const TCHAR* _Operation) {
    EXPECT_STREQ(GErrorHist, *FString::Printf(TEXT("Pure virtual not implemented (GloamASGPClientInterface::%s)"), _Operation));
    GErrorHist[0] = 0;
  };
  GErrorHist[0] = 0;
  // The qualified name bypasses virtual dispatch, so the interface's body runs and not the hero
  // client's override.
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetTCADCenter(), FVector(0.f, 0.f, 0.f));
  Expect(TEXT("GetTCADCenter"));
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetRealTCADCenter(), FVector(0.f, 0.f, 0.f));
  Expect(TEXT("GetRealTCADCenter"));
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetTCADRotation(), FVector(0.f, 0.f, 0.f));
  Expect(TEXT("GetTCADRotation"));
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetVelocity(), FVector(0.f, 0.f, 0.f));
  Expect(TEXT("GetVelocity"));
  FGloamASGPAnalyzer Analyzer(11.25f);
  // Radii chosen by the test go in first, so finding 3 again afterwards shows that the interface's
  // body left the inner one alone.
  Analyzer.SetRadii(3.f, 4.f, 5.f, 7.f);
  Base->UGloamASGPClientInterface::UpdateAnalyzer(&Analyzer, FVector(1.f, 2.f, 3.f));
  Expect(TEXT("UpdateAnalyzer"));
  EXPECT_FLOAT_EQ(Analyzer.InnerRadius, 3.f) << "the radii stay";
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetRoomID(), -1);
  Expect(TEXT("GetRoomID"));
  EXPECT_EQ(Base->UGloamASGPClientInterface::GetRangedAttackLimit(), 0.f);
  Expect(TEXT("GetRangedAttackLimit"));
  EXPECT_FALSE(Base->UGloamASGPClientInterface::IsTickable());
  Expect(TEXT("IsTickable"));
  EXPECT_FALSE(Base->UGloamASGPClientInterface::IsGoodPosition(FVector(0.f, 0.f, 0.f), 1));
  Expect(TEXT("IsGoodPosition"));
}

// The inner ring is 1 less a hundredth of the distance from the disturbance's origin to the last
// analysed centre, and never below 0. Height is ignored: (1030, 40, 300) lies 30 and 40 units off
// (1000, 0, 0), which makes 50 and gives 0.5. A zero last centre means no analysis yet and gives
// the full 1.
TEST_F(GloamASGPClientHeroTest, ADisturbancesFirstRingDrawsInWithTheLastAnalysisDistanceFromItsOrigin) {
  UGloamAIDisturbance* Disturbance = ConstructObject<UGloamAIDisturbance>(Game);
  // The origin and the place to investigate lie 200 units apart, so measuring from the wrong one
  // would give 0 where the last case expects 1.
  Disturbance->SetLocation(FVector(1000.f, 0.f, 0.f), FVector(1200.f, 0.f, 0.f), 7);
  UGloamASGPClientDisturbance* Disturbed = ConstructObject<UGloamASGPClientDisturbance>(Game);
  Disturbed->mDisturbance = Disturbance;
  struct FCase {
    const char* Name;
    FVector LastCentre;
    FLOAT Inner;
  } const Cases[] = {
      {"first analysis", FVector(0.f, 0.f, 0.f), 1.f},
      {"50 units off, 300 up", FVector(1030.f, 40.f, 300.f), 0.5f},
      {"beyond 100 units", FVector(1000.f, 250.f, 0.f), 0.f},
      {"at its origin, moved since", FVector(1000.f, 0.f, 0.f), 1.f},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FGloamASGPAnalyzer Analyzer(11.25f);
    // The last centre is read from the analyzer itself and so must be set before the call; the new
    // centre passed in does not affect the ring.
    Analyzer.WorldCentre = {Case.LastCentre.X, Case.LastCentre.Y, Case.LastCentre.Z};
    Disturbed->UpdateAnalyzer(&Analyzer, FVector(5.f, 6.f, 7.f));
    EXPECT_NEAR(Analyzer.InnerRadius, Case.Inner, 1e-4f);
    EXPECT_FLOAT_EQ(Analyzer.MiddleRadius, 2.f);
    EXPECT_FLOAT_EQ(Analyzer.OuterRadius, 4.f);
    EXPECT_FLOAT_EQ(Analyzer.SamplingRadius, 6.f);
  }
  EXPECT_EQ(Disturbed->GetRealTCADCenter(), FVector(5.f, 6.f, 7.f));
  EXPECT_EQ(Disturbed->GetTCADCenter(), FVector(1200.f, 0.f, 0.f)) << "where it is investigated";
  EXPECT_EQ(Disturbed->GetRoomID(), 7);
  EXPECT_EQ(Disturbed->GetTCADRotation(), FVector(1.f, 0.f, 0.f));
  EXPECT_FALSE(Disturbed->IsTickable());
}

// The client returns the centre, room and rotation it was given. Its real centre equals the set
// one until an analysis reports another, here one unit off on each axis.
TEST_F(GloamASGPClientHeroTest, AGenericPositionAnswersWhatItWasSetTo) {
  UGloamASGPClientGenericPosition* Point = ConstructObject<UGloamASGPClientGenericPosition>(Game);
  Point->SetCenter(FVector(10.f, 20.f, 30.f), 0x01020304);
  Point->SetRotation(FVector(0.f, 1.f, 0.f));
  EXPECT_EQ(Point->GetTCADCenter(), FVector(10.f, 20.f, 30.f));
  EXPECT_EQ(Point->GetRoomID(), 0x01020304);
  EXPECT_EQ(Point->GetTCADRotation(), FVector(0.f, 1.f, 0.f));
  EXPECT_EQ(Point->GetRealTCADCenter(), FVector(10.f, 20.f, 30.f)) << "re-targeted, not yet analysed";
  FGloamASGPAnalyzer Analyzer(11.25f);
  Point->UpdateAnalyzer(&Analyzer, FVector(11.f, 21.f, 31.f));
  EXPECT_EQ(Point->GetRealTCADCenter(), FVector(11.f, 21.f, 31.f));
  EXPECT_FLOAT_EQ(Analyzer.InnerRadius, 1.f);
  EXPECT_FLOAT_EQ(Analyzer.MiddleRadius, 1.5f);
  EXPECT_FLOAT_EQ(Analyzer.OuterRadius, 2.5f);
  EXPECT_FLOAT_EQ(Analyzer.SamplingRadius, 6.f);
  EXPECT_FALSE(Point->IsTickable());
  EXPECT_TRUE(Point->IsGoodPosition(FVector(0.f, 0.f, 0.f), 3));
}

TEST_F(GloamASGPClientHeroTest, APositionIsGoodWhenTheHeroIsTheFirstThingItsTraceMeets) {
  // Around the hero: a wall to the west, another pawn to the north, nothing to the east, and to
  // the south a wall of the level's own geometry (not an actor: the hero is the first actor there).
  ASSERT_NE(Level->SpawnStaticMeshBox(FBox(FVector(-220.f, -100.f, 0.f), FVector(-180.f, 100.f, 400.f))), nullptr);
  ASSERT_NE(Level->SpawnPawn(FVector(0.f, 200.f, 100.f), 34.f, 86.f), nullptr);
  // The box becomes level geometry only through Build, which therefore has to run before the first
  // trace.
  Level->AddBox(FBox(FVector(-100.f, -220.f, 0.f), FVector(100.f, -180.f, 400.f))).Build();
  struct FCase {
    const char* Name;
    // The candidates lie at height 0 and the hero at 100, yet the obstacles still stand between
    // them: the line from (-400, 0, 0) passes x = -200 at height 50, inside a wall reaching from 0
    // to 400.
    FVector World;
    UBOOL bGood;
  } const Cases[] = {
      {"in the open", FVector(400.f, 0.f, 0.f), TRUE},
      {"behind a wall", FVector(-400.f, 0.f, 0.f), FALSE},
      {"behind another pawn", FVector(0.f, 400.f, 0.f), TRUE},
      {"behind the level's wall", FVector(0.f, -400.f, 0.f), FALSE},
  };
  for (const FCase& Case : Cases) {
    // The manager hands its candidates over in navigation units.
    EXPECT_EQ(Client->IsGoodPosition(KyEngineToKit(Case.World), 2), Case.bGood) << Case.Name;
  }
}

}  // namespace
