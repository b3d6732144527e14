/*
 * Computes where the hero aims as an offset from the pawn's rotation and feeds it to the
 * animation. Each Tick reads look input, lets UpdateTarget choose TargetAimOffset from the camera,
 * an override or the rotation mode, eases AimBlend towards it and publishes the blended value as
 * AimOffset. Setters mostly leave a mode and a PendingBlendTime behind for the next Tick to pick
 * up. DesiredViewRotation holds the aim in world terms, so it can be kept while the pawn turns.
 * Angles are integer rotator units, 65536 to a turn.
 */
#include "3C/GloamCameraAimComponent.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamCamera.h"
#include "GloamHeroSettings.h"
#include "GloamNameConstants.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnCurve.h"
#include "UnPlayerInput.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_CLASS(UGloamCameraAimComponent) {
  CONFIG(Game);
  PROPERTY_INT(AimFlags);
  PROPERTY(FollowOffset, CPF_Transient);
  PROPERTY(AutoCenterDelay);
  PROPERTY(AutoCenterIdleTime, CPF_Transient);
  PROPERTY(AutoCenterBlendTime);
  PROPERTY(PendingBlendTime, CPF_Transient);
  PROPERTY(HeroPawn, CPF_Transient);
  PROPERTY(PlayerController, CPF_Transient);
  PROPERTY(RotationMode);
  PROPERTY(OverrideMode);
  PROPERTY(AimOffset);
  PROPERTY(AimOffsetRate, CPF_Transient);
  PROPERTY(TargetAimOffset);
  PROPERTY(SavedDesiredRotation, CPF_Transient);
  PROPERTY(DesiredViewRotation);
  PROPERTY(AnimAimOffsetDegrees, CPF_Transient);
  PROPERTY(HeightPitchOffset, CPF_Transient);
  PROPERTY(FreeLookTime);
  PROPERTY(LookAtComponent, CPF_Transient);
  PROPERTY(LookAtSocket);
  PROPERTY(LookAtPoint);
  PROPERTY(LookAtMaxAngle);
  PROPERTY(LookAtOffset);
  PROPERTY(LookAtVerticalLimit, CPF_Edit);
  NATIVE(ChangeController);
}

namespace {

// Brings an angle into -32768..32767, so 40000 becomes -25536, the same direction.
INT Wrap16(INT _Value) {
  return FRotator::NormalizeAxis(_Value);
}
FRotator Wrap16(const FRotator& _R) {
  return FRotator(Wrap16(_R.Pitch), Wrap16(_R.Yaw), Wrap16(_R.Roll));
}
// Per axis, no wrap (the view rotation keeps whole turns).
FRotator AddAxes(const FRotator& _A, const FRotator& _B) {
  return FRotator(_A.Pitch + _B.Pitch, _A.Yaw + _B.Yaw, _A.Roll + _B.Roll);
}
// The difference may exceed half a turn: 32000 minus -32000 is 64000. Wrap it where the short way
// round matters, here -1536.
FRotator SubAxes(const FRotator& _A, const FRotator& _B) {
  return FRotator(_A.Pitch - _B.Pitch, _A.Yaw - _B.Yaw, _A.Roll - _B.Roll);
}

}  // namespace

// == Life ============================================================================================

void UGloamCameraAimComponent::ChangeController(AController* NewController) {
  HeroPawn = CastChecked<AGloamPawn_Hero>(GetOwner());
  // Stays null when the new controller is of another class. Look input is then zero and the eye
  // comes from the pawn.
  PlayerController = Cast<AGloamPlayerController>(NewController);
  ResetAim();
}

void UGloamCameraAimComponent::Detach() {
  // The engine detaches before it re-attaches; the reset waits to see which this is.
  mDetachFrame = GFrameCounter;
  mbDetachPending = TRUE;
  Super::Detach();
}

