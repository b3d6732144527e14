/*
 * Lets the hero use a smart object: it reserves a slot on the target, requests the interaction and
 * stays in one state until the object reports the end. The controller's interaction request
 * carries the target, the ticket, the mode and the names of what comes next, and it outlives the
 * state, so one interaction can prepare another. Input goes through a table chosen by the mode,
 * which sets a follow-up move and decides whether the object is asked to cancel; the follow-up is
 * taken only once the interaction has ended. A complex interaction node can also supply view
 * limits, velocity and rotation, which a child state copies to the controller. The request saves
 * and restores itself for checkpoints.
 */
#include "Moves/Gloam3CInteraction.h"
#include "Moves/Gloam3CScriptedMove.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CDefaultState.h"
#include "3C/Gloam3CRootState.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOConfigDataLevelStreamingVolume.h"
#include "Data/GSOInteractionSlot.h"
#include "GloamGameInfo.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Data/GSOPropertyHandle.h"
#include "GloamPawnWorldQueries.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "GSOBActionComplexInteractionNodeBase.h"
#include "GloamSmartObject.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Moves/Gloam3CBlendedMove.h"
#include "Moves/Gloam3CLockToNPC.h"
#include "Moves/Gloam3CMelee.h"
#include "Pawn/GloamHero3CEvents.h"
#include "Targeting/GloamTargetingComponent.h"
#include "TimeDilationManager.h"

#include "3C/Gloam3CHelpers.h"
#include "UnArchive.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnGameInfo.h"
#include "UnWorldInfo.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloam3CInteractionListener) { PROPERTY(mPlayer, CPF_Transient); }

namespace {

// Identifies the request type by its address, which GetInteractionRequest compares before its
// cast.
const BYTE GInteractionTag = 0;

UBOOL IsThrowableName(FName _Name) { return IsAction(_Name, {TEXT("TakeOutThrowableItem"), TEXT("InteractThrowEnter")}); }

UGloamTargetingComponent* GetTargeting(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->GetTargetingComponent() : nullptr; }

// The state turns interaction targeting off on entry and on again on exit. An interrupt also turns
// it on.
void SetInteractionTargeting(const AGloamPawn_Hero* _Hero, UBOOL _bEnabled) {
  if (UGloamTargetingComponent* Targeting = GetTargeting(_Hero)) {
    if (_bEnabled) {
      Targeting->mTargetingFlags |= TARGETINGFLAG_InteractionEnabled;
    } else {
      Targeting->mTargetingFlags &= ~TARGETINGFLAG_InteractionEnabled;
    }
  }
}

void SetHeroAnimBool(const AGloamPawn_Hero* _Hero, const TCHAR* _Name, UBOOL _bValue) {
  if (_Hero && _Hero->Mesh) _Hero->Mesh->SetAnimVariableBool(FName(_Name), _bValue);
}

// The smart object took the request.
UBOOL IsAccepted(const FGloamSORequestResult& _Result) { return _Result.ResultMatchesMode(0); }

// The target actor is tried first, then the object behind the interface. The result is null when
// neither is an AGloamSmartObject, even if the interface itself can be used, so callers check it.
AGloamSmartObject* GetSmartObjectActor(const FGloam3CActionData& _Data) {
  if (AGloamSmartObject* Actor = Cast<AGloamSmartObject>(_Data.mTargetActor)) return Actor;
  return Cast<AGloamSmartObject>(_Data.mInterface.GetObject());
}

// A target without an actor or a definition reads as having no flags set.
DWORD GetDefinitionFlags(const FGloam3CActionData& _Data) {
  const AGloamSmartObject* Actor = GetSmartObjectActor(_Data);
  return Actor && Actor->mDefinition ? Actor->mDefinition->mInteractionFlags : 0u;
}

// The slot's own test before a reservation: the pawn, as a user of kind 2.
constexpr INT SlotKind = 2;

// The target record as it travels through a save: objects as references the archive resolves,
// never as addresses.
void SerializeActionData(FArchive& Ar, FGloam3CActionData& _Data) {
  // Object fields go through UObject locals because the record holds them under more specific
  // types. The order of the fields is the save format, shared by writing and reading.
  UObject* Actor = _Data.mTargetActor;
  UObject* Mesh = _Data.mTargetMesh;
  UObject* Interface = _Data.mInterface.GetObject();
  Ar << Actor << Mesh << Interface;
  Ar << _Data.mLocation.X << _Data.mLocation.Y << _Data.mLocation.Z;
  Ar << _Data.mFlags << _Data.mBoneIndex;
  Ar << _Data.mAttachPoint.X << _Data.mAttachPoint.Y << _Data.mAttachPoint.Z;
  Ar << _Data.mHotspotName << _Data.mHotspotIndex << _Data.mGroupName;
  Ar << _Data.mAimPoint.X << _Data.mAimPoint.Y << _Data.mAimPoint.Z;
  Ar << _Data.mRadius;
  // The rest turns the loaded references back into typed fields. A reference of the wrong class
  // becomes null through Cast.
  if (!Ar.IsLoading()) return;
  _Data.mTargetActor = Cast<AActor>(Actor);
  _Data.mTargetMesh = Cast<UPrimitiveComponent>(Mesh);
  // Emptied first, so an object that does not implement the interface leaves no old value behind.
  _Data.mInterface = TScriptInterface<IGloamSmartObjectInterface>();
  if (Interface && InterfaceCast<IGloamSmartObjectInterface>(Interface)) _Data.mInterface = TScriptInterface<IGloamSmartObjectInterface>(Interface);
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// The result listener.

void UGloam3CInteractionListener::NotifyResult(AActor* /*_SmartObject*/, const FGloamSmartObjectEvent& /*_Event*/,
                                               const FGloamSORequestResult& _Result) {
  // Codes above 2 are ignored. Code 0 with status 0 reports a start; code 0 with another status,
  // like codes 1 and 2, reports a completion.
  if (!mPlayer || _Result.mResultCode > 2) return;
  if (_Result.mResultCode == 0 && _Result.mStatus == 0) {
    mPlayer->OnInteractionStarted(FGloamInteractionRecord());
  } else {
    mPlayer->OnInteractionCompleted(FGloamInteractionRecord());
  }
}

// ----------------------------------------------------------------------------------------------
// The request.

FGloam3CInteractionRequest::FGloam3CInteractionRequest(AGloamPawn_Hero* _Pawn, FGloam3CController* _Controller)
    : FGloam3CMove(_Pawn, _Controller) {
  FGloam3CInteractionRequest::Reset();
}

const void* FGloam3CInteractionRequest::StaticTypeTag() { return &GInteractionTag; }

FGloam3CInteractionRequest* GetInteractionRequest(const FGloam3CController* _Controller) {
  FGloam3CMove* Move = _Controller ? _Controller->GetMoveRequest(MOVEREQ_Interaction) : nullptr;
  return Move && Move->IsType(FGloam3CInteractionRequest::StaticTypeTag()) ? static_cast<FGloam3CInteractionRequest*>(Move)
                                                                           : nullptr;
}

// The request holds plain pointers that the garbage collector cannot see by itself. A new object
// field has to be listed here too, or its object may be collected while the request still points
// to it.
void FGloam3CInteractionRequest::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (ResultListener) _Objects.AddItem(ResultListener);
  if (Ticket) _Objects.AddItem(Ticket);
  if (PlayerInteraction) _Objects.AddItem(PlayerInteraction);
  if (PlayerInteractionStack) _Objects.AddItem(PlayerInteractionStack);
  if (PlayerInteractionInstance) _Objects.AddItem(PlayerInteractionInstance);
  Current.AddReferencedObjects(_Objects);
  Pending.AddReferencedObjects(_Objects);
  if (PlacementNode) _Objects.AddItem(PlacementNode);
  for (const FGloam3CActionEntry& Entry : ActionEntries) Entry.Data.AddReferencedObjects(_Objects);
}

// Drops what belongs to the present interaction and leaves the entries and the next and pending
// names, so the state can call it on exit without losing what follows. The ticket pointer is only
// forgotten here; giving the slot back is a separate call on the smart object.
void FGloam3CInteractionRequest::ClearInteractionData() {
  Current = FGloam3CActionData();
  Ticket = nullptr;
  InteractionLocation = FVector();
  InteractionRotation = FRotator();
  Phase = INTERACTIONPHASE_None;
  Mode = GLOAM_InteractionModeNone;
}

void FGloam3CInteractionRequest::Reset() {
  // NextName has to be looked at before it is cleared further down. While it is set, or while a
  // checkpoint is being resumed, the entries are still needed by the state's next entry.
  const UBOOL bKeepEntries = (Controller && Controller->bResumingFromCheckpoint) || !NextName.IsNone();
  // Passing the current capacity keeps the memory for the next entries.
  if (!bKeepEntries) ActionEntries.Empty(ActionEntries.Max());
  ClearInteractionData();
  // The listener object stays for the next interaction: it is built once.
  // The view limits the player interaction set go back first.
  if ((ComplexViewFlags & COMPLEXVIEW_Limits) && Controller) Controller->ResetViewLimits();
  PlayerInteraction = nullptr;
  PlayerInteractionStack = nullptr;
  PlayerInteractionInstance = nullptr;
  ComplexViewFlags = 0;
  ApproachValue = 0;
  SavedLocation = FVector();
  SavedRotation = FRotator();
  CurrentActionId = 0;
  NextName = NAME_None;
  StartName = NAME_None;
  PendingName = NAME_None;
  CurrentName = NAME_None;
  Restored = 0;
  PlacementPending = 0;
  PlacementNode = nullptr;
  WaitPlacement = 0;
  Pending = FGloam3CActionData();
}

// A named interaction leads back into the interaction state; no name, or Default, leaves the
// choice to the base class. LoadCheckpoint writes InteractionName, so a restored name is picked up
// here.
void FGloam3CInteractionRequest::GetTransition(FGameStateTransition& _Out, INT& _OutTypeId) const {
  const FName Name = Controller ? Controller->InteractionName : FName();
  if (Name.IsNone() || Name == FName(TEXT("Default"))) {
    FGloam3CMove::GetTransition(_Out, _OutTypeId);
    return;
  }
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CInteractionState>(), ContextWord(Controller));
  _OutTypeId = FGloam3CInteractionState::StaticStateTypeId();
}

