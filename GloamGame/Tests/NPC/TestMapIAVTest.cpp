// The built-in map's IAV pillars: the massive IAV manager shows them as real mesh components while
// the hero is near and sees them, takes them back as he goes, and with -HRSS shows all of them
// from the start.
#include "CollisionQuery.h"
#include "GloamIAVComponent.h"
#include "GloamMassiveIAVManager.h"
#include "GloamIAVSceneProxy.h"
#include "PhysicsObject.h"
#include "RenderingThread.h"
#include "TestMapSupport.h"
#include "UnCommandLine.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

namespace {

struct FScopedCommandLine {
  const FString Saved = appCmdLine();
  explicit FScopedCommandLine(const TCHAR* _Line) { appSetCmdLine(_Line); }
  ~FScopedCommandLine() { appSetCmdLine(*Saved); }
};

struct FPillarsMap {
  FTestMapWithHero Map;
  AGloamIAVActor* Pillars = nullptr;
  UGloamIAVComponent* Component = nullptr;
  UGloamMassiveIAVManager* Manager = nullptr;

  UBOOL Start() {
    if (!Map.IsReady()) return FALSE;
    Map.Level.GetWorld()->GetWorldInfo()->Game = Map.Game;
    Map.Game->RegisterPawn(Map.Hero);
    Map.Level.BeginPlay();
    Pillars = Map.Level.FindActor<AGloamIAVActor>(TEXT("TestIAVPillars"));
    Manager = Map.Game->MassiveIAVManager;
    Component = Pillars ? Pillars->IAVComponent : nullptr;
    return Pillars && Manager && Component;
  }
  // A frame with the hero at _At, looking at the pillars when _bLooking (away from them else).
  void FrameAt(const FVector& _At, UBOOL _bLooking) {
    Map.Hero->SetLocation(_At);
    const FVector ToPillars = FVector(800, -800, 0) - _At;
    const FRotator View = (_bLooking ? ToPillars : -ToPillars).Rotation();
    MarkPrimitivesDrawn(Map.Level.GetWorld(), _At, View, 90.f, 16.f / 9.f);
    Map.Level.Tick(1.f / 30.f);
  }
};

TEST(TestMapIAVTest, ThePillarsAreShownWhileTheHeroIsNearAndSeesThemAndGoBackAsHeLeaves) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FPillarsMap Scene;
  ASSERT_TRUE(Scene.Start());
  UGloamIAVComponent* Component = Scene.Component;
  EXPECT_EQ(Component->Instances.Num(), 100);
  EXPECT_EQ(Component->GetCategory(), 0);
  EXPECT_TRUE(Scene.Pillars->IsBuilt());
  EXPECT_FALSE(Scene.Map.Level.GetWorldInfo()->bMIAVNeedsRebuild);
  EXPECT_TRUE(Scene.Manager->mIAVActors.ContainsItem(Scene.Pillars));
  const FBox& Box = Component->InstanceBounds;
  EXPECT_NEAR((Box.Min.X + Box.Max.X) * 0.5f, 800.f, 1.f);
  EXPECT_NEAR((Box.Min.Y + Box.Max.Y) * 0.5f, -800.f, 1.f);

  // From the player start they are in view but beyond category 0's 1500 units.
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(-700, 0, 100), TRUE);
  EXPECT_FALSE(Component->HasSpawnedComponents());
  // Drawn a moment ago still counts: look away for a while first.
  for (INT Frame = 0; Frame < 10; ++Frame) Scene.FrameAt(FVector(-700, 0, 100), FALSE);
  EXPECT_FALSE(Component->HasSpawnedComponents());
  // Near but looking away: not drawn, not shown.
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(300, -300, 100), FALSE);
  EXPECT_FALSE(Component->HasSpawnedComponents());
  // Near and seen: every instance a component of the actor, hidden in the batch.
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(300, -300, 100), TRUE);
  ASSERT_EQ(Component->mSpawnedComponents.Num(), 100);
  for (UGloamIAVStaticMeshComponent* Spawned : Component->mSpawnedComponents) {
    ASSERT_NE(Spawned, nullptr);
    EXPECT_EQ(Spawned->GetOwner(), Scene.Pillars);
    // Lines meet them; no actor, box or shape does.
    EXPECT_TRUE(Spawned->CollideActors);
    EXPECT_FALSE(Spawned->BlockActors);
    EXPECT_FALSE(Spawned->BlockNonZeroExtent);
  }
  FlushRenderingCommands();
  if (auto* Proxy = static_cast<FIAVSceneProxy*>(Component->GetSceneProxy())) {
    EXPECT_TRUE(Proxy->IsInstanced());
  }

  // Back at the start: released, and reused from the pool.
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(-700, 0, 100), TRUE);
  EXPECT_FALSE(Component->HasSpawnedComponents());
  EXPECT_EQ(Scene.Manager->mComponentPool.Num() + Scene.Manager->mReleasedComponents.Num(), 100);
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(300, -300, 100), TRUE);
  EXPECT_EQ(Component->mSpawnedComponents.Num(), 100);
  EXPECT_EQ(Scene.Manager->mComponentPool.Num() + Scene.Manager->mReleasedComponents.Num(), 0);
}

TEST(TestMapIAVTest, WithHRSSEveryPillarIsAComponentFromTheStart) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FScopedCommandLine Line(TEXT("GloamTestMap -HRSS"));
  FPillarsMap Scene;
  ASSERT_TRUE(Scene.Start());
  EXPECT_TRUE(Scene.Manager->IsForcingInstantiation());
  EXPECT_EQ(Scene.Component->mSpawnedComponents.Num(), 100);
  // Far from them and looking away, they stay.
  for (INT Frame = 0; Frame < 3; ++Frame) Scene.FrameAt(FVector(-700, 0, 100), FALSE);
  EXPECT_EQ(Scene.Component->mSpawnedComponents.Num(), 100);
}

TEST(TestMapIAVTest, LinesMeetThePillarsThroughTheirInstancesHandlesAndBoxesPassThem) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FPillarsMap Scene;
  ASSERT_TRUE(Scene.Start());
  const FVector Pillar = Scene.Component->Instances(0).Location;
  const auto Kind2Hits = [&](const FCollisionQuery& _Query) {
    TArray<FCollisionQueryHit> Hits;
    FCollisionQuery::GatherHits(_Query, nullptr, Hits);
    INT Count = 0;
    for (const FCollisionQueryHit& Hit : Hits) {
      const FPhysicsObject* Body = Hit.PhysicsObject;
      if (Body && Body->Kind == PHYSOBJKIND_IAVInstance && Body->Component == Scene.Component) {
        EXPECT_EQ(Body->GetHandle().GetPhysicsObject(), Body) << "its key finds it again";
        ++Count;
      }
    }
    return Count;
  };
  EXPECT_EQ(Kind2Hits(FCollisionQuery::Line(Pillar - FVector(0, 4, 0), Pillar + FVector(0, 4, 0), GCC_Blocking)), 1);
  EXPECT_EQ(Kind2Hits(FCollisionQuery::Box(Pillar, FVector(4, 4, 4), GCC_Blocking)), 0) << "no box meets them";
  // Above them the line is clear.
  EXPECT_EQ(Kind2Hits(FCollisionQuery::Line(Pillar + FVector(0, -4, 40), Pillar + FVector(0, 4, 40), GCC_Blocking)), 0);
}

}  // namespace
