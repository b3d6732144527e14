// The hips' focus control: turns the body toward the focus and tells the focus listeners each
// frame the hips face it.
#pragma once

#include "GloamFocusControl.h"

class UGloamFocusControlHips : public UGloamFocusControl {
  DECLARE_CLASS(UGloamFocusControlHips, UGloamFocusControl, 0, GloamGame)

public:
  // Bits of mHipsFlags.
  enum : DWORD { HIPS_EndWhenReached = 1u << 0 };
  // The turn (rotation units, 65536 a full turn) within which the hips face their focus.
  static constexpr INT DefaultAngleTolerance = 500;
  INT mAngleTolerance = DefaultAngleTolerance;
  DWORD mHipsFlags = 0;

  UGloamFocusControlHips() { mChannel = NPCFOCUS_Body; }
  // Unless the pawn's animation is in its states 4 or 7, the hips face the focus within the
  // tolerance (always while the pawn stands on the point itself).
  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override;
  FVector ComputeFocusPosition_RotationMode(AGloamPawn_NPC* _Pawn) override;

  // The absolute difference of the two yaws, each wrapped to one turn first: 0..65535.
  static INT WrappedYawDifference(INT _YawA, INT _YawB) {
    const INT Difference = (_YawA & 0xFFFF) - (_YawB & 0xFFFF);
    return Difference < 0 ? -Difference : Difference;
  }
};
