// Effect events: a plain event goes once every component has finished, an emitter stays; the
// particle and light components' timing; the pawn damage's flags and its ring distances.
#include "GSODoor.h"
#include "GloamFXEvent.h"
#include "GloamGameInfo.h"
#include "GloamHitReactionSystemInterface.h"
#include "GloamPawn.h"
#include "GloamPawn_NPC.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnDistributions.h"
#include "UnLightComponent.h"
#include "UnObjPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"

#include <gtest/gtest.h>

#include <vector>

// A pawn that remembers the reactions effects asked of it: 1 closest (C), 2 middle (B), 3 far (D).
class ATestFXReactionPawn : public AGloamPawn {
  DECLARE_CLASS(ATestFXReactionPawn, AGloamPawn, 0, FXEventTest)

public:
  // Grows by one entry per call and nothing here clears it, so a test can check both which
  // reaction came and that no second one followed.
  std::vector<INT> mReactions;
  void OnAreaImpactClosest(const FVector&, FVector&, INT) override { mReactions.push_back(1); }
  void OnAreaImpactMiddle(const FVector&, FVector&, INT) override { mReactions.push_back(2); }
  void OnAreaImpactFar(const FVector&, FVector&, INT) override { mReactions.push_back(3); }
};
IMPLEMENT_CLASS(ATestFXReactionPawn) {}

// A pawn that keeps the hits it receives.
class ATestFXHitPawn : public AGloamPawn, public IGloamHitReactionSystemInterface {
  DECLARE_CLASS(ATestFXHitPawn, AGloamPawn, 0, FXEventTest)

public:
  NOT_REFLECTED std::vector<FGloamHitDescription> mHits;
  // The pawn answers for itself: the object that takes the hits is the same one that keeps them in
  // mHits.
  UObject* GetHitReactionObject() override { return this; }
  UBOOL OnHitReceived(const FGloamHitDescription& _Hit) override {
    // Stores a copy, so the test can read the record after the Start that delivered it has
    // returned.
    mHits.push_back(_Hit);
    return TRUE;
  }
  // Accepts every hit type, so a hit that fails to arrive was held back by the effect and not by
  // this pawn's taste.
  UBOOL IsReactingToHitType(EHitType) override { return TRUE; }
  UBOOL IsReactingToElementType(BYTE) override { return FALSE; }
};
// The interface has to be named here as well as in the C++ base list, since the class system does
// not learn of a plain C++ base by itself.
IMPLEMENT_CLASS(ATestFXHitPawn) { IMPLEMENTS(IGloamHitReactionSystemInterface); }

namespace {

class FXEventTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("FXEventTest"),
                                         [](FNativePackageContents& P) {
                                           P.Class<ATestFXReactionPawn>();
                                           P.Class<ATestFXHitPawn>();
                                         });
    // The floor lies at z 0. Pawns are spawned at z 51 with a half height of 50, which leaves
    // their feet 1 above it.
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.Build();
  }
  // Gives null when the spawn fails, so callers assert the result before using it.
  ATestFXReactionPawn* SpawnPawn(const FVector& _At) {
    return Cast<ATestFXReactionPawn>(Level.SpawnPawn(_At, 30.f, 50.f, NAME_None, ATestFXReactionPawn::StaticClass()));
  }
  UParticleSystem* Template() { return ConstructObject<UParticleSystem>(Level.GetPackage()); }

  // Google Test builds a new fixture for each test, so every test starts with its own level and no
  // actors left from another.
  FTestLevelBuilder Level{TEXT("FXEventMap")};
};

