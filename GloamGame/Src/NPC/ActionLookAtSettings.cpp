#include "ActionLookAtSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UActionLookAtSettingsBase) {
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY_INT(mLookAtFlags, CPF_Edit);
}

IMPLEMENT_CLASS(UActionLookAtSettings) {}

IMPLEMENT_CLASS(UActionLookAtSettingsPause) {}
