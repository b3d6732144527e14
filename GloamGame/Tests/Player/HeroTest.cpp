/*
 * Exercises two pieces of hero code with gtest: the sequence action that gives a hero a variation
 * when its DeActivated runs, and the lookup of the hero's location as a viewpoint. The first test
 * walks a table of cases, spawning a fresh hero for each one and counting how often its state is
 * updated. The second builds the chain from game to record to hero one link at a time and checks
 * the answer after each step. Both spawn their actors into a level from FTestLevelBuilder.
 */
#include "GloamGameInfo.h"
#include "GloamHeroVariation.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamSeqAct_SetHeroVariation.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

// A hero whose readiness the test decides and that counts its state updates.
class ATestVariationHero : public AGloamPawn_Hero {
  DECLARE_CLASS(ATestVariationHero, AGloamPawn_Hero, 0, HeroTest)

public:
  UBOOL bReady = TRUE;
  INT Updates = 0;
  // The base update is not called, so a call leaves nothing behind but the count.
  void UpdateVariationState() override { ++Updates; }
  UBOOL IsReadyForInitialization() override { return bReady; }
};
IMPLEMENT_CLASS(ATestVariationHero) {}

namespace {

class SetHeroVariationTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("HeroTest"), [](FNativePackageContents& P) { P.Class<ATestVariationHero>(); });
  }
};

TEST_F(SetHeroVariationTest, TheFirstTargetHeroTakesTheVariationWhenItAllowsItAndIsReady) {
  FTestLevelBuilder Level(TEXT("HeroVariationMap"));
  UObject* Setting = ConstructObject<UGloamHeroRecord>();
  UGloamHeroVariation* Variation = ConstructObject<UGloamHeroVariation>();
  Variation->mSettings.AddItem(Setting);
  Variation->mMesh = ConstructObject<USkeletalMesh>();
  // Left without mesh or settings: such a variation still triggers the update but changes nothing
  // on the hero.
  UGloamHeroVariation* Empty = ConstructObject<UGloamHeroVariation>();

  struct FCase {
    const char* Name;
    bool bHeroFirst, bAllowed, bReady, bDestroyed, bEmpty;
    // Separate from bApplied because a refused variation still updates the hero once; the count
    // stays 0 only when the hero is being destroyed or is not the first target.
    INT Updates;
    bool bApplied;
  } const Cases[] = {
      {"applied", true, true, true, false, false, 1, true},
      {"not allowed", true, false, true, false, false, 1, false},
      {"not ready", true, true, false, false, false, 1, false},
      {"hero being destroyed", true, true, true, true, false, 0, false},
      {"hero not the first target", false, true, true, false, false, 0, false},
      {"empty variation", true, true, true, false, true, 1, false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    ATestVariationHero* Hero = Level.Spawn<ATestVariationHero>(FVector(0, 0, 100));
    ASSERT_TRUE(Hero);
    Hero->mbVariationAllowed = Case.bAllowed;
    Hero->bReady = Case.bReady;
    if (Case.bDestroyed) Hero->bDeleteMe = 1;
    UGloamSeqAct_SetHeroVariation* Action = ConstructObject<UGloamSeqAct_SetHeroVariation>();
    Action->mVariation = Case.bEmpty ? Empty : Variation;
    // An object that is not a hero goes in first, which moves the hero to index 1, where the
    // action does not look for it.
    if (!Case.bHeroFirst) Action->Targets.AddItem(Variation);
    Action->Targets.AddItem(Hero);
    Action->DeActivated();
    EXPECT_EQ(Hero->Updates, Case.Updates);
    EXPECT_EQ(Hero->mMesh == Variation->mMesh, Case.bApplied);
    EXPECT_EQ(Hero->mSettings.Num(), Case.bApplied ? 1 : 0);
    // One case sets this flag by hand without destroying the actor, so it is taken back before the
    // level is torn down.
    Hero->bDeleteMe = 0;
  }

  // No targets: nothing to do.
  UGloamSeqAct_SetHeroVariation* Action = ConstructObject<UGloamSeqAct_SetHeroVariation>();
  Action->mVariation = Variation;
  Action->DeActivated();
}

TEST(GloamGameInfoTest, TheHeroViewpointNeedsTheCurrentGameItsRecordAndItsHero) {
  FVector Viewpoint;
  EXPECT_FALSE(GetGloamHeroViewpoint(Viewpoint)) << "no game";
  FTestLevelBuilder Level(TEXT("HeroViewpointMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  ASSERT_TRUE(Game);
  EXPECT_EQ(AGloamGameInfo::GetCurrent(), nullptr) << "not started";
  // Started as the world's game.
  Game->GetWorld()->GetWorldInfo()->Game = Game;
  // Spawning alone does not make a game current; GetCurrent answers with it only after it has been
  // entered in the world info and initialised.
  Game->Init();
  EXPECT_EQ(AGloamGameInfo::GetCurrent(), Game);
  EXPECT_FALSE(GetGloamHeroViewpoint(Viewpoint)) << "no record";
  Game->mHeroRecord = ConstructObject<UGloamHeroRecord>(Game);
  EXPECT_FALSE(GetGloamHeroViewpoint(Viewpoint)) << "no hero";
  Game->mHeroRecord->mHero = Level.Spawn<AGloamPawn_Hero>(FVector(10, 20, 130));
  ASSERT_TRUE(Game->mHeroRecord->mHero);
  ASSERT_TRUE(GetGloamHeroViewpoint(Viewpoint));
  EXPECT_EQ(Viewpoint, Game->mHeroRecord->mHero->Location);
  // Record and hero are still in place here, so the flag alone makes the lookup fail.
  Game->bDeleteMe = 1;
  EXPECT_FALSE(GetGloamHeroViewpoint(Viewpoint)) << "the game is going";
  Game->bDeleteMe = 0;
}

}  // namespace
