// The condition model: when CheckCondition evaluates and how mNot applies, the And and Or groups
// over null entries, and the text forms.
#include "BehaviorTree/Conditions/GSOBCondition.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInterface.h"
#include "UnClassBuilder.h"
#include "UnErrors.h"
#include "UnOutputDevice.h"
#include "UnPackage.h"

#include <gtest/gtest.h>

namespace {

// Answers what it is told and counts its evaluations.
class UTestCondition : public UGSOBCondition {
  DECLARE_CLASS(UTestCondition, UGSOBCondition, 0, SOBConditionTests)

public:
  // Returned as it stands, so a test can make Evaluate give a value such as 2 that is neither TRUE
  // nor FALSE.
  UBOOL Answer = TRUE;
  // Separates a condition that was evaluated and answered false from one that was not evaluated at
  // all. The result alone cannot show that.
  INT Evaluations = 0;
  FString Params;
  UBOOL Evaluate(UGSOBehaviorTreeInstance*, FGloamSmartObjectEvent*, IGloamSmartObjectInterface*) override {
    ++Evaluations;
    return Answer;
  }
  FString GetParamsString() override { return Params; }
};
IMPLEMENT_CLASS(UTestCondition) {}

// A class that leaves Evaluate to its base.
class UTestBareCondition : public UGSOBCondition {
  DECLARE_CLASS(UTestBareCondition, UGSOBCondition, 0, SOBConditionTests)
};
IMPLEMENT_CLASS(UTestBareCondition) {}

// A smart object reduced to its implementor, which a test can set to a live object, a dying one or
// null.
struct FTestSmartObject : IGloamSmartObjectInterface {
  UObject* Implementor = nullptr;
  UObject* GetImplementor() override { return Implementor; }
};

class GSOBConditionTest : public testing::Test {
protected:
  GSOBConditionTest() {
    UObject::StaticRegisterNativePackage(TEXT("SOBConditionTests"), [](FNativePackageContents& P) {
      P.Class<UTestCondition>();
      P.Class<UTestBareCondition>();
    });
    // Any live object will do as the implementor. This one is not the condition under test, and
    // its counter is not read.
    SmartObject.Implementor = ConstructObject<UTestCondition>(UObject::GetTransientPackage());
  }
  // The name matters to the text tests, since ToString builds on the object's name. Without one
  // the object gets a generated name.
  UTestCondition* Make(UBOOL _Answer, UBOOL _bNot = FALSE, const TCHAR* _Name = nullptr) {
    auto* Condition = ConstructObject<UTestCondition>(UObject::GetTransientPackage(), _Name ? FName(_Name) : FName());
    Condition->Answer = _Answer;
    Condition->mNot = _bNot ? 1 : 0;
    return Condition;
  }
  // Null members are added like the others, so the group really holds the empty entries the tests
  // are about.
  UGSOBConditionGroup* Group(BYTE _Operator, std::initializer_list<UGSOBCondition*> _Members, const TCHAR* _Name = nullptr) {
    auto* Made = ConstructObject<UGSOBConditionGroup>(UObject::GetTransientPackage(), _Name ? FName(_Name) : FName());
    Made->mOperator = _Operator;
    for (UGSOBCondition* Member : _Members) Made->mConditions.AddItem(Member);
    return Made;
  }
  UBOOL Check(UGSOBCondition* _Condition) { return _Condition->CheckCondition(nullptr, &Event, &SmartObject); }

