// The keyboard-and-mouse input object: its creation, the input-name table, the key-state queries of
// the actions, the values of input names in each cursor mode, and the mouse sensitivity.
#include "PCKeyboardMouseInput.h"

#include "GloamControllerInput.h"
#include "GloamInputManager.h"
#include "PlatformManager.h"
#include "PortRegistry.h"
#include "UnCoreGlobals.h"
#include "WindowDriverFlags.h"

namespace {

// The registry holds the sensitivity as a whole number of hundredths, under the same
// PortRegistryInput as the key bindings; the binding values are named by action and slot.
const ANSICHAR* const MouseSensitivityValue = "mouseSensitivity";
// The constructor compares this value with PCINPUT_Version. Changing that constant therefore makes
// the next start replace every saved binding with its default.
const ANSICHAR* const InputVersionValue = "InputVersion";

// The mouse is ignored on frames longer than this (a hitch would turn the view by its whole
// movement at once).
constexpr DOUBLE MouseLookLongFrame = 0.5;

// Shared by every FPCKeyboardMouseInput, since it is no member. It is not written to the registry,
// so each run starts with it off.
UBOOL GSingleButtonRunningJump = FALSE;

// The sensitivity: hundredths in the registry; 0 when it cannot be read.
FLOAT ReadMouseSensitivity() {
  // Read from the registry on each call, so a value stored by SetMouseSensitivity counts from the
  // next query on. A stored 150 gives 1.5; a failed read gives 0, which stops all mouse movement
  // in the look and menu modes.
  DWORD Stored = 0;
  return RegReadDword(MouseSensitivityValue, PortRegistryInput, Stored) ? (FLOAT)Stored / 100.f : 0.f;
}

// Fetched anew for each camera query, so a change in the profile needs no notice here. The
// platform manager must exist by then, as its pointer is used unchecked.
BYTE ProfileInvertFlags() { return UPlatformManager::Get()->GetProfileSettingsData().GetInvertFlags(); }

// The input names of a game action with the state they need, and those of fixed keys.
constexpr INT MaxNamesPerEntry = 9;

// One row ties an action and one key state to the names that ask for it; an action that needs
// several states has several rows. Places without a name are null, and the row for Jump held down
// fills all nine, so another name there needs a larger MaxNamesPerEntry.
struct FActionNames {
  INT Action;
  // A CONTROLLERSTATE_ value. It chooses both the question put to the input manager and what
  // ApplyEntry does with the answer.
  INT StateKind;
  const TCHAR* Names[MaxNamesPerEntry];
};

// clang-format off
const FActionNames ActionInputNames[] = {
  {PCACTION_MoveForward, CONTROLLERSTATE_Pressed, {TEXT("Move_KB_Forward"), TEXT("MedallionSelectUp"), TEXT("StudySelectUp")}},
  {PCACTION_MoveBackward, CONTROLLERSTATE_Pressed, {TEXT("Move_KB_Backward"), TEXT("MedallionSelectDown"), TEXT("StudySelectDown")}},
  {PCACTION_MoveLeft, CONTROLLERSTATE_Pressed, {TEXT("Move_KB_Left"), TEXT("MedallionSelectLeft"), TEXT("StudySelectLeft")}},
  {PCACTION_MoveRight, CONTROLLERSTATE_Pressed, {TEXT("Move_KB_Right"), TEXT("MedallionSelectRight"), TEXT("StudySelectRight")}},
  {PCACTION_MoveFaster, CONTROLLERSTATE_JustPressed, {TEXT("Rush_Enter")}},
  {PCACTION_MoveFaster, CONTROLLERSTATE_Pressed, {TEXT("Rush_Hold"), TEXT("HidingSpotRushOut")}},
  {PCACTION_MoveFaster, CONTROLLERSTATE_Released, {TEXT("Rush_Exit")}},
  {PCACTION_MoveSlower, CONTROLLERSTATE_Pressed, {TEXT("Move_KB_Slow")}},
  {PCACTION_Jump, CONTROLLERSTATE_Pressed, {TEXT("GapJump"), TEXT("Ladder"), TEXT("CrossOver"), TEXT("VN_GroundEntry"),
      TEXT("VN_Exit"), TEXT("VN_LedgeHop"), TEXT("VN_JumpEntry"), TEXT("Rope_Enter"), TEXT("Rope_Exit")}},
  {PCACTION_Jump, CONTROLLERSTATE_Tap, {TEXT("Dash")}},
  {PCACTION_Crouch, CONTROLLERSTATE_JustPressed, {TEXT("Crouch_Enter"), TEXT("Crouch_Exit")}},
  {PCACTION_Interact, CONTROLLERSTATE_JustReleased, {TEXT("Interact"), TEXT("InteractNegativeFeedback")}},
  {PCACTION_Interact, CONTROLLERSTATE_ShortHold, {TEXT("InteractShortHold"), TEXT("DragNpc")}},
  {PCACTION_Interact, CONTROLLERSTATE_Pressed, {TEXT("Interact_Hold"), TEXT("PickpocketHold"), TEXT("VN_Rappel"),
      TEXT("AnalogToolPosition"), TEXT("InteractRightTrigger")}},
  {PCACTION_Interact, CONTROLLERSTATE_JustPressed, {TEXT("SqueezeThroughButton"), TEXT("CornerLock_Enter"),
      TEXT("CornerLock_Switch"), TEXT("InteractPullSwitch"), TEXT("MedallionTryCombination"), TEXT("ThrowNpc")}},
  {PCACTION_Interact, CONTROLLERSTATE_Released, {TEXT("VN_Rappel_Stop")}},
  {PCACTION_Focus, CONTROLLERSTATE_JustPressed, {TEXT("ToggleFocusMode")}},
  {PCACTION_Bow, CONTROLLERSTATE_JustPressed, {TEXT("Bow_Enter"), TEXT("InteractThrowEnter")}},
  {PCACTION_Bow, CONTROLLERSTATE_Pressed, {TEXT("Bow_Hold"), TEXT("Bow_AnalogString"), TEXT("InteractThrowReady"),
      TEXT("InteractThrowAnalog")}},
  {PCACTION_Bow, CONTROLLERSTATE_Released, {TEXT("InteractThrowRelease")}},
  {PCACTION_Bow, CONTROLLERSTATE_JustReleased, {TEXT("InteractThrow")}},
  {PCACTION_Melee, CONTROLLERSTATE_JustPressed, {TEXT("MeleeAttackCombo"), TEXT("SelectFocusPoint")}},
  {PCACTION_Dodge, CONTROLLERSTATE_JustPressed, {TEXT("MeleeBlock_Enter"), TEXT("Dodge")}},
  {PCACTION_TakeDown, CONTROLLERSTATE_Tap, {TEXT("TakedownRequested")}},
  {PCACTION_TakeDown, CONTROLLERSTATE_ShortHold, {TEXT("TakedownToDrag")}},
  {PCACTION_TakeDown, CONTROLLERSTATE_Pressed, {TEXT("TakedownOnTimer")}},
  {PCACTION_CancelAction, CONTROLLERSTATE_JustPressed, {TEXT("Cancel"), TEXT("InteractThrowCancel")}},
  {PCACTION_Look, CONTROLLERSTATE_JustPressed, {TEXT("ToggleZoom"), TEXT("FocusOnPOI")}},
  {PCACTION_Look, CONTROLLERSTATE_Pressed, {TEXT("FocusOnPOI_Held")}},
  {PCACTION_MoveDown, CONTROLLERSTATE_JustPressed, {TEXT("JumpDown"), TEXT("VN_RoofEntry"), TEXT("VN_Detach")}},
  {PCACTION_MoveDown, CONTROLLERSTATE_Pressed, {TEXT("Rope_Slide")}},
  {PCACTION_Map, CONTROLLERSTATE_JustPressed, {TEXT("MiniMap_Toggle")}},
  {PCACTION_Weapon1 + 0, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_1")}},
  {PCACTION_Weapon1 + 1, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_2")}},
  {PCACTION_Weapon1 + 2, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_3")}},
  {PCACTION_Weapon1 + 3, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_4")}},
  {PCACTION_Weapon1 + 4, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_5")}},
  {PCACTION_Weapon1 + 5, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_6")}},
  {PCACTION_Weapon1 + 6, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_7")}},
  {PCACTION_Weapon1 + 7, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_8")}},
  {PCACTION_Weapon1 + 8, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_9")}},
  {PCACTION_Weapon1 + 9, CONTROLLERSTATE_JustPressed, {TEXT("WeaponBar_10")}},
  {PCACTION_JournalMenu, CONTROLLERSTATE_JustPressed, {TEXT("JournalMenu_Open"), TEXT("JournalMenu_OpenOnly"),
      TEXT("Journal"), TEXT("JournalMenu_CloseOnly")}},
  {PCACTION_UseHealthPotion, CONTROLLERSTATE_JustPressed, {TEXT("ConsumeHealthPotion")}},
  {PCACTION_UseFocusPotion, CONTROLLERSTATE_JustPressed, {TEXT("ConsumeFocusPotion")}},
};

// Same layout as FActionNames, but with a key code in place of an action: these names stay on
// their key whatever the player rebinds.
struct FKeyNames {
  INT Key;
  INT StateKind;
  const TCHAR* Names[MaxNamesPerEntry];
};

const FKeyNames KeyInputNames[] = {
  {PCKEY_Escape, CONTROLLERSTATE_JustPressed, {TEXT("GameMenu_Open"), TEXT("Menu_Back"), TEXT("PauseCinematic"),
      TEXT("Journal_ExitJournal"), TEXT("PopUpSystem_Cancel")}},
  {PCKEY_Enter, CONTROLLERSTATE_JustPressed, {TEXT("Continue"), TEXT("Menu_Continue"), TEXT("Menu_Confirm")}},
  {PCKEY_Space, CONTROLLERSTATE_Pressed, {TEXT("SkipCinematic")}},
  {PCKEY_Space, CONTROLLERSTATE_JustPressed, {TEXT("CreditsMenu_Skip")}},
  {PCKEY_Left, CONTROLLERSTATE_JustPressed, {TEXT("StationMenu_PrevPanel")}},
  {PCKEY_Right, CONTROLLERSTATE_JustPressed, {TEXT("StationMenu_NextPanel")}},
  {PCKEY_Up, CONTROLLERSTATE_JustPressed, {TEXT("CreditsMenu_SpeedDown")}},
  {PCKEY_Down, CONTROLLERSTATE_JustPressed, {TEXT("CreditsMenu_SpeedUp")}},
};
// clang-format on

}  // namespace

// -- Creation -------------------------------------------------------------------------------------

FPCKeyboardMouseInput::FPCKeyboardMouseInput(UGloamInputManager* _Owner) : mOwner(_Owner) {
  // PCKEY_None in a slot means unbound, and IsActionInState skips it. Both branches below then
  // fill the whole table by way of ResetKeyBindingsToDefaults.
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    mKeyBindings[Action][0] = PCKEY_None;
    mKeyBindings[Action][1] = PCKEY_None;
  }
  DWORD Sensitivity = 0;
  RegReadDwordOrDefault(MouseSensitivityValue, PortRegistryInput, Sensitivity, PCINPUT_DefaultMouseSensitivity);
  DWORD Version = 0;
  if (!RegReadDword(InputVersionValue, PortRegistryInput, Version)) Version = 0;
  // Saved bindings are used only if they were stored under the current version. A version that
  // cannot be read counts as 0, and any mismatch puts the defaults both in memory and in the
  // registry.
  if (Version == PCINPUT_Version) {
    LoadKeyBindings();
  } else {
    ResetKeyBindingsToDefaults();
    SaveKeyBindings();
    // Written after the bindings: if the run ends between the two, the old version is still there
    // and the next start resets again, instead of loading a half-written set.
    RegWriteDword(InputVersionValue, PortRegistryInput, PCINPUT_Version);
  }
  // The table refers to actions by index, not to the keys bound to them, so a later SetKeyBinding
  // needs no rebuild of it.
  AddDefaultInputNames();
}

void FPCKeyboardMouseInput::AddDefaultInputNames() {
  for (const FActionNames& Entry : ActionInputNames) {
    for (const TCHAR* Name : Entry.Names) {
      // The arrays are padded with null to nine places, and no name may be made from those.
      if (Name) AddActionInputName(FName(Name), Entry.Action, Entry.StateKind);
    }
  }
  for (const FKeyNames& Entry : KeyInputNames) {
    for (const TCHAR* Name : Entry.Names) {
      if (Name) AddKeyInputName(FName(Name), Entry.Key, Entry.StateKind);
    }
  }
}

// An invalid action is dropped without a warning. The name then stays out of the table, and
// GetInputValue reports it as unhandled unless a cursor mode answers it.
void FPCKeyboardMouseInput::AddActionInputName(FName _Name, INT _Action, INT _StateKind) {
  if (!IsPCInputAction(_Action)) return;
  FPCInputNameEntry Entry;
  Entry.mbBoundToAction = 1;
  Entry.mActionIndex = _Action;
  Entry.mStateKind = _StateKind;
  mInputNames.Set(_Name, Entry);
}

void FPCKeyboardMouseInput::AddKeyInputName(FName _Name, INT _Key, INT _StateKind) {
  if (!IsPCKeyCode(_Key)) return;
  FPCInputNameEntry Entry;
  Entry.mbBoundToAction = 0;
  // The cast loses nothing after the check above, because key codes end at PCKEY_None, which is
  // 140.
  Entry.mKeyCode = (BYTE)_Key;
  Entry.mStateKind = _StateKind;
  mInputNames.Set(_Name, Entry);
}

// -- Key states -----------------------------------------------------------------------------------

UBOOL FPCKeyboardMouseInput::IsKeyInState(INT _Key, INT _StateKind) const {
  // Without an owner there is nobody to ask, so every key counts as inactive.
  if (!mOwner || !IsPCKeyCode(_Key)) return FALSE;
  // A blocker is active while its key is down.
  const BYTE State = (BYTE)(_StateKind == CONTROLLERSTATE_Released ? CONTROLLERSTATE_Pressed : _StateKind);
  // For Released, TRUE thus means that the key is down, the reverse of what the state's name
  // suggests. ApplyEntry relies on this to clear the value while the key is held.
  return mOwner->IsKeyInState(State, _Key, INPUTDEVICE_KeyboardMouse, 0);
}

// The two slots are alternatives, and the answer is a single yes or no. With W and the Up arrow
// both held, Move_KB_Forward still gains 1, not 2.
UBOOL FPCKeyboardMouseInput::IsActionInState(INT _Action, INT _StateKind) const {
  if (!IsPCInputAction(_Action)) return FALSE;
  for (INT Slot = 0; Slot < 2; ++Slot) {
    const INT Key = mKeyBindings[_Action][Slot];
    if (Key != PCKEY_None && IsKeyInState(Key, _StateKind)) return TRUE;
  }
  return FALSE;
}

UBOOL FPCKeyboardMouseInput::IsActionDown(INT _Action) const {
  return IsActionInState(_Action, CONTROLLERSTATE_Pressed);
}
UBOOL FPCKeyboardMouseInput::IsActionPressed(INT _Action) const {
  return IsActionInState(_Action, CONTROLLERSTATE_JustPressed);
}
UBOOL FPCKeyboardMouseInput::IsActionHeldLong(INT _Action) const {
  return IsActionInState(_Action, CONTROLLERSTATE_ShortHold);
}
// Asks for JustReleased. Released would not do here, as IsKeyInState turns it into a test for a
// key that is down.
UBOOL FPCKeyboardMouseInput::IsActionReleased(INT _Action) const {
  return IsActionInState(_Action, CONTROLLERSTATE_JustReleased);
}
// The state asked for is Tap, the same one the table gives Dash and TakedownRequested.
UBOOL FPCKeyboardMouseInput::IsActionReleasedAfterHold(INT _Action) const {
  return IsActionInState(_Action, CONTROLLERSTATE_Tap);
}

// -- Values ---------------------------------------------------------------------------------------

UBOOL FPCKeyboardMouseInput::GetInputValue(FLOAT& _Value, FName _Name) const {
  // The cursor mode gets the first claim on a name and the input-name table is the fallback.
  // _Value goes both in and out: most paths add to what the caller passed, so several names can be
  // summed into one variable.
  UBOOL bHandled = FALSE;
  switch (mCursorMode) {
    case PCCURSOR_VirtualStick:
      bHandled = GetStickValue(_Value, _Name);
      break;
    case PCCURSOR_Menu:
      bHandled = GetMenuValue(_Value, _Name);
      break;
    case PCCURSOR_Map:
      bHandled = GetMapValue(_Value, _Name);
      break;
    case PCCURSOR_MeshView:
      bHandled = GetMeshViewValue(_Value, _Name);
      break;
    default:
      bHandled = GetMouseLookValue(_Value, _Name);
      break;
  }
  // A mode function that returns FALSE has left _Value alone, so the table starts from the
  // caller's value.
  if (!bHandled) {
    if (const FPCInputNameEntry* Entry = mInputNames.Find(_Name)) {
      // The single-button rule replaces the ordinary one when it returns TRUE; running both would
      // count the same press twice.
      if (!ApplySingleButtonRule(_Value, *Entry)) ApplyEntry(_Value, *Entry);
      // Set even if no key is active: the result tells whether the name is known, not whether it
      // is pressed.
      bHandled = TRUE;
    }
  }
  // Keys and mouse can add up past a stick's range in these modes. In a menu, MoveRight gives 1
  // and a mouse movement of 60 at sensitivity 1 gives 0.3; the sum 1.3 becomes 1. Camera movement
  // in the look mode must stay unclamped, as its values are often larger than 1.
  if (bHandled && (mCursorMode == PCCURSOR_VirtualStick || mCursorMode == PCCURSOR_Menu)) {
    _Value = Clamp(_Value, -1.f, 1.f);
  }
  return bHandled;
}

// An inactive entry leaves _Value as it was. An active one adds 1, except for the Released kind,
// which works as a blocker and wipes out what earlier names have added.
void FPCKeyboardMouseInput::ApplyEntry(FLOAT& _Value, const FPCInputNameEntry& _Entry) const {
  const UBOOL bActive = _Entry.mbBoundToAction ? IsActionInState(_Entry.mActionIndex, _Entry.mStateKind)
                                               : IsKeyInState(_Entry.mKeyCode, _Entry.mStateKind);
  switch (_Entry.mStateKind) {
    case CONTROLLERSTATE_Released:
      // While MoveFaster is held, Rush_Exit brings the value to 0; with the key up the value
      // passes through unchanged.
      if (bActive) _Value = 0.f;
      break;
    case CONTROLLERSTATE_JustPressed:
    case CONTROLLERSTATE_Pressed:
    case CONTROLLERSTATE_ShortHold:
    case CONTROLLERSTATE_JustReleased:
    case CONTROLLERSTATE_Tap:
      if (bActive) _Value += 1.f;
      break;
    default:
      // Another kind changes nothing, but the name is the table's.
      break;
  }
}

// With the mode on, Jump and MoveFaster act as one button for all names bound to either. The
// entry's own state kind no longer matters, apart from Released: Dash, normally a tap, adds 1 on
// every query while either action is down.
UBOOL FPCKeyboardMouseInput::ApplySingleButtonRule(FLOAT& _Value, const FPCInputNameEntry& _Entry) const {
  if (!GSingleButtonRunningJump || !_Entry.mbBoundToAction) return FALSE;
  if (_Entry.mActionIndex != PCACTION_Jump && _Entry.mActionIndex != PCACTION_MoveFaster) return FALSE;
  const UBOOL bJump = IsActionDown(PCACTION_Jump);
  const UBOOL bFaster = IsActionDown(PCACTION_MoveFaster);
  // A blocker needs both actions down before it clears the value; one alone leaves it unchanged.
  if (_Entry.mStateKind == CONTROLLERSTATE_Released) {
    if (bJump && bFaster) _Value = 0.f;
  } else if (bJump || bFaster) {
    _Value += 1.f;
  }
  // TRUE even when nothing was added, so that ApplyEntry does not judge the entry by its usual
  // state.
  return TRUE;
}

UBOOL FPCKeyboardMouseInput::GetMouseLookValue(FLOAT& _Value, FName _Name) const {
  static const FName CameraYaw(TEXT("Camera_Yaw")), CameraPitch(TEXT("Camera_Pitch"));
  static const FName StickX(TEXT("InteractLeftStickX")), StickY(TEXT("InteractLeftStickY"));
  // Tested first, so that other names cost neither a registry read nor a mouse query.
  if (_Name != CameraYaw && _Name != CameraPitch && _Name != StickX && _Name != StickY) return FALSE;
  const FLOAT Sensitivity = ReadMouseSensitivity();
  const FVector2D Mouse = mOwner ? mOwner->GetKeyAxis2D(PCKEY_MouseMovement, 0) : FVector2D(0.f, 0.f);
  // The name then goes on to the table, which by default has none of these four, so GetInputValue
  // returns FALSE with _Value unchanged. A frame of exactly 0.5 still counts.
  if (GUnclampedDeltaTime > MouseLookLongFrame) return FALSE;
  if (_Name == CameraYaw) {
    const FLOAT Delta = Mouse.X * Sensitivity;
    // A movement of 12 at sensitivity 1.5 adds 18, or -18 with the yaw inverted. The invert flags
    // apply to the camera names only, not to the stick names below.
    _Value += (ProfileInvertFlags() & PROFILE_InvertYaw) ? -Delta : Delta;
  } else if (_Name == CameraPitch) {
    const FLOAT Delta = Mouse.Y * Sensitivity;
    _Value += (ProfileInvertFlags() & PROFILE_InvertPitch) ? -Delta : Delta;
  } else if (_Name == StickX) {
    // A twentieth of the camera's scale: a movement of 40 at sensitivity 1 adds 2. Nothing clamps
    // it in this mode.
    _Value += Mouse.X * 0.05f * Sensitivity;
  } else {
    _Value += Mouse.Y * 0.05f * Sensitivity;
  }
  return TRUE;
}

UBOOL FPCKeyboardMouseInput::GetStickValue(FLOAT& _Value, FName _Name) const {
  static const FName PeekX(TEXT("InteractPeekX")), PeekY(TEXT("InteractPeekY"));
  static const FName StickX(TEXT("InteractLeftStickX")), StickY(TEXT("InteractLeftStickY"));
  if (_Name == PeekX) {
    // Two separate tests, not an else, so that opposite keys held together cancel out to 0.
    if (IsActionDown(PCACTION_MoveLeft)) _Value -= 1.f;
    if (IsActionDown(PCACTION_MoveRight)) _Value += 1.f;
  } else if (_Name == PeekY) {
    if (IsActionDown(PCACTION_MoveForward)) _Value += 1.f;
    if (IsActionDown(PCACTION_MoveBackward)) _Value -= 1.f;
  } else if (_Name == StickX) {
    // The stick position is only read here and does not depend on the sensitivity setting at this
    // point; GetInputValue clamps the sum afterwards.
    _Value += mStickOutput.X;
  } else if (_Name == StickY) {
    _Value += mStickOutput.Y;
  } else {
    return FALSE;
  }
  return TRUE;
}

UBOOL FPCKeyboardMouseInput::GetMenuValue(FLOAT& _Value, FName _Name) const {
  static const FName StickX(TEXT("InteractLeftStickX")), StickY(TEXT("InteractLeftStickY"));
  if (_Name != StickX && _Name != StickY) return FALSE;
  const FLOAT Sensitivity = ReadMouseSensitivity();
  const FVector2D Mouse = mOwner ? mOwner->GetKeyAxis2D(PCKEY_MouseMovement, 0) : FVector2D(0.f, 0.f);
  if (_Name == StickX) {
    if (IsActionDown(PCACTION_MoveLeft)) _Value -= 1.f;
    if (IsActionDown(PCACTION_MoveRight)) _Value += 1.f;
    // A tenth of the factor in the look mode: at sensitivity 1 a movement of 40 adds 0.2, and 200
    // alone reaches the full deflection of 1.
    _Value += Mouse.X * 0.005f * Sensitivity;
  } else {
    if (IsActionDown(PCACTION_MoveForward)) _Value += 1.f;
    if (IsActionDown(PCACTION_MoveBackward)) _Value -= 1.f;
    _Value += Mouse.Y * 0.005f * Sensitivity;
  }
  return TRUE;
}

UBOOL FPCKeyboardMouseInput::GetMapValue(FLOAT& _Value, FName _Name) const {
  static const FName Select(TEXT("Map_SelectIconUnderCursor"));
  static const FName CursorX(TEXT("Map_CursorX")), CursorY(TEXT("Map_CursorY"));
  static const FName PanX(TEXT("Map_PanX")), PanY(TEXT("Map_PanY"));
  static const FName Zoom(TEXT("Map_Zoom")), Rotate(TEXT("Map_Rotate"));
  // Collected apart from _Value because map values are positions and settings that replace the
  // caller's value, where the other modes mostly add to it.
  FLOAT Value = 0.f;
  if (_Name == Select) {
    Value = mbMapClick ? 1.f : 0.f;
  } else if (_Name == CursorX) {
    Value = mMapClickTarget.X;
  } else if (_Name == CursorY) {
    Value = mMapClickTarget.Y;
  } else if (_Name == PanX) {
    Value = mMapDragPosition.X;
  } else if (_Name == PanY) {
    Value = mMapDragPosition.Y;
  } else if (_Name == Zoom) {
    Value = mMapZoomOutput;
  } else if (_Name == Rotate) {
    Value = mMapRotation;
  } else {
    return FALSE;
  }
  // With the game pad in use the map's names are the pad's, though still answered here.
  if (GUsingKeyboardMouse) _Value = Value;
  return TRUE;
}

UBOOL FPCKeyboardMouseInput::GetMeshViewValue(FLOAT& _Value, FName _Name) const {
  static const FName RotateX(TEXT("MeshRotateX")), RotateY(TEXT("MeshRotateY")), Hold(TEXT("MeshRotateHold"));
  if (_Name == RotateX) {
    if (GUsingKeyboardMouse) _Value += mDragRate.X;
  } else if (_Name == RotateY) {
    if (GUsingKeyboardMouse) _Value += mDragRate.Y;
  } else if (_Name == Hold) {
    // Assigned in either case, so with the game pad in use it overwrites the caller's value with
    // 0, while the two rotation names leave that value alone.
    _Value = GUsingKeyboardMouse && mbDragging ? 1.f : 0.f;
  } else {
    return FALSE;
  }
  return TRUE;
}

// -- Mouse sensitivity and the single-button mode -------------------------------------------------

FLOAT GetMouseSensitivity() { return ReadMouseSensitivity(); }

// Returns the result of the registry write. No copy is kept in memory, so the registry is the only
// place the new value lives.
bool SetMouseSensitivity(FLOAT _Sensitivity) {
  // Truncated to whole hundredths; a value past the stored range is stored at its end, no number
  // as 0.
  const FLOAT Raw = _Sensitivity * 100.f;
  // Only a NaN differs from itself, and it must be caught before the cast, which is undefined for
  // it. The upper bound is the largest float below 2 to the power 31; 2147483647 would round up to
  // that power and overflow INT.
  const FLOAT Hundredths = Raw == Raw ? Clamp(Raw, -2147483648.f, 2147483520.f) : 0.f;
  // The cast to INT cuts off the fraction: 1.239 becomes 123 and is read back as 1.23.
  return RegWriteDword(MouseSensitivityValue, PortRegistryInput, (DWORD)(INT)Hundredths);
}

bool ResetMouseSensitivity() {
  // The default is already in hundredths, so it is stored without the scaling that
  // SetMouseSensitivity applies.
  return RegWriteDword(MouseSensitivityValue, PortRegistryInput, PCINPUT_DefaultMouseSensitivity);
}

// Any nonzero argument is stored as TRUE. It takes effect with the next GetInputValue, for every
// input object at once.
void SetPCSingleButtonRunningJump(UBOOL _bOn) { GSingleButtonRunningJump = _bOn ? TRUE : FALSE; }
UBOOL IsPCSingleButtonRunningJump() { return GSingleButtonRunningJump; }
