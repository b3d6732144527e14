// Key codes, the actions' bindings and their defaults, the bindings in the registry, the names of
// keys, and the weapon keys.
#include "PCKeyBindings.h"

#include "GloamUIText.h"
#include "GloamWeaponSelectorComponent.h"
#include "PCKeyboardMouseInput.h"
#include "PortRegistry.h"
#include "UnOutputDevice.h"
#include "WinKeyboard.h"
#include "WinMonitor.h"

#include <cstdio>

// clang-format off
const BYTE GPCKeyToVirtualKey[PCKEY_Count] = {
  // 0..17: reserved.
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
  // 18..24: Backspace, Tab, Enter, Pause, Caps Lock, Escape, Space.
  8, 9, 13, 19, 20, 27, 32,
  // 25..32: Page Up, Page Down, End, Home, Left, Up, Right, Down.
  33, 34, 35, 36, 37, 38, 39, 40,
  // 33, 34: Insert, Delete.
  45, 46,
  // 35..44: the digits.
  48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
  // 45..70: the letters.
  65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90,
  // 71..80: the numeric pad's digits.
  96, 97, 98, 99, 100, 101, 102, 103, 104, 105,
  // 81..85: the numeric pad's multiply, add, subtract, decimal, divide.
  106, 107, 109, 110, 111,
  // 86..97: F1..F12.
  112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123,
  // 98, 99: Num Lock, Scroll Lock.
  144, 145,
  // 100..105: left and right Shift, Ctrl and Alt.
  160, 161, 162, 163, 164, 165,
  // 106..116: the OEM keys ; = , - . / ` [ \ ] ' (as placed on a US keyboard).
  186, 187, 188, 189, 190, 191, 192, 219, 220, 221, 222,
  // 117..123: the mouse's buttons and wheel; 124..139: reserved.
  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
};
// clang-format on

const TCHAR* const GInputActionNames[PCACTION_Count] = {
    TEXT("MoveForward"), TEXT("MoveBackward"), TEXT("MoveLeft"),     TEXT("MoveRight"),
    TEXT("MoveFaster"),  TEXT("MoveSlower"),   TEXT("Jump"),         TEXT("Crouch"),
    TEXT("Interact"),    TEXT("Focus"),        TEXT("Bow"),          TEXT("Melee"),
    TEXT("Dodge"),       TEXT("TakeDown"),     TEXT("CancelAction"), TEXT("Look"),
    TEXT("MoveDown"),    TEXT("Map"),          TEXT("Weapon1"),      TEXT("Weapon2"),
    TEXT("Weapon3"),     TEXT("Weapon4"),      TEXT("Weapon5"),      TEXT("Weapon6"),
    TEXT("Weapon7"),     TEXT("Weapon8"),      TEXT("Weapon9"),      TEXT("Weapon10"),
    TEXT("NextWeapon"),  TEXT("PreviousWeapon"), TEXT("JournalMenu"), TEXT("UseHealthPotion"),
    TEXT("UseFocusPotion"), TEXT("SaveGame"),  TEXT("LoadGame"),
};

const INT GWeaponKeySlotOrder[PCWEAPONKEY_Count] = {9, 1, 0, 2, 3, 4, 5, 8, 7, 6};

