// The map viewer over a map movie defined here: the movie's address, the late answer it ignores,
// the view after a load, the fit of large and empty maps, floor changes with and without tweens,
// a pad's pan at two zooms, picking between markers, and what turning the input off forgets.
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "Widgets/GFxHUDComponent.h"
#include "GFxMovie.h"
#include "GloamActionMapManager.h"
#include "GloamMapManager.h"
#include "GloamMapRegionData.h"
#include "GloamMapViewer.h"
#include "GloamMiniMapActor.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIAnimation.h"
#include "GloamUITweenableMoviePlayer.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMapActorComponent.h"
#include "UnClassBuilder.h"
#include "WindowDriverFlags.h"
#include "UnInterface.h"
#include "UnObjPackage.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

// Runs the game's own map viewer against a movie definition that holds only clip names, so
// loading, tweening and input advance when a test calls for it. StartViewer binds the viewer to a
// new movie player, SetFocusRegion requests the map, and the player's AdvanceLoads delivers it;
// until then there is no map content to check. After that, Tick applies input and TickMovie moves
// the tweens. Two helper classes watch the edges: one records broadcasts, the other supplies the
// analog input and records group locks. A test may start the viewer several times over the same
// regions and settings.
class UMapViewerTestReceiver : public UObject, public BroadcastReceiver {
  DECLARE_CLASS(UMapViewerTestReceiver, UObject, 0, MapViewerTest)

public:
  // Channel and first object in order of arrival, so back() is the latest message. A message
  // without a first value is kept with a null object.
  std::vector<std::pair<INT, UObject*>> Heard;
  UObject* GetReceiverObject() override { return this; }
  void OnMessage(const FBroadcastMessage& _Message) override {
    const FBroadcastValue* First = _Message.GetValue(0);
    Heard.push_back({_Message.Channel, First ? First->GetObject() : nullptr});
  }
};
IMPLEMENT_CLASS(UMapViewerTestReceiver) { IMPLEMENTS(BroadcastReceiver); }

// The player's map actions as the test sets them, and the group locks asked for.
class UMapViewerTestActions : public UGloamActionMapManager {
  DECLARE_CLASS(UMapViewerTestActions, UGloamActionMapManager, CLASS_Transient, MapViewerTest)

public:
  // An action that is not in the map reads as 0, so a test sets only the axis it needs.
  NOT_REFLECTED std::map<FName, FLOAT> Analog;
  // Locks and unlocks share one list to keep their order. An unlock is stored with 100 added to
  // its level: 5 is a lock at level 5, 105 the matching unlock.
  NOT_REFLECTED std::vector<std::pair<FName, BYTE>> Locks;
  FLOAT GetAnalogAction(FName _Action) override {
    const auto It = Analog.find(_Action);
    return It == Analog.end() ? 0.f : It->second;
  }
  // Derived from the analog value, so setting one entry drives both queries. A negative value does
  // not count as a request.
  UBOOL IsActionRequested(FName _Action) override { return GetAnalogAction(_Action) > 1e-4f; }
  void LockGroup(FName _Group, BYTE _Level) override { Locks.push_back({_Group, _Level}); }
  void UnlockGroup(FName _Group, BYTE _Level) override { Locks.push_back({_Group, (BYTE)(_Level + 100)}); }
  // Answers locked whatever was called before; the recorded list is not consulted.
  UBOOL IsGroupLocked(FName /*_Group*/) override { return TRUE; }
};
IMPLEMENT_CLASS(UMapViewerTestActions) {}

