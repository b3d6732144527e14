#include "GloamNPCLite.h"

#include "GloamAIEventStimulus.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(AGloamNPCLite) {
  PROPERTY_BOOL(mbAlive);
  PROPERTY(mHearingRange, CPF_Edit);
  PROPERTY(mPendingStimuli, CPF_Transient);
}

FLOAT AGloamNPCLite::GetNoiseLoudness(BYTE /*_Kind*/, FLOAT _DistanceMetres) const {
  if (mHearingRange <= 0.f) return 0.f;
  return Clamp(1.f - _DistanceMetres / mHearingRange, 0.f, 1.f);
}

void AGloamNPCLite::SendStimulusEvent(UGloamAIEventStimulus* _Stimulus) {
  if (_Stimulus) mPendingStimuli.AddItem(_Stimulus);
}
