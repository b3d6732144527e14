// The built-in map's props: the banner probes its wind at its bone as play begins and takes it, the pit vase
// breaks into shards that fly, are hidden and leave, and the pit's burst rocks the candlestick and
// slides the chair.
#include "GSOBreakable.h"
#include "GloamBreakableMeshComponent.h"
#include "GloamClothActor.h"
#include "GloamHitAreaVolume.h"
#include "UnOutputDevice.h"
#include "UnStaticMeshComponent.h"
#include "GameAudioTestSupport.h"
#include "GloamPhysicsReactions.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "GloamElements.h"
#include "GloamGameVolumes.h"
#include "PhysXIntegration.h"
#include "TestMapSupport.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshComponent.h"

#include <gtest/gtest.h>

namespace {

class TestMapPropsTest : public ::testing::Test {
protected:
  void SetUp() override { FPhysXManager::Init(0); }
  void TearDown() override { FPhysXManager::Shutdown(); }
};

TEST_F(TestMapPropsTest, TheBannerProbesItsWindAtItsBoneAndItsClothTakesTheWindTheLevelScriptSets) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Banner = Map.Level.FindActor<AGloamClothActor>(TEXT("TestBanner"));
  ASSERT_TRUE(Banner);
  ASSERT_TRUE(Banner->SkeletalMeshComponent->ClothTakesWind());
  UGloamElementProbeComponent* Probe = Banner->ElementProbeComponent;
  ASSERT_TRUE(Probe && Probe->IsProbeValid(0));
  const FVector Bone = Banner->SkeletalMeshComponent->GetBoneLocation(FName(TEXT("Bone-Banner")));
  EXPECT_TRUE(Probe->GetProbeLocation(0).Equals(Bone, 1.f));
  // BannerWind blows east at 3 from the level's load on; the probe's cell is inside it.
  auto* Wind = Map.Level.FindActor<AGloamWindVolume>(TEXT("BannerWind"));
  ASSERT_TRUE(Wind);
  EXPECT_EQ(Wind->mWindVelocity, FVector(3, 0, 0));
  Map.Level.Tick(1.f / 30.f, 30);
  EXPECT_TRUE(Probe->IsAttached());
  EXPECT_TRUE(Probe->mProbes[0].mState.GetMask() & ELEMENTENV_Wind);
  EXPECT_EQ(Banner->SkeletalMeshComponent->ClothWindVelocity, FVector(3, 0, 0));
}

TEST_F(TestMapPropsTest, ThePitsFirstRoundBreaksThePitVaseWhoseShardsFlyAreHiddenAndLeave) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  auto* Vase = Map.Level.FindActor<AGSOBreakable>(TEXT("PitVase"));
  ASSERT_TRUE(Vase);
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  // A plain run: the level script switches the pit on again at 0.2 s and its first round follows.
  FVector Place;
  while (!Vase->IsBroken() && Info->TimeSeconds < 2.f) {
    if (Vase->GetMainMesh()) Place = Vase->GetMainMesh()->LocalToWorld.GetOrigin();
    Map.Level.Tick(1.f / 30.f);
  }
  ASSERT_TRUE(Vase->IsBroken()) << "the pit's first round breaks it";
  EXPECT_LT(Info->TimeSeconds, 0.4f);
  UGloamBreakableMeshComponent* Pieces = Vase->mBreakableMesh;
  ASSERT_TRUE(Pieces);
  EXPECT_EQ(Pieces->mImpulseMode, BREAKABLEMESH_ImpulseFromCentre) << "as its configuration says";
  EXPECT_EQ(Pieces->mImpulseLevel, 1);
  if (Pieces->mBreakState == BREAKABLEMESH_Requested) Map.Level.Tick(1.f / 30.f);
  USkeletalMeshComponent* Broken = Pieces->mBrokenMesh;
  ASSERT_TRUE(Broken && Broken->IsAttached());
  EXPECT_EQ(Pieces->mBreakState, BREAKABLEMESH_Simulating);
  EXPECT_TRUE(Broken->LocalToWorld.GetOrigin().Equals(Place, 1.f)) << "in the intact mesh's place";
  EXPECT_FALSE(Vase->GetMainMesh() && Vase->GetMainMesh()->IsAttached() && !Vase->GetMainMesh()->HiddenGame)
      << "the whole vase is gone";
  ASSERT_TRUE(Broken->PhysicsAssetInstance);
  ASSERT_EQ(Broken->PhysicsAssetInstance->Bodies.Num(), 3);
  for (URB_BodyInstance* Body : Broken->PhysicsAssetInstance->Bodies) {
    ASSERT_TRUE(Body->BodyActor);
    EXPECT_FALSE(Body->bFixed);
    EXPECT_GT(Body->GetLinearVelocity().Size(), 200.f) << "thrown";
  }
  // Hidden at its simulation time, then let go two seconds later; the pit's later rounds break
  // nothing more.
  const FLOAT Thrown = Info->TimeSeconds;
  while (Pieces->mBreakState == BREAKABLEMESH_Simulating && Info->TimeSeconds < Thrown + 10.f) {
    Map.Level.Tick(1.f / 30.f);
  }
  EXPECT_NEAR(Info->TimeSeconds - Thrown, Pieces->mSimulationTime, 0.1f);
  EXPECT_TRUE(Broken->HiddenGame);
  Map.Level.Tick(1.f / 30.f, 62);
  EXPECT_FALSE(Broken->IsAttached());
  EXPECT_EQ(Vase->mBreakableMesh, nullptr) << "the finished break is let go";
  EXPECT_EQ(Log.CountContaining(TEXT("Pit vase hit")), 1) << "its hit event, once";
}