// Targets found for one frame are dropped, under the same two exceptions as in Reset.
void FGloam3CInteractionRequest::ClearForFrame() {
  if ((Controller && Controller->bResumingFromCheckpoint) || !NextName.IsNone()) return;
  ActionEntries.Empty(ActionEntries.Max());
}

// The pointer leads into the array, so it must not be kept across AddActionEntry or a call that
// empties the entries.
const FGloam3CActionEntry* FGloam3CInteractionRequest::FindActionEntry(FName _Name) const {
  for (const FGloam3CActionEntry& Entry : ActionEntries) {
    if (Entry.Name == _Name) return &Entry;
  }
  return nullptr;
}

// Names stay unique: a second target for the same input replaces the first, so FindActionEntry
// finds the latest one.
void FGloam3CInteractionRequest::AddActionEntry(FName _Name, const FGloam3CActionData& _Data) {
  for (FGloam3CActionEntry& Entry : ActionEntries) {
    if (Entry.Name == _Name) {
      Entry.Data = _Data;
      return;
    }
  }
  FGloam3CActionEntry Entry;
  Entry.Name = _Name;
  Entry.Data = _Data;
  ActionEntries.AddItem(Entry);
}

// Answers whether the input can start an interaction. A fresh target must be valid, must be
// configured for this very input and must have a slot to reserve; it is then stored as an entry.
// Otherwise an interaction already lined up by NextName or Pending still counts as prepared.
UBOOL FGloam3CInteractionRequest::PrepareInteraction(FName _Name) {
  FGloam3CActionData Data;
  const UGloamTargetingComponent* Targeting = GetTargeting(Pawn);
  if (Targeting && Targeting->FindInteractionTarget(_Name, Data) && Data.IsValidTarget()) {
    IGloamSmartObjectInterface* SmartObject = static_cast<IGloamSmartObjectInterface*>(Data.mInterface.GetInterface());
    const UGSOConfigDataGlobal* Config = SmartObject ? SmartObject->FindConfigDataGlobal(Data.mGroupName) : nullptr;
    // The test only asks about the slot. The reservation itself is made in the state's OnEnter,
    // where it can still be refused.
    if (SmartObject && Config && Config->mInputActionName == _Name &&
        SmartObject->CanReserveInteractionSlot(Pawn, (BYTE)SlotKind, 0, Data.mContextualActionName, Data.mGroupName)) {
      AddActionEntry(_Name, Data);
      // The interaction the state takes up when this input is executed.
      if (Controller) Controller->InteractionName = _Name;
      return TRUE;
    }
  }
  if (!NextName.IsNone()) return TRUE;
  if (Pending.IsValidTarget()) return TRUE;
  // The pending record no longer has a valid target. It goes, together with a LastInput that came
  // from it, so that the old name does not start anything later.
  if (!PendingName.IsNone() || Pending.mTargetActor || Pending.mInterface.GetObject()) {
    Pending = FGloam3CActionData();
    if (Controller && Controller->LastInput == PendingName) Controller->LastInput = NAME_None;
    PendingName = NAME_None;
  }
  return FALSE;
}

UBOOL FGloam3CInteractionRequest::CanStartThrowable() const {
  if (Pawn && Pawn->IsInteracting() && IsThrowableName(StartName)) return FALSE;
  // The hero keeps no inventory yet: no throwable item is selected.
  return FALSE;
}

