// Actor components: attachment and transform updates.
#include "UnComponent.h"

#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UActorComponent) {
  PROPERTY(Owner, CPF_Transient | CPF_DuplicateTransient);
  PROPERTY(TickGroup);
  PROPERTY_BOOL(bTickComponent);
}

// Stores the world, owner and parent matrix before calling Attach(), so an override can read them
// there. An attached component is detached first, so attaching twice doesn't list it in the world
// twice.
void UActorComponent::ConditionalAttach(UWorld* InWorld, AActor* InOwner, const FMatrix& InParentToWorld) {
  if (!IsValidComponent() || IsTemplate()) return;
  if (bAttached) ConditionalDetach();
  World = InWorld;
  Owner = InOwner;
  ParentToWorld = InParentToWorld;
  bNeedsUpdateTransform = FALSE;
  bNeedsReattach = FALSE;
  bAttached = TRUE;
  Attach();
  // The flag is read again because Attach() may itself have detached the component, which must
  // then stay off the world's list.
  if (bAttached && World) World->AddAttachedComponent(this);
}

void UActorComponent::ConditionalDetach(UBOOL bWillReattach) {
  if (!bAttached) return;
  // Leaves the world's list before Detach(), but World is cleared only afterwards, so an override
  // of Detach() can still use it.
  if (World) World->RemoveAttachedComponent(this);
  bDetachingToReattach = bWillReattach;
  Detach();
  bDetachingToReattach = FALSE;
  bAttached = FALSE;
  World = nullptr;
}

void UActorComponent::ConditionalUpdateTransform(const FMatrix& InParentToWorld) {
  if (!bAttached) return;
  ParentToWorld = InParentToWorld;
  bNeedsUpdateTransform = FALSE;
  UpdateTransform();
}

void UActorComponent::ForceUpdate(UBOOL bTransformOnly) {
  if (!bAttached) return;
  if (bNeedsReattach || !bTransformOnly) {
    // Copied first because ConditionalDetach() clears World. The TRUE passed there sets
    // bDetachingToReattach for the length of Detach(), which lets an override tell a reattach from
    // a final detach.
    UWorld* const AttachWorld = World;
    AActor* const AttachOwner = Owner;
    const FMatrix Parent = ParentToWorld;
    ConditionalDetach(TRUE);
    ConditionalAttach(AttachWorld, AttachOwner, Parent);
  } else {
    ConditionalUpdateTransform(ParentToWorld);
  }
}

void UActorComponent::BeginDestroy() {
  // The mesh it hangs on must not keep a pointer to it.
  if (USkeletalMeshComponent* Parent = Cast<USkeletalMeshComponent>(AttachParent)) Parent->DetachComponent(this);
  AttachParent = nullptr;
  ConditionalDetach();
  Super::BeginDestroy();
}
