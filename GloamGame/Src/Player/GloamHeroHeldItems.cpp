// The hero's held items and their attachment queue, its body sections for external views, the
// smart objects' hold on its animation, pick-ups, the proxy light, the vertical-navigation rope and
// its particle effect.
#include "GloamPawn_Hero.h"

#include "GloamCustomHardestModeManager.h"
#include "AkSoundAssets.h"
#include "ComponentAttachmentDeferral.h"
#include "GSOPickUpObject.h"
#include "GloamAudioDevice.h"
#include "GloamDifficultyManager.h"
#include "GloamEquipment.h"
#include "GloamGameInfo.h"
#include "GloamHeroComponents.h"
#include "GloamHeroHeldItems.h"
#include "GloamHeroSettings.h"
#include "GloamInteractionComponent.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamLoot.h"
#include "GloamObjective.h"
#include "GloamObjectiveManager.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamSmartObject.h"
#include "Moves/Gloam3CMelee.h"
#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnClassBuilder.h"
#include "UnParticleSystemComponent.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "ZudidStack.h"

// While TRUE, the two external-view methods still switch HEROFLAG_BodyHiddenForExternalView but
// return before touching the mesh. If it changes between a hide and its show, the body stays as
// the earlier call left it.
UBOOL GNoHideBodyForExternalView = FALSE;

// The arguments of one AttachHeldItem call, kept so that the call can be replayed later. The queue
// and the pending slot share this form.
IMPLEMENT_STRUCT(FGloamAttachmentRequest, GloamGame) {
  PROPERTY(Kind);
  PROPERTY(Socket);
  PROPERTY_BOOL(bDetachFirst);
  PROPERTY_BOOL(bUpdateHidden);
}

// Two separate waits. Queued keeps, in call order, the requests made while component attachment is
// deferred. Pending is a single slot that waits for the animation output called PendingName to
// fall below a threshold.
IMPLEMENT_STRUCT(FGloamAttachmentQueue, GloamGame) {
  PROPERTY(Owner);
  PROPERTY(Queued);
  PROPERTY(PendingName);
  PROPERTY(Pending);
}

IMPLEMENT_CLASS(UGloamProxyLightSettings) {
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mParameters, CPF_Edit);
}

namespace {

// Hand props are hidden with the hands section when they hang on these.
const FName& LeftPropBone() {
  // Built on the first call and not during static initialisation, so the name system has to be up
  // only by the time someone asks.
  static const FName Name(TEXT("Bone-L-Prop"));
  return Name;
}
const FName& RightPropBone() {
  static const FName Name(TEXT("Bone-R-Prop"));
  return Name;
}

// An inclusive range test on the enum, so the hand sockets must stay contiguous between
// HELDSOCKET_FirstHand and HELDSOCKET_LastHand.
UBOOL IsHandSocket(BYTE _Socket) { return _Socket >= HELDSOCKET_FirstHand && _Socket <= HELDSOCKET_LastHand; }

// A null event is a silent no-op, which lets HandlePickUp pass on the result of GetPickUpSound
// unchecked.
void PostHeroEvent(AGloamPawn_Hero* _Hero, UAkEvent* _Event) {
  if (_Event) UGloamAudioDevice::PostSoundEvent(_Hero, _Event, NAME_None);
}

UBOOL IsNoTutorialsOn() {
  // The custom hardest switch that also keeps the tutorials off.
  return IsCustomHardestSwitchOn(CHM_NoRessource);
}

UGloamObjectiveManager* GetObjectives() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return Game ? Game->mObjectiveManager : nullptr;
}

}  // namespace

// == Held items ======================================================================================

