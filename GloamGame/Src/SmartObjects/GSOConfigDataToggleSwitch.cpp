/*
 * Registers a config class whose one property is editable flags.
 */
#include "GSOConfigDataToggleSwitch.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataToggleSwitch) { PROPERTY_INT(mSwitchFlags, CPF_Edit); }
