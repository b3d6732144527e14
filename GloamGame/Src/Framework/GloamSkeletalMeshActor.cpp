/*
 * Implements skeletal mesh actors that react to hits, dress themselves as NPCs, persist their look
 * and manage a corpse's ragdoll. A hit flows from physics impulse to surface effects to an
 * optional listener. NPC actors rebuild their attached parts from a skinning definition after
 * loading or editing. Spawnable actors write flags that tell which parts of a saved record are
 * valid, and read the record back by those flags. Corpses check on each special tick whether they
 * were drawn lately, and push or pop the ragdoll state to suit.
 */
#include "GloamSkeletalMeshActor.h"

#include "GloamMatineeNPC.h"

#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamSurfaceTypes.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"
#include "UnProp.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"
#include "ZudidStack.h"

IMPLEMENT_CLASS(AGloamSkeletalMeshActor) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamHitReactionSystemInterface);
}
IMPLEMENT_CLASS(AGloamCorpse) {
  PROPERTY_INT(mCorpseFlags, CPF_Transient);
  PROPERTY(mUnseenTime, CPF_Transient);
}
IMPLEMENT_CLASS(AGloamSkeletalMeshActorSpawnable) {
  PROPERTY_BOOL(bSaveBoneAtoms, CPF_Edit);
  NATIVE(RestoreBoneAtoms);
}
IMPLEMENT_CLASS(AGloamCorpseSpawnable) { PROPERTY(mCorpseWord); }
IMPLEMENT_CLASS(AGloamSkeletalMeshNPC) {
  PROPERTY(mSkinningDefinition, CPF_Edit);
  PROPERTY(mSecondaryComponent, CPF_Edit);
}

// Hands the base class the mesh component class to use, in place of its own default.
AGloamSkeletalMeshActor::AGloamSkeletalMeshActor() : ASkeletalMeshActor(UGloamSkeletalMeshComponent::StaticClass()) {}

// The sprite starts hidden in game; RebuildSkinning later sets its visibility from the skinning
// definition.
AGloamSkeletalMeshNPC::AGloamSkeletalMeshNPC() {
  mSecondaryComponent = CreateComponent<USpriteComponent>(TEXT("SecondaryComponent0"));
  mSecondaryComponent->SetHiddenGame(TRUE);
  Components.AddItem(mSecondaryComponent);
}

void AGloamSkeletalMeshNPC::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  Super::CreatePersistentRecord(Record);
  // Must follow the base call, which fills the record and would otherwise write the mesh data back
  // in.
  ClearDressedMeshRecord(Record);
}

void AGloamSkeletalMeshNPC::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  // An event without a property may stand for any change, so it rebuilds as well; only a known,
  // different property is passed over.
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() != FName(TEXT("mSkinningDefinition"))) return;
  RebuildSkinning();
}

void AGloamSkeletalMeshNPC::PostLoad() {
  Super::PostLoad();
  // Class defaults and archetypes are templates for other objects, so they are not dressed
  // themselves.
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) RebuildSkinning();
}

// Strips the extra parts before applying the definition, so repeated calls do not pile up meshes.
// Without a definition the actor ends up bare and its main mesh is hidden.
void AGloamSkeletalMeshNPC::RebuildSkinning() {
  // Runs backwards, so that removing a component does not make the loop skip the one after it.
  for (INT Index = Components.Num() - 1; Index >= 0; --Index) {
    auto* Part = Cast<USkeletalMeshComponent>(Components(Index));
    // The main mesh is kept, as the new parts are applied to it; the sprite fails the cast and
    // stays too.
    if (Part && Part != SkeletalMeshComponent) DetachComponent(Part);
  }
  if (SkeletalMeshComponent) {
    // Extras hang at the main mesh's sockets.
    for (INT Index = SkeletalMeshComponent->Attachments.Num() - 1; Index >= 0; --Index) {
      if (auto* Extra = Cast<USkeletalMeshComponent>(SkeletalMeshComponent->Attachments(Index).Component)) {
        SkeletalMeshComponent->DetachComponent(Extra);
      }
    }
    if (mSkinningDefinition) ApplySkinningDefinition(SkeletalMeshComponent, mSkinningDefinition, nullptr, this);
    SkeletalMeshComponent->SetHiddenGame(mSkinningDefinition == nullptr);
  }
  if (mSecondaryComponent) mSecondaryComponent->SetHiddenGame(mSkinningDefinition == nullptr);
  // Comes last, so the update covers the new parts and the changed visibility together.
  ForceUpdateComponents(FALSE);
}
IMPLEMENT_CLASS(UGloamActorFactorySkeletalMesh) {}
IMPLEMENT_CLASS(UGloamActorFactoryCorpse) {}

