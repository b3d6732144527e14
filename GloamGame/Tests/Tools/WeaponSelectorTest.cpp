// The weapon menus on the test map: the stick's angle picks a slot around the circle, opening a
// menu slows time under the machine's name and mutes gameplay input, closing equips the highlight
// and holds the camera until the stick lets go; the quick-select menus fill their slots.
#include "3C/Gloam3CComponentManager.h"
#include "GloamActionMapScheme.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "GloamUIFocusModeComponent.h"
#include "GloamUIWeaponSelector.h"
#include "GloamWeaponSelectorComponent.h"
#include "GloamWeaponSelectorStates.h"
#include "LockPickTestSupport.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The right stick as the test holds it.
class UWeaponSelectorTestInput : public UGloamInputManager {
  DECLARE_CLASS(UWeaponSelectorTestInput, UGloamInputManager, CLASS_Transient, WeaponSelectorTests)

public:
  FLOAT Magnitude = 0.f;
  FLOAT Angle = 0.f;
  FLOAT GetInputIntensity(BYTE _Input, BYTE) const override { return _Input == CONTROLLERINPUT_RightStick ? Magnitude : 0.f; }
  FLOAT GetInputAngle(BYTE _Input, BYTE) const override { return _Input == CONTROLLERINPUT_RightStick ? Angle : 0.f; }
};
IMPLEMENT_CLASS(UWeaponSelectorTestInput) {}

