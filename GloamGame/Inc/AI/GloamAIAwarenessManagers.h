// The per-NPC awareness managers its controller makes: the local disturbance manager and the
// awareness mindset manager.
#pragma once

#include "UnObject.h"

class AGloamAIController;
class AGloamPawn_NPC;

class UGloamAILocalDisturbanceManager : public UObject {
  DECLARE_CLASS(UGloamAILocalDisturbanceManager, UObject, 0, GloamGame)

public:
  AGloamPawn_NPC* mPawn = nullptr;

  virtual void Init(AGloamPawn_NPC* _Pawn) { mPawn = _Pawn; }
  virtual void Update(FLOAT /*_DeltaTime*/) {}
};

class UGloamAIAwarenessMindsetManager : public UObject {
  DECLARE_CLASS(UGloamAIAwarenessMindsetManager, UObject, 0, GloamGame)

public:
  AGloamAIController* mController = nullptr;
  UGloamAILocalDisturbanceManager* mLocalDisturbanceManager = nullptr;
  // The container its awareness starts from (a value of "EContainerID").
  BYTE mInitialContainer = 0;
  // The container its awareness stands in now.
  BYTE mContainer = 0;

  virtual void Init(AGloamAIController* _Controller, BYTE _InitialContainer, UGloamAILocalDisturbanceManager* _LocalDisturbanceManager);
  virtual void Update(FLOAT /*_DeltaTime*/) {}
  // Starts its awareness over in the container.
  virtual void Reset(BYTE _ContainerID) { mContainer = _ContainerID; }
};
