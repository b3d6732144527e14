/*
 * Drives the weight of a look-at through timed phases. StartLookAt begins a blend in, Tick raises
 * the weight to 1 and holds it, and BlendOut brings it down to 0, after which everything resets.
 * The blend time is shared by both directions.
 */
#include "3C/GloamPlayerLookAtController.h"

#include "UnClassBuilder.h"
#include "UnPrimitiveComponent.h"

IMPLEMENT_CLASS(UGloamPlayerLookAtController) {
  PROPERTY_BOOL(mbActive, CPF_Transient);
  PROPERTY_BOOL(mbFlag, CPF_Transient);
  PROPERTY(mState, CPF_Transient);
  PROPERTY(mMode, CPF_Transient);
  PROPERTY(mBlendTime, CPF_Transient);
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mWeight, CPF_Transient);
  PROPERTY(mEndTime, CPF_Transient);
  PROPERTY(mTargetMesh, CPF_Transient);
  PROPERTY(mTargetSocket, CPF_Transient);
  PROPERTY(mTargetLocation, CPF_Transient);
  PROPERTY(mSettingsValue, CPF_Transient);
  PROPERTY(mConfigValue, CPF_Transient);
}

// The mode and blend time are not touched here, so whatever SetModeAndBlendTime or the last
// BlendOut stored applies.
void UGloamPlayerLookAtController::StartLookAt(UPrimitiveComponent* _Mesh, FName _SocketName, FLOAT _SettingsValue, FLOAT _ConfigValue,
                                               const FVector& _Location, UBOOL _bFlag) {
  mTargetMesh = _Mesh;
  mTargetSocket = _SocketName;
  mSettingsValue = _SettingsValue;
  mConfigValue = _ConfigValue;
  mTargetLocation = _Location;
  mbFlag = _bFlag ? 1 : 0;
  mbActive = 1;
  mState = LOOKAT_BlendIn;
  mElapsed = 0.f;
  mEndTime = 0.f;
}

void UGloamPlayerLookAtController::SetModeAndBlendTime(BYTE _Mode, FLOAT _BlendTime) {
  mMode = _Mode;
  mBlendTime = _BlendTime > 0.f ? _BlendTime : 0.f;
}

void UGloamPlayerLookAtController::BlendOut(FLOAT _BlendTime, UBOOL _bFlag) {
  if (!mbActive) return;
  mbFlag = _bFlag ? 1 : 0;
  mBlendTime = _BlendTime > 0.f ? _BlendTime : 0.f;
  mState = LOOKAT_BlendOut;
  mElapsed = 0.f;
}

// The weight drops to zero at once, but the controller stays active until _EndTime has run out.
// With zero or less it resets immediately.
void UGloamPlayerLookAtController::Stop(FLOAT _EndTime) {
  if (!mbActive) return;
  mState = LOOKAT_Stopped;
  mEndTime = _EndTime > 0.f ? _EndTime : 0.f;
  mWeight = 0.f;
  if (mEndTime <= 0.f) Reset();
}

void UGloamPlayerLookAtController::Tick(FLOAT DeltaSeconds) {
  if (!mbActive || DeltaSeconds <= 0.f) return;
  // Lets go of a dying mesh, so that AddReferencedObjects stops reporting it.
  if (mTargetMesh && mTargetMesh->IsPendingKill()) mTargetMesh = nullptr;
  if (mState == LOOKAT_Stopped) {
    mEndTime -= DeltaSeconds;
    if (mEndTime <= 0.f) Reset();
    return;
  }
  mElapsed += DeltaSeconds;
  // After 0.1 s of a 0.5 s blend Alpha is 0.2, giving weight 0.2 on the way in and 0.8 on the way
  // out. A blend time of zero finishes on the first tick without dividing by it.
  const FLOAT Alpha = mBlendTime > 0.f ? Min(mElapsed / mBlendTime, 1.f) : 1.f;
  if (mState == LOOKAT_BlendIn) {
    mWeight = Alpha;
    if (Alpha >= 1.f) mState = LOOKAT_Looking;
  } else if (mState == LOOKAT_BlendOut) {
    mWeight = 1.f - Alpha;
    if (Alpha >= 1.f) Reset();
  }
}

void UGloamPlayerLookAtController::AddReferencedObjects(TArray<UObject*>& ObjectArray) {
  Super::AddReferencedObjects(ObjectArray);
  if (mTargetMesh) ObjectArray.AddItem(mTargetMesh);
}

// The mode, blend time, target location and the two passed values keep their last contents.
void UGloamPlayerLookAtController::Reset() {
  mbActive = 0;
  mState = LOOKAT_Idle;
  mWeight = 0.f;
  mElapsed = 0.f;
  mEndTime = 0.f;
  mTargetMesh = nullptr;
  mTargetSocket = FName();
}
