// Input key bindings: the operands of an action's binding expression. An operand is an engine key
// name, optionally followed in brackets by a state and, for sticks, a direction:
//   "XboxTypeS_A[JustPressed]"   "XboxTypeS_LeftY[Analog]"   "XboxTypeS_LeftX[Pressed, Octant_Up]"
// Evaluated it gives 1 or 0 for a state test, or the input's analog value for the Analog state.
// Bindings always read controller 0. Keyboard and mouse keys read the "Nop" input, which never
// changes: the keyboard and mouse reach the actions through the input settings instead.
//
// Binding texts come from files that players edit. An operand whose brackets are not one closed
// pair at its end, or an expression that does not parse to its end, is refused with a warning
// naming the text; an unknown key, state or direction only makes the operand read 0.
#pragma once

#include "ConditionExpression.h"
#include "CoreTypes.h"
#include "UnString.h"

class UGloamInputManager;

// The axis an operand's analog read takes (mAxis).
enum : INT {
  BINDINGAXIS_X = 0,
  BINDINGAXIS_Y = 1,
  BINDINGAXIS_Z = 2,
  BINDINGAXIS_None = 3,
};

class FInputKeyBinding : public FConditionNode {
public:
  // Parses the operand text. _Manager may be null (the binding then reads 0).
  FInputKeyBinding(const FString& _Text, UGloamInputManager* _Manager);

  FLOAT Evaluate(FConditionArgs* /*_Args*/) override { return GetBindingValue(); }
  void AppendText(FString& _Text) const override { DescribeBinding(_Text, TRUE); }
  // "<input>[<state>]" by the enums' display names, or the input's alone.
  void DescribeBinding(FString& _Text, UBOOL _bIncludeState) const override;
  void CollectReferences(TArray<UObject*>& _Objects) override;
  FLOAT GetBindingValue() const;
  // The brackets were not one closed pair at the end of the text.
  UBOOL IsMalformed() const { return mbMalformed; }

  UGloamInputManager* mInputManager = nullptr;
  // EControllerInputs; 140 when the key is not in the key table.
  INT mInput = 140;
  // EControllerState; 10 when missing or not found.
  INT mState = 10;
  // EOctants; 8 (any) when not given.
  INT mOctant = 8;
  INT mAxis = BINDINGAXIS_None;

private:
  UBOOL mbMalformed = FALSE;
};

// The operand factory the binding parser calls: a binding of the context's manager.
FConditionNodePtr CreateInputKeyBinding(const FString& _Text, UGloamInputManager* _Context);

// Parses a binding expression ("XboxTypeS_A[JustPressed] | XboxTypeS_B[Tap]"; "&&", "||" and
// "=" are taken as "&", "|" and "=="), making every operand with CreateInputKeyBinding. Null for an
// empty text; null with a warning naming _Owner and the text when it is malformed. _OutSteps, when
// given, gets the work the tokenizer and the parser did (FConditionTokenList::Steps).
FConditionNodePtr ParseBindingExpression(const FString& _Text, UGloamInputManager* _Manager, const FString& _Owner,
                                         INT* _OutSteps = nullptr);

// Calls _Visit for every operand token of the text (the key index reads them without parsing).
template <class TVisit>
void ForEachBindingOperand(const FString& _Text, TVisit&& _Visit) {
  FConditionTokenList List;
  TokenizeCondition(List, _Text);
  for (const FConditionToken& Token : List.Tokens) {
    if (Token.Type == CONDTOKEN_Identifier) _Visit(Token.Text);
  }
}
