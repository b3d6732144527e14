// The actor event recorder.
#include "ActorEventRecorder.h"

#include "UnClass.h"
#include "UnProp.h"

// Records script events as text, for as long as the handlers made here are kept. Each name gets a
// handler on the class, AActor when none is given, and a call adds the event, the object's name
// and its first object parameter, if any, to Log before OnEvent runs. The handlers hold this, so
// the recorder must stay at one address.
FActorEventRecorder::FActorEventRecorder(std::initializer_list<const TCHAR*> EventNames, UClass* Class) {
  UClass* const ForClass = Class ? Class : AActor::StaticClass();
  for (const TCHAR* EventName : EventNames) {
    const std::string Event = EventName;
    Handlers.push_back(
        std::make_unique<FScopedScriptHandler>(ForClass, FName(EventName), [this, Event](FScriptCallContext& Call) {
          std::string Line = Event + " " + *Call.GetSelf()->GetName();
          for (UProperty* Parm : Call.GetFunction()->GetProperties()) {
            if (!Parm->HasAnyPropertyFlags(CPF_Parm) || !Parm->IsA(UObjectProperty::StaticClass())) continue;
            UObject* Other = *static_cast<UObject**>(Parm->ContainerPtrToValuePtr(Call.GetParms()));
            Line += " " + std::string(*GetNameSafe(Other));
            break;
          }
          Log.push_back(Line);
          if (OnEvent) OnEvent(Call);
        }));
    checkf(Handlers.back()->IsRegistered(), "%s has no event %s to record", *ForClass->GetName(), EventName);
  }
}

std::vector<std::string> FActorEventRecorder::Of(const TCHAR* EventName) const {
  // The space ends the name, so "Touch" does not also pick up lines of "TouchOther".
  const std::string Prefix = std::string(EventName) + " ";
  std::vector<std::string> Lines;
  for (const std::string& Line : Log) {
    if (Line.compare(0, Prefix.size(), Prefix) == 0) Lines.push_back(Line);
  }
  return Lines;
}
