/*
 * Plays a sound event for its owning actor, follows whether it is still sounding, and announces it
 * as a noise to the sound manager. Play posts the event with a callback cookie, and the engine's
 * end-of-event callback clears bPlaying again. Tick starts automatic sounds after their delay,
 * retries emitter settings that found no emitter, and stops or restarts the sound as the listener
 * crosses its radius. The playing flags are shared with the callback, so Play, Stop and the
 * callback change them under the audio lock. In the editor the component also keeps readable names
 * of its events.
 */
#include "GloamAudioComponent.h"

#include "AkSoundAssets.h"
#include "AkSoundEngine.h"
#include "GloamAudioDevice.h"
#include "GloamSmartObject.h"
#include "GloamSoundEmitter.h"
#include "GloamSoundManager.h"
#include "UnAkAudioDevice.h"
#include "UnAkComponent.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnSync.h"

#include <cfloat>

IMPLEMENT_CLASS(UGloamAudioComponent) {
  PROPERTY(PlayEvent, CPF_Edit);
  PROPERTY(PlayEventName, CPF_Edit);
  PROPERTY(StopEvent, CPF_Edit);
  PROPERTY(StopEventName, CPF_Edit);
  PROPERTY_BOOL(bAutoPlay, CPF_Edit);
  PROPERTY_BOOL(bSettingsReset, CPF_Transient);
  PROPERTY_BOOL(bIgnorePlayWhilePlaying, CPF_Edit);
  PROPERTY_BOOL(bAutoPlayed, CPF_Transient);
  PROPERTY_BOOL(bPlaying, CPF_Transient);
  PROPERTY_BOOL(bHasOverrideAISource, CPF_Transient);
  PROPERTY_BOOL(bEmitterSettingsPending, CPF_Transient);
  PROPERTY_BOOL(bAwaitingEndOfEvent, CPF_Transient);
  PROPERTY_BOOL(bNoiseAtEmitter, CPF_Edit);
  PROPERTY_BOOL(bEmitterDiscardPaths, CPF_Edit);
  PROPERTY_BOOL(bEmitterNeverOccluded, CPF_Edit);
  PROPERTY_BOOL(bSplineOption, CPF_Edit);
  PROPERTY(AutoPlayDelay, CPF_Edit);
  PROPERTY(AISoundSettings, CPF_Edit);
  PROPERTY(AttenuationScale, CPF_Edit);
  PROPERTY(EmitterId, CPF_Edit);
  PROPERTY(StopFadeTime, CPF_Edit);
  PROPERTY(DistanceMode, CPF_Edit);
  PROPERTY(CustomRadius, CPF_Edit);
  PROPERTY(NoiseLocation, CPF_Edit);
  PROPERTY(OverrideAISource, CPF_Transient);
  PROPERTY(LastDistanceSquared, CPF_Transient);
  PROPERTY(AttenuationMultiplier, CPF_Transient);
  PROPERTY(Elapsed, CPF_Transient);
  NATIVE(Play);
  NATIVE(Stop);
  NATIVE(HardStop);
  NATIVE(SetOverrideAISource);
}

namespace {

// Emitter flags the two option bits copy into.
constexpr DWORD EMITTER_DiscardPathsBit = UAkComponent::AKCOMP_DiscardPaths;
constexpr DWORD EMITTER_NeverOccludedBit = UAkComponent::AKCOMP_NeverOccluded;
// Without an event to ask, the distance modes of the event's radius use this one.
constexpr FLOAT DefaultDistanceRadius = 2000.f;
// Marks a stored name whose event reference is gone, while keeping the old name readable behind
// it.
const TCHAR* const BadRefPrefix = TEXT("**BadRef**");

void SoundEngineCallback(AkCallbackType _Type, AkCallbackInfo* _Info) {
  UGloamAudioComponent::OnSoundEngineCallback(_Type, _Info);
}

// Through the game's post, so that an event of known length ends when it has played.
AkPlayingID PostWithEndCallback(UGloamAudioComponent& _Component, UAkAudioDevice& /*_Device*/, AActor* _Owner) {
  return UGloamAudioDevice::PostSoundEvent(_Owner, _Component.PlayEvent, _Component.EmitterId, AK_EndOfEvent,
                                           &SoundEngineCallback,
                                           static_cast<IGloamAudioCallbackCookie*>(&_Component.mCookie));
}

// Stops just the play event on this emitter's game object; other events there go on. The fade is
// converted from seconds to milliseconds, so 0.25 becomes 250.
void StopPlayEventWithFade(const UGloamAudioComponent& _Component, UAkComponent* _Emitter) {
  if (!_Component.PlayEvent || !_Emitter || !IsAkSoundEngineInitialized()) return;
  AK::SoundEngine::ExecuteActionOnEvent(_Component.PlayEvent->GetEventID(), AK::SoundEngine::AkActionOnEventType_Stop,
                                        _Emitter->GetGameObjectID(), (AkTimeMs)(_Component.StopFadeTime * 1000.f),
                                        AkCurveInterpolation_Linear);
}

}  // namespace

