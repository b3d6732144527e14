// The weapon selector's machine ("WeaponSelector HSM"): the idle state waits for the player to
// open the weapons menu or a quick-select menu; a menu state slows time, mutes gameplay input and
// highlights the slot the right stick points at; closing applies the choice and keeps the camera
// still until the stick lets go.
#pragma once

#include "GameStateMachineBase.h"
#include "UnArray.h"
#include "UnName.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloamActionMapManager;
class UGloamInventoryItemSettings;
class UGloamUIWeaponSelector;
class UGloamWeaponSelectorComponent;
struct FGloamUIHiddenComponent;

inline constexpr const TCHAR* WEAPONSELECTOR_ContextName = TEXT("WeaponSelectorHSMContext");
inline constexpr const TCHAR* WEAPONSELECTOR_StateMachineName = TEXT("WeaponSelector HSM");
// The level the menus lock gameplay input at, and the camera while the menu closes.
inline constexpr BYTE WEAPONSELECTOR_LockLevel = 7;
// The audio game-mode state while a menu is open.
inline constexpr INT WEAPONSELECTOR_AudioGameModeState = 4;

// Names the machine's states collect (a name-list message).
class FGloamNameListEvent : public TGameStateEvent<FGloamNameListEvent> {
public:
  explicit FGloamNameListEvent(const TArray<FName>& _Names) : mNames(_Names) {}
  TArray<FName> mNames;
};

// An entry of the selector: its item.
struct FGloamWeaponSelectorEntry {
  UGloamInventoryItemSettings* Item = nullptr;
  // The item's name; "<uninitialized>" for an item without a valid name.
  FName GetItemName() const;
};

// What the selector's states share; one per hero.
struct FGloamWeaponSelectorContext {
  enum : INT { ENTRY_None = -1, ENTRY_Default = -2 };

  FName Name;
  AGloamPlayerController* Controller = nullptr;
  UGloamWeaponSelectorComponent* Selector = nullptr;
  // Item indices of the quick-select slots (-1: none).
  INT QuickSelectSlot1 = -1;
  INT QuickSelectSlot2 = -1;
  // The entry selected: an index into the selector's items, ENTRY_Default or ENTRY_None.
  INT SelectedEntry = ENTRY_None;
  FGloamWeaponSelectorEntry DefaultEntry;
  // The last right-stick angle a menu state saw (radians), and the magnitude that selects.
  FLOAT StickAngle = 0.f;
  FLOAT StickThreshold = 0.5f;

  // The quick-select slots from the selector's saved choice (a choice outside its items is none;
  // the second is 8 under the fixed quick-select option), shown on the HUD; the default entry from
  // the game's item database.
  FGloamWeaponSelectorContext(AGloamPlayerController* _Controller, UGloamWeaponSelectorComponent* _Selector);
  static const void* StaticContextType();
  const void* GetContextType() const { return StaticContextType(); }

  // An invalid name clears the selection; the default entry's item name selects it; else the last
  // item of that name, the selection staying as it was when none has it.
  void SelectEntryByName(FName _Name);
  AGloamPawn_Hero* GetHero() const;
  UGloamActionMapManager* GetActionMaps() const;
  UGloamUIWeaponSelector* GetHUD() const;
  // The right stick (analog stick 1) of the action maps' input device; FALSE without one.
  UBOOL ReadRightStick(FLOAT& _OutMagnitude, FLOAT& _OutAngle) const;
  // The hero may not open the menus now (and the 3C settings do not allow them anyway).
  UBOOL AreMenusBlocked() const;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const;
};

// The slot a stick angle points at among _ItemCount slots around the circle: the angle is taken
// into [0, 2pi) first; -1 when there is no slot.
INT GetWeaponSelectorSlotForAngle(INT _ItemCount, FLOAT _Angle);

// What every state of the machine has: the context, a pending transition and the collected names.
class FGloamWeaponSelectorState : public FGameState {
public:
  FGloamWeaponSelectorState(FGameStateMachine& _Machine, QWORD _Context);
  void OnEnter() override;
  // Input actions go to OnInputEvent; name lists are collected.
  INT HandleEvent(const FGameStateEvent& _Event) override;
  void CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) override;
  virtual INT OnInputEvent(FName /*_Event*/) { return 0; }
  // The transition a state takes by itself when none is pending.
  virtual void GetAutomaticTransition(FGameStateTransition& /*_Out*/) {}
  void AppendDebugLines(TArray<FString>& _Lines) const override;
  virtual const TCHAR* GetDebugName() const = 0;

  FGloamWeaponSelectorContext* mContext;
  FGameStateTransition mPendingTransition;
  TArray<FName> mCollectedNames;
  UGloamActionMapManager* mActionMaps = nullptr;

