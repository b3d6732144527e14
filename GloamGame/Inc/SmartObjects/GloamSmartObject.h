// Smart objects: the actors the hero and the NPCs interact with (doors, pick-ups, breakables, light
// sources, mines). What the game asks of them so far: their type, and the hero's use of one.
#pragma once

#include "UnActor.h"
#include "UnName.h"

class AGloamSmartObject : public AActor {
  DECLARE_CLASS(AGloamSmartObject, AActor, 0, GloamGame)

public:
  // The name of the smart object's type ("GSOMine", "GSOSimpleBreakable"); None without one.
  FName mTypeName;
};

// A pawn's use of a smart object, by the state code its interaction gives it.
class UGloamSmartObjectUse : public UObject {
  DECLARE_CLASS(UGloamSmartObjectUse, UObject, 0, GloamGame)

public:
  INT mState = 0;
};
