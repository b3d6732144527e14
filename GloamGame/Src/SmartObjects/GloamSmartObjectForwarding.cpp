// What the smart object answers through its interface: most operations ask a gate and hand the
// call to the system component; the rest answer from the actor's own state. Also the engine hooks
// that only switch its ticking and its registrations with the level's services.
#include "GloamSmartObject.h"

#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataObjectLinks.h"
#include "Data/GSOInteractionSlot.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "GameTick.h"
#include "GloamNames.h"
#include "GloamSmartObjectSystemComponent.h"
#include "SmartObjectTickManagerInterface.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

// ----------------------------------------------------------------------------------------------
// Gates.

UBOOL AGloamSmartObject::IsReadyForPlay() const { return bHasBegunPlay || bStatic; }

UBOOL AGloamSmartObject::PassesGateC() const {
  // Lookups and listeners pass while its level is still being loaded, before its play begins.
  return (mSmartObjectFlags & SOF_ConstructionValid) && (IsReadyForPlay() || HasAnyFlags(RF_NeedLoad | RF_NeedPostLoad));
}

void AGloamSmartObject::GetGeneratedEvents(TArray<UObject*>& _OutEvents) {
  if (&_OutEvents == &GeneratedEvents) return;
  _OutEvents.Append(GeneratedEvents);
}

UGSOConfigDataGlobal* AGloamSmartObject::FindConfigDataGlobal(FName _Group) {
  if (!IsConstructionValid()) return nullptr;
  return mSystemComponent ? Cast<UGSOConfigDataGlobal>(mSystemComponent->FindConfigData(UGSOConfigDataGlobal::StaticClass(), _Group, FALSE))
                          : nullptr;
}

UGSOConfigData* AGloamSmartObject::FindConfigDataType(UClass* _Class, FName _Group) {
  return mSystemComponent ? mSystemComponent->FindConfigData(_Class, _Group, TRUE) : nullptr;
}


// ----------------------------------------------------------------------------------------------
// The interaction slot.

UGSOInteractionSlot* AGloamSmartObject::GetInteractionSlot() {
  if (!mInteractionSlot) mInteractionSlot = ConstructObject<UGSOInteractionSlot>(this);
  return mInteractionSlot;
}

AActor* AGloamSmartObject::GetSlotUser() const {
  return mInteractionSlot ? Cast<AActor>(mInteractionSlot->GetCurrentInteractant()) : nullptr;
}

QWORD AGloamSmartObject::GetSlotTicket() const {
  return mInteractionSlot && mInteractionSlot->mCurrentTicket ? mInteractionSlot->mCurrentTicket->mTicketId : 0;
}

namespace {
UGSOInteractionSlotTicket* FindUserTicket(const UGSOInteractionSlot* _Slot, const AActor* _User) {
  if (!_Slot) return nullptr;
  for (UGSOInteractionSlotTicket* Ticket : _Slot->mTickets) {
    if (Ticket && Ticket->mInteractant == _User) return Ticket;
  }
  return nullptr;
}
}  // namespace

UBOOL AGloamSmartObject::CanReserveInteractionSlot(AActor* _User, INT /*_Kind*/, INT /*_Flags*/, FName /*_Side*/) {
  if (!_User || IsPendingKill() || bDeleteMe) return FALSE;
  // One user at a time: a free slot, the user's own reservation, or a shared one it may join.
  const UGSOInteractionSlot* Slot = mInteractionSlot;
  return !Slot || Slot->mTickets.Num() == 0 || FindUserTicket(Slot, _User) || Slot->CanAccept(_User);
}

QWORD AGloamSmartObject::ReserveInteractionSlot(AActor* _User, INT _Kind, INT _Flags, FName _Side) {
  if (!CanReserveInteractionSlot(_User, _Kind, _Flags, _Side)) return 0;
  UGSOInteractionSlot* Slot = GetInteractionSlot();
  if (UGSOInteractionSlotTicket* Held = FindUserTicket(Slot, _User)) return Held->mTicketId;
  auto* Ticket = ConstructObject<UGSOInteractionSlotTicket>(Slot);
  Ticket->mInteractant = _User;
  Ticket->mReservationMode = GSOTICKET_Exclusive;
  Ticket->mTicketId = ++mLastTicket;
  Slot->mTickets.AddItem(Ticket);
  Slot->ActivateTicket(Ticket);
  return Ticket->mTicketId;
}

