// A three-part animation: an entry animation once, a loop animation for a while (or until the
// starter cancels the loop), and an exit animation once, each played by a PlayAnim sub-behaviour
// with an optional bark of its own. A part without its animation is skipped.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"
#include "UnString.h"

class UGloamAIBehaviorPlayAnim;
class UGloamBarkRequestBase;
class UGloamCustomAction;

class UGloamAIBehaviorInLoopOut : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorInLoopOut, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_In = 0, STATE_Loop = 1, STATE_Out = 2, STATE_Done = 3 };

  // Seconds left in the loop part; 0 or less skips or ends it.
  FLOAT mLoopDuration = 0.f;
  UGloamCustomAction* mInAnimation = nullptr;
  UGloamCustomAction* mLoopAnimation = nullptr;
  UGloamCustomAction* mOutAnimation = nullptr;
  UGloamBarkRequestBase* mInBark = nullptr;
  // Played with the loop only when the behaviour was given no bark of its own.
  UGloamBarkRequestBase* mLoopBark = nullptr;
  UGloamBarkRequestBase* mOutBark = nullptr;
  // Handed to every part's PlayAnim.
  FString mAnimName;
  // Every part's PlayAnim claims the stimuli while it runs.
  BITFIELD mClaimStimuli : 1 = 0;

  // Ends the loop part at the next update.
  SCRIPT_NATIVE(void, CancelLoop, ())

  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

private:
  enum class EPartLoop { Off, On, Untouched };
  // Starts a part's PlayAnim; with _bMoveBarkListener the bark's listener becomes the PlayAnim,
  // so the bark goes with it when it ends before the bark was queued. FALSE when nothing started.
  UBOOL StartPart(UGloamCustomAction* _Animation, UGloamBarkRequestBase* _Bark, EPartLoop _Loop,
                  UBOOL _bMoveBarkListener);
};
