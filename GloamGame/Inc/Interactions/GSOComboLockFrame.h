// The run of a combination lock (frame kind 36): the slots' state properties and ranges, the
// lock's own properties and the directional latch of its four inputs. The record is copied byte
// for byte, so the per-slot lists are fixed arrays.
#pragma once

#include "Data/GSOBehaviorExecutionStack.h"

// Slots a lock can have; a lock configured with more does not start.
inline constexpr INT GSOCOMBO_MaxSlots = 16;
inline constexpr BYTE GSOFRAME_ComboLock = 36;

struct FGSOComboLockFrame : FComplexInteractionFrame {
  // "mComboSlotState" of each slot's group.
  FGSOPropertyHandle mSlotStates[GSOCOMBO_MaxSlots];
  FGSOPropertyHandle mCurrentSlot;
  FGSOPropertyHandle mOverrideActive;
  FGSOPropertyHandle mSucceeded;
  // Each slot's UGSOConfigDataComboLockSlotInstance (its range and wrap flag).
  UObject* mSlotConfigs[GSOCOMBO_MaxSlots] = {};
  // The lock's UGSOConfigDataComboLockInstance.
  UObject* mLockConfig = nullptr;
  INT mSlotCount = 0;
  FName mLatchedAction;
  DWORD mLatchConsumed = 0;
  // The first tick after the start ignores input and skips the success check.
  UBOOL mSkipInput = FALSE;

  BYTE GetKind() const override { return GSOFRAME_ComboLock; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    for (INT Index = 0; Index < GSOCOMBO_MaxSlots; ++Index) {
      if (mSlotStates[Index].Owner) _Out.AddItem(mSlotStates[Index].Owner);
      if (mSlotConfigs[Index]) _Out.AddItem(mSlotConfigs[Index]);
    }
    if (mCurrentSlot.Owner) _Out.AddItem(mCurrentSlot.Owner);
    if (mOverrideActive.Owner) _Out.AddItem(mOverrideActive.Owner);
    if (mSucceeded.Owner) _Out.AddItem(mSucceeded.Owner);
    if (mLockConfig) _Out.AddItem(mLockConfig);
  }
};
