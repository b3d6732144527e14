// Projectiles: the launch direction, expiry, and what a touch does with what it struck.
#include "GloamClothActor.h"
#include "GloamFXEvent.h"
#include "GloamHitSensorVolume.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSoundData.h"
#include "GloamSurfaceTypes.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPawn.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnRandom.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

#include <gtest/gtest.h>

// A target that keeps the last hit it was given.
class ATestProjectileTarget : public AActor, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(ATestProjectileTarget, AActor, 0, ProjectileTest)

public:
  // The count tells a touch that was passed by (0) from one that landed (1); mLast on its own
  // could not show that no hit came.
  NOT_REFLECTED INT mHits = 0;
  NOT_REFLECTED FGloamHitDescription mLast;
  // A copy of the surface row the hit carried, held by value so that a test can read it after the
  // touch has returned.
  NOT_REFLECTED FSurfaceEffectRow mLastRow;
  ATestProjectileTarget() { bCollideActors = 1; }
  UObject* GetHitReactionObject() override { return this; }
  // Returning TRUE reports the hit as taken. The counter goes up on every call, so a second
  // delivery of the same hit would show as 2.
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    ++mHits;
    mLast = _Hit;
    mLastRow = _Hit.SurfaceEntry;
    return TRUE;
  }
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }
};
IMPLEMENT_CLASS(ATestProjectileTarget) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

