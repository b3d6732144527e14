/*
 * Dresses an actor used in cinematics with the skinning and animation definitions its NPC type
 * names. LoadDefinitions is the hub: PostLoad, UpdateMatineeNPC and the package notice lead to it,
 * and it either applies the definitions at once or registers mRequest and waits to be called again
 * when the package arrives. The request object forwards load and unload notices to its owner, so
 * it has to leave the registry before the actor goes. In game, initialisation is held back until
 * the named definitions are there.
 */
#include "GloamMatineeNPC.h"

#include "GloamNPCDefinitionPackages.h"
#include "GloamSkeletalMeshComponent.h"
#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnAkComponent.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnObjPackage.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(AGloamMatineeNPC) {
  CONFIG(Engine);
  PROPERTY(SkinningDefinitionName);
  PROPERTY(AnimationDefinitionName);
  PROPERTY_INT(RequestFlags, CPF_Transient);
  PROPERTY(eNPCType, CPF_Edit);
  PROPERTY(SkinningDefinition, CPF_Transient);
  PROPERTY(AnimationDefinition, CPF_Transient);
  PROPERTY(HeadPoint, CPF_Transient);
  PROPERTY(AudioComponent, CPF_Edit);
  PROPERTY(mPackageRequestCount, CPF_Transient);
  PROPERTY(mReleasedRequests, CPF_Transient);
  NATIVE(UpdateMatineeNPC);
}

UObject* FGloamMatineeNPCPackageRequest::GetAsyncLoadingOwner() { return mOwner; }
void FGloamMatineeNPCPackageRequest::OnPackageLoaded(UPackage*) {
  if (mOwner) mOwner->OnPackageLoaded();
}
void FGloamMatineeNPCPackageRequest::OnPackageUnloaded(UPackage*) {
  if (mOwner) mOwner->ClearRequest();
}
// The skinning definition alone decides this; a missing animation definition still counts as
// loaded here, while IsReadyForInitialization looks at both.
UBOOL FGloamMatineeNPCPackageRequest::IsPackageLoaded() { return mOwner && mOwner->SkinningDefinition != nullptr; }
FString FGloamMatineeNPCPackageRequest::GetAsyncPackageName() { return mOwner ? mOwner->GetPackageName() : FString(); }

// The mesh comes from the dressing, which the NPC type can repeat, so the record does not keep its
// name.
void ClearDressedMeshRecord(FSkeletalMeshActorPersistentRecord& _Record) {
  _Record.SkeletalMeshComponentRecord.SkeletalMeshName = NAME_None;
}

namespace {

// Reads the table from the class default object, so no instance is needed. Null for a type outside
// the Matinee range, and callers test for it.
const FGloamNPCDefinitionPackage* EntryOf(BYTE _Type) {
  if (!IsMatineeNPCType(_Type)) return nullptr;
  const auto* Packages = UGloamNPCDefinitionPackages::StaticClass()->GetDefaultObject<UGloamNPCDefinitionPackages>();
  return FindNPCDefinitionEntry(Packages, _Type);
}

// The editor shows a Matinee NPC as it is, dressed or not: its attachments keep their own lighting
// while a level is edited, and it initialises without its definitions.
UBOOL KeepsAttachmentLightingAsIs() { return GIsEditor; }
UBOOL InitializesWithoutDefinitions() { return GIsEditor; }

}  // namespace

AGloamMatineeNPC::AGloamMatineeNPC() { mRequest.mOwner = this; }

FString AGloamMatineeNPC::GetPackageName() const {
  const FGloamNPCDefinitionPackage* Entry = EntryOf(eNPCType);
  return Entry ? Entry->mPackageName : FString();
}

// The definitions belong to the package being unloaded, so the pointers are dropped. The names and
// RequestFlags stay, which lets a later load notice find them again.
void AGloamMatineeNPC::ClearRequest() {
  SkinningDefinition = nullptr;
  AnimationDefinition = nullptr;
}

void AGloamMatineeNPC::OnPackageLoaded() {
  if (HasRequest()) LoadDefinitions();
}

