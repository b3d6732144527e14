// Process-wide switches of the smart-object configuration data.
#pragma once

#include "CoreTypes.h"

// "GSOUSETEMPLATEVALUE": the configuration data uses its template's values. Set by engine
// initialisation, never cleared.
extern INT SmartObjectTemplateValueFlag;
