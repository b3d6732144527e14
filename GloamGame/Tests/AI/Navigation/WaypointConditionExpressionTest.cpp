// Condition expressions: the compiled postfix order, evaluation over waypoint variables (the
// owner's, another waypoint's, brace references), literals, malformed texts, the functions, the
// result cache and the limits of the operator stack and the token pool.
#include "GloamAudioDialogue.h"
#include "GloamAudioDialogueManager.h"
#include "GloamGameInfo.h"
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointConditionExpression.h"
#include "UnCoreGlobals.h"
#include "UnRandom.h"
#include "Waypoint.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>

namespace {

// The tests build a small world with two waypoints, give them typed variables and run condition
// texts against them. A text takes one of two routes: Postfix compiles it and prints the token
// list, while most tests call GetValue and check both the validity it returns and the Bool it
// writes. Variable sets up attributes before a run, and Running reaches the run-time copies that
// an evaluation reads. FScopedGameFlags sets GIsGame and GIsEditor for one scope, because the
// result cache depends on them.
struct FScopedGameFlags {
  FScopedGameFlags(UBOOL _bGame, UBOOL _bEditor) : mbGame(GIsGame), mbEditor(GIsEditor) {
    GIsGame = _bGame;
    GIsEditor = _bEditor;
  }
  // Puts back what the constructor found, not fixed defaults, so that scopes can nest: in the
  // cache test an inner (TRUE, TRUE) ends back at the outer (TRUE, FALSE).
  ~FScopedGameFlags() {
    GIsGame = mbGame;
    GIsEditor = mbEditor;
  }
  UBOOL mbGame;
  UBOOL mbEditor;
};

// Own holds the expressions and Other is reached by its name, so a plain name such as n is looked
// up on Own, and W:v on Other.
class WaypointConditionExpressionTest : public FWorldLifeTest {
protected:
  // A failed ASSERT returns from SetUp and gtest then skips the test body, so the tests may use
  // Game, Own and Other without null checks.
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Game = StartGame();
    ASSERT_TRUE(Game && Game->ActionPathManager);
    Own = NewWaypoint(TEXT("Own"), FVector(0, 0, 50));
    Other = NewWaypoint(TEXT("W"), FVector(400, 0, 50));
    ASSERT_TRUE(Own && Other);
    // The W: prefix finds its waypoint through this manager. Own is not registered here because
    // each expression is handed it directly as owner. A prefix that names no waypoint, such as
    // Nowhere:v, makes the expression invalid.
    Game->ActionPathManager->RegisterWaypoint(Other);
    // The Bools are chosen so that priorities show in the result: with a true and b and c false, a
    // || b && c is TRUE if && binds first and FALSE if || does.
    Variable<UWaypointVariableAttributeBool>(Own, TEXT("a"))->mValue = TRUE;
    Variable<UWaypointVariableAttributeBool>(Own, TEXT("b"))->mValue = FALSE;
    Variable<UWaypointVariableAttributeBool>(Own, TEXT("c"))->mValue = FALSE;
    Variable<UWaypointVariableAttributeBool>(Own, TEXT("x"))->mValue = TRUE;
    Variable<UWaypointVariableAttributeBool>(Own, TEXT("y"))->mValue = FALSE;
    Variable<UWaypointVariableAttributeInt>(Own, TEXT("n"))->mValue = 5;
    Variable<UWaypointVariableAttributeFloat>(Own, TEXT("f"))->mValue = 1.5f;
    Variable<UWaypointVariableAttributeInt>(Other, TEXT("v"))->mValue = 7;
  }

  // Each waypoint gets an action path of its own with itself as the root. Returns null when the
  // spawn fails, which SetUp asserts against.
  AWaypoint* NewWaypoint(const TCHAR* _Name, const FVector& _At) {
    AWaypoint* Waypoint = Level->Spawn<AWaypoint>(_At, FRotator(), FName(_Name));
    if (Waypoint) {
      Waypoint->mActionPath = ConstructObject<UActionPathObject>(Level->GetPackage());
      Waypoint->mActionPath->mRootWaypoint = Waypoint;
    }
    return Waypoint;
  }

