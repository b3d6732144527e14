/*
 * Runs the behavior-tree actions that take items up, put them back, drop them, loot bodies, handle
 * a stash's content and open the player's stash menu. An action finds its smart object through the
 * tree instance and its interactant through the event in the stack's root frame, then changes
 * properties, raises notifications and completes. Stash-content actions share one gate that
 * decides which object they work on. Nearly all finish inside OnActionStart, and they complete
 * with TRUE even when there was nothing to act on, so the tree moves on. The stash menu action is
 * the exception: it stays active over ticks until a broadcast receiver marks its frame as closed.
 */
#include "BehaviorTree/Actions/GSOBActionPickUpNodes.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CHelpers.h"
#include "BehaviorTree/Actions/GSOBActionFlowNodes.h"
#include "Broadcast/BroadcastMessage.h"
#include "Data/GSOBehaviorExecutionStack.h"
#include "Data/GSOBehaviorFrameKinds.h"
#include "Data/GSOBehaviorTreeInstance.h"
#include "Data/GSOConfigDataContainers.h"
#include "Data/GSOConfigDataGlobal.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "Data/GloamSmartObjectDataSystem.h"
#include "GSOObjectContainer.h"
#include "GloamCommandManager.h"
#include "GloamExtraStashContent.h"
#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamNames.h"
#include "GloamNotifierQueuerComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamPlayerController.h"
#include "GloamMissionData.h"
#include "GloamObjective.h"
#include "GloamSaveSlots.h"
#include "GloamSeqEvt_NpcLooted.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectCommands.h"
#include "GloamSmartObjectEvent.h"
#include "GloamSmartObjectInteractantInterface.h"
#include "GloamSmartObjectInterface.h"
#include "GloamSmartObjectSystemComponent.h"
#include "GloamUIStashMenuComponent.h"
#include "Moves/Gloam3CInteraction.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGSOBActionPickUpNode) {}
IMPLEMENT_CLASS(UGSOBActionPutBackNode) {}
IMPLEMENT_CLASS(UGSOBActionDropNode) {}
IMPLEMENT_CLASS(UGSOBActionDeadBodyPickpocketNode) {}
IMPLEMENT_CLASS(UGSOBActionSetPlayerPickupGrabType) {}
IMPLEMENT_CLASS(UGSOBActionPickUpStashContentNode) {}
IMPLEMENT_CLASS(UGSOBActionPickupStashInventoryFullNode) {}
IMPLEMENT_CLASS(UGSOBActionDestroyStashContent) { PROPERTY_BOOL(mHideOnly, CPF_Edit); }
IMPLEMENT_CLASS(UGSOBActionAttachStashContentToPlayerHand) {
  PROPERTY(mActionId, CPF_Edit);
  PROPERTY(mObjectSocketName, CPF_Edit);
}
IMPLEMENT_CLASS(UGSOBActionUsePlayerStashNode) {}
IMPLEMENT_CLASS(UGSOBStashMenuCloseReceiver) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(mSubscriber);
  PROPERTY(mNode);
  PROPERTY(mInstance);
  PROPERTY(mFlowId, CPF_Transient);
}

// Lists the classes implemented above, one line for each; an action added to this file needs both
// its IMPLEMENT_CLASS and an entry here.
void RegisterSmartObjectPickUpNatives(FNativePackageContents& P) {
  P.Class<UGSOBActionPickUpNode>();
  P.Class<UGSOBActionPutBackNode>();
  P.Class<UGSOBActionDropNode>();
  P.Class<UGSOBActionDeadBodyPickpocketNode>();
  P.Class<UGSOBActionSetPlayerPickupGrabType>();
  P.Class<UGSOBActionPickUpStashContentNode>();
  P.Class<UGSOBActionPickupStashInventoryFullNode>();
  P.Class<UGSOBActionDestroyStashContent>();
  P.Class<UGSOBActionAttachStashContentToPlayerHand>();
  P.Class<UGSOBActionUsePlayerStashNode>();
  P.Class<UGSOBStashMenuCloseReceiver>();
  // What the actions stand on elsewhere: the stash menu, the hero's extra stash contents, quest
  // data, and the NPC's looted event.
  P.Struct<FGloamExtraStashItem>();
  P.Struct<FGloamExtraStashContent>();
  P.Class<UGloamSeqEvt_NpcLooted>();
}

