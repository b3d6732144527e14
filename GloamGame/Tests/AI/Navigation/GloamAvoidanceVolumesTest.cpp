// Avoidance volumes switched by the level script's toggle action, and the freak damage volume that
// hurts the freaks standing in it.
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn_NPC.h"
#include "KynapseEngine.h"
#include "KynapseObstacleComponent.h"
#include "Navigation/GloamFreakDamageDealingVolume.h"
#include "Navigation/GloamTogglableAvoidanceVolume.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSequenceActions.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <vector>

// A freak that keeps the hits it receives.
class ATestHurtFreak : public AGloamPawn_Freak {
  DECLARE_CLASS(ATestHurtFreak, AGloamPawn_Freak, 0, AvoidanceVolumeTests)

public:
  std::vector<FGloamHitDescription> Hits;
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    // The description is copied, so a test can check it after the volume's tick has returned. The
    // base handler is not called: the hit is recorded and goes no further here.
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestHurtFreak) {}

// An NPC of another kind, keeping its hits too.
class ATestHurtNPC : public AGloamPawn_NPC {
  DECLARE_CLASS(ATestHurtNPC, AGloamPawn_NPC, 0, AvoidanceVolumeTests)

public:
  std::vector<FGloamHitDescription> Hits;
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    Hits.push_back(_Hit);
    return TRUE;
  }
};
IMPLEMENT_CLASS(ATestHurtNPC) {}

namespace {

// Gives each test a level with a navigation world of its own, so volumes and obstacles of one test
// don't reach the next. Volumes are spawned active or inactive, then switched through a real
// toggle action instead of by setting their flags.
class AvoidanceVolumeTest : public testing::Test {
protected:
  AvoidanceVolumeTest() {
    UObject::StaticRegisterNativePackage(TEXT("AvoidanceVolumeTests"), [](FNativePackageContents& P) {
      P.Class<ATestHurtFreak>();
      P.Class<ATestHurtNPC>();
    });
    Navigation = ConstructObject<UKynapseWorld>(Level.GetPackage());
    Navigation->CreateKitWorld();
    // Set before a test spawns its volumes, so the world info already leads to the navigation
    // world when a volume's PostBeginPlay runs.
    Level.GetWorldInfo()->KynapseWorld = Navigation;
  }

  template <class T> T* SpawnVolume(UBOOL _bActiveAtStart) {
    T* Volume = Cast<T>(Level.SpawnVolume(FBox(FVector(-100, -100, 0), FVector(100, 100, 200)), NAME_None, T::StaticClass()));
    // The flags go in before PostBeginPlay, as the tests expect the obstacle to match the start
    // state as soon as this returns. An inactive volume gets neither bit, so Reset finds no start
    // bit to turn it on again.
    Volume->mAvoidanceFlags = _bActiveAtStart ? (AVOIDVOLUME_Active | AVOIDVOLUME_ActiveAtStart) : 0;
    Volume->PostBeginPlay();
    return Volume;
  }
  USeqAct_Toggle* Toggle(AGloamTogglableAvoidanceVolume* _Volume, UBOOL _bOn, UBOOL _bOff, UBOOL _bFlip) {
    // A new action for each call, so no impulse is left over from an earlier one. More than one
    // input may be set at once, which is how the order of precedence is tested.
    auto* Action = ConstructObject<USeqAct_Toggle>(Level.GetPackage());
    Action->InputLinks[USeqAct_Toggle::INPUT_TurnOn].bHasImpulse = _bOn ? 1 : 0;
    Action->InputLinks[USeqAct_Toggle::INPUT_TurnOff].bHasImpulse = _bOff ? 1 : 0;
    Action->InputLinks[USeqAct_Toggle::INPUT_Toggle].bHasImpulse = _bFlip ? 1 : 0;
    Action->Targets.AddItem(_Volume);
    // As the level script runs it: the action calls its targets' handler.
    Action->Activated();
    return Action;
  }
  INT NumObstacles() { return (INT)GetKyObstacleWorld(Navigation)->GetObstacles().size(); }

