// The player input's arbitration of the actions requested in a frame: set-aside interactions,
// conflicts by clamped priority, and the order the survivors are offered in.
#include "3C/GloamActionRequest.h"
#include "GloamPlayerInput.h"
#include "UnClassBuilder.h"
#include "UnObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Conflicts given by the test instead of the key bindings.
class UTestArbitrationInput : public UGloamPlayerInput {
  DECLARE_CLASS(UTestArbitrationInput, UGloamPlayerInput, CLASS_Transient, PlayerInputArbitrationTest)

public:
  // A multimap, since one action may conflict with several. Each pair holds in the direction it is
  // written only.
  std::multimap<FName, FName> Conflicts;

protected:
  void GetConflictingActions(FName _Action, TArray<FName>& _Out) const override {
    // An action without conflicts gives an empty range, and nothing is added to _Out.
    auto [Begin, End] = Conflicts.equal_range(_Action);
    for (auto It = Begin; It != End; ++It) _Out.AddItem(It->second);
  }
};
IMPLEMENT_CLASS(UTestArbitrationInput) {}

namespace {

// Plain functions, as an entry stores its priority as a function pointer. Values below 0, above 1
// and NaN are included to exercise the clamping.
FLOAT PriorityHalf(UObject*) { return 0.5f; }
FLOAT PriorityTwoAndAHalf(UObject*) { return 2.5f; }
FLOAT PriorityNegative(UObject*) { return -1.f; }
FLOAT PriorityNaN(UObject*) { return std::nanf(""); }
FLOAT PriorityPointSeven(UObject*) { return 0.7f; }

class PlayerInputArbitrationTest : public testing::Test {
protected:
  void SetUp() override {
    if (!UObject::IsNativePackageRegistered(TEXT("PlayerInputArbitrationTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("PlayerInputArbitrationTest"),
                                           [](FNativePackageContents& P) { P.Class<UTestArbitrationInput>(); });
    }
    Input = ConstructObject<UTestArbitrationInput>();
    FActionRequestRegistry::Get().ClearFrameLists(FALSE);
  }
  // The registry outlives the test, while its frame lists may hold pointers to entries that were
  // locals of the test body.
  void TearDown() override { FActionRequestRegistry::Get().ClearFrameLists(FALSE); }

  // Builds an entry that is not registered. The lists store its address, so the test must keep it
  // alive. It starts as available, which makes a loser's reset to 0 visible.
  FActionRequestDelegate Entry(const TCHAR* _Name, FActionRequestGetPriority _Priority) {
    FActionRequestDelegate E;
    E.Owner = Input;
    E.ActionName = FName(_Name);
    E.GetPriority = _Priority;
    E.bWasAvailable = 1;
    return E;
  }

  UTestArbitrationInput* Input = nullptr;
};

TEST_F(PlayerInputArbitrationTest, PrioritiesAreClampedToZeroOneWithNaNAsZero) {
  struct FCase {
    FActionRequestGetPriority Priority;
    FLOAT Expected;
  } Cases[] = {{&PriorityHalf, 0.5f}, {&PriorityTwoAndAHalf, 1.f}, {&PriorityNegative, 0.f}, {&PriorityNaN, 0.f}};
  for (const FCase& Case : Cases) {
    // A new entry for each case, so no priority cached for an earlier one can be returned.
    FActionRequestDelegate E = Entry(TEXT("Any"), Case.Priority);
    EXPECT_EQ(UGloamPlayerInput::GetCachedPriority(E), Case.Expected);
  }
}

TEST_F(PlayerInputArbitrationTest, InteractWithItsNegativeFeedbackAreBothSetAside) {
  FActionRequestDelegate Rush = Entry(TEXT("Rush_Enter"), &PriorityHalf);
  FActionRequestDelegate Interact = Entry(TEXT("Interact"), &PriorityHalf);
  FActionRequestDelegate Negative = Entry(TEXT("InteractNegativeFeedback"), &PriorityHalf);
  TArray<FActionRequestDelegate*> List;
  // All three priorities are equal and no conflicts are given, so only the action names can decide
  // what is set aside.
  List.AddItem(&Interact);
  List.AddItem(&Rush);
  List.AddItem(&Negative);
  Input->ResolveRequestConflicts(List);
  ASSERT_EQ(List.Num(), 1);
  EXPECT_EQ(List(0), &Rush);
  const TArray<FActionRequestDelegate*>& Deferred = FActionRequestRegistry::Get().DeferredActionRequests;
  EXPECT_TRUE(Deferred.ContainsItem(&Interact));
  EXPECT_TRUE(Deferred.ContainsItem(&Negative));
}

TEST_F(PlayerInputArbitrationTest, OfConflictingActionsTheHigherStaysTheFirstOnATieAndTheWinnerKeepsItsPrompt) {
  // Comparison uses the clamped values: 2.5 becomes 1 and beats 0.7, while NaN and -1 both become
  // 0 and tie, so the first gathered wins.
  struct FCase {
    FActionRequestGetPriority First, Second;
    INT Winner;  // 0: the first gathered, 1: the second
  } Cases[] = {{&PriorityHalf, &PriorityHalf, 0}, {&PriorityHalf, &PriorityPointSeven, 1},
               {&PriorityTwoAndAHalf, &PriorityPointSeven, 0}, {&PriorityNaN, &PriorityNegative, 0}};
  // The conflict is declared from Dash only, and one direction is enough for either of the two to
  // lose.
  Input->Conflicts = {{FName(TEXT("Dash")), FName(TEXT("Dodge"))}};
  for (const FCase& Case : Cases) {
    FActionRequestDelegate Both[] = {Entry(TEXT("Dash"), Case.First), Entry(TEXT("Dodge"), Case.Second)};
    FActionRequestDelegate Other = Entry(TEXT("Crouch_Enter"), &PriorityHalf);
    TArray<FActionRequestDelegate*> List;
    List.AddItem(&Both[0]);
    List.AddItem(&Other);
    List.AddItem(&Both[1]);
    Input->ResolveRequestConflicts(List);
    ASSERT_EQ(List.Num(), 2);
    // The winner is in the first slot even if it was gathered last: without Dash, the list Dash,
    // Crouch_Enter, Dodge starts with Dodge. Gathering order is thus not kept.
    EXPECT_EQ(List(0), &Both[Case.Winner]);
    EXPECT_TRUE(List.ContainsItem(&Other));
    EXPECT_EQ(Both[Case.Winner].bWasAvailable, 1) << "the winner's prompt stays";
    EXPECT_EQ(Both[1 - Case.Winner].bWasAvailable, 0);
  }
}

TEST_F(PlayerInputArbitrationTest, TheSurvivorsAreOfferedHighestPriorityFirst) {
  FActionRequestDelegate Low = Entry(TEXT("Low"), &PriorityNegative);
  FActionRequestDelegate Mid = Entry(TEXT("Mid"), &PriorityHalf);
  FActionRequestDelegate High = Entry(TEXT("High"), &PriorityTwoAndAHalf);
  TArray<FActionRequestDelegate*> List;
  List.AddItem(&Low);
  List.AddItem(&High);
  List.AddItem(&Mid);
  UGloamPlayerInput::SortRequestsByPriority(List);
  EXPECT_EQ(List(0), &High);
  EXPECT_EQ(List(1), &Mid);
  EXPECT_EQ(List(2), &Low);
  // Sorting must also accept a frame in which no request survived.
  TArray<FActionRequestDelegate*> Empty;
  UGloamPlayerInput::SortRequestsByPriority(Empty);
}

}  // namespace
