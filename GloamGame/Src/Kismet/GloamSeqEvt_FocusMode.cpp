/*
 * Events for the focus modes, with one function that fires them. The base class gives each mode
 * its start and end outputs, and the combat and pickpocket events add a third.
 * ActivateFocusModeEvents searches the persistent level's sequences for one event class, writes
 * the transient details of this activation into the events that hold any, and then fires the
 * single requested output.
 */
#include "GloamSeqEvt_FocusMode.h"

#include "UnClassBuilder.h"
#include "UnLevel.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeBase) {}
IMPLEMENT_CLASS(UDEPRECATED_GloamSeqEvt_FocusModeChanged) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeCombat) {
  PROPERTY_BOOL(bCinematic, CPF_Transient);
  PROPERTY(CinematicType, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeLockpick) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModePickpocket) { PROPERTY_BOOL(bVerozada, CPF_Transient); }
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeTheEye) {}
IMPLEMENT_CLASS(UGloamSeqEvt_FocusModeMarksman) {}

UGloamSeqEvt_FocusModeBase::UGloamSeqEvt_FocusModeBase() {
  MaxTriggerCount = 0;
  AddOutputLink(TEXT("Started"));
  AddOutputLink(TEXT("Ended"));
}

// The base constructor has already run, so this link comes after "Started" and "Ended".
UGloamSeqEvt_FocusModeCombat::UGloamSeqEvt_FocusModeCombat() { AddOutputLink(TEXT("Verozada")); }

UGloamSeqEvt_FocusModePickpocket::UGloamSeqEvt_FocusModePickpocket() { AddOutputLink(TEXT("Verozada")); }

void ActivateFocusModeEvents(UClass* _EventClass, AActor* _Hero, INT _Output, UBOOL _bCinematic, INT _CinematicType) {
  // Without a hero the search falls back to GWorld, and the events then get a null originator and
  // instigator.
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
      // These fields are set before CheckActivate so that whatever it starts sees the values of
      // this activation and not the previous one.
      if (auto* Combat = Cast<UGloamSeqEvt_FocusModeCombat>(Object)) {
        Combat->bCinematic = _bCinematic ? 1 : 0;
        Combat->CinematicType = _CinematicType;
      } else if (auto* Pickpocket = Cast<UGloamSeqEvt_FocusModePickpocket>(Object)) {
        Pickpocket->bVerozada = _Output == UGloamSeqEvt_FocusModeBase::OUTPUT_Verozada ? 1 : 0;
      }
      // The cast is unchecked, so _EventClass must be a kind of USequenceEvent.
      static_cast<USequenceEvent*>(Object)->CheckActivate(_Hero, _Hero, FALSE, &Outputs);
    }
  }
}
