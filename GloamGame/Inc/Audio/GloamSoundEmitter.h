// Placed sound emitters: an actor that owns one game audio component, and so one sound object;
// the emitter whose sound slides along a spline to the point nearest the listener; and the
// grouped emitter that plays one sound from its children's places at once.
#pragma once

#include "GloamAudioDevice.h"
#include "UnActor.h"
#include "UnErrors.h"
#include "UnInterface.h"

class UDrawSphereComponent;
class USplineComponent;
class USpriteComponent;
class UTexture;
class UGloamAudioComponent;

// What the audio code asks of an actor that is a sound emitter.
class UGloamSoundEmitterBase : public UInterface {
  DECLARE_INTERFACE_CLASS(UGloamSoundEmitterBase, UInterface, GloamGame, IGloamSoundEmitterBase)
};

class IGloamSoundEmitterBase {
  DECLARE_NATIVE_INTERFACE(IGloamSoundEmitterBase, UGloamSoundEmitterBase)

  virtual UObject* GetSoundEmitterObject() PURE_VIRTUAL(IGloamSoundEmitterBase::GetSoundEmitterObject, return nullptr;)
  virtual UBOOL IsGrouped() PURE_VIRTUAL(IGloamSoundEmitterBase::IsGrouped, return FALSE;)
  virtual UBOOL IsSpline() PURE_VIRTUAL(IGloamSoundEmitterBase::IsSpline, return FALSE;)
  virtual USplineComponent* GetSpline() PURE_VIRTUAL(IGloamSoundEmitterBase::GetSpline, return nullptr;)
  virtual FVector GetTestPoint() PURE_VIRTUAL(IGloamSoundEmitterBase::GetTestPoint, return FVector();)
  virtual void GetTestPoint(const FVector& /*_Point*/) PURE_VIRTUAL(IGloamSoundEmitterBase::GetTestPoint, )
  virtual void UpdateSplineGeometry() PURE_VIRTUAL(IGloamSoundEmitterBase::UpdateSplineGeometry, )
  virtual void UpdateSpline() PURE_VIRTUAL(IGloamSoundEmitterBase::UpdateSpline, )
  // Where the sound is heard from, seen from the listener's position.
  virtual FVector GetSoundPosition(const FVector& /*_Listener*/)
      PURE_VIRTUAL(IGloamSoundEmitterBase::GetSoundPosition, return FVector();)
};

class AGloamSoundEmitter : public AActor, public IGloamSoundEmitterBase {
  DECLARE_CLASS(AGloamSoundEmitter, AActor, CLASS_Config, GloamGame)

public:
  UGloamAudioComponent* mAudioComponent = nullptr;
  // The flag word, bit 0 first.
  BITFIELD bShowsMissingSound : 1 = 0;
  BITFIELD bGroupChild : 1 = 0;
  // Handed to the audio component: no portal propagation; no obstruction or occlusion.
  BITFIELD bIgnorePropagation : 1 = 0;
  BITFIELD bIgnoreObstruction : 1 = 0;
  // The propagation tells the emitter its distance from the listener every frame.
  BITFIELD bReportListenerDistance : 1 = 0;
  BITFIELD bThirdComponentOption : 1 = 0;
  FString mGroupName;
  FLOAT mAttenuationScale = 1.f;
  // An obstruction trace that hits it reports no obstruction.
  AActor* mIgnoredObstructionActor = nullptr;
  USpriteComponent* mSprite = nullptr;
  UTexture* mSavedSprite = nullptr;
  UDrawSphereComponent* mRadiusDisplay = nullptr;

  AGloamSoundEmitter();

  UObject* GetSoundEmitterObject() override { return this; }
  UBOOL IsGrouped() override { return FALSE; }
  UBOOL IsSpline() override { return FALSE; }
  FVector GetSoundPosition(const FVector& _Listener) override;

  // -- In slot order --------------------------------------------------------------------------
  virtual void PlaySound();
  virtual void StopSound();
  virtual void StopAllSounds();
  virtual UBOOL IsSoundPlaying();
  // Leaves its group, or joins the one named (the group's list of children is not touched here).
  virtual void SetGroup(const FString& _GroupName, UBOOL _bJoin);
  virtual void UpdateRadiusDisplay();

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // One of its components was edited (the audio component tells it).
  void PostEditChangeComponent(UActorComponent* _Component);
  void PreBeginPlay() override;
  // Editor only: the missing-sound picture while an event reference is broken.
  void CheckMissingSound();

protected:
  void SetSpriteTexture(const TCHAR* _Texture);
};

class AGloamSplineSoundEmitter : public AGloamSoundEmitter {
  DECLARE_CLASS(AGloamSplineSoundEmitter, AGloamSoundEmitter, CLASS_Config, GloamGame)

public:
  USplineComponent* mSpline = nullptr;
  FVector mTestPoint;
  // Where the listener was at the last placement.
  FVector mLastListenerPosition;
  // A move of the listener shorter than this on every axis leaves the sound where it is.
  static constexpr FLOAT PlacementStep = 50.f;

  AGloamSplineSoundEmitter();

  UBOOL IsSpline() override { return TRUE; }
  USplineComponent* GetSpline() override { return mSpline; }
  FVector GetTestPoint() override { return mTestPoint; }
  void GetTestPoint(const FVector& _Point) override;
  void UpdateSplineGeometry() override;
  void UpdateSpline() override;
  FVector GetSoundPosition(const FVector& _Listener) override;

  void PostLoad() override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void PostEditMove(UBOOL _bFinished) override;
  // The spline placement, instead of the actor's tick.
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
};

class AGloamGroupedSoundEmitter : public AGloamSoundEmitter, public IGloamGroupedSoundEmitterBase {
  DECLARE_CLASS(AGloamGroupedSoundEmitter, AGloamSoundEmitter, CLASS_Config, GloamGame)

public:
  TArray<AGloamSoundEmitter*> mChildren;
  BITFIELD bObstructionEnabled : 1 = 0;
  BITFIELD bPositionsInitialized : 1 = 0;
  TArray<FVector> mChildPositions;
  TArray<FVector> mChildOrientations;

  UBOOL IsGrouped() override { return TRUE; }

  UObject* GetGroupedEmitterObject() override { return this; }
  UBOOL PositionsInitialized() override { return bPositionsInitialized; }
  // Once, on the audio device's first request: the children are not followed when they move.
  void InitializePositions() override;
  TArray<FVector>& GetChildrenPositions() override { return mChildPositions; }
  TArray<FVector>& GetChildrenOrientations() override { return mChildOrientations; }
  UBOOL IsObstructionEnabled() override { return bObstructionEnabled; }

  void UpdateGroupSprite();
  void BeginDestroy() override;
};
