/*
 * Evaluates single operators of waypoint conditions over typed operands. An operand takes its
 * value either from a variable attribute of a waypoint or from a literal text, and hands it out
 * through one getter per type that fails instead of converting. Operators such as And or EQ go
 * through ExecuteOperatorObject, which validates, reads the operands as 32-bit tokens and lets
 * UWaypointActionConditionExpression apply the operator code. A FALSE return from Execute means
 * that nothing could be evaluated; the answer itself comes back in _OutResult.
 */
#include "Navigation/WaypointActionOperator.h"

#include "Navigation/WaypointConditionExpression.h"
#include "UnClassBuilder.h"

#include <bit>

// -- UWaypointActionOperandVariable ---------------------------------------------------------------

IMPLEMENT_CLASS(UWaypointActionOperandVariable) {
  PROPERTY(mVariableName, CPF_Edit);
  PROPERTY(mOwnerWaypoint, CPF_Edit);
}

// Looks the variable up by name at each call, so no pointer to the attribute is kept between
// calls. Null comes back for a missing waypoint, an unset or unknown name, or an attribute that is
// not a variable; the getters below turn that null into FALSE.
UWaypointVariableAttribute* UWaypointActionOperandVariable::FindVariable() const {
  IWaypointInterface* Waypoint = InterfaceCast<IWaypointInterface>(mOwnerWaypoint);
  if (!Waypoint || mVariableName == NAME_None) return nullptr;
  const INT Index = Waypoint->FindAttribute(mVariableName);
  return Index == INDEX_NONE ? nullptr : Cast<UWaypointVariableAttribute>(Waypoint->GetWaypointAttribute(Index, TRUE));
}

UBOOL UWaypointActionOperandVariable::IsBoolean() { return Cast<UWaypointVariableAttributeBool>(FindVariable()) != nullptr; }

UClass* UWaypointActionOperandVariable::GetValueType() {
  UWaypointVariableAttribute* Variable = FindVariable();
  return Variable ? GetWaypointValueClass(GetWaypointValueType(Variable->GetClass())) : nullptr;
}

// The value is read only when the attribute is a float variable; another kind gives FALSE and
// leaves _OutValue untouched. The int and bool getters keep the same rule.
UBOOL UWaypointActionOperandVariable::GetFloatValue(FLOAT& _OutValue) {
  const auto* Variable = Cast<UWaypointVariableAttributeFloat>(FindVariable());
  if (!Variable) return FALSE;
  _OutValue = Variable->mValue;
  return TRUE;
}

UBOOL UWaypointActionOperandVariable::GetIntValue(INT& _OutValue) {
  const auto* Variable = Cast<UWaypointVariableAttributeInt>(FindVariable());
  if (!Variable) return FALSE;
  _OutValue = Variable->mValue;
  return TRUE;
}

UBOOL UWaypointActionOperandVariable::GetBoolValue(UBOOL& _OutValue) {
  const auto* Variable = Cast<UWaypointVariableAttributeBool>(FindVariable());
  if (!Variable) return FALSE;
  // Reduces the value to exactly 0 or 1, which UWaypointActionOperatorIsTrue relies on when it
  // compares with 1.
  _OutValue = Variable->mValue ? 1 : 0;
  return TRUE;
}

// -- UWaypointActionOperandValue ------------------------------------------------------------------

IMPLEMENT_CLASS(UWaypointActionOperandValue) {
  PROPERTY(mLiteralText, CPF_Edit);
  PROPERTY(mValueType, CPF_Transient);
}

UBOOL UWaypointActionOperandValue::IsBoolean() { return mValueType == UWaypointVariableAttributeBool::StaticClass(); }

UClass* UWaypointActionOperandValue::GetValueType() {
  // Parses the text on first use and keeps the class. If no class comes out, the field stays null
  // and the next call parses again.
  if (!mValueType) mValueType = GetWaypointValueClass(ParseLiteralType(*mLiteralText));
  return mValueType;
}

namespace {

// The literal's value when it is of the type asked for.
UBOOL ReadLiteralValue(UWaypointActionOperandValue* _Operand, BYTE _Type, DWORD& _OutValue) {
  // The cached type is checked before the text is parsed for its value, and the parse must agree
  // with it. A literal of another type is refused, so an int literal does not serve as a float.
  if (GetWaypointValueType(_Operand->GetValueType()) != _Type) return FALSE;
  return ParseLiteralType(*_Operand->mLiteralText, &_OutValue) == _Type;
}

}  // namespace

UBOOL UWaypointActionOperandValue::GetFloatValue(FLOAT& _OutValue) {
  DWORD Value = 0;
  if (!ReadLiteralValue(this, WVT_Float, Value)) return FALSE;
  // The token carries the float's bit pattern, so the bits are reinterpreted rather than
  // converted: 0x3FC00000 becomes 1.5, where a numeric cast would give a number above one billion.
  _OutValue = std::bit_cast<FLOAT>(Value);
  return TRUE;
}