namespace {

// Builds the world, the movie and the regions that the tests share, and hands out viewers through
// StartViewer. The viewer belongs to the game's component manager, so the tests fetch it and do
// not construct it.
class MapViewerTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    // The registration outlives a single test, so later set-ups must find it and skip it. It comes
    // before any object of the two classes is constructed.
    if (!UObject::IsNativePackageRegistered(TEXT("MapViewerTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("MapViewerTest"), [](FNativePackageContents& P) {
        P.Class<UMapViewerTestReceiver>();
        P.Class<UMapViewerTestActions>();
      });
    }
    Game = StartGame();
    ASSERT_TRUE(Game && Game->MapManager && Game->UIComponentManager);
    Viewer = Game->UIComponentManager->GetMapViewer();
    ASSERT_TRUE(Viewer);
    Hero = Cast<AGloamPawn_Hero>(
        Level->SpawnPawn(FVector(-500, 0, 60), 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Player = Cast<AGloamPlayerController>(Hero->Controller);
    ASSERT_TRUE(Player);
    Actions = ConstructObject<UMapViewerTestActions>(Player);
    // Replaces the controller's own action manager, so that what the viewer asks of the player's
    // actions reaches the recorded values.
    Player->mActionMapManager = Actions;

    // The movie "/ package/Maps/ViewerMap.gfx" and a root whose package object lies in the editor's
    // copy of that package.
    UPackage* Maps = UPackage::CreatePackage(TEXT("Maps"));
    auto* Movie = ConstructObject<UGFxMovieDefinition>(Maps, FName(TEXT("ViewerMap")));
    // The dotted paths nest as the regions do, with _H for a highlight and _New for a new marker.
    // East has no _New clip on purpose: its pointer must stay null after binding.
    for (const TCHAR* Clip : {TEXT("ViewerMap"), TEXT("ViewerMap.West"), TEXT("ViewerMap.West.West_H"), TEXT("ViewerMap.West.West_New"),
                              TEXT("ViewerMap.East"), TEXT("ViewerMap.East.East_H")})
      Movie->Clips.AddItem(FString(Clip));
    UPackage* EditorCopy = UPackage::CreatePackage(TEXT("UEDPIEMaps"));
    Root = MakeRegion<UGloamMapRegionDataRoot>(TEXT("ViewerMap"), nullptr, FBox(FVector(-1000, -1000, 0), FVector(1000, 1000, 400)));
    // Only the package of this object counts. The address drops the editor prefix, turning
    // UEDPIEMaps into Maps, and takes the file name from the region's mName, so the object can be
    // called anything.
    Root->mMapPackageObject = ConstructObject<UGFxMovieDefinition>(EditorCopy, FName(TEXT("Anything")));
    Root->bExclusiveSubRegions = 1;
    Root->bDiscovered = 1;
    West = MakeRegion<UGloamMapRegionData>(TEXT("West"), Root, FBox(FVector(-1000, -1000, 0), FVector(0, 1000, 400)));
    East = MakeRegion<UGloamMapRegionData>(TEXT("East"), Root, FBox(FVector(0, -1000, 0), FVector(1000, 1000, 400)));
    West->bDiscovered = East->bDiscovered = 1;
    Game->MapManager->mCurrentRegion = West;

    Settings = ConstructObject<UGloamUIMapViewerSettings>(Game);
    // Half a second for each direction; the tween test's steps of 0.25 and 0.5 depend on it.
    Settings->mTransitionDuration = 0.5f;
    Receiver = ConstructObject<UMapViewerTestReceiver>(Game);
    auto* Subscriber = ConstructObject<UBroadcastSubscriber>(Game);
    Subscriber->AddReceiver(TScriptInterface<BroadcastReceiver>(Receiver), FALSE);
    // Only these two channels are recorded, so the counts and the latest entry are not mixed with
    // other traffic.
    Subscriber->Subscribe(BROADCAST_MapViewerHover);
    Subscriber->Subscribe(BROADCAST_MapViewerMapLoaded);
  }
  void TearDown() override {
    // This is a global that the pad test sets to 0; left that way it would change the input path
    // of later tests.
    GInputFromKeyboardMouse = 1;
    // Runs before the base class takes the world down, while the viewer's objects still exist. The
    // check covers a SetUp that stopped before fetching the viewer.
    if (Viewer) Viewer->Reset(TRUE);
    FWorldLifeTest::TearDown();
  }

  // Sets both directions of the link. Sub-regions keep the order of the calls, which puts West
  // before East.
  template <class T> T* MakeRegion(const TCHAR* _Name, UGloamMapRegionData* _Parent, const FBox& _Bounds) {
    T* Region = ConstructObject<T>(Level->GetLevel());
    Region->mName = _Name;
    Region->mBounds = _Bounds;
    Region->mParent = _Parent;
    if (_Parent) _Parent->mSubRegions.AddItem(Region);
    return Region;
  }

  // The viewer's clip on a movie of that player class, the viewer set up on it in the mode.
  UGFxMapViewer* StartViewer(UClass* _PlayerClass, BYTE _Mode) {
    // The class chosen by the test decides whether transitions can tween: the plain player cannot,
    // the tweenable one can.
    auto* Movie = Cast<UGFxMoviePlayer>(UObject::StaticConstructObject(_PlayerClass, Game));
    Movie->Start(TEXT("ViewerTest"));
    auto* Clip = Cast<UGFxMapViewer>(Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(L"viewer"), UGFxMapViewer::StaticClass()));
    Viewer->Initialize(Clip, Settings, _Mode);
    // Remembers the newest player, since loads and tweens have to be advanced on the movie the
    // viewer is bound to now.
    MoviePlayer = Movie;
    return Clip;
  }
  // Shows the west half with its map loaded.
  void LoadWest() {
    // This only makes the request. The next call delivers the answer, and a test that wants to see
    // the state in between makes the two calls itself.
    Viewer->SetFocusRegion(West, FALSE, 1);
    MoviePlayer->AdvanceLoads();
  }
  INT HeardOn(INT _Channel) const {
    INT Count = 0;
    for (const auto& Entry : Receiver->Heard) Count += Entry.first == _Channel;
    return Count;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamMapViewer* Viewer = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  AGloamPlayerController* Player = nullptr;
  UMapViewerTestActions* Actions = nullptr;
  UGloamMapRegionDataRoot* Root = nullptr;
  UGloamMapRegionData* West = nullptr;
  UGloamMapRegionData* East = nullptr;
  UGloamUIMapViewerSettings* Settings = nullptr;
  UMapViewerTestReceiver* Receiver = nullptr;
  UGFxMoviePlayer* MoviePlayer = nullptr;
};

TEST_F(MapViewerTest, TheMapLoadsFromItsPackagesAddressAndALateAnswerIsDropped) {
  EXPECT_EQ(UGloamMapViewer::GetMapMovieAddress(Root), FString(TEXT("/ package/Maps/ViewerMap.gfx")));
  // North along +Y is an angle of minus a quarter turn, which the journal shows as a rotation of
  // -90 degrees.
  Game->MapManager->mNorth = FVector(0, 1, 0);
  StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  // Pan, zoom and alpha are moved off their defaults so that the checks after the load prove a
  // reset and not an untouched value.
  Viewer->mPan = FVector2D(40, 40);
  Viewer->mZoom = 3.f;
  Viewer->mAlpha = 0.5f;
  Viewer->SetFocusRegion(West, FALSE, 1);
  EXPECT_EQ(Viewer->mMapRegion, Root);
  EXPECT_FALSE(Viewer->mMapViewerClip->GetVisible()) << "hidden while it loads";

  // The clip is the right one but the address is not the one requested, so the answer must neither
  // bind content nor send the loaded message.
  Viewer->OnMapMovieLoaded(Viewer->mMapViewerClip, TEXT("/ package/Maps/OtherMap.gfx"));
  EXPECT_EQ(Viewer->mMapContent, nullptr);
  EXPECT_EQ(HeardOn(BROADCAST_MapViewerMapLoaded), 0);

  MoviePlayer->AdvanceLoads();
  ASSERT_TRUE(Viewer->HasBoundMap());
  EXPECT_EQ(HeardOn(BROADCAST_MapViewerMapLoaded), 1);
  // The message carries the root whose map was loaded, not the half in focus.
  EXPECT_EQ(Receiver->Heard.back().second, Root);
  EXPECT_TRUE(Viewer->mMapViewerClip->GetVisible());
  EXPECT_EQ(Viewer->mPan.X, 0.f);
  EXPECT_EQ(Viewer->mPan.Y, 0.f);
  EXPECT_EQ(Viewer->mZoom, 1.f);
  EXPECT_EQ(Viewer->mAlpha, 1.f);
  EXPECT_EQ(Viewer->mMovieRoot->GetAlpha(), 1.f);
  EXPECT_NEAR(Viewer->GetRotation(), -90.f, 1e-3f) << "turned to the north in the journal";
  // Only the current one of the halves shows; the highlight hides, the new marker follows the flag.
  EXPECT_TRUE(West->mMapClip && West->mMapClip->GetVisible());
  EXPECT_TRUE(East->mMapClip && !East->mMapClip->GetVisible());
  EXPECT_TRUE(West->mHighlightClip && !West->mHighlightClip->GetVisible());
  EXPECT_TRUE(West->mNewClip && !West->mNewClip->GetVisible());
  EXPECT_EQ(East->mNewClip, nullptr);
  // Asserted, because the next line indexes the array by layer.
  ASSERT_EQ(Viewer->mLayers.Num(), GLOAMMAPLAYER_Count);
  EXPECT_TRUE(Viewer->mLayers(GLOAMMAPLAYER_Player)->IsA(UGloamUIPlayerMapLayer::StaticClass()));
  EXPECT_TRUE(Viewer->mMapViewerClip->GetObject(TEXT("MapLayersHolder")));

  Viewer->UnloadMap();
  EXPECT_EQ(West->mMapClip, nullptr);
  // Unloading ends with a hover message without an object, which tells listeners that nothing is
  // hovered any more.
  EXPECT_EQ(Receiver->Heard.back(), (std::pair<INT, UObject*>{BROADCAST_MapViewerHover, nullptr}));
}

TEST_F(MapViewerTest, MapsFitIntoAtMost2880PixelsAndAnEmptyBoxIsShownAPixelAUnit) {
  struct FCase {
    // The extent is the box's X size, and Y gets half of it, so X is the longer side that decides
    // the fit. 2880 / 5760 gives 0.5; 2000 already fits and is not enlarged; 0 must not be divided
    // by.
    FLOAT Extent;
    FLOAT FitScale;
  } Cases[] = {{5760.f, 0.5f}, {2000.f, 1.f}, {0.f, 1.f}};
  for (const FCase& Case : Cases) {
    Root->mBounds = FBox(FVector(-Case.Extent / 2, -Case.Extent / 4, 0), FVector(Case.Extent / 2, Case.Extent / 4, 0));
    // Each case starts anew, so the scale and the clip positions come from the bounds just set.
    StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_MinimapNorth);
    LoadWest();
    ASSERT_TRUE(Viewer->HasBoundMap()) << Case.Extent;
    EXPECT_EQ(Viewer->GetFitScale(), Case.FitScale) << Case.Extent;
    // The root's centre at the content's origin.
    EXPECT_EQ(Root->mMapClip->GetDisplayX(), -Case.Extent / 4 * Case.FitScale) << Case.Extent;
    EXPECT_EQ(Root->mMapClip->GetDisplayY(), -Case.Extent / 2 * Case.FitScale) << Case.Extent;
  }
}

