// Key bindings: their layout-aware defaults, their registry values and the version that resets
// them, values the registry should not hold, key names, and the weapon keys.
#include "GloamWeaponSelectorComponent.h"
#include "PCInputTestSupport.h"
#include "UnClassBuilder.h"

#include <string>
#include <vector>

// A selector whose slots are the test's: which slot a key reaches is what these tests look at.
class UPCKeysTestSelector : public UGloamWeaponSelectorComponent {
  DECLARE_CLASS(UPCKeysTestSelector, UGloamWeaponSelectorComponent, CLASS_Transient, PCKeyBindingsTests)

public:
  INT Slots = 0;
  TArray<INT> Selectable;
  INT Current = -1;
  UBOOL CanSelectSlot(INT _Slot) const override { return Selectable.FindItemIndex(_Slot) != INDEX_NONE; }
  void SelectSlot(INT _Slot, UBOOL) override {
    if (_Slot != -1) Current = _Slot;
  }
  INT GetCurrentSlot() const override { return Current; }
  INT GetNumSlots() const override { return Slots; }
};
IMPLEMENT_CLASS(UPCKeysTestSelector) {}

namespace {

using PCKeyBindingsTest = FPCInputTest;

TEST_F(PCKeyBindingsTest, DefaultsFollowTheKeyboardLayoutByScanCode) {
  struct FCase {
    const char* Layout;
    INT Action;
    INT Primary;
  } const Cases[] = {
      {"00000409", PCACTION_MoveForward, 67},  // W
      {"00000409", PCACTION_MoveLeft, 45},     // A
      {"00000409", PCACTION_Look, 69},         // Y
      {"00000409", PCACTION_Map, 57},          // M
      {"00000409", PCACTION_MoveFaster, 100},  // left Shift
      {"00000409", PCACTION_MoveSlower, 102},  // left Ctrl
      {"00000409", PCACTION_Weapon1, 36},      // 1
      {"00000409", PCACTION_Weapon1 + 9, 35},  // 0
      {"00000409", PCACTION_JournalMenu, 86},  // F1
      {"00000409", PCACTION_LoadGame, 94},     // F9
      // QWERTZ: the key of Y types Z.
      {"00000407", PCACTION_Look, 70},
      {"00000407", PCACTION_MoveForward, 67},
      // AZERTY: W, A and Q move, M's key types a comma, the digit row keeps its digits.
      {"0000040C", PCACTION_MoveForward, 70},  // Z
      {"0000040C", PCACTION_MoveLeft, 61},     // Q
      {"0000040C", PCACTION_TakeDown, 45},     // A
      {"0000040C", PCACTION_Map, 108},         // ,
      {"0000040C", PCACTION_Weapon1 + 2, 38},  // 3
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Layout) + " " + std::to_string(Case.Action));
    ASSERT_TRUE(LoadKeyboardLayout(Case.Layout, KLF_ACTIVATE));
    FPCKeyboardMouseInput& Keys = MakeInput();
    Keys.ResetKeyBindingsToDefaults();
    EXPECT_EQ(Keys.GetKeyBinding(Case.Action, 0), Case.Primary);
  }
}

TEST_F(PCKeyBindingsTest, OnlyTheFourMovesHaveSecondaryDefaultsAndTheMouseKeepsItsButtons) {
  FPCKeyboardMouseInput& Keys = MakeInput();
  const INT Secondary[4] = {PCKEY_Up, PCKEY_Down, PCKEY_Left, PCKEY_Right};
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    EXPECT_EQ(Keys.GetKeyBinding(Action, 1), Action < 4 ? Secondary[Action] : PCKEY_None) << Action;
  }
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Bow, 0), PCKEY_LeftMouseButton);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_CancelAction, 0), PCKEY_RightMouseButton);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_NextWeapon, 0), PCKEY_MouseWheelUp);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_PreviousWeapon, 0), PCKEY_MouseWheelDown);
}

