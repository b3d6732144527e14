/*
 * Holds the hero's smaller state components: rotation override, first-person crouch pose, stamina,
 * based movement and animation sub-trees. Stamina is the one with per-frame logic: costs are
 * queued during play and settled in its tick, which then drives the exhaustion bark, camera shake
 * and HUD display. Rotation, pose and stamina also write and read a share of the checkpoint. Each
 * reader must consume the same values in the same order as its writer, or whatever follows in the
 * archive is misread.
 */
#include "GloamHeroComponents.h"

#include "GloamHurtReaction.h"
#include "GloamCamera.h"
#include "GloamDebugDraw.h"
#include "GloamHUD.h"
#include "HUD/GloamUIHUD.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "GloamUIStaminaComponent.h"

#include <cmath>

#include "UnAnimSequence.h"
#include "UnAnimTree.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamRotationControl) {
  PROPERTY_INT(mRotationFlags, CPF_Transient);
  PROPERTY_BOOL(mbOverrideActive, CPF_Transient);
  PROPERTY(mOverrideRotation, CPF_Transient);
  PROPERTY(mOverrideReleaseRate, CPF_Transient);
  PROPERTY(mAccumulatedOffset, CPF_Transient);
  PROPERTY(mAccumulatedOffsetCopy, CPF_Transient);
  PROPERTY(mDesiredRotation, CPF_Transient);
  PROPERTY(mRotationMode, CPF_Transient);
  PROPERTY(mRotationTarget, CPF_Transient);
  PROPERTY(mTargetOffset, CPF_Transient);
}

// Ends the override but keeps its rotation, and stores the rate for the release.
void UGloamRotationControl::PopRotationOverride(FLOAT _Rate) {
  mbOverrideActive = 0;
  mOverrideReleaseRate = _Rate;
}

// Unlike a pop, this replaces the stored rotation and clears the release rate.
void UGloamRotationControl::ResetToRotation(const FRotator& _Rotation) {
  mbOverrideActive = 0;
  mOverrideRotation = _Rotation;
  mOverrideReleaseRate = 0.f;
}

// The release rate is not part of the record, so a load leaves it as it is.
void UGloamRotationControl::CheckpointWrite(FArchive& Ar) {
  UBOOL bActive = mbOverrideActive;
  Ar << bActive << mOverrideRotation;
}

void UGloamRotationControl::CheckpointRead(FArchive& Ar) {
  UBOOL bActive = FALSE;
  FRotator Rotation;
  Ar << bActive << Rotation;
  // The values go to locals first, so a failed read leaves both fields untouched.
  if (Ar.IsError()) return;
  mbOverrideActive = bActive ? 1 : 0;
  mOverrideRotation = Rotation;
}

IMPLEMENT_CLASS(UGloamFirstPersonBody) {
  PROPERTY_BOOL(mbInCrouchPose, CPF_Transient);
  PROPERTY(mCrouchBlendParameter, CPF_Transient);
  PROPERTY(mLastPoseBlendTime, CPF_Transient);
}

void UGloamFirstPersonBody::EnterCrouchPose(INT _BlendParameter, FLOAT _BlendTime) {
  mbInCrouchPose = 1;
  mCrouchBlendParameter = _BlendParameter;
  mLastPoseBlendTime = _BlendTime;
}

// The blend parameter from the last entry is kept; only the pose flag and blend time change.
void UGloamFirstPersonBody::LeaveCrouchPose(FLOAT _BlendTime) {
  mbInCrouchPose = 0;
  mLastPoseBlendTime = _BlendTime;
}

// Only the pose flag is saved; the blend parameter and time are not restored by a load.
void UGloamFirstPersonBody::CheckpointWrite(FArchive& Ar) {
  UBOOL bCrouchPose = mbInCrouchPose;
  Ar << bCrouchPose;
}

void UGloamFirstPersonBody::CheckpointRead(FArchive& Ar) {
  UBOOL bCrouchPose = FALSE;
  Ar << bCrouchPose;
  if (!Ar.IsError()) mbInCrouchPose = bCrouchPose ? 1 : 0;
}

IMPLEMENT_CLASS(UGloamStaminaComponent) {
  CONFIG(Game);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mSettings, CPF_Edit);
  PROPERTY(mStamina);
  PROPERTY(mPendingCost, CPF_Transient);
  PROPERTY(mRegenDelayTimer, CPF_Transient);
  PROPERTY_BOOL(bExhausted, CPF_Transient);
  PROPERTY_BOOL(bEnabled, CPF_Edit);
  PROPERTY_BOOL(bDebugDraw, CPF_Edit);
  PROPERTY(mDrainRate, CPF_Edit);
  NATIVE(SetEnabled);
}