  // Returns the attribute that was added, so that the caller can set its value in the same
  // statement. The cache test changes a value between evaluations through Running instead.
  template <class T> T* Variable(AWaypoint* _Waypoint, const TCHAR* _Name) {
    T* New = ConstructObject<T>(_Waypoint);
    New->mVariableName = FName(_Name);
    _Waypoint->AddWaypointAttribute(New);
    return New;
  }

  // What the route's actions change: the variable's run-time copy.
  template <class T> T* Running(AWaypoint* _Waypoint, const TCHAR* _Name) {
    // FindAttribute turns the name into an index, and TRUE asks for the copy. Cast gives null if
    // the attribute is not a T, so T must be its class or a base of it.
    return Cast<T>(_Waypoint->GetWaypointAttribute(_Waypoint->FindAttribute(FName(_Name)), TRUE));
  }

  // Makes a new object on each call, so no cached result passes from one case to the next. The
  // owner must be set before evaluating, as names without a prefix are looked up on it.
  UWaypointActionConditionExpression* Expression(const TCHAR* _Text) {
    auto* Condition = ConstructObject<UWaypointActionConditionExpression>(Own);
    Condition->ExpressionText = _Text;
    Condition->SetExpressionOwnerFromObject(Own);
    return Condition;
  }

  // The compiled tokens: operators by name, constants by value, variables as "v".
  std::string Postfix(const TCHAR* _Text) {
    // Compiles but does not evaluate, so a text that would fail later still shows its order:
    // Nowhere:v == 7 prints as "? 7 ==".
    UWaypointActionConditionExpression* Condition = Expression(_Text);
    FWaypointTokenList Tokens;
    Tokens.Reset();
    if (!Condition->CompileExpression(Condition->ExpressionText, Tokens, nullptr)) return "error";
    std::string Out;
    for (const FWaypointExpressionNode* Node = Tokens.GetHead(); Node; Node = Node->mNext) {
      const FWaypointExpressionToken& Token = Node->mToken;
      if (!Out.empty()) Out += ' ';
      if (Token.mKind == WTK_Operator) {
        Out += UWaypointActionConditionExpression::OperatorInfo[Token.mOperator].mName;
      } else if (Token.mKind == WTK_Variable) {
        // A variable without a type is one the compiler could not resolve. It stays in the list
        // and does not stop the compilation; the quoted "abc", which is no literal, ends up here
        // too.
        Out += Token.mValueType == WVT_None ? "?" : "v";
      } else if (Token.mValueType == WVT_Float) {
        // mValue holds raw bits, so a Float is reinterpreted, not converted. The cut to three
        // characters explains the expected texts: -2 becomes "-2.000000" and then "-2.".
        Out += std::to_string(std::bit_cast<FLOAT>(Token.mValue)).substr(0, 3);
      } else {
        // Ints and Bools share this branch, so true would print as 1. The cast to INT brings back
        // the sign of a negative value kept in the unsigned field.
        Out += std::to_string(INT(Token.mValue));
      }
    }
    return Out;
  }

  AWorldLifeTestGameInfo* Game = nullptr;
  AWaypoint* Own = nullptr;
  AWaypoint* Other = nullptr;
};

