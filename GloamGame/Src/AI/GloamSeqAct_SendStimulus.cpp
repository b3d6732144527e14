/*
 * Registers the action's class with the engine, declaring no properties.
 */
#include "GloamSeqAct_SendStimulus.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqAct_SendStimulus) {}
