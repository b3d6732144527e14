// The PC's keyboard-and-mouse input: what the keyboard and the mouse add to every input name the
// input manager evaluates ("Move_KB_Forward", "Camera_Yaw", "Interact", ...). One object per
// process, made and owned by the input manager, holds the player's key bindings (two keys per game
// action, stored in the registry's "Input" sub-key), the table from input names to actions or
// fixed keys with the key state each needs, the cursor mode that screens and interactions set, the
// virtual stick and the mouse-driven map and UI views, and answers the prompt texts of keys.
#pragma once

#include "CoreTypes.h"
#include "PCKeyBindings.h"
#include "UnMap.h"
#include "UnMath.h"
#include "UnName.h"
#include "UnString.h"

class UGloamInputManager;
class UGloamMapViewer;
class UGloamUIMenuScreen;
class UGloamWeaponSelectorComponent;

// The stored bindings are loaded only when they were saved under this version; any other version
// (or none) resets them to the defaults once.
inline constexpr DWORD PCINPUT_Version = 11;
// Hundredths: 1000 is a sensitivity of 10.
inline constexpr DWORD PCINPUT_DefaultMouseSensitivity = 1000;

// What the cursor does (SetCursorMode); screens set theirs when they open and 0 when they close.
enum EPCCursorMode : INT {
  PCCURSOR_Ordinary = 0,     // mouse look
  PCCURSOR_VirtualStick = 1, // lockpicking-type interactions: a stick around the window centre
  PCCURSOR_Menu = 3,         // interaction menus
  PCCURSOR_Map = 4,          // the journal's map
  PCCURSOR_MeshView = 5,     // UI screens with a turnable view
};

// How an input name is answered: by a game action's two bindings or by one fixed key, in the key
// state (EControllerState) that makes it active.
struct FPCInputNameEntry {
  BYTE mbBoundToAction = 0;
  INT mActionIndex = 0;
  BYTE mKeyCode = PCKEY_None;
  INT mStateKind = 0;
};

class FPCKeyboardMouseInput {
public:
  // Reads (or writes the default of) the mouse sensitivity, loads the bindings when they were saved
  // under PCINPUT_Version or else resets, saves and stamps them, and fills the input-name table.
  explicit FPCKeyboardMouseInput(UGloamInputManager* _Owner);
  FPCKeyboardMouseInput(const FPCKeyboardMouseInput&) = delete;
  FPCKeyboardMouseInput& operator=(const FPCKeyboardMouseInput&) = delete;

  UGloamInputManager* GetOwner() const { return mOwner; }

  // -- Key bindings -----------------------------------------------------------------------------
  // Every binding empty, then the defaults of the current keyboard layout.
  void ResetKeyBindingsToDefaults();
  // The defaults, then every stored "<Action>_<slot>" value of the "Input" sub-key in their place;
  // a stored value that is no key code keeps the default (and is logged).
  void LoadKeyBindings();
  // Writes all 70 bindings, slot 0 before slot 1 of each action; a failed write is ignored.
  void SaveKeyBindings();
  // Neither saves. Both ignore (and log) an action, slot or key outside the tables.
  void ClearKeyBinding(INT _Action, INT _Slot);
  void SetKeyBinding(INT _Action, INT _Slot, INT _Key);
  // PCKEY_None outside the tables.
  INT GetKeyBinding(INT _Action, INT _Slot) const;
  // The weapon selector's keys: a number key selects its slot, "NextWeapon" and "PreviousWeapon"
  // step through the selectable slots.
  void HandleWeaponSelectionKeys(UGloamWeaponSelectorComponent* _Selector);

  // -- Input names ------------------------------------------------------------------------------
  // Adds or replaces the name's entry.
  void AddActionInputName(FName _Name, INT _Action, INT _StateKind);
  void AddKeyInputName(FName _Name, INT _Key, INT _StateKind);
  const FPCInputNameEntry* FindInputName(FName _Name) const { return mInputNames.Find(_Name); }
  INT GetNumInputNames() const { return mInputNames.Num(); }
  void DestroyInputNameTable() { mInputNames.Empty(); }

  // Whether either binding of the action is in the state (an empty binding never is).
  UBOOL IsActionDown(INT _Action) const;
  UBOOL IsActionPressed(INT _Action) const;
  // The ShortHold state: held past the input's hold time.
  UBOOL IsActionHeldLong(INT _Action) const;
  UBOOL IsActionReleased(INT _Action) const;
  // The Tap state: released after a hold no longer than the input's hold time.
  UBOOL IsActionReleasedAfterHold(INT _Action) const;

  // Adds the keyboard-and-mouse share of the name to _Value (or scales it, for a blocker) in the
  // current cursor mode; returns whether the name was handled.
  UBOOL GetInputValue(FLOAT& _Value, FName _Name) const;
  // The action maps' call: the keyboard and mouse have their say on an action's analog value.
  UBOOL OverrideAnalogValue(FLOAT& _Value, const FName& _Action) const { return GetInputValue(_Value, _Action); }

