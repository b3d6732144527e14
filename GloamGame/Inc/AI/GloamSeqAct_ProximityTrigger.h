// Level scripting: watches actors and fires when one of its subjects comes within the radius of
// one of its watchers, optionally only inside the watcher's view cone and in his sight. Started by
// its first input, stopped by its second (output 1); it checks every CheckInterval seconds, the
// first check at once. Without mSupportUntouch the first touch (output 0) ends it; with it, it
// runs on, tracks the watchers touched, and fires "Untouch" once none is touched any more.
// A controller in either list stands for its pawn.
#pragma once

#include "UnSequence.h"

class UGloamSeqAct_ProximityTrigger : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_ProximityTrigger, USequenceAction, 0, GloamGame)

public:
  enum { INPUT_Start = 0, INPUT_Stop = 1 };
  enum { OUTPUT_Touch = 0, OUTPUT_Stopped = 1 };
  static constexpr const TCHAR* UntouchLinkDesc = TEXT("Untouch");

  TArray<AActor*> Subjects;
  TArray<AActor*> Watchers;
  FLOAT mRadius = 500.f;
  BITFIELD mUseLineOfSight : 1 = 0;
  BITFIELD mSupportUntouch : 1 = 0;
  // The full angle of the view cone, in degrees.
  FLOAT mLineOfSightAngle = 90.f;
  FLOAT CheckInterval = 0.25f;
  FLOAT RadiusSquared = 0.f;
  FLOAT TimeToNextCheck = 0.f;
  // The "Untouch" output's index (none until the editor adds it).
  INT UntouchOutput = INDEX_NONE;
  // The watchers touched now.
  TArray<AActor*> Touched;
  FLOAT ConeThreshold = 0.f;

  UGloamSeqAct_ProximityTrigger();
  // 1 - sin of half the angle: 0 for 180 degrees, 1 for none.
  static FLOAT ComputeConeThreshold(FLOAT _AngleDegrees);
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  void PostActivated() override;
  UBOOL UpdateOp(FLOAT _DeltaTime) override;

private:
  // Whether the subject passes the watcher's view cone and sight line.
  UBOOL CanWatcherSee(AActor* _Watcher, AActor* _Subject) const;
  UBOOL IsAnySubjectWithinRadius(const AActor* _Watcher) const;
};
