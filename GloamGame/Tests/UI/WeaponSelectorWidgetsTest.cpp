// The weapon selector and its widgets on the HUD's own selector movies: slots showing entries
// (labels, counts, background kinds, rotation), the ring's and the bar's layouts, the selector's
// entries with their changed bits, quick slots and potions.
#include "GameContent.h"
#include "GFxMovie.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamUIWeaponSelector.h"
#include "UnGFxObjects.h"
#include "UnLocalize.h"
#include "UnObjPackage.h"
#include "Widgets/GFxInventoryWidgets.h"
#include "Widgets/GFxWeaponSelector.h"
#include "Widgets/GFxWeaponSlot.h"

#include <gtest/gtest.h>

namespace {

std::string Label(UGFxObject* _Clip) { return _Clip ? _Clip->GetCurrentLabel().GetStdString() : std::string("<none>"); }
std::string TextOf(UGFxObject* _Clip) {
  UGFxObject* Field = _Clip ? _Clip->GetObject(TEXT("textField")) : nullptr;
  return Field ? Field->GetText().GetStdString() : std::string("<none>");
}

// One of the HUD's selector movies, started, with its root wrapped as the class.
template <class T> T* StartSelectorMovie(const TCHAR* _Definition, UGFxMoviePlayer*& _OutPlayer) {
  auto* Definition = Cast<UGFxMovieDefinition>(UObject::StaticLoadObject(UGFxMovieDefinition::StaticClass(), nullptr, _Definition));
  if (!Definition) return nullptr;
  // The player is handed out before it is started, so the caller can still close it when Start or
  // the cast below fails and the function returns null.
  _OutPlayer = ConstructObject<UGFxMoviePlayer>(UObject::GetTransientPackage());
  _OutPlayer->MovieInfo = Definition;
  if (!_OutPlayer->Start(FALSE)) return nullptr;
  UGFxObject* Root = _OutPlayer->GetVariableObject(TEXT("_root"));
  return Root ? Cast<T>(_OutPlayer->Wrap(Root->GetValue(), T::StaticClass())) : nullptr;
}

class WeaponSelectorWidgetsTest : public testing::Test {
protected:
  void SetUp() override {
    // The HUD's selector movies come from the game's content, whichever test ran before.
    ASSERT_TRUE(UseGameContent()) << "GLOAM_SOURCE_DIR is not set";
    Selector = ConstructObject<UGloamUIWeaponSelector>(UObject::GetTransientPackage());
    Ring = StartSelectorMovie<UGFxRadialWeaponSelector>(TEXT("GloamHUD.InventorySelector"), RingPlayer);
    Bar = StartSelectorMovie<UGFxBarWeaponSelector>(TEXT("GloamHUD.InventorySelectorPC"), BarPlayer);
    ASSERT_TRUE(Ring && Bar);
    // Both flags are static and outlive the bar, so a value set by an earlier test would otherwise
    // choose the potion texts of this one.
    UGFxBarWeaponSelector::bHealthPotionFull = UGFxBarWeaponSelector::bFocusPotionFull = FALSE;
  }
  void TearDown() override {
    // A player is null when its movie definition could not be loaded, and SetUp's failed assertion
    // still leads here.
    for (UGFxMoviePlayer* Player : {RingPlayer, BarPlayer}) {
      if (Player) Player->Close();
    }
    // The language is not part of the fixture, and one test below switches it, so it is put back
    // for whichever test runs next.
    appSetLanguageExt(TEXT("INT"));
  }
  // Entries named by the list, with counts 1, 2, ...
  void FillItems(std::initializer_list<const TCHAR*> _Names) {
    TArray<UObject*> Objects;
    // The object's name matters: SetItems makes it the entry's IconLabel, and the slot's icon goes
    // to the frame of that label.
    for (const TCHAR* Name : _Names) Objects.AddItem(ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr, FName(Name)));
    Selector->SetItems(Objects);
    // The last argument is the count that gets shown and the one before it is the previous count.
    // Passing the same number twice sets a count without a change from old to new.
    for (INT Index = 0; Index < Selector->Items.Num(); ++Index) Selector->SetItemCount(Index, Index + 1, Index + 1);
  }
  void FillNumberedItems(INT _Count) {
    TArray<UObject*> Objects;
    for (INT Index = 0; Index < _Count; ++Index) {
      // Numbered names let a test read from a slot's icon label which entry the slot holds, as the
      // bar's layout test does.
      Objects.AddItem(ConstructObject<UGloamInventoryItemSettings>(UGloamInventoryItemSettings::StaticClass(), nullptr,
                                                                   FName(*FString::Printf(TEXT("Consumables_Item%d"), Index))));
    }
    Selector->SetItems(Objects);
    for (INT Index = 0; Index < _Count; ++Index) Selector->SetItemCount(Index, Index + 1, Index + 1);
  }
  // The tests call this after filling the entries, and the slots then show them without an Update
  // in between. Each widget goes in under its own clip name, since OnContentLoaded turns down a
  // name it does not know.
  void LoadWidgets() {
    ASSERT_TRUE(Selector->OnContentLoaded(FName(TEXT("InventorySelector_mc")), Ring));
    ASSERT_TRUE(Selector->OnContentLoaded(FName(TEXT("InventorySelectorPC_mc")), Bar));
  }
  UGFxRadialWeaponSlot* RingSlot(INT _Index) const { return Ring->mSlots.IsValidIndex(_Index) ? Ring->mSlots(_Index) : nullptr; }
  // Neither this nor CountHolder checks for null, so the slot and its holder must exist before a
  // test reaches into them.
  UGFxObject* Infos(UGFxRadialWeaponSlot* _Slot) const { return _Slot->mInfosHolder->GetObject(TEXT("infos_mc")); }
  UGFxObject* CountHolder(UGFxRadialWeaponSlot* _Slot) const { return Infos(_Slot)->GetObject(TEXT("countHolder_mc")); }

