#include "Behaviors/GloamAIBehaviorIdle.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorIdle) { CONFIG(Engine); }
