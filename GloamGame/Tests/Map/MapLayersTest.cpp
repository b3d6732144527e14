// The map viewer's layers over a movie whose icon symbols the test defines: where an icon goes on
// the minimap's rings and on the full map, the icon kept across rebuilds and the outro before it
// goes, region shapes, the player's icon and the north marker by mode, highlights and picks.
#include "Broadcast/BroadcastMessage.h"
#include "GFxMovie.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamMapViewer.h"
#include "GloamMiniMapActor.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamPointOfInterest.h"
#include "GloamUIComponentManager.h"
#include "GloamUIMapActorComponent.h"
#include "GloamUIMapLayer.h"
#include "UnGFxObjects.h"
#include "UnStringConv.h"
#include "Widgets/GFxHUDComponent.h"
#include "Widgets/GFxInventoryWidgets.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace MapLayers {

// The clip must be non-null and hold a value; the name is the instance name it was given in the
// movie, not that of its symbol.
FString ClipName(UGFxObject* _Clip) { return appFromWide(_Clip->GetValue()->GetName()); }

// Sets up a game, its map viewer, a hero at the centre of the map and a movie whose icon symbols
// are defined here. The tests make layers of their own, put marked actors on them, call Update by
// hand and read the result from the clips.
class MapLayersTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->UIComponentManager);
    Viewer = Game->UIComponentManager->GetMapViewer();
    ASSERT_TRUE(Viewer);
    Hero = Cast<AGloamPawn_Hero>(
        Level->SpawnPawn(FVector(0, 0, 60), 30.f, 50.f, NAME_None, AGloamPawn_Hero::StaticClass(), AGloamPlayerController::StaticClass()));
    ASSERT_TRUE(Hero);
    Settings = ConstructObject<UGloamUIMapViewerSettings>(Game);
    // The inner ring at 100 and the outer at 150 leave three zones. The ring cases use 50, 120 and
    // 200, one distance in each.
    Settings->mMiniMapInnerRadius = 100.f;
    Settings->mMiniMapOuterRadius = 150.f;
    Movie = ConstructObject<UGFxMoviePlayer>(Game);
    Movie->Start(TEXT("LayersTest"));
    // The ten frames are split in two: the stuck label covers frames 1 to 5 and the unstuck one 6
    // to 10, so the current label tells which of them was played last.
    FGFxSymbol Arrow;
    Arrow.TotalFrames = 10;
    Arrow.Labels = {{L"_Sticked", 1, 5, L""}, {L"_UnSticked", 6, 5, L""}};
    // Symbols have to be known to the movie before a clip is made from them, so all are added
    // before the viewer is initialised.
    Movie->GetMovie()->AddSymbol(L"MapIconArrow", Arrow);
    FGFxSymbol Icon;
    // A child is given by its path, with a symbol after the colon if it is made from one. The
    // arrow is therefore a MapIconArrow inside the holder clip, while tracked_mc is a plain child.
    Icon.Clips = {L"stickedIndicatorHolder_mc", L"stickedIndicatorHolder_mc.stickedIndicator_mc:MapIconArrow", L"tracked_mc"};
    Icon.TotalFrames = 20;
    // The intro fills frames 1 to 10 and the outro 11 to 20. The outro names a callback for its
    // end, which is how a layer learns that a leaving icon may be removed.
    Icon.Labels = {{L"_Intro", 1, 10, L""}, {L"_Outro", 11, 10, L"onOutroFinished"}};
    // One shape serves all four symbol names the tests need: generic, objective, player and north.
    for (const wchar_t* Name : {L"GenericMapIcon", L"ObjectiveIcon", L"PlayerIcon", L"NorthMiniMapIcon"}) Movie->GetMovie()->AddSymbol(Name, Icon);
    Clip = Cast<UGFxMapViewer>(Movie->Wrap(Movie->GetMovie()->GetStage().AddChild(L"viewer"), UGFxMapViewer::StaticClass()));
    ASSERT_TRUE(Clip);
    // The viewer starts as a minimap with north up. Tests of the turning map or the full map
    // change the mode themselves.
    Viewer->Initialize(Clip, Settings, GLOAMMAP_MinimapNorth);
  }
  void TearDown() override {
    // The viewer is reset while the world still exists. TearDown also runs after an ASSERT in
    // SetUp has failed, when Viewer may still be null.
    if (Viewer) Viewer->Reset(TRUE);
    FWorldLifeTest::TearDown();
  }

  // Gives the layer an empty clip of its own under the viewer's clip, named after its index. The
  // layer's state changes when a test calls Update, so the tests decide when markers are rebuilt.
  template <class T = UGloamUIMapLayer> T* MakeLayer(INT _Index = GLOAMMAPLAYER_Default) {
    T* Layer = ConstructObject<T>(Game);
    Layer->Init(_Index, Clip->CreateEmptyMovieClip(FString::Printf(TEXT("layer%d"), _Index)), Viewer);
    return Layer;
  }
  // A marker actor at the offset from the hero, its component with the flags on the layer.
  template <class T = AGloamMiniMapActor> T* MakeMarked(UGloamUIMapLayer* _Layer, const FVector& _Offset, DWORD _Flags) {
    T* Actor = Level->Spawn<T>(Hero->Location + _Offset);
    // The flags are set before the component is attached and added, so the layer's first update
    // already sees them.
    Actor->MiniMapComponent->mMarkerFlags = _Flags;
    Actor->AttachComponent(Actor->MiniMapComponent);
    _Layer->AddComponent(Actor->MiniMapComponent);
    return Actor;
  }
  // The result points into mMarkers, which updates rebuild, so it has to be fetched again after
  // each Update. It is null if the actor has no marker; passing null finds the marker without an
  // actor, which is the north one.
  const FMapMarker* MarkerOf(const UGloamUIMapLayer* _Layer, const AActor* _Actor) const {
    for (const FMapMarker& Marker : _Layer->mMarkers)
      if (Marker.Actor == _Actor) return &Marker;
    return nullptr;
  }
  // A missing clip or value gives an empty label, the same answer as for a clip that has never
  // played one.
  static std::wstring Label(UGFxObject* _Clip) { return _Clip && _Clip->GetValue() ? _Clip->GetValue()->GetCurrentLabel() : L""; }
  // Counts how often the label was started, which the current label cannot tell: a replayed intro
  // would still read as "_Intro".
  static INT Plays(UGFxObject* _Clip, const wchar_t* _Label) {
    INT Count = 0;
    for (const auto& Call : _Clip->GetValue()->GetCalls()) Count += Call.Operation == L"GotoAndPlay" && Call.Value.String == _Label;
    return Count;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  UGloamMapViewer* Viewer = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  UGloamUIMapViewerSettings* Settings = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxMapViewer* Clip = nullptr;
};