namespace {

const FName& RagdollStateName() {
  // Built on the first call and not during static initialisation, when the name system may not be
  // ready yet.
  static const FName Name(TEXT("Ragdoll"));
  return Name;
}

// Seconds a corpse counts as seen after it was last drawn, and before an unseen one lets go of its
// ragdoll.
constexpr FLOAT CorpseSeenTime = 1.f;
// Used for both directions, blending into the ragdoll and out of it.
constexpr FLOAT CorpseRagdollBlendTime = 0.1f;

// Only a projectile sends its surface's row; for the other hits the mesh looks it up itself.
UBOOL HasSurfaceEntry(const FGloamHitDescription& _Hit) {
  // One filled field is enough to count as a sent row. A row with just a SoundEvent is used as it
  // stands, and nothing is looked up to complete it.
  const FSurfaceEffectRow& Row = _Hit.SurfaceEntry;
  return Row.ImpactActorTemplate || Row.DirectSound || Row.SoundEvent || Row.SoundProperties || Row.ParticleTemplate ||
         Row.DecalParams.Reference || Row.AudioEventSounds[0] || Row.AudioEventSounds[1] || Row.RowFlags ||
         Row.EffectValue != 0.f || Row.ResolvedSurfaceType || Row.ResolvedFlags || Row.ResolvedValue != 0.f;
}

}  // namespace

// The impulse, the effects and the listener are independent steps: a missing mesh, table or
// listener skips its own step alone, and the hit is reported as handled in each case.
UBOOL AGloamSkeletalMeshActor::OnHitReceived(const FGloamHitDescription& _Hit) {
  if (SkeletalMeshComponent) {
    // HitDirection is scaled by Impulse, so the strength of the push also depends on the
    // direction's length.
    SkeletalMeshComponent->AddImpulse(_Hit.HitDirection * _Hit.Impulse, _Hit.HitLocation, _Hit.BoneName);
  }
  if (auto* Table = Cast<UGloamSurfaceDependentEvent>(_Hit.ImpactEffects)) {
    FSurfaceEffectRow Row;
    if (HasSurfaceEntry(_Hit)) Row = _Hit.SurfaceEntry;
    else GetSurfaceTypeEntry(_Hit.PhysMaterial, Table, Row);
    FSurfaceDependentEffectArgs Args;
    Args.Table = Table;
    Args.Location = _Hit.HitLocation;
    Args.SecondLocation = _Hit.HitNormal;
    Args.Rotation = _Hit.HitDirection.Rotation();
    Args.Normal = _Hit.HitNormal;
    // Source may be an object that is not an actor; the instigator is then null, while the
    // listener below still gets Source itself.
    Args.Instigator = Cast<AActor>(_Hit.Source);
    Args.Owner = this;
    Args.Extra = _Hit.HitComponent;
    Args.Surface = _Hit.PhysMaterial;
    Args.Name = _Hit.BoneName;
    Args.Object = _Hit.SoundData;
    Args.FlagsC = 0;
    Args.bSpawnExtras = TRUE;
    PlaySurfaceDependentEvent(Args, Row);
  }
  // The cast yields null when the object does not implement the interface, so hits without a
  // listener simply end here.
  if (IGloamHitReactionListener* Listener = InterfaceCast<IGloamHitReactionListener>(_Hit.mReactionListener)) {
    Listener->OnHitReaction(_Hit.Source, _Hit.HitLocation, _Hit.HitDirection, _Hit.BoneName, _Hit.mInstigator);
  }
  return TRUE;
}

// == Spawnable actors ==================================================================================

namespace {

using FRecord = FSkeletalMeshActorPersistentRecord;

// Save data names the asset by its full path: only an asset of that class already loaded at that
// path is taken, never one found by its bare name elsewhere.
template <class T> T* FindLoadedAsset(const FString& _Path) {
  return _Path.IsEmpty() ? nullptr : FindObject<T>(nullptr, *_Path);
}

}  // namespace

// Saves the parts that exist and marks each with a flag, so that a reader can tell an absent path
// from one left over in the record.
void AGloamSkeletalMeshActorSpawnable::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  ASkeletalMeshActor::CreatePersistentRecord(Record);
  // Cleared before the early return, so an actor without a component does not keep flags from
  // earlier use of the record.
  Record.SpawnFlags = 0;
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  if (!Component) return;
  if (Component->bPauseAnims) Record.SpawnFlags |= FRecord::Spawn_PauseAnims;
  if (Component->SkeletalMesh) {
    Record.SkeletalMeshPath = Component->SkeletalMesh->GetPathName();
    Record.SpawnFlags |= FRecord::Spawn_MeshPath;
  }
  if (Component->PhysicsAsset) {
    Record.PhysicsAssetPath = Component->PhysicsAsset->GetPathName();
    Record.SpawnFlags |= FRecord::Spawn_PhysicsAssetPath;
  }
  if (bSaveBoneAtoms) {
    Record.SpawnFlags |= FRecord::Spawn_BoneTransforms;
    // Stores the whole pose, one atom per bone, which is why it depends on bSaveBoneAtoms.
    Record.SpawnedBoneTransforms = Component->LocalAtoms;
  }
}

