#include "GloamAIObjectKnowledge.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGAIK_Object) {}
