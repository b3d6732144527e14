#include "GloamFXEvent.h"

#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamFXDecal) {
  PROPERTY(mDirection);
  PROPERTY(mIntensity);
  PROPERTY(mName);
  PROPERTY(mMaterial);
  PROPERTY(mValues);
  PROPERTY(mDecalInt);
  PROPERTY_BOOL(mbFlag);
}

IMPLEMENT_CLASS(UGloamFXAudioEvent) {
  PROPERTY(mValue);
  PROPERTY(mSounds);
}

IMPLEMENT_CLASS(AGloamFXEvent) {
  PROPERTY(mTemplate);
  PROPERTY_BOOL(mbStarted, CPF_Transient);
  PROPERTY(mInstigatorClass, CPF_Transient);
  PROPERTY(mDecal, CPF_Transient);
  PROPERTY(mAudio, CPF_Transient);
}

UGloamFXDecal* AGloamFXEvent::GetDecal() {
  if (!mDecal) mDecal = ConstructObject<UGloamFXDecal>(this);
  return mDecal;
}

UGloamFXAudioEvent* AGloamFXEvent::GetAudio() {
  if (!mAudio) mAudio = ConstructObject<UGloamFXAudioEvent>(this);
  return mAudio;
}

void AGloamFXEvent::Start() { mbStarted = 1; }

AGloamFXEvent* AGloamFXEvent::SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                           const FRotator& _Rotation, AActor* _Owner) {
  if (!_World || !_Template) return nullptr;
  AGloamFXEvent* Event = _World->SpawnActor<AGloamFXEvent>(_Location, _Rotation, NAME_None, _Owner, TRUE);
  if (Event) Event->mTemplate = _Template;
  return Event;
}
