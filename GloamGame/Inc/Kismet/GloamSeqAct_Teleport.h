// Level scripting: moves the hero (each hero among the action's targets) to the first actor linked
// to "Destination", optionally turning it, and stores one of the action's two level names as the
// level its checkpoint record names.
#pragma once

#include "UnSequence.h"

// Bits of UGloamSeqAct_Teleport::mTeleportFlags.
inline constexpr DWORD TELEPORTFLAG_Rotate = 0x1;
// The second level name, not the first.
inline constexpr DWORD TELEPORTFLAG_SecondLevel = 0x2;

class UGloamSeqAct_Teleport : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_Teleport, USequenceAction, 0, GloamGame)

public:
  DWORD mTeleportFlags = TELEPORTFLAG_Rotate;
  FName mLevelNames[2];
  // Whether the hero's physics is switched on after the move.
  BITFIELD mbEnablePhysics : 1 = 1;

  UGloamSeqAct_Teleport();
  void Activated() override;
};
