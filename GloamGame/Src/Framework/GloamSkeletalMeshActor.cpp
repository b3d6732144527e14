#include "GloamSkeletalMeshActor.h"

#include "GloamNPCSkinningBuilder.h"
#include "GloamNPCSkinningDefinition.h"
#include "UnClassBuilder.h"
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
IMPLEMENT_CLASS(AGloamCorpseSpawnable) {}
IMPLEMENT_CLASS(AGloamSkeletalMeshActorSpawnable) {}
IMPLEMENT_CLASS(AGloamSkeletalMeshNPC) {
  PROPERTY(mSkinningDefinition, CPF_Edit);
  PROPERTY(mSecondaryComponent, CPF_Edit);
}

AGloamSkeletalMeshNPC::AGloamSkeletalMeshNPC() {
  mSecondaryComponent = CreateComponent<USpriteComponent>(TEXT("SecondaryComponent0"));
  mSecondaryComponent->SetHiddenGame(TRUE);
  Components.AddItem(mSecondaryComponent);
}

void AGloamSkeletalMeshNPC::CreatePersistentRecord(FSkeletalMeshActorPersistentRecord& Record) {
  Super::CreatePersistentRecord(Record);
  Record.SkeletalMeshComponentRecord.SkeletalMeshName = NAME_None;
}

void AGloamSkeletalMeshNPC::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) {
  Super::PostEditChangeProperty(PropertyChangedEvent);
  if (PropertyChangedEvent.Property && PropertyChangedEvent.Property->GetFName() != FName(TEXT("mSkinningDefinition"))) return;
  RebuildSkinning();
}

void AGloamSkeletalMeshNPC::PostLoad() {
  Super::PostLoad();
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) RebuildSkinning();
}

void AGloamSkeletalMeshNPC::RebuildSkinning() {
  for (INT Index = Components.Num() - 1; Index >= 0; --Index) {
    auto* Part = Cast<USkeletalMeshComponent>(Components(Index));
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
  ForceUpdateComponents(FALSE);
}
IMPLEMENT_CLASS(UGloamActorFactorySkeletalMesh) {}
IMPLEMENT_CLASS(UGloamActorFactoryCorpse) {}

namespace {

const FName& RagdollStateName() {
  static const FName Name(TEXT("Ragdoll"));
  return Name;
}

// Seconds a corpse counts as seen after it was last drawn, and before an unseen one lets go of its
// ragdoll.
constexpr FLOAT CorpseSeenTime = 1.f;
constexpr FLOAT CorpseRagdollBlendTime = 0.1f;

}  // namespace

UBOOL AGloamSkeletalMeshActor::OnHitReceived(const FGloamHitRecord& _Hit, INT /*_A*/, INT /*_B*/) {
  if (SkeletalMeshComponent) {
    SkeletalMeshComponent->AddImpulse(_Hit.mDirection * _Hit.mStrength, _Hit.mLocation, _Hit.mBoneName);
  }
  if (IGloamHitReactionListener* Listener = InterfaceCast<IGloamHitReactionListener>(_Hit.mReactionListener)) {
    Listener->OnHitReaction(_Hit.mSource, _Hit.mLocation, _Hit.mDirection, _Hit.mBoneName, _Hit.mInstigator);
  }
  return TRUE;
}

void AGloamCorpse::InitRagdollFlags() {
  const UZudidStack* Stack = SkeletalMeshComponent ? SkeletalMeshComponent->ZudidStack : nullptr;
  if (Stack && Stack->IsActive() && !Stack->IsEmpty() && Stack->GetTopStateName() == RagdollStateName()) {
    mCorpseFlags |= CORPSE_RagdollOn | CORPSE_Initialized;
  } else {
    mCorpseFlags = (mCorpseFlags & ~CORPSE_RagdollOn) | CORPSE_Initialized;
  }
}

void AGloamCorpse::UpdateRagdollForVisibility(FLOAT _DeltaSeconds) {
  if (!(mCorpseFlags & CORPSE_Initialized)) InitRagdollFlags();
  UZudidStack* Stack = SkeletalMeshComponent ? SkeletalMeshComponent->ZudidStack : nullptr;
  if (!Stack || !Stack->IsActive()) return;
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Now = Info ? Info->TimeSeconds : 0.f;
  const UBOOL bSeen = !bHidden && LastRenderTime > Now - CorpseSeenTime;
  if (mCorpseFlags & CORPSE_RagdollOn) {
    mUnseenTime = bSeen ? 0.f : mUnseenTime + _DeltaSeconds;
    if (mUnseenTime < CorpseSeenTime) return;
    Stack->PopZudidState(RagdollStateName(), CorpseRagdollBlendTime);
    mCorpseFlags &= ~CORPSE_RagdollOn;
  } else if (bSeen) {
    Stack->PushZudidState(RagdollStateName(), CorpseRagdollBlendTime, -1.f);
    mCorpseFlags |= CORPSE_RagdollOn;
  }
}

void AGloamCorpse::TickSpecial(FLOAT DeltaSeconds) {
  Super::TickSpecial(DeltaSeconds);
  UpdateRagdollForVisibility(DeltaSeconds);
}

UGloamActorFactorySkeletalMesh::UGloamActorFactorySkeletalMesh() {
  NewActorClass = AGloamSkeletalMeshActor::StaticClass();
}

UGloamActorFactoryCorpse::UGloamActorFactoryCorpse() { NewActorClass = AGloamCorpse::StaticClass(); }
