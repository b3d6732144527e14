/*
 * Turns condition text such as "a > 1 & !b" into a tree of nodes that evaluates to a float.
 * TokenizeCondition cuts the text into a token list, ParseCondition climbs through it by operator
 * priority, and a resolver supplies the node for each identifier. The list's Cursor is the state
 * the stages share: it stands on the last token taken and is -1 before the first, so tokenizing
 * must come before parsing. Steps counts the work of both stages. FGloamExpressionCompiler runs
 * the whole chain and hands the tree to its caller as a raw pointer.
 */
#include "ConditionExpression.h"

#include "NumericText.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnName.h"
#include "UnObject.h"

#include <cmath>
#include <vector>

namespace {

// One operator as the tokenizer matches it; a higher Priority binds tighter. An entry of type
// Invalid still claims its characters, so "&&" becomes one token and not two "&".
struct FOperatorText {
  const TCHAR* Text;
  INT Type;
  BYTE Priority;
};

// In the order FindFirstConditionOperator prefers them at one position.
const FOperatorText Operators[] = {
    {TEXT("&&"), CONDTOKEN_Invalid, 0}, {TEXT("||"), CONDTOKEN_Invalid, 0}, {TEXT("&"), CONDTOKEN_And, 2},
    {TEXT("|"), CONDTOKEN_Or, 1},       {TEXT(">="), CONDTOKEN_GreaterEqual, 6}, {TEXT(">"), CONDTOKEN_Greater, 6},
    {TEXT("<="), CONDTOKEN_LessEqual, 6}, {TEXT("<"), CONDTOKEN_Less, 6},     {TEXT("=="), CONDTOKEN_Equal, 7},
    {TEXT("!="), CONDTOKEN_NotEqual, 7}, {TEXT("="), CONDTOKEN_Invalid, 0},   {TEXT("!"), CONDTOKEN_Not, 8},
    {TEXT("("), CONDTOKEN_Open, 10},      {TEXT(")"), CONDTOKEN_Close, 10},
};

// Smaller than the gap between neighbouring floats near 1 (about 1.2e-7), so values of that size
// must match exactly and the slack only matters close to 0.
constexpr FLOAT EqualTolerance = 1e-8f;

// Relies on the two-operand types standing together in the enum from And to NotEqual; a new one
// must be placed inside that span.
UBOOL IsBinaryOperator(INT _Type) { return _Type >= CONDTOKEN_And && _Type <= CONDTOKEN_NotEqual; }

// Numbers, enum literals and name literals: a value fixed when parsed.
class FConditionConstantNode : public FConditionNode {
public:
  explicit FConditionConstantNode(FLOAT _Value) : Value(_Value) {}
  FLOAT Evaluate(FConditionArgs*) override { return Value; }

  FLOAT Value;
};

class FConditionNotNode : public FConditionNode {
public:
  // The operand must not be null, since no method here checks it; the parser tests it before
  // building the node.
  explicit FConditionNotNode(FConditionNodePtr _Operand) : Operand(std::move(_Operand)) {}
  // Only a value above 0 holds: a NaN operand negates to true.
  FLOAT Evaluate(FConditionArgs* _Args) override { return Operand->Evaluate(_Args) > 0.f ? 0.f : 1.f; }
  void Visit(FConditionArgs* _Args) override { Operand->Visit(_Args); }
  void DescribeBinding(FString& _Text, UBOOL _bIncludeState) const override {
    Operand->DescribeBinding(_Text, _bIncludeState);
  }
  void CollectReferences(TArray<UObject*>& _Objects) override { Operand->CollectReferences(_Objects); }

