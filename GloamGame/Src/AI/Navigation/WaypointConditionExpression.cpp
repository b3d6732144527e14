/*
 * Evaluates boolean conditions written as text over waypoint variables. Evaluate first tries the
 * cached result; otherwise CompileExpression turns the text into a postfix token list, resolving
 * names to values as it goes, and EvaluateTokens reduces that list to one token, which must be a
 * Bool. Failure at any stage means there is no answer, which GetValue reports as invalid with a
 * value of FALSE. The token nodes and the current context live in globals, so one evaluation must
 * end before another starts: Reset, called before compiling, hands the whole pool out again.
 */
#include "Navigation/WaypointConditionExpression.h"

#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionExecution.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnCString.h"
#include "UnRandom.h"

#include <bit>

// Indexed by WOP_ code, so the order of the rows must follow those codes. The columns are operand
// count, priority and text; a higher priority binds tighter. In "a || b && c" the Or (4) stays on
// the stack under the And (5), which gives a b c And Or. A count of -1 marks entries that
// EvaluateTokens refuses to apply.
const FWaypointOperatorInfo UWaypointActionConditionExpression::OperatorInfo[WOP_InfoCount] = {
    {-1, -1, TEXT("None")}, {2, 5, TEXT("And")},     {2, 4, TEXT("Or")},       {2, 7, TEXT("Xor")},
    {2, 9, TEXT("==")},     {2, 9, TEXT("!=")},      {2, 10, TEXT(">")},       {2, 10, TEXT(">=")},
    {2, 10, TEXT("<")},     {2, 10, TEXT("<=")},     {1, 16, TEXT("IsTrue")},  {1, 16, TEXT("IsFalse")},
    {1, 16, TEXT("Not")},   {1, 16, TEXT("IsEven")}, {0, 16, TEXT("IsPing")},  {0, 16, TEXT("IsDialogActive")},
    {1, 16, TEXT("Rand")},  {-1, -1, TEXT("(")},     {-1, -1, TEXT(")")},      {-1, -1, TEXT("\"")},
    {-1, -1, TEXT(":")},
};

namespace {

// -- The shared token pool ------------------------------------------------------------------------

FWaypointExpressionNode GTokenPool[FWaypointTokenList::PoolSize];
// Nodes handed out so far from the pool that all token lists share; it only grows until Reset puts
// it back to 0.
INT GTokenPoolUsed = 0;

// -- The tokenizer's tables -----------------------------------------------------------------------

struct FSymbolPair {
  TCHAR mFirst;
  TCHAR mSecond;
  BYTE mCode;
};
struct FFunctionName {
  const TCHAR* mName;
  BYTE mCode;
};

UBOOL GTablesBuilt = FALSE;
FSymbolPair GPairTable[6];
BYTE GCharTable[256];
FFunctionName GFunctionTable[6];

TCHAR LowerSymbolChar(TCHAR _Char) { return (_Char >= 'A' && _Char <= 'Z') ? TCHAR(_Char - 'A' + 'a') : _Char; }

BYTE FindSymbolPair(TCHAR _First, TCHAR _Second) {
  for (const FSymbolPair& Pair : GPairTable) {
    if (LowerSymbolChar(_First) == LowerSymbolChar(Pair.mFirst) && LowerSymbolChar(_Second) == LowerSymbolChar(Pair.mSecond)) {
      return Pair.mCode;
    }
  }
  return 0;
}

BYTE FindFunctionCode(const TCHAR* _Name) {
  for (const FFunctionName& Function : GFunctionTable) {
    if (appStricmp(_Name, Function.mName) == 0) return Function.mCode;
  }
  return 0;
}

// Set and cleared around Evaluate by GetValue; the IsPing operator reads it and fails the
// expression while it is null.
UActionPathExecutionContext* GConditionContext = nullptr;

// -- Values of variables --------------------------------------------------------------------------

DWORD TokenBits(FLOAT _Value) { return std::bit_cast<DWORD>(_Value); }
// Floats travel through the DWORD token value as raw bits: 1.5 is stored as 0x3FC00000 and must be
// read back through here, not by a numeric cast.
FLOAT TokenFloat(DWORD _Bits) { return std::bit_cast<FLOAT>(_Bits); }

// The type and token value of a Bool, Int or Float variable; FALSE for anything else.
UBOOL ReadVariableValue(const UWaypointAttribute* _Attribute, BYTE& _OutType, DWORD& _OutValue) {
  if (!_Attribute) return FALSE;
  if (const auto* Bool = Cast<UWaypointVariableAttributeBool>(_Attribute)) {
    _OutType = WVT_Bool;
    _OutValue = Bool->mValue ? 1u : 0u;
  } else if (const auto* Int = Cast<UWaypointVariableAttributeInt>(_Attribute)) {
    _OutType = WVT_Int;
    _OutValue = DWORD(Int->mValue);
  } else if (const auto* Float = Cast<UWaypointVariableAttributeFloat>(_Attribute)) {
    _OutType = WVT_Float;
    _OutValue = TokenBits(Float->mValue);
  } else {
    return FALSE;
  }
  return TRUE;
}

// The variable of that name as the route sees it, into the token.
void LookupExpressionVariable(IWaypointInterface* _Waypoint, FName _Name, FWaypointExpressionToken& _Out,
                    TArray<UWaypointVariableAttribute*>* _Collected) {
  // Each early return leaves _Out untouched. The compiler still appends that token, so an unknown
  // name does not by itself fail the compilation.
  if (!_Waypoint || _Name == NAME_None) return;
  const INT Index = _Waypoint->FindAttribute(_Name);
  if (Index == INDEX_NONE) return;
  UWaypointAttribute* Attribute = _Waypoint->GetWaypointAttribute(Index, TRUE);
  BYTE Type = WVT_None;
  DWORD Value = 0;
  if (!ReadVariableValue(Attribute, Type, Value)) return;
  _Out.mValueType = Type;
  _Out.mValue = Value;
  if (_Collected) _Collected->AddItem(static_cast<UWaypointVariableAttribute*>(Attribute));
}

UActionPathManager* CurrentActionPathManager() { return GCurrentGameInfo ? GCurrentGameInfo->ActionPathManager : nullptr; }

// -- Compilation ----------------------------------------------------------------------------------

// A text being gathered (an identifier, a scope); longer than a name can be, it fails.
struct FExpressionPendingText {
  TCHAR mChars[FName::MaxNameLength + 1];
  INT mLen = 0;

