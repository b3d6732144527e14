// An actor for trying barks out in a level: the bark system takes it as both requester and
// listener; its voice and face animation come from script, so natively every requester call keeps
// the interface's default.
#pragma once

#include "GloamBarkManager.h"
#include "UnActor.h"

class ABarkTester : public AActor, public IGloamBarkRequesterInterface, public IGloamBarkListenerInterface {
  DECLARE_CLASS(ABarkTester, AActor, CLASS_Config, GloamGame)

public:
  // What the script side tries out.
  TArray<FString> BarkCategories;
  TArray<FString> BarkLines;
  FString VoiceName;

  // Script's own hook; nothing natively.
  virtual void OnBarkTest() {}
  void PostBeginPlay() override { Super::PostBeginPlay(); }
  void Spawned() override { Super::Spawned(); }

  UObject* GetBarkRequesterObject() override { return this; }
};
