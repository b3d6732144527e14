// The bow's crosshair on the HUD: what it writes into "Reticule_mc" as the bow and the focus
// moment drive it, read from the clip's recorded calls.
#include "GFxMovie.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "PlatformManager.h"
#include "PlatformProfileSettings.h"
#include "UnObjPackage.h"
#include "UnGFxObjects.h"
#include "UnStringConv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each test starts from a new component in a manager of its own and a started movie holding one
// clip. The component knows nothing of the clip until the test calls Attach, which leaves room to
// change the profile first.
class UIMarksmanCrosshairsTest : public testing::Test {
protected:
  void SetUp() override {
    Manager = ConstructObject<UGloamUIComponentManager>(UObject::GetTransientPackage());
    Crosshairs = Cast<UGloamUIMarksmanCrosshairs>(Manager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs));
    ASSERT_TRUE(Crosshairs);
    Movie = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Movie->Start(TEXT("HUD")));
    // The child goes onto the stage before the lookup by name below, which has to find it.
    Movie->GetMovie()->GetStage().AddChild(L"Reticule_mc");
    Clip = Movie->GetVariableObject(TEXT("Reticule_mc"));
    ASSERT_TRUE(Clip);
  }
  void TearDown() override { Movie->Close(); }

  // Stands in for the movie reporting its clip. The placement writes this causes are recorded too,
  // so a test interested in later writes calls ClearCalls afterwards.
  void Attach() { ASSERT_TRUE(Crosshairs->OnContentLoaded(FName(TEXT("Reticule_mc")), Clip)); }
  void ClearCalls() { Clip->GetValue()->ClearCalls(); }
  // "member=value" per recorded Set, in order.
  std::vector<std::wstring> Writes() const {
    std::vector<std::wstring> Out;
    for (const FGFxDisplayObject::FCall& Call : Clip->GetValue()->GetCalls()) {
      // Other recorded operations are skipped, so an expected list speaks of member writes and
      // their order alone.
      if (Call.Operation != L"Set") continue;
      std::wstring Value;
      switch (Call.Value.Type) {
        case GFXVALUE_Boolean: Value = Call.Value.Boolean ? L"true" : L"false"; break;
        // The cast drops the fraction, so 50.0 reads "50" and a difference below one does not show
        // in the expected lists.
        case GFXVALUE_Number: Value = std::to_wstring((int)Call.Value.Number); break;
        case GFXVALUE_String: Value = Call.Value.String; break;
        default: break;
      }
      Out.push_back(Call.Member + L"=" + Value);
    }
    return Out;
  }

  // As a member it exists before SetUp runs and until after TearDown, so it spans the whole life
  // of the movie.
  FGFxCallRecorder Recorder;
  UGloamUIComponentManager* Manager = nullptr;
  UGloamUIMarksmanCrosshairs* Crosshairs = nullptr;
  UGFxMoviePlayer* Movie = nullptr;
  UGFxObject* Clip = nullptr;
};

using W = std::vector<std::wstring>;

TEST_F(UIMarksmanCrosshairsTest, TheClipIsPlacedAtTheCentreWithTheFeedbackSettingAndHidden) {
  FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
  // The profile data is reached through the platform manager and outlives the test, so the flag
  // word is put back as soon as the attach has read it, ahead of the expectations.
  const DWORD Saved = Profile.HudFlagsB;
  Profile.HudFlagsB |= PROFILE_CrosshairFeedback;
  Attach();
  Profile.HudFlagsB = Saved;
  // Without a HUD the viewport is the movie's own 1280 x 720.
  EXPECT_EQ(Writes(), (W{L"x=640", L"y=360", L"feedbackEnabled=true", L"_visible=false"}));
  // The name decides, not the object: the right clip under another name is refused.
  EXPECT_FALSE(Crosshairs->OnContentLoaded(FName(TEXT("Lockpick_mc")), Clip));
}

TEST_F(UIMarksmanCrosshairsTest, TargetTypeIsTwoWheneverTheTargetIsNotInTheReticule) {
  Attach();
  ClearCalls();
  // The type passes through only together with a change of the in-reticule state. With the target
  // inside, 1 is written as 1; the move outside with the same 1 is written as 2.
  Crosshairs->SetTarget(TRUE, 1);
  Crosshairs->SetTarget(TRUE, 0) /* no change of bit 1: nothing */;
  Crosshairs->SetTarget(FALSE, 1);
  Crosshairs->SetTarget(TRUE, 0);
  Crosshairs->SetTarget(FALSE, 0);
  EXPECT_EQ(Writes(), (W{L"targetType=1", L"bIsTargetInReticule=true", L"targetType=2", L"bIsTargetInReticule=false",
                         L"targetType=0", L"bIsTargetInReticule=true", L"targetType=2", L"bIsTargetInReticule=false"}));
}

