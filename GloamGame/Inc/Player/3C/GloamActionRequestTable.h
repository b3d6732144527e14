// The hero's action-request table: the 66 input actions a player controller registers when it
// takes a hero, with their prompts, availability rules, priorities and executed callbacks. The
// rules read the hero's side (its moves, states, components and menus); the owner of the entries
// answers them through IGloamActionRequestRules. An owner that does not answer has every action
// unavailable at priority 0.
#pragma once

#include "CoreTypes.h"
#include "UnName.h"

class FActionRequestRegistry;
class UObject;

// The availability rules of the table (and the state tests some priorities depend on).
enum EGloamActionRule : BYTE {
  ACTIONRULE_CrossOver,             // not claw climbing, and the cross-over move sees a cross-over
  ACTIONRULE_VNEntry,               // VN animation set loaded, not in VN, the VN move's entry check
  ACTIONRULE_VNExit,                // in VN and the VN move's handler of the action accepts it
  ACTIONRULE_VNDetach,
  ACTIONRULE_VNRappel,
  ACTIONRULE_VNClaw,                // ... and bit 1 of the VN settings' flags clear
  ACTIONRULE_VNLedgeHop,
  ACTIONRULE_Interact,              // no busy hand without a smart object, the interaction move accepts it
  ACTIONRULE_InteractNegativeFeedback,
  ACTIONRULE_ThrowEntry,            // the interaction move's throw-entry test
  ACTIONRULE_CornerLock,
  ACTIONRULE_CornerSwitch,
  ACTIONRULE_Rush,                  // stick not away from forward, not rushing, rush allowed, stamina
  ACTIONRULE_InRush,
  ACTIONRULE_NotCrouched,
  ACTIONRULE_Crouched,
  ACTIONRULE_JumpDown,
  ACTIONRULE_Bow,                   // no custom action, marksman not busy, no selected item
  ACTIONRULE_BowHold,               // the bow rule and the 3C controller's bow-hold flag clear
  ACTIONRULE_Takedown,              // a takedown target of a kind other than 0, and the precondition
  ACTIONRULE_TakedownOnTimer,       // a takedown target of kind 0, and the precondition
  ACTIONRULE_Dash,
  ACTIONRULE_Dodge,
  ACTIONRULE_AnalogToolPosition,    // interacting with a smart object, or rushing
  ACTIONRULE_DragNpc,
  ACTIONRULE_ThrowNpc,
  ACTIONRULE_GhostMode,
  ACTIONRULE_GapJump,
  ACTIONRULE_Ladder,
  ACTIONRULE_LadderTopEntry,
  ACTIONRULE_FocusOnPOI,
  ACTIONRULE_RopeInput,
  ACTIONRULE_MeleeBlockEnter,       // neither bow hold nor melee, and no blocking reaction
  ACTIONRULE_NoBlockingReaction,
  ACTIONRULE_MeleeAttackCharge,     // in the default movement state and not in melee
  ACTIONRULE_WeaponsMenuOpen,
  ACTIONRULE_WeaponsMenuClosed,
  ACTIONRULE_QuickSelector1Open,
  ACTIONRULE_QuickSelector1Closed,
  ACTIONRULE_QuickSelector2Open,
  ACTIONRULE_QuickSelector2Closed,
  ACTIONRULE_AnyWeaponMenuOpen,     // the weapons menu or either quick selector
  // State tests of the priorities.
  ACTIONRULE_InCornerLock,
  ACTIONRULE_Count
};

// The priorities that need the hero's side to compute.
enum EGloamActionPriority : BYTE {
  ACTIONPRIORITY_CornerLock,
  ACTIONPRIORITY_CornerSwitch,
  ACTIONPRIORITY_GapJump,
  ACTIONPRIORITY_Ladder,
  ACTIONPRIORITY_RopeEntry,
  ACTIONPRIORITY_RopeExit,  // the rope move's exit weight while its exit flag is set, else 0
  ACTIONPRIORITY_Count
};

class IGloamActionRequestRules {
public:
  virtual ~IGloamActionRequestRules() = default;
  virtual UBOOL IsActionRuleMet(EGloamActionRule _Rule, FName _Action) = 0;
  virtual FLOAT GetActionRulePriority(EGloamActionPriority _Priority, FName _Action) = 0;
  // The targeting component's interaction target for the action: its score; FALSE without one.
  virtual UBOOL GetInteractionScore(FName _Action, FLOAT& _OutScore) = 0;
  // The hero settings' interaction power exponent.
  virtual FLOAT GetInteractionPowerExponent() = 0;
  // The prompt the running game's contextual-action table gives for the action (None: none).
  virtual FName GetContextualActionPrompt(FName _Action) = 0;
  // After "Ladder" or "LadderTopEntry" ran: hands the found ladder target to the ladder move.
  virtual void HandOverLadderTarget() = 0;
};

// Registers the table's entries, in order, owned by _Owner (each replacing an entry of the same
// name). The player controller calls it when it takes a hero.
void RegisterActionRequestTable(FActionRequestRegistry& _Registry, UObject* _Owner);

// "Interact": the target's score raised to the power exponent, at least 0.11; 0 without a target.
FLOAT GetInteractActionPriority(UObject* _Owner);
