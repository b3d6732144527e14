/*
 * Adjusts the finished camera view in several ways: following or offsetting by skeleton bones,
 * playing timed curve events, blending to another field of view, and applying a spring-driven
 * move. ModifyCamera is the working step in each case, changing the passed view in place, so later
 * modifiers build on the result of earlier ones. Strength comes from Alpha for bones and field of
 * view, while events run on elapsed time and moves on their two interpolators. Because time
 * advances inside ModifyCamera, it should run once per frame.
 */
#include "Camera/GloamCameraModifiers.h"

#include "Camera/GloamCameraBehavior.h"
#include "GloamCamera.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "UnClassBuilder.h"
#include "UnCurve.h"
#include "UnMatrix.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamCameraModifier_CameraBone) {
  CONFIG(Game);
  PROPERTY(mSourceBone, CPF_Config);
  PROPERTY(mTargetBone, CPF_Config);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mAlphaInterpSpeed, CPF_Config);
  PROPERTY(mMode, CPF_Config);
}

IMPLEMENT_CLASS(UGloamCameraModifier_EventSettings) {
  PROPERTY(Duration, CPF_Edit);
  PROPERTY(PitchCurve, CPF_Edit);
  PROPERTY(YawCurve, CPF_Edit);
  PROPERTY(RollCurve, CPF_Edit);
  PROPERTY(XCurve, CPF_Edit);
  PROPERTY(YCurve, CPF_Edit);
  PROPERTY(ZCurve, CPF_Edit);
  PROPERTY(FOVCurve, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraModifier_Event) {
  PROPERTY(mElapsed, CPF_Transient);
  PROPERTY(mSettings, CPF_Transient);
}

IMPLEMENT_CLASS(UGloamCameraModifier_FOV) {
  PROPERTY(mBlendInTime, CPF_Edit);
  PROPERTY(mBlendOutTime, CPF_Edit);
  PROPERTY(mAlpha, CPF_Transient);
  PROPERTY(mTargetAlpha, CPF_Transient);
  PROPERTY(mTargetFOV, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamCameraModifier_Move) {
  PROPERTY(LocationOffset);
  PROPERTY(RotationOffset);
}

IMPLEMENT_CLASS(UGloamCameraShake) { PROPERTY_INT(mShakeFlags, CPF_Edit); }

namespace {

// A bone's rotation with the mesh's bone axes remapped to the view's: forward is the bone's -Z,
// right its X, up its -Y.
FRotator RemappedBoneRotation(const FMatrix& _Bone) {
  const FVector Forward = -_Bone.GetAxis(2);
  const FVector Right = _Bone.GetAxis(0);
  const FVector Up = -_Bone.GetAxis(1);
  FMatrix Axes = FMatrix::Identity;
  Axes.SetAxis(0, Forward);
  Axes.SetAxis(1, Right);
  Axes.SetAxis(2, Up);
  return Axes.Rotator();
}

// A missing curve adds nothing, so an event needs to fill in only the channels it uses.
FLOAT EvalCurve(const UCurve* _Curve, FLOAT _In) { return _Curve ? _Curve->GetSafeValueAt(_In) : 0.f; }

}  // namespace

// -- Camera bones ---------------------------------------------------------------------------------

UBOOL UGloamCameraModifier_CameraBone::Initialize() {
  const AGloamCamera* Camera = Cast<AGloamCamera>(CameraOwner);
  const AGloamPlayerController* Player = Camera ? Camera->mPlayerController : nullptr;
  // ModifyCamera calls this on each run, so a change of hero is picked up and the pointer is not
  // left over from an earlier frame.
  mHero = Player ? Player->GetHero() : nullptr;
  if (!mHero || !mHero->Mesh) return FALSE;
  const UGloamCameraBehavior* Current = Camera->GetCurrentBehavior();
  // Cinematic behaviors keep their view without bone adjustments.
  return !(Current && Current->IsCinematic());
}

void UGloamCameraModifier_CameraBone::UpdateAlpha(ACamera* Camera, FLOAT DeltaTime) {
  const FLOAT Previous = Alpha;
  Super::UpdateAlpha(Camera, DeltaTime);
  const FLOAT New = Alpha;
  if (mAlphaInterpSpeed == 0.f || Abs(New - Previous) < 0.0001f) return;
  // Slows the base class's alpha step: from 0.2 toward 0.6, a frame of 0.1 s at speed 5 covers
  // half and gives 0.4. The clamp keeps a long frame from passing the new value. A speed of 0
  // takes the base's alpha unchanged.
  Alpha = Previous + Clamp(DeltaTime * mAlphaInterpSpeed, 0.f, 1.f) * (New - Previous);
}

UBOOL UGloamCameraModifier_CameraBone::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  if (!Initialize()) return FALSE;
  UpdateAlpha(Camera, DeltaTime);
  if (Alpha <= 0.f) return FALSE;
  USkeletalMeshComponent* Mesh = mHero->Mesh;
  const INT Source = Mesh->MatchRefBone(mSourceBone);
  const INT Target = Mesh->MatchRefBone(mTargetBone);
  // The source bone matters only to the offset modes; moving toward the target needs the target
  // bone alone.
  if (Target == INDEX_NONE || (mMode != MODE_MoveTowardsTarget && Source == INDEX_NONE)) return FALSE;
  const FMatrix TargetBone = Mesh->GetBoneMatrix(Target);
  if (mMode == MODE_MoveTowardsTarget) {
    // Alpha is the share of the way to the bone: 1 puts the view on it, 0.5 halfway.
    OutPOV.Location += (TargetBone.GetOrigin() - OutPOV.Location) * Alpha;
    // Normalizing the difference before scaling makes a partial turn take the short way round.
    const FRotator Turn = (RemappedBoneRotation(TargetBone) - OutPOV.Rotation).GetNormalized();
    OutPOV.Rotation += Turn * Alpha;
    // FALSE lets the camera go on to the remaining modifiers.
    return FALSE;
  }
  const FMatrix SourceBone = Mesh->GetBoneMatrix(Source);
  // Adds the distance between the two bones to the view instead of moving it to one of them, so
  // the view keeps its own base position.
  OutPOV.Location += (SourceBone.GetOrigin() - TargetBone.GetOrigin()) * Alpha;
  if (mMode == MODE_OffsetAndTurn) {
    const FRotator Turn = (RemappedBoneRotation(SourceBone) - RemappedBoneRotation(TargetBone)).GetNormalized();
    OutPOV.Rotation += Turn * Alpha;
  }
  return FALSE;
}

// -- Events ---------------------------------------------------------------------------------------

void UGloamCameraModifier_Event::StartEvent(UGloamCameraModifier_EventSettings* _Settings) {
  // Starting again during a running event replaces its settings and plays from the beginning.
  mSettings = _Settings;
  mElapsed = 0.f;
  EnableModifier();
}

UBOOL UGloamCameraModifier_Event::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  if (mSettings) {
    const FLOAT Duration = mSettings->Duration;
    // An event of no length plays its end once.
    const FLOAT T = Duration > 0.f ? mElapsed / Duration : 1.f;
    // The curves are read over 0 to 1 of the duration and give amounts added to this frame's view,
    // with angles in degrees.
    OutPOV.FOV += EvalCurve(mSettings->FOVCurve, T);
    OutPOV.Rotation += FRotator(appTrunc(EvalCurve(mSettings->PitchCurve, T) * DEG_TO_UNR_ROT),
                                appTrunc(EvalCurve(mSettings->YawCurve, T) * DEG_TO_UNR_ROT),
                                appTrunc(EvalCurve(mSettings->RollCurve, T) * DEG_TO_UNR_ROT));
    OutPOV.Location += FVector(EvalCurve(mSettings->XCurve, T), EvalCurve(mSettings->YCurve, T), EvalCurve(mSettings->ZCurve, T));
    // Time moves on after the curves are read, so the first frame plays T = 0. The last one may
    // stop short of 1: in an event of 1 s, a frame at 0.95 followed by a step of 0.1 ends it.
    mElapsed += DeltaTime;
    if (mElapsed >= Duration) {
      mElapsed = Duration;
      // With the settings gone, later calls skip the curves until StartEvent supplies new ones.
      mSettings = nullptr;
      DisableModifier(TRUE);
    }
  }
  return Super::ModifyCamera(Camera, DeltaTime, OutPOV);
}