void AGloamSmartObject::ReleaseInteractionSlot(AActor* _User, QWORD _Ticket) {
  UGSOInteractionSlotTicket* Ticket = mInteractionSlot ? mInteractionSlot->FindTicket(_Ticket) : nullptr;
  if (!Ticket || Ticket->mInteractant != _User) return;
  if (mInteractionSlot->mCurrentTicket == Ticket) {
    mInteractionSlot->ReleaseCurrent(_User);
    mbInteractionRunning = FALSE;
  }
  mInteractionSlot->mTickets.RemoveItem(Ticket);
}

FGloamSOInteractionAnswer AGloamSmartObject::RequestInteraction(QWORD _Ticket, UBOOL /*_bOption*/) {
  FGloamSOInteractionAnswer Answer;
  Answer.Status = 0;
  if (_Ticket == 0 || _Ticket != GetSlotTicket() || mbInteractionRunning) {
    Answer.Outcome = 1;
    for (INT i = 0; i < mResultListeners.Num(); ++i) mResultListeners(i)->OnInteractionFailed(this, _Ticket);
    return Answer;
  }
  mbInteractionRunning = TRUE;
  // Its listeners hear of it on the next tick, not inside their own request.
  mbStartPending = TRUE;
  return Answer;
}

FGloamSOInteractionAnswer AGloamSmartObject::RequestInteractionCancellation(QWORD _Ticket, INT /*_Mode*/, INT /*_Kind*/) {
  FGloamSOInteractionAnswer Answer;
  if (_Ticket == 0 || _Ticket != GetSlotTicket() || !mbInteractionRunning) return Answer;
  Answer.Status = 0;
  CompleteInteraction();
  return Answer;
}


void AGloamSmartObject::CompleteInteraction() {
  if (!mbInteractionRunning) return;
  mbInteractionRunning = FALSE;
  mbCompletePending = TRUE;
}

void AGloamSmartObject::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  ReportInteractionResults();
}

void AGloamSmartObject::ReportInteractionResults() {
  const QWORD Ticket = GetSlotTicket();
  // A listener may unregister while it is told.
  const TArray<UGloamSOResultListener*> Listeners = mResultListeners;
  if (mbStartPending) {
    mbStartPending = FALSE;
    for (UGloamSOResultListener* Listener : Listeners) Listener->OnInteractionStarted(this, Ticket);
  }
  if (mbCompletePending) {
    mbCompletePending = FALSE;
    for (UGloamSOResultListener* Listener : Listeners) Listener->OnInteractionCompleted(this, Ticket);
  }
}

void AGloamSmartObject::RegisterResultListener(UGloamSOResultListener* _Listener) {
  if (_Listener) mResultListeners.AddUniqueItem(_Listener);
}

void AGloamSmartObject::UnregisterResultListener(UGloamSOResultListener* _Listener) { mResultListeners.RemoveItem(_Listener); }


// ----------------------------------------------------------------------------------------------
// Groups, properties and ticking.

UBOOL AGloamSmartObject::FindProperty(FGSOPropertyHandle& _OutHandle, FName _PropertyName, FName _ListKey) {
  return mSystemComponent && mSystemComponent->FindProperty(_OutHandle, _PropertyName, _ListKey);
}

void AGloamSmartObject::RegisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mSystemComponent) mSystemComponent->RegisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

void AGloamSmartObject::UnregisterPropertyListener(FName _PropertyName, UGSOPropertyListener* _Listener, FName _ListKey) {
  if (mSystemComponent) mSystemComponent->UnregisterPropertyListener(_PropertyName, _Listener, _ListKey);
}