// In a == n > 3 the > comes out first, so it takes n and 3, and == then takes a and that result.
// In a ^ b && c the Xor precedes the And, and a == b != c is worked from left to right.
TEST_F(WaypointConditionExpressionTest, TextsCompileToPostfixByTheOperatorPriorities) {
  struct FCase {
    const TCHAR* Text;
    // Operators print by their table names, so && reads And and ! reads Not, while == and > keep
    // their signs. "Is True" and "isfalse" come out as IsTrue and IsFalse: blanks and letter case
    // in a function name make no difference.
    const char* Postfix;
  } const Cases[] = {
      {TEXT("a || b && c"), "v v v And Or"},
      {TEXT("a ^ b && c"), "v v Xor v And"},
      {TEXT("a == b != c"), "v v == v !="},
      {TEXT("a == n > 3"), "v v 3 > =="},
      {TEXT("IsTrue(x) && y"), "v IsTrue v And"},
      {TEXT("!x && y"), "v Not v And"},
      {TEXT("!(x && y)"), "v v And Not"},
      {TEXT("Is True(x)"), "v IsTrue"},
      {TEXT("isfalse(x)"), "v IsFalse"},
      {TEXT("IsPing() || IsDialogActive()"), "IsPing IsDialogActive Or"},
      {TEXT("W:v == 7"), "v 7 =="},
      {TEXT("Nowhere:v == 7"), "? 7 =="},
      {TEXT("n == \"-2.\""), "v -2. =="},
      {TEXT("\"abc\""), "?"},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(Postfix(Case.Text), Case.Postfix) << Case.Text;
}

TEST_F(WaypointConditionExpressionTest, ExpressionsEvaluateOverTheWaypointVariables) {
  // a true, b false, c false, x true, y false, n 5, f 1.5; W:v 7.
  struct FCase {
    const TCHAR* Text;
    // The return value of GetValue, kept apart from the answer: "(a || b) && c" is valid and
    // FALSE, "a &&" is invalid and also writes FALSE.
    UBOOL bValid;
    UBOOL bValue;
  } const Cases[] = {
      {TEXT("a || b && c"), TRUE, TRUE},
      {TEXT("(a || b) && c"), TRUE, FALSE},
      {TEXT("a ^ b && c"), TRUE, FALSE},
      {TEXT("a ^ (b && c)"), TRUE, TRUE},
      {TEXT("!x && y"), TRUE, FALSE},
      {TEXT("!(x && y)"), TRUE, TRUE},
      {TEXT("IsTrue(x) && y"), TRUE, FALSE},
      {TEXT("Is True(x)"), TRUE, TRUE},
      {TEXT("IsFalse(b) && IsEven(n) == false"), TRUE, TRUE},
      {TEXT("n > 3"), TRUE, TRUE},
      {TEXT("n >= 5 && n <= 5 && n != 4"), TRUE, TRUE},
      {TEXT("f == 1.5 && f < 2.0"), TRUE, TRUE},
      {TEXT("n == \"5\""), TRUE, TRUE},
      {TEXT("TRUE == a"), TRUE, TRUE},
      {TEXT("true"), TRUE, TRUE},
      {TEXT("W:v == 7"), TRUE, TRUE},
      {TEXT("W : v > n"), TRUE, TRUE},
      {TEXT("Rand(0.0)"), TRUE, FALSE},
      // Two written literals, mixed types, a missing variable or waypoint, a result that is no Bool.
      {TEXT("5 > 3"), FALSE, FALSE},
      {TEXT("true == false"), FALSE, FALSE},
      {TEXT("n > 3.0"), FALSE, FALSE},
      {TEXT("f < 2"), FALSE, FALSE},
      {TEXT("a == n"), FALSE, FALSE},
      {TEXT("IsEven(f)"), FALSE, FALSE},
      {TEXT("Rand(1)"), FALSE, FALSE},
      {TEXT("missing || a"), FALSE, FALSE},
      {TEXT("Nowhere:v == 7"), FALSE, FALSE},
      {TEXT("n"), FALSE, FALSE},
      {TEXT(""), FALSE, FALSE},
      // Malformed texts.
      {TEXT("a (b)"), FALSE, FALSE},
      {TEXT("(a)(b)"), FALSE, FALSE},
      {TEXT("(a"), FALSE, FALSE},
      {TEXT("a)"), FALSE, FALSE},
      {TEXT("a }"), FALSE, FALSE},
      {TEXT("a &&"), FALSE, FALSE},
      {TEXT("X:Y:Z:v"), FALSE, FALSE},
      {TEXT("a\"12\""), FALSE, FALSE},
      // Needs an execution context.
      {TEXT("IsPing()"), FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    // Starts at TRUE so that the invalid cases prove GetValue writes FALSE and does not just leave
    // the variable alone.
    UBOOL bValue = TRUE;
    EXPECT_EQ(Expression(Case.Text)->GetValue(bValue, nullptr), Case.bValid) << Case.Text;
    EXPECT_EQ(bValue, Case.bValue) << Case.Text;
  }
}

// The whole text has to fit one form. Digits with an optional leading minus make an Int, and one
// dot makes a Float; a second dot, a letter or a leading blank makes it no literal at all. A lone
// "-" or "." still counts, with the value 0.
TEST_F(WaypointConditionExpressionTest, LiteralsTakeTheirTypeFromTheirText) {
  struct FCase {
    const TCHAR* Text;
    BYTE Type;
    // The raw bits, so that one unsigned field can hold all three types: DWORD(-7) for an Int, the
    // bit pattern of 1.5f for a Float.
    DWORD Value;
  } const Cases[] = {
      {TEXT("12"), WVT_Int, 12},
      {TEXT("-7"), WVT_Int, DWORD(-7)},
      {TEXT("1.5"), WVT_Float, std::bit_cast<DWORD>(1.5f)},
      {TEXT(".5"), WVT_Float, std::bit_cast<DWORD>(0.5f)},
      {TEXT("-2."), WVT_Float, std::bit_cast<DWORD>(-2.f)},
      {TEXT("-"), WVT_Int, 0},
      {TEXT("."), WVT_Float, 0},
      {TEXT("true"), WVT_Bool, 1},
      {TEXT("FALSE"), WVT_Bool, 0},
      {TEXT("1.2.3"), WVT_None, 0},
      {TEXT("1a"), WVT_None, 0},
      {TEXT("abc"), WVT_None, 0},
      {TEXT(" 1"), WVT_None, 0},
      {TEXT(""), WVT_None, 0},
  };
  for (const FCase& Case : Cases) {
    DWORD Value = 0;
    EXPECT_EQ(ParseLiteralType(Case.Text, &Value), Case.Type) << Case.Text;
    EXPECT_EQ(Value, Case.Value) << Case.Text;
  }
}

// The numbers are indices into ReferencedNames. {0:1} takes W as the waypoint and v as the
// variable, which is 7. With nothing before the colon the owner is meant, so {:2} reads a on Own,
// which is TRUE.
TEST_F(WaypointConditionExpressionTest, BraceReferencesNameVariablesThroughTheReferencedNames) {
  struct FCase {
    const TCHAR* Text;
    UBOOL bValid;
    UBOOL bValue;
  } const Cases[] = {
      {TEXT("{:2}"), TRUE, TRUE},
      {TEXT("{0:1} == 7 && {:2}"), TRUE, TRUE},
      {TEXT("{:1} == 7"), FALSE, FALSE},  // no v on the owner
      {TEXT("{:3}"), FALSE, FALSE},       // past the names
      {TEXT("{4:1} == 7"), FALSE, FALSE},
      {TEXT("{:2"), FALSE, FALSE},        // not closed
      {TEXT("{:2 && a"), FALSE, FALSE},
      {TEXT("{2}"), FALSE, FALSE},        // no ":"
      {TEXT("{:}"), FALSE, FALSE},
  };
  for (const FCase& Case : Cases) {
    // The plain text b is valid and FALSE. {:2} giving TRUE therefore shows that the indexed text
    // is used in its place, and the failing rows, being invalid, show that there is no falling
    // back to b.
    UWaypointActionConditionExpression* Condition = Expression(TEXT("b"));
    Condition->IndexedExpressionText = Case.Text;
    Condition->ReferencedNames = {FName(TEXT("W")), FName(TEXT("v")), FName(TEXT("a"))};
    UBOOL bValue = TRUE;
    EXPECT_EQ(Condition->GetValue(bValue, nullptr), Case.bValid) << Case.Text;
    EXPECT_EQ(bValue, Case.bValue) << Case.Text;
  }
}

TEST_F(WaypointConditionExpressionTest, TheCompilerGathersTheVariablesItResolves) {
  TArray<UWaypointVariableAttribute*> Collected;
  UBOOL bValue = FALSE;
  // The missing variable fails the evaluation; the list is filled while the text compiles.
  EXPECT_FALSE(Expression(TEXT("a && W:v == n && missing == 1 || true"))->Evaluate(bValue, &Collected));
  // The list follows the order of the text; literals add nothing to it, and neither does the
  // missing variable. The base class serves as T because a is a Bool while v and n are Ints. The
  // outer parentheses keep the macro from splitting the braced list at its commas.
  EXPECT_EQ(Collected, (TArray<UWaypointVariableAttribute*>{Running<UWaypointVariableAttribute>(Own, TEXT("a")),
                                                            Running<UWaypointVariableAttribute>(Other, TEXT("v")),
                                                            Running<UWaypointVariableAttribute>(Own, TEXT("n"))}));
}

TEST_F(WaypointConditionExpressionTest, TheResultStaysCachedWhileTheWatchedVariablesHold) {
  // Game on and editor off is the state in which results are cached. The trailing underscore keeps
  // this local from hiding the Running method called below.
  FScopedGameFlags Running_(TRUE, FALSE);
  UWaypointActionConditionExpression* Condition = Expression(TEXT("a"));
  FWaypointVariableSnapshotEntry Entry;
  Entry.mWaypoint = Own;
  Entry.mAttributeIndex = Own->FindAttribute(FName(TEXT("a")));
  // The entry names what to watch by waypoint and attribute index. One entry is enough to turn
  // caching on for this expression.
  Condition->VariableSnapshot.AddItem(Entry);
  UBOOL bValue = FALSE;
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);

  // Nothing watched changed: the cached result answers, the new text is not compiled.
  Condition->ExpressionText = TEXT("b");
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);

  // The route changes the watched variable: compiled again.
  Running<UWaypointVariableAttributeBool>(Own, TEXT("a"))->mValue = FALSE;
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  // The text is b by now and b is FALSE, so the earlier TRUE is gone and the result was worked out
  // again.
  EXPECT_FALSE(bValue);
  // x is still TRUE, so this text would give TRUE if compiled; the FALSE below can only be the
  // cached result.
  Condition->ExpressionText = TEXT("a || x");
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue) << "cached again";

  // In the editor, or with no game running, every evaluation compiles.
  {
    // GIsGame stays TRUE here, so it is the editor flag alone that bypasses the cache and lets the
    // pending text a || x give its TRUE.
    FScopedGameFlags Editor(TRUE, TRUE);
    ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
    EXPECT_TRUE(bValue);
  }
  {
    FScopedGameFlags Stopped(FALSE, FALSE);
    ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
    EXPECT_TRUE(bValue);
  }

  // Without watched variables nothing is cached.
  UWaypointActionConditionExpression* Unwatched = Expression(TEXT("x"));
  ASSERT_TRUE(Unwatched->GetValue(bValue, nullptr));
  // The outer scope is in force again, with flags that allow caching, so it is the empty snapshot
  // that keeps the flags at zero.
  EXPECT_EQ(Unwatched->mCacheFlags, 0u);
  Unwatched->ExpressionText = TEXT("b");
  ASSERT_TRUE(Unwatched->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);
}

