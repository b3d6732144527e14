// The hero's 3C states other systems test: each answers whether the hero's movement state machine
// has that state active (FALSE without a hero).
#pragma once

#include "CoreTypes.h"

class AGloamPawn_Hero;

// The state kinds the movement state machine answers IsInMovementStateOfKind for.
enum EGloamHeroStateKind : INT {
  HEROSTATE_RopeSlide = 1,
  HEROSTATE_Rope = 2,
  HEROSTATE_VNav = 3,
  HEROSTATE_Ladder = 4,
  HEROSTATE_ClawClimb = 10,
  HEROSTATE_Fall = 11,
  HEROSTATE_CornerLock = 21,
  HEROSTATE_Slide = 22,
  // The scripted moves, and the dodge.
  HEROSTATE_ScriptedMove = 23,
  HEROSTATE_Dodge = 24,
  // States whose footsteps are the alternate set, and the auxiliary moves.
  HEROSTATE_AlternateFootsteps = 25,
  HEROSTATE_AuxiliaryMove = 26,
  HEROSTATE_Ghost = 20,
  HEROSTATE_DragNpc = 27,
  // The landings, the rush, the cross-over and the bow's shot and aim states.
  HEROSTATE_LandingLight = 30,
  HEROSTATE_LandingMedium = 31,
  HEROSTATE_LandingHeavy = 32,
  HEROSTATE_Rush = 33,
  HEROSTATE_CrossOver = 34,
  HEROSTATE_MarksmanShot = 35,
  HEROSTATE_MarksmanAim = 36,
};

UBOOL IsHeroInRopeSlideState(const AGloamPawn_Hero* _Hero);
// The rope composite (the rope machine runs) anywhere in the machine.
UBOOL IsHeroInRopeState(const AGloamPawn_Hero* _Hero);
// The point-of-interest focus composite: FALSE while the hero has no focus move to be in.
UBOOL IsHeroInPOIFocusState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInVNavState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInLadderState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInClawClimbState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInFallState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInCornerLockState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInSlideState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInScriptedMoveState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInDodgeState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInDragNpcState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInLandingLightState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInLandingMediumState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInLandingHeavyState(const AGloamPawn_Hero* _Hero);
// Any of the three landings.
UBOOL IsHeroInLandingState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInRushState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInCrossOverState(const AGloamPawn_Hero* _Hero);
// The bow's release (shot) state; its aim state.
UBOOL IsHeroInMarksmanState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroInMarksmanAimState(const AGloamPawn_Hero* _Hero);
// The debug free movement.
UBOOL IsHeroInGhostState(const AGloamPawn_Hero* _Hero);
// The weapons menu is open: the world runs slowed while it is.
UBOOL IsHeroInSpecialState(const AGloamPawn_Hero* _Hero);
// The 3C controller's mode value (0 default, 1 melee attack, 3 bow); 0 without a controller.
INT GetHeroCombatMode(const AGloamPawn_Hero* _Hero);

// -- What the AI asks of the hero ------------------------------------------------------------------
// The corner lock or its peek.
UBOOL IsHeroInCornerState(const AGloamPawn_Hero* _Hero);
// The corner-lock move in or across (the states that drive CornerLock_eState and its transition).
UBOOL IsHeroInCornerTransitionState(const AGloamPawn_Hero* _Hero);
// The broad locomotion state that takes the crouch, rush, jump and climb inputs.
UBOOL IsHeroInLocomotionState(const AGloamPawn_Hero* _Hero);
// 0 in the corner lock or while an interaction holds the posture, 1 crouched, 2 upright; 0 without
// a hero.
INT GetHeroStance(const AGloamPawn_Hero* _Hero);
// Horizontal speed below the hero settings' slow speed.
UBOOL IsHeroMovingSlowly(const AGloamPawn_Hero* _Hero);
// The hero's interactant is the player's and busy (an interacted smart object or a sub-tree).
UBOOL IsInteractantActive(AGloamPawn_Hero* _Hero);
// The element-interaction handler among the hero's 3C handlers reports itself active; the hero
// has no such handler yet, so FALSE.
UBOOL IsElementInteractionActive(const AGloamPawn_Hero* _Hero);
// The hero's bow aims.
UBOOL IsPawnMarksmanActive(const AGloamPawn_Hero* _Hero);
// The bow's entry (the state "Bow_Enter" starts, raising the bow).
UBOOL IsHeroInBowEnterState(const AGloamPawn_Hero* _Hero);
// A melee attack runs, and the hero stands in melee combat (idle or blocking).
UBOOL IsHeroInMeleeState(const AGloamPawn_Hero* _Hero);
UBOOL IsHeroCombatComponentActive(const AGloamPawn_Hero* _Hero);
