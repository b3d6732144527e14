/*
 * Registers the player interaction class with mbMoveHero editable in the editor.
 */
#include "GloamPlayerInteraction.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPlayerInteraction) { PROPERTY_BOOL(mbMoveHero, CPF_Edit); }
