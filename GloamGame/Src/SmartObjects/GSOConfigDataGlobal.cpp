/*
 * Registers a config class with two editable properties and no methods.
 */
#include "GSOConfigDataGlobal.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataGlobal) {
  PROPERTY(mInputActionName, CPF_Edit);
  PROPERTY(mInteractionMode, CPF_Edit);
}
