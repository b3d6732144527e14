#include "GloamCritterBase.h"

#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamCritterBase) {
  CONFIG(Engine);
  PROPERTY(mCritterKind, CPF_Edit);
  PROPERTY(mSensorConfig, CPF_Edit);
  PROPERTY(mCritterID, CPF_Edit);
  PROPERTY_INT(mCritterFlags, CPF_Edit);
  PROPERTY(mCritterState, CPF_Transient);
}

IMPLEMENT_CLASS(AGloamDog) { CONFIG(Engine); }

IMPLEMENT_CLASS(AGloamSecurityCamera) { CONFIG(Engine); }
