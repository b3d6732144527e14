// The editor's factories for the game's sound emitters: each places an emitter that plays the
// sound event chosen in the factory, with its own copy of that event.
#pragma once

#include "UnActorFactory.h"

class UAkEvent;

class UActorFactorySoundEmitter : public UActorFactory {
  DECLARE_CLASS(UActorFactorySoundEmitter, UActorFactory, CLASS_Config, GloamGame)

public:
  // The event the new emitter plays; none chosen yet when null.
  UAkEvent* mEvent = nullptr;

  UActorFactorySoundEmitter();

  // The emitter with a copy of mEvent as its audio component's play event.
  AActor* CreateActor(const FVector* _Location, const FRotator* _Rotation, const UObject* _ActorFactoryData) override;
  // Not without an event: "Error_CouldNotCreateActor_NoEvent".
  UBOOL CanCreateActor(FString& _OutErrorMsg) override;
  // The first sound event of the selection (none when it holds none).
  void AutoFillFields(const TArray<UObject*>& _Selection) override;
  // "<menu name>: <event>" once an event is chosen.
  FString GetMenuName() override;
};

class UActorFactorySplineSoundEmitter : public UActorFactory {
  DECLARE_CLASS(UActorFactorySplineSoundEmitter, UActorFactory, CLASS_Config, GloamGame)

public:
  UAkEvent* mEvent = nullptr;

  UActorFactorySplineSoundEmitter();

  AActor* CreateActor(const FVector* _Location, const FRotator* _Rotation, const UObject* _ActorFactoryData) override;
  UBOOL CanCreateActor(FString& _OutErrorMsg) override;
  void AutoFillFields(const TArray<UObject*>& _Selection) override;
  FString GetMenuName() override;
};
