#include "ConditionExpression.h"

#include "NumericText.h"
#include "UnCString.h"
#include "UnClass.h"
#include "UnName.h"
#include "UnObject.h"

#include <cmath>

namespace {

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

constexpr FLOAT EqualTolerance = 1e-8f;

UBOOL IsBinaryOperator(INT _Type) { return _Type >= CONDTOKEN_And && _Type <= CONDTOKEN_NotEqual; }

// Numbers, enum literals and name literals: a value fixed when parsed.
class FConditionLiteralNode : public FConditionNode {
public:
  explicit FConditionLiteralNode(FLOAT _Value) : mValue(_Value) {}
  FLOAT Evaluate(FConditionArgs*) override { return mValue; }

private:
  FLOAT mValue;
};

class FConditionNotNode : public FConditionNode {
public:
  explicit FConditionNotNode(FConditionNodePtr _Child) : mChild(std::move(_Child)) {}
  FLOAT Evaluate(FConditionArgs* _Args) override { return mChild->Evaluate(_Args) <= 0.f ? 1.f : 0.f; }
  void PassDown(FConditionArgs* _Args) override { mChild->PassDown(_Args); }
  void DescribeBinding(FString& _Text, UBOOL _bIncludeState) const override {
    mChild->DescribeBinding(_Text, _bIncludeState);
  }
  void CollectReferences(TArray<UObject*>& _Objects) override { mChild->CollectReferences(_Objects); }

private:
  FConditionNodePtr mChild;
};

class FConditionBinaryNode : public FConditionNode {
public:
  FConditionBinaryNode(INT _Operator, FConditionNodePtr _Left, FConditionNodePtr _Right)
      : mOperator(_Operator), mLeft(std::move(_Left)), mRight(std::move(_Right)) {}

  FLOAT Evaluate(FConditionArgs* _Args) override {
    const FLOAT L = mLeft->Evaluate(_Args);
    const FLOAT R = mRight->Evaluate(_Args);
    switch (mOperator) {
      case CONDTOKEN_And:
        return L * R;
      case CONDTOKEN_Or:
        return L + R;
      case CONDTOKEN_Greater:
        return L > R ? 1.f : 0.f;
      case CONDTOKEN_GreaterEqual:
        return L >= R ? 1.f : 0.f;
      case CONDTOKEN_Less:
        return L >= R ? 0.f : 1.f;
      case CONDTOKEN_LessEqual:
        return L > R ? 0.f : 1.f;
      case CONDTOKEN_Equal:
        return std::fabs(L - R) < EqualTolerance ? 1.f : 0.f;
      case CONDTOKEN_NotEqual:
      default:
        return std::fabs(L - R) < EqualTolerance ? 0.f : 1.f;
    }
  }

  void AppendText(FString& _Text) const override {
    mLeft->AppendText(_Text);
    if (mOperator == CONDTOKEN_And) _Text += TEXT(" && ");
    if (mOperator == CONDTOKEN_Or) _Text += TEXT(" || ");
    mRight->AppendText(_Text);
  }

  void PassDown(FConditionArgs* _Args) override {
    mLeft->PassDown(_Args);
    mRight->PassDown(_Args);
  }

  void DescribeBinding(FString& _Text, UBOOL _bIncludeState) const override {
    mLeft->DescribeBinding(_Text, _bIncludeState);
    if (mOperator == CONDTOKEN_And) _Text += TEXT(" && ");
    if (mOperator == CONDTOKEN_Or) _Text += TEXT(" || ");
    mRight->DescribeBinding(_Text, _bIncludeState);
  }

  void CollectReferences(TArray<UObject*>& _Objects) override {
    mLeft->CollectReferences(_Objects);
    mRight->CollectReferences(_Objects);
  }

private:
  INT mOperator;
  FConditionNodePtr mLeft;
  FConditionNodePtr mRight;
};

const FConditionToken* NextToken(FConditionTokenList& _List) {
  if (_List.Cursor + 1 >= _List.Tokens.Num()) return nullptr;
  return &_List.Tokens(++_List.Cursor);
}

// "EEnum::Entry": the entry's position in the enum, -1 when either is missing.
FLOAT EnumLiteralValue(const FString& _Text) {
  FString EnumName, EntryName;
  if (!_Text.Split(TEXT("::"), &EnumName, &EntryName)) return -1.f;
  if (EnumName.IsEmpty() || EntryName.IsEmpty() || EnumName.LenChars() > FName::MaxNameLength ||
      EntryName.LenChars() > FName::MaxNameLength) {
    return -1.f;
  }
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, *EnumName);
  if (!Enum) return -1.f;
  const FName Entry(*EntryName, FNAME_Find);
  return Entry.IsNone() ? -1.f : (FLOAT)Enum->FindEnumIndex(Entry);
}