  UBOOL Add(TCHAR _Char) {
    if (mLen >= FName::MaxNameLength) return FALSE;
    mChars[mLen++] = _Char;
    mChars[mLen] = 0;
    return TRUE;
  }
  void Clear() {
    mLen = 0;
    mChars[0] = 0;
  }
  void CopyFrom(const FExpressionPendingText& _Other) {
    mLen = _Other.mLen;
    appMemcpy(mChars, _Other.mChars, (mLen + 1) * sizeof(TCHAR));
  }
  UBOOL IsEmpty() const { return mLen == 0; }
};

// The operator stack of one compilation: a full stack fails the compilation rather than drop the
// push, which would change what the text means.
struct FExpressionOperatorStack {
  enum { Capacity = 128 };
  BYTE mCodes[Capacity];
  INT mCount = 0;

  UBOOL Push(BYTE _Code) {
    if (mCount >= Capacity) return FALSE;
    mCodes[mCount++] = _Code;
    return TRUE;
  }
};

FWaypointExpressionToken MakeOperatorToken(BYTE _Code) {
  FWaypointExpressionToken Token;
  Token.mKind = WTK_Operator;
  Token.mOperator = _Code;
  return Token;
}

// Pops every operator that binds at least as tightly (left associative), then pushes the new one.
UBOOL PushOperator(FExpressionOperatorStack& _Stack, BYTE _Code, FWaypointTokenList& _Out) {
  // In "a == b == c" the second == finds the first on the stack with the same priority 9, moves it
  // to the output and is then pushed itself. The result is a b == c ==, that is (a == b) == c.
  const INT Priority = UWaypointActionConditionExpression::OperatorInfo[_Code].mPriority;
  while (_Stack.mCount > 0) {
    const BYTE Top = _Stack.mCodes[_Stack.mCount - 1];
    // WOP_None is the marker of an open parenthesis; operators below it wait until the group
    // closes.
    if (Top == WOP_None || UWaypointActionConditionExpression::OperatorInfo[Top].mPriority < Priority) break;
    if (!_Out.Append(MakeOperatorToken(Top))) return FALSE;
    --_Stack.mCount;
  }
  return _Stack.Push(_Code);
}

// Moves operators to the output back to the marker of the matching parenthesis and drops the
// marker. A function such as IsEven was pushed below the marker and stays there; with its priority
// of 16 the next binary operator, an enclosing parenthesis or the end of the text takes it out,
// right after its argument.
UBOOL CloseParenthesis(FExpressionOperatorStack& _Stack, INT& _Depth, FWaypointTokenList& _Out) {
  if (_Depth == 0) return FALSE;
  --_Depth;
  while (_Stack.mCount > 0) {
    const BYTE Top = _Stack.mCodes[--_Stack.mCount];
    if (Top == WOP_None) return TRUE;
    if (!_Out.Append(MakeOperatorToken(Top))) return FALSE;
  }
  return FALSE;
}

// A decimal index of a brace reference, from _Pos; FALSE when there is no digit.
UBOOL ReadBraceIndex(const TCHAR* _Text, INT _Len, INT& _Pos, INT& _OutIndex) {
  const INT Start = _Pos;
  INT Value = 0;
  while (_Pos < _Len && _Text[_Pos] >= '0' && _Text[_Pos] <= '9') {
    // Stops before the value can overflow: the largest one that may still grow is 100000, which
    // becomes at most 1000009. _Pos is left on the next digit, so a caller that looks for ':'
    // there fails as well.
    if (Value > 100000) return FALSE;
    Value = Value * 10 + (_Text[_Pos] - '0');
    ++_Pos;
  }
  _OutIndex = Value;
  return _Pos > Start;
}

}  // namespace

