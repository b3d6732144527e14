/*
 * Registers three smart-object classes that list no properties.
 */
#include "GSOMarkerKinds.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGSONPCEquipment) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGSOHidingSpot) { CONFIG(Engine); }
IMPLEMENT_CLASS(AGSOMine) { CONFIG(Engine); }
