// The built-in map's focus moment: the HUD's crosshair clip is found and placed, half a second in
// the level script forces it on with the "Focus_Moment" arrow at full scale, and three seconds
// later releases it, the manager stamping the world time + 1 s. Read from the clip's recorded calls.
#include "GFxMovie.h"
#include "HUD/GloamUIHUD.h"
#include "GloamQTEManager.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "TestMapScriptRun.h"
#include "UnGFxObjects.h"
#include "UnStringConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr FLOAT Frame = 1.f / 30.f;

// "member=value" of every recorded Set of the clip, in order.
std::vector<std::wstring> Writes(const FGFxDisplayObject& _Clip) {
  std::vector<std::wstring> Out;
  for (const FGFxDisplayObject::FCall& Call : _Clip.GetCalls()) {
    if (Call.Operation != L"Set") continue;
    std::wstring Value;
    if (Call.Value.Type == GFXVALUE_Boolean) Value = Call.Value.Boolean ? L"true" : L"false";
    else if (Call.Value.Type == GFXVALUE_Number) Value = std::to_wstring((int)Call.Value.Number);
    else if (Call.Value.Type == GFXVALUE_String) Value = Call.Value.String;
    Out.push_back(Call.Member + L"=" + Value);
  }
  return Out;
}

TEST(TestMapFocusMomentTest, TheLevelScriptForcesTheCrosshairOnAndReleasesItThreeSecondsLater) {
  ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
  FTestMapWithHero Map;
  ASSERT_TRUE(Map.IsReady());
  FTestMapScriptRun Run(Map, Frame);
  UGloamQTEManager* Manager = Map.Game->QTEManager;
  ASSERT_TRUE(Manager && Manager->mCrosshair);
  // The tuning the configuration names, from the shared settings content.
  ASSERT_TRUE(LoadShippedConfig(Manager, TEXT("DefaultEngine.ini")));
  Manager->Initialize();
  ASSERT_TRUE(Manager->mSettings);
  EXPECT_EQ(Manager->mSettings->GetTargetRadius(1), 80.f);
  EXPECT_EQ(Manager->mSettings->mCursorSpeed, 600.f);
  auto* Player = Cast<AGloamPlayerController>(Map.Hero->Controller);
  ASSERT_TRUE(Player);
  // The shipped HUD: the HUD components load their sub-movies into its movie.
  FShippedHUDConfig ShippedHUD;
  ASSERT_TRUE(ShippedHUD.bLoaded);
  // As a login gives it: the game's HUD.
  Player->ClientSetHUD(Map.Game->HUDType);
  auto* HUD = Cast<AGloamUIHUD>(Player->myHUD);
  ASSERT_TRUE(HUD);

  FGFxCallRecorder Recorder;
  FScopedLogCapture Log;
  ASSERT_TRUE(Run.Begin());
  ASSERT_TRUE(HUD->HUDMovie) << "the HUD movie plays once the HUD is in play";
  FLOAT Now = 0.f;
  for (; Now < 0.4f; Now += Frame) Run.Tick();
  ASSERT_TRUE(Manager->mCrosshair->mReticuleClip) << "the crosshair's sub-movie loaded";
  FGFxDisplayObject* Clip = Manager->mCrosshair->mReticuleClip->GetValue();
  const FGFxDisplayObject* Loader = HUD->HUDMovie->GetMovie()->GetVariable(L"root1.Reticule_mc");
  ASSERT_TRUE(Clip && Loader);
  EXPECT_TRUE(Loader->HasDescendant(Clip)) << "loaded into the HUD movie's reticule clip";
  EXPECT_EQ(Writes(*Clip), (std::vector<std::wstring>{L"x=640", L"y=360", L"feedbackEnabled=false", L"_visible=false"}))
      << "placed at the centre and hidden";
  EXPECT_FALSE(Manager->IsDisplayed());
  Clip->ClearCalls();

  for (; Now < 0.6f; Now += Frame) Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Focus moment")));
  EXPECT_TRUE(Manager->IsDisplayed());
  EXPECT_EQ(Manager->mDisplayTimeStamp, QTE_NoDisplayTimeStamp);
  EXPECT_EQ(Writes(*Clip), (std::vector<std::wstring>{L"_xscale=100", L"_yscale=100", L"activeWeapon=Focus_Moment",
                                                      L"displayCrosshair=false", L"_visible=false", L"displayCrosshair=true",
                                                      L"_visible=true"}));
  Clip->ClearCalls();

  for (; Now < 3.45f; Now += Frame) Run.Tick();
  EXPECT_TRUE(Manager->IsDisplayed()) << "three seconds long";
  for (; Now < 3.6f; Now += Frame) Run.Tick();
  EXPECT_TRUE(Log.Contains(TEXT("Focus moment ended")));
  EXPECT_FALSE(Manager->IsDisplayed() || Manager->mCrosshair->IsForced());
  const FLOAT EndedAt = Manager->mDisplayTimeStamp - 1.f;
  EXPECT_NEAR(EndedAt, 3.5f, 2.f * Frame);
  EXPECT_LE(EndedAt, Map.Level.GetWorldInfo()->TimeSeconds);
  // The moment began at the centre, where the crosshair already was: nothing moved it.
  EXPECT_EQ(Writes(*Clip), (std::vector<std::wstring>{L"displayCrosshair=false", L"_visible=false"}));
  EXPECT_EQ(Manager->mCursor, FVector2D(640.f, 360.f));
}

}  // namespace
