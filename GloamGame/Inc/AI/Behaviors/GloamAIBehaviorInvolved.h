// An NPC taking part in a disturbance another NPC handles: it keeps its head on the most relevant
// actor (an investigator, the disturbance's actor or the hero), may first play the pawn's involved
// animation turned toward the disturbance, answers the situation's barks, and may react toward
// the hero with a directional animation.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class AActor;
class UGloamAIBehaviorPlayAnim;
class UGloamAIDisturbance;
class UGloamPawnARAnimActionRequest;

class UGloamAIBehaviorInvolved : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorInvolved, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT {
    INVOLVED_Start = 0,
    INVOLVED_Focus = 1,
    INVOLVED_Animation = 2,
    INVOLVED_Reaction = 3,
    INVOLVED_Completing = 4,
    INVOLVED_Done = 5,
    INVOLVED_Pass = 6,
  };
  // Bits of mInvolvedFlags.
  enum : DWORD { INVOLVEDFLAG_AnimationFirst = 1u << 0 };

  UGloamAIBehaviorPlayAnim* mPlayAnimBehavior = nullptr;
  // The preferred focus target while calm, suspicious or alert; set by script or the defaults.
  AActor* mFocusActor = nullptr;
  UGloamPawnARAnimActionRequest* mAnimRequest = nullptr;
  DWORD mInvolvedFlags = 0;
  // The container the NPC was in at the start (1 calm, 2 suspicious, 4 alert, 5 chase).
  BYTE mContainerID = 0;
  UGloamAIDisturbance* mDisturbance = nullptr;

  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  void Abort() override;
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;
  void OnRequestedActionEnded(UObject* _Request) override;

  // The actor the head should follow now; none when nobody fits.
  AActor* ChooseFocusTarget() const;

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  void FocusOn(AActor* _Target);
  void ResetFocusChannels();
  void StopPlayAnim();
  UBOOL EnterAnimation();
  void EnterReaction();
};
