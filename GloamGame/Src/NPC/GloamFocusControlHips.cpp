/*
 * Checks whether an NPC's body faces its focus, by comparing flat yaws, and reports to the pawn
 * when it does; it turns nothing itself. In movement states 4 and 7 the last position and reached
 * bit are kept.
 */
#include "GloamFocusControlHips.h"

#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamFocusControlHips) {
  CONFIG(AI);
  PROPERTY(mAngleTolerance, CPF_Config);
  PROPERTY_INT(mHipsFlags, CPF_Config);
}

UBOOL UGloamFocusControlHips::Update(FLOAT /*_DeltaTime*/, AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return FALSE;
  const UGloamNPCAnimComponent* Anim = _Pawn->mAnimComponent;
  if (!Anim || (!Anim->IsMovementState4() && !Anim->IsMovementState7())) {
    const FVector Point = ComputeFocusPosition(_Pawn);
    mCurrentFocusPosition = Point;
    const FVector Flat(Point.X - _Pawn->Location.X, Point.Y - _Pawn->Location.Y, 0.f);
    if (!IsUnset(Point) && Flat.SizeSquared() > 1e-8f) {
      // Yaws are not bounded to one turn: compare them on the 16-bit circle.
      // The yaw alone (a flat vector has no pitch), as Rotation would round it.
      const INT Yaw = appRound(appAtan2(Flat.Y, Flat.X) * RAD_TO_UNR_ROT_MAXWORD);
      const INT Difference = WrappedYawDifference(Yaw, _Pawn->Rotation.Yaw);
      // The second test catches differences just below a full turn: with a tolerance of 500, a
      // difference of 65500 is 36 units the other way round.
      if (Difference < mAngleTolerance || Difference > 0xFFFF - mAngleTolerance) mStateFlags |= FOCUS_Reached;
      else mStateFlags &= ~FOCUS_Reached;
    } else {
      // Without a direction to turn to, the focus counts as reached and cannot wait forever.
      mStateFlags |= FOCUS_Reached;
    }
  }
  const UBOOL bReached = IsReached();
  // Repeats on each update while the bit is set.
  if (bReached && !IsPendingKill()) NotifyReached(_Pawn);
  return bReached && (mHipsFlags & HIPS_EndWhenReached);
}

FVector UGloamFocusControlHips::ComputeFocusPosition_RotationMode(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return UnsetPoint;
  const FVector Along = GetFocusRotationFor(_Pawn).Vector() * RotationFocusDistance;
  // Keeps the pawn's own height, since the hips turn in yaw alone.
  return FVector(_Pawn->Location.X + Along.X, _Pawn->Location.Y + Along.Y, _Pawn->Location.Z);
}
