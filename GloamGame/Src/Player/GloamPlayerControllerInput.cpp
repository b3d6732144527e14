// The player controller's look and move input: the named axes into the view's turn, the 3C move's
// desired directions and the ground acceleration.
#include "GloamPlayerController.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamHeadHeightComponent.h"
#include "GloamActionFilter.h"
#include "GloamActionMapManager.h"
#include "GloamCamera.h"
#include "GloamCameraBehavior.h"
#include "GloamCameraFirstPerson.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamMarksmanComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerInput.h"
#include "PlatformManager.h"
#include "UnCurve.h"
#include "UnMath.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorldInfo.h"
#include "WindowDriverFlags.h"

namespace {

// Degrees to rotator units.
constexpr FLOAT LookUnitsPerDegree = 182.04445f;

// The six axes, their names made once.
enum EAxis { AXIS_CameraYaw, AXIS_CameraPitch, AXIS_GhostYaw, AXIS_GhostPitch, AXIS_MoveStrafe, AXIS_MoveForward };
FName AxisName(EAxis _Axis) {
  static const FName Names[] = {FName(GLOAMAXIS_CameraYaw), FName(GLOAMAXIS_CameraPitch), FName(GLOAMAXIS_GhostYaw),
                                FName(GLOAMAXIS_GhostPitch), FName(GLOAMAXIS_MoveStrafe), FName(GLOAMAXIS_MoveForward)};
  return Names[_Axis];
}

// The world direction of a stick input in the pawn's frame: x along its right, y along its
// forward; made unit length unless it is exactly, zero when next to nothing.
FVector StickToWorld(const FVector2D& _Input, const FRotator& _Rotation) {
  // The whole rotation is used, so a tilted pawn gives a tilted direction.
  const FRotationMatrix Axes(_Rotation);
  FVector Direction = Axes.GetAxis(1) * _Input.X + Axes.GetAxis(0) * _Input.Y;
  const FLOAT SizeSquared = Direction.SizeSquared();
  if (SizeSquared == 1.f) return Direction;
  // This catches inputs shorter than about 0.0001, where the division below would magnify noise or
  // divide by zero. Longer ones lose their magnitude: a stick at (0.3, 0.4) has squared length
  // 0.25, is scaled by 2 and comes out as a unit direction.
  if (SizeSquared < 1e-8f) return FVector();
  return Direction * (1.f / appSqrt(SizeSquared));
}

// The stick as the locomotion reads it: kept within the unit circle.
FVector2D ShapeStick(const FVector2D& _Input) {
  const FLOAT SizeSquared = _Input.X * _Input.X + _Input.Y * _Input.Y;
  if (SizeSquared <= 1.f) return _Input;
  const FLOAT Scale = 1.f / appSqrt(SizeSquared);
  return FVector2D(_Input.X * Scale, _Input.Y * Scale);
}

// The bow's tuning in force: its own, else the class's defaults; none without a bow.
const UGloamMarksmanSettings* GetBowSettings(const UGloamMarksmanComponent* _Bow) {
  // A non-null result implies a bow. GetLookInput relies on this when it tests the settings and
  // then reads Bow->mLookBlend.
  if (!_Bow) return nullptr;
  return _Bow->mSettings ? _Bow->mSettings : UGloamMarksmanSettings::StaticClass()->GetDefaultObject<UGloamMarksmanSettings>();
}

UBOOL IsLivePawnInPlay(const APawn* _Pawn) { return _Pawn && _Pawn->IsAliveAndWell() && _Pawn->GetWorld(); }

}  // namespace

FLOAT AGloamPlayerController::GetAxisValue(FName _Axis) const {
  return mActionMapManager ? mActionMapManager->GetAnalogAction(_Axis) : 0.f;
}

UBOOL AGloamPlayerController::IsPausedForCinematics() const {
  // Cinematic mode alone does not count, nor does an ordinary pause: a pause and a cinematic must
  // hold together before rotation and acceleration are skipped.
  if (!IsPaused()) return FALSE;
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  return bCinematicMode || (Game && Game->IsInCinematic());
}