  FConditionNodePtr Operand;
};

// And multiplies and Or adds, so results are not limited to 0 and 1: 2 & 3 gives 6 and 1 | 1 gives
// 2, both still above 0.
FLOAT Combine(INT _Operator, FLOAT _Left, FLOAT _Right) {
  switch (_Operator) {
    case CONDTOKEN_And:
      return _Left * _Right;
    case CONDTOKEN_Or:
      return _Left + _Right;
    case CONDTOKEN_Greater:
      return _Left > _Right ? 1.f : 0.f;
    case CONDTOKEN_GreaterEqual:
      return _Left >= _Right ? 1.f : 0.f;
    case CONDTOKEN_Less:
      // Written as the inverse of >=, so a NaN on either side makes Less true, and LessEqual
      // likewise, while Greater and GreaterEqual give 0.
      return _Left >= _Right ? 0.f : 1.f;
    case CONDTOKEN_LessEqual:
      return _Left > _Right ? 0.f : 1.f;
    case CONDTOKEN_Equal:
      return std::fabs(_Left - _Right) < EqualTolerance ? 1.f : 0.f;
    case CONDTOKEN_NotEqual:
    // A NaN difference fails the tolerance test, so Equal gives 0 and NotEqual gives 1. Any other
    // operator type is treated as NotEqual.
    default:
      return std::fabs(_Left - _Right) < EqualTolerance ? 0.f : 1.f;
  }
}

// The single "&" and "|" of the source are written doubled; comparisons add nothing, so their
// operands follow each other directly.
void AppendOperatorText(FString& _Text, INT _Operator) {
  if (_Operator == CONDTOKEN_And) _Text += TEXT(" && ");
  if (_Operator == CONDTOKEN_Or) _Text += TEXT(" || ");
}

// The operators the parser met at one level, applied left to right: "a < b & c" is ((a < b) & c).
// Kept as a list rather than nested two-operand nodes, so that a long expression costs no depth.
class FConditionChainNode : public FConditionNode {
public:
  explicit FConditionChainNode(FConditionNodePtr _First) : mFirst(std::move(_First)) {}
  // Adds one operator and the operand to its right together, which keeps both lists the same
  // length; the loops below index them in step.
  void Add(INT _Operator, FConditionNodePtr _Operand) {
    mOperators.AddItem(_Operator);
    mOperands.push_back(std::move(_Operand));
  }

  FLOAT Evaluate(FConditionArgs* _Args) override {
    // The running value is the left side of every operator: "3 > 2 > 1" first becomes 1, then 1 >
    // 1 gives 0. There is no short cut, so in "0 & b" b is still evaluated.
    FLOAT Value = mFirst->Evaluate(_Args);
    for (INT Index = 0; Index < mOperators.Num(); ++Index) {
      Value = Combine(mOperators[Index], Value, mOperands[Index]->Evaluate(_Args));
    }
    return Value;
  }

  void AppendText(FString& _Text) const override {
    mFirst->AppendText(_Text);
    for (INT Index = 0; Index < mOperators.Num(); ++Index) {
      AppendOperatorText(_Text, mOperators[Index]);
      mOperands[Index]->AppendText(_Text);
    }
  }

  void Visit(FConditionArgs* _Args) override {
    mFirst->Visit(_Args);
    for (FConditionNodePtr& Operand : mOperands) Operand->Visit(_Args);
  }

  void DescribeBinding(FString& _Text, UBOOL _bIncludeState) const override {
    mFirst->DescribeBinding(_Text, _bIncludeState);
    for (INT Index = 0; Index < mOperators.Num(); ++Index) {
      AppendOperatorText(_Text, mOperators[Index]);
      mOperands[Index]->DescribeBinding(_Text, _bIncludeState);
    }
  }