  UGloamUIWeaponSelector* Selector = nullptr;
  UGFxMoviePlayer* RingPlayer = nullptr;
  UGFxMoviePlayer* BarPlayer = nullptr;
  UGFxRadialWeaponSelector* Ring = nullptr;
  UGFxBarWeaponSelector* Bar = nullptr;
};

}  // namespace

// -- The slots --------------------------------------------------------------------------------------

TEST_F(WeaponSelectorWidgetsTest, ASlotShowsCountBackgroundAndButtonStateOfItsEntry) {
  FillItems({TEXT("Consumables_BroadHeadArrow"), TEXT("Consumables_PhosphorusMine")});
  LoadWidgets();
  UGFxRadialWeaponSlot* Arrow = RingSlot(0);
  UGFxRadialWeaponSlot* Mine = RingSlot(1);
  ASSERT_TRUE(Arrow && Mine && Arrow->mButton && Arrow->mBackground && Arrow->mQuickAssignIcon);
  // The two entries differ only in name and count, yet get different backgrounds: the arrow's name
  // gives "_Arrow", the mine's the general "_Other".
  EXPECT_EQ(Label(Arrow->mBackground), "_Arrow");
  EXPECT_EQ(Label(Mine->mBackground), "_Other");
  EXPECT_EQ(Label(Infos(Arrow)->GetObject(TEXT("icon_mc"))), "Consumables_BroadHeadArrow");
  EXPECT_EQ(TextOf(CountHolder(Arrow)->GetObject(TEXT("count_mc"))), "1");
  EXPECT_EQ(Label(CountHolder(Arrow)), "_Normal");

  // A count of 0 shown: "_Empty" behind "0", the button disabled, and selected on top of that.
  Selector->SetItemCount(0, 1, 0);
  // The setters change the entry and mark it; the slots are redrawn by Update, which works with a
  // time step of 0 as well.
  Selector->Update(0.f);
  EXPECT_EQ(Label(CountHolder(Arrow)), "_Empty");
  EXPECT_EQ(TextOf(CountHolder(Arrow)->GetObject(TEXT("count_mc"))), "0");
  EXPECT_EQ(Label(Arrow->mButton), "disabled");
  Arrow->Select();
  EXPECT_EQ(Label(Arrow->mButton), "selected_disabled");

  // The same entry again replays nothing.
  Arrow->mButton->GotoAndStop(TEXT("probe"));
  // The button was just put on a label that none of the states checked here uses. Had SetItem
  // played the button's state again, that label would be gone.
  Arrow->SetItem(Selector->GetItem(0));
  EXPECT_EQ(Label(Arrow->mButton), "probe");

  // The count hidden: the holder hides, the disabled state still follows the count.
  Selector->SetItemShowCount(1, FALSE);
  Selector->SetItemCount(1, 2, 0);
  Selector->Update(0.f);
  EXPECT_FALSE(CountHolder(Mine)->GetVisible());
  EXPECT_TRUE(Mine->IsDisabled());

  // An empty label has the other background; a hidden entry shows as an empty slot.
  FGloamWeaponSelectorItem Unnamed = *Selector->GetItem(1);
  // Unnamed is a copy, so the selector's own entry keeps its label, and the slot is given the copy
  // directly without an Update.
  Unnamed.IconLabel.Empty();
  Mine->UpdateBackgroundKind(&Unnamed);
  EXPECT_EQ(Label(Mine->mBackground), "_Other");
  Selector->SetItemHidden(1, TRUE);
  Selector->Update(0.f);
  EXPECT_EQ(Label(Mine->mBackground), "_EMPTY");
  EXPECT_FALSE(Mine->mInfosHolder->GetVisible());
  EXPECT_FALSE(Mine->mQuickAssignTab->GetVisible());

  // The segment turns; its content stays upright.
  Arrow->SetSlotRotation(45.f);
  EXPECT_FLOAT_EQ(Arrow->GetFloat(TEXT("rotation")), 45.f);
  // The content is turned back by the same angle, 45 - 45 = 0, so icon and count read level on a
  // turned segment.
  EXPECT_FLOAT_EQ(Infos(Arrow)->GetFloat(TEXT("rotation")), -45.f);
  EXPECT_FLOAT_EQ(Arrow->mQuickAssignIcon->GetFloat(TEXT("rotation")), -45.f);
}