namespace {

// The group a contained object and a stash's content are read under.
FName ContentGroup() { return FName(TEXT("Default")); }

// Gives null for a null instance and for an owner of another class, so callers test the result
// rather than the instance.
UGloamSmartObjectSystemComponent* TreeComponentOf(const UGSOBehaviorTreeInstance* _Instance) {
  return _Instance ? Cast<UGloamSmartObjectSystemComponent>(_Instance->Owner) : nullptr;
}

// The smart-object actor running the tree.
AActor* SmartObjectActorOf(const UGSOBehaviorTreeInstance* _Instance) {
  const UGloamSmartObjectSystemComponent* Component = TreeComponentOf(_Instance);
  return Component ? Component->GetOwnerActor() : nullptr;
}

// Who is interacting is not kept on the node: it is read from the event that started the tree,
// held in the stack's root frame. A missing stack or root frame is passed on as a null event.
IGloamSmartObjectInteractant* TreeInteractant(const UGSOBehaviorTreeInstance* _Instance, const UGSOBehaviorExecutionStack* _Stack) {
  const FGSOBehaviorRootFrame* Root = _Stack ? _Stack->GetRootFrame() : nullptr;
  return GetEventInteractant(_Instance, Root ? Root->Event : nullptr);
}

// The interactant interface is not a UObject itself, so a dynamic_cast crosses to the object
// behind it before the engine cast can test for a hero. An interactant that is not the hero gives
// null.
AGloamPawn_Hero* HeroInteractant(IGloamSmartObjectInteractant* _Interactant) {
  return _Interactant ? Cast<AGloamPawn_Hero>(dynamic_cast<UObject*>(_Interactant)) : nullptr;
}

// An actor already marked for destruction counts as no smart object, which lets callers skip a
// check of their own.
IGloamSmartObjectInterface* SmartObjectInterfaceOf(AActor* _Actor) {
  return _Actor && !_Actor->IsPendingKill() ? InterfaceCast<IGloamSmartObjectInterface>(_Actor) : nullptr;
}

// An integer into a boolean, byte or integer property; its listeners hear of a change. The
// tree's own object tells them after the action's pass; another object's are told at once.
void WriteFlagProperty(const FGSOPropertyHandle& _Handle, INT _NewValue, const UGSOBehaviorTreeInstance* _Instance,
                       UObject* _Instigator) {
  // An invalid handle is ignored, so a property that could not be found costs nothing.
  if (!_Handle.IsValid()) return;
  FGSOPropertyValue* Value = _Handle.GetValue();
  // A byte property goes through SetByteValue and is queued here, and only if the write reports a
  // change. The other types go through the handle's own SetIntValue.
  if (Value->GetType() == GSOPROP_Byte) {
    if (SetByteValue(*Value, _NewValue, TRUE) && _Handle.DataSystem) _Handle.DataSystem->QueueChangedValue(Value);
  } else {
    // The handle comes in as const, so the write is made through a local copy that refers to the
    // same property.
    FGSOPropertyHandle Handle = _Handle;
    Handle.SetIntValue(_NewValue, TRUE);
  }
  // Compares the data system written to with the tree's own. When a drop clears the flag on its
  // own object the two are equal and the change stays queued; when a put-back clears it on the
  // object being returned they differ, and that object's listeners are told here. A tree without a
  // smart-object component counts as different. With no queued change, nobody is notified.
  const UGloamSmartObjectSystemComponent* Own = TreeComponentOf(_Instance);
  if (_Handle.DataSystem && (!Own || Own->mDataSystem != _Handle.DataSystem) && _Handle.DataSystem->ChangedValues.Num() > 0) {
    _Handle.DataSystem->NotifyChanges(Cast<AActor>(_Handle.Owner), _Instigator);
  }
}

UGSOConfigDataPickUpInstance* PickUpConfigOf(IGloamSmartObjectInterface* _SmartObject, FName _Group) {
  return _SmartObject ? Cast<UGSOConfigDataPickUpInstance>(_SmartObject->FindConfigDataType(UGSOConfigDataPickUp::StaticClass(), _Group))
                      : nullptr;
}

// The hero's move that keeps what his hands take up.
FGloam3CInteractionRequest* PickUpMoveOf(const AGloamPawn_Hero* _Hero) {
  // Null when the hero, his component manager or the interaction request is missing; callers then
  // do without the move.
  return _Hero && _Hero->m3CComponentManager ? GetInteractionRequest(_Hero->m3CComponentManager->Controller) : nullptr;
}

// A contained object is used only once it exists and its smart-object component is built.
UBOOL IsContentReady(AActor* _Object) {
  // The shared data pointer is the sign that the component has been built; an actor that exists
  // but has none yet is not ready.
  IGloamSmartObjectInterface* SmartObject = SmartObjectInterfaceOf(_Object);
  const UGloamSmartObjectSystemComponent* Component = SmartObject ? SmartObject->GetSmartObjectComponent() : nullptr;
  return Component && Component->mSharedData;
}

// The object a stash container's action works on: its one contained object when it lists exactly
// one and that one is ready; else, when the action allows it, the object last taken out of it.
AActor* StashContentGate(const UGSOBehaviorTreeInstance* _Instance, FName _Group, UBOOL _bAllowLastTaken) {
  // The owner must be an object container and must have container data in the group, or there is
  // no content at all. With one listed object that is not ready the result is null, even if the
  // last taken object is allowed. With zero or two listed objects the result is the last taken
  // object when allowed, otherwise null.
  const UGloamSmartObjectSystemComponent* Component = TreeComponentOf(_Instance);
  const auto* Container =
      Component ? Cast<UGSOConfigDataContainerInstance>(Component->FindConfigData(UGSOConfigDataContainer::StaticClass(), _Group, TRUE))
                : nullptr;
  auto* Owner = Cast<AGSOObjectContainer>(SmartObjectActorOf(_Instance));
  if (!Container || !Owner) return nullptr;
  if (Container->mObjectList.Num() == 1) {
    AActor* Content = Container->mObjectList(0).mObject;
    return IsContentReady(Content) ? Content : nullptr;
  }
  // The last taken object is returned as stored, without the readiness test, so callers that allow
  // it check for pending kill themselves or through SmartObjectInterfaceOf.
  return _bAllowLastTaken ? Owner->mLastTakenObject : nullptr;
}

}  // namespace

