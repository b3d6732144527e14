// The props an NPC carries in its three prop slots (in hand, stowed or dropped), the extra meshes
// attached at its sockets, and the prop actions its animation recorded for it.
#include "GloamPawn_NPC.h"

#include "GloamNPCData.h"
#include "GloamNPCProps.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnObjPackage.h"
#include "UnPhysicsAsset.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

// Keeps an item, a component and a state for each prop slot, and moves the component between a
// hand socket, a stowed socket and the world. Setting an item builds its component and places it
// by the slot's state; dropping takes the component off the body and tries to spawn an actor
// showing the same mesh. Extra socket meshes live in a list of their own. Recorded actions wait in
// one list shared between NPCs, and a replay consumes those of the NPC it runs on.
IMPLEMENT_CLASS(UGloamNPCPropItem) {
  PROPERTY(mSkeletalMesh, CPF_Edit);
  PROPERTY(mStaticMesh, CPF_Edit);
  PROPERTY(mPhysicsAsset, CPF_Edit);
  PROPERTY(mHandSocketName, CPF_Edit);
  PROPERTY(mStowedSocketName, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mCarryMode, CPF_Edit);
  PROPERTY_BOOL(mbDropsSkeletal, CPF_Edit);
  PROPERTY(mThrowFactor, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamNPCSocketAttachment, GloamGame) {
  PROPERTY(mSocketName);
  PROPERTY(mValue);
  PROPERTY(mMesh);
  PROPERTY(mComponent);
}

// Returned by reference to a function static, so recording and replaying work on the same array.
TArray<FGloamNPCPropAction>& GetRecordedPropActions() {
  static TArray<FGloamNPCPropAction> Actions;
  return Actions;
}

namespace {

// These are the values of mPropInHand, which is therefore no yes/no flag: a dropped slot holds 2,
// which is nonzero yet not in hand.
enum : BYTE { PROP_Stowed = 0, PROP_InHand = 1, PROP_Dropped = 2 };

// Null when the pawn has no mesh or one that is not skeletal, so callers test the result before
// attaching or detaching.
USkeletalMeshComponent* MeshOf(AGloamPawn_NPC* _NPC) { return Cast<USkeletalMeshComponent>(_NPC->Mesh); }

// Made for the NPC: no collision, lit and shadowed with the NPC's mesh.
void PrepareAttachedComponent(AGloamPawn_NPC* _NPC, UPrimitiveComponent* _Component) {
  _Component->SetActorCollision(FALSE, FALSE);
  _Component->Translation = FVector(0.f, 0.f, 0.f);
  if (_NPC->Mesh) {
    _Component->SetLightEnvironment(_NPC->Mesh->LightEnvironment);
    _Component->SetShadowParent(_NPC->Mesh);
  }
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Carried props.

void AGloamPawn_NPC::HoldProp(INT _Slot) {
  // An empty slot keeps its state here, whereas AttachPropToSocket marks even an empty slot as in
  // hand.
  if (IsPropSlot(_Slot) && mPropItems[_Slot]) AttachPropToSocket(mPropItems[_Slot]->mHandSocketName, _Slot);
}

void AGloamPawn_NPC::AttachPropToSocket(FName _Socket, INT _Slot) {
  if (!IsPropSlot(_Slot)) return;
  USkeletalMeshComponent* Body = MeshOf(this);
  if (mPropItems[_Slot] && mPropComponents[_Slot] && Body) {
    Body->DetachComponent(mPropComponents[_Slot]);
    Body->AttachComponentToSocket(mPropComponents[_Slot], _Socket);
  }
  // Set even when nothing could be attached; an item given to the slot later then goes straight to
  // the hand.
  mPropInHand[_Slot] = PROP_InHand;
}

void AGloamPawn_NPC::StowProp(INT _Slot) {
  if (!IsPropSlot(_Slot)) return;
  if (UGloamNPCPropItem* Item = mPropItems[_Slot]) {
    USkeletalMeshComponent* Body = MeshOf(this);
    if (!Body || !Body->GetSocketByName(Item->mStowedSocketName)) {
      // Nowhere to stow it: it stays in hand.
      HoldProp(_Slot);
      return;
    }
    if (mPropComponents[_Slot]) {
      Body->DetachComponent(mPropComponents[_Slot]);
      Body->AttachComponentToSocket(mPropComponents[_Slot], Item->mStowedSocketName);
    }
  }
  // An empty slot gets here too, so the state is remembered for the next item.
  mPropInHand[_Slot] = PROP_Stowed;
}

void AGloamPawn_NPC::SetPropItem(UGloamNPCPropItem* _Item, INT _Slot) {
  if (!IsPropSlot(_Slot)) return;
  mPropItems[_Slot] = _Item;
  if (!_Item) return;
  USkeletalMeshComponent* Skeletal = nullptr;
  // The skeletal mesh wins when an item has both kinds.
  if (_Item->mSkeletalMesh) {
    Skeletal = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
    PrepareAttachedComponent(this, Skeletal);
    Skeletal->SetSkeletalMesh(_Item->mSkeletalMesh);
    mPropComponents[_Slot] = Skeletal;
  } else if (_Item->mStaticMesh) {
    auto* Static = ConstructObject<UStaticMeshComponent>(UObject::GetTransientPackage());
    PrepareAttachedComponent(this, Static);
    Static->SetStaticMesh(_Item->mStaticMesh);
    mPropComponents[_Slot] = Static;
  } else {
    mPropComponents[_Slot] = nullptr;
  }
  // The state left by the previous item decides the place. A slot whose prop was dropped takes the
  // else branch, so its new item ends up stowed, or in hand if the body lacks the stowed socket.
  if (mPropInHand[_Slot] == PROP_InHand) {
    HoldProp(_Slot);
  } else {
    StowProp(_Slot);
  }
  if (Skeletal && _Item->mPhysicsAsset) Skeletal->PhysicsAsset = _Item->mPhysicsAsset;
}

UGloamNPCPropItem* AGloamPawn_NPC::GetPropItem(INT _Slot) const { return IsPropSlot(_Slot) ? mPropItems[_Slot] : nullptr; }

void AGloamPawn_NPC::DropProp(INT _Slot) {
  if (!IsPropSlot(_Slot)) return;
  UGloamNPCPropItem* Item = mPropItems[_Slot];
  UPrimitiveComponent* Component = mPropComponents[_Slot];
  if (!Item || !Component || mPropInHand[_Slot] == PROP_Dropped) return;
  // A stowed prop stays on the body unless its carry mode lets it fall; one in hand skips this
  // test.
  if (mPropInHand[_Slot] == PROP_Stowed && Item->mCarryMode != UGloamNPCPropItem::CARRYMODE_DropWhenStowed) return;
  const UBOOL bSkeletal = Cast<USkeletalMeshComponent>(Component) != nullptr;
  if (!Item->mbDropsSkeletal && bSkeletal) return;

  mPropInHand[_Slot] = PROP_Dropped;
  // Read while the component is still attached, because the spawn and the throw below both start
  // from where the prop was on the body.
  const FVector Where = Component->LocalToWorld.GetOrigin();
  const FRotator Facing = Component->LocalToWorld.Rotator();
  if (USkeletalMeshComponent* Body = MeshOf(this)) Body->DetachComponent(Component);
  Component->SetHiddenGame(TRUE);
  // From here the slot has given up its prop, whether or not an actor can be spawned; the item
  // itself stays in mPropItems.
  mPropComponents[_Slot] = nullptr;

  const UGloamNPCDataSet* Data = GetNPCData();
  UClass* PropClass = Data ? (bSkeletal ? Data->mSkeletalPropActorClass : Data->mStaticPropActorClass) : nullptr;
  UWorld* World = GetWorld();
  AActor* Prop = PropClass && World ? World->SpawnActor(PropClass, NAME_None, Where, Facing) : nullptr;
  if (!Prop) return;
  UBOOL bMeshSet = FALSE;
  // The spawned actor must be of the same kind as the dropped component, since each kind takes its
  // mesh from a different field of the item.
  if (auto* SkeletalProp = Cast<ASkeletalMeshActor>(Prop); SkeletalProp && SkeletalProp->SkeletalMeshComponent && bSkeletal) {
    SkeletalProp->SkeletalMeshComponent->SetSkeletalMesh(Item->mSkeletalMesh);
    SkeletalProp->SkeletalMeshComponent->PhysicsAsset = Item->mPhysicsAsset;
    bMeshSet = TRUE;
  } else if (auto* StaticProp = Cast<AStaticMeshActor>(Prop); StaticProp && StaticProp->StaticMeshComponent && !bSkeletal) {
    StaticProp->StaticMeshComponent->SetStaticMesh(Item->mStaticMesh);
    bMeshSet = TRUE;
  }
  if (!bMeshSet) {
    // Nothing to show it with.
    World->DestroyActor(Prop);
    return;
  }
  Prop->SetPhysics(PHYS_RigidBody);
  // The throw points away from the pawn's location and grows with the prop's distance from it. A
  // prop 40 units ahead with a factor of 3 leaves at 120 units per second forwards, plus the
  // pawn's own velocity.
  Prop->Velocity = (Where - Location) * Item->mThrowFactor + Velocity;
}

void AGloamPawn_NPC::DropAttachedPropActor() {
  if (!mAttachedPropActor) return;
  USkeletalMeshComponent* Body = MeshOf(this);
  // The actor's components hang on the body's mesh, so they are taken off before their owner is
  // destroyed.
  for (UActorComponent* Component : mAttachedPropActor->Components) {
    if (Body && Component) Body->DetachComponent(Component);
  }
  if (UWorld* World = GetWorld()) World->DestroyActor(mAttachedPropActor);
  mAttachedPropActor = nullptr;
}

// ----------------------------------------------------------------------------------------------
// Meshes at sockets.

void AGloamPawn_NPC::AttachMeshAtSocket(const FGloamNPCSocketAttachment& _Record) {
  if (!_Record.mMesh || _Record.mSocketName.IsNone()) return;
  for (const FGloamNPCSocketAttachment& Attached : mSocketAttachments) {
    // The same record attached twice gives one mesh, which a single detach then removes.
    if (Attached.Matches(_Record)) return;
  }
  FGloamNPCSocketAttachment Entry = _Record;
  // Set before AddItem, which stores a copy of the entry: a component assigned afterwards would be
  // missing from the list, and DetachMeshAtSocket could not take it off.
  Entry.mComponent = ConstructObject<USkeletalMeshComponent>(UObject::GetTransientPackage());
  Entry.mComponent->SetSkeletalMesh(_Record.mMesh);
  mSocketAttachments.AddItem(Entry);
  if (Mesh) {
    Entry.mComponent->SetLightEnvironment(Mesh->LightEnvironment);
    Entry.mComponent->SetShadowParent(Mesh);
  }
  if (USkeletalMeshComponent* Body = MeshOf(this)) Body->AttachComponentToSocket(Entry.mComponent, _Record.mSocketName);
}

void AGloamPawn_NPC::DetachMeshAtSocket(const FGloamNPCSocketAttachment& _Record) {
  if (!_Record.mMesh || _Record.mSocketName.IsNone()) return;
  for (INT i = 0; i < mSocketAttachments.Num(); ++i) {
    if (!mSocketAttachments[i].Matches(_Record)) continue;
    // Fetched before the removal, which shifts later entries down into this index.
    USkeletalMeshComponent* Component = mSocketAttachments[i].mComponent;
    mSocketAttachments.Remove(i);
    if (USkeletalMeshComponent* Body = MeshOf(this); Body && Component) Body->DetachComponent(Component);
    return;
  }
}

// ----------------------------------------------------------------------------------------------
// Recorded prop actions.

void AGloamPawn_NPC::ReplayPropActions() {
  TArray<FGloamNPCPropAction>& Actions = GetRecordedPropActions();
  // A replayed action may record another: walk by index up to the count at each step.
  for (INT i = 0; i < Actions.Num(); ++i) {
    // A copy rather than a reference, since an action recorded during the replay may make the
    // array reallocate.
    const FGloamNPCPropAction Action = Actions[i];
    if (Action.mNPC != this) continue;
    switch (Action.mAction) {
      case FGloamNPCPropAction::PROPACTION_Hold: HoldProp(0); break;
      case FGloamNPCPropAction::PROPACTION_Stow: StowProp(0); break;
      case FGloamNPCPropAction::PROPACTION_AttachAtSocket: AttachPropToSocket(Action.mSocketName, 0); break;
      default: break;
    }
  }
  // Removal waits until the replay is over, so the walk above skips nothing. It runs backwards
  // because Remove closes the gap: with matches at 1 and 2, a forward walk would remove 1, move
  // the second match into its place and step past it.
  for (INT i = Actions.Num() - 1; i >= 0; --i) {
    if (Actions[i].mNPC == this) Actions.Remove(i);
  }
}
