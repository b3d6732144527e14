// A ledge, a beam or a plank that gives way under the hero: armed when his movement takes it as
// its support, it starts crumbling once he really rests on it (its animation state, a camera shake,
// a rumble, a sound and an effect), falls after a delay (its bodies change, the hero loses it, a
// second effect and sound) and hides itself when its mesh's animation ends.
#pragma once

#include "UnActor.h"

class UAkEvent;
class UCameraShake;
class UForceFeedbackWaveform;
class UParticleSystemComponent;
class USkeletalMeshComponent;

// The mesh's blackboard state.
enum EGloamCrumblingState : INT {
  CRUMBLING_Intact = 0,
  CRUMBLING_Crumbling = 1,
  CRUMBLING_Fallen = 2,
};

inline constexpr const TCHAR* CRUMBLING_StateParameter = TEXT("CrumblingElement_eState");

class AGloamCrumblingElement : public AActor {
  DECLARE_CLASS(AGloamCrumblingElement, AActor, CLASS_Config, GloamGame)

public:
  USkeletalMeshComponent* mMesh = nullptr;
  UCameraShake* mCameraShake = nullptr;
  UForceFeedbackWaveform* mForceFeedback = nullptr;
  UParticleSystemComponent* mCrumbleEffect = nullptr;
  UParticleSystemComponent* mFallEffect = nullptr;
  // Per-body lists handed to the pending body updates of the mesh's body when it falls.
  TArray<BYTE> mCollisionOverrides[3];
  FLOAT mCrumbleDelay = 0.f;
  UAkEvent* mFallSound = nullptr;
  UAkEvent* mCrumbleSound = nullptr;
  // Time left before the fall; 0 when none is pending.
  FLOAT mCrumbleTimer = 0.f;
  BITFIELD mArmed : 1 = 0;

  // The effects join the element, ready but not running.
  void PostBeginPlay() override;
  UBOOL Tick(FLOAT DeltaSeconds, ELevelTick TickType) override;
  // The end of an animation of its mesh hides the element and clears its state.
  void OnAnimationEvent(const FAnimNotifyEventRecord& Event, UAnimNotify_AnimationEvent* Notify) override;

  // The hero's movement took it as its support.
  void Arm() { mArmed = 1; }
  UBOOL IsArmed() const { return mArmed != 0; }
  virtual void StartCrumbling();
  virtual void Fall();
  virtual void ResetElement();

  INT GetCrumblingState() const;

private:
  void SetCrumblingState(INT _State);
};
