#include "GloamGameplayManagers.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamChaseManager) {}

IMPLEMENT_CLASS(UGloamShortcutManager) {}

IMPLEMENT_CLASS(UGloamGameplayEventsWriter) { PROPERTY_BOOL(mbLogging); }