TEST_F(TestMapPropsTest, ThePitsBurstRocksTheCandlestickUprightAgainAndSlidesTheChairUntilItRests) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FScopedLogCapture Log;
  Map.Level.BeginPlay();
  const AWorldInfo* Info = Map.Level.GetWorld()->GetWorldInfo();
  auto* Candle = Map.Level.FindActor<AGloamSmartObject>(TEXT("PitCandlestick"));
  auto* Chair = Map.Level.FindActor<AGloamSmartObject>(TEXT("PitChair"));
  ASSERT_TRUE(Candle && Chair);
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Stick = Cast<UStaticMeshComponent>(Candle->GetMainMesh());
  UPrimitiveComponent* Seat = Chair->GetMainMesh();
  ASSERT_TRUE(Stick && Seat);
  // The candlestick stands on its base: its body sits on the floor, not half in it.
  ASSERT_TRUE(Stick->StaticMesh && Stick->StaticMesh->BodySetup);
  EXPECT_EQ(Stick->StaticMesh->BodySetup->AggGeom.BoxElems[0].TM.GetOrigin(), FVector(0, 0, 25));
  const FVector Base = Stick->LocalToWorld.GetOrigin();
  const FVector Burst(-560, 160, 25);
  const BYTE CandlePhysics = Candle->Physics;
  const BYTE Channel = Seat->RBChannel;
  const UBOOL bBlocked = Seat->BlockRigidBody;

  // The pit's rounds before the burst do not rock the candlestick (they have no push); the vase's
  // shards may knock the chair, which then sits on its own body.
  while (Info->TimeSeconds < 0.95f) {
    Map.Level.Tick(1.f / 30.f);
    ASSERT_EQ(Candle->mReactingComponent, nullptr) << Info->TimeSeconds;
  }
  const FVector Before = Chair->Location;

  UGloamMonostaticMeshComponent* Rocking = nullptr;
  UGloamPhysicsMeshMoverComponent* Mover = nullptr;
  FLOAT BurstAt = -1.f, MaxTilt = 0.f, Upright = -1.f, Rested = -1.f;
  FVector FirstLean;
  while (Info->TimeSeconds < 8.f && (Upright < 0.f || Rested < 0.f)) {
    Map.Level.Tick(1.f / 30.f);
    if (!Rocking) Rocking = Cast<UGloamMonostaticMeshComponent>(Candle->mReactingComponent);
    if (!Mover) Mover = Cast<UGloamPhysicsMeshMoverComponent>(Chair->mReactingComponent);
    if (BurstAt < 0.f && Rocking) BurstAt = Info->TimeSeconds;
    const FVector Up = Stick->LocalToWorld.GetAxis(2);
    const FLOAT Tilt = appAcos(Clamp(Up.Z, -1.f, 1.f));
    if (FirstLean.IsZero() && Tilt > 1e-3f) FirstLean = Up;
    MaxTilt = Max(MaxTilt, Tilt);
    if (Rocking && !Rocking->bActive && Upright < 0.f) Upright = Info->TimeSeconds;
    if (Mover && Mover->mMoveState == PHYSICSMOVER_Idle && Rested < 0.f) Rested = Info->TimeSeconds;
  }
  ASSERT_TRUE(Rocking) << "the burst rocks the candlestick";
  ASSERT_TRUE(Mover) << "and pushes the chair";
  EXPECT_NEAR(BurstAt, 1.f, 0.1f);
  EXPECT_EQ(Log.CountContaining(TEXT("Pit candlestick blasted")), 1);
  EXPECT_EQ(Log.CountContaining(TEXT("Pit chair blasted")), 1);

  // The candlestick leans away from the burst, never beyond its largest angle, and is upright
  // again, exactly, within a few seconds, its physics mode back.
  const FVector Away = FVector(Base.X - Burst.X, Base.Y - Burst.Y, 0.f).SafeNormal();
  EXPECT_GT(FirstLean | Away, 0.f) << "pushed out from the burst";
  EXPECT_GT(MaxTilt, 3.f * PI / 180.f) << "it tipped";
  EXPECT_LE(MaxTilt, (20.f + 0.5f) * PI / 180.f) << "no further than its largest angle";
  ASSERT_GT(Upright, 0.f);
  EXPECT_LT(Upright - BurstAt, 5.f);
  EXPECT_NEAR(Stick->LocalToWorld.GetAxis(2).Z, 1.f, 1e-6f);
  EXPECT_TRUE(Stick->LocalToWorld.GetOrigin().Equals(Base, 1e-3f));
  EXPECT_EQ(Candle->Physics, CandlePhysics);

  // The chair slid out from the burst and was put back to its settings at a two-second look.
  ASSERT_GT(Rested, 0.f);
  const FLOAT Looks = (Rested - BurstAt) / UGloamPhysicsMeshMoverComponent::CheckInterval;
  EXPECT_NEAR(Looks, appRound(Looks), 0.1f) << "ended at one of its looks";
  EXPECT_LE(Rested - BurstAt, 4.f * UGloamPhysicsMeshMoverComponent::CheckInterval + 0.1f);
  const FVector Slid = Chair->Location - Before;
  EXPECT_GT(Slid.Y, 1.f) << "north, away from the burst";
  EXPECT_LT(Slid.Size(), 300.f);
  EXPECT_EQ(Seat->RBChannel, Channel);
  EXPECT_EQ(Seat->BlockRigidBody, bBlocked);
  Map.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Chair->mReactingComponent, nullptr);
  EXPECT_EQ(Candle->mReactingComponent, nullptr);
  // It stays where it stopped.
  const FVector Stopped = Chair->Location;
  Map.Level.Tick(1.f / 30.f, 30);
  EXPECT_TRUE(Chair->Location.Equals(Stopped, 0.5f));
}

