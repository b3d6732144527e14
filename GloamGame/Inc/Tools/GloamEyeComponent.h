// The hero's eyes: the blink that the smart objects ask for. The closed-eye effect and the blink
// animation's data come with the eye effects; without an animation a blink has no length.
#pragma once

#include "UnComponent.h"

class UGloamEyeComponent : public UActorComponent {
  DECLARE_CLASS(UGloamEyeComponent, UActorComponent, 0, GloamGame)

public:
  // The blink animation's length in seconds; -1 without one.
  FLOAT mBlinkAnimLength = -1.f;
  // The running blink's time so far, whether one runs, and the eye effect's pending update.
  FLOAT mBlinkElapsed = 0.f;
  BITFIELD mbBlinking : 1 = 0;
  BITFIELD mbEffectUpdatePending : 1 = 0;
  // Set while the eyes are kept closed; a blink leaves it as it is.
  BITFIELD mbEyesClosed : 1 = 0;

  // Restarts the blink unless one is still running.
  virtual void Blink();
  virtual FLOAT GetBlinkDuration() const { return mBlinkAnimLength; }
  UBOOL IsBlinkRunning() const { return mbBlinking && mBlinkElapsed < mBlinkAnimLength; }
  void Tick(FLOAT DeltaSeconds) override;
};