TEST_F(WeaponSelectorWidgetsTest, EquippingOnTheBarTakesTheHighlightOffButNotOnTheRing) {
  FillNumberedItems(10);
  LoadWidgets();
  UGFxRadialWeaponSlot* RingFirst = RingSlot(0);
  // The bar does not follow the order of the entries: entry 0 sits at position 2, so its slot has
  // to be looked up through BarPosition.
  auto* BarFirst = Cast<UGFxBarWeaponSlot>(Bar->mSlots(UGFxBarWeaponSelector::BarPosition(0)));
  ASSERT_TRUE(RingFirst && BarFirst);
  // Both slots are highlighted first, so the difference checked after the Update can only come
  // from how each kind of slot takes being equipped.
  RingFirst->Select();
  BarFirst->Select();
  Selector->SetSelectedIndex(0);
  Selector->Update(0.f);
  EXPECT_TRUE(RingFirst->mEquipped->GetVisible());
  EXPECT_TRUE(RingFirst->IsSelected());
  EXPECT_TRUE(BarFirst->mEquipped->GetVisible());
  EXPECT_FALSE(BarFirst->IsSelected());
  EXPECT_EQ(Label(BarFirst->mButton), "up");
  // The bar's buttons neither turn nor carry a quick-assign tab.
  BarFirst->SetSlotRotation(45.f);
  BarFirst->SetQuickAssignIndex(3);
  EXPECT_FLOAT_EQ(BarFirst->GetFloat(TEXT("rotation")), 0.f);
  EXPECT_EQ(BarFirst->mQuickAssignTab, nullptr);
}

// -- The selectors ----------------------------------------------------------------------------------