// -- FWaypointTokenList ---------------------------------------------------------------------------

void FWaypointTokenList::Reset() {
  mHead = mTail = nullptr;
  mCount = 0;
  mbOverflowed = FALSE;
  // Frees the nodes of every list, not only this one, because the pool is shared; another list
  // still in use would have its nodes overwritten.
  GTokenPoolUsed = 0;
}

FWaypointExpressionNode* FWaypointTokenList::NewNode(const FWaypointExpressionToken& _Token) {
  // Removed nodes are not taken again: a long expression runs out instead of overrunning.
  if (GTokenPoolUsed >= PoolSize) {
    mbOverflowed = TRUE;
    return nullptr;
  }
  // Evaluation takes nodes too: "a && b" needs three for its tokens and a fourth for the result.
  FWaypointExpressionNode* Node = &GTokenPool[GTokenPoolUsed++];
  Node->mToken = _Token;
  Node->mPrev = Node->mNext = nullptr;
  return Node;
}

FWaypointExpressionNode* FWaypointTokenList::Append(const FWaypointExpressionToken& _Token) {
  FWaypointExpressionNode* Node = NewNode(_Token);
  if (!Node) return nullptr;
  Node->mPrev = mTail;
  if (mTail) {
    mTail->mNext = Node;
  } else {
    mHead = Node;
  }
  mTail = Node;
  ++mCount;
  return Node;
}

FWaypointExpressionNode* FWaypointTokenList::InsertBefore(FWaypointExpressionNode* _Before, const FWaypointExpressionToken& _Token) {
  if (!_Before) return Append(_Token);
  FWaypointExpressionNode* Node = NewNode(_Token);
  if (!Node) return nullptr;
  Node->mNext = _Before;
  Node->mPrev = _Before->mPrev;
  if (_Before->mPrev) {
    _Before->mPrev->mNext = Node;
  } else {
    mHead = Node;
  }
  _Before->mPrev = Node;
  ++mCount;
  return Node;
}

void FWaypointTokenList::Remove(FWaypointExpressionNode* _Node) {
  if (!_Node) return;
  if (_Node->mPrev) {
    _Node->mPrev->mNext = _Node->mNext;
  } else {
    mHead = _Node->mNext;
  }
  if (_Node->mNext) {
    _Node->mNext->mPrev = _Node->mPrev;
  } else {
    mTail = _Node->mPrev;
  }
  // The links are cleared, so a caller that walks on must fetch mNext before removing, as
  // EvaluateTokens does.
  _Node->mPrev = _Node->mNext = nullptr;
  --mCount;
}

// -- Literals and value types ---------------------------------------------------------------------

BYTE ParseLiteralType(const TCHAR* _Text, DWORD* _OutValue) {
  if (!_Text || !*_Text) return WVT_None;
  const TCHAR First = _Text[0];
  // A minus counts only as the first character: "-3" is an Int stored as 0xFFFFFFFD, while "5-3"
  // is no literal and "1.2.3" fails on its second dot.
  if ((First >= '0' && First <= '9') || First == '-' || First == '.') {
    INT Dots = First == '.' ? 1 : 0;
    UBOOL bNumeric = TRUE;
    for (const TCHAR* Char = _Text + 1; *Char; ++Char) {
      if (*Char == '.') {
        if (++Dots > 1) bNumeric = FALSE;
      } else if (*Char < '0' || *Char > '9') {
        bNumeric = FALSE;
      }
      if (!bNumeric) break;
    }
    if (bNumeric) {
      if (Dots > 0) {
        if (_OutValue) *_OutValue = TokenBits(appAtof(_Text));
        return WVT_Float;
      }
      if (_OutValue) *_OutValue = DWORD(appAtoi(_Text));
      return WVT_Int;
    }
  }
  const UBOOL bTrue = appStricmp(_Text, TEXT("TRUE")) == 0;
  if (bTrue || appStricmp(_Text, TEXT("FALSE")) == 0) {
    if (_OutValue) *_OutValue = bTrue ? 1u : 0u;
    return WVT_Bool;
  }
  return WVT_None;
}

UClass* GetWaypointValueClass(BYTE _ValueType) {
  switch (_ValueType) {
    case WVT_Bool: return UWaypointVariableAttributeBool::StaticClass();
    case WVT_Int: return UWaypointVariableAttributeInt::StaticClass();
    case WVT_Float: return UWaypointVariableAttributeFloat::StaticClass();
    default: return nullptr;
  }
}