// Reads the axes, then filters, scales by sensitivity and blends, in that order. Call it once per
// frame: it advances mLookHoldTime, mTurnHoldTime and mLookBlend by _DeltaTime, so a second call
// would run them too fast. The filter takes mLookRate as the previous rate, so the caller must
// store _OutRates there afterwards, as UpdateRotation does.
void AGloamPlayerController::GetLookInput(FVector2D& _OutInput, FVector2D& _OutRates, FLOAT _DeltaTime) {
  const UBOOL bGhost = (mControllerFlags & PCFLAG_GhostCamera) != 0;
  FLOAT Yaw = GetAxisValue(AxisName(bGhost ? AXIS_GhostYaw : AXIS_CameraYaw));
  FLOAT Pitch = GetAxisValue(AxisName(bGhost ? AXIS_GhostPitch : AXIS_CameraPitch));
  AGloamPawn_Hero* Hero = GetHero();
  // The mouse's own settings apply where its axes are made: here it is taken as it is.
  const UBOOL bKeyboardMouse = GUsingKeyboardMouse != 0;
  FLOAT Sensitivity = 1.f;
  UGloamActionFilter* Filter = nullptr;
  if (!bKeyboardMouse) {
    const FPlatformProfileSettingsData& Profile = UPlatformManager::Get()->GetProfileSettingsData();
    if (Profile.GameplayFlagsA & PROFILE_PadInvertY) Pitch = -Pitch;
    if (Profile.GameplayFlagsB & PROFILE_PadInvertX) Yaw = -Yaw;
    const UCurve* Curve = Hero && Hero->mHeroSettings ? Hero->mHeroSettings->mLookCurve : nullptr;
    if (Curve && Curve->HasKeys()) Sensitivity = Curve->GetSafeValueAt(Profile.GetStickSensitivity());
    Filter = Hero ? Hero->mLookInputFilter : nullptr;
  }
  _OutInput = FVector2D(Yaw, Pitch);

  const UGloamMarksmanComponent* Bow = Hero ? Hero->mMarksmanComponent : nullptr;
  const UGloamMarksmanSettings* BowSettings = GetBowSettings(Bow);
  const FLOAT Threshold = BowSettings ? BowSettings->mLookThreshold : 0.f;
  // Squares are compared to spare a root. With no bow the threshold is 0 and even a centred stick
  // passes, so the hold time keeps growing; with 0.5, an input of (0.6, 0) gives 0.36 against 0.25
  // and counts as held.
  if (Yaw * Yaw + Pitch * Pitch >= Threshold * Threshold) {
    mLookHoldTime += _DeltaTime;
  } else {
    mLookHoldTime = 0.f;
  }

  AGloamCamera* Camera = Cast<AGloamCamera>(PlayerCamera);
  const UGloamCameraFirstPerson* FirstPerson =
      Camera ? Cast<UGloamCameraFirstPerson>(Camera->GetCurrentBehavior()) : nullptr;
  if (FirstPerson) {
    const UGloamCameraFirstPersonConfig* Config = FirstPerson->GetFirstPersonConfig();
    const UGloamCameraFirstPersonConfig* Tuning =
        Config ? Config : UGloamCameraFirstPersonConfig::StaticClass()->GetDefaultObject<UGloamCameraFirstPersonConfig>();
    // The angle is measured from the horizontal: 60 degrees gives a cosine of 0.5, so a yaw beyond
    // 0.5 either way counts as turning. The flag waits until TurnTime has built up, but one frame
    // below the limit clears both flag and time.
    if (Abs(Yaw) > appCos(Tuning->TurnAngle * (PI / 180.f))) {
      mTurnHoldTime += _DeltaTime;
      if (mTurnHoldTime >= Tuning->TurnTime) mControllerFlags |= PCFLAG_SustainedTurn;
    } else {
      mControllerFlags &= ~PCFLAG_SustainedTurn;
      mTurnHoldTime = 0.f;
    }
  }

  FVector2D Rates = _OutInput;
  if (FirstPerson || (Camera && !(Camera->mCameraFlags & AGloamCamera::CAMFLAG_MatineeCancelled))) {
    if (Filter) {
      // The zoomed view takes the hero's own tuning; otherwise the move's, as moves override it.
      const FGloam3CController* Controller3C = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
      FLOAT RampTime = Controller3C ? Controller3C->Tunables[0] : 0.f;
      if (Camera && (Camera->mCameraFlags & AGloamCamera::CAMFLAG_Zoom)) {
        RampTime = Hero && Hero->mHeroSettings ? Hero->mHeroSettings->m3CTunable0 : 0.f;
      }
      // The ramp time is set before each use because one filter serves the zoomed, normal and
      // cancelled views, which need different values.
      Filter->SetRampTime(RampTime);
      Filter->ApplyFilter(_DeltaTime, _OutInput, mLookRate, Rates);
    }
  } else {
    mControllerFlags &= ~PCFLAG_SustainedTurn;
    mTurnHoldTime = 0.f;
    if (Filter) {
      Filter->SetRampTime(0.f);
      Filter->ApplyFilter(_DeltaTime, _OutInput, mLookRate, Rates);
    }
  }
  Rates.X *= Sensitivity;
  Rates.Y *= Sensitivity;

  if (bKeyboardMouse) {
    mLookBlend = 1.f;
  } else if (BowSettings && IsHeroInMarksmanState(Hero) && mLookHoldTime < BowSettings->mSlowLookTime) {
    // A look that has just begun in the bow's state is slowed. With mSlowLookBlend at 0.4, a bow
    // blend of 1 gives 0.4, and a bow blend of 0 gives 0.4 + 0.6 = 1, full speed.
    mLookBlend = BowSettings->mSlowLookBlend + (1.f - Bow->mLookBlend) * (1.f - BowSettings->mSlowLookBlend);
  } else {
    // Closes part of the gap to 1 each frame: at 0.05 s the fraction is one half, so 0.4 becomes
    // 0.7. The fraction stays below 1 for a non-negative frame time, so a long frame cannot
    // overshoot.
    mLookBlend += _DeltaTime / (_DeltaTime + 0.05f) * (1.f - mLookBlend);
  }
  _OutRates = FVector2D(Rates.X * mLookBlend, Rates.Y * mLookBlend);
}