TEST_F(FXEventTest, AnEventGoesOnTheTickAfterAllItsComponentsFinishedAnEmitterNever) {
  // Both classes go through the same steps; only the last check, through bPlain, differs between
  // them.
  for (UClass* Class : {AGloamFXEvent::StaticClass(), AGloamFXEmitter::StaticClass()}) {
    auto* Event = Cast<AGloamFXEvent>(Level.Spawn(Class, FVector(0, 0, 100)));
    ASSERT_TRUE(Event);
    auto* Light = Event->FindOrAddFXComponent<UGloamFXPointLight>();
    Light->mLight = ConstructObject<UPointLightComponent>(Event);
    Light->mDuration = 0.2f;
    // Called for its side effect: it adds the decal component after the light, which puts the
    // light at index 0 and the decal at index 1 below.
    Event->GetDecal();
    Event->Start();
    ASSERT_EQ(Event->mFXComponents.Num(), 2);
    EXPECT_FALSE(Event->mFXComponents[0]->IsFinished());
    EXPECT_TRUE(Event->mFXComponents[1]->IsFinished()) << "a decal is done once spawned";
    Level.Tick(0.1f, 1);
    EXPECT_FALSE(Event->IsPendingKillActor()) << "its light still fades";
    // The arguments are the step and the number of frames. The first frame brings the light to 0.1
    // + 0.15 = 0.25 s, past its 0.2 s; the second gives the event the later tick on which it goes.
    Level.Tick(0.15f, 2);
    const UBOOL bPlain = Class == AGloamFXEvent::StaticClass();
    // The comparison with 0 turns any nonzero answer into 1, so that it can equal bPlain, which is
    // 0 or 1.
    EXPECT_EQ(Event->IsPendingKillActor() != 0, bPlain) << *Class->GetName();
  }
  auto* Empty = Level.Spawn<AGloamFXEvent>(FVector(0, 0, 100));
  ASSERT_TRUE(Empty);
  Level.Tick(0.01f, 1);
  EXPECT_TRUE(Empty->IsPendingKillActor()) << "nothing to play: gone on its first tick";
}

TEST_F(FXEventTest, ParticlesOfDurationZeroPlayForEverALightOfDurationZeroIsDoneAtOnce) {
  auto* Event = Level.Spawn<AGloamFXEmitter>(FVector(0, 0, 100));
  ASSERT_TRUE(Event);
  UGloamFXParticleSystem* Particles = Event->GetParticles();
  Particles->mDefaultTemplate = Template();
  Particles->Start();
  ASSERT_TRUE(Particles->mParticleSystem);
  EXPECT_TRUE(Particles->mParticleSystem->bIsActive);
  // Thirty frames of a second each, far beyond the half second set as a limit further down.
  Level.Tick(1.f, 30);
  EXPECT_FALSE(Particles->IsFinished()) << "no time limit";

  Particles->mDuration = 0.5f;
  // Starting again must also set the clock back: 30 s have already run, and counting them would
  // finish the particles on the next tick.
  Particles->Start();
  Level.Tick(0.2f, 2);
  EXPECT_FALSE(Particles->IsFinished());
  // Two frames of 0.2 s made 0.4 s, still under 0.5; this one makes 0.6 s.
  Level.Tick(0.2f, 1);
  EXPECT_TRUE(Particles->IsFinished());
  EXPECT_FALSE(Particles->mParticleSystem->bIsActive) << "finishing stops it";

  auto* Light = Event->FindOrAddFXComponent<UGloamFXPointLight>();
  Light->mLight = ConstructObject<UPointLightComponent>(Event);
  Light->mDuration = 0.f;
  // No tick runs between this and the check, so a light without duration has to count as finished
  // from the start.
  Light->Start();
  EXPECT_TRUE(Light->IsFinished());
}

TEST_F(FXEventTest, ALightFadesByItsCurveOverItsDuration) {
  auto* Event = Level.Spawn<AGloamFXEmitter>(FVector(0, 0, 100));
  ASSERT_TRUE(Event);
  auto* Light = Event->FindOrAddFXComponent<UGloamFXPointLight>();
  Light->mLight = ConstructObject<UPointLightComponent>(Event);
  // The brightness set before Start is the one the curve scales, so it has to be in place by then.
  Light->mLight->Brightness = 4.f;
  Light->mDuration = 1.f;
  auto* Fade = ConstructObject<UDistributionFloatConstantCurve>(Level.GetPackage());
  Fade->Points.AddItem(FCurveKey{0.f, 1.f});
  Fade->Points.AddItem(FCurveKey{1.f, 0.f});
  Light->mBrightnessCurve = Fade;
  Light->Start();
  // Ticks the component alone, not the level, so the elapsed time is exactly what is passed. The
  // curve gives 0.75 at 0.25 s, and 4 x 0.75 = 3.
  Light->Tick(0.25f);
  EXPECT_NEAR(Light->mLight->Brightness, 3.f, 1e-4f);
  // 0.25 and 0.75 add up to exactly 1 in floating point, so the light reaches the curve's last key
  // and its full duration together.
  Light->Tick(0.75f);
  EXPECT_NEAR(Light->mLight->Brightness, 0.f, 1e-4f);
  EXPECT_TRUE(Light->IsFinished());
}

