/*
 * Fires a level-script event when a pawn enters or leaves one traversal edge, picked by its
 * owner's name and its element index. NotifyEnter and NotifyExit both go through Fire, which drops
 * records of other edges and activates a single output. FireAll is the entry for cross-overs and
 * offers the edge to the matching events on the pawn.
 */
#include "GloamSeqEvt_VNTrigger.h"

#include "GloamTraversalEdge.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamSeqEvt_VNTrigger) {
  CONFIG(Engine);
  PROPERTY(mVNObjectName, CPF_Edit);
  PROPERTY_INT(mVNObjectIndex, CPF_Edit);
  PROPERTY_BOOL(bVNFlag, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqEvt_CrossOverTrigger) { CONFIG(Engine); }

UGloamSeqEvt_VNTrigger::UGloamSeqEvt_VNTrigger() {
  MaxTriggerCount = 0;
  // Dropping the inherited links puts "Entered" at index 0 and "Left" at index 1; Fire passes
  // OUTPUT_Enter and OUTPUT_Exit as indices into this list, so the order must agree with them.
  OutputLinks.Empty();
  AddOutputLink(TEXT("Entered"));
  AddOutputLink(TEXT("Left"));
}

UBOOL UGloamSeqEvt_VNTrigger::IsRecordOf(const FGloamTraversalEdge& _Record) const {
  const FName Name = _Record.Owner ? _Record.Owner->GetFName() : NAME_None;
  return Name == mVNObjectName && _Record.ElementIndex == mVNObjectIndex;
}

UBOOL UGloamSeqEvt_VNTrigger::NotifyEnter(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record) {
  return Fire(_Originator, _Instigator, _Record, OUTPUT_Enter);
}

UBOOL UGloamSeqEvt_VNTrigger::NotifyExit(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record) {
  return Fire(_Originator, _Instigator, _Record, OUTPUT_Exit);
}

UBOOL UGloamSeqEvt_VNTrigger::Fire(AActor* _Originator, AActor* _Instigator, const FGloamTraversalEdge& _Record, INT _Output) {
  if (!IsRecordOf(_Record)) return FALSE;
  TArray<INT> Outputs;
  Outputs.AddItem(_Output);
  return CheckActivate(_Originator, _Instigator, FALSE, &Outputs);
}

void UGloamSeqEvt_CrossOverTrigger::FireAll(AActor* _Pawn, const FGloamTraversalEdge& _Edge, UBOOL _bStart) {
  if (!_Pawn) return;
  // A copy: an event's output may change the pawn's list.
  const TArray<UObject*> Events = _Pawn->GeneratedEvents;
  for (UObject* Object : Events) {
    // The climbing triggers are the base class and never hear cross-overs.
    if (!Object || Object->GetClass() != UGloamSeqEvt_CrossOverTrigger::StaticClass()) continue;
    UGloamSeqEvt_CrossOverTrigger* Event = static_cast<UGloamSeqEvt_CrossOverTrigger*>(Object);
    // IsRecordOf compares mVNObjectName and mVNObjectIndex, so values from linked variables must
    // be in place before the notification.
    Event->PopulateLinkedVariableValues();
    if (_bStart) Event->NotifyEnter(_Pawn, _Pawn, _Edge);
    else Event->NotifyExit(_Pawn, _Pawn, _Edge);
  }
}
