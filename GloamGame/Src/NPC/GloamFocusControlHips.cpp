#include "GloamFocusControlHips.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamFocusControlHips) {}
