// The frame of the handwheel interaction (kind 8): the turn state, the failure animation's end,
// the noise timer, the wheel's configuration, the hero's position in his cyclic turn animation and
// the five properties the wheel keeps its state in. Copied byte for byte on the flow's stack.
#pragma once

#include "Camera/BlendedValues.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOPropertyHandle.h"

#include <initializer_list>

inline constexpr INT GSOFRAME_Handwheel = 8;

// FHandwheelFrame::mTurnState.
enum : BYTE {
  HANDWHEEL_Reset = 0,
  HANDWHEEL_Turning = 1,
  HANDWHEEL_FailedTurn = 2,
  HANDWHEEL_WaitAfterFailure = 3,
  HANDWHEEL_Released = 4,
  HANDWHEEL_Settling = 5,
};

// Bits of FHandwheelFrame::mTurnFlags.
enum : DWORD { HANDWHEEL_FailureAnimEnded = 0x1 };

struct FHandwheelFrame : FComplexInteractionFrame {
  BYTE mTurnState = HANDWHEEL_Reset;
  BYTE Spare4[3] = {};
  DWORD mTurnFlags = 0;
  // 0 while the wheel turns slowly; a noise sets it to 1 and it runs down while the turn stays fast.
  FLOAT mNoiseTimer = 0.f;
  FLOAT Spare5 = 0.f;
  // The wheel's UGSOConfigDataHandwheelInstance.
  UObject* mConfiguration = nullptr;
  FBlendedFloat mInteractantTurn;
  FGSOPropertyHandle mEnabled;
  FGSOPropertyHandle mTurnCounter;
  FGSOPropertyHandle mObjectTurnPosition;
  FGSOPropertyHandle mInteractantTurnPosition;
  FGSOPropertyHandle mCompletion;
  BYTE GetKind() const override { return GSOFRAME_Handwheel; }
  void ReportReferencedObjects(TArray<UObject*>& _Out) const override {
    FComplexInteractionFrame::ReportReferencedObjects(_Out);
    if (mConfiguration) _Out.AddItem(mConfiguration);
    for (const FGSOPropertyHandle* Handle : {&mEnabled, &mTurnCounter, &mObjectTurnPosition, &mInteractantTurnPosition, &mCompletion}) {
      if (Handle->Owner) _Out.AddItem(Handle->Owner);
    }
  }
};