// A hit as an arrow's that struck _Prop at _Location flying along _Direction with _Impulse.
FGloamHitDescription ArrowHit(AActor* _Prop, const FVector& _Location, const FVector& _Direction, FLOAT _Impulse) {
  FGloamHitDescription Hit;
  Hit.Source = _Prop;
  Hit.SetHitTypes(1u << HT_Projectile);
  Hit.SetDamage(10.f);
  Hit.HitComponent = Cast<AGloamSmartObject>(_Prop)->GetMainMesh();
  Hit.HitLocation = _Location;
  Hit.HitNormal = -_Direction;
  Hit.HitDirection = _Direction;
  Hit.Impulse = _Impulse;
  return Hit;
}

TEST_F(TestMapPropsTest, ThePitCandlestickRocksOnAnArrowsPushSoundingEachSwingAndSettlesUpright) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FGameTestAudio Audio;
  ASSERT_TRUE(Audio.bReady);
  AK::Headless::FCallRecorder Calls;
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Candle = Map.Level.FindActor<AGloamSmartObject>(TEXT("PitCandlestick"));
  ASSERT_TRUE(Candle && Candle->IsConstructionValid());
  auto* Mesh = Cast<UStaticMeshComponent>(Candle->GetMainMesh());
  ASSERT_TRUE(Mesh && Mesh->StaticMesh && Mesh->StaticMesh->BodySetup) << "a mesh with a body rocks";
  const BYTE Physics = Candle->Physics;
  const FVector Rest = Mesh->LocalToWorld.GetOrigin();
  // Struck near its top, pushed along +Y.
  Candle->OnHitReceived(ArrowHit(Candle, Rest + FVector(0, -6, 20), FVector(0, 1, 0), 300.f));
  AK::Headless::ClearCalls();
  const FLOAT Start = Map.Level.GetWorld()->GetWorldInfo()->TimeSeconds;
  UGloamMonostaticMeshComponent* Rocking = nullptr;
  FLOAT MaxTilt = 0.f, LastLean = 0.f, Settled = -1.f;
  INT Swings = 0;
  for (INT Frame = 0; Frame < 30 * 8 && Settled < 0.f; ++Frame) {
    Map.Level.Tick(1.f / 30.f);
    if (!Rocking) Rocking = Cast<UGloamMonostaticMeshComponent>(Candle->mReactingComponent);
    const FLOAT Lean = Mesh->LocalToWorld.GetAxis(2).Y;
    MaxTilt = Max(MaxTilt, Abs(Lean));
    if (Lean * LastLean < 0.f) ++Swings;
    // Counted from its first lean on: how it leaves upright is no swing through it.
    if (LastLean == 0.f && Abs(Lean) > 1e-4f) AK::Headless::ClearCalls();
    if (Abs(Lean) > 1e-4f) LastLean = Lean;
    if (Rocking && !Rocking->bActive) Settled = Map.Level.GetWorld()->GetWorldInfo()->TimeSeconds - Start;
  }
  ASSERT_TRUE(Rocking) << "its reaction is the rocking";
  EXPECT_GT(MaxTilt, appSin(5.f * PI / 180.f)) << "it tipped";
  EXPECT_LT(MaxTilt, appSin(21.f * PI / 180.f)) << "no further than its largest angle";
  ASSERT_GT(Settled, 0.f);
  EXPECT_LT(Settled, 5.f) << "settled within a few seconds";
  EXPECT_GT(Swings, 0);
  INT Sounded = 0;
  for (const auto& Call : AK::Headless::GetCalls()) {
    if (Call.Kind != AK::Headless::ECallKind::SetRTPCValue || Call.Id != 4196158671u) continue;
    ++Sounded;
    EXPECT_GE(Call.Value, 0.f);
    EXPECT_LE(Call.Value, 1.f);
  }
  // Each swing through upright sounds once; the last may end in the snap upright, unseen here.
  EXPECT_GE(Sounded, Swings);
  EXPECT_LE(Sounded, Swings + 1);
  EXPECT_NEAR(Mesh->LocalToWorld.GetAxis(2).Z, 1.f, 1e-6f) << "exactly upright";
  EXPECT_TRUE(Mesh->LocalToWorld.GetOrigin().Equals(Rest, 1e-3f));
  EXPECT_EQ(Candle->Physics, Physics) << "its physics mode back";
  Map.Level.Tick(1.f / 30.f);
  EXPECT_EQ(Candle->mReactingComponent, nullptr) << "the reaction ended";
}

