// What designers see of waypoints, rooms, indoor volumes and light radii: the lines, points and
// meshes the proxies hand the renderer, in the editor and in the game.
#include "GSOPointLightSource.h"
#include "GloamDrawLightGameplayRadiusComponent.h"
#include "GloamGameVolumes.h"
#include "GloamIndoorBrushComponent.h"
#include "GloamKynapseRoom.h"
#include "GloamKynapseRoomRenderingComponent.h"
#include "GloamWaypointDialog.h"
#include "Data/GSOComponentDescriptor.h"
#include "Navigation/WaypointDialogAction.h"
#include "Navigation/WaypointFlowActions.h"
#include "Navigation/WaypointInteractActions.h"
#include "Navigation/WaypointPatrol.h"
#include "TestLevelBuilder.h"
#include "UnCoreGlobals.h"
#include "UnLightComponent.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "Waypoint.h"
#include "WaypointRenderingComponents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// A waypoint that shows sockets (the game's waypoints have none).
class AEditorDrawingTestSocketWaypoint : public AWaypoint {
  // The last argument names the package the class belongs to, the same name that SetUp registers
  // before any test spawns this waypoint.
  DECLARE_CLASS(AEditorDrawingTestSocketWaypoint, AWaypoint, 0, EditorDrawingTest)

public:
  TArray<UWaypointSocket*> mSockets;
  // INDEX_NONE stands for no selection; any other value is an index into mSockets.
  INT mSelected = INDEX_NONE;
  // The list is replaced on each call, but the selection is written only when a socket is chosen,
  // so otherwise the caller keeps the value it passed in.
  void GetSockets(TArray<UWaypointSocket*>& _OutSockets, FWaypointSocketSelection& _OutSelection) override {
    _OutSockets = mSockets;
    if (mSelected != INDEX_NONE) _OutSelection = FWaypointSocketSelection{this, mSelected};
  }
};
IMPLEMENT_CLASS(AEditorDrawingTestSocketWaypoint) {}

namespace {

// Keeps what proxies draw.
class FRecordingPDI : public FPrimitiveDrawInterface {
public:
  // Holds the arguments of one DrawLine call unchanged, so a test can tell lines apart by depth
  // priority as well as by colour.
  struct FLine {
    FVector Start;
    FVector End;
    FLinearColor Color;
    BYTE DepthPriority;
    FLOAT Thickness;
  };
  struct FPoint {
    FVector Position;
    FLinearColor Color;
    FLOAT Size;
  };
  std::vector<FLine> Lines;
  std::vector<FPoint> Points;
  std::vector<FMeshElement> Meshes;
  // The hit proxy each point was drawn under.
  std::vector<HHitProxy*> PointHitProxies;
  // A test must set this before drawing, because proxies can ask for it through IsHitTesting while
  // they draw.
  UBOOL bHitTesting = FALSE;
  // The proxy set last stays current for every later point until SetHitProxy is called again; null
  // means none was set.
  HHitProxy* Current = nullptr;

  UBOOL IsHitTesting() override { return bHitTesting; }
  void SetHitProxy(HHitProxy* _HitProxy) override { Current = _HitProxy; }
  // Keeps a copy of the element that outlives the draw call, but anything the element points to
  // isn't copied. Read plain values such as NumPrimitives from it afterwards.
  void DrawMesh(const FMeshElement& _Mesh) override { Meshes.push_back(_Mesh); }
  void DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color, BYTE _DPG, FLOAT _Thickness) override {
    Lines.push_back({_Start, _End, _Color, _DPG, _Thickness});
  }
  // Both vectors grow together, so PointHitProxies[i] belongs to Points[i]. The depth priority is
  // dropped.
  void DrawPoint(const FVector& _Position, const FLinearColor& _Color, FLOAT _Size, BYTE) override {
    Points.push_back({_Position, _Color, _Size});
    PointHitProxies.push_back(Current);
  }
};

