// The reaction of an NPC busy in a smart object (occupying a post or sleeping): the smart object
// plays the reaction as a sub-action; the behaviour waits for it and then, by the reaction kind,
// leaves the NPC in the smart object or takes it out.
#pragma once

#include "GloamAIBehavior.h"
#include "UnScript.h"

class AGloamPawn_NPC;
class AGloamSmartObject;
class UGAIK_Disturbance;
class UGloamPawn_NPCSOSubActionListener;

class UGloamAIBehaviorReactFromSO : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorReactFromSO, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  enum : DWORD { REACTSOFLAG_Done = 1u << 0 };
  // The reaction kinds that take the NPC out of its smart object at the end.
  static UBOOL ReleasesNPC(BYTE _Kind) { return _Kind == 0 || _Kind == 4 || _Kind == 9; }

  // The smart object the NPC is using, taken at Start.
  AGloamSmartObject* mSmartObject = nullptr;
  // 1 once the reaction is under way.
  BYTE mbInteractionStarted = 0;
  BYTE mReactionKind = 0;
  UGAIK_Disturbance* mKnowledge = nullptr;
  DWORD mFlags = 0;
  // Made once per behaviour object.
  UGloamPawn_NPCSOSubActionListener* mSubActionListener = nullptr;

  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  // The smart object's sub-action ended; only a successful end counts.
  SCRIPT_NATIVE(void, OnSOSubActionDone, (AGloamPawn_NPC * _NPC, UBOOL _bSucceeded))

private:
  void PrepareReaction();
  // The reaction knowledge under the mindset's key, then the NPC out of its smart object when the
  // kind asks for it.
  void FinishReaction(AGloamPawn_NPC* _Pawn);
};
