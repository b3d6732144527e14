// The weapon menus on the test map: the stick's angle picks a slot around the circle, opening a
// menu slows time under the machine's name and mutes gameplay input, closing equips the highlight
// and holds the camera until the stick lets go; the quick-select menus fill their slots.
#include "3C/Gloam3CComponentManager.h"
#include "3C/GloamHealthComponent.h"
#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamCustomHardestModeManager.h"
#include "GloamDifficultyManager.h"
#include "GloamSeqEvt_EquippedItem.h"
#include "GloamActionMapScheme.h"
#include "GloamGameInfo.h"
#include "GloamInputManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamSmartObject.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "GloamUIWeaponSelector.h"
#include "GloamWeaponSelectorComponent.h"
#include "GloamWeaponSelectorStates.h"
#include "GameContent.h"
#include "LockPickTestSupport.h"
#include "TimeDilationManager.h"
#include "UnClassBuilder.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"
#include "UnArchiveMemory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The right stick as the test holds it.
class UWeaponSelectorTestInput : public UGloamInputManager {
  // The class joins the "WeaponSelectorTests" package, which the fixture's SetUp registers before
  // it constructs one. A value written to the two fields stays until the test writes another, so
  // the stick is held through as many ticks as the test runs.
  DECLARE_CLASS(UWeaponSelectorTestInput, UGloamInputManager, CLASS_Transient, WeaponSelectorTests)

public:
  FLOAT Magnitude = 0.f;
  FLOAT Angle = 0.f;
  // Both getters answer zero for any input but the right stick, so nothing else on the pad can
  // move a highlight during a test.
  FLOAT GetInputIntensity(BYTE _Input, BYTE) const override { return _Input == CONTROLLERINPUT_RightStick ? Magnitude : 0.f; }
  FLOAT GetInputAngle(BYTE _Input, BYTE) const override { return _Input == CONTROLLERINPUT_RightStick ? Angle : 0.f; }
};
IMPLEMENT_CLASS(UWeaponSelectorTestInput) {}