// "NAME_Text": the index of the name (entered into the table when new).
FLOAT NameLiteralValue(const FString& _Text) {
  const FString Name = _Text.Mid(5);
  if (Name.LenChars() > FName::MaxNameLength) return 0.f;
  return (FLOAT)FName(*Name).GetIndex();
}

FConditionNodePtr ParseConditionBinary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                       INT _MinPriority);

FConditionNodePtr ParseConditionPrimary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List) {
  const FConditionToken* Next = PeekConditionToken(_List);
  if (!Next) return nullptr;
  switch (Next->Type) {
    case CONDTOKEN_Open: {
      NextToken(_List);
      FConditionNodePtr Inner = ParseConditionBinary(_Resolver, _List, 0);
      NextToken(_List);  // the ")"
      return Inner;
    }
    case CONDTOKEN_Not: {
      NextToken(_List);
      FConditionNodePtr Operand = ParseConditionBinary(_Resolver, _List, 8);
      // A "!" with nothing to negate gives no expression.
      return Operand ? std::make_unique<FConditionNotNode>(std::move(Operand)) : nullptr;
    }
    default:
      break;
  }
  if (IsBinaryOperator(Next->Type)) return nullptr;

  const FConditionToken& Token = *NextToken(_List);
  switch (Token.Type) {
    case CONDTOKEN_Identifier:
      return _Resolver.ResolveIdentifier(Token.Text, _List.Cursor, _List);
    case CONDTOKEN_EnumLiteral:
      return std::make_unique<FConditionLiteralNode>(EnumLiteralValue(Token.Text));
    case CONDTOKEN_Number:
      return std::make_unique<FConditionLiteralNode>(appAtof(*Token.Text));
    case CONDTOKEN_NameLiteral:
      return std::make_unique<FConditionLiteralNode>(NameLiteralValue(Token.Text));
    default:
      return nullptr;
  }
}

// Consumes the operator, then parses its right side one step tighter; null when there is none.
FConditionNodePtr MakeConditionBinary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                      FConditionNodePtr& _Left) {
  const FConditionToken& Operator = *NextToken(_List);
  const INT Type = Operator.Type;
  FConditionNodePtr Right = ParseConditionBinary(_Resolver, _List, Operator.Priority + 1);
  if (!Right) return nullptr;
  return std::make_unique<FConditionBinaryNode>(Type, std::move(_Left), std::move(Right));
}

FConditionNodePtr ParseConditionBinary(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List,
                                       INT _MinPriority) {
  // An expression that starts with a two-operand operator has no left side: no expression.
  FConditionNodePtr Left = ParseConditionPrimary(_Resolver, _List);
  if (!Left) return nullptr;
  for (;;) {
    const FConditionToken* Next = PeekConditionToken(_List);
    if (!Next || !IsBinaryOperator(Next->Type) || Next->Priority < _MinPriority) break;
    if (FConditionNodePtr Combined = MakeConditionBinary(_Resolver, _List, Left)) Left = std::move(Combined);
  }
  return Left;
}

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

void TokenizeCondition(FConditionTokenList& _List, const FString& _Text) {
  _List.Tokens.Empty();
  _List.Source = _Text;
  _List.Cursor = -1;
  FString Rest = _Text;
  Rest.TrimTrailing();
  while (!Rest.IsEmpty()) {
    Rest.Trim();
    if (Rest.IsEmpty()) break;
    INT Position, Length;
    FindFirstConditionOperator(Rest, Position, Length);
    FConditionToken Token;
    INT Consumed;
    if (Position == 0) {
      Token.Text = Rest.Left(Length);
      for (const FOperatorText& Operator : Operators) {
        if (Token.Text == Operator.Text) {
          Token.Type = Operator.Type;
          Token.Priority = Operator.Priority;
          break;
        }
      }
      Consumed = Length;
    } else {
      Consumed = Position == INDEX_NONE ? Rest.Len() : Position;
      Token.Text = Rest.Left(Consumed);
      Token.Text.TrimTrailing();
      ClassifyOperand(Token);
    }
    _List.Tokens.AddItem(Token);
    Rest = Rest.Mid(Consumed);
  }
}

FConditionNodePtr ParseCondition(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List) {
  return ParseConditionBinary(_Resolver, _List, 0);
}