void AGloamPawn_Hero::AttachHeldItem(BYTE _Kind, BYTE _Socket, UBOOL _bDetachFirst, UBOOL _bUpdateHidden) {
  // While attachment is deferred nothing on the item changes, and a pending request of the same
  // kind survives too. The flags are folded to 0 or 1 because a non-zero UBOOL need not be 1.
  // UpdateAttachmentQueue replays the request.
  if (IsComponentAttachmentDeferred()) {
    FGloamAttachmentRequest Request;
    Request.Kind = _Kind;
    Request.Socket = _Socket;
    Request.bDetachFirst = _bDetachFirst ? 1 : 0;
    Request.bUpdateHidden = _bUpdateHidden ? 1 : 0;
    mAttachmentQueue.Owner = this;
    mAttachmentQueue.Queued.AddItem(Request);
    return;
  }
  // A direct attachment overrules a waiting one for the same kind; otherwise the animation output
  // would later pull the item back to the older socket. A request for another kind keeps waiting.
  if (mAttachmentQueue.HasPending() && mAttachmentQueue.Pending.Kind == _Kind) mAttachmentQueue.ClearPending();
  // Runs before the item is looked up, so putting the blackjack away ends the special move even
  // when there is no blackjack component.
  if (_Kind == HELDITEM_Blackjack && _Socket == HELDSOCKET_BlackjackRest) LeaveSpecialMove();
  UMeshComponent* Item = GetHeldItem(_Kind);
  if (!Item) return;
  if (_bDetachFirst) {
    if (Mesh) Mesh->DetachComponent(Item);
    Item->ConditionalDetach();
  }
  // The transform starts afresh at the new socket, which drops what SetHeldItemOffset had set. An
  // offset must therefore be applied after the attachment, and again after each later one.
  Item->Translation = FVector();
  Item->Rotation = FRotator();
  Item->mMeshFlags &= ~HELDITEMFLAG_CustomOffset;
  if (!Mesh) return;
  // A socket number outside mSocketNames gives an empty name. If the mesh refuses the attachment,
  // mHeldItemSocket keeps the last socket that worked.
  const FName SocketName = mSocketNames.IsValidIndex(_Socket) ? mSocketNames(_Socket) : FName();
  if (!Mesh->AttachComponentToSocket(Item, SocketName)) return;
  mHeldItemSocket[_Kind] = _Socket;
  // Visibility is worked out anew, overriding an earlier SetHeldItemVisible. With the hands
  // section hidden, an item going to a hand socket is hidden, while one going to a rest socket
  // shows unless the whole mesh is hidden.
  const UBOOL bHidden = Mesh->HiddenGame || (IsHandsSectionHidden() && IsHandSocket(_Socket));
  Item->SetHiddenGame(bHidden);
  // In its holster the blackjack is closed.
  if (_Kind == HELDITEM_Blackjack && _Socket == HELDSOCKET_BlackjackRest) SetBlackjackExpansion(this, FALSE);
}

// There is one pending slot, so an earlier request is carried out at once, before its animation
// output has dropped, and is not lost. If attachment is deferred at that moment, the earlier
// request moves to the queue.
void AGloamPawn_Hero::SetPendingAttachment(FName _VariableName, BYTE _Kind, BYTE _Socket, UBOOL _bDetachFirst,
                                           UBOOL _bUpdateHidden) {
  ApplyPendingAttachment();
  mAttachmentQueue.Owner = this;
  mAttachmentQueue.PendingName = _VariableName;
  mAttachmentQueue.Pending.Kind = _Kind;
  mAttachmentQueue.Pending.Socket = _Socket;
  mAttachmentQueue.Pending.bDetachFirst = _bDetachFirst ? 1 : 0;
  mAttachmentQueue.Pending.bUpdateHidden = _bUpdateHidden ? 1 : 0;
}

void AGloamPawn_Hero::ApplyPendingAttachment() {
  if (!mAttachmentQueue.HasPending()) return;
  // Copied and cleared before the call: ClearPending gives up the slot's contents, and
  // AttachHeldItem must not find the same request still waiting.
  const FGloamAttachmentRequest Pending = mAttachmentQueue.Pending;
  mAttachmentQueue.ClearPending();
  AttachHeldItem(Pending.Kind, Pending.Socket, Pending.bDetachFirst, Pending.bUpdateHidden);
}

// The pending request is looked at first, then the queue. When both name the same item and nothing
// is deferred, the queued request is applied last and decides where the item ends up.
void AGloamPawn_Hero::UpdateAttachmentQueue() {
  if (mAttachmentQueue.HasPending()) {
    FLOAT Value = 0.f;
    // Without a blackboard or a successful read the request goes on waiting; the initial 0 in
    // Value is not taken for an output that has dropped.
    const FAnimBlackboard* Outputs = GetAnimationOutputBlackboard();
    if (Outputs && Outputs->Read(GetAnimInputKey(mAttachmentQueue.PendingName), &Value, sizeof(Value)) &&
        Value < HELDITEM_PendingThreshold) {
      ApplyPendingAttachment();
    }
  }
  // Requests made while the engine still defers would queue themselves again.
  if (IsComponentAttachmentDeferred() || mAttachmentQueue.Queued.Num() == 0) return;
  // Works on a copy, because AttachHeldItem can add to Queued, which would disturb the loop. The
  // order of the calls is kept, so of two requests for one item the later wins.
  const TArray<FGloamAttachmentRequest> Queued = mAttachmentQueue.Queued;
  mAttachmentQueue.Queued.Empty();
  for (const FGloamAttachmentRequest& Request : Queued) {
    AttachHeldItem(Request.Kind, Request.Socket, Request.bDetachFirst, Request.bUpdateHidden);
  }
}

// Kind 0 is skipped and socket 0 means that no socket is recorded. Going through AttachHeldItem
// brings its side effects along: offsets are reset, visibility is recomputed, and a holstered
// blackjack leaves the special move again.
void AGloamPawn_Hero::ReattachAllHeldItems() {
  for (INT Kind = 1; Kind < HELDITEM_Count; ++Kind) {
    if (mHeldItems[Kind] && mHeldItemSocket[Kind] != 0) AttachHeldItem((BYTE)Kind, mHeldItemSocket[Kind], FALSE, FALSE);
  }
}

