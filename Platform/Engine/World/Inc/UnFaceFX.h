// The facial-animation kit's assets as content: animation sets (named animations in groups, with
// their lengths) and the facial actor asset of a skeletal mesh, whose components then carry an
// actor instance of the kit (Platform/FaceFX) while they are attached.
#pragma once

#include "FaceFX.h"
#include "UnArray.h"
#include "UnObject.h"

struct FFaceFXAnimEntry {
  FString Group;
  FString Name;
  // Seconds; 0 plays until stopped.
  FLOAT Duration = 0.f;
};
DECLARE_STRUCT(FFaceFXAnimEntry)

class UFaceFXAnimSet : public UObject {
  DECLARE_CLASS(UFaceFXAnimSet, UObject, 0, Engine)

public:
  TArray<FFaceFXAnimEntry> Animations;
  // The kit's form of the set, made again from Animations on every call.
  const FaceFX::FAnimSet& GetKitSet();

private:
  NOT_REFLECTED FaceFX::FAnimSet KitSet;
};

class UFaceFXAsset : public UObject {
  DECLARE_CLASS(UFaceFXAsset, UObject, 0, Engine)

public:
  // Mounted on every instance as it is made.
  TArray<UFaceFXAnimSet*> DefaultAnimSets;
};
