// Dialogue markers: their slots' world transforms, the bounds round them and what designers see of
// them (a sphere and a facing arrow per slot), on a small level and on the built-in map.
#include "GameContent.h"
#include "GloamAIDialogue.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnPackage.h"
#include "UnWorld.h"
#include "WorldLifeTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

// The tests add slots to a marker, let its component's proxy draw into this recorder, and then
// count and measure the lines it kept. Colour tells a slot's sphere from its arrow, so no renderer
// is needed. Bounds take a separate path: the tests call UpdateBounds on the component and read
// the result. The last test runs on the built-in map's level instead and looks only at the slots'
// transforms.
class FSlotPDI : public FPrimitiveDrawInterface {
public:
  struct FLine {
    FVector Start;
    FVector End;
    FLinearColor Color;
    BYTE Group;
  };
  std::vector<FLine> Lines;
  // Meshes are dropped, so a shape drawn as a mesh would be missing from the line counts.
  void DrawMesh(const FMeshElement&) override {}
  void DrawLine(const FVector& _Start, const FVector& _End, const FLinearColor& _Color, BYTE _Group, FLOAT) override {
    Lines.push_back({_Start, _End, _Color, _Group});
  }
  // The colour is converted the same way for each line and compared exactly, so a tinted or scaled
  // line is left out. Drawing order is kept, and the arrow test relies on that when it takes the
  // first line as the shaft.
  std::vector<FLine> OfColor(const FColor& _Color) const {
    std::vector<FLine> Found;
    for (const FLine& Line : Lines) {
      if (Line.Color == FLinearColor(_Color)) Found.push_back(Line);
    }
    return Found;
  }
};

// With the arrow's 5 lines a slot comes to 108 + 5 = 113 lines, and two slots to 226.
constexpr INT SphereLines = 3 * 36;
// The shaft and four barbs.
constexpr INT ArrowLines = 5;

class GloamAIDialogueTest : public FWorldLifeTest {
protected:
  // Yaw is in engine rotation units, 65536 to a full turn: 16384 is a quarter turn and 32768 a
  // half.
  AGloamAIDialogue* SpawnDialogue(const FVector& _Location, INT _Yaw = 0) {
    auto* Dialogue = Level->Spawn<AGloamAIDialogue>(_Location, FRotator(0, _Yaw, 0));
    EXPECT_TRUE(Dialogue && Dialogue->mRenderingComponent);
    return Dialogue;
  }
  // Location and yaw are relative to the marker, not to the world.
  static void AddSlot(AGloamAIDialogue* _Dialogue, const FVector& _Location, INT _Yaw) {
    FGloamAIDialogueSlot Slot;
    Slot.Location = _Location;
    Slot.Rotation = FRotator(0, _Yaw, 0);
    _Dialogue->ParticipantSlots.AddItem(Slot);
  }
  // A new proxy is made at each call, after the slots are in place, so the result does not depend
  // on whether a proxy copies the slots or reads them live. The caller owns what CreateSceneProxy
  // returns, hence the unique_ptr.
  static std::unique_ptr<FSlotPDI> Draw(AGloamAIDialogue* _Dialogue) {
    auto PDI = std::make_unique<FSlotPDI>();
    std::unique_ptr<FPrimitiveSceneProxy> Proxy(_Dialogue->mRenderingComponent->CreateSceneProxy());
    Proxy->DrawDynamicElements(PDI.get(), nullptr, SDPG_World);
    return PDI;
  }
};

TEST_F(GloamAIDialogueTest, WithoutSlotsTheBoundsAreFiftyRoundTheMarkerAndNothingIsDrawn) {
  AGloamAIDialogue* Dialogue = SpawnDialogue(FVector(100.f, -40.f, 60.f), 16384);
  Dialogue->mRenderingComponent->UpdateBounds();
  const FBoxSphereBounds Bounds = Dialogue->mRenderingComponent->Bounds;
  EXPECT_EQ(Bounds.Origin, FVector(100.f, -40.f, 60.f));
  EXPECT_EQ(Bounds.BoxExtent, FVector(50.f, 50.f, 50.f));
  // The half diagonal of the box: 50 * sqrt(3) = 86.6025.
  EXPECT_NEAR(Bounds.SphereRadius, 86.6025f, 1e-3f);
  EXPECT_TRUE(Draw(Dialogue)->Lines.empty());

  // A component made on its own has no marker, so its bounds collapse to nothing at the origin
  // instead of getting the 50 margin.
  auto* Loose = ConstructObject<UGloamAIDialogueRenderingComponent>(Level->GetPackage());
  Loose->UpdateBounds();
  EXPECT_EQ(Loose->Bounds.BoxExtent, FVector());
  EXPECT_EQ(Loose->Bounds.Origin, FVector());
  EXPECT_EQ(Loose->Bounds.SphereRadius, 0.f);
}