// A null node means that the player interaction is over; the stack and the instance are then
// dropped with it. A node that provides view limits takes over the controller's, and leaving gives
// them back.
void FGloam3CInteractionRequest::SetPlayerInteraction(UGSOBActionComplexInteractionNodeBase* _Node, UGSOBehaviorExecutionStack* _Stack,
                                                      UGSOBehaviorTreeInstance* _Instance) {
  // Read before the pointer is overwritten: the move kind at the end is changed back only if a
  // node was really held.
  const UBOOL bWasHeld = PlayerInteraction != nullptr;
  PlayerInteraction = _Node;
  PlayerInteractionStack = _Node ? _Stack : nullptr;
  PlayerInteractionInstance = _Node ? _Instance : nullptr;
  // View results computed by the previous node must not be applied in the name of the new one.
  ComplexViewFlags &= ~(COMPLEXVIEW_Location | COMPLEXVIEW_Rotation);
  if (!Controller) return;
  if (_Node) {
    Controller->CurrentMoveKind = GLOAM_PlayerInteractionMoveKind;
    // Entering: the interaction may overwrite the view limits, which go back when it leaves.
    if (_Node->ProvidesViewLimits()) {
      // Filled with the limits now in force, so that a node which writes only some of the fields
      // leaves the others as they are.
      FViewLimits Limits;
      Limits.PitchMin = Controller->ViewLimits[0];
      Limits.PitchMax = Controller->ViewLimits[1];
      Limits.YawMin = Controller->ViewLimits[2];
      Limits.YawMax = Controller->ViewLimits[3];
      Limits.Flags = Controller->ViewFlags;
      _Node->GetViewLimits(Limits);
      Controller->ViewLimits[0] = Limits.PitchMin;
      Controller->ViewLimits[1] = Limits.PitchMax;
      Controller->ViewLimits[2] = Limits.YawMin;
      Controller->ViewLimits[3] = Limits.YawMax;
      Controller->ViewFlags = Limits.Flags;
      // Notes that a ResetViewLimits is owed. It is paid here when the node leaves, in Reset, or
      // in the state's OnExit, whichever comes first.
      ComplexViewFlags |= COMPLEXVIEW_Limits;
    }
    return;
  }
  if (ComplexViewFlags & COMPLEXVIEW_Limits) {
    Controller->ResetViewLimits();
    ComplexViewFlags &= ~COMPLEXVIEW_Limits;
  }
  // Back to a plain interaction, unless the interaction state has already handed the hero to
  // another move, whose kind stays.
  if (bWasHeld && Controller->CurrentMoveKind == GLOAM_PlayerInteractionMoveKind) Controller->CurrentMoveKind = GLOAM_InteractionMoveKind;
}

// The node can be destroyed while the request still points to it. One that is pending kill or
// marked unreachable by the garbage collector is treated as gone, so use this instead of the raw
// pointer before calling into the node.
UGSOBActionComplexInteractionNodeBase* FGloam3CInteractionRequest::GetLivePlayerInteraction() const {
  return PlayerInteraction && !PlayerInteraction->IsPendingKill() && !PlayerInteraction->HasAnyFlags(RF_Unreachable) ? PlayerInteraction
                                                                                                                    : nullptr;
}

// Asks the node once per frame and stores the answers for the follow state. The flags are cleared
// first, so a node that has gone or stopped answering leaves nothing from the last frame.
void FGloam3CInteractionRequest::UpdateComplexView(FLOAT _DeltaTime) {
  ComplexViewFlags &= ~(COMPLEXVIEW_Location | COMPLEXVIEW_Rotation);
  UGSOBActionComplexInteractionNodeBase* Node = GetLivePlayerInteraction();
  // When another move has taken over the hero, its kind stands here and the node has no more say.
  if (!Node || !Pawn || !Controller || Controller->CurrentMoveKind != GLOAM_PlayerInteractionMoveKind) return;
  if (Node->ProvidesViewLocation()) {
    FVector Location;
    // Despite its name, the stored vector is used as a velocity: the follow state writes it into
    // DesiredVelocity.
    ComplexViewLocation = Node->GetViewLocation(Location, _DeltaTime, Pawn->InteractionLookX, Pawn->InteractionLookY, Pawn);
    ComplexViewFlags |= COMPLEXVIEW_Location;
  }
  if (Node->ProvidesViewRotation()) {
    FRotator Rotation;
    ComplexViewRotation = Node->GetViewRotation(Rotation, _DeltaTime, Pawn->Rotation, Pawn);
    ComplexViewFlags |= COMPLEXVIEW_Rotation;
  }
}

void FGloam3CController::SetComplexInteraction(UGSOBActionComplexInteractionNodeBase* _Node, UGSOBehaviorExecutionStack* _Stack,
                                               UGSOBehaviorTreeInstance* _Instance) {
  if (FGloam3CInteractionRequest* Request = GetInteractionRequest(this)) Request->SetPlayerInteraction(_Node, _Stack, _Instance);
}

// A valid pending action is taken up by the state's next OnEnter, ahead of any entry stored by
// name.
void FGloam3CInteractionRequest::SetPendingAction(const FGloam3CActionData& _Data, FName _Name) {
  Pending = _Data;
  PendingName = _Name;
}

// Does nothing unless a placement is pending. Otherwise the Hold phase set here makes the next
// CheckTransition open the hold child.
void FGloam3CInteractionRequest::ClearPlacement() {
  if (!PlacementPending) return;
  PlacementPending = 0;
  PlacementNode = nullptr;
  Phase = INTERACTIONPHASE_Hold;
}

// Null once the target behind the interface is no longer live, so callers fetch it again each time
// instead of keeping the pointer.
IGloamSmartObjectInterface* FGloam3CInteractionRequest::GetCurrentSmartObject() const {
  return Current.IsTargetInterfaceLive() ? static_cast<IGloamSmartObjectInterface*>(Current.mInterface.GetInterface()) : nullptr;
}

// Built on first use and then reused for all later interactions. Its player is set only when it is
// built.
UGloam3CInteractionListener* FGloam3CInteractionRequest::GetResultListener() {
  if (!ResultListener) {
    AGloamPlayerController* Player = PlayerOf(Pawn);
    ResultListener = Player ? ConstructObject<UGloam3CInteractionListener>(Player) : ConstructObject<UGloam3CInteractionListener>();
    if (ResultListener) ResultListener->mPlayer = Player;
  }
  return ResultListener;
}

// Writes name, move flag, placement, target record, current name, count and attached objects.
// LoadCheckpoint reads the same sequence, so both must change together.
void FGloam3CInteractionRequest::SaveCheckpoint(FArchive& Ar) {
  FName Name;
  INT bMoveHero = 1;
  FVector Location = SavedLocation;
  FRotator Rotation = SavedRotation;
  FGloam3CActionData Data;
  const UBOOL bPlayerKind = Controller && Controller->CurrentMoveKind == GLOAM_PlayerInteractionMoveKind;
  UGSOBActionComplexInteractionNodeBase* Interaction = bPlayerKind ? GetLivePlayerInteraction() : nullptr;
  // Only a player interaction that is live, in progress and still in charge of the hero can be
  // resumed; otherwise the name stays empty and the load starts no interaction.
  const UBOOL bSavable = Interaction && Interaction->IsInProgress(PlayerInteractionInstance, PlayerInteractionStack);
  AActor* SmartObject = GetSmartObjectActor(Current);
  if (bSavable) {
    // The placement kept is the hero's from before the interaction.
    bMoveHero = Interaction->GetCheckpointResumeFlag() ? 1 : 0;
    const UWorld* World = SmartObject ? SmartObject->GetWorld() : nullptr;
    // An object outside the persistent level, or without a world, is saved with its name and
    // target so that it can be taken up again. For one inside it, only a throwable's name is
    // written, with the hero's present placement and an empty target record.
    const UBOOL bInPersistentLevel = World && SmartObject->GetLevel() == World->PersistentLevel;
    if (!bInPersistentLevel) {
      Name = StartName;
      Data = Current;
    } else if (IsThrowableName(StartName) && Pawn) {
      Name = StartName;
      Location = Pawn->Location;
      Rotation = Pawn->Rotation;
    }
  }
  FName CurrentNameCopy = CurrentName;
  Ar << Name << bMoveHero;
  Ar << Location.X << Location.Y << Location.Z;
  Ar << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
  SerializeActionData(Ar, Data);
  Ar << CurrentNameCopy;
  // The smart object's attached objects of this interaction, as references; a savable player
  // interaction keeps its own and writes none.
  TArray<UObject*> Attached;
  if (SmartObject && !bSavable) {
    for (AActor* Child : SmartObject->Attached) {
      // The outer of a class is its package, so this keeps only children whose class comes from
      // the same package as the smart object class.
      if (Child && Child->GetClass()->GetOuter() == AGloamSmartObject::StaticClass()->GetOuter()) Attached.AddItem(Child);
    }
  }
  INT Count = Attached.Num();
  // The count goes before the references because the load needs it to know how many to read.
  Ar << Count;
  for (UObject*& Object : Attached) Ar << Object;
}

