#include "GloamNPCLite.h"

#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIEventStimulus.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(AGloamNPCLite) {
  IMPLEMENTS(IGloamAIInitializedActorInterface);
  PROPERTY_BOOL(mbAlive);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mStatePublisher, CPF_Transient);
  PROPERTY(mSpawner, CPF_Transient);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
  PROPERTY_BOOL(mbCueRequestRunning, CPF_Transient);
  PROPERTY(mCueRequest, CPF_Transient);
  PROPERTY(mCueRequestObject, CPF_Transient);
  PROPERTY(mInitListeners, CPF_Transient);
}

void AGloamNPCLite::PlayAudioCue(const FGloamNPCAudioCue& _Cue, UObject* _CueObject) {
  if (mbCueRequestRunning || _Cue.mCueIndex < 0 || !_Cue.mSound) return;
  mCueRequest = _Cue;
  mCueRequestObject = _CueObject;
  mbCueRequestRunning = 1;
}

FLOAT AGloamNPCLite::GetNoiseLoudness(BYTE /*_Kind*/, FLOAT _DistanceMetres) const {
  if (mHearingRange <= 0.f) return 0.f;
  return Clamp(1.f - _DistanceMetres / mHearingRange, 0.f, 1.f);
}

void AGloamNPCLite::SendStimulusEvent(UGloamAIEventStimulus* _Stimulus) {
  if (_Stimulus) mPendingStimuli.AddItem(_Stimulus);
}

void AGloamNPCLite::PostInitProperties() {
  Super::PostInitProperties();
  if (HasAnyFlags(RF_ClassDefaultObject) || mStatePublisher) return;
  // On the NPCs' news, as the full NPCs' publisher: a subscription to it enables it.
  mStatePublisher = ConstructObject<UBroadcastPublisher>(this);
  mStatePublisher->SetChannel(BROADCAST_NPCNews);
}

void AGloamNPCLite::ChangeState(INT _State) {
  if (mStateFlags & NPCLITEFLAG_Dead) return;
  if (_State == NPCLITESTATE_Killed) mStateFlags |= NPCLITEFLAG_Killed;
  mState = _State;
  NotifyNPCLiteStateChanged(this, _State);
}

void AGloamNPCLite::RegisterInitListener(const TScriptInterface<IGloamNPCInitializationListenerInterface>& _Listener) {
  if (_Listener.GetObject()) mInitListeners.AddItem(_Listener);
}

void AGloamNPCLite::CallInitListeners() { CallInitListenerList(mInitListeners, this); }

void AGloamNPCLite::PostBeginPlay() {
  Super::PostBeginPlay();
  AController::AddPendingInitialization(this);
}

UBOOL AGloamNPCLite::IsReadyForInitialization() {
  if (!Super::IsReadyForInitialization()) return FALSE;
  CallInitListeners();
  return TRUE;
}