// North up and unturned, a world offset (dx, dy) from the hero is the map point (dy, -dx).
TEST_F(MapLayersTest, OnTheMinimapIconsShowStickAndClampByTheRingsTheirFlagsAllow) {
  // Flag 1 lets an icon stick to the inner ring and flag 2 lets it show far away. At 120, flag 1
  // pulls the icon in to 100, while flag 2 alone hides it and leaves its place at 120. At 200,
  // beyond the outer ring, flag 1 still pulls it in to 100 but does not show it; that takes flag 2
  // as well.
  struct FCase {
    const char* Name;
    FLOAT Distance;
    DWORD Flags;
    bool bShown, bStuck;
    FLOAT X;
  } Cases[] = {
      {"inside the inner ring, no flags", 50.f, 0, true, false, 50.f},
      {"inside the inner ring, may stick", 50.f, 1, true, false, 50.f},
      {"between the rings, may stick", 120.f, 1, true, true, 100.f},
      {"between the rings, may not", 120.f, 2, false, false, 120.f},
      {"far, may stick, not far away", 200.f, 1, false, true, 100.f},
      {"far, both", 200.f, 3, true, true, 100.f},
      {"far, far away only", 200.f, 2, true, false, 200.f},
  };
  for (const FCase& Case : Cases) {
    // Each case has a layer of its own and clears it at the end, so no icon or played label
    // carries over to the next case.
    UGloamUIMapLayer* Layer = MakeLayer();
    // An offset along world Y lands on the map's X axis, so the distance can be compared with X
    // directly and Y stays 0.
    AActor* Actor = MakeMarked(Layer, FVector(0, Case.Distance, 0), Case.Flags);
    Layer->Update(0.f);
    const FMapMarker* Marker = MarkerOf(Layer, Actor);
    ASSERT_TRUE(Marker && Marker->Icon) << Case.Name;
    EXPECT_EQ((Marker->MarkerState & MAPMARKER_Shown) != 0, Case.bShown) << Case.Name;
    EXPECT_EQ((Marker->MarkerState & MAPMARKER_AtEdge) != 0, Case.bStuck) << Case.Name;
    EXPECT_EQ(Label(Marker->Icon), Case.bShown ? L"_Intro" : L"") << Case.Name << ": a hidden icon never played";
    EXPECT_EQ(Label(Marker->Icon->mStickedIndicator), Case.bStuck ? L"_Sticked" : L"") << Case.Name;
    EXPECT_NEAR(Marker->Icon->GetDisplayX(), Case.X, 1e-3f) << Case.Name;
    EXPECT_NEAR(Marker->Icon->GetDisplayY(), 0.f, 1e-3f) << Case.Name;
    EXPECT_EQ(Marker->Icon->GetXScale(), 100.f) << Case.Name;
    Layer->Clear();
  }

  // The arrow points outward; coming back inside unsticks it.
  UGloamUIMapLayer* Layer = MakeLayer();
  // The offset (-120, 0) becomes the map point (0, 120), straight down the screen. It sticks at
  // (0, 100) and the arrow turns by 90 degrees.
  AActor* Behind = MakeMarked(Layer, FVector(-120, 0, 0), 1);
  Layer->Update(0.f);
  ASSERT_TRUE(MarkerOf(Layer, Behind));
  UGFxMiniMapIcon* Icon = MarkerOf(Layer, Behind)->Icon;
  EXPECT_NEAR(Icon->mStickedIndicator->GetFloat(TEXT("rotation")), 90.f, 1e-3f);
  EXPECT_NEAR(Icon->GetDisplayY(), 100.f, 1e-3f);
  // A distance of 10 is well inside the inner ring, so the icon returns to its true place and the
  // arrow plays its unstuck label.
  Behind->Location = Hero->Location + FVector(-10, 0, 0);
  Layer->Update(0.f);
  EXPECT_EQ(Label(MarkerOf(Layer, Behind)->Icon->mStickedIndicator), L"_UnSticked");
  EXPECT_NEAR(MarkerOf(Layer, Behind)->Icon->GetDisplayY(), 10.f, 1e-3f);
}

