// The PC's key codes and game actions: the key code space of the keyboard-and-mouse bindings
// (0..139 one physical input each, 140 no key), the 35 actions the player binds, their names, the
// display names of keys and mouse buttons, and the number keys of the weapon slots.
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

// Key codes. 0..17 and 124..139 are reserved: no key, no name, never a default. The keyboard's
// codes are those whose GPCKeyToVirtualKey entry is not 0.
enum : INT {
  PCKEY_Enter = 20,
  PCKEY_Escape = 23,
  PCKEY_Space = 24,
  PCKEY_Left = 29,
  PCKEY_Up = 30,
  PCKEY_Right = 31,
  PCKEY_Down = 32,
  PCKEY_LeftMouseButton = 117,
  PCKEY_RightMouseButton = 118,
  PCKEY_MiddleMouseButton = 119,
  PCKEY_MouseWheelUp = 120,
  PCKEY_MouseWheelDown = 121,
  PCKEY_MouseButton4 = 122,
  PCKEY_MouseButton5 = 123,
  PCKEY_MouseMovement = 124,  // the input manager's two-axis value of the frame
  PCKEY_Count = 140,
  PCKEY_None = 140,  // an empty binding
};

// The game actions, in table order; their names are also the stems of the stored values' names.
enum EPCInputAction : INT {
  PCACTION_MoveForward = 0,
  PCACTION_MoveBackward = 1,
  PCACTION_MoveLeft = 2,
  PCACTION_MoveRight = 3,
  PCACTION_MoveFaster = 4,
  PCACTION_MoveSlower = 5,
  PCACTION_Jump = 6,
  PCACTION_Crouch = 7,
  PCACTION_Interact = 8,
  PCACTION_Focus = 9,
  PCACTION_Bow = 10,
  PCACTION_Melee = 11,
  PCACTION_Dodge = 12,
  PCACTION_TakeDown = 13,
  PCACTION_CancelAction = 14,
  PCACTION_Look = 15,
  PCACTION_MoveDown = 16,
  PCACTION_Map = 17,
  PCACTION_Weapon1 = 18,  // .. Weapon10 = 27
  PCACTION_NextWeapon = 28,
  PCACTION_PreviousWeapon = 29,
  PCACTION_JournalMenu = 30,
  PCACTION_UseHealthPotion = 31,
  PCACTION_UseFocusPotion = 32,
  PCACTION_SaveGame = 33,
  PCACTION_LoadGame = 34,
  PCACTION_Count = 35,
};
inline constexpr INT PCWEAPONKEY_Count = 10;

// The Windows virtual-key code of each key code below 140; 0 for codes that are not keyboard keys.
extern const BYTE GPCKeyToVirtualKey[PCKEY_Count];
extern const TCHAR* const GInputActionNames[PCACTION_Count];
// Entry i is the weapon selector slot the action Weapon1..Weapon10 at position i selects.
extern const INT GWeaponKeySlotOrder[PCWEAPONKEY_Count];

// Whether the code is one a binding may hold (0..139).
inline constexpr bool IsPCKeyCode(INT _Key) { return _Key >= 0 && _Key < PCKEY_Count; }
inline constexpr bool IsPCInputAction(INT _Action) { return _Action >= 0 && _Action < PCACTION_Count; }

// The action's name; empty outside the table.
FString GetInputActionName(INT _Action);
// The text a key shows: the keyboard key's name as the system's layout gives it, in upper case, or
// the mouse button's; empty for 140, the reserved codes and what the system cannot name.
FString GetKeyDisplayName(INT _Key);
// Entry _NumberKey of GWeaponKeySlotOrder; -1 outside 0..9.
INT GetWeaponSlotForNumberKey(INT _NumberKey);
// The position of the slot in GWeaponKeySlotOrder; -1 for -1 and for slots not in it.
INT GetNumberKeyForWeaponSlot(INT _Slot);
