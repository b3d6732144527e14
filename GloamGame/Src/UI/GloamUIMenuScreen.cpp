#include "GloamUIMenuScreen.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamUIMenuScreen) { PROPERTY_BOOL(mbAllowsDragging); }
