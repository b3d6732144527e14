#include "GloamSeqEvt_ActionHandled.h"

#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ActionHandled) { PROPERTY(HandledAction, CPF_Transient); }

UGloamSeqEvt_ActionHandled::UGloamSeqEvt_ActionHandled() {
  // Every action, every time.
  MaxTriggerCount = 0;
}

void UGloamSeqEvt_ActionHandled::ActivateAll(AActor* _Hero, FName _Action) {
  ULevel* Level = GWorld ? GWorld->PersistentLevel : nullptr;
  if (!Level) return;
  for (USequence* Sequence : Level->GameSequences) {
    if (!Sequence) continue;
    TArray<USequenceObject*> Events;
    Sequence->FindSeqObjectsByClass(UGloamSeqEvt_ActionHandled::StaticClass(), Events, TRUE);
    for (USequenceObject* Object : Events) {
      UGloamSeqEvt_ActionHandled* Event = static_cast<UGloamSeqEvt_ActionHandled*>(Object);
      Event->HandledAction = _Action;
      Event->CheckActivate(_Hero, _Hero);
    }
  }
}