TEST_F(MapLayersTest, AnIconThatMustStickAtTheVeryCentreStaysThere) {
  // With a radius of 0 and a marker at distance 0 the icon counts as on the ring, yet there is no
  // direction to push it in. The exact comparisons with 0 would also fail on a result that is not
  // a number.
  Settings->mMiniMapInnerRadius = 0.f;
  UGloamUIMapLayer* Layer = MakeLayer();
  AActor* Actor = MakeMarked(Layer, FVector(0, 0, 0), 1);
  Layer->Update(0.f);
  const FMapMarker* Marker = MarkerOf(Layer, Actor);
  ASSERT_TRUE(Marker);
  EXPECT_TRUE(Marker->MarkerState & MAPMARKER_AtEdge);
  EXPECT_EQ(Marker->Icon->GetDisplayX(), 0.f);
  EXPECT_EQ(Marker->Icon->GetDisplayY(), 0.f);
}

TEST_F(MapLayersTest, OnTheFullMapIconsKeepTheirSizeAndAViewerOfNoScalePlacesNothing) {
  Viewer->SetMode(GLOAMMAP_Journal);
  // The map is drawn at twice its size, so an icon needs 100 / 2 = 50 percent to look the same as
  // before.
  Viewer->mZoom = 2.f;
  UGloamUIMapLayer* Layer = MakeLayer();
  // A distance of 300 with no flags would be hidden on the minimap, so being shown here comes from
  // the mode.
  AActor* Actor = MakeMarked(Layer, FVector(0, 300, 0), 0);
  Layer->Update(0.f);
  const FMapMarker* Marker = MarkerOf(Layer, Actor);
  ASSERT_TRUE(Marker);
  EXPECT_TRUE(Marker->MarkerState & MAPMARKER_Shown) << "always shown on the full map";
  EXPECT_EQ(Label(Marker->Icon), L"_Intro");
  EXPECT_TRUE(Marker->MarkerState & MAPMARKER_AtEdge) << "no map is shown, so it lies off the map";
  EXPECT_NEAR(Marker->Icon->GetXScale(), 50.f, 1e-3f);

  UGFxMiniMapIcon* Icon = Marker->Icon;
  // A hand-set position that no update would compute shows whether the next update touches the
  // icon at all.
  Icon->SetPosition(7.f, 8.f);
  // A zoom of 0 would make the icon's scale 100 / 0. The update has to leave both position and
  // scale as they were.
  Viewer->mZoom = 0.f;
  Layer->Update(0.f);
  EXPECT_EQ(Icon->GetDisplayX(), 7.f);
  EXPECT_EQ(Icon->GetDisplayY(), 8.f);
  EXPECT_NEAR(Icon->GetXScale(), 50.f, 1e-3f) << "no infinite scale";
}