class ProjectileTest : public testing::Test {
protected:
  void SetUp() override {
    // SetUp runs before each test of the fixture while the package registration outlives a single
    // test, so the check keeps a later test from registering it again.
    if (!UObject::IsNativePackageRegistered(TEXT("ProjectileTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("ProjectileTest"), [](FNativePackageContents& P) { P.Class<ATestProjectileTarget>(); });
    }
    Settings = ConstructObject<UGloamProjectileSettings>(Level.GetLevel());
    // At 1000 units a second the 300 unit limit is reached after 0.3 s, long before the 2 s
    // lifetime. The expiry test therefore has to drive time and distance separately to see each
    // limit alone.
    Settings->mSpeed = 1000.f;
    Settings->mSecondSpeed = 500.f;
    Settings->mLifetime = 2.f;
    Settings->mMaxDistance = 300.f;
    Effects = ConstructObject<UGloamSurfaceDependentEvent>(Level.GetLevel());
    Effects->FXEventArchetype = GetDefault<AGloamFXEvent>();
    // Each row shows itself by the particle template of the effect actor it spawns.
    Effects->Rows[SURFACE_Default].ParticleTemplate = Marker(TEXT("DefaultRow"));
    // Row 5 is the one Material() selects by default, through its surface type of 5. An impact
    // that shows this marker was looked up by the material's surface type.
    Effects->Rows[5].ParticleTemplate = Marker(TEXT("Row5"));
  }

  // The particle system has no content; tests compare its pointer to learn which row an impact
  // came from.
  UObject* Marker(const TCHAR* _Name) { return ConstructObject<UParticleSystem>(Level.GetLevel(), FName(_Name)); }

  // Returns a projectile that is still held: it has settings and effects but has not been
  // launched. A test that needs flags, a trail or hit data sets them between this call and Shoot.
  // The default place is 100 units above the origin, which is what Touch's default location of
  // (100, 0, 100) lies straight ahead of along +X.
  AGloamProjectile* Spawn(const FVector& _Location = FVector(0, 0, 100)) {
    auto* Projectile = Level.Spawn<AGloamProjectile>(_Location);
    Projectile->mSettings = Settings;
    Projectile->mSurfaceEffects = Effects;
    Projectile->mPawnImpactEffects.ParticleTemplate = Marker(TEXT("PawnRow"));
    Projectile->mSpecialSurfaceImpactEffects.ParticleTemplate = Marker(TEXT("SpecialRow"));
    return Projectile;
  }

  // A negative kind gives a material without the game's property, which stands for a part that has
  // no game surface. Otherwise the property carries both the impact kind and the surface type that
  // picks the effect row.
  UPhysicalMaterial* Material(INT _ImpactKind, BYTE _SurfaceType = 5) {
    auto* Physical = ConstructObject<UPhysicalMaterial>(Level.GetLevel());
    if (_ImpactKind < 0) return Physical;
    auto* Property = ConstructObject<UGloamPhysicalMaterialProperty>(Physical);
    Property->mImpactKind = (BYTE)_ImpactKind;
    Property->mSurfaceType = _SurfaceType;
    Physical->PhysicalMaterialProperty = Property;
    return Physical;
  }

  // The particle template of the effect actors spawned since the last call.
  TArray<UObject*> TakeEffects() {
    // Walks the actors of GWorld and keeps what it found in Seen, so each call reports just the
    // new effects. Calling it also uses them up: a count of 0 later in a test means nothing was
    // spawned since the previous call.
    TArray<UObject*> Out;
    for (FActorIterator It(GWorld); It; ++It) {
      auto* Effect = Cast<AGloamFXEvent>(*It);
      if (!Effect || Effect->IsPendingKill() || Seen.ContainsItem(Effect)) continue;
      Seen.AddItem(Effect);
      Out.AddItem(Effect->GetParticles()->mChosenTemplate);
    }
    return Out;
  }

  // Hands the projectile a touch directly, with a check result built by hand, so no movement or
  // collision query decides whether it happens. The caller chooses what was struck, its material
  // and where.
  void Touch(AGloamProjectile* _Projectile, AActor* _Other, UPhysicalMaterial* _Material,
             const FVector& _Location = FVector(100, 0, 100)) {
    FCheckResult Hit(0.f);
    Hit.Actor = _Other;
    Hit.Component = _Other ? _Other->CollisionComponent : nullptr;
    Hit.Location = _Location;
    // The normal points back along -X, against a projectile flying along +X as most of the tests
    // launch it.
    Hit.Normal = FVector(-1, 0, 0);
    Hit.PhysMaterial = _Material;
    _Projectile->ProcessTouch(_Other, Hit.Component, &Hit, Hit.Location, Hit.Normal);
  }

  FTestLevelBuilder Level;
  UGloamProjectileSettings* Settings = nullptr;
  UGloamSurfaceDependentEvent* Effects = nullptr;
  // Effect actors already reported by TakeEffects.
  TArray<AGloamFXEvent*> Seen;
};

// Shoot's velocity is a direction times mSpeed. For the offset (300, 400, 0) the length is 500, so
// the direction is (0.6, 0.8, 0) and the velocity (600, 800, 0). An offset shorter than 1e-4 has
// no usable direction and gives zero, yet the projectile still enters the flying state.
TEST_F(ProjectileTest, ALaunchFliesAtTheSettingsSpeedTowardItsTarget) {
  const struct {
    const char* What;
    FVector Offset;
    FVector Velocity;
  } Cases[] = {
      {"one unit away: the offset as it is", FVector(0, 0, -1), FVector(0, 0, -1000)},
      {"far: normalised", FVector(300, 400, 0), FVector(600, 800, 0)},
      {"its own place: no velocity", FVector(0, 0, 0), FVector(0, 0, 0)},
      {"closer than 1e-4: no velocity", FVector(0.00005f, 0, 0), FVector(0, 0, 0)},
  };
  for (const auto& Case : Cases) {
    AGloamProjectile* Arrow = Spawn();
    EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Ready);
    EXPECT_FALSE(Arrow->bCollideActors || Arrow->bCollideWorld) << "no collision while held";
    Arrow->Shoot(Arrow->Location + Case.Offset, TRUE);
    EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Flying) << Case.What;
    EXPECT_TRUE(Arrow->bCollideActors && Arrow->bCollideWorld) << Case.What;
    EXPECT_EQ(Arrow->Velocity, Case.Velocity) << Case.What;
    // Shoot records the launch place without moving the projectile, and the target is kept as
    // given, even where it gave no velocity.
    EXPECT_EQ(Arrow->mStartLocation, Arrow->Location);
    EXPECT_EQ(Arrow->mRemoteShootSettings.mTarget, Arrow->Location + Case.Offset);
    EXPECT_TRUE(Level.GetWorld()->IsInActorRegistry(Arrow));
  }
}

