// Simple physical props: smart objects that physics pushes and breaks, with the sounds and
// particles their physics events play.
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
  DECLARE_CLASS(AGSOSimplePhysic, AGloamSmartObject, CLASS_Config, GloamGame)

public:
  UGSOPhysicsSoundSettings* mPhysicsSoundSettings = nullptr;
  // The physical material of its main mesh; none: the default surface.
  UPhysicalMaterial* mPhysicalMaterial = nullptr;
  // Taken over from the simple-physic actor it copies.
  UObject* mObjectReference = nullptr;

  BYTE GetSurfaceType() const { return GetGSOSurfaceType(mPhysicalMaterial); }
  // What it takes when it copies another actor's state: the other's object reference (a cast
  // failure is logged).
  virtual void CopyActorState(AActor* _Other);
};