TEST_F(MapViewerTest, AFloorChangeTweensOutAndInAndWithoutATweenCompletesAtOnce) {
  // The movie player cannot tween: the transition ends as it starts, the floors swapped.
  StartViewer(UGFxMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  LoadWest();
  ASSERT_TRUE(Viewer->HasBoundMap());
  // The second argument asks for a tween. This player has none, so no callback will come later and
  // the swap has to finish inside the call.
  Viewer->SetFocusRegion(East, TRUE, 1);
  EXPECT_FALSE(Viewer->IsTransitioning());
  EXPECT_EQ(Viewer->mFocusRegion, East);
  EXPECT_TRUE(East->mMapClip->GetVisible());
  EXPECT_FALSE(West->mMapClip->GetVisible());
  Viewer->FocusOn(FVector(500, 0, 0), FALSE);
  EXPECT_FALSE(Viewer->bFocusTweenRunning) << "the focus tween's flag does not stay set either";

  // A tweenable one: back to the lower floor, out (towards the depth below) and in again.
  StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  // Shown without a tween, so that the next call is the only floor change being measured.
  Viewer->SetFocusRegion(East, FALSE, 1);
  MoviePlayer->AdvanceLoads();
  auto* Tweens = Cast<UGloamUITweenableMoviePlayer>(MoviePlayer);
  Viewer->SetFocusRegion(West, TRUE, 1);
  EXPECT_EQ(Viewer->mTransitionDirection, -1);
  EXPECT_TRUE(Viewer->bTransitionRunning);
  // Half of the 0.5 seconds, so the clip is halfway to the depth below.
  Tweens->TickMovie(0.25f);
  EXPECT_NEAR(Viewer->mMapViewerClip->GetFloat(TEXT("z")), Settings->mTransitionDepthBelow / 2, 1e-3f);
  // The out-tween is now complete. The floors are swapped at this moment, while the clip is fully
  // transparent, so the change itself is not seen.
  Tweens->TickMovie(0.25f);
  EXPECT_TRUE(Viewer->bTransitionRunning) << "the in-transition runs";
  EXPECT_FALSE(East->mMapClip->GetVisible());
  EXPECT_TRUE(West->mMapClip->GetVisible());
  EXPECT_EQ(Viewer->mMapViewerClip->GetAlpha(), 0.f);
  // The way in takes another full duration, one second for the whole change.
  Tweens->TickMovie(0.5f);
  EXPECT_FALSE(Viewer->bTransitionRunning);
  EXPECT_EQ(Viewer->mTransitionDirection, 0);
  EXPECT_EQ(Viewer->mMapViewerClip->GetAlpha(), 1.f);
}

TEST_F(MapViewerTest, APadPansHalfAsFarAtTwiceTheZoom) {
  GInputFromKeyboardMouse = 0;
  StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  LoadWest();
  ASSERT_TRUE(Viewer->HasBoundMap());
  // The viewer takes the stick's value only while its input is on.
  Viewer->SetInputEnabled(TRUE);
  Actions->Analog[FName(NAME_Map_PanX)] = 1.f;
  FLOAT Moved[2];
  for (INT Index = 0; Index < 2; ++Index) {
    // The target is reset together with the pan; otherwise the second step would start from where
    // the first one was heading.
    Viewer->mPanTarget = Viewer->mPan = FVector2D(0, 0);
    Viewer->mZoom = Index == 0 ? 1.f : 2.f;
    Viewer->Tick(1.f / 30.f);
    Moved[Index] = Viewer->mPan.X;
  }
  // One tick of 1/30 second at full deflection moves the pan by the whole mPanSpeed. It is
  // negative because the content slides against the stick.
  EXPECT_NEAR(Moved[0], -Settings->mPanSpeed, 1e-4f);
  EXPECT_NEAR(Moved[1], Moved[0] / 2, 1e-4f);
  // The content follows the pan, turned and scaled.
  EXPECT_EQ(Viewer->mMapContent->GetXScale(), 200.f);
  EXPECT_NEAR(Viewer->mMapContent->GetDisplayX(), Moved[1] * 2.f, 1e-3f);
}

TEST_F(MapViewerTest, OfTwoMarkersAtOneDistanceTheFirstListedIsPicked) {
  StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  auto* First = Level->Spawn<AGloamMiniMapActor>(FVector(100, 0, 0));
  auto* Second = Level->Spawn<AGloamMiniMapActor>(FVector(-100, 0, 0));
  ASSERT_TRUE(First && Second);
  // Registered before the map is loaded, so the viewer has to keep the markers itself and hand
  // them to the layers once those exist.
  First->RegisterOnMiniMap();
  Second->RegisterOnMiniMap();
  EXPECT_EQ(Viewer->mMarkers.Num(), 2);
  LoadWest();
  ASSERT_TRUE(Viewer->HasBoundMap());
  // The markers stand in different halves, X = 100 in East and X = -100 in West; the root as focus
  // takes in both.
  Viewer->mFocusRegion = Root;
  EXPECT_EQ(Viewer->mLayers(GLOAMMAPLAYER_Default)->mComponents.Num(), 2) << "registered markers join the new layers";
  // The limit is a squared distance. Both markers are 100 away, 10000 against a limit of 10001,
  // and the tie goes to the first one registered.
  EXPECT_EQ(Viewer->PickMarker(FVector2D(0, 0), 100.f * 100.f + 1.f), First);
  // Map Y is world X negated, so the point lies nearer to Second: 80 away, squared 6400. First is
  // 120 away, and its 14400 is over the limit.
  EXPECT_EQ(Viewer->PickMarker(FVector2D(0, 20), 100.f * 100.f + 1.f), Second);
  // One below 10000, so both markers fall outside and the answer is null.
  EXPECT_EQ(Viewer->PickMarker(FVector2D(0, 0), 100.f * 100.f - 1.f), (AActor*)nullptr);
  Second->UnregisterFromMiniMap();
  EXPECT_EQ(Viewer->mMarkers.Num(), 1);
  EXPECT_EQ(Viewer->mLayers(GLOAMMAPLAYER_Default)->mComponents.Num(), 1);
}

TEST_F(MapViewerTest, TurningTheInputOffForgetsTheHoverWithoutAMessage) {
  StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), GLOAMMAP_Journal);
  LoadWest();
  ASSERT_TRUE(Viewer->HasBoundMap());
  Viewer->SetInputEnabled(TRUE);
  // The hover is set by hand on all its parts, marker, sub-region, flag and clip, because turning
  // the input off has to undo each of them.
  Viewer->mHoveredMarker = Hero;
  Viewer->mHoveredSubRegion = West;
  West->bHighlighted = 1;
  West->mHighlightClip->SetVisible(TRUE);
  // Taken after the load, whose own messages must not count.
  const size_t Heard = Receiver->Heard.size();
  Viewer->SetInputEnabled(FALSE);
  EXPECT_EQ(Viewer->mHoveredMarker, nullptr);
  EXPECT_EQ(Viewer->mHoveredSubRegion, nullptr);
  EXPECT_FALSE(West->bHighlighted);
  EXPECT_FALSE(West->mHighlightClip->GetVisible());
  EXPECT_EQ(Receiver->Heard.size(), Heard);
  ASSERT_EQ(Actions->Locks.size(), 2u);
  // Turning the input on unlocked the map's action group, and turning it off locked it again at
  // the same level.
  EXPECT_EQ(Actions->Locks[0], (std::pair<FName, BYTE>{FName(NAME_UIMap), (BYTE)105}));
  EXPECT_EQ(Actions->Locks[1], (std::pair<FName, BYTE>{FName(NAME_UIMap), (BYTE)5}));
  // The minimap's modes take no input.
  Viewer->SetMode(GLOAMMAP_MinimapTurning);
  Viewer->SetInputEnabled(TRUE);
  EXPECT_FALSE(Viewer->bInputEnabled);
}

