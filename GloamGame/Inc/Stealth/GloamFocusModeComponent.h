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
  // The checkpoint sub-record: the resource.
  virtual void CheckpointWrite(FArchive& Ar);
  virtual void CheckpointRead(FArchive& Ar);
};
