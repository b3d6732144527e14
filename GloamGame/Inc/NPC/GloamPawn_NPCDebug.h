// Gives its NPC (its outer) a per-frame debug hook, ticked with the engine's tickable objects.
#pragma once

#include "UnObject.h"
#include "UnTick.h"

class UGloamPawn_NPCDebug : public UObject, public FTickableObject {
  DECLARE_CLASS(UGloamPawn_NPCDebug, UObject, 0, GloamGame)

public:
  void Tick(FLOAT _DeltaTime) override;
  UBOOL IsTickable() const override { return !IsPendingKill(); }
};
