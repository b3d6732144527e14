/*
 * Flies a free debug view by action-map input and offers it as the main view or through a scene
 * capture. Enabling copies the game camera's pose, locks the other action groups and publishes the
 * camera in a pointer that GetDebugCameraView reads. From then on TickSpecial moves the pose and
 * hands a view to the capture, with mDebugFlags choosing which view goes where. Disabling and
 * destruction both have to give back the input lock and clear that pointer, or the player would
 * stay locked out.
 */
#include "Camera/GloamDebugCamera.h"

#include "Camera/GloamCamera.h"
#include "GloamActionMapManager.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerController.h"

#include "UnClassBuilder.h"
#include "UnWorld.h"

UBOOL GGloamDebugCameraFullscreen = FALSE;

namespace {
// The enabled debug camera, if any (there is one at most).
AGloamDebugCamera* GEnabledDebugCamera = nullptr;
}  // namespace

// The outputs are written only when the answer is TRUE. Picture-in-picture without full screen
// answers FALSE, because the capture then carries the debug pose and the main view stays with the
// game. With both flags set, or with neither, the debug pose takes the main view.
UBOOL GetDebugCameraView(FVector& _OutLocation, FRotator& _OutRotation, FLOAT& _OutFOV) {
  const AGloamDebugCamera* Camera = GEnabledDebugCamera;
  if (!Camera || !Camera->IsEnabled()) return FALSE;
  const DWORD Flags = Camera->mDebugFlags;
  if (!(Flags & AGloamDebugCamera::DEBUGCAM_Fullscreen) && (Flags & AGloamDebugCamera::DEBUGCAM_PIPEnabled)) return FALSE;
  _OutLocation = Camera->mCameraLocation;
  _OutRotation = Camera->mCameraRotation;
  _OutFOV = Camera->mFOV;
  return TRUE;
}

IMPLEMENT_CLASS(AGloamDebugCamera) {
  CONFIG(Camera);
  PROPERTY(mCameraLocation);
  PROPERTY(mCameraRotation);
  PROPERTY(mFOV);
  PROPERTY_INT(mDebugFlags);
  PROPERTY(mNearClip, CPF_Config);
  PROPERTY(mFarClip, CPF_Config);
  PROPERTY(mDefaultFOV, CPF_Config);
  PROPERTY(mVerticalSpeed, CPF_Config);
  PROPERTY(mMoveSpeed, CPF_Config);
  PROPERTY(mRotationSpeed, CPF_Config);
  PROPERTY(mRollSpeed, CPF_Config);
  PROPERTY(mCurrentMoveSpeed);
  PROPERTY_BOOL(mbPIPShown);
  PROPERTY(mLockedActionMaps, CPF_Transient);
  NATIVE(EnableDebugCamera);
  NATIVE(ToggleDebugCamera);
  NATIVE(EnableDebugCameraInputs);
  NATIVE(SetCameraLocation);
  NATIVE(SetCameraRotation);
  NATIVE(SetCameraRelativeToHero);
  NATIVE(SetPIPEnabled);
  NATIVE(SetPIPShowInScreenshot);
  NATIVE(SetFullscreen);
}

namespace {

const TCHAR* const AltControlGroup = TEXT("DebugFreeCameraAltControl");
const TCHAR* const FreeCameraGroup = TEXT("DebugFreeCamera");

FLOAT Held(UGloamActionMapManager* _Maps, const TCHAR* _Action) {
  return _Maps && _Maps->IsActionRequested(FName(_Action)) ? 1.f : 0.f;
}

FLOAT Axis(UGloamActionMapManager* _Maps, const TCHAR* _Action) { return _Maps ? _Maps->GetAnalogAction(FName(_Action)) : 0.f; }

// The low 16 bits as a signed angle.
INT Wrap(INT _Angle) { return (INT)(SWORD)(_Angle & 0xFFFF); }

INT Turn(INT _Angle, FLOAT _DegreesPerSecond, FLOAT _Input, FLOAT _DeltaTime) {
  // 182.04445 is 65536 / 360, angle units per degree. The speed is cut to whole units per second:
  // 90 degrees gives 16384, and full input for 0.5 s turns by 8192 units, or 45 degrees. The step
  // is cut to whole units too, so a step below one unit does not turn at all. Wrap keeps the sum
  // within -32768 to 32767.
  return Wrap(_Angle + (INT)((FLOAT)(INT)(_DegreesPerSecond * 182.04445f) * _Input * _DeltaTime));
}

}  // namespace

