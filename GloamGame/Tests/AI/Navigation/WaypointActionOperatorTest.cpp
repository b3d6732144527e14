// Conditions as objects: variable and literal operands, and the operator objects' validation,
// results and priorities.
#include "Navigation/ActionPath.h"
#include "Navigation/WaypointActionOperator.h"
#include "Navigation/WaypointConditionExpression.h"
#include "UnClass.h"
#include "UnControllerPlayer.h"
#include "Waypoint.h"
#include "WorldLifeTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds real operand and operator objects around one spawned waypoint and calls them directly.
// The waypoint holds Int n = 5, Bool t = TRUE, Bool u = FALSE and Float f = 1.5, and the tables
// below rely on those values; no attribute named "missing" is ever added. A variable operand finds
// its value by name through its owner waypoint, while a literal carries its own text. An operator
// then answers twice: its return value says whether the operands could be used, and bResult
// carries the outcome.
class WaypointActionOperatorTest : public FWorldLifeTest {
protected:
  void SetUp() override {
    FWorldLifeTest::SetUp();
    Own = Level->Spawn<AWaypoint>(FVector(0, 0, 50));
    // A fatal failure here makes gtest skip the test body, so the tests use Own without checking
    // it again.
    ASSERT_TRUE(Own);
    Own->mActionPath = ConstructObject<UActionPathObject>(Level->GetPackage());
    Add<UWaypointVariableAttributeInt>(TEXT("n"))->mValue = 5;
    Add<UWaypointVariableAttributeBool>(TEXT("t"))->mValue = TRUE;
    Add<UWaypointVariableAttributeBool>(TEXT("u"))->mValue = FALSE;
    Add<UWaypointVariableAttributeFloat>(TEXT("f"))->mValue = 1.5f;
  }

  // The attribute is registered first and its value is written afterwards through the returned
  // pointer, so the tests depend on the waypoint keeping this very object.
  template <class T> T* Add(const TCHAR* _Name) {
    T* New = ConstructObject<T>(Own);
    New->mVariableName = FName(_Name);
    Own->AddWaypointAttribute(New);
    return New;
  }

  // The name is not checked here: an operand for an unknown name is built all the same, and only
  // its reads fail.
  UWaypointActionOperand* Var(const TCHAR* _Name) {
    auto* Operand = ConstructObject<UWaypointActionOperandVariable>(Own);
    Operand->mVariableName = FName(_Name);
    Operand->mOwnerWaypoint = Own;
    return Operand;
  }

  // Only the text is stored. The type is worked out later, when a typed read asks for it, which
  // the test of literal types depends on.
  UWaypointActionOperandValue* Literal(const TCHAR* _Text) {
    auto* Operand = ConstructObject<UWaypointActionOperandValue>(Own);
    Operand->mLiteralText = _Text;
    return Operand;
  }

  template <class T> T* Op() { return ConstructObject<T>(Own); }

  AWaypoint* Own = nullptr;
};

TEST_F(WaypointActionOperatorTest, EQComparesAnIntVariableWithAnIntLiteralOnly) {
  auto* EQ = Op<UWaypointActionOperatorEQ>();
  UBOOL bResult = FALSE;
  // Execute succeeds for 5 == 5 and for 5 == 4 alike; only bResult tells the two apart.
  ASSERT_TRUE(EQ->Execute(bResult, Var(TEXT("n")), Literal(TEXT("5"))));
  EXPECT_TRUE(bResult);
  ASSERT_TRUE(EQ->Execute(bResult, Var(TEXT("n")), Literal(TEXT("4"))));
  EXPECT_FALSE(bResult);
  // The rule against two written literals belongs to the text form only.
  ASSERT_TRUE(EQ->Execute(bResult, Literal(TEXT("4")), Literal(TEXT("4"))));
  EXPECT_TRUE(bResult);

  // The decimal point makes "5.0" a Float, and an Int is not converted to meet it, so the equal
  // number does not help.
  EXPECT_FALSE(EQ->ValidateOperands(Var(TEXT("n")), Literal(TEXT("5.0"))));
  // Set to TRUE beforehand so that a failing Execute that wrote FALSE would be noticed.
  bResult = TRUE;
  EXPECT_FALSE(EQ->Execute(bResult, Var(TEXT("n")), Literal(TEXT("5.0"))));
  EXPECT_TRUE(bResult) << "left unwritten";
  // Both operands have a null type here. Two equal null types must not pass as matching types.
  EXPECT_FALSE(EQ->ValidateOperands(Var(TEXT("missing")), Var(TEXT("missing"))));
  EXPECT_FALSE(EQ->ValidateOperands(Var(TEXT("n")), nullptr));
}

