#include "GloamAudioVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioVolume) { PROPERTY(mPriority, CPF_Edit); }