// -- Field of view --------------------------------------------------------------------------------

void UGloamCameraModifier_FOV::SetTargetFOV(FLOAT _FOV, FLOAT _BlendTime) {
  mTargetFOV = _FOV;
  // One time is used for both directions, replacing separately edited values.
  mBlendInTime = _BlendTime;
  mBlendOutTime = _BlendTime;
}

// Replaces the base alpha with its own blend, mirrored into Alpha. The target is 1 until a disable
// is pending and 0 from then on.
void UGloamCameraModifier_FOV::UpdateAlpha(ACamera* /*Camera*/, FLOAT DeltaTime) {
  mTargetAlpha = bPendingDisable ? 0.f : 1.f;
  const FLOAT Time = mTargetAlpha >= 0.0001f ? mBlendInTime : mBlendOutTime;
  BlendedFloatStart(mAlphaBlend, mTargetAlpha, Time, 0.f, TRUE);
  BlendedFloatUpdate(mAlphaBlend, DeltaTime);
  mAlpha = mAlphaBlend.Value;
  Alpha = mAlpha;
  // The disable takes effect only once the fade has run out, so the field of view does not jump.
  if (bPendingDisable && mAlpha <= 0.0001f) {
    bPendingDisable = 0;
    bDisabled = 1;
  }
}