void AGloamPlayerController::UpdateRotation(FLOAT _DeltaTime) {
  if (!Pawn || IsPausedForCinematics()) return;
  FVector2D Input;
  FVector2D Rates;
  GetLookInput(Input, Rates, _DeltaTime);
  mLookRate = Rates;
  mRollStep = 0;
  // Rates are degrees per second: 90 over 1/60 s is 1.5 degrees, about 273.07 units, cut to 273.
  // Truncation goes toward zero, so left and right turns round alike.
  mYawStep = appTrunc(_DeltaTime * mLookRate.X * LookUnitsPerDegree);
  mPitchStep = appTrunc(_DeltaTime * mLookRate.Y * LookUnitsPerDegree);
  AGloamPawn_Hero* Hero = GetHero();
  if (Hero && (Hero->mHeroFlags & HEROFLAG_YawCorrection) && (mControllerFlags & PCFLAG_RotationUpdate)) {
    mYawStep = Hero->mCorrectionYaw + mYawStep - Hero->mCorrectionYawOffsets[0] - Hero->mCorrectionYawOffsets[1];
  }
  // Comes after the yaw correction, so ignored look input drops that correction as well. The rates
  // and hold times have already moved on by now.
  if (IsLookInputIgnored()) mYawStep = mPitchStep = 0;

  FRotator NewRotation = Pawn->Rotation;
  const UBOOL bMeshTurnsPawn = Pawn->Mesh && Pawn->Mesh->RootMotionRotationMode == RMRM_RotateActor;
  if (!bMeshTurnsPawn) {
    const FRotator Step(mPitchStep, mYawStep, mRollStep);
    if (!Hero || !Hero->Get3CDesiredRotation(Step, NewRotation)) {
      // The view turned by this frame's step, its pitch within the view's limits.
      NewRotation = Rotation;
      NewRotation.Yaw += mYawStep;
      // Pitch must be brought to the signed range before clamping. A view slightly down may be
      // stored as 65000; normalized it is -536, while the raw value would be clamped to MaxPitch
      // and throw the view upward.
      NewRotation.Pitch = Clamp(FRotator::NormalizeAxis(NewRotation.Pitch) + mPitchStep, MinPitch, MaxPitch);
      NewRotation.Roll = 0;
      NewRotation.Normalize();
    }
  }
  if (Hero) Hero->mViewRotation = NewRotation;
  if (NewRotation != Rotation) SetRotation(NewRotation);
  // Must follow SetRotation: it hands over the controller's Rotation, and any earlier it would
  // turn the pawn to the previous view.
  Pawn->FaceRotation(Rotation, _DeltaTime);
}

