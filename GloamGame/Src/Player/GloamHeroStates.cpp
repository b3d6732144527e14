#include "GloamHeroStates.h"

#include "GloamPawn_Hero.h"

namespace {
UBOOL InState(const AGloamPawn_Hero* _Hero, EGloamHeroStateKind _Kind) {
  return _Hero && _Hero->IsInMovementStateOfKind(_Kind);
}
}  // namespace

UBOOL IsHeroInRopeSlideState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_RopeSlide); }
UBOOL IsHeroInRopeState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Rope); }
UBOOL IsHeroInPOIFocusState(const AGloamPawn_Hero* /*_Hero*/) { return FALSE; }
UBOOL IsHeroInVNavState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_VNav); }
UBOOL IsHeroInLadderState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Ladder); }
UBOOL IsHeroInClawClimbState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_ClawClimb); }
UBOOL IsHeroInFallState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Fall); }
UBOOL IsHeroInCornerLockState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_CornerLock); }
UBOOL IsHeroInSlideState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Slide); }
UBOOL IsHeroInScriptedMoveState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_ScriptedMove); }
UBOOL IsHeroInDodgeState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Dodge); }
UBOOL IsHeroInGhostState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Ghost); }
UBOOL IsHeroInDragNpcState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_DragNpc); }
UBOOL IsHeroInLandingLightState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingLight); }
UBOOL IsHeroInLandingMediumState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingMedium); }
UBOOL IsHeroInLandingHeavyState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_LandingHeavy); }
UBOOL IsHeroInLandingState(const AGloamPawn_Hero* _Hero) {
  return IsHeroInLandingLightState(_Hero) || IsHeroInLandingMediumState(_Hero) || IsHeroInLandingHeavyState(_Hero);
}
UBOOL IsHeroInRushState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Rush); }
UBOOL IsHeroInCrossOverState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_CrossOver); }
UBOOL IsHeroInMarksmanState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_MarksmanShot); }
UBOOL IsHeroInMarksmanAimState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_MarksmanAim); }