namespace {

constexpr FLOAT Pi = 3.14159265f;
constexpr FLOAT Frame = 1.f / 30.f;

TEST(WeaponSelectorSlotTest, TheStickAngleGoesAroundTheCircleOfSlots) {
  const FLOAT JustBelowTwoPi = std::nextafter(2.f * Pi, 0.f);
  const struct {
    INT Items;
    FLOAT Angle;
    INT Slot;
  } Cases[] = {
      {8, Pi, 4},
      {8, JustBelowTwoPi, 7},
      {8, 0.f, 0},
      {8, 0.7854f, 1},  // just past the first eighth
      {8, -Pi / 2.f, 6},  // a negative angle is the same direction a turn later
      {8, 2.f * Pi + 0.1f, 0},
      {8, 4.f * Pi + 1.f, 1},
      {3, Pi, 1},
      {1, 5.f, 0},
      {0, 1.f, -1},
      {8, std::numeric_limits<FLOAT>::quiet_NaN(), -1},
      {8, std::numeric_limits<FLOAT>::infinity(), -1},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(GetWeaponSelectorSlotForAngle(Case.Items, Case.Angle), Case.Slot) << Case.Items << " " << Case.Angle;
  }
}

class WeaponSelectorTest : public testing::Test {
protected:
  void SetUp() override {
    SavedGame = GCurrentGameInfo;
    if (!UObject::IsNativePackageRegistered(TEXT("WeaponSelectorTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("WeaponSelectorTests"),
                                           [](FNativePackageContents& P) { P.Class<UWeaponSelectorTestInput>(); });
    }
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    Hero = Map.Hero;
    Actions = Map.Actions;
    // The game's own groups and meta groups.
    const UGloamActionMapSchemeList* Schemes = Cast<UGloamActionMapSchemeList>(UObject::StaticLoadObject(
        UGloamActionMapSchemeList::StaticClass(), nullptr, TEXT("GloamControls.ActionMapSchemeList")));
    ASSERT_TRUE(Schemes);
    for (const FGloamActionGroup& Group : Schemes->mGroups) Actions->mGroupMap.Set(Group.mName, Group.mActions);
    for (const FGloamActionMetaGroup& Meta : Schemes->mMetaGroups) Actions->mMetaGroupMap.Set(Meta.mName, Meta.mGroupNames);
    ASSERT_TRUE(Schemes->ReferencedObjects.Num() > 0);
    const UGloamActionMapScheme* Default = Cast<UGloamActionMapScheme>(Schemes->ReferencedObjects[0]);
    ASSERT_TRUE(Default);
    for (const FGloamActionBinding& Binding : Default->mUnGroupedActionMapList) {
      Actions->mActionMap.Set(Binding.mActionName, FGloamActionMapEntry());
    }
    Stick = ConstructObject<UWeaponSelectorTestInput>(Map.Player);
    Actions->mInputManager = Stick;

    Selector = Hero->mWeaponSelectorComponent;
    ASSERT_TRUE(Selector);
    Selector->mInventory = ConstructObject<UGloamInventorySystem>(Hero);
    // Eight tools of the test's own in place of what the hero's archetype gives him.
    Selector->mSlotItems.Empty();
    for (INT Index = 0; Index < 8; ++Index) {
      const FName Item(*FString::Printf(TEXT("Tool_%d"), Index));
      Selector->mSlotItems.AddItem(Item);
      if (Index != 5) Selector->mInventory->mItemCounts.Set(Item, Selector->mInventory->GetItemCount(Item) + 1);
    }
    Selector->mSavedQuickSelect[0] = 1;
    Selector->mSavedQuickSelect[1] = 12;  // saved with a longer list
    Map.Level->BeginPlay();
    HUD = GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector);
    ASSERT_TRUE(HUD) << "the game makes the weapon menus' HUD";
    Crosshairs = Map.Game->UIComponentManager->AddComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs);
    Tick();
    ASSERT_TRUE(Selector->mMachine && Selector->mContext);
    ASSERT_TRUE(Selector->mMachine->IsInState(FWeaponSelectorIdleState::StaticStateTypeId()));
  }
  void TearDown() override {
    Map.Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) Map.Level->Tick(Frame);
  }
  void Press(const TCHAR* _Action) {
    Hero->m3CComponentManager->RequestAction(FName(_Action));
    Tick();
  }
  UBOOL IsIn(INT _StateType) const { return Selector->mMachine->IsInState(_StateType); }
  UBOOL IsLocked(const TCHAR* _Action) const { return Actions->IsActionLocked(FName(_Action)); }
  UBOOL IsDilated() const {
    const UTimeDilationManager* Dilation = Map.Game->TimeDilationManager;
    const TMap<AActor*, FLOAT>* Requests = Dilation->mCustomTimeDilations.Find(FName(TEXT("WeaponSelectorHSMContext")));
    if (!Requests || !Requests->Find(Map.Level->GetWorldInfo())) return FALSE;
    for (const auto& Reset : Dilation->mPendingResets) {
      if (Reset.mRequestName == FName(TEXT("WeaponSelectorHSMContext"))) return FALSE;
    }
    return TRUE;
  }

  FLockPickTestMap Map;
  AGloamGameInfo* SavedGame = nullptr;
  AGloamPawn_Hero* Hero = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  UWeaponSelectorTestInput* Stick = nullptr;
  UGloamWeaponSelectorComponent* Selector = nullptr;
  UGloamUIWeaponSelector* HUD = nullptr;
  UGloamUIComponent* Crosshairs = nullptr;
};

