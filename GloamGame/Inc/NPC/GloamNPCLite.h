// A light non-player actor (a critter, a crowd figure): no pawn, but it hears and reacts.
#pragma once

#include "GloamPawn_NPC.h"
#include "UnActor.h"

class UGloamAIEventStimulus;

class AGloamNPCLite : public AActor {
  DECLARE_CLASS(AGloamNPCLite, AActor, 0, GloamGame)

public:
  BITFIELD mbAlive : 1 = 1;
  enum : DWORD { NPCLITEFLAG_Untargetable = 1u << 2 };
  DWORD mStateFlags = 0;
  // Metres at which a noise fades to nothing.
  FLOAT mHearingRange = 15.f;
  // The stimuli handed to it that its reaction has not taken yet, oldest first.
  TArray<UGloamAIEventStimulus*> mPendingStimuli;

  virtual UBOOL IsAliveNPCLite() const { return mbAlive && !IsPendingKill(); }
  // How loud a noise of the kind sounds at the distance (metres): 1 at the source, 0 at the range.
  virtual FLOAT GetNoiseLoudness(BYTE _Kind, FLOAT _DistanceMetres) const;
  virtual void SendStimulusEvent(UGloamAIEventStimulus* _Stimulus);

  // The cue request it plays (one at a time) and the object it was raised with.
  BITFIELD mbCueRequestRunning : 1 = 0;
  FGloamNPCAudioCue mCueRequest;
  UObject* mCueRequestObject = nullptr;
  // Starts a cue request from a copy of the cue, unless one runs, the cue has no valid index or
  // it is empty.
  void PlayAudioCue(const FGloamNPCAudioCue& _Cue, UObject* _CueObject);

  // A foot, hand or landing contact of its animation (the foot-on-floor types); the last one.
  NOT_REFLECTED BYTE mLastFootOnFloorType = 0;
  virtual void PlayFootOnFloor(BYTE _Type) { mLastFootOnFloorType = _Type; }
};