// ----------------------------------------------------------------------------------------------
// Lookups.

AGloamPlayerController* AGloamDebugCamera::FindPlayer() const {
  UWorld* World = GetWorld();
  if (!World) return nullptr;
  for (FActorIterator It(World); It; ++It) {
    AGloamPlayerController* PC = Cast<AGloamPlayerController>(*It);
    if (PC && !PC->IsPendingKillActor() && PC->PlayerInput) return PC;
  }
  return nullptr;
}

AGloamPawn_Hero* AGloamDebugCamera::FindHero() const {
  const AGloamPlayerController* PC = FindPlayer();
  return PC ? PC->GetHero() : nullptr;
}

FMatrix AGloamDebugCamera::GetCameraTransform() const { return FRotationTranslationMatrix(mCameraRotation, mCameraLocation); }

void AGloamDebugCamera::UpdateRelativeTransform() {
  const AGloamPawn_Hero* Hero = FindHero();
  if (!(mDebugFlags & DEBUGCAM_RelativeToHero) || !Hero) {
    mRelativeTransform = FMatrix::Identity;
    return;
  }
  // Camera-to-world times world-to-hero gives the camera in the hero's space; TickSpecial
  // multiplies by the hero's present transform to come back. With an unrotated hero at X 100 and
  // the camera at X 150 the offset is 50, so a hero at X 200 puts the camera at X 250.
  mRelativeTransform = GetCameraTransform() * FRotationTranslationMatrix(Hero->Rotation, Hero->Location).InverseSafe();
}

// ----------------------------------------------------------------------------------------------
// The natives.

void AGloamDebugCamera::EnableDebugCamera(UBOOL _bEnable) {
  // Both sides are negated so that any non-zero value counts as TRUE. Enabling twice must stop
  // here, or the flown pose would be replaced by the game camera's.
  if (!_bEnable == !IsEnabled()) return;
  if (_bEnable) {
    mDebugFlags |= DEBUGCAM_Enabled;
    GEnabledDebugCamera = this;
    const AGloamPlayerController* PC = FindPlayer();
    if (PC && PC->GameCamera) {
      mCameraLocation = PC->GameCamera->CameraCache.POV.Location;
      mCameraRotation = PC->GameCamera->CameraCache.POV.Rotation;
    }
    mFOV = mDefaultFOV;
    SetCameraRelativeToHero(FALSE);
    EnableDebugCameraInputs(TRUE, FALSE);
  } else {
    mDebugFlags &= ~DEBUGCAM_Enabled;
    if (GEnabledDebugCamera == this) GEnabledDebugCamera = nullptr;
    EnableDebugCameraInputs(FALSE, FALSE);
    SetCameraRelativeToHero(FALSE);
  }
  ShowPictureInPicture(IsEnabled() && (mDebugFlags & DEBUGCAM_PIPEnabled));
  // SetFullscreen writes its flag, so disabling clears full screen for the next time.
  // ShowPictureInPicture leaves DEBUGCAM_PIPEnabled alone, so that choice comes back on the next
  // enable.
  SetFullscreen(IsEnabled() && (mDebugFlags & DEBUGCAM_Fullscreen));
}

void AGloamDebugCamera::ToggleDebugCamera() { EnableDebugCamera(!IsEnabled()); }

