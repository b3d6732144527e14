// The NPC's reaction to a trick the hero plays on it: one animation from its override table and,
// for a deadly trick, its death right after.
#pragma once

#include "Behaviors/GloamAIBehaviorOverride.h"

class UGloamAIBehaviorPlayAnim;

class UGloamAIBehaviorTrickyGloamOverride : public UGloamAIBehaviorOverride {
  DECLARE_CLASS(UGloamAIBehaviorTrickyGloamOverride, UGloamAIBehaviorOverride, CLASS_Config, GloamGame)

public:
  enum : INT { STATE_Trick = 0, STATE_Finish = 1 };
  // Bit of TrickFlags: the NPC is dying from the start and killed at the end.
  enum : DWORD { TRICK_Kills = 1u << 0 };
  // The channel that hears an NPC killed by a trick.
  static constexpr INT TrickKillChannel = 0x02030008;

  DWORD TrickFlags = 0;
  // Index in the NPC's override animation table; the builder copies it from the event.
  BYTE TrickAnimation = 0;
  UGloamAIBehaviorPlayAnim* AnimBehavior = nullptr;

  INT HandleOverrideEvent(UGloamAIEventOverride* _Event) override;
  void Start() override;
  void Complete(INT _Result) override;
  void End() override;
  UBOOL UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) override;
  void OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) override;

protected:
  void StartTrick();
  void FinishTrick();
};