TEST_F(UIMarksmanCrosshairsTest, ForcedOnItShowsTheArrowAtFullScaleAndTakesNoTargetChanges) {
  Attach();
  ClearCalls();
  // Turning it on first writes the hidden pair and then the shown pair, so the movie sees a fresh
  // start of the display even though the clip was already hidden.
  Crosshairs->SetForced(TRUE, FName(TEXT("Focus_Moment")));
  EXPECT_EQ(Writes(), (W{L"_xscale=100", L"_yscale=100", L"activeWeapon=Focus_Moment", L"displayCrosshair=false",
                         L"_visible=false", L"displayCrosshair=true", L"_visible=true"}));
  EXPECT_TRUE(Crosshairs->IsDisplayed());
  ClearCalls();
  Crosshairs->SetTarget(TRUE, 1);
  Crosshairs->OnHide();
  EXPECT_EQ(Writes(), (W{L"displayCrosshair=false", L"_visible=false", L"displayCrosshair=true", L"_visible=true"}))
      << "no target written; forced, it shows again";
  // The refused target must not be remembered either, or the flag would disagree with what the
  // clip was told.
  EXPECT_FALSE(Crosshairs->mCrosshairFlags & UGloamUIMarksmanCrosshairs::CROSSHAIR_TargetInReticule);

  ClearCalls();
  // Neither aiming nor a default arrow is set here, and the name passed with the release is not
  // written as activeWeapon.
  Crosshairs->SetForced(FALSE, FName(TEXT("Focus_Moment")));
  EXPECT_EQ(Writes(), (W{L"displayCrosshair=false", L"_visible=false"})) << "not aiming: released, it hides";
}

TEST_F(UIMarksmanCrosshairsTest, ReleasedWhileAimingItGoesBackToTheDefaultArrow) {
  Attach();
  Crosshairs->SetDefaultArrow(FName(TEXT("Consumables_BroadHeadArrow")));
  Crosshairs->SetAiming(TRUE);
  Crosshairs->SetForced(TRUE, FName(TEXT("Focus_Moment")));
  ClearCalls();
  // The arrow comes from SetDefaultArrow, not from this call's name, which is none. Aiming was set
  // before the forcing and survives it, so the hide is followed by a show.
  Crosshairs->SetForced(FALSE, NAME_None);
  EXPECT_EQ(Writes(), (W{L"activeWeapon=Consumables_BroadHeadArrow", L"displayCrosshair=false", L"_visible=false",
                         L"displayCrosshair=true", L"_visible=true"}));
  EXPECT_TRUE(Crosshairs->IsDisplayed());
}

TEST_F(UIMarksmanCrosshairsTest, TheSamePositionTwiceWritesNothingUnlessForcedAndAResizeAlwaysReplaces) {
  Attach();
  ClearCalls();
  // Screen positions run from the centre in half-viewports, with negative y upwards: x is 640 + 0
  // * 640 = 640, y is 360 - 0.5 * 360 = 180.
  Crosshairs->SetScreenPosition(FVector2D(0.f, -0.5f), FALSE);
  Crosshairs->SetScreenPosition(FVector2D(0.f, -0.5f), FALSE);
  EXPECT_EQ(Writes(), (W{L"x=640", L"y=180"}));
  Crosshairs->SetScreenPosition(FVector2D(0.f, -0.5f), TRUE);
  // The viewport has not really changed, so the remembered position gives the same 640 and 180,
  // and they are written all the same.
  Crosshairs->OnViewportResized();
  EXPECT_EQ(Writes(), (W{L"x=640", L"y=180", L"x=640", L"y=180", L"x=640", L"y=180"}));

  ClearCalls();
  // Pixel positions are written as they are given, without the centre being added.
  Crosshairs->SetPixelPosition(FVector2D(100.f, 50.f), FALSE);
  Crosshairs->SetPixelPosition(FVector2D(100.f, 50.f), FALSE);
  Crosshairs->SetPixelPosition(FVector2D(100.f, 50.f), TRUE);
  EXPECT_EQ(Writes(), (W{L"x=100", L"y=50", L"x=100", L"y=50"}));
}

TEST_F(UIMarksmanCrosshairsTest, ShowNeedsAimingOrForcedAndAChangedScaleOrFlagIsWrittenOnce) {
  Attach();
  ClearCalls();
  Crosshairs->OnHide();
  Crosshairs->OnShow();
  EXPECT_EQ(Writes(), (W{L"displayCrosshair=false", L"_visible=false"})) << "hidden, and not shown without aim";
  Crosshairs->SetAiming(TRUE);
  Crosshairs->SetAiming(TRUE);
  Crosshairs->OnShow();
  Crosshairs->SetShooting(TRUE);
  Crosshairs->SetShooting(TRUE);
  // The clip takes percent, so 0.5 becomes 50 on both axes; the repeated call writes nothing.
  Crosshairs->SetScale(0.5f);
  Crosshairs->SetScale(0.5f);
  // The calls were not cleared after the first expectation, so the list begins with the hide
  // already checked there.
  EXPECT_EQ(Writes(), (W{L"displayCrosshair=false", L"_visible=false", L"bIsAiming=true", L"displayCrosshair=true",
                         L"_visible=true", L"bIsShooting=true", L"_xscale=50", L"_yscale=50"}));
}

TEST_F(UIMarksmanCrosshairsTest, ReleasingTheMovieClearsTheBitsAndHidesTheClip) {
  Attach();
  Crosshairs->SetAiming(TRUE);
  Crosshairs->SetForced(TRUE, FName(TEXT("Focus_Moment")));
  Crosshairs->UpdateVisibility();
  EXPECT_TRUE(Clip->GetVisible());
  // The forced bit has to go as well: as the forced test shows for OnHide, a hide while forced
  // brings the clip straight back.
  Crosshairs->Clean();
  EXPECT_EQ(Crosshairs->mCrosshairFlags, 0u);
  EXPECT_FALSE(Crosshairs->IsDisplayed());
  EXPECT_FALSE(Clip->GetVisible());
  EXPECT_FALSE(Clip->GetBool(TEXT("displayCrosshair")));
  EXPECT_FALSE(Clip->GetBool(TEXT("bIsAiming")));
}

}  // namespace