namespace {

// A default binding: a keyboard key by its scan code (so that it follows the layout), or a key
// code (the mouse's, and the arrows of the secondary movement keys).
struct FDefaultKey {
  INT ScanCode = 0;
  INT KeyCode = PCKEY_None;
};
constexpr FDefaultKey Scan(INT _ScanCode) { return FDefaultKey{_ScanCode, PCKEY_None}; }
constexpr FDefaultKey Code(INT _KeyCode) { return FDefaultKey{0, _KeyCode}; }

struct FDefaultBinding {
  FDefaultKey Primary;
  FDefaultKey Secondary;
};

// clang-format off
const FDefaultBinding DefaultBindings[PCACTION_Count] = {
  {Scan(17), Code(PCKEY_Up)},     // MoveForward: W
  {Scan(31), Code(PCKEY_Down)},   // MoveBackward: S
  {Scan(30), Code(PCKEY_Left)},   // MoveLeft: A
  {Scan(32), Code(PCKEY_Right)},  // MoveRight: D
  {Scan(42), {}},                 // MoveFaster: left Shift
  {Scan(29), {}},                 // MoveSlower: left Ctrl
  {Scan(57), {}},                 // Jump: Space
  {Scan(46), {}},                 // Crouch: C
  {Scan(18), {}},                 // Interact: E
  {Scan(33), {}},                 // Focus: F
  {Code(PCKEY_LeftMouseButton), {}},   // Bow
  {Scan(19), {}},                 // Melee: R
  {Scan(47), {}},                 // Dodge: V
  {Scan(16), {}},                 // TakeDown: Q
  {Code(PCKEY_RightMouseButton), {}},  // CancelAction
  {Scan(21), {}},                 // Look: Y (Z on a German keyboard)
  {Scan(45), {}},                 // MoveDown: X
  {Scan(50), {}},                 // Map: M
  {Scan(2), {}}, {Scan(3), {}}, {Scan(4), {}}, {Scan(5), {}}, {Scan(6), {}},  // Weapon1..5: 1..5
  {Scan(7), {}}, {Scan(8), {}}, {Scan(9), {}}, {Scan(10), {}}, {Scan(11), {}}, // Weapon6..10: 6..9, 0
  {Code(PCKEY_MouseWheelUp), {}},      // NextWeapon
  {Code(PCKEY_MouseWheelDown), {}},    // PreviousWeapon
  {Scan(59), {}},                 // JournalMenu: F1
  {Scan(35), {}},                 // UseHealthPotion: H
  {Scan(34), {}},                 // UseFocusPotion: G
  {Scan(63), {}},                 // SaveGame: F5
  {Scan(67), {}},                 // LoadGame: F9
};
// clang-format on

// The key code of a virtual key: the first keyboard code whose entry is it; 140 for none.
INT KeyCodeOfVirtualKey(DWORD _VirtualKey) {
  if (_VirtualKey == 0) return PCKEY_None;
  for (INT Key = 0; Key < PCKEY_Count; ++Key) {
    if (GPCKeyToVirtualKey[Key] != 0 && GPCKeyToVirtualKey[Key] == _VirtualKey) return Key;
  }
  return PCKEY_None;
}

INT DefaultKeyCode(const FDefaultKey& _Key) {
  if (_Key.ScanCode == 0) return _Key.KeyCode;
  return KeyCodeOfVirtualKey(MapVirtualKey((DWORD)_Key.ScanCode, MAPVK_VSC_TO_VK_EX));
}

// "<Action>_<slot>", the name of a binding's registry value.
void FormatBindingValueName(INT _Action, INT _Slot, ANSICHAR (&_Name)[64]) {
  snprintf(_Name, sizeof(_Name), "%s_%i", GInputActionNames[_Action], _Slot);
}

// The virtual keys whose names are those of extended keys.
bool IsExtendedNameKey(DWORD _VirtualKey) {
  switch (_VirtualKey) {
    case 33: case 34: case 35: case 36: case 37: case 38: case 39: case 40:
    case 42: case 45: case 46: case 91: case 92: case 93: case 111: case 144: case 163: case 165: case 188:
      return true;
    default:
      return false;
  }
}

}  // namespace

FString GetInputActionName(INT _Action) {
  return IsPCInputAction(_Action) ? FString(GInputActionNames[_Action]) : FString();
}

FString GetKeyDisplayName(INT _Key) {
  if (!IsPCKeyCode(_Key)) return FString();
  const DWORD VirtualKey = GPCKeyToVirtualKey[_Key];
  if (VirtualKey != 0) {
    const DWORD ScanCode = MapVirtualKey(VirtualKey, MAPVK_VK_TO_VSC);
    INT LParam = (INT)((ScanCode & 0x7F) << 16);
    if (IsExtendedNameKey(VirtualKey)) LParam |= 1 << 24;
    ANSICHAR Name[256];
    if (GetKeyNameText(LParam, Name, (INT)sizeof(Name)) <= 0) return FString();
    return FString(Name).ToUpper();
  }
  const UBOOL bSwapped = GetSystemMetrics(SM_SWAPBUTTON) != 0;
  switch (_Key) {
    case PCKEY_LeftMouseButton:
      return FString(bSwapped ? TEXT("RIGHT_MOUSE_BUTTON") : TEXT("LEFT_MOUSE_BUTTON"));
    case PCKEY_RightMouseButton:
      return FString(bSwapped ? TEXT("LEFT_MOUSE_BUTTON") : TEXT("RIGHT_MOUSE_BUTTON"));
    case PCKEY_MiddleMouseButton:
      return FString(TEXT("MIDDLE_MOUSE_BUTTON"));
    case PCKEY_MouseWheelUp:
      return GloamUIText(TEXT("Global_MKB_MouseScrollUp"));
    case PCKEY_MouseWheelDown:
      return GloamUIText(TEXT("Global_MKB_MouseScrollDown"));
    case PCKEY_MouseButton4:
      return GloamUIText(TEXT("Global_MKB_Mouse4"));
    case PCKEY_MouseButton5:
      return GloamUIText(TEXT("Global_MKB_Mouse5"));
    default:
      return FString();
  }
}