TEST_F(ProjectileTest, ItNeverStrikesTheOneWhoShotIt) {
  auto* Shooter = Level.Spawn<ATestProjectileTarget>(FVector(0, 0, 100));
  AGloamProjectile* Arrow = Spawn();
  Arrow->SetOwner(Shooter);
  Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
  // The touch is placed at the projectile's own location, as happens when it starts inside its
  // shooter.
  Touch(Arrow, Shooter, nullptr, Arrow->Location);
  EXPECT_EQ(Shooter->mHits, 0);
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Flying);
  // A second actor of the same class is struck by the same projectile. This shows that the first
  // touch was dropped because of who owns the projectile, and that dropping it did not use up the
  // flight.
  auto* Target = Level.Spawn<ATestProjectileTarget>(FVector(100, 0, 100));
  Touch(Arrow, Target, nullptr);
  EXPECT_EQ(Target->mHits, 1);
}

TEST_F(ProjectileTest, AProjectileThatDoesNotMoveIgnoresItsTouches) {
  AGloamProjectile* Arrow = Spawn();
  // Shooting at its own location gives the flying state with zero velocity, so the state alone
  // would let the touch through.
  Arrow->Shoot(Arrow->Location, TRUE);
  auto* Target = Level.Spawn<ATestProjectileTarget>(FVector(100, 0, 100));
  Touch(Arrow, Target, nullptr);
  EXPECT_EQ(Target->mHits, 0);
  // The touch is dropped before the actor is even recorded, unlike a passed volume, which does
  // become mLastTouchedActor.
  EXPECT_EQ(Arrow->mLastTouchedActor, nullptr);
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Flying);
}

TEST_F(ProjectileTest, WithoutSettingsNothingLaunchesAndAFlightEnds) {
  AGloamProjectile* Held = Spawn();
  Held->mSettings = nullptr;
  // Without settings Shoot has no speed to use and leaves everything as it was: still ready, no
  // velocity, not registered.
  Held->Shoot(Held->Location + FVector(100, 0, 0), TRUE);
  EXPECT_EQ(Held->mState, AGloamProjectile::PROJECTILESTATE_Ready);
  EXPECT_TRUE(Held->Velocity.IsZero());
  EXPECT_FALSE(Level.GetWorld()->IsInActorRegistry(Held));

  AGloamProjectile* Flying = Spawn();
  Flying->Shoot(Flying->Location + FVector(100, 0, 0), TRUE);
  Flying->mSettings = nullptr;
  // Only 0.01 s pass and the projectile has not moved, so neither the lifetime nor the distance
  // can be what ends this flight.
  Flying->TickSpecial(0.01f);
  EXPECT_EQ(Flying->mState, AGloamProjectile::PROJECTILESTATE_Expiring);
  EXPECT_TRUE(Flying->StaticMeshComponent->HiddenGame);
}