protected:
  void RequestTransition(FGameStateFactory _Factory);
};

class FWeaponSelectorRootState : public FGloamWeaponSelectorState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGloamWeaponSelectorState::FGloamWeaponSelectorState;
  // The root takes no input.
  INT HandleEvent(const FGameStateEvent&) override { return 0; }
  void GetAutomaticTransition(FGameStateTransition& _Out) override;
  const TCHAR* GetDebugName() const override { return TEXT("WeaponSelectorRootState"); }
  INT CurrentChildType = 0;
};

class FWeaponSelectorIdleState : public FGloamWeaponSelectorState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGloamWeaponSelectorState::FGloamWeaponSelectorState;
  INT OnInputEvent(FName _Event) override;
  const TCHAR* GetDebugName() const override { return TEXT("WeaponSelectorIdleState"); }
};

// The open menus' shared part.
class FWeaponSelectorMenuState : public FGloamWeaponSelectorState {
public:
  using FGloamWeaponSelectorState::FGloamWeaponSelectorState;
  ~FWeaponSelectorMenuState() override;
  void OnEnter() override;
  void OnExit() override;
  // The stick's highlight.
  void Update(FLOAT _DeltaTime) override;
  INT OnInputEvent(FName _Event) override;
  void GetAutomaticTransition(FGameStateTransition& _Out) override;
  void AddReferencedObjects(TArray<UObject*>& _Objects) const override;

  UGloamUIWeaponSelector* mHUD = nullptr;
  INT HighlightedIndex = -1;
  FName CloseEvent;

protected:
  // The HUD mode and close event of the menu.
  virtual INT GetMenuMode() const = 0;
  virtual FName GetCloseEvent() const = 0;
  // Before and after the shared exit.
  virtual void OnExitFirst() {}
  virtual void OnExitLast() {}

private:
  TArray<FGloamUIHiddenComponent>* mHiddenComponents = nullptr;
};

class FWeaponsMenuState : public FWeaponSelectorMenuState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FWeaponSelectorMenuState::FWeaponSelectorMenuState;
  const TCHAR* GetDebugName() const override { return TEXT("WeaponsMenuState"); }

protected:
  INT GetMenuMode() const override { return 0; }
  FName GetCloseEvent() const override;
  // The highlighted item is equipped.
  void OnExitLast() override;
};

class FQuickSelect1State : public FWeaponSelectorMenuState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FWeaponSelectorMenuState::FWeaponSelectorMenuState;
  const TCHAR* GetDebugName() const override { return TEXT("QuickSelect1State"); }

protected:
  INT GetMenuMode() const override { return 1; }
  FName GetCloseEvent() const override;
  // The HUD's highlight becomes the slot's item (nothing highlighted: the slot keeps its own).
  void OnExitFirst() override;
};

class FQuickSelect2State : public FWeaponSelectorMenuState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FWeaponSelectorMenuState::FWeaponSelectorMenuState;
  const TCHAR* GetDebugName() const override { return TEXT("QuickSelect2State"); }

protected:
  INT GetMenuMode() const override { return 2; }
  FName GetCloseEvent() const override;
  void OnExitFirst() override;
};

// After a menu: the camera stays locked until the stick lets go, turns away or half a second
// passes.
class FWeaponSelectorClosingState : public FGloamWeaponSelectorState {
  DECLARE_GAME_STATE_TYPE_ID()

public:
  using FGloamWeaponSelectorState::FGloamWeaponSelectorState;
  void OnEnter() override;
  void OnExit() override;
  void Update(FLOAT _DeltaTime) override;
  void GetAutomaticTransition(FGameStateTransition& _Out) override;
  INT OnInputEvent(FName _Event) override;
  const TCHAR* GetDebugName() const override { return TEXT("WeaponSelectorClosingState"); }

  FLOAT Elapsed = 0.f;
  INT bDone = 0;
};
