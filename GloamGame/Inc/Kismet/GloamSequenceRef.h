// A named reference to a level-script sequence that scripts follow: the names that lead to it
// and the sequence once found.
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"

class USequence;

class UGloamSequenceRef : public UObject {
  DECLARE_CLASS(UGloamSequenceRef, UObject, CLASS_Config, GloamGame)

public:
  // From the level's top sequence down to the one meant.
  TArray<FName> mSequencePath;
  USequence* mSequence = nullptr;
};