// The cookie carries the way back from the engine callback to this component, so it must be set
// before anything is posted.
UGloamAudioComponent::UGloamAudioComponent() { mCookie.mComponent = this; }

void UGloamAudioComponent::Play() {
  UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice();
  if (!PlayEvent || !Device) return;
  if (bPlaying && bIgnorePlayWhilePlaying) return;
  {
    FScopeLock Guard(&GetAkAudioLock());
    // Both flags are set before the post, because the end callback clears bPlaying only if it
    // finds bAwaitingEndOfEvent set.
    bPlaying = 1;
    bAwaitingEndOfEvent = 1;
    PostWithEndCallback(*this, *Device, GetOwner());
    // Zero means the listener was last inside the radius. If it is in fact outside, the next
    // distance update sees a crossing and stops the sound.
    LastDistanceSquared = 0.f;
    ApplyEmitterSettings();
  }
  if (AISoundSettings && GetGloamSoundManager()) AnnounceNoise();
}

void UGloamAudioComponent::Stop() {
  FScopeLock Guard(&GetAkAudioLock());
  AActor* MyOwner = GetOwner();
  if (!bPlaying || !MyOwner) return;
  // A stop event replaces the fade, so StopFadeTime has no effect when one is set. The playing
  // flag is cleared on either route.
  if (StopEvent) {
    if (UAkAudioDevice* Device = UGloamAudioDevice::GetEngineAudioDevice()) {
      Device->PostEvent(MyOwner, StopEvent->GetEventID(), EmitterId);
    }
  } else {
    StopPlayEventWithFade(*this, FindEmitter(MyOwner));
  }
  bPlaying = 0;
}

// Silences everything on the emitter's game object at once, including events this component did
// not post, and leaves bPlaying untouched.
void UGloamAudioComponent::HardStop() {
  UAkComponent* Emitter = FindEmitter(GetOwner());
  if (Emitter && IsAkSoundEngineInitialized()) AK::SoundEngine::StopAll(Emitter->GetGameObjectID());
}

void UGloamAudioComponent::SetOverrideAISource(AActor* _Source) {
  // The flag is kept apart from the pointer because a null override is meaningful: the noise then
  // has no instigator, instead of falling back to the owner.
  bHasOverrideAISource = 1;
  OverrideAISource = _Source;
}

// A reset takes precedence over the source, which is then ignored. Without a reset, a null source
// changes nothing but bSettingsReset.
void UGloamAudioComponent::CopySoundSettings(const UGloamAudioComponent* _Source, UBOOL _bReset) {
  bSettingsReset = _bReset ? 1 : 0;
  if (_bReset) {
    PlayEvent = nullptr;
    StopEvent = nullptr;
    bAutoPlay = 0;
    bIgnorePlayWhilePlaying = 1;
  } else if (_Source) {
    PlayEvent = _Source->PlayEvent;
    StopEvent = _Source->StopEvent;
    bAutoPlay = _Source->bAutoPlay;
    bIgnorePlayWhilePlaying = _Source->bIgnorePlayWhilePlaying;
  }
}

void UGloamAudioComponent::SetEmitterDiscardPaths(UBOOL _bOn) {
  bEmitterDiscardPaths = _bOn ? 1 : 0;
  ApplyEmitterSettings();
}

void UGloamAudioComponent::SetEmitterNeverOccluded(UBOOL _bOn) {
  bEmitterNeverOccluded = _bOn ? 1 : 0;
  ApplyEmitterSettings();
}

void UGloamAudioComponent::SetSplineOption(UBOOL _bOn) {
  bSplineOption = _bOn ? 1 : 0;
  ApplyEmitterSettings();
}

// The placement is not remembered when there is no emitter yet, so call this once one exists. The
// flag makes AnnounceNoise read the fixed location too.
void UGloamAudioComponent::SetEmitterTransform(const FVector& _Position, const FRotator& _Orientation) {
  UAkComponent* Emitter = FindEmitter(GetOwner());
  if (!Emitter) return;
  Emitter->mFixedLocation = _Position;
  Emitter->mFixedRotation = _Orientation;
  Emitter->mComponentFlags |= UAkComponent::AKCOMP_FixedPlacement;
}

// Emitters are told apart by bone name, so components with different ids on one actor each find
// their own. One that is pending kill is passed over.
UAkComponent* UGloamAudioComponent::FindEmitter(AActor* _Owner) const {
  if (!_Owner) return nullptr;
  for (UActorComponent* Component : _Owner->Components) {
    UAkComponent* Emitter = Cast<UAkComponent>(Component);
    if (Emitter && Emitter->BoneName == EmitterId && !Emitter->IsPendingKill()) return Emitter;
  }
  return nullptr;
}