// Both limits are inclusive: 299 units and 1.9 s fly on, while exactly 300 units or exactly 2 s
// expire. The flag lifts the distance limit alone. The states are raw numbers here; by the labels
// 2 is the second speed and 4 is kept, and 5 is where an expired projectile ends up.
TEST_F(ProjectileTest, ItExpiresByLifetimeOrDistanceUnlessKeptOrTheDistanceIsSwitchedOff) {
  const struct {
    const char* What;
    BYTE State;
    DWORD Flags;
    FLOAT Travelled, Seconds;
    BYTE After;
  } Cases[] = {
      {"short of both", 1, 0, 299.f, 1.9f, 1},
      {"at the distance", 1, 0, 300.f, 0.1f, 5},
      {"at the lifetime", 1, 0, 0.f, 2.f, 5},
      {"at the distance, distance off", 1, AGloamProjectile::PROJECTILEFLAG_NoDistanceExpiry, 5000.f, 0.1f, 1},
      {"at the lifetime, distance off", 1, AGloamProjectile::PROJECTILEFLAG_NoDistanceExpiry, 0.f, 2.f, 5},
      {"second speed at the distance", 2, 0, 300.f, 0.1f, 5},
      {"kept", 4, 0, 5000.f, 9.f, 4},
  };
  for (const auto& Case : Cases) {
    AGloamProjectile* Arrow = Spawn();
    Arrow->mProjectileFlags = Case.Flags;
    Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
    // Set after Shoot, which itself puts the projectile in the flying state and would overwrite
    // it.
    Arrow->SetState(Case.State);
    // Moving Location by hand leaves mStartLocation behind, so the distance from the launch is
    // exactly Travelled.
    Arrow->Location += FVector(Case.Travelled, 0, 0);
    // The whole flight time is given in a single tick, so mFlightTime must equal Seconds
    // afterwards.
    Arrow->TickSpecial(Case.Seconds);
    EXPECT_EQ(Arrow->mState, Case.After) << Case.What;
    if (Case.State != 4) {
      EXPECT_FLOAT_EQ(Arrow->mFlightTime, Case.Seconds) << Case.What;
    }
  }
  // Held, it neither flies nor expires by distance.
  AGloamProjectile* Held = Spawn();
  // It was not launched, so neither 5000 units of displacement nor the tick may change its state
  // or start its flight time.
  Held->Location += FVector(5000, 0, 0);
  Held->TickSpecial(0.5f);
  EXPECT_EQ(Held->mState, AGloamProjectile::PROJECTILESTATE_Ready);
  EXPECT_EQ(Held->mFlightTime, 0.f);
}

TEST_F(ProjectileTest, TheSecondSpeedFliesAlongTheRotation) {
  AGloamProjectile* Arrow = Spawn();
  // The launch along +Y also turns the projectile that way. The second speed then takes its
  // direction from that rotation: 500 along +Y, in place of the launch's 1000. The check allows a
  // small error for going through a rotation.
  Arrow->Shoot(Arrow->Location + FVector(0, 100, 0), TRUE);
  Arrow->SetState(AGloamProjectile::PROJECTILESTATE_FlyingSecondSpeed);
  Arrow->TickSpecial(0.1f);
  EXPECT_NEAR((Arrow->Velocity - FVector(0, 500, 0)).Size(), 0.f, 0.1f);
}

TEST_F(ProjectileTest, AnExpiringProjectileGoesOnceItsTrailHasFinished) {
  AGloamProjectile* Arrow = Spawn();
  auto* Trail = ConstructObject<UParticleSystem>(Level.GetLevel());
  // The template has to be in place before Shoot, since the trail effect is expected to exist as
  // soon as the launch returns.
  Arrow->mTrailTemplate = Trail;
  Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
  ASSERT_NE(Arrow->mTrailEffect, nullptr);
  EXPECT_TRUE(Arrow->mTrailEffect->bIsActive);
  Arrow->SetState(AGloamProjectile::PROJECTILESTATE_Expiring);
  Arrow->TickSpecial(0.1f);
  EXPECT_FALSE(Arrow->IsPendingKillActor()) << "its trail still plays";
  // Stopping the trail by hand stands in for it running out. The tick before must leave the
  // projectile alive, and the tick after must destroy it, so an expiring projectile depends on
  // being ticked until its trail is inactive.
  Arrow->mTrailEffect->DeactivateSystem();
  Arrow->TickSpecial(0.1f);
  EXPECT_TRUE(Arrow->IsPendingKillActor());
}

