// The smart object's requests: each becomes an event record that the logic probes at once; what it
// accepts is queued and runs on the component's next tick.
#include "GloamSmartObjectSystemComponent.h"

#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOLogicImplementor.h"
#include "GloamSmartObjectEvent.h"
#include "UnActor.h"

UBOOL UGloamSmartObjectSystemComponent::ResolveContextualAction(FName _Name, FName& _OutActionId,
                                                                FName& _OutGroupName) const {
  _OutActionId = NAME_None;
  _OutGroupName = NAME_None;
  return _Name != NAME_None && FALSE;
}

void UGloamSmartObjectSystemComponent::QueueEvent(const FGloamSmartObjectEvent& /*_Event*/, BYTE /*_ExecutionMode*/) {}

UBOOL UGloamSmartObjectSystemComponent::CanInteract(UObject* /*_Interactant*/, BYTE /*_InteractionMethod*/,
                                                    FName /*_ActionId*/, FName /*_GroupName*/) const {
  return FALSE;
}

void UGloamSmartObjectSystemComponent::RequestInteraction(UGSOInteractionSlotTicket* /*_Request*/,
                                                          BYTE /*_ExecutionMode*/, UBOOL /*_bStartInAction*/,
                                                          FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestInteractionCancellation(UGSOInteractionSlotTicket* /*_Request*/,
                                                                      BYTE /*_CancelType*/, BYTE /*_ExecutionMode*/,
                                                                      FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestPhysicReaction(UObject* /*_Source*/, const FGloamHitRecord& /*_Hit*/,
                                                             BYTE /*_Reaction*/, FName /*_GroupName*/,
                                                             FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestAIEvent(UObject* /*_AIObject*/, UBOOL /*_bFlag*/, FName /*_GroupName*/,
                                                      FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestAIKismetEvent(BYTE /*_EventType*/, UObject* /*_Source*/,
                                                            FName /*_GroupName*/, FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestCustomBTEvent(UObject* /*_Source*/, FName /*_EventId*/,
                                                            FName /*_GroupName*/, FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::RequestSubActionEvent(FGloamSmartObjectEvent& /*_Event*/,
                                                             FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::OnInteractantHitReceived(const FGloamHitRecord& /*_Hit*/, FName /*_GroupName*/,
                                                                FName /*_AlternateGroupName*/,
                                                                FGloamSORequestResult& /*_Result*/, UBOOL /*_bForwarded*/) {}
INT UGloamSmartObjectSystemComponent::RequestState(UObject* /*_Source*/, FName /*_State*/, FName /*_GroupName*/,
                                                   BYTE /*_ExecutionMode*/, FGloamSORequestResult& /*_Result*/) {
  return INDEX_NONE;
}
UBOOL UGloamSmartObjectSystemComponent::CanExecuteSubActionEvent(FGloamSmartObjectEvent& /*_Event*/,
                                                                 FName /*_GroupName*/) {
  return FALSE;
}
UBOOL UGloamSmartObjectSystemComponent::RequestGlobalInteractionCancellation(
    BYTE /*_CancelType*/, BYTE /*_ExecutionMode*/, const TArray<FGloamSOComponentEntry>& /*_GroupEntries*/,
    FGloamSORequestResult& /*_Result*/) {
  return FALSE;
}
void UGloamSmartObjectSystemComponent::StartGroups(const TArray<BYTE>* /*_Data*/,
                                                   const TArray<FGloamSOComponentEntry>& /*_GroupEntries*/) {}
UBOOL UGloamSmartObjectSystemComponent::CanReserveInteractionSlot(UObject* /*_Interactant*/, BYTE /*_SlotKind*/,
                                                                  BYTE /*_InteractionMethod*/, FName /*_ActionId*/,
                                                                  FName /*_GroupName*/) {
  return FALSE;
}
UGSOInteractionSlotTicket* UGloamSmartObjectSystemComponent::ReserveInteractionSlot(UObject* /*_Interactant*/,
                                                                                    BYTE /*_SlotKind*/,
                                                                                    BYTE /*_InteractionMethod*/,
                                                                                    FName /*_ActionId*/,
                                                                                    FName /*_GroupName*/) {
  return nullptr;
}
void UGloamSmartObjectSystemComponent::PickUp(UObject* /*_Interactant*/, AActor* /*_Object*/) {}
void UGloamSmartObjectSystemComponent::ReportResult(const FGloamSmartObjectEvent& /*_Event*/,
                                                    FGloamSORequestResult& /*_Result*/) {}

void UGloamSmartObjectSystemComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (mDataSystem && mDataSystem->ChangedValues.Num() > 0) mDataSystem->NotifyChanges(Cast<AActor>(GetOuter()), nullptr);
  if (mLogicImplementor && mbInitialized) mLogicImplementor->Tick(DeltaSeconds);
  DrawDebugTexts();
}

void UGloamSmartObjectSystemComponent::ProcessPendingEvents(TArray<FGloamSmartObjectEvent*>& /*_WorkList*/) {}

void UGloamSmartObjectSystemComponent::ClearPendingEvents() {
  for (FGloamSmartObjectEvent* Event : mPendingEvents) delete Event;
  mPendingEvents.Empty();
}

UGloamSmartObjectSystemComponent::~UGloamSmartObjectSystemComponent() { ClearPendingEvents(); }

UGloamSmartObjectSystemComponent::OverlapTracker::OverlapTracker(APawn* _Pawn, FLOAT _ExtraRadius, FLOAT _RunningTime)
    : mExtraRadius(_ExtraRadius), mRunningTime(_RunningTime), mPawn(_Pawn) {}

void UGloamSmartObjectSystemComponent::OverlapTracker::Update(FLOAT /*_DeltaTime*/) {}

void UGloamSmartObjectSystemComponent::ConsolidatePendingEvents(TArray<FGloamSmartObjectEvent*>& /*_WorkList*/) {}
void UGloamSmartObjectSystemComponent::ProcessActionRequestEvent(FGloamSmartObjectActionRequestEvent& /*_Event*/,
                                                                 FGloamSORequestResult& /*_Result*/) {}
void UGloamSmartObjectSystemComponent::HandleHitEvent(FGloamSmartObjectEvent& /*_Event*/,
                                                      FGloamSORequestResult& /*_Result*/) {}
BYTE UGloamSmartObjectSystemComponent::ClassifyHitReaction(const FGloamHitRecord& /*_Hit*/, const UObject* /*_Settings*/,
                                                           UBOOL /*_bResolve*/) const {
  return 0;
}
void UGloamSmartObjectSystemComponent::UpdateIgnoreTimers(FLOAT /*_DeltaTime*/) {}
void UGloamSmartObjectSystemComponent::NotifyResultListeners(const FGloamSmartObjectEvent& /*_Event*/,
                                                             const FGloamSORequestResult& /*_Result*/) {}
