#include "GloamGameplayManagers.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChaseManager) { PROPERTY_BOOL(mbChaseModeActive, CPF_Transient); }

IMPLEMENT_CLASS(UGloamShortcutManager) {}

IMPLEMENT_CLASS(UGloamGameplayEventsWriter) { PROPERTY_BOOL(mbLogging); }
