/*
 * Turns the text of an input binding into a condition tree whose leaves read the input manager.
 * ParseBindingExpression tokenizes the text, adapts operators the tokenizer marks invalid, and
 * lets the condition parser build the tree, with the resolver making an FInputKeyBinding for an
 * identifier. A leaf has the form Key[State,Octant], with the bracketed part optional. Evaluation
 * needs a manager; without one a tree can be built to check the text, but its leaves read 0.
 */
#include "GloamInputKeyBinding.h"

#include "GloamControllerInput.h"
#include "GloamEnumDisplayName.h"
#include "GloamInputManager.h"
#include "UnArray.h"
#include "UnClass.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnOutputDevice.h"

namespace {

// The axis of a key name's analog read.
INT GetKeyAxis(const FString& _KeyName) {
  static const TCHAR* const AxisX[] = {"XboxTypeS_LeftX",      "XboxTypeS_RightX",          "MouseX",
                                       "Touchpad_A_X",         "Touchpad_B_X",              "Gamepad_Orientation_X",
                                       "Gamepad_AngularVelocity_X", "Gamepad_Acceleration_X", "Body_Lean_Sideways",
                                       "Body_Lean_Speed_Sideways"};
  static const TCHAR* const AxisY[] = {"XboxTypeS_LeftY",      "XboxTypeS_RightY",          "MouseY",
                                       "Touchpad_A_Y",         "Touchpad_B_Y",              "Gamepad_Orientation_Y",
                                       "Gamepad_AngularVelocity_Y", "Gamepad_Acceleration_Y", "Body_Lean_Forward",
                                       "Body_Lean_Speed_Forward"};
  static const TCHAR* const AxisZ[] = {"Gamepad_Orientation_Z", "Gamepad_AngularVelocity_Z", "Gamepad_Acceleration_Z"};
  for (const TCHAR* Name : AxisX) {
    if (_KeyName.Equals(FString(Name))) return BINDINGAXIS_X;
  }
  for (const TCHAR* Name : AxisY) {
    if (_KeyName.Equals(FString(Name))) return BINDINGAXIS_Y;
  }
  for (const TCHAR* Name : AxisZ) {
    if (_KeyName.Equals(FString(Name))) return BINDINGAXIS_Z;
  }
  return BINDINGAXIS_None;
}

// The value's index among the enum's value names (without regard to case); _NotFound otherwise.
INT FindValueName(const UEnum* _Enum, const FString& _Text, INT _NotFound) {
  for (INT Index = 0; Index < _Enum->NumEnums(); ++Index) {
    if (_Enum->GetEnum(Index).ToString().Equals(_Text)) return Index;
  }
  return _NotFound;
}

FString SkipBlanks(const FString& _Text) {
  INT Start = 0;
  while (Start < _Text.Len() && (_Text[Start] == ' ' || _Text[Start] == '\t')) ++Start;
  return _Text.Mid(Start);
}

}  // namespace

