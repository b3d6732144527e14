// The credits roll their sections up and end once the last has left the top (a symbol the movie
// lacks is skipped, its number spent); the main menu's credits complete instead of going back; the
// installation screen tells its movie where it is and, asked to quit, ends in the main menu.
#include "GFxMovie.h"
#include "GloamEngine.h"
#include "GloamUICreditsMenuComponent.h"
#include "GloamUITweenableMoviePlayer.h"
#include "Menus/GloamUIInstallationScreen.h"
#include "UnClassBuilder.h"
#include "UnEngine.h"
#include "UnGFxObjects.h"
#include "UnObjPackage.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

// Counts how it is left.
class UCreditsTestMenu : public UGloamUIMenu {
  DECLARE_CLASS(UCreditsTestMenu, UGloamUIMenu, 0, CreditsScreenTest)

public:
  INT Backs = 0;
  INT Completions = 0;
  INT Closes = 0;
  void Back() override { ++Backs; }
  void CompleteScreen(UGloamUIMenuScreen*) override { ++Completions; }
  void RequestClose() override { ++Closes; }
};
IMPLEMENT_CLASS(UCreditsTestMenu) {}

namespace {

class CreditsScreenTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("CreditsScreenTest"), [](FNativePackageContents& P) { P.Class<UCreditsTestMenu>(); });
    Player = ConstructObject<UGloamUITweenableMoviePlayer>(UObject::GetTransientPackage());
    ASSERT_TRUE(Player->Start(TEXT("CreditsTest.Roll")));
    Menu = ConstructObject<UCreditsTestMenu>(UObject::GetTransientPackage());
    Menu->mMoviePlayer = Player;
    Screen = ConstructObject<UGloamUICreditsMenuScreen>(Menu);
    Screen->Menu = Menu;
    Screen->ContentClip = Player->Wrap(Player->GetMovie()->GetStage().AddChild(L"MenuScreen"));
  }
  void AddSection(const wchar_t* _Name, float _Height) {
    FGFxSymbol Symbol;
    Symbol.Members[L"height"] = _Height;
    Player->GetMovie()->AddSymbol(_Name, Symbol);
  }
  void Bind(INT _Total, INT _Kind) {
    Screen->ContentClip->SetInt(TEXT("sectionsTotal"), _Total);
    Menu->mComponentKind = (BYTE)_Kind;
    Screen->BindClips();
  }

  UGloamUITweenableMoviePlayer* Player = nullptr;
  UCreditsTestMenu* Menu = nullptr;
  UGloamUICreditsMenuScreen* Screen = nullptr;
};

TEST_F(CreditsScreenTest, OneSectionRisesPastTheTopThenTheCreditsEnd) {
  AddSection(L"section0", 100.f);
  Bind(1, GLOAMUI_GameMenu);
  EXPECT_EQ(Screen->ContentClip->GetString(TEXT("actionBackLabel")).InStr(TEXT("$$Actions$$ $Button.CreditsMenu_Skip ")), 0);
  ASSERT_EQ(Screen->mSections.Num(), 1);
  UGFxObject* Section = Screen->mSections(0).Clip;
  EXPECT_EQ(Section->GetDisplayX(), 640.f);
  EXPECT_EQ(Section->GetDisplayY(), 730.f) << "below the bottom of the screen";
  EXPECT_EQ(Screen->ContentClip->GetValue()->NumChildren(), 1);
  // 60 a second: its bottom (y + 100) passes -10 after 840 units.
  INT Frames = 0;
  while (Screen->mSections.Num() > 0 && Frames < 100) {
    Screen->Update(1.f);
    ++Frames;
  }
  EXPECT_EQ(Frames, 15) << "at 14 s its bottom is at -10 still; at 15 s it has left";
  EXPECT_EQ(Screen->mCreatedCount, 1);
  EXPECT_EQ(Screen->ContentClip->GetValue()->NumChildren(), 0);
  EXPECT_EQ(Menu->Backs, 0);
  Screen->Update(1.f);
  Screen->Update(1.f);
  EXPECT_EQ(Menu->Backs, 1) << "ended once";
  EXPECT_EQ(Menu->Completions, 0);
}

