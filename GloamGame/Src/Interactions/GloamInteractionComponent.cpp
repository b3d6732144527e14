/*
 * Registers the interaction component's properties, marked transient so that they are not saved.
 */
#include "GloamInteractionComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamInteractionComponent) {
  PROPERTY_BOOL(mbActiveQuery, CPF_Transient);
  PROPERTY(mCurrentObject, CPF_Transient);
  PROPERTY(mActionName, CPF_Transient);
  PROPERTY(mRunningActionNode, CPF_Transient);
}
