#include "GloamGameplayManagers.h"

#include "UnClassBuilder.h"
#include "UnPawn.h"

IMPLEMENT_CLASS(AGloamShortcut) {}

IMPLEMENT_CLASS(UGloamSeqEvt_Shortcut) {}

IMPLEMENT_CLASS(UGloamShortcutManager) {
  PROPERTY_BOOL(mbTeleportInProgress, CPF_Transient);
  PROPERTY(mPawn, CPF_Transient);
  PROPERTY(mCurrentShortcut);
}

void AGloamShortcut::TriggerShortcutEvents() {
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Shortcut::StaticClass(), Events);
  for (USequenceEvent* Event : Events) Event->CheckActivate(this, this);
}

void UGloamSeqEvt_Shortcut::RegisterEvent() {
  Super::RegisterEvent();
  if (UFunction* Function = FindFunction(FName(TEXT("RegisterEvent"))); Function && Function->ParmsSize == 0) {
    ProcessEvent(Function, nullptr);
  }
}

void UGloamShortcutManager::ResetTeleport() {
  mbTeleportInProgress = 0;
  mPawn = nullptr;
  mCurrentShortcut = nullptr;
}

void UGloamShortcutManager::TeleportToShortcut(AActor* _Shortcut, APawn* _Hero) {
  mCurrentShortcut = _Shortcut;
  if (_Shortcut && _Hero) _Hero->TeleportTo(_Shortcut->Location, _Shortcut->Rotation, TRUE);
  if (AGloamShortcut* Shortcut = Cast<AGloamShortcut>(_Shortcut)) Shortcut->TriggerShortcutEvents();
}

void UGloamShortcutManager::TeleportToLocation(const FVector& _Location, APawn* _Hero) {
  mCurrentShortcut = nullptr;
  if (_Hero) _Hero->TeleportTo(_Location, FRotator(0, 0, 0), TRUE);
}

IMPLEMENT_CLASS(UGloamGameplayEventsWriter) { PROPERTY_BOOL(mbLogging); }
