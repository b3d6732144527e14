// The game's info object of an animation sequence (what its root-motion extraction keeps), and the
// factory the engine makes it through when a sequence asks for one.
#pragma once

#include "UnFactory.h"
#include "UnObject.h"

class UAnimSequence;

class UGloamSequenceAnimInfo : public UObject {
  DECLARE_CLASS(UGloamSequenceAnimInfo, UObject, 0, GloamGame)

public:
  // The sequence it describes (its outer).
  UAnimSequence* GetSequence() const;
};

class UGloamSequenceAnimInfoFactory : public UFactory {
  DECLARE_CLASS(UGloamSequenceAnimInfoFactory, UFactory, 0, GloamGame)

public:
  UGloamSequenceAnimInfoFactory();
};