void UGloamCameraAimComponent::Attach() {
  Super::Attach();
  // Detaching and attaching within one frame is a mere re-attach and keeps the aim. An attach in a
  // later frame starts afresh.
  if (mbDetachPending && mDetachFrame != GFrameCounter) ResetAim();
  mbDetachPending = FALSE;
}

void UGloamCameraAimComponent::BeginDestroy() {
  BlendedRotatorSet(AimBlend, AimBlend.Value, FRotator());
  Super::BeginDestroy();
}

// == Operations ======================================================================================

void UGloamCameraAimComponent::ResetAim() {
  // Only these two flags are cleared. The world-aim, follow and mirror flags are settings and
  // survive a reset.
  AimFlags &= ~(AIMFLAG_Recentering | AIMFLAG_RotationOverride);
  RotationMode = AIMROTATION_PawnYaw;
  OverrideMode = 0;
  // A negative delay switches auto-centring off, because Tick tests for 0 or more.
  AutoCenterDelay = -1.f;
  AutoCenterIdleTime = 0.f;
  DesiredViewRotation = FollowOffset = AimOffset = AimOffsetRate = TargetAimOffset = FRotator();
  BlendedRotatorSet(AimBlend, FRotator(), FRotator());
}

FRotator UGloamCameraAimComponent::GetPawnRotation() const {
  // Before ChangeController has run, HeroPawn may be null and the component's owner stands in.
  const AActor* Owner = HeroPawn ? HeroPawn : GetOwner();
  return Owner ? Owner->Rotation : FRotator();
}

void UGloamCameraAimComponent::ResetToOwnerRotation() {
  DesiredViewRotation = GetPawnRotation();
  FollowOffset = AimOffset = TargetAimOffset = FRotator();
}

void UGloamCameraAimComponent::SetAimOffset(const FRotator& _Offset) {
  // Target, current offset and blend move together, so the next Tick has no difference left to
  // ease across.
  AimOffset = TargetAimOffset = _Offset;
  BlendedRotatorSet(AimBlend, _Offset, FRotator());
  UpdateAnimOutput();
  AimOffsetRate = FRotator();
  // Keeps the world aim in step: pawn yaw 10000 with offset 3000 gives 13000. With KeepWorldAim
  // set, the next Tick derives its target from this value and would otherwise undo the new offset.
  DesiredViewRotation = AddAxes(GetPawnRotation(), _Offset);
}

FRotator UGloamCameraAimComponent::GetAimRotation() const {
  // Uses the blended offset, so during a blend this lags behind DesiredViewRotation.
  return AddAxes(GetPawnRotation(), AimOffset);
}

void UGloamCameraAimComponent::SetRotationMode(BYTE _Mode, FLOAT _BlendTime) {
  RotationMode = _Mode;
  // While an override runs, the blend times given to the push and the pop count, not this one.
  if (!(AimFlags & AIMFLAG_RotationOverride)) PendingBlendTime = _BlendTime;
}

void UGloamCameraAimComponent::PushRotationOverride(BYTE _OverrideMode, FLOAT _BlendTime) {
  AimFlags |= AIMFLAG_RotationOverride;
  PendingBlendTime = _BlendTime;
  OverrideMode = _OverrideMode;
  // There is one saved slot, so overrides do not nest: a second push replaces the mode and saves
  // the rotation the first one had reached.
  SavedDesiredRotation = DesiredViewRotation;
}

void UGloamCameraAimComponent::PopRotationOverride(FLOAT _BlendTime, UBOOL _bRestoreDesired) {
  // Must run before the flag is cleared. The flag test keeps a pop without a push from restoring a
  // stale rotation. The restored value reaches the target through the KeepWorldAim step of
  // UpdateTarget.
  if (_bRestoreDesired && (AimFlags & AIMFLAG_RotationOverride)) DesiredViewRotation = SavedDesiredRotation;
  AimFlags &= ~AIMFLAG_RotationOverride;
  PendingBlendTime = _BlendTime;
  LookAtComponent = nullptr;
}

