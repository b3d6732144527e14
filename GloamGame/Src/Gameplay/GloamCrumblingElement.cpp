#include "GloamCrumblingElement.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamCrumblingElement) { PROPERTY_INT(mStateFlags); }
