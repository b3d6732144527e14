// The sound propagation's occlusion side as level designers and scripts see it: the volume that
// muffles sound around geometry without stopping anything else, and the occlusion manager's debug
// rendering switch.
#pragma once

#include "GloamManager.h"
#include "UnVolume.h"

class AGloamAudioObstructionVolume : public AVolume {
  DECLARE_CLASS(AGloamAudioObstructionVolume, AVolume, CLASS_Placeable, GloamGame)

public:
  // The obstruction rays are lines: its brush takes zero-extent checks, which volumes leave out
  // (a placed one's brush comes from its map, hence again as it enters play).
  AGloamAudioObstructionVolume();
  void PreBeginPlay() override;
  // Only the sound system's obstruction rays see it: sight, collision and AI checks pass through.
  UBOOL ShouldTrace(UPrimitiveComponent* _Primitive, AActor* _SourceActor, DWORD _TraceFlags) override;
};

class UGloamAudioOcclusionManager : public UGloamManager {
  DECLARE_CLASS(UGloamAudioOcclusionManager, UGloamManager, 0, GloamGame)

public:
  enum : DWORD {
    OCCLUSIONFLAG_DebugRender = 0x1,
  };
  DWORD mOcclusionFlags = 0;

  SCRIPT_NATIVE(void, SetDebugRT, (UBOOL _bOn))
  // A registered room's priority changed: it goes back to its place in the registry's order.
  virtual void OnVolumePriorityChanged(class AGloamAudioVolume* /*_Volume*/) {}
  UBOOL IsDebugRendering() const { return (mOcclusionFlags & OCCLUSIONFLAG_DebugRender) != 0; }
};
