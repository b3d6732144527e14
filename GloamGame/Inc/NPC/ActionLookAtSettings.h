// How an NPC turns its head and body toward what it looks at during its actions; each NPC pawn
// gets its own copy, made from its NPC definition's template.
#pragma once

#include "UnObject.h"

class UActionLookAtSettings : public UObject {
  DECLARE_CLASS(UActionLookAtSettings, UObject, 0, GloamGame)
};
