// Has an NPC look toward where another NPC went missing: its focus goes to the reporting event's
// location; what follows is decided by the script side once the focus reaches or loses it.
#pragma once

#include "GloamAIBehavior.h"
#include "UnScript.h"

class UGloamAIEventStimulus;
class UGloamPawn_NPCFocusListener;

class UGloamAIBehaviorLookForMissingNPC : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorLookForMissingNPC, UGloamAIBehavior, 0, GloamGame)

public:
  // Null once forwarded.
  UGloamAIEventStimulus* mMissingNPCEvent = nullptr;
  UBOOL HoldsStimulus(const UGloamAIEventStimulus* _Stimulus) const override {
    return _Stimulus && mMissingNPCEvent == _Stimulus;
  }
  UGloamPawn_NPCFocusListener* mFocusListener = nullptr;

  void Start() override;
  void End() override;

  // Hands the event to the NPC as a stimulus, once.
  virtual void ForwardMissingNPCEvent();
  SCRIPT_NATIVE(void, OnFocusReached, (UObject * _FocusControl))
  SCRIPT_NATIVE(void, OnFocusRemoved, (UObject * _FocusControl))
};