// Validation looks at types, not values: f with n is refused because a Float and an Int do not
// mix, while n with itself passes. Random refuses the Int n, and the results table below feeds it
// a Float literal instead.
TEST_F(WaypointActionOperatorTest, EachOperatorValidatesItsOperandTypes) {
  struct FCase {
    UWaypointActionOperator* Operator;
    const TCHAR* Left;
    const TCHAR* Right;
    UBOOL bValid;
  } const Cases[] = {
      {Op<UWaypointActionOperatorGT>(), TEXT("t"), TEXT("u"), FALSE},  // two Bools do not compare
      {Op<UWaypointActionOperatorLE>(), TEXT("n"), TEXT("n"), TRUE},
      {Op<UWaypointActionOperatorLT>(), TEXT("f"), TEXT("n"), FALSE},
      {Op<UWaypointActionOperatorAnd>(), TEXT("t"), TEXT("u"), TRUE},
      {Op<UWaypointActionOperatorOr>(), TEXT("t"), TEXT("n"), FALSE},
      {Op<UWaypointActionOperatorNE>(), TEXT("u"), TEXT("t"), TRUE},
      {Op<UWaypointActionOperatorNOT>(), TEXT("n"), nullptr, FALSE},
      {Op<UWaypointActionOperatorIsEven>(), TEXT("n"), nullptr, TRUE},
      {Op<UWaypointActionOperatorRandom>(), TEXT("n"), nullptr, FALSE},
      {Op<UWaypointActionOperatorIsPing>(), nullptr, nullptr, TRUE},
  };
  for (const FCase& Case : Cases) {
    // A null name becomes a null operand rather than an operand without a name. That is how the
    // one-operand operators get no right side and IsPing gets neither side.
    EXPECT_EQ(Case.Operator->ValidateOperands(Case.Left ? Var(Case.Left) : nullptr, Case.Right ? Var(Case.Right) : nullptr),
              Case.bValid)
        << *Case.Operator->GetClass()->GetName() << " " << (Case.Left ? Case.Left : "-");
  }
}

// Each row fixes one outcome from the fixture's values: t Xor true is FALSE because both are set,
// -1 <= n holds with the literal on the left, and IsEven is FALSE for 5. Random is given 0.0, for
// which FALSE is expected on each run, so no seed is needed.
TEST_F(WaypointActionOperatorTest, OperatorsGiveTheExpressionLanguagesResults) {
  struct FCase {
    UWaypointActionOperator* Operator;
    UWaypointActionOperand* Left;
    UWaypointActionOperand* Right;
    UBOOL bResult;
  } const Cases[] = {
      {Op<UWaypointActionOperatorAnd>(), Var(TEXT("t")), Var(TEXT("u")), FALSE},
      {Op<UWaypointActionOperatorOr>(), Var(TEXT("t")), Var(TEXT("u")), TRUE},
      {Op<UWaypointActionOperatorXor>(), Var(TEXT("t")), Literal(TEXT("true")), FALSE},
      {Op<UWaypointActionOperatorNE>(), Var(TEXT("n")), Literal(TEXT("4")), TRUE},
      {Op<UWaypointActionOperatorGE>(), Var(TEXT("n")), Literal(TEXT("5")), TRUE},
      {Op<UWaypointActionOperatorGT>(), Var(TEXT("n")), Literal(TEXT("5")), FALSE},
      {Op<UWaypointActionOperatorLT>(), Var(TEXT("f")), Literal(TEXT("2.5")), TRUE},
      {Op<UWaypointActionOperatorLE>(), Literal(TEXT("-1")), Var(TEXT("n")), TRUE},
      {Op<UWaypointActionOperatorNOT>(), Var(TEXT("u")), nullptr, TRUE},
      {Op<UWaypointActionOperatorIsTrue>(), Var(TEXT("t")), nullptr, TRUE},
      {Op<UWaypointActionOperatorIsFalse>(), Var(TEXT("t")), nullptr, FALSE},
      {Op<UWaypointActionOperatorIsEven>(), Var(TEXT("n")), nullptr, FALSE},
      {Op<UWaypointActionOperatorRandom>(), Literal(TEXT("0.0")), nullptr, FALSE},
  };
  for (const FCase& Case : Cases) {
    // Starts as the opposite of the expected result, so an operator that returns success without
    // writing bResult fails the row.
    UBOOL bResult = !Case.bResult;
    ASSERT_TRUE(Case.Operator->Execute(bResult, Case.Left, Case.Right)) << *Case.Operator->GetClass()->GetName();
    EXPECT_EQ(bResult, Case.bResult) << *Case.Operator->GetClass()->GetName();
  }
}

