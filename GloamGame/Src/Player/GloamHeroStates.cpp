/*
 * Answers questions about what the hero is doing, as a yes or no or a small integer, by reading
 * state that other objects own. The movement-state queries pass through InState, which asks the
 * pawn whether it is in a state of a given kind. Others ask the 3C component manager's state
 * machine for a state class by its type id, and a few read a component or the pawn directly. The
 * two routes are separate, so a new query has to pick the one that knows its state. Both helpers
 * answer FALSE when the hero or an object on the way is null.
 */
#include "GloamHeroStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GameStateMachineBase.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamWeaponSelectorComponent.h"
#include "GloamWeaponSelectorStates.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/GloamCornerLock.h"
#include "Moves/Gloam3CMarksman.h"
#include "Moves/Gloam3CMeleeAttack.h"
#include "Moves/Gloam3CMeleeBlock.h"

namespace {
// The null check sits here so that the one-line queries below can pass their pointer straight on.
UBOOL InState(const AGloamPawn_Hero* _Hero, EGloamHeroStateKind _Kind) {
  return _Hero && _Hero->IsInMovementStateOfKind(_Kind);
}
}  // namespace

UBOOL IsHeroInRopeSlideState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_RopeSlide); }
UBOOL IsHeroInRopeState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Rope); }
UBOOL IsHeroInVNavState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_VNav); }
UBOOL IsHeroInLadderState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Ladder); }
UBOOL IsHeroInClawClimbState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_ClawClimb); }
UBOOL IsHeroInFallState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Fall); }
UBOOL IsHeroInCornerLockState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_CornerLock); }
UBOOL IsHeroInSlideState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Slide); }
UBOOL IsHeroInScriptedMoveState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_ScriptedMove); }
UBOOL IsHeroInDodgeState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Dodge); }
UBOOL IsHeroInGhostState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Ghost); }
// Read from the weapon selector's own state machine, so the answer comes independently of the
// movement state kinds.
UBOOL IsHeroInSpecialState(const AGloamPawn_Hero* _Hero) {
  const UGloamWeaponSelectorComponent* Selector = _Hero ? _Hero->mWeaponSelectorComponent : nullptr;
  return Selector && Selector->mStateMachine && Selector->mStateMachine->IsInState(FWeaponsMenuState::StaticStateTypeId());
}
// 0 stands both for a BowMode of 0 and for a hero without a manager or controller; callers cannot
// tell the two apart.
INT GetHeroCombatMode(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->Controller ? Manager->Controller->BowMode : 0;
}
UBOOL IsHeroInDragNpcState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_DragNpc); }
UBOOL IsHeroInLandingLightState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingLight); }
UBOOL IsHeroInLandingMediumState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingMedium); }
UBOOL IsHeroInLandingHeavyState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingHeavy); }
// A new kind of landing has to be added to this list as well, or callers asking about landings in
// general will miss it.
UBOOL IsHeroInLandingState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInLandingLightState(_Hero) || IsHeroInLandingMediumState(_Hero) || IsHeroInLandingHeavyState(_Hero);
}
UBOOL IsHeroInRushState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Rush); }
UBOOL IsHeroInCrossOverState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_CrossOver); }
// Covers the shot kind alone; aiming is a kind of its own, tested by the next query.
UBOOL IsHeroInMarksmanState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_MarksmanShot); }
UBOOL IsHeroInMarksmanAimState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_MarksmanAim); }

// A null hero fails the first test and is then handed to the second, so the result for null is
// whatever that query answers.
UBOOL IsHeroInCornerState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInCornerLockState(_Hero) || IsHeroInCornerLockOrPeekState(_Hero);
}

// A missing manager or state machine fails just the first half; the vertical peek transition is
// still asked about.
UBOOL IsHeroInCornerTransitionState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return (Manager && Manager->StateMachine &&
          Manager->StateMachine->IsInState(FGloamCornerLockEnterState::StaticStateTypeId())) ||
         IsHeroInCornerLockVerticalPeekTransitionState(_Hero);
}

// Tests by type id on the 3C state machine, the same walk as In3CState, which is declared further
// down.
UBOOL IsHeroInLocomotionState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine &&
         Manager->StateMachine->IsInState(FGloam3CLocomotionState::StaticStateTypeId());
}

// A null hero reads as posture code 0.
INT GetHeroStance(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->GetPostureCode() : 0; }

UBOOL IsHeroMovingSlowly(const AGloamPawn_Hero* _Hero) { return _Hero && _Hero->IsMovingSlowly(); }

UBOOL IsInteractantActive(AGloamPawn_Hero* _Hero) { return _Hero && _Hero->IsInteracting(); }

UBOOL IsElementInteractionActive(const AGloamPawn_Hero* /*_Hero*/) { return FALSE; }

namespace {
// Each pointer is tested before the next is read through it, so a hero whose 3C objects are not
// set up yet is in no state.
UBOOL In3CState(const AGloamPawn_Hero* _Hero, INT _TypeId) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(_TypeId);
}
}  // namespace

UBOOL IsHeroInBowEnterState(const AGloamPawn_Hero* _Hero) { return In3CState(_Hero, FGloam3CBowRaiseState::StaticStateTypeId()); }

UBOOL IsHeroInMeleeState(const AGloamPawn_Hero* _Hero) { return In3CState(_Hero, FGloam3CMeleeAttackState::StaticStateTypeId()); }

// True in melee combat idle or while blocking. The attack state is not tested here, so a caller
// that means melee of every sort also needs IsHeroInMeleeState.
UBOOL IsHeroCombatComponentActive(const AGloamPawn_Hero* _Hero) {
  return In3CState(_Hero, FGloam3CMeleeCombatIdleState::StaticStateTypeId()) ||
         In3CState(_Hero, FGloam3CMeleeBlockState::StaticStateTypeId());
}

// Asks the marksman component, not the MarksmanShot and MarksmanAim movement states.
UBOOL IsPawnMarksmanActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->mMarksmanComponent && _Hero->mMarksmanComponent->IsMarksmanActive();
}
