// Actor factories: what the editor places an actor of a kind with. The game names its own for its
// actor classes; the engine keeps the class they make.
#pragma once

#include "UnObject.h"

class UActorFactory : public UObject {
  DECLARE_CLASS(UActorFactory, UObject, CLASS_Abstract | CLASS_Config, Engine)

public:
  // The class of the actors it places.
  UClass* NewActorClass = nullptr;
  FString MenuName;
};

class UActorFactorySkeletalMesh : public UActorFactory {
  DECLARE_CLASS(UActorFactorySkeletalMesh, UActorFactory, CLASS_Config, Engine)

public:
  UActorFactorySkeletalMesh();
};