void UGloamCameraAimComponent::SetLookTarget(const FVector& _Point, FLOAT _MaxAngleDegrees) {
  LookAtPoint = _Point;
  LookAtComponent = nullptr;
  // Stored in rotator units, so 10 degrees become 1820. Zero or less means no free cone, and
  // ApplyLookAt then aims straight at the point.
  LookAtMaxAngle = appTrunc(_MaxAngleDegrees * DEG_TO_UNR_ROT);
}

void UGloamCameraAimComponent::SetLookTargetSocket(UPrimitiveComponent* _Component, FName _SocketName, UBOOL _bSnapshot,
                                                   FLOAT _MaxAngleDegrees, const FVector& _Offset) {
  LookAtComponent = _Component;
  LookAtSocket = _SocketName;
  LookAtOffset = _Offset;
  LookAtMaxAngle = appTrunc(_MaxAngleDegrees * DEG_TO_UNR_ROT);
  if (_bSnapshot) {
    // Resolves the socket once and keeps the result as a fixed point. The component, socket and
    // offset must be set by now because GetLookAtPoint reads them; if the lookup fails, the
    // previous LookAtPoint stays.
    LookAtPoint = GetLookAtPoint();
    LookAtComponent = nullptr;
  }
}

void UGloamCameraAimComponent::SetAutoCenter(UBOOL _bEnable, FLOAT _Delay, FLOAT _BlendTime) {
  if (_bEnable) {
    AutoCenterDelay = _Delay;
    AutoCenterBlendTime = _BlendTime;
    AutoCenterIdleTime = 0.f;
  } else {
    // A recentring that has already begun carries on until look input or ResetAim ends it.
    AutoCenterDelay = -1.f;
  }
}

UBOOL UGloamCameraAimComponent::IsBlending() const {
  // A blend that was requested but not yet started by Tick counts too. The idle value -1 does not.
  return Abs(BlendedRotatorGetRemainingTime(AimBlend)) >= 1e-8f || PendingBlendTime > 0.f;
}

void UGloamCameraAimComponent::SaveAim(FArchive& Ar) {
  INT Pitch = AimOffset.Pitch, Yaw = AimOffset.Yaw, Roll = AimOffset.Roll;
  // LoadAim reads the same three integers in this order, so change both together.
  Ar << Pitch << Yaw << Roll;
}

UBOOL UGloamCameraAimComponent::LoadAim(FArchive& Ar) {
  INT Pitch = 0, Yaw = 0, Roll = 0;
  Ar << Pitch << Yaw << Roll;
  // A failed read leaves the current aim untouched.
  if (Ar.IsError()) return FALSE;
  SetAimOffset(FRotator(Pitch, Yaw, Roll));
  return TRUE;
}

// == Update ==========================================================================================

FRotator UGloamCameraAimComponent::GetLookInput(FLOAT _DeltaTime) const {
  if (!PlayerController || !PlayerController->PlayerInput || PlayerController->IsLookInputIgnored()) return FRotator();
  const UPlayerInput* Input = PlayerController->PlayerInput;
  // Truncation drops fractions of a unit: a product of 0.9 turns nothing this frame.
  return FRotator(appTrunc(Input->aLookUp * PlayerController->LookRate * _DeltaTime),
                  appTrunc(Input->aTurn * PlayerController->LookRate * _DeltaTime), 0);
}

UBOOL UGloamCameraAimComponent::HasLookInput(const FRotator& _Input) const {
  // This test only governs recentring and its idle timer. Smaller input still turns the aim in
  // UpdateTarget.
  return Abs((FLOAT)_Input.Pitch) >= GLOAMAIM_LookInputThreshold ||
         Abs((FLOAT)_Input.Yaw) >= GLOAMAIM_LookInputThreshold;
}

void UGloamCameraAimComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  if (!HeroPawn) return;
  // The timer runs only from a positive value. With FreeLookTime at 0 the timed mode lasts until
  // something else changes it.
  if (RotationMode == AIMROTATION_TimedFree && FreeLookTime > 0.f) {
    FreeLookTime -= DeltaSeconds;
    if (FreeLookTime <= 0.f) {
      RotationMode = AIMROTATION_PawnYaw;
      if (!(AimFlags & AIMFLAG_RotationOverride)) PendingBlendTime = 0.f;
    }
  }
  const FRotator Input = GetLookInput(DeltaSeconds);
  const UBOOL bInput = HasLookInput(Input);
  if ((AimFlags & AIMFLAG_Recentering) && bInput) {
    // The recentring stops where its blend has brought the aim.
    TargetAimOffset = AimBlend.Value;
    BlendedRotatorSet(AimBlend, TargetAimOffset, FRotator());
    // Starting the recentring took the offset out of the desired rotation. It goes back in before
    // UpdateTarget, which would otherwise rebuild a centred target under KeepWorldAim.
    DesiredViewRotation = AddAxes(DesiredViewRotation, TargetAimOffset);
    AimFlags &= ~AIMFLAG_Recentering;
    AutoCenterIdleTime = 0.f;
  }
  // Taken after the interruption above, so that jump does not show up in AimOffsetRate.
  const FRotator OldTarget = TargetAimOffset;
  UpdateTarget(DeltaSeconds, Input);

  FLOAT Remaining = BlendedRotatorGetRemainingTime(AimBlend);
  if (AutoCenterDelay >= 0.f && !(AimFlags & AIMFLAG_Recentering)) {
    if (bInput) {
      AutoCenterIdleTime = 0.f;
    } else {
      AutoCenterIdleTime += DeltaSeconds;
      if (AutoCenterDelay <= AutoCenterIdleTime) {
        // Without this, KeepWorldAim would bring the old offset back on the next Tick.
        DesiredViewRotation = Wrap16(SubAxes(DesiredViewRotation, TargetAimOffset));
        TargetAimOffset = FRotator();
        // The way back starts from the offset now shown, not from the old target.
        BlendedRotatorSet(AimBlend, AimOffset, FRotator());
        AimFlags |= AIMFLAG_Recentering;
        Remaining = AutoCenterBlendTime;
      }
    }
  }
  // -1 means nothing is pending, while 0 is a real request. A pending time takes precedence over
  // the auto-centre time and is used once.
  if (PendingBlendTime != -1.f) {
    BlendedRotatorStart(AimBlend, TargetAimOffset, PendingBlendTime, FRotator(), FALSE);
    PendingBlendTime = -1.f;
  } else {
    // Restarting with the time that was left lets the target move without pushing back the end of
    // the blend.
    BlendedRotatorStart(AimBlend, TargetAimOffset, Remaining, FRotator(), FALSE);
  }
  BlendedRotatorUpdate(AimBlend, DeltaSeconds);
  AimOffset = AimBlend.Value;
  UpdateAnimOutput();
  // A frame without time has no rate (its inverse would not fit an integer).
  if (DeltaSeconds > 0.f) {
    // Wrapped so that crossing the half turn reads as a small step: from 32700 to -32700 is 136
    // units, not -65400. Over 0.02 s that is a rate of about 6800 units per second.
    const FRotator Change = Wrap16(SubAxes(TargetAimOffset, OldTarget));
    const FLOAT Inverse = 1.f / DeltaSeconds;
    AimOffsetRate =
        FRotator(appTrunc(Change.Pitch * Inverse), appTrunc(Change.Yaw * Inverse), appTrunc(Change.Roll * Inverse));
  } else {
    AimOffsetRate = FRotator();
  }
}

