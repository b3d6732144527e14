#include "GloamFXEvent.h"

#include "UnClassBuilder.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(AGloamFXEvent) {
  PROPERTY(mTemplate);
  PROPERTY_BOOL(mbStarted, CPF_Transient);
}

void AGloamFXEvent::Start() { mbStarted = 1; }

AGloamFXEvent* AGloamFXEvent::SpawnFXEvent(UWorld* _World, UObject* _Template, const FVector& _Location,
                                           const FRotator& _Rotation, AActor* _Owner) {
  if (!_World || !_Template) return nullptr;
  AGloamFXEvent* Event = _World->SpawnActor<AGloamFXEvent>(_Location, _Rotation, NAME_None, _Owner, TRUE);
  if (Event) Event->mTemplate = _Template;
  return Event;
}

IMPLEMENT_CLASS(UGloamFXElementInteraction) { PROPERTY(mElementType, CPF_Edit); }
