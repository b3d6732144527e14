/*
 * Checks how a condition's text becomes a number. The text is cut into a token list, the parser
 * moves the list's cursor along it and asks a resolver for a node for each identifier, and the
 * resulting tree is evaluated against the arguments passed in. Truth is a FLOAT above 0, so
 * operators hand on numbers and not only 0 or 1. The tests use variables held in a map, and the
 * last one goes through the action map manager, where identifiers are input actions.
 */
#include "ConditionExpression.h"
#include "GloamActionMapManager.h"
#include "UnOutputDevice.h"

#include "GloamNames.h"
#include "UnClass.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace {

// Identifiers are variables whose values the arguments hold.
struct FVariables : FConditionArgs {
  std::map<std::string, FLOAT> Values;
  // Names in the order in which Visit reached their nodes.
  std::vector<std::string> Visited;
};

// Casts the arguments to FVariables without a check, so a tree with such a node has to be
// evaluated and visited with an FVariables, never with null.
class FVariableNode : public FConditionNode {
public:
  explicit FVariableNode(const FString& _Name) : mName(*_Name) {}
  FLOAT Evaluate(FConditionArgs* _Args) override {
    auto& Values = static_cast<FVariables*>(_Args)->Values;
    auto Found = Values.find(mName);
    // A name without a value counts as 0, which is false.
    return Found == Values.end() ? 0.f : Found->second;
  }
  void AppendText(FString& _Text) const override { _Text += mName.c_str(); }
  void Visit(FConditionArgs* _Args) override { static_cast<FVariables*>(_Args)->Visited.push_back(mName); }

private:
  std::string mName;
};

class FVariableResolver : public FConditionIdentifierResolver {
public:
  FConditionNodePtr ResolveIdentifier(const FString& _Text, INT _CursorPosition, FConditionTokenList& _List) override {
    // The parser has to call with the cursor's position already on the identifier's own token.
    EXPECT_EQ(_List.Tokens(_CursorPosition).Text, _Text);
    Resolved.push_back(*_Text);
    // Null means that the name isn't known, and the parser then gives up the whole expression. The
    // name has been recorded by this point all the same.
    if (_Text == TEXT("unknown")) return nullptr;
    return std::make_unique<FVariableNode>(_Text);
  }
  std::vector<std::string> Resolved;
};

// The list and the resolver belong to the caller, who can look afterwards at how far the cursor
// went and which names were asked for.
FConditionNodePtr Parse(const char* _Text, FConditionTokenList& _List, FVariableResolver& _Resolver) {
  TokenizeCondition(_List, FString(_Text));
  return ParseCondition(_Resolver, _List);
}