TEST_F(MapLayersTest, AnIconStaysAcrossRebuildsAndGoesOnlyAfterItsOutroEnds) {
  FGFxCallRecorder Recorder;
  UGloamUIMapLayer* Layer = MakeLayer();
  AGloamMiniMapActor* Actor = MakeMarked(Layer, FVector(0, 50, 0), 0);
  Layer->Update(0.f);
  // The pointer is kept past the marker's life on purpose: the same clip must be found after each
  // rebuild and later be seen playing its outro.
  UGFxMiniMapIcon* Icon = MarkerOf(Layer, Actor)->Icon;
  ASSERT_TRUE(Icon);
  EXPECT_EQ(ClipName(Icon), Actor->GetName());
  for (INT Frame = 0; Frame < 3; ++Frame) Layer->Update(1.f / 30.f);
  ASSERT_TRUE(MarkerOf(Layer, Actor));
  EXPECT_EQ(MarkerOf(Layer, Actor)->Icon, Icon);
  EXPECT_EQ(Plays(Icon, L"_Intro"), 1) << "no intro replay";

  // Removal takes two stages. The next update moves the marker to mLeavingMarkers and starts the
  // outro; the clip stays until the outro has ended and a further update has run.
  Layer->RemoveComponent(Actor->MiniMapComponent);
  Layer->Update(0.f);
  EXPECT_FALSE(MarkerOf(Layer, Actor));
  ASSERT_EQ(Layer->mLeavingMarkers.Num(), 1);
  EXPECT_EQ(Plays(Icon, L"_Outro"), 1);
  Layer->Update(0.f);
  EXPECT_TRUE(Layer->mHolderClip->GetObject(Actor->GetName())) << "still there while the outro plays";

  // One second is meant to carry the movie past the outro's ten frames. The end callback only
  // marks the marker as done, so the entry is still in the list here and the following Update
  // deletes the clip.
  Movie->Advance(1.f);
  EXPECT_TRUE(Layer->mLeavingMarkers(0).OutroState & MAPMARKER_OutroDone);
  Layer->Update(0.f);
  EXPECT_EQ(Layer->mLeavingMarkers.Num(), 0);
  EXPECT_FALSE(Layer->mHolderClip->GetObject(Actor->GetName()));
}

