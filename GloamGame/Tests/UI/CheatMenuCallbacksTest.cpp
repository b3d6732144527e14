// The cheat menu's callbacks on a small game: the streaming multiplier's bounds, the marketing
// depth of field made once and moved by its sliders, the post-process switches, the HUD's render
// mode and its hide requests, the marketing free camera's field of view, the camera's override.
#include "Camera/GloamCamera.h"
#include "Camera/GloamPostProcessEffectManager.h"
#include "Camera/GloamPostProcessManagerWrapper.h"
#include "GloamCheatMenuBase.h"
#include "GloamGameInfo.h"
#include "GloamUICheatMenuCallbacks.h"
#include "GloamUIComponentManager.h"
#include "GloamUIEchoComponent.h"
#include "HUD/GloamUIHUD.h"
#include "TestLevelBuilder.h"
#include "UnCamera.h"

#include <gtest/gtest.h>

namespace {

// Puts together by hand the parts of a game that the callbacks reach: cheat menu, post-process
// wrapper, component manager and HUD. The tests call a callback, then read the effect, the
// component or the camera it should have changed.
class CheatMenuCallbacksTest : public testing::Test {
protected:
  void SetUp() override {
    Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f);
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
    ASSERT_TRUE(Game);
    // The current game is a global, so this assignment reaches beyond the fixture until TearDown
    // puts the former value back.
    GCurrentGameInfo = Game;
    Game->CheatMenu = ConstructObject<UGloamCheatMenuBase>(Game);
    Game->PostProcessManagerWrapper = ConstructObject<UGloamPostProcessManagerWrapper>(Game);
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Game->UIComponentManager->Initialize();
    // Assigned directly; the render mode test gets this HUD back through GetHUD.
    Game->UIComponentManager->HUD = Level.Spawn<AGloamUIHUD>(FVector(0, 0, 0));
    Effects = Game->GetPostProcessEffectManager();
    ASSERT_TRUE(Effects);
    Callbacks = ConstructObject<UGloamUICheatMenuCallbacks>(Game);
  }
  void TearDown() override { GCurrentGameInfo = SavedGameInfo; }

  // Counts by name whether the effect is switched on or not, so one left in place with its flags
  // cleared still counts.
  INT CountEffects(const TCHAR* _Name) const {
    TArray<INT> Handles;
    Effects->FindEffectsByName(_Name, Handles);
    return Handles.Num();
  }

  // Initialised when the fixture is constructed, which is before SetUp overwrites the global.
  AGloamGameInfo* SavedGameInfo = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("CheatCallbacksMap")};
  AGloamGameInfo* Game = nullptr;
  FGloamPostProcessEffectManager* Effects = nullptr;
  UGloamUICheatMenuCallbacks* Callbacks = nullptr;
};

TEST_F(CheatMenuCallbacksTest, TheStreamingMultiplierStaysWithinOneToFifty) {
  struct FCase {
    INT Asked, Stored;
  };
  // Values outside the range move to the nearer bound: 0 and -7 become 1, and 51 becomes 50. The
  // bounds 1 and 50 and the inner value 17 come back unchanged.
  for (const FCase& Case : {FCase{0, 1}, FCase{51, 50}, FCase{-7, 1}, FCase{1, 1}, FCase{50, 50}, FCase{17, 17}}) {
    EXPECT_EQ(Callbacks->ChangeSOStreamingAsyncLoadingMultiplier(Case.Asked), Case.Stored) << Case.Asked;
    // Read through a free function, so the multiplier does not belong to the callbacks object.
    EXPECT_EQ(GetSOStreamingAsyncLoadingMultiplier(), (FLOAT)Case.Stored);
  }
  // The value would outlive this test, so it goes back to the lower bound for the tests after it.
  Callbacks->ChangeSOStreamingAsyncLoadingMultiplier(1);
}