TEST(ConditionExpression, TokensCarryTheirKindsAndPriorities) {
  FConditionTokenList List;
  TokenizeCondition(List, FString("  Speed>=0.5&&!Hidden | EMode::Run != NAME_Greet  (3 - 1)== -2 \t"));
  const struct {
    INT Type;
    const char* Text;
    // The higher number binds tighter: "|" 1, the orderings 6, equality 7, "!" 8. Names, literals
    // and the invalid "&&" have 0.
    INT Priority;
  } Expected[] = {
      {CONDTOKEN_Identifier, "Speed", 0}, {CONDTOKEN_GreaterEqual, ">=", 6}, {CONDTOKEN_Number, "0.5", 0},
      {CONDTOKEN_Invalid, "&&", 0},       {CONDTOKEN_Not, "!", 8},           {CONDTOKEN_Identifier, "Hidden", 0},
      {CONDTOKEN_Or, "|", 1},             {CONDTOKEN_EnumLiteral, "EMode::Run", 0},
      {CONDTOKEN_NotEqual, "!=", 7},      {CONDTOKEN_NameLiteral, "NAME_Greet", 0},
      {CONDTOKEN_Open, "(", 10},          {CONDTOKEN_Identifier, "3 - 1", 0}, {CONDTOKEN_Close, ")", 10},
      {CONDTOKEN_Equal, "==", 7},         {CONDTOKEN_Number, "-2", 0},
  };
  // Fatal, because the loop below indexes both arrays by the same number.
  ASSERT_EQ(List.Tokens.Num(), (INT)ARRAY_COUNT(Expected));
  for (INT i = 0; i < List.Tokens.Num(); ++i) {
    EXPECT_EQ(List.Tokens(i).Type, Expected[i].Type) << i;
    EXPECT_STREQ(*List.Tokens(i).Text, Expected[i].Text) << i;
    EXPECT_EQ(List.Tokens(i).Priority, Expected[i].Priority) << i;
  }
  // The cursor stands on the last token taken, so it is -1 before the first one, and a peek gives
  // token 0.
  EXPECT_EQ(List.Cursor, -1);
  EXPECT_EQ(PeekConditionToken(List), &List.Tokens(0));

  const struct {
    const char* Text;
    // Where the first operator starts in the text and how many characters it has, or -1 for both
    // if there is none. The search is on the raw text: "&&" counts here as one operator of length
    // 2, though the tokenizer marks it invalid, and the minus of "a - b" is not an operator.
    INT Position, Length;
  } Operators[] = {{"a && b", 2, 2}, {"a&b", 1, 1}, {"a >= b", 2, 2}, {"a = b == c", 2, 1}, {"x!=y", 1, 2},
                   {"a - b", -1, -1}, {"", -1, -1}};
  for (const auto& Case : Operators) {
    // Starts at 0 so that the -1 of a text without an operator has to be written by the call.
    INT Position = 0, Length = 0;
    FindFirstConditionOperator(FString(Case.Text), Position, Length);
    EXPECT_EQ(Position, Case.Position) << Case.Text;
    EXPECT_EQ(Length, Case.Length) << Case.Text;
  }
}

TEST(ConditionExpression, PrecedenceAndGroupingDecideTheValue) {
  // Each text under values that tell its grouping apart from the others.
  const struct {
    const char* Text;
    // Chosen so that the wrong grouping gives another result. For "a == b > c" with 2, 2 and 0.5,
    // (2 == 2) > 0.5 is 1 > 0.5, so 1, while 2 == (2 > 0.5) would be 2 == 1, so 0.
    std::map<std::string, FLOAT> Values;
    FLOAT Expected;
    // The text AppendText makes of the tree. "&" and "|" come out as " && " and " || ",
    // comparisons and numbers add nothing of their own, and brackets are lost: "a | b & c" and "(a
    // | b) & c" read the same although their values differ.
    const char* Identifiers;
  } Cases[] = {
      {"a & b | c", {{"a", 0}, {"b", 0}, {"c", 1}}, 1.f, "a && b || c"},  // (a & b) | c, not a & (b | c)
      {"a | b & c", {{"a", 1}, {"b", 0}, {"c", 0}}, 1.f, "a || b && c"},  // a | (b & c)
      {"(a | b) & c", {{"a", 1}, {"b", 0}, {"c", 0}}, 0.f, "a || b && c"},
      // (x > 0.5) & (!y); a "!" node appends nothing of its operand.
      {"x > 0.5 & !y", {{"x", 0.7f}, {"y", 0}}, 1.f, "x && "},
      {"x > 0.5 & !y", {{"x", 0.7f}, {"y", 1}}, 0.f, "x && "},
      {"x > 0.5 & !y", {{"x", 0.5f}, {"y", 0}}, 0.f, "x && "},
      {"a && b", {{"a", 3}, {"b", 0}}, 3.f, "a"},  // "&&" ends the expression
      {"3 - 1", {{"3 - 1", 9}}, 9.f, "3 - 1"},     // one identifier
      {"a == b > c", {{"a", 2}, {"b", 2}, {"c", 0.5f}}, 1.f, "abc"},  // (a == b) > c
      {"1 < 2 == 0", {}, 0.f, ""},                                       // 1 < (2 == 0)
      {"!a | b", {{"a", 0}, {"b", 0}}, 1.f, " || b"},
      {"!(a | b)", {{"a", 0}, {"b", 0}}, 1.f, ""},
      {"-1 <= -1.5", {}, 0.f, ""},
      {"2 >= 2 & 2 != 2.0001", {}, 1.f, " && "},
      {"a &", {{"a", 4}}, 4.f, "a"},  // the operator without a right side is dropped
  };
  for (const auto& Case : Cases) {
    FConditionTokenList List;
    FVariableResolver Resolver;
    FConditionNodePtr Root = Parse(Case.Text, List, Resolver);
    ASSERT_TRUE(Root) << Case.Text;
    FVariables Variables;
    Variables.Values = Case.Values;
    EXPECT_FLOAT_EQ(Root->Evaluate(&Variables), Case.Expected) << Case.Text;
    FString Text;
    Root->AppendText(Text);
    EXPECT_STREQ(*Text, Case.Identifiers) << Case.Text;
  }
}