TEST_F(MapLayersTest, OnlyAPointOfInterestWithARadiusGetsARegionShapeWhichTheObjectiveLayerLeavesAtTheTruePlace) {
  auto* Layer = MakeLayer<UGloamUIObjectiveMapLayer>(GLOAMMAPLAYER_MainObjectives);
  auto* Flat = MakeMarked<AGloamPointOfInterest>(Layer, FVector(0, 60, 0), 3);
  auto* Wide = MakeMarked<AGloamPointOfInterest>(Layer, FVector(0, 200, 0), 3);
  // Flat keeps its default radius and gets no region. A radius of 2 gives a shape 400 wide, so 1
  // of radius counts as 100 map units to either side.
  Wide->mMarkerRadius = 2.f;
  Layer->Update(0.f);
  ASSERT_TRUE(MarkerOf(Layer, Flat) && MarkerOf(Layer, Wide));
  EXPECT_EQ(MarkerOf(Layer, Flat)->RegionIcon, nullptr);
  UGFxObject* Region = MarkerOf(Layer, Wide)->RegionIcon;
  ASSERT_TRUE(Region);
  EXPECT_EQ(ClipName(Region), Wide->GetName() + TEXT("Region"));
  EXPECT_NEAR(Region->GetFloat(TEXT("width")), 400.f, 1e-3f);
  // Both clips belong to the same marker at 200: the icon is pulled in to the ring at 100, but the
  // region has to cover the real area and is not moved.
  EXPECT_NEAR(MarkerOf(Layer, Wide)->Icon->GetDisplayX(), 100.f, 1e-3f) << "the icon on the ring";
  EXPECT_NEAR(Region->GetDisplayX(), 200.f, 1e-3f) << "the region at the objective";
}

TEST_F(MapLayersTest, ThePlayerLayerAddsThePlayerAndOnTheMinimapTheNorthMarkerWhichLeavesOnTheFullMap) {
  auto* Layer = MakeLayer<UGloamUIPlayerMapLayer>(GLOAMMAPLAYER_Player);
  // A full turn is 65536 units, so 16384 is a quarter turn and the icon should read 90 degrees.
  Hero->Controller->Rotation.Yaw = 16384;
  Layer->Update(0.f);
  // Nothing was added to the layer by hand; it supplies both the player's marker and the north
  // marker itself.
  ASSERT_EQ(Layer->mMarkers.Num(), 2);
  const FMapMarker* Player = MarkerOf(Layer, Hero);
  const FMapMarker* North = MarkerOf(Layer, nullptr);
  ASSERT_TRUE(Player && Player->Icon && North && North->Icon);
  EXPECT_EQ(ClipName(North->Icon), FString(TEXT("northMiniMapIcon_mc")));
  // The comparison is exact: the north marker carries just the two permissions, without the shown
  // or at-edge bits that ordinary markers get.
  EXPECT_EQ(North->MarkerState, (DWORD)(MAPMARKER_ShowAtEdge | MAPMARKER_ShowFarAway));
  EXPECT_EQ(Player->Icon->GetDisplayX(), 0.f);
  EXPECT_NEAR(Player->Icon->GetFloat(TEXT("rotation")), 90.f, 1e-2f) << "north up: the hero's yaw";
  // North is up, which is negative Y on the screen, at the inner radius of 100.
  EXPECT_NEAR(North->Icon->GetDisplayY(), -100.f, 1e-3f);

  Viewer->SetMode(GLOAMMAP_MinimapTurning);
  Layer->Update(0.f);
  EXPECT_EQ(MarkerOf(Layer, Hero)->Icon->GetFloat(TEXT("rotation")), 0.f) << "the map turns instead";

  Viewer->SetMode(GLOAMMAP_Journal);
  Viewer->mZoom = 4.f;
  Layer->Update(0.f);
  // The north marker has left mMarkers but is still playing its outro, so it is counted among the
  // leaving ones. The player's icon is scaled to 100 / 4 = 25 percent.
  ASSERT_EQ(Layer->mMarkers.Num(), 1);
  ASSERT_EQ(Layer->mLeavingMarkers.Num(), 1);
  EXPECT_EQ(Label(Layer->mLeavingMarkers(0).Icon), L"_Outro");
  EXPECT_NEAR(MarkerOf(Layer, Hero)->Icon->GetXScale(), 25.f, 1e-3f);
}

