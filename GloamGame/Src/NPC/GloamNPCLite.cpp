#include "GloamNPCLite.h"

#include "GloamAIEventStimulus.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamNPCLite) {
  PROPERTY_BOOL(mbAlive);
  PROPERTY_INT(mStateFlags, CPF_Transient);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
  PROPERTY_BOOL(mbCueRequestRunning, CPF_Transient);
  PROPERTY(mCueRequest, CPF_Transient);
  PROPERTY(mCueRequestObject, CPF_Transient);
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
