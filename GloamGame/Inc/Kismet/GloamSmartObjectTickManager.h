// The game's smart-object tick manager: the running game info's one (it makes it on first use,
// GetSmartObjectTickManager). Smart objects that tick through it leave the engine's actor passes
// and run in its own lists instead: the priority ones after the engine's priority pass of their
// group, the others after its normal pass; every one's components update once a frame, paused or
// not.
#pragma once

#include "SmartObjectTickManagerInterface.h"
#include "UnArray.h"
#include "UnObject.h"

class UGloamSmartObjectTickManager : public UObject, public ISmartObjectTickManagerInterface {
  DECLARE_CLASS(UGloamSmartObjectTickManager, UObject, 0, GloamGame)

public:
  // The actors that tick through the manager, and those of them that tick in the priority pass.
  TArray<AActor*> mTickingActors;
  TArray<AActor*> mPriorityActors;

  // Drops the actors that are gone.
  void Update() override;
  void TickActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) override;
  void TickPriorityActor(ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds) override;
  void UpdateComponents() override;
  // The actor ticks through the manager (and no longer in the engine's passes), or stops.
  void SetIsTickable(AActor* _Actor, UBOOL _bTickable) override;
  // Whether it ticks in the priority pass (any priority but 0).
  void SetTickPriority(AActor* _Actor, BYTE _Priority) override;

private:
  void TickList(const TArray<AActor*>& _Actors, ETickingGroup _TickGroup, ELevelTick _TickType, FLOAT _DeltaSeconds);
};