  // -- Cursor modes, quick saves and mouse-driven views ------------------------------------------
  // Stores the mode; entering the virtual stick centres the cursor in the game window.
  void SetCursorMode(INT _Mode);
  INT GetCursorMode() const { return mCursorMode; }
  // Once per frame, after the action maps: the quick-save and quick-load keys, then the stick.
  void UpdateFrame(FLOAT _DeltaSeconds);
  FVector2D GetStickOutput() const { return mStickOutput; }
  FVector2D GetStickCentre() const { return mStickCentre; }
  // The journal map's mouse: drag with the left button, turn with the right, zoom with the wheel.
  // Returns the decayed zoom speed.
  FLOAT UpdateMapViewMouse(UGloamMapViewer* _MapView, FLOAT _DeltaSeconds);
  // The map screen seeds both from its view when it opens.
  void SetMapDragPosition(const FVector2D& _Position) { mMapDragPosition = _Position; }
  void SetMapRotation(FLOAT _Rotation) { mMapRotation = _Rotation; }
  // The drag of a UI screen's turnable view.
  void UpdateDragRate(UGloamUIMenuScreen* _Screen, FLOAT _DeltaSeconds);
  FVector2D GetDragRate() const { return mDragRate; }
  UBOOL IsDragging() const { return mbDragging; }
  // Resets the input state of every bound key (the player controller's input flush).
  void FlushBoundKeys();

  // -- Prompt texts -----------------------------------------------------------------------------
  // The key text of the name, with its state ("[%s]") when asked.
  FString GetInputPromptText(FName _Name, UBOOL _bWithState) const;
  // The primary key's name, or the secondary's when the primary is empty.
  FString GetActionKeyText(INT _Action) const;
  // The key text of an input name for the action maps: option 0 without the state, 1 with it.
  void GetActionKeyText(FString& _OutText, FName _Name, INT _Option) const {
    _OutText = GetInputPromptText(_Name, _Option != 0);
  }
  FString GetBindingText(INT _Action, INT _Slot) const;

  // What the map handler answers ("Map_SelectIconUnderCursor", "Map_CursorX", ...).
  UBOOL GetMapClick() const { return mbMapClick; }
  FVector2D GetMapClickTarget() const { return mMapClickTarget; }
  FVector2D GetMapDragPosition() const { return mMapDragPosition; }
  FLOAT GetMapRotation() const { return mMapRotation; }
  FLOAT GetMapZoomOutput() const { return mMapZoomOutput; }

private:
  UBOOL IsKeyInState(INT _Key, INT _StateKind) const;
  UBOOL IsActionInState(INT _Action, INT _StateKind) const;
  // The entry's own effect on the value; FALSE for a kind outside the table (nothing changes).
  void ApplyEntry(FLOAT& _Value, const FPCInputNameEntry& _Entry) const;
  UBOOL ApplySingleButtonRule(FLOAT& _Value, const FPCInputNameEntry& _Entry) const;
  UBOOL GetMouseLookValue(FLOAT& _Value, FName _Name) const;
  UBOOL GetStickValue(FLOAT& _Value, FName _Name) const;
  UBOOL GetMenuValue(FLOAT& _Value, FName _Name) const;
  UBOOL GetMapValue(FLOAT& _Value, FName _Name) const;
  UBOOL GetMeshViewValue(FLOAT& _Value, FName _Name) const;
  void AddDefaultInputNames();
  void UpdateQuickSaveKeys();
  void UpdateVirtualStick();

  UGloamInputManager* mOwner = nullptr;
  INT mKeyBindings[PCACTION_Count][2] = {};
  TMap<FName, FPCInputNameEntry> mInputNames;

  INT mCursorMode = PCCURSOR_Ordinary;
  FVector2D mStickCentre = FVector2D(0.f, 0.f);
  FVector2D mStickOutput = FVector2D(0.f, 0.f);
  UBOOL mbMapClick = FALSE;
  FVector2D mMapClickTarget = FVector2D(0.f, 0.f);
  FVector2D mMapDragPosition = FVector2D(0.f, 0.f);
  FLOAT mMapRotation = 0.f;
  FLOAT mMapZoomOutput = 0.f;
  FVector2D mMapLastCursor = FVector2D(0.f, 0.f);
  FLOAT mMapRotationAtPress = 0.f;
  FLOAT mMapPressAngle = 0.f;
  FLOAT mMapZoomSpeed = 0.f;
  FVector2D mDragLastCursor = FVector2D(0.f, 0.f);
  FVector2D mDragRate = FVector2D(0.f, 0.f);
  UBOOL mbDragging = FALSE;
};

// The process's object, which the input manager makes at its initialisation; null before.
FPCKeyboardMouseInput* GetPCKeyboardMouseInput();

// The mouse sensitivity, for the PC settings screens: the stored hundredths as a float (0 when it
// cannot be read). The writers return whether the registry took the value.
FLOAT GetMouseSensitivity();
bool SetMouseSensitivity(FLOAT _Sensitivity);
bool ResetMouseSensitivity();

// Whether quick save and quick load must not run now: no local player, a menu, a video or a UI
// state other than gameplay, or a smart-object interaction other than a mine's or a simple
// breakable's. The weapon selector asks it too.
UBOOL IsQuickSaveLoadBlocked();

// The single-button running-jump mode (level scripts turn it on and off): Jump and MoveFaster then
// stand for each other in the input names bound to either.
void SetPCSingleButtonRunningJump(UBOOL _bOn);
UBOOL IsPCSingleButtonRunningJump();
