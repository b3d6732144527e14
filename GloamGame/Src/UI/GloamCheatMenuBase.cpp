#include "GloamCheatMenuBase.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamCheatMenuBase) { PROPERTY(mEntries); }