void UGloamCameraAimComponent::GetEye(FLOAT _DeltaTime, FVector& _OutLocation, FRotator& _OutRotation) const {
  // The first-person camera's view stands for its bone.
  const AGloamCamera* Camera = PlayerController ? Cast<AGloamCamera>(PlayerController->PlayerCamera) : nullptr;
  if (Camera) {
    _OutLocation = Camera->CameraCache.POV.Location;
    _OutRotation = Camera->CameraCache.POV.Rotation;
  } else {
    _OutLocation = HeroPawn->GetPawnViewLocation();
    _OutRotation = AddAxes(HeroPawn->Rotation, AimOffset);
  }
  // Looks one frame ahead: at 300 units per second and 0.02 s the eye moves 6 units.
  _OutLocation += HeroPawn->Velocity * _DeltaTime;
}

void UGloamCameraAimComponent::UpdateTarget(FLOAT _DeltaTime, const FRotator& _Input) {
  // HeroPawn is not tested here or in GetEye; Tick returns early when it is null.
  FRotator Base = HeroPawn->Rotation;
  FVector EyeLocation;
  FRotator EyeRotation;
  GetEye(_DeltaTime, EyeLocation, EyeRotation);
  // Cancels the pawn's own turn: with a desired yaw of 13000, a pawn turning from 10000 to 11000
  // changes the offset from 3000 to 2000.
  if (AimFlags & AIMFLAG_KeepWorldAim) TargetAimOffset = Wrap16(SubAxes(DesiredViewRotation, Base));

  // Without the 3C controller the aim is not limited.
  struct FLimits {
    INT AimPitchMin = -32768, AimPitchMax = 32767, AimYawMin = -32768, AimYawMax = 32767;
    UBOOL bAimYawLimited = FALSE;
  } Limits;
  if (const FGloam3CController* Controller =
          HeroPawn->m3CComponentManager ? HeroPawn->m3CComponentManager->Controller : nullptr) {
    Limits = {Controller->AimPitchMin, Controller->AimPitchMax, Controller->AimYawMin, Controller->AimYawMax,
              Controller->bAimYawLimited};
  }

  if (IsCameraDrivingAim()) {
    const AGloamCamera* Camera = PlayerController ? Cast<AGloamCamera>(PlayerController->PlayerCamera) : nullptr;
    // The camera's view becomes the target directly. DesiredViewRotation is not updated on this
    // path.
    if (Camera) TargetAimOffset = Wrap16(SubAxes(Camera->CameraCache.POV.Rotation, Base));
    FollowOffset = FRotator();
  } else {
    if (AimFlags & AIMFLAG_RotationOverride) {
      switch (OverrideMode) {
        case AIMOVERRIDE_FollowCameraBone:
          TargetAimOffset = SubAxes(EyeRotation, Base);
          break;
        case AIMOVERRIDE_LookAt:
          ApplyLookAt(EyeLocation, Base);
          TargetAimOffset.Roll = EyeRotation.Roll;
          break;
        case AIMOVERRIDE_LookAtPitch:
          ApplyLookAt(EyeLocation, Base);
          TargetAimOffset.Roll = EyeRotation.Roll;
          // Cleared after the look-at, so the pitch still comes from the full cone calculation.
          TargetAimOffset.Yaw = 0;
          break;
        case AIMOVERRIDE_Centre:
          TargetAimOffset = FRotator();
          break;
        // Other modes hold the target as it stands.
        default:
          break;
      }
      FollowOffset = FRotator();
    } else {
      const UBOOL bFree = RotationMode == AIMROTATION_Free || RotationMode == AIMROTATION_TimedFree;
      if (bFree || RotationMode == AIMROTATION_PawnYaw) {
        if (bFree) {
          TargetAimOffset.Yaw += _Input.Yaw;
          // Without a yaw limit the aim may circle freely: 32000 plus 1000 wraps to -32536. With
          // one it stops at the bounds.
          TargetAimOffset.Yaw = Limits.bAimYawLimited ? Clamp(TargetAimOffset.Yaw, Limits.AimYawMin, Limits.AimYawMax)
                                                      : Wrap16(TargetAimOffset.Yaw);
        } else {
          // In this mode the pawn's rotation carries the yaw, so the offset must not add to it.
          TargetAimOffset.Yaw = 0;
        }
        TargetAimOffset.Pitch = Clamp(TargetAimOffset.Pitch + _Input.Pitch, Limits.AimPitchMin, Limits.AimPitchMax);
        TargetAimOffset.Roll = EyeRotation.Roll;
      }
      if (AimFlags & AIMFLAG_FollowPawnRotationDelta) {
        TargetAimOffset.Roll = 0;
        const FRotator Delta = SubAxes(HeroPawn->mTrackedBaseRotation, HeroPawn->mPreviousTrackedBaseRotation);
        FRotator Follow;
        if (AimFlags & AIMFLAG_FollowDeltaPitch) Follow.Pitch = Delta.Pitch;
        // TimedFree does not count as Free here; it follows yaw only with the any-mode flag.
        if ((AimFlags & AIMFLAG_FollowDeltaYaw) &&
            (RotationMode == AIMROTATION_Free || (AimFlags & AIMFLAG_FollowDeltaYawInAnyMode))) {
          Follow.Yaw = Delta.Yaw;
        }
        if (AimFlags & AIMFLAG_FollowDeltaRoll) Follow.Roll = Delta.Roll;
        TargetAimOffset = AddAxes(TargetAimOffset, Follow);
        // Takes out the follow of the previous Tick, so it must come before FollowOffset is
        // overwritten.
        Base = SubAxes(Base, FollowOffset);
        FollowOffset = Follow;
      } else {
        FollowOffset = FRotator();
      }
    }
    // This Tick's head-height pitch is added further down and is not part of it.
    DesiredViewRotation = AddAxes(Base, TargetAimOffset);
  }

  if (!(AimFlags & AIMFLAG_RotationOverride)) {
    const UGloamHeroSettings* Settings = HeroPawn->mHeroSettings;
    const UCurve* Curve = Settings ? Settings->mHeadHeightPitchCurve : nullptr;
    INT HeightPitch = 0;
    if (Curve && !Curve->IsPendingKill()) {
      const UGloamHeadHeightComponent* Head = HeroPawn->mHeadHeightComponent;
      const FLOAT Value = Curve->GetSafeValueAt(Head ? Head->mHeight.Value : HeroPawn->GetDefaultEyeHeight());
      // Closes a share of the gap that depends on frame time and stays below 1, so it cannot
      // overshoot. At 1/12 s the share is one half: a gap of 4 degrees shrinks to 2.
      HeightPitchOffset += (Value - HeightPitchOffset) * _DeltaTime / (_DeltaTime + 0.083333336f);
      HeightPitch = appTrunc(HeightPitchOffset * DEG_TO_UNR_ROT);
    }
    TargetAimOffset.Pitch = Wrap16(TargetAimOffset.Pitch + HeightPitch);
    TargetAimOffset = Wrap16(TargetAimOffset);
  }
}

