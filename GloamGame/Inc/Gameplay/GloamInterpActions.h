// The cinematics' own keyed actions: a cut that teleports the group's mesh, a camera-lens effect on
// the player's camera, and the hero's head-height override of the highest priority.
#pragma once

#include "UnInterp.h"

class UParticleSystem;

class UGloamInterpAction_ReactToTeleportation : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_ReactToTeleportation, UInterpAction, CLASS_Config, GloamGame)

public:
  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};

class UGloamInterpAction_CameraLensEffect : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_CameraLensEffect, UInterpAction, CLASS_Config, GloamGame)

public:
  UParticleSystem* mParticleSystem = nullptr;
  FLOAT mParameter = 0.f;

  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};

class UGloamInterpAction_HeadHeight : public UInterpAction {
  DECLARE_CLASS(UGloamInterpAction_HeadHeight, UInterpAction, CLASS_Config, GloamGame)

public:
  // The head-height priority cinematics hold: the highest.
  static constexpr BYTE CinematicPriority = 8;

  BITFIELD bSet : 1 = 1;
  FLOAT mHeight = 0.f;
  FLOAT mBlendTime = 0.f;

  void Execute(UInterpTrack* _Track, UInterpTrackInst* _TrackInst) override;
};