void UGloamAudioComponent::ApplyEmitterSettings() {
  UAkComponent* Emitter = FindEmitter(GetOwner());
  if (!Emitter) {
    // Tick tries again once an emitter with this id has appeared.
    bEmitterSettingsPending = 1;
    return;
  }
  Emitter->SetAttenuationScale(AttenuationScale * AttenuationMultiplier);
  // Both option bits are cleared first, so an option switched off really goes away, while other
  // flags such as the fixed placement survive.
  DWORD Flags = Emitter->mComponentFlags & ~(EMITTER_DiscardPathsBit | EMITTER_NeverOccludedBit);
  if (bEmitterDiscardPaths) Flags |= EMITTER_DiscardPathsBit;
  if (bEmitterNeverOccluded) Flags |= EMITTER_NeverOccludedBit;
  Emitter->mComponentFlags = Flags;
}

void UGloamAudioComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // Elapsed grows after this test, so a delay of 0 plays on the first tick. With a delay of 0.5
  // and ticks of 0.2 the test sees 0, 0.2, 0.4 and 0.6, and plays on the fourth. The attempt
  // counts even if Play declines.
  if (bAutoPlay && !bAutoPlayed && Elapsed >= AutoPlayDelay) {
    Play();
    bAutoPlayed = 1;
  }
  if (bEmitterSettingsPending && FindEmitter(GetOwner())) {
    ApplyEmitterSettings();
    bEmitterSettingsPending = 0;
  }
  Elapsed += _DeltaSeconds;
  if (bAutoPlay) DistanceUpdate();
}

// Returned squared, to compare with squared distances without a root. FLT_MAX stands for an event
// without a radius, which the listener cannot leave, and -1 turns the distance check off.
FLOAT UGloamAudioComponent::GetDistanceRadiusSquared() const {
  switch (DistanceMode) {
    case AUDIODIST_EventRadius:
      if (!PlayEvent) return DefaultDistanceRadius * DefaultDistanceRadius;
      return PlayEvent->mMaxAttenuationRadius > 0.f ? PlayEvent->mMaxAttenuationRadius * PlayEvent->mMaxAttenuationRadius
                                                     : FLT_MAX;
    case AUDIODIST_EventRadiusOnce: {
      const FLOAT Radius = PlayEvent ? PlayEvent->mMaxAttenuationRadius : DefaultDistanceRadius;
      return Radius * Radius;
    }
    case AUDIODIST_CustomRadius:
    case AUDIODIST_CustomRadiusOnce: return CustomRadius * CustomRadius;
    default: return -1.f;
  }
}

void UGloamAudioComponent::DistanceUpdate() {
  AActor* MyOwner = GetOwner();
  IGloamSoundEmitterBase* Emitter = MyOwner ? dynamic_cast<IGloamSoundEmitterBase*>(MyOwner) : nullptr;
  UGloamAudioDevice* Device = UGloamAudioDevice::GetGameAudioDevice();
  if (!Emitter || !Device) return;
  const FVector Listener = Device->mListenerLocation;
  const FLOAT DistanceSquared = (Emitter->GetSoundPosition(Listener) - Listener).SizeSquared();
  const FLOAT RadiusSquared = GetDistanceRadiusSquared();
  if (RadiusSquared >= 0.f) {
    // The two Once modes stop the sound on leaving the radius but do not start it again on return.
    const UBOOL bRestarts = DistanceMode == AUDIODIST_EventRadius || DistanceMode == AUDIODIST_CustomRadius;
    // Acts on the crossing, not on being inside. With a radius of 1000, going from 1100 to 900
    // means 1210000 to 810000 against 1000000, which restarts the sound; staying at 900 does
    // nothing. A distance equal to the radius counts as outside.
    if (bRestarts && bPlaying && PlayEvent && DistanceSquared < RadiusSquared && LastDistanceSquared >= RadiusSquared) {
      PostWithEndCallback(*this, *Device, MyOwner);
      ApplyEmitterSettings();
      bAwaitingEndOfEvent = 1;
    }
    if (bPlaying && DistanceSquared >= RadiusSquared && LastDistanceSquared < RadiusSquared) {
      // Silent, but still playing: the end of the stopped event must not count as its end.
      bAwaitingEndOfEvent = 0;
      UAkComponent* Sound = FindEmitter(MyOwner);
      StopPlayEventWithFade(*this, Sound);
      // The emitter is detached after its sound was told to stop. bPlaying stays set, which is
      // what allows a restart on coming back.
      if (Sound) MyOwner->DetachComponent(Sound);
    }
  }
  LastDistanceSquared = DistanceSquared;
}