UBOOL FGloam3CInteractionRequest::LoadCheckpoint(FArchive& Ar) {
  // Clears what the running interaction left, including view limits it had set, before anything
  // from the record is used.
  Reset();
  FName Name;
  INT bMoveHero = 0;
  FVector Location;
  FRotator Rotation;
  FGloam3CActionData Data;
  FName ReadCurrentName;
  Ar << Name << bMoveHero;
  Ar << Location.X << Location.Y << Location.Z;
  Ar << Rotation.Pitch << Rotation.Yaw << Rotation.Roll;
  SerializeActionData(Ar, Data);
  Ar << ReadCurrentName;
  INT Count = 0;
  Ar << Count;
  // A damaged count would have the reader walk past its record.
  if (Ar.IsError() || Count < 0 || Count > GLOAM_MaxSavedAttachedObjects) return FALSE;
  for (INT Index = 0; Index < Count; ++Index) {
    UObject* Object = nullptr;
    // The references are read only to get past them: the archive must stand at the end of this
    // record afterwards. Their values are not used.
    Ar << Object;
  }
  // Checked before the hero is moved, so a read error leaves him where he is.
  if (Ar.IsError()) return FALSE;
  // Starts as TRUE so that a record which does not ask for a move still counts as loaded and may
  // restore its interaction.
  UBOOL bTeleported = TRUE;
  if (bMoveHero) {
    // A damaged record, or one that would put the hero outside the world, moves nobody.
    if (!IsLoadablePointInWorld(Pawn, Location)) return FALSE;
    // A refused teleport makes the whole load fail, and the saved interaction is not named either.
    bTeleported = Pawn && Pawn->TeleportTo(Location, Rotation);
    if (bTeleported && Controller) {
      // The controller's targets are matched to the new placement; otherwise it would go on
      // turning and moving the hero by its old ones.
      Controller->DesiredRotation = Rotation;
      Controller->DesiredVelocity = FVector();
    }
  }
  if (!Name.IsNone() && bTeleported) {
    if (Controller) Controller->InteractionName = Name;
    // The entry and the Restored mark need a live target. Without one, only the interaction's name
    // is handed to the controller.
    if (Data.mTargetActor && !Data.mTargetActor->IsPendingKill()) {
      AddActionEntry(Name, Data);
      CurrentName = ReadCurrentName;
      Restored = 1;
    }
  }
  return bTeleported;
}

// ----------------------------------------------------------------------------------------------
// The interaction state.

void FGloam3CInteractionState::OnEnter() {
  // Picks the target, reserves its slot and requests the interaction. A step that fails sets
  // Ended, and the next CheckTransition then leads back to the default state.
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  // No new interaction target is wanted while one is in use. OnExit turns targeting on again, also
  // after a failed entry.
  SetInteractionTargeting(Hero, FALSE);
  Request = GetInteractionRequest(Controller);
  if (!Request || !Controller) {
    Ended = 1;
    return;
  }
  // Throwable items need an inventory the hero does not keep yet: nothing to prepare.
  if (Request->Pending.IsValidTarget()) {
    // A pending action wins over a named entry and is moved out of the request, so it cannot be
    // started twice.
    Request->Current = Request->Pending;
    Request->CurrentName = Request->PendingName;
    Request->Pending = FGloam3CActionData();
    Request->PendingName = NAME_None;
  } else if (const FGloam3CActionEntry* Entry = Request->FindActionEntry(Controller->InteractionName)) {
    Request->Current = Entry->Data;
    Request->CurrentName = Entry->Name;
    // The announced interaction has arrived. Clearing its name lets ClearForFrame and Reset empty
    // the entries again.
    if (Controller->InteractionName == Request->NextName) Request->NextName = NAME_None;
  }
  IGloamSmartObjectInterface* SmartObject = Request->GetCurrentSmartObject();
  AGloamSmartObject* Actor = GetSmartObjectActor(Request->Current);
  // An object without interactivity layers has nothing that turns it off.
  const UBOOL bAlive = SmartObject && (!Actor || Actor->mInteractivityLayers.Num() == 0 || Actor->IsInteractible(Request->Current.mGroupName));
  if (bAlive) {
    if (Hero) Hero->ApplyMaterialSlotParams(FALSE);
    // The slot is asked for the targeted group and the action the targeting offered there.
    const FName Group = Request->Current.mGroupName;
    const FName Action = Request->Current.mContextualActionName;
    // Asked once more although PrepareInteraction did so already: the slot may have been taken in
    // the meantime. A null ticket counts as a refusal below.
    if (SmartObject->CanReserveInteractionSlot(Hero, (BYTE)SlotKind, 0, Action, Group)) {
      Request->Ticket = SmartObject->ReserveInteractionSlot(Hero, (BYTE)SlotKind, 0, Action, Group);
    }
    // Runs only with a ticket. The listener is registered before the request is made, so a result
    // reported during the request already has a receiver.
    const UBOOL bAccepted = Request->Ticket && [&] {
      SmartObject->RegisterResultListener(Request->GetResultListener());
      SmartObject->SetTargetingGroup(Request->Current.mGroupName);
      return IsAccepted(SmartObject->RequestInteraction(Request->Ticket, FALSE));
    }();
    if (bAccepted) {
      if (UObject* Implementor = SmartObject->GetImplementor()) {
        // Only an implementor that is an actor has a placement to copy; otherwise the location and
        // rotation stay at zero.
        if (const AActor* Placement = Cast<AActor>(Implementor)) {
          Request->InteractionLocation = Placement->Location;
          Request->InteractionRotation = Placement->Rotation;
        }
      }
      if (Hero && Hero->Mesh) Hero->Mesh->SetAnimVariableInt(FName(TEXT("Interaction_iApproachDir")), 0);
      const UGSOConfigDataGlobal* Config = SmartObject->FindConfigDataGlobal(Request->Current.mGroupName);
      // The mode chooses both the inputs accepted below and the table that RouteModeInput uses for
      // them.
      Request->Mode = Config ? Config->mInteractionMode : GLOAM_InteractionModeNone;
      for (const TCHAR* Name : {TEXT("Cancel"), TEXT("Dash"), TEXT("GhostMode_Toggle")}) AcceptInput(FName(Name));
      // Mode 1 leaves the hero free to break off into many other moves, so it accepts far more
      // inputs than the others.
      if (Request->Mode == 1) {
        for (const TCHAR* Name :
             {TEXT("CrossOver"), TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"), TEXT("CornerLock_Enter"), TEXT("Crouch_Enter"),
              TEXT("Crouch_Exit"), TEXT("JumpDown"), TEXT("DragNpc"), TEXT("GapJump"), TEXT("Ladder"), TEXT("Rush_Enter"),
              TEXT("InteractThrowEnter"), TEXT("Bow_Enter"), TEXT("TakeOutThrowableItem"), TEXT("TakeOutBow"),
              TEXT("FocusOnPOI"), TEXT("MeleeBlock_Enter")}) {
          AcceptInput(FName(Name));
        }
      } else if (Request->Mode == 2 || Request->Mode == 3) {
        // AddUniqueItem adds no second copy of a name that is already in the list.
        AcceptedInputs.AddUniqueItem(FName(TEXT("Dash")));
        if (Request->Mode == 3) AcceptedInputs.AddUniqueItem(FName(TEXT("Cancel")));
      }
    } else {
      // Undoes the attempt: the slot is given back while the ticket is still known, the listener
      // is removed, and then the target is forgotten.
      if (Request->Ticket) SmartObject->ReleaseInteractionSlot(Hero, Request->Ticket);
      SmartObject->UnregisterResultListener(Request->ResultListener);
      Request->Current = FGloam3CActionData();
      Request->Ticket = nullptr;
      Ended = 1;
    }
  }
  Controller->SetRestoreFlag();
  if (Request->Mode == 1) SetHeroAnimBool(Hero, TEXT("FootIKActivation"), TRUE);
  // A target that is gone or switched off by its interactivity layers was never asked, so there is
  // no reservation to undo.
  if (!bAlive) Ended = 1;
}

