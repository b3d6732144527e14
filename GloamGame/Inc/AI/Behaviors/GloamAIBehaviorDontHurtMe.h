// The NPC cowers: an entry, loop and exit animation played by an in-loop-out sub-behaviour, the
// loop ending once the NPC learns its area is cleared (or when its starter stops it).
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnScript.h"

class UGloamAIBehaviorInLoopOut;
class UGloamFocusControl;

class UGloamAIBehaviorDontHurtMe : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorDontHurtMe, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  // The running sub-behaviour; forgotten when it ends.
  UGloamAIBehaviorInLoopOut* mLoopBehavior = nullptr;
  // Entries of the pawn's animation table (0: none).
  BYTE mInAnimID = 0;
  BYTE mLoopAnimID = 0;
  BYTE mOutAnimID = 0;
  FLOAT mLoopDuration = 0.f;
  // A focus the starter may hand over; let go when the behaviour completes or ends.
  UGloamFocusControl* mFocus = nullptr;

  // Also a script native: SCRIPT_NATIVE's own declaration would not mark the override.
  UBOOL Update(FLOAT _DeltaTime) override;
  static const TCHAR* Update_ParmNames() { return TEXT("(FLOAT _DeltaTime)"); }
  static void execUpdate(UObject* Context, FFrame& Stack, RESULT_DECL) {
    TNativeThunk<&ThisClass::Update>::Call(Context, Stack, Result);
  }
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

  // Ends the cowering loop early (the flee behaviour calls it when its own time is up).
  void StopLoop();

private:
  void ReleaseFocus();
};
