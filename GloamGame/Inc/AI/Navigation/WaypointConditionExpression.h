// The condition a level designer writes as text: operators, parentheses, literals, waypoint
// variable names and a few functions. The text is compiled to postfix tokens and evaluated over
// the waypoints' variables each time the result is not cached; the result stays cached while the
// variables listed in the snapshot keep their values.
#pragma once

#include "GloamNPCWaypoint.h"
#include "UnArray.h"
#include "UnName.h"
#include "UnString.h"
#include "Navigation/WaypointCondition.h"

class UActionPathExecutionContext;
class UWaypointVariableAttribute;

// Operator codes of the expression language; 21 and 22 exist only while the text is read.
enum EWaypointOperator : BYTE {
  WOP_None = 0,  // the open-parenthesis marker on the operator stack
  WOP_And = 1,
  WOP_Or = 2,
  WOP_Xor = 3,
  WOP_EQ = 4,
  WOP_NE = 5,
  WOP_GT = 6,
  WOP_GE = 7,
  WOP_LT = 8,
  WOP_LE = 9,
  WOP_IsTrue = 10,
  WOP_IsFalse = 11,
  WOP_Not = 12,
  WOP_IsEven = 13,
  WOP_IsPing = 14,
  WOP_IsDialogActive = 15,
  WOP_Rand = 16,
  WOP_OpenParenthesis = 17,
  WOP_CloseParenthesis = 18,
  WOP_Quote = 19,
  WOP_Colon = 20,
  WOP_OpenBrace = 21,
  WOP_CloseBrace = 22,
  WOP_InfoCount = 21,
};

// Value types of tokens and literals.
enum EWaypointValueType : BYTE { WVT_Bool = 0, WVT_Int = 1, WVT_Float = 2, WVT_None = 3 };

// Token kinds.
enum EWaypointTokenKind : BYTE { WTK_Operator = 1, WTK_Constant = 2, WTK_Variable = 3 };

// One entry of the operator table: how many operands it takes and how tightly it binds (-1 for
// the markers and punctuation).
struct FWaypointOperatorInfo {
  INT mOperandCount;
  INT mPriority;
  const TCHAR* mName;
};

// The unit of a compiled expression. A variable that could not be found has kind variable and
// type none.
struct FWaypointExpressionToken {
  // An integer, the bits of a float, or 0/1 for a Boolean.
  DWORD mValue = 0;
  BYTE mKind = WTK_Variable;
  BYTE mOperator = WOP_None;
  BYTE mValueType = WVT_None;
  // 1 on results the evaluation produced; written literals keep 0.
  BYTE mComputed = 0;
};

struct FWaypointExpressionNode {
  FWaypointExpressionToken mToken;
  FWaypointExpressionNode* mPrev = nullptr;
  FWaypointExpressionNode* mNext = nullptr;
};

// The doubly linked token list of one evaluation. Its nodes come from one pool of 128 shared by
// every evaluation: Reset hands the whole pool back, and a list that needs more nodes fails
// instead of growing, so an evaluation never allocates.
class FWaypointTokenList {
public:
  enum { PoolSize = 128 };

  // Empties the list and the shared pool.
  void Reset();
  // Null (and the list marked overflowed) when the pool is used up.
  FWaypointExpressionNode* Append(const FWaypointExpressionToken& _Token);
  FWaypointExpressionNode* InsertBefore(FWaypointExpressionNode* _Before, const FWaypointExpressionToken& _Token);
  void Remove(FWaypointExpressionNode* _Node);

  FWaypointExpressionNode* GetHead() const { return mHead; }
  INT Num() const { return mCount; }
  UBOOL HasOverflowed() const { return mbOverflowed; }

private:
  FWaypointExpressionNode* NewNode(const FWaypointExpressionToken& _Token);

  FWaypointExpressionNode* mHead = nullptr;
  FWaypointExpressionNode* mTail = nullptr;
  INT mCount = 0;
  UBOOL mbOverflowed = FALSE;
};

