#include "GloamAINPCObjects.h"

#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIDutyContainer) { PROPERTY(mDuties, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAIInteractionBlackboard) {}