void AGloamPlayerController::GetMoveInput(FVector2D& _OutRaw, FVector2D& _InOutFiltered, FLOAT _DeltaTime) {
  const FVector2D Keys = GetKeyboardInputDirection();
  // The engine's own bindings count too: the game's input object kept them before the move input
  // replaced them; a plain engine input object still holds them.
  const UGloamPlayerInput* Input = Cast<UGloamPlayerInput>(PlayerInput);
  // Once InternalPlayerInput has run, aStrafe and aForward hold the filtered move, so reading them
  // here from a UGloamPlayerInput would add that result to the next raw input.
  const FVector2D Bound = Input          ? Input->mBoundStick
                          : PlayerInput ? FVector2D(PlayerInput->aStrafe, PlayerInput->aForward)
                                        : FVector2D(0.f, 0.f);
  _OutRaw = FVector2D(Keys.X + GetAxisValue(AxisName(AXIS_MoveStrafe)) + Bound.X,
                      Keys.Y + GetAxisValue(AxisName(AXIS_MoveForward)) + Bound.Y);
  AGloamPawn_Hero* Hero = GetHero();
  if (UGloamActionFilter* Filter = Hero ? Hero->mMoveInputFilter : nullptr) {
    const FVector2D Previous = _InOutFiltered;
    Filter->ApplyFilter(_DeltaTime, _OutRaw, Previous, _InOutFiltered);
  } else {
    _InOutFiltered = _OutRaw;
  }
}

void AGloamPlayerController::ApplyMoveInput(FLOAT _DeltaTime) {
  if (!Pawn) return;
  FVector2D Raw;
  mMoveInputPrev = mMoveInput;
  GetMoveInput(Raw, mMoveInput, _DeltaTime);
  RawMoveInput = Raw;
  AGloamPawn_Hero* Hero = GetHero();
  FGloam3CController* Controller3C = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
  FGloamDefaultMoveRequest* Move = Controller3C ? Controller3C->GetDefaultMoveRequest() : nullptr;
  FVector2D Input(0.f, 0.f);
  // Either axis at 0.0001 or more is enough to use the filtered stick. Below that it counts as
  // released: move mode 3 falls back to the raw stick, and in other modes both directions become
  // zero vectors.
  if (Abs(mMoveInput.X) >= 0.0001f || Abs(mMoveInput.Y) >= 0.0001f) {
    Input = mMoveInput;
  } else if (Move && Move->MoveMode == 3) {
    Input = Raw;
  }
  // Returning this late keeps mMoveInput and RawMoveInput current for pawns without a 3C move.
  if (!Move) return;
  Move->DesiredDirection = StickToWorld(Input, Pawn->Rotation);
  Move->ShapedDirection = StickToWorld(ShapeStick(Input), Pawn->Rotation);
}

// Gives two different results: the pawn gets the desired direction scaled by magnitude, while the
// caller gets the acceleration that would reach the wanted velocity in one frame. For 1 along X, a
// maximum speed of 600, a velocity of 300 and 0.1 s, that is (600 - 300) / 0.1 = 3000. A cinematic
// pause returns before touching the pawn's acceleration.
FVector AGloamPlayerController::UpdateGroundAcceleration(FLOAT _DeltaTime) {
  if (!Pawn || IsPausedForCinematics()) return FVector();
  AGloamPawn_Hero* Hero = GetHero();
  const FGloam3CController* Controller3C = Hero && Hero->m3CComponentManager ? Hero->m3CComponentManager->Controller : nullptr;
  const FGloamDefaultMoveRequest* Move = Controller3C ? Controller3C->GetDefaultMoveRequest() : nullptr;
  FVector Acceleration;
  if (Move) {
    // The hero settings hold no response curve for the magnitude yet: it is taken as it is.
    Acceleration = Move->DesiredDirection * (Move->MoveMagnitude * mMoveSpeedScale);
  }
  if (Pawn->Mesh && Pawn->Mesh->RootMotionMode == RMM_Accel) Acceleration = FVector();
  Pawn->Acceleration = Acceleration;
  if (_DeltaTime <= 1e-8f) return FVector();
  return (Acceleration * Pawn->GetMaxSpeed() - Pawn->Velocity) * (1.f / _DeltaTime);
}

