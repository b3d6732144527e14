// The claw's impact mark: the surface within reach along the claw plays its effects, a strike in
// the air or without a table plays none, and the mark goes once its lifetime has run out.
#include "GameContent.h"
#include "GloamFXEvent.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "HeroAimTestSupport.h"
#include "Moves/GloamClawImpact.h"
#include "UnPackage.h"
#include "UnWorld.h"

namespace {

// Fixture with one wall in front of the claw and an effect table whose default row names two
// different templates. The tests call the mark directly and then look through the world for the
// effects it left there.
class ClawImpactTest : public FHeroAimFixture {
 protected:
  void SetUp() override {
    // A wall whose face is at x = 300.
    Level.AddBox(FBox(FVector(300, -200, 0), FVector(400, 200, 300)));
    FHeroAimFixture::SetUp();
    Table = ConstructObject<UGloamSurfaceDependentEvent>(Level.GetPackage());
    Template = ConstructObject<UGloamSoundProperties>(Level.GetPackage());
    // The template object serves as an identity here. Effects() compares mTemplate with this
    // pointer, so what the object contains does not matter.
    Table->Rows[SURFACE_Default].ImpactActorTemplate = Template;
    // A separate object on purpose: an effect played from the particle template does not match
    // Template and stays out of the count.
    Table->Rows[SURFACE_Default].ParticleTemplate = ConstructObject<UGloamSoundProperties>(Level.GetPackage());
  }
  AGloamClawImpact* Spawn(const FVector& _Location) {
    AGloamClawImpact* Impact = Level.Spawn<AGloamClawImpact>(_Location, FRotator());
    EXPECT_TRUE(Impact);
    return Impact;
  }
  // Collects the live effects that came from Template. Actors pending kill are skipped because a
  // destroyed actor can still turn up in the iteration.
  TArray<AGloamFXEvent*> Effects() {
    TArray<AGloamFXEvent*> Out;
    for (FActorIterator It(Level.GetWorld()); It; ++It) {
      AGloamFXEvent* Effect = Cast<AGloamFXEvent>(*It);
      if (Effect && !Effect->IsPendingKillActor() && Effect->mTemplate == Template) Out.AddItem(Effect);
    }
    return Out;
  }

  UGloamSurfaceDependentEvent* Table = nullptr;
  UObject* Template = nullptr;
};

TEST_F(ClawImpactTest, TheSurfaceWithinReachOfTheClawPlaysItsEffects) {
  const struct {
    const char* Name;
    FVector Location;
    UBOOL bTable;
    INT Effects;
  } Cases[] = {
      {"the claw 5 short of the wall", FVector(295, 0, 150), TRUE, 1},
      {"in the air, 20 short of it", FVector(280, 0, 150), TRUE, 0},
      {"on the wall without a table", FVector(295, 0, 150), FALSE, 0},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Effects left by the case before would be counted again, so each case starts by destroying
    // them.
    for (AGloamFXEvent* Old : Effects()) Level.GetWorld()->DestroyActor(Old);
    AGloamClawImpact* Impact = Spawn(Case.Location);
    Impact->mSurfaceEffectTable = Case.bTable ? Table : nullptr;
    EXPECT_EQ(Impact->mFlags, 0u);
    // Facing the wall along +x.
    Impact->PlaceImpact(Case.Location, FRotator(0, 0, 0));
    // The flag is expected in all three cases: placing counts as done even when no effect is
    // played.
    EXPECT_EQ(Impact->mFlags & AGloamClawImpact::CLAWIMPACT_Placed, AGloamClawImpact::CLAWIMPACT_Placed);
    const TArray<AGloamFXEvent*> Played = Effects();
    // An ASSERT rather than an EXPECT, since Played(0) below needs the element to exist.
    ASSERT_EQ(Played.Num(), Case.Effects);
    if (Case.Effects) {
      // The claw is at x = 295, so a result near 300 shows that the effect sits at the surface hit
      // and not at the claw.
      EXPECT_NEAR(Played(0)->Location.X, 300.f, 1.f) << "on the wall's face";
      EXPECT_EQ(Played(0)->Owner, Impact);
    }
  }
}

TEST_F(ClawImpactTest, APlacedMarkGoesOnceItsLifetimeIsBelowZero) {
  const struct {
    const char* Name;
    FLOAT Lifetime;
    UBOOL bPlace;
    // The steps are binary fractions, so the sums are exact: 0.5 - 0.25 - 0.25 is precisely 0,
    // which keeps the mark, and the next 0.0625 takes it below.
    TArray<FLOAT> Ticks;
    // Index of the tick after which the mark must be pending kill. With 0.5 and ticks of 0.375 and
    // 0.25, 0.125 is left after index 0 and -0.125 after index 1.
    INT GoneAfter;  // -1: never
  } Cases[] = {
      {"a lifetime of 0 goes on the first tick", 0.f, TRUE, {0.0625f}, 0},
      {"0.5 stays 0.375 in and goes past it", 0.5f, TRUE, {0.375f, 0.25f}, 1},
      {"exactly used up is not yet below 0", 0.5f, TRUE, {0.25f, 0.25f, 0.0625f}, 2},
      {"a mark never placed stays", 0.f, FALSE, {1.f, 1.f}, -1},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    AGloamClawImpact* Impact = Spawn(FVector(0, 0, 500));
    Impact->mLifetime = Case.Lifetime;
    if (Case.bPlace) Impact->PlaceImpact(Impact->Location, FRotator());
    for (INT Index = 0; Index < Case.Ticks.Num(); ++Index) {
      Impact->Tick(Case.Ticks(Index), LEVELTICK_All);
      EXPECT_EQ(Impact->IsPendingKillActor() != 0, Case.GoneAfter >= 0 && Index >= Case.GoneAfter) << Index;
    }
  }
}

TEST_F(ClawImpactTest, TheStartUpContentGivesTheMarkItsLifetimeAndItsEffects) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  AGloamClawImpact* Defaults = AGloamClawImpact::StaticClass()->GetDefaultObject<AGloamClawImpact>();
  // The class default object is shared by every mark spawned later, and loading the package writes
  // to it, so the old values are kept for the last two lines to put back.
  const FLOAT SavedLifetime = Defaults->mLifetime;
  UGloamSurfaceDependentEvent* SavedTable = Defaults->mSurfaceEffectTable;
  ASSERT_TRUE(UObject::LoadPackage(nullptr, TEXT("Startup"), LOAD_None));
  EXPECT_EQ(Defaults->mLifetime, 3.f);
  ASSERT_NE(Defaults->mSurfaceEffectTable, nullptr);
  EXPECT_TRUE(Defaults->mSurfaceEffectTable->Rows[SURFACE_Default].DirectSound != nullptr) << "every surface sounds";
  AGloamClawImpact* Impact = Spawn(FVector(0, 0, 500));
  // A mark spawned after the load takes its table from the defaults, without PlaceImpact or the
  // test setting it.
  EXPECT_EQ(Impact->mSurfaceEffectTable, Defaults->mSurfaceEffectTable);
  Defaults->mLifetime = SavedLifetime;
  Defaults->mSurfaceEffectTable = SavedTable;
}

}  // namespace