TEST_F(WaypointConditionExpressionTest, AFullOperatorStackOrTokenPoolFailsInsteadOfOverrunning) {
  // Wraps a in _Depth pairs of parentheses: Nested(2) is "((a))".
  auto Nested = [](INT _Depth) {
    FString Text;
    for (INT Index = 0; Index < _Depth; ++Index) Text += TEXT("(");
    Text += TEXT("a");
    for (INT Index = 0; Index < _Depth; ++Index) Text += TEXT(")");
    return Text;
  };
  // Each "(" holds a place on the 128-code stack until its ")".
  UBOOL bValue = FALSE;
  // A depth of 128 fills the stack to its last place and still evaluates; 129 needs one place more
  // and fails.
  EXPECT_TRUE(Expression(*Nested(128))->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);
  bValue = TRUE;
  EXPECT_FALSE(Expression(*Nested(129))->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);

  // n operands joined by && take 2n - 1 tokens and n - 1 results: 43 fit in 128 nodes, 44 do not.
  auto Chain = [](INT _Operands) {
    FString Text(TEXT("a"));
    for (INT Index = 1; Index < _Operands; ++Index) Text += TEXT(" && a");
    return Text;
  };
  // 43 operands take 85 tokens and 42 results, 127 nodes together; 44 take 87 and 43, which is
  // 130.
  EXPECT_TRUE(Expression(*Chain(43))->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);
  EXPECT_FALSE(Expression(*Chain(44))->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);
  // These 399 tokens exceed the pool while the text is still being compiled, whereas the 87 tokens
  // of the chain of 44 fit and the pool runs out on the results.
  EXPECT_FALSE(Expression(*Chain(200))->GetValue(bValue, nullptr));
  // The pool serves the next evaluation again.
  EXPECT_TRUE(Expression(TEXT("a"))->GetValue(bValue, nullptr));

  // A name longer than any name can be is no variable, and no failure of the name table.
  FString Long;
  for (INT Index = 0; Index < 1100; ++Index) Long += TEXT("q");
  EXPECT_FALSE(Expression(*Long)->GetValue(bValue, nullptr));
  EXPECT_FALSE(Expression(*(Long.Left(1000) + TEXT(" || a")))->GetValue(bValue, nullptr)) << "no such variable";
  EXPECT_EQ(FName(*Long.Left(1000), FNAME_Find), FName(NAME_None)) << "looking a name up does not add it";
}

