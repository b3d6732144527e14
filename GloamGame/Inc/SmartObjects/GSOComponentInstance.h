// The per-instance data of a smart object's components, found by id; the audio descriptor names
// the sounds of a component.
#pragma once

#include "UnName.h"
#include "UnObject.h"

class UGSOComponentInstance : public UObject {
  DECLARE_CLASS(UGSOComponentInstance, UObject, 0, GloamGame)

public:
  FName mId;
};

class UGSOComponentInstanceAudioDescriptor : public UGSOComponentInstance {
  DECLARE_CLASS(UGSOComponentInstanceAudioDescriptor, UGSOComponentInstance, 0, GloamGame)

public:
  // Seconds the sounds last.
  FLOAT mLength = 0.f;
};