TEST_F(FXEventTest, PawnDamageMeasuresToTheCylindersEdgeAndTheThrowersBaseIsAtTheCentre) {
  struct {
    const char* Case;
    FLOAT Distance, Radius;
    UBOOL bBase;
    // The gap to the cylinder, squared: 130 - 30 = 100 gives 10000. For 10 - 30 = -20 the gap is
    // held at 0, since squaring it would give 400 and push a pawn at the centre outwards. For the
    // base, the 470 that remain do not count at all.
    FLOAT Squared;
  } Cases[] = {
      {"outside its cylinder", 130.f, 30.f, FALSE, 100.f * 100.f},
      {"its cylinder holds the centre", 10.f, 30.f, FALSE, 0.f},
      {"the thrower stands on it", 500.f, 30.f, TRUE, 0.f},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(UGloamFXDamagePawns::RingDistanceSquared(Case.Distance, Case.Radius, Case.bBase), Case.Squared) << Case.Case;
  }

  ATestFXReactionPawn* Near = SpawnPawn(FVector(20, 0, 51));
  ATestFXReactionPawn* Carrier = SpawnPawn(FVector(400, 0, 51));
  ASSERT_TRUE(Near && Carrier);
  AActor* Thrower = Level.Spawn<AGloamFXEmitter>(FVector(400, 0, 150));
  ASSERT_TRUE(Thrower);
  Thrower->Base = Carrier;
  // Spawned through the world because this call takes an owner as its last argument: Thrower,
  // whose Base is Carrier. That is the link from the event to the pawn it counts as central.
  auto* Event = Cast<AGloamFXEvent>(
      Level.GetWorld()->SpawnActor(AGloamFXEmitter::StaticClass(), NAME_None, FVector(0, 0, 51), FRotator(), nullptr, TRUE,
                                   FALSE, Thrower));
  ASSERT_TRUE(Event);
  auto* Damage = Event->FindOrAddFXComponent<UGloamFXDamagePawns>();
  Damage->mRadiusB = 50.f;
  Damage->mRadiusC = 50.f;
  Damage->mRadiusD = 500.f;

  // Reaction C alone, and the flash memory alone, reach nobody.
  for (DWORD Flags : {(DWORD)FXDAMAGE_ReactionC, (DWORD)FXDAMAGE_BlindMemory}) {
    Damage->mEffectFlags = Flags;
    // The search radius follows the flags and not the radii: all three radii are set, yet neither
    // flag asks for a search. Near stands well inside C's 50, so only the empty search keeps it
    // from reacting.
    EXPECT_EQ(Damage->GetSearchRadius(), 0.f);
    Damage->Start();
    EXPECT_TRUE(Near->mReactions.empty() && Carrier->mReactions.empty()) << Flags;
  }
  // B's reach takes both in; each is at distance 0, so C: the near one by its cylinder's edge, the
  // thrower's base wherever it stands.
  Damage->mEffectFlags = FXDAMAGE_ReactionB | FXDAMAGE_ReactionC;
  // At 50 the search would miss Carrier, which stands 400 away. Measured by its cylinder it would
  // be at 370, inside B but outside C, so a reaction of 1 shows that the base rule was applied.
  Damage->mRadiusB = 450.f;
  Damage->Start();
  EXPECT_EQ(Near->mReactions, std::vector<INT>{1}) << "inside C, which comes before B";
  EXPECT_EQ(Carrier->mReactions, std::vector<INT>{1}) << "the thrower's base counts as at the centre";
}

