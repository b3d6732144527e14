// The behaviour that plays an NPC's reaction to a disturbance or stimulus (a reaction request or a
// directional reaction animation) after the AI manager's delay for the disturbance's kind, barks,
// and once done carries the reaction disturbance over into the knowledge of the NPC's container.
#pragma once

#include "GloamAIBehavior.h"

class UGAIK_Disturbance;
class UGloamAIEventStimulus;
class UGloamPawnARAnimActionRequest;
class UGloamPawnARReact;

class UGloamAIBehaviorReactToStimulus : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorReactToStimulus, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  enum : BYTE { REACTSTATE_None = 0, REACTSTATE_Delay = 1, REACTSTATE_Reacting = 2 };
  // The stimulus type the behaviour builder hands over; with it nothing is played.
  static constexpr BYTE HandedStimulusType = 50;

  BYTE mReactState = REACTSTATE_None;
  // What the reaction is about (optional).
  UGAIK_Disturbance* mDisturbanceKnowledge = nullptr;
  UGloamAIEventStimulus* mStimulus = nullptr;
  UBOOL HoldsStimulus(const UGloamAIEventStimulus* _Stimulus) const override { return _Stimulus && mStimulus == _Stimulus; }
  // Reaction kind 1 plays the react request, the other kinds the animation request.
  UGloamPawnARReact* mReactRequest = nullptr;
  UGloamPawnARAnimActionRequest* mAnimRequest = nullptr;
  // Seconds left before the reaction.
  FLOAT mReactionDelay = 0.f;

  UBOOL Update(FLOAT _DeltaTime) override;
  INT HandleStimulusEvent(UGloamAIEventStimulus* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;

  void OnRequestedActionEnded(UObject* _Request) override { OnReactionRequestGone(_Request); }
  void OnRequestedActionCancelled(UObject* _Request) override { OnReactionRequestGone(_Request); }

private:
  void OnReactionRequestGone(UObject* _Request);
  // Once: queues the reaction and its bark; only marks the reaction started with a handed stimulus.
  void React();
  // The reaction disturbance into the entry of the NPC's container.
  void CarryOverReactionDisturbance();
};
