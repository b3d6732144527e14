#include "GloamHeroStates.h"

#include "GloamPawn.h"

namespace {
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
UBOOL IsHeroInGhostState(const AGloamPawn_Hero* _Hero) { return InState(_Hero, HEROSTATE_Ghost); }
