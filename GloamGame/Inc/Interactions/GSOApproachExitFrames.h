// The frames of the hero's approach and exit nodes (kinds 13 and 38): each run's timeline, what
// has fired of it, and the hero's target. Frames live in the stack's arena, copied byte for byte.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"
#include "UnRotator.h"
#include "UnVector.h"

inline constexpr INT GSOFRAME_PlayerApproach = 13;
inline constexpr INT GSOFRAME_PlayerExit = 38;

// The done bit of a phase (phase 1 is bit 0, phase k from 2 is bit k) and the bit of the
// interactant's animation having ended.
inline constexpr DWORD GSOTimelinePhaseBit(INT _Phase) { return _Phase == 1 ? 1u : 1u << _Phase; }
inline constexpr DWORD GSOTIMELINE_AnimEnded = 0x2;

// The approach's run: its starts and lengths are indexed by phase number (entries 0, and length 1,
// unused). The target is where the hero must stand and face; it stays zero when the object gives
// no approach point for him.
struct FGSOPlayerApproachFrame : FGSOBehaviorActionFrame {
  UObject* mController = nullptr;
  UObject* mListener = nullptr;
  FLOAT mAnimLength = 0.f;
  FLOAT mElapsed = 0.f;
  FLOAT mCompletion = 0.f;
  FLOAT mPhaseStarts[8] = {};
  FLOAT mPhaseLengths[8] = {};
  DWORD mDoneBits = 0;
  // The action entry (UGSOConfigSubDataAction) of the object's current action.
  UObject* mActionEntry = nullptr;
  FVector mApproachPoint;
  FVector mTargetLocation;
  FRotator mTargetRotation;
  // A target was computed: the move of phase 4 has somewhere to go.
  UBOOL mbHasTarget = FALSE;

  BYTE GetKind() const override { return GSOFRAME_PlayerApproach; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorActionFrame::ReportReferencedObjects(_Out);
    for (UObject* Object : {mController, mListener, mActionEntry}) {
      if (Object) _Out.AddItem(Object);
    }
  }
};

struct FGSOPlayerExitFrame : FGSOBehaviorActionFrame {
  UObject* mController = nullptr;
  UObject* mListener = nullptr;
  UObject* mActionEntry = nullptr;
  FLOAT mElapsed = 0.f;
  FLOAT mCompletion = 0.f;
  FLOAT mAnimLength = 0.f;
  FLOAT mPhaseStarts[9] = {};
  FLOAT mPhaseLengths[9] = {};
  DWORD mDoneBits = 0;

  BYTE GetKind() const override { return GSOFRAME_PlayerExit; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FGSOBehaviorActionFrame::ReportReferencedObjects(_Out);
    for (UObject* Object : {mController, mListener, mActionEntry}) {
      if (Object) _Out.AddItem(Object);
    }
  }
};
