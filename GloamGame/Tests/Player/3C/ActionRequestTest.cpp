// The action-request table: entries replaced whole and in place, prompts, the table's rows and
// their rules and priorities, owners that let go, and the movement stick's forward cone.
#include "3C/GloamActionRequest.h"
#include "3C/GloamActionRequestTable.h"
#include "GloamNames.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

#include <gtest/gtest.h>

// An owner that answers the rules from sets the test fills, and records the questions.
class UTestActionRules : public UObject, public IGloamActionRequestRules {
  DECLARE_CLASS(UTestActionRules, UObject, 0, ActionRequestTest)

public:
  // The rules this owner says yes to. Tests empty and refill it between cases, so a rule that
  // isn't listed counts as not met.
  TArray<INT> MetRules;
  TArray<INT> AskedRules;
  FLOAT RulePriority = 0.f;
  TArray<INT> AskedPriorities;
  UBOOL bHasTarget = FALSE;
  FLOAT Score = 0.f;
  FLOAT Exponent = 1.f;
  TArray<FName> ScoredActions;
  INT LadderHandOvers = 0;

  UBOOL IsActionRuleMet(EGloamActionRule _Rule, FName /*_Action*/) override {
    // The question is recorded whatever the answer, so a test can check which rule an entry asks
    // for even while that rule is unmet.
    AskedRules.AddItem(_Rule);
    return MetRules.ContainsItem(_Rule);
  }
  FLOAT GetActionRulePriority(EGloamActionPriority _Priority, FName /*_Action*/) override {
    AskedPriorities.AddItem(_Priority);
    // One value answers every priority rule. An entry that returns it must have asked the owner,
    // while one with a fixed priority returns its own number.
    return RulePriority;
  }
  // The score is written even when the return value says there is no target. That lets a test pair
  // a high score with no target and prove that the score is then ignored.
  UBOOL GetInteractionScore(FName _Action, FLOAT& _OutScore) override {
    ScoredActions.AddItem(_Action);
    _OutScore = Score;
    return bHasTarget;
  }
  FLOAT GetInteractionPowerExponent() override { return Exponent; }
  FName GetContextualActionPrompt(FName _Action) override {
    // The prompt is built from the action name, so Interact gives CA_Game_Interact. A prompt of
    // this form in the table therefore shows that the owner was asked, and under which action
    // name.
    return FName(*FString::Printf("CA_Game_%s", *_Action.ToString()));
  }
  void HandOverLadderTarget() override { ++LadderHandOvers; }
};
IMPLEMENT_CLASS(UTestActionRules) {}

namespace {

UBOOL CountingAvailable(UObject*, FName) { return TRUE; }
FLOAT CountingPriority(UObject*) { return 0.25f; }
// This counter is shared by the whole file and outlives each fixture, so a test that reads it sets
// it to zero first.
INT Executions = 0;
void CountingExecuted(UObject*, FName) { ++Executions; }

class ActionRequestTest : public testing::Test {
protected:
  void SetUp() override {
    // The class has to be registered with its package before ConstructObject can make an instance
    // of it.
    UObject::StaticRegisterNativePackage(TEXT("ActionRequestTest"),
                                         [](FNativePackageContents& P) { P.Class<UTestActionRules>(); });
    Owner = ConstructObject<UTestActionRules>(UObject::GetTransientPackage());
    ASSERT_NE(Owner, nullptr);
    // The fixture's plain pointer is unknown to the garbage collector, so the root set keeps the
    // owner alive until TearDown.
    Owner->AddToRoot();
  }
  void TearDown() override { Owner->RemoveFromRoot(); }
  // Looks up an entry for reading. A missing name records a failure but returns an empty entry, so
  // a loop over many rows goes on and reports each bad one. That entry is static because a
  // reference to it leaves the function.
  const FActionRequestDelegate& Entry(const TCHAR* _Action) {
    const FActionRequestDelegate* Found = Registry.Find(FName(_Action));
    EXPECT_NE(Found, nullptr) << _Action;
    static const FActionRequestDelegate None;
    return Found ? *Found : None;
  }

