// The weapon selector's machine ("Weapon Selector HSM"): the idle state waits for the player to
// open the weapons menu or a quick-select menu; a menu state slows time, mutes gameplay input and
// highlights the slot the right stick points at; closing applies the choice and keeps the camera
// still until the stick lets go.
#pragma once

#include "GameStateMachineBase.h"
#include "GloamWeaponSelectorComponent.h"
#include "UnArray.h"
#include "UnName.h"

class AGloamPawn_Hero;
class AGloamPlayerController;
class UGloamActionMapManager;
class UGloamInventoryItemSettings;
class UGloamUIWeaponSelector;
class UGloamWeaponSelectorComponent;

inline constexpr const TCHAR* WEAPONSELECTOR_ContextName = TEXT("WeaponSelectorHSMContext");
inline constexpr const TCHAR* WEAPONSELECTOR_StateMachineName = TEXT("Weapon Selector HSM");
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

// An inventory count of a watched item changed (name, old count, new count, the change's flag).
class FGloamItemCountChangedEvent : public TGameStateEvent<FGloamItemCountChangedEvent> {
public:
  FGloamItemCountChangedEvent(FName _Item, INT _OldCount, INT _NewCount, UBOOL _bFlag)
      : mItem(_Item), mOldCount(_OldCount), mNewCount(_NewCount), mbFlag(_bFlag) {}
  FName mItem;
  INT mOldCount;
  INT mNewCount;
  UBOOL mbFlag;
};

// What the selector's states share; one per hero, made with the selector's machine.
struct FGloamWeaponSelectorContext {
  FName Name;
  AGloamPlayerController* Controller = nullptr;
  UGloamWeaponSelectorComponent* Selector = nullptr;
  // The tool list's entry of the current tool, the breakable entry, or none.
  const FGloamWeaponSelectorEntry* mCurrentEntry = nullptr;
  // The generic breakable ("Consumables_Breakable_Generic"); its smart object is the breakable
  // the hero carries (none at start).
  FGloamWeaponSelectorEntry mBreakableEntry;
  // The slot last chosen, and the slots of the two quick-select actions; -1 for none.
  INT mSelectedSlot = -1;
  INT mQuickSelect01Slot = -1;
  INT mQuickSelect02Slot = -1;
  // The last right-stick angle a menu state saw (radians), and the magnitude that selects.
  FLOAT StickAngle = 0.f;
  FLOAT StickThreshold = 0.5f;
  // A state asked for from outside the machine; the root takes it on its next choice.
  FGameStateFactory mRequestedState = nullptr;

  // The quick-select slots from the settings' defaults (the second is 8 under custom hardest
  // switch 3), told to the widget; the breakable entry's item from the game's item database.
  FGloamWeaponSelectorContext(AGloamPlayerController* _Controller, UGloamWeaponSelectorComponent* _Selector);
  static const void* StaticContextType();
  const void* GetContextType() const { return StaticContextType(); }

  // An invalid name clears the current entry; the breakable entry's item name selects it; else the
  // last tool-list entry of that name, the current entry staying as it was when none has it.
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