TEST_F(WeaponSelectorTest, TheWheelSlowsTimeHighlightsByTheStickAndEquipsTheChoiceOnClose) {
  EXPECT_EQ(Selector->mContext->QuickSelectSlot1, 1);
  EXPECT_EQ(Selector->mContext->QuickSelectSlot2, -1) << "a saved slot past the items is none";
  EXPECT_EQ(HUD->mQuickSelectItems[0], FName(TEXT("Tool_1")));

  Press(TEXT("OpenWeaponsMenu"));
  ASSERT_TRUE(IsIn(FWeaponsMenuState::StaticStateTypeId()));
  EXPECT_TRUE(IsDilated());
  EXPECT_TRUE(IsLocked(TEXT("Move_Forward"))) << "gameplay actions are locked";
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw")));
  EXPECT_FALSE(IsLocked(TEXT("Bow_AnalogString")));
  EXPECT_EQ(HUD->mMode, 0);
  EXPECT_EQ(HUD->GetItemCount(), 8);
  EXPECT_TRUE(Crosshairs->IsHiddenByRequest());

  // Half a turn: the fifth of eight slots; a weak push changes nothing; an empty slot is passed.
  Stick->Magnitude = 0.9f;
  Stick->Angle = Pi;
  Tick();
  EXPECT_EQ(HUD->GetHighlightedIndex(), 4);
  Stick->Angle = 5.5f * Pi / 4.f;  // slot 5: the inventory has none of it
  Tick();
  EXPECT_EQ(HUD->GetHighlightedIndex(), 4);
  Stick->Magnitude = 0.4f;
  Stick->Angle = 0.f;
  Tick();
  EXPECT_EQ(HUD->GetHighlightedIndex(), 4);
  EXPECT_EQ(Selector->GetCurrentSlot(), -1) << "nothing is equipped while the wheel is open";

  Stick->Magnitude = 0.9f;
  Stick->Angle = Pi;
  Press(TEXT("CloseWeaponsMenu"));
  ASSERT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
  EXPECT_EQ(Selector->GetCurrentSlot(), 4);
  EXPECT_EQ(Selector->mContext->SelectedEntry, 4);
  EXPECT_FALSE(IsDilated());
  EXPECT_FALSE(IsLocked(TEXT("Move_Forward")));
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw"))) << "the camera waits for the stick";
  EXPECT_FALSE(Crosshairs->IsHiddenByRequest());
  EXPECT_EQ(HUD->mMode, UGloamUIWeaponSelector::MODE_Closed);
  Tick(5);
  EXPECT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw")));
  Stick->Magnitude = 0.f;
  Tick();
  EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));
  EXPECT_FALSE(IsLocked(TEXT("Camera_Yaw")));
}

TEST_F(WeaponSelectorTest, TheClosingEndsWhenTheStickTurnsAwayOrAfterHalfASecond) {
  for (const FLOAT Turn : {0.6f, 0.f}) {
    SCOPED_TRACE(Turn);
    Press(TEXT("OpenWeaponsMenu"));
    Stick->Magnitude = 0.9f;
    Stick->Angle = 1.f;
    Tick();
    Press(TEXT("CloseWeaponsMenu"));
    ASSERT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
    Stick->Angle = 1.f + Turn;
    Tick();
    if (Turn > 0.f) {
      EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId())) << "turned by more than 30 degrees";
    } else {
      EXPECT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
      Tick(15);
      EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId())) << "held past half a second";
    }
    EXPECT_FALSE(IsLocked(TEXT("Camera_Yaw")));
  }
}

TEST_F(WeaponSelectorTest, QuickSelectMenusFillTheirSlotsAndTheSlotsSelectEvenWhenMenusAreBlocked) {
  Press(TEXT("OpenWeaponQS02Selector"));
  ASSERT_TRUE(IsIn(FQuickSelect2State::StaticStateTypeId()));
  EXPECT_EQ(HUD->mMode, 2);
  Stick->Magnitude = 1.f;
  Stick->Angle = 3.f * Pi / 4.f + 0.1f;  // slot 3
  Tick();
  EXPECT_EQ(HUD->mQuickSelectItems[1], FName(TEXT("Tool_3")));
  Stick->Magnitude = 0.f;
  Press(TEXT("CloseWeaponQS02Selector"));
  EXPECT_EQ(Selector->mContext->QuickSelectSlot2, 3);
  EXPECT_EQ(Selector->GetCurrentSlot(), -1) << "a quick-select menu equips nothing";
  Tick();
  ASSERT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));

  // Closed with nothing highlighted: the slot keeps its item.
  Press(TEXT("OpenWeaponQS02Selector"));
  Press(TEXT("CloseWeaponQS02Selector"));
  EXPECT_EQ(Selector->mContext->QuickSelectSlot2, 3);
  Tick();

  // While the hero interacts, no menu opens, but the slots still select.
  Hero->mInteractingSmartObject = Map.Level->Spawn<AGloamSmartObject>(FVector(0, 0, -5000));
  ASSERT_TRUE(Hero->mInteractingSmartObject);
  Press(TEXT("OpenWeaponsMenu"));
  EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));
  Press(TEXT("QuickSelectWeapon02"));
  EXPECT_EQ(Selector->GetCurrentSlot(), 3);
  Press(TEXT("QuickSelectWeapon01"));
  EXPECT_EQ(Selector->GetCurrentSlot(), 1);
  Hero->mInteractingSmartObject = nullptr;
}

