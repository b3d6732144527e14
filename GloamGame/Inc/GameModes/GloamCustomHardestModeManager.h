// The custom hardest mode: how a failure is shown. For now it keeps where the last failure was and
// opens the hero's death menu; the mode's own rules (instant saves, the death camera) come with it.
#pragma once

#include "UnObject.h"
#include "UnVector.h"

class UGloamCustomHardestModeManager : public UObject {
  DECLARE_CLASS(UGloamCustomHardestModeManager, UObject, 0, GloamGame)

public:
  FVector mLastFailLocation;
  NOT_REFLECTED UBOOL mbLastFailFlag = FALSE;
  INT mFailCount = 0;

  // The player failed at the location (the zero vector when nothing there says where).
  virtual void Fail(const FVector& _Location, UBOOL _bFlag);
};
