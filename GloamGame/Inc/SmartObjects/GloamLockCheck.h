// What may end a lock of the hero to an NPC from outside the lock: a check of the hero's
// surroundings, updated each frame while the lock lasts. The interaction that starts the lock
// builds a prototype; the lock keeps its own copy of it.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class AActor;
class APawn;

class FGloamLockCheck {
public:
  virtual ~FGloamLockCheck() = default;
  // An owned copy (the caller deletes it).
  virtual FGloamLockCheck* Clone() const = 0;
  virtual void Update(FLOAT _DeltaTime) = 0;
  virtual UBOOL IsDone() const = 0;
};

// Pawns that stay close to a pawn, and for how long: the pawns within its collision cylinder
// widened by the extra radius (the pawn itself left out); the time runs while there is one and
// starts again from 0 when there is none. Done once someone has stayed longer than the duration.
struct FGloamOverlapTracker : public FGloamLockCheck {
  FLOAT mExtraRadius = 0.f;
  FLOAT mRunningTime = 0.f;
  TArray<AActor*> mHits;
  APawn* mPawn = nullptr;
  INT mValue = 0;
  FLOAT mDuration = 0.f;

  FGloamOverlapTracker() = default;
  FGloamOverlapTracker(APawn* _Pawn, FLOAT _ExtraRadius, FLOAT _Duration);
  FGloamLockCheck* Clone() const override { return new FGloamOverlapTracker(*this); }
  void Update(FLOAT _DeltaTime) override;
  UBOOL IsDone() const override { return mHits.Num() > 0 && mRunningTime > mDuration; }
};