TEST_F(MapLayersTest, AHighlightDimsTheOthersAndPicksAnswerOnlyAPickableShownLayer) {
  UGloamUIMapLayer* Layer = MakeLayer();
  AActor* Near = MakeMarked(Layer, FVector(0, 10, 0), 0);
  AActor* Far = MakeMarked(Layer, FVector(0, 90, 0), 0);
  Layer->Update(0.f);
  Layer->SetHighlight(Far);
  EXPECT_NEAR(MarkerOf(Layer, Near)->Icon->GetAlpha(), 0.3f, 1e-6f);
  EXPECT_EQ(MarkerOf(Layer, Far)->Icon->GetAlpha(), 1.f);
  Layer->SetHighlight(nullptr);
  EXPECT_EQ(MarkerOf(Layer, Near)->Icon->GetAlpha(), 1.f);

  TArray<FMapMarker> Picked;
  // The threshold is a squared distance. Near lies at 10, so 100 is within 900 and is also its
  // PickDistance; Far lies at 90, and 8100 is too much.
  Layer->PickMarkers(30.f * 30.f, Picked, FVector2D(0, 0));
  ASSERT_EQ(Picked.Num(), 1);
  EXPECT_EQ(Picked(0).Actor, Near);
  EXPECT_NEAR(Picked(0).PickDistance, 100.f, 1e-3f);
  // Emptied so that the next count shows only what the next call adds.
  Picked.Empty();
  Layer->PickMarkers(0.f, Picked, FVector2D(0, 0));
  EXPECT_EQ(Picked.Num(), 0) << "no threshold";
  Layer->bPickable = 0;
  // The threshold would take in both markers, so the empty result is due to bPickable alone.
  Layer->PickMarkers(1e6f, Picked, FVector2D(0, 0));
  EXPECT_EQ(Picked.Num(), 0);
}