// A passing override that is not recorded anywhere. The next successful AttachHeldItem, or
// UpdateHeldItemsVisibility while the item hangs on the mesh, computes the state afresh.
void AGloamPawn_Hero::SetHeldItemVisible(BYTE _Kind, UBOOL _bVisible) {
  if (UMeshComponent* Item = GetHeldItem(_Kind)) Item->SetHiddenGame(!_bVisible);
}

// The entry in mHeldItemSocket stays, so ReattachAllHeldItems can put the item back where it last
// hung. A pending or queued request for it stays as well.
void AGloamPawn_Hero::DetachHeldItem(BYTE _Kind) {
  UMeshComponent* Item = GetHeldItem(_Kind);
  if (!Item) return;
  Item->SetHiddenGame(TRUE);
  if (Mesh) Mesh->DetachComponent(Item);
  Item->ConditionalUpdateTransform();
}

// Call this after AttachHeldItem, which zeroes the transform and clears the flag set here.
void AGloamPawn_Hero::SetHeldItemOffset(BYTE _Kind, FVector _Translation, FRotator _Rotation) {
  UMeshComponent* Item = GetHeldItem(_Kind);
  if (!Item) return;
  Item->mMeshFlags |= HELDITEMFLAG_CustomOffset;
  Item->SetTranslation(_Translation);
  Item->SetRotation(_Rotation);
}

// LOD 0 answers for all LODs, since ApplySectionFlag writes the flag to each of them. A mesh with
// fewer than two sections has no separate hands section to hide and gives FALSE.
UBOOL AGloamPawn_Hero::IsHandsSectionHidden() const {
  if (!Mesh || Mesh->GetNumSections(0) < 2) return FALSE;
  return Mesh->IsSectionFlagSet(0, HEROSECTION_Hands, SKELSECTION_Hidden);
}

// Brings the items on the mesh into line with its hidden state and that of its hands section. It
// must run after the section flags change, as ApplySectionFlag does, or props would float where
// the hidden hands were.
void AGloamPawn_Hero::UpdateHeldItemsVisibility() {
  if (!Mesh) return;
  const UBOOL bHandsHidden = IsHandsSectionHidden();
  for (const FSkelMeshAttachment& Attachment : Mesh->Attachments) {
    UPrimitiveComponent* Primitive = Cast<UPrimitiveComponent>(Attachment.Component);
    if (!Primitive) continue;
    // Finds the kind by comparing component pointers. Reaching HELDITEM_Count means that the
    // attachment is not a held item, and its visibility is left alone.
    INT Kind = 1;
    while (Kind < HELDITEM_Count && mHeldItems[Kind] != Primitive) ++Kind;
    if (Kind == HELDITEM_Count) continue;
    // The attachment keeps the socket's bone; the recorded socket's name counts as well.
    const BYTE Socket = mHeldItemSocket[Kind];
    const FName SocketName = mSocketNames.IsValidIndex(Socket) ? mSocketNames(Socket) : FName();
    const UBOOL bOnHand = Attachment.BoneName == LeftPropBone() || Attachment.BoneName == RightPropBone() ||
                          SocketName == LeftPropBone() || SocketName == RightPropBone();
    // Written for items off the hands too, so they come back into view. With the hands hidden, a
    // prop on Bone-L-Prop is hidden and one on another bone shows, provided the mesh itself is not
    // hidden.
    Primitive->SetHiddenGame(Mesh->HiddenGame || (bHandsHidden && bOnHand));
  }
}

// == Body ============================================================================================

UBOOL GGloamShowHiddenFirstPersonMaterials = FALSE;

// The entries of mMaterialSlotParams serve as section indices here. With the debug switch on, a
// call with TRUE clears the hidden flag instead of setting it.
void AGloamPawn_Hero::ApplyMaterialSlotParams(UBOOL _bSet) {
  // The debug switch keeps what the first-person set would hide in view.
  ApplySectionFlag(mBodyVariation.mMaterialSlotParams, _bSet && !GGloamShowHiddenFirstPersonMaterials);
}

// The flag goes to all LODs, so a section does not reappear when the LOD changes. Held items
// follow afterwards because the hands section may be among those changed.
void AGloamPawn_Hero::ApplySectionFlag(const TArray<INT>& _Sections, UBOOL _bSet) {
  if (!Mesh) return;
  for (INT LOD = 0; LOD < Mesh->GetNumLODs(); ++LOD) {
    for (INT Section : _Sections) Mesh->SetSectionFlag(LOD, Section, SKELSECTION_Hidden, _bSet);
  }
  UpdateHeldItemsVisibility();
}

// Uses section visibility, not the SKELSECTION_Hidden flag that ApplySectionFlag writes. The held
// items are not recomputed here.
void AGloamPawn_Hero::SetSectionsVisible(const TArray<INT>& _Sections, UBOOL _bVisible) {
  if (!Mesh) return;
  for (INT LOD = 0; LOD < Mesh->GetNumLODs(); ++LOD) {
    for (INT Section : _Sections) Mesh->SetSectionVisible(LOD, Section, _bVisible, TRUE, TRUE);
  }
}