// Locking leaves the camera's two groups and the menus usable and ignores _bAltOnly. Unlocking
// passes the camera's groups as the exceptions: both when the camera goes off, the alt group alone
// when only control is switched. In that second case the camera is still enabled, so the manager
// stays remembered for ReleaseHolds.
void AGloamDebugCamera::EnableDebugCameraInputs(UBOOL _bEnable, UBOOL _bAltOnly) {
  AGloamPlayerController* PC = FindPlayer();
  // Without a player the manager remembered at lock time is used, so that its lock can still be
  // lifted.
  UGloamActionMapManager* Maps = PC ? PC->mActionMapManager : mLockedActionMaps;
  if (!Maps) return;
  TArray<FName> Groups;
  if (_bEnable) {
    for (const TCHAR* Group : {AltControlGroup, FreeCameraGroup, TEXT("GameMenu"), TEXT("Menu"), TEXT("PopUpSystem")}) {
      Groups.AddItem(FName(Group));
    }
    Maps->LockAllGroupsExcept(Groups, GLOAM_DebugCameraLockReason);
    mLockedActionMaps = Maps;
    return;
  }
  Groups.AddItem(FName(AltControlGroup));
  if (!_bAltOnly) Groups.AddItem(FName(FreeCameraGroup));
  Maps->UnlockAllGroupsExcept(Groups, GLOAM_DebugCameraLockReason);
  if (!_bAltOnly) mLockedActionMaps = nullptr;
}

void AGloamDebugCamera::SetCameraLocation(FVector _Location) {
  mCameraLocation = _Location;
  // In relative mode TickSpecial rebuilds the pose from the stored offset, so without a new offset
  // the next tick would undo this move.
  if (mDebugFlags & DEBUGCAM_RelativeToHero) UpdateRelativeTransform();
}

void AGloamDebugCamera::SetCameraRotation(FRotator _Rotation) {
  mCameraRotation = _Rotation.GetNormalized();
  if (mDebugFlags & DEBUGCAM_RelativeToHero) UpdateRelativeTransform();
}

void AGloamDebugCamera::SetCameraRelativeToHero(UBOOL _bRelative) {
  if (_bRelative) {
    mDebugFlags |= DEBUGCAM_RelativeToHero;
  } else {
    mDebugFlags &= ~DEBUGCAM_RelativeToHero;
  }
  // Runs after the flag is written because it reads it. Switching on stores the present pose as
  // the offset, so the camera does not jump.
  UpdateRelativeTransform();
}

void AGloamDebugCamera::SetPIPEnabled(UBOOL _bEnable) {
  if (_bEnable) {
    mDebugFlags |= DEBUGCAM_PIPEnabled;
  } else {
    mDebugFlags &= ~DEBUGCAM_PIPEnabled;
  }
  if (IsEnabled()) ShowPictureInPicture(_bEnable);
}

void AGloamDebugCamera::SetPIPShowInScreenshot(UBOOL _bShow) {
  if (_bShow) {
    mDebugFlags |= DEBUGCAM_PIPInScreenshot;
  } else {
    mDebugFlags &= ~DEBUGCAM_PIPInScreenshot;
  }
}

void AGloamDebugCamera::SetFullscreen(UBOOL _bFullscreen) {
  if (_bFullscreen) {
    mDebugFlags |= DEBUGCAM_Fullscreen;
  } else {
    mDebugFlags &= ~DEBUGCAM_Fullscreen;
  }
  AGloamPawn_Hero* Hero = FindHero();
  // A full-screen wish on a disabled camera keeps its flag but takes the other branch;
  // EnableDebugCamera calls here again with that flag.
  if (IsEnabled() && _bFullscreen) {
    // Seen from outside, the hero shows his whole body.
    if (Hero) Hero->mbFirstPersonMode = 0;
    GGloamDebugCameraFullscreen = TRUE;
  } else {
    GGloamDebugCameraFullscreen = FALSE;
    if (Hero) Hero->mbFirstPersonMode = 1;
  }
}

// ----------------------------------------------------------------------------------------------
// Life.

