// Actor components: the pieces an actor is made of (collision shapes, meshes, lights, sounds,
// effects). A component is attached while its owner is in a world: attaching hands it the world,
// the owner and the transform of what it hangs on (its parent: the owner, or a bone), and its
// transform follows the parent from then on, at once (ForceUpdate, the owner's
// ForceUpdateComponents) or at the world's component-update pass (BeginDeferredUpdateTransform).
//
// Components are made by their owner's constructor as its sub-objects (AActor::CreateComponent),
// so that every actor has its own, with the values of its archetype's component of the same name.
#pragma once

#include "CoreTypes.h"
#include "UnMatrix.h"
#include "UnObjBase.h"
#include "UnObject.h"
#include "UnTick.h"

class AActor;
class UWorld;

class UActorComponent : public UObject {
  DECLARE_CLASS(UActorComponent, UObject, CLASS_Abstract, Engine)

public:
  // The actor the component belongs to while attached (also when it hangs on another component).
  AActor* Owner = nullptr;
  ETickingGroup TickGroup = TG_DuringAsyncWork;
  // Whether its owner's tick ticks it.
  BITFIELD bTickComponent : 1 = 1;

  AActor* GetOwner() const { return Owner; }
  // The world it is attached in; null while detached or attached outside any world.
  UWorld* GetWorld() const { return World; }
  UBOOL IsAttached() const { return bAttached; }
  const FMatrix& GetParentToWorld() const { return ParentToWorld; }
  // The component it hangs on (a skeletal mesh's bone), which moves it; null when it follows its owner.
  UActorComponent* GetAttachParent() const { return AttachParent; }

  // Attaches (detaching first when attached elsewhere). InWorld null attaches it without a world:
  // it has a transform, but no collision. A component pending kill or a template does not attach.
  void ConditionalAttach(UWorld* InWorld, AActor* InOwner, const FMatrix& InParentToWorld);
  // bWillReattach: attached again at once (a re-attachment), which Detach may ask.
  void ConditionalDetach(UBOOL bWillReattach = FALSE);
  // Follows a new parent transform at once (only while attached).
  void ConditionalUpdateTransform(const FMatrix& InParentToWorld);
  void ConditionalUpdateTransform() { ConditionalUpdateTransform(ParentToWorld); }
  // Marks the component for the next component-update pass: a new transform, or a full
  // re-attachment (after its settings changed).
  void BeginDeferredUpdateTransform() { bNeedsUpdateTransform = TRUE; }
  void BeginDeferredReattach() { bNeedsReattach = TRUE; }
  UBOOL NeedsUpdate() const { return bNeedsUpdateTransform || bNeedsReattach; }
  UBOOL NeedsReattach() const { return bNeedsReattach; }
  UBOOL NeedsUpdateTransform() const { return bNeedsUpdateTransform; }
  // Runs a pending re-attachment or transform update now; with bTransformOnly FALSE it re-attaches
  // even when nothing is pending.
  void ForceUpdate(UBOOL bTransformOnly);

  // Called by the owner's tick while attached and bTickComponent.
  virtual void Tick(FLOAT /*DeltaSeconds*/) {}
  // Ticks it when it would be by its owner's tick: attached and bTickComponent.
  void ConditionalTick(FLOAT DeltaSeconds) {
    if (bAttached && bTickComponent) Tick(DeltaSeconds);
  }
  // Play began for its owner (after the owner's PostBeginPlay), while it is attached.
  virtual void BeginPlay() {}
  // Whether it may be attached.
  virtual UBOOL IsValidComponent() const { return !IsPendingKill(); }

  void BeginDestroy() override;

protected:
  // What attaching, detaching and moving do for this kind of component. Overrides call the base.
  virtual void Attach() {}
  virtual void Detach() {}
  virtual void UpdateTransform() {}
  // While Detach runs: whether the component is attached again at once.
  UBOOL IsDetachingToReattach() const { return bDetachingToReattach; }
  NOT_REFLECTED UBOOL bDetachingToReattach = FALSE;

private:
  // What every owner's tick reads of each component (its world, whether it is attached) sits
  // beside bTickComponent, ahead of the transform.
  NOT_REFLECTED UWorld* World = nullptr;
  NOT_REFLECTED UBOOL bAttached = FALSE;
  NOT_REFLECTED UBOOL bNeedsUpdateTransform = FALSE;
  NOT_REFLECTED UBOOL bNeedsReattach = FALSE;
  FMatrix ParentToWorld = FMatrix::Identity;
  NOT_REFLECTED UActorComponent* AttachParent = nullptr;
  // Its places in its world's lists of attached primitives and skeletal meshes (INDEX_NONE: not
  // in one).
  NOT_REFLECTED INT AttachedPrimitiveIndex = INDEX_NONE;
  NOT_REFLECTED INT AttachedSkeletalMeshIndex = INDEX_NONE;

  friend class UWorld;
  friend class USkeletalMeshComponent;
};
