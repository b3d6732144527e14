#include "GloamPhysicsReactions.h"

#include "GloamElementInteractionVolume.h"
#include "GloamHitAreaVolume.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnPhysicsAsset.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_STRUCT(FGloamImpulseRecord, GloamGame) {
  PROPERTY(mImpulse);
  PROPERTY(mLocation);
  PROPERTY(mBodyLocation);
}

IMPLEMENT_CLASS(UGloamPhysicsMeshMoverComponent) {
  PROPERTY(mMesh);
  PROPERTY(mImpulse, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamMonostaticMeshComponent) {
  PROPERTY(mMesh);
  PROPERTY(mImpulse, CPF_Transient);
  PROPERTY(mLocation, CPF_Transient);
  PROPERTY(mPushDuration, CPF_Edit);
}

void RegisterSmartObjectReactionNatives(FNativePackageContents& P) {
  P.Struct<FGloamImpulseRecord>();
  P.Class<UGloamPhysicsMeshMoverComponent>();
  P.Class<UGloamMonostaticMeshComponent>();
  P.Struct<FGloamHitAreaTouch>();
  P.Class<AGloamHitAreaVolume>();
  P.Class<AGloamElementInteractionVolume>();
}

void InitImpulseRecord(FGloamImpulseRecord& _Record) {
  _Record.mImpulse = FVector(0.f, 0.f, 0.f);
  _Record.mLocation = FVector(0.f, 0.f, 0.f);
  _Record.mBodyLocation = FVector(0.f, 0.f, 0.f);
}

namespace {

template <class T>
T* FindOrCreateReaction(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate) {
  if (!_Actor || !_Mesh) return nullptr;
  for (UActorComponent* Component : _Actor->Components) {
    T* Found = Cast<T>(Component);
    if (Found && Found->mMesh == _Mesh && !Found->IsPendingKill()) return Found;
  }
  if (!_bCreate) return nullptr;
  T* Created = ConstructObject<T>(_Actor);
  if (!Created) return nullptr;
  Created->mMesh = _Mesh;
  _Actor->AttachComponent(Created);
  return Created;
}

}  // namespace

// -- The physics mover -------------------------------------------------------------------------------

UGloamPhysicsMeshMoverComponent* FindOrCreatePhysicsMover(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate) {
  return FindOrCreateReaction<UGloamPhysicsMeshMoverComponent>(_Actor, _Mesh, _bCreate);
}

void UGloamPhysicsMeshMoverComponent::ApplyImpulse(const FGloamImpulseRecord& _Impulse) {
  mImpulse = _Impulse;
  if (!mMesh || !mMesh->IsAttached() || !mMesh->BodyInstance) return;
  mMesh->AddImpulse(mImpulse.mImpulse, mImpulse.mLocation);
  mMesh->BodyInstance->WakeUp();
  mState = PHYSICSMOVER_Moving;
}

void UGloamPhysicsMeshMoverComponent::Stop() {
  if (mState == PHYSICSMOVER_Moving) mState = PHYSICSMOVER_Finished;
}

void UGloamPhysicsMeshMoverComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (mState != PHYSICSMOVER_Moving) return;
  // The body took the push and came to rest, or went away.
  if (!mMesh || !mMesh->BodyInstance || !mMesh->BodyInstance->IsAwake()) {
    if (mMesh) mImpulse.mBodyLocation = mMesh->LocalToWorld.GetOrigin();
    mState = PHYSICSMOVER_Finished;
  }
}

// -- The monostatic reaction --------------------------------------------------------------------------

UGloamMonostaticMeshComponent* FindOrCreateMonostaticComponent(AActor* _Actor, UPrimitiveComponent* _Mesh, UBOOL _bCreate) {
  return FindOrCreateReaction<UGloamMonostaticMeshComponent>(_Actor, _Mesh, _bCreate);
}

void UGloamMonostaticMeshComponent::Push(const FVector& _Impulse, const FVector& _Location) {
  if (!IsAttached() || _Impulse.IsZero()) return;
  mImpulse = _Impulse;
  mLocation = _Location;
  mPushTime = 0.f;
  mbPushing = TRUE;
}

void UGloamMonostaticMeshComponent::Stop() { mbPushing = FALSE; }

void UGloamMonostaticMeshComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  if (!mbPushing) return;
  mPushTime += _DeltaSeconds;
  if (mPushTime >= mPushDuration) mbPushing = FALSE;
}