void AGloamDebugCamera::PostBeginPlay() {
  Super::PostBeginPlay();
  if (SceneCapture) {
    SceneCapture->NearPlane = mNearClip;
    SceneCapture->FarPlane = mFarClip;
    SceneCapture->FieldOfView = mDefaultFOV;
    SceneCapture->ViewMode = 0;
    if (!IsEnabled() && SceneCapture->IsAttached()) DetachComponent(SceneCapture);
  }
  mFOV = mDefaultFOV;
  mCurrentMoveSpeed = mMoveSpeed;
}

void AGloamDebugCamera::ShowPictureInPicture(UBOOL _bShow) {
  mbPIPShown = _bShow;
  if (!SceneCapture) return;
  if (_bShow && !SceneCapture->IsAttached()) {
    AttachComponent(SceneCapture);
  } else if (!_bShow && SceneCapture->IsAttached()) {
    DetachComponent(SceneCapture);
  }
}

void AGloamDebugCamera::TickSpecial(FLOAT _DeltaTime) {
  Super::TickSpecial(_DeltaTime);
  if (!IsEnabled()) return;
  AGloamPlayerController* PC = FindPlayer();
  if (!PC) return;
  UGloamActionMapManager* Maps = PC->mActionMapManager;
  const AGloamPawn_Hero* Hero = PC->GetHero();
  const UBOOL bRelative = (mDebugFlags & DEBUGCAM_RelativeToHero) && Hero;
  if (bRelative) {
    const FMatrix Camera = mRelativeTransform * FRotationTranslationMatrix(Hero->Rotation, Hero->Location);
    mCameraLocation = Camera.GetOrigin();
    mCameraRotation = Camera.Rotator();
  }

  const FLOAT Yaw = Axis(Maps, TEXT("DebugCamera_YawAlt")) + Held(Maps, TEXT("DebugCamera_YawRight")) - Held(Maps, TEXT("DebugCamera_YawLeft"));
  const FLOAT Pitch =
      Axis(Maps, TEXT("DebugCamera_PitchAlt")) + Held(Maps, TEXT("DebugCamera_PitchUp")) - Held(Maps, TEXT("DebugCamera_PitchDown"));
  // Right wins when both roll keys are held, where the yaw and pitch keys cancel out.
  const FLOAT Roll = Held(Maps, TEXT("DebugCamera_RollRight")) ? 1.f : Held(Maps, TEXT("DebugCamera_RollLeft")) ? -1.f : 0.f;
  mCameraRotation.Yaw = Turn(mCameraRotation.Yaw, mRotationSpeed, Yaw, _DeltaTime);
  mCameraRotation.Pitch = Turn(mCameraRotation.Pitch, mRotationSpeed, Pitch, _DeltaTime);
  mCameraRotation.Roll = Turn(mCameraRotation.Roll, mRollSpeed, Roll, _DeltaTime);

  const FLOAT Strafe = Axis(Maps, TEXT("DebugCamera_MoveStrafeAlt")) + Held(Maps, TEXT("DebugCamera_Right")) - Held(Maps, TEXT("DebugCamera_Left"));
  const FLOAT AltForward = Axis(Maps, TEXT("DebugCamera_MoveForwardAlt"));
  // The modifier sends the analog forward input to world Z instead of the camera's forward axis;
  // the keys keep their own directions.
  const UBOOL bVertical = Held(Maps, TEXT("DebugCamera_Vertical")) != 0.f;
  const FLOAT Forward = Held(Maps, TEXT("DebugCamera_Forward")) - Held(Maps, TEXT("DebugCamera_Backward")) + (bVertical ? 0.f : AltForward);
  const FLOAT Vertical = Held(Maps, TEXT("DebugCamera_Up")) - Held(Maps, TEXT("DebugCamera_Down")) + (bVertical ? AltForward : 0.f);
  // Built after the turn, so movement follows this tick's heading. Forward and strafe use the
  // camera's own axes, tilt included, while vertical movement is along world Z.
  const FRotationMatrix Axes(mCameraRotation);
  mCameraLocation += Axes.GetAxis(0) * (Forward * mCurrentMoveSpeed * _DeltaTime);
  mCameraLocation += Axes.GetAxis(1) * (Strafe * mCurrentMoveSpeed * _DeltaTime);
  mCameraLocation.Z += Vertical * mVerticalSpeed * _DeltaTime;

  // Changes by 5 a second, so holding the key for 2 s takes 90 to 100. The clamp keeps it between
  // 5 and 180.
  mFOV = Clamp(mFOV + (Held(Maps, TEXT("DebugCamera_FOVInc")) - Held(Maps, TEXT("DebugCamera_FOVDec"))) * 5.f * _DeltaTime, 5.f, 180.f);

  if (Maps && Maps->IsActionRequested(FName(TEXT("DebugCamera_ToggleAltControl")))) {
    // The alt group's lock state picks the direction: locked asks for the exclusive lock again,
    // unlocked hands the input back. The camera stays enabled either way.
    EnableDebugCameraInputs(Maps->IsGroupLocked(FName(AltControlGroup)), TRUE);
  }
  if (Maps && Maps->IsActionRequested(FName(TEXT("DebugCamera_ResetOrientation")))) {
    mCameraRotation.Pitch = 0;
    mCameraRotation.Roll = 0;
  }
  if (Maps && Maps->IsActionRequested(FName(TEXT("DebugCamera_ChangeViewMode"))) && SceneCapture) {
    SceneCapture->ViewMode = (SceneCapture->ViewMode + 1) % NumViewModes;
  }

  // Full screen shows this camera instead of the game's: the capture shows the game camera then.
  FLOAT CaptureFOV = mFOV;
  if ((mDebugFlags & DEBUGCAM_Fullscreen) && PC->GameCamera) {
    SetLocation(PC->GameCamera->CameraCache.POV.Location);
    SetRotation(PC->GameCamera->CameraCache.POV.Rotation);
    CaptureFOV = PC->GameCamera->CameraCache.POV.FOV;
  } else {
    SetLocation(mCameraLocation);
    SetRotation(mCameraRotation);
  }
  if (SceneCapture) {
    SceneCapture->FieldOfView = CaptureFOV;
    SceneCapture->ViewLocation = Location;
    SceneCapture->ViewRotation = Rotation;
    if (mDebugFlags & DEBUGCAM_PIPEnabled) SceneCapture->CaptureFlags |= USceneCapture2DComponent::CaptureFlag_PictureInPicture;
  }
  // Stores the offset with this tick's input in it; otherwise the next tick would start from the
  // old offset and lose the movement.
  if (bRelative) UpdateRelativeTransform();
}