UBOOL AGloamSmartObject::IsInteractible(FName _Group) {
  if (mInteractivityLayers.Num() == 0) return FALSE;
  if (_Group.IsNone()) {
    for (BYTE Layers : mInteractivityLayers) {
      // Each layer by itself: set and interactible.
      if ((Layers & 0x3) == 0x3 || (Layers & 0xC) == 0xC) return TRUE;
    }
    return FALSE;
  }
  for (INT i = 0; i < mComponentList.Num(); ++i) {
    if (!(mComponentList[i].mFlags & SOENTRY_Interactive) || mComponentList[i].mName != _Group) continue;
    if (!mInteractivityLayers.IsValidIndex(i)) return FALSE;
    const BYTE Layers = mInteractivityLayers[i];
    // Layer 1 overrides layer 0; no layer set: not interactible.
    UBOOL bInteractible = FALSE;
    for (INT Layer = 0; Layer < 2; ++Layer) {
      if (Layers & (0x2 << (2 * Layer))) bInteractible = (Layers & (0x1 << (2 * Layer))) != 0;
    }
    return bInteractible;
  }
  return FALSE;
}

void AGloamSmartObject::SetInteractivityLayer(INT _Layer, UBOOL _bSet, UBOOL _bInteractible, FName _Group) {
  if (_Layer < 0 || _Layer > 3) return;
  const BYTE Field = (BYTE)(((_bSet ? 1 : 0) << 1) | (_bInteractible ? 1 : 0));
  for (INT i = 0; i < mComponentList.Num() && i < mInteractivityLayers.Num(); ++i) {
    const FGloamSOComponentEntry& Entry = mComponentList[i];
    if (!_Group.IsNone() && (!(Entry.mFlags & SOENTRY_Interactive) || Entry.mName != _Group)) continue;
    BYTE& Layers = mInteractivityLayers[i];
    Layers = (BYTE)((Layers & ~(0x3 << (2 * _Layer))) | (Field << (2 * _Layer)));
    FGSOPropertyHandle Handle;
    if (FindProperty(Handle, FName(NAME_mIsInteractible), Entry.mName) && Handle.Value->GetType() == GSOPROP_Bool &&
        SetBoolValue(*static_cast<FGSOPropertyBool*>(Handle.Value), IsInteractible(Entry.mName), TRUE)) {
      mSystemComponent->ReportPropertyChange(Handle.Value, this);
    }
    if (!_Group.IsNone()) return;
  }
}

UBOOL AGloamSmartObject::IsASlave() {
  TArray<AActor*> Masters;
  GetMasterList(Masters);
  return Masters.Num() > 0;
}

UBOOL AGloamSmartObject::IsAMaster() {
  TArray<AActor*> Slaves;
  GetSlaveList(Slaves);
  return Slaves.Num() > 0;
}

void AGloamSmartObject::GetMasterList(TArray<AActor*>& _OutMasters) {
  _OutMasters.Empty();
  TArray<UGSOConfigDataObjectSlaveInstance*> Links;
  if (mSystemComponent) mSystemComponent->CollectConfigData(UGSOConfigDataObjectSlave::StaticClass(), Links, TRUE);
  for (const UGSOConfigDataObjectSlaveInstance* Link : Links) _OutMasters.Append(Link->mMasterList);
}

void AGloamSmartObject::GetSlaveList(TArray<AActor*>& _OutSlaves) {
  _OutSlaves.Empty();
  TArray<UGSOConfigDataObjectMasterInstance*> Links;
  if (mSystemComponent) mSystemComponent->CollectConfigData(UGSOConfigDataObjectMaster::StaticClass(), Links, TRUE);
  for (const UGSOConfigDataObjectMasterInstance* Link : Links) _OutSlaves.Append(Link->mSlaveList);
}


UPrimitiveComponent* AGloamSmartObject::GetMainMesh() {
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Entry.mComponent)) return Primitive;
  }
  return nullptr;
}


UPrimitiveComponent* AGloamSmartObject::GetMesh(FName _DescriptorName) {
  auto* Mesh = Cast<UPrimitiveComponent>(FindComponentByName(_DescriptorName));
  return Mesh && (Mesh->IsA(UStaticMeshComponent::StaticClass()) || Mesh->IsA(USkeletalMeshComponent::StaticClass())) ? Mesh : nullptr;
}



void AGloamSmartObject::SetSOSkeletalMeshTickingPolicy(BYTE _Policy, FName _GroupName) {
  if (!IsConstructionValid()) return;
  for (const FGloamSOComponentEntry& Entry : mComponentList) {
    if (!_GroupName.IsNone() && Entry.mName != _GroupName) continue;
    if (auto* Skeletal = Cast<USkeletalMeshComponent>(Entry.mComponent)) Skeletal->bTickComponent = _Policy != 0;
  }
}