namespace {

constexpr FLOAT Pi = 3.14159265f;
// Tests count time in these steps: 15 frames make half a second, 5 frames a sixth of one.
constexpr FLOAT Frame = 1.f / 30.f;

TEST(WeaponSelectorSlotTest, TheStickAngleGoesAroundTheCircleOfSlots) {
  // The largest float below a full turn. It checks that rounding in the division does not give
  // slot 8 of 8, which is one past the end.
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
  // Slots start at angle 0 and are not centred on it. With 8 items a slot is Pi/4 wide, so Pi
  // gives 4, and -Pi/2 wraps to 3Pi/2 and gives 6. 4Pi + 1 wraps to 1 radian, and 1 / 0.785 = 1.27
  // gives 1. With 3 items Pi / (2Pi/3) = 1.5 gives 1. No items, or an angle that is not finite,
  // gives -1.
  for (const auto& Case : Cases) {
    EXPECT_EQ(GetWeaponSelectorSlotForAngle(Case.Items, Case.Angle), Case.Slot) << Case.Items << " " << Case.Angle;
  }
}

// What the bus carried on one channel: each message's values as the test reads them.
struct FHeardMessage {
  // The fields take the message's values 0 to 3 in order. What they mean depends on the channel;
  // the item-count tests read the item's name, two numbers and a flag.
  FName Name;
  INT First = 0;
  INT Second = 0;
  UBOOL bFlag = FALSE;
};
// Records messages for as long as it lives. The receiver holds the recorder's own address, so a
// recorder must not be copied or moved after Listen, and Listen is meant to be called once,
// because the destructor releases a single subscriber and receiver.
struct FChannelRecorder {
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
  TArray<FHeardMessage> Heard;
  void Listen(INT _Channel) {
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Subscriber->bReceiveInOuter = 0;
    // A plain struct's pointers are not seen by the garbage collector, so the subscriber is rooted
    // here, and the receiver below, until the destructor lets them go.
    Subscriber->AddToRoot();
    Subscriber->Subscribe(_Channel);
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    Receiver->AddToRoot();
    Receiver->Bind(
        Subscriber,
        [](const FBroadcastMessage* _Message, void* _Context) {
          FHeardMessage Heard;
          // Each value is tested before it is read, so a message with fewer than four values
          // leaves the remaining fields at their defaults.
          if (const FBroadcastValue* V = _Message->GetValue(0)) Heard.Name = V->GetName();
          if (const FBroadcastValue* V = _Message->GetValue(1)) Heard.First = V->GetInteger();
          if (const FBroadcastValue* V = _Message->GetValue(2)) Heard.Second = V->GetInteger();
          if (const FBroadcastValue* V = _Message->GetValue(3)) Heard.bFlag = V->GetBoolean();
          // The context is the `this` handed to Bind below; the lambda captures nothing and
          // reaches the recorder through it.
          static_cast<FChannelRecorder*>(_Context)->Heard.AddItem(Heard);
        },
        this, FALSE);
  }
  // Unbinding comes first, since the callback writes into Heard, which is about to be destroyed. A
  // recorder that never listened has null pointers and skips both blocks.
  ~FChannelRecorder() {
    if (Receiver) {
      Receiver->Unbind();
      Receiver->RemoveFromRoot();
    }
    if (Subscriber) {
      Subscriber->UnsubscribeAll();
      Subscriber->RemoveFromRoot();
    }
  }
  // Gives the earliest message about the item, or null if none came. The pointer leads into Heard,
  // so it should be read before another message can arrive and grow the array.
  const FHeardMessage* Find(const TCHAR* _Item) const {
    for (const FHeardMessage& Message : Heard) {
      if (Message.Name == FName(_Item)) return &Message;
    }
    return nullptr;
  }
};

// Every test gets a freshly loaded map whose hero has a test stick, an inventory and eight tools.
// Tests set the stick, send actions with Press, and then compare the selector's context, the
// widget and the action locks, which have to agree.
class WeaponSelectorTest : public testing::Test {
protected:
  void SetUp() override {
    // Both globals are saved before anything that can fail: gtest runs TearDown even after a fatal
    // failure in SetUp, and TearDown writes these values back.
    SavedGame = GCurrentGameInfo;
    SavedDevice = GUsingKeyboardMouse;
    // SetUp runs for each test while the package registration lasts for the whole process, so
    // later tests find it already there.
    if (!UObject::IsNativePackageRegistered(TEXT("WeaponSelectorTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("WeaponSelectorTests"),
                                           [](FNativePackageContents& P) { P.Class<UWeaponSelectorTestInput>(); });
    }
    // An ASSERT that fails inside a helper returns from the helper alone. The wrapper makes SetUp
    // stop too, instead of going on with a half-loaded map.
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    Hero = Map.Hero;
    Actions = Map.Actions;
    // The game's own groups and meta groups.
    const UGloamActionMapSchemeList* Schemes = Cast<UGloamActionMapSchemeList>(UObject::StaticLoadObject(
        UGloamActionMapSchemeList::StaticClass(), nullptr, TEXT("GloamControls.ActionMapSchemeList")));
    ASSERT_TRUE(Schemes);
    // The groups come from the game's content, so the lock checks on names such as Move_Forward
    // and Camera_Yaw follow the real grouping and not a list kept by the test.
    for (const FGloamActionGroup& Group : Schemes->mGroups) Actions->mGroupMap.Set(Group.mName, Group.mActions);
    for (const FGloamActionMetaGroup& Meta : Schemes->mMetaGroups) Actions->mMetaGroupMap.Set(Meta.mName, Meta.mGroupNames);
    // Guards the index on the next line; the first referenced object is taken as the default
    // scheme.
    ASSERT_TRUE(Schemes->ReferencedObjects.Num() > 0);
    const UGloamActionMapScheme* Default = Cast<UGloamActionMapScheme>(Schemes->ReferencedObjects[0]);
    ASSERT_TRUE(Default);
    for (const FGloamActionBinding& Binding : Default->mUnGroupedActionMapList) {
      // The actions are entered by name with an empty entry. Tests request them by name, so no key
      // has to be bound.
      Actions->mActionMap.Set(Binding.mActionName, FGloamActionMapEntry());
    }
    Stick = ConstructObject<UWeaponSelectorTestInput>(Map.Player);
    // From here the action map reads the test's stick, so setting Magnitude and Angle is all a
    // test does to steer a menu.
    Actions->mInputManager = Stick;

    Selector = Hero->mWeaponSelectorComponent;
    ASSERT_TRUE(Selector);
    Inventory = ConstructObject<UGloamInventorySystem>(Hero);
    // The inventory and, further down, the settings are put in place before the level's BeginPlay,
    // because the selector builds its slots from them there.
    Selector->mInventory = Inventory;
    // Eight tools of the test's own in place of what the hero's settings give him; he has none of
    // the sixth.
    Settings = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
    for (INT Index = 0; Index < 8; ++Index) {
      UGloamInventoryItemSettings* Item = MakeItem(*FString::Printf(TEXT("Tool_%d"), Index));
      Settings->mSelectorItems.AddItem(Item);
      // Tool_5 gets no entry at all, which makes slot 5 the empty slot that the wheel test steers
      // onto.
      if (Index != 5) Inventory->mItemCounts.Set(Item->GetFName(), 1);
    }
    // The indexes count from 0, so this is Tool_1.
    Settings->mDefaultQuickSelect01Index = 1;
    Settings->mDefaultQuickSelect02Index = 12;  // beyond the eight slots
    Selector->mSettings = Settings;
    Map.Level->BeginPlay();
    HUD = GetHUDComponent<UGloamUIWeaponSelector>(GLOAMUI_WeaponSelector);
    ASSERT_TRUE(HUD) << "the game makes the weapon menus' HUD";
    // The crosshairs are registered by hand so that the wheel test can see them hidden while the
    // menu is open and shown again after it.
    Crosshairs = Map.Game->UIComponentManager->RegisterComponent(UGloamUIMarksmanCrosshairs::StaticClass(), GLOAMUI_MarksmanCrosshairs);
    Tick();
    // These checks make the starting point certain: the selector is linked to the same widget the
    // tests read, and its state machine is idle, the state from which menus open.
    ASSERT_EQ(Selector->mSelectorWidget, HUD);
    ASSERT_TRUE(Selector->mStateMachine && Selector->mContext);
    ASSERT_TRUE(Selector->mStateMachine->IsInState(FWeaponSelectorIdleState::StaticStateTypeId()));
  }
  // The level is destroyed while the test's game is still the current one; the saved game is put
  // back after that.
  void TearDown() override {
    GUsingKeyboardMouse = SavedDevice;
    Map.Level.reset();
    GCurrentGameInfo = SavedGame;
  }
  // An item of the running game's database.
  UGloamInventoryItemSettings* MakeItem(const TCHAR* _Name) {
    auto* Item = ConstructObject<UGloamInventoryItemSettings>(Map.Game->ItemDatabase, FName(_Name));
    // Constructing the item does not list it. This entry lets FindItem and the by-name inventory
    // calls find it.
    Map.Game->ItemDatabase->mItemsByName.Set(Item->GetFName(), Item);
    return Item;
  }
  UGloamInventoryItemSettings* FindItem(const TCHAR* _Name) const { return Map.Game->ItemDatabase->FindItem(FName(_Name)); }
  // The selector takes new settings as its begin-play does.
  void UseSettings(UGloamWeaponSelectorSettings* _Settings) {
    // The settings are assigned first because BeginPlay reads them. The fixture's own Settings
    // member still points to the eight tools, and several tests borrow items from it.
    Selector->mSettings = _Settings;
    Selector->BeginPlay();
  }
  void Tick(INT _Frames = 1) {
    for (INT Index = 0; Index < _Frames; ++Index) Map.Level->Tick(Frame);
  }
  void Press(const TCHAR* _Action) {
    // The request is followed by one frame, so the state machine has acted on it when Press
    // returns. That frame also counts towards anything timed.
    Hero->m3CComponentManager->RequestAction(FName(_Action));
    Tick();
  }
  UBOOL IsIn(INT _StateType) const { return Selector->mStateMachine->IsInState(_StateType); }
  UBOOL IsLocked(const TCHAR* _Action) const { return Actions->IsActionLocked(FName(_Action)); }
  // True while the selector's request for the world is in force. Requests are looked up by name
  // and then by actor, and both must be present.
  UBOOL IsDilated() const {
    const UTimeDilationManager* Dilation = Map.Game->TimeDilationManager;
    const TMap<AActor*, FLOAT>* Requests = Dilation->mCustomTimeDilations.Find(FName(TEXT("WeaponSelectorHSMContext")));
    if (!Requests || !Requests->Find(Map.Level->GetWorldInfo())) return FALSE;
    // A request whose reset is already queued may still be in the map above, so a pending reset
    // under the same name counts as no longer dilated.
    for (const auto& Reset : Dilation->mPendingResets) {
      if (Reset.mRequestName == FName(TEXT("WeaponSelectorHSMContext"))) return FALSE;
    }
    return TRUE;
  }
  // An item without an entry counts as 0, so a test that must tell "none left" from "never held"
  // sets or removes the entry itself.
  INT Count(const TCHAR* _Item) const { return Inventory->GetItemCount(FName(_Item)); }

  FLockPickTestMap Map;
  AGloamGameInfo* SavedGame = nullptr;
  INT SavedDevice = 1;
  AGloamPawn_Hero* Hero = nullptr;
  ULockPickTestActionMap* Actions = nullptr;
  UWeaponSelectorTestInput* Stick = nullptr;
  UGloamWeaponSelectorComponent* Selector = nullptr;
  UGloamInventorySystem* Inventory = nullptr;
  UGloamWeaponSelectorSettings* Settings = nullptr;
  UGloamUIWeaponSelector* HUD = nullptr;
  UGloamUIComponent* Crosshairs = nullptr;
};

TEST_F(WeaponSelectorTest, TheWheelSlowsTimeHighlightsByTheStickAndEquipsTheChoiceOnClose) {
  // The defaults from SetUp have reached both the context and the widget. Slots count from 0,
  // while an entry's QuickAssignIndex is 1 or 2 for the quick slot it sits in and -1 for neither.
  EXPECT_EQ(Selector->mContext->mQuickSelect01Slot, 1);
  EXPECT_EQ(HUD->QuickAssign[0], 1);
  EXPECT_EQ(HUD->Items(1).QuickAssignIndex, 1);
  EXPECT_EQ(HUD->QuickAssign[1], 12) << "kept, though no entry shows it";

  Press(TEXT("OpenWeaponsMenu"));
  ASSERT_TRUE(IsIn(FWeaponsMenuState::StaticStateTypeId()));
  EXPECT_TRUE(IsDilated());
  EXPECT_TRUE(IsLocked(TEXT("Move_Forward"))) << "gameplay actions are locked";
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw")));
  // The lock is not total: the bow's string action stays open while movement and camera are shut.
  EXPECT_FALSE(IsLocked(TEXT("Bow_AnalogString")));
  EXPECT_EQ(HUD->OpenMode, 0);
  EXPECT_EQ(HUD->Items.Num(), 8);
  // Hidden by the open menu; the same flag is checked again after closing.
  EXPECT_TRUE(Crosshairs->IsHidden());

  // Half a turn: the fifth of eight slots; a weak push changes nothing; an empty slot is passed.
  Stick->Magnitude = 0.9f;
  // Pi / (Pi/4) = 4, so slot 4, counted from 0.
  Stick->Angle = Pi;
  Tick();
  EXPECT_EQ(HUD->GetHoveredIndex(), 4);
  // 5.5 slot widths round down to slot 5. Tool_5 is not in the inventory, so the highlight stays
  // where it was.
  Stick->Angle = 5.5f * Pi / 4.f;  // slot 5: the inventory has none of it
  Tick();
  EXPECT_EQ(HUD->GetHoveredIndex(), 4);
  // Angle 0 would pick slot 0, which holds an item, so the unchanged highlight is due to the weak
  // push alone.
  Stick->Magnitude = 0.4f;
  Stick->Angle = 0.f;
  Tick();
  EXPECT_EQ(HUD->GetHoveredIndex(), 4);
  EXPECT_EQ(Selector->GetCurrentSlot(), -1) << "nothing is equipped while the wheel is open";

  // The stick is pushed fully onto slot 4 again before closing. A stick at rest would let the
  // closing state end at once, and the camera lock could not be observed.
  Stick->Magnitude = 0.9f;
  Stick->Angle = Pi;
  Press(TEXT("CloseWeaponsMenu"));
  // Closing undoes the menu in two steps. Time, movement and crosshairs come back now, while the
  // camera stays locked so that the stick still held for the choice does not swing the view.
  ASSERT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
  EXPECT_EQ(Selector->GetCurrentSlot(), 4);
  EXPECT_EQ(Selector->mToolSlot, 4);
  EXPECT_EQ(HUD->SelectedIndex, 4) << "the chosen tool is equipped";
  EXPECT_TRUE(HUD->Items(4).bEquipped());
  EXPECT_FALSE(IsDilated());
  EXPECT_FALSE(IsLocked(TEXT("Move_Forward")));
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw"))) << "the camera waits for the stick";
  EXPECT_FALSE(Crosshairs->IsHidden());
  // The mode is 0 for the wheel and keeps that value after closing, so it does not tell whether a
  // menu is open.
  EXPECT_EQ(HUD->OpenMode, 0);
  // Five frames are about 0.17 s, well under the half-second limit, so the state can still be
  // observed before the stick is released.
  Tick(5);
  EXPECT_TRUE(IsIn(FWeaponSelectorClosingState::StaticStateTypeId()));
  EXPECT_TRUE(IsLocked(TEXT("Camera_Yaw")));
  Stick->Magnitude = 0.f;
  Tick();
  EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));
  EXPECT_FALSE(IsLocked(TEXT("Camera_Yaw")));
}

