// The game's projectiles (arrows, thrown objects): a mesh actor that is held, launched at its
// settings' speed, flies straight or homes on a bone, expires, and on a touch delivers a hit record
// or plays the surface impact of what it struck. The shot and the hit are kept for remote copies.
#pragma once

#include "GloamHitReactionSystemInterface.h"
#include "GloamHitSourceInterface.h"
#include "GloamSurfaceTypes.h"
#include "UnGuid.h"
#include "UnName.h"
#include "UnRotator.h"
#include "UnStaticMeshComponent.h"
#include "UnString.h"
#include "UnVector.h"

class UGloamInventoryItemSettings;
class UParticleSystem;
class UParticleSystemComponent;
class UPrimitiveComponent;
struct FCheckResult;

// What a projectile flies by: how long and how far before it expires, and its two speeds.
class UGloamProjectileSettings : public UObject {
  DECLARE_CLASS(UGloamProjectileSettings, UObject, CLASS_Config, GloamGame)

public:
  // Seconds, and units.
  FLOAT mLifetime = 10.f;
  FLOAT mMaxDistance = 10000.f;
  // Units per second: launched, and in the second flying state.
  FLOAT mSpeed = 4000.f;
  FLOAT mSecondSpeed = 4000.f;
};

// The object whose value every hit record of a projectile carries as its strength.
class UGloamProjectileHitSettings : public UObject {
  DECLARE_CLASS(UGloamProjectileHitSettings, UObject, 0, GloamGame)

public:
  FLOAT mValue = 0.f;
};

// The shot as a remote copy replays it.
struct FGloamRemoteShootSettings {
  FVector mStartLocation;
  FRotator mRotation;
  FVector mTarget;
  bool operator==(const FGloamRemoteShootSettings& _Other) const {
    return mStartLocation == _Other.mStartLocation && mRotation == _Other.mRotation && mTarget == _Other.mTarget;
  }
};
DECLARE_STRUCT(FGloamRemoteShootSettings)

struct FGloamRemoteHitSettings {
  FVector mLocation;
  FVector mNormal;
  bool operator==(const FGloamRemoteHitSettings& _Other) const {
    return mLocation == _Other.mLocation && mNormal == _Other.mNormal;
  }
};
DECLARE_STRUCT(FGloamRemoteHitSettings)

class AGloamProjectile : public ADynamicSMActor, public IGloamHitSourceInterface {
  DECLARE_CLASS(AGloamProjectile, ADynamicSMActor, CLASS_Config, GloamGame)

public:
  enum : DWORD {
    PROJECTILEFLAG_DebugHoming = 1u << 0,
    // Impact kind 10 counts as the special surface (the head, on a body).
    PROJECTILEFLAG_BodyPart10IsHead = 1u << 1,
    PROJECTILEFLAG_SilentSurface = 1u << 2,
    PROJECTILEFLAG_NoDistanceExpiry = 1u << 4,
    PROJECTILEFLAG_DebugIdle = 1u << 5,
    // Fired in marksman focus (bit 0 is the homing debug's).
    PROJECTILEFLAG_FocusMarksman = 1u << 6,
  };
  enum : BYTE {
    PROJECTILESTATE_Ready = 0,
    PROJECTILESTATE_Flying = 1,
    PROJECTILESTATE_FlyingSecondSpeed = 2,
    PROJECTILESTATE_Hit = 3,
    // Set from script: never expires, and a touch does not hide it.
    PROJECTILESTATE_Kept = 4,
    // Hidden; destroyed once its trail has finished.
    PROJECTILESTATE_Expiring = 5,
  };
  // The impact kinds of a material's game property that are the special surface.
  enum : BYTE { BODYPART_Head = 1, BODYPART_HeadAlt = 10 };