// Static, so all stamina components share one fade value for the debug bar.
FLOAT UGloamStaminaComponent::sDebugBarOpacity = 0.f;

void UGloamStaminaComponent::Attach() {
  Super::Attach();
  mHero = Cast<AGloamPawn_Hero>(Owner);
  if (!mHero) {
    debugf(NAME_Warning, TEXT("Cast of %s to %s failed"), Owner ? *Owner->GetName() : TEXT("NULL"),
           *AGloamPawn_Hero::StaticClass()->GetName());
  }
  // The hero's own tuning when the component's defaults name none.
  if (!mSettings && mHero && mHero->mHeroSettings) mSettings = mHero->mHeroSettings->mStaminaSettings;
}

void UGloamStaminaComponent::BeginPlay() {
  Super::BeginPlay();
  // Starts full. This comes after Attach so that the maximum is taken from the tuning found there,
  // and a checkpoint value loaded earlier would be overwritten.
  mStamina = GetMaxStamina();
}

// Without settings the maximum is 1.
FLOAT UGloamStaminaComponent::GetMaxStamina() const { return mSettings ? mSettings->MaxStamina : 1.f; }

void UGloamStaminaComponent::SetEnabled(UBOOL _bEnabled) {
  if (bEnabled) mStamina = GetMaxStamina();
  bEnabled = _bEnabled ? 1 : 0;
}

// Costs add up until the next tick: 0.2 and 0.3 in one frame are charged together as 0.5. Costs
// made while disabled are dropped.
void UGloamStaminaComponent::AddCost(FLOAT _Cost) {
  if (bEnabled) mPendingCost += _Cost;
}

// Each tick does one of three things: charge the queued cost, run down the regeneration delay, or
// regenerate. A new cost therefore restarts the delay, and regeneration begins on the tick after
// the timer reaches zero.
void UGloamStaminaComponent::Tick(FLOAT DeltaSeconds) {
  // Without its hero (a content error reported at attach) there is no one to bark or shake for.
  if (!bEnabled || !mHero) return;
  const FLOAT MaxStamina = GetMaxStamina();
  const FLOAT RegenRate = mSettings ? mSettings->RegenRate : 0.f;
  const FLOAT Threshold = mSettings ? mSettings->RecoverThreshold : 0.f;
  UCameraShake* Shake = mSettings ? mSettings->ExhaustedCameraShake : nullptr;
  // Kept for the threshold comparison at the end, which needs the value from before this tick's
  // change.
  const FLOAT Old = mStamina;
  if (mPendingCost > 0.f) {
    mStamina = Max(Old - mPendingCost, 0.f);
    mPendingCost = 0.f;
    mRegenDelayTimer = mSettings ? mSettings->RegenDelay : 0.f;
    // The exact comparison works because Max above returns exactly 0 when the cost uses up what is
    // left. The flag keeps the bark and shake from repeating while the hero stays exhausted.
    if (mStamina == 0.f && !bExhausted) {
      bExhausted = 1;
      mHero->RequestBark(10);
      if (auto* Controller = Cast<AGloamPlayerController>(mHero->Controller)) {
        if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Controller)) {
          if (Shake) Shakes->AddShake(Shake, 1.f, 1.f, 1.f);
        }
      }
    }
  } else if (mRegenDelayTimer > 0.f) {
    mRegenDelayTimer = Max(mRegenDelayTimer - DeltaSeconds, 0.f);
  } else {
    mStamina = Min(Old + DeltaSeconds * RegenRate, MaxStamina);
    // Exhaustion ends only above the threshold, not as soon as stamina leaves zero. This branch
    // runs on each regenerating tick above it, so RemoveShake is also called when no shake was
    // added.
    if (mStamina > Threshold) {
      bExhausted = 0;
      if (auto* Controller = Cast<AGloamPlayerController>(mHero->Controller)) {
        if (UGloamCameraModifier_CameraShake* Shakes = GetGloamCameraShakeModifier(Controller)) {
          if (Shake) Shakes->RemoveShake(Shake);
        }
      }
    }
  }
  if (bDebugDraw) DrawDebugBar(DeltaSeconds);
  if (auto* Display = GetHUDComponent<UGloamUIStaminaComponent>(GLOAMUI_Stamina)) {
    // Acts only on a crossing. With a threshold of 0.3, going from 0.35 to 0.25 shows the display
    // and going from 0.28 to 0.31 hides it; staying on one side does nothing.
    if (Old >= Threshold && mStamina < Threshold) Display->SetEnabled(TRUE);
    else if (Old < Threshold && mStamina >= Threshold) Display->SetEnabled(FALSE);
  }
}