// The type of a literal text (WVT_None when it is none), and its value in token form.
BYTE ParseLiteralType(const TCHAR* _Text, DWORD* _OutValue = nullptr);
// The waypoint variable class of a value type (null for none), and back.
UClass* GetWaypointValueClass(BYTE _ValueType);
BYTE GetWaypointValueType(const UClass* _Class);

// One variable the cache watches: where it is, and the value the cached result was computed with.
struct FWaypointVariableSnapshotEntry {
  UObject* mWaypoint = nullptr;
  NOT_REFLECTED IWaypointInterface* mInterface = nullptr;
  INT mAttributeIndex = -1;
  DWORD mValue = 0;
};
DECLARE_STRUCT(FWaypointVariableSnapshotEntry)

class UWaypointActionConditionExpression : public UWaypointActionCondition {
  DECLARE_CLASS(UWaypointActionConditionExpression, UWaypointActionCondition, 0, GloamGame)

public:
  // Bits of mCacheFlags.
  enum : DWORD { CACHE_Result = 1u << 0, CACHE_Valid = 1u << 1 };

  static const FWaypointOperatorInfo OperatorInfo[WOP_InfoCount];

  FString ExpressionText;
  // Set by the action that holds the condition.
  FGloamWaypointRef mOwner;
  TArray<FWaypointVariableSnapshotEntry> VariableSnapshot;
  // Compiled instead of ExpressionText when not empty: its brace references "{:i}" and "{s:i}"
  // name variables (and waypoints) by index into ReferencedNames.
  FString IndexedExpressionText;
  TArray<FName> ReferencedNames;
  DWORD mCacheFlags = 0;

  UBOOL GetValue(UBOOL& _OutValue, UActionPathExecutionContext* _Context) override;

  void SetExpressionOwner(const FGloamWaypointRef& _Owner) { mOwner = _Owner; }
  // Nulls both members when the object is no waypoint.
  void SetExpressionOwnerFromObject(UObject* _Object);

  // Compiles (unless the cache holds) and evaluates; FALSE, with _OutValue FALSE, on any error.
  // Every variable the compiler resolves is appended to _Collected when given.
  UBOOL Evaluate(UBOOL& _OutValue, TArray<UWaypointVariableAttribute*>* _Collected = nullptr);
  // The text as postfix tokens; FALSE on a malformed text. Missing variables are no error: they
  // stay without a type and fail where an operator reads them.
  UBOOL CompileExpression(const FString& _Text, FWaypointTokenList& _Out, TArray<UWaypointVariableAttribute*>* _Collected);
  // Applies the operators in place; TRUE when exactly one token is left.
  static UBOOL EvaluateTokens(FWaypointTokenList& _Tokens);
  // The value of an operator over its operand tokens (null beyond its count); FALSE when the
  // operands do not fit it.
  static UBOOL ApplyOperator(BYTE _Operator, const FWaypointExpressionToken* _Left, const FWaypointExpressionToken* _Right,
                             UBOOL& _OutResult);
  // The same on values already read, both of the given type (the one of a one-operand operator);
  // FALSE when the type does not fit the operator or a function's service is missing.
  static UBOOL ApplyOperatorToValues(BYTE _Operator, BYTE _ValueType, DWORD _Left, DWORD _Right, UBOOL& _OutResult);
  // The result and the current values of the watched variables.
  void StoreVariableSnapshot(UBOOL _bResult);

  // The context of the evaluation in progress (what IsPing reads); null outside one.
  static UActionPathExecutionContext* GetCurrentContext();
  static void SetCurrentContext(UActionPathExecutionContext* _Context);
  // The operator codes of the functions, the symbols and the pairs (built once).
  static void BuildOperatorTables();

private:
  UBOOL IsCacheCurrent() const;
  void ResolveOperand(const TCHAR* _Identifier, const TCHAR* _Scope, FWaypointExpressionToken& _Out,
                      TArray<UWaypointVariableAttribute*>* _Collected);
  void ResolveIndexedOperand(FName _Scope, FName _Variable, FWaypointExpressionToken& _Out,
                             TArray<UWaypointVariableAttribute*>* _Collected);
};
