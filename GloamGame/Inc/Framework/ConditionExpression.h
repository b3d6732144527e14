// Conditions written as text ("Sprint > 0.5 & !Crouch"): the tokenizer, the precedence parser
// and the node tree they give. What an identifier means is the caller's: it hands the parser a
// resolver that turns identifier tokens into nodes of its own.
//
// Binding, loosest first: "|", "&", the comparisons (">", ">=", "<", "<="), then "==" and "!=";
// all bind left to right. "!" takes a single operand, "(" ")" group. "&&", "||" and "=" are not
// operators: they end the expression. A minus sign is no operator either ("3 - 1" is one
// identifier). Operands are numbers, enum literals ("EEnum::Entry", the entry's position, -1 when
// either is missing), name literals ("NAME_Text", the name's index) and identifiers. Values are
// floats; true is 1 and false 0.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnString.h"

#include <memory>

class UObject;

enum EConditionToken : INT {
  CONDTOKEN_Invalid = -1,
  CONDTOKEN_Identifier = 0,
  CONDTOKEN_EnumLiteral = 1,
  CONDTOKEN_Number = 2,
  CONDTOKEN_NameLiteral = 3,
  CONDTOKEN_And = 4,
  CONDTOKEN_Or = 5,
  CONDTOKEN_Greater = 6,
  CONDTOKEN_GreaterEqual = 7,
  CONDTOKEN_Less = 8,
  CONDTOKEN_LessEqual = 9,
  CONDTOKEN_Equal = 10,
  CONDTOKEN_NotEqual = 11,
  CONDTOKEN_Not = 12,
  CONDTOKEN_Open = 13,
  CONDTOKEN_Close = 14,
};

struct FConditionToken {
  INT Type = CONDTOKEN_Invalid;
  FString Text;
  // How strongly an operator binds.
  BYTE Priority = 0;
};

struct FConditionTokenList {
  TArray<FConditionToken> Tokens;
  // The last token read; -1 before the first.
  INT Cursor = -1;
  FString Source;
  // The work done on the list: text positions the tokenizer tried, tokens the parser took. Tests
  // bound how it grows with the text.
  INT Steps = 0;
};

// What callers pass down to their identifier nodes through Evaluate and Visit.
class FConditionArgs {
public:
  virtual ~FConditionArgs() = default;
};

// A node of the tree. Nodes own their children.
class FConditionNode {
public:
  virtual ~FConditionNode() = default;
  virtual FLOAT Evaluate(FConditionArgs* _Args) = 0;
  // Appends the identifiers of the subtree ("and" and "or" nodes put " && " and " || " between
  // their sides).
  virtual void AppendText(FString& /*_Text*/) const {}
  // Handed on to every child, left before right; identifier nodes act on it.
  virtual void Visit(FConditionArgs* /*_Args*/) {}
  // The text shown for the tree (AppendText's, unless an operand describes itself otherwise), with
  // each operand's state when asked.
  virtual void DescribeBinding(FString& _Text, UBOOL /*_bIncludeState*/) const { AppendText(_Text); }
  // Appends the objects the subtree refers to.
  virtual void CollectReferences(TArray<UObject*>& /*_Objects*/) {}
};

typedef std::unique_ptr<FConditionNode> FConditionNodePtr;

class FConditionIdentifierResolver {
public:
  virtual ~FConditionIdentifierResolver() = default;
  // The node for an identifier token (the list's cursor stands on it), or null.
  virtual FConditionNodePtr ResolveIdentifier(const FString& _Text, INT _CursorPosition,
                                              FConditionTokenList& _List) = 0;
};

// Kinds 4 to 11: the operators that take a left and a right side.
UBOOL IsBinaryOperatorToken(const FConditionToken& _Token);

// Empties the list (its steps too), keeps the text, puts the cursor before the first token and fills
// the tokens.
void TokenizeCondition(FConditionTokenList& _List, const FString& _Text);
// Parses from the cursor. Null when no expression starts there (an operator without its left
// side, a "!" without an operand, nothing at all). Parsing stops at the first token that cannot
// go on; an operator without a right side is dropped.
FConditionNodePtr ParseCondition(FConditionIdentifierResolver& _Resolver, FConditionTokenList& _List);
// The earliest operator text in _Text: its position and length, or -1 and -1. At one position the
// longer of two operators wins ("&&" over "&", ">=" over ">").
void FindFirstConditionOperator(const FString& _Text, INT& _OutPosition, INT& _OutLength);
// The token after the cursor, or null.
const FConditionToken* PeekConditionToken(const FConditionTokenList& _List);

// The expression compiler over the parser: a text compiled against a variable context, which makes
// the value source of each variable the text names (the compiled tree owns them), evaluated
// without arguments of the caller's.
class FGloamExpressionContext {
public:
  virtual ~FGloamExpressionContext() = default;
  // The source that reads the variable; null makes the name no operand.
  virtual FConditionNodePtr CreateValueSource(const FString& _Name) = 0;
};

struct FGloamExpressionCompiler {
  // The compiled expression, owned by the caller; null for a text that holds none.
  static FConditionNode* Compile(const FString& _Text, FGloamExpressionContext& _Context);
  // 0 for no expression.
  static FLOAT Evaluate(FConditionNode* _Expression);
  // Appends the objects the expression refers to.
  static void ListReferencedObjects(FConditionNode* _Expression, TArray<UObject*>& _Out);
};
