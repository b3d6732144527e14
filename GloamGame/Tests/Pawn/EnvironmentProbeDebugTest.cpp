// The environment probe's debug display: its guidance flag names, its texts beside the nodes, and
// the hero's debug display drawing the guidance round him for the frame.
#include "Pawn/GloamEnvironmentProbeDebug.h"

#include "DebugDraw.h"
#include "GameContent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GuidanceData.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "TestLevelBuilder.h"
#include "UnLevelContent.h"
#include "UnPackage.h"
#include "UnStaticMeshComponent.h"
#include "UnTargetPoint.h"
#include "UnWorld.h"
#include "ProbeOnMapFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks the debug display at three levels: the flag names as plain text, the probe's drawing on a
// bare actor with nodes placed by hand, and the hero's own display on the built-in map. The texts
// are read from the world's line batcher, which is emptied as a frame ends. So the bare-actor test
// reads them straight after DrawDebug, while the map tests copy them from a hook at the end of the
// tick.
TEST(GuidanceFlagNamesTest, TheSetBitsAmongTheFirstElevenAreNamedInBitOrder) {
  struct FCase {
    DWORD Mask;
    const char* Names;
  };
  // Each bit picks the name at its own position: 0x21 is bits 0 and 5, and 0x280 is 0x80 plus
  // 0x200, bits 7 and 9, so Hand comes before Rope.
  const FCase Cases[] = {
      {0x0, ""},
      {0x21, "LedgeOrPipe Ledge"},
      {0x40, "VerticalNavigation"},
      {0x280, "Hand Rope"},
      {0x400, "Reserved10"},
      // Bits past the eleventh have no name.
      {0x800 | 0x80000000u, ""},
      {0x7FF, "LedgeOrPipe Claw Railing Rail Corner Ledge VerticalNavigation Hand Reserved8 Rope Reserved10"},
  };
  for (const FCase& Case : Cases) {
    EXPECT_STREQ(*GetGuidanceFlagNames(Case.Mask), Case.Names) << std::hex << Case.Mask;
  }
}

// A point element has no length, so both its ends take the same place.
FGloamGuidancePoint MakeNode(const FVector& _At, DWORD _Flags, UBOOL _bOverridden) {
  FGloamGuidancePoint Point;
  Point.Kind = TEK_Point;
  Point.Start = Point.End = _At;
  Point.Normal = FVector(0, 0, 1);
  Point.Flags = _Flags;
  Point.bOverride = _bOverridden ? 1 : 0;
  return Point;
}

struct FProbeDebugOnPawn : ::testing::Test {
  FTestLevelBuilder Level{TEXT("ProbeDebugTest")};
  UGloamEnvironmentProbeComponent* Probe = nullptr;

  void SetUp() override {
    AActor* Owner = Level.Spawn<ATargetPoint>(FVector(0, 0, 0));
    ASSERT_TRUE(Owner);
    Probe = ConstructObject<UGloamEnvironmentProbeComponent>(UGloamEnvironmentProbeComponent::StaticClass(), Owner);
    // The link is made by hand in both directions: the probe knows its owner, and the owner lists
    // the probe among its components.
    Probe->Owner = Owner;
    Owner->Components.AddItem(Probe);
  }
  FDebugDrawRecorders& Draw() { return Level.GetWorld()->DebugDraw; }
};

TEST_F(FProbeDebugOnPawn, EachNodeHasItsFlagNamesForTheFrameAndAnOverriddenOneItsMark) {
  Probe->mNodes.Empty();
  Probe->mNodes.AddItem(MakeNode(FVector(10, 0, 0), 0x21, FALSE));
  Probe->mNodes.AddItem(MakeNode(FVector(20, 0, 0), 0x80, TRUE));
  Probe->mNodes.AddItem(MakeNode(FVector(30, 0, 0), 0, TRUE));
  Probe->mNodes.AddItem(MakeNode(FVector(40, 0, 0), 0, FALSE));
  // Marks the point lists as already built for this frame, so that drawing uses the four nodes
  // above instead of gathering its own.
  Probe->mCacheFlags |= UGloamEnvironmentProbeComponent::CACHE_Points;
  // Clears what was drawn before, so that the strings counted below come from DrawDebug alone.
  Draw().Tick(0.f);

  Probe->DrawDebug();
  const TArray<FDebugString>& Strings = Draw().LineBatcher.GetStrings();
  // The node at X 40 is skipped, so the string indices follow the nodes at 10, 20 and 30. The
  // override mark stands after the names with a space, or alone where there are none.
  ASSERT_EQ(Strings.Num(), 3) << "a node without flags or mark has no text";
  EXPECT_EQ(Strings(0).Text, FString(TEXT("LedgeOrPipe Ledge")));
  EXPECT_GT(Strings(0).Location.Z, 0.f) << "above the node";
  EXPECT_EQ(Strings(0).Location.X, 10.f);
  EXPECT_EQ(Strings(1).Text, FString(TEXT("Hand !")));
  EXPECT_EQ(Strings(2).Text, FString(TEXT("!")));
  EXPECT_GT(Draw().LineBatcher.GetPoints().Num(), 0);
  // Drawn every frame it is on: nothing of it outlives the frame.
  EXPECT_TRUE(Draw().PersistentLineBatcher.IsEmpty());
  Draw().Tick(1.f / 30.f);
  EXPECT_TRUE(Draw().LineBatcher.IsEmpty());
}

