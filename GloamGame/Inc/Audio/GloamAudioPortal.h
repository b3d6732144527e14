// A sound portal: the opening between two rooms (a door, a window, a hole), or between a room and
// the outside. Sound through it takes its open and closed penalties, blended by how closed it is;
// the smart objects that animate an opening keep mClosedAmount up to date.
#pragma once

#include "GloamAudioVolume.h"

class AGloamAudioPortal : public AGloamAudioVolumeBase {
  DECLARE_CLASS(AGloamAudioPortal, AGloamAudioVolumeBase, CLASS_Placeable, GloamGame)

public:
  // Penalties on the 0..100 scale while open and when fully closed.
  FLOAT mOpenOcclusion = 0.f;
  FLOAT mOpenObstruction = 0.f;
  FLOAT mClosedOcclusion = 0.f;
  FLOAT mClosedObstruction = 0.f;
  // 0 open, 1 closed.
  FLOAT mClosedAmount = 0.f;
  enum : DWORD {
    PORTAL_ConnectsOutside = 1u << 0,
    // The open penalties are the global audio settings'.
    PORTAL_UseGlobalOpenValues = 1u << 1,
    // Room tones blend through it by its openness.
    PORTAL_Door = 1u << 2,
    PORTAL_CentreComputed = 1u << 3,
  };
  DWORD mPortalFlags = 0;
  // 0 none; 1, 2 and any other value the three distance penalty scales.
  BYTE mDistancePenaltyKind = 0;
  // The blend radii (cm) of room tones, environments and the outdoor amount around it.
  FLOAT mInnerRadius = 0.f;
  FLOAT mOuterRadius = 0.f;
  // Within this distance of the listener a path through it sounds from its source side.
  FLOAT mClampRadius = 0.f;
  // Scales the open penalties of every portal after the first on a path.
  FLOAT mChainScale = 1.f;
  NOT_REFLECTED FVector mCentre;

  UBOOL ConnectsOutside() const { return (mPortalFlags & PORTAL_ConnectsOutside) != 0; }
  UBOOL IsDoor() const { return (mPortalFlags & PORTAL_Door) != 0; }
  // The middle of its brush's bounds, computed once.
  const FVector& GetCentre();

  // After editor changes and moves.
  virtual void OnPortalEdited() {}

  void PreBeginPlay() override;
  void PostBeginPlay() override;
  void BeginDestroy() override;
  void ClearComponents() override;
  void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
  void PostEditMove(UBOOL bFinished) override;
};
