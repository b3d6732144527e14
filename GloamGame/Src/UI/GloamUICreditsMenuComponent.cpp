#include "GloamUICreditsMenuComponent.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUICreditsMenuComponent) {}
