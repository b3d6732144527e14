// A smart object's configuration data shared by all its groups: what the hero's targeting reads of
// it (the input action that uses the object).
#pragma once

#include "UnName.h"
#include "UnObject.h"

class UGSOConfigDataGlobal : public UObject {
  DECLARE_CLASS(UGSOConfigDataGlobal, UObject, 0, GloamGame)

public:
  FName mInputActionName;
  // How the hero's interaction with it may be interrupted (1, 2 or 3).
  INT mInteractionMode = 1;
};