TEST_F(WeaponSelectorWidgetsTest, TenItemsOnEightSlotsLayOutTheRingAndTheBar) {
  FillNumberedItems(10);
  LoadWidgets();
  ASSERT_EQ(Ring->mSlots.Num(), 8);
  for (INT Index = 0; Index < 8; ++Index) {
    SCOPED_TRACE(Index);
    // Eight slots share the circle in steps of 360 / 8 = 45 degrees, running downwards: slot 0
    // stands at 337.5, slot 1 at 292.5 and slot 7 at 22.5, each half a step off the axes.
    EXPECT_FLOAT_EQ(RingSlot(Index)->GetFloat(TEXT("rotation")), 337.5f - 45.f * Index);
  }
  EXPECT_EQ(Selector->GetSlotCount(), 8);

  ASSERT_EQ(Bar->mSlots.Num(), 8);
  // The entry expected at each position from the left. Entries 6 and 7 are absent because their
  // positions lie past the eighth button.
  const INT Shown[] = {9, 1, 0, 2, 3, 4, 5, 8};
  const FLOAT Width = Bar->mSlots(0)->GetFloat(TEXT("width"));
  // With a width of 0 every expected x below would be 0 as well, and the position checks would
  // prove nothing.
  ASSERT_GT(Width, 0.f);
  for (INT Position = 0; Position < 8; ++Position) {
    SCOPED_TRACE(Position);
    auto* Slot = Cast<UGFxBarWeaponSlot>(Bar->mSlots(Position));
    EXPECT_EQ(Label(Slot->mInfosHolder->GetObject(TEXT("infos_mc"))->GetObject(TEXT("icon_mc"))),
              FString::Printf(TEXT("Consumables_Item%d"), Shown[Position]).GetStdString());
    EXPECT_FLOAT_EQ(Slot->GetDisplayX(), Position * Width);
    EXPECT_EQ(TextOf(Slot->mKeyMapping), FString::Printf(TEXT("$$Actions$$ $Button.WeaponBar_%d"), Position + 1).GetStdString());
  }
  ASSERT_TRUE(Bar->mHealthPotionSlot && Bar->mFocusPotionSlot);
  // The eight buttons cover 0 to 8 widths; the health potion follows after a gap of half a width,
  // at 8.5, and the focus potion directly beside it, at 9.5.
  EXPECT_FLOAT_EQ(Bar->mHealthPotionSlot->GetDisplayX(), 8.5f * Width);
  EXPECT_FLOAT_EQ(Bar->mFocusPotionSlot->GetDisplayX(), 9.5f * Width);
  EXPECT_EQ(TextOf(Bar->mHealthPotionSlot->mKeyMapping), "$$Actions$$ $Button.ConsumeHealthPotion");
  EXPECT_FALSE(Bar->IsOpen()) << "a fresh bar closes";

  // Items 7 and 6 sit at positions 8 and 9, which eight buttons do not have.
  EXPECT_EQ(UGFxBarWeaponSelector::BarPosition(7), 8);
  EXPECT_EQ(UGFxBarWeaponSelector::BarPosition(6), 9);
  EXPECT_EQ(UGFxBarWeaponSelector::BarPosition(10), -1);
  EXPECT_EQ(UGFxBarWeaponSelector::BarItemIndex(10), -1);
  // Entry 7 belongs to position 8, one past the last button. The other entries have counts of at
  // least 1, so a disabled slot would mean this change had landed on the wrong button.
  Selector->SetItemCount(7, 8, 0);
  Selector->Update(0.f);
  for (UGFxRadialWeaponSlot* Slot : Bar->mSlots) EXPECT_FALSE(Slot->IsDisabled());
}

TEST_F(WeaponSelectorWidgetsTest, HoveringInAnAssignModeFillsTheQuickSlotAndMarksBothHolders) {
  FillNumberedItems(4);
  LoadWidgets();
  Selector->SetQuickAssign(0, 1);
  Selector->SetQuickAssign(1, 2);
  Selector->Update(0.f);
  // Opening with 1 makes hovering assign to quick slot 0, as the check on QuickAssign[0] shows;
  // opening with 0 further down is the plain ring without the assignment look.
  Selector->OpenRadial(1);
  EXPECT_TRUE(Selector->IsRadialOpen());
  EXPECT_TRUE(Ring->mQuickSwapText->GetVisible());
  EXPECT_FALSE(RingSlot(0)->mBackground->GetVisible()) << "the assignment look";
  EXPECT_TRUE(RingSlot(0)->mBackgroundQuickAssign->GetVisible());

  Selector->HoverItem(2);
  EXPECT_EQ(Selector->QuickAssign[0], 2);
  // Entry 1 held only quick slot 0 and drops to -1, the value for no quick slot. Entry 2 already
  // held quick slot 1 and now gains slot 0, which gives the combined index 3.
  EXPECT_EQ(Selector->Items(1).QuickAssignIndex, -1);
  EXPECT_EQ(Selector->Items(2).QuickAssignIndex, 3) << "in both quick slots";
  EXPECT_TRUE(Selector->Items(1).bItemChanged());
  EXPECT_TRUE(Selector->Items(2).bItemChanged());
  // The ring's selection follows the hover at once, while the quick-assign tabs wait for the next
  // Update.
  EXPECT_EQ(Ring->mSelectedIndex, 2);
  EXPECT_TRUE(RingSlot(2)->IsSelected());
  Selector->Update(0.f);
  EXPECT_FALSE(RingSlot(1)->mQuickAssignTab->GetVisible());
  EXPECT_TRUE(RingSlot(2)->mQuickAssignTab->GetVisible());
  EXPECT_FALSE(Selector->Items(2).bItemChanged()) << "Update consumes the changed bits";

  Selector->CloseRadial(FALSE);
  EXPECT_FALSE(Selector->IsRadialOpen());
  Selector->OpenRadial(0);
  EXPECT_FALSE(Ring->mQuickSwapText->GetVisible());
  Selector->HoverItem(-1);
  EXPECT_FALSE(Ring->mInfoDisplayer->GetVisible()) << "nothing under the cursor hides the panel";
}

