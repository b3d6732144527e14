#include "AkSoundAssets.h"

#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UAkBaseSoundObject) {}

IMPLEMENT_CLASS(UAkEvent) {
  PROPERTY_INT(mEventFlags);
  PROPERTY(mEventName);
}

FString UAkEvent::GetEventName() const { return mEventName.IsEmpty() ? GetName() : mEventName; }

AkUniqueID UAkEvent::GetEventID() const { return AK::SoundEngine::GetIDFromString(*GetEventName()); }