// Compares exact classes, so a subclass gives WVT_None, unlike the Cast chain in
// ReadVariableValue.
BYTE GetWaypointValueType(const UClass* _Class) {
  if (!_Class) return WVT_None;
  if (_Class == UWaypointVariableAttributeBool::StaticClass()) return WVT_Bool;
  if (_Class == UWaypointVariableAttributeInt::StaticClass()) return WVT_Int;
  if (_Class == UWaypointVariableAttributeFloat::StaticClass()) return WVT_Float;
  return WVT_None;
}

// -- UWaypointActionConditionExpression -----------------------------------------------------------

IMPLEMENT_STRUCT(FWaypointVariableSnapshotEntry, GloamGame) {
  PROPERTY(mWaypoint);
  PROPERTY(mAttributeIndex);
  PROPERTY_INT(mValue);
}

IMPLEMENT_CLASS(UWaypointActionConditionExpression) {
  PROPERTY(ExpressionText, CPF_Edit);
  PROPERTY(VariableSnapshot);
  PROPERTY(IndexedExpressionText);
  PROPERTY(ReferencedNames);
  PROPERTY_INT(mCacheFlags, CPF_Transient);
}

void UWaypointActionConditionExpression::BuildOperatorTables() {
  if (GTablesBuilt) return;
  const FSymbolPair Pairs[] = {{'!', '=', WOP_NE}, {'&', '&', WOP_And}, {'=', '=', WOP_EQ},
                               {'|', '|', WOP_Or}, {'<', '=', WOP_LE},  {'>', '=', WOP_GE}};
  for (INT Index = 0; Index < 6; ++Index) GPairTable[Index] = Pairs[Index];
  // Zero means an ordinary character, which becomes part of an identifier. This includes '-' and
  // '.', so "-1.5" arrives whole at ParseLiteralType.
  appMemzero(GCharTable, sizeof(GCharTable));
  GCharTable[BYTE('(')] = WOP_OpenParenthesis;
  GCharTable[BYTE(')')] = WOP_CloseParenthesis;
  GCharTable[BYTE(':')] = WOP_Colon;
  GCharTable[BYTE('<')] = WOP_LT;
  GCharTable[BYTE('>')] = WOP_GT;
  GCharTable[BYTE('!')] = WOP_Not;
  GCharTable[BYTE('^')] = WOP_Xor;
  GCharTable[BYTE('"')] = WOP_Quote;
  GCharTable[BYTE('{')] = WOP_OpenBrace;
  GCharTable[BYTE('}')] = WOP_CloseBrace;
  const FFunctionName Functions[] = {{TEXT("IsTrue"), WOP_IsTrue}, {TEXT("IsFalse"), WOP_IsFalse},
                                     {TEXT("IsEven"), WOP_IsEven}, {TEXT("IsPing"), WOP_IsPing},
                                     {TEXT("IsDialogActive"), WOP_IsDialogActive}, {TEXT("Rand"), WOP_Rand}};
  for (INT Index = 0; Index < 6; ++Index) GFunctionTable[Index] = Functions[Index];
  GTablesBuilt = TRUE;
}

UActionPathExecutionContext* UWaypointActionConditionExpression::GetCurrentContext() { return GConditionContext; }

void UWaypointActionConditionExpression::SetCurrentContext(UActionPathExecutionContext* _Context) { GConditionContext = _Context; }

void UWaypointActionConditionExpression::SetExpressionOwnerFromObject(UObject* _Object) {
  IWaypointInterface* Waypoint = InterfaceCast<IWaypointInterface>(_Object);
  // Both owner fields are set or both are null, so the other methods need to test only the
  // interface.
  mOwner.mObject = Waypoint ? _Object : nullptr;
  mOwner.mInterface = Waypoint;
}

UBOOL UWaypointActionConditionExpression::GetValue(UBOOL& _OutValue, UActionPathExecutionContext* _Context) {
  SetCurrentContext(_Context);
  const UBOOL bValid = Evaluate(_OutValue, nullptr);
  // The NPC filter can only turn TRUE into FALSE. It runs after Evaluate has stored its cache, so
  // the NPC state never enters the cached result.
  if (bValid && _OutValue) _OutValue = CheckNPCState();
  SetCurrentContext(nullptr);
  if (!bValid) _OutValue = FALSE;
  return bValid;
}

UBOOL UWaypointActionConditionExpression::Evaluate(UBOOL& _OutValue, TArray<UWaypointVariableAttribute*>* _Collected) {
  if (IsCacheCurrent()) {
    _OutValue = (mCacheFlags & CACHE_Result) != 0;
    return TRUE;
  }
  const FString& Text = IndexedExpressionText.Len() > 0 ? IndexedExpressionText : ExpressionText;
  FWaypointTokenList Tokens;
  Tokens.Reset();
  _OutValue = FALSE;
  if (!CompileExpression(Text, Tokens, _Collected)) return FALSE;
  if (!EvaluateTokens(Tokens)) return FALSE;
  const FWaypointExpressionToken& Result = Tokens.GetHead()->mToken;
  // A lone "5" compiles and reduces to one token but is no condition, as it is an Int; a lone
  // "TRUE" passes.
  if ((Result.mKind != WTK_Constant && Result.mKind != WTK_Variable) || Result.mValueType != WVT_Bool) return FALSE;
  _OutValue = Result.mValue != 0;
  StoreVariableSnapshot(_OutValue);
  return TRUE;
}