// Shared fixture: a small built level to spawn actors in, plus helpers that turn a waypoint or a
// proxy into plain lists of what it draws. Tests may change GIsEditor freely, since TearDown puts
// it back.
class EditorDrawingTest : public testing::Test {
protected:
  void SetUp() override {
    // Googletest makes a new fixture and calls SetUp for each test, while the package registration
    // outlives them, so only the first test in the process registers it.
    if (!UObject::IsNativePackageRegistered(TEXT("EditorDrawingTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("EditorDrawingTest"),
                                           [](FNativePackageContents& P) { P.Class<AEditorDrawingTestSocketWaypoint>(); });
    }
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
  }
  void TearDown() override { GIsEditor = bWasEditor; }

  template <class T> T* Make() { return ConstructObject<T>(Level.GetPackage()); }
  // Fills both ends' lists for one direction only. A two-way link takes a second call with the
  // arguments swapped.
  static void Link(AWaypoint* _A, AWaypoint* _B) {
    _A->AddNextWaypoint(_B);
    _B->AddPreviousWaypoint(_A);
  }
  // A null dialog is allowed and gives an action without a target, which the stacking test relies
  // on.
  UWaypointAction_Dialog* DialogTo(AWaypointDialog* _Dialog) {
    UWaypointAction_Dialog* Action = Make<UWaypointAction_Dialog>();
    Action->mDialog = _Dialog;
    return Action;
  }
  // Asks the line builder directly, with no component or proxy in between, so the result reflects
  // the waypoint as it is now and not lines cached earlier.
  static std::vector<FDebugRenderSceneProxy::FDebugLine> Lines(AWaypoint* _Waypoint) {
    TArray<FDebugRenderSceneProxy::FDebugLine> Built;
    BuildWaypointRenderingLines(_Waypoint, Built);
    return std::vector<FDebugRenderSceneProxy::FDebugLine>(Built.begin(), Built.end());
  }
  // Each call records into a new PDI, so counts from two draws never add up. The view is null, so
  // the proxies drawn here have to manage without one.
  static std::unique_ptr<FRecordingPDI> Draw(FPrimitiveSceneProxy* _Proxy, UINT _DPG = SDPG_World) {
    auto PDI = std::make_unique<FRecordingPDI>();
    _Proxy->DrawDynamicElements(PDI.get(), nullptr, _DPG);
    return PDI;
  }

  FTestLevelBuilder Level{TEXT("EditorDrawingMap")};
  // Taken when the fixture is constructed, before SetUp and the test body can change the global.
  const UBOOL bWasEditor = GIsEditor;
};

TEST_F(EditorDrawingTest, DialogueLinesStackAboveTheWaypointIncludingThoseOfIfBranches) {
  AWaypoint* Point = Level.Spawn<AWaypoint>(FVector(0.f, 0.f, 100.f));
  AWaypointDialog* Dialogs[3] = {Level.Spawn<AWaypointDialog>(FVector(300.f, 0.f, 100.f)),
                                 Level.Spawn<AWaypointDialog>(FVector(0.f, 300.f, 100.f)),
                                 Level.Spawn<AWaypointDialog>(FVector(-300.f, 0.f, 100.f))};
  Point->mActions.AddItem(DialogTo(Dialogs[0]));
  // An action without a dialog draws nothing and takes up no place in the stack: the lines after
  // it still start at 130 and 160.
  Point->mActions.AddItem(DialogTo(nullptr));
  UWaypointAction_If* If = Make<UWaypointAction_If>();
  // The else branch is filled first on purpose. The expected order is still then before else,
  // which shows that the order comes from the walk over the branches and not from when they were
  // filled.
  If->mElseActions.AddItem(DialogTo(Dialogs[2]));
  If->mThenActions.AddItem(DialogTo(Dialogs[1]));
  Point->mActions.AddItem(If);

  const auto Drawn = Lines(Point);
  ASSERT_EQ(Drawn.size(), 3u);
  for (INT Index = 0; Index < 3; ++Index) {
    // Each line starts 30 above the one before: 100, 130 and 160 for the three dialogs.
    EXPECT_EQ(Drawn[Index].Start, FVector(0.f, 0.f, 100.f + 30.f * Index)) << Index;
    EXPECT_EQ(Drawn[Index].End, Dialogs[Index]->Location) << Index;
    EXPECT_EQ(Drawn[Index].Color, FColor(200, 200, 255, 255));
    EXPECT_EQ(Drawn[Index].Thickness, 2.f);
  }
  // The bounds hold the highest stacked start.
  UWaypointRenderingComponent* Renderer = Cast<UWaypointRenderingComponent>(Point->mPathRenderer);
  ASSERT_TRUE(Renderer);
  Renderer->UpdateBounds();
  // The top must reach at least 195, which leaves 35 above the highest start at 160.
  EXPECT_GE(Renderer->Bounds.Origin.Z + Renderer->Bounds.BoxExtent.Z, 100.f + 55.f + 40.f);
}

TEST_F(EditorDrawingTest, OneWayLinksMeetHalfWayAndTwoWayLinksAreSingleArrows) {
  AWaypoint* A = Level.Spawn<AWaypoint>(FVector(0.f, 0.f, 100.f));
  AWaypoint* B = Level.Spawn<AWaypoint>(FVector(400.f, 0.f, 100.f));
  // The colour is stored with alpha 0, yet the lines are expected with alpha 255: the link colour
  // supplies only red, green and blue.
  A->mColorLink = (INT)FColor(10, 200, 30, 0).DWColor();
  Link(A, B);
  auto Drawn = Lines(A);
  // A one-way link from x 0 to x 400 is split at its midpoint, x 200, into two arrows that both
  // point towards B.
  ASSERT_EQ(Drawn.size(), 2u);
  EXPECT_EQ(Drawn[0].Start, A->Location);
  EXPECT_EQ(Drawn[0].End, FVector(200.f, 0.f, 100.f));
  EXPECT_EQ(Drawn[1].Start, FVector(200.f, 0.f, 100.f));
  EXPECT_EQ(Drawn[1].End, B->Location);
  for (const auto& Line : Drawn) {
    EXPECT_EQ(Line.ArrowSize, 8.f);
    EXPECT_EQ(Line.Color, FColor(10, 200, 30, 255));
  }

  // The return link makes the pair two-way. Each waypoint now draws one unbroken arrow to the
  // other, so A has one line where it had two.
  Link(B, A);
  Drawn = Lines(A);
  ASSERT_EQ(Drawn.size(), 1u);
  EXPECT_EQ(Drawn[0].End, B->Location);
  ASSERT_EQ(Lines(B).size(), 1u);
}

TEST_F(EditorDrawingTest, ThePatrolsFirstWaypointDrawsItsRouteAsArcs) {
  AWaypoint* A = Level.Spawn<AWaypoint>(FVector(0.f, 0.f, 100.f));
  AWaypoint* B = Level.Spawn<AWaypoint>(FVector(1000.f, 0.f, 100.f));
  AWaypointPatrol* Patrol = Level.Spawn<AWaypointPatrol>(FVector(0.f, 500.f, 100.f));
  // The order of this list decides who draws the route: A comes first. Both waypoints also carry a
  // join action that refers back to the patrol.
  Patrol->Waypoints = {A, B};
  for (AWaypoint* Point : {A, B}) {
    UWaypointAction_JoinPatrol* Join = Make<UWaypointAction_JoinPatrol>();
    Join->mPatrol = Patrol;
    Point->mActions.AddItem(Join);
  }
  const auto Drawn = Lines(A);
  ASSERT_EQ(Drawn.size(), 7u);
  // Index 0 is the line to the patrol itself, so the pieces of the arc start at index 1.
  EXPECT_EQ(Drawn[0].End, Patrol->Location);
  EXPECT_EQ(Drawn[0].Color, FColor(255, 200, 100, 255));
  // Every second tenth of the way, lifted by a half sine of 50.
  EXPECT_EQ(Drawn[1].Start, A->Location);
  // The third piece ends at five tenths of the 1000 units, x 500, where the half sine peaks: 100 +
  // 50 * sin(90 degrees) = 150.
  EXPECT_NEAR(Drawn[3].End.X, 500.f, 1e-3f);
  EXPECT_NEAR(Drawn[3].End.Z, 150.f, 1e-3f);
  // The second piece starts at two tenths, x 200, because the tenth from 100 to 200 is left as a
  // gap.
  EXPECT_NEAR(Drawn[2].Start.X, 200.f, 1e-3f);
  // Only the list's first waypoint draws the route.
  EXPECT_EQ(Lines(B).size(), 1u);
}

TEST_F(EditorDrawingTest, TheProxyRebuildsOnlyInTheEditorAndOnlyWhenMarkedDirty) {
  AWaypoint* A = Level.Spawn<AWaypoint>(FVector(0.f, 0.f, 100.f));
  AWaypoint* B = Level.Spawn<AWaypoint>(FVector(400.f, 0.f, 100.f));
  Link(A, B);
  // Linked both ways so that A's first line runs all the way to B; its end would then show if B's
  // move were picked up.
  Link(B, A);
  UWaypointRenderingComponent* Renderer = Cast<UWaypointRenderingComponent>(A->mPathRenderer);
  ASSERT_TRUE(Renderer);
  std::unique_ptr<FPrimitiveSceneProxy> Proxy(Renderer->CreateSceneProxy());

  // The flag is read when the proxy draws, so one proxy can be tested in both modes without being
  // created again.
  GIsEditor = FALSE;
  EXPECT_TRUE(Draw(Proxy.get())->Lines.empty());

  GIsEditor = TRUE;
  const auto First = Draw(Proxy.get());
  ASSERT_FALSE(First->Lines.empty());
  // Drawing in the editor rebuilds the lines and clears the component's dirty flag.
  EXPECT_FALSE(Renderer->mbRebuildLines);
  // Moved without telling the renderer: the cached lines stay.
  B->Location = FVector(0.f, 400.f, 100.f);
  EXPECT_EQ(Draw(Proxy.get())->Lines.front().End, First->Lines.front().End);
  // Going through the setter marks the lines dirty; writing Location directly above did not. The
  // next draw therefore shows the new colour, again with full alpha.
  A->SetColorLink((INT)FColor(255, 0, 0, 0).DWColor());
  const auto Rebuilt = Draw(Proxy.get());
  EXPECT_EQ(Rebuilt->Lines.front().Color, FLinearColor(FColor(255, 0, 0, 255)));
}

TEST_F(EditorDrawingTest, InteractionLinesGoToEverySmartObjectInTheEditorOnly) {
  AWaypoint* Point = Level.Spawn<AWaypoint>(FVector(0.f, 0.f, 100.f));
  AGloamSmartObject* Bench = Level.Spawn<AGloamSmartObject>(FVector(200.f, 50.f, 100.f));
  UWaypointAction_Interact* Interact = Make<UWaypointAction_Interact>();
  Interact->mSmartObject = Bench;
  Point->mActions.AddItem(Interact);
  // An interaction without a smart object adds no line, so the editor proxy below holds one line
  // for two actions.
  Point->mActions.AddItem(Make<UWaypointAction_Interact>());
  UWaypointInteractionRenderingComponent* Renderer = nullptr;
  for (UActorComponent* Component : Point->Components) {
    if (auto* Found = Cast<UWaypointInteractionRenderingComponent>(Component)) Renderer = Found;
  }
  ASSERT_TRUE(Renderer);

  // Here the lines are settled when the proxy is created, so GIsEditor has to be set before
  // CreateSceneProxy and a second proxy is needed for the editor case.
  GIsEditor = FALSE;
  std::unique_ptr<FWaypointLinesSceneProxy> InGame(static_cast<FWaypointLinesSceneProxy*>(Renderer->CreateSceneProxy()));
  EXPECT_EQ(InGame->Lines.Num(), 0);

  GIsEditor = TRUE;
  std::unique_ptr<FWaypointLinesSceneProxy> Proxy(static_cast<FWaypointLinesSceneProxy*>(Renderer->CreateSceneProxy()));
  ASSERT_EQ(Proxy->Lines.Num(), 1);
  EXPECT_EQ(Proxy->Lines(0).End, Bench->Location);
  EXPECT_EQ(Proxy->Lines(0).Color, FColor(255, 255, 255, 255));
  EXPECT_EQ(Proxy->Lines(0).Thickness, 1.f);
  EXPECT_EQ(Proxy->Lines(0).ArrowSize, 8.f);
  // Drawn as an arrow: the shaft and four barbs.
  EXPECT_EQ(Draw(Proxy.get())->Lines.size(), 5u);
}

TEST_F(EditorDrawingTest, SocketsDrawTheirLinksPointsNamesAndHitProxies) {
  GIsEditor = TRUE;
  auto* Point = Level.Spawn<AEditorDrawingTestSocketWaypoint>(FVector(100.f, 0.f, 100.f));
  UWaypointSocket* AtOwner = Make<UWaypointSocket>();
  UWaypointSocket* Aside = Make<UWaypointSocket>();
  Aside->mLocalPosition = FVector(0.f, 50.f, 0.f);
  Aside->mSocketName = FName(TEXT("Lean"));
  Point->mSockets = {AtOwner, Aside};
  Point->mSelected = 1;

  // This component is made by hand and isn't in the waypoint's component list, so its owner has to
  // be set before the bounds are updated.
  USocketWaypointRenderingComponent* Renderer = Make<USocketWaypointRenderingComponent>();
  Renderer->Owner = Point;
  Renderer->UpdateBounds();
  // The sockets lie at y 0 and y 50 in the world, so the centre of the bounds is at y 25.
  EXPECT_EQ(Renderer->Bounds.Origin, FVector(100.f, 25.f, 100.f));

  std::unique_ptr<FSocketWaypointRenderingSceneProxy> Proxy(
      static_cast<FSocketWaypointRenderingSceneProxy*>(Renderer->CreateSceneProxy()));
  TArray<HHitProxy*> HitProxies;
  // One hit proxy is made for each socket, in socket order, and each carries its index, so a click
  // can be traced back to the socket.
  Proxy->CreateHitProxies(Renderer, HitProxies);
  ASSERT_EQ(HitProxies.Num(), 2);
  EXPECT_STREQ(HitProxies(1)->GetTypeName(), TEXT("HTrackSocketProxy"));
  EXPECT_EQ(static_cast<HTrackSocketProxy*>(HitProxies(1))->mSocketIndex, 1);

  // The Draw helper isn't used because hit testing has to be switched on before the proxy draws.
  auto PDI = std::make_unique<FRecordingPDI>();
  PDI->bHitTesting = TRUE;
  Proxy->DrawDynamicElements(PDI.get(), nullptr, SDPG_World);
  // The socket at the owner has no link line: one link, two direction lines.
  ASSERT_EQ(PDI->Lines.size(), 3u);
  // The link is found by its depth priority, so the test doesn't depend on where it falls among
  // the direction lines.
  const auto Link = std::find_if(PDI->Lines.begin(), PDI->Lines.end(), [](const FRecordingPDI::FLine& _Line) { return _Line.DepthPriority == 2; });
  ASSERT_NE(Link, PDI->Lines.end());
  EXPECT_EQ(Link->End, FVector(100.f, 50.f, 100.f));
  EXPECT_EQ(Link->Color, FLinearColor(FColor(220, 0, 220, 255)));
  EXPECT_EQ(Link->Thickness, 8.f);
  ASSERT_EQ(PDI->Points.size(), 2u);
  // Socket 0 isn't selected and gets the grey point; socket 1 is selected, and its point and its
  // link share one colour.
  EXPECT_EQ(PDI->Points[0].Color, FLinearColor(FColor(220, 220, 220, 255)));
  EXPECT_EQ(PDI->Points[1].Color, FLinearColor(FColor(220, 0, 220, 255)));
  EXPECT_EQ(PDI->Points[1].Size, 15.f);
  EXPECT_EQ(PDI->PointHitProxies[0], HitProxies(0));
  EXPECT_EQ(PDI->PointHitProxies[1], HitProxies(1));
  // A socket facing +X: its direction line runs 30 units along it.
  EXPECT_EQ(PDI->Lines[0].End - PDI->Lines[0].Start, FVector(30.f, 0.f, 0.f));
  EXPECT_EQ(PDI->Lines[0].DepthPriority, 0);
  // The socket at the owner was given no name and so adds no text, which leaves the text of the
  // named one at index 0.
  ASSERT_EQ(Proxy->mTexts.Num(), 1);
  EXPECT_EQ(Proxy->mTexts(0).Text, FString(TEXT("Lean")));
  EXPECT_EQ(Proxy->mTexts(0).Color, FColor(255, 255, 128, 255));
}

TEST_F(EditorDrawingTest, ARoomComponentOffARoomHasZeroBoundsAndDrawsNothing) {
  AWaypoint* NotARoom = Level.Spawn<AWaypoint>(FVector(300.f, 300.f, 100.f));
  UGloamKynapseRoomRenderingComponent* Renderer = Make<UGloamKynapseRoomRenderingComponent>();
  Renderer->Owner = NotARoom;
  Renderer->UpdateBounds();
  EXPECT_EQ(Renderer->Bounds.Origin, FVector());
  EXPECT_EQ(Renderer->Bounds.SphereRadius, 0.f);
  std::unique_ptr<FGloamKynapseRoomRenderingSceneProxy> Proxy(
      static_cast<FGloamKynapseRoomRenderingSceneProxy*>(Renderer->CreateSceneProxy()));
  // The line is added by hand so that the empty result below comes from the owner not being a
  // room, and not from having nothing to draw.
  Proxy->Lines.AddItem(FDebugRenderSceneProxy::FDebugLine{FVector(), FVector(1.f, 0.f, 0.f), FColor(255, 0, 0, 255)});
  EXPECT_TRUE(Draw(Proxy.get())->Lines.empty());
  EXPECT_FALSE(Proxy->GetViewRelevance(nullptr).bDynamicRelevance);

  AGloamKynapseRoom* Room = Level.Spawn<AGloamKynapseRoom>(FVector(50.f, 60.f, 70.f));
  // Only the owner changes. The proxy made earlier starts drawing its line, so the owner is looked
  // up at draw time and not fixed at creation.
  Renderer->Owner = Room;
  Renderer->UpdateBounds();
  EXPECT_EQ(Renderer->Bounds.Origin, FVector(50.f, 60.f, 70.f));
  EXPECT_EQ(Draw(Proxy.get())->Lines.size(), 1u);
}

TEST_F(EditorDrawingTest, IndoorBrushesDrawInGameOnlyWhenTheirVolumeAsks) {
  GIsEditor = FALSE;
  AGloamIndoorVolume* Indoor = Level.Spawn<AGloamIndoorVolume>(FVector(0.f, 0.f, 100.f));
  UGloamIndoorBrushComponent* Brush = Cast<UGloamIndoorBrushComponent>(Indoor->BrushComponent);
  ASSERT_TRUE(Brush);
  // The box is relative to the volume, which stands at z 100, so in the world it spans z 50 to 150
  // and x and y from -50 to 50.
  Brush->SetBox(FBox(FVector(-50.f, -50.f, -50.f), FVector(50.f, 50.f, 50.f)));
  // Some other flag is set first, to show that having flags isn't enough: without the draw flag no
  // proxy is created in the game.
  Indoor->mIndoorFlags = AGloamIndoorVolume::INDOORFLAG_SwitchOutdoorEffects;
  EXPECT_EQ(Brush->CreateSceneProxy(), nullptr);

  Indoor->mIndoorFlags |= AGloamIndoorVolume::INDOORFLAG_DrawInGame;
  std::unique_ptr<FGloamIndoorBrushSceneProxy> Proxy(static_cast<FGloamIndoorBrushSceneProxy*>(Brush->CreateSceneProxy()));
  ASSERT_TRUE(Proxy);
  const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(nullptr);
  EXPECT_TRUE(Relevance.bDynamicRelevance);
  EXPECT_TRUE(Relevance.bOpaqueRelevance);
  const auto PDI = Draw(Proxy.get());
  // Six square faces, two triangles each; no wire brush in the game.
  ASSERT_EQ(PDI->Meshes.size(), 1u);
  EXPECT_EQ(PDI->Meshes[0].NumPrimitives, 12u);
  EXPECT_TRUE(PDI->Lines.empty());
  // The query takes world positions: z 120 lies within 50 to 150, while x 80 in the next check is
  // beyond the side at 50.
  EXPECT_TRUE(Proxy->PointQuery(FVector(10.f, 10.f, 120.f)));
  EXPECT_FALSE(Proxy->PointQuery(FVector(80.f, 0.f, 100.f)));

  GIsEditor = TRUE;
  // The same proxy adds the wire brush once the editor flag is on: six faces with four edges each
  // make 24 lines.
  EXPECT_EQ(Draw(Proxy.get())->Lines.size(), 24u);
}

// The light's gameplay radius against its own: a light whose exposed light reaches 100 and whose
// override says _Radius.
class EditorDrawingLightTest : public EditorDrawingTest {
protected:
  // Sets the override and the exposed light before calling UpdateBounds, which works out
  // SphereRadius and the mismatch flag from them. A test that changes either one later must update
  // the bounds again.
  UGloamDrawLightGameplayRadiusComponent* LightWithRadius(WORD _Radius) {
    AGSOPointLightSource* Light = Level.Spawn<AGSOPointLightSource>(FVector(0.f, 0.f, 200.f));
    Light->mRadiusOverride = _Radius;
    UGSOComponentLightExposedDescriptor* Exposed = Make<UGSOComponentLightExposedDescriptor>();
    UPointLightComponent* Template = Make<UPointLightComponent>();
    Template->Radius = 100.f;
    Exposed->mComponentTemplate = Template;
    Light->mExposedDescriptorList.AddItem(Exposed);
    for (UActorComponent* Component : Light->Components) {
      if (auto* Found = Cast<UGloamDrawLightGameplayRadiusComponent>(Component)) {
        Found->UpdateBounds();
        return Found;
      }
    }
    // Googletest's fatal assertions need a function that returns void, so the failure is added
    // without stopping and null is returned.
    ADD_FAILURE() << "no gameplay radius component";
    return nullptr;
  }
  void TearDown() override {
    // The recorded mismatches are static and would otherwise carry over from one test to the next.
    UGloamSmartObjectPointLightComponent::ClearRecordedLightRadiusMismatches();
    EditorDrawingTest::TearDown();
  }
  struct FDrawn {
    size_t Lines = 0;
    // Holds the start point of the first line drawn; it keeps its default when nothing was drawn.
    FVector FirstEnd;
    FLinearColor Color;
    std::vector<FMeshElement> Meshes;
  };
  FDrawn DrawLight(UGloamDrawLightGameplayRadiusComponent* _Component, UBOOL _bSelected) {
    // Selection is set before the proxy exists, so the result is the same whether the proxy reads
    // it at creation or while drawing.
    _Component->Owner->bSelected = _bSelected;
    std::unique_ptr<FPrimitiveSceneProxy> Proxy(_Component->CreateSceneProxy());
    const auto PDI = Draw(Proxy.get());
    FDrawn Drawn;
    Drawn.Lines = PDI->Lines.size();
    if (!PDI->Lines.empty()) {
      Drawn.FirstEnd = PDI->Lines.front().Start;
      Drawn.Color = PDI->Lines.front().Color;
    }
    Drawn.Meshes = PDI->Meshes;
    return Drawn;
  }
};

TEST_F(EditorDrawingLightTest, SelectionAndMismatchDecideRadiusAndColour) {
  const FLinearColor Orange(FColor(255, 128, 64, 255));
  // An override of 150 against a light that reaches 100 doesn't count as a mismatch, but 500
  // further down does.
  UGloamDrawLightGameplayRadiusComponent* Matching = LightWithRadius(150);
  EXPECT_EQ(Matching->SphereRadius, 150.f);
  EXPECT_FALSE(Matching->LightRadiusFlags & UGloamDrawLightGameplayRadiusComponent::LIGHTRADIUS_Mismatch);
  Matching->SphereSides = 8;
  FDrawn Drawn = DrawLight(Matching, TRUE);
  // The wire sphere is three circles, each with as many segments as SphereSides: 3 * 8 = 24.
  EXPECT_EQ(Drawn.Lines, 3u * 8u);
  EXPECT_EQ(Drawn.FirstEnd, FVector(150.f, 0.f, 200.f));
  EXPECT_EQ(Drawn.Color, FLinearColor(Matching->SphereColor));
  // A light whose radii agree draws nothing unless it is selected.
  EXPECT_EQ(DrawLight(Matching, FALSE).Lines, 0u);

  UGloamDrawLightGameplayRadiusComponent* Far = LightWithRadius(500);
  EXPECT_TRUE(Far->LightRadiusFlags & UGloamDrawLightGameplayRadiusComponent::LIGHTRADIUS_Mismatch);
  Far->SphereSides = 8;
  Drawn = DrawLight(Far, TRUE);
  EXPECT_EQ(Drawn.FirstEnd, FVector(500.f, 0.f, 200.f));
  EXPECT_EQ(Drawn.Color, Orange);
  // A mismatch stays visible without selection, but the sphere then shows the light's own reach of
  // 100 and not the gameplay radius of 500. The warning colour is the same in both cases.
  Drawn = DrawLight(Far, FALSE);
  EXPECT_EQ(Drawn.Lines, 3u * 8u);
  EXPECT_EQ(Drawn.FirstEnd, FVector(100.f, 0.f, 200.f));
  EXPECT_EQ(Drawn.Color, Orange);

  // Off a smart object the last radius stays.
  UGloamDrawLightGameplayRadiusComponent* Loose = Make<UGloamDrawLightGameplayRadiusComponent>();
  Loose->Owner = Level.Spawn<AWaypoint>(FVector());
  Loose->SphereRadius = 321.f;
  Loose->UpdateBounds();
  EXPECT_EQ(Loose->SphereRadius, 321.f);
}

TEST_F(EditorDrawingLightTest, TheLitSphereNeedsAMaterialAndHasHalfAsManyRings) {
  UGloamDrawLightGameplayRadiusComponent* Light = LightWithRadius(150);
  // An odd number of sides shows the rounding: 7 / 2 gives 3 rings.
  Light->SphereSides = 7;
  Light->bDrawLitSphere = 1;
  // The flag alone isn't enough; without a material no mesh is handed over.
  EXPECT_TRUE(DrawLight(Light, TRUE).Meshes.empty());
  Light->SphereMaterial = Make<UMaterial>();
  const FDrawn Drawn = DrawLight(Light, TRUE);
  ASSERT_EQ(Drawn.Meshes.size(), 1u);
  // 7 sides by 3 rings, two triangles a quad.
  EXPECT_EQ(Drawn.Meshes[0].NumPrimitives, 7u * 3u * 2u);
  // The lit sphere is drawn along with the wire circles and doesn't replace them.
  EXPECT_EQ(Drawn.Lines, 3u * 7u);
}

}  // namespace
