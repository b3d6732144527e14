#include "GloamFocusControlHips.h"

#include "GloamNPCAnimComponent.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

#include <cstdlib>

IMPLEMENT_CLASS(UGloamFocusControlHips) {
  PROPERTY(mAngleTolerance, CPF_Transient);
  PROPERTY_INT(mHipsFlags, CPF_Transient);
}

UBOOL UGloamFocusControlHips::Update(FLOAT /*_DeltaTime*/, AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return FALSE;
  const UGloamNPCAnimComponent* Anim = _Pawn->mAnimComponent;
  if (!Anim || (!Anim->IsMovementState4() && !Anim->IsMovementState7())) {
    const FVector Point = ComputeFocusPosition();
    const FVector Flat(Point.X - _Pawn->Location.X, Point.Y - _Pawn->Location.Y, 0.f);
    if (Flat.SizeSquared() > 1e-8f) {
      const INT Difference = std::abs((Flat.Rotation().Yaw & 0xFFFF) - (_Pawn->Rotation.Yaw & 0xFFFF));
      if (Difference < mAngleTolerance || Difference > 0xFFFF - mAngleTolerance) mStateFlags |= FOCUS_Reached;
      else mStateFlags &= ~FOCUS_Reached;
    } else {
      mStateFlags |= FOCUS_Reached;
    }
  }
  const UBOOL bReached = (mStateFlags & FOCUS_Reached) != 0;
  if (bReached) _Pawn->NotifyFocusReached(this);
  return bReached && (mHipsFlags & HIPS_EndWhenReached);
}