TEST_F(WeaponSelectorTest, TheClosingEndsWhenTheStickTurnsAwayOrAfterHalfASecond) {
  // 0.6 radians is about 34 degrees, just over the 30 that end the closing state. The second pass
  // does not turn at all, which leaves the time limit as the way out.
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
      // With the single tick above this makes 16 frames after the closing press, or 0.53 s, just
      // past the limit of 0.5 s.
      Tick(15);
      EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId())) << "held past half a second";
    }
    EXPECT_FALSE(IsLocked(TEXT("Camera_Yaw")));
  }
}

TEST_F(WeaponSelectorTest, QuickSelectMenusFillTheirSlotsAndTheSlotsSelectEvenWhenMenusAreBlocked) {
  Press(TEXT("OpenWeaponQS02Selector"));
  ASSERT_TRUE(IsIn(FQuickSelect2State::StaticStateTypeId()));
  EXPECT_EQ(HUD->OpenMode, 2);
  Stick->Magnitude = 1.f;
  // Three slot widths exactly would lie on the border between slots 2 and 3; the extra 0.1 keeps
  // rounding from deciding the result.
  Stick->Angle = 3.f * Pi / 4.f + 0.1f;  // slot 3
  Tick();
  // The widget shows the new assignment as soon as the slot is highlighted, while the menu is
  // still open. The context's own slot is checked after closing.
  EXPECT_EQ(HUD->QuickAssign[1], 3);
  EXPECT_EQ(HUD->Items(3).QuickAssignIndex, 2);
  // Letting go of the stick does not clear the highlight, so the choice survives, and the closing
  // state has nothing to wait for and is over after the next tick.
  Stick->Magnitude = 0.f;
  Press(TEXT("CloseWeaponQS02Selector"));
  EXPECT_EQ(Selector->mContext->mQuickSelect02Slot, 3);
  EXPECT_EQ(Selector->GetCurrentSlot(), -1) << "a quick-select menu equips nothing";
  Tick();
  ASSERT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));

  // Closed with nothing highlighted: the slot keeps its item.
  Press(TEXT("OpenWeaponQS02Selector"));
  Press(TEXT("CloseWeaponQS02Selector"));
  // The new menu starts without a highlight. Closing it must not write "none" over the slot 3
  // chosen before.
  EXPECT_EQ(Selector->mContext->mQuickSelect02Slot, 3);
  Tick();

  // While the hero interacts, no menu opens, but the slots still select.
  Hero->mInteractingSmartObject = Map.Level->Spawn<AGloamSmartObject>(FVector(0, 0, -5000));
  ASSERT_TRUE(Hero->mInteractingSmartObject);
  Press(TEXT("OpenWeaponsMenu"));
  EXPECT_TRUE(IsIn(FWeaponSelectorIdleState::StaticStateTypeId()));
  // The second quick slot holds 3 from the menu above; the first still holds its default, 1.
  Press(TEXT("QuickSelectWeapon02"));
  EXPECT_EQ(Selector->GetCurrentSlot(), 3);
  Press(TEXT("QuickSelectWeapon01"));
  EXPECT_EQ(Selector->GetCurrentSlot(), 1);
  Hero->mInteractingSmartObject = nullptr;
}

