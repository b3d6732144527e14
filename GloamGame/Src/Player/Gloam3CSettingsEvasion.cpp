/*
 * Registers the combat defence settings class with one integer property marked as config.
 */
#include "Gloam3CSettingsEvasion.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloam3CSettings_CombatDefence) { PROPERTY_INT(mDefenceFlags, CPF_Config); }
