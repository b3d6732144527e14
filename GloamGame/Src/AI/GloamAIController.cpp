#include "GloamAIController.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAIController) { PROPERTY(mContainerId, CPF_Transient); }