// The two potions: the pad drinks through their own actions in any state, the keyboard and mouse
// only through the menus (the keys reach the potions' slots).
TEST_F(WeaponSelectorTest, PotionActionsWorkWithThePadAndDoNothingWithKeyboardAndMouseOutsideTheMenus) {
  UGloamInventoryItemSettings* Health = FindItem(TEXT("Consumables_Health"));
  ASSERT_TRUE(Health);
  // This settings entry decides which item the health action uses and, with the amount below, how
  // much it heals.
  Settings->mQuickItem01 = Health;
  Settings->mQuickAmount01 = 10.f;
  Inventory->mItemCounts.Set(Health->GetFName(), 3);
  UGloamHealthComponent* Life = Hero->mHealthComponent;
  ASSERT_TRUE(Life);
  // Low but above zero: there is room to heal, and a hero at zero counts as dead and is not
  // healed.
  Life->mHealth = 1.f;

  GUsingKeyboardMouse = 1;
  Press(TEXT("ConsumeHealthPotion"));
  Press(TEXT("ConsumeFocusPotion"));
  EXPECT_EQ(Count(TEXT("Consumables_Health")), 3) << "keyboard and mouse: the action does nothing";
  // Health may creep up during the two frames, so the check is a bound and not an equality. A
  // potion would have taken it to 11.
  EXPECT_LT(Life->mHealth, 2.f) << "only his own regeneration";

  GUsingKeyboardMouse = 0;
  Press(TEXT("ConsumeHealthPotion"));
  EXPECT_EQ(Count(TEXT("Consumables_Health")), 2);
  // 1 + 10 = 11, plus a little regeneration over the frames run so far, so the result must fall
  // between 11 and 12.
  EXPECT_GT(Life->mHealth, 11.f);
  EXPECT_LT(Life->mHealth, 12.f);

  // A menu drinks with either device; death closes it.
  GUsingKeyboardMouse = 1;
  Press(TEXT("OpenWeaponQS01Selector"));
  ASSERT_TRUE(IsIn(FQuickSelect1State::StaticStateTypeId()));
  Press(TEXT("ConsumeHealthPotion"));
  EXPECT_EQ(Count(TEXT("Consumables_Health")), 1);
  Press(TEXT("Death"));
  EXPECT_FALSE(IsIn(FQuickSelect1State::StaticStateTypeId()));
  // Leaving through death has to end the slowed time just as an ordinary close does.
  EXPECT_FALSE(IsDilated());
}

