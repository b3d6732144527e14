// The physics smart objects: simple physical props and breakables, with the sounds and particles
// their physics events play; a breakable can also be picked up and thrown.
#pragma once

#include "GloamSmartObject.h"

class UParticleSystem;
class UPhysicalMaterial;
class USoundCue;

// What one kind of physics event plays.
struct FGSOPhysicsSoundEntry {
  USoundCue* mSound = nullptr;
  FLOAT mParameter = 0.f;
  UParticleSystem* mParticle = nullptr;
  // The decal a hit leaves (handed to the "SpawnDecal" script event).
  UObject* mDecal = nullptr;
};
DECLARE_STRUCT(FGSOPhysicsSoundEntry)

enum EGSOPhysicsSoundKind : BYTE {
  GSOPHYSSOUND_Break = 0,
  GSOPHYSSOUND_Push = 1,
  GSOPHYSSOUND_Wobble = 2,
  GSOPHYSSOUND_Slide = 3,
  GSOPHYSSOUND_Hit = 4,
  GSOPHYSSOUND_Count = 5,
};

class UGSOPhysicsSoundSettings : public UObject {
  DECLARE_CLASS(UGSOPhysicsSoundSettings, UObject, 0, GloamGame)

public:
  FGSOPhysicsSoundEntry mBreak;
  FGSOPhysicsSoundEntry mPush;
  FGSOPhysicsSoundEntry mWobble;
  FGSOPhysicsSoundEntry mSlide;
  FGSOPhysicsSoundEntry mHit;

  // The entry of a kind; null for none.
  const FGSOPhysicsSoundEntry* GetEntry(BYTE _Kind) const;
};

// The surface type a physical material stands for; the default row (26) without one.
BYTE GetGSOSurfaceType(const UPhysicalMaterial* _Material);

class AGSOSimplePhysic : public AGloamSmartObject {
  DECLARE_CLASS(AGSOSimplePhysic, AGloamSmartObject, 0, GloamGame)

public:
  UGSOPhysicsSoundSettings* mPhysicsSoundSettings = nullptr;
  // The physical material of its main mesh; none: the default surface.
  UPhysicalMaterial* mPhysicalMaterial = nullptr;

  BYTE GetSurfaceType() const { return GetGSOSurfaceType(mPhysicalMaterial); }
};

// The state bits of a breakable.
enum : DWORD {
  BREAKABLE_PreThrown = 0x1,
  BREAKABLE_Thrown = 0x2,
};

class AGSOBreakable : public AGSOSimplePhysic {
  DECLARE_CLASS(AGSOBreakable, AGSOSimplePhysic, 0, GloamGame)

public:
  NOT_REFLECTED DWORD mBreakableFlags = 0;
  // The throw it flies: where from, how fast, under which gravity, by whom.
  FVector mThrowLocation;
  FVector mThrowVelocity;
  FLOAT mThrowGravityZ = 0.f;
  FLOAT mThrowGravityScale = 1.f;
  AActor* mThrowInstigator = nullptr;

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
};