// Undoes three separate ways of hiding: section visibility, the hidden section flag and material
// visibility. Resetting just one could leave a part hidden by another. Held items and the hero
// flags are not touched.
void AGloamPawn_Hero::ShowWholeBody() {
  if (!Mesh || Mesh->IsPendingKill()) return;
  for (INT LOD = 0; LOD < Mesh->GetNumLODs(); ++LOD) {
    for (INT Section = 0; Section < Mesh->GetNumSections(LOD); ++Section) {
      Mesh->SetSectionVisible(LOD, Section, TRUE, TRUE, TRUE);
      Mesh->SetSectionFlag(LOD, Section, SKELSECTION_Hidden, FALSE);
    }
  }
  for (INT Material = 0; Material < Mesh->Materials.Num(); ++Material) Mesh->SetMaterialVisible(Material, TRUE);
}

void AGloamPawn_Hero::SetSecondaryMeshVisible(UBOOL _bVisible) {
  // The held item is a general mesh component; sections exist only on a skeletal one, so another
  // kind or a missing item ends the call.
  USkeletalMeshComponent* Secondary = Cast<USkeletalMeshComponent>(GetHeldItem(HELDITEM_SecondaryMesh));
  if (!Secondary) return;
  // Material indices are used as section indices of LOD 0, which relies on one section per
  // material.
  for (INT Material = 0; Material < Secondary->Materials.Num(); ++Material) {
    Secondary->SetSectionVisible(0, Material, _bVisible, TRUE, TRUE);
  }
}

// A null or dying asset leaves the present body in place. The component is detached for the swap
// and attached again afterwards, so the new mesh is set up by a normal attachment.
void AGloamPawn_Hero::SetBodyMesh(USkeletalMesh* _Asset) {
  if (!_Asset || _Asset->IsPendingKill() || !Mesh) return;
  // The stack flag stays off while the mesh changes, so the stack is rebound once, to the new mesh.
  DetachComponent(Mesh);
  Mesh->SkelPhysicsFlags &= ~USkeletalMeshComponent::SKELFLAG_HasZudidStack;
  Mesh->SetSkeletalMesh(_Asset);
  AttachComponent(Mesh);
  Mesh->ConditionalUpdateTransform();
  // Raised only once the new mesh is attached, and followed by the one explicit rebind. The flag
  // ends up set whatever it was before the call.
  Mesh->SkelPhysicsFlags |= USkeletalMeshComponent::SKELFLAG_HasZudidStack;
  Mesh->UpdateZudidStack();
}

namespace {

// Shows or hides the listed sections and materials of the mesh and refreshes every LOD.
void SetBodyPartsVisible(USkeletalMeshComponent* _Mesh, const FGloamBodyVariation& _Body, UBOOL _bVisible) {
  // Sections pass FALSE for the two last arguments, where the other methods pass TRUE, and the
  // refresh comes at the end, after the materials. With 3 LODs and 4 listed sections that makes 12
  // section changes but 3 refreshes.
  for (INT LOD = 0; LOD < _Mesh->GetNumLODs(); ++LOD) {
    for (INT Section : _Body.mHiddenSections) _Mesh->SetSectionVisible(LOD, Section, _bVisible, FALSE, FALSE);
  }
  for (INT Material : _Body.mHiddenMaterials) _Mesh->SetMaterialVisible(Material, _bVisible);
  for (INT LOD = 0; LOD < _Mesh->GetNumLODs(); ++LOD) _Mesh->RefreshLOD(LOD);
}

}  // namespace

void AGloamPawn_Hero::HideBodyForExternalView() {
  // Recorded before the early return, so the flag tells which view was asked for even without a
  // mesh or with the switch on.
  mHeroFlags |= HEROFLAG_BodyHiddenForExternalView;
  if (GNoHideBodyForExternalView || !Mesh) return;
  SetBodyPartsVisible(Mesh, mBodyVariation, FALSE);
  if (USkeletalMeshComponent* Secondary = Cast<USkeletalMeshComponent>(GetHeldItem(HELDITEM_SecondaryMesh))) {
    for (INT LOD = 0; LOD < Secondary->GetNumLODs(); ++LOD) Secondary->RefreshLOD(LOD);
  }
  // TRUE here as well as in the show method: a burning hero keeps his burn effects, requested
  // again now that the visible parts have changed.
  if (mHealthComponent && mHealthComponent->IsBurning()) {
    mHealthComponent->ShowBurnEffects(TRUE);
  }
  // ShowBodyAfterExternalView pushes one of these two, depending on the cinematic mode at that
  // time. The mode may have changed since, so both names are popped.
  if (Mesh->ZudidStack) {
    Mesh->ZudidStack->PopZudidState(FName(TEXT("Default3rd")));
    Mesh->ZudidStack->PopZudidState(FName(TEXT("Cinematic")));
  }
  // Taken off the mesh directly, so its hidden state and recorded socket are unchanged. The show
  // method attaches it again.
  if (UMeshComponent* Item = GetHeldItem(HELDITEM_Kind4)) Mesh->DetachComponent(Item);
}

