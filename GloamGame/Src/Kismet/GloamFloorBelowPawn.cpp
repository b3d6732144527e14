/*
 * Sweeps a thin disk down through a pawn's cylinder to find the floor, and can place the pawn on
 * it.
 */
#include "GloamFloorBelowPawn.h"

#include "GloamPawnCollisionCache.h"
#include "UnPawn.h"
#include "UnWorld.h"

UBOOL FindFloorBelowPawn(APawn* _Pawn, UBOOL _bMove, FVector& _OutLocation, FCheckResult& _OutHit) {
  UWorld* World = _Pawn ? _Pawn->GetWorld() : nullptr;
  if (!World) return FALSE;
  const FVector Extent = _Pawn->GetCylinderExtent();
  const FVector Start = _Pawn->Location + FVector(0.f, 0.f, Extent.Z);
  const FVector End = _Pawn->Location - FVector(0.f, 0.f, Extent.Z + 10.f);
  FCheckResult Hit(1.f);
  const DWORD TraceFlags = GetPawnMoveTraceFlags(_Pawn) | TRACE_Blocking | TRACE_Accurate;
  // A disk one unit thick: its centre at contact is 1 above the floor.
  if (World->SingleLineCheck(Hit, _Pawn, End, Start, TraceFlags, FVector(Extent.X, Extent.X, 1.f))) return FALSE;
  // A start inside geometry or a nearly vertical surface gives no usable floor height.
  if (Hit.Time <= 0.f || Hit.bStartPenetrating || Abs(Hit.Normal.Z) < 0.0001f) return FALSE;
  // For a half height of 80 the raise is 79.1; with the disk's centre 1 above the floor, the
  // pawn's centre ends 80.1 above it, a gap of 0.1.
  FLOAT Raise = Extent.Z - 1.f + 0.1f;
  if (!(GetHitMoveFlags(Hit) & PHYSOBJ_CanBeFloor)) Raise += 1.f;
  _OutLocation = Hit.Location + FVector(0.f, 0.f, Raise);
  _OutHit = Hit;
  _OutHit.Next = nullptr;
  if (_bMove && World->FarMoveActor(_Pawn, _OutLocation, FALSE, TRUE)) _Pawn->SetBase(Hit.Actor, Hit.Normal);
  return TRUE;
}