UBOOL UWaypointActionConditionExpression::IsCacheCurrent() const {
  // With an empty snapshot nothing could show that the result is stale, so it is not reused.
  if (GIsEditor || !GIsGame || !(mCacheFlags & CACHE_Valid) || VariableSnapshot.Num() == 0) return FALSE;
  for (const FWaypointVariableSnapshotEntry& Entry : VariableSnapshot) {
    IWaypointInterface* Waypoint = Entry.mInterface ? Entry.mInterface : InterfaceCast<IWaypointInterface>(Entry.mWaypoint);
    if (!Waypoint) return FALSE;
    BYTE Type = WVT_None;
    DWORD Value = 0;
    // Raw bits are compared: a float going from 0.0 to -0.0 forces a fresh evaluation, though the
    // two are equal inside an expression.
    if (!ReadVariableValue(Waypoint->GetWaypointAttribute(Entry.mAttributeIndex, TRUE), Type, Value) || Value != Entry.mValue) {
      return FALSE;
    }
  }
  return TRUE;
}

void UWaypointActionConditionExpression::StoreVariableSnapshot(UBOOL _bResult) {
  if (GIsEditor || VariableSnapshot.Num() == 0) return;
  mCacheFlags = CACHE_Valid | (_bResult ? CACHE_Result : 0u);
  for (FWaypointVariableSnapshotEntry& Entry : VariableSnapshot) {
    if (!Entry.mInterface) Entry.mInterface = InterfaceCast<IWaypointInterface>(Entry.mWaypoint);
    // An entry without a waypoint is skipped here and makes IsCacheCurrent return FALSE, so the
    // expression is evaluated again next time.
    if (!Entry.mInterface) continue;
    BYTE Type = WVT_None;
    DWORD Value = 0;
    if (ReadVariableValue(Entry.mInterface->GetWaypointAttribute(Entry.mAttributeIndex, TRUE), Type, Value)) Entry.mValue = Value;
  }
}

void UWaypointActionConditionExpression::ResolveOperand(const TCHAR* _Identifier, const TCHAR* _Scope,
                                                        FWaypointExpressionToken& _Out,
                                                        TArray<UWaypointVariableAttribute*>* _Collected) {
  _Out = FWaypointExpressionToken();
  IWaypointInterface* Waypoint = nullptr;
  if (!_Scope) {
    DWORD Value = 0;
    // Without a scope literals come first, so "12" or "TRUE" is not tried as a variable name. With
    // a scope they are names: "wp:12" looks up 12 on waypoint wp.
    const BYTE Type = ParseLiteralType(_Identifier, &Value);
    if (Type != WVT_None) {
      _Out.mKind = WTK_Constant;
      _Out.mValueType = Type;
      _Out.mValue = Value;
      return;
    }
    Waypoint = mOwner.mInterface;
  } else {
    ULevel* Level = mOwner.mInterface ? mOwner.mInterface->GetObjectLevel() : nullptr;
    UActionPathManager* Manager = CurrentActionPathManager();
    // A scope that is no name yet names no waypoint.
    const FName ScopeName(_Scope, FNAME_Find);
    if (Level && Manager && ScopeName != NAME_None) Waypoint = Manager->FindNodeByName(ScopeName, Level);
  }
  LookupExpressionVariable(Waypoint, FName(_Identifier, FNAME_Find), _Out, _Collected);
}

void UWaypointActionConditionExpression::ResolveIndexedOperand(FName _Scope, FName _Variable, FWaypointExpressionToken& _Out,
                                                               TArray<UWaypointVariableAttribute*>* _Collected) {
  _Out = FWaypointExpressionToken();
  IWaypointInterface* Waypoint = mOwner.mInterface;
  if (!Waypoint) return;
  // NAME_None as scope means the owner. A waypoint that cannot be found becomes null, and the
  // lookup then leaves the fresh token as it is.
  if (_Scope != NAME_None) {
    UActionPathManager* Manager = CurrentActionPathManager();
    Waypoint = Manager ? Manager->FindNodeByName(_Scope, mOwner.mInterface->GetObjectLevel()) : nullptr;
  }
  LookupExpressionVariable(Waypoint, _Variable, _Out, _Collected);
}

