#include "GloamAudioOutside.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamAudioOutside) {}