  template <class T> T* SpawnNPC(const FVector& _At) {
    return Cast<T>(Level.SpawnPawn(_At, 30.f, 80.f, NAME_None, T::StaticClass()));
  }

  FTestLevelBuilder Level;
  UKynapseWorld* Navigation = nullptr;
};

TEST_F(AvoidanceVolumeTest, TheToggleActionSwitchesTheVolumeAndItsObstacleTurningOnFirst) {
  struct FCase {
    const char* What;
    UBOOL bStartActive, bOn, bOff, bFlip, bActive;
  } Cases[] = {
      {"turn on", FALSE, TRUE, FALSE, FALSE, TRUE},
      {"turn off", TRUE, FALSE, TRUE, FALSE, FALSE},
      {"turn on and turn off: on wins", FALSE, TRUE, TRUE, FALSE, TRUE},
      {"turn off and toggle: off wins", TRUE, FALSE, TRUE, TRUE, FALSE},
      {"toggle an active one", TRUE, FALSE, FALSE, TRUE, FALSE},
      {"toggle an inactive one", FALSE, FALSE, FALSE, TRUE, TRUE},
      {"no impulse", TRUE, FALSE, FALSE, FALSE, TRUE},
  };
  for (const FCase& Case : Cases) {
    auto* Volume = SpawnVolume<AGloamTogglableAvoidanceVolume>(Case.bStartActive);
    ASSERT_TRUE(Volume && Volume->mObstacleComponent);
    // UBOOL is an integer type, so both sides are reduced with != 0: a flag test that yields a bit
    // other than 1 still counts as TRUE.
    EXPECT_EQ(Volume->mObstacleComponent->bObstacleEnabled != 0, Case.bStartActive != 0) << Case.What;
    Toggle(Volume, Case.bOn, Case.bOff, Case.bFlip);
    EXPECT_EQ(Volume->IsAvoidanceActive() != 0, Case.bActive != 0) << Case.What;
    EXPECT_EQ(Volume->mObstacleComponent->bObstacleEnabled != 0, Case.bActive != 0) << Case.What;
    Volume->Destroy();
  }
}

TEST_F(AvoidanceVolumeTest, AnActiveVolumeStandsInTheNavigationWorldInItsOwnShape) {
  auto* Volume = SpawnVolume<AGloamTogglableAvoidanceVolume>(FALSE);
  Level.Tick();
  EXPECT_EQ(NumObstacles(), 0);
  Toggle(Volume, TRUE, FALSE, FALSE);
  // Turning on is checked after a tick, turning off further down without one: the obstacle must be
  // gone from the navigation world as soon as the action has run.
  Level.Tick();
  ASSERT_EQ(Volume->mObstacleComponent->mObstacles.Num(), 1);
  // The 200 x 200 box round the origin, 2 high, in navigation units.
  const FKyObstacleShape& Shape = *Volume->mObstacleComponent->mObstacles[0].Shape;
  ASSERT_EQ(Shape.Vertices.Num(), 4);
  for (const FVector& Vertex : Shape.Vertices) {
    // A corner at 100 game units comes out as 1, the height of 200 as 2. Abs leaves the order of
    // the corners open.
    EXPECT_NEAR(Abs(Vertex.X), 1.f, 1e-4f);
    EXPECT_NEAR(Abs(Vertex.Y), 1.f, 1e-4f);
    EXPECT_NEAR(Vertex.Z, 0.f, 1e-4f);
  }
  EXPECT_NEAR(Shape.Height, 2.f, 1e-4f);
  EXPECT_EQ(NumObstacles(), 1);
  Toggle(Volume, FALSE, TRUE, FALSE);
  EXPECT_EQ(NumObstacles(), 0);
}

TEST_F(AvoidanceVolumeTest, ALevelResetPutsTheVolumeBackInItsStartState) {
  for (const UBOOL bStartActive : {TRUE, FALSE}) {
    auto* Volume = SpawnVolume<AGloamTogglableAvoidanceVolume>(bStartActive);
    Toggle(Volume, FALSE, FALSE, TRUE);
    // Makes sure the flip took, or the checks after Reset could pass without Reset having done
    // anything.
    ASSERT_NE(Volume->IsAvoidanceActive() != 0, bStartActive != 0);
    Volume->Reset();
    EXPECT_EQ(Volume->IsAvoidanceActive() != 0, bStartActive != 0);
    EXPECT_EQ(Volume->mObstacleComponent->bObstacleEnabled != 0, bStartActive != 0);
    // The start state itself stays.
    EXPECT_EQ((Volume->mAvoidanceFlags & AVOIDVOLUME_ActiveAtStart) != 0, bStartActive != 0);
    Volume->Destroy();
  }
}

class FreakDamageVolumeTest : public AvoidanceVolumeTest {
protected:
  AGloamFreakDamageDealingVolume* MakeVolume() {
    auto* Volume = SpawnVolume<AGloamFreakDamageDealingVolume>(TRUE);
    // With these numbers one application is 0.5 x 10 = 5 damage, shared over five bones as 1 each.
    Volume->mDamageInterval = 0.5f;
    Volume->mDamageRate = 10.f;
    return Volume;
  }
  // A mesh with the five bones the volume aims at, each at its own place 10 units apart.
  void GiveBones(APawn* _Pawn) {
    auto* Mesh = ConstructObject<USkeletalMeshComponent>(_Pawn);
    Mesh->SkeletalMesh = ConstructObject<USkeletalMesh>(Level.GetPackage());
    INT Index = 0;
    for (const TCHAR* Bone : {TEXT("Root"), TEXT("Bone-R-Thigh"), TEXT("Bone-Spine2"), TEXT("Bone-L-UpperArm"),
                              TEXT("Bone-R-UpperArm"), TEXT("Bone-L-Thigh")}) {
      FMeshBone Entry;
      Entry.Name = FName(Bone);
      Mesh->SkeletalMesh->RefSkeleton.AddItem(Entry);
      // SpaceBases is filled in step with RefSkeleton, so a bone's index finds its matrix. Root
      // takes index 0 and height 0, which puts Bone-R-Thigh at 10, Bone-Spine2 at 20 and so on up
      // to Bone-L-Thigh at 50: the height of a hit tells which bone it was aimed at.
      Mesh->SpaceBases.AddItem(FTranslationMatrix(FVector(0, 0, 10.f * Index++)));
    }
    // Bone places are relative to the mesh; this adds the pawn's location, so with the pawn at
    // height 90 Bone-Spine2 ends up at 110.
    Mesh->LocalToWorld = FTranslationMatrix(_Pawn->Location);
    _Pawn->Mesh = Mesh;
  }
  void Tick(AGloamFreakDamageDealingVolume* _Volume, FLOAT _Seconds) { _Volume->Tick(_Seconds, LEVELTICK_All); }
};

TEST_F(FreakDamageVolumeTest, EachApplicationHitsTheFreaksFiveBonesWithAFifthOfIntervalTimesRate) {
  auto* Volume = MakeVolume();
  auto* Freak = SpawnNPC<ATestHurtFreak>(FVector(0, 0, 90));
  ASSERT_TRUE(Freak);
  GiveBones(Freak);
  Volume->FindTouchingActors();
  ASSERT_TRUE(Volume->Touching.ContainsItem(Freak));

  // The countdown starts run out: the first tick hurts at once.
  Tick(Volume, 0.1f);
  ASSERT_EQ(Freak->Hits.size(), 5u);
  struct FExpected {
    FLOAT Z;
    BYTE Zone;
  } Expected[] = {{20.f, 2}, {30.f, 6}, {50.f, 8}, {40.f, 7}, {10.f, 9}};
  // The rows follow the order in which the volume hits the bones, not that of the skeleton: spine,
  // left arm, left thigh, right arm, right thigh.
  for (size_t i = 0; i < 5; ++i) {
    const FGloamHitDescription& Hit = Freak->Hits[i];
    EXPECT_FLOAT_EQ(Hit.GetDamage(), 1.f) << i;
    EXPECT_EQ(Hit.Source, Volume);
    EXPECT_EQ(Hit.mHitFlags, 0x800008u);
    EXPECT_EQ(Hit.HitZone, Expected[i].Zone) << i;
    EXPECT_EQ(Hit.HitLocation, FVector(0, 0, 90 + Expected[i].Z)) << i;
    EXPECT_EQ(Hit.HitDirection, FVector(1, 0, 0)) << i;
    EXPECT_EQ(Hit.HitNormal, FVector(1, 0, 0)) << i;
    EXPECT_EQ(Hit.mInstigator, nullptr);
  }
  // Then every half second.
  Tick(Volume, 0.4f);
  EXPECT_EQ(Freak->Hits.size(), 5u);
  Tick(Volume, 0.1f);
  EXPECT_EQ(Freak->Hits.size(), 10u);
}

TEST_F(FreakDamageVolumeTest, OnlyLivingFreaksAreHurtAndOnlyWhileTheVolumeIsOn) {
  auto* Volume = MakeVolume();
  auto* Other = SpawnNPC<ATestHurtNPC>(FVector(-50, 0, 90));
  auto* Dead = SpawnNPC<ATestHurtFreak>(FVector(0, 50, 90));
  auto* Freak = SpawnNPC<ATestHurtFreak>(FVector(50, 0, 90));
  ASSERT_TRUE(Other && Dead && Freak);
  Dead->Health = 0;
  Volume->FindTouchingActors();
  // Four ticks of a full interval each: four applications of five hits make the 20 expected below.
  for (INT i = 0; i < 4; ++i) Tick(Volume, 0.5f);
  EXPECT_TRUE(Other->Hits.empty()) << "not a freak";
  EXPECT_TRUE(Dead->Hits.empty()) << "a dead freak";
  EXPECT_EQ(Freak->Hits.size(), 20u);

  // Off: nothing, while the countdown still runs out; on again, hurting at once after its skip.
  Toggle(Volume, FALSE, TRUE, FALSE);
  Freak->Hits.clear();
  // Four intervals long, so the countdown has run out by the time the volume comes back on, and
  // the short tick of 0.01 is enough to make an application due.
  Tick(Volume, 2.f);
  EXPECT_TRUE(Freak->Hits.empty());
  Toggle(Volume, TRUE, FALSE, FALSE);
  Tick(Volume, 0.01f);
  EXPECT_TRUE(Freak->Hits.empty()) << "the first application after a toggle is skipped";
  Tick(Volume, 0.5f);
  EXPECT_EQ(Freak->Hits.size(), 5u);
}

TEST_F(FreakDamageVolumeTest, AfterAToggleTheFirstTouchingFreaksApplicationIsTheSkippedOne) {
  auto* Volume = MakeVolume();
  auto* First = SpawnNPC<ATestHurtFreak>(FVector(-50, 0, 90));
  auto* Second = SpawnNPC<ATestHurtFreak>(FVector(50, 0, 90));
  Volume->FindTouchingActors();
  ASSERT_EQ(Volume->Touching.FindItemIndex(First) < Volume->Touching.FindItemIndex(Second), true);
  // The volume is already on, yet turning it on again arms the skip all the same.
  Toggle(Volume, TRUE, FALSE, FALSE);
  // The countdown starts run out, so an application is due for both freaks. First comes earlier in
  // Touching and uses up the one skip, which leaves Second its five hits in the same tick.
  Tick(Volume, 0.1f);
  EXPECT_TRUE(First->Hits.empty());
  EXPECT_EQ(Second->Hits.size(), 5u);
  Tick(Volume, 0.5f);
  EXPECT_EQ(First->Hits.size(), 5u);
  EXPECT_EQ(Second->Hits.size(), 10u);
}

TEST_F(FreakDamageVolumeTest, ItsObstacleStandsOnTheFreakVolumesOwnAvoidanceKind) {
  auto* Volume = MakeVolume();
  EXPECT_EQ(Volume->mObstacleComponent->mObstacleLayer, 2);
  EXPECT_TRUE(Volume->mObstacleComponent->bObstacleEnabled);
}

}  // namespace