void UGloamAudioComponent::OnSoundEngineCallback(DWORD _Type, AkCallbackInfo* _Info) {
  if (_Type != AK_EndOfEvent || !_Info || !_Info->pCookie) return;
  // The cookie must be cast back to the very interface type it was posted as, since it travels
  // through an untyped pointer.
  UGloamAudioComponent* Component = static_cast<IGloamAudioCallbackCookie*>(_Info->pCookie)->GetAudioComponent();
  if (!Component) return;
  FScopeLock Guard(&GetAkAudioLock());
  if (Component->bAwaitingEndOfEvent) Component->bPlaying = 0;
}

void UGloamAudioComponent::Detach() {
  // A detach that is followed by a reattach lets the sound and its callback live on. A final one
  // cancels the callback, so the engine does not call back with a cookie whose component is gone.
  if (!IsDetachingToReattach()) {
    if (bPlaying) HardStop();
    AK::SoundEngine::CancelEventCallbackCookie(static_cast<IGloamAudioCallbackCookie*>(&mCookie));
  }
  Super::Detach();
}

void UGloamAudioComponent::AnnounceNoise() {
  UGloamSoundManager* Sounds = GetGloamSoundManager();
  if (!Sounds || !AISoundSettings) return;
  AActor* MyOwner = GetOwner();
  SoundEventRecord Noise;
  Noise.mFlags = AISoundSettings->mFlags & 1u;
  Noise.mRadius = AISoundSettings->mRadius;
  // Just the low byte is passed on: 300 becomes 44.
  Noise.mExtraValue = AISoundSettings->mExtraValue & 0xFF;
  AActor* Instigator = bHasOverrideAISource ? OverrideAISource : MyOwner;
  const FVector Unset(SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent, SOUNDEVENT_UnsetComponent);
  // The location is chosen in order: the owner's when there is no instigator, then a nonzero
  // NoiseLocation, then the emitter, then the instigator's own. An override source rules out the
  // emitter, since the noise should come from that source.
  if (!Instigator) {
    Noise.mLocation = MyOwner ? MyOwner->Location : FVector();
  } else if (!NoiseLocation.IsZero()) {
    Noise.mLocation = NoiseLocation;
  } else if (bNoiseAtEmitter && !bHasOverrideAISource) {
    // The unset mark lets a missing emitter or placement be told from a real position at the
    // origin.
    Noise.mLocation = Unset;
    if (UAkComponent* Emitter = FindEmitter(MyOwner)) {
      FRotator Rotation;
      if (Emitter->mComponentFlags & UAkComponent::AKCOMP_FixedPlacement) {
        Noise.mLocation = Emitter->mFixedLocation;
      } else if (!Emitter->GetPlacement(Noise.mLocation, Rotation)) {
        Noise.mLocation = Unset;
      }
    }
  } else {
    Noise.mLocation = Instigator->Location;
  }
  Noise.mInstigator = Instigator;
  const AGloamSmartObject* SmartObject = Cast<AGloamSmartObject>(MyOwner);
  Noise.mIndex = SmartObject ? SmartObject->mSoundIndex : -1;
  Noise.mTag = NoiseTag;
  Sounds->BroadcastSoundEvent(Noise);
}

void UGloamAudioComponent::PostLoad() {
  Super::PostLoad();
  SyncEventNames();
}

void UGloamAudioComponent::PostEditChangeProperty(FPropertyChangedEvent& _Event) {
  Super::PostEditChangeProperty(_Event);
  const FName Changed = _Event.Property ? _Event.Property->GetFName() : NAME_None;
  if (Changed == FName(TEXT("PlayEvent")) || Changed == FName(TEXT("StopEvent"))) SyncEventNames();
}

void UGloamAudioComponent::SyncEventNames() {
  // Names are maintained in the editor alone, and not on templates.
  if (!GIsEditor || IsTemplate()) return;
  UBOOL bChanged = FALSE;
  // Each name is handled by the same rules. A present event overwrites a differing name; a lost
  // one turns Door into **BadRef**Door, and the prefix test keeps a later run from adding it
  // twice. An unchanged name returns early, so the package is not marked dirty for nothing.
  auto Sync = [&](UAkEvent* _Event, FString& _Name) {
    if (_Event) {
      const FString Name = _Event->GetName();
      if (Name == _Name) return;
      _Name = Name;
    } else {
      if (_Name.IsEmpty() || _Name.StartsWith(BadRefPrefix)) return;
      _Name = FString(BadRefPrefix) + _Name;
    }
    MarkPackageDirty();
    bChanged = TRUE;
  };
  Sync(PlayEvent, PlayEventName);
  Sync(StopEvent, StopEventName);
  if (!bChanged) return;
  // Told once after both names are settled, and only if one of them changed.
  if (auto* Placed = Cast<AGloamSoundEmitter>(GetOwner())) Placed->PostEditChangeComponent(this);
}
