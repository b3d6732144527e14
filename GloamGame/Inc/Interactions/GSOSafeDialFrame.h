// The run of a safe dial (frame kind 34): the hand's pending animation, the directional latch, the
// safe's and each dial's properties, the two turn blends and the number each dial shows. The
// record is copied byte for byte, so the per-dial lists are fixed arrays.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

// Dials a safe can have; a safe configured with more does not start.
inline constexpr INT GSODIAL_MaxDials = 8;
inline constexpr BYTE GSOFRAME_SafeDial = 34;

struct FGSOSafeDialFrame : FComplexInteractionFrame {
  // "mCurrentActionId" of the object's definition (the base frame holds its animation state).
  FGSOPropertyHandle mCurrentActionId;
  // The hand animation state asked for on the next tick; none when empty.
  FName mPendingAnim;
  FName mLatchedAction;
  FGSOPropertyHandle mRequestedDial;
  FGSOPropertyHandle mActiveDial;
  FGSOPropertyHandle mDialChangeInProgress;
  FGSOPropertyHandle mDialRotateInProgress;
  FGSOPropertyHandle mDialRotateDir;
  FGSOPropertyHandle mDialHandAngle;
  FGSOPropertyHandle mDialUnwindHand;
  // UAngleAverager: the dial's turn, then the hand's unwind.
  UObject* mDialAverager = nullptr;
  UObject* mHandAverager = nullptr;
  FGSOPropertyHandle mSucceeded;
  INT mCurrentNumber[GSODIAL_MaxDials] = {};
  // Each dial's "mDialAngle" and "mDialSymbolFound", in its mesh's group.
  FGSOPropertyHandle mDialAngles[GSODIAL_MaxDials];
  FGSOPropertyHandle mDialSymbolFound[GSODIAL_MaxDials];
  DWORD mLatchConsumed = 0;
  // True in the first tick of a hand unwind.
  DWORD mUnwindJustStarted = 0;
  INT mDialCount = 0;
  // The safe's UGSOConfigDataSafeDialInstance, kept only by a start that bound everything.
  UObject* mSafe = nullptr;

  BYTE GetKind() const override { return GSOFRAME_SafeDial; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    const FGSOPropertyHandle* const Handles[] = {&mCurrentActionId,     &mRequestedDial, &mActiveDial,     &mDialChangeInProgress, &mDialRotateInProgress,
                                                 &mDialRotateDir,        &mDialHandAngle, &mDialUnwindHand, &mSucceeded};
    for (const FGSOPropertyHandle* Handle : Handles) {
      if (Handle->Owner) _Out.AddItem(Handle->Owner);
    }
    for (INT Index = 0; Index < GSODIAL_MaxDials; ++Index) {
      if (mDialAngles[Index].Owner) _Out.AddItem(mDialAngles[Index].Owner);
      if (mDialSymbolFound[Index].Owner) _Out.AddItem(mDialSymbolFound[Index].Owner);
    }
    if (mDialAverager) _Out.AddItem(mDialAverager);
    if (mHandAverager) _Out.AddItem(mHandAverager);
    if (mSafe) _Out.AddItem(mSafe);
  }
};