TEST_F(WeaponSelectorTest, AHealthPotionHealsByItsAmountOnlyWhenOneIsHeldAndHealingMayHappen) {
  UGloamInventoryItemSettings* Health = FindItem(TEXT("Consumables_Health"));
  ASSERT_TRUE(Health);
  Settings->mQuickItem01 = Health;
  UGloamHealthComponent* Life = Hero->mHealthComponent;
  ASSERT_TRUE(Life);
  const FLOAT Max = Life->GetMaxHealth();
  // The healing row goes from 5 to 25; a maximum above 30 makes sure that the cap does not cut the
  // result short.
  ASSERT_GT(Max, 30.f);
  UGloamDifficultyManager* Difficulty = Map.Game->DifficultyManager;
  ASSERT_TRUE(Difficulty);
  UBroadcastPublisher* SavedPublisher = Hero->mBroadcastPublisher;
  Hero->mBroadcastPublisher = ConstructObject<UBroadcastPublisher>(Hero);
  // The replacement publisher sends on the same channel that the Used recorder listens to below,
  // so the hero's announcement can be counted.
  Hero->mBroadcastPublisher->SetChannel(0x0202000E);
  const struct {
    const char* What;
    INT Held;  // -1: no entry at all
    FLOAT Amount;
    FLOAT Health;
    UBOOL bNoConsumables;
    INT CountAfter;
    FLOAT HealthAfter;
    UBOOL bZeroAnnounced;
    UBOOL bPublished;
  } Cases[] = {
      {"one held heals", 2, 20.f, 5.f, FALSE, 1, 25.f, FALSE, TRUE},
      {"none held: 0 -> 0 announced, no healing", 0, 20.f, 5.f, FALSE, 0, 5.f, TRUE, FALSE},
      {"never held: nothing", -1, 20.f, 5.f, FALSE, 0, 5.f, FALSE, FALSE},
      {"full health keeps the potion", 2, 20.f, Max, FALSE, 2, Max, FALSE, FALSE},
      {"dead: no healing", 2, 20.f, 0.f, FALSE, 2, 0.f, FALSE, FALSE},
      {"no amount: nothing", 2, 0.f, 5.f, FALSE, 2, 5.f, FALSE, FALSE},
      {"custom hardest switch 5 forbids it", 2, 20.f, 5.f, TRUE, 2, 5.f, FALSE, FALSE},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The entry is removed before each row, so a row with Held -1 really runs without one and not
    // with what the previous row left.
    Inventory->mItemCounts.Remove(Health->GetFName());
    if (Case.Held >= 0) Inventory->mItemCounts.Set(Health->GetFName(), Case.Held);
    Settings->mQuickAmount01 = Case.Amount;
    Life->mHealth = Case.Health;
    Map.Game->CustomHardestModeManager->SetSwitch(CHM_NoRessource, Case.bNoConsumables);
    // The recorders start after the row is set up and end with it, so each hears its own row
    // alone.
    FChannelRecorder Counts, Used;
    Counts.Listen(BROADCAST_ItemCountChanged);
    Used.Listen(0x0202000E);
    // Called directly with no frame in between, so there is no regeneration and health can be
    // compared exactly.
    Selector->UseQuickItem01();
    EXPECT_EQ(Count(TEXT("Consumables_Health")), Case.CountAfter);
    EXPECT_FLOAT_EQ(Life->mHealth, Case.HealthAfter);
    const FHeardMessage* Heard = Counts.Find(TEXT("Consumables_Health"));
    // An entry at zero still sends a count message, with 0 before and 0 after, though nothing is
    // drunk. An item without an entry sends none.
    if (Case.bZeroAnnounced) {
      ASSERT_TRUE(Heard);
      EXPECT_EQ(Heard->First, 0);
      EXPECT_EQ(Heard->Second, 0);
    } else if (Case.CountAfter == Case.Held || Case.Held < 0) {
      EXPECT_FALSE(Heard) << "nothing was taken";
    }
    // The announcement goes out once when a potion has healed and not at all when the use was
    // refused.
    EXPECT_EQ(Used.Heard.Num(), Case.bPublished ? 1 : 0);
  }
  Map.Game->CustomHardestModeManager->SetSwitch(CHM_NoRessource, FALSE);
  Hero->mBroadcastPublisher = SavedPublisher;
}

TEST_F(WeaponSelectorTest, AnAcquiredWatchedItemBringsEachMissingRequiredItemOnceWithTheFlag) {
  UGloamInventoryItemSettings* Quiver = MakeItem(TEXT("Req_Quiver"));
  UGloamInventoryItemSettings* Bowstring = MakeItem(TEXT("Req_Bowstring"));
  UGloamInventoryItemSettings* Watched = MakeItem(TEXT("Consumables_TestArrow"));
  UGloamInventoryItemSettings* Unwatched = MakeItem(TEXT("Gadget_TestArrow"));
  for (UGloamInventoryItemSettings* Item : {Watched, Unwatched}) {
    // Both test arrows require the same two items, so their names are the one thing that can make
    // the selector treat them differently.
    Item->mRequiredItems.AddItem(Quiver);
    Item->mRequiredItems.AddItem(Bowstring);
  }
  UGloamWeaponSelectorSettings* Own = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
  Own->mSelectorItems.AddItem(Watched);
  Own->mSelectorItems.AddItem(Unwatched);
  UseSettings(Own);
  EXPECT_NE(Selector->mWatchedItemNames.FindItemIndex(Watched->GetFName()), INDEX_NONE);
  EXPECT_EQ(Selector->mWatchedItemNames.FindItemIndex(Unwatched->GetFName()), INDEX_NONE) << "only \"Consumables\" items";
  EXPECT_TRUE(HUD->IsItemHidden(0)) << "its requirements are not met yet";

  // Bowstring is already held, so the count must stay 2 below, while the missing Quiver goes from
  // 0 to 1.
  Inventory->mItemCounts.Set(Bowstring->GetFName(), 2);
  FChannelRecorder Counts;
  Counts.Listen(BROADCAST_ItemCountChanged);
  // The unwatched arrow is added first. Were it added second, the Quiver would already be there
  // and the check would prove nothing.
  Inventory->AddItemByName(Unwatched->GetFName(), 1, FALSE);
  EXPECT_EQ(Count(TEXT("Req_Quiver")), 0) << "an unwatched item brings nothing";

  Inventory->AddItemByName(Watched->GetFName(), 1, FALSE);
  EXPECT_EQ(Count(TEXT("Req_Quiver")), 1);
  EXPECT_EQ(Count(TEXT("Req_Bowstring")), 2) << "one held is not added";
  const FHeardMessage* Added = Counts.Find(TEXT("Req_Quiver"));
  ASSERT_TRUE(Added);
  EXPECT_EQ(Added->First, 1);
  // The watched arrow itself was added with FALSE. The flag on the Quiver's message therefore
  // comes from the selector, which adds the required item on its own account.
  EXPECT_TRUE(Added->bFlag);
  EXPECT_FALSE(HUD->IsItemHidden(0)) << "the slots are refreshed";
}

