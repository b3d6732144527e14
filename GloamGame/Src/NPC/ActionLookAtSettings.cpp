#include "ActionLookAtSettings.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UActionLookAtSettings) {}