  void CollectReferences(TArray<UObject*>& _Objects) override {
    mFirst->CollectReferences(_Objects);
    for (FConditionNodePtr& Operand : mOperands) Operand->CollectReferences(_Objects);
  }

private:
  FConditionNodePtr mFirst;
  TArray<INT> mOperators;
  std::vector<FConditionNodePtr> mOperands;
};

// Takes the next token and leaves the cursor on it. At the end the cursor stays where it is and
// null comes back, so an extra call changes only Steps.
const FConditionToken* NextToken(FConditionTokenList& _List) {
  ++_List.Steps;
  if (_List.Cursor + 1 >= _List.Tokens.Num()) return nullptr;
  return &_List.Tokens(++_List.Cursor);
}

// "EEnum::Entry": the entry's position in the enum, -1 when either is missing.
FLOAT EnumLiteralValue(const FString& _Text) {
  FString EnumName, EntryName;
  if (!_Text.Split(TEXT("::"), &EnumName, &EntryName)) return -1.f;
  // Length is checked before an FName is made from either part, and an empty part counts as
  // missing.
  if (EnumName.IsEmpty() || EntryName.IsEmpty() || EnumName.LenChars() > FName::MaxNameLength ||
      EntryName.LenChars() > FName::MaxNameLength) {
    return -1.f;
  }
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, *EnumName);
  if (!Enum) return -1.f;
  // FNAME_Find looks the name up without adding it to the table; a name that was never entered
  // cannot be an entry of the enum.
  const FName Entry(*EntryName, FNAME_Find);
  return Entry.IsNone() ? -1.f : (FLOAT)Enum->FindEnumIndex(Entry);
}

// "NAME_Text": the index of the name (entered into the table when new).
FLOAT NameLiteralValue(const FString& _Text) {
  // Drops the five characters of the prefix, so "NAME_Idle" looks up "Idle".
  const FString Name = _Text.Mid(5);
  if (Name.LenChars() > FName::MaxNameLength) return 0.f;
  // As a float the index is exact up to 16777216.
  return (FLOAT)FName(*Name).GetIndex();
}

// How deep "(" and "!" may nest: each level takes stack while it is parsed.
constexpr INT MaxConditionNesting = 64;

// Declared ahead because the primary and binary parsers call each other.
FConditionNodePtr ParseConditionBinary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                       INT _MinPriority, INT _Depth);

// Parses one operand: a parenthesised expression, a negation, or a single literal or identifier.
// Null means there was none. A two-operand operator found here stays in the list, while another
// unusable token, such as a stray ")", is consumed.
FConditionNodePtr ParseConditionPrimary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                        INT _Depth) {
  const FConditionToken* Next = PeekConditionToken(_List);
  if (!Next) return nullptr;
  switch (Next->Type) {
    case CONDTOKEN_Open: {
      // Parentheses and negations share this count, which starts at 0, so the 65th level is
      // refused, before its token is taken.
      if (_Depth >= MaxConditionNesting) return nullptr;
      NextToken(_List);
      // Priority starts again at 0, so even the loosest operator, "|", belongs to the inner
      // expression.
      FConditionNodePtr Inner = ParseConditionBinary(_Resolver, _List, 0, _Depth + 1);
      // When the text ends without it, this call only counts a step and the inner expression is
      // still used.
      NextToken(_List);  // the ")"
      return Inner;
    }
    case CONDTOKEN_Not: {
      if (_Depth >= MaxConditionNesting) return nullptr;
      NextToken(_List);
      // 8 is above every two-operand operator, so the operand ends before any of them: "!a == b"
      // is (!a) == b.
      FConditionNodePtr Operand = ParseConditionBinary(_Resolver, _List, 8, _Depth + 1);
      // A "!" with nothing to negate gives no expression.
      return Operand ? std::make_unique<FConditionNotNode>(std::move(Operand)) : nullptr;
    }
    default:
      break;
  }
  // Left unread for the loop in ParseConditionBinary: in "a & > b" the "&" finds no right side and
  // is dropped, and the loop goes on with "> b".
  if (IsBinaryOperator(Next->Type)) return nullptr;

  const FConditionToken& Token = *NextToken(_List);
  switch (Token.Type) {
    case CONDTOKEN_Identifier:
      // The resolver gets the list itself and not a copy, so a cursor it moves is moved for the
      // parser too.
      return _Resolver.ResolveIdentifier(Token.Text, _List.Cursor, _List);
    case CONDTOKEN_EnumLiteral:
      return std::make_unique<FConditionConstantNode>(EnumLiteralValue(Token.Text));
    case CONDTOKEN_Number:
      return std::make_unique<FConditionConstantNode>(appAtof(*Token.Text));
    case CONDTOKEN_NameLiteral:
      return std::make_unique<FConditionConstantNode>(NameLiteralValue(Token.Text));
    default:
      return nullptr;
  }
}

