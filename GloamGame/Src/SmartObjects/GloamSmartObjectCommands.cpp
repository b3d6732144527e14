/*
 * Carries out single changes to an actor or component: physics on or off, location, rotation,
 * attachment, and a push reaction. CanExecute tells whether the target is still usable, Execute
 * makes the change, and CollectReferences reports the objects a command holds. Some Execute
 * methods use mTargetActor without a test, so the check has to come first. The two physics
 * commands are a pair: disabling saves the actor's top flag bit in mSmartObjectFlags and enabling
 * restores it from there.
 */
#include "GloamSmartObjectCommands.h"

#include "GloamSeqAct_SOBase.h"
#include "GloamSmartObject.h"
#include "UnActor.h"
#include "UnPawn.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"

namespace {

// The top bit of the actor's flag word is what the disable command saves in bit 3.
constexpr DWORD ActorFlagTopBit = 0x80000000u;

UBOOL IsComponentAlive(const UObject* _Component) { return _Component && !_Component->IsPendingKill() && !_Component->HasAnyFlags(RF_Unreachable); }

// Every primitive attached to the actor, in component order.
template <class TFunction> void ForEachAttachedPrimitive(AActor* _Actor, TFunction&& _Function) {
  for (UActorComponent* Component : _Actor->Components) {
    auto* Primitive = Cast<UPrimitiveComponent>(Component);
    if (Primitive && Primitive->IsAttached()) _Function(Primitive);
  }
}

void AddToPhysicsScene(UPrimitiveComponent* _Primitive) {
  // The flag is set before the init call so that it is already in place when the physics is set
  // up.
  _Primitive->BlockRigidBody = TRUE;
  _Primitive->InitComponentRBPhys(FALSE);
}

void RemoveFromPhysicsScene(UPrimitiveComponent* _Primitive) { _Primitive->TermComponentRBPhys(nullptr); }

// The pawn's attached components follow it again. The engine's re-attachment cannot fail here.
UBOOL UpdatePawnAttachments(APawn* _Pawn) {
  _Pawn->ForceUpdateComponents(FALSE);
  return TRUE;
}

// Null pointers are left out of the list, but an object held twice is added twice.
void AppendIfSet(TArray<UObject*>& _Objects, UObject* _Object) {
  if (_Object) _Objects.AddItem(_Object);
}

}  // namespace

UBOOL FGloamActorCommand::CanExecute() const {
  return mTargetActor && !mTargetActor->IsPendingKillActor() && !mTargetActor->HasAnyFlags(RF_Unreachable) &&
         UGloamSeqAct_SOBase::IsActorInitialized(mTargetActor);
}

void FGloamActorCommand::CollectReferences(TArray<UObject*>& _Objects) const { AppendIfSet(_Objects, mTargetActor); }

UBOOL FGloamPhysicsCommand::CanExecute() const {
  // A set component decides alone, and the actor is then not looked at. Without one, the actor's
  // own rule applies.
  return mTargetComponent ? IsComponentAlive(mTargetComponent) : FGloamActorCommand::CanExecute();
}

void FGloamPhysicsCommand::CollectReferences(TArray<UObject*>& _Objects) const {
  FGloamActorCommand::CollectReferences(_Objects);
  AppendIfSet(_Objects, mTargetComponent);
}

void FGloamEnablePhysicsCommand::Execute() {
  // A smart object is handled as a whole, and mTargetComponent is ignored on this path.
  if (auto* SmartObject = Cast<AGloamSmartObject>(mTargetActor)) {
    if (SmartObject->mSmartObjectFlags & SOF_SavedPhysicsFlag) {
      SmartObject->mGameActorFlags |= ActorFlagTopBit;
    } else {
      SmartObject->mGameActorFlags &= ~ActorFlagTopBit;
    }
    SmartObject->SetPhysics(PHYS_RigidBody);
    // This physics has no sleeping bodies: the saved awake bit (SOF_SavedBodyAwake) stays for the
    // next disable to overwrite, and the body simply starts.
    if (UPrimitiveComponent* Main = SmartObject->GetMainMesh()) AddToPhysicsScene(Main);
    ForEachAttachedPrimitive(SmartObject, AddToPhysicsScene);
    return;
  }
  // The mark makes a repeated enable do nothing until the disable command clears it.
  if (!mTargetComponent || (mTargetComponent->mMeshFlags & MESHFLAG_PhysicsCommandMark)) return;
  mTargetComponent->mMeshFlags |= MESHFLAG_PhysicsCommandMark;
  if (mTargetComponent->IsAttached()) AddToPhysicsScene(mTargetComponent);
}

