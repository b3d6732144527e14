// An effect event: an actor spawned from an effect template at a place, owned by the actor it
// belongs to, that plays the template's effects once started.
#pragma once

#include "GloamElements.h"
#include "UnActor.h"
#include "UnComponent.h"

class UWorld;

// The event's decal: what its spawner handed it (the decal material is mParameters' reference).
class UGloamFXDecal : public UObject {
  DECLARE_CLASS(UGloamFXDecal, UObject, 0, GloamGame)

public:
  FVector mDirection;
  INT mIntensity = 0;
  FName mName;
  UObject* mMaterial = nullptr;
  INT mValues[5] = {0, 0, 0, 0, 0};
  INT mDecalInt = 0;
  UBOOL mbFlag = FALSE;
};

// The event's sounds and the value they play with.
class UGloamFXAudioEvent : public UObject {
  DECLARE_CLASS(UGloamFXAudioEvent, UObject, 0, GloamGame)

public:
  FLOAT mValue = 0.f;
  UObject* mSounds[2] = {nullptr, nullptr};
};

// The event's particles: the template, the value, and the direction they face (none: no direction).
struct FGloamFXParticlePart {
  UObject* Template = nullptr;
  FLOAT Value = 0.f;
  FVector Direction;
  UBOOL bHasDirection = FALSE;
  BYTE SurfaceType = 0;
};

class AGloamFXEvent : public AActor {
  DECLARE_CLASS(AGloamFXEvent, AActor, 0, GloamGame)

public:
  UObject* mTemplate = nullptr;
  BITFIELD mbStarted : 1 = 0;
  // The class of the actor that caused the effect (none when none did).
  UClass* mInstigatorClass = nullptr;
  UGloamFXDecal* mDecal = nullptr;
  UGloamFXAudioEvent* mAudio = nullptr;
  NOT_REFLECTED FGloamFXParticlePart mParticles;

  // Its decal, sound and particle pieces, made on first use.
  UGloamFXDecal* GetDecal();
  UGloamFXAudioEvent* GetAudio();

  // Plays the template's effects and starts its effect components; once.
  virtual void Start();

  // An event of the template at the place, owned by the owner; null without a template or a world.
  static AGloamFXEvent* SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                     const FRotator& _Rotation, AActor* _Owner);
};

// A piece of an effect that its event starts, then asks whether it has finished.
class UGloamFXComponentBase : public UActorComponent {
  DECLARE_CLASS(UGloamFXComponentBase, UActorComponent, CLASS_Abstract, GloamGame)

public:
  virtual void Start() PURE_VIRTUAL_SEVERITY(UGloamFXEvent::Start, PVS_Error, )
  virtual void Stop() {}
  virtual UBOOL IsFinished() PURE_VIRTUAL_SEVERITY(UGloamFXEvent::IsFinished, PVS_Error, return TRUE;)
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
