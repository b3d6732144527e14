// Actor factories: what the editor places an actor of a kind with. The game names its own for its
// actor classes; the engine keeps the class they make.
#pragma once

#include "UnHook.h"
#include "UnObject.h"
#include "UnString.h"

class AActor;
class FRotator;
class FVector;

class UActorFactory : public UObject {
  DECLARE_CLASS(UActorFactory, UObject, CLASS_Abstract | CLASS_Config, Engine)

public:
  // The class of the actors it places.
  UClass* NewActorClass = nullptr;
  FString MenuName;

  // An actor of NewActorClass in the editor's world (GWorld) at Location and Rotation (the world's
  // defaults when null); null when there is no world or the world refuses.
  virtual AActor* CreateActor(const FVector* Location, const FRotator* Rotation, const UObject* ActorFactoryData);
  // Whether it can place an actor now; when not, OutErrorMsg holds why (a localisation key).
  virtual UBOOL CanCreateActor(FString& OutErrorMsg);
  // Takes what it places from the editor's selection.
  virtual void AutoFillFields(const TArray<UObject*>& /*Selection*/) {}
  // Its entry in the editor's placement menu.
  virtual FString GetMenuName() { return MenuName; }

  // The editor hears of every actor a factory placed.
  static TMulticastHook<void(AActor*)> OnActorCreated;
};

class UActorFactorySkeletalMesh : public UActorFactory {
  DECLARE_CLASS(UActorFactorySkeletalMesh, UActorFactory, CLASS_Config, Engine)

public:
  UActorFactorySkeletalMesh();
};
