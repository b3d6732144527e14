// The platform's messages through the message table: a kind becomes a localised, formatted dialog
// of the HUD's dialog manager; kinds the table lacks show nothing; texts are formatted only from the
// arguments given and cut to 1023 characters.
#include "GloamGameInfo.h"
#include "GloamPlatformManagerUI.h"
#include "GloamUIComponentManager.h"
#include "GloamUIDialogManager.h"
#include "TestLevelBuilder.h"

#include <gtest/gtest.h>

namespace PlatformMessagesTest {

class PlatformMessagesTest : public testing::Test {
protected:
  void SetUp() override {
    Level.Build();
    Game = Level.Spawn<AGloamGameInfo>(FVector());
    ASSERT_TRUE(Game);
    GCurrentGameInfo = Game;
    Game->UIComponentManager = ConstructObject<UGloamUIComponentManager>(Game);
    Dialogs = Cast<UGloamUIDialogManager>(
        Game->UIComponentManager->RegisterComponent(UGloamUIDialogManager::StaticClass(), GLOAMUI_DialogManager));
    ASSERT_TRUE(Dialogs);
    UI = ConstructObject<UGloamPlatformManagerUI>(Level.GetPackage());
  }
  void TearDown() override { GCurrentGameInfo = Saved; }

  AGloamGameInfo* Saved = GCurrentGameInfo;
  FTestLevelBuilder Level{TEXT("PlatformMessagesMap")};
  AGloamGameInfo* Game = nullptr;
  UGloamUIDialogManager* Dialogs = nullptr;
  UGloamPlatformManagerUI* UI = nullptr;
};

TEST_F(PlatformMessagesTest, ADamagedProfileShowsItsRowsDialogThroughTheDialogManager) {
  UObject* Owner = Game;
  UObject* Shown = UI->ShowMessage(6, Owner, FName(TEXT("OnProfileAnswer")), FALSE, FString());
  auto* Dialog = Cast<UGloamUIDialog>(Shown);
  ASSERT_TRUE(Dialog);
  EXPECT_EQ(Dialogs->GetHead(), Dialog);
  EXPECT_EQ(Dialog->Kind, 0);
  EXPECT_EQ(Dialog->Priority, 3);
  EXPECT_EQ(Dialog->SoundKind, 0);
  EXPECT_EQ(Dialog->PopUpClass, UGFxPopUp::StaticClass());
  EXPECT_EQ(Dialog->Callback.Object, Owner);
  EXPECT_EQ(Dialog->Callback.FunctionName, FName(TEXT("OnProfileAnswer")));
  EXPECT_TRUE(Dialog->GetTextField(GLOAMDIALOG_TitleField).Len() > 0);

  // A question: type 2 with parameters 3 and 2.
  auto* Quit = Cast<UGloamUIDialog>(UI->ShowMessage(9, nullptr, FName(), FALSE, FString()));
  ASSERT_TRUE(Quit);
  EXPECT_EQ(Quit->Kind, 2);
  EXPECT_EQ(Quit->SoundKind, 2);
}

TEST_F(PlatformMessagesTest, AKindTheTableLacksShowsNothing) {
  for (INT Kind : {-1, 54, 57, 1000}) {
    EXPECT_EQ(UI->ShowMessage(Kind, nullptr, FName(), FALSE, FString()), nullptr) << Kind;
    EXPECT_EQ(UGloamPlatformManagerUI::GetDialogTextKey(Kind), nullptr) << Kind;
  }
  EXPECT_FALSE(Dialogs->HasDialogs());
  EXPECT_EQ(UI->GetShown().Num(), 0);
  EXPECT_STREQ(UGloamPlatformManagerUI::GetDialogTextKey(56), TEXT("TRC_CorruptedDLCReinstall_PC"));
}

TEST(PlatformMessageFormatTest, ConversionsTakeOnlyTheArgumentsGivenAndTheTextIsCut) {
  const TArray<FString> One = {FString(TEXT("128.0 kB"))};
  const struct {
    const TCHAR* Format;
    const TArray<FString>* Arguments;
    const TCHAR* Expected;
  } Cases[] = {
      {TEXT("Free %s now"), &One, TEXT("Free 128.0 kB now")},
      {TEXT("%s and %d and %5.2f"), &One, TEXT("128.0 kB and %d and %5.2f")},
      {TEXT("100%% sure %s"), &One, TEXT("100% sure 128.0 kB")},
      {TEXT("trailing %"), &One, TEXT("trailing %")},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(UGloamPlatformManagerUI::FormatMessageText(FString(Case.Format), *Case.Arguments), FString(Case.Expected))
        << Case.Format;
  }
  FString Long;
  for (INT Index = 0; Index < 1500; ++Index) Long += TEXT("x");
  EXPECT_EQ(UGloamPlatformManagerUI::FormatMessageText(Long, TArray<FString>()).Len(), 1023);
  // Cut by characters: a two-byte character stays whole.
  FString Accented;
  for (INT Index = 0; Index < 1100; ++Index) Accented += TEXT("\xC3\xA9");
  const FString Cut = UGloamPlatformManagerUI::FormatMessageText(Accented, TArray<FString>());
  EXPECT_EQ(Cut.Len(), 2046);
}

TEST_F(PlatformMessagesTest, TheCloseOperationsCloseWithTheirResultsAfterTheTimeAsked) {
  // Without a movie the dialogs have no pop-up: they go at once, with their results.
  auto* Dialog = Cast<UGloamUIDialog>(UI->ShowMessage(34, nullptr, FName(), FALSE, FString()));
  ASSERT_TRUE(Dialog);
  UI->CloseMessageDialogSecond(Dialog, 2.f);
  EXPECT_FALSE(Dialogs->HasDialogs());
  EXPECT_EQ(Dialog->ClosingResult, 1);
  auto* Other = Cast<UGloamUIDialog>(UI->ShowMessage(34, nullptr, FName(), FALSE, FString()));
  ASSERT_TRUE(Other);
  UI->CloseMessageDialog(Other, 0.f);
  EXPECT_EQ(Other->ClosingResult, 2);

  UI->CloseMessageDialogFirst(Game, 0.f);  // not a dialog: nothing
  UI->ShowMessage(9, nullptr, FName(), FALSE, FString());
  UI->ShowMessage(10, nullptr, FName(), FALSE, FString());
  UI->CloseAllMessages();
  EXPECT_FALSE(Dialogs->HasDialogs());
}

}  // namespace PlatformMessagesTest