TEST_F(PCKeyBindingsTest, AFirstStartStoresTheDefaultsAndTheVersionAndTheNextOneLoadsThem) {
  DWORD Sensitivity = 0, Version = 0, Stored = 0;
  FPCKeyboardMouseInput& First = MakeInput();
  ASSERT_TRUE(ReadInput("InputVersion", Version));
  EXPECT_EQ(Version, 11u);
  ASSERT_TRUE(ReadInput("mouseSensitivity", Sensitivity));
  EXPECT_EQ(Sensitivity, 1000u);
  ASSERT_TRUE(ReadInput("Jump_0", Stored));
  EXPECT_EQ(Stored, 24u);
  ASSERT_TRUE(ReadInput("LoadGame_1", Stored));
  EXPECT_EQ(Stored, 140u);

  // A binding saved, then read by the next start.
  First.SetKeyBinding(PCACTION_Jump, 1, 110);
  First.ClearKeyBinding(PCACTION_Interact, 0);
  First.SaveKeyBindings();
  ClearRegistryCache();
  FPCKeyboardMouseInput& Second = MakeInput();
  EXPECT_EQ(Second.GetKeyBinding(PCACTION_Jump, 0), 24);
  EXPECT_EQ(Second.GetKeyBinding(PCACTION_Jump, 1), 110);
  EXPECT_EQ(Second.GetKeyBinding(PCACTION_Interact, 0), PCKEY_None);

  // Bindings of another version are the defaults again, once, and the version becomes 11.
  StoreInput("InputVersion", 10);
  ClearRegistryCache();
  FPCKeyboardMouseInput& Third = MakeInput();
  EXPECT_EQ(Third.GetKeyBinding(PCACTION_Jump, 1), PCKEY_None);
  EXPECT_EQ(Third.GetKeyBinding(PCACTION_Interact, 0), 49);
  ASSERT_TRUE(ReadInput("Jump_1", Stored));
  EXPECT_EQ(Stored, 140u);
  ASSERT_TRUE(ReadInput("InputVersion", Version));
  EXPECT_EQ(Version, 11u);
}

TEST_F(PCKeyBindingsTest, StoredValuesReplaceDefaultsAndOnesThatAreNoKeyKeepThem) {
  StoreInput("InputVersion", 11);
  StoreInput("Bow_1", 140);    // empty, as stored
  StoreInput("Jump_0", 500);   // past the table
  StoreInput("Crouch_0", 0xFFFFFFFF);
  StoreInput("Melee_0", 139);  // a reserved code is still a code
  FPCKeyboardMouseInput& Keys = MakeInput();
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Bow, 0), PCKEY_LeftMouseButton) << "missing: the default stays";
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Bow, 1), PCKEY_None);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Jump, 0), PCKEY_Space);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Crouch, 0), 47);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Melee, 0), 139);
  // Nothing answers for the code past the table.
  Press(TEXT("SpaceBar"));
  EXPECT_TRUE(Keys.IsActionDown(PCACTION_Jump));
}

TEST_F(PCKeyBindingsTest, BindingsOutsideTheTablesAreRefused) {
  FPCKeyboardMouseInput& Keys = MakeInput();
  Keys.SetKeyBinding(PCACTION_Jump, 0, 141);
  Keys.SetKeyBinding(PCACTION_Jump, 2, 45);
  Keys.SetKeyBinding(PCACTION_Count, 0, 45);
  Keys.SetKeyBinding(-1, 0, 45);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Jump, 0), PCKEY_Space);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Count, 0), PCKEY_None);
  Keys.SetKeyBinding(PCACTION_Jump, 0, 255);
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Jump, 0), PCKEY_Space);
}

