/*
 * Lets the editor place sound emitters that play a chosen Ak event. AutoFillFields takes the event
 * out of the selection, CanCreateActor refuses while there is none, and CreateActor passes the
 * actor made by the base class to GiveEvent, which checks its class and gives it an event of its
 * own. Both factories share the helpers in the unnamed namespace; each keeps just its emitter
 * class, its menu name and mEvent.
 */
#include "GloamSoundEmitterFactories.h"

#include "AkSoundAssets.h"
#include "GloamAudioComponent.h"
#include "GloamSoundEmitter.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"

IMPLEMENT_CLASS(UActorFactorySoundEmitter) {
  CONFIG(Editor);
  PROPERTY(mEvent, CPF_Edit);
}

IMPLEMENT_CLASS(UActorFactorySplineSoundEmitter) {
  CONFIG(Editor);
  PROPERTY(mEvent, CPF_Edit);
}

namespace {

const TCHAR* const NoEventError = TEXT("Error_CouldNotCreateActor_NoEvent");

// The two factories differ only in the emitter class they place.
AGloamSoundEmitter* GiveEvent(AActor* _Actor, UClass* _EmitterClass, UAkEvent* _Event) {
  if (!_Actor) return nullptr;
  AGloamSoundEmitter* Emitter = Cast<AGloamSoundEmitter>(_Actor);
  // The cast alone would let a plain AGloamSoundEmitter through the spline factory, so the class
  // this factory places is tested as well.
  if (!Emitter || !_Actor->IsA(_EmitterClass)) {
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), *_Actor->GetClass()->GetName(), *_EmitterClass->GetName());
    return nullptr;
  }
  // Without an event or an audio component the emitter is still returned, but it gets no PlayEvent
  // and OnActorCreated is not broadcast from here.
  if (_Event && Emitter->mAudioComponent) {
    UObject* Outer = Emitter->GetOuter();
    if (!Outer) Outer = UObject::GetTransientPackage();
    // The emitter's own copy: editing or deleting the factory's event leaves the placed one alone.
    UAkEvent* Copy = ConstructObject<UAkEvent>(Outer, NAME_None, RF_Public);
    Emitter->mAudioComponent->PlayEvent = Copy;
    Copy->mEventName = _Event->GetEventName();
    // The components are updated after PlayEvent is set and before the broadcast, so that
    // listeners meet an emitter that already has its event.
    Emitter->ForceUpdateComponents(FALSE);
    UActorFactory::OnActorCreated.Broadcast(Emitter);
  }
  return Emitter;
}

UBOOL NeedsEvent(const UAkEvent* _Event, FString& _OutErrorMsg) {
  if (_Event) return TRUE;
  if (_OutErrorMsg != NoEventError) _OutErrorMsg = NoEventError;
  return FALSE;
}

// The first event in selection order wins. Null means that none was selected, which later makes
// CanCreateActor fail.
UAkEvent* FirstEvent(const TArray<UObject*>& _Selection) {
  for (UObject* Object : _Selection) {
    if (UAkEvent* Event = Cast<UAkEvent>(Object)) return Event;
  }
  return nullptr;
}

// With an event named Wind, "Add GloamSoundEmitter" becomes "Add GloamSoundEmitter: Wind".
FString MenuNameWith(const FString& _MenuName, const UAkEvent* _Event) {
  return _Event ? FString::Printf(TEXT("%s: %s"), *_MenuName, *_Event->GetName()) : _MenuName;
}

}  // namespace

UActorFactorySoundEmitter::UActorFactorySoundEmitter() {
  // Keep this the same class as the one CreateActor hands to GiveEvent, which rejects an actor of
  // another class.
  NewActorClass = AGloamSoundEmitter::StaticClass();
  MenuName = TEXT("Add GloamSoundEmitter");
}

AActor* UActorFactorySoundEmitter::CreateActor(const FVector* _Location, const FRotator* _Rotation,
                                               const UObject* _ActorFactoryData) {
  return GiveEvent(Super::CreateActor(_Location, _Rotation, _ActorFactoryData), AGloamSoundEmitter::StaticClass(),
                   mEvent);
}

UBOOL UActorFactorySoundEmitter::CanCreateActor(FString& _OutErrorMsg) { return NeedsEvent(mEvent, _OutErrorMsg); }

// A selection without an event clears mEvent, so an earlier choice is not placed by mistake.
void UActorFactorySoundEmitter::AutoFillFields(const TArray<UObject*>& _Selection) { mEvent = FirstEvent(_Selection); }

FString UActorFactorySoundEmitter::GetMenuName() { return MenuNameWith(MenuName, mEvent); }

UActorFactorySplineSoundEmitter::UActorFactorySplineSoundEmitter() {
  NewActorClass = AGloamSplineSoundEmitter::StaticClass();
  MenuName = TEXT("Add GloamSplineSoundEmitter");
}

AActor* UActorFactorySplineSoundEmitter::CreateActor(const FVector* _Location, const FRotator* _Rotation,
                                                     const UObject* _ActorFactoryData) {
  return GiveEvent(Super::CreateActor(_Location, _Rotation, _ActorFactoryData),
                   AGloamSplineSoundEmitter::StaticClass(), mEvent);
}

UBOOL UActorFactorySplineSoundEmitter::CanCreateActor(FString& _OutErrorMsg) {
  return NeedsEvent(mEvent, _OutErrorMsg);
}

void UActorFactorySplineSoundEmitter::AutoFillFields(const TArray<UObject*>& _Selection) {
  mEvent = FirstEvent(_Selection);
}

FString UActorFactorySplineSoundEmitter::GetMenuName() { return MenuNameWith(MenuName, mEvent); }