TEST_F(WeaponSelectorTest, AToolUsedUpHandsTheCurrentSlotBackToTheArrow) {
  UGloamInventoryItemSettings* Arrow = FindItem(TEXT("Consumables_BroadHeadArrow"));
  // The test relies on this arrow being listed among the database's gear items, so a change in the
  // content fails here and not in some later check.
  ASSERT_TRUE(Arrow && Map.Game->ItemDatabase->IsInGearItems(Arrow));
  UGloamInventoryItemSettings* Tool = MakeItem(TEXT("Consumables_TestFlare"));
  UGloamWeaponSelectorSettings* Own = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
  Own->mSelectorItems.AddItem(Arrow);
  Own->mSelectorItems.AddItem(Tool);
  UseSettings(Own);
  Inventory->mItemCounts.Set(Arrow->GetFName(), 5);
  Inventory->mItemCounts.Set(Tool->GetFName(), 2);
  // The arrow is chosen first so that there is a slot to fall back to; choosing the tool
  // afterwards leaves mArrowSlot at 0.
  Selector->SetArrowItem(Arrow->GetFName(), FALSE);
  ASSERT_EQ(Selector->mArrowSlot, 0);
  Selector->SelectSlot(1, TRUE);
  ASSERT_EQ(Selector->mToolSlot, 1);
  ASSERT_EQ(HUD->SelectedIndex, 1);

  Inventory->RemoveItemByName(Tool->GetFName(), 1, FALSE);
  EXPECT_EQ(HUD->SelectedIndex, 1) << "one left";
  EXPECT_EQ(HUD->Items(1).Count, 1);
  // The tool goes from 1 to 0. That empties the selected slot, so the selection moves to the
  // arrow's slot and the entry keeps the counts before and after.
  Inventory->RemoveItemByName(Tool->GetFName(), 1, FALSE);
  EXPECT_EQ(HUD->SelectedIndex, 0) << "the arrow's slot again";
  EXPECT_FALSE(HUD->Items(1).bEquipped());
  EXPECT_EQ(HUD->Items(1).PreviousCount, 1);
  EXPECT_EQ(HUD->Items(1).Count, 0);
  EXPECT_EQ(Selector->mContext->mCurrentEntry, nullptr);
}

// A slot number from outside the widget's list (a save of a longer list, the fixed second
// quick-select slot 8, a caller's) holds no item and selects nothing.
TEST_F(WeaponSelectorTest, ASlotOutsideTheWidgetsListSelectsNothing) {
  UGloamWeaponSelectorSettings* Own = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
  for (INT Index = 0; Index < 3; ++Index) Own->mSelectorItems.AddItem(Settings->mSelectorItems(Index));
  UseSettings(Own);
  Selector->SelectSlot(2, FALSE);
  ASSERT_EQ(Selector->GetCurrentSlot(), 2);
  // Slot 3 is the first past a list of three, 8 and 12 lie far beyond it, and -2 is below the
  // range. With each the previous choice, 2, has to stand.
  for (const INT Slot : {3, 8, 12, -2}) {
    SCOPED_TRACE(Slot);
    Selector->SelectSlot(Slot, TRUE);
    EXPECT_EQ(Selector->GetCurrentSlot(), 2);
    EXPECT_EQ(HUD->SelectedIndex, 2);
    EXPECT_EQ(Selector->mToolSlot, 2);
  }

  // Restored from a save made with a longer list.
  TArray<BYTE> Bytes;
  {
    FMemoryWriter Writer(Bytes);
    Selector->mContext->mSelectedSlot = 7;
    Selector->mContext->mQuickSelect01Slot = 9;
    Selector->mContext->mQuickSelect02Slot = 8;
    Selector->SaveSelectorState(Writer);
  }
  // The three slots are cleared after saving, so the values checked below can only have come from
  // the reader.
  Selector->mContext->mSelectedSlot = Selector->mContext->mQuickSelect01Slot = Selector->mContext->mQuickSelect02Slot = 0;
  FMemoryReader Reader(Bytes);
  Selector->LoadSelectorState(Reader);
  // Loading keeps the numbers as they were saved, even those past the list. The range is enforced
  // where a slot is used, as the refresh and the two presses below show.
  EXPECT_EQ(Selector->mContext->mSelectedSlot, 7);
  EXPECT_EQ(Selector->mContext->mQuickSelect01Slot, 9);
  EXPECT_EQ(Selector->mContext->mQuickSelect02Slot, 8);
  Selector->RefreshAll();
  EXPECT_EQ(HUD->SelectedIndex, 2) << "the restored slot chose nothing";
  for (const FGloamWeaponSelectorItem& Item : HUD->Items) EXPECT_EQ(Item.QuickAssignIndex, -1) << "no entry is in a quick slot past the list";
  Press(TEXT("QuickSelectWeapon01"));
  Press(TEXT("QuickSelectWeapon02"));
  EXPECT_EQ(HUD->SelectedIndex, 2);
}