TEST_F(MapLayersTest, AnObjectivesHighlightLightsItsTargetsAndTheTrackedOnesCarryTheMark) {
  UGloamObjectiveManager* Manager = Game->mObjectiveManager;
  ASSERT_TRUE(Manager);
  auto* Layer = MakeLayer<UGloamUIObjectiveMapLayer>(GLOAMMAPLAYER_MainObjectives);
  auto* Target = MakeMarked<AGloamPointOfInterest>(Layer, FVector(0, 40, 0), 0);
  auto* Other = MakeMarked<AGloamPointOfInterest>(Layer, FVector(0, -40, 0), 0);
  auto* Mission = ConstructObject<UGloamMissionData>(Level->GetPackage(), FName(TEXT("Mission")));
  auto* Goal = ConstructObject<UGloamObjectiveGoal>(Mission, FName(TEXT("Goal")));
  auto* Objective = ConstructObject<UGloamObjective>(Goal, FName(TEXT("Step")));
  // The objective is made a child of the goal before the goal is handed to the manager, and both
  // are activated before the objective becomes the current one.
  Goal->mChildren.AddItem(Objective);
  Manager->AddObjective(Goal, FALSE);
  Goal->SetState(GLOAMOBJ_Active, FALSE);
  Objective->SetState(GLOAMOBJ_Active, FALSE);
  // This ties the objective to Target. Other is on the same layer without such a tie, so it shows
  // what an unrelated marker looks like.
  Manager->AddObjectiveLocation(Objective, Target, FALSE);
  Manager->SetCurrentObjective(Objective, FALSE);
  Layer->Update(0.f);
  EXPECT_TRUE(MarkerOf(Layer, Target)->Icon->mTracked->GetVisible()) << "refreshed at the first update";
  EXPECT_FALSE(MarkerOf(Layer, Other)->Icon->mTracked->GetVisible());
  EXPECT_FALSE(Layer->bMarkersDirty);

  // The highlight is given as an objective here, not as an actor, so the layer has to find the
  // markers that belong to it.
  Layer->SetHighlight(Objective);
  EXPECT_EQ(MarkerOf(Layer, Target)->Icon->GetAlpha(), 1.f);
  EXPECT_NEAR(MarkerOf(Layer, Other)->Icon->GetAlpha(), 0.3f, 1e-6f);

  // Only the changes that can move a target in or out of the tracked objective refresh the marks,
  // and not for an optional objective.
  auto* Optional = ConstructObject<UGloamGloamingObjective>(Goal, FName(TEXT("Optional")));
  struct FCase {
    UObject* Changed;
    DWORD Mask;
    bool bDirty;
  } Cases[] = {{Objective, 1u << 8, true}, {Objective, 1u << 2, false}, {Optional, 1u << 8, false}};
  for (const FCase& Case : Cases) {
    // Cleared before each message, so a mark left by the case before cannot pass for this one's.
    Layer->bMarkersDirty = 0;
    // The message carries a pointer to the mask, so a local copy is made that lives until
    // OnMessage has returned.
    DWORD Mask = Case.Mask;
    const FBroadcastValue Values[2] = {FBroadcastValue::MakeObject(Case.Changed), FBroadcastValue::MakePointer(&Mask)};
    Layer->OnMessage(FBroadcastMessage{BROADCAST_ObjectiveSummary, 2, Values});
    EXPECT_EQ((bool)Layer->bMarkersDirty, Case.bDirty) << Case.Mask;
  }
  Manager->SetCurrentObjective(nullptr, FALSE);
  // Set by hand so that the refresh below does not depend on the manager's change having reached
  // this layer.
  Layer->bMarkersDirty = 1;
  Layer->Update(0.f);
  EXPECT_FALSE(MarkerOf(Layer, Target)->Icon->mTracked->GetVisible());
}

// A new viewer has to collect the markers that are already attached, since it was not there to see
// them attach. Both viewers are made directly, apart from the fixture's own, so only their
// construction is tested.
TEST_F(MapLayersTest, AViewerMadeAfterAMarkerAttachedRegistersIt) {
  auto* Actor = Level->Spawn<AGloamMiniMapActor>(FVector(0, 0, 0));
  auto* Placed = ConstructObject<UGloamUIMapActorComponent>(Actor);
  Actor->AttachComponent(Placed);
  auto* Later = ConstructObject<UGloamMapViewer>(Game);
  EXPECT_TRUE(Later->mMarkers.ContainsItem(Placed));
  // The first viewer is not asked again. A second one made after the detach shows that the
  // component is no longer offered to new viewers.
  Actor->DetachComponent(Placed);
  auto* AfterDetach = ConstructObject<UGloamMapViewer>(Game);
  EXPECT_FALSE(AfterDetach->mMarkers.ContainsItem(Placed));
}

// The lookup is static and needs no world. Kinds -1 and 12 lie on either side of the named ones,
// 12 directly after the last one checked, and both fall back to the generic symbol that kind 0
// also has.
TEST(MapLayerSymbolsTest, EachKindHasItsSymbolAndAnyOtherTheGenericOne) {
  const std::pair<INT, const TCHAR*> Cases[] = {{0, TEXT("GenericMapIcon")},  {1, TEXT("GloamStationIcon")}, {5, TEXT("ObjectiveIcon")},
                                                {7, TEXT("JobObjectiveIcon")}, {11, TEXT("HollowdameIcon")},  {12, TEXT("GenericMapIcon")},
                                                {-1, TEXT("GenericMapIcon")}};
  for (const auto& [Kind, Symbol] : Cases) EXPECT_EQ(UGloamUIMapLayer::GetMapIconSymbol(Kind), FString(Symbol)) << Kind;
}

}  // namespace MapLayers