void FGloam3CInteractionState::OnExit() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (Controller) {
    // Taken back first, so the next state does not start with the interaction's move kind.
    Controller->ClearCurrentMoveKind();
    Controller->SetRestoreFlag();
  }
  if (Hero) Hero->ApplyMaterialSlotParams(TRUE);
  // Leaving the state gives the view its own limits back, even while the complex node still runs.
  if (Request && (Request->ComplexViewFlags & COMPLEXVIEW_Limits) && Controller) {
    Controller->ResetViewLimits();
    Request->ComplexViewFlags &= ~COMPLEXVIEW_Limits;
  }
  // Only this interaction's data goes. The entries, NextName and PendingName stay for an
  // interaction that follows.
  if (Request) Request->ClearInteractionData();
  SetInteractionTargeting(Hero, TRUE);
  SetHeroAnimBool(Hero, TEXT("FootIKActivation"), FALSE);
}

// Only notes the move; it is carried out after the interaction has ended. A route without a
// factory is ignored, which leaves no follow-up.
void FGloam3CInteractionState::Transition(FGameStateFactory _Factory, INT _TypeId) {
  if (_Factory) SetPendingTransition(_Factory, _TypeId, GetController());
}

// There is room to fall when no floor is found below the hero. Without a hero the answer is FALSE,
// so no fall is started.
UBOOL FGloam3CInteractionState::HasFallClearance() const {
  const FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (!Hero) return FALSE;
  FVector Location;
  FCheckResult Hit;
  return !SnapPawnToFloor(Hero, FALSE, &Location, &Hit);
}

// Wraps the name in an input event for the complex node and returns 1 if the node took it. Without
// a live node the input stays unhandled.
INT FGloam3CInteractionState::GiveToPlayerInteraction(FName _Action) {
  UGSOBActionComplexInteractionNodeBase* Interaction = Request ? Request->GetLivePlayerInteraction() : nullptr;
  if (!Interaction) return 0;
  const FGloam3CInputActionEvent Event(_Action);
  return Interaction->HandlePlayerEvent(Event, Request->PlayerInteractionStack, Request->PlayerInteractionInstance) ? 1 : 0;
}

