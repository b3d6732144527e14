/*
 * Registers the marker class and exposes its item for editing.
 */
#include "GloamMiniMapMarker.h"

#include "GloamInventoryItemDatabase.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamInventoryItemMarker) { PROPERTY(mInventoryItem, CPF_Edit); }
