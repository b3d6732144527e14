/*
 * Describes the player's actions as a constant table of names, prompts and callbacks, and copies
 * it row by row into an action registry. The callbacks keep no state: they receive the owner, cast
 * it to the rules interface and put one question to it, so the decisions stay with the owner. The
 * registry calls them later through the stored function pointers, and an owner that lacks the
 * interface gets FALSE or a fallback priority.
 */
#include "3C/GloamActionRequestTable.h"

#include "3C/GloamActionRequest.h"
#include "GloamNameConstants.h"
#include "UnObject.h"

namespace {

// Gives null for a null owner as well as for an object without the interface, so callers test the
// result before use.
IGloamActionRequestRules* RulesOf(UObject* _Owner) { return dynamic_cast<IGloamActionRequestRules*>(_Owner); }

UBOOL IsRuleMet(UObject* _Owner, EGloamActionRule _Rule, FName _Action) {
  IGloamActionRequestRules* Rules = RulesOf(_Owner);
  return Rules && Rules->IsActionRuleMet(_Rule, _Action);
}

// The callback signature has no room for a rule, so the rule is baked in as a template argument.
// Each instantiation is then an ordinary function whose address fits in a row.
template <EGloamActionRule Rule> UBOOL RuleAvailable(UObject* _Owner, FName _Action) {
  return IsRuleMet(_Owner, Rule, _Action);
}

template <EGloamActionPriority Priority> FLOAT RulePriority(UObject* _Owner) {
  IGloamActionRequestRules* Rules = RulesOf(_Owner);
  // Priority callbacks are not told the action, hence NAME_None. Two rows sharing a priority value
  // therefore rank equally for the same owner state.
  return Rules ? Rules->GetActionRulePriority(Priority, NAME_None) : 0.f;
}

FLOAT PriorityHundredth(UObject*) { return 0.01f; }
FLOAT PriorityHalf(UObject*) { return 0.5f; }

FLOAT CrossOverPriority(UObject* _Owner) {
  // CrossOver and Dash swap ranks around the corner lock: 1 against 0.5 outside it, 0.5 against 1
  // inside it. Change both functions together, or the two actions can tie. An owner without rules
  // counts as outside.
  return IsRuleMet(_Owner, ACTIONRULE_InCornerLock, NAME_None) ? 0.5f : 1.f;
}

FLOAT DashPriority(UObject* _Owner) { return IsRuleMet(_Owner, ACTIONRULE_InCornerLock, NAME_None) ? 1.f : 0.5f; }

// The potion rows are gated by the AnyWeaponMenuOpen rule, which is a different question from this
// one, so a potion that passes its gate can still rank at 0.
FLOAT PotionPriority(UObject* _Owner) { return IsRuleMet(_Owner, ACTIONRULE_WeaponsMenuOpen, NAME_None) ? 1.f : 0.f; }

// The target's score raised to the power exponent; FALSE without a target.
UBOOL GetInteractionPriority(UObject* _Owner, FName _Action, FLOAT& _OutPriority) {
  // Written before the early return, so a caller that ignores the result still reads 0 on failure.
  _OutPriority = 0.f;
  IGloamActionRequestRules* Rules = RulesOf(_Owner);
  FLOAT Score = 0.f;
  if (!Rules || !Rules->GetInteractionScore(_Action, Score)) return FALSE;
  // An exponent above 1 pushes middling scores down: 0.5 with exponent 2 becomes 0.25, while a
  // score of 1 stays 1.
  _OutPriority = appPow(Score, Rules->GetInteractionPowerExponent());
  return TRUE;
}

// Ranks the feedback a hair above Interact for the same owner, for example 0.11000012 against
// 0.11. The step is the float spacing at 1, so it still registers for priorities from 0 up to just
// below 2.
FLOAT InteractNegativeFeedbackPriority(UObject* _Owner) { return GetInteractActionPriority(_Owner) + 1.1920929e-7f; }

FLOAT InteractShortHoldPriority(UObject* _Owner) {
  FLOAT Priority = 0.f;
  // The result can be ignored because Priority is 0 without a target. Unlike Interact, this value
  // has no lower floor.
  GetInteractionPriority(_Owner, GloamName<"InteractShortHold">(), Priority);
  return Priority;
}

// Shared by the Ladder and LadderTopEntry rows, the only ones that do something on execution.
void LadderExecuted(UObject* _Owner, FName /*_Action*/) {
  if (IGloamActionRequestRules* Rules = RulesOf(_Owner)) Rules->HandOverLadderTarget();
}

struct FActionRequestRow {
  const TCHAR* Action;
  // A fixed prompt, or the action whose prompt the running game's table gives; null both: none.
  const TCHAR* Prompt;
  // Read only when Prompt is null. It may name a different action, as InteractNegativeFeedback
  // does by borrowing the prompt of Interact.
  const TCHAR* GamePromptOf;
  FActionRequestIsAvailable IsAvailable;
  FActionRequestGetPriority GetPriority;
  FActionRequestOnExecuted OnExecuted;
};

// RULE(Bow) expands to &RuleAvailable<ACTIONRULE_Bow>, so a misspelt rule fails to compile. Both
// macros are undefined again after the table.
#define RULE(R) &RuleAvailable<ACTIONRULE_##R>
#define PRIORITY(P) &RulePriority<ACTIONPRIORITY_##P>

// Action names must stay unique, since registering a name twice overwrites the earlier row.
// Several rows may share one rule, as the Rope rows do with RopeInput; the rule is also passed the
// action name and can tell them apart. Action and IsAvailable have to be filled in: the name
// becomes the registry key, and a row without an availability callback would never be available.
const FActionRequestRow Rows[] = {
    {TEXT("CrossOver"), TEXT("CA_CrossOver"), nullptr, RULE(CrossOver), &CrossOverPriority, nullptr},
    {TEXT("VN_GroundEntry"), TEXT("CA_ClimbUp"), nullptr, RULE(VNEntry), &PriorityHalf, nullptr},
    {TEXT("VN_RoofEntry"), TEXT("CA_ClimbDown"), nullptr, RULE(VNEntry), &PriorityHalf, nullptr},
    {TEXT("VN_JumpEntry"), TEXT("CA_ClimbJump"), nullptr, RULE(VNEntry), &PriorityHalf, nullptr},
    {TEXT("VN_Teleport"), nullptr, nullptr, RULE(VNEntry), &ActionRequestPriorityZero, nullptr},
    {TEXT("VN_Exit"), TEXT("CA_ClimbOut"), nullptr, RULE(VNExit), &ActionRequestPriorityZero, nullptr},
    {TEXT("VN_Detach"), nullptr, nullptr, RULE(VNDetach), &ActionRequestPriorityZero, nullptr},
    {TEXT("VN_Rappel"), TEXT("CA_Rappel"), nullptr, RULE(VNRappel), &ActionRequestPriorityZero, nullptr},
    {TEXT("VN_Claw"), nullptr, nullptr, RULE(VNClaw), &ActionRequestPriorityZero, nullptr},
    {TEXT("VN_LedgeHop"), nullptr, nullptr, RULE(VNLedgeHop), &ActionRequestPriorityZero, nullptr},
    {TEXT("Interact"), nullptr, TEXT("Interact"), RULE(Interact), &GetInteractActionPriority, nullptr},
    {TEXT("InteractNegativeFeedback"), nullptr, TEXT("Interact"), RULE(InteractNegativeFeedback),
     &InteractNegativeFeedbackPriority, nullptr},
    {TEXT("InteractShortHold"), nullptr, TEXT("InteractShortHold"), RULE(Interact), &InteractShortHoldPriority, nullptr},
    {TEXT("TakeOutThrowableItem"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("InteractThrowEnter"), nullptr, nullptr, RULE(ThrowEntry), &ActionRequestPriorityZero, nullptr},
    {TEXT("InteractThrowReady"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("InteractThrowRelease"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityOne, nullptr},
    {TEXT("InteractThrowCancel"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("InteractThrow"), nullptr, TEXT("InteractThrow"), &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero,
     nullptr},
    {TEXT("CornerLock_Enter"), TEXT("CA_Peek"), nullptr, RULE(CornerLock), PRIORITY(CornerLock), nullptr},
    {TEXT("CornerLock_Switch"), TEXT("CA_SwitchCorner"), nullptr, RULE(CornerSwitch), PRIORITY(CornerSwitch), nullptr},
    {TEXT("Rush_Enter"), nullptr, nullptr, RULE(Rush), &ActionRequestPriorityZero, nullptr},
    {TEXT("Rush_Hold"), nullptr, nullptr, RULE(Rush), &PriorityHundredth, nullptr},
    {TEXT("Rush_Exit"), nullptr, nullptr, RULE(InRush), &ActionRequestPriorityZero, nullptr},
    {TEXT("Crouch_Enter"), nullptr, nullptr, RULE(NotCrouched), &ActionRequestPriorityZero, nullptr},
    {TEXT("Crouch_Hold"), nullptr, nullptr, RULE(NotCrouched), &ActionRequestPriorityZero, nullptr},
    {TEXT("Crouch_Exit"), nullptr, nullptr, RULE(Crouched), &ActionRequestPriorityZero, nullptr},
    {TEXT("Cancel"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityOne, nullptr},
    {TEXT("JumpDown"), TEXT("CA_JumpDown"), nullptr, RULE(JumpDown), &ActionRequestPriorityZero, nullptr},
    {TEXT("TakeOutBow"), nullptr, nullptr, RULE(Bow), &ActionRequestPriorityZero, nullptr},
    {TEXT("Bow_Enter"), nullptr, nullptr, RULE(Bow), &ActionRequestPriorityZero, nullptr},
    {TEXT("Bow_Hold"), nullptr, nullptr, RULE(BowHold), &ActionRequestPriorityOne, nullptr},
    {TEXT("TakedownRequested"), TEXT("CA_Takedown"), nullptr, RULE(Takedown), &ActionRequestPriorityOne, nullptr},
    {TEXT("TakedownOnTimer"), nullptr, nullptr, RULE(TakedownOnTimer), &ActionRequestPriorityZero, nullptr},
    {TEXT("TakedownToDrag"), TEXT("CA_Takedown"), nullptr, RULE(Takedown), &ActionRequestPriorityZero, nullptr},
    {TEXT("Dash"), nullptr, nullptr, RULE(Dash), &DashPriority, nullptr},
    {TEXT("Dodge"), nullptr, nullptr, RULE(Dodge), &ActionRequestPriorityOne, nullptr},
    {TEXT("AnalogToolPosition"), nullptr, nullptr, RULE(AnalogToolPosition), &ActionRequestPriorityZero, nullptr},
    {TEXT("DragNpc"), TEXT("CA_DragBody"), nullptr, RULE(DragNpc), &ActionRequestPriorityZero, nullptr},
    {TEXT("ThrowNpc"), TEXT("CA_ThrowNPC"), nullptr, RULE(ThrowNpc), &ActionRequestPriorityZero, nullptr},
    {TEXT("ToggleFocusMode"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("ToggleZoom"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("GhostMode_Toggle"), nullptr, nullptr, RULE(GhostMode), &ActionRequestPriorityZero, nullptr},
    {TEXT("GapJump"), TEXT("CA_JumpAcross"), nullptr, RULE(GapJump), PRIORITY(GapJump), nullptr},
    {TEXT("Ladder"), TEXT("CA_Ladder"), nullptr, RULE(Ladder), PRIORITY(Ladder), &LadderExecuted},
    {TEXT("LadderTopEntry"), nullptr, nullptr, RULE(LadderTopEntry), PRIORITY(Ladder), &LadderExecuted},
    {TEXT("FocusOnPOI"), nullptr, nullptr, RULE(FocusOnPOI), &ActionRequestPriorityOne, nullptr},
    {TEXT("Rope_Enter"), TEXT("CA_RopeEntry"), nullptr, RULE(RopeInput), PRIORITY(RopeEntry), nullptr},
    {TEXT("Rope_Exit"), nullptr, nullptr, RULE(RopeInput), PRIORITY(RopeExit), nullptr},
    {TEXT("Rope_Slide"), nullptr, nullptr, RULE(RopeInput), &ActionRequestPriorityOne, nullptr},
    {TEXT("MeleeBlock_Enter"), nullptr, nullptr, RULE(MeleeBlockEnter), &ActionRequestPriorityZero, nullptr},
    {TEXT("MeleeAttackCombo"), nullptr, nullptr, RULE(NoBlockingReaction), &ActionRequestPriorityZero, nullptr},
    {TEXT("MeleeAttackCharge"), nullptr, nullptr, RULE(MeleeAttackCharge), &ActionRequestPriorityZero, nullptr},
    {TEXT("SkipCinematic"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityOne, nullptr},
    {TEXT("OpenWeaponsMenu"), nullptr, nullptr, RULE(WeaponsMenuClosed), &ActionRequestPriorityZero, nullptr},
    {TEXT("TouchSelectWeaponSelectorItem"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero,
     nullptr},
    {TEXT("CloseWeaponsMenu"), nullptr, nullptr, RULE(WeaponsMenuOpen), &ActionRequestPriorityZero, nullptr},
    {TEXT("OpenWeaponQS01Selector"), nullptr, nullptr, RULE(QuickSelector1Closed), &ActionRequestPriorityZero, nullptr},
    {TEXT("CloseWeaponQS01Selector"), nullptr, nullptr, RULE(QuickSelector1Open), &ActionRequestPriorityZero, nullptr},
    {TEXT("OpenWeaponQS02Selector"), nullptr, nullptr, RULE(QuickSelector2Closed), &ActionRequestPriorityZero, nullptr},
    {TEXT("CloseWeaponQS02Selector"), nullptr, nullptr, RULE(QuickSelector2Open), &ActionRequestPriorityZero, nullptr},
    {TEXT("QuickSelectWeapon01"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("QuickSelectWeapon02"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
    {TEXT("ConsumeHealthPotion"), nullptr, nullptr, RULE(AnyWeaponMenuOpen), &PotionPriority, nullptr},
    {TEXT("ConsumeFocusPotion"), nullptr, nullptr, RULE(AnyWeaponMenuOpen), &PotionPriority, nullptr},
    {TEXT("Shout"), nullptr, nullptr, &ActionRequestAlwaysAvailable, &ActionRequestPriorityZero, nullptr},
};

#undef RULE
#undef PRIORITY

}  // namespace

FLOAT GetInteractActionPriority(UObject* _Owner) {
  FLOAT Priority = 0.f;
  // No target means 0, which must not be lifted to the floor below.
  if (!GetInteractionPriority(_Owner, GloamName<"Interact">(), Priority)) return 0.f;
  // A real target ranks at 0.11 or more, above the rows fixed at 0 and the 0.01 of Rush_Hold. A
  // score of 0.3 with exponent 2 gives 0.09 and is raised to 0.11; a score of 0.5 gives 0.25 and
  // stays.
  return Max(Priority, 0.11f);
}

void RegisterActionRequestTable(FActionRequestRegistry& _Registry, UObject* _Owner) {
  // Null rules do not stop registration. The rows still go in, but game prompts stay NAME_None and
  // the rule-based actions report unavailable.
  IGloamActionRequestRules* Rules = RulesOf(_Owner);
  for (const FActionRequestRow& Row : Rows) {
    FName Prompt = NAME_None;
    if (Row.Prompt) {
      Prompt = FName(Row.Prompt);
    } else if (Row.GamePromptOf && Rules) {
      Prompt = Rules->GetContextualActionPrompt(FName(Row.GamePromptOf));
    }
    // Calling this again with another owner moves the entries over to it and recomputes the
    // prompts, which discards prompts set through SetActionRequestContextualAction in the
    // meantime.
    _Registry.Register(FName(Row.Action), _Owner, Row.IsAvailable, Row.GetPriority, Row.OnExecuted, Prompt);
  }
}
