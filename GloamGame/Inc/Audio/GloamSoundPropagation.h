// The game's sound-propagation queries: which actors a sound made at a point reaches, by how long a
// way and how attenuated. Without room and portal data the way is the straight line and nothing
// absorbs the sound on it.
#pragma once

#include "UnArray.h"
#include "UnObject.h"
#include "UnVector.h"

class AActor;
class UClass;

struct FGloamSoundPropagationResult {
  AActor* Actor = nullptr;
  // Units the sound travelled.
  FLOAT PathLength = 0.f;
  FLOAT Attenuation = 0.f;
};

class UGloamSoundPropagation : public UObject {
  DECLARE_CLASS(UGloamSoundPropagation, UObject, CLASS_Transient, GloamGame)

public:
  // The live actors of the class (IsA) in the world in play whose way from _Origin is at most
  // _Radius, in the world's actor order.
  virtual void QuerySoundPropagation(UClass* _Class, const FVector& _Origin, FLOAT _Radius,
                                     TArray<FGloamSoundPropagationResult>& _OutResults) const;
};
