// A dash or lunge of the hero towards a point held relative to another actor, over a set time,
// with a spring that keeps following the actor while it moves. The pawn's movement reads the
// velocity it computes; it stops itself when an obstruction blocks the way or its actor goes.
#pragma once

#include "3C/Gloam3CComponentBase.h"
#include "3C/GloamDampedPair.h"
#include "UnObject.h"

inline constexpr DWORD DASHFLAG_CheckObstruction = 1u << 0;

class UGloamDashComponent : public UGloam3CComponentBase {
  DECLARE_CLASS(UGloamDashComponent, UGloam3CComponentBase, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED FGloamDampedPair DashMotion;
  FVector PreviousFeetLocation;
  AActor* DashTarget = nullptr;
  FVector DashTargetOffset;
  DWORD DashFlags = 0;
  // A dash runs.
  BITFIELD mbActive : 1 = 0;

  void StartDash(AActor* _Target, const FVector& _LocalOffset, const FVector& _EndVelocity, DWORD _bCheckObstruction,
                 FLOAT _Duration);
  void SetDashTargetOffset2D(FLOAT _X, FLOAT _Y) { DashTargetOffset = FVector(_X, _Y, 0.f); }
  // The dash's velocity; a falling hero keeps its own vertical velocity, and takes the result.
  void GetDashVelocity(FVector& _OutVelocity);
  UBOOL IsBusy() override { return mbActive; }
  void StopDash() { mbActive = 0; }
  void Tick(FLOAT DeltaSeconds) override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // Whether the way ahead is blocked.
  UBOOL IsWayBlocked() const;
};