// Operands go to _Out at once, while operators wait on Stack until a priority, a closing
// parenthesis or the end lets them follow: "IsEven(n) && !b" comes out as n IsEven b Not And.
// Names are resolved here, so the tokens hold the values of this moment and the text must be
// compiled again to see new ones.
UBOOL UWaypointActionConditionExpression::CompileExpression(const FString& _Text, FWaypointTokenList& _Out,
                                                            TArray<UWaypointVariableAttribute*>* _Collected) {
  BuildOperatorTables();
  const TCHAR* Text = *_Text;
  const INT Len = _Text.Len();
  FExpressionPendingText Identifier;
  FExpressionPendingText Scope;
  FExpressionPendingText OuterScope;
  FExpressionOperatorStack Stack;
  UBOOL bQuoted = FALSE;
  INT Depth = 0;

  auto AppendOperand = [&](const FExpressionPendingText& _Name, const TCHAR* _ScopeText) {
    FWaypointExpressionToken Token;
    ResolveOperand(_Name.mChars, _ScopeText, Token, _Collected);
    return _Out.Append(Token) != nullptr;
  };

  for (INT Pos = 0; Pos < Len; ++Pos) {
    const TCHAR Char = Text[Pos];
    BYTE Symbol = 0;
    if (!bQuoted) {
      // Spaces are dropped, also inside identifiers.
      if (Char == ' ') continue;
      // Pairs are tried first, so "a>=1" gives WOP_GE and not WOP_GT with the '=' joining the next
      // identifier. The extra step skips the second character.
      if (Pos + 1 < Len && (Symbol = FindSymbolPair(Char, Text[Pos + 1])) != 0) ++Pos;
      if (!Symbol) Symbol = GCharTable[BYTE(Char)];
    } else if (Char == '"') {
      Symbol = WOP_Quote;
    }
    if (!Symbol) {
      if (!Identifier.Add(Char)) return FALSE;
      continue;
    }

    // An operator, parenthesis or brace ends the pending identifier; a colon and a quote deal with
    // it themselves in the switch. A name counts as a function only right before '(' and without a
    // scope. With an unknown name, "foo(x)" leaves the two operands foo and x, which
    // EvaluateTokens rejects.
    if (Symbol != WOP_Quote && Symbol != WOP_Colon && !Identifier.IsEmpty()) {
      const BYTE Function = (Symbol == WOP_OpenParenthesis && Scope.IsEmpty()) ? FindFunctionCode(Identifier.mChars) : 0;
      if (Function) {
        if (!Stack.Push(Function)) return FALSE;
      } else {
        if (!AppendOperand(Identifier, Scope.IsEmpty() ? nullptr : Scope.mChars)) return FALSE;
        Scope.Clear();
        OuterScope.Clear();
      }
      Identifier.Clear();
    }

    switch (Symbol) {
      case WOP_And:
      case WOP_Or:
      case WOP_Xor:
      case WOP_EQ:
      case WOP_NE:
      case WOP_GT:
      case WOP_GE:
      case WOP_LT:
      case WOP_LE:
        if (!PushOperator(Stack, Symbol, _Out)) return FALSE;
        break;
      case WOP_Not:
        // A prefix operator takes nothing off the stack, because its operand is still to come;
        // popping here would output an earlier operator ahead of its right operand.
        if (!Stack.Push(WOP_Not)) return FALSE;
        break;
      case WOP_OpenParenthesis:
        if (Pos > 0 && Text[Pos - 1] == ')') return FALSE;
        if (!Stack.Push(WOP_None)) return FALSE;
        ++Depth;
        break;
      case WOP_CloseParenthesis:
        if (!CloseParenthesis(Stack, Depth, _Out)) return FALSE;
        break;
      case WOP_Quote:
        if (!bQuoted) {
          // Opening a quote while a name or scope is pending fails, so wp:"1" is no valid
          // reference.
          if (!Identifier.IsEmpty() || !Scope.IsEmpty() || !OuterScope.IsEmpty()) return FALSE;
          bQuoted = TRUE;
        } else {
          // A quote that does not close a literal is part of nothing: quoting goes on.
          DWORD Value = 0;
          const BYTE Type = ParseLiteralType(Identifier.mChars, &Value);
          if (Type != WVT_None) {
            FWaypointExpressionToken Token;
            Token.mKind = WTK_Constant;
            Token.mValueType = Type;
            Token.mValue = Value;
            if (!_Out.Append(Token)) return FALSE;
            Identifier.Clear();
            bQuoted = FALSE;
          }
        }
        break;
      case WOP_Colon:
        if (Identifier.IsEmpty() || !OuterScope.IsEmpty()) return FALSE;
        // In "a:b:c" the scope a moves to OuterScope and c is looked up on waypoint b; a itself
        // takes no part in the lookup. A third colon fails.
        if (!Scope.IsEmpty()) OuterScope.CopyFrom(Scope);
        Scope.CopyFrom(Identifier);
        Identifier.Clear();
        break;
      case WOP_OpenBrace: {
        // "{:i}" a variable of the owner, "{s:i}" one of another waypoint; both indexes must
        // address ReferencedNames and the reference must be closed.
        INT Read = Pos + 1;
        INT ScopeIndex = INDEX_NONE;
        INT VariableIndex = INDEX_NONE;
        // With no digits Read stays on the colon and the owner is meant. In "{2:14}" the scope is
        // ReferencedNames(2) and the variable ReferencedNames(14). Spaces are not skipped within
        // braces, so "{ 2:14}" fails.
        if (!ReadBraceIndex(Text, Len, Read, ScopeIndex)) ScopeIndex = INDEX_NONE;
        if (Read >= Len || Text[Read] != ':') return FALSE;
        ++Read;
        if (!ReadBraceIndex(Text, Len, Read, VariableIndex)) return FALSE;
        if (Read >= Len || Text[Read] != '}') return FALSE;
        if (!ReferencedNames.IsValidIndex(VariableIndex)) return FALSE;
        if (ScopeIndex != INDEX_NONE && !ReferencedNames.IsValidIndex(ScopeIndex)) return FALSE;
        FWaypointExpressionToken Token;
        ResolveIndexedOperand(ScopeIndex != INDEX_NONE ? ReferencedNames(ScopeIndex) : FName(NAME_None),
                              ReferencedNames(VariableIndex), Token, _Collected);
        if (!_Out.Append(Token)) return FALSE;
        Scope.Clear();
        OuterScope.Clear();
        // Read stands on the closing brace; the loop's own increment steps past it.
        Pos = Read;
        break;
      }
      case WOP_CloseBrace:
      default:
        return FALSE;
    }
  }

  if (!Identifier.IsEmpty() && !AppendOperand(Identifier, Scope.IsEmpty() ? nullptr : Scope.mChars)) return FALSE;
  // A group left open fails here. Past this test the stack holds no parenthesis markers, so what
  // remains on it can go to the output as operators.
  if (Depth != 0) return FALSE;
  while (Stack.mCount > 0) {
    if (!_Out.Append(MakeOperatorToken(Stack.mCodes[--Stack.mCount]))) return FALSE;
  }
  return !_Out.HasOverflowed();
}