TEST_F(FXEventTest, ARadialImpulseStrikesWithTheBlastsHitTypesAndItsFallingOffPush) {
  auto* Target = Cast<ATestFXHitPawn>(Level.SpawnPawn(FVector(50, 0, 51), 30.f, 50.f, NAME_None, ATestFXHitPawn::StaticClass()));
  ASSERT_TRUE(Target);
  auto* Event = Cast<AGloamFXEvent>(Level.Spawn<AGloamFXEmitter>(FVector(0, 0, 51)));
  ASSERT_TRUE(Event);
  auto* Push = Event->FindOrAddFXComponent<UGloamFXRadialImpulse>();
  Push->mRadius = 200.f;
  Push->mStrength = 100.f;
  // Selects the push that weakens with distance: 100 x (1 - 50 / 200) = 75. The distance runs to
  // the pawn's centre, unlike the pawn damage; measured to its edge at 20 the push would be 90.
  Push->mFalloff = 1;
  Push->Start();
  ASSERT_EQ(Target->mHits.size(), 1u);
  const FGloamHitDescription& Hit = Target->mHits[0];
  // Fire and blast, which cloth and props react to; no hit flag (bit 3 of those would kill at once).
  EXPECT_EQ(Hit.GetHitTypes(), (1u << HT_Fire) | (1u << 17));
  EXPECT_EQ(Hit.mHitFlags, 0u);
  EXPECT_NEAR(Hit.Impulse, 75.f, 0.5f) << "a quarter of the way out";
  EXPECT_GT(Hit.HitDirection.X, 0.99f);
  EXPECT_EQ(Hit.Radius, 200.f);
}

// A wall across x = 300 (y from 200 up): what stands behind it is hidden from the centre.
class FXHitSourceTest : public FXEventTest {
protected:
  // Repeats the base fixture's steps instead of calling them, because the wall has to be added
  // before Build and the base version builds at once.
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("FXEventTest"), [](FNativePackageContents& P) {
      P.Class<ATestFXReactionPawn>();
      P.Class<ATestFXHitPawn>();
    });
    Level.AddFloor(FVector(0, 0, 0), 4000.f, 4000.f);
    Level.AddWall(FVector(300, 200, 0), FVector(300, 1000, 0), 400.f);
    Level.Build();
    Event = Cast<AGloamFXEvent>(Level.Spawn<AGloamFXEmitter>(FVector(0, 0, 51)));
    ASSERT_TRUE(Event);
    Source = Event->FindOrAddFXComponent<UGloamFXHitSourceRadius>();
    Source->Radius = 500.f;
    Source->HitValueA = 12.f;
    Source->HitValueB = 0.5f;
    // Despite its name this value arrives as the hit types: the record's GetHitTypes gives the
    // same 2.
    Source->HitFlags = 2;
  }
  ATestFXHitPawn* Target(const FVector& _At) {
    return Cast<ATestFXHitPawn>(Level.SpawnPawn(_At, 30.f, 50.f, NAME_None, ATestFXHitPawn::StaticClass()));
  }

  AGloamFXEvent* Event = nullptr;
  UGloamFXHitSourceRadius* Source = nullptr;
};

TEST_F(FXHitSourceTest, EveryReactingActorStrictlyWithinTheRadiusGetsTheSourcesRecord) {
  ATestFXHitPawn* Near = Target(FVector(100, 0, 51));
  // Its centre is exactly 500 away while its near side is at 470, so it is spared only if the
  // centre is measured and the radius itself is excluded.
  ATestFXHitPawn* AtEdge = Target(FVector(0, -500, 51));
  ATestFXReactionPawn* Deaf = SpawnPawn(FVector(-100, 0, 51));
  ASSERT_TRUE(Near && AtEdge && Deaf);
  // Makes sure that spawning did not shift the pawn; a small nudge would turn the edge case into a
  // plain hit or miss.
  ASSERT_FLOAT_EQ((AtEdge->CollisionComponent->Bounds.Origin - Event->Location).Size(), 500.f);
  Source->Start();
  EXPECT_TRUE(Source->IsFinished());
  EXPECT_TRUE(AtEdge->mHits.empty()) << "exactly at the radius";
  ASSERT_EQ(Near->mHits.size(), 1u) << "the centre's precise check hits: the other points are not tried";
  const FGloamHitDescription& Hit = Near->mHits[0];
  EXPECT_EQ(Hit.Source, Event);
  EXPECT_EQ(Hit.mInstigator, Event);
  EXPECT_EQ(Hit.WeaponId, NAME_None);
  EXPECT_EQ(Hit.HitTypeSource.Damage, 12.f);
  EXPECT_EQ(Hit.HitTypeSource.DamageFactor, 0.5f);
  EXPECT_EQ(Hit.GetHitTypes(), 2u);
  EXPECT_EQ(Hit.HitComponent, Near->CollisionComponent);
  EXPECT_GT(Hit.HitDirection.X, 0.99f);
  // The pawn stands at 100 with a radius of 30, so its near side is at 70.
  EXPECT_NEAR(Hit.HitLocation.X, 70.f, 1.f) << "where the line enters its box";
  EXPECT_EQ(Hit.HitNormal, FVector(-1, 0, 0));
  EXPECT_EQ(Hit.Impulse, 0.f);
  EXPECT_EQ(Hit.Radius, 500.f);

  // Empties the list so that the next size check counts the second Start alone. Hit refers into
  // this list and must not be used from here on.
  Near->mHits.clear();
  Event->mSourceClass = AGloamPawn_RVK::StaticClass();
  Source->Start();
  ASSERT_EQ(Near->mHits.size(), 1u);
  EXPECT_EQ(Near->mHits[0].WeaponId, FName(TEXT("RVK"))) << "the boss's hit id";
}

