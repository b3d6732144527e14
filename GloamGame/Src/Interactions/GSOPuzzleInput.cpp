/*
 * Gives the puzzles their input handling and typed access to smart object properties.
 * BeginInputConduct sets the locks on three action groups for the length of a puzzle and
 * EndInputConduct reverses them; in between UpdateInputLatch is polled, with the latched action
 * and the consumed flag kept by the caller. The property helpers convert between the number a
 * caller deals in and the stored type.
 */
#include "GSOPuzzleInput.h"

#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOConfigData.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GloamActionMapManager.h"
#include "GloamGameInfo.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectDebugSettings.h"

static_assert(GSOPuzzle::GroupLockLevel == ACTIONLOCK_Gameplay, "the puzzles lock their groups at the gameplay level");
static_assert(GSOPuzzle::DebugStartSolved == GSODEBUG_PuzzlesStartSolved, "one bit, one meaning");

namespace GSOPuzzle {

namespace {

const FName& ToolsMenuGroup() {
  static const FName Name(TEXT("ToolsMenu"));
  return Name;
}
const FName& MiniMapGroup() {
  static const FName Name(TEXT("UIMiniMap"));
  return Name;
}
const FName& MedallionGroup() {
  static const FName Name(TEXT("Medallion"));
  return Name;
}

// NAME_None counts as not requested, so an empty latch reads as released.
UBOOL IsRequested(UGloamActionMapManager* _Manager, FName _Action) {
  return _Manager && _Action != NAME_None && _Manager->IsActionRequested(_Action);
}

}  // namespace

UGloamActionMapManager* ActionMap(const FComplexInteractionFrame& _Frame) {
  const AGloamPlayerController* Controller = Cast<AGloamPlayerController>(_Frame.Controller);
  return Controller ? Controller->mActionMapManager : nullptr;
}

void UpdateInputLatch(FName _A, FName _B, FName _C, FName _D, UGloamActionMapManager* _Manager, FName& _LatchedAction,
                      DWORD& _LatchConsumed) {
  // A consumed action stays latched until it is let go, so holding a button acts once. The call
  // that sees the release just clears the latch; a new action is taken from the next call on.
  if (_LatchConsumed) {
    if (IsRequested(_Manager, _LatchedAction)) return;
    _LatchedAction = NAME_None;
    _LatchConsumed = 0;
    return;
  }
  // The first requested action in the order A to D wins: with B and D both held, B is latched.
  // With none held, an unconsumed latch stays as it was.
  for (const FName& Action : {_A, _B, _C, _D}) {
    if (IsRequested(_Manager, Action)) {
      _LatchedAction = Action;
      return;
    }
  }
}

// Medallion runs opposite to the other two groups: unlocked during the puzzle, locked after it. A
// change here needs its mirror in EndInputConduct, at the same lock level.
void BeginInputConduct(UGloamActionMapManager* _Manager) {
  if (!_Manager) return;
  _Manager->LockGroup(ToolsMenuGroup(), GroupLockLevel);
  _Manager->LockGroup(MiniMapGroup(), GroupLockLevel);
  _Manager->UnlockGroup(MedallionGroup(), GroupLockLevel);
}

void EndInputConduct(UGloamActionMapManager* _Manager) {
  if (!_Manager) return;
  _Manager->UnlockGroup(ToolsMenuGroup(), GroupLockLevel);
  _Manager->UnlockGroup(MiniMapGroup(), GroupLockLevel);
  _Manager->LockGroup(MedallionGroup(), GroupLockLevel);
}

UBOOL StartsSolved() {
  const UGloamSmartObjectDebugSettings* Settings = GCurrentGameInfo ? GCurrentGameInfo->SmartObjectDebugSettings : nullptr;
  return Settings && (Settings->mFlags & DebugStartSolved) ? TRUE : FALSE;
}

// Int and byte properties are left unchanged here, as float properties are in WriteInt. A bool
// takes anything but zero as true, so 0.5 stores true.
void WriteFloat(const FGSOPropertyHandle& _Handle, FLOAT _Value, UObject* _Instigator) {
  if (!_Handle.IsValid()) return;
  switch (_Handle.Value->GetType()) {
    case GSOPROP_Float: SetNotifiedFloat(_Handle, _Value, _Instigator); break;
    case GSOPROP_Bool: SetNotifiedBool(_Handle, _Value != 0.f, _Instigator); break;
    default: break;
  }
}

void WriteInt(const FGSOPropertyHandle& _Handle, INT _Value, UObject* _Instigator) {
  if (!_Handle.IsValid()) return;
  switch (_Handle.Value->GetType()) {
    case GSOPROP_Int: SetNotifiedInt(_Handle, _Value, _Instigator); break;
    case GSOPROP_Bool: SetNotifiedBool(_Handle, _Value != 0, _Instigator); break;
    case GSOPROP_Byte:
      if (SetByteValue(*_Handle.Value, _Value, TRUE)) {
        _Handle.DataSystem->QueueChangedValue(_Handle.Value);
        _Handle.DataSystem->NotifyChanges(Cast<AActor>(_Handle.Owner), _Instigator);
      }
      break;
    default: break;
  }
}

FLOAT ReadFloat(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  return Value->GetType() == GSOPROP_Float ? static_cast<const FGSOPropertyFloat*>(Value)->Value : (FLOAT)ReadInt(_Handle);
}

INT ReadInt(const FGSOPropertyHandle& _Handle) {
  const FGSOPropertyValue* Value = _Handle.GetValue();
  switch (Value->GetType()) {
    case GSOPROP_Int: return static_cast<const FGSOPropertyInt*>(Value)->Value;
    case GSOPROP_Bool: return static_cast<const FGSOPropertyBool*>(Value)->Value;
    case GSOPROP_Byte: return static_cast<const FGSOPropertyByte*>(Value)->Value;
    case GSOPROP_Float: return appTrunc(static_cast<const FGSOPropertyFloat*>(Value)->Value);
    default: return 0;
  }
}

}  // namespace GSOPuzzle