FVector UGloamCameraAimComponent::GetLookAtPoint() const {
  if (!LookAtComponent) return LookAtPoint;
  const USkeletalMeshComponent* Mesh = Cast<USkeletalMeshComponent>(LookAtComponent);
  FVector SocketLocation;
  FRotator SocketRotation;
  // Something other than a skeletal mesh, or a missing socket, falls back to the last fixed point.
  if (!Mesh || !Mesh->GetSocketWorldLocationAndRotation(LookAtSocket, SocketLocation, &SocketRotation)) {
    return LookAtPoint;
  }
  const AActor* Owner = LookAtComponent->GetOwner();
  if (!Owner || Owner->IsPendingKillActor()) return LookAtPoint;
  // The offset is in the owner's frame.
  return SocketLocation + Owner->Rotation.RotateVector(LookAtOffset);
}

void UGloamCameraAimComponent::ApplyLookAt(const FVector& _EyeLocation, const FRotator& _Base) {
  FVector Direction = GetLookAtPoint() - _EyeLocation;
  if (Direction.SizeSquared() > 1e-8f) Direction = Direction.SafeNormal();
  FRotator Desired = TargetAimOffset;
  // Near the vertical a yaw means little, so beyond the limit the current target is kept. Z is the
  // sine of the elevation; a limit of 0.9 allows about 64 degrees.
  if (Abs(Direction.Z) <= LookAtVerticalLimit) Desired = Wrap16(SubAxes(Direction.Rotation(), _Base));
  if (LookAtMaxAngle <= 0) {
    TargetAimOffset = Desired;
    return;
  }
  const INT DeltaPitch = Wrap16(TargetAimOffset.Pitch - Desired.Pitch);
  const INT DeltaYaw = Wrap16(TargetAimOffset.Yaw - Desired.Yaw);
  const FLOAT Length = std::sqrt((FLOAT)DeltaPitch * DeltaPitch + (FLOAT)DeltaYaw * DeltaYaw);
  // Inside the cone the aim is left alone.
  if (Length <= (FLOAT)LookAtMaxAngle) return;
  // Onto the rim of the free cone, along the same bearing.
  const FLOAT Scale = (FLOAT)LookAtMaxAngle / Length;
  TargetAimOffset =
      FRotator(Wrap16(Desired.Pitch + appRound(DeltaPitch * Scale)), Wrap16(Desired.Yaw + appRound(DeltaYaw * Scale)),
               Wrap16(Desired.Roll + Wrap16(TargetAimOffset.Roll - Desired.Roll)));
}