TEST_F(WeaponSelectorWidgetsTest, PotionsStoreNoNegativeCountAndABarFullFlagIsSharedByEveryBar) {
  FillNumberedItems(2);
  LoadWidgets();
  // The new count -3 is stored as 0 before it reaches the ring, which gets old 5 and new 0 and so
  // reports a potion consumed. The focus count below rises from 2 to 3 and reports none.
  Selector->SetHealthPotionCount(5, -3);
  EXPECT_EQ(Selector->HealthPotionCount, 0);
  EXPECT_FLOAT_EQ(Ring->mHealthPotion->GetFloat(TEXT("oldCount")), 5.f);
  EXPECT_FLOAT_EQ(Ring->mHealthPotion->GetFloat(TEXT("count")), 0.f);
  EXPECT_TRUE(Ring->mHealthPotion->GetBool(TEXT("bConsumed")));
  Selector->SetFocusPotionCount(2, 3);
  EXPECT_FALSE(Ring->mFocusPotion->GetBool(TEXT("bConsumed")));

  UGFxMoviePlayer* OtherPlayer = nullptr;
  auto* Other = StartSelectorMovie<UGFxBarWeaponSelector>(TEXT("GloamHUD.InventorySelectorPC"), OtherPlayer);
  ASSERT_TRUE(Other);
  // This bar is not known to the selector, so its slots are built by hand from the selector's
  // entries.
  Other->BuildSlots(Selector->Items);
  Bar->SetHealthPotionFull(TRUE);
  // Only Bar was told that health is full. Other picks the state up from the shared flag when it
  // refreshes its texts.
  Other->RefreshTexts();
  EXPECT_NE(TextOf(Other->mHealthPotionSlot->mKeyMapping), "$$Actions$$ $Button.ConsumeHealthPotion");
  EXPECT_EQ(TextOf(Other->mFocusPotionSlot->mKeyMapping), "$$Actions$$ $Button.ConsumeFocusPotion");
  // TearDown closes only the fixture's two players, so a test that starts another one closes it
  // itself.
  OtherPlayer->Close();
}

TEST_F(WeaponSelectorWidgetsTest, TheRingsPanelUpperCasesTheNameButInPolishAndCzech) {
  FillItems({TEXT("Consumables_BroadHeadArrow")});
  Selector->Items(0).DisplayName = TEXT("Broadhead arrow");
  Selector->SetItemMaxCount(0, -1);
  LoadWidgets();
  UGFxObject* Name = Ring->mInfoDisplayer->GetObject(TEXT("weaponText_mc"));
  const struct {
    const TCHAR* Language;
    const char* Shown;
  } Cases[] = {{TEXT("INT"), "BROADHEAD ARROW"}, {TEXT("POL"), "Broadhead arrow"}, {TEXT("CZE"), "Broadhead arrow"}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Language);
    ASSERT_TRUE(appSetLanguageExt(Case.Language));
    // The name is written when an entry is selected, so entry 0 is selected again after each
    // change of language.
    Ring->SelectItem(0);
    EXPECT_EQ(TextOf(Name), Case.Shown);
  }
  EXPECT_FALSE(Ring->mInfoDisplayer->GetObject(TEXT("weaponMaxCount_mc"))->GetVisible()) << "no cap";
}

// -- The selector's entries -------------------------------------------------------------------------