void AGloamMatineeNPC::PostLoad() {
  Super::PostLoad();
  // Class defaults and archetypes stop here: they get no mesh of their own and hold no package.
  if (IsTemplate()) return;
  // Has to come before LoadDefinitions, which may dress the mesh component at once; dressing first
  // would put the result on a component that is then replaced.
  UseGameMeshComponent();
  LoadDefinitions();
  if (!KeepsAttachmentLightingAsIs()) SyncAttachmentLighting();
}

void AGloamMatineeNPC::BeginDestroy() {
  Super::BeginDestroy();
  // Whatever the type names now (it or the table may have changed since), a request the registry
  // holds goes with the actor: the registry keeps the listener's address and the package's hold.
  FAsyncPackageRegistry& Registry = FAsyncPackageRegistry::Get();
  // Asking first keeps mReleasedRequests a count of requests that were really held.
  if (Registry.IsRegistered(&mRequest)) {
    Registry.Unregister(&mRequest);
    ++mReleasedRequests;
  }
  RequestFlags &= ~REQUEST_Open;
}

void AGloamMatineeNPC::UpdateMatineeNPC() {
  if (SkeletalMeshComponent) SkeletalMeshComponent->ForceUpdate(FALSE);
  LoadDefinitions();
}

// In game both definitions must be present, the second one only when it is named. In the editor
// the test is left to the base class.
UBOOL AGloamMatineeNPC::IsReadyForInitialization() {
  if (!InitializesWithoutDefinitions()) {
    // A name of one character is the terminator alone: no animation definition is asked for.
    const UBOOL bAnimationNamed = AnimationDefinitionName.Len() > 1;
    if (!SkinningDefinition || (bAnimationNamed && !AnimationDefinition)) return FALSE;
  }
  return Super::IsReadyForInitialization();
}

void AGloamMatineeNPC::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  RefreshAttachments();
}

UBOOL AGloamMatineeNPC::UpdateSkeletalHead() {
  const FVector MeshTranslation = SkeletalMeshComponent ? SkeletalMeshComponent->Translation : FVector();
  // The point lies 70 units above the actor's location plus the mesh offset. With Location (100,
  // 200, 0) and Translation (0, 0, -40) it is (100, 200, 30); the offset is added without turning
  // it by the actor's rotation.
  HeadPoint = MeshTranslation + Location + FVector(0.f, 0.f, 70.f);
  if (AudioComponent) {
    AudioComponent->mComponentFlags |= UAkComponent::AKCOMP_FixedPlacement;
    AudioComponent->mFixedLocation = HeadPoint;
    AudioComponent->mFixedRotation = Rotation;
  }
  return TRUE;
}

void AGloamMatineeNPC::TickSpecial(FLOAT _DeltaSeconds) {
  Super::TickSpecial(_DeltaSeconds);
  UpdateSkeletalHead();
}

void AGloamMatineeNPC::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  Super::CreatePersistentRecord(Record);
  // Follows the base call, which would otherwise fill the name in again.
  ClearDressedMeshRecord(Record);
}

