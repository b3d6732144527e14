#include "GloamAudioVolume.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioVolume) {}