TEST_F(CheatMenuCallbacksTest, TheMarketingDepthOfFieldIsMadeOnceAndFollowsItsSliders) {
  Callbacks->OverrideDOF(TRUE);
  Callbacks->OverrideDOF(TRUE);
  TArray<INT> Handles;
  Effects->FindEffectsByName(TEXT("DOF"), Handles);
  ASSERT_EQ(Handles.Num(), 1) << "switched on twice, one effect";
  const FGloamPostProcessDOFParams* Params = Effects->FindLayerParams<FGloamPostProcessDOFParams>(Handles(0));
  ASSERT_TRUE(Params);
  // The flags are 1 while the override is on and 0 after it is switched off, as the end of this
  // test checks.
  EXPECT_EQ(Params->Flags, 1u);
  EXPECT_EQ(Params->BlurStart, 200.f);
  EXPECT_EQ(Params->BlurRangeFactor, 1.5f);
  EXPECT_EQ(Params->TranslucencyScale, 1.f);
  EXPECT_EQ(Params->LensBabyRadius, 0.2f);
  // The sliders are parameters of the cheat menu and exist only while the override is on.
  UGloamCheatMenuBase* Cheats = Game->CheatMenu;
  for (const TCHAR* Name : {TEXT("Focus distance"), TEXT("Focus radius"), TEXT("Focus falloff"), TEXT("Blur amount background"),
                            TEXT("Blur amount foreground")})
    EXPECT_TRUE(Cheats->FindParameter(TEXT("Marketing.DOF"), Name)) << Name;
  Cheats->SetRangeValue(TEXT("Marketing.DOF"), TEXT("Focus distance"), 1500.f);
  // Moving the slider is enough to change the effect. The parameters are looked up again by
  // handle, so the check does not rest on the earlier pointer.
  EXPECT_EQ(Effects->FindLayerParams<FGloamPostProcessDOFParams>(Handles(0))->FocusDistance, 1500.f);

  // Hidden and shown by its kind's switch.
  Callbacks->HideDOF(TRUE);
  EXPECT_FALSE(Effects->FindEffect(Handles(0))->mEnabled);
  Callbacks->HideColorCorrection(FALSE);
  EXPECT_FALSE(Effects->FindEffect(Handles(0))->mEnabled) << "another kind's switch leaves it";
  Callbacks->HideDOF(FALSE);
  EXPECT_TRUE(Effects->FindEffect(Handles(0))->mEnabled);

  Callbacks->OverrideDOF(FALSE);
  EXPECT_FALSE(Cheats->FindParameter(TEXT("Marketing.DOF"), TEXT("Focus radius")));
  // Switching off takes the sliders away and clears the flags but keeps the effect, so the handle
  // still finds it and the count stays 1.
  EXPECT_EQ(Effects->FindLayerParams<FGloamPostProcessDOFParams>(Handles(0))->Flags, 0u);
  EXPECT_EQ(CountEffects(TEXT("DOF")), 1);
}

TEST_F(CheatMenuCallbacksTest, TheRenderModeHidesAndShowsTheHUDElements) {
  UGloamUIComponent* Element = Game->UIComponentManager->RegisterComponent(UGloamUIEchoComponent::StaticClass(), GLOAMUI_Echo);
  ASSERT_TRUE(Element);
  // The category marks this component as a HUD element, the kind the render mode hides and shows.
  Element->CategoryFlags = UICATEGORY_HUDElements;
  AGloamUIHUD* HUD = Game->UIComponentManager->GetHUD();
  ASSERT_TRUE(HUD);
  Callbacks->HUDRenderModeChanged(2);
  // Hiding is counted: mode 2 adds one request, and mode 0 takes it back to 0.
  EXPECT_EQ(Element->HideCounters[UIHIDE_State], 1);
  EXPECT_EQ(HUD->HUDMode, 2);
  Callbacks->HUDRenderModeChanged(0);
  EXPECT_EQ(Element->HideCounters[UIHIDE_State], 0) << "shown again";
  EXPECT_EQ(HUD->HUDMode, 0);
  Callbacks->HUDRenderModeChanged(5);
  EXPECT_EQ(Element->HideCounters[UIHIDE_State], 0) << "another mode only sets the mode";
  EXPECT_EQ(HUD->HUDMode, 5);
}

TEST_F(CheatMenuCallbacksTest, TheFreeCamerasAngleAndThePlayerCamerasOverride) {
  // Without a free camera the switch does nothing.
  Callbacks->OverrideFOV(TRUE);
  // The slider's absence shows that the call without a camera did not get as far as making it.
  EXPECT_FALSE(Game->CheatMenu->FindParameter(TEXT("Marketing.FOV"), TEXT("Angle Free")));

  Game->MarketingFreeCamera = Level.Spawn<ACameraActor>(FVector(0, 0, 200));
  ASSERT_TRUE(Game->MarketingFreeCamera);
  Callbacks->OverrideFOV(TRUE);
  ASSERT_TRUE(Game->CheatMenu->FindParameter(TEXT("Marketing.FOV"), TEXT("Angle Free")));
  // The angle differs from the default of 90, so both the change and the later return to 90 can be
  // seen.
  Game->CheatMenu->SetRangeValue(TEXT("Marketing.FOV"), TEXT("Angle Free"), 42.5f);
  EXPECT_EQ(Game->MarketingFreeCamera->FOVAngle, 42.5f);
  Callbacks->OverrideFOV(FALSE);
  EXPECT_FALSE(Game->CheatMenu->FindParameter(TEXT("Marketing.FOV"), TEXT("Angle Free")));
  EXPECT_EQ(Game->MarketingFreeCamera->FOVAngle, 90.f) << "back to its default angle";

  // The camera's override starts at its current field of view and holds until switched off.
  AGloamCamera* Camera = Level.Spawn<AGloamCamera>(FVector(0, 0, 0));
  ASSERT_TRUE(Camera);
  // No camera update runs in this test, so the current field of view is written into the cache for
  // the override to start from.
  Camera->CameraCache.POV.FOV = 70.f;
  Camera->SetFOVOverride(TRUE);
  EXPECT_TRUE(Camera->mbOverrideFOV);
  EXPECT_EQ(Camera->mOverrideFOV, 70.f);
  // Sets the override apart from the cached 70: if the second switch-on read the cache again, the
  // value would jump from 30 back to 70.
  Camera->mOverrideFOV = 30.f;
  Camera->SetFOVOverride(TRUE);
  EXPECT_EQ(Camera->mOverrideFOV, 30.f) << "already on: the value stays";
  Camera->SetFOVOverride(FALSE);
  EXPECT_FALSE(Camera->mbOverrideFOV);
}

}  // namespace
