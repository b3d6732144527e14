// Elemental clouds: the rings an explosion sorts pawns into, a cloud's growth along its curve and
// its end after its lifetime, and the explosion's strike at spawn.
#include "GloamAIManager.h"
#include "GloamCritterBase.h"
#include "GloamElementalCloud.h"
#include "GloamGameInfo.h"
#include "GloamLocalizedCloud.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnObjPackage.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <vector>

// A pawn that remembers which ring of an explosion it was in (0 inner, 1 middle, 2 outer).
class ATestRingPawn : public AGloamPawn {
  DECLARE_CLASS(ATestRingPawn, AGloamPawn, 0, ElementalCloudTest)

public:
  // One entry is added per strike, so the list shows how often the pawn was hit as well as where.
  std::vector<INT> mRings;
  // The three handlers record and do not call the parent's, so a strike has no further effect on
  // the pawn through them.
  void OnAreaImpactNear(const FVector&, FVector&, INT) override { mRings.push_back(0); }
  void OnAreaImpactMiddle(const FVector&, FVector&, INT) override { mRings.push_back(1); }
  void OnAreaImpactFar(const FVector&, FVector&, INT) override { mRings.push_back(2); }
};
IMPLEMENT_CLASS(ATestRingPawn) {}

class ATestKilledCritter : public AGloamCritterBase {
  DECLARE_CLASS(ATestKilledCritter, AGloamCritterBase, 0, ElementalCloudTest)

public:
  INT mKills = 0;
  // Counting replaces the parent's kill, so the critter survives the call and a second kill would
  // show as 2.
  void Kill() override { ++mKills; }
};
IMPLEMENT_CLASS(ATestKilledCritter) {}

