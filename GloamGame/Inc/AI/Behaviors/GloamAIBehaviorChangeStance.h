// The behaviour that switches an NPC to a stance through its animation component's stance
// request, optionally after a short delay; NPCs that take stance 3 together are staggered so they
// do not all move at once.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class UGloamPawnARAnimActionRequest;

class UGloamAIBehaviorChangeStance : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorChangeStance, UGloamAIBehaviorFSM, CLASS_Config, GloamGame)

public:
  enum : INT { STANCESTATE_Delay = 0, STANCESTATE_Request = 1, STANCESTATE_Waiting = 2, STANCESTATE_Leaving = 3, STANCESTATE_Done = 4 };
  enum : DWORD { STANCEFLAG_Prop0Out = 1u << 0, STANCEFLAG_Prop1Out = 1u << 1, STANCEFLAG_Raising = 1u << 2 };
  // The stance whose takers are staggered.
  static constexpr BYTE StaggeredStance = 3;

  // An EStance value.
  BYTE mTargetStance = 0;
  DWORD mStanceFlags = 0;
  // Seconds before the request; 0 or less: none.
  FLOAT mStanceDelay = 0.f;
  UGloamPawnARAnimActionRequest* mStanceRequest = nullptr;

  // The world time at which an NPC last took the staggered stance without delay.
  static FLOAT GLastUndelayedStanceTime;

  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  UBOOL AllowsReplan() override { return FALSE; }
  // Speaks the NPC's barks of kinds 3, 6 and 9 asked for by the AI while it changes stance.
  UBOOL TryHandleBark(const FGloamBarkParams& _Params) override;

  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

  void OnRequestedActionEnded(UObject* _Request) override { OnStanceRequestGone(_Request); }
  void OnRequestedActionCancelled(UObject* _Request) override { OnStanceRequestGone(_Request); }
  void OnRequestedActionWillNotPlay(UObject* _Request) override { OnStanceRequestGone(_Request); }

private:
  void OnStanceRequestGone(UObject* _Request);
  // Queues the stance request; FALSE (nothing queued) without a live pawn and animation component.
  UBOOL QueueStanceRequest();
  void TurnTowardDisturbance(FLOAT _DeltaTime);
};
