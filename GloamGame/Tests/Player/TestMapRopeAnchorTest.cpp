// The built-in map's rope anchor, asked by the level script a second into play, lowers a rope for
// the hero's guidance, and asked three seconds later takes it away, its point leaving the hero's
// probe with it; the level script logs both changes.
#include "3C/GloamRopeActor.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GloamGameInfo.h"
#include "GloamLevelScriptTickets.h"
#include "GloamPawn_Hero.h"
#include "GloamSmartObject.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "Rendering/GloamDynamicMeshComponent.h"
#include "TestMapSupport.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class TestMapRopeAnchorTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set"; }

  // The ropes in play that the anchor spawned.
  static TArray<AGloamRopeActor*> AnchorRopes(FTestMapWithHero& _Map, const AActor* _Anchor) {
    TArray<AGloamRopeActor*> Ropes;
    for (AActor* Actor : _Map.Level.GetLevel()->Actors) {
      auto* Rope = Cast<AGloamRopeActor>(Actor);
      if (Rope && !Rope->IsPendingKillActor() && Rope->Owner == _Anchor) Ropes.AddItem(Rope);
    }
    return Ropes;
  }
  // The level script's reservations on the anchor.
  static INT AnchorTickets(FTestMapWithHero& _Map, const AActor* _Anchor) {
    const UGloamLevelScriptTicketRegistry* Registry = _Map.Game ? _Map.Game->LevelScriptTickets : nullptr;
    INT Count = 0;
    for (const FGloamLevelScriptTicketEntry& Entry : Registry ? Registry->mEntries : TArray<FGloamLevelScriptTicketEntry>()) {
      Count += Entry.mSmartObject.GetObject() == _Anchor;
    }
    return Count;
  }
  // The probe's rope edges as a new frame reads them.
  static INT ProbeRopeEdges(UGloamEnvironmentProbeComponent* _Probe, const void* _Source) {
    _Probe->InvalidateCaches();
    _Probe->RebuildPointLists();
    INT Count = 0;
    for (const FGloamGuidancePoint& Edge : _Probe->mEdges) Count += Edge.Element == _Source && Edge.ElementIndex == -1;
    return Count;
  }
};

TEST_F(TestMapRopeAnchorTest, TheAnchorLowersARopeIntoTheHerosGuidanceAndTakesItAwayThreeSecondsLater) {
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  auto* Anchor = Map.Level.FindActor<AGloamSmartObject>(TEXT("RopeAnchor"));
  ASSERT_NE(Anchor, nullptr);
  UGloamEnvironmentProbeComponent* Probe = Map.Hero->mEnvironmentProbe;
  ASSERT_NE(Probe, nullptr);
  ASSERT_EQ(AnchorRopes(Map, Anchor).Num(), 0);

  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  Map.Level.Tick(0.1f, 8);
  EXPECT_EQ(AnchorRopes(Map, Anchor).Num(), 0) << "not before a second";
  Map.Level.Tick(0.1f, 4);
  const TArray<AGloamRopeActor*> Ropes = AnchorRopes(Map, Anchor);
  ASSERT_EQ(Ropes.Num(), 1) << "lowered a second in";
  AGloamRopeActor* Rope = Ropes(0);
  // From the socket, 20 units out from the wall, facing east, down its length.
  EXPECT_TRUE(Rope->Location.Equals(FVector(-970, -650, 380), 0.5f)) << Rope->Location.X << " " << Rope->Location.Y << " " << Rope->Location.Z;
  EXPECT_EQ(Rope->mLength, 300.f);
  EXPECT_TRUE(Rope->bProceduralMesh);
  INT PlayDeploy = -1;
  EXPECT_TRUE(Rope->SkeletalMeshComponent->GetAnimVariableInt(FName(TEXT("Rope_bPlayDeploy")), PlayDeploy));
  EXPECT_EQ(PlayDeploy, 1) << "lowered, not set up as it was";
  FGSOPropertyHandle Spawned;
  ASSERT_TRUE(Anchor->FindProperty(Spawned, FName(TEXT("mRopeIsSpawned")), FName(TEXT("Default"))));
  EXPECT_TRUE(static_cast<const FGSOPropertyBool*>(Spawned.GetValue())->Value);
  EXPECT_TRUE(Log.Contains(TEXT("RopeAnchor mRopeIsSpawned True")));
  EXPECT_FALSE(Log.Contains(TEXT("RopeAnchor mRopeIsSpawned False")));
  EXPECT_FALSE(Log.Contains(TEXT("RopeAnchor refused")));
  EXPECT_EQ(AnchorTickets(Map, Anchor), 0) << "the request is over once the rope is down";
  const FGloamGuidancePoint& Point = Rope->mGuidancePoint;
  EXPECT_EQ(Point.Kind, TEK_Segment);
  EXPECT_EQ(Point.Flags, 512u) << "the rope guidance's flag";
  EXPECT_TRUE(Point.End.Equals(FVector(-970, -650, 80), 0.5f)) << Point.End.X << " " << Point.End.Y << " " << Point.End.Z;
  EXPECT_TRUE(Point.Normal.Equals(FVector(1, 0, 0), 1e-3f));
  ASSERT_NE(Point.Element, nullptr);
  EXPECT_EQ(ProbeRopeEdges(Probe, Point.Element), 1) << "the rope is an edge of the hero's probe";
  // Its tube hangs down its bones, built to its length: 300 of its 300.
  const UGloamRopeMeshComponent* Tube = Rope->mRopeMeshComponent;
  ASSERT_NE(Tube, nullptr);
  ASSERT_GT(Tube->Vertices.Num(), 0);
  FLOAT Lowest = 0.f;
  for (const auto& Vertex : Tube->Vertices) Lowest = Min(Lowest, Vertex.Position.Z);
  EXPECT_NEAR(Lowest, -300.f, 3.f);

  // Still there at 3.7 s; gone, with its point, after 4.
  Map.Level.Tick(0.1f, 25);
  ASSERT_EQ(AnchorRopes(Map, Anchor).Num(), 1);
  EXPECT_EQ(ProbeRopeEdges(Probe, Point.Element), 1);
  const void* Source = Point.Element;
  Map.Level.Tick(0.1f, 8);
  EXPECT_EQ(AnchorRopes(Map, Anchor).Num(), 0);
  EXPECT_EQ(ProbeRopeEdges(Probe, Source), 0) << "its point left the probe with it";
  EXPECT_EQ(Probe->mRuntimePoints.Num(), 0);
  EXPECT_FALSE(static_cast<const FGSOPropertyBool*>(Spawned.GetValue())->Value);
  EXPECT_TRUE(Log.Contains(TEXT("RopeAnchor mRopeIsSpawned False")));
  EXPECT_FALSE(Log.Contains(TEXT("RopeAnchor refused")));
  EXPECT_EQ(AnchorTickets(Map, Anchor), 0);
}

}  // namespace
