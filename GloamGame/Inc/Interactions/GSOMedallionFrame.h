// The frame of the medallion (kind 26): its second animation listener, the hand animation it asks
// for next, the directional latch, the handles of its properties, the rings' positions for the run,
// the averager that turns a ring and the smoothed focus level of its sound. Frames live in the
// stack's arena, copied byte for byte and never destroyed one by one.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOPropertyHandle.h"

inline constexpr INT GSOFRAME_Medallion = 26;
inline constexpr INT MEDALLION_RingCount = 4;
inline constexpr INT MEDALLION_PositionCount = 8;
// mMedallionActiveRing while no ring is active.
inline constexpr INT MEDALLION_NoActiveRing = 5;

// Bits of FGSOMedallionFrame::mMedallionFlags.
enum : DWORD {
  // The start went through: the end has the groups, the averager and the listener to undo.
  MEDALLION_Running = 0x1,
};

struct FGSOMedallionFrame : FComplexInteractionFrame {
  // Hears the hero's "MedallionRingActivate"; the base's listener hears the ends of his animations.
  UObject* mMedallionListener = nullptr;
  // None when no request waits.
  FName mPendingAnim;
  FName mLatchedAction;
  FGSOPropertyHandle mFirstSetupDone;
  FGSOPropertyHandle mRequestedRing;
  FGSOPropertyHandle mActiveRing;
  FGSOPropertyHandle mRingChangeInProgress;
  // Each ring's position, 0 to 7.
  INT mRingIndex[MEDALLION_RingCount] = {};
  FGSOPropertyHandle mRingAngles[MEDALLION_RingCount];
  FGSOPropertyHandle mRotateInProgress;
  FGSOPropertyHandle mRingRotateDir;
  // A UAngleAverager, made at the start.
  UObject* mRotationAverager = nullptr;
  FGSOPropertyHandle mSucceeded;
  FGSOPropertyHandle mSymbolFound[MEDALLION_RingCount];
  // 0 to 1, what the sound hears of the hero's focus.
  FLOAT mFocusBlend = 0.f;
  DWORD mLatchConsumed = 0;
  DWORD mMedallionFlags = 0;
  BYTE Spare[12] = {};

  BYTE GetKind() const override { return GSOFRAME_Medallion; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mMedallionListener) _Out.AddItem(mMedallionListener);
    if (mRotationAverager) _Out.AddItem(mRotationAverager);
    for (const FGSOPropertyHandle* Handle : {&mFirstSetupDone, &mRequestedRing, &mActiveRing, &mRingChangeInProgress, &mRotateInProgress,
                                             &mRingRotateDir, &mSucceeded}) {
      if (Handle->Owner) _Out.AddItem(Handle->Owner);
    }
    for (INT Ring = 0; Ring < MEDALLION_RingCount; ++Ring) {
      if (mRingAngles[Ring].Owner) _Out.AddItem(mRingAngles[Ring].Owner);
      if (mSymbolFound[Ring].Owner) _Out.AddItem(mSymbolFound[Ring].Owner);
    }
  }
};
