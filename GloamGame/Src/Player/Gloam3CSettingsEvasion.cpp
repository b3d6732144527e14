#include "Gloam3CSettingsEvasion.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloam3CSettings_Dodge) { PROPERTY_BOOL(mbGrantsEvasion, CPF_Config); }

IMPLEMENT_CLASS(UGloam3CSettings_CombatDefence) { PROPERTY_INT(mDefenceFlags, CPF_Config); }