TEST(ConditionExpression, OperatorsCombineTheirSidesAsNumbers) {
  // Comparisons with NaN are false in C++, so the NaN rows show which operators are made by
  // negating their opposite: "<" and "<=" give 1, ">" gives 0.
  const FLOAT NaN = std::numeric_limits<FLOAT>::quiet_NaN();
  const struct {
    const char* Text;
    // "&" multiplies its sides and "|" adds them, so -1 | 1 is 0. Equality allows a small
    // difference: 1e-9 still counts as equal, 2e-8 no longer does.
    FLOAT A, B;
    FLOAT Expected;
  } Cases[] = {
      {"a & b", 0.5f, 0.5f, 0.25f},  // still true
      {"a | b", -1.f, 1.f, 0.f},     // a sum, so false
      {"!a", -2.f, 0.f, 1.f},
      {"!a", 0.f, 0.f, 1.f},
      {"!a", NaN, 0.f, 1.f},  // only a value above 0 holds
      {"!a", 1e-30f, 0.f, 0.f},
      {"a == b", 1.f, 1.f + 1e-9f, 1.f},
      {"a == b", 0.f, 1e-9f, 1.f},
      {"a == b", 0.f, 2e-8f, 0.f},
      {"a != b", 0.f, 2e-8f, 1.f},
      {"a != b", 0.f, 1e-9f, 0.f},
      {"a < b", NaN, 1.f, 1.f},  // "not (a >= b)"
      {"a <= b", NaN, 1.f, 1.f},
      {"a > b", NaN, 1.f, 0.f},
      {"a >= b", 1.f, 1.f, 1.f},
  };
  for (const auto& Case : Cases) {
    FConditionTokenList List;
    FVariableResolver Resolver;
    FConditionNodePtr Root = Parse(Case.Text, List, Resolver);
    ASSERT_TRUE(Root) << Case.Text;
    FVariables Variables;
    Variables.Values = {{"a", Case.A}, {"b", Case.B}};
    EXPECT_FLOAT_EQ(Root->Evaluate(&Variables), Case.Expected) << Case.Text << " " << Case.A << " " << Case.B;
  }
  // Goes through every token kind, so the binary operators have to stay together as kinds 4 to 11,
  // with "!" and the brackets outside. A kind added among them moves these bounds.
  for (INT Kind = CONDTOKEN_Invalid; Kind <= CONDTOKEN_Close; ++Kind) {
    FConditionToken Token;
    Token.Type = Kind;
    EXPECT_EQ(!!IsBinaryOperatorToken(Token), Kind >= 4 && Kind <= 11) << Kind;
  }
}