namespace {

class ElementalCloudTest : public testing::Test {
protected:
  void SetUp() override {
    // The package name matches the one in both DECLARE_CLASS lines above.
    UObject::StaticRegisterNativePackage(TEXT("ElementalCloudTest"), [](FNativePackageContents& P) {
      P.Class<ATestRingPawn>();
      P.Class<ATestKilledCritter>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    Saved = GCurrentGameInfo;
    GCurrentGameInfo = Game;
  }
  // Runs before the fixture's members are destroyed, so the global no longer points at this
  // level's game when Level goes.
  void TearDown() override { GCurrentGameInfo = Saved; }

  ATestRingPawn* SpawnRingPawn(FLOAT _X) {
    return Cast<ATestRingPawn>(Level.SpawnPawn(FVector(_X, 0, 51), 30.f, 50.f, NAME_None, ATestRingPawn::StaticClass()));
  }
  // AddItem appends without sorting, so pass the keys in ascending order of their first value, the
  // curve's input.
  UDistributionFloatConstantCurve* Curve(std::initializer_list<FCurveKey> _Keys) {
    auto* Made = ConstructObject<UDistributionFloatConstantCurve>(Level.GetPackage());
    for (const FCurveKey& Key : _Keys) Made->Points.AddItem(Key);
    return Made;
  }

  FTestLevelBuilder Level{TEXT("ElementalCloudMap")};
  AGloamGameInfo* Game = nullptr;
  AGloamGameInfo* Saved = nullptr;
};

TEST_F(ElementalCloudTest, APawnFallsInTheRingItsDistanceLessItsRadiusReaches) {
  // The distance comes in squared and the radius is taken off its root: 210 - 100 = 110 lies
  // between 100 and 200, so ring 1, while 20 - 30 = -10 still counts as inner. Each boundary
  // belongs to the ring outside it.
  struct {
    const char* Where;
    FLOAT DistanceSquared, Radius;
    INT Ring;
  } Cases[] = {
      {"well inside", 50.f * 50.f, 0.f, 0},
      {"on the inner boundary: the middle ring", 100.f * 100.f, 0.f, 1},
      {"on the middle boundary: the outer ring", 200.f * 200.f, 0.f, 2},
      {"on the outer boundary: beyond", 300.f * 300.f, 0.f, INDEX_NONE},
      {"its cylinder reaches past the centre: inner", 20.f * 20.f, 30.f, 0},
      {"its cylinder brings it into the middle ring", 210.f * 210.f, 100.f, 1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(FindExplosionRing(Case.DistanceSquared, Case.Radius, 100.f, 200.f, 300.f), Case.Ring) << Case.Where;
  }
}

TEST_F(ElementalCloudTest, ACloudGrowsItsLocalizedCloudAlongItsCurveAndGoesOnlyOnceGrowthAndLifetimeAreOver) {
  AGloamLocalizedCloud* Localized = Level.Spawn<AGloamLocalizedCloud>(FVector(0, 0, 100));
  ASSERT_TRUE(Localized);
  // A start density other than 1 shows that growth multiplies it instead of replacing it.
  Localized->Density = 2.f;
  auto* Cloud = Level.Spawn<AGloamElementalCloudDryIce>(FVector(0, 0, 100));
  ASSERT_TRUE(Cloud);
  // Linked before the first tick, because that tick reads the start density from it.
  Cloud->mCloud = Localized;
  // Doubles its share halfway, then keeps the end value.
  Cloud->mGrowCurve = Curve({{0.f, 0.f}, {0.5f, 1.f}});
  Cloud->mGrowTime = 1.f;
  // Its lifetime runs out while it still grows.
  Cloud->mLifetime = 0.3f;

  // The first tick's 0.1 does not count as growth. If it did, the next tick would stand at 0.35,
  // read 0.7 and give a density of 1.4 instead of 1.
  Cloud->Tick(0.1f, LEVELTICK_All);
  EXPECT_TRUE(Cloud->mCloudFlags & ELEMENTALCLOUD_Started);
  EXPECT_EQ(Cloud->mInitialDensity, 2.f);
  EXPECT_EQ(Localized->Density, 2.f) << "the start changes nothing else";

  Cloud->Tick(0.25f, LEVELTICK_All);
  EXPECT_NEAR(Localized->Density, 1.f, 1e-5f) << "progress 0.25 reads 0.5 on the curve, times the start";
  // Growth reaches 0.25 + 3 * 0.2 = 0.85 of its 1 second, well after the lifetime of 0.3 has run
  // out.
  for (INT Frame = 0; Frame < 3; ++Frame) Cloud->Tick(0.2f, LEVELTICK_All);
  EXPECT_LT(Cloud->mLifetime, 0.f);
  EXPECT_FALSE(Cloud->IsPendingKillActor()) << "still growing";
  EXPECT_NEAR(Localized->Density, 1.7f, 1e-5f) << "past the curve's last key, progress itself (0.85) times the start";
  // 0.85 + 0.2 = 1.05 passes the grow time, so both conditions for the end now hold.
  Cloud->Tick(0.2f, LEVELTICK_All);
  EXPECT_TRUE(Cloud->IsPendingKillActor()) << "growth over and lifetime gone";
}

TEST_F(ElementalCloudTest, ACloudWithoutGrowTimeNeverDrivesItsDensity) {
  AGloamLocalizedCloud* Localized = Level.Spawn<AGloamLocalizedCloud>(FVector(0, 0, 100));
  auto* Cloud = Level.Spawn<AGloamElementalCloudPhosphorous>(FVector(0, 0, 100));
  ASSERT_TRUE(Localized && Cloud);
  Cloud->mCloud = Localized;
  Cloud->mGrowCurve = Curve({{0.f, 0.f}, {1.f, 1.f}});
  // A definition without particles leaves the grow time as it is: 0.
  Cloud->mDefinition = ConstructObject<UGloamElementalCloudExplosionDefinition>(Level.GetPackage());
  // Had the cloud taken over these 5 seconds, the four ticks after the start would bring it to 0.4
  // / 5 = 0.08 and the density would drop from 1 to 0.08.
  Cloud->mDefinition->mGrowTime = 5.f;
  // Far longer than the 0.5 seconds ticked, so the cloud does not expire during the test.
  Cloud->mLifetime = 10.f;
  for (INT Frame = 0; Frame < 5; ++Frame) Cloud->Tick(0.1f, LEVELTICK_All);
  EXPECT_EQ(Cloud->mGrowTime, 0.f);
  EXPECT_EQ(Localized->Density, 1.f);
}

TEST_F(ElementalCloudTest, AnExplosionStrikesPawnsByRingKillsCrittersAndMarksEveryLiveNPC) {
  // The four pawns stand on both sides of the blast, their centres at least 170 apart. Measured
  // along X, the centres at 50, 150 and 250 fall in one ring each.
  ATestRingPawn* Inner = SpawnRingPawn(50.f);
  ATestRingPawn* Middle = SpawnRingPawn(-150.f);
  ATestRingPawn* Outer = SpawnRingPawn(250.f);
  ATestRingPawn* Beyond = SpawnRingPawn(-320.f);
  ATestKilledCritter* Critter = Level.Spawn<ATestKilledCritter>(FVector(0, 200, 60));
  ASSERT_TRUE(Inner && Middle && Outer && Beyond && Critter);
  // The critter is spawned as a plain actor, so it gets its collision cylinder by hand.
  // SetCollision then lets it collide with actors without blocking them.
  auto* Shape = ConstructObject<UCylinderComponent>(Critter);
  Shape->CollisionRadius = 20.f;
  Shape->CollisionHeight = 20.f;
  Critter->CollisionComponent = Shape;
  Critter->AttachComponent(Shape);
  Critter->SetCollision(TRUE, FALSE, FALSE);
  // Ten times the outer radius away, so no ring can account for what this NPC learns of the blast.
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(3000, 0, 51), 30.f, 50.f, NAME_None,
                                                             AGloamPawn_NPC::StaticClass()));
  ASSERT_TRUE(NPC);
  // Positive health makes it count as live.
  NPC->Health = 100;
  if (!Game->AIManager) Game->AIManager = ConstructObject<UGloamAIManager>(Game);
  // AddUniqueItem keeps the NPC listed once even if it is already there; the test below expects
  // exactly one point.
  Game->AIManager->mNPCs.AddUniqueItem(NPC);

  // The template is an archetype in the package, not an actor in the level. Its definition and
  // radii must be complete before SpawnActor, since the strike happens during the spawn and the
  // new actor takes them from the template.
  auto* Template = ConstructObject<AGloamElementalCloudPhosphorousExplosion>(Level.GetPackage(), FName(TEXT("Blast")),
                                                                            RF_ArchetypeObject);
  Template->mDefinition = ConstructObject<UGloamElementalCloudExplosionDefinition>(Level.GetPackage());
  Template->mDefinition->mInnerRadius = 100.f;
  Template->mDefinition->mMiddleRadius = 200.f;
  Template->mDefinition->mOuterRadius = 300.f;
  AActor* Blast = Level.GetWorld()->SpawnActor(Template->GetClass(), NAME_None, FVector(0, 0, 60), FRotator(), Template, TRUE);
  ASSERT_TRUE(Blast);

  // Nothing ticks between the spawn and these checks. Comparing the whole list also rules out a
  // second strike, which would give two entries.
  EXPECT_EQ(Inner->mRings, std::vector<INT>{0});
  EXPECT_EQ(Middle->mRings, std::vector<INT>{1});
  EXPECT_EQ(Outer->mRings, std::vector<INT>{2});
  EXPECT_TRUE(Beyond->mRings.empty()) << "touched by the box, but beyond the outer ring";
  EXPECT_EQ(Critter->mKills, 1);
  // Asserted, not merely expected, because the next line reads element 0.
  ASSERT_EQ(NPC->mExplosionPoints.Num(), 1) << "far away, yet every live NPC hears where it went off";
  EXPECT_EQ(NPC->mExplosionPoints[0], FVector(0, 0, 60));
}

}  // namespace
