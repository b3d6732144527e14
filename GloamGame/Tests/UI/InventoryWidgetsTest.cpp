/*
 * Checks the inventory selection widget and the minimap icon against small clip trees built in
 * code. The selection tests share a fixture that wires a selector with eight items to the widget;
 * they select items, end the outro by hand and read back which frame or text is shown. What
 * matters is the order: a change made while the outro plays must wait until it ends. The minimap
 * test builds its own movie and leaves one clip out.
 */
#include "GFxMovie.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamUIWeaponSelector.h"
#include "UnObjPackage.h"
#include "Widgets/GFxInventoryWidgets.h"

#include <gtest/gtest.h>

namespace {

// Holds the movie player, the widget and its selector for one test. The helpers read through the
// widget to its icon clip, so they are usable only after InitSelection has run.
class InventoryWidgetsTest : public testing::Test {
protected:
  void SetUp() override {
    Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
    Player->Start(TEXT("Test.Movie"));
    UGFxObject* Root = Player->CreateObject(TEXT("MovieClip"));
    // These clip names are the ones the widget looks up, so the tree has to exist before
    // InitSelection.
    UGFxObject* Icon = Root->CreateEmptyMovieClip(TEXT("weaponIcon_mc"));
    Icon->CreateEmptyMovieClip(TEXT("icons_mc"));
    Icon->CreateEmptyMovieClip(TEXT("NumQty_mc"))->CreateEmptyMovieClip(TEXT("qty1_mc"))->CreateEmptyMovieClip(TEXT("textField"));
    Selection = Cast<UGFxInventorySelection>(Player->Wrap(Root->GetValue(), UGFxInventorySelection::StaticClass()));
    Selector = ConstructObject<UGloamUIWeaponSelector>(UObject::GetTransientPackage());
    TArray<UObject*> Objects;
    for (INT Index = 0; Index < 8; ++Index) {
      Objects.AddItem(ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr,
                                                                   FName(*FString::Printf(TEXT("Consumables_Item%d"), Index))));
    }
    Selector->SetItems(Objects);
    // Each item's count equals its index, which leaves item 0 with none; the test for an empty
    // count relies on that.
    for (INT Index = 0; Index < 8; ++Index) Selector->SetItemCount(Index, Index, Index);
    Selection->mSelector = Selector;
    Selection->InitSelection();
  }
  UGFxObject* Icon() const { return Selection->mWeaponIcon; }
  std::string ShownIcon() const { return Icon()->GetObject(TEXT("icons_mc"))->GetCurrentLabel().GetStdString(); }
  // No animation runs here, so the callback at the outro's last frame is called by hand. Until
  // then a test stays in the middle of the outro.
  void EndOutro() { Icon()->Invoke(TEXT("onOutroFinished")); }

  UGFxMoviePlayer* Player = nullptr;
  UGFxInventorySelection* Selection = nullptr;
  UGloamUIWeaponSelector* Selector = nullptr;
};

}  // namespace

TEST_F(InventoryWidgetsTest, ASelectionDuringTheOutroShowsWhatIsCurrentWhenTheOutroEnds) {
  ASSERT_NE(Icon(), nullptr);
  EXPECT_FALSE(Icon()->GetVisible());
  Selection->SetSelectedItem(3);
  EXPECT_TRUE(Icon()->GetVisible());
  EXPECT_EQ(ShownIcon(), "Consumables_Item3");
  EXPECT_EQ(Icon()->GetCurrentLabel().GetStdString(), "_Intro");

  // Selecting 5 starts the outro of item 3, and 6 arrives while it plays. Item 5 must never
  // appear: the end of the outro shows the current selection, not the one that started it.
  Selection->SetSelectedItem(5);
  Selection->SetSelectedItem(6);
  EXPECT_TRUE(Selection->mOutroPlaying);
  Selection->UpdateSelectedItem(6);
  EXPECT_EQ(ShownIcon(), "Consumables_Item3") << "updates wait for the outro";
  EndOutro();
  EXPECT_EQ(ShownIcon(), "Consumables_Item6");
  EXPECT_FALSE(Selection->mOutroPlaying);
}

TEST_F(InventoryWidgetsTest, AnOutroEndingWithNothingPendingLetsTheNextSelectionShowItsIcon) {
  Selection->SetSelectedItem(2);
  // Selecting -1 means no item, so the outro has nothing to show afterwards. The playing flag must
  // still be cleared, or the next selection would go on waiting.
  Selection->SetSelectedItem(-1);
  EndOutro();
  EXPECT_FALSE(Icon()->GetVisible());
  EXPECT_FALSE(Selection->mOutroPlaying);
  Selection->SetSelectedItem(4);
  EXPECT_EQ(ShownIcon(), "Consumables_Item4");
}

TEST_F(InventoryWidgetsTest, ACountOfZeroShowsZeroAtTheEmptyFrameAndOtherClipsOnlyHide) {
  Selection->SetSelectedItem(0);
  UGFxObject* Quantity = Icon()->GetObject(TEXT("NumQty_mc"));
  EXPECT_TRUE(Quantity->GetVisible());
  EXPECT_EQ(Quantity->GetCurrentLabel().GetStdString(), "empty");
  EXPECT_EQ(Quantity->GetObject(TEXT("qty1_mc"))->GetObject(TEXT("textField"))->GetText().GetStdString(), "0");
  Selector->SetItemCount(0, 0, 7);
  Selection->UpdateSelectedItem(0);
  EXPECT_EQ(Quantity->GetCurrentLabel().GetStdString(), "default");

  UGFxObject* Other = Player->CreateObject(TEXT("MovieClip"));
  // A clip other than the widget's icon is only hidden; the icon must stay visible.
  Selection->OnOutroFinished(Other);
  EXPECT_FALSE(Other->GetVisible());
  EXPECT_TRUE(Icon()->GetVisible());
}

TEST(MiniMapIconTest, AnIconWithoutItsStickedHolderIgnoresStickingAndStartsWithItsMarksHidden) {
  UGFxMoviePlayer* Player = ConstructObject<UGFxMoviePlayer>(UGFxMoviePlayer::StaticClass());
  Player->Start(TEXT("Test.Movie"));
  UGFxObject* Root = Player->CreateObject(TEXT("MovieClip"));
  for (const TCHAR* Name : {TEXT("tracked_mc"), TEXT("above_mc"), TEXT("below_mc"), TEXT("line_mc")}) Root->CreateEmptyMovieClip(Name);
  auto* Icon = Cast<UGFxMiniMapIcon>(Player->Wrap(Root->GetValue(), UGFxMiniMapIcon::StaticClass()));
  Icon->InitMiniMapIcon();
  // The tree above has no sticked holder, so this stays null and the two sticking calls below must
  // cope with it.
  EXPECT_EQ(Icon->mStickedIndicator, nullptr);
  for (UGFxObject* Mark : {Icon->mTracked, Icon->mAbove, Icon->mBelow, Icon->mLine}) {
    ASSERT_NE(Mark, nullptr);
    EXPECT_FALSE(Mark->GetVisible());
  }
  Icon->SetSticked(TRUE);
  Icon->SetStickedRotation(45.f);
  Icon->SetTracked(TRUE);
  EXPECT_TRUE(Icon->mTracked->GetVisible());
}