// Walks the postfix list from left to right and replaces each operator, with the operands just
// before it, by one Bool constant. With n = 4, "n > 3 && b" arrives as n 3 > b And: the first
// three tokens become TRUE, then TRUE b And becomes the result. More than one token at the end
// means operands that no operator joined.
UBOOL UWaypointActionConditionExpression::EvaluateTokens(FWaypointTokenList& _Tokens) {
  if (_Tokens.Num() == 0) return FALSE;
  FWaypointExpressionNode* Node = _Tokens.GetHead();
  while (Node) {
    if (Node->mToken.mKind != WTK_Operator) {
      Node = Node->mNext;
      continue;
    }
    const BYTE Code = Node->mToken.mOperator;
    if (Code >= WOP_InfoCount) return FALSE;
    const INT Count = OperatorInfo[Code].mOperandCount;
    if (Count < 0 || Count > 2) return FALSE;
    FWaypointExpressionNode* Operands[2] = {nullptr, nullptr};
    FWaypointExpressionNode* Before = Node->mPrev;
    // The nearest operand is the right one, so the slots are filled from the back; a single
    // operand lands in slot 0, the left.
    for (INT Index = Count - 1; Index >= 0; --Index) {
      if (!Before) return FALSE;
      Operands[Index] = Before;
      Before = Before->mPrev;
    }
    UBOOL bResult = FALSE;
    if (!ApplyOperator(Code, Operands[0] ? &Operands[0]->mToken : nullptr, Operands[1] ? &Operands[1]->mToken : nullptr,
                       bResult)) {
      return FALSE;
    }
    FWaypointExpressionNode* Next = Node->mNext;
    for (INT Index = 0; Index < Count; ++Index) _Tokens.Remove(Operands[Index]);
    _Tokens.Remove(Node);
    FWaypointExpressionToken Result;
    Result.mKind = WTK_Constant;
    Result.mValueType = WVT_Bool;
    // Marks the value as calculated, so that "(n > 3) == TRUE" is not refused as a comparison of
    // two written literals.
    Result.mComputed = 1;
    Result.mValue = bResult ? 1u : 0u;
    // When the operator was last and used up the whole list, the head is null too and the result
    // is appended. With operands left over the result goes to the front, and the final token count
    // fails the evaluation.
    FWaypointExpressionNode* Inserted = _Tokens.InsertBefore(Next ? Next : _Tokens.GetHead(), Result);
    if (!Inserted) return FALSE;
    Node = Inserted;
  }
  return _Tokens.Num() == 1;
}

