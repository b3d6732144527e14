// Button prompts: the key behind an input name, with the key state it needs when asked, and the
// key text of each binding for the controls screen.
#include "PCKeyboardMouseInput.h"

#include "GloamControllerInput.h"
#include "UnClass.h"

namespace {

const TCHAR* const PromptSeparator = TEXT(" // ");

// The state's display text, as the script enumeration shows it.
FString StateDisplayText(INT _StateKind) {
  const UEnum* Enum = TEnumTraits<EControllerState>::StaticEnum();
  return _StateKind >= 0 && _StateKind < Enum->NumEnums() ? Enum->GetDisplayName(_StateKind) : FString();
}

}  // namespace

FString FPCKeyboardMouseInput::GetInputPromptText(FName _Name, UBOOL _bWithState) const {
  if (const FPCInputNameEntry* Entry = mInputNames.Find(_Name)) {
    FString Text = Entry->mbBoundToAction ? GetActionKeyText(Entry->mActionIndex) : GetKeyDisplayName(Entry->mKeyCode);
    if (_bWithState) Text += FString::Printf(TEXT("[%s]"), *StateDisplayText(Entry->mStateKind));
    return Text;
  }
  static const FName Strafe(TEXT("Move_Strafe")), PadLeftRight(TEXT("DPadLeftRight"));
  static const FName PadUpDown(TEXT("DPadUpDown")), StickX(TEXT("InteractLeftStickX"));
  if (_Name == Strafe || _Name == PadLeftRight) {
    FString Text = GetInputPromptText(FName(TEXT("Move_KB_Left")), FALSE);
    if (_Name == Strafe) Text += TEXT("[HOLD]");
    Text += PromptSeparator;
    Text += GetInputPromptText(FName(TEXT("Move_KB_Right")), FALSE);
    return Text;
  }
  if (_Name == PadUpDown) {
    FString Text = GetInputPromptText(FName(TEXT("Move_KB_Forward")), FALSE);
    Text += PromptSeparator;
    Text += GetInputPromptText(FName(TEXT("Move_KB_Backward")), FALSE);
    return Text;
  }
  if (_Name == StickX) return FString(TEXT("MOVE_MOUSE"));
  return FString();
}

FString FPCKeyboardMouseInput::GetActionKeyText(INT _Action) const {
  const INT Primary = GetKeyBinding(_Action, 0);
  return GetKeyDisplayName(Primary != PCKEY_None ? Primary : GetKeyBinding(_Action, 1));
}

FString FPCKeyboardMouseInput::GetBindingText(INT _Action, INT _Slot) const {
  return GetKeyDisplayName(GetKeyBinding(_Action, _Slot));
}