  AActor* mLastTouchedActor = nullptr;
  FVector mStartLocation;
  // Seconds flown, in the two flying states.
  FLOAT mFlightTime = 0.f;
  // How far the bow was drawn while the arrow was held (0 to 1).
  FLOAT mDrawRatio = 0.f;
  // What it homes on (none: it flies straight): a bone of the actor's skeletal mesh and a point in
  // the bone's frame, and that point's world position at the last update.
  AActor* mHomingActor = nullptr;
  INT mHomingBone = INDEX_NONE;
  FVector mHomingOffset;
  FVector mHomingPoint;
  DWORD mProjectileFlags = 0;
  UPrimitiveComponent* mArrowMesh = nullptr;
  UPrimitiveComponent* mArrowMeshSecondary = nullptr;
  UGloamProjectileSettings* mSettings = nullptr;
  // The item it stands for; its object name is the item name its hits carry.
  UGloamInventoryItemSettings* mItemSettings = nullptr;
  UGloamSurfaceDependentEvent* mSurfaceEffects = nullptr;
  UGloamProjectileHitSettings* mHitSettings = nullptr;
  // The hit amount (a float), a word passed through, the hit-type flags.
  FGloamHitTypeSource mHitDescription;
  // One hit amount per difficulty level.
  TArray<FLOAT> mAmountByDifficulty;
  FString mNockSoundEvent;
  FSurfaceEffectRow mPawnImpactEffects;
  FSurfaceEffectRow mSpecialSurfaceImpactEffects;
  DWORD mImpactValue = 0;
  FGloamRemoteShootSettings mRemoteShootSettings;
  FGloamRemoteHitSettings mRemoteHitSettings;
  FGuid mGuid;
  BYTE mState = PROJECTILESTATE_Ready;
  UParticleSystem* mHeldEffectTemplate = nullptr;
  UParticleSystem* mTrailTemplate = nullptr;
  UParticleSystemComponent* mHeldEffect = nullptr;
  UParticleSystemComponent* mTrailEffect = nullptr;

  // What other systems keep on it: its length tail to tip, where it is stuck in a body (the bone,
  // and its place and turn in the bone's frame), and the type value a trap's shot publishes.
  FLOAT mLength = 0.f;
  FName mAttachedBone;
  FVector mAttachedLocation;
  FRotator mAttachedRotation;
  FLOAT mProjectileType = 0.f;

  AGloamProjectile();

  // -- Engine steps --
  void PostScriptDestroyed() override;
  UBOOL IsBlockedBy(const AActor* Other, const UPrimitiveComponent* Primitive = nullptr) const override;
  void TickSpecial(FLOAT DeltaSeconds) override;
  void Spawned() override;
  // The engine's touch, and a blocking hit (the world's geometry, a blocking actor), reach
  // ProcessTouch with the engine's hit record as the current hit info.
  SCRIPT_NATIVE(void, Touch, (AActor * _Other, UPrimitiveComponent* _OtherComp, FVector _HitLocation, FVector _HitNormal))
  void ProcessHitWall(const FCheckResult& Hit, FLOAT TimeSlice = 0.f) override;
  void NotifyBump(AActor* Other, UPrimitiveComponent* OtherComp, const FVector& HitNormal) override;
  FGuid* GetPersistenceGuid() override;
  // The properties to send to a connection: the two records when they differ from what it was
  // sent last (all of them with bFullSend).
  void GetReplicatedProperties(const FGloamRemoteShootSettings* _LastShoot, const FGloamRemoteHitSettings* _LastHit,
                               UBOOL _bFullSend, TArray<FName>& _Out) const;