// The mesh has to be set before the bone atoms, because RestoreBoneAtoms compares their number
// with the mesh the component has by then. An asset that is not loaded leaves the component's
// current one in place.
void AGloamSkeletalMeshActorSpawnable::ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  ASkeletalMeshActor::ApplyPersistentRecord(Record);
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  if (!Component) return;
  // Written in both cases, so a record without the flag also resumes animations that are paused
  // now.
  Component->bPauseAnims = (Record.SpawnFlags & FRecord::Spawn_PauseAnims) ? 1 : 0;
  if (Record.SpawnFlags & FRecord::Spawn_MeshPath) {
    if (USkeletalMesh* Mesh = FindLoadedAsset<USkeletalMesh>(Record.SkeletalMeshPath)) {
      // Setting the same mesh again would only repeat the component's setup work.
      if (Mesh != Component->SkeletalMesh) Component->SetSkeletalMesh(Mesh);
    }
  }
  if (Record.SpawnFlags & FRecord::Spawn_PhysicsAssetPath) {
    if (UPhysicsAsset* Asset = FindLoadedAsset<UPhysicsAsset>(Record.PhysicsAssetPath)) Component->PhysicsAsset = Asset;
  }
  if (Record.SpawnFlags & FRecord::Spawn_BoneTransforms) RestoreBoneAtoms(Record.SpawnedBoneTransforms);
}

void AGloamSkeletalMeshActorSpawnable::RestoreBoneAtoms(const TArray<FBoneAtom>& _Atoms) {
  USkeletalMeshComponent* Component = SkeletalMeshComponent;
  // Atoms of another skeleton (a damaged record, another mesh) would pose bones that are not there.
  if (!Component || !Component->SkeletalMesh || _Atoms.Num() != Component->SkeletalMesh->RefSkeleton.Num()) return;
  // The local atoms are just the input; the refresh derives the final bone transforms from them.
  // With a 75-bone mesh, a record of 60 atoms never gets this far.
  Component->LocalAtoms = _Atoms;
  Component->RefreshBoneTransforms();
}

void AGloamCorpseSpawnable::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  ASkeletalMeshActor::CreatePersistentRecord(Record);
  // As for the NPC actor, clearing comes after the base call has filled the record.
  ClearDressedMeshRecord(Record);
}

void AGloamCorpseSpawnable::ApplyPersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  ASkeletalMeshActor::ApplyPersistentRecord(Record);
}

// Takes the starting flag from the state stack: the ragdoll counts as on only if it is the top
// state of an active stack. Both branches set CORPSE_Initialized, so UpdateRagdollForVisibility
// asks for this once.
void AGloamCorpse::InitRagdollFlags() {
  const UZudidStack* Stack = SkeletalMeshComponent ? SkeletalMeshComponent->ZudidStack : nullptr;
  // IsEmpty is tested ahead of the name, since an empty stack has no top state to ask about.
  if (Stack && Stack->IsActive() && !Stack->IsEmpty() && Stack->GetTopStateName() == RagdollStateName()) {
    mCorpseFlags |= CORPSE_RagdollOn | CORPSE_Initialized;
  } else {
    mCorpseFlags = (mCorpseFlags & ~CORPSE_RagdollOn) | CORPSE_Initialized;
  }
}

// Two delays add up. A corpse last drawn at 10.0 s counts as seen until 11.0 s; from then on
// mUnseenTime grows, and with short ticks the ragdoll is popped near 12.0 s. Being seen again
// pushes it on the next tick, without a delay.
void AGloamCorpse::UpdateRagdollForVisibility(FLOAT _DeltaSeconds) {
  if (!(mCorpseFlags & CORPSE_Initialized)) InitRagdollFlags();
  UZudidStack* Stack = SkeletalMeshComponent ? SkeletalMeshComponent->ZudidStack : nullptr;
  if (!Stack || !Stack->IsActive()) return;
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  // A hidden actor counts as unseen at once, so it skips the first of the two delays.
  const UBOOL bSeen = !bHidden && LastRenderTime > Now - CorpseSeenTime;
  if (mCorpseFlags & CORPSE_RagdollOn) {
    // Any seen tick starts the count again, so only an unbroken unseen stretch reaches the limit.
    mUnseenTime = bSeen ? 0.f : mUnseenTime + _DeltaSeconds;
    if (mUnseenTime < CorpseSeenTime) return;
    Stack->PopZudidState(RagdollStateName(), CorpseRagdollBlendTime);
    // The flag must change together with the stack, or the next tick would pop the state a second
    // time.
    mCorpseFlags &= ~CORPSE_RagdollOn;
  } else if (bSeen) {
    Stack->PushZudidState(RagdollStateName(), CorpseRagdollBlendTime, -1.f);
    mCorpseFlags |= CORPSE_RagdollOn;
  }
}

void AGloamCorpse::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  // Runs after the base tick, so the visibility test uses what that tick left behind.
  UpdateRagdollForVisibility(DeltaSeconds);
}

UGloamActorFactorySkeletalMesh::UGloamActorFactorySkeletalMesh() {
  NewActorClass = AGloamSkeletalMeshActor::StaticClass();
}

UGloamActorFactoryCorpse::UGloamActorFactoryCorpse() { NewActorClass = AGloamCorpse::StaticClass(); }
