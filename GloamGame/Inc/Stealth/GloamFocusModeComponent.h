// The hero's focus: the resource its focus powers drain, and what a checkpoint keeps of it.
#pragma once

#include "UnComponent.h"

class FArchive;

class UGloamFocusModeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamFocusModeComponent, UActorComponent, 0, GloamGame)

public:
  FLOAT mFocusResource = 1.f;
  FLOAT mMaxFocusResource = 1.f;

  // Adds the amount (negative drains), kept within [0, maximum].
  virtual void ChangeFocusResource(FLOAT _Amount);

  // -- Focus mode, refill and the HUD gauge (the hero's hits and messages) --
  BITFIELD mbFocusMode : 1 = 0;
  // What the HUD's focus gauge shows, as last refreshed, and whether it animated.
  FLOAT mGaugeRatio = 1.f;
  BITFIELD mbGaugeAnimated : 1 = 0;
  UBOOL IsInFocusMode() const { return mbFocusMode; }
  // The second state of its focus machine, which the hero's perception queries test.
  BITFIELD mbSecondFocusState : 1 = 0;
  UBOOL IsInSecondFocusState() const { return mbSecondFocusState; }
  // The resource back to its maximum.
  virtual void OnRefillFocusResource();
  virtual void RefreshGauge(UBOOL _bAnimate);
  // The state the equipment's HUD shows: 1 in focus mode, else 0.
  INT GetHUDState() const { return mbFocusMode ? 1 : 0; }
  // The checkpoint sub-record: the resource.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};