  FTestSmartObject SmartObject;
  FGloamSmartObjectEvent Event;
};

TEST_F(GSOBConditionTest, CheckConditionEvaluatesOnlyWithALiveImplementorAndAnEvent) {
  UObject* Live = SmartObject.Implementor;
  UObject* Dying = ConstructObject<UTestCondition>(UObject::GetTransientPackage());
  // The pointer stays valid and non-null, so a null check alone would let this object through. It
  // has to count as no implementor.
  Dying->SetFlags(RF_PendingKill);
  // Where the implementor or the event is missing, the raw answer is false with 0 evaluations, and
  // mNot still turns it into true. A negated condition therefore holds when there is nothing to
  // evaluate on.
  const struct {
    UObject* Implementor;
    UBOOL bEvent;
    UBOOL Answer;
    UBOOL bNot;
    UBOOL bExpected;
    INT Evaluations;
  } Cases[] = {
      {Live, TRUE, TRUE, FALSE, TRUE, 1},   {Live, TRUE, FALSE, FALSE, FALSE, 1}, {Live, TRUE, TRUE, TRUE, FALSE, 1},
      {Live, TRUE, FALSE, TRUE, TRUE, 1},   {nullptr, TRUE, TRUE, FALSE, FALSE, 0}, {nullptr, TRUE, TRUE, TRUE, TRUE, 0},
      {Dying, TRUE, TRUE, FALSE, FALSE, 0}, {Dying, TRUE, TRUE, TRUE, TRUE, 0},    {Live, FALSE, TRUE, FALSE, FALSE, 0},
      {Live, FALSE, TRUE, TRUE, TRUE, 0},
  };
  for (const auto& Case : Cases) {
    SmartObject.Implementor = Case.Implementor;
    UTestCondition* Condition = Make(Case.Answer, Case.bNot);
    EXPECT_EQ(Condition->CheckCondition(nullptr, Case.bEvent ? &Event : nullptr, &SmartObject), Case.bExpected)
        << &Case - Cases;
    EXPECT_EQ(Condition->Evaluations, Case.Evaluations) << &Case - Cases;
  }
  // No smart object at all: nothing to evaluate on.
  EXPECT_FALSE(Make(TRUE)->CheckCondition(nullptr, &Event, nullptr));
  EXPECT_TRUE(Make(TRUE, TRUE)->CheckCondition(nullptr, &Event, nullptr));
  // Only 1 is true: a raw result of another value is not.
  SmartObject.Implementor = Live;
  EXPECT_FALSE(Check(Make(2)));
}

TEST_F(GSOBConditionTest, TheBaseEvaluateReportsItselfAndAnswersFalse) {
  auto* Bare = ConstructObject<UTestBareCondition>(UObject::GetTransientPackage());
  FScopedLogCapture Log;
  // Emptied first, so that the text compared below can only come from this check.
  GErrorHist[0] = 0;
  EXPECT_FALSE(Check(Bare));
  // The report does not end the run: Evaluate goes on to return false, which is why the check
  // above has a result.
  EXPECT_STREQ(GErrorHist, "Pure virtual not implemented (UGSOBCondition::Evaluate)");
  Bare->mNot = 1;
  EXPECT_TRUE(Check(Bare)) << "the false answer is negated as any other";
}

TEST_F(GSOBConditionTest, GroupsSkipNullMembersAndStopAtTheDecidingOne) {
  // Both operators give false for a group without members. For And this differs from the usual
  // rule that a test over nothing is true.
  for (BYTE Operator : {BYTE(GSOBCO_And), BYTE(GSOBCO_Or)}) {
    EXPECT_FALSE(Check(Group(Operator, {}))) << "an empty group is false";
    UGSOBConditionGroup* Negated = Group(Operator, {});
    Negated->mNot = 1;
    EXPECT_TRUE(Check(Negated)) << "and true with mNot";
  }
  // The nulls are passed over and not counted as false members; the one real member decides.
  EXPECT_TRUE(Check(Group(GSOBCO_And, {Make(TRUE), nullptr, nullptr})));
  EXPECT_FALSE(Check(Group(GSOBCO_And, {nullptr, nullptr}))) << "null entries only";
  EXPECT_FALSE(Check(Group(GSOBCO_Or, {nullptr, nullptr})));
  // Each member's own mNot applies.
  EXPECT_TRUE(Check(Group(GSOBCO_And, {Make(TRUE), Make(FALSE, TRUE)})));

  // Would answer TRUE if asked, so the group's result is the same either way and only the count
  // shows that it was skipped.
  UTestCondition* Second = Make(TRUE);
  EXPECT_TRUE(Check(Group(GSOBCO_Or, {nullptr, Make(TRUE), Second})));
  EXPECT_EQ(Second->Evaluations, 0) << "Or stops at the first true member";
  UTestCondition* AfterFalse = Make(TRUE);
  EXPECT_FALSE(Check(Group(GSOBCO_And, {Make(FALSE), AfterFalse})));
  EXPECT_EQ(AfterFalse->Evaluations, 0) << "And stops at the first false member";
  EXPECT_FALSE(Check(Group(GSOBCO_Or, {Make(FALSE), nullptr})));
  EXPECT_FALSE(Check(Group(2, {Make(TRUE)}))) << "an operator out of the enumeration";
}

TEST_F(GSOBConditionTest, TheTextsShowNegationNameParametersAndFourMembers) {
  UTestCondition* State = Make(TRUE, TRUE, TEXT("GSOBConditionStateId_2"));
  State->Params = TEXT("\"Open\"");
  // The text is "NOT " or a single blank, then the name without the prefix GSOBCondition, then the
  // parameters in brackets. With empty parameters the brackets are left out too.
  EXPECT_EQ(State->ToString(), FString(TEXT("NOT StateId_2 [ \"Open\" ]")));
  EXPECT_EQ(Make(TRUE, FALSE, TEXT("GSOBConditionIsInteracting_0"))->ToString(), FString(TEXT(" IsInteracting_0")));
  EXPECT_EQ(Make(TRUE, FALSE, TEXT("MyCheck_1"))->ToString(), FString(TEXT(" MyCheck_1"))) << "a name without the prefix stays";

  UGSOBConditionGroup* Pair = Group(GSOBCO_Or, {Make(TRUE, FALSE, TEXT("A")), nullptr, Make(TRUE, FALSE, TEXT("B"))},
                                    TEXT("GSOBConditionGroup_0"));
  // The null between A and B leaves neither a gap nor a second operator. The double blanks are the
  // separator followed by the blank that each member's own text begins with.
  EXPECT_EQ(Pair->ToString(), FString(TEXT(" Group_0(  A OR  B )")));
  // Six members show the cut after four: A to D are written and E and F become ", ...". These
  // members reuse the names A and B in the same package, so Pair's text is compared before they
  // are made.
  UGSOBConditionGroup* Six = Group(GSOBCO_And,
                                   {Make(TRUE, FALSE, TEXT("A")), Make(TRUE, FALSE, TEXT("B")), Make(TRUE, FALSE, TEXT("C")),
                                    Make(TRUE, FALSE, TEXT("D")), Make(TRUE, FALSE, TEXT("E")), Make(TRUE, FALSE, TEXT("F"))},
                                   TEXT("GSOBConditionGroup_1"));
  Six->mNot = 1;
  EXPECT_EQ(Six->ToString(), FString(TEXT("NOT Group_1(  A And  B And  C And  D, ... )")));
}

}  // namespace