TEST_F(WeaponSelectorTest, PotionsComeFromTheMenusWithAnyDeviceAndFromIdleOnlyWithTheKeyboard) {
  const FName Health(TEXT("Potion_Health")), Focus(TEXT("Potion_Focus"));
  Selector->mHealthPotionItem = Health;
  Selector->mFocusPotionItem = Focus;
  // A potion is drunk by name, through the running game's item database.
  for (FName Potion : {Health, Focus}) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Map.Game->ItemDatabase, Potion);
    Map.Game->ItemDatabase->mItemsByName.Set(Potion, Item);
    Selector->mInventory->mItemCounts.Set(Potion, 3);
  }
  const INT SavedDevice = GKeyboardMouseActive;
  GKeyboardMouseActive = 0;
  Press(TEXT("ConsumeHealthPotion"));
  EXPECT_EQ(Selector->mInventory->GetItemCount(Health), 3) << "the pad's potions are the menus'";
  GKeyboardMouseActive = 1;
  Press(TEXT("ConsumeHealthPotion"));
  EXPECT_EQ(Selector->mInventory->GetItemCount(Health), 2);

  GKeyboardMouseActive = 0;
  Press(TEXT("OpenWeaponQS01Selector"));
  ASSERT_TRUE(IsIn(FQuickSelect1State::StaticStateTypeId()));
  Press(TEXT("ConsumeFocusPotion"));
  Press(TEXT("ConsumeHealthPotion"));
  EXPECT_EQ(Selector->mInventory->GetItemCount(Focus), 2);
  EXPECT_EQ(Selector->mInventory->GetItemCount(Health), 1);
  // Death closes any menu.
  Press(TEXT("Death"));
  EXPECT_FALSE(IsIn(FQuickSelect1State::StaticStateTypeId()));
  EXPECT_FALSE(IsDilated());
  GKeyboardMouseActive = SavedDevice;
}

TEST_F(WeaponSelectorTest, EntriesAreSelectedByTheirItemNames) {
  FGloamWeaponSelectorContext& Context = *Selector->mContext;
  Selector->mSlotItems(6) = FName(TEXT("Tool_2"));
  Context.SelectEntryByName(FName(TEXT("Tool_2")));
  EXPECT_EQ(Context.SelectedEntry, 6) << "the last of that name";
  Context.SelectEntryByName(FName(TEXT("NoSuchTool")));
  EXPECT_EQ(Context.SelectedEntry, 6) << "no match keeps the selection";
  Context.SelectEntryByName(NAME_None);
  EXPECT_EQ(Context.SelectedEntry, FGloamWeaponSelectorContext::ENTRY_None);
  Context.SelectEntryByName(Context.DefaultEntry.GetItemName());
  EXPECT_EQ(Context.SelectedEntry, FGloamWeaponSelectorContext::ENTRY_Default);
}

// The hero as the game makes him: his wheel offers the flares he starts with.
TEST(WeaponSelectorContentTest, TheHerosWheelOffersTheFlaresHeCarries) {
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  {
    FLockPickTestMap Map;
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map));
    UGloamWeaponSelectorComponent* Selector = Map.Hero->mWeaponSelectorComponent;
    ASSERT_TRUE(Selector);
    ASSERT_EQ(Selector->mSlotItems.Num(), 1);
    EXPECT_EQ(Selector->mSlotItems(0), FName(TEXT("MagnesiumFlare")));
    EXPECT_TRUE(Selector->CanSelectSlot(0));
  }
  GCurrentGameInfo = SavedGame;
}

}  // namespace