TEST(ConditionExpression, LiteralsAreNamesAndEnumPositions) {
  auto* Enum = ConstructObject<UEnum>(INVALID_OBJECT, FName(TEXT("EConditionTestMode")));
  // An enum literal's value is its position in this list: Idle 0, Walk 1, Run 2. An entry or an
  // enum that isn't found gives -1, so it can't be taken for the first entry.
  Enum->SetEnums({FName(TEXT("CTM_Idle")), FName(TEXT("CTM_Walk")), FName(TEXT("CTM_Run"))},
                 {FString(), FString(), FString()});
  const struct {
    const char* Text;
    FLOAT Expected;
  } Cases[] = {
      {"NAME_Greet", (FLOAT)NAME_Greet},
      {"name_mFocusPointSold", (FLOAT)NAME_mFocusPointSold},
      {"EConditionTestMode::CTM_Run", 2.f},
      {"EConditionTestMode::CTM_Swim", -1.f},
      {"ENoSuchConditionEnum::CTM_Run", -1.f},
      {"EConditionTestMode::CTM_Walk == 1", 1.f},
      {"0.25", 0.25f},
  };
  for (const auto& Case : Cases) {
    FConditionTokenList List;
    FVariableResolver Resolver;
    FConditionNodePtr Root = Parse(Case.Text, List, Resolver);
    ASSERT_TRUE(Root) << Case.Text;
    // Null arguments will do, since these trees hold only literals and operators. The empty
    // resolver list below shows that no literal was passed on as an identifier.
    EXPECT_FLOAT_EQ(Root->Evaluate(nullptr), Case.Expected) << Case.Text;
    EXPECT_TRUE(Resolver.Resolved.empty()) << Case.Text;
  }
  // A name literal enters its name into the table.
  FConditionTokenList List;
  FVariableResolver Resolver;
  FConditionNodePtr Root = Parse("NAME_ConditionTestFreshName", List, Resolver);
  // FNAME_Find looks a name up without adding it, so this check can't be what enters the name.
  EXPECT_FLOAT_EQ(Root->Evaluate(nullptr), (FLOAT)FName(TEXT("ConditionTestFreshName"), FNAME_Find).GetIndex());
  Enum->MarkPendingKill();
}

TEST(ConditionExpression, TextsWithoutAnExpressionGiveNothingAndNeverCrash) {
  // These fail for want of an operand: no tokens at all, a "!" or bracket with nothing usable
  // after it, or an operator without a left side. An unknown identifier fails as well, also under
  // "!". Only a missing right side is forgiven, as "a &" above shows.
  for (const char* Text : {"", "   ", "!", "& a", "(", "( & a)", "| b | c", ")", "unknown", "= a", "!unknown"}) {
    FConditionTokenList List;
    FVariableResolver Resolver;
    EXPECT_FALSE(Parse(Text, List, Resolver)) << Text;
  }
  // Parsing stops where the expression cannot go on; the cursor shows how far it read.
  FConditionTokenList List;
  FVariableResolver Resolver;
  FConditionNodePtr Root = Parse("a | b ) c", List, Resolver);
  ASSERT_TRUE(Root);
  // The tokens are a, |, b, ) and c, so the cursor stays on b at index 2 and the stray bracket
  // isn't taken.
  EXPECT_EQ(List.Cursor, 2);
  FVariables Variables;
  Root->Visit(&Variables);
  // The nodes are visited from left to right, and c, after the bracket, never became part of the
  // tree.
  EXPECT_EQ(Variables.Visited, (std::vector<std::string>{"a", "b"}));
}

}  // namespace

namespace {

TEST(ActionMapConditions, EvaluateOverTheActionsAndReportNamesThatAreNone) {
  auto* Manager = ConstructObject<UGloamActionMapManager>();
  Manager->SetActionValue(FName(TEXT("ActionTestSprint")), 0.8f);
  // Setting a value makes the action known, even when the value is 0. Without this line the name
  // would be reported as missing.
  Manager->SetActionValue(FName(TEXT("ActionTestCrouch")), 0.f);
  // 0.8 > 0.5 gives 1 and !0 gives 1, and their product is 1. With the crouch value at 1 below,
  // the right side and so the product become 0.
  EXPECT_FLOAT_EQ(Manager->EvaluateActionCondition(FString("ActionTestSprint > 0.5 & !ActionTestCrouch")), 1.f);
  Manager->SetActionValue(FName(TEXT("ActionTestCrouch")), 1.f);
  EXPECT_FLOAT_EQ(Manager->EvaluateActionCondition(FString("ActionTestSprint > 0.5 & !ActionTestCrouch")), 0.f);

  FScopedLogCapture Warnings;
  // One unknown action makes the whole condition fail, even beside a known one that is true.
  EXPECT_EQ(Manager->ParseActionCondition(FString("ActionTestSprint | ActionTestFly")), nullptr);
  EXPECT_TRUE(Warnings.Contains(TEXT("Input actions \"ActionTestFly\" doesn't exist!")));
  // A condition that can't be parsed evaluates to 0, so to callers it is simply false.
  EXPECT_FLOAT_EQ(Manager->EvaluateActionCondition(FString("ActionTestFly")), 0.f);
  Manager->MarkPendingKill();
}

}  // namespace