// Takes operators of at least _MinPriority and parses each right side at one priority higher.
// Tighter operators are thus absorbed by the right side, while equal ones return to this loop and
// group to the left. In "a | b & c > 1" the right side of "|" starts at 2 and takes "&", whose own
// right side starts at 3 and takes ">", giving a | (b & (c > 1)).
FConditionNodePtr ParseConditionBinary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                       INT _MinPriority, INT _Depth) {
  // An expression that starts with a two-operand operator has no left side: no expression.
  FConditionNodePtr Left = ParseConditionPrimary(_Resolver, _List, _Depth);
  if (!Left) return nullptr;
  std::unique_ptr<FConditionChainNode> Chain;
  for (;;) {
    ++_List.Steps;
    const FConditionToken* Next = PeekConditionToken(_List);
    if (!Next || !IsBinaryOperator(Next->Type) || Next->Priority < _MinPriority) break;
    // The operator, then its right side one step tighter; an operator without one is dropped.
    const FConditionToken& Operator = *NextToken(_List);
    const INT Type = Operator.Type;
    FConditionNodePtr Right = ParseConditionBinary(_Resolver, _List, Operator.Priority + 1, _Depth);
    // Left stays as it was. The operator has already been consumed, so the loop still moves
    // forward.
    if (!Right) continue;
    // Made only for the first complete pair, so a lone operand is returned without a wrapper. Left
    // is empty from here on, and the chain is returned in its place.
    if (!Chain) Chain = std::make_unique<FConditionChainNode>(std::move(Left));
    Chain->Add(Type, std::move(Right));
  }
  if (Chain) return Chain;
  return Left;
}

// The operator that starts at _Text: the first of the list (which puts "&&" before "&", ">=" before
// ">"), or null.
const FOperatorText* FindOperatorAt(const TCHAR* _Text) {
  for (const FOperatorText& Operator : Operators) {
    const TCHAR* Expected = Operator.Text;
    const TCHAR* Actual = _Text;
    // The terminating null of _Text matches no operator character, so the comparison stops there.
    while (*Expected && *Expected == *Actual) {
      ++Expected;
      ++Actual;
    }
    if (!*Expected) return &Operator;
  }
  return nullptr;
}

// The order of the tests decides mixed cases: "NAME_A::B" contains "::" and so becomes an enum
// literal.
void ClassifyOperand(FConditionToken& _Token) {
  if (IsNumericText(*_Token.Text)) {
    _Token.Type = CONDTOKEN_Number;
  } else if (_Token.Text.InStr(TEXT("::")) != INDEX_NONE) {
    _Token.Type = CONDTOKEN_EnumLiteral;
  } else if (_Token.Text.StartsWith(TEXT("NAME_"))) {
    _Token.Type = CONDTOKEN_NameLiteral;
  } else {
    _Token.Type = CONDTOKEN_Identifier;
  }
  _Token.Priority = 0;
}

}  // namespace

UBOOL IsBinaryOperatorToken(const FConditionToken& _Token) { return IsBinaryOperator(_Token.Type); }