// Seeding twice with one number gives the same sequence to the hand-made list and to the
// expression. The two agree only if compiling draws nothing and each evaluation draws one number,
// in order.
TEST_F(WaypointConditionExpressionTest, RandDrawsFromTheEngineGenerator) {
  constexpr INT Draws = 32;
  appSrand(4321);
  UBOOL Expected[Draws];
  // Scales a draw to the range 0 to 1 and asks whether the chance is greater. The comparison is
  // strict, so Rand(0.0) cannot be true even on a draw of 0.
  for (UBOOL& Each : Expected) Each = 0.5f > FLOAT(appRand()) * (1.f / 32767.f);
  appSrand(4321);
  UWaypointActionConditionExpression* Condition = Expression(TEXT("Rand(0.5)"));
  INT Trues = 0;
  for (INT Index = 0; Index < Draws; ++Index) {
    UBOOL bValue = FALSE;
    ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
    EXPECT_EQ(bValue, Expected[Index]) << Index;
    Trues += bValue ? 1 : 0;
  }
  // Guards the comparison above: a sequence of equal answers would match without showing that the
  // draws matter.
  EXPECT_GT(Trues, 0);
  EXPECT_LT(Trues, Draws);
}

TEST_F(WaypointConditionExpressionTest, IsPingReadsTheContextOfTheEvaluation) {
  UActionPathExecutionContext* Context = ConstructObject<UActionPathExecutionContext>(Level->GetPackage());
  // The labels order the nodes. With Own at 1 as the current node and Other at 2 as the previous
  // one, the route runs from the higher label to the lower, for which IsPing is false.
  Own->mLabel = 1;
  Other->mLabel = 2;
  Context->mCurrentNode = FGloamWaypointRef{Own, Own};
  UWaypointActionConditionExpression* Condition = Expression(TEXT("IsPing()"));
  UBOOL bValue = FALSE;
  ASSERT_TRUE(Condition->GetValue(bValue, Context));
  EXPECT_TRUE(bValue) << "no node behind";
  Context->mPreviousNode = FGloamWaypointRef{Other, Other};
  ASSERT_TRUE(Condition->GetValue(bValue, Context));
  EXPECT_FALSE(bValue) << "coming back from a higher label";
  // The current context is static, so one left set would be seen by whichever expression is
  // evaluated next.
  EXPECT_EQ(UWaypointActionConditionExpression::GetCurrentContext(), nullptr);
}

TEST_F(WaypointConditionExpressionTest, IsDialogActiveAsksWhetherADialogueSpeaksOnItsFirstTry) {
  UWaypointActionConditionExpression* Condition = Expression(TEXT("IsDialogActive()"));
  UBOOL bValue = TRUE;
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue);
  auto* Dialogue = ConstructObject<UGloamAudioDialogue>(Game);
  // Nothing is really played: the flag and the entry in the manager's list are set by hand, as the
  // function looks at these.
  Dialogue->mDialogueFlags |= UGloamAudioDialogue::DIALOGUEFLAG_Playing;
  GetDialogueManager()->mActiveDialogues.AddItem(Dialogue);
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_TRUE(bValue);
  Dialogue->mRetryCount = 1;
  ASSERT_TRUE(Condition->GetValue(bValue, nullptr));
  EXPECT_FALSE(bValue) << "a line that could not be posted is no first try";
  // The manager comes from a free function, not from the fixture, so the dialogue made here is
  // taken out of its list again.
  GetDialogueManager()->mActiveDialogues.Empty();
}

}  // namespace
