/*
 * Defines the shared loop engine pointer, null until other code assigns it.
 */
#include "EngineLoopEngine.h"

IEngineLoopEngine* GLoopEngine = nullptr;
