#include "GloamMarksmanComponent.h"

#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamMarksmanComponent) {
  PROPERTY_BOOL(mbAiming, CPF_Transient);
  PROPERTY(mAimValue, CPF_Transient);
  PROPERTY(mAimRatio, CPF_Transient);
  PROPERTY(mBow, CPF_Transient);
  PROPERTY(mBowMesh, CPF_Transient);
}