// Turns an input into a pending move and a cancel mode. The return value tells whether the input
// is used up. _OutMode goes on to Cancel: 3 keeps the interaction running, while 1 and 2 are
// passed to the smart object with a cancellation request.
INT FGloam3CInteractionState::RouteModeInput(FName _Action, INT& _OutMode) {
  FGloam3CController* Controller = GetController();
  const INT Mode = Request ? Request->Mode : GLOAM_InteractionModeNone;
  const auto Ghost = [&] { Transition(GetGloam3CMoveRoute(ROUTE_Ghost).Factory, GetGloam3CMoveRoute(ROUTE_Ghost).TypeId); };
  const auto Passive = [&] { Transition(Gloam3CFactory<FGloam3CPassiveState>(), FGloam3CPassiveState::StaticStateTypeId()); };
  const auto Dash = [&] {
    Transition(Gloam3CFactory<FGloam3CDashCompositeState>(), FGloam3CDashCompositeState::StaticStateTypeId());
  };
  const auto Default = [&] { Transition(Gloam3CFactory<FGloam3CDefaultState>(), FGloam3CDefaultState::StaticStateTypeId()); };
  const auto Route = [&](EGloam3CMoveRoute _Route) { Transition(GetGloam3CMoveRoute(_Route).Factory, GetGloam3CMoveRoute(_Route).TypeId); };
  // With room below, the fall is lined up and the interaction is to be cancelled. Without it the
  // caller's values apply; all callers pass 3, so the interaction goes on.
  const auto Fall = [&](INT _WithoutClearance, INT _HandledWithout) {
    if (HasFallClearance()) {
      Route(ROUTE_Fall);
      _OutMode = 2;
      return 1;
    }
    _OutMode = _WithoutClearance;
    return _HandledWithout;
  };
  // The default for each branch below that does not set it: ask the object to cancel.
  _OutMode = 2;
  if (Mode == 1) {
    if (_Action == FName(TEXT("GhostMode_Toggle"))) return Ghost(), 0;
    // A full pass: Dash lines up the dash state and returns 0 with mode 2. Cancel asks the object
    // and, if it agrees, sets Cancelling; the completed event later sets Ended, and
    // CheckTransition then takes the dash.
    if (_Action == FName(TEXT("Dash"))) return Dash(), 0;
    // A new interaction is wanted during this one. The state goes through the default state, while
    // NextName keeps the target entries alive until it is entered again.
    if (IsAction(_Action, {TEXT("Interact"), TEXT("InteractShortHold")})) {
      if (Controller) {
        Controller->LastInput = _Action;
        FName Next = Controller->InteractionName;
        // Throw and crouch names stand for holding an item, so the item is taken out again
        // afterwards: with InteractionName at Crouch_Enter, NextName becomes TakeOutThrowableItem.
        if (IsAction(Next, {TEXT("InteractThrowRelease"), TEXT("InteractThrowReady"), TEXT("Crouch_Enter"), TEXT("Crouch_Exit")})) {
          Next = FName(TEXT("TakeOutThrowableItem"));
        }
        if (Request) Request->NextName = Next;
      }
      return Default(), 0;
    }
    if (IsAction(_Action, {TEXT("TakeOutThrowableItem"), TEXT("InteractThrowEnter"), TEXT("TakeOutBow")})) {
      if (Controller) Controller->LastInput = _Action;
      return Default(), 0;
    }
    if (_Action == FName(TEXT("Bow_Enter"))) return Route(ROUTE_Marksman), 0;
    if (_Action == FName(TEXT("Rush_Enter"))) return Route(ROUTE_Rush), 0;
    if (_Action == FName(TEXT("CornerLock_Enter"))) return Route(ROUTE_CornerLock), 0;
    if (_Action == FName(TEXT("DragNpc"))) return Route(ROUTE_Drag), 0;
    if (_Action == FName(TEXT("CrossOver"))) return Route(ROUTE_CrossOverPrep), 0;
    if (_Action == FName(TEXT("Slide"))) return Route(ROUTE_Slide), 0;
    if (_Action == FName(TEXT("Ladder"))) return Route(ROUTE_Ladder), 0;
    if (IsAction(_Action, {TEXT("VN_GroundEntry"), TEXT("VN_RoofEntry"), TEXT("VN_Teleport")})) {
      return Route(ROUTE_VerticalNavigationEntry), 0;
    }
    if (IsAction(_Action, {TEXT("LockNPC"), TEXT("Default"), TEXT("AnalogToolPosition")})) return 0;
    if (_Action == FName(TEXT("Fall"))) return Fall(3, 0);
    if (_Action == FName(TEXT("Passive"))) return Passive(), 1;
    if (IsAction(_Action, {TEXT("Cancel"), TEXT("FocusOnPOI")})) return _OutMode = 1, 0;
    if (_Action == FName(TEXT("InteractNegativeFeedback"))) return _OutMode = 3, 0;
    // Used up without any effect: the hero does not crouch and the interaction goes on.
    if (IsAction(_Action, {TEXT("Crouch_Enter"), TEXT("Crouch_Exit")})) return _OutMode = 3, 1;
    if (_Action == FName(TEXT("MeleeBlock_Enter"))) {
      if (FGloamMeleeMoveRequest* Melee = Controller ? Controller->GetMeleeMoveRequest() : nullptr) {
        // The block itself cannot start here. The wish is left in the melee request, where it
        // lasts beyond this state.
        Melee->MeleeFlags |= FGloamMeleeMoveRequest::MF_BlockRequested;
      }
      return Default(), 0;
    }
    // Inputs not listed above are offered to the complex node. If it takes one, the interaction
    // stays; if not, cancellation is requested.
    const INT Answer = GiveToPlayerInteraction(_Action);
    _OutMode = Answer ? 3 : 2;
    return Answer;
  }
  if (Mode == 2) {
    if (_Action == FName(TEXT("GhostMode_Toggle"))) return Ghost(), 0;
    if (_Action == FName(TEXT("Fall"))) return Fall(3, 0);
    if (_Action == FName(TEXT("Cancel"))) return _OutMode = 1, 0;
    if (_Action == FName(TEXT("Passive"))) return Passive(), 1;
    // Mode 2 breaks off only for the inputs listed above. For the others the node's answer is
    // ignored and the interaction goes on.
    GiveToPlayerInteraction(_Action);
    return _OutMode = 3, 0;
  }
  // Mode 3 is the strictest: inputs count as used up, and Cancel has no line of its own, so it
  // reaches only the node and does not end the interaction.
  if (Mode == 3) {
    if (_Action == FName(TEXT("GhostMode_Toggle"))) return Ghost(), 1;
    if (_Action == FName(TEXT("Fall"))) return Fall(3, 1);
    if (_Action == FName(TEXT("Passive"))) return Passive(), 1;
    GiveToPlayerInteraction(_Action);
    return _OutMode = 3, 1;
  }
  // Mode 0 differs from 2 and 3 in its last step: an unlisted input is offered to the node and
  // then goes on to Cancel with mode 2.
  if (Mode == 0) {
    if (_Action == FName(TEXT("GhostMode_Toggle"))) return Ghost(), 0;
    if (_Action == FName(TEXT("Dash"))) return Dash(), 0;
    if (_Action == FName(TEXT("Passive"))) return Passive(), 1;
    if (_Action == FName(TEXT("Fall"))) return Fall(3, 0);
    if (_Action == FName(TEXT("Cancel"))) return _OutMode = 1, 0;
    if (_Action == FName(TEXT("ToggleFocusMode"))) return _OutMode = 3, 0;
    GiveToPlayerInteraction(_Action);
    return 0;
  }
  _OutMode = 3;
  return 0;
}

INT FGloam3CInteractionState::OnInputAction(const FGloam3CInputActionEvent& _Event) {
  // Death is neither routed nor turned into a cancellation here; it is left to whoever handles it
  // next.
  if (_Event.mAction == FName(TEXT("Death"))) return 0;
  INT CancelMode = 2;
  const INT bHandled = RouteModeInput(_Event.mAction, CancelMode);
  return Cancel(CancelMode, bHandled);
}

// Asks the smart object to let go, at most once per accepted request. If it refuses, the pending
// move is withdrawn and the hero stays in the interaction.
INT FGloam3CInteractionState::Cancel(INT _Mode, INT _bHandled) {
  // With the end already under way and a next move chosen, further input counts as used up.
  if (PendingFactory && (Cancelling || Ended)) _bHandled = 1;
  if (_Mode == 3 || Cancelling || Ended) return _bHandled;
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  FGloamSORequestResult Answer;
  AGloamSmartObject* Interacting = Hero ? Hero->GetInteractingSmartObject() : nullptr;
  IGloamSmartObjectInterface* SmartObject = Interacting ? static_cast<IGloamSmartObjectInterface*>(Interacting) : nullptr;
  // The hero's own record of what he uses comes first; else the object the state reserved.
  if (!SmartObject && Request) SmartObject = Request->GetCurrentSmartObject();
  if (SmartObject && Request && !(Interacting && Interacting->IsPendingKill())) {
    Answer = SmartObject->RequestInteractionCancellation(Request->Ticket, (BYTE)_Mode, 2);
  }
  if (IsAccepted(Answer)) {
    // The state does not end yet: it waits for the completed event, which sets Ended, and the
    // pending move is kept until then.
    Cancelling = 1;
    return _bHandled;
  }
  // Left in place, the refused move would still be taken when the interaction ends by itself later
  // on.
  PendingFactory = nullptr;
  PendingContext = nullptr;
  PendingTypeId = 0;
  return 1;
}