void AGloamDebugCamera::ReleaseHolds(UBOOL _bMayLookUp) {
  // An enabled camera that goes away must not leave the player's input locked.
  if (IsEnabled() || mLockedActionMaps) {
    // The remembered manager comes first, since it is the one that was locked, even if the player
    // has changed. A world search is done only when the caller allows it.
    UGloamActionMapManager* Maps = mLockedActionMaps;
    if (!Maps && _bMayLookUp) {
      AGloamPlayerController* PC = FindPlayer();
      Maps = PC ? PC->mActionMapManager : nullptr;
    }
    if (Maps && !Maps->IsPendingKill()) {
      TArray<FName> Groups;
      Groups.AddItem(FName(AltControlGroup));
      Groups.AddItem(FName(FreeCameraGroup));
      Maps->UnlockAllGroupsExcept(Groups, GLOAM_DebugCameraLockReason);
    }
    mLockedActionMaps = nullptr;
    mDebugFlags &= ~DEBUGCAM_Enabled;
  }
  if (GEnabledDebugCamera == this) GEnabledDebugCamera = nullptr;
  GGloamDebugCameraFullscreen = FALSE;
}

void AGloamDebugCamera::PostScriptDestroyed() {
  // Both destruction paths release. A second call finds no enabled flag and no remembered manager,
  // so it unlocks nothing twice.
  ReleaseHolds(TRUE);
  Super::PostScriptDestroyed();
}

void AGloamDebugCamera::BeginDestroy() {
  // The world may be going too: only what the camera holds itself.
  ReleaseHolds(FALSE);
  Super::BeginDestroy();
}
