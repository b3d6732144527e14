// The action maps' conditions: texts over action names ("Sprint > 0.5 & !Crouch") that the
// manager parses once and evaluates against the actions' current values.
#pragma once

#include "ConditionExpression.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class UGloamActionMapManager : public UObject {
  DECLARE_CLASS(UGloamActionMapManager, UObject, 0, GloamGame)

public:
  // The actions the maps define, with their values this frame.
  TArray<FName> mActionNames;
  TArray<FLOAT> mActionValues;

  // Defines the action when new.
  void SetActionValue(FName _Action, FLOAT _Value);
  // 0 for an action the maps do not define.
  FLOAT GetActionValue(FName _Action) const;
  UBOOL HasAction(FName _Action) const;

  // The condition's tree, or null when the text holds none. Every identifier must name an action:
  // one that does not is reported ("Input actions \"%s\" doesn't exist!") and gives no condition.
  FConditionNodePtr ParseActionCondition(const FString& _Condition);
  // The condition's value now; 0 when it does not parse.
  FLOAT EvaluateActionCondition(const FString& _Condition);
};
