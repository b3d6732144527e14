/*
 * Passes a ragdoll request to the NPC bound to the track's group; any other actor, or none, is
 * ignored.
 */
#include "GloamInterpAction_RequestRagdoll.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamInterpAction_RequestRagdoll) {}

void UGloamInterpAction_RequestRagdoll::Execute(UInterpTrack* /*_Track*/, UInterpTrackInst* _TrackInst) {
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_TrackInst ? _TrackInst->GetGroupActor() : nullptr)) {
    NPC->NotifyRagdollRequest();
  }
}
