// Breakables: simple physical props that can be picked up and thrown; they fly along the throw's
// curve and break on what they hit, once.
#pragma once

#include "GSOSimplePhysic.h"

class UGloamBreakableMeshComponent;
struct FCheckResult;

// The state bits of a breakable.
enum : DWORD {
  BREAKABLE_PreThrown = 0x1,
  BREAKABLE_Thrown = 0x2,
};

// A frame's flight never takes more steps than this; the rest of the time waits for the next.
inline constexpr INT GSOBREAKABLE_MaxFlightStepsPerFrame = 64;
// Liquid surface types a flight crosses rather than hits.
inline constexpr BYTE GSOBREAKABLE_LiquidSurfaceA = 13;
inline constexpr BYTE GSOBREAKABLE_LiquidSurfaceB = 14;

class AGSOBreakable : public AGSOSimplePhysic {
  DECLARE_CLASS(AGSOBreakable, AGSOSimplePhysic, CLASS_Config, GloamGame)

public:
  NOT_REFLECTED DWORD mBreakableFlags = 0;
  // The throw it flies: where from, how fast, under which gravity, by whom.
  FVector mThrowLocation;
  FVector mThrowVelocity;
  FLOAT mThrowGravityZ = 0.f;
  FLOAT mThrowGravityScale = 1.f;
  AActor* mThrowInstigator = nullptr;
  // The flight's clock: time flown, time carried to the next frame, and the step it sweeps by.
  FLOAT mFlightTime = 0.f;
  FLOAT mFlightCarry = 0.f;
  FLOAT mFlightStep = 1.f / 60.f;
  // The pieces it breaks into; null while whole.
  UGloamBreakableMeshComponent* mBreakableMesh = nullptr;
  // The component its breakable-mesh instance descriptor names.
  UActorComponent* mBreakableMeshDescriptorComponent = nullptr;
  // The last liquid surface the flight crossed (13 or 14), 0 for none, and where: kept for the
  // liquid reaction, which has no home yet.
  NOT_REFLECTED BYTE mCrossedLiquidSurface = 0;
  NOT_REFLECTED FVector mCrossedLiquidLocation;
  // Tells of its break while somebody listens.
  class UBroadcastPublisher* mBreakPublisher = nullptr;

  // Before the launch: it leaves the hand (its base) and stops blocking the hero, on the next tick.
  virtual void PreThrow();
  // Stores the throw and moves to the launch location, from where it flies.
  virtual void Throw(const FVector& _LaunchLocation, const FVector& _Velocity, FLOAT _GravityZ, FLOAT _GravityScale,
                     AActor* _Instigator);
  // The main mesh's collision for the flight: it blocks and is seen by rigid bodies.
  void UpdateFlightCollision();
  void UpdateFlightRigidBodyCollision();
  // Its gravity while it flies.
  FLOAT GetThrowGravityZ() const { return mThrowGravityZ * mThrowGravityScale; }
  // Where the throw puts it _Time after the launch.
  FVector GetFlightPosition(FLOAT _Time) const;

  virtual UBOOL IsBroken() const;
  // Breaks once, when it may break: the pieces take the hit, and the break is broadcast.
  void Break(const FGloamHitDescription& _Hit, FLOAT _Param1, FLOAT _Param2) override;
  // A blocking hit as the hit that breaks it: at its location, against its normal.
  void Break(const FCheckResult& _Hit, FLOAT _Param1, FLOAT _Param2);
  // What it does on a blocking hit of its flight.
  virtual void OnFlightImpact(const FCheckResult& _Hit);

  void PerformPhysics(FLOAT _DeltaSeconds) override;
  void TickSpecial(FLOAT _DeltaSeconds) override;
  UBOOL IsTargetableFast() override;
  void SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) override;
  void OnSmartObjectInitialized(AGloamSmartObject* _SmartObject) override;
  UBOOL ShouldBeSaved() override;
  void AddReferencedObjects(TArray<UObject*>& ObjectArray) override;

  // The flight of one physics step: sweeps along the curve in fixed steps and moves.
  void StepFlight(FLOAT _DeltaSeconds);

private:
  // The first blocking hit of the box swept from _Start to _End (liquids are crossed); FALSE when
  // the path is clear.
  UBOOL SweepFlight(const FVector& _Start, const FVector& _End, const FVector& _Extent, struct FCheckResult& _OutHit);
};