TEST_F(TestMapPropsTest, ThePitChairIsPushedByAnArrowAndPutBackAtItsNextLook) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  Map.Level.BeginPlay();
  Map.Level.Tick(1.f / 30.f, 3);
  auto* Chair = Map.Level.FindActor<AGloamSmartObject>(TEXT("PitChair"));
  ASSERT_TRUE(Chair && Chair->IsConstructionValid());
  UPrimitiveComponent* Seat = Chair->GetMainMesh();
  ASSERT_TRUE(Seat);
  const BYTE Channel = Seat->RBChannel;
  const UBOOL bBlocked = Seat->BlockRigidBody;
  const FVector Place = Chair->Location;
  Chair->OnHitReceived(ArrowHit(Chair, Place + FVector(-20, 0, 30), FVector(1, 0, 0), 150.f));
  Map.Level.Tick(1.f / 30.f, 2);
  auto* Mover = Cast<UGloamPhysicsMeshMoverComponent>(Chair->mReactingComponent);
  ASSERT_TRUE(Mover) << "its reaction is the push";
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Moving);
  EXPECT_EQ(Seat->RBChannel, 5) << "the push's channel";
  EXPECT_TRUE(Seat->BlockRigidBody);
  // Looked at every two seconds: at rest or unseen (nothing draws here) it gets its settings back.
  INT Frames = 0;
  while (Chair->mReactingComponent && Frames < 30 * 10) {
    Map.Level.Tick(1.f / 30.f);
    ++Frames;
  }
  EXPECT_EQ(Chair->mReactingComponent, nullptr) << "the push ended";
  EXPECT_EQ(Mover->mMoveState, PHYSICSMOVER_Idle);
  EXPECT_GT(Chair->Location.X - Place.X, 1.f) << "pushed along the arrow";
  EXPECT_EQ(Seat->RBChannel, Channel);
  EXPECT_EQ(Seat->BlockRigidBody, bBlocked);
}

}  // namespace
