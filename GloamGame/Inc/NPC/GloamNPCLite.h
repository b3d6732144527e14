// A light non-player actor (a critter, a crowd figure): no pawn, but it hears and reacts.
#pragma once

#include "GloamPawn_NPC.h"
#include "GloamSeqAct_AILatent.h"
#include "UnActor.h"

class UBroadcastPublisher;
class AWaypointNPCSpawnerBase;
class UGloamAIEventStimulus;

class AGloamNPCLite : public AActor, public IGloamAIInitializedActorInterface {
  DECLARE_CLASS(AGloamNPCLite, AActor, 0, GloamGame)

public:
  BITFIELD mbAlive : 1 = 1;
  enum : DWORD {
    // Out of play: it takes no state any more, and is no target.
    NPCLITEFLAG_Dead = 1u << 2,
    NPCLITEFLAG_Untargetable = NPCLITEFLAG_Dead,
    // Set as it is sent into the killed state.
    NPCLITEFLAG_Killed = 0x100,
  };
  DWORD mStateFlags = 0;
  // The state of its state machine last asked for.
  enum : INT { NPCLITESTATE_Killed = 8 };
  INT mState = 0;
  // Where its game statistics go (made with it); active while someone listens.
  UBroadcastPublisher* mStatePublisher = nullptr;
  // Set by the spawner that records it (AddSpawnedNPCLite).
  AWaypointNPCSpawnerBase* mSpawner = nullptr;

  void PostInitProperties() override;
  // Into the state, unless it is dead.
  virtual void ChangeState(INT _State);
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

  // -- As an actor whose AI starts after it begins play -------------------------------------------
  TArray<TScriptInterface<IGloamNPCInitializationListenerInterface>> mInitListeners;
  void RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) override;
  void CallInitListeners() override;
  // It waits in the initialisation pass; the first frame it is ready, its listeners hear it.
  void PostBeginPlay() override;
  UBOOL IsReadyForInitialization() override;
};