UBOOL UWaypointActionOperandValue::GetIntValue(INT& _OutValue) {
  DWORD Value = 0;
  if (!ReadLiteralValue(this, WVT_Int, Value)) return FALSE;
  _OutValue = INT(Value);
  return TRUE;
}

UBOOL UWaypointActionOperandValue::GetBoolValue(UBOOL& _OutValue) {
  DWORD Value = 0;
  if (!ReadLiteralValue(this, WVT_Bool, Value)) return FALSE;
  _OutValue = Value != 0;
  return TRUE;
}

void UWaypointActionOperandValue::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  // The edited property may be the literal text, so the cached type is dropped before GetValueType
  // works it out afresh.
  mValueType = nullptr;
  GetValueType();
}

// -- Operators ------------------------------------------------------------------------------------

IMPLEMENT_CLASS(UWaypointActionOperator) { PROPERTY(mArity, CPF_Edit); }

namespace {

BYTE OperandValueType(UWaypointActionOperand* _Operand) {
  return _Operand ? GetWaypointValueType(_Operand->GetValueType()) : BYTE(WVT_None);
}

// An operand's value in token form, read by its type's getter.
UBOOL ReadOperandValue(UWaypointActionOperand* _Operand, BYTE _Type, DWORD& _OutValue) {
  if (!_Operand) return FALSE;
  // Each case reads into a local of the getter's own type and then packs it into 32 bits: an int
  // of -1 becomes 0xFFFFFFFF, a float of 1.5 becomes 0x3FC00000. WVT_None and unknown types fail.
  switch (_Type) {
    case WVT_Bool: {
      UBOOL Value = FALSE;
      if (!_Operand->GetBoolValue(Value)) return FALSE;
      _OutValue = Value ? 1u : 0u;
      return TRUE;
    }
    case WVT_Int: {
      INT Value = 0;
      if (!_Operand->GetIntValue(Value)) return FALSE;
      _OutValue = DWORD(Value);
      return TRUE;
    }
    case WVT_Float: {
      FLOAT Value = 0.f;
      if (!_Operand->GetFloatValue(Value)) return FALSE;
      _OutValue = std::bit_cast<DWORD>(Value);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Validates, reads the operands the arity asks for by the left one's type, and applies the
// expression language's operator.
UBOOL ExecuteOperatorObject(UWaypointActionOperator* _Operator, BYTE _Code, UBOOL& _OutResult, UWaypointActionOperand* _Left,
                      UWaypointActionOperand* _Right) {
  if (!_Operator->ValidateOperands(_Left, _Right)) return FALSE;
  const BYTE Type = OperandValueType(_Left);
  DWORD Left = 0;
  DWORD Right = 0;
  const BYTE Arity = _Operator->mArity;
  const UBOOL bNeedsLeft = Arity == UWaypointActionOperator::ARITY_One || Arity == UWaypointActionOperator::ARITY_Two;
  const UBOOL bNeedsRight = Arity == UWaypointActionOperator::ARITY_Two;
  // The read stands before the arity test, so it is attempted even for an operand the arity does
  // not ask for; its failure then does not matter and the token stays 0. For a one-operand
  // operator with a null right side, Right is 0 and evaluation goes on.
  if (!ReadOperandValue(_Left, Type, Left) && bNeedsLeft) return FALSE;
  if (!ReadOperandValue(_Right, Type, Right) && bNeedsRight) return FALSE;
  UBOOL bResult = FALSE;
  if (!UWaypointActionConditionExpression::ApplyOperatorToValues(_Code, Type, Left, Right, bResult)) return FALSE;
  _OutResult = bResult;
  return TRUE;
}

// The code is used directly as the index, so OperatorInfo has to stay in the order of the WOP
// codes.
INT OperatorPriority(BYTE _Code) { return UWaypointActionConditionExpression::OperatorInfo[_Code].mPriority; }

UBOOL BothOfType(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right, BYTE _Type) {
  return _Left && _Right && OperandValueType(_Left) == _Type && OperandValueType(_Right) == _Type;
}

UBOOL LeftOfType(UWaypointActionOperand* _Left, BYTE _Type) { return _Left && OperandValueType(_Left) == _Type; }

UBOOL BothOfOneType(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) {
  if (!_Left || !_Right) return FALSE;
  const BYTE Type = OperandValueType(_Left);
  // WVT_None is excluded, otherwise two operands without a usable type would count as matching.
  return Type != WVT_None && Type == OperandValueType(_Right);
}

UBOOL BothComparable(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) {
  // Ordering needs numbers: two bools pass BothOfOneType and can be tested for equality, but not
  // with GE or LT. An int and a float fail too, since the types must be the same.
  return BothOfOneType(_Left, _Right) && (OperandValueType(_Left) == WVT_Int || OperandValueType(_Left) == WVT_Float);
}

}  // namespace

// Generates the class registration, the validator and the priority lookup for one operator.
// TValidation is pasted into ValidateOperands as an expression and can therefore name _Left and
// _Right; the void casts prevent unused-parameter warnings for rules that use only one of them or
// neither.
#define WAYPOINT_OPERATOR_BODIES(TClass, TCode, TValidation)                                                   \
  IMPLEMENT_CLASS(TClass) {}                                                                                    \
  UBOOL TClass::ValidateOperands(UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) {               \
    (void)_Left;                                                                                                \
    (void)_Right;                                                                                               \
    return TValidation;                                                                                         \
  }                                                                                                             \
  INT TClass::GetPriority() { return OperatorPriority(TCode); }

// Each row ties a class to its operator code and its operand rule. The code must match the one
// that Execute uses further down, or priority and evaluation would belong to different operators.
// IsPing accepts whatever operands it is given, as it needs none.
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorAnd, WOP_And, BothOfType(_Left, _Right, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorOr, WOP_Or, BothOfType(_Left, _Right, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorXor, WOP_Xor, BothOfType(_Left, _Right, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorEQ, WOP_EQ, BothOfOneType(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorNE, WOP_NE, BothOfOneType(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorGE, WOP_GE, BothComparable(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorGT, WOP_GT, BothComparable(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorLE, WOP_LE, BothComparable(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorLT, WOP_LT, BothComparable(_Left, _Right))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorIsTrue, WOP_IsTrue, LeftOfType(_Left, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorIsFalse, WOP_IsFalse, LeftOfType(_Left, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorNOT, WOP_Not, LeftOfType(_Left, WVT_Bool))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorIsEven, WOP_IsEven, LeftOfType(_Left, WVT_Int))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorRandom, WOP_Rand, LeftOfType(_Left, WVT_Float))
WAYPOINT_OPERATOR_BODIES(UWaypointActionOperatorIsPing, WOP_IsPing, TRUE)

#undef WAYPOINT_OPERATOR_BODIES

#define WAYPOINT_OPERATOR_EXECUTE(TClass, TCode)                                                                \
  UBOOL TClass::Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* _Right) {     \
    return ExecuteOperatorObject(this, TCode, _OutResult, _Left, _Right);                                             \
  }

WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorAnd, WOP_And)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorOr, WOP_Or)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorXor, WOP_Xor)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorEQ, WOP_EQ)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorNE, WOP_NE)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorGE, WOP_GE)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorGT, WOP_GT)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorLE, WOP_LE)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorLT, WOP_LT)
WAYPOINT_OPERATOR_EXECUTE(UWaypointActionOperatorNOT, WOP_Not)

