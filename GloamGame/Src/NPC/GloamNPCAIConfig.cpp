/*
 * Registers the NPC AI config's sensor lists and flags as editable properties.
 */
#include "GloamNPCAIConfig.h"

#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamNPCAIConfig) {
  PROPERTY(mExtraSensorConfigs, CPF_Edit);
  PROPERTY(mUniqueSensorConfigs, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
}