TEST_F(ProjectileTest, AHitTargetGetsTheHitRecordAndTheProjectileStops) {
  AGloamProjectile* Arrow = Spawn();
  // The name of the settings object is what reaches the target: it comes back as the hit's
  // WeaponId and as the item name in the sound data.
  Arrow->mItemSettings = ConstructObject<UGloamInventoryItemSettings>(Level.GetLevel(), FName(TEXT("Consumables_BroadHeadArrow")));
  Arrow->mHitSettings = ConstructObject<UGloamProjectileHitSettings>(Level.GetLevel());
  Arrow->mHitSettings->mValue = 0.75f;
  Arrow->mImpactValue = 77;
  // 0x4000 is 1 << 14, so only hit type bit 14 is set.
  Arrow->mHitDescription.Hits.Bits = 0x4000;
  Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
  auto* Target = Level.Spawn<ATestProjectileTarget>(FVector(100, 0, 100));
  UPhysicalMaterial* Head = Material(1);
  Touch(Arrow, Target, Head);

  ASSERT_EQ(Target->mHits, 1);
  const FGloamHitDescription& Hit = Target->mLast;
  EXPECT_EQ(Hit.Source, Arrow);
  EXPECT_EQ(Hit.WeaponId, FName(TEXT("Consumables_BroadHeadArrow")));
  EXPECT_EQ(Hit.HitTypeSource.Hits.Bits, 0x4000u);
  EXPECT_EQ(Hit.PhysMaterial, Head);
  EXPECT_EQ(Hit.HitLocation, FVector(100, 0, 100));
  EXPECT_EQ(Hit.Impulse, 0.75f);
  EXPECT_EQ(Hit.mImpactValue, 77u);
  EXPECT_EQ(Hit.ImpactEffects, Effects);
  EXPECT_NEAR((Hit.HitDirection - FVector(1, 0, 0)).Size(), 0.f, 1e-4f);
  auto* Sound = Cast<UGloamSoundDataArrow>(Hit.SoundData);
  ASSERT_NE(Sound, nullptr);
  EXPECT_EQ(Sound->mItemName, FName(TEXT("Consumables_BroadHeadArrow")));
  // The material has surface type 5 as well as kind 1, so the special row must win over row 5.
  EXPECT_EQ(Target->mLastRow.ParticleTemplate, Arrow->mSpecialSurfaceImpactEffects.ParticleTemplate) << "impact kind 1";
  EXPECT_TRUE(Arrow->Velocity.IsZero());
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Expiring);
  // A stopped projectile leaves the actor registry that Shoot put it in.
  EXPECT_FALSE(Level.GetWorld()->IsInActorRegistry(Arrow));
  EXPECT_EQ(Arrow->mRemoteHitSettings.mLocation, FVector(100, 0, 100));
  EXPECT_TRUE(TakeEffects().Num() == 0) << "the target plays its own impact";
}

TEST_F(ProjectileTest, TheSpecialSurfaceIsKindOneAndKindTenOnlyWhenTheFlagAsks) {
  const struct {
    INT Kind;
    DWORD Flags;
    UBOOL bSpecial;
  } Cases[] = {{1, 0, TRUE}, {10, 0, FALSE}, {10, AGloamProjectile::PROJECTILEFLAG_BodyPart10IsHead, TRUE}, {2, 0, FALSE}};
  for (const auto& Case : Cases) {
    AGloamProjectile* Arrow = Spawn();
    Arrow->mProjectileFlags = Case.Flags;
    // The kind is asked for directly first, then through a real touch, so the query and the effect
    // that is played must agree.
    EXPECT_EQ(Arrow->IsSpecialSurfaceKind((BYTE)Case.Kind), Case.bSpecial) << Case.Kind;
    Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
    // The box spans 90 to 110 in X and so contains the touch location (100, 0, 100). A wall does
    // not take hits as the test target does, so here the projectile itself plays the impact.
    auto* Wall = Level.SpawnStaticMeshBox(FBox(FVector(90, -50, 0), FVector(110, 50, 200)));
    Touch(Arrow, Wall, Material(Case.Kind));
    // Taking the effects in each round keeps one round's impact out of the next one's count.
    const TArray<UObject*> Played = TakeEffects();
    ASSERT_EQ(Played.Num(), 1) << Case.Kind;
    EXPECT_EQ(Played(0), Case.bSpecial ? Arrow->mSpecialSurfaceImpactEffects.ParticleTemplate : Effects->Rows[5].ParticleTemplate)
        << Case.Kind;
    EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Expiring);
  }
}