// Checks the operands before their values are used. Types must match exactly, as Int and Float are
// not converted: for a Float variable speed, "speed > 1" fails and "speed > 1.0" works.
UBOOL UWaypointActionConditionExpression::ApplyOperator(BYTE _Operator, const FWaypointExpressionToken* _Left,
                                                        const FWaypointExpressionToken* _Right, UBOOL& _OutResult) {
  if (_Operator >= WOP_InfoCount) return FALSE;
  auto IsOperand = [](const FWaypointExpressionToken* _Token) {
    return _Token && (_Token->mKind == WTK_Constant || _Token->mKind == WTK_Variable);
  };
  auto IsWrittenLiteral = [](const FWaypointExpressionToken* _Token) {
    return _Token->mKind == WTK_Constant && !_Token->mComputed;
  };
  switch (OperatorInfo[_Operator].mOperandCount) {
    case 2:
      if (!IsOperand(_Left) || !IsOperand(_Right)) return FALSE;
      // Both of the left one's type; two literals the designer wrote make no condition.
      if (_Right->mValueType != _Left->mValueType) return FALSE;
      if (IsWrittenLiteral(_Left) && IsWrittenLiteral(_Right)) return FALSE;
      return ApplyOperatorToValues(_Operator, _Left->mValueType, _Left->mValue, _Right->mValue, _OutResult);
    case 1:
      if (!IsOperand(_Left)) return FALSE;
      return ApplyOperatorToValues(_Operator, _Left->mValueType, _Left->mValue, 0, _OutResult);
    case 0:
      return ApplyOperatorToValues(_Operator, WVT_None, 0, 0, _OutResult);
    default:
      return FALSE;
  }
}

// Works on raw token values, so _ValueType decides how they are read. The return value tells
// whether the operator could be applied, and FALSE fails the whole expression; the outcome of the
// operator goes to _OutResult.
UBOOL UWaypointActionConditionExpression::ApplyOperatorToValues(BYTE _Operator, BYTE _ValueType, DWORD _Left, DWORD _Right,
                                                                UBOOL& _OutResult) {
  switch (_Operator) {
    case WOP_And:
    case WOP_Or:
    case WOP_Xor: {
      if (_ValueType != WVT_Bool) return FALSE;
      const bool bLeft = _Left != 0;
      const bool bRight = _Right != 0;
      _OutResult = _Operator == WOP_And ? (bLeft && bRight) : _Operator == WOP_Or ? (bLeft || bRight) : (bLeft != bRight);
      return TRUE;
    }
    case WOP_EQ:
    case WOP_NE: {
      bool bEqual;
      switch (_ValueType) {
        case WVT_Bool: bEqual = (_Left != 0) == (_Right != 0); break;
        case WVT_Int: bEqual = INT(_Left) == INT(_Right); break;
        // Exact, with no tolerance. NaN is unequal to everything, itself included, so != gives
        // TRUE for it.
        case WVT_Float: bEqual = TokenFloat(_Left) == TokenFloat(_Right); break;
        default: return FALSE;
      }
      _OutResult = _Operator == WOP_EQ ? bEqual : !bEqual;
      return TRUE;
    }
    case WOP_GT:
    case WOP_GE:
    case WOP_LT:
    case WOP_LE: {
      // -1, 0 or 1: the left value against the right one (signed integers, floats exactly).
      INT Order;
      if (_ValueType == WVT_Int) {
        Order = INT(_Left) < INT(_Right) ? -1 : INT(_Left) > INT(_Right) ? 1 : 0;
      } else if (_ValueType == WVT_Float) {
        const FLOAT Left = TokenFloat(_Left);
        const FLOAT Right = TokenFloat(_Right);
        // Unordered (NaN) satisfies none of the four.
        if (!(Left < Right) && !(Left > Right) && !(Left == Right)) {
          _OutResult = FALSE;
          return TRUE;
        }
        Order = Left < Right ? -1 : Left > Right ? 1 : 0;
      } else {
        return FALSE;
      }
      _OutResult = _Operator == WOP_GT ? Order > 0 : _Operator == WOP_GE ? Order >= 0 : _Operator == WOP_LT ? Order < 0 : Order <= 0;
      return TRUE;
    }
    case WOP_IsTrue:
    case WOP_IsFalse:
    case WOP_Not:
      if (_ValueType != WVT_Bool) return FALSE;
      _OutResult = _Operator == WOP_IsTrue ? _Left != 0 : _Left == 0;
      return TRUE;
    case WOP_IsEven:
      if (_ValueType != WVT_Int) return FALSE;
      // The low bit also serves negative values in two's complement: -3 is 0xFFFFFFFD and
      // therefore odd.
      _OutResult = (_Left & 1u) == 0;
      return TRUE;
    case WOP_Rand:
      // The chance must be a Float, so Rand(1) fails here while Rand(1.0) is accepted.
      if (_ValueType != WVT_Float) return FALSE;
      // Rand(0.25) is TRUE for a draw of up to 8191, since 8191 / 32767 is just below 0.25 and
      // 8192 / 32767 just above.
      _OutResult = TokenFloat(_Left) > FLOAT(appRand()) * (1.f / 32767.f);
      return TRUE;
    case WOP_IsPing:
      if (!GConditionContext) return FALSE;
      _OutResult = IsPing(GConditionContext);
      return TRUE;
    case WOP_IsDialogActive: {
      UGloamAudioDialogueManager* Dialogues = GetDialogueManager();
      // A missing manager fails the expression rather than counting as no dialogue.
      if (!Dialogues) return FALSE;
      _OutResult = Dialogues->IsAnyDialogueSpeakingFirstTry();
      return TRUE;
    }
    default:
      return FALSE;
  }
}