TEST_F(WeaponSelectorWidgetsTest, SettersIgnoreAnIndexOutsideTheListAndSelectionKeepsItsEntry) {
  FillNumberedItems(3);
  // With three entries, -1 lies just below the list and 3 just past its end.
  for (const INT Index : {-1, 3, 100}) {
    SCOPED_TRACE(Index);
    Selector->SetItemCount(Index, 1, 2);
    Selector->SetItemMaxCount(Index, 4);
    Selector->SetItemShowCount(Index, FALSE);
    Selector->SetItemHidden(Index, TRUE);
    EXPECT_FALSE(Selector->IsItemHidden(Index));
    EXPECT_EQ(Selector->GetItem(Index), nullptr);
  }
  EXPECT_EQ(Selector->Items.Num(), 3);

  Selector->SetSelectedIndex(1);
  Selector->Update(0.f);
  // If -1 cleared the selection, selecting 1 again would count as a new equip and mark the entry.
  // The clear changed bit checked below shows that neither call did anything.
  Selector->SetSelectedIndex(-1);
  Selector->SetSelectedIndex(1);
  EXPECT_EQ(Selector->SelectedIndex, 1);
  EXPECT_FALSE(Selector->Items(1).bItemChanged()) << "equipping the equipped entry does nothing";
  Selector->SetSelectedIndex(2);
  EXPECT_FALSE(Selector->Items(1).bEquipped());
  // The entry that loses the equipped state is marked too, so that the next Update takes the mark
  // off its slot.
  EXPECT_TRUE(Selector->Items(1).bItemChanged());
  EXPECT_TRUE(Selector->Items(2).bEquipped());

  // A null object keeps its place, so entries and objects stay index for index.
  UObject* Last = Selector->GetItemObject(2);
  TArray<UObject*> Objects;
  Objects.AddItem(nullptr);
  Objects.AddItem(Last);
  // Last moves from index 2 to index 1, behind the empty entry made for the null object. Dropping
  // the null instead would put it at 0, out of step with the objects passed in.
  Selector->SetItems(Objects);
  EXPECT_FALSE(Selector->Items(0).bPresent());
  EXPECT_EQ(Selector->FindSlot(Last), 1);
  EXPECT_EQ(Selector->Items(1).IconLabel, Last->GetName());
}

TEST_F(WeaponSelectorWidgetsTest, HidingHidesEveryWidgetAndShowingLeavesTheArrayVariantHidden) {
  FillNumberedItems(2);
  LoadWidgets();
  UGFxMoviePlayer* ArrayPlayer = nullptr;
  // The array variant is set directly, as no clip name used in these tests loads it.
  Selector->ArraySelector = StartSelectorMovie<UGFxRadialWeaponSelector>(TEXT("GloamHUD.InventorySelector"), ArrayPlayer);
  ASSERT_TRUE(Selector->ArraySelector);
  Selector->OnHide();
  EXPECT_EQ(Selector->VisibilityState, UIVISIBILITY_Hidden);
  Selector->OnShow();
  EXPECT_TRUE(Ring->GetVisible());
  EXPECT_TRUE(Bar->GetVisible());
  EXPECT_FALSE(Selector->ArraySelector->GetVisible());
  EXPECT_EQ(Selector->VisibilityState, UIVISIBILITY_Shown);
  // The widget itself is valid here; it is the unknown clip name that gets refused.
  EXPECT_FALSE(Selector->OnContentLoaded(FName(TEXT("Other_mc")), Ring));
  ArrayPlayer->Close();
}

TEST_F(WeaponSelectorWidgetsTest, ABarsPotionTextFollowsTheFullStateItIsToldEveryFrame) {
  FillNumberedItems(2);
  LoadWidgets();
  UGFxMoviePlayer* OtherPlayer = nullptr;
  auto* Other = StartSelectorMovie<UGFxBarWeaponSelector>(TEXT("GloamHUD.InventorySelectorPC"), OtherPlayer);
  ASSERT_TRUE(Other);
  Other->BuildSlots(Selector->Items);
  const std::string Key = "$$Actions$$ $Button.ConsumeHealthPotion";
  // The same state is told frame after frame; each bar shows what it was last told, also the one
  // told a state the shared flag already holds.
  const UBOOL Frames[] = {FALSE, TRUE, TRUE, FALSE, FALSE, TRUE};
  for (const UBOOL bFull : Frames) {
    for (UGFxBarWeaponSelector* Widget : {Bar, Other}) {
      // Bar is told first and already changes the shared flag, so Other is told a value the flag
      // holds by then. A setter that returned early on an unchanged flag would leave Other's text
      // at the old state, first seen in the second frame.
      Widget->SetHealthPotionFull(bFull);
      Widget->SetFocusPotionFull(FALSE);
      if (bFull) {
        EXPECT_NE(TextOf(Widget->mHealthPotionSlot->mKeyMapping), Key);
      } else {
        EXPECT_EQ(TextOf(Widget->mHealthPotionSlot->mKeyMapping), Key);
      }
      EXPECT_EQ(TextOf(Widget->mFocusPotionSlot->mKeyMapping), "$$Actions$$ $Button.ConsumeFocusPotion");
    }
  }
  OtherPlayer->Close();
}