TEST_F(ProjectileTest, ClothAndHitSensorsLeaveItFlying) {
  // Cloth: its impact plays, the arrow flies on and leaves no remote hit.
  AGloamProjectile* Arrow = Spawn();
  Arrow->Shoot(Arrow->Location + FVector(100, 0, 0), TRUE);
  // Serves for the second projectile below as well: both start at the same place with the same
  // offset, so both fly at (1000, 0, 0).
  const FVector Velocity = Arrow->Velocity;
  auto* Cloth = Level.Spawn<AGloamClothActor>(FVector(100, 0, 100));
  Touch(Arrow, Cloth, nullptr);
  EXPECT_EQ(Arrow->mLastTouchedActor, Cloth);
  EXPECT_EQ(TakeEffects().Num(), 1);
  EXPECT_EQ(Arrow->Velocity, Velocity);
  EXPECT_EQ(Arrow->mState, AGloamProjectile::PROJECTILESTATE_Flying);
  EXPECT_TRUE(Level.GetWorld()->IsInActorRegistry(Arrow));
  // Still at its default, where a hit that stops the projectile writes the impact location.
  EXPECT_EQ(Arrow->mRemoteHitSettings.mLocation, FVector());

  // A hit sensor: its hit events hear the hit, the arrow flies on.
  AGloamProjectile* Other = Spawn();
  Other->Shoot(Other->Location + FVector(100, 0, 0), TRUE);
  auto* Sensor = Cast<AGloamHitSensorVolume>(
      Level.SpawnVolume(FBox(FVector(50, -50, 0), FVector(150, 50, 200)), NAME_None, AGloamHitSensorVolume::StaticClass()));
  ASSERT_NE(Sensor, nullptr);
  auto* Event = ConstructObject<UGloamSeqEvt_Hit>(Level.GetLevel());
  // The sensor reaches its hit events through this list, so the event has to be added before the
  // touch.
  Sensor->GeneratedEvents.AddItem(Event);
  Touch(Other, Sensor, nullptr);
  EXPECT_EQ(Event->mHitCount, 1);
  EXPECT_EQ(Other->Velocity, Velocity);
  EXPECT_EQ(Other->mState, AGloamProjectile::PROJECTILESTATE_Flying);
  EXPECT_TRUE(Level.GetWorld()->IsInActorRegistry(Other));
  EXPECT_EQ(Other->mRemoteHitSettings.mLocation, FVector());
  EXPECT_EQ(TakeEffects().Num(), 0) << "a sensor plays no impact";

  // Other volumes, triggers and projectiles are passed by without a look.
  AVolume* Plain = Level.SpawnVolume(FBox(FVector(50, -50, 0), FVector(150, 50, 200)));
  Touch(Other, Plain, nullptr);
  Touch(Other, Arrow, nullptr);
  // The passed actor is recorded all the same; only the hit, the stop and the impact are left out.
  EXPECT_EQ(Other->mLastTouchedActor, Arrow);
  EXPECT_EQ(Other->mState, AGloamProjectile::PROJECTILESTATE_Flying);
  EXPECT_EQ(TakeEffects().Num(), 0);
}

