#include "GloamPawn.h"

#include "GloamHeroVariation.h"
#include "GloamInventorySystem.h"
#include "GloamPawnPhysics.h"
#include "UnClassBuilder.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_STRUCT(FGloamSupportProbe, GloamGame) {
  PROPERTY(mYaw, CPF_Edit);
  PROPERTY(mRadius, CPF_Edit);
  PROPERTY(mHalfSize, CPF_Edit);
  PROPERTY(mWeight, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamPawn) {
  PROPERTY(mMinMoveScale, CPF_Edit);
  PROPERTY(mMinMoveScaleAlt, CPF_Edit);
  PROPERTY(mGravityScale, CPF_Edit);
  PROPERTY_BOOL(mbUseFloorSupport, CPF_Edit);
  PROPERTY_BOOL(mbKeepVelocity, CPF_Transient);
  PROPERTY(mRequestedVelocity, CPF_Transient);
  PROPERTY(mExtraVelocity, CPF_Transient);
  PROPERTY(mMoveChannel, CPF_Edit);
  PROPERTY(mWalkingHookValue, CPF_Transient);
  PROPERTY(mSmoothedSpeed, CPF_Transient);
  PROPERTY_BOOL(mbMovedThisStep, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamHeroMoveSettings) {
  PROPERTY(mSupportProbes, CPF_Edit);
  PROPERTY(mSupportGraceTime, CPF_Edit);
  PROPERTY(mMinSupportWeight, CPF_Edit);
}

// ----------------------------------------------------------------------------------------------
// Movement.

namespace {

// How quickly the smoothed speed follows the real one: about a tenth of a second.
constexpr FLOAT SpeedSmoothingRate = 10.f;

UBOOL IsFiniteVector(const FVector& V) { return appIsFinite(V.X) && appIsFinite(V.Y) && appIsFinite(V.Z); }

}  // namespace

void AGloamPawn::PerformPhysics(FLOAT DeltaSeconds) {
  PerformPawnPhysics(this, DeltaSeconds);
  if (IsPendingKillActor() || DeltaSeconds <= 0.f) return;
  const FLOAT Blend = Min(1.f, DeltaSeconds * SpeedSmoothingRate);
  mSmoothedSpeed += (Velocity.Size() - mSmoothedSpeed) * Blend;
}

void AGloamPawn::UpdateMoveVelocity(FLOAT _TimeStep) {
  if (_TimeStep < 1e-8f) return;
  const UBOOL bRootMotion = Mesh && (Mesh->RootMotionMode == RMM_Velocity || Mesh->RootMotionMode == RMM_Accel) &&
                            Mesh->PreviousRootMotionMode != RMM_Ignore;
  if (bRootMotion) {
    const FVector World = Mesh->LocalToWorld.TransformNormal(Mesh->RootMotionTranslation) / _TimeStep;
    Velocity = IsFiniteVector(World) ? World : FVector();
    Mesh->RootMotionTranslation = FVector();
  } else {
    Velocity = mRequestedVelocity;
  }
  if (Abs(mExtraVelocity.X) >= 0.0001f || Abs(mExtraVelocity.Y) >= 0.0001f || Abs(mExtraVelocity.Z) >= 0.0001f) {
    const FVector Along = mExtraVelocity.SafeNormal();
    Velocity += mExtraVelocity - Along * (Velocity | Along);
  }
  Acceleration = FVector();
}

FLOAT AGloamPawn::GetGravityZ() { return Super::GetGravityZ() * mGravityScale; }

void AGloamPawn::NotifyHitWall(const FPawnMoveHit& _Hit, FLOAT _TimeSlice) {
  ProcessHitWall(_Hit.ToCheckResult(), _TimeSlice);
  if (IsPendingKillActor()) return;
  if (AGloamPawn* Other = Cast<AGloamPawn>(_Hit.Actor)) HandlePawnHit(Other, _Hit);
}

void AGloamPawn::WalkingHook(FLOAT _Value) {
  mWalkingHookValue = _Value;
  Super::WalkingHook(_Value);
}

void AGloamPawn::HandleLostFloor(UPrimitiveComponent* _FloorComponent) {
  AGloamPawn* Other = Cast<AGloamPawn>(Base);
  if (_FloorComponent) Other = Cast<AGloamPawn>(_FloorComponent->GetOwner());
  if (Other && Other != this && !Other->IsPendingKillActor()) Other->NotifyPawnLeaving(this);
  Super::HandleLostFloor(_FloorComponent);
}

UBOOL AGloamPawn::MoveSmooth(const FVector& Delta) { return MoveSmoothWalking(this, Delta, Rotation); }

UBOOL AGloamPawn::MoveSmooth(const FVector& Delta, const FRotator& NewRotation) {
  return MoveSmoothWalking(this, Delta, NewRotation);
}

UBOOL AGloamPawn::FindFreeSpot() { return ::FindFreeSpot(this); }

FLOAT AGloamPawn::GetMinMoveScale() const {
  const FLOAT A = mMinMoveScale < 0.f ? 0.5f : mMinMoveScale;
  const FLOAT B = mMinMoveScaleAlt < 0.f ? 0.5f : mMinMoveScaleAlt;
  return Min(A, B);
}

IMPLEMENT_CLASS(AGloamPawn_Hero) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
  PROPERTY_BOOL(mbVariationAllowed);
  PROPERTY(mInventory);
  PROPERTY(mNamedParameterNames);
  PROPERTY(mNamedParameterValues);
  PROPERTY(mUnsupportedTime, CPF_Transient);
  PROPERTY_BOOL(mbSuppressSupportProbes);
  PROPERTY_BOOL(mbEnteredWorld, CPF_Transient);
  PROPERTY(mRequiredLevelName);
  PROPERTY(mRequestedPhysics);
}

UGloamHeroMoveSettings* AGloamPawn_Hero::GetMoveSettings() const {
  for (UObject* Setting : mSettings) {
    if (UGloamHeroMoveSettings* Move = Cast<UGloamHeroMoveSettings>(Setting)) return Move;
  }
  return nullptr;
}

IMPLEMENT_CLASS(UGloamHeroVariation) {
  PROPERTY(mSettings);
  PROPERTY(mMesh);
  PROPERTY(mAttachments);
}

void AGloamPawn_Hero::ApplyVariation(UGloamHeroVariation* _Variation) {
  if (!_Variation || _Variation->IsPendingKill() || _Variation->IsEmpty()) return;
  _Variation->Prepare();
  mSettings = _Variation->mSettings;
  mMesh = _Variation->mMesh;
  mAttachments = _Variation->mAttachments;
}

void AGloamPawn_Hero::SetNamedParameter(FName _Name, INT _Value) {
  INT Index = 0;
  while (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) < _Name) ++Index;
  if (Index < mNamedParameterNames.Num() && mNamedParameterNames(Index) == _Name) {
    mNamedParameterValues(Index) = _Value;
    return;
  }
  mNamedParameterNames.InsertItem(_Name, Index);
  mNamedParameterValues.InsertItem(_Value, Index);
}

INT AGloamPawn_Hero::GetNamedParameter(FName _Name, INT _Default) const {
  for (INT Index = 0; Index < mNamedParameterNames.Num(); ++Index) {
    if (mNamedParameterNames(Index) == _Name) return mNamedParameterValues(Index);
  }
  return _Default;
}
