// An NPC taking part in an alert rather than clearing the area itself: it stays where it is, alert,
// looking about, until its decision time is over. The area-clearing behaviour starts it.
#pragma once

#include "Behaviors/GloamAIBehaviorFSM.h"

class UGloamAIBehaviorInvolvedAlert : public UGloamAIBehaviorFSM {
  DECLARE_CLASS(UGloamAIBehaviorInvolvedAlert, UGloamAIBehaviorFSM, 0, GloamGame)

public:
  enum : INT {
    INVOLVEDALERT_Reset = 0,
    INVOLVEDALERT_Decide = 1,
    INVOLVEDALERT_LookAround = 3,
    INVOLVEDALERT_Ending = 6,
    INVOLVEDALERT_Completed = 7,
    INVOLVEDALERT_EndRequest = 8,
  };
  // How long one look about lasts.
  static constexpr FLOAT LookAroundTime = 3.f;

  // Counts down on every machine call; once it has run out a decision ends the behaviour.
  FLOAT mDecisionTimer = 0.f;
  // What the timer starts from.
  FLOAT mDecisionDuration = 10.f;
  FLOAT mLookAroundTimer = 0.f;

  void Start() override;
  void Complete(INT _Result) override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;

private:
  void GoTo(INT _State) { ChangeState(_State, TRUE); }
  void Decide();
};