// A slot yawed a quarter turn on a marker yawed a quarter turn faces back along the marker's
// unrotated forward; its position turns with the marker.
TEST_F(GloamAIDialogueTest, ASlotsSphereAndArrowSitAtItsWorldTransform) {
  AGloamAIDialogue* Dialogue = SpawnDialogue(FVector(100.f, 0.f, 0.f), 16384);
  AddSlot(Dialogue, FVector(200.f, 0.f, 0.f), 16384);

  const FMatrix SlotToWorld = Dialogue->GetSlotWorldTransform(0);
  // The quarter turn takes the slot's (200, 0, 0) to (0, 200, 0), and the marker's position makes
  // it (100, 200, 0).
  EXPECT_NEAR(SlotToWorld.GetOrigin().X, 100.f, 1e-3f);
  EXPECT_NEAR(SlotToWorld.GetOrigin().Y, 200.f, 1e-3f);
  EXPECT_EQ(Dialogue->GetSlotWorldTransform(5).GetOrigin(), Dialogue->Location) << "no such slot: the marker's own";

  std::unique_ptr<FSlotPDI> PDI = Draw(Dialogue);
  // The total is checked before the lines are split by colour, so a stray line in a third colour
  // fails here.
  EXPECT_EQ((INT)PDI->Lines.size(), SphereLines + ArrowLines);
  for (const FSlotPDI::FLine& Line : PDI->Lines) EXPECT_EQ(Line.Group, SDPG_World);

  const std::vector<FSlotPDI::FLine> Sphere = PDI->OfColor(AIDialogueSlotColor);
  ASSERT_EQ((INT)Sphere.size(), SphereLines);
  for (const FSlotPDI::FLine& Line : Sphere) {
    EXPECT_NEAR((Line.Start - SlotToWorld.GetOrigin()).Size(), 100.f, 1e-2f);
  }

  const std::vector<FSlotPDI::FLine> Arrow = PDI->OfColor(AIDialogueArrowColor);
  ASSERT_EQ((INT)Arrow.size(), ArrowLines);
  // The shaft runs from the tip back to the slot.
  const FVector Shaft = Arrow[0].Start - Arrow[0].End;
  EXPECT_NEAR(Arrow[0].End.X, 100.f, 1e-3f);
  EXPECT_NEAR(Arrow[0].End.Y, 200.f, 1e-3f);
  EXPECT_NEAR(Shaft.Size(), 120.00001f, 1e-3f);
  const FVector Facing = Shaft / Shaft.Size();
  EXPECT_NEAR(Facing.X, -1.f, 1e-4f) << "half a turn from the marker's unrotated forward (+X)";
  EXPECT_NEAR(Facing.Y, 0.f, 1e-4f);
  // Each barb ends 10 back from the tip and 10 off the shaft.
  for (size_t i = 1; i < Arrow.size(); ++i) {
    const FVector Barb = Arrow[i].End - Arrow[i].Start;
    // The dot product gives the part of the barb along the shaft. Taking that part away leaves the
    // sideways offset, which the next check measures.
    EXPECT_NEAR(Barb | Facing, -10.f, 1e-3f);
    EXPECT_NEAR((Barb - Facing * (Barb | Facing)).Size(), 10.f, 1e-3f);
  }
}