// ----------------------------------------------------------------------------------------------
// Start of play.

void AGloamSmartObject::RegisterInitListener(const FScriptInterface& _Listener) {
  if (!IsReadyForPlay()) return;
  // Only a start of play still to come tells its listeners.
  if (mInitStage == SOSTAGE_NotStarted && _Listener.GetObject()) mInitListeners.AddUniqueItem(_Listener);
}

INT AGloamSmartObject::UnregisterInitListener(const FScriptInterface& _Listener) {
  if (!IsReadyForPlay()) return 0;
  return mInitListeners.RemoveItem(_Listener);
}

// ----------------------------------------------------------------------------------------------
// Requests (the component takes them once its request road is in).

UBOOL AGloamSmartObject::CanReserveInteractionSlot(UObject* _Interactant, BYTE, BYTE, FName, FName) {
  return PassesGateB() && CanReserveInteractionSlot(Cast<AActor>(_Interactant), 0, 0, NAME_None);
}

UGSOInteractionSlotTicket* AGloamSmartObject::ReserveInteractionSlot(UObject* _Interactant, BYTE _SlotKind, BYTE, FName, FName) {
  if (!PassesGateB()) return nullptr;
  const QWORD Id = ReserveInteractionSlot(Cast<AActor>(_Interactant), _SlotKind, 0, NAME_None);
  return Id && mInteractionSlot ? mInteractionSlot->FindTicket(Id) : nullptr;
}

void AGloamSmartObject::ReleaseInteractionSlot(UObject* _Interactant, UGSOInteractionSlotTicket* _Ticket) {
  if (PassesGateB() && _Ticket) ReleaseInteractionSlot(Cast<AActor>(_Interactant), _Ticket->mTicketId);
}

void AGloamSmartObject::Reset(FName) {}
void AGloamSmartObject::RegisterInteractionSlotTicketListener(const FScriptInterface&) {}
void AGloamSmartObject::UnregisterInteractionSlotTicketListener(const FScriptInterface&) {}
UBOOL AGloamSmartObject::IsInteractionSupported(BYTE, BYTE) { return FALSE; }

namespace {
FGloamSORequestResult ToRequestResult(const FGloamSOInteractionAnswer& _Answer) {
  FGloamSORequestResult Result;
  if (_Answer.Status == 6) return Result;
  Result.mResultCode = 0;
  Result.mStatus = _Answer.IsAccepted() ? 0 : 4;
  return Result;
}
}  // namespace

FGloamSORequestResult AGloamSmartObject::RequestInteraction(UGSOInteractionSlotTicket* _Ticket, UBOOL _bStartInAction) {
  if (!PassesGateB() || !_Ticket) return FGloamSORequestResult();
  return ToRequestResult(RequestInteraction(_Ticket->mTicketId, _bStartInAction));
}

FGloamSORequestResult AGloamSmartObject::RequestInteractionCancellation(UGSOInteractionSlotTicket* _Ticket, BYTE _CancelType,
                                                                        BYTE _Mode) {
  if (!PassesGateB() || !_Ticket) return FGloamSORequestResult();
  return ToRequestResult(RequestInteractionCancellation(_Ticket->mTicketId, _CancelType, _Mode));
}

UBOOL AGloamSmartObject::RequestGlobalInteractionCancellation() {
  if (!IsConstructionValid()) return FALSE;
  CompleteInteraction();
  return TRUE;
}

UBOOL AGloamSmartObject::RegisterResultListener(UGloamSmartObjectResultListener*) { return FALSE; }
UBOOL AGloamSmartObject::UnregisterResultListener(UGloamSmartObjectResultListener*) { return FALSE; }
FGloamSORequestResult AGloamSmartObject::RequestState(INT, UObject*, FName, BYTE) { return FGloamSORequestResult(); }
FGloamSORequestResult AGloamSmartObject::RequestAIEvent(UObject*, UBOOL, UObject*, FName) { return FGloamSORequestResult(); }
FGloamSORequestResult AGloamSmartObject::RequestAIKismetEvent(BYTE, UObject*, FName) { return FGloamSORequestResult(); }
FGloamSORequestResult AGloamSmartObject::RequestCustomBTEvent(UObject*, FName, FName) { return FGloamSORequestResult(); }
FGloamSORequestResult AGloamSmartObject::RequestSubActionEvent(FGloamSmartObjectSubActionEvent&) { return FGloamSORequestResult(); }
UBOOL AGloamSmartObject::CanExecuteSubActionEvent(FGloamSmartObjectSubActionEvent&) { return FALSE; }