// ----------------------------------------------------------------------------------------------

UBOOL UGSOBActionPickUpNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithInteractant(this, _Instance, _Event);
}

// The object picked up is the one running the tree. The flag and the interactant are not touched
// here; the work is handed to NotifyObjectPickedUp on the instance.
void UGSOBActionPickUpNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  if (AActor* Object = SmartObjectActorOf(_Instance)) {
    _Instance->NotifyObjectPickedUp(_Stack, GetActionGroup(_Instance, _Stack, nullptr), Object);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionPutBackNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithInteractant(this, _Instance, _Event);
}

// The object put back comes from the interactant, not from the tree's owner: the tree runs on the
// place while the object is in the interactant's keeping. The object must have an mIsPickedUp
// property in the action's group, or nothing is changed.
void UGSOBActionPutBackNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  IGloamSmartObjectInteractant* Interactant = TreeInteractant(_Instance, _Stack);
  auto* Object = Interactant ? Cast<AGloamSmartObject>(Interactant->RetrieveObjectToPutBack()) : nullptr;
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  FGSOPropertyHandle Handle;
  if (Object && !Object->IsPendingKill() && Object->FindProperty(Handle, FName(NAME_mIsPickedUp), Group)) {
    // The flag is cleared first, so the put-back notification and the interactant's callback both
    // find the object no longer picked up.
    WriteFlagProperty(Handle, 0, _Instance, dynamic_cast<UObject*>(Interactant));
    _Instance->NotifyEvent(_Stack, GSONOTIFY_PutBack, Group, Object, nullptr);
    Interactant->OnPutBackObject(Object);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionDropNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithInteractant(this, _Instance, _Event);
}

