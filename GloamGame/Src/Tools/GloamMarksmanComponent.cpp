#include "GloamMarksmanComponent.h"

#include "Camera/GloamShakeSystem.h"
#include "GloamInventorySystem.h"
#include "GloamPawn_Hero.h"
#include "GloamProjectile.h"
#include "GloamSurfaceTypes.h"
#include "Targeting/GloamTargetingComponent.h"
#include "Targeting/GloamTargetingSettings.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnCurve.h"
#include "UnActor.h"
#include "UnPrimitiveComponent.h"
#include "UnWorld.h"

IMPLEMENT_CLASS(UGloamArrowSettings) {
  PROPERTY(mItemName, CPF_Edit);
  PROPERTY(mItemNumber, CPF_Edit);
  PROPERTY(mRange, CPF_Edit);
  PROPERTY_INT(mArrowFlags, CPF_Edit);
  PROPERTY(mDrawScale, CPF_Edit);
  PROPERTY(mImpactEvent, CPF_Edit);
  PROPERTY(mElementType, CPF_Edit);
}

UBOOL UGloamArrowSettings::AcceptsSurfaceType(INT _SurfaceType) const {
  return _SurfaceType == 1 || (_SurfaceType == 10 && (mArrowFlags & ARROWFLAG_SecondSurface));
}

IMPLEMENT_CLASS(UGloamMarksmanSettings) {
  CONFIG(Game);
  PROPERTY(mAimAssistRadiusScale, CPF_Edit | CPF_Config);
  PROPERTY(mAimAssistStrengthCurve, CPF_Edit);
  PROPERTY(MoveSpeed, CPF_Edit | CPF_Config);
  PROPERTY(MoveTunables, CPF_Edit | CPF_Config);
  PROPERTY(DrawTime, CPF_Edit | CPF_Config);
  PROPERTY(UndrawTime, CPF_Edit | CPF_Config);
  PROPERTY(ReleaseFlick, CPF_Edit | CPF_Config);
  PROPERTY(AutoLowerSpeedRatio, CPF_Edit | CPF_Config);
  PROPERTY(AutoLowerTime, CPF_Edit | CPF_Config);
  PROPERTY(IdleShake, CPF_Edit);
  PROPERTY(AimShake, CPF_Edit);
  PROPERTY(ShakeDelay, CPF_Edit | CPF_Config);
  PROPERTY(ShakeRecoverTime, CPF_Edit | CPF_Config);
  PROPERTY(ShakeBuildTime, CPF_Edit | CPF_Config);
  PROPERTY(ArrowSpeedCurve, CPF_Edit);
  PROPERTY(AimConeSettings, CPF_Edit);
}

const UGloamMarksmanSettings* UGloamMarksmanComponent::GetSettings() const {
  return mSettings ? mSettings : UGloamMarksmanSettings::StaticClass()->GetDefaultObject<UGloamMarksmanSettings>();
}

IMPLEMENT_CLASS(UGloamMarksmanComponent) {
  PROPERTY_BOOL(mbAiming, CPF_Transient);
  PROPERTY(mAimValue, CPF_Transient);
  PROPERTY(mAimRatio, CPF_Transient);
  PROPERTY(mBow, CPF_Transient);
  PROPERTY(mBowMesh, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mAimAssistStrength, CPF_Transient);
  PROPERTY_INT(mMarksmanFlags, CPF_Transient);
  PROPERTY(mArrowKinds, CPF_Edit);
  PROPERTY(mSelectedArrow, CPF_Transient);
  PROPERTY(mArrowInUse, CPF_Transient);
  PROPERTY(mNockedArrow, CPF_Transient);
  PROPERTY(mArrowClass, CPF_Edit);
  PROPERTY_BOOL(mbAimingHit, CPF_Transient);
  PROPERTY(mAimingHitPoint, CPF_Transient);
  PROPERTY(mCrosshairSpread, CPF_Transient);
  PROPERTY_BOOL(mbCrosshairShown, CPF_Transient);
  PROPERTY_BOOL(mbCrosshairShotMode, CPF_Transient);
  PROPERTY(mCrosshairTargetUpdates, CPF_Transient);
  PROPERTY(mArrowsFired, CPF_Transient);
  PROPERTY(mLastFiredArrow, CPF_Transient);
  PROPERTY(mMarkedAnimNode, CPF_Transient);
  PROPERTY_BOOL(mbBowOut, CPF_Transient);
  PROPERTY_BOOL(mbBowSectionsShown, CPF_Transient);
  PROPERTY_BOOL(mbFollowCameraActive, CPF_Transient);
}

