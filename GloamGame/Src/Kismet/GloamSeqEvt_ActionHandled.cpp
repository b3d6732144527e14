/*
 * Starts a sequence when an action of a chosen name has been handled. NotifyAll collects the
 * events of this class and offers the action to each, and NotifyActionHandled lets through only
 * those whose mActionName is equal.
 */
#include "GloamSeqEvt_ActionHandled.h"

#include "GloamLevelScriptObjects.h"
#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(UGloamSeqEvt_ActionHandled) {
  CONFIG(Engine);
  PROPERTY(mActionName, CPF_Edit);
}

UGloamSeqEvt_ActionHandled::UGloamSeqEvt_ActionHandled() {
  // Its action, every time.
  MaxTriggerCount = 0;
}

FString UGloamSeqEvt_ActionHandled::GetDisplayTitle() const {
  const FString Base = Super::GetDisplayTitle();
  if (mActionName.IsNone() || !mActionName.IsValid()) return Base;
  return FString::Printf(TEXT("\"%s\" %s"), *mActionName.ToString(), *Base);
}

UBOOL UGloamSeqEvt_ActionHandled::NotifyActionHandled(APawn* _Instigator, FName _Action) {
  if (_Action != mActionName) return FALSE;
  // The result is that of CheckActivate, so FALSE can also come back for a matching name.
  return CheckActivate(Originator, _Instigator);
}

void UGloamSeqEvt_ActionHandled::NotifyAll(APawn* _Instigator, FName _Action) {
  TArray<FGloamLevelScriptObject> Events;
  FindLevelScriptObjects(UGloamSeqEvt_ActionHandled::StaticClass(), TRUE, Events);
  for (const FGloamLevelScriptObject& Found : Events) {
    static_cast<UGloamSeqEvt_ActionHandled*>(Found.Object)->NotifyActionHandled(_Instigator, _Action);
  }
}