FInputKeyBinding::FInputKeyBinding(const FString& _Text, UGloamInputManager* _Manager) : mInputManager(_Manager) {
  const INT Open = _Text.InStr(TEXT("["));
  const FString KeyName = Open == INDEX_NONE ? _Text : _Text.Left(Open);
  const FString Rest = Open == INDEX_NONE ? FString() : _Text.Mid(Open);
  // Without an opening bracket, Rest is empty and the check below would miss a stray closing one.
  if (Rest.IsEmpty() && KeyName.InStr(TEXT("]")) != INDEX_NONE) {
    mbMalformed = TRUE;
    return;
  }
  if (!Rest.IsEmpty()) {
    // One pair of brackets, closed at the end: anything else is not read at all.
    const INT Close = Rest.InStr(TEXT("]"));
    // Refuses "Key[Pressed", "Key[Pressed]x" and "Key[[Pressed]". "Key[]" passes and leaves the
    // state at its default.
    if (Rest.Len() < 2 || Close != Rest.Len() - 1 || Rest.Mid(1).InStr(TEXT("[")) != INDEX_NONE) {
      mbMalformed = TRUE;
      return;
    }
  }
  mInput = UGloamInputManager::FindInputForKeyText(KeyName);
  // The keyboard and the mouse come through the input settings.
  if (mInput >= CI_BackSpace && mInput <= CI_MouseMovement) mInput = CI_Nop;
  // An unknown key is not marked malformed; its state is simply not read.
  if (mInput == CONTROLLERINPUT_None || Rest.IsEmpty()) return;

  const FString Inner = Rest.Mid(1, Rest.Len() - 2);
  // "Pressed, Octant_Up" splits into the state "Pressed" and, after the comma and blanks are
  // skipped, the octant name, giving mOctant 2. Blanks around the state name are not removed, so
  // they would keep it from matching.
  const INT Comma = Inner.InStr(TEXT(","));
  const FString StateText = Comma == INDEX_NONE ? Inner : Inner.Left(Comma);
  if (StateText.IsEmpty()) return;
  mState = FindValueName(TEnumTraits<EControllerState>::StaticEnum(), StateText, CONTROLLERSTATE_MAX);
  // An unknown state isn't malformed either. It keeps CONTROLLERSTATE_MAX, for which
  // GetBindingValue returns 0.
  if (mState == CONTROLLERSTATE_MAX) return;
  mAxis = GetKeyAxis(KeyName);
  const FString Remainder = SkipBlanks(Inner.Mid(StateText.Len()));
  if (Remainder.StartsWith(TEXT(","))) {
    mOctant = FindValueName(TEnumTraits<EOctants>::StaticEnum(), SkipBlanks(Remainder.Mid(1)), OCTANT_None);
  }
}

