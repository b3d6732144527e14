// The bow's side of the HUD crosshair: shown at the aim's height unless the custom hardest
// NoReticle switch hides it, scaled by the steadiness, and told what is in the reticule.
#include "GFxMovie.h"
#include "GloamCritterBase.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamGameInfo.h"
#include "GloamMarksmanComponent.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "TestLevelBuilder.h"
#include "UnGFxObjects.h"
#include "UnGameInfo.h"

#include <gtest/gtest.h>

namespace {

// Checks what the bow does to the HUD crosshair by reading back the values that arrive on a movie
// clip. SetUp registers the crosshair component with the game's UI manager, starts a movie with an
// empty Reticule_mc clip and hands that clip to the component. The tests then call the bow's
// methods, which find the component through the current game, so GCurrentGameInfo has to be set
// for the whole test.
class MarksmanCrosshairTest : public testing::Test {
protected:
  void SetUp() override {
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Crosshairs = Cast<UGloamUIMarksmanCrosshairs>(
        Game->UIComponentManager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs));
    // The scale runs from 2 at no steadiness down to 1 at full steadiness, so "min" goes with the
    // steadiness and is the larger number.
    Crosshairs->mMinScale = 2.f;
    Crosshairs->mMaxScale = 1.f;
    Movie = ConstructObject<UGFxMoviePlayer>(Game);
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    // The clip must be on the stage before the lookup by name can return it.
    Movie->GetMovie()->GetStage().AddChild(L"Reticule_mc");
    Clip = Movie->GetVariableObject(TEXT("Reticule_mc"));
    ASSERT_TRUE(Crosshairs->OnContentLoaded(FName(TEXT("Reticule_mc")), Clip));
    Bow = ConstructObject<UGloamMarksmanComponent>(Game);
  }
  void TearDown() override {
    Movie->Close();
    GCurrentGameInfo = SavedGame;
  }

  // Initialized with the object, before SetUp replaces the global, so it holds the earlier game
  // info.
  AGloamGameInfo* const SavedGame = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("MarksmanCrosshairTestMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamUIMarksmanCrosshairs* Crosshairs = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxObject* Clip = nullptr;
  UGloamMarksmanComponent* Bow = nullptr;
};

TEST_F(MarksmanCrosshairTest, WithNoReticleTheBowNeverShowsTheCrosshair) {
  Game->CustomHardestModeManager->SetSwitch(CHM_NoReticle, TRUE);
  Bow->ShowCrosshair();
  EXPECT_FALSE(Crosshairs->IsAiming());
  EXPECT_FALSE(Clip->GetBool(TEXT("displayCrosshair")));

  Game->CustomHardestModeManager->SetSwitch(CHM_NoReticle, FALSE);
  // Clears what the first attempt left, so that the second starts from a hidden crosshair.
  Crosshairs->OnHide();
  Bow->ShowCrosshair();
  EXPECT_TRUE(Crosshairs->IsAiming());
  EXPECT_TRUE(Clip->GetBool(TEXT("displayCrosshair")));
  EXPECT_TRUE(Crosshairs->IsDisplayed());
  EXPECT_EQ(Bow->mAimScreenPoint, FVector2D(0.f, 0.f)) << "no camera: the aim's height is the centre";
  Bow->HideCrosshair();
  EXPECT_FALSE(Crosshairs->IsAiming() || Crosshairs->IsDisplayed());
  EXPECT_FALSE(Clip->GetBool(TEXT("displayCrosshair")));
}

TEST_F(MarksmanCrosshairTest, TheSteadinessScalesTheCrosshairAndOnlyAFullySteadyAimHasItsTargetInTheReticule) {
  Bow->SetCrosshairScale(0.25f);
  // A quarter of the way from 2 to 1 is 1.75, and the clip takes its scale in percent.
  EXPECT_FLOAT_EQ(Clip->GetXScale(), 175.f);
  EXPECT_EQ(Bow->mSteadiness, 0.25f);

  AActor* Critter = Level.Spawn<AGloamCritterBase>(FVector(100, 0, 0));
  AActor* Post = Level.Spawn<APlayerStart>(FVector(200, 0, 0));
  ASSERT_TRUE(Critter && Post);
  // The expected type is 1 for a critter, 0 for another actor and 2 for nothing in the reticule. A
  // steadiness of 0.999 is still not full, so the critter then counts as 2.
  const struct {
    AActor* Target;
    FLOAT Steadiness;
    INT TargetType;
  } Cases[] = {{Critter, 1.f, 1}, {Critter, 0.999f, 2}, {Post, 1.f, 0}, {nullptr, 1.f, 2}};
  for (const auto& Case : Cases) {
    // Out of the reticule first, so that each case is a change.
    Bow->mAimTarget = nullptr;
    Bow->SetCrosshairScale(0.f);
    Bow->UpdateCrosshairTarget();
    Bow->mAimTarget = Case.Target;
    Bow->SetCrosshairScale(Case.Steadiness);
    Bow->UpdateCrosshairTarget();
    EXPECT_EQ((INT)Clip->GetFloat(TEXT("targetType")), Case.TargetType) << Case.Steadiness;
    // Type 2 is the one value that goes with an empty reticule.
    EXPECT_EQ(Clip->GetBool(TEXT("bIsTargetInReticule")), Case.TargetType != 2) << Case.Steadiness;
  }
}

}  // namespace