void AGloamPawn_Hero::ShowBodyAfterExternalView() {
  // Cleared ahead of the early return, to match how the hide method sets it.
  mHeroFlags &= ~HEROFLAG_BodyHiddenForExternalView;
  if (GNoHideBodyForExternalView || !Mesh) return;
  SetBodyPartsVisible(Mesh, mBodyVariation, TRUE);
  if (USkeletalMeshComponent* Secondary = Cast<USkeletalMeshComponent>(GetHeldItem(HELDITEM_SecondaryMesh))) {
    for (INT LOD = 0; LOD < Secondary->GetNumLODs(); ++LOD) Secondary->RefreshLOD(LOD);
  }
  if (mHealthComponent && mHealthComponent->IsBurning()) {
    mHealthComponent->ShowBurnEffects(TRUE);
  }
  if (Mesh->ZudidStack) {
    // Without a player controller the state falls back to Default3rd. A state pushed here under
    // another name must also be popped in HideBodyForExternalView.
    const AGloamPlayerController* Player = FindGloamPlayerController();
    const UBOOL bCinematic = Player && Player->bCinematicMode;
    Mesh->ZudidStack->PushZudidState(FName(bCinematic ? TEXT("Cinematic") : TEXT("Default3rd")), -1.f, -1.f);
  }
  // Goes through the normal path, so it may be queued while attachment is deferred. It is skipped
  // along with the rest when the switch is on, in which case the hide method had not detached the
  // item.
  AttachHeldItem(HELDITEM_Kind4, HELDSOCKET_Kind4Rest, FALSE, FALSE);
}

// == Tutorial lists ==================================================================================

namespace {

// A tutorial list is an objective whose children are its entries.
UGloamObjectiveBase* GetTutorialList(const UGloamHeroSettings* _Settings, INT _List) {
  // Two lists exist, 0 and 1. A null result means different things to the callers: done, not
  // active, and nothing to start.
  if (!_Settings || _List < 0 || _List > 1) return nullptr;
  return Cast<UGloamObjectiveBase>(_Settings->mTutorialLists[_List]);
}

}  // namespace

// One completed entry is enough: with three entries, finishing any of them ends the list. A
// missing list counts as done, while a list without entries does not.
UBOOL AGloamPawn_Hero::IsTutorialListDone(INT _List) const {
  const UGloamObjectiveBase* List = GetTutorialList(mHeroSettings, _List);
  if (!List) return TRUE;
  for (const UGloamObjectiveBase* Entry : List->mChildren) {
    if (Entry && IsObjectiveCompleted(Entry)) return TRUE;
  }
  return FALSE;
}

// Any active entry counts. Since a missing list gives FALSE here and TRUE in IsTutorialListDone,
// the two are not opposites.
UBOOL AGloamPawn_Hero::IsTutorialListActive(INT _List) const {
  const UGloamObjectiveBase* List = GetTutorialList(mHeroSettings, _List);
  if (!List) return FALSE;
  for (const UGloamObjectiveBase* Entry : List->mChildren) {
    if (Entry && IsObjectiveActive(Entry)) return TRUE;
  }
  return FALSE;
}

void AGloamPawn_Hero::StartTutorialList(INT _List) {
  UGloamObjectiveBase* List = GetTutorialList(mHeroSettings, _List);
  UGloamObjectiveManager* Objectives = GetObjectives();
  // A list with a completed entry is not started again. One that is merely active is not held
  // back, so its states are set once more.
  if (!List || !Objectives || IsTutorialListDone(_List)) return;
  // The list itself runs too, so that entries authored inside it may start.
  Objectives->AddObjective(List, FALSE);
  List->SetState(GLOAMOBJ_Active, FALSE);
  // A copy, so the loop stays valid even if a state change alters the children. The same goes for
  // the sub-entries below, the deepest level activated here.
  const TArray<UGloamObjectiveBase*> Entries = List->mChildren;
  for (UGloamObjectiveBase* Entry : Entries) {
    if (!Entry) continue;
    Entry->SetState(GLOAMOBJ_Active, FALSE);
    const TArray<UGloamObjectiveBase*> SubEntries = Entry->mChildren;
    for (UGloamObjectiveBase* SubEntry : SubEntries) {
      if (SubEntry) SubEntry->SetState(GLOAMOBJ_Active, FALSE);
    }
  }
}

// == Pick-ups ========================================================================================