namespace {
UGloamInventorySystem* GetInventory(const UGloamMarksmanComponent* _Component) {
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Component->GetOwner());
  return Hero ? Hero->mInventory : nullptr;
}
}  // namespace

INT UGloamMarksmanComponent::GetAmmoCount(const UGloamArrowSettings* _Kind) const {
  const UGloamInventorySystem* Inventory = GetInventory(this);
  return _Kind && Inventory ? Inventory->GetItemCount(_Kind->mItemName) : 0;
}

void UGloamMarksmanComponent::SelectAmmo(UGloamArrowSettings* _Kind, UBOOL /*_bForce*/) {
  mSelectedArrow = _Kind && mArrowKinds.ContainsItem(_Kind) ? _Kind : nullptr;
}

void UGloamMarksmanComponent::RefreshAmmoSelection(UBOOL _bForce) {
  if (mSelectedArrow && GetAmmoCount(mSelectedArrow) > 0 && !_bForce) return;
  for (UGloamArrowSettings* Kind : mArrowKinds) {
    if (GetAmmoCount(Kind) > 0) {
      mSelectedArrow = Kind;
      return;
    }
  }
}

void UGloamMarksmanComponent::DestroyNockedArrow() {
  if (mNockedArrow && !mNockedArrow->IsPendingKillActor()) mNockedArrow->Destroy();
  mNockedArrow = nullptr;
  mArrowInUse = nullptr;
}

void UGloamMarksmanComponent::NockArrow() {
  DestroyNockedArrow();
  if (!mSelectedArrow || GetAmmoCount(mSelectedArrow) < 1) return;
  AActor* Owner = GetOwner();
  UWorld* World = GWorld;
  if (!Owner || !World) return;
  AActor* Spawned = World->SpawnActor(mArrowClass ? mArrowClass : AGloamProjectile::StaticClass(), NAME_None,
                                      Owner->Location, Owner->Rotation, nullptr, TRUE, FALSE, Owner);
  mNockedArrow = Cast<AGloamProjectile>(Spawned);
  if (!mNockedArrow && Spawned) Spawned->Destroy();
  if (mNockedArrow) mArrowInUse = mSelectedArrow;
}

UBOOL UGloamMarksmanComponent::FireArrow() {
  AGloamProjectile* Arrow = mNockedArrow;
  if (!Arrow || Arrow->IsPendingKillActor()) return FALSE;
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  const FRotator Aim = Hero && Hero->Controller ? Hero->Controller->Rotation : (Hero ? Hero->Rotation : FRotator());
  Arrow->LaunchWithRotation(Aim);
  if (UGloamInventorySystem* Inventory = GetInventory(this)) {
    if (mArrowInUse) Inventory->RemoveItem(mArrowInUse->mItemName, 1, FALSE);
  }
  mLastFiredArrow = Arrow;
  mNockedArrow = nullptr;
  ++mArrowsFired;
  return TRUE;
}

void UGloamMarksmanComponent::ClearAimTarget() {
  // The aimed smart object hears that the bow left it; the hit point stays for the follow camera,
  // which measures the arrow's flight to it.
  const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(GetOwner());
  if (UGloamTargetingComponent* Targeting = Hero ? Hero->GetTargetingComponent() : nullptr) Targeting->ClearAimedTarget();
}

void UGloamMarksmanComponent::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  for (UGloamArrowSettings* Kind : mArrowKinds) {
    if (Kind) ObjectArray.AddItem(Kind);
  }
  if (mLastFiredArrow) ObjectArray.AddItem(mLastFiredArrow);
}

FVector UGloamMarksmanComponent::GetDesiredVelocity(FLOAT /*_DeltaTime*/) const { return FVector(0.f, 0.f, 0.f); }

FRotator UGloamMarksmanComponent::GetDesiredRotation(FLOAT /*_DeltaTime*/) const {
  const AActor* Owner = GetOwner();
  return Owner ? Owner->Rotation : FRotator();
}

FName UGloamMarksmanComponent::GetCurrentArrowName() const { return mSelectedArrow ? mSelectedArrow->mItemName : FName(); }

UGloamArrowSettings* UGloamMarksmanComponent::FindArrow(FName _ItemName) const {
  if (_ItemName.IsNone()) return nullptr;
  for (UGloamArrowSettings* Kind : mArrowKinds) {
    if (Kind && Kind->mItemName == _ItemName) return Kind;
  }
  return nullptr;
}