// The touched part has no game surface, so the outcome rests on what the projectile's own line
// finds on the NPC. A body with impact kind 0 counts as unsurfaced, like one with no property at
// all; kind 3 turns the touch into a hit.
TEST_F(ProjectileTest, AnNPCPartWithoutSurfaceIsPassedUnlessTheLineFindsASurfacedPart) {
  const struct {
    const char* What;
    INT BodyKind;  // the kind of the NPC's collision's material; -1 none, -2 no material
    UBOOL bHit;
  } Cases[] = {
      {"nothing surfaced around", -2, FALSE},
      {"a body without game surface", -1, FALSE},
      {"a body of impact kind 0", 0, FALSE},
      {"a surfaced body", 3, TRUE},
  };
  for (const auto& Case : Cases) {
    auto* NPC = Cast<AGloamPawn_NPC>(Level.SpawnPawn(FVector(200, 0, 100), 30.f, 80.f, NAME_None, AGloamPawn_NPC::StaticClass()));
    ASSERT_NE(NPC, nullptr);
    // For -2 the override is left alone, which is different from -1, where a material is present
    // but lacks the game's property.
    if (Case.BodyKind != -2) NPC->CollisionComponent->PhysMaterialOverride = Material(Case.BodyKind);
    AGloamProjectile* Arrow = Spawn(FVector(0, 0, 100));
    Arrow->Shoot(FVector(200, 0, 100), TRUE);
    const FVector Velocity = Arrow->Velocity;
    // The touch reports a part without a game surface (the kit over the body).
    Touch(Arrow, NPC, Material(-1), FVector(170, 0, 100));
    EXPECT_EQ(Arrow->mState == AGloamProjectile::PROJECTILESTATE_Expiring, Case.bHit) << Case.What;
    EXPECT_EQ(Arrow->Velocity == Velocity, !Case.bHit) << Case.What;
    EXPECT_EQ(Arrow->mHomingActor, nullptr);
    // Each round's NPC stands at the same place, so one left behind could be found by the next
    // round's line.
    Level.GetWorld()->DestroyActor(NPC);
  }
}

TEST_F(ProjectileTest, HomingNeedsABoneOfTheActorsMesh) {
  auto* Target = Level.Spawn<ASkeletalMeshActor>(FVector(500, 0, 100));
  auto* Skeleton = ConstructObject<USkeletalMesh>(Level.GetLevel());
  // Root gets index 0 and Head index 1. Of the indices tried below, 2 is one past the end and -1
  // is no bone; both must leave the projectile without a homing actor.
  Skeleton->AddBone(FName(TEXT("Root")), NAME_None, FVector());
  Skeleton->AddBone(FName(TEXT("Head")), FName(TEXT("Root")), FVector(0.f, 0.f, 50.f));
  Target->SkeletalMeshComponent->SetSkeletalMesh(Skeleton);
  // The homing point is read from bone matrices, so they must be current for the new mesh before a
  // target is set.
  Target->SkeletalMeshComponent->RefreshBoneTransforms();
  const struct {
    INT Bone;
    UBOOL bHomes;
  } Cases[] = {{1, TRUE}, {2, FALSE}, {-1, FALSE}};
  for (const auto& Case : Cases) {
    AGloamProjectile* Arrow = Spawn();
    Arrow->SetHomingTarget(Target, Case.Bone, FVector(0, 0, 10));
    EXPECT_EQ(Arrow->mHomingActor == Target, Case.bHomes) << Case.Bone;
    if (!Case.bHomes) continue;
    // The offset is in the bone's own space, so the expected point comes from the Head's matrix.
    const FVector Point = Target->SkeletalMeshComponent->GetBoneMatrix(1).TransformFVector(FVector(0, 0, 10));
    EXPECT_EQ(Arrow->mHomingPoint, Point);
    // Launched sideways, it turns to the point (which stands still: no lead).
    Arrow->Shoot(Arrow->Location + FVector(0, 100, 0), TRUE);
    // One tick is enough to turn it fully from +Y toward the point, with its speed of 1000 kept.
    Arrow->TickSpecial(0.01f);
    EXPECT_NEAR((Arrow->Velocity - (Point - Arrow->Location).SafeNormal() * 1000.f).Size(), 0.f, 0.5f);
  }
}