INT FGloam3CInteractionState::OnInteractionStarted() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  if (IGloamSmartObjectInterface* SmartObject = Request ? Request->GetCurrentSmartObject() : nullptr) {
    // Raised for the length of the interaction; OnInteractionEnded sets it back to 0.
    SmartObject->SetSOTickingPriority(1);
  }
  if (Request && Hero) {
    // The placement from before the interaction. SaveCheckpoint writes it unless the interaction
    // calls for the hero's present one.
    Request->SavedLocation = Hero->Location;
    Request->SavedRotation = Hero->Rotation;
  }
  // Fixed at the start because InteractionName can change when another input is prepared, while a
  // checkpoint must name the interaction that is running.
  if (Request && Controller) Request->StartName = Controller->InteractionName;
  // A complex interaction that bound itself before the start was reported keeps its kind.
  if (Controller) Controller->CurrentMoveKind = Request && Request->PlayerInteraction ? GLOAM_PlayerInteractionMoveKind : GLOAM_InteractionMoveKind;
  // A definition can opt out of the engine flag; a target without a definition does not. The flag
  // is cleared at the end in either case.
  if (Request && !(GetDefinitionFlags(Request->Current) & GSODEF_NoEngineInteractionFlag)) SetGloamEngineFlag(1, 1);
  // An object that streams levels while the hero squeezes through tells the game.
  const AGloamSmartObject* Actor = Request ? GetSmartObjectActor(Request->Current) : nullptr;
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (Game && Actor && !Actor->IsPendingKill() && Actor->mSystemComponent &&
      Actor->mSystemComponent->FindConfigDataOfClass<UGSOConfigDataLevelStreamingVolume>()) {
    // The event is called without a parameter block, so only a function whose parameters take no
    // space may be run this way.
    if (UFunction* Function = Game->FindFunction(FName(TEXT("BeginSqueezeThrough"))); Function && Function->ParmsSize == 0) {
      Game->ProcessEvent(Function, nullptr);
    }
  }
  return 1;
}

INT FGloam3CInteractionState::OnInteractionEnded() {
  FGloam3CController* Controller = GetController();
  AGloamPawn_Hero* Hero = Controller ? Controller->Hero : nullptr;
  // Has to happen while Current still names the target, since OnExit clears it. Releasing the slot
  // needs the ticket, which is therefore dropped afterwards.
  if (IGloamSmartObjectInterface* SmartObject = Request ? Request->GetCurrentSmartObject() : nullptr) {
    AActor* Actor = GetSmartObjectActor(Request->Current);
    AGameInfo* Game = Hero && Hero->GetWorldInfo() ? Hero->GetWorldInfo()->Game : nullptr;
    if (Game && Game->TimeDilationManager && Actor) Game->TimeDilationManager->ResetCustomTimeDilation(Actor, NAME_None);
    SmartObject->SetSOTickingPriority(0);
    SmartObject->ReleaseInteractionSlot(Hero, Request->Ticket);
    Request->Ticket = nullptr;
    SmartObject->UnregisterResultListener(Request->ResultListener);
  }
  if (Controller) Controller->ClearCurrentMoveKind();
  // The hero stands on the floor below him, or falls to it.
  if (Hero) {
    FVector Location;
    FCheckResult Hit;
    if (!SnapPawnToFloor(Hero, TRUE, &Location, &Hit)) Hero->SetPhysics(PHYS_Falling);
  }
  // From here CheckTransition leaves the state, with the pending move or, without one, to the
  // default state.
  Ended = 1;
  if (Controller && Request) {
    // Decides which input leads on. One already stored stays, and a NextName that repeats it is
    // cleared. With none stored the pending name is used, else NextName: an empty PendingName and
    // a NextName of InteractShortHold make LastInput InteractShortHold.
    if (!Controller->LastInput.IsNone()) {
      if (Controller->LastInput == Request->NextName) Request->NextName = NAME_None;
    } else {
      Controller->LastInput = !Request->PendingName.IsNone() ? Request->PendingName : Request->NextName;
    }
  }
  SetHeroAnimBool(Hero, TEXT("SmartObject_ForceSubtreeTicking"), FALSE);
  SetHeroAnimBool(Hero, TEXT("SO_Interactant_MirrorRootMotionAnim"), FALSE);
  ClearGloamEngineFlag(1, 1);
  return 1;
}

// Pawn events are sorted out first, then the base class gets its turn, and the complex node comes
// last. Returning 0 leaves an event open to others.
INT FGloam3CInteractionState::HandleEvent(const FGameStateEvent& _Event) {
  if (const FGloam3CPawnEvent* PawnEvent = GameStateEventCast<FGloam3CPawnEvent>(_Event)) {
    const Gloam3CEvent* Event = PawnEvent->mEvent;
    IGloamSmartObjectInterface* SmartObject = Request ? Request->GetCurrentSmartObject() : nullptr;
    const AGloamPawn_Hero* Hero = GetController() ? GetController()->Hero : nullptr;
    if (!Event) return FGloam3CState::HandleEvent(_Event);
    if (Event->As<FGloam3CInteractionStartedEvent>()) return OnInteractionStarted();
    if (Event->As<FGloam3CInteractionCompletedEvent>()) return OnInteractionEnded();
    if (const FGloam3CAcceptInputsEvent* Accept = Event->As<FGloam3CAcceptInputsEvent>()) {
      for (const FName& Name : Accept->mNames) {
        // The sender chooses whether a name already in the list may be added a second time.
        if (Accept->mbEachUnlessPresent) {
          AcceptedInputs.AddUniqueItem(Name);
        } else {
          AcceptedInputs.AddItem(Name);
        }
      }
      return 1;
    }
    if (Event->IsType(FGloam3CEvent_Interrupt::StaticType())) {
      // The object was fetched before Reset empties the request; after it there would be no target
      // left to cancel. The 0 lets others react to the interrupt too.
      if (SmartObject) SmartObject->RequestGlobalInteractionCancellation();
      SetInteractionTargeting(Hero, TRUE);
      if (Request) Request->Reset();
      return 0;
    }
    if (const FGloam3CEvent_HitApplied* Hit = Event->As<FGloam3CEvent_HitApplied>()) {
      // The object in use decides whether a hit on the hero is its own affair.
      if (SmartObject && Hit->mHit && SmartObject->OnInteractantHitReceived(GetController()->Hero, *Hit->mHit)) return 1;
      return 0;
    }
    if (const FGloam3CEvent_HitReceived* Incoming = Event->As<FGloam3CEvent_HitReceived>()) {
      if (Request && (GetDefinitionFlags(Request->Current) & GSODEF_AbsorbsIncomingHits)) {
        // The answer goes back to the sender inside the event, and the 1 stops further handling.
        Incoming->mResult = TRUE;
        return 1;
      }
      return 0;
    }
    if (GiveToComplexInteraction(_Event)) return 1;
    return FGloam3CState::HandleEvent(_Event);
  }
  if (GameStateEventCast<FGloam3CAnimNotifyEvent>(_Event)) return 0;
  // The base class comes before the node, so what it handles never reaches the node.
  if (const INT Result = FGloam3CState::HandleEvent(_Event)) return Result;
  // Input actions reached the complex interaction through the mode's routing already.
  if (!GameStateEventCast<FGloam3CInputActionEvent>(_Event) && GiveToComplexInteraction(_Event)) return 1;
  return 0;
}

UBOOL FGloam3CInteractionState::GiveToComplexInteraction(const FGameStateEvent& _Event) {
  UGSOBActionComplexInteractionNodeBase* Node = Request ? Request->GetLivePlayerInteraction() : nullptr;
  return Node && Node->HandlePlayerEvent(_Event, Request->PlayerInteractionStack, Request->PlayerInteractionInstance);
}

