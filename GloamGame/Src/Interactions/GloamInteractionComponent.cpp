#include "GloamInteractionComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamInteractionComponent) {
  PROPERTY_BOOL(mbActiveQuery, CPF_Transient);
  PROPERTY(mCurrentObject, CPF_Transient);
}