  // -- Script natives --
  virtual void ProcessTouch(AActor* _Other, UPrimitiveComponent* _OtherComp, const FCheckResult* _HitInfo,
                            const FVector& _HitLocation, const FVector& _HitNormal);
  SCRIPT_NATIVE(void, UpdatePosition, (const FVector& _Location, const FRotator& _Rotation))
  SCRIPT_NATIVE(void, Shoot, (const FVector& _Target, UBOOL _bSetRotation))
  virtual void ProcessImpact(const FVector& _HitLocation, const FRotator& _Rotation, const FSurfaceEffectRow& _Row,
                             UObject* _SoundData, AActor* _HitActor, UPrimitiveComponent* _HitComponent,
                             UPhysicalMaterial* _Material, const FVector& _HitNormal, const FCheckResult* _HitInfo);
  SCRIPT_NATIVE(void, ProcessRemoteHit, (const FVector& _HitLocation, const FVector& _HitNormal))
  UBOOL HasHitTypeBit(INT _Bit) const;
  // The amount for the game's difficulty; the description's amount outside mAmountByDifficulty.
  FLOAT GetHitAmount() const;
  const FGloamHitTypeSource& GetHitDescription() const { return mHitDescription; }
  // As a hit source: its block, with the amount for the game's difficulty as its damage.
  UObject* GetHitSourceObject() override { return this; }
  UBOOL IsInflictingHitType(EHitType _Type) override { return HasHitTypeBit(_Type); }
  FLOAT GetInflictingDamage() override { return GetHitAmount(); }
  FGloamHitTypeSource GetHitTypeSource() override { return mHitDescription; }

  // -- Used by the bow, NPCs, smart objects and the focus mode --
  // Launched toward the point one unit ahead along the rotation.
  void LaunchWithRotation(const FRotator& _Rotation);
  // Launched toward the target astray by up to half the cone angle (degrees).
  void LaunchWithSpread(FLOAT _ConeAngle, const FVector& _Target);
  // Homes on the bone's point at _Offset in its frame; a bone the actor's mesh lacks means no homing.
  void SetHomingTarget(AActor* _Actor, INT _BoneIndex, const FVector& _Offset);
  void SetState(BYTE _State);
  // Impact kind 1; 10 with PROJECTILEFLAG_BodyPart10IsHead.
  UBOOL IsSpecialSurfaceKind(BYTE _Kind) const {
    return _Kind == BODYPART_Head || (_Kind == BODYPART_HeadAlt && (mProjectileFlags & PROJECTILEFLAG_BodyPart10IsHead));
  }
  // While flying the game info's projectile service hears of the flight; the state either way.
  BYTE NotifyFlight(FLOAT _Time);
  UBOOL IsInFlight() const { return mState == PROJECTILESTATE_Flying || mState == PROJECTILESTATE_FlyingSecondSpeed; }
  // The launch speed of its settings (0 without them).
  FLOAT GetSpeed() const { return mSettings ? mSettings->mSpeed : 0.f; }
  // Scales its launch speed alone: the settings it shares with other projectiles stay as they are.
  void ScaleSpeed(FLOAT _Scale);
  // The point its mesh shows for a world point near it (the trail the camera turns to).
  virtual FVector GetMeshPointFor(const FVector& _Point) const { return _Point; }

  void AddReferencedObjects(TArray<UObject*>& _Objects) override;

protected:
  // The hit info of the touch being processed (null outside one).
  NOT_REFLECTED const FCheckResult* mCurrentHitInfo = nullptr;
  // The homing point now (the bone's frame applied to mHomingOffset); FALSE without a valid bone.
  UBOOL GetHomingPoint(FVector& _Out, FVector* _BoneOrigin = nullptr) const;
  // Stopped on a touch or at expiry: the trail goes out and the game info hears it.
  // The surface-dependent impact of mSurfaceEffects with these values.
  void PlayImpactEffect(const FVector& _HitLocation, const FRotator& _Rotation, const FSurfaceEffectRow& _Row,
                        UObject* _SoundData, AActor* _HitActor, UPhysicalMaterial* _Material, const FVector& _HitNormal,
                        const FCheckResult* _HitInfo);
  void ReportStop();
  void DeliverTouch(AActor* _Other, UPrimitiveComponent* _OtherComp, const FCheckResult& _Hit);
  void HideMeshes();
  void Expire();
  void RemoveFromRegistry();
};