void FGloam3CInteractionState::Update(FLOAT _DeltaTime) {
  // Done before the smart object is looked at, so the follow child has fresh values even if the
  // lookup below fails.
  if (Request) Request->UpdateComplexView(_DeltaTime);
  IGloamSmartObjectInterface* SmartObject = Request ? Request->GetCurrentSmartObject() : nullptr;
  if (!SmartObject) return;
  FGSOPropertyHandle Handle;
  // The property is looked up by name in the targeted group. An object without it leaves the last
  // action id in place.
  if (!SmartObject->FindProperty(Handle, FName(TEXT("mCurrentActionId")), Request->Current.mGroupName)) return;
  if (const FGSOPropertyValue* Value = Handle.GetValue(); Value->GetType() == GSOPROP_Name) {
    const FName ActionId = static_cast<const FGSOPropertyName*>(Value)->Value;
    // Packs the name into one number, with its number in the upper half and its index in the
    // lower: index 7 and number 2 give 0x0000000200000007. The DWORD casts keep a negative value
    // from spilling its sign into the other half.
    Request->CurrentActionId = ((QWORD)(DWORD)ActionId.GetNumber() << 32) | (DWORD)ActionId.GetIndex();
  }
}

// Leaves the state when it has ended; until then it only opens children, as the request's Phase
// demands.
void FGloam3CInteractionState::CheckTransition(FGameStateTransition& _Out, FLOAT /*_DeltaTime*/) {
  _Out = FGameStateTransition();
  FGloam3CController* Controller = GetController();
  // Checked before the phases, so an interaction that is over opens no more children.
  if (Ended) {
    if (PendingFactory) {
      GetPendingTransition(_Out);
    } else {
      _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CDefaultState>(), ContextWord(Controller));
    }
    return;
  }
  if (!Request) return;
  const FGameState* Child = GetChild();
  // The hero is being put in place by either a blended move above this state or a scripted move as
  // its child.
  const UBOOL bPlacingMove = IsBlendedMoveStateAbove(this) ||
                             (Child && Child->GetStateTypeId() == FGloam3CScriptedMoveState::StaticStateTypeId());
  // When that move is over the hero is in position: the hold child comes next, and this placement
  // replaces the one saved at the start.
  if (bPlacingMove && (!Child || Child->IsDone())) {
    Request->Phase = INTERACTIONPHASE_Hold;
    if (Controller && Controller->Hero) {
      Request->SavedLocation = Controller->Hero->Location;
      Request->SavedRotation = Controller->Hero->Rotation;
    }
  }
  const INT Phase = Request->Phase;
  // A phase is an order for one child only. Left standing, it would open the same child again on
  // the next check.
  Request->Phase = INTERACTIONPHASE_None;
  switch (Phase) {
    case INTERACTIONPHASE_Hold:
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CInteractionHoldState>(), ContextWord(Controller));
      break;
    case INTERACTIONPHASE_Locomotion:
      if (Controller) {
        // Locomotion works on the default move's request, so it gets that as context while the
        // other children get the controller.
        _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CLocomotionState>(),
                                               ContextWord(Controller->GetDefaultMoveRequest()));
      }
      break;
    case INTERACTIONPHASE_Blend:
      // A smart object's approach walks the hero on the scripted move; any other blend is the
      // controller's blended move.
      if (FGloam3CScriptedMove* Scripted = GetScriptedMove(Controller); Scripted && Scripted->bApproachRequested) {
        // Used up here, so that a later blend is not taken for an approach.
        Scripted->bApproachRequested = FALSE;
        _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CScriptedMoveState>(), ContextWord(Controller));
      } else {
        _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CBlendedMoveState>(), ContextWord(Controller));
      }
      break;
    case INTERACTIONPHASE_Follow:
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CInteractionFollowState>(), ContextWord(Controller));
      break;
    case INTERACTIONPHASE_LockToNPC:
      _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloamLockToNPCState>(), ContextWord(Controller));
      break;
    default:
      // The smart-object driven and the placement children are the smart object's and the
      // animation target's: nothing to push for them here.
      break;
  }
}

// ----------------------------------------------------------------------------------------------
// The children.

void FGloam3CInteractionHoldState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  if (!Controller || !Controller->Hero) return;
  // Aims at the hero's own rotation with no velocity, so he stands still however he was turned.
  // Both are written each frame to override other values.
  Controller->DesiredRotation = Controller->Hero->Rotation;
  Controller->DesiredVelocity = FVector();
}

void FGloam3CInteractionFollowState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  const FGloam3CInteractionRequest* Request = GetInteractionRequest(Controller);
  const UGSOBActionComplexInteractionNodeBase* Interaction = Request ? Request->GetLivePlayerInteraction() : nullptr;
  // GetInteractionRequest gives null for a null controller, so a live interaction also proves that
  // Controller can be used below.
  if (!Interaction || !Interaction->ProvidesViewLimits()) return;
  FViewLimits Limits;
  Interaction->GetViewLimits(Limits);
  // Limits that the node did not mark as set are not copied, and the controller's stay in force.
  if (!(Limits.Flags & VIEWLIMITS_Set)) return;
  Controller->ViewLimits[0] = Limits.PitchMin;
  Controller->ViewLimits[1] = Limits.PitchMax;
  Controller->ViewLimits[2] = Limits.YawMin;
  Controller->ViewLimits[3] = Limits.YawMax;
  // Only the lowest bit is added; the other view flags keep their state.
  Controller->ViewFlags |= 1u;
}

void FGloam3CInteractionFollowState::OnExit() {
  // Done on every exit, also when OnEnter copied no limits.
  if (FGloam3CController* Controller = GetContext<FGloam3CController>()) Controller->ResetViewLimits();
}

void FGloam3CInteractionFollowState::Update(FLOAT /*_DeltaTime*/) {
  FGloam3CController* Controller = GetContext<FGloam3CController>();
  const FGloam3CInteractionRequest* Request = GetInteractionRequest(Controller);
  // Covers a null controller as well. The values below were computed by the interaction state's
  // Update, so this state never asks the node itself.
  if (!Request || !Request->GetLivePlayerInteraction()) return;
  // The interaction state asked the object this frame.
  if (Request->ComplexViewFlags & COMPLEXVIEW_Location) Controller->DesiredVelocity = Request->ComplexViewLocation;
  // Velocity and rotation are independent: a node that supplies only one leaves the other as it
  // was.
  if (Request->ComplexViewFlags & COMPLEXVIEW_Rotation) Controller->DesiredRotation = Request->ComplexViewRotation;
}

// ----------------------------------------------------------------------------------------------

void RegisterInteractionRoute() {
  // Other moves reach the interaction state through this route, so it has to be registered before
  // they can enter it that way.
  SetGloam3CMoveRoute(ROUTE_Interaction, FGloam3CRoute{Gloam3CFactory<FGloam3CInteractionState>(),
                                                       FGloam3CInteractionState::StaticStateTypeId()});
}

UBOOL IsHeroInInteractionState(const AGloamPawn_Hero* _Hero) {
  const UGloam3CComponentManager* Manager = _Hero ? _Hero->m3CComponentManager : nullptr;
  return Manager && Manager->StateMachine && Manager->StateMachine->IsInState(FGloam3CInteractionState::StaticStateTypeId());
}