TEST_F(FXHitSourceTest, IgnoringTheOwnerSparesWhatIsAttachedToIt) {
  ATestFXHitPawn* Weapon = Target(FVector(0, 100, 51));
  ASSERT_TRUE(Weapon);
  Weapon->SetBase(Event);
  ASSERT_EQ(Weapon->Base, Event);
  // The run without the option proves that the pawn is in reach, so the empty list after the
  // second Start can only come from the option.
  Source->Start();
  EXPECT_FALSE(Weapon->mHits.empty()) << "without the option";
  Weapon->mHits.clear();
  Source->Options = UGloamFXHitSourceRadius::HITSOURCE_IgnoreOwner;
  Source->Start();
  EXPECT_TRUE(Weapon->mHits.empty());
}

TEST_F(FXHitSourceTest, BlockedHitsSpareWhatAWallOrADoorHides) {
  // The line from the centre crosses x = 300 at y = 250 x 300 / 350, about 214, just inside the
  // wall that begins at 200. The pawn is about 430 away, within the radius of 500.
  ATestFXHitPawn* Hidden = Target(FVector(350, 250, 51));
  ATestFXHitPawn* BehindDoor = Target(FVector(-300, 0, 51));
  // Has nothing in front of it, and so shows that the option blocks hidden targets and not every
  // hit.
  ATestFXHitPawn* InSight = Target(FVector(0, -300, 51));
  auto* Door = Level.Spawn<AGSODoor>(FVector(-150, 0, 100));
  ASSERT_TRUE(Hidden && BehindDoor && InSight && Door);
  // The door gets a collision shape by hand. Centred at z 100 with a half height of 150, it spans
  // -50 to 250 and so crosses the line at z 51.
  auto* Leaf = ConstructObject<UCylinderComponent>(Door);
  Leaf->CollisionRadius = 40.f;
  Leaf->CollisionHeight = 150.f;
  Door->CollisionComponent = Leaf;
  Door->AttachComponent(Leaf);
  // Turns on colliding and blocking, without which the door would not stop the check towards the
  // pawn behind it.
  Door->SetCollision(TRUE, TRUE, FALSE);
  Source->Start();
  EXPECT_FALSE(Hidden->mHits.empty()) << "the option is off";
  EXPECT_FALSE(BehindDoor->mHits.empty());
  for (ATestFXHitPawn* Each : {Hidden, BehindDoor, InSight}) Each->mHits.clear();
  Source->Options = UGloamFXHitSourceRadius::HITSOURCE_BlockedHits;
  Source->Start();
  EXPECT_TRUE(Hidden->mHits.empty()) << "behind the wall";
  EXPECT_TRUE(BehindDoor->mHits.empty()) << "behind the door";
  EXPECT_FALSE(InSight->mHits.empty());
}

TEST_F(FXHitSourceTest, TheBaseSourceDeliversNothing) {
  ATestFXHitPawn* Near = Target(FVector(100, 0, 51));
  ASSERT_TRUE(Near);
  auto* Base = ConstructObject<UGloamFXHitSourceBase>(Event);
  Event->AttachComponent(Base);
  // The fixture's Source is on the same event but is not started here, so a hit on Near could only
  // come from Base.
  Base->Start();
  EXPECT_TRUE(Near->mHits.empty());
}

}  // namespace
