// A light non-player actor (a critter, a crowd figure): no pawn, but it hears and reacts.
#pragma once

#include "UnActor.h"

class UGloamAIEventStimulus;

class AGloamNPCLite : public AActor {
  DECLARE_CLASS(AGloamNPCLite, AActor, 0, GloamGame)

public:
  BITFIELD mbAlive : 1 = 1;
  // Metres at which a noise fades to nothing.
  FLOAT mHearingRange = 15.f;
  // The stimuli handed to it that its reaction has not taken yet, oldest first.
  TArray<UGloamAIEventStimulus*> mPendingStimuli;

  virtual UBOOL IsAliveNPCLite() const { return mbAlive && !IsPendingKill(); }
  // How loud a noise of the kind sounds at the distance (metres): 1 at the source, 0 at the range.
  virtual FLOAT GetNoiseLoudness(BYTE _Kind, FLOAT _DistanceMetres) const;
  virtual void SendStimulusEvent(UGloamAIEventStimulus* _Stimulus);
};