// ----------------------------------------------------------------------------------------------
// Properties, configuration data, relations.

void AGloamSmartObject::FindPropertyList(FName, FGSOPropertyList*& _OutList) { _OutList = nullptr; }
UGSOConfigDataGlobalInstance* AGloamSmartObject::FindConfigDataGlobalInstance(FName) { return nullptr; }
void AGloamSmartObject::GetInterdependencyList(TArray<AGloamSmartObject*>&) {}

// ----------------------------------------------------------------------------------------------
// Groups and targeting.

UPrimitiveComponent* AGloamSmartObject::GetTargetableMesh(FName _GroupName) { return GetMesh(_GroupName); }
INT AGloamSmartObject::GetGroupCount() { return 0; }
UBOOL AGloamSmartObject::GetGroup(BYTE, FGloamSOMeshGroup&) { return FALSE; }
FName AGloamSmartObject::GetGroupFromInteractant(UObject*) { return NAME_None; }
FName AGloamSmartObject::GetTargetedGroup() { return NAME_None; }
void AGloamSmartObject::SetTargetingGroup(FName) {}
FName AGloamSmartObject::GetGroupFromMesh(UPrimitiveComponent*) { return NAME_None; }
UBOOL AGloamSmartObject::IsTargetableSlow(AGloamPawn_Hero*, INT, FName&, UBOOL&, FString*, FName) { return FALSE; }
UBOOL AGloamSmartObject::IsTargetableFast() { return FALSE; }
INT AGloamSmartObject::GetTargetingHotspotCount() { return 0; }
UBOOL AGloamSmartObject::GetTargetingHotspot(INT, FGloamTargetingHotspot&) { return FALSE; }
void AGloamSmartObject::SetIsTargetingHotspotEnabled(FName, UBOOL) {}
UBOOL AGloamSmartObject::IsTargetingHotspotEnabled(FName) { return TRUE; }
void AGloamSmartObject::OnOutsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&) {}
void AGloamSmartObject::OnInsidePlayerInteractionRange(AGloamPawn_Hero*, const FGloam3CActionData&, UBOOL) {}

// ----------------------------------------------------------------------------------------------
// Object types, interactant, hits, ticking, saving.

UBOOL AGloamSmartObject::IsObjectTypeSupported(BYTE _ObjectType) { return mSupportedObjectTypes.ContainsItem(_ObjectType); }
void AGloamSmartObject::AddSupportedObjectType(BYTE, FName) {}
void AGloamSmartObject::RemoveSupportedObjectType(BYTE, FName) {}
IGloamSmartObjectInteractant* AGloamSmartObject::GetCurrentInteractant() { return nullptr; }
FName AGloamSmartObject::GetAttachmentSocketName() { return NAME_None; }
UBOOL AGloamSmartObject::OnInteractantHitReceived(UObject*, const FGloamHitRecord&) { return FALSE; }
void AGloamSmartObject::GetInteractantAnimSetList(BYTE, TArray<UAnimSet*>&) {}

void AGloamSmartObject::SetSOTickingPolicy(UBOOL _bTickable) {
  if (!IsConstructionValid()) return;
  if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(GetWorld())) Manager->SetIsTickable(this, _bTickable);
}

void AGloamSmartObject::SetSOTickingPriority(BYTE _Priority) {
  mTickPriority = _Priority;
  if (!IsConstructionValid()) return;
  if (ISmartObjectTickManagerInterface* Manager = GetSmartObjectTickManager(GetWorld())) Manager->SetTickPriority(this, _Priority != 0);
}

UBOOL AGloamSmartObject::ShouldBeSaved() { return mDefinition != nullptr; }