void UGloamCameraAimComponent::UpdateAnimOutput() {
  // X is yaw, Y pitch and Z roll; a yaw of 16384 gives 90 degrees.
  AnimAimOffsetDegrees[0] = AimOffset.Yaw * UNR_ROT_TO_DEG;
  AnimAimOffsetDegrees[1] = AimOffset.Pitch * UNR_ROT_TO_DEG;
  AnimAimOffsetDegrees[2] = AimOffset.Roll * UNR_ROT_TO_DEG;
  USkeletalMeshComponent* Mesh = HeroPawn ? HeroPawn->Mesh : nullptr;
  if ((AimFlags & AIMFLAG_MirrorAnimOffsets) && Mesh) {
    // Starting at 0 means a variable the mesh does not supply leaves the offsets unmirrored.
    FLOAT BodyState = 0.f, LockOrient = 0.f;
    Mesh->GetAnimVariable(GloamName<"Hands_eBodyState">(), BodyState);
    Mesh->GetAnimVariable(GloamName<"Hands_eLockOrient">(), LockOrient);
    if (BodyState == 1.f && LockOrient == 2.f) {
      // Mirroring flips yaw and roll but not pitch, and only in the animation values; AimOffset
      // keeps its sign.
      AnimAimOffsetDegrees[0] = -AnimAimOffsetDegrees[0];
      AnimAimOffsetDegrees[2] = -AnimAimOffsetDegrees[2];
    }
  }
  if (!Mesh) return;
  Mesh->SetAnimVariable(GloamName<"Camera_fAimOffsetDegreesX">(), AnimAimOffsetDegrees[0]);
  Mesh->SetAnimVariable(GloamName<"Camera_fAimOffsetDegreesY">(), AnimAimOffsetDegrees[1]);
  Mesh->SetAnimVariable(GloamName<"Camera_fAimOffsetDegreesZ">(), AnimAimOffsetDegrees[2]);
  Mesh->SetAnimVariable(GloamName<"Camera_fBlendAimOffsetDegreesZ">(),
                        (AimFlags & AIMFLAG_FollowPawnRotationDelta) ? 1.f : 0.f);
}