INT GetWeaponSlotForNumberKey(INT _NumberKey) {
  return _NumberKey >= 0 && _NumberKey < PCWEAPONKEY_Count ? GWeaponKeySlotOrder[_NumberKey] : -1;
}

INT GetNumberKeyForWeaponSlot(INT _Slot) {
  if (_Slot == -1) return -1;
  for (INT Index = 0; Index < PCWEAPONKEY_Count; ++Index) {
    if (GWeaponKeySlotOrder[Index] == _Slot) return Index;
  }
  return -1;
}

// -- The bindings of FPCKeyboardMouseInput ------------------------------------------------------

void FPCKeyboardMouseInput::ResetKeyBindingsToDefaults() {
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    mKeyBindings[Action][0] = PCKEY_None;
    mKeyBindings[Action][1] = PCKEY_None;
  }
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    mKeyBindings[Action][0] = DefaultKeyCode(DefaultBindings[Action].Primary);
    mKeyBindings[Action][1] = DefaultKeyCode(DefaultBindings[Action].Secondary);
  }
}

void FPCKeyboardMouseInput::LoadKeyBindings() {
  ResetKeyBindingsToDefaults();
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    for (INT Slot = 0; Slot < 2; ++Slot) {
      ANSICHAR Name[64];
      FormatBindingValueName(Action, Slot, Name);
      DWORD Stored = 0;
      if (!RegReadDword(Name, PortRegistryInput, Stored)) continue;
      // The registry is the player's to edit: a value that is no key code would index past the
      // key tables.
      if (Stored > (DWORD)PCKEY_None) {
        warnf(TEXT("Key binding %s holds %u, which is no key; it keeps its default"), Name, Stored);
        continue;
      }
      mKeyBindings[Action][Slot] = (INT)Stored;
    }
  }
}

void FPCKeyboardMouseInput::SaveKeyBindings() {
  for (INT Action = 0; Action < PCACTION_Count; ++Action) {
    for (INT Slot = 0; Slot < 2; ++Slot) {
      ANSICHAR Name[64];
      FormatBindingValueName(Action, Slot, Name);
      RegWriteDword(Name, PortRegistryInput, (DWORD)mKeyBindings[Action][Slot]);
    }
  }
}

void FPCKeyboardMouseInput::ClearKeyBinding(INT _Action, INT _Slot) { SetKeyBinding(_Action, _Slot, PCKEY_None); }

void FPCKeyboardMouseInput::SetKeyBinding(INT _Action, INT _Slot, INT _Key) {
  if (!IsPCInputAction(_Action) || _Slot < 0 || _Slot > 1 || _Key < 0 || _Key > PCKEY_None) {
    warnf(TEXT("Key binding of action %d, slot %d to key %d refused: no such action, slot or key"), _Action, _Slot,
          _Key);
    return;
  }
  mKeyBindings[_Action][_Slot] = _Key;
}

INT FPCKeyboardMouseInput::GetKeyBinding(INT _Action, INT _Slot) const {
  if (!IsPCInputAction(_Action) || _Slot < 0 || _Slot > 1) return PCKEY_None;
  return mKeyBindings[_Action][_Slot];
}

void FPCKeyboardMouseInput::HandleWeaponSelectionKeys(UGloamWeaponSelectorComponent* _Selector) {
  if (!_Selector) return;
  INT Step = 0;
  if (IsActionPressed(PCACTION_NextWeapon)) {
    Step = 1;
  } else if (IsActionPressed(PCACTION_PreviousWeapon)) {
    Step = -1;
  }
  if (Step == 0) {
    for (INT Position = 0; Position < PCWEAPONKEY_Count; ++Position) {
      if (!IsActionPressed(PCACTION_Weapon1 + Position)) continue;
      if (!_Selector->CanSelectSlot(GWeaponKeySlotOrder[Position])) continue;
      _Selector->SelectSlot(GWeaponKeySlotOrder[Position], 1);
      return;
    }
    return;
  }
  const INT NumSlots = _Selector->GetNumSlots();
  INT Position = GetNumberKeyForWeaponSlot(_Selector->GetCurrentSlot());
  for (INT Try = 0; Try < NumSlots; ++Try) {
    Position = (Position + Step) % NumSlots;
    if (Position < 0) Position = NumSlots - 1;
    if (Position >= 0 && Position < PCWEAPONKEY_Count && _Selector->CanSelectSlot(GWeaponKeySlotOrder[Position])) {
      _Selector->SelectSlot(GWeaponKeySlotOrder[Position], 1);
      return;
    }
  }
}