TEST_F(ProjectileTest, TheSpreadStaysInsideHalfTheConeAndDrawsFromTheGamesGenerator) {
  const FVector Target(1000, 0, 100);
  // The angle given is the full cone, so with 20 the shot may stray 10 degrees from the line to
  // the target; the extra 0.01 is for rounding. The target lies straight along +X from the spawn
  // place, which is why +X serves as the reference.
  for (INT Seed = 0; Seed < 8; ++Seed) {
    appSrand(Seed);
    AGloamProjectile* Arrow = Spawn();
    Arrow->LaunchWithSpread(20.f, Target);
    // Rounding can push the dot product of two unit vectors just past 1, where the arc cosine is
    // undefined; the clamp prevents that.
    const FLOAT Degrees = appAcos(Clamp(Arrow->Velocity.SafeNormal() | FVector(1, 0, 0), -1.f, 1.f)) * 180.f / PI;
    EXPECT_LE(Degrees, 10.01f) << Seed;
    // Seeding again right before the second spawn and launch repeats the same draws. The
    // velocities are compared exactly, so a draw from another source would show.
    appSrand(Seed);
    AGloamProjectile* Again = Spawn();
    Again->LaunchWithSpread(20.f, Target);
    EXPECT_EQ(Again->Velocity, Arrow->Velocity) << "the same seed, the same shot";
  }
  AGloamProjectile* Straight = Spawn();
  Straight->LaunchWithSpread(0.f, Target);
  EXPECT_NEAR((Straight->Velocity - FVector(1000, 0, 0)).Size(), 0.f, 0.5f);
}

TEST_F(ProjectileTest, TheHitAmountFollowsTheDifficultyWhenItHasOne) {
  AGloamProjectile* Arrow = Spawn();
  const FLOAT Amount = 12.5f;
  Arrow->mHitDescription.Damage = Amount;
  EXPECT_EQ(Arrow->GetHitAmount(), 12.5f) << "no running difficulty";
  EXPECT_TRUE(Arrow->HasHitTypeBit(14) == FALSE);
  Arrow->mHitDescription.Hits.Bits = 1u << 14;
  EXPECT_TRUE(Arrow->HasHitTypeBit(14));
  // An index of 32 is past the top bit, 31, of a 32-bit mask and has to answer FALSE.
  EXPECT_FALSE(Arrow->HasHitTypeBit(32));

  // Asked as a hit source it answers the same, with the block as it is.
  Arrow->mHitDescription.DamageFactor = 0.5f;
  Arrow->mAmountByDifficulty.AddItem(3.f);
  IGloamHitSourceInterface* Source = InterfaceCast<IGloamHitSourceInterface>(Arrow);
  ASSERT_TRUE(Source);
  // The interface reads the same bits as HasHitTypeBit, so type 14 is inflicted and fire, whose
  // bit is clear, is not.
  EXPECT_TRUE(Source->IsInflictingHitType((EHitType)14));
  EXPECT_FALSE(Source->IsInflictingHitType(HT_Fire));
  EXPECT_EQ(Source->GetInflictingDamage(), Arrow->GetHitAmount());
  const FGloamHitTypeSource Block = Source->GetHitTypeSource();
  EXPECT_EQ(Block.Damage, 12.5f);
  EXPECT_EQ(Block.DamageFactor, 0.5f);
  EXPECT_EQ(Block.Hits.Bits, 1u << 14);
}

}  // namespace
