// The level-script objects of a class in the scripts of the levels in play, each with the root
// sequence that holds it; the game's notifications fire their events through it.
#pragma once

#include "UnArray.h"

class UClass;
class USequence;
class USequenceObject;

struct FGloamLevelScriptObject {
  USequenceObject* Object = nullptr;
  USequence* Sequence = nullptr;
};

// The world's levels in order, their sequences in order, nested sequences included. Exactly the
// class with _bExactClass, else the class and its subclasses.
void FindLevelScriptObjects(UClass* _Class, UBOOL _bExactClass, TArray<FGloamLevelScriptObject>& _Out);
