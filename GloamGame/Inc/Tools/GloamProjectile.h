// The game's projectiles (arrows, thrown objects): what other systems read of one so far. Its
// velocity is the actor's.
#pragma once

#include "UnActor.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnVector.h"

class UPrimitiveComponent;

class AGloamProjectile : public AActor {
  DECLARE_CLASS(AGloamProjectile, AActor, 0, GloamGame)

public:
  enum : DWORD { PROJECTILEFLAG_BodyPart10IsHead = 1u << 1 };
  enum : BYTE { BODYPART_Head = 1, BODYPART_HeadAlt = 10 };
  // The damage the projectile deals (what its hits carry in place of their own damage value).
  FLOAT mDamage = 0.f;
  DWORD mProjectileFlags = 0;
  // Launch speed (units per second) and the flight state (3 landed, 4 stuck in a body).
  FLOAT mSpeed = 4000.f;
  BYTE mFlightState = 0;
  // Set while it travels.
  BITFIELD mbMoving : 1 = 0;
  // The kind of arrow it was shot as; none for other projectiles.
  class UGloamArrowSettings* mArrowType = nullptr;

  // Whether it is still flying on its own.
  virtual UBOOL IsInFlight() const { return mbMoving && mFlightState < 3; }
  // The point its mesh shows for a world point near it (the trail the camera turns to).
  virtual FVector GetMeshPointFor(const FVector& _Point) const { return _Point; }
  virtual void Launch(const FVector& _Direction) {
    Velocity = _Direction * mSpeed;
    mbMoving = 1;
    mFlightState = 1;
  }

  // Launched by a trap or a thrower: toward the point one unit ahead along the rotation. The
  // homing target it steers to (none: it flies straight) and the type value its shot publishes.
  class APawn* mHomingTarget = nullptr;
  INT mHomingBoneIndex = -1;
  FVector mHomingOffset;
  FLOAT mProjectileType = 0.f;
  void LaunchWithRotation(const FRotator& _Rotation) { Launch(_Rotation.Vector()); }
  // The offset is in the frame of the target's bone (its location when the bone is -1).
  void SetHomingTarget(class APawn* _Target, INT _BoneIndex, const FVector& _Offset) {
    mHomingTarget = _Target;
    mHomingBoneIndex = _BoneIndex;
    mHomingOffset = _Offset;
  }

  // The weapon it was shot from (its name is the weapon id of the projectile's hits) and its
  // length, tail to tip.
  UObject* mWeaponObject = nullptr;
  FLOAT mLength = 0.f;
  UPrimitiveComponent* mMesh = nullptr;
  UPrimitiveComponent* mSecondMesh = nullptr;
  // Where it is stuck in a body: the bone, and its place and turn in the bone's frame.
  FName mAttachedBone;
  FVector mAttachedLocation;
  FRotator mAttachedRotation;
  void SetProjectileState(BYTE _State) { mFlightState = _State; }
  // What it struck last (a smart object among others); none before its first hit.
  AActor* mHitObject = nullptr;

  // Body part 1 always counts as the head; 10 only with PROJECTILEFLAG_BodyPart10IsHead.
  UBOOL CountsAsHead(BYTE _BodyPart) const {
    return _BodyPart == BODYPART_Head || (_BodyPart == BODYPART_HeadAlt && (mProjectileFlags & PROJECTILEFLAG_BodyPart10IsHead));
  }
};
