// The behaviour that makes an NPC play one of its animations (a custom action of its animation
// table) and ends when the animation has: started on its own, or as the sub-behaviour of an
// override.
#pragma once

#include "GloamAIBehavior.h"
#include "UnString.h"
#include "UnVector.h"

class UGloamCustomAction;

class UGloamAIBehaviorPlayAnim : public UGloamAIBehavior {
  DECLARE_CLASS(UGloamAIBehaviorPlayAnim, UGloamAIBehavior, CLASS_Config, GloamGame)

public:
  // Play states: not started, ready to play, playing, done.
  enum : BYTE { PLAYSTATE_None = 0, PLAYSTATE_Ready = 2, PLAYSTATE_Playing = 4, PLAYSTATE_Done = 5 };

  // The animation to play; without one the behaviour completes at its first update.
  UGloamCustomAction* mAnimation = nullptr;
  // Handed to the animation's request.
  FString mAnimName;
  FVector mHipsFocusParams;
  // Bit 1: claims every stimulus while it runs. Bit 3: the hips focus is used. Bit 5: looped.
  DWORD mPlayFlags = 0;
  BYTE mPlayState = PLAYSTATE_None;

  SCRIPT_NATIVE(void, SetLoop, (UBOOL _bLoop))

  void Start() override;
  // Plays the animation on the NPC and completes once it is no longer the NPC's current action
  // (or could not be played).
  UBOOL Update(FLOAT _DeltaTime) override;
  // Stops the animation while it plays.
  void Complete(INT _Result) override;
};
