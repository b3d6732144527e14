#include "GloamSeqEvt_FocusMode.h"

#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeBase) {}
IMPLEMENT_CLASS(UDEPRECATED_GloamSeqEvt_FocusModeChanged) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeCombat) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeLockpick) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModePickpocket) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeTheEye) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeMarksman) {}

UGloamSeqEvt_FocusModeBase::UGloamSeqEvt_FocusModeBase() {
  MaxTriggerCount = 0;
  AddOutputLink(TEXT("Started"));
  AddOutputLink(TEXT("Ended"));
}

void ActivateFocusModeEvents(UClass* _EventClass, AActor* _Hero, INT _Output) {
  UWorld* World = _Hero ? _Hero->GetWorld() : GWorld;
  ULevel* Level = World ? World->PersistentLevel : nullptr;
  if (!Level || !_EventClass) return;
  TArray<INT> Outputs;
  Outputs.AddItem(_Output);
  for (USequence* Sequence : Level->GameSequences) {
    if (!Sequence) continue;
    TArray<USequenceObject*> Events;
    Sequence->FindSeqObjectsByClass(_EventClass, Events, TRUE);
    for (USequenceObject* Object : Events) {
      static_cast<USequenceEvent*>(Object)->CheckActivate(_Hero, _Hero, FALSE, &Outputs);
    }
  }
}