UAkEvent* AGloamPawn_Hero::GetPickUpSound(const TArray<FGloamSOItemHandle>& _Items) const {
  // Without sound settings there is no sound at all, not even an item's own event.
  if (!mSoundSettings) return nullptr;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const UGloamInventoryItemDatabase* Database = Game ? Game->ItemDatabase : nullptr;
  UAkEvent* OwnEvent = nullptr;
  UBOOL bCollection = FALSE;
  // Stays at -1 when the list has no valid item, which then gives no sound.
  INT Heaviest = -1;
  for (const FGloamSOItemHandle& Handle : _Items) {
    const UGloamInventoryItemSettings* Item = Handle.mItem;
    if (!Item) continue;
    if (Database && Database->IsInCollection(Item)) bCollection = TRUE;
    Heaviest = Max<INT>(Heaviest, Item->mWeightClass);
    // The first item in list order that brings its own event wins, whatever the weights of the
    // others.
    if (!OwnEvent) OwnEvent = Item->mPickUpEvent;
  }
  if (OwnEvent) return OwnEvent;
  if (bCollection) return mSoundSettings->mPickUpCollectionEvent;
  // The order is own event, collection event, then the weight class of the heaviest item. Weights
  // 0 and 2 without the first two give mPickUpWeightEvents[2]; a class above 2 gives no sound.
  return Heaviest >= 0 && Heaviest <= 2 ? mSoundSettings->mPickUpWeightEvents[Heaviest] : nullptr;
}

// The interactive flag goes before the pick-up is handled, so the object is no longer marked
// interactive while tutorials, loot and sound run. HandlePickUp alone leaves the flag alone.
void AGloamPawn_Hero::OnPickUpObject(AActor* _Object) {
  if (AGSOPickUpObject* PickUp = Cast<AGSOPickUpObject>(_Object)) {
    PickUp->mInteractionFlags &= ~AGSOPickUpObject::PICKUPFLAG_Interactive;
  }
  HandlePickUp(_Object);
}

// An object that is not a pick-up gives an empty item list. The loot is still published with that
// list, but no tutorial starts and no sound plays.
void AGloamPawn_Hero::HandlePickUp(AActor* _Object) {
  TArray<FGloamSOItemHandle> Items;
  if (const AGSOPickUpObject* PickUp = Cast<AGSOPickUpObject>(_Object)) PickUp->GetItemHandles(Items);

  const UBOOL bNoTutorials = IsNoTutorialsOn();
  for (const FGloamSOItemHandle& Handle : Items) {
    // A null item must be dropped before the comparison below, or it would match an empty tracked
    // slot. Switching tutorials off affects this loop and not the loot or the sound.
    if (!Handle.mItem || !mEquipment || bNoTutorials) continue;
    if (Handle.mItem == mEquipment->mTrackedItems[0]) StartTutorialList(0);
    else if (Handle.mItem == mEquipment->mTrackedItems[1] && IsFocusAvailable()) {
      StartTutorialList(1);
    }
  }

  PublishLootPickup(this, Items, _Object);
  PostHeroEvent(this, GetPickUpSound(Items));
}

// == Smart-object animation ==========================================================================

FName AGloamPawn_Hero::GetLeftHandSocketName() { return FName(TEXT("Socket_Prop_Hand_Left")); }

FName AGloamPawn_Hero::GetRightHandSocketName() { return FName(TEXT("Socket_Prop_Hand_Right")); }

void AGloamPawn_Hero::SetAnimationControlMode(BYTE _Mode) {
  if (mAnimationSubTrees) mAnimationSubTrees->SetAnimationControlMode(_Mode);
}

void AGloamPawn_Hero::SetSubAnimTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag) {
  if (mAnimationSubTrees) mAnimationSubTrees->SetSubTree(_Tree, _Slot, _bFlag);
}

// The set is entered in two places: the mesh plays from it, and the sub-tree list remembers it so
// that ForceSOAnimationCleanUp knows what to take off again.
void AGloamPawn_Hero::AddSubAnimTreeAnimSet(UAnimSet* _Set) {
  if (!_Set) return;
  if (Mesh) Mesh->AnimSets.AddUniqueItem(_Set);
  if (mAnimationSubTrees) mAnimationSubTrees->AddAnimSet(_Set);
}

// A set an animation-set group still lends stays on the mesh.
void AGloamPawn_Hero::RemoveSubAnimTreeAnimSet(UAnimSet* _Set) {
  if (!_Set) return;
  if (mAnimationSubTrees) mAnimationSubTrees->mAnimSets.RemoveItem(_Set);
  if (Mesh && mAnimSetGroupSets.FindItemIndex(_Set) == INDEX_NONE) Mesh->AnimSets.RemoveItem(_Set);
}

// Two parallel arrays hold one entry per lent set. Group 1 with A and B, then group 2 with B,
// gives handles 1, 1, 2 and sets A, B, B, while the mesh lists B once. Removing group 1 then takes
// off A and leaves B.
INT AGloamPawn_Hero::AddAnimSetGroup(const TArray<UAnimSet*>& _Sets) {
  // A handle is given out even when the group has no valid set or there is no mesh; removing such
  // an empty group later does nothing.
  const INT Handle = ++mLastAnimSetGroupHandle;
  // The new list is built aside and passed to SetAnimSets in one call, not edited in place.
  TArray<UAnimSet*> Sets = Mesh ? Mesh->AnimSets : TArray<UAnimSet*>();
  for (UAnimSet* Set : _Sets) {
    if (!Set) continue;
    mAnimSetGroupHandles.AddItem(Handle);
    mAnimSetGroupSets.AddItem(Set);
    Sets.AddUniqueItem(Set);
  }
  if (Mesh) Mesh->SetAnimSets(Sets);
  return Handle;
}