// The hero's checkpoint record carries the chosen slot and the two quick-select slots.
TEST_F(WeaponSelectorTest, TheHerosCheckpointRecordRestoresTheSelectorsSlots) {
  Selector->SelectSlot(3, FALSE);
  Selector->mContext->mQuickSelect01Slot = 6;
  Selector->mContext->mQuickSelect02Slot = 2;
  FGloamHeroCheckpointRecord Record;
  Hero->CreateCheckpointRecord(Record);
  // Everything the record holds is changed before it is applied, so a field that is not restored
  // would show.
  Selector->SelectSlot(0, FALSE);
  Selector->mContext->mQuickSelect01Slot = Selector->mContext->mQuickSelect02Slot = -1;
  Hero->ApplyCheckpointRecord(Record);
  EXPECT_EQ(Selector->GetCurrentSlot(), 3);
  EXPECT_EQ(HUD->SelectedIndex, 3) << "the restored slot is chosen again";
  // The widget has to follow as well as the context: slot 6 gets mark 1 and slot 2 gets mark 2.
  EXPECT_EQ(HUD->QuickAssign[0], 6);
  EXPECT_EQ(HUD->QuickAssign[1], 2);
  EXPECT_EQ(HUD->Items(6).QuickAssignIndex, 1);
  EXPECT_EQ(HUD->Items(2).QuickAssignIndex, 2);
}

TEST_F(WeaponSelectorTest, CustomHardestSwitch3PutsTheSecondQuickSelectOnSlot8) {
  Map.Game->CustomHardestModeManager->SetSwitch(CHM_SpecialityArrowsOnly, TRUE);
  UGloamInventoryItemSettings* Ninth = MakeItem(TEXT("Tool_8"));
  Inventory->mItemCounts.Set(Ninth->GetFName(), 1);
  // Slot 8 exists in a list of nine and not in a list of three, yet the context must hold 8 in
  // both. With three items no entry is marked and the quick select chooses nothing.
  for (const INT Slots : {9, 3}) {
    SCOPED_TRACE(Slots);
    UGloamWeaponSelectorSettings* Own = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
    for (INT Index = 0; Index < Slots; ++Index) Own->mSelectorItems.AddItem(Index < 8 ? Settings->mSelectorItems(Index) : Ninth);
    UseSettings(Own);
    Selector->OnOwnerChanged(Hero);
    Tick();
    ASSERT_TRUE(Selector->mContext);
    EXPECT_EQ(Selector->mContext->mQuickSelect02Slot, 8);
    EXPECT_EQ(HUD->QuickAssign[1], 8);
    // GetItem gives null for a slot past the list, so the result is compared as -1 there.
    EXPECT_EQ(HUD->GetItem(8) ? HUD->GetItem(8)->QuickAssignIndex : -1, Slots > 8 ? 2 : -1);
    Press(TEXT("QuickSelectWeapon02"));
    // The first pass ends on slot 8 and the second expects -1, so the earlier choice must not
    // outlive the new settings and the owner change.
    EXPECT_EQ(Selector->GetCurrentSlot(), Slots > 8 ? 8 : -1);
  }
  Map.Game->CustomHardestModeManager->SetSwitch(CHM_SpecialityArrowsOnly, FALSE);
}

TEST_F(WeaponSelectorTest, ToolAndArrowChoicesFireTheirOwnLevelScriptEventsWhenNotified) {
  UGloamInventoryItemSettings* Arrow = FindItem(TEXT("Consumables_BroadHeadArrow"));
  ASSERT_TRUE(Arrow);
  UGloamInventoryItemSettings* Tool = Settings->mSelectorItems(0);
  UGloamWeaponSelectorSettings* Own = ConstructObject<UGloamWeaponSelectorSettings>(Hero);
  Own->mSelectorItems.AddItem(Arrow);
  Own->mSelectorItems.AddItem(Tool);
  UseSettings(Own);
  USequence* Sequence = ConstructObject<USequence>(Hero->GetLevel());
  // The events are reached through the level's sequences, so the new sequence has to be listed
  // here before any choice can trigger them.
  Hero->GetLevel()->GameSequences.AddItem(Sequence);
  auto* ToolEvent = ConstructObject<UGloamSeqEvt_EquippedThrowableItem>(Sequence);
  auto* ArrowEvent = ConstructObject<UGloamSeqEvt_EquippedArrowChanged>(Sequence);
  auto* OtherArrowEvent = ConstructObject<UGloamSeqEvt_EquippedArrowChanged>(Sequence);
  Sequence->AddSequenceObject(ToolEvent);
  Sequence->AddSequenceObject(ArrowEvent);
  Sequence->AddSequenceObject(OtherArrowEvent);
  ToolEvent->mEquippedItem = Tool;
  // ArrowEvent names no item and answers to any arrow. This one names the tool, which is never
  // chosen as an arrow here, so it must stay at 0.
  OtherArrowEvent->mEquippedArrow = Tool;
  Selector->SetToolItem(Tool->GetFName(), FALSE);
  EXPECT_EQ(ToolEvent->TriggerCount, 0) << "not notified";
  // The same tool is chosen again: the notify flag decides whether the event fires, not whether
  // the slot changed.
  Selector->SetToolItem(Tool->GetFName(), TRUE);
  EXPECT_EQ(ToolEvent->TriggerCount, 1);
  EXPECT_EQ(ArrowEvent->TriggerCount, 0);
  EXPECT_EQ(Selector->mContext->mSelectedSlot, 1);
  Selector->SetArrowItem(Arrow->GetFName(), TRUE);
  EXPECT_EQ(ArrowEvent->TriggerCount, 1) << "no arrow named: any arrow";
  EXPECT_EQ(OtherArrowEvent->TriggerCount, 0) << "waits for another item";
  EXPECT_EQ(Selector->mContext->mSelectedSlot, 0);
  // An item without a slot changes nothing.
  Selector->SetToolItem(FName(TEXT("Tool_7")), TRUE);
  // Tool_7 has a slot in the fixture's list but not in the two-item list in use, so both the tool
  // slot and the selection stay as they were.
  EXPECT_EQ(Selector->mToolSlot, 1);
  EXPECT_EQ(Selector->mContext->mSelectedSlot, 0);
}

