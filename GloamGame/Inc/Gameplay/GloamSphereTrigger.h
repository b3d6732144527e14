// A sphere trigger watches the hero: it notes from which side of its facing he entered its sphere,
// measures a pass by time or by distance, and announces the entry and the pass's completion on the
// bus, where the level script's sphere-trigger events hear them.
#pragma once

#include "UnActor.h"
#include "UnScript.h"

class UBroadcastPublisher;
class UDrawSphereComponent;

// Entered behind, completed after an entry in front, entered in front, completed after an entry
// behind; the trigger is the message's object.
inline constexpr INT BROADCAST_SphereTriggerEnteredBehind = 0x2090001;
inline constexpr INT BROADCAST_SphereTriggerFrontCompleted = 0x2090002;
inline constexpr INT BROADCAST_SphereTriggerEnteredFront = 0x2090003;
inline constexpr INT BROADCAST_SphereTriggerBehindCompleted = 0x2090004;

class AGloamSphereTrigger : public AActor {
  DECLARE_CLASS(AGloamSphereTrigger, AActor, CLASS_Placeable, GloamGame)

public:
  enum : BYTE { PROGRESS_Time = 0, PROGRESS_Distance = 1 };
  enum : BYTE { SIDE_None = 0, SIDE_Front = 1, SIDE_Behind = 2 };

  UBroadcastPublisher* mPublisher = nullptr;
  FLOAT mProgressDuration = 1.f;
  FLOAT mProgressRadius = 100.f;
  // The watched actor is inside within this distance.
  FLOAT mEnterRadius = 100.f;
  // 0 time, 1 distance, anything else no progress.
  BYTE mProgressMode = PROGRESS_Time;
  BYTE mSide = SIDE_None;
  UDrawSphereComponent* mEnterSphere = nullptr;
  UDrawSphereComponent* mProgressSphere = nullptr;
  BITFIELD bWatchedInside : 1 = 0;
  // Seconds of the trigger's ticks, and that time when the side last changed.
  FLOAT mElapsedTime = 0.f;
  FLOAT mSideTime = 0.f;
  // The hero of the local player, taken once.
  AActor* mWatchedActor = nullptr;
  // The steps of the current pass already run.
  INT mStepsDoneA = 0;
  INT mStepsDoneB = 0;

  AGloamSphereTrigger();
  void PostInitProperties() override;

  // A new pass from that side.
  virtual void SetSide(BYTE _Side);
  // The pass's steps: subclasses run their effects here; TRUE while a step keeps the pass open.
  virtual UBOOL RunStepA() { return FALSE; }
  virtual UBOOL RunStepB() { return FALSE; }
  virtual INT GetStepCountA() { return 1; }
  virtual INT GetStepCountB() { return 1; }
  virtual void ResetSide() { mSide = SIDE_None; }
  // How far the pass is, 0 to 1.
  FLOAT GetProgress() const;

  // Replaces the actor's tick.
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;

protected:
  void PublishTrigger(INT _Channel);
};