#undef WAYPOINT_OPERATOR_EXECUTE

// IsTrue, IsFalse, IsEven and Random read their operand straight away, without validating it.

UBOOL UWaypointActionOperatorIsTrue::Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* /*_Right*/) {
  UBOOL Value = FALSE;
  // The operand getters above refuse a value that is not a bool, so a wrong type ends here with
  // _OutResult left alone.
  if (!_Left || !_Left->GetBoolValue(Value)) return FALSE;
  _OutResult = Value == 1;
  return TRUE;
}

UBOOL UWaypointActionOperatorIsFalse::Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* /*_Right*/) {
  UBOOL Value = FALSE;
  if (!_Left || !_Left->GetBoolValue(Value)) return FALSE;
  _OutResult = !Value;
  return TRUE;
}

UBOOL UWaypointActionOperatorIsEven::Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* /*_Right*/) {
  INT Value = 0;
  if (!_Left || !_Left->GetIntValue(Value)) return FALSE;
  // Testing the lowest bit also suits negative numbers and zero: -3 has it set and is odd, 0 has
  // it clear and is even.
  _OutResult = (Value & 1) == 0;
  return TRUE;
}

UBOOL UWaypointActionOperatorRandom::Execute(UBOOL& _OutResult, UWaypointActionOperand* _Left, UWaypointActionOperand* /*_Right*/) {
  FLOAT Value = 0.f;
  if (!_Left || !_Left->GetFloatValue(Value)) return FALSE;
  // The float goes into the left token as a bit pattern, as in ReadOperandValue, and the right
  // token is a plain 0 because there is no second operand.
  return UWaypointActionConditionExpression::ApplyOperatorToValues(WOP_Rand, WVT_Float, std::bit_cast<DWORD>(Value), 0, _OutResult);
}

UBOOL UWaypointActionOperatorIsPing::Execute(UBOOL& _OutResult, UWaypointActionOperand* /*_Left*/, UWaypointActionOperand* /*_Right*/) {
  return UWaypointActionConditionExpression::ApplyOperatorToValues(WOP_IsPing, WVT_None, 0, 0, _OutResult);
}