void AGloamMatineeNPC::LoadDefinitions() {
  const FGloamNPCDefinitionPackage* Entry = EntryOf(eNPCType);
  if (!Entry) {
    // A type without a table entry shows no body instead of keeping the mesh of an earlier type.
    if (SkeletalMeshComponent) SkeletalMeshComponent->SetSkeletalMesh(nullptr);
    return;
  }
  RequestFlags |= REQUEST_Open;
  SkinningDefinitionName = Entry->mDefinitionName;
  AnimationDefinitionName = Entry->mSecondAssetName;

  // FindObject finds what is already in memory and loads nothing, so a null result leads on to the
  // registry.
  UPackage* Package = FindObject<UPackage>(nullptr, *Entry->mPackageName);
  if (Package) {
    SkinningDefinition = Cast<UGloamNPCSkinningDefinition>(
        StaticFindObject(UGloamNPCSkinningDefinition::StaticClass(), Package, *SkinningDefinitionName));
    if (SkinningDefinition) {
      SkinningDefinition->ConditionalPostLoad();
      if (AnimationDefinitionName.Len() > 1) {
        AnimationDefinition = Cast<UGloamNPCAnimationDefinition>(
            StaticFindObject(UGloamNPCAnimationDefinition::StaticClass(), Package, *AnimationDefinitionName));
        if (AnimationDefinition) AnimationDefinition->ConditionalPostLoad();
      }
    }
    // Half a set is not applied: with the skinning found but a named animation definition missing,
    // control falls through to the request below.
    if (SkinningDefinition && (AnimationDefinitionName.Len() <= 1 || AnimationDefinition)) {
      ApplyDefinitions();
      RefreshAttachments();
      return;
    }
  }
  // Streamed in: the registry holds one request per listener and counts the package's holders.
  FAsyncPackageRegistry& Registry = FAsyncPackageRegistry::Get();
  // Taken before Register, since afterwards the answer would be yes either way. Repeated
  // LoadDefinitions calls therefore raise the count once per registration.
  const UBOOL bNew = !Registry.IsRegistered(&mRequest);
  const UBOOL bRegistered = Registry.Register(&mRequest, Entry->mPackageName, FALSE);
  if (bRegistered && bNew) ++mPackageRequestCount;
  if (bRegistered) RequestFlags |= REQUEST_Open;
  else RequestFlags &= ~REQUEST_Open;
}

void AGloamMatineeNPC::ApplyDefinitions() {
  if (!SkeletalMeshComponent || !SkinningDefinition) return;
  ApplySkinningDefinition(SkeletalMeshComponent, SkinningDefinition, nullptr, this);
  if (AnimationDefinition && AnimationDefinition->mAnimSets.Num() > 0) {
    SkeletalMeshComponent->SetAnimSets(AnimationDefinition->mAnimSets);
  }
  // Runs after the dressing because that may have added attachments, which then take over the
  // body's light environment and shadow settings.
  SyncAttachmentLighting();
}

void AGloamMatineeNPC::SyncAttachmentLighting() {
  USkeletalMeshComponent* Mesh = SkeletalMeshComponent;
  if (!Mesh) return;
  for (const FSkelMeshAttachment& Attachment : Mesh->Attachments) {
    auto* Primitive = Cast<UPrimitiveComponent>(Attachment.Component);
    if (!Primitive) continue;
    Primitive->SetLightEnvironment(Mesh->LightEnvironment);
    Primitive->CastShadow = Mesh->CastShadow;
    Primitive->bCastDynamicShadow = Mesh->bCastDynamicShadow;
    // The changed lighting reaches the renderer when the component is attached again.
    Primitive->BeginDeferredReattach();
  }
}

void AGloamMatineeNPC::RefreshAttachments() {
  // Parts that follow the body (made by the dressing) take their pose from it once it is there.
  if (SkeletalMeshComponent) SkeletalMeshComponent->ForceUpdate(FALSE);
  // Comes second so that attached parts read the body's fresh pose rather than the previous one.
  ForceUpdateComponents(FALSE);
}

void AGloamMatineeNPC::UseGameMeshComponent() {
  if (Cast<UGloamSkeletalMeshComponent>(SkeletalMeshComponent)) return;
  UGloamSkeletalMeshComponent* GameMesh = nullptr;
  for (UActorComponent* Component : Components) {
    if ((GameMesh = Cast<UGloamSkeletalMeshComponent>(Component)) != nullptr) break;
  }
  if (!GameMesh) return;
  // The actor gets its own copy, with itself as outer, instead of using the component found in the
  // list. If no such component exists or copying fails, the present mesh stays.
  auto* Duplicate = Cast<UGloamSkeletalMeshComponent>(StaticDuplicateObject(GameMesh, this));
  if (!Duplicate) return;
  // Compared before SkeletalMeshComponent is overwritten; otherwise collision would go on pointing
  // at the old mesh.
  if (CollisionComponent == SkeletalMeshComponent) CollisionComponent = Duplicate;
  SkeletalMeshComponent = Duplicate;
}