// -- On the built-in map ------------------------------------------------------------------------

struct FProbeDebugOnMap : FProbeOnMap {
  // The flags sit on the settings class's default object, which the whole process shares, so a
  // change left there would reach later tests.
  INT SavedVNFlags = 0;

  void SetUp() override {
    // Saved before the base SetUp, so that TearDown has the true value to put back even if that
    // SetUp stops early.
    SavedVNFlags = VNSettings()->VNFlags;
    FProbeOnMap::SetUp();
  }
  void TearDown() override { VNSettings()->VNFlags = SavedVNFlags; }

  static UGloam3CSettings_VN* VNSettings() { return UGloam3CSettings_VN::StaticClass()->GetDefaultObject<UGloam3CSettings_VN>(); }
  // A frame, with the texts drawn for it as it ends (the frame's records go then).
  void TickFrame() {
    FHookRegistration Sampler = UWorld::OnEndTick.Add([this](UWorld* _World, ELevelTick, FLOAT, UBOOL) {
      // The copy outlives the batcher's own records. The hook hears every world's tick, so others
      // are passed over.
      if (_World == Level->GetWorld()) Strings = _World->DebugDraw.LineBatcher.GetStrings();
    });
    Level->Tick();
  }
  const TArray<FDebugString>& FrameStrings() const { return Strings; }
  TArray<FDebugString> Strings;
  // The texts of the frame's strings within 1 unit of the point, horizontally.
  TArray<FString> TextsAt(FLOAT _X, FLOAT _Y) const {
    TArray<FString> Texts;
    for (const FDebugString& String : FrameStrings()) {
      // Height is left out of the comparison because a text floats above its node.
      if (Abs(String.Location.X - _X) < 1.f && Abs(String.Location.Y - _Y) < 1.f) Texts.AddItem(String.Text);
    }
    return Texts;
  }
};

TEST_F(FProbeDebugOnMap, TheHerosVNDebugDisplayDrawsThePillarsNodesEachFrameAndMarksTheSelectedOne) {
  // Only bit 0 switches this display, so the other bits keep their values.
  VNSettings()->VNFlags &= ~1;
  TickFrame();
  EXPECT_EQ(FrameStrings().Num(), 0) << "off: no probe texts";

  VNSettings()->VNFlags |= 1;
  TickFrame();
  UGloamEnvironmentProbeComponent* Probe = Hero->mEnvironmentProbe;
  ASSERT_TRUE(Probe);
  ASSERT_EQ(Probe->mNodes.Num(), 4) << "the pillar's top corners";
  // Held by value, since the frame ticked further down may rebuild mNodes and leave a reference
  // dangling.
  const FGloamGuidancePoint Corner = Probe->mNodes(0);
  ASSERT_EQ(TextsAt(Corner.Start.X, Corner.Start.Y).Num(), 1);
  const FString Plain = TextsAt(Corner.Start.X, Corner.Start.Y)(0);
  EXPECT_EQ(Plain, GetGuidanceFlagNames(Corner.Flags));
  EXPECT_FALSE(Plain.IsEmpty());

  // The element a tool picked in the pillar's guidance is marked.
  const auto* Mesh = Cast<UStaticMeshComponent>(static_cast<const UPrimitiveComponent*>(Corner.Element));
  ASSERT_TRUE(Mesh);
  // The lookup gives const data, but the selection has to be written into the mesh's own record,
  // where the display reads it.
  UGuidanceData* Data = const_cast<UGuidanceData*>(UGuidanceData::FindForMesh(Mesh->StaticMesh));
  ASSERT_TRUE(Data);
  Data->Record.SelectedKind = GUIDANCE_Node;
  Data->Record.SelectedIndex = Corner.ElementIndex;
  TickFrame();
  // The selection is cleared before the asserts: a failed ASSERT leaves the test at once and would
  // otherwise leave the mark in the mesh's guidance data.
  Data->Record.SelectedKind = GUIDANCE_NumKinds;
  Data->Record.SelectedIndex = -1;
  ASSERT_EQ(TextsAt(Corner.Start.X, Corner.Start.Y).Num(), 1) << "one text a frame";
  // The mark is added to the flag names within the same string, which is why the count above stays
  // at 1.
  EXPECT_EQ(TextsAt(Corner.Start.X, Corner.Start.Y)(0), Plain + TEXT(" M"));
}

}  // namespace
