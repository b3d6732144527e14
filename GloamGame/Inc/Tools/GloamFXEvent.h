// Effect events: an actor that plays a bundle of effect components together (a sound, particles, a
// fading light, a decal, a lens effect, a camera shake, an impulse, a cloud timer, damage to the
// pawns around it). Each component knows how to start, stop and whether it has finished; a plain
// event goes once all of them have, an emitter stays.
#pragma once

#include "GloamElements.h"
#include "GloamHitReactionSystemInterface.h"
#include "UnActor.h"
#include "UnComponent.h"

class UWorld;
class UAkEvent;
class UDistributionFloat;
class UGloamAudioComponent;
class UMaterialInstanceConstant;
class UParticleSystem;
class UParticleSystemComponent;
class UPointLightComponent;

// A piece of an effect that its event starts, then asks whether it has finished.
class UGloamFXComponentBase : public UActorComponent {
  DECLARE_CLASS(UGloamFXComponentBase, UActorComponent, CLASS_Abstract, GloamGame)

public:
  virtual void Start() PURE_VIRTUAL_SEVERITY(UGloamFXEvent::Start, PVS_Error, )
  virtual void Stop() {}
  virtual UBOOL IsFinished() PURE_VIRTUAL_SEVERITY(UGloamFXEvent::IsFinished, PVS_Error, return TRUE;)
};

class AGloamFXEvent : public AActor {
  DECLARE_CLASS(AGloamFXEvent, AActor, 0, GloamGame)

public:
  // Its effect components, also in its component list.
  TArray<UGloamFXComponentBase*> mFXComponents;
  // The class of the actor that caused the effect (none when none did).
  UClass* mSourceClass = nullptr;
  // The archetype it was spawned from, and whether it was started.
  UObject* mTemplate = nullptr;
  BITFIELD mbStarted : 1 = 0;

  // Starts (stops) every effect component in order.
  SCRIPT_NATIVE(void, Start, ())
  SCRIPT_NATIVE(void, Stop, ())
  virtual UBOOL ShouldDestroyWhenFinished() { return TRUE; }

  // Goes once every component has finished (asking each of them), when it should.
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // Its effect components join it and are brought up to date.
  void PostBeginPlay() override;
  // Spawned from an archetype: its list names its own components, not the archetype's.
  void PostInitProperties() override;
  // The editor keeps the component list in step with mFXComponents.
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

  // Its first component of the class, made and added when it has none.
  template <class T> T* FindOrAddFXComponent() { return static_cast<T*>(FindOrAddFXComponent(T::StaticClass())); }
  UGloamFXComponentBase* FindOrAddFXComponent(UClass* _Class);
  class UGloamFXDecal* GetDecal();
  class UGloamFXAudioEvent* GetAudio();
  class UGloamFXParticleSystem* GetParticles();

  // An event of the template (its class, made from it) at the place, owned by the owner; null
  // without a template or a world.
  static AGloamFXEvent* SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                     const FRotator& _Rotation, AActor* _Owner);
};

// Placed in a level: it stays when its components finish, and may start itself.
class AGloamFXEmitter : public AGloamFXEvent {
  DECLARE_CLASS(AGloamFXEmitter, AGloamFXEvent, 0, GloamGame)

public:
  BITFIELD mbAutoStart : 1 = 0;
  // Emitting: set by Start, cleared by Stop.
  BITFIELD mbActive : 1 = 0;

  UBOOL ShouldDestroyWhenFinished() override { return FALSE; }
  void Start() override;
  void Stop() override;
  // Starts at once when it starts itself.
  void PostBeginPlay() override;
};

// A sound of the game's audio, for its duration.
class UGloamFXAudioEvent : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXAudioEvent, UGloamFXComponentBase, 0, GloamGame)

public:
  UGloamAudioComponent* mAudioComponent = nullptr;
  FLOAT mDuration = 0.f;
  FLOAT mRemaining = 0.f;
  // What a surface effect hands it: the sounds (the first plays when it has no audio component of
  // its own) and the value they play with.
  FLOAT mValue = 0.f;
  UObject* mSounds[2] = {nullptr, nullptr};

  void Start() override;
  void Stop() override;
  UBOOL IsFinished() override { return mRemaining <= 0.f; }
  void Tick(FLOAT _DeltaSeconds) override;
};