void FGloamDisablePhysicsCommand::Execute() {
  if (auto* SmartObject = Cast<AGloamSmartObject>(mTargetActor)) {
    UPrimitiveComponent* Main = SmartObject->GetMainMesh();
    // Without an attached main mesh the disable is skipped entirely, and the flags saved earlier
    // stay as they are.
    if (!Main || !Main->IsAttached()) return;
    ForEachAttachedPrimitive(SmartObject, RemoveFromPhysicsScene);
    DWORD& Flags = SmartObject->mSmartObjectFlags;
    // The bit has to be copied before it is cleared further down, or the enable command would have
    // nothing to restore.
    Flags = (SmartObject->mGameActorFlags & ActorFlagTopBit) ? (Flags | SOF_SavedPhysicsFlag) : (Flags & ~SOF_SavedPhysicsFlag);
    // A mesh without a body keeps its skeletal simulation flag instead.
    const auto* Skeletal = Cast<USkeletalMeshComponent>(Main);
    const UBOOL bAwake = Main->BodyActor != nullptr || (Skeletal && Skeletal->PhysicsAssetInstance);
    Flags = bAwake ? (Flags | SOF_SavedBodyAwake) : (Flags & ~SOF_SavedBodyAwake);
    SmartObject->mGameActorFlags &= ~ActorFlagTopBit;
    Main->TermComponentRBPhys(nullptr);
    SmartObject->SetPhysics(PHYS_None);
    return;
  }
  if (!mTargetComponent) return;
  if (mTargetComponent->IsAttached()) RemoveFromPhysicsScene(mTargetComponent);
  // Cleared even when the component is not attached, so that a later enable is let through again.
  mTargetComponent->mMeshFlags &= ~MESHFLAG_PhysicsCommandMark;
  mTargetComponent->TermComponentRBPhys(nullptr);
}

void FGloamSetLocationCommand::Execute() { mTargetActor->SetLocation(mLocation); }

void FGloamSetRotationCommand::Execute() { mTargetActor->SetRotation(mRotation); }

void FGloamAttachToSocketCommand::Execute() {
  auto* Parent = Cast<USkeletalMeshComponent>(mParentMesh);
  if (!Parent) return;
  // A component is attached to the socket directly, while an actor is based on the parent mesh at
  // that socket. Other objects are ignored.
  if (auto* Component = Cast<UActorComponent>(mObject)) {
    Parent->AttachComponentToSocket(Component, mSocketName);
    return;
  }
  auto* Actor = Cast<AActor>(mObject);
  if (!Actor) return;
  // An explicit parent actor wins; otherwise the owner of the parent mesh becomes the base.
  Actor->SetBase(mParentActor ? mParentActor : Parent->GetOwner(), FVector(0.f, 0.f, 1.f), TRUE, Parent, mSocketName);
}

// Reports mObjectMesh as well, although Execute does not use it.
void FGloamAttachToSocketCommand::CollectReferences(TArray<UObject*>& _Objects) const {
  FGloamActorCommand::CollectReferences(_Objects);
  AppendIfSet(_Objects, mObject);
  AppendIfSet(_Objects, mObjectMesh);
  AppendIfSet(_Objects, mParentMesh);
  AppendIfSet(_Objects, mParentActor);
}

// The same SetBase call as for attaching, with a null base, no mesh and no socket name.
void FGloamDetachCommand::Execute() { mTargetActor->SetBase(nullptr, FVector(0.f, 0.f, 1.f), TRUE, nullptr, NAME_None); }

void FGloamPushReactionCommand::Execute() {
  // Targets that are not smart objects are passed over silently.
  if (auto* SmartObject = Cast<AGloamSmartObject>(mTargetActor)) SmartObject->StartMonostaticReaction(mImpulse, mLocation);
}

void FGloamPawnAttachmentCommand::Execute() {
  auto* Pawn = Cast<APawn>(mTargetActor);
  if (!Pawn || UpdatePawnAttachments(Pawn)) return;
  Pawn->SetPhysics(PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
}
