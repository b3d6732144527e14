// Reading a typed reply's members as the subsystem's operations read them.
#pragma once

#include "UnString.h"

class ZOEntity;

// A text member with its JSON escapes undone; empty when missing, null or not text.
FString ReplyText(ZOEntity* _Entity, const char* _Name);
// A text member as the service wrote it; empty when missing, null or not text.
FString ReplyRawText(ZOEntity* _Entity, const char* _Name);
// A 32-bit integer member; 0 when missing or not one.
INT ReplyInt(ZOEntity* _Entity, const char* _Name);