// A camera lens effect for the local player when its view pawn is near.
class UGloamFXCameraLensEffect : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXCameraLensEffect, UGloamFXComponentBase, 0, GloamGame)

public:
  UObject* mLensEffect = nullptr;
  FLOAT mParameter = 0.f;
  FLOAT mMaxDistance = 0.f;

  void Start() override;
  UBOOL IsFinished() override { return TRUE; }
};

// Bits of UGloamFXDamagePawns::mEffectFlags.
enum : DWORD {
  FXDAMAGE_HitKill = 0x1,       // radius A
  FXDAMAGE_ReactionB = 0x2,     // radius B
  FXDAMAGE_ReactionC = 0x4,     // radius C
  FXDAMAGE_Blinding = 0x8,      // radius D
  FXDAMAGE_BlindMemory = 0x10,  // with FXDAMAGE_Blinding
  FXDAMAGE_Crowd = 0x20,        // radius E, with the damage
  FXDAMAGE_Impact = 0x40,       // radius F
};

// Damage and reactions for the pawns, critters and crowd around it.
class UGloamFXDamagePawns : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXDamagePawns, UGloamFXComponentBase, 0, GloamGame)

public:
  DWORD mEffectFlags = 0;
  FLOAT mRadiusA = 0.f;
  FLOAT mRadiusB = 0.f;
  FLOAT mRadiusC = 0.f;
  FLOAT mRadiusD = 0.f;
  FLOAT mRadiusE = 0.f;
  FLOAT mDamage = 0.f;
  FLOAT mRadiusF = 0.f;
  // What the impact radius delivers: its amount, a second word and its hit flags.
  FGloamHitTypeSource mHitDescription;

  void Start() override;
  UBOOL IsFinished() override { return TRUE; }

  // The distance squared that decides a pawn's ring: horizontal, to the edge of its cylinder (0
  // inside it), and 0 for the pawn the thrower stands on.
  static FLOAT RingDistanceSquared(FLOAT _HorizontalDistance, FLOAT _CylinderRadius, UBOOL _bThrowerBase);
  // How far the search reaches for the flags; 0 when no flag that acts is set.
  FLOAT GetSearchRadius() const;
};

// A decal that script spawns.
class UGloamFXDecal : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXDecal, UGloamFXComponentBase, 0, GloamGame)

public:
  INT mDecalValues[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  FLOAT mIntensity = 0.f;
  // Bit 0: its material instance is mirrored.
  DWORD mDecalFlags = 0;
  UObject* mDecalMaterial = nullptr;
  FName mName;
  FVector mDirection;
  UMaterialInstanceConstant* mMaterialInstance = nullptr;

  // The "SpawnDecal" script event with its parameter block.
  void Start() override;
  UBOOL IsFinished() override { return TRUE; }
};

// A localized cloud's timer: script reads its settings.
class UGloamFXLocalizedCloud : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXLocalizedCloud, UGloamFXComponentBase, 0, GloamGame)

public:
  UObject* mCloudSettings = nullptr;
  FLOAT mRemaining = 0.f;

  void Start() override { mRemaining = 0.f; }
  UBOOL IsFinished() override { return mRemaining <= 0.f; }
  void Tick(FLOAT _DeltaSeconds) override { mRemaining -= _DeltaSeconds; }
};

// Which template plays for which key (a surface type).
struct FGloamFXParticleTemplateEntry {
  TArray<BYTE> mKeys;
  UParticleSystem* mTemplate = nullptr;
};
DECLARE_STRUCT(FGloamFXParticleTemplateEntry)

// A particle system, chosen by key, facing a direction, for its duration.
class UGloamFXParticleSystem : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXParticleSystem, UGloamFXComponentBase, 0, GloamGame)

public:
  // No time limit.
  static constexpr FLOAT Endless = 3.4028235e38f;

  UParticleSystem* mDefaultTemplate = nullptr;
  FLOAT mDuration = 0.f;
  TArray<FGloamFXParticleTemplateEntry> mTemplates;
  UParticleSystemComponent* mParticleSystem = nullptr;
  UParticleSystem* mChosenTemplate = nullptr;
  BYTE mKey = 0;
  FVector mDirection;
  FLOAT mRemaining = 0.f;
  // Set by who spawns it: the camera's line to it is blocked (the focus-vision sounds).
  BITFIELD mbOccluded : 1 = 0;

  void Start() override;
  void Stop() override;
  UBOOL IsFinished() override { return mRemaining <= 0.f; }
  void Tick(FLOAT _DeltaSeconds) override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
};