TEST_F(PCKeyBindingsTest, KeysShowTheLayoutsNamesInUpperCaseAndTheMouseItsOwn) {
  struct FCase {
    const char* Layout;
    INT Key;
    const char* Name;
  } const Cases[] = {
      {"00000409", PCKEY_None, ""},  {"00000409", 0, ""},    {"00000409", 17, ""},
      {"00000409", 124, ""},         {"00000409", 139, ""},  {"00000409", -1, ""},
      {"00000409", 45, "A"},         {"00000409", 24, "SPACE"}, {"00000409", 23, "ESC"},
      {"00000409", 100, "SHIFT"},    {"00000409", 101, "RIGHT SHIFT"}, {"00000409", 103, "RIGHT CTRL"},
      {"00000409", 105, "RIGHT ALT"}, {"00000409", 29, "LEFT"}, {"00000409", 25, "PAGE UP"},
      {"00000409", 33, "INSERT"},    {"00000409", 71, "NUM 0"}, {"00000409", 85, "NUM /"},
      {"00000409", 98, "NUM LOCK"},  {"00000409", 21, "PAUSE"}, {"00000409", 90, "F5"},
      {"00000409", 108, ","},        {"00000409", 112, "`"},
      {"00000409", PCKEY_MiddleMouseButton, "MIDDLE_MOUSE_BUTTON"},
      // The wheel and the side buttons have the UI's texts (none here: the key shows).
      {"00000409", PCKEY_MouseWheelUp, "?Global_MKB_MouseScrollUp"},
      {"00000409", PCKEY_MouseButton5, "?Global_MKB_Mouse5"},
      {"00000407", 70, "Z"},         {"00000407", 69, "Y"},   {"00000407", 24, "LEER"},
      {"00000407", 103, "STRG-RECHTS"},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::string(Case.Layout) + " " + std::to_string(Case.Key));
    ASSERT_TRUE(LoadKeyboardLayout(Case.Layout, KLF_ACTIVATE));
    EXPECT_EQ(std::string(*GetKeyDisplayName(Case.Key)), Case.Name);
  }
}

TEST_F(PCKeyBindingsTest, SwappedButtonsSwapTheButtonsNamesNotTheBindings) {
  FPCKeyboardMouseInput& Keys = MakeInput();
  EXPECT_EQ(std::string(*GetKeyDisplayName(PCKEY_LeftMouseButton)), "LEFT_MOUSE_BUTTON");
  EXPECT_EQ(std::string(*GetKeyDisplayName(PCKEY_RightMouseButton)), "RIGHT_MOUSE_BUTTON");
  SwapMouseButton(true);
  EXPECT_EQ(std::string(*GetKeyDisplayName(PCKEY_LeftMouseButton)), "RIGHT_MOUSE_BUTTON");
  EXPECT_EQ(std::string(*GetKeyDisplayName(PCKEY_RightMouseButton)), "LEFT_MOUSE_BUTTON");
  EXPECT_EQ(Keys.GetKeyBinding(PCACTION_Bow, 0), PCKEY_LeftMouseButton);
}

TEST_F(PCKeyBindingsTest, NumberKeysAndWeaponSlotsMapBothWays) {
  const INT Slots[PCWEAPONKEY_Count] = {9, 1, 0, 2, 3, 4, 5, 8, 7, 6};
  for (INT Key = 0; Key < PCWEAPONKEY_Count; ++Key) {
    EXPECT_EQ(GetWeaponSlotForNumberKey(Key), Slots[Key]);
    EXPECT_EQ(GetNumberKeyForWeaponSlot(Slots[Key]), Key);
  }
  EXPECT_EQ(GetWeaponSlotForNumberKey(-1), -1);
  EXPECT_EQ(GetWeaponSlotForNumberKey(10), -1);
  EXPECT_EQ(GetNumberKeyForWeaponSlot(-1), -1);
  EXPECT_EQ(GetNumberKeyForWeaponSlot(10), -1);
}

