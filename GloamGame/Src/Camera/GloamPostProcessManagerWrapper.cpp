#include "GloamPostProcessManagerWrapper.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPostProcessManagerWrapper) { PROPERTY(mEffectManager); }
