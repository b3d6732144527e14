// A focus of the NPC's body channel that turns its hips toward an actor while an interaction or a
// played animation asks for it.
#pragma once

#include "GloamNPCActionTasks.h"

class UGloamFocusControlHips : public UGloamPawn_NPCFocusComponent {
  DECLARE_CLASS(UGloamFocusControlHips, UGloamPawn_NPCFocusComponent, 0, GloamGame)

public:
  // Bits of mHipsFlags.
  enum : DWORD { HIPS_EndWhenReached = 1u << 0 };
  // The turn (rotation units, 65536 a full turn) within which the hips face their focus.
  static constexpr INT DefaultAngleTolerance = 500;
  INT mAngleTolerance = DefaultAngleTolerance;
  DWORD mHipsFlags = 0;

  UGloamFocusControlHips() { mChannel = NPCFOCUS_Body; }
  // Tells the pawn's focus listeners each frame the hips face the focus (always while the pawn
  // stands on the point itself), unless the pawn's animation is in its states 4 or 7.
  UBOOL Update(FLOAT _DeltaTime, AGloamPawn_NPC* _Pawn) override;
};