void UGloamStaminaComponent::DrawDebugBar(FLOAT _DeltaTime) {
  const FLOAT MaxStamina = GetMaxStamina();
  if (mStamina >= MaxStamina) {
    // Fades from 255 to 0 in two seconds once stamina is full; any lower stamina brings the bar
    // back to full opacity at once.
    sDebugBarOpacity = Max(sDebugBarOpacity - _DeltaTime * 127.5f, 0.f);
    if (sDebugBarOpacity <= 0.f) return;
  } else {
    sDebugBarOpacity = 255.f;
  }
  FLOAT Width = 0.f, Height = 0.f;
  const UGloamUIComponentManager* Manager = GetUIComponentManager();
  // Without a HUD the size stays 0 by 0, and the positions below are worked out from that.
  if (const AGloamUIHUD* HUD = Manager ? Manager->GetHUD() : nullptr) HUD->GetViewportSize(Width, Height);
  const BYTE Alpha = static_cast<BYTE>(sDebugBarOpacity);
  const FLOAT Left = Width * 0.5f - 100.f;
  DrawDebugRect2D(Left, Height - 40.f, 200.f, 20.f, FColor(96, 96, 96, Alpha));
  if (mStamina > 0.f) {
    const UBOOL bLow = mStamina < (mSettings ? mSettings->RecoverThreshold : 0.f);
    const FColor Fill = bLow ? FColor(192, 160, 160, Alpha) : FColor(160, 160, 192, Alpha);
    // From one pixel inside the frame's corner to (Left + stamina × 200 − 1, H − 21).
    DrawDebugRect2D(Left + 1.f, Height - 39.f, mStamina * 200.f - 2.f, 18.f, Fill);
  }
}

void UGloamStaminaComponent::SaveCheckpointRecord(FArchive& Ar) {
  FLOAT Value = mStamina;
  Ar << Value;
}

void UGloamStaminaComponent::LoadCheckpointRecord(FArchive& Ar) {
  FLOAT Value = 0.f;
  Ar << Value;
  // The value is read before this test, so a disabled component still moves the archive past its
  // share.
  if (Ar.IsError() || !bEnabled) return;
  // A damaged record may hold anything: a value that is no number counts as full.
  const FLOAT MaxStamina = GetMaxStamina();
  // With a maximum of 1, a saved 1.4 becomes 1 and -0.2 becomes 0; infinities are clamped the same
  // way.
  mStamina = std::isnan(Value) ? MaxStamina : Clamp(Value, 0.f, MaxStamina);
}

IMPLEMENT_CLASS(UGloamBasedMovementComponent) { PROPERTY(mBasedMoveState, CPF_Transient); }

IMPLEMENT_CLASS(UGloamAnimationSubTreesComponent) {
  PROPERTY(mControlMode, CPF_Transient);
  PROPERTY(mSubTrees, CPF_Transient);
  PROPERTY(mSubTreeFlags, CPF_Transient);
  PROPERTY(mSlotKeys, CPF_Edit);
  PROPERTY(mAnimSets, CPF_Transient);
}

void UGloamAnimationSubTreesComponent::SetSubTree(UAnimTree* _Tree, INT _Slot, UBOOL _bFlag) {
  // Slot 0 cannot be set through this method; an index out of range is ignored without a message.
  if (_Slot < 1 || _Slot >= SLOT_Count) return;
  mSubTrees[_Slot] = _Tree;
  // Passing a null tree empties the slot and clears its flag, whatever _bFlag says.
  mSubTreeFlags[_Slot] = _Tree && _bFlag ? 1 : 0;
}

// Keeps each set once: TRUE means it was added, FALSE that it was null or already held.
UBOOL UGloamAnimationSubTreesComponent::AddAnimSet(UAnimSet* _Set) {
  if (!_Set || mAnimSets.ContainsItem(_Set)) return FALSE;
  mAnimSets.AddItem(_Set);
  return TRUE;
}

// Slot 0 is valid here, unlike in SetSubTree; an index out of range gives an empty name.
FName UGloamAnimationSubTreesComponent::GetBlackboardKey(INT _Slot) const {
  return _Slot >= 0 && _Slot < SLOT_Count ? mSlotKeys[_Slot] : FName();
}

UBOOL UGloamAnimationSubTreesComponent::HasActiveSubTree() const {
  // Starts at 1 to match the slots that SetSubTree accepts.
  for (INT Slot = 1; Slot < SLOT_Count; ++Slot) {
    if (mSubTrees[Slot]) return TRUE;
  }
  return FALSE;
}
