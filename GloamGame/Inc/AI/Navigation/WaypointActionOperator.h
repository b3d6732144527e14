// Waypoint conditions as objects: operands (a waypoint variable, a literal, any condition) joined
// by operator objects that check their operands, compute and tell their priority. The operators
// and priorities are those of the expression language; tools assemble these objects.
#pragma once

#include "UnName.h"
#include "UnString.h"
#include "Navigation/WaypointCondition.h"

class UWaypointVariableAttribute;

// The value of a variable of the owner waypoint, as the route sees it (its run-time copy).
class UWaypointActionOperandVariable : public UWaypointActionOperand {
  DECLARE_CLASS(UWaypointActionOperandVariable, UWaypointActionOperand, 0, GloamGame)

public:
  FName mVariableName;
  UObject* mOwnerWaypoint = nullptr;

  UBOOL IsBoolean() override;
  UClass* GetValueType() override;
  UBOOL GetFloatValue(FLOAT& _OutValue) override;
  UBOOL GetIntValue(INT& _OutValue) override;
  UBOOL GetBoolValue(UBOOL& _OutValue) override;

  // Null without owner or variable.
  UWaypointVariableAttribute* FindVariable() const;
};

// A literal written as text; its type is worked out from the text when first asked.
class UWaypointActionOperandValue : public UWaypointActionOperand {
  DECLARE_CLASS(UWaypointActionOperandValue, UWaypointActionOperand, 0, GloamGame)

public:
  FString mLiteralText;
  // Null until computed (and for a text with no type).
  UClass* mValueType = nullptr;

  // The cached type only: Bool once computed as Bool.
  UBOOL IsBoolean() override;
  UClass* GetValueType() override;
  UBOOL GetFloatValue(FLOAT& _OutValue) override;
  UBOOL GetIntValue(INT& _OutValue) override;
  UBOOL GetBoolValue(UBOOL& _OutValue) override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

class UWaypointActionOperator : public UWaypointContainee {
  DECLARE_CLASS(UWaypointActionOperator, UWaypointContainee, CLASS_Abstract, GloamGame)

public:
  // Values of mArity.
  enum : BYTE { ARITY_One = 0, ARITY_Two = 1, ARITY_None = 2 };

  BYTE mArity = ARITY_Two;

  virtual UBOOL ValidateOperands(UWaypointActionOperand* /*_Left*/, UWaypointActionOperand* /*_Right*/)
      PURE_VIRTUAL_SEVERITY(UWaypointActionOperator::ValidateOperands, PVS_Error, return FALSE;)
  // FALSE (the result unwritten) when the operands cannot be read as the operator needs.
  virtual UBOOL Execute(UBOOL& /*_OutResult*/, UWaypointActionOperand* /*_Left*/, UWaypointActionOperand* /*_Right*/)
      PURE_VIRTUAL_SEVERITY(UWaypointActionOperator::Execute, PVS_Error, return FALSE;)
  virtual INT GetPriority() PURE_VIRTUAL_SEVERITY(UWaypointActionOperator::GetPriority, PVS_Error, return 0;)
};

// Operands: both Bool.
class UWaypointActionOperatorAnd : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorAnd, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorOr : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorOr, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorXor : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorXor, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: both of one type.
class UWaypointActionOperatorEQ : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorEQ, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorNE : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorNE, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: both Int or both Float.
class UWaypointActionOperatorGE : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorGE, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorGT : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorGT, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorLE : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorLE, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorLT : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorLT, UWaypointActionOperator, 0, GloamGame)

public:
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: Bool; only a value of exactly 1 is true (read without validating, as IsFalse, IsEven and Random).
class UWaypointActionOperatorIsTrue : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorIsTrue, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorIsTrue() { mArity = ARITY_One; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

class UWaypointActionOperatorIsFalse : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorIsFalse, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorIsFalse() { mArity = ARITY_One; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: Bool.
class UWaypointActionOperatorNOT : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorNOT, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorNOT() { mArity = ARITY_One; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: Int.
class UWaypointActionOperatorIsEven : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorIsEven, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorIsEven() { mArity = ARITY_One; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: Float p: true when p is above a random number of 0 to 1.
class UWaypointActionOperatorRandom : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorRandom, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorRandom() { mArity = ARITY_One; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};

// Operands: none: the ping test of the evaluation's context (invalid outside one).
class UWaypointActionOperatorIsPing : public UWaypointActionOperator {
  DECLARE_CLASS(UWaypointActionOperatorIsPing, UWaypointActionOperator, 0, GloamGame)

public:
  UWaypointActionOperatorIsPing() { mArity = ARITY_None; }
  UBOOL ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  UBOOL Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) override;
  INT GetPriority() override;
};
