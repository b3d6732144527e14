#include "GloamMarksmanComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamMarksmanComponent) {
  PROPERTY_BOOL(mbAiming, CPF_Transient);
  PROPERTY(mAimValue, CPF_Transient);
  PROPERTY(mAimRatio, CPF_Transient);
}
