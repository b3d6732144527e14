/*
 * Turns objective broadcasts into sequence events, with one output for each kind of change. The
 * object is a receiver between Initialize and CleanUp. OnMessage translates the channel into an
 * output, and CheckActivateForObjective fires it only if the objective in the message is among
 * those linked to this event.
 */
#include "GloamSeqEvt_ObjectiveCompleted.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamObjectiveManager.h"
#include "GloamSeqVar_ObjectiveObject.h"
#include "GloamSubscriberManager.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ObjectiveCompleted) {
  CONFIG(Engine);
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY_BOOL(mbNotify, CPF_Transient);
}

UGloamSeqEvt_ObjectiveCompleted::UGloamSeqEvt_ObjectiveCompleted() {
  // An objective changes many times in a level.
  MaxTriggerCount = 0;
  // The output inherited from the base is renamed, not added, so the links below follow it.
  OutputLinks(OUTPUT_Completed).LinkDesc = TEXT("Completed");
  AddOutputLink(TEXT("Activated"));
  AddOutputLink(TEXT("Canceled"));
  AddOutputLink(TEXT("Failed"));
  AddOutputLink(TEXT("Became Current"));
  AddOutputLink(TEXT("No Longer Current"));
  // Inherited variable links are dropped, which leaves "Objective" as the only one.
  VariableLinks.Empty();
  AddVariableLink(TEXT("Objective"), UGloamSeqVar_ObjectiveObject::StaticClass());
}

void UGloamSeqEvt_ObjectiveCompleted::Initialize() {
  Super::Initialize();
  AddGameSubscriberReceiver(FName(NAME_GloamSeqEvt_ObjectiveCompletedSubscriber), this);
}

void UGloamSeqEvt_ObjectiveCompleted::CleanUp() {
  // Undoes Initialize in reverse order, leaving the subscriber list before the base class cleans
  // up.
  RemoveGameSubscriberReceiver(FName(NAME_GloamSeqEvt_ObjectiveCompletedSubscriber), this);
  Super::CleanUp();
}

void UGloamSeqEvt_ObjectiveCompleted::OnMessage(const FBroadcastMessage& _Message) {
  if (!bRegistered) return;
  INT Output = INDEX_NONE;
  switch (_Message.Channel) {
    case BROADCAST_ObjectiveCompleted: Output = OUTPUT_Completed; break;
    case BROADCAST_ObjectiveActivated: Output = OUTPUT_Activated; break;
    case BROADCAST_ObjectiveCanceled: Output = OUTPUT_Canceled; break;
    case BROADCAST_ObjectiveFailed: Output = OUTPUT_Failed; break;
    case BROADCAST_ObjectiveBecameCurrent: Output = OUTPUT_BecameCurrent; break;
    case BROADCAST_ObjectiveNoLongerCurrent: Output = OUTPUT_NoLongerCurrent; break;
    default: return;
  }
  const FBroadcastValue* Objective = _Message.GetValue(0);
  const FBroadcastValue* Notify = _Message.GetValue(1);
  // A message without a second value counts as no notification. The flag is written before the
  // objective is checked, so it also changes when nothing fires.
  mbNotify = Notify && Notify->GetBoolean() ? 1 : 0;
  TArray<INT> Outputs;
  Outputs.AddItem(Output);
  // A missing value, or an object that is no objective, becomes null here and is turned away by
  // the callee.
  CheckActivateForObjective(Cast<UGloamObjectiveBase>(Objective ? Objective->GetObject() : nullptr), Outputs);
}

UBOOL UGloamSeqEvt_ObjectiveCompleted::CheckActivateForObjective(UGloamObjectiveBase* _Objective, const TArray<INT>& _Outputs) {
  if (!_Objective) return FALSE;
  TArray<UGloamSeqVar_ObjectiveObject::FResolved> Resolved;
  UGloamSeqVar_ObjectiveObject::ResolveLinkedObjectives(this, Resolved);
  for (const UGloamSeqVar_ObjectiveObject::FResolved& Entry : Resolved) {
    if (Entry.Objective != _Objective) continue;
    CheckActivate(GCurrentGameInfo, nullptr, FALSE, &_Outputs, FALSE);
    // Leaving at the first match means an objective linked twice still fires once. TRUE says that
    // a linked objective matched, whatever CheckActivate returned.
    return TRUE;
  }
  return FALSE;
}