void AGloamPawn_Hero::RemoveAnimSetGroup(INT _Handle) {
  TArray<UAnimSet*> Removed;
  // Runs backwards because removal shifts the later entries down. Both arrays lose the same index,
  // which keeps handle and set paired.
  for (INT Index = mAnimSetGroupHandles.Num() - 1; Index >= 0; --Index) {
    if (mAnimSetGroupHandles(Index) != _Handle) continue;
    Removed.AddItem(mAnimSetGroupSets(Index));
    mAnimSetGroupHandles.Remove(Index);
    mAnimSetGroupSets.Remove(Index);
  }
  if (!Mesh || Removed.Num() == 0) return;
  TArray<UAnimSet*> Sets = Mesh->AnimSets;
  // A set that another group still lends stays.
  for (UAnimSet* Set : Removed) {
    // This group's entries are already gone from the array, so a set found there belongs to
    // another group.
    if (mAnimSetGroupSets.FindItemIndex(Set) == INDEX_NONE) Sets.RemoveItem(Set);
  }
  Mesh->SetAnimSets(Sets);
}

FName AGloamPawn_Hero::GetSOSubtreeBlackboardKey(INT _Slot) {
  return mAnimationSubTrees ? mAnimationSubTrees->GetBlackboardKey(_Slot) : FName();
}

UBOOL AGloamPawn_Hero::IsInteractingWithSubTrees() const {
  return mAnimationSubTrees &&
         (mAnimationSubTrees->HasActiveSubTree() || mAnimationSubTrees->IsAnimationExternallyControlled());
}

// A hero without a Gloam player controller is not interacting. The sub trees are asked as well,
// because an animation can be held while no smart object is the current one.
UBOOL AGloamPawn_Hero::IsInteracting() {
  if (!FindGloamPlayerController()) return FALSE;
  return GetInteractingSmartObject() != nullptr || IsInteractingWithSubTrees();
}

// Null also when an interaction is active but its object is not a smart object.
AGloamSmartObject* AGloamPawn_Hero::GetInteractingSmartObject() const {
  if (!mInteractionComponent || !mInteractionComponent->IsInteractionActive()) return nullptr;
  return Cast<AGloamSmartObject>(mInteractionComponent->mCurrentObject);
}

void AGloamPawn_Hero::ForceSOAnimationCleanUp() {
  if (IsPendingKill() || bDeleteMe) return;
  SetAnimationControlMode(1);
  if (!mAnimationSubTrees) return;
  // Slots 1 to 3 are cleared before their animation sets go, so the trees let go before their
  // animations leave the mesh.
  for (INT Slot = 1; Slot <= 3; ++Slot) mAnimationSubTrees->ClearSubTree(Slot);
  if (Mesh) {
    // The list is the record of which sets to take off the mesh, so it is emptied only after this
    // loop.
    for (UAnimSet* Set : mAnimationSubTrees->mAnimSets) Mesh->AnimSets.RemoveItem(Set);
  }
  mAnimationSubTrees->mAnimSets.Empty();
}

// == Proxy light =====================================================================================

void AGloamPawn_Hero::ReleaseProxyLight(FLOAT _Fade) {
  // -1 stands for no light, which makes repeated releases harmless.
  if (mProxyLightHandle == -1) return;
  if (FGloamPostProcessEffectManager* Lights = GetPostProcessEffectManager()) Lights->RemoveEffect(mProxyLightHandle, _Fade);
  mProxyLightHandle = -1;
}

namespace {

// The switch to a light set-up: the switch sound once per change of state, the old light out, the
// set-up's light in when it has one.
void ApplyLightState(AGloamPawn_Hero* _Hero, BYTE _State, const UGloamProxyLightSettings* _Settings) {
  // Asking for the state already recorded is silent, though the light below is still replaced.
  if (_Hero->mLightState != _State && _Hero->mSoundSettings && _Hero->mSoundSettings->mLightSwitchEvent) {
    PostHeroEvent(_Hero, _Hero->mSoundSettings->mLightSwitchEvent);
    _Hero->mLightState = _State;
  }
  FGloamPostProcessEffectManager* Lights = GetPostProcessEffectManager();
  if (!Lights) return;
  // The old light must go first: AddEffect writes its new handle into mProxyLightHandle, and the
  // old effect could then no longer be removed. Equal fade times let one fade out as the other
  // fades in.
  _Hero->ReleaseProxyLight(HEROLIGHT_ProxyFade);
  // Without enabled settings the hero is left with no proxy light and the handle at -1.
  if (!_Settings || !_Settings->IsEnabled()) return;
  FGloamPostProcessBlendParams Params;
  Params.BlendInTime = HEROLIGHT_ProxyFade;
  Params.BlendOutTime = HEROLIGHT_ProxyFade;
  Params.Priority = HEROLIGHT_Priority;
  Lights->AddEffect(_Hero->mProxyLightHandle, _Hero, Params);
  CameraEffectStackAddCloakChaseLayer(*Lights, _Hero->mProxyLightHandle, _Settings->mParameters, nullptr,
                                      TEXT("ProxyLight"));
}

}  // namespace