FLOAT FInputKeyBinding::GetBindingValue() const {
  const UGloamInputManager* Manager = mInputManager;
  // Tested before the casts below, which would wrap a negative input into a valid-looking byte.
  if (!Manager || mInput < 0 || mInput >= CONTROLLERINPUT_Count) return 0.f;
  const BYTE Input = (BYTE)mInput, Octant = (BYTE)mOctant, Controller = 0;
  switch (mState) {
    case CONTROLLERSTATE_Released:
      // The inverse of Pressed, so it reads 1 for as long as the input is up. JustReleased is the
      // state for the moment of release.
      return Manager->IsInputPressed(Input, Octant, Controller) ? 0.f : 1.f;
    case CONTROLLERSTATE_JustPressed:
      return Manager->IsInputJustPressed(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_Pressed:
      return Manager->IsInputPressed(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_ShortHold:
      return Manager->IsInputShortHold(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_LongHold:
      return Manager->IsInputLongHold(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_JustReleased:
      return Manager->IsInputJustReleased(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_DoubleTap:
      return Manager->IsInputDoubleTap(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_Analog:
      // The one state that returns an axis value instead of 0 or 1.
      return Manager->GetAxisValue(Input, (BYTE)mAxis, Octant, Controller);
    case CONTROLLERSTATE_Tap:
      return Manager->IsInputTap(Input, Octant, Controller) ? 1.f : 0.f;
    case CONTROLLERSTATE_RepeatHold:
      return Manager->IsInputRepeatHold(Input, Octant, Controller) ? 1.f : 0.f;
    default:
      return 0.f;
  }
}

void FInputKeyBinding::DescribeBinding(FString& _Text, UBOOL _bIncludeState) const {
  // The name is appended to _Text, so a caller can join several bindings in one string.
  const FString InputName = GetEnumDisplayName(FString(TEXT("EControllerInputs")), (BYTE)Clamp(mInput, 0, 255));
  if (_bIncludeState) {
    const FString StateName = GetEnumDisplayName(FString(TEXT("EControllerState")), (BYTE)Clamp(mState, 0, 255));
    _Text += FString::Printf(TEXT("%s[%s]"), *InputName, *StateName);
  } else {
    _Text += InputName;
  }
}

void FInputKeyBinding::CollectReferences(TArray<UObject*>& _Objects) {
  if (mInputManager) _Objects.AddItem(mInputManager);
}

FConditionNodePtr CreateInputKeyBinding(const FString& _Text, UGloamInputManager* _Context) {
  return std::make_unique<FInputKeyBinding>(_Text, _Context);
}

namespace {

class FInputKeyBindingResolver : public FConditionIdentifierResolver {
public:
  explicit FInputKeyBindingResolver(UGloamInputManager* _Manager) : mManager(_Manager) {}
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT, FConditionTokenList&) override {
    FConditionNodePtr Node = CreateInputKeyBinding(_Text, mManager);
    // The cast holds because CreateInputKeyBinding makes no other node type. The node is still
    // returned, so parsing runs to its end and ParseBindingExpression refuses the whole text
    // afterwards.
    if (static_cast<FInputKeyBinding*>(Node.get())->IsMalformed()) mbMalformed = TRUE;
    return Node;
  }
  UBOOL mbMalformed = FALSE;

private:
  UGloamInputManager* mManager;
};

}  // namespace

FConditionNodePtr ParseBindingExpression(const FString& _Text, UGloamInputManager* _Manager, const FString& _Owner,
                                         INT* _OutSteps) {
  FConditionTokenList List;
  TokenizeCondition(List, _Text);
  // Written now for the early return on empty text, and again after parsing so that steps added
  // there are included.
  if (_OutSteps) *_OutSteps = List.Steps;
  if (List.Tokens.Num() == 0) return nullptr;
  // The binding language also writes the doubled operators and a single "=".
  for (FConditionToken& Token : List.Tokens) {
    // Has to happen before ParseCondition, which works from the type and priority set here.
    if (Token.Type != CONDTOKEN_Invalid) continue;
    if (Token.Text == TEXT("&&")) {
      Token.Type = CONDTOKEN_And;
      Token.Priority = 2;
    } else if (Token.Text == TEXT("||")) {
      Token.Type = CONDTOKEN_Or;
      Token.Priority = 1;
    } else if (Token.Text == TEXT("=")) {
      Token.Type = CONDTOKEN_Equal;
      Token.Priority = 7;
    }
  }
  // The parser drops a trailing operator and a missing ")": here both make the text malformed.
  INT Depth = 0;
  UBOOL bBalanced = TRUE;
  for (const FConditionToken& Token : List.Tokens) {
    if (Token.Type == CONDTOKEN_Open) ++Depth;
    // The running check catches ")(", whose depth ends at 0 but passes through -1.
    if (Token.Type == CONDTOKEN_Close && --Depth < 0) bBalanced = FALSE;
  }
  const INT LastType = List.Tokens.Last().Type;
  // Relies on the order of the token types: those below CONDTOKEN_And are taken as operands.
  const UBOOL bEndsWithOperand = LastType == CONDTOKEN_Close || LastType < CONDTOKEN_And;
  FInputKeyBindingResolver Resolver(_Manager);
  FConditionNodePtr Root = ParseCondition(Resolver, List);
  if (_OutSteps) *_OutSteps = List.Steps;
  const UBOOL bWhole = List.Cursor + 1 >= List.Tokens.Num() && bBalanced && Depth == 0 && bEndsWithOperand &&
                       LastType != CONDTOKEN_Invalid;
  // A malformed text is refused whole, even if the parser built a tree from part of it. Empty text
  // also gives null, but returned earlier without a warning.
  if (!Root || !bWhole || Resolver.mbMalformed) {
    warnf(TEXT("Input binding of %s is malformed and was refused: \"%s\""), *_Owner, *_Text);
    return nullptr;
  }
  return Root;
}