// The weapon keys over a selector of n slots, each holding an item the inventory has or not.
class PCWeaponKeysTest : public FPCInputTest {
protected:
  void SetUp() override {
    FPCInputTest::SetUp();
    MakeInput();
    if (!UObject::IsNativePackageRegistered(TEXT("PCKeyBindingsTests"))) {
      UObject::StaticRegisterNativePackage(TEXT("PCKeyBindingsTests"), [](FNativePackageContents& P) { P.Class<UPCKeysTestSelector>(); });
    }
    Selector = ConstructObject<UPCKeysTestSelector>();
    Selector->AddToRoot();
  }
  void TearDown() override {
    Selector->RemoveFromRoot();
    FPCInputTest::TearDown();
  }
  // Slots 0..n-1; those listed hold an item the inventory has.
  void MakeSlots(INT _Count, std::initializer_list<INT> _Selectable) {
    Selector->Slots = _Count;
    Selector->Selectable.Empty();
    for (INT Slot : _Selectable) Selector->Selectable.AddItem(Slot);
  }
  INT After(const TCHAR* _Key, INT _Current) {
    Selector->Current = _Current;
    Press(_Key);
    Input->HandleWeaponSelectionKeys(Selector);
    Release(_Key);
    EndFrame();
    return Selector->Current;
  }
  UPCKeysTestSelector* Selector = nullptr;
};

TEST_F(PCWeaponKeysTest, NextAndPreviousStepThroughTheSelectableSlotsInKeyOrder) {
  struct FCase {
    INT Slots;
    std::initializer_list<INT> Selectable;
    const TCHAR* Key;
    INT Current;
    INT Expected;
  } const Cases[] = {
      // From "Weapon10" (slot 6) the next position is 0, slot 9.
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, TEXT("MouseScrollUp"), 6, 9},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, TEXT("MouseScrollDown"), 9, 6},
      // Unselectable slots are stepped over.
      {10, {2, 9}, TEXT("MouseScrollUp"), 9, 2},
      // A current slot outside the order starts before position 0 or at position n - 1.
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, TEXT("MouseScrollUp"), -1, 9},
      {10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, TEXT("MouseScrollDown"), -1, 6},
      {3, {0, 1, 2}, TEXT("MouseScrollDown"), -1, 0},
      // Fewer slots than keys: only the first n positions (slots 9, 1 and 0, of which 9 does not
      // exist).
      {3, {0, 1, 2}, TEXT("MouseScrollUp"), 0, 1},
      {3, {0, 1, 2}, TEXT("MouseScrollUp"), 1, 0},
      // Nothing selectable: nothing changes after n tries; no slots: nothing happens.
      {10, {}, TEXT("MouseScrollUp"), 4, 4},
      {0, {}, TEXT("MouseScrollUp"), 4, 4},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Slots) + " slots, " + std::string(Case.Key) + " from " +
                 std::to_string(Case.Current));
    MakeSlots(Case.Slots, Case.Selectable);
    EXPECT_EQ(After(Case.Key, Case.Current), Case.Expected);
  }
}

TEST_F(PCWeaponKeysTest, ANumberKeySelectsItsSlotWhenSelectable) {
  MakeSlots(10, {0, 9});
  EXPECT_EQ(After(TEXT("Three"), 4), 0) << "Weapon3 is slot 0";
  EXPECT_EQ(After(TEXT("One"), 4), 9);
  EXPECT_EQ(After(TEXT("Two"), 4), 4) << "slot 1 holds nothing the inventory has";
  // The wheel wins over the number keys.
  Selector->Current = 9;
  Press(TEXT("One"));
  Press(TEXT("MouseScrollUp"));
  Input->HandleWeaponSelectionKeys(Selector);
  EXPECT_EQ(Selector->Current, 0);
}

TEST_F(PCWeaponKeysTest, TheSelectorsTickReadsTheKeysUnlessQuickSavesAreBlocked) {
  MakeSlots(10, {0, 9});
  Selector->Current = 4;
  Press(TEXT("Three"));
  // Without a local player quick saves are blocked, and so are the weapon keys.
  Selector->Tick(1.f / 60.f);
  EXPECT_EQ(Selector->Current, 4);
}

}  // namespace
