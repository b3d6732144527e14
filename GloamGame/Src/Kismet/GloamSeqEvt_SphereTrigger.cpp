/*
 * Turns broadcast messages about a sphere trigger into activations of a level-script event's two
 * outputs. The base class subscribes in Initialize and unsubscribes in CleanUp; in between,
 * OnMessage asks the subclass's GetOutputFor which output a channel stands for, matches the
 * sending trigger and activates. The two subclasses differ just in the pair of channels they
 * answer to.
 */
#include "GloamSeqEvt_SphereTrigger.h"

#include "Broadcast/BroadcastMessage.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamSphereTrigger.h"
#include "GloamSubscriberManager.h"
#include "UnClassBuilder.h"
#include "UnInterface.h"

IMPLEMENT_CLASS(UGloamSeqEvt_SphereTriggerBase) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mSphereTrigger, CPF_Edit);
}
IMPLEMENT_CLASS(UGloamSeqEvt_SphereTriggerFrom) {}
IMPLEMENT_CLASS(UGloamSeqEvt_SphereTriggerTo) {}

UGloamSeqEvt_SphereTriggerBase::UGloamSeqEvt_SphereTriggerBase() {
  // A trigger announces a pass every time the hero comes.
  MaxTriggerCount = 0;
  OutputLinks(0).LinkDesc = TEXT("Entered");
  AddOutputLink(TEXT("Completed"));
}

void UGloamSeqEvt_SphereTriggerBase::Initialize() {
  Super::Initialize();
  AddGameSubscriberReceiver(FName(NAME_GloamSeqEvt_SphereTriggerSubscriber), this);
}

void UGloamSeqEvt_SphereTriggerBase::CleanUp() {
  RemoveGameSubscriberReceiver(FName(NAME_GloamSeqEvt_SphereTriggerSubscriber), this);
  Super::CleanUp();
}

void UGloamSeqEvt_SphereTriggerBase::OnMessage(const FBroadcastMessage& _Message) {
  if (!bEnabled) return;
  const INT Output = GetOutputFor(_Message.Channel);
  if (Output == INDEX_NONE) return;
  // This has to precede the comparison below, because mSphereTrigger may be filled from a linked
  // variable.
  PopulateLinkedVariableValues();
  const FBroadcastValue* Value = _Message.GetValue(0);
  AActor* Trigger = Cast<AActor>(Value ? Value->GetObject() : nullptr);
  // The null test matters when mSphereTrigger is unset: a message that carries no actor would
  // otherwise compare equal and fire the event.
  if (!Trigger || Trigger != mSphereTrigger) return;
  TArray<INT> Outputs;
  Outputs.AddItem(Output);
  CheckActivate(Trigger, Trigger, FALSE, &Outputs, FALSE);
}

INT UGloamSeqEvt_SphereTriggerFrom::GetOutputFor(INT _Channel) const {
  if (_Channel == BROADCAST_SphereTriggerEnteredBehind) return 0;
  if (_Channel == BROADCAST_SphereTriggerFrontCompleted) return 1;
  return INDEX_NONE;
}

INT UGloamSeqEvt_SphereTriggerTo::GetOutputFor(INT _Channel) const {
  if (_Channel == BROADCAST_SphereTriggerEnteredFront) return 0;
  if (_Channel == BROADCAST_SphereTriggerBehindCompleted) return 1;
  return INDEX_NONE;
}
