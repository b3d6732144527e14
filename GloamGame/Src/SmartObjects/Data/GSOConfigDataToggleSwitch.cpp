/*
 * Registers the toggle switch's config classes and gives a property group the three bools of the
 * switch at run time. Toggled and enabled start out false, secured starts out true.
 */
#include "Data/GSOConfigDataToggleSwitch.h"

#include "Data/GSOConfigDataKinds.h"
#include "GloamNames.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGSOConfigDataToggleSwitch) { PROPERTY_INT(mSwitchFlags, CPF_Edit); }
IMPLEMENT_CLASS(UGSOConfigDataToggleSwitchInstance) {
  PROPERTY(mToggleMode, CPF_Edit);
  PROPERTY(mSpecialBehavior, CPF_Edit);
}

void UGSOConfigDataToggleSwitch::AddRuntimeProperties(FGSOPropertyList& _Group, IGloamSmartObjectInterface* /*_SmartObject*/) {
  AddGSOBoolProperty(_Group, FName(NAME_mToggled), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsEnabled), FALSE);
  AddGSOBoolProperty(_Group, FName(NAME_mIsSecured), TRUE);
}