// The operands here are of the wrong type, unknown or absent, and none is converted: the literal
// "1" is an Int and not a Bool, and IsEven does not round the Float f. IsPing passes validation
// without operands yet still fails here, so valid operands do not guarantee a result.
TEST_F(WaypointActionOperatorTest, AnOperandThatCannotBeReadGivesNoResult) {
  struct FCase {
    UWaypointActionOperator* Operator;
    UWaypointActionOperand* Left;
  } const Cases[] = {
      {Op<UWaypointActionOperatorNOT>(), Var(TEXT("n"))},
      {Op<UWaypointActionOperatorNOT>(), Var(TEXT("missing"))},
      {Op<UWaypointActionOperatorIsTrue>(), Literal(TEXT("1"))},
      {Op<UWaypointActionOperatorIsEven>(), Var(TEXT("f"))},
      {Op<UWaypointActionOperatorRandom>(), Var(TEXT("n"))},
      {Op<UWaypointActionOperatorIsFalse>(), nullptr},
      // Outside an evaluation there is no context to ping.
      {Op<UWaypointActionOperatorIsPing>(), nullptr},
  };
  for (const FCase& Case : Cases) {
    // 7 is neither TRUE nor FALSE, so a write of either value would show.
    UBOOL bResult = 7;
    EXPECT_FALSE(Case.Operator->Execute(bResult, Case.Left, nullptr)) << *Case.Operator->GetClass()->GetName();
    EXPECT_EQ(bResult, 7) << *Case.Operator->GetClass()->GetName();
  }
}