// A point light whose brightness follows its curve over its duration.
class UGloamFXPointLight : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXPointLight, UGloamFXComponentBase, 0, GloamGame)

public:
  UPointLightComponent* mLight = nullptr;
  FLOAT mDuration = 0.f;
  UDistributionFloat* mBrightnessCurve = nullptr;
  FLOAT mRemaining = 0.f;
  FLOAT mInitialBrightness = 0.f;

  void Start() override;
  UBOOL IsFinished() override { return mRemaining <= 0.f; }
  void Tick(FLOAT _DeltaSeconds) override;
};

// A push for what is around it: hits for what reacts to them, the engine's impulse for bodies.
class UGloamFXRadialImpulse : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXRadialImpulse, UGloamFXComponentBase, 0, GloamGame)

public:
  FLOAT mRadius = 0.f;
  FLOAT mStrength = 0.f;
  // 1: linear.
  BYTE mFalloff = 0;

  void Start() override;
  UBOOL IsFinished() override { return TRUE; }
};

// A piece of an effect that hurts or pushes what is around it: hit records for the actors that
// react to hits. The base delivers nothing.
class UGloamFXHitSourceBase : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXHitSourceBase, UGloamFXComponentBase, 0, GloamGame)

public:
  // Copied into every record: its damage, the damage factor and its hit types.
  FLOAT HitValueA = 0.f;
  FLOAT HitValueB = 0.f;
  DWORD HitFlags = 0;

  void Start() override {}
};

// Hits everything that reacts to hits within a sphere around the effect's owner: up to three
// records an actor (its bounds' centre, top and bottom), each from the owner's location.
class UGloamFXHitSourceRadius : public UGloamFXHitSourceBase {
  DECLARE_CLASS(UGloamFXHitSourceRadius, UGloamFXHitSourceBase, 0, GloamGame)

public:
  // Bits of Options.
  enum : DWORD {
    // A point behind world geometry or a door is not hit.
    HITSOURCE_BlockedHits = 1u << 0,
    // Nothing of the owner's attachment chain is hit.
    HITSOURCE_IgnoreOwner = 1u << 1,
  };

  FLOAT Radius = 0.f;
  DWORD Options = 0;

  void Start() override;
  UBOOL IsFinished() override { return TRUE; }
};

// A camera shake of one of the predefined kinds.
class UGloamFXWorldShake : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXWorldShake, UGloamFXComponentBase, 0, GloamGame)

public:
  // Bit 0: at the owner's location.
  DWORD mShakeFlags = 0;
  BYTE mShakeKind = 0;

  void Start() override;
  UBOOL IsFinished() override { return TRUE; }
};

// The elements an effect carries: for its duration they occupy the element grid's cells around it
// (out to its radius, around geometry), so that the element systems see them there. The bow's
// aim asks the actors it reaches whether they react to them.
class UGloamFXElementInteraction : public UGloamFXComponentBase {
  DECLARE_CLASS(UGloamFXElementInteraction, UGloamFXComponentBase, 0, GloamGame)

public:
  // Bits 0 to 15: the elements it adds.
  DWORD mElementMask = 0;
  FLOAT mDuration = 0.f;
  FLOAT mRadius = 0.f;
  FLOAT mRemainingTime = 0.f;
  // The cells holding its elements now.
  NOT_REFLECTED TArray<FGloamElementCellCoords> mCells;

  // Floods the cells around its owner and adds its elements to them. A start while it still
  // holds cells takes them back first, so that each cell is counted once.
  void Start() override;
  // Takes its elements back from its cells; nothing when it holds none.
  void Stop() override;
  UBOOL IsFinished() override { return mRemainingTime <= 0.f; }
  void Tick(FLOAT _DeltaSeconds) override;
  void BeginDestroy() override;

protected:
  // Leaving its owner ends it (a re-attachment does not).
  void Detach() override;
};