// Unlike a put-back, this works on the tree's own object. The flag is cleared even without an
// interactant; only the OnDropObject call depends on one.
void UGSOBActionDropNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  UGloamSmartObjectSystemComponent* Component = TreeComponentOf(_Instance);
  FGSOPropertyHandle Handle;
  if (Component && Component->FindProperty(Handle, FName(NAME_mIsPickedUp), GetActionGroup(_Instance, _Stack, nullptr))) {
    WriteFlagProperty(Handle, 0, _Instance, nullptr);
    // Called after the flag is cleared, so the interactant handles an object that already reads as
    // not picked up.
    if (IGloamSmartObjectInteractant* Interactant = TreeInteractant(_Instance, _Stack)) {
      Interactant->OnDropObject(Component->GetOwnerActor());
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionDeadBodyPickpocketNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Walks all loot slots of the body and takes what each one holds. How a slot is emptied depends on
// whether its item is the actor running this tree.
void UGSOBActionDeadBodyPickpocketNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  // The tree runs on the body, or on a loot item that rides on it.
  AActor* Owner = SmartObjectActorOf(_Instance);
  // If the owner is not a body, its base is tried, which finds the body when the tree runs on an
  // attached loot item. With neither, the loop does not run and the action just completes.
  auto* Body = Cast<AGloamPawn_NPCInterface>(Owner);
  if (!Body && Owner) Body = Cast<AGloamPawn_NPCInterface>(Owner->Base);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  for (INT Slot = 0; Body && Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    AActor* Loot = Body->GetLootInstance(Slot);
    if (!Loot) continue;
    // The pick-up is reported while the loot actor still exists; the hiding and destroying come
    // after.
    _Instance->NotifyObjectPickedUp(_Stack, Group, Loot);
    Loot->SetHidden(TRUE);
    // The actor running the tree must outlive this action, so its own slot is released instead of
    // destroyed. On a tree run by the body, no loot equals the owner and every filled slot is
    // destroyed. On a tree run by the item in slot 1, the other filled slots are destroyed, while
    // slot 1 is reported as looted, detached and cleared.
    if (Loot != Owner) {
      Body->DestroyLoot(Slot);
    } else if (auto* Npc = Cast<AGloamPawn_NPC>(Body)) {
      Npc->NotifyLooted(Slot);
      // Detaching comes before the slot is cleared, since the slot is where the attached actor is
      // found.
      if (AActor* Attachment = Npc->mCarriedItems[Slot]) Attachment->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE);
      Npc->mCarriedItems[Slot] = nullptr;
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

// Copies the grab type from pick-up data into the mGrabType property of the tree's object. The
// object's own pick-up data comes first; a stash without any borrows that of its content.
void UGSOBActionSetPlayerPickupGrabType::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  UGloamSmartObjectSystemComponent* Component = TreeComponentOf(_Instance);
  const FName Group = GetActionGroup(_Instance, _Stack, nullptr);
  const UGSOConfigDataPickUpInstance* PickUp =
      Component ? Cast<UGSOConfigDataPickUpInstance>(Component->FindConfigData(UGSOConfigDataPickUp::StaticClass(), Group, TRUE)) : nullptr;
  if (!PickUp && Component) {
    // A stash takes the pose of what it holds.
    const auto* Stash =
        Cast<UGSOConfigDataContainerInstance>(Component->FindConfigData(UGSOConfigDataStashContainer::StaticClass(), Group, TRUE));
    // The stash is looked up in the action's group, but its content is read in the content group.
    // Only the first object counts, and an empty stash ends with no pick-up data and an unchanged
    // property.
    PickUp = Stash ? PickUpConfigOf(SmartObjectInterfaceOf(Stash->GetObjectAt(0)), ContentGroup()) : nullptr;
  }
  FGSOPropertyHandle Handle;
  if (PickUp && Component->FindProperty(Handle, FName(NAME_mGrabType), Group) && Handle.IsValid()) {
    FGSOPropertyValue* Value = Handle.GetValue();
    // The property belongs to the tree's own component, so a change is only queued, not announced
    // here.
    if (SetByteValue(*Value, PickUp->mGrabType, TRUE) && Handle.DataSystem) Handle.DataSystem->QueueChangedValue(Value);
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionPickUpStashContentNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Takes the single ready object in the stash on the player's behalf. The last taken object is not
// accepted, so an empty stash cannot yield the same object again.
void UGSOBActionPickUpStashContentNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AActor* Content = StashContentGate(_Instance, GetActionGroup(_Instance, _Stack, nullptr), FALSE);
  IGloamSmartObjectInterface* SmartObject = SmartObjectInterfaceOf(Content);
  if (SmartObject) {
    FGSOPropertyHandle Handle;
    IGloamSmartObjectInteractant* Interactant = TreeInteractant(_Instance, _Stack);
    // The flag is on the content, which has its own data system, so its listeners hear of the
    // change before the pick-up notification below goes out.
    if (SmartObject->FindProperty(Handle, FName(NAME_mIsPickedUp), ContentGroup())) {
      WriteFlagProperty(Handle, 1, _Instance, dynamic_cast<UObject*>(Interactant));
    }
    _Instance->NotifyEvent(_Stack, GSONOTIFY_PickUp, ContentGroup(), Content, nullptr);
    if (Interactant) Interactant->OnPickUpObject(Content);
    // Special loot is shown in the hero's hands: his pick-up move takes the content.
    const UGSOConfigDataPickUpInstance* PickUp = PickUpConfigOf(SmartObject, ContentGroup());
    const TArray<UGSOCollection*>* Collections = GetGameLootCollections();
    AGloamPawn_Hero* Hero = HeroInteractant(Interactant);
    FGloam3CInteractionRequest* Move = PickUpMoveOf(Hero);
    // One item that belongs to a game loot collection is enough. With three entries of which the
    // second and third are in a collection, the second hands the content to the move and the loop
    // stops, so the pending action is set at most once.
    for (INT Index = 0; PickUp && Collections && Move && Index < PickUp->mInventoryItems.Num(); ++Index) {
      if (!FindCollectionContaining(PickUp->GetEntry(Index).mItem, *Collections)) continue;
      FGloam3CActionData Record;
      Record.mTargetActor = Content;
      Record.mLocation = Content->Location;
      Record.mTargetMesh = SmartObject->GetMainMesh();
      Record.mInterface.SetObject(Content);
      Record.mInterface.SetInterface(SmartObject);
      Record.mGroupName = ContentGroup();
      Record.mHotspotIndex = -1;
      Move->SetPendingAction(Record, FName(NAME_Interact));
      break;
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionPickupStashInventoryFullNode::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                        const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Reports the content's items through the hero's notifier and nothing more: the pick-up flag, the
// content and the inventories are left as they are.
void UGSOBActionPickupStashInventoryFullNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AActor* Content = StashContentGate(_Instance, GetActionGroup(_Instance, _Stack, nullptr), FALSE);
  AGloamPawn_Hero* Hero = HeroInteractant(TreeInteractant(_Instance, _Stack));
  const UGSOConfigDataPickUpInstance* PickUp = Hero ? PickUpConfigOf(SmartObjectInterfaceOf(Content), ContentGroup()) : nullptr;
  if (PickUp && Hero->mNotifierQueuer) {
    const FGloam3CInteractionRequest* Move = PickUpMoveOf(Hero);
    // Notifications appear at the location of the move's pending action; without a move, the
    // hero's own location is used.
    const FVector Position = Move ? Move->Pending.mLocation : Hero->Location;
    for (INT Index = 0; Index < PickUp->mInventoryItems.Num(); ++Index) {
      const FGSOLootEntry Entry = PickUp->GetEntry(Index);
      // Entries without a valid item or with a count of zero or less are passed over: counts of 2,
      // 0 and 1 give two notifications, for 2 and for 1.
      if (Entry.IsValid() && Entry.mCount > 0) Hero->mNotifierQueuer->NotifyPickup(Entry.mItem, Position, Entry.mCount);
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

UBOOL UGSOBActionDestroyStashContent::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Accepts the last taken object, so it still works once the content has left the container's list.
void UGSOBActionDestroyStashContent::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  AActor* Content = StashContentGate(_Instance, GetActionGroup(_Instance, _Stack, nullptr), TRUE);
  if (Content && !Content->IsPendingKill()) {
    // Hiding leaves the actor alive, so later actions can still reach it; destroying ends it for
    // them too.
    if (mHideOnly) {
      Content->SetHidden(TRUE);
    } else {
      Content->Destroy();
    }
  }
  CompleteAction(_Instance, _Stack, TRUE);
}

// Adds the hide flag to the base text, so a node that only hides reads as the base text followed
// by ", 1".
void UGSOBActionDestroyStashContent::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, %d"), *_OutText, mHideOnly ? 1 : 0);
}

UBOOL UGSOBActionAttachStashContentToPlayerHand::CanStart(const UGSOBehaviorTreeInstance* _Instance,
                                                          const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Fastens the stash content to the hero's right hand. Everything needed is gathered first, then
// physics is switched off, the content is moved so that its socket meets the hand's, and the
// attachment is added last.
void UGSOBActionAttachStashContentToPlayerHand::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  auto* Content = Cast<AGloamSmartObject>(StashContentGate(_Instance, GetActionGroup(_Instance, _Stack, nullptr), TRUE));
  IGloamSmartObjectInterface* SmartObject = Content ? SmartObjectInterfaceOf(Content) : nullptr;
  AGloamPawn_Hero* Hero = HeroInteractant(TreeInteractant(_Instance, _Stack));
  UGSOConfigDataGlobal* Global = SmartObject ? SmartObject->FindConfigDataGlobal(ContentGroup()) : nullptr;
  const UGSOConfigSubDataAction* Interaction = Global && Hero && !mActionId.IsNone() ? Global->FindAction(mActionId) : nullptr;
  USkeletalMeshComponent* HeroMesh = Hero ? Hero->Mesh : nullptr;
  UGloamCommandManager* Commands = UGloamCommandManager::Get();
  const FName HandSocket = Hero ? Hero->GetRightHandSocketName() : NAME_None;
  // A socket name set on the node wins over the one in the action data. The action data is
  // required either way, since the check below also demands that the action was found.
  const FName ObjectSocket = !mObjectSocketName.IsNone() ? mObjectSocketName : (Interaction ? Interaction->mObjectSocketName : NAME_None);
  // All requirements are tested before the content is touched, so a missing one leaves it as it
  // was.
  if (!Interaction || !HeroMesh || !Commands || HandSocket.IsNone() || ObjectSocket.IsNone()) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }

  // Added ahead of the move and attach commands, so physics is no longer driving the content when
  // they set its place.
  Commands->AddCommand(FGloamDisablePhysicsCommand(Content, nullptr), 0.f);
  Content->ClearSmartObjectFlag40();

  const USkeletalMeshSocket* Hand = HeroMesh->GetSocketByName(HandSocket);
  // This index only guards the placement: it must name a bone. It starts as the hand socket's bone
  // and, for a skeletal content mesh, is replaced by the bone of the content's own socket.
  INT BoneIndex = Hand ? HeroMesh->MatchRefBone(Hand->BoneName) : INDEX_NONE;

  // The object socket's place on the content's main mesh. Only static and skeletal meshes have
  // one: any other mesh is attached where it is, unplaced.
  UPrimitiveComponent* ContentMesh = SmartObject->GetMainMesh();
  FMatrix SocketLocal = FMatrix::Identity;
  UBOOL bPlaceable = FALSE;
  if (const auto* Static = Cast<UStaticMeshComponent>(ContentMesh)) {
    const UStaticMeshSocket* Socket = Static->GetSocketByName(ObjectSocket);
    bPlaceable = Socket && Socket->GetSocketMatrix(SocketLocal, Static);
  } else if (const auto* Skeletal = Cast<USkeletalMeshComponent>(ContentMesh)) {
    const USkeletalMeshSocket* Socket = Skeletal->GetSocketByName(ObjectSocket);
    BoneIndex = Socket ? Skeletal->MatchRefBone(Socket->BoneName) : INDEX_NONE;
    if (Socket) SocketLocal = FRotationTranslationMatrix(Socket->RelativeRotation, Socket->RelativeLocation);
    bPlaceable = Socket != nullptr;
  }

  FMatrix HandWorld;
  // If a socket or bone is missing, only the placement is skipped; the content is still attached
  // below.
  if (bPlaceable && BoneIndex != INDEX_NONE && Hand && HeroMesh->GetSocketMatrix(HandSocket, HandWorld)) {
    // The content moves so that its socket lies on the hand's.
    const FMatrix Placement = SocketLocal.Inverse() * HandWorld;
    // Undoing the socket's offset and then applying the hand's transform gives the content's own
    // transform. Without rotation or scale, a socket at (0, 0, 10) on the content and a hand at
    // (100, 50, 120) put the content at (100, 50, 110), and its socket then lies exactly on the
    // hand.
    Commands->AddCommand(FGloamSetLocationCommand(Content, Placement.GetOrigin()), 0.f);
    Commands->AddCommand(FGloamSetRotationCommand(Content, Placement.Rotator()), 0.f);
  }

  FGloamAttachToSocketCommand Attach;
  Attach.mTargetActor = Content;
  Attach.mObject = Content;
  Attach.mObjectMesh = ContentMesh;
  Attach.mSocketName = HandSocket;
  Attach.mParentMesh = HeroMesh;
  Attach.mParentActor = Hero;
  Commands->AddCommand(Attach, 0.f);

  Content->UpdateMeshComponentVisibility(TRUE);
  CompleteAction(_Instance, _Stack, TRUE);
}

void UGSOBActionAttachStashContentToPlayerHand::GetDescription(FString& _OutText) const {
  Super::GetDescription(_OutText);
  _OutText = FString::Printf(TEXT("%s, \"%s\""), *_OutText, *mActionId.ToString());
}

// ----------------------------------------------------------------------------------------------
// The player's stash menu.

namespace {

using FStashFrame = TGSOBehaviorFrameOfKind<UGSOBActionUsePlayerStashNode::GSOFRAME_UsePlayerStash>::Type;

// The static_cast is unchecked, so the frame's kind byte is compared first; a frame of another
// kind gives null instead of being read with the wrong layout.
FStashFrame* StashFrameOf(FGSOBehaviorNodeFrame* _Frame) {
  const BYTE Kind = UGSOBActionUsePlayerStashNode::GSOFRAME_UsePlayerStash;
  return _Frame && _Frame->GetKind() == Kind ? static_cast<FStashFrame*>(_Frame) : nullptr;
}

// Looked up afresh on each use rather than kept, and null when there is no UI component manager.
UGloamUIStashMenuComponent* GetStashMenu() {
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  return Manager ? Manager->GetComponent<UGloamUIStashMenuComponent>(GLOAMUI_StashMenu) : nullptr;
}

// The entries of the hero's extra stash contents he has not been granted yet go to the stash.
void GrantExtraStashContents(AGloamPawn_Hero* _Hero, UGloamInventorySystem* _Stash) {
  if (!_Hero || !_Hero->mInventory) return;
  for (const FGloamExtraStashContent& Content : _Hero->mExtraStashContents) {
    if (Content.mbSkip) continue;
    // The marker item in the hero's own inventory records a grant. On the first use its count is
    // 0, so one marker is added and the items follow; on the next use the count is 1 and the
    // content is skipped. Content without a marker has no such record.
    if (Content.mMarkerItem && _Hero->mInventory->GetItemCount(Content.mMarkerItem->GetFName()) > 0) continue;
    if (Content.mMarkerItem) _Hero->mInventory->AddItem(Content.mMarkerItem, 1, TRUE);
    for (const FGloamExtraStashItem& Item : Content.mItems) {
      // Each item is tied to an objective and is added only while that objective is visible.
      if (_Stash && UGloamQuestData::IsObjectiveVisible(Item.mQuestData, Item.mObjective)) _Stash->AddItem(Item.mItem, Item.mCount, TRUE);
    }
  }
}

}  // namespace

UBOOL UGSOBActionUsePlayerStashNode::CanStart(const UGSOBehaviorTreeInstance* _Instance, const FGloamSmartObjectEvent* _Event) const {
  return CanStartWithPlayer(this, _Instance, _Event);
}

// Opens the stash menu and leaves the action running. The close message sets a flag in the
// action's frame, and OnActionTick completes the action when it sees that flag.
void UGSOBActionUsePlayerStashNode::OnActionStart(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack) {
  UGloamUIStashMenuComponent* Menu = GetStashMenu();
  // Without the menu the action waits for its flow to be cancelled.
  if (!Menu) return;
  UGloamSmartObjectSystemComponent* Component = TreeComponentOf(_Instance);
  FGSOPropertyHandle Handle;
  if (!Component || !Component->FindProperty(Handle, FName(NAME_mInventory), GetActionGroup(_Instance, _Stack, nullptr))) {
    CompleteAction(_Instance, _Stack, TRUE);
    return;
  }
  // The property's type is checked before the cast to an object property. A value of another type,
  // or an object that is not a shop inventory, leaves the stash null.
  const FGSOPropertyValue* Value = Handle.GetValue();
  auto* Stash = Value->GetType() == GSOPROP_Object ? Cast<UGloamInventorySystem_Shop>(static_cast<const FGSOPropertyObject*>(Value)->Value)
                                                    : nullptr;
  AGloamPawn_Hero* Hero = HeroInteractant(TreeInteractant(_Instance, _Stack));
  // Done before the menu gets its inventories, so newly granted items are already in the stash
  // when it opens.
  GrantExtraStashContents(Hero, Stash);

  FStashFrame* Frame = StashFrameOf(FindActionFrame(_Stack));
  if (Frame) {
    // Any receiver still held by the frame is released first, so one frame does not keep two
    // subscriptions.
    Unsubscribe(_Stack);
    auto* Receiver = ConstructObject<UGSOBStashMenuCloseReceiver>(_Instance);
    // The receiver keeps the flow's id, not a pointer to the stack or frame; the stack is looked
    // up again when the message arrives.
    Receiver->Subscribe(this, _Instance, _Stack->FlowId);
    Frame->mReceiver = Receiver;
  }
  UGloamInventorySystem* HeroInventory = Hero ? Hero->mInventory : nullptr;
  Menu->SetInventories(HeroInventory, Stash, nullptr);
  Menu->OpenMenu();
  // Cleared after the menu is opened, so a close message that comes in during OpenMenu does not
  // end the action.
  if (Frame) Frame->mStashClosed = FALSE;
}

// Waits for the closed flag, then finishes. A checkpoint is requested only when the menu reports a
// change, so just looking into the stash does not save.
void UGSOBActionUsePlayerStashNode::OnActionTick(UGSOBehaviorTreeInstance* _Instance, UGSOBehaviorExecutionStack* _Stack, FLOAT) {
  if (!IsStashClosed(_Stack)) return;
  const UGloamUIStashMenuComponent* Menu = GetStashMenu();
  if (Menu && Menu->HasChanged()) {
    if (AGloamPlayerController* Player = GetLocalGloamPlayerController()) {
      Player->RequestCheckpoint(nullptr, SaveKind_Regular, FString(TEXT("PlayerStash")));
    }
  }
  // The subscription is dropped before completion, so no later close message reaches a finished
  // action.
  Unsubscribe(_Stack);
  CompleteAction(_Instance, _Stack, TRUE);
}

// Covers an end that does not come through the tick, such as a cancelled flow. After a normal
// finish the frame holds no receiver and this does nothing.
void UGSOBActionUsePlayerStashNode::OnActionEnd(UGSOBehaviorTreeInstance*, UGSOBehaviorExecutionStack* _Stack) { Unsubscribe(_Stack); }

// Runs from inside the broadcast, so it only sets the flag and leaves completion to the next tick.
// If the flow no longer has this action's frame, the message is dropped.
void UGSOBActionUsePlayerStashNode::OnStashMenuClosed(UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId) const {
  if (FStashFrame* Frame = _Instance ? StashFrameOf(FindActionFrame(_Instance->FindMainStack(_FlowId))) : nullptr) {
    Frame->mStashClosed = TRUE;
  }
}

UBOOL UGSOBActionUsePlayerStashNode::IsStashClosed(const UGSOBehaviorExecutionStack* _Stack) const {
  const FStashFrame* Frame = StashFrameOf(FindActionFrame(_Stack));
  return Frame && Frame->mStashClosed;
}

// May be called repeatedly: without a frame or receiver it returns at once, and it clears the
// frame's reference after the release.
void UGSOBActionUsePlayerStashNode::Unsubscribe(UGSOBehaviorExecutionStack* _Stack) const {
  FStashFrame* Frame = StashFrameOf(FindActionFrame(_Stack));
  if (!Frame || !Frame->mReceiver) return;
  if (auto* Receiver = Cast<UGSOBStashMenuCloseReceiver>(Frame->mReceiver)) Receiver->Unsubscribe();
  Frame->mReceiver = nullptr;
}

// The node, instance and flow are stored before the subscription is made, so the first message
// already finds its target. An existing subscriber is used again instead of being rebuilt.
void UGSOBStashMenuCloseReceiver::Subscribe(UGSOBActionUsePlayerStashNode* _Node, UGSOBehaviorTreeInstance* _Instance, BYTE _FlowId) {
  mNode = _Node;
  mInstance = _Instance;
  mFlowId = _FlowId;
  if (!mSubscriber) mSubscriber = ConstructObject<UBroadcastSubscriber>(this, FName(NAME_GloamUIMenuCloseSubscriber));
  mSubscriber->AddReceiver(AsReceiver(), FALSE);
  mSubscriber->Subscribe(BROADCAST_UIMenuClosed);
}

// Clearing the node and instance also silences the receiver itself: OnMessage ignores any message
// that still arrives afterwards.
void UGSOBStashMenuCloseReceiver::Unsubscribe() {
  if (mSubscriber) {
    mSubscriber->RemoveReceiver(AsReceiver());
    mSubscriber->UnsubscribeAll();
  }
  mNode = nullptr;
  mInstance = nullptr;
}

// The channel reports the closing of other menus too, so the message's first value is compared
// with the stash menu's id. Another menu closing, or a message without that value, leaves the
// action waiting.
void UGSOBStashMenuCloseReceiver::OnMessage(const FBroadcastMessage& _Message) {
  if (_Message.Channel != BROADCAST_UIMenuClosed || !mNode || !mInstance) return;
  const FBroadcastValue* Kind = _Message.GetValue(0);
  if (Kind && Kind->GetInteger() == GLOAMUI_StashMenu) mNode->OnStashMenuClosed(mInstance, mFlowId);
}

// A script interface holds the object and its interface pointer separately, so both are set.
// Adding and removing both use this method, which gives them the same pair.
TScriptInterface<BroadcastReceiver> UGSOBStashMenuCloseReceiver::AsReceiver() {
  TScriptInterface<BroadcastReceiver> Reference;
  Reference.SetObject(this);
  Reference.SetInterface(static_cast<BroadcastReceiver*>(this));
  return Reference;
}