void AGloamPlayerController::PlayerMove(FLOAT _DeltaTime) {
  // Rotation goes first because ApplyMoveInput turns the stick by Pawn->Rotation; the ground
  // acceleration follows both because it reads the DesiredDirection written there.
  UpdateRotation(_DeltaTime);
  if (!Pawn) return;
  ApplyMoveInput(_DeltaTime);
  if (GetHero()) {
    UpdateGroundAcceleration(_DeltaTime);
    if (IsMoveInputIgnored()) Pawn->Acceleration = FVector();
  } else {
    // A pawn that is not the hero has no 3C move: the engine's own walk.
    Pawn->Acceleration = IsMoveInputIgnored() ? FVector() : GetInputAcceleration();
  }
  if (PlayerInput && !bIgnoreButtonInput) Pawn->bWantsToCrouch = PlayerInput->bDuck ? 1 : 0;
}

void AGloamPlayerController::ScaleMoveInput(UCurve* _Scaler) {
  if (mActionMapManager) {
    mActionMapManager->SetActionFilter(AxisName(AXIS_MoveStrafe), _Scaler);
    mActionMapManager->SetActionFilter(AxisName(AXIS_MoveForward), _Scaler);
  }
  // The input already held is scaled too, so the next filter step starts from the reduced value.
  // Without a scaler it drops to zero at once; with 0.5, (0.8, -0.4) becomes (0.4, -0.2). The
  // clamp stops a curve from reversing or enlarging the move.
  const FLOAT Scale = _Scaler ? Clamp(_Scaler->GetSafeValueAt(0.f), 0.f, 1.f) : 0.f;
  mMoveInput = FVector2D(mMoveInput.X * Scale, mMoveInput.Y * Scale);
  mMoveInputPrev = FVector2D(mMoveInputPrev.X * Scale, mMoveInputPrev.Y * Scale);
}

FLOAT AGloamPlayerController::GetHeightAboveEye(const FVector& _Point) const {
  const AGloamPawn* GloamPawn = Cast<AGloamPawn>(Pawn);
  if (!GloamPawn || !IsLivePawnInPlay(GloamPawn)) return 0.f;
  return _Point.Z - GloamPawn->GetEyeLocation().Z;
}

UBOOL AGloamPlayerController::GetCameraSpacePoints(const FVector& _Point, UBOOL _bFlag, FVector& _OutFirst,
                                                   FVector& _OutSecond) const {
  if (!IsLivePawnInPlay(Pawn)) return FALSE;
  const AGloamPawn_Hero* Hero = GetHero();
  const UGloamHeadHeightComponent* Head = Hero ? Hero->mHeadHeightComponent : nullptr;
  const FLOAT Height = Head ? (_bFlag ? Head->GetResolvedHeight() : Head->GetCurrentHeight()) : Pawn->EyeHeight;
  const INT Yaw = Pawn->Mesh ? Pawn->Mesh->LocalToWorld.Rotator().Yaw : Pawn->Rotation.Yaw;
  const FRotationMatrix Frame(FRotator(0, Yaw, 0));
  // The frame has yaw only, so heights survive it: with Height 60 and a point 100 above the pawn's
  // location, the first result has Z 40 and the second Z 100. Both outputs stay untouched when the
  // function returns FALSE.
  _OutFirst = Frame.InverseTransformNormal(_Point - (Pawn->Location + FVector(0.f, 0.f, Height)));
  _OutSecond = Frame.InverseTransformNormal(_Point - Pawn->Location);
  return TRUE;
}

void AGloamPlayerController::RemoveBaseMotion(FVector& _A, FVector& _B, FLOAT /*_C*/) const {
  const AActor* Base = Pawn ? Pawn->Base : nullptr;
  const UPrimitiveComponent* BaseComponent = Base ? Base->CollisionComponent : nullptr;
  if (!BaseComponent) return;
  // TransformNormal leaves out the base's translation, so this is the pawn's relative offset
  // turned into world axes, not a position. Without a base both vectors stay as they were.
  const FVector Moved = BaseComponent->LocalToWorld.TransformNormal(Pawn->RelativeLocation);
  _A -= Moved;
  _B -= Moved;
}