// Both outputs stay INDEX_NONE when there is no operator. In "a >= b" both ">=" and ">" are found
// at 2, and the earlier list entry gives length 2.
void FindFirstConditionOperator(const FString& _Text, INT& _OutPosition, INT& _OutLength) {
  _OutPosition = INDEX_NONE;
  _OutLength = INDEX_NONE;
  for (const FOperatorText& Operator : Operators) {
    const INT Position = _Text.InStr(Operator.Text);
    // Strictly earlier: at a tie the operator listed first stays.
    if (Position != INDEX_NONE && (_OutPosition == INDEX_NONE || Position < _OutPosition)) {
      _OutPosition = Position;
      _OutLength = appStrlen(Operator.Text);
    }
  }
}

const FConditionToken* PeekConditionToken(const FConditionTokenList& _List) {
  const INT Next = _List.Cursor + 1;
  return Next < _List.Tokens.Num() ? &_List.Tokens(Next) : nullptr;
}

// Resets the whole list first, so one list can be used for several texts in turn.
void TokenizeCondition(FConditionTokenList& _List, const FString& _Text) {
  _List.Tokens.Empty();
  _List.Source = _Text;
  _List.Cursor = -1;
  _List.Steps = 0;
  // One pass over the text: an operator is matched where the cursor stands, an operand runs to
  // the next operator.
  const TCHAR* const Text = *_Text;
  const INT Length = _Text.Len();
  INT Position = 0;
  for (;;) {
    while (Position < Length && appIsWhitespace(Text[Position])) {
      ++Position;
      ++_List.Steps;
    }
    if (Position >= Length) break;
    FConditionToken Token;
    ++_List.Steps;
    if (const FOperatorText* Operator = FindOperatorAt(Text + Position)) {
      const INT OperatorLength = appStrlen(Operator->Text);
      Token.Text = FString(std::string_view(Text + Position, (size_t)OperatorLength));
      Token.Type = Operator->Type;
      Token.Priority = Operator->Priority;
      Position += OperatorLength;
    } else {
      const INT Start = Position;
      // Spaces do not end an operand: "my var > 1" gives "my var", ">" and "1". A minus sign is no
      // operator, so "-1" stays in one piece.
      while (Position < Length && !FindOperatorAt(Text + Position)) {
        ++Position;
        ++_List.Steps;
      }
      Token.Text = FString(std::string_view(Text + Start, (size_t)(Position - Start)));
      Token.Text.TrimTrailing();
      ClassifyOperand(Token);
    }
    _List.Tokens.AddItem(Token);
  }
}

// Parsing stops at the first token that cannot continue the expression and leaves the rest in the
// list; null means no expression.
FConditionNodePtr ParseCondition(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List) {
  return ParseConditionBinary(_Resolver, _List, 0, 0);
}

namespace {
// Lets the parser ask an expression context for its identifiers, passing on only the text. It
// holds a reference, so the context must outlive it.
class FExpressionContextResolver : public FConditionIdentifierResolver {
public:
  explicit FExpressionContextResolver(FGloamExpressionContext& _Context) : mContext(_Context) {}
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT, FConditionTokenList&) override {
    return mContext.CreateValueSource(_Text);
  }

private:
  FGloamExpressionContext& mContext;
};
}  // namespace

// The caller owns the returned tree, which is null when the text holds no expression.
FConditionNode* FGloamExpressionCompiler::Compile(const FString& _Text, FGloamExpressionContext& _Context) {
  FConditionTokenList Tokens;
  TokenizeCondition(Tokens, _Text);
  FExpressionContextResolver Resolver(_Context);
  return ParseCondition(Resolver, Tokens).release();
}

// A missing expression gives 0, which does not count as true. Nodes get null arguments on this
// path, so those a context creates must cope with that.
FLOAT FGloamExpressionCompiler::Evaluate(FConditionNode* _Expression) {
  return _Expression ? _Expression->Evaluate(nullptr) : 0.f;
}

void FGloamExpressionCompiler::ListReferencedObjects(FConditionNode* _Expression, TArray<UObject*>& _Out) {
  if (_Expression) _Expression->CollectReferences(_Out);
}
