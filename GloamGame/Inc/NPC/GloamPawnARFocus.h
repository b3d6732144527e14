// A focus as a pawn action request: it hands its control to the pawn when it runs and ends when
// the focus is reached (if asked), removed (cancelled) or refused (will not play), so that a focus
// is queued, waited for and cancelled like any other action.
#pragma once

#include "GloamFocusControl.h"
#include "GloamPawnActionRequest.h"

class UGloamPawn_NPCFocusListener;

class UGloamPawnARFocus : public UGloamPawnActionRequest {
  DECLARE_CLASS(UGloamPawnARFocus, UGloamPawnActionRequest, 0, GloamGame)

public:
  // Bits of mFocusFlags.
  enum : DWORD {
    ARFOCUS_CompleteOnReached = 1u << 0,
    ARFOCUS_Reached = 1u << 1,
    ARFOCUS_Removed = 1u << 2,
    ARFOCUS_WillNotPlay = 1u << 3,
  };
  UGloamFocusControl* mFocusControl = nullptr;
  INT mScriptValue = 0;
  DWORD mFocusFlags = 0;
  UGloamPawn_NPCFocusListener* mFocusListener = nullptr;

  // Ignored while the request runs.
  SCRIPT_NATIVE(UBOOL, SetFocus, (UGloamFocusControl * _Control, UBOOL _bCompleteOnReached))
  SCRIPT_NATIVE(FName, GetName, ())
  SCRIPT_NATIVE(UBOOL, IsValid, ())
  SCRIPT_NATIVE(void, Clean, ())
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusWillNotPlay, (UObject * _Control))
  SCRIPT_NATIVE(void, OnFocusAdded, (UObject * _Control))

  void EnterRunning(FLOAT _DeltaTime) override;
  void UpdateRunning(FLOAT _DeltaTime) override;
  void Complete() override;
  void WillNotPlay() override;
  void Cancel(INT _Reason) override;
};
