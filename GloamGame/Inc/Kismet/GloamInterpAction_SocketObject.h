// Matinee actions that hide or show what hangs on a named socket of the group actor's skeletal
// mesh: the actors attached at the socket's place and the components attached to its bone.
#pragma once

#include "UnInterp.h"

class UGloamInterpAction_HideSocketObject : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_HideSocketObject, UInterpAction, 0, GloamGame)

public:
  FName mSocketName;

  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
  // The editor's choices for mSocketName: the sockets of the track's preview mesh.
  void GetPropertyValueChoices(const UProperty* Property, TArray<FString>& OutChoices) override;
  // What is on the socket of the group actor is hidden (TRUE) or shown.
  void SetSocketObjectHidden(UBOOL _bHidden, UInterpTrackInst* _TrackInst) const;
};

class UGloamInterpAction_ShowSocketObject : public UGloamInterpAction_HideSocketObject {
  DECLARE_CLASS(UGloamInterpAction_ShowSocketObject, UGloamInterpAction_HideSocketObject, 0, GloamGame)

public:
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};
