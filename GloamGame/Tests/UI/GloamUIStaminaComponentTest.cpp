// The HUD's stamina display: a change of the warning plays its clip's intro or outro once, and a
// hide request holds the intro back until it goes.
#include "GFxMovie.h"
#include "GloamUIStaminaComponent.h"
#include "UnGFxObjects.h"
#include "UnObject.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

TEST(GloamUIStaminaComponentTest, TheWarningPlaysOnlyOnAChangeAndWaitsOutAHideRequest) {
  auto* Player = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  ASSERT_TRUE(Player->Start(TEXT("Test.HUD")));
  FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"Stamina_mc");
  auto* Display = ConstructObject<UGloamUIStaminaComponent>(UObject::GetTransientPackage());
  EXPECT_EQ(Display->Kind, GLOAMUI_Stamina);
  Display->mClip = Player->Wrap(Clip, UGFxObject::StaticClass());
  ASSERT_TRUE(Display->mClip);

  Display->SetStaminaWarning(FALSE);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString()) << "already hidden: nothing plays";
  Display->SetStaminaWarning(TRUE);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString(TEXT("_Intro")));
  Display->mClip->GotoAndPlay(TEXT("Idle"));
  Display->SetStaminaWarning(TRUE);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString(TEXT("Idle"))) << "shown already";
  Display->SetStaminaWarning(FALSE);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString(TEXT("_Outro")));

  // Asked for while the HUD hides it: it comes in once the request goes.
  Display->AddHideLock(UIHIDE_State, 1);
  Display->SetStaminaWarning(TRUE);
  EXPECT_FALSE(Display->mbWarningShown);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString(TEXT("_Outro")));
  Display->RemoveHideLock(UIHIDE_State, 1);
  EXPECT_TRUE(Display->mbWarningShown);
  EXPECT_EQ(Display->mClip->GetCurrentLabel(), FString(TEXT("_Intro")));
}

}  // namespace
