#include "GloamAudioPortal.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioPortal) { PROPERTY(mOcclusion, CPF_Edit); }