TEST_F(CreditsScreenTest, AMissingSymbolIsSkippedAndTheMainMenusCreditsComplete) {
  AddSection(L"section0", 50.f);
  AddSection(L"section2", 50.f);
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) Engine->SetCreditsActive(FALSE);
  Bind(3, GLOAMUI_MainMenu);
  EXPECT_TRUE(Screen->ContentClip->GetString(TEXT("actionBackLabel")).IsEmpty()) << "no skip in the main menu";
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) {
    EXPECT_TRUE(Engine->IsCreditsActive());
  }
  // Its bottom rises above the screen's bottom + 10: the next number is tried (section1: none),
  // then section2 comes below section0 a frame later.
  Screen->Update(1.f);
  EXPECT_EQ(Screen->mCreatedCount, 2);
  EXPECT_EQ(Screen->mSections.Num(), 1);
  Screen->Update(1.f);
  EXPECT_EQ(Screen->mCreatedCount, 3);
  ASSERT_EQ(Screen->mSections.Num(), 2);
  EXPECT_FLOAT_EQ(Screen->mSections(1).Clip->GetDisplayY(), Screen->mSections(0).Clip->GetDisplayY() + 50.f);
  Screen->Update(1.f);
  EXPECT_EQ(Screen->mCreatedCount, 3) << "no more than the total";
  for (INT Frame = 0; Frame < 40; ++Frame) Screen->Update(1.f);
  EXPECT_EQ(Screen->mSections.Num(), 0);
  EXPECT_EQ(Menu->Completions, 1);
  EXPECT_EQ(Menu->Backs, 0);
  Screen->ClearMovieObjects();
  if (UGloamEngine* Engine = Cast<UGloamEngine>(GEngine)) {
    EXPECT_FALSE(Engine->IsCreditsActive());
  }
}

TEST_F(CreditsScreenTest, TheInstallationScreenTellsItsMovieWhereItIsAndQuitsToTheMainMenu) {
  auto* Component = ConstructObject<UGloamUICreditsMenuComponent>(UObject::GetTransientPackage());
  auto* Installing = ConstructObject<UGloamUIInstallationScreen>(Menu);
  Installing->Menu = Menu;
  Menu->mComponentKind = UIKIND_CreditsMenu;
  auto* Data = ConstructObject<UGloamUIInstallationScreenData>(Installing);
  FGFxDisplayObject* Clip = Player->GetMovie()->GetStage().AddChild(L"InstallScreen");
  Clip->AddChild(L"ETATxt_mc", L"TextField")->SetText(L"3 min");
  Installing->ContentClip = Player->Wrap(Clip);
  for (const BYTE Placement : {0, 1, 2}) {
    Data->Placement = Placement;
    Installing->SetScreenData(Data);
    Installing->BindClips();
    EXPECT_EQ(Clip->GetBool(L"bIsInMainMenu"), Placement != 2) << (INT)Placement;
  }
  ASSERT_TRUE(Installing->EtaText);
  EXPECT_TRUE(Installing->EtaText->GetText().IsEmpty());

  // Yes to the question: the menu's component ends in the main menu as the menu closes. Its
  // component is found through the menu's outer when the manager has none.
  auto* Owned = ConstructObject<UCreditsTestMenu>(Component);
  Installing->Menu = Owned;
  Installing->OnDialogAccepted();
  EXPECT_EQ(Component->PendingLevelAction, UILEVELACTION_MainMenu);
  EXPECT_EQ(Owned->Closes, 1);

  Installing->Reset();
  EXPECT_FALSE(Installing->EtaText);
  EXPECT_FALSE(Installing->mScreenData);
}

}  // namespace
