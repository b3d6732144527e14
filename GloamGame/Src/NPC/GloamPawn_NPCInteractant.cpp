// The NPC as a smart object's interactant: the light sources it picks up, holds, puts back and
// drops, and the animation a smart object hands it.
#include "GloamPawn_NPC.h"

#include "GSOPointLightSource.h"
#include "GloamNPCAnimComponent.h"
#include "GloamSmartObjectInterface.h"
#include "UnAnimSequence.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

// Only a point light source is taken; any other object is left alone. The light is based on the
// pawn's mesh at its own socket and its light component is attached there too, before
// StartHoldingLight records it as held.
void AGloamPawn_NPC::OnPickUpObject(AActor* _Object) {
  AGSOPointLightSource* Light = Cast<AGSOPointLightSource>(_Object);
  if (!Light) return;
  const FName Socket = Light->GetAttachmentSocketName();
  Light->SetBase(this, FVector(0.f, 0.f, 1.f), TRUE, Mesh, Mesh ? Socket : FName());
  Light->SetOwner(this);
  if (Mesh && Light->mLightComponent) Mesh->AttachComponentToSocket(Light->mLightComponent, Socket);
  TArray<UAnimSet*> AnimSets;
  Light->GetInteractantAnimSetList(IT_NPC, AnimSets);
  // The index AddExtraMeshSets returns is kept because putting back or dropping the light needs it
  // to take these sets off again.
  if (AnimSets.Num() > 0) {
    TArray<UObject*> Sets;
    for (UAnimSet* Set : AnimSets) Sets.AddItem(Set);
    mHeldAttachIndex = AddExtraMeshSets(Sets);
  }
  StartHoldingLight(Light);
}

// Undoes OnPickUpObject for the light it is given, but clears mHeldObject only when that light is
// the one recorded there.
void AGloamPawn_NPC::OnPutBackObject(AActor* _Object) {
  if (!Cast<AGSOPointLightSource>(_Object)) return;
  if (Mesh) {
    if (UActorComponent* Component = static_cast<AGSOPointLightSource*>(_Object)->mLightComponent) Mesh->DetachComponent(Component);
  }
  _Object->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, FName());
  _Object->SetOwner(nullptr);
  // An index of -1 stands for no extra sets. It is restored right after the removal, so a later
  // drop does not remove the same index twice.
  if (mHeldAttachIndex >= 0) {
    RemoveExtraMeshSets(mHeldAttachIndex);
    mHeldAttachIndex = -1;
  }
  if (_Object == mHeldObject) mHeldObject = nullptr;
}

// Answers only for the object held now, so a second call after the drop does nothing.
void AGloamPawn_NPC::OnDropObject(AActor* _Object) {
  if (!_Object || _Object != mHeldObject) return;
  if (mHeldAttachIndex >= 0) {
    ReleaseHeldAttachment(mHeldAttachIndex);
    mHeldAttachIndex = -1;
  }
  OnHeldObjectDropped(_Object);
}

void AGloamPawn_NPC::ReleaseHeldAttachment(INT _Index) { RemoveExtraMeshSets(_Index); }

// A light goes on to StopHoldingLight, which sets it down under physics; any other object just
// loses its base and is no longer held.
void AGloamPawn_NPC::OnHeldObjectDropped(AActor* _Object) {
  if (Cast<AGSOPointLightSource>(_Object)) {
    StopHoldingLight();
    return;
  }
  _Object->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, FName());
  if (_Object == mHeldObject) mHeldObject = nullptr;
}

void AGloamPawn_NPC::StartHoldingLight(AActor* _Light) {
  // One object at a time: until mHeldObject is cleared, another does not replace it.
  if (!_Light || mHeldObject) return;
  mHeldObject = _Light;
}

void AGloamPawn_NPC::StopHoldingLight() {
  AGSOPointLightSource* Light = Cast<AGSOPointLightSource>(mHeldObject);
  if (!Light) return;
  if (Mesh && Light->mLightComponent) Mesh->DetachComponent(Light->mLightComponent);
  Light->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, FName());
  Light->SetOwner(nullptr);
  Light->SetCollision(TRUE, Light->bBlockActors, Light->bIgnoreEncroachers);
  // Location is the cylinder's centre and CollisionHeight half its height, so the light lands at
  // the feet: with Location.Z 100 and a CollisionHeight of 44, at 56. It is moved before
  // rigid-body physics starts, so the simulation begins there.
  Light->SetLocation(Location - FVector(0.f, 0.f, CylinderComponent ? CylinderComponent->CollisionHeight : 0.f));
  Light->SetPhysics(PHYS_RigidBody);
  mHeldObject = nullptr;
}

// After a requested interaction this returns without touching mHeldObject, so a caller cannot
// count on the hands being empty yet. Without a ticket it falls through to the direct drop.
void AGloamPawn_NPC::DropHeldObject() {
  AActor* Held = mHeldObject;
  if (!Held || Held->IsPendingKillActor()) return;
  // The held object drops itself through its "Drop" interaction, run for the NPC.
  static const FName NAME_Drop(TEXT("Drop"));
  if (IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(Held)) {
    if (UGSOInteractionSlotTicket* Ticket = Object->ReserveInteractionSlot(this, IT_NPC, 2, NAME_Drop, NAME_None)) {
      Object->RequestInteraction(Ticket, FALSE);
      return;
    }
  }
  // Without one it is let go where it is, as a drop always did.
  OnDropObject(Held);
}

// Modes other than 0 and 1 change nothing, which keeps the flag, the stored mode and the
// component's navigation in step.
void AGloamPawn_NPC::SetAnimationControlMode(BYTE _Mode) {
  if (_Mode == 0) mNPCFlags2 |= NPCFLAGS2_SOAnimationControl;
  else if (_Mode == 1) mNPCFlags2 &= ~NPCFLAGS2_SOAnimationControl;
  else return;
  mSOAnimationControlMode = _Mode;
  // Mode 0: the animation follows the smart object; mode 1: it drives the navigation again.
  if (mAnimComponent) mAnimComponent->SetNavigationMode(_Mode == 1);
}

void AGloamPawn_NPC::SetSubAnimTree(UAnimTree* _Tree, INT /*_Slot*/, UBOOL _bFlag) {
  if (_bFlag) return;
  mSOSubAnimTree = _Tree;
}

void AGloamPawn_NPC::AddSubAnimTreeAnimSet(UAnimSet* _Set) {
  // Kept unique; CleanUpSOSubtree later takes the listed sets off the mesh.
  if (_Set) mSOSubAnimTreeSets.AddUniqueItem(_Set);
}

void AGloamPawn_NPC::ForceSOAnimationCleanUp() {
  SetAnimationControlMode(1);
  mSOSubAnimTree = nullptr;
  mSOSubAnimTreeSets.Empty();
}

// Index 0 gives the same key CleanUpSOSubtree looks up in the blackboards; other indices have no
// sub-tree.
FName AGloamPawn_NPC::GetSOSubtreeBlackboardKey(INT _Index) {
  static const FName NAME_SmartObjectInteraction(TEXT("//SmartObjectInteraction"));
  return _Index == 0 ? NAME_SmartObjectInteraction : NAME_None;
}
