// A Matinee action that asks the NPC its group drives to fall into ragdoll: the NPC's
// ragdoll-request listeners (its AI) take it from there.
#pragma once

#include "UnInterp.h"

class UGloamInterpAction_RequestRagdoll : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_RequestRagdoll, UInterpAction, 0, GloamGame)

public:
  // Nothing for a group that drives no NPC.
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};