void AGloamPawn_Hero::SetLightStateAlternate() {
  ApplyLightState(this, HEROLIGHTSTATE_Alternate, mLightSettingsAlternate);
}

void AGloamPawn_Hero::SetLightStateDefault() {
  ApplyLightState(this, HEROLIGHTSTATE_Default, mLightSettingsDefault);
  // Called directly as well, because AttachHeldItem leaves the special move only when it really
  // runs; while attachment is deferred that would be later.
  LeaveSpecialMove();
  AttachHeldItem(HELDITEM_Blackjack, HELDSOCKET_BlackjackRest, FALSE, FALSE);
  AttachHeldItem(HELDITEM_SecondaryMesh, HELDSOCKET_SecondaryRest, FALSE, FALSE);
}

void AGloamPawn_Hero::AddBlindingLight(UObject* /*_Object*/, FLOAT _Value) {
  FGloamPostProcessEffectManager* Lights = GetPostProcessEffectManager();
  if (!Lights) return;
  FGloamPostProcessBlendParams Params;
  // The handle is local and dropped on return, so the effect relies on this duration to end and
  // not on a later RemoveEffect.
  Params.Duration = HEROLIGHT_BlindingDuration;
  Params.BlendInTime = HEROLIGHT_BlindingFade;
  Params.BlendOutTime = HEROLIGHT_BlindingFade;
  Params.Priority = HEROLIGHT_Priority;
  INT Handle = -1;
  // Seen in every view: the light's object is not a view context.
  Lights->AddEffect(Handle, nullptr, Params);
  FGloamPostProcessBlindParams Blind;
  Blind.Flags = 1;
  Blind.Amount = _Value;
  CameraEffectStackAddLayer(*Lights, Handle, Blind, nullptr, TEXT("Blind"));
}

// == Rope and effects ================================================================================

void AGloamPawn_Hero::SpawnVNRope() {
  UWorld* World = GetWorld();
  if (!mVNRopeClass || !World) return;
  // The TRUE lets the rope spawn despite overlapping something, which it does at the hero's own
  // location. The hero is both its owner and its instigator.
  mVNRope = World->SpawnActor(mVNRopeClass, FName(TEXT("VNSpawnedRope")), Location, Rotation, nullptr, TRUE, FALSE,
                              this, this);
  if (mVNRope) mVNRope->SetBase(this, FVector(0.f, 0.f, 1.f));
}

void AGloamPawn_Hero::ShowVNRope(UBOOL _bShow) {
  if (!mVNRope) return;
  // Moved and based again before it is unhidden, so it does not appear at its old place. Hiding
  // leaves location and base as they are.
  if (_bShow) {
    mVNRope->SetLocation(Location);
    mVNRope->SetBase(this, FVector(0.f, 0.f, 1.f));
  }
  mVNRope->SetHidden(!_bShow);
}

void AGloamPawn_Hero::PlayEffect(UParticleSystem* _Template, const TArray<FParticleSysParam>& _Parameters) {
  // Created on first use and kept for later effects. Automatic activation is off, so attaching it
  // plays nothing before a template is set.
  if (!mEffectComponent) {
    mEffectComponent = ConstructObject<UParticleSystemComponent>(this, FName(TEXT("HeroEffect0")));
    mEffectComponent->bAutoActivate = 0;
    AttachComponent(mEffectComponent);
  }
  // A null template means stop. Clearing the component's template also lets the same effect start
  // again, which the comparison below would otherwise refuse.
  if (!_Template) {
    mEffectComponent->DeactivateSystem();
    mEffectComponent->SetTemplate(nullptr);
    mEffectComponent->InstanceParameters.Empty();
    return;
  }
  // The effect already set is left running, and the new parameters are ignored. To restart it with
  // others, call once with a null template first.
  if (_Template == mEffectComponent->Template) return;
  mEffectComponent->SetTemplate(_Template);
  // Set before activation, so the first particles already use them.
  mEffectComponent->InstanceParameters = _Parameters;
  mEffectComponent->ActivateSystem();
}

// Changes one bit on the actor and two on its main mesh, leaving the other bits alone. The actor's
// bit changes even when no mesh is found.
void SetAttachedActorFlags(AActor* _Actor, UBOOL _bOn) {
  if (!_Actor) return;
  auto Assign = [_bOn](DWORD& _Word, DWORD _Bits) { _Word = _bOn ? (_Word | _Bits) : (_Word & ~_Bits); };
  Assign(_Actor->mGameActorFlags, 1u << 1);
  UMeshComponent* Main = Cast<UMeshComponent>(_Actor->CollisionComponent);
  // The collision component is preferred; otherwise the first mesh component in the list is taken.
  for (INT Index = 0; !Main && Index < _Actor->Components.Num(); ++Index) Main = Cast<UMeshComponent>(_Actor->Components(Index));
  if (Main) Assign(Main->mMeshFlags, (1u << 2) | (1u << 5));
}
