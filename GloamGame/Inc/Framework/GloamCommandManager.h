// Deferred commands of the game: impulses applied to physics bodies after a delay, run by the
// world's tick in the order they fall due (the earliest first, then the order they were given).
#pragma once

#include "UnArray.h"
#include "UnName.h"
#include "UnObject.h"
#include "UnTick.h"
#include "UnVector.h"

class UPrimitiveComponent;

struct FGloamScheduledImpulse {
  UPrimitiveComponent* mComponent = nullptr;
  FVector mImpulse;
  FVector mLocation;
  FLOAT mTimeLeft = 0.f;
};

class UGloamCommandManager : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamCommandManager, UObject, 0, GloamGame)

public:
  NOT_REFLECTED TArray<FGloamScheduledImpulse> mImpulses;

  // The running game's manager, made on first use; null without a running game.
  static UGloamCommandManager* Get();
  void ScheduleImpulse(UPrimitiveComponent* _Component, const FVector& _Impulse, const FVector& _Location, FLOAT _Delay);
  // Every impulse due goes to its body (a body gone in the meantime is skipped): one of delay 0 at
  // the next tick, one of n frame times n ticks after that.
  void Tick(FLOAT _DeltaSeconds) override;
  UBOOL IsTickable() const override { return mImpulses.Num() > 0; }
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;
};