// The values rise from Or (4) through And (5), Xor (7), equality (9) and ordering (10) to 16,
// which the one-operand operators share with IsPing. Operators of one group must stay equal, as EQ
// and NE do.
TEST_F(WaypointActionOperatorTest, PrioritiesAreThoseOfTheOperatorTable) {
  struct FCase {
    UWaypointActionOperator* Operator;
    INT Priority;
  } const Cases[] = {
      {Op<UWaypointActionOperatorOr>(), 4},      {Op<UWaypointActionOperatorAnd>(), 5},
      {Op<UWaypointActionOperatorXor>(), 7},     {Op<UWaypointActionOperatorEQ>(), 9},
      {Op<UWaypointActionOperatorNE>(), 9},      {Op<UWaypointActionOperatorGE>(), 10},
      {Op<UWaypointActionOperatorGT>(), 10},     {Op<UWaypointActionOperatorLE>(), 10},
      {Op<UWaypointActionOperatorLT>(), 10},     {Op<UWaypointActionOperatorIsTrue>(), 16},
      {Op<UWaypointActionOperatorIsFalse>(), 16}, {Op<UWaypointActionOperatorNOT>(), 16},
      {Op<UWaypointActionOperatorIsEven>(), 16}, {Op<UWaypointActionOperatorRandom>(), 16},
      {Op<UWaypointActionOperatorIsPing>(), 16},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(Case.Operator->GetPriority(), Case.Priority) << *Case.Operator->GetClass()->GetName();
}

TEST_F(WaypointActionOperatorTest, ALiteralTakesItsTypeFromItsText) {
  UWaypointActionOperandValue* Float = Literal(TEXT("1.5"));
  EXPECT_EQ(Float->GetValueType(), UWaypointVariableAttributeFloat::StaticClass());
  FLOAT Value = 0.f;
  ASSERT_TRUE(Float->GetFloatValue(Value));
  EXPECT_EQ(Value, 1.5f);
  INT Int = 0;
  // A Float literal is refused as an Int, not cut down to 1.
  EXPECT_FALSE(Float->GetIntValue(Int));

  // Text that is neither a number nor a Bool has a null type, and each typed getter reports
  // failure.
  UWaypointActionOperandValue* Text = Literal(TEXT("abc"));
  UBOOL bValue = FALSE;
  EXPECT_EQ(Text->GetValueType(), nullptr);
  EXPECT_FALSE(Text->GetFloatValue(Value));
  EXPECT_FALSE(Text->GetIntValue(Int));
  EXPECT_FALSE(Text->GetBoolValue(bValue));

  // IsBoolean reads the cached type: nothing before it is computed, and an edit computes it anew.
  UWaypointActionOperandValue* Bool = Literal(TEXT("TRUE"));
  EXPECT_FALSE(Bool->IsBoolean());
  // This read is what fills the cached type, so IsBoolean changes its answer after it although the
  // text is the same.
  ASSERT_TRUE(Bool->GetBoolValue(bValue));
  EXPECT_TRUE(bValue);
  EXPECT_TRUE(Bool->IsBoolean());
  Bool->mLiteralText = TEXT("12");
  FPropertyChangedEvent Edit;
  // Assigning mLiteralText does not tell the operand anything. Without this call the cached Bool
  // type could go on answering for "12".
  Bool->PostEditChangeProperty(Edit);
  EXPECT_FALSE(Bool->IsBoolean());
  ASSERT_TRUE(Bool->GetIntValue(Int));
  EXPECT_EQ(Int, 12);
}

TEST_F(WaypointActionOperatorTest, AVariableOperandReadsTheRoutesCopy) {
  UWaypointActionOperand* N = Var(TEXT("n"));
  EXPECT_EQ(N->GetValueType(), UWaypointVariableAttributeInt::StaticClass());
  EXPECT_FALSE(N->IsBoolean());
  // N was created before this write and still reads 8 afterwards, so the operand looks the value
  // up at each read and keeps no copy from its creation.
  Cast<UWaypointVariableAttributeInt>(Own->GetWaypointAttribute(Own->FindAttribute(FName(TEXT("n"))), TRUE))->mValue = 8;
  INT Value = 0;
  ASSERT_TRUE(N->GetIntValue(Value));
  EXPECT_EQ(Value, 8);
  // A raw 2 counts as set but differs from TRUE. The read must bring it to 1, or a comparison with
  // TRUE would fail, as in the IsTrue check below.
  Cast<UWaypointVariableAttributeBool>(Own->GetWaypointAttribute(Own->FindAttribute(FName(TEXT("t"))), TRUE))->mValue = 2;
  UBOOL bValue = FALSE;
  ASSERT_TRUE(Var(TEXT("t"))->GetBoolValue(bValue));
  EXPECT_EQ(bValue, 1) << "any set Bool reads as 1";
  UBOOL bTrue = FALSE;
  ASSERT_TRUE(Op<UWaypointActionOperatorIsTrue>()->Execute(bTrue, Var(TEXT("t")), nullptr));
  EXPECT_TRUE(bTrue);
  EXPECT_EQ(Var(TEXT("missing"))->GetValueType(), nullptr);
  // The name is a good one, but without mOwnerWaypoint there is nowhere to look it up, so the read
  // fails instead of following a null pointer.
  auto* Orphan = ConstructObject<UWaypointActionOperandVariable>(Own);
  Orphan->mVariableName = FName(TEXT("n"));
  EXPECT_FALSE(Orphan->GetIntValue(Value));
}

TEST_F(WaypointActionOperatorTest, TheCheatManagerTakesTheOperatorCommands) {
  APlayerController* Player = Level->Spawn<APlayerController>(FVector(0, 0, 100));
  ASSERT_TRUE(Player);
  // The commands are meant for the cheat manager, so it must exist before the first of them is
  // sent.
  Player->EnableCheats();
  ASSERT_TRUE(Player->CheatManager);
  Player->ConsoleCommand(FString(TEXT("ExecWaypointOperations all")));
  Player->ConsoleCommand(FString(TEXT("ExecWaypointOperatorUnitTests all")));
  EXPECT_EQ(Player->UnhandledCommands.Num(), 0);
  // An unknown command must be recorded; otherwise the count of 0 above would prove nothing.
  Player->ConsoleCommand(FString(TEXT("ExecWaypointNothing all")));
  EXPECT_EQ(Player->UnhandledCommands.Num(), 1);
}

}  // namespace
