// The break of a breakable prop: the intact mesh gives way to the broken one (a skeletal mesh whose
// physics asset holds the pieces) at its place, the pieces fly as simulated bodies thrown by the
// hit, and once they settled or spread too far they are frozen and hidden, and the broken mesh
// leaves the actor two seconds later.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "UnComponent.h"

class UPrimitiveComponent;
class USkeletalMeshComponent;
class UZudidState;

enum : BYTE {
  BREAKABLEMESH_Idle = 0,
  BREAKABLEMESH_Requested = 1,
  BREAKABLEMESH_Simulating = 2,
  BREAKABLEMESH_Hidden = 3,
  BREAKABLEMESH_Finished = 4,
};

// Mode 1 throws each piece away from the broken mesh's centre; any other along the hit.
inline constexpr BYTE BREAKABLEMESH_ImpulseFromCentre = 1;

class UGloamBreakableMeshComponent : public UActorComponent {
  DECLARE_CLASS(UGloamBreakableMeshComponent, UActorComponent, CLASS_Config, GloamGame)

public:
  // The longest the pieces fly before they are frozen and hidden (class defaults).
  FLOAT mSimulationTime = 0.f;
  UPrimitiveComponent* mIntactMesh = nullptr;
  USkeletalMeshComponent* mBrokenMesh = nullptr;
  BYTE mBreakState = BREAKABLEMESH_Idle;
  BYTE mImpulseMode = 0;
  BYTE mImpulseLevel = 0;
  FGloamHitDescription mHit;
  // Pushed on the broken mesh's force-control stack: the state that simulates the pieces.
  UZudidState* mForceControlState = nullptr;
  FLOAT mTimer = 0.f;

  // Throw speeds of levels 1 to 3 (velocity changes), the spread at which the pieces are frozen
  // early (half-diagonal of the broken mesh's bounds) and the wait before the broken mesh goes.
  static constexpr FLOAT ThrowSpeeds[3] = {500.f, 1000.f, 1500.f};
  static constexpr FLOAT MaxSpread = 1500.f;
  static constexpr FLOAT RemoveDelay = 2.f;
  static constexpr FLOAT MinUpward = 0.1f;

  void SetMeshes(UPrimitiveComponent* _IntactMesh, USkeletalMeshComponent* _BrokenMesh);
  // Taken only with both meshes, idle, the intact mesh attached and the broken one not attached
  // and with a mesh asset.
  void RequestBreak(const FGloamHitDescription& _Hit, BYTE _ImpulseMode, BYTE _ImpulseLevel);
  void Tick(FLOAT _DeltaSeconds) override;
  // The direction a body at _BodyCentre is thrown in (not normalised).
  FVector GetThrowDirection(const FVector& _BodyCentre) const;

private:
  void Break();
  void ThrowPieces();
};