TEST_F(GloamAIDialogueTest, TheBoundsCoverEverySlotWithFiftyToSpare) {
  AGloamAIDialogue* Dialogue = SpawnDialogue(FVector(0.f, 0.f, 0.f));
  AddSlot(Dialogue, FVector(300.f, 0.f, 0.f), 0);
  AddSlot(Dialogue, FVector(-100.f, 200.f, 40.f), 32768);
  Dialogue->mRenderingComponent->UpdateBounds();
  const FBoxSphereBounds Bounds = Dialogue->mRenderingComponent->Bounds;
  // Box (-100, 0, 0) to (300, 200, 40), then 50 on every side.
  EXPECT_NEAR(Bounds.Origin.X, 100.f, 1e-3f);
  EXPECT_NEAR(Bounds.Origin.Y, 100.f, 1e-3f);
  EXPECT_NEAR(Bounds.Origin.Z, 20.f, 1e-3f);
  // Half sizes of 200, 100 and 20 each grow by 50. The slots' yaws play no part.
  EXPECT_NEAR(Bounds.BoxExtent.X, 250.f, 1e-3f);
  EXPECT_NEAR(Bounds.BoxExtent.Y, 150.f, 1e-3f);
  EXPECT_NEAR(Bounds.BoxExtent.Z, 70.f, 1e-3f);
  // Here that is sqrt(250² + 150² + 70²), about 299.8.
  EXPECT_NEAR(Bounds.SphereRadius, Bounds.BoxExtent.Size(), 1e-3f);
  EXPECT_EQ((INT)Draw(Dialogue)->Lines.size(), 2 * (SphereLines + ArrowLines));
}

TEST_F(GloamAIDialogueTest, TheProxyIsRelevantOnlyForDynamicDrawingOfAVisibleMarker) {
  AGloamAIDialogue* Dialogue = SpawnDialogue(FVector(0.f, 0.f, 0.f));
  std::unique_ptr<FPrimitiveSceneProxy> Proxy(Dialogue->mRenderingComponent->CreateSceneProxy());
  FSceneView View;
  FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&View);
  EXPECT_TRUE(Relevance.bDynamicRelevance);
  EXPECT_FALSE(Relevance.bStaticRelevance || Relevance.bOpaqueRelevance || Relevance.bTranslucentRelevance);
  EXPECT_TRUE(Relevance.GetDPG(SDPG_World));

  // Hidden in game, the same proxy stops being relevant: it asks the marker at every view.
  Dialogue->bHidden = 1;
  Relevance = Proxy->GetViewRelevance(&View);
  EXPECT_FALSE(Relevance.bDynamicRelevance);
  EXPECT_EQ(Relevance.DepthPriorityGroupMask, 0u);

  // With no marker to ask, the proxy reports itself irrelevant, and it also draws nothing when
  // called directly.
  auto* Loose = ConstructObject<UGloamAIDialogueRenderingComponent>(Level->GetPackage());
  std::unique_ptr<FPrimitiveSceneProxy> LooseProxy(Loose->CreateSceneProxy());
  EXPECT_FALSE(LooseProxy->GetViewRelevance(&View).bDynamicRelevance);
  FSlotPDI PDI;
  LooseProxy->DrawDynamicElements(&PDI, &View, SDPG_World);
  EXPECT_TRUE(PDI.Lines.empty());
}

// The guards' talk at RouteC: one slot at RouteC, one at DialogPost, each facing the other.
TEST(TestMapAIDialogueTest, TheGuardsTalkHasASlotAtEachOfItsWaypointsFacingTheOther) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("GloamTestMap"), LOAD_None));
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  ASSERT_TRUE(PopulateLevel(Level.GetWorld(), Level.GetLevel()));
  Level.BeginPlay();
  AGloamAIDialogue* Talk = Level.FindActor<AGloamAIDialogue>(TEXT("GuardTalkPositions"));
  ASSERT_TRUE(Talk && Talk->mRenderingComponent);
  ASSERT_EQ(Talk->ParticipantSlots.Num(), 2);
  // World positions in slot order; the loop uses 1 - Index to get the other end.
  const FVector Ends[2] = {FVector(-350.f, 50.f, 100.f), FVector(-330.f, 110.f, 100.f)};
  for (INT Index = 0; Index < 2; ++Index) {
    const FMatrix SlotToWorld = Talk->GetSlotWorldTransform(Index);
    EXPECT_NEAR((SlotToWorld.GetOrigin() - Ends[Index]).Size(), 0.f, 1e-2f) << Index;
    // From slot 0 this is (20, 60, 0) over its length of about 63.2, so roughly (0.316, 0.949, 0).
    // A dot product above 0.999 allows the slot to be about 2.5 degrees off.
    const FVector ToOther = (Ends[1 - Index] - Ends[Index]) / (Ends[1 - Index] - Ends[Index]).Size();
    EXPECT_GT(SlotToWorld.Rotator().Vector() | ToOther, 0.999f) << Index;
  }
}

}  // namespace