UBOOL UGloamCameraModifier_FOV::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  UpdateAlpha(Camera, DeltaTime);
  // Near the ends the blend is treated as finished: the target is written exactly, or the view is
  // left alone. Between them, 90 with a target of 50 and an alpha of 0.25 gives 80.
  if (mAlpha > 0.9999f) {
    OutPOV.FOV = mTargetFOV;
  } else if (mAlpha > 0.0001f) {
    OutPOV.FOV += (mTargetFOV - OutPOV.FOV) * mAlpha;
  }
  return FALSE;
}

// -- Move -----------------------------------------------------------------------------------------

UBOOL UGloamCameraModifier_Move::ModifyCamera(ACamera* Camera, FLOAT DeltaTime, FTPOV& OutPOV) {
  LocationOffset.Advance(DeltaTime);
  RotationOffset.Advance(DeltaTime);
  // The location offset lies along the camera actor's axes, not those of the view being modified,
  // which earlier modifiers may already have turned.
  const FRotator CameraRotation = Camera ? Camera->Rotation : OutPOV.Rotation;
  OutPOV.Location += FRotationMatrix(CameraRotation).TransformNormal(LocationOffset.Value);
  const FRotator& Turn = RotationOffset.Value;
  // Each axis is wrapped after adding, so a yaw of 32000 turned by 1536 becomes -32000.
  OutPOV.Rotation = FRotator(FRotator::NormalizeAxis(OutPOV.Rotation.Pitch + Turn.Pitch),
                             FRotator::NormalizeAxis(OutPOV.Rotation.Yaw + Turn.Yaw),
                             FRotator::NormalizeAxis(OutPOV.Rotation.Roll + Turn.Roll));
  return Super::ModifyCamera(Camera, DeltaTime, OutPOV);
}

// Drops the move at once, with value, target and rate all zero; the Speed settings are kept.
void UGloamCameraModifier_Move::ResetMove() {
  LocationOffset.Reset(FVector(0, 0, 0));
  RotationOffset.Reset(FRotator(0, 0, 0));
}