  // Googletest builds a new fixture for each test, so each one starts with an empty registry.
  FActionRequestRegistry Registry;
  UTestActionRules* Owner = nullptr;
};

// Registering a known name must overwrite every field yet keep the entry's address, because the
// per-frame lists hold raw pointers to entries.
TEST_F(ActionRequestTest, RegisteringAgainReplacesTheWholeEntryInPlace) {
  FActionRequestDelegate& First = Registry.Register(FName(TEXT("Dash")), Owner, &CountingAvailable, &CountingPriority,
                                                    &CountingExecuted, FName(TEXT("CA_Dash")));
  // The cached fields are moved off their defaults here, so the checks below can tell a reset from
  // a value that was never touched.
  First.CachedPriority = 0.7f;
  First.bWasAvailable = 1;
  Registry.AvailableActionRequests.AddItem(&First);
  // Enough other entries that a map would have grown and moved its values.
  for (INT i = 0; i < 100; ++i) {
    Registry.Register(FName(*FString::Printf("Action%d", i)), Owner, &CountingAvailable, nullptr, nullptr, NAME_None);
  }
  // Every argument differs from the first registration, so any field carried over from the old
  // entry shows up below.
  FActionRequestDelegate& Again =
      Registry.Register(FName(TEXT("Dash")), nullptr, &ActionRequestAlwaysAvailable, nullptr, nullptr, NAME_None);
  EXPECT_EQ(&Again, &First) << "the per-frame lists' pointers stay good";
  EXPECT_EQ(Registry.AvailableActionRequests(0), &Again);
  EXPECT_EQ(Again.Owner, nullptr);
  EXPECT_EQ(Again.IsAvailable, &ActionRequestAlwaysAvailable);
  EXPECT_EQ(Again.GetPriority, nullptr);
  EXPECT_EQ(Again.OnExecuted, nullptr);
  EXPECT_EQ(Again.ContextualAction, NAME_None);
  EXPECT_EQ(Again.ActionName, FName(TEXT("Dash")));
  // This is the largest finite float, the value the cached priority holds before anything has been
  // computed.
  EXPECT_EQ(Again.CachedPriority, 3.4028235e38f) << "cached values start over";
  EXPECT_EQ(Again.bWasAvailable, 0);
  // Dash plus the 100 fillers; the second Dash added no entry.
  EXPECT_EQ(Registry.Num(), 101);
}

// Setting a prompt on an unknown action returns false and must not create an entry as a side
// effect.
TEST_F(ActionRequestTest, PromptsChangeOnlyForRegisteredActions) {
  Registry.Register(FName(TEXT("JumpDown")), Owner, &CountingAvailable, nullptr, nullptr, FName(TEXT("CA_JumpDown")));
  EXPECT_TRUE(Registry.SetActionRequestContextualAction(FName(TEXT("JumpDown")), FName(TEXT("CA_Other"))));
  EXPECT_EQ(Entry(TEXT("JumpDown")).ContextualAction, FName(TEXT("CA_Other")));
  EXPECT_FALSE(Registry.SetActionRequestContextualAction(FName(TEXT("Unknown")), FName(TEXT("CA_Other"))));
  EXPECT_EQ(Registry.Find(FName(TEXT("Unknown"))), nullptr);
  EXPECT_EQ(Registry.Num(), 1);
}

TEST_F(ActionRequestTest, AnOwnerThatLetsGoIsNoLongerCalled) {
  Executions = 0;
  FActionRequestDelegate& Dash =
      Registry.Register(FName(TEXT("Dash")), Owner, &CountingAvailable, &CountingPriority, &CountingExecuted, NAME_None);
  EXPECT_TRUE(FActionRequestRegistry::CallIsAvailable(Dash));
  // 0.25 is exact in binary, so a plain equality check is enough here.
  EXPECT_EQ(FActionRequestRegistry::CallGetPriority(Dash), 0.25f);
  FActionRequestRegistry::CallOnExecuted(Dash);
  EXPECT_EQ(Executions, 1);

  Registry.AvailableActionRequests.AddItem(&Dash);
  Registry.DeferredActionRequests.AddItem(&Dash);
  Registry.ClearFrameLists(TRUE);
  // Releasing an owner cuts its entries off from it but doesn't remove them, so the Dash reference
  // taken above can still be used below.
  Registry.ReleaseOwner(Owner);
  EXPECT_EQ(Registry.AvailableActionRequests.Num() + Registry.DeferredActionRequests.Num(), 0);
  EXPECT_EQ(Registry.Num(), 1) << "the table keeps its entries";
  // A released entry gives neutral answers: unavailable, priority 0, and an execute that does
  // nothing, so the count stays at 1.
  EXPECT_FALSE(FActionRequestRegistry::CallIsAvailable(Dash));
  EXPECT_EQ(FActionRequestRegistry::CallGetPriority(Dash), 0.f);
  FActionRequestRegistry::CallOnExecuted(Dash);
  EXPECT_EQ(Executions, 1);
}

TEST_F(ActionRequestTest, TheTableRegistersItsActionsOnceWithTheirPrompts) {
  RegisterActionRequestTable(Registry, Owner);
  // The second pass replaces the same 66 entries in place. A count of 132 would mean that names
  // were added twice.
  RegisterActionRequestTable(Registry, Owner);
  ASSERT_EQ(Registry.Num(), 66);
  // The first and last rows pin the registration order, which the second pass must not disturb
  // either.
  EXPECT_EQ(Registry.GetEntries()(0)->ActionName, FName(TEXT("CrossOver")));
  EXPECT_EQ(Registry.GetEntries()(65)->ActionName, FName(TEXT("Shout")));
  // The rows mix three sources: fixed names, names the owner builds (CA_Game_...), and none.
  // InteractNegativeFeedback expects CA_Game_Interact, so it must ask under Interact's name and
  // not its own.
  const struct {
    const TCHAR* Action;
    const TCHAR* Prompt;  // null: none
  } Cases[] = {
      {TEXT("CrossOver"), TEXT("CA_CrossOver")},
      {TEXT("VN_Teleport"), nullptr},
      {TEXT("VN_Exit"), TEXT("CA_ClimbOut")},
      {TEXT("Interact"), TEXT("CA_Game_Interact")},
      {TEXT("InteractNegativeFeedback"), TEXT("CA_Game_Interact")},
      {TEXT("InteractShortHold"), TEXT("CA_Game_InteractShortHold")},
      {TEXT("InteractThrow"), TEXT("CA_Game_InteractThrow")},
      {TEXT("CornerLock_Switch"), TEXT("CA_SwitchCorner")},
      {TEXT("TakedownToDrag"), TEXT("CA_Takedown")},
      {TEXT("ThrowNpc"), TEXT("CA_ThrowNPC")},
      {TEXT("GapJump"), TEXT("CA_JumpAcross")},
      {TEXT("LadderTopEntry"), nullptr},
      {TEXT("Rope_Enter"), TEXT("CA_RopeEntry")},
      {TEXT("SkipCinematic"), nullptr},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(Entry(Case.Action).ContextualAction, Case.Prompt ? FName(Case.Prompt) : FName(NAME_None)) << Case.Action;
    EXPECT_EQ(Entry(Case.Action).Owner, Owner) << Case.Action;
  }
  // The fixed prompts are the game's hard-coded names.
  EXPECT_EQ(Entry(TEXT("CrossOver")).ContextualAction, FName(NAME_CA_CrossOver));
}

TEST_F(ActionRequestTest, RulesAndPriorities) {
  RegisterActionRequestTable(Registry, Owner);
  // Each row names the single rule that decides the action's availability. ACTIONRULE_Count is no
  // real rule here and marks the actions that need none.
  const struct {
    const TCHAR* Action;
    EGloamActionRule Rule;  // ACTIONRULE_Count: always available
  } Availability[] = {
      {TEXT("Crouch_Enter"), ACTIONRULE_NotCrouched}, {TEXT("Crouch_Exit"), ACTIONRULE_Crouched},
      {TEXT("VN_RoofEntry"), ACTIONRULE_VNEntry},     {TEXT("InteractShortHold"), ACTIONRULE_Interact},
      {TEXT("Rush_Hold"), ACTIONRULE_Rush},           {TEXT("Rush_Exit"), ACTIONRULE_InRush},
      {TEXT("Bow_Hold"), ACTIONRULE_BowHold},         {TEXT("TakedownToDrag"), ACTIONRULE_Takedown},
      {TEXT("ConsumeFocusPotion"), ACTIONRULE_AnyWeaponMenuOpen},
      {TEXT("CloseWeaponQS02Selector"), ACTIONRULE_QuickSelector2Open},
      {TEXT("Cancel"), ACTIONRULE_Count},             {TEXT("Shout"), ACTIONRULE_Count},
  };
  for (const auto& Case : Availability) {
    const FActionRequestDelegate& E = Entry(Case.Action);
    Owner->MetRules.Empty();
    Owner->AskedRules.Empty();
    const UBOOL bAlways = Case.Rule == ACTIONRULE_Count;
    // With no rule met, only the unconditional actions may be available, which catches an entry
    // that ignores its rule.
    EXPECT_EQ(FActionRequestRegistry::CallIsAvailable(E), bAlways) << Case.Action << " with nothing met";
    if (!bAlways) {
      const TArray<INT> Asked{Case.Rule};
      // Exactly one question, for exactly this rule. The check has to come before the second call,
      // which would add another record.
      EXPECT_EQ(Owner->AskedRules, Asked) << Case.Action;
      Owner->MetRules.AddItem(Case.Rule);
      EXPECT_TRUE(FActionRequestRegistry::CallIsAvailable(E)) << Case.Action;
    }
  }

  Owner->MetRules.Empty();
  // 0.375 appears nowhere among the fixed priorities below, so a row that expects it can only have
  // got it from the owner.
  Owner->RulePriority = 0.375f;
  // Some priorities depend on a rule: in a corner lock CrossOver falls from 1 to 0.5 while Dash
  // rises from 0.5 to 1, so the two swap order. Crouch_Exit expects 0 and not 0.375, so it doesn't
  // take the owner's value.
  const struct {
    const TCHAR* Action;
    EGloamActionRule Met;  // ACTIONRULE_Count: none
    FLOAT Expected;
  } Priorities[] = {
      {TEXT("VN_GroundEntry"), ACTIONRULE_Count, 0.5f},
      {TEXT("Rush_Hold"), ACTIONRULE_Count, 0.01f},
      {TEXT("InteractThrowRelease"), ACTIONRULE_Count, 1.f},
      {TEXT("Crouch_Exit"), ACTIONRULE_Count, 0.f},
      {TEXT("CrossOver"), ACTIONRULE_Count, 1.f},
      {TEXT("CrossOver"), ACTIONRULE_InCornerLock, 0.5f},
      {TEXT("Dash"), ACTIONRULE_Count, 0.5f},
      {TEXT("Dash"), ACTIONRULE_InCornerLock, 1.f},
      {TEXT("ConsumeHealthPotion"), ACTIONRULE_Count, 0.f},
      {TEXT("ConsumeHealthPotion"), ACTIONRULE_WeaponsMenuOpen, 1.f},
      {TEXT("Rope_Exit"), ACTIONRULE_Count, 0.375f},
      {TEXT("CornerLock_Enter"), ACTIONRULE_Count, 0.375f},
  };
  for (const auto& Case : Priorities) {
    Owner->MetRules.Empty();
    if (Case.Met != ACTIONRULE_Count) Owner->MetRules.AddItem(Case.Met);
    EXPECT_FLOAT_EQ(FActionRequestRegistry::CallGetPriority(Entry(Case.Action)), Case.Expected) << Case.Action;
  }
  // Both ladder entries share one execute function, so running either of them hands the target
  // over.
  EXPECT_EQ(Entry(TEXT("Ladder")).OnExecuted, Entry(TEXT("LadderTopEntry")).OnExecuted);
  FActionRequestRegistry::CallOnExecuted(Entry(TEXT("LadderTopEntry")));
  EXPECT_EQ(Owner->LadderHandOvers, 1);
  FActionRequestRegistry::CallOnExecuted(Entry(TEXT("Dash")));
  EXPECT_EQ(Owner->LadderHandOvers, 1) << "only the ladder entries hand over";
}

TEST_F(ActionRequestTest, InteractionPrioritiesFromTheTargetScore) {
  RegisterActionRequestTable(Registry, Owner);
  // The priority is the score raised to the exponent: 0.8 squared is 0.64. A score of 0.2 gives
  // 0.04, which Interact lifts to its floor of 0.11 while InteractShortHold keeps 0.04. The
  // negative feedback adds the float epsilon, 1.1920929e-7, to Interact's result, even when that
  // is 0.
  const struct {
    const char* Name;
    UBOOL bHasTarget;
    FLOAT Score, Exponent;
    FLOAT Interact, NegativeFeedback, ShortHold;
  } Cases[] = {
      {"no target", FALSE, 0.9f, 1.f, 0.f, 1.1920929e-7f, 0.f},
      {"score to the power", TRUE, 0.8f, 2.f, 0.64f, 0.64f + 1.1920929e-7f, 0.64f},
      {"Interact is raised to 0.11", TRUE, 0.2f, 2.f, 0.11f, 0.11f + 1.1920929e-7f, 0.04f},
  };
  for (const auto& Case : Cases) {
    Owner->bHasTarget = Case.bHasTarget;
    Owner->Score = Case.Score;
    Owner->Exponent = Case.Exponent;
    // Cleared for each case, since the order and number of score queries are checked at the end of
    // the loop body.
    Owner->ScoredActions.Empty();
    EXPECT_FLOAT_EQ(FActionRequestRegistry::CallGetPriority(Entry(TEXT("Interact"))), Case.Interact) << Case.Name;
    EXPECT_FLOAT_EQ(FActionRequestRegistry::CallGetPriority(Entry(TEXT("InteractNegativeFeedback"))),
                    Case.NegativeFeedback)
        << Case.Name;
    EXPECT_FLOAT_EQ(FActionRequestRegistry::CallGetPriority(Entry(TEXT("InteractShortHold"))), Case.ShortHold)
        << Case.Name;
    // Interact appears twice because the negative feedback scores Interact rather than itself; the
    // short hold is scored under its own name.
    const TArray<FName> Scored{FName(TEXT("Interact")), FName(TEXT("Interact")), FName(TEXT("InteractShortHold"))};
    EXPECT_EQ(Owner->ScoredActions, Scored) << Case.Name;
  }
  // EXPECT_FLOAT_EQ allows four float steps, and near 0.64 the epsilon is only two, so a strict
  // comparison is needed to prove the order. It runs on the last case's values, where both
  // priorities sit at about 0.11.
  EXPECT_GT(FActionRequestRegistry::CallGetPriority(Entry(TEXT("InteractNegativeFeedback"))),
            FActionRequestRegistry::CallGetPriority(Entry(TEXT("Interact"))))
      << "the negative feedback wins a tie with Interact";
}

TEST_F(ActionRequestTest, AnOwnerWithoutRulesHasNothingAvailable) {
  // The transient package is a valid object that doesn't implement the rules interface, so entries
  // have an owner but nobody to ask.
  UObject* Plain = UObject::GetTransientPackage();
  RegisterActionRequestTable(Registry, Plain);
  EXPECT_FALSE(FActionRequestRegistry::CallIsAvailable(Entry(TEXT("Crouch_Enter"))));
  EXPECT_EQ(FActionRequestRegistry::CallGetPriority(Entry(TEXT("Interact"))), 0.f);
  EXPECT_EQ(FActionRequestRegistry::CallGetPriority(Entry(TEXT("Rope_Enter"))), 0.f);
  EXPECT_EQ(Entry(TEXT("Interact")).ContextualAction, NAME_None) << "no game table to ask";
  EXPECT_TRUE(FActionRequestRegistry::CallIsAvailable(Entry(TEXT("Shout")))) << "always is always";
}

TEST(ActionRequestStickTest, AwayFromForwardOutsideSixtyDegrees) {
  // Forward is +Y, and the limit is a cosine of 0.5. (0.5, 0.866) lies on the 60 degree edge and
  // still counts as forward; (0.9, 0.43) is about 64 degrees off and doesn't. (-3, 4) has a cosine
  // of 4/5, so length must not matter, and a stick as small as 1e-5 counts as no input.
  const struct {
    FVector Stick;
    UBOOL bAway;
  } Cases[] = {
      {FVector(0, 0, 0), FALSE},           {FVector(0, 1, 0), FALSE},           {FVector(0, 0.2f, 0), FALSE},
      {FVector(1, 0, 0), TRUE},            {FVector(0, -1, 0), TRUE},           {FVector(0.5f, 0.8660254f, 0), FALSE},
      {FVector(0.9f, 0.43f, 0), TRUE},     {FVector(1e-5f, 0, 0), FALSE},       {FVector(-3, 4, 0), FALSE},
  };
  for (const auto& Case : Cases) {
    EXPECT_EQ(IsRawMoveAwayFromForward(Case.Stick), Case.bAway) << Case.Stick.X << ", " << Case.Stick.Y;
  }
}

}  // namespace