TEST_F(MapViewerTest, TheMinimapTurnsWithTheHeroOrKeepsNorthAndOnlyTheIconTurns) {
  Game->MapManager->mNorth = FVector(0, -1, 0);  // 90 degrees
  // A full turn is 65536 rotator units, so 16384 is a quarter.
  Hero->SetRotation(FRotator(0, 16384, 0));       // facing +Y: 90 degrees
  struct FCase {
    BYTE Mode;
    FLOAT MapDegrees;
    FLOAT IconRadians;
  } Cases[] = {{GLOAMMAP_MinimapTurning, -90.f, 1.5707964f}, {GLOAMMAP_MinimapNorth, -90.f, 0.f}};
  for (const FCase& Case : Cases) {
    StartViewer(UGloamUITweenableMoviePlayer::StaticClass(), Case.Mode);
    LoadWest();
    ASSERT_TRUE(Viewer->HasBoundMap()) << (INT)Case.Mode;
    // A tick of no length still updates rotation and pan, without any movement over time.
    Viewer->Tick(0.f);
    EXPECT_NEAR(Viewer->GetRotation(), Case.MapDegrees, 1e-2f) << (INT)Case.Mode;
    EXPECT_NEAR(Viewer->GetPlayerIconAngle(Player), Case.IconRadians, 1e-4f) << (INT)Case.Mode;
    // The hero at the centre: the pan is his map offset from the map's centre, the layers unmoved.
    EXPECT_NEAR(Viewer->mPan.X, -Hero->Location.Y, 1e-3f);
    EXPECT_NEAR(Viewer->mPan.Y, Hero->Location.X, 1e-3f);
  }
  // Turned differently, only the first mode follows.
  Hero->SetRotation(FRotator(0, 0, 0));
  Viewer->Tick(0.f);
  EXPECT_NEAR(Viewer->GetRotation(), -90.f, 1e-2f) << "north up";
  Viewer->SetMode(GLOAMMAP_MinimapTurning);
  Viewer->Tick(0.f);
  EXPECT_NEAR(Viewer->GetRotation(), 0.f, 1e-2f);
}

}  // namespace
