#include "GloamSmartObject.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamSmartObject) { PROPERTY(mTypeName); }
IMPLEMENT_CLASS(UGloamSmartObjectUse) { PROPERTY(mState); }
