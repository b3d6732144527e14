// Level scripting: makes its NPCs ("Target") perceive the hero for a moment. It waits, as every
// latent AI action does, until the AI of each of them has started; then it sends each a stimulus
// from the hero, once, and holds the hero's stimulus flag while a level's listening smart object
// takes the news.
#pragma once

#include "GloamSeqAct_AILatent.h"

class AGloamPawn_Hero;

class UGloamSeqAct_SendStimulus : public UGloamSeqAct_AILatent {
  DECLARE_CLASS(UGloamSeqAct_SendStimulus, UGloamSeqAct_AILatent, 0, GloamGame)

public:
  enum : BYTE { StimulusKind = 53 };
  // How long the hero's flag is held, and what is left of it: one for the whole process.
  static constexpr FLOAT FlagHoldTime = 0.2f;
  static FLOAT StimulusTimer;

  UBOOL UpdateOp(FLOAT _DeltaTime) override;
  void DeActivated() override;

protected:
  void SendStimuli(AGloamPawn_Hero* _Hero);
  // The level's smart object that hears the hero's stimulus: TRUE when it took the event.
  UBOOL NotifyListeningSmartObject(AGloamPawn_Hero* _Hero);
};

// Sets the world information's reflection values: bit 0 of mFlags the first, bit 1 the second.
class UGloamSeqAct_SetReflectionIntensity : public USequenceAction {
  DECLARE_CLASS(UGloamSeqAct_SetReflectionIntensity, USequenceAction, 0, GloamGame)

public:
  BITFIELD bSetIntensity : 1 = 0;
  BITFIELD bSetSecondIntensity : 1 = 0;
  FLOAT mIntensity = 0.f;
  FLOAT mSecondIntensity = 0.f;

  void Activated() override;
};