TEST_F(WeaponSelectorTest, EntriesAreSelectedByTheirItemNames) {
  FGloamWeaponSelectorContext& Context = *Selector->mContext;
  // mCurrentEntry points straight into this array, so all three entries are added at once; growing
  // it later could move them and leave the pointer behind.
  Settings->mWeaponList.AddZeroed(3);
  Settings->mWeaponList(0).Item = Settings->mSelectorItems(2);
  Settings->mWeaponList(1).Item = Settings->mSelectorItems(4);
  Settings->mWeaponList(2).Item = Settings->mSelectorItems(2);
  Context.SelectEntryByName(FName(TEXT("Tool_2")));
  EXPECT_EQ(Context.mCurrentEntry, &Settings->mWeaponList(2)) << "the last of that name";
  Context.SelectEntryByName(FName(TEXT("NoSuchTool")));
  EXPECT_EQ(Context.mCurrentEntry, &Settings->mWeaponList(2)) << "no match keeps the entry";
  Context.SelectEntryByName(NAME_None);
  EXPECT_EQ(Context.mCurrentEntry, nullptr);
  // The breakable entry lives in the context and not in the weapon list, yet it is found by its
  // item's name. The selection was cleared just before, so the match cannot be a leftover.
  Context.SelectEntryByName(Context.mBreakableEntry.GetItemName());
  EXPECT_EQ(Context.mCurrentEntry, &Context.mBreakableEntry);
}

TEST(WeaponSelectorSettingsTest, EditingTheToolListKeepsTheDefaultIndexesOnTheirEntries) {
  const struct {
    DWORD Change;
    INT Index;
    INT Before[2];
    INT After[2];
  } Cases[] = {
      {PCT_ArrayRemove, 1, {1, 3}, {-1, 2}},
      {PCT_ArrayRemove, 3, {1, 2}, {1, 2}},
      {PCT_ArrayCopyBefore, 2, {1, 2}, {2, 1}},  // entry 2 moved up
      {PCT_ArrayCopyAfter, 2, {2, 3}, {3, 2}},   // entry 2 moved down
      {PCT_ArrayCopyAfter, 0, {4, -1}, {4, -1}},
      {PCT_ArrayInsert, 0, {1, 2}, {1, 2}},
  };
  auto* Settings = ConstructObject<UGloamWeaponSelectorSettings>();
  // Removing entry 1 with indexes {1, 3} leaves the first on nothing, -1, and moves the second
  // down to 2. Removing entry 3 touches neither 1 nor 2. A copy before entry 2 swaps 1 and 2, a
  // copy after it swaps 2 and 3, and indexes that are not part of the swap, such as 4 and -1,
  // stay.
  for (const auto& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Change << " at " << Case.Index);
    Settings->mDefaultQuickSelect01Index = Case.Before[0];
    Settings->mDefaultQuickSelect02Index = Case.Before[1];
    Settings->OnWeaponListChanged(Case.Change, Case.Index);
    EXPECT_EQ(Settings->mDefaultQuickSelect01Index, Case.After[0]);
    EXPECT_EQ(Settings->mDefaultQuickSelect02Index, Case.After[1]);
  }
}

// The hero as the game makes him: his selector lists his arrows, flares and potions with their
// counts and caps.
TEST(WeaponSelectorContentTest, TheHerosSelectorListsHisItemsWithCountsAndCaps) {
  // This test uses no fixture, so it saves the current game itself. The inner block destroys the
  // map before the saved value is put back.
  AGloamGameInfo* SavedGame = GCurrentGameInfo;
  {
    FLockPickTestMap Map;
    ASSERT_NO_FATAL_FAILURE(LoadLockPickTestMap(Map, TestRoomMap));
    Map.Level->BeginPlay();
    Map.Level->Tick(Frame);
    UGloamWeaponSelectorComponent* Selector = Map.Hero->mWeaponSelectorComponent;
    ASSERT_TRUE(Selector && Selector->mSettings && Selector->mContext);
    UGloamUIWeaponSelector* Widget = Selector->mSelectorWidget;
    ASSERT_TRUE(Widget);
    const struct {
      const TCHAR* Item;
      INT Count;
      INT Cap;
    } Slots[] = {{TEXT("Consumables_BroadHeadArrow"), 10, 20}, {TEXT("MagnesiumFlare"), 3, -1}, {TEXT("Consumables_Health"), 2, 3}};
    // Stops the test if the hero's content lists more or fewer items, before the loop indexes the
    // three slots.
    ASSERT_EQ(Widget->Items.Num(), 3);
    for (INT Slot = 0; Slot < 3; ++Slot) {
      SCOPED_TRACE(Slot);
      ASSERT_TRUE(Widget->GetItemObject(Slot));
      EXPECT_EQ(Widget->GetItemObject(Slot)->GetFName(), FName(Slots[Slot].Item));
      EXPECT_EQ(Widget->Items(Slot).IconLabel.GetStdString(), Slots[Slot].Item);
      EXPECT_EQ(Widget->Items(Slot).Count, Slots[Slot].Count);
      // The flare's row expects -1, where the arrow and the potion have a real cap of 20 and 3.
      EXPECT_EQ(Widget->Items(Slot).MaxCount, Slots[Slot].Cap);
      EXPECT_TRUE(Widget->Items(Slot).bShowCount());
      EXPECT_FALSE(Widget->IsItemHidden(Slot));
      EXPECT_TRUE(Selector->CanSelectSlot(Slot));
    }
    // The potion count is also kept apart from the slots and must agree with the 2 in the potion's
    // own slot.
    EXPECT_EQ(Widget->HealthPotionCount, 2);
    EXPECT_TRUE(Widget->PotionFlags & UGloamUIWeaponSelector::POTION_Health);
    EXPECT_EQ(Widget->QuickAssign[0], 0);
    EXPECT_EQ(Widget->QuickAssign[1], 1);
    EXPECT_NE(Selector->mWatchedItemNames.FindItemIndex(FName(TEXT("Consumables_Health"))), INDEX_NONE);
  }
  GCurrentGameInfo = SavedGame;
}

}  // namespace
