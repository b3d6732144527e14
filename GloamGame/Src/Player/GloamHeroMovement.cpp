// The hero's posture, collision sizes, speed limits, stair smoothing, slope slide, ledge test,
// placement and teleports.
#include "3C/GloamHeadHeightComponent.h"
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "AkSoundAssets.h"
#include "CollisionQuery.h"
#include "FMemStack.h"
#include "GloamActionMapManager.h"
#include "GloamAudioDevice.h"
#include "GloamCustomAction.h"
#include "GloamEngine.h"
#include "GloamPawnWorldQueries.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroStates.h"
#include "GloamHeroSettings.h"
#include "GloamInteractionComponent.h"
#include "GloamPawnPhysics.h"
#include "GloamPlayerController.h"
#include "GloamSeqAct_Teleport.h"
#include "Moves/Gloam3CSlide.h"
#include "UnCoreGlobals.h"
#include "UnLevel.h"
#include "UnPlayerInput.h"
#include "UnPrimitiveComponent.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

namespace {

constexpr const TCHAR* ANIMVAR_CrouchActive = TEXT("Crouch_bActive");
constexpr const TCHAR* ANIMVAR_OverCrouch = TEXT("Locomotion_bOverCrouch");
constexpr const TCHAR* ACTION_CrouchExit = TEXT("Crouch_Exit");
constexpr const TCHAR* INPUT_Fall = TEXT("Fall");
constexpr const TCHAR* INPUT_Slide = TEXT("Slide");
// The ground-clearance probe's query mode.
constexpr BYTE GROUNDCLEARANCE_QueryMode = 3;

// The low-ceiling overlap: world geometry and what blocks the hero.
constexpr DWORD CEILING_TraceFlags = TRACE_World | TRACE_Blocking | TRACE_Pawns | TRACE_Others;
// The forward crawl probe's line, box and sweeps.
constexpr DWORD CRAWL_LineTraceFlags = TRACE_AllBlocking;
// The overhead probe's box and sweep.
constexpr DWORD OVERHEAD_TraceFlags = TRACE_World | TRACE_StopAtAnyHit;
// The ledge test's sweep.
constexpr DWORD LEDGE_TraceFlags = TRACE_World | TRACE_Blocking;

// Does nothing when GEngine is not a UGloamEngine, so callers set bits without a check of their
// own.
void SetGameStateBit(DWORD _Bit, UBOOL _bOn) {
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  if (!Engine) return;
  if (_bOn) Engine->SetGameStateFlag(0, _Bit);
  else Engine->ClearGameStateFlag(0, _Bit);
}

// The modes in which the hero's own movement leads (walking, flying, interpolating, pushing
// through): the game-state bit is clear for them.
UBOOL IsBoundPhysics(INT _Mode) {
  return _Mode == PHYS_Walking || _Mode == PHYS_Flying || _Mode == PHYS_Interpolating || _Mode == PHYS_PushThrough;
}

// A null event is skipped, which lets the settings leave a sound unassigned.
void PostHeroSound(AGloamPawn_Hero* _Hero, UAkEvent* _Event) {
  if (_Event) UGloamAudioDevice::PostSoundEvent(_Hero, _Event, NAME_None);
}

}  // namespace

// == Posture and collision ===========================================================================

FVector AGloamPawn_Hero::GetStandingCollisionExtent() const {
  // Both extent getters put the radius in X and Y and the half height in Z, so callers read X as
  // the radius and Z as the half height. Without hero settings the parent pawn's size stands in.
  if (!mHeroSettings) return Super::GetStandingCollisionExtent();
  const FLOAT Radius = mHeroSettings->mCollisionRadius;
  return FVector(Radius, Radius, mHeroSettings->mStandingHalfHeight);
}

FVector AGloamPawn_Hero::GetCrouchedCollisionExtent() const {
  if (!mHeroSettings) return Super::GetCrouchedCollisionExtent();
  const FLOAT Radius = mHeroSettings->mCollisionRadius;
  return FVector(Radius, Radius, mHeroSettings->mCrouchedHalfHeight);
}

// Keeps the feet where they are: subtracting the current half height gives the feet, adding the
// standing one gives the new centre. With a current half height of 40, a standing one of 90 and a
// point at Z 100, the feet are at 60 and the standing centre at 150.
FVector AGloamPawn_Hero::GetStandingCenterAt(const FVector& _Point) const {
  const FLOAT Current = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  return FVector(_Point.X, _Point.Y, _Point.Z - Current + GetStandingCollisionExtent().Z);
}

// The same feet-preserving sum for the crouched size, from the hero's own location. Going from 90
// to 40 at Z 100 leaves the feet at 10 and puts the centre at 50.
FVector AGloamPawn_Hero::GetCrouchedCenter() const {
  const FLOAT Current = CylinderComponent ? CylinderComponent->CollisionHeight : 0.f;
  return FVector(Location.X, Location.Y, Location.Z - Current + GetCrouchedCollisionExtent().Z);
}

void AGloamPawn_Hero::RequestCollisionSize(FLOAT _Radius, FLOAT _HalfHeight) {
  // The pawn's pending-size path: nothing when the size is already asked for and in place.
  SetCollisionSize(_Radius, _HalfHeight);
}

// Returns FALSE and changes nothing during a custom action or under the crouch lock. Asking for
// the posture the hero already has returns TRUE and reapplies the pose and eye height without a
// sound. Room overhead is not tested here; UpdateCrouchCeiling keeps that answer in
// HEROFLAG_StandingSpaceFree.
UBOOL AGloamPawn_Hero::SetCrouched(UBOOL _bCrouch, UBOOL _bInstant) {
  if (mCurrentCustomAction || mCrouchLock) return FALSE;
  // Read before the flag is rewritten below, because the sounds play only on a real change of
  // posture.
  const UBOOL bWasCrouched = IsHeroCrouched();
  const UGloamHeroSoundSettings* Sounds = mHeroSettings ? mHeroSettings->mSoundSettingsRef : nullptr;
  if (Sounds && !IsSilentForPosture()) {
    if (_bCrouch && !bWasCrouched) PostHeroSound(this, Sounds->mCrouchStartEvent);
    if (!_bCrouch && bWasCrouched) PostHeroSound(this, Sounds->mCrouchEndEvent);
  }
  if (_bCrouch) mHeroFlags |= HEROFLAG_Crouched;
  else mHeroFlags &= ~HEROFLAG_Crouched;

  const FLOAT BlendTime = _bInstant ? 0.f : (mHeroSettings ? mHeroSettings->mCrouchBlendTime : 0.f);
  // The eye follows the posture through the head height's crouch source.
  if (mHeadHeightComponent) {
    // Crouching pushes an override under its own source and standing pops that same source, so the
    // two calls must keep using the same key.
    const FLOAT Crouched = mHeroSettings ? mHeroSettings->mCrouchedEyeHeight : 0.f;
    if (_bCrouch) mHeadHeightComponent->PushHeightOverride(HEIGHTSOURCE_Crouch, Crouched, BlendTime);
    else mHeadHeightComponent->PopHeightOverride(HEIGHTSOURCE_Crouch, BlendTime);
  }
  // Standing up asks for the larger cylinder at once, in the same call that clears the crouched
  // flag.
  if (!_bCrouch) {
    const FVector Standing = GetStandingCollisionExtent();
    RequestCollisionSize(Standing.X, Standing.Z);
    if (mFirstPersonBody) mFirstPersonBody->LeaveCrouchPose(BlendTime);
  } else if (mFirstPersonBody) {
    // The collision shrinks when the 3C crouch state asks (ApplyCrouchedCollision).
    mFirstPersonBody->EnterCrouchPose(mHeroSettings ? mHeroSettings->mCrouchBlendParameter : 0, BlendTime);
  }
  if (Mesh) Mesh->SetAnimVariableBool(FName(ANIMVAR_CrouchActive), IsHeroCrouched());
  return TRUE;
}

void AGloamPawn_Hero::ApplyCrouchedCollision() {
  const FVector Crouched = GetCrouchedCollisionExtent();
  RequestCollisionSize(Crouched.X, Crouched.Z);
}

// Corner lock and an active interaction win over the posture and give 0; otherwise 1 means
// crouched and 2 standing.
INT AGloamPawn_Hero::GetPostureCode() const {
  if (IsHeroInCornerLockState(this)) return 0;
  if (mInteractionComponent && mInteractionComponent->IsInteractionActive()) return 0;
  return IsHeroCrouched() ? 1 : 2;
}

// Switching on also records the feet height at that moment; switching off leaves the recorded
// height in place. While the flag is set, UpdateLedgeTest does nothing, so it cannot overwrite the
// height.
void AGloamPawn_Hero::SetHanging(UBOOL _bOn) {
  if (!_bOn) {
    mHeroFlags &= ~HEROFLAG_Hanging;
    return;
  }
  mHeroFlags |= HEROFLAG_Hanging;
  mHangFeetHeight = Location.Z - (CylinderComponent ? CylinderComponent->CollisionHeight : 0.f);
}

UBOOL AGloamPawn_Hero::IsVNavUnderLowCeiling() const {
  return IsHeroInVNavState(this) && IsTraversalMoveUnderLowCeiling();
}

void AGloamPawn_Hero::UpdateCrouchCeiling() {
  // Space counts as free until the overlap below finds something, so a standing hero, who is not
  // probed, always ends with the flag set.
  mHeroFlags |= HEROFLAG_StandingSpaceFree;
  UWorld* World = GetWorld();
  const UBOOL bVNav = IsVNavUnderLowCeiling();
  UBOOL bCrawl = FALSE;
  UBOOL bOverhead = FALSE;
  if ((IsHeroCrouched() || bVNav) && World) {
    const FVector Standing = GetStandingCollisionExtent();
    const FLOAT ProbeHeight = mHeroSettings && mHeroSettings->mMoveSettings ? mHeroSettings->mMoveSettings->mProbeHeight : 0.f;
    const FLOAT Half = ProbeHeight * 0.5f;
    // The standing cylinder above the lowest step the hero climbs anyway.
    const FVector Point = bVNav ? Location : GetStandingCenter();
    // Raises the centre by half the probe height and shortens the box by as much, which lifts the
    // bottom and keeps the top. With a standing half height of 90 and a probe height of 30, the
    // box is centred 15 higher with a half height of 75: it starts 30 above the feet and still
    // ends at 180. The lower limit of 1 keeps the box from collapsing when the probe height is
    // large.
    const FVector Center = Point + FVector(0.f, 0.f, Half);
    const FVector Extent(Standing.X, Standing.Y, Max(Standing.Z - Half, 1.f));
    FCheckResult Hit;
    // The world's checks answer TRUE when nothing is in the way.
    if (!World->ShapeExtentPointCheck(Hit, Center, Extent, CEILING_TraceFlags, this)) {
      mHeroFlags &= ~HEROFLAG_StandingSpaceFree;
    }

    if (const AGloamPlayerController* Player = FindGloamPlayerController()) {
      if (UGloamActionMapManager* Actions = Player->mActionMapManager) {
        // Reached only while crouched or in the low-ceiling VNav case; at other times the lock on
        // the exit action stays as it was.
        if (CanStandUp()) Actions->UnlockAction(FName(ACTION_CrouchExit), 0);
        else Actions->LockAction(FName(ACTION_CrouchExit), 0);
      }
    }
    if (mHeroSettings) ProbeCrouchSpaceAhead(bCrawl, bOverhead);
  }
  // Written on every call, probes or not, so the animation variable falls back to false once the
  // hero stands in the open.
  if (Mesh) Mesh->SetAnimVariableBool(FName(ANIMVAR_OverCrouch), bVNav || bCrawl || bOverhead);
}

// Two separate tests share the start point and facing, and either can succeed alone. Both answers
// are cleared first, so an early return reports nothing ahead.
void AGloamPawn_Hero::ProbeCrouchSpaceAhead(UBOOL& _bOutCrawl, UBOOL& _bOutOverhead) const {
  _bOutCrawl = FALSE;
  _bOutOverhead = FALSE;
  UWorld* World = GetWorld();
  if (!World || !mHeroSettings) return;
  // The line checks take a non-const source actor; it is passed so that the traces ignore the hero
  // itself.
  AActor* Self = const_cast<AGloamPawn_Hero*>(this);
  const FLOAT Radius = mHeroSettings->mCollisionRadius;
  const FLOAT CrouchedHalf = mHeroSettings->mCrouchedHalfHeight;
  const FLOAT Rise = mHeroSettings->mCeilingProbeRise;
  const FVector MeshOrigin = Mesh ? Mesh->GetOrigin() : GetFeetLocation();
  const FVector Facing = Rotation.Vector();
  const FVector Up(0.f, 0.f, 1.f);
  const FVector P0 = MeshOrigin + Up * (BaseEyeHeight + CrouchedHalf);
  const FVector P1 = P0 + Facing * mHeroSettings->mCeilingProbeDistance;

  // Crawl space ahead: the way there is clear, the crouched box fits, a ceiling is just above it
  // and the gap is at least the hero's width from side to side.
  FCheckResult Line;
  // Half the radius wide, so the box has room to travel sideways in the gap measurement below.
  const FVector Narrow(Radius * 0.5f, Radius * 0.5f, CrouchedHalf);
  FCheckResult Fit;
  if (World->SingleLineCheck(Line, Self, P1, P0, CRAWL_LineTraceFlags) &&
      World->ShapeExtentPointCheck(Fit, P1, Narrow, CRAWL_LineTraceFlags, Self)) {
    FCheckResult Ceiling;
    // A blocked upward sweep is the wanted result here: it means a ceiling lies within the probe
    // rise above the crouched box.
    if (!World->ShapeExtentLineCheck(Ceiling, Self, P1 + Up * Rise, P1, CRAWL_LineTraceFlags, Narrow)) {
      // Points across the hero's path. Without a mesh it is built from up and facing.
      const FVector Side = Mesh ? Mesh->LocalToWorld.GetAxis(1).SafeNormal() : (Up ^ Facing).SafeNormal();
      FCheckResult Left;
      FCheckResult Right;
      const UBOOL bLeftClear =
          World->ShapeExtentLineCheck(Left, Self, P1 - Side * Radius, P1, CRAWL_LineTraceFlags, Narrow);
      const UBOOL bRightClear =
          World->ShapeExtentLineCheck(Right, Self, P1 + Side * Radius, P1, CRAWL_LineTraceFlags, Narrow);
      // Where each side's wall is: the box's far face at the hit.
      const FVector LeftWall = Left.Location - Side * Narrow.X;
      const FVector RightWall = Right.Location + Side * Narrow.X;
      // One clear side is enough. Otherwise the distance between the walls is measured: with a
      // radius of 40 the box is 20 to each side, so sweeps stopped after 25 and 30 put the walls
      // 45 and 50 from the middle, a gap of 95 against the 80 needed. Stops after 10 and 15 give
      // 65, which is too narrow.
      _bOutCrawl = bLeftClear || bRightClear || ((RightWall - LeftWall) | Side) >= 2.f * Radius;
    }
  }

  // Something ahead at the height just above the crouched head.
  const FVector Top = P0 + Up * Rise;
  const FVector Full(Radius, Radius, CrouchedHalf);
  FCheckResult Free;
  // The start must be free before the sweep counts. A ceiling that already touches the box at the
  // hero's own position therefore leaves this answer FALSE, and only something further ahead sets
  // it.
  if (World->ShapeExtentPointCheck(Free, Top, Full, OVERHEAD_TraceFlags, Self)) {
    FCheckResult Ahead;
    _bOutOverhead = !World->ShapeExtentLineCheck(Ahead, Self, Top + Facing * mHeroSettings->mCeilingProbeDistance, Top,
                                            OVERHEAD_TraceFlags, Full);
  }
}

// == Speed ===========================================================================================

void AGloamPawn_Hero::AddSpeedMultiplier(FLOAT _Value, FLOAT _Time) {
  // The two arrays run in parallel: a value and its time share an index, so entries must be added
  // and removed in both together.
  mSpeedMultipliers.AddItem(_Value);
  mSpeedMultiplierTimes.AddItem(_Time);
}

void AGloamPawn_Hero::ClearSpeedMultipliers() {
  mSpeedMultipliers.Empty();
  mSpeedMultiplierTimes.Empty();
}

// The strongest slowdown wins and the values do not stack: 0.5 and 0.8 give 0.5, not 0.4. Starting
// from 1 means an empty list has no effect and a value above 1 never speeds the hero up.
FLOAT AGloamPawn_Hero::GetSpeedMultiplier() const {
  FLOAT Smallest = 1.f;
  for (FLOAT Value : mSpeedMultipliers) Smallest = Min(Smallest, Value);
  return Smallest;
}

FLOAT AGloamPawn_Hero::GetMaxSpeed() const { return APawn::GetMaxSpeed() * GetMaxSpeedModifier(); }

// Without the component manager this is 0, which also makes the crouched speed modifier 0.
FLOAT AGloamPawn_Hero::GetCrouchSpeed() const { return m3CComponentManager ? m3CComponentManager->mCrouchSpeed : 0.f; }

// A paused world counts as silent, so a posture change during a pause posts no crouch sound.
UBOOL AGloamPawn_Hero::IsSilentForPosture() const {
  const UWorld* World = GetWorld();
  if (World && World->IsPaused()) return TRUE;
  return m3CComponentManager && m3CComponentManager->mbSilent;
}

FLOAT AGloamPawn_Hero::GetMaxSpeedModifier() const {
  // The engine's own crouch factor is in its speed already (the hero never sets bIsCrouched).
  FLOAT Modifier = 1.f;
  if (mHeroFlags & HEROFLAG_SpeedScaleActive) Modifier *= mSpeedScale;
  // Scripted, auxiliary and dodge moves keep their full speed even while the crouched flag is set.
  if (IsHeroCrouched() && !IsHeroInScriptedMoveState(this) && !IsInAuxiliaryMoveState() && !IsHeroInDodgeState(this)) {
    // Calls the engine's version by name: GetMaxSpeed of this class calls this method, so an
    // unqualified call would recurse without end.
    const FLOAT EngineMax = APawn::GetMaxSpeed();
    // Guards the division below when the engine reports no speed.
    if (Abs(EngineMax) < 1e-8f) return 0.f;
    const FLOAT Cap = mHeroSettings ? mHeroSettings->mCrouchSpeedCap : EngineMax;
    // Dividing by the engine speed cancels the multiplication in GetMaxSpeed, so the result is the
    // crouch speed itself. With an engine speed of 400, a crouch speed of 150 and a cap of 200,
    // the factor is 0.375 and the hero moves at 150, before the difficulty factor.
    Modifier *= Min(GetCrouchSpeed(), Cap) / EngineMax;
    Modifier *= UGloamHeroSettings::GetDifficultySpeedFactor();
  }
  return Modifier;
}

UBOOL AGloamPawn_Hero::IsMovingSlowly() const {
  if (!mHeroSettings) return FALSE;
  const FLOAT Slow = mHeroSettings->mSlowSpeed;
  // Compares squares to spare a root, and ignores vertical speed, so a hero falling straight down
  // counts as slow.
  return Velocity.SizeSquared2D() < Slow * Slow;
}

// == Placement and physics ===========================================================================

void AGloamPawn_Hero::SetPhysics(EPhysics _NewPhysics, AActor* _NewFloor, const FVector& _NewFloorV) {
  // Until the hero is placed, a request is only remembered, and a later one replaces an earlier
  // one.
  if (!IsPlaced()) {
    mPendingPhysics = (BYTE)_NewPhysics;
    return;
  }
  // Must come before the parent call, which changes Physics and would hide the transition. Going
  // from walking to falling sets the bit; going back clears it.
  if (_NewPhysics != Physics) SetGameStateBit(GAMESTATEBIT_HeroFreePhysics, !IsBoundPhysics(_NewPhysics));
  Super::SetPhysics(_NewPhysics, _NewFloor, _NewFloorV);
}

void AGloamPawn_Hero::UpdateInitialPlacement() { RunHeroWaitStep(this); }

void AGloamPawn_Hero::PerformPhysics(FLOAT DeltaSeconds) {
  if (!IsPlaced()) {
    UpdateInitialPlacement();
    // The wait step may place the hero within this very call, in which case the tick carries on
    // with normal physics.
    if (!IsPlaced()) return;
  }
  // Copied before the parent moves the hero, since the move can change both the mode and the base
  // speed compared below.
  const EPhysics PhysicsBefore = Physics;
  const FLOAT BaseSpeedBefore = mMovingBaseSpeed;
  Super::PerformPhysics(DeltaSeconds);
  // The move can end in the hero's destruction, and nothing below may then touch it.
  if (IsPendingKillActor()) return;
  // Walking both before and after the move is required, so the height change of a landing or a
  // take-off is not taken for a stair.
  if (PhysicsBefore == PHYS_Walking && Physics == PHYS_Walking && !IsHeroInFallState(this)) StartStairSmoothing(DeltaSeconds);
  if (mHeroFlags & HEROFLAG_StairSmoothing) UpdateStairSmoothing(DeltaSeconds);
  if (Physics == PHYS_Falling) {
    UpdateSlopeSlide(DeltaSeconds);
    UpdateLedgeTest();
  }
  // Sent after the smoothing, slide and ledge steps, so listeners see the state they leave behind.
  FGloam3CEvent_MovementTick Tick(this);
  Tick.mDeltaTime = DeltaSeconds;
  Send3CEvent(Tick);
  const UBOOL bWasMoving = Abs(BaseSpeedBefore) >= 1e-8f;
  const UBOOL bMoving = Abs(mMovingBaseSpeed) >= 1e-8f;
  if (bMoving != bWasMoving) SetGameStateBit(GAMESTATEBIT_HeroOnMovingBase, bMoving);
  const UBOOL bOnMover = Base && !Base->IsPendingKillActor() && Base->Physics == PHYS_Interpolating;
  SetGameStateBit(GAMESTATEBIT_HeroOnMover, bOnMover);
}

void AGloamPawn_Hero::StartStairSmoothing(FLOAT _DeltaTime) {
  const FLOAT Walkable = WalkableFloorZ;
  if (Floor.Z < Walkable) return;
  const FLOAT Rise = Location.Z - OldZ;
  // Only climbs of at least one unit start the smoothing; a step down never does.
  if (Rise < 1.f) return;
  // More than walking up the steepest walkable slope explains.
  const FLOAT Slope = appTan(appAcos(Clamp(Walkable, -1.f, 1.f)));
  // With a walkable normal Z of 0.7 the slope is about 1.02. Moving 10 units forward in a tick
  // then explains a rise of 10.3 with the margin, so a rise of 16 counts as a step and one of 8
  // does not.
  if (Rise <= Slope * (Velocity.Size2D() * _DeltaTime) + 0.1f) return;
  mHeroFlags |= HEROFLAG_StairSmoothing;
  // A second step during a blend only moves its target. Starting again from OldZ would throw away
  // the height the blend has reached.
  if (!mStairSmoothing.bRunning) mStairSmoothing.Start(OldZ, Location.Z, mStairSmoothingTime);
  else mStairSmoothing.Retarget(Location.Z);
}

void AGloamPawn_Hero::UpdateStairSmoothing(FLOAT _DeltaTime) {
  mStairSmoothing.Advance(_DeltaTime);
  if (mStairSmoothing.bRunning && mStairSmoothing.TimeLeft >= 1e-8f) {
    mStairSmoothing.Retarget(Location.Z);
    // Lowers the eye by what the smoothed height still lags behind. With the hero at 116, the
    // blend at 104 and a base eye height of 60, the eye height is 48, so the eye sits at 164 in
    // the world, exactly 60 above the smoothed height.
    EyeHeight = BaseEyeHeight + (mStairSmoothing.Value - Location.Z);
  } else {
    EyeHeight = BaseEyeHeight;
    mStairSmoothing.Reset();
    mHeroFlags &= ~HEROFLAG_StairSmoothing;
  }
  // Comes after both branches have settled EyeHeight, because GetTotalTranslationZ derives the
  // body's offset from it.
  UpdateMeshesTranslationZ(0.f);
}

FLOAT AGloamPawn_Hero::GetTotalTranslationZ() const {
  // Seen from its own eyes the body does not glide over steps.
  if (IsViewedInFirstPerson()) return mBaseTranslationOffset + mExtraTranslationOffset;
  FLOAT Total = Super::GetTotalTranslationZ();
  // Adds the remaining lag of the smoothed height behind the location, 12 units for a base eye
  // height of 60 and a current one of 48.
  if (mHeroFlags & HEROFLAG_StairSmoothing) Total += BaseEyeHeight - EyeHeight;
  return Total;
}

void AGloamPawn_Hero::CalcVelocity(FLOAT _DeltaSeconds, FLOAT _MaxSpeed, FLOAT _Friction, UBOOL _bBrake) {
  if (Is3CDirectVelocityAsked() || IsHeroInScriptedMoveState(this)) {
    // The 3C vector is the velocity here: acceleration, friction and the maximum speed passed in
    // are bypassed, and only the smallest speed multiplier scales it.
    Velocity = Get3CMoveVector() * GetSpeedMultiplier();
    return;
  }
  Super::CalcVelocity(_DeltaSeconds, _MaxSpeed, _Friction, _bBrake);
}

void AGloamPawn_Hero::NotifyStuck(const FPawnMoveHit& _StuckHit) {
  Super::NotifyStuck(_StuckHit);
  ApplyBeamEdgeStop(Velocity, GDeltaTime);
}

void AGloamPawn_Hero::PreRotationHook(FLOAT _TimeStep) {
  Super::PreRotationHook(_TimeStep);
  UpdateViewRotation(_TimeStep);
}

FRotator AGloamPawn_Hero::GetViewRotationInput(FLOAT _DeltaTime) const {
  const AGloamPlayerController* Player = FindGloamPlayerController();
  const UPlayerInput* Input = Player ? Player->PlayerInput : nullptr;
  if (!Input) return FRotator();
  // Degrees per second to rotation units; a fixed-step run turns by its fixed step.
  const FLOAT Scale = (GIsBenchmarking ? 0.0085f : _DeltaTime) * 182.04445f;
  // A full circle is 65536 units, so one degree is about 182. A turn input of 90 over 0.1 seconds
  // gives 1638 units, or 9 degrees. Fractions are cut off and roll stays 0.
  return FRotator(appTrunc(Input->aLookUp * Scale), appTrunc(Input->aTurn * Scale), 0);
}

void AGloamPawn_Hero::UpdateViewRotation(FLOAT _DeltaTime) {
  AGloamPlayerController* Player = FindGloamPlayerController();
  if (!Player) return;
  FRotator Target;
  // When root motion turns the actor, the view follows the actor and the look input is not
  // consulted.
  if (Mesh && Mesh->RootMotionRotationMode == RMRM_RotateActor) {
    Target = Rotation;
  } else if (!Get3CDesiredRotation(GetViewRotationInput(_DeltaTime), Target)) {
    // The player controller's own turn stands without a 3C rotation.
    return;
  }
  Target = Target.GetNormalized();
  // The hero's copy and the controller's rotation are kept equal from here; the comparison only
  // spares a call when nothing turned.
  mViewRotation = Target;
  if (Target != Player->Rotation) Player->SetRotation(Target);
}

void AGloamPawn_Hero::UpdateSlopeSlide(FLOAT _DeltaTime) {
  UWorld* World = GetWorld();
  const UGloamHeroSlideSettings* Slide = mHeroSettings ? mHeroSettings->mSlideSettings : nullptr;
  // The timer is cleared on every way out without a slope, so it measures unbroken contact and
  // separate touches do not add up.
  if (!World || !CylinderComponent || Velocity.IsZero() || IsHeroInSlideState(this)) {
    mSlideTime = 0.f;
    return;
  }
  const FLOAT Radius = CylinderComponent->CollisionRadius;
  // Starts one radius behind the horizontal travel, to find the slope the trailing side of the
  // cylinder is still over. In a purely vertical fall the offset is zero and the probe stays under
  // the feet.
  const FVector Back = -Velocity.SafeNormal2D() * Radius;
  const FVector Feet = GetFeetLocation() + Back;
  const FVector Extent(Radius, Radius, 1.f);
  FCheckResult Hit;
  const UBOOL bHit = !World->ShapeExtentLineCheck(Hit, this, Feet - FVector(0.f, 0.f, MaxStepHeight), Feet,
                                                  TRACE_World | TRACE_Blocking, Extent);
  // Only slopes strictly between the two limits slide. With limits of 0.2 and 0.7, a normal Z of
  // 0.5 slides, 0.8 is walkable ground and 0.1 is too close to a wall.
  if (!bHit || Hit.Normal.Z >= WalkableFloorZ || Hit.Normal.Z <= mSlopeSlideMinNormalZ) {
    mSlideTime = 0.f;
    return;
  }
  mSlideTime += _DeltaTime;
  // Keep the speed along the slope's fall line.
  const FVector Horizontal(Hit.Normal.X, Hit.Normal.Y, 0.f);
  // Flattening the normal's horizontal part onto the slope gives the way down. A normal of (0.8,
  // 0, 0.6) leaves (0.288, 0, -0.384), which normalises to (0.6, 0, -0.8); a speed of 500 then
  // becomes (300, 0, -400).
  const FVector Along = (Horizontal - Hit.Normal * (Horizontal | Hit.Normal)).SafeNormal();
  Velocity = Along * Velocity.Size();
  // Without slide settings the velocity still bends along the slope, but no slide is requested.
  // The timer is not cleared here, so the request repeats each falling tick on the slope until the
  // hero enters the slide state.
  if (Slide && mSlideTime > Slide->mMaxSlideTime) {
    FGloam3CEvent_Landed Landed(this);
    Landed.mHitNormal = Hit.Normal;
    Landed.mLocation = Hit.Location;
    Landed.mFloor = Hit.Actor;
    Landed.mFloorComponent = Hit.Component;
    // Turns the slope's angle from radians into rotation units, negative when heading down: an
    // Along.Z of -0.8 gives about -9672, or 53 degrees downward.
    Landed.mValue = (INT)(appAsin(Clamp(Along.Z, -1.f, 1.f)) * 10430.378f);
    Send3CEvent(Landed);
    // The pitch is stored on the move before the input that asks for the slide is pushed.
    if (FGloam3CSlide* Move = GetHeroSlideMove(this)) Move->TargetPitch = Landed.mValue;
    Push3CInput(FName(INPUT_Slide));
  }
}

// Sorts a falling hero by the ground below. With a threshold of 200 and a probe height of 30, a
// drop of 20 does nothing, a drop of 120 asks for a fall with the ledge flag set, and no ground
// within 200 asks for one with it cleared.
void AGloamPawn_Hero::UpdateLedgeTest() {
  UWorld* World = GetWorld();
  if (!World || !mHeroSettings || IsHeroInFallState(this) || (mHeroFlags & HEROFLAG_Hanging)) return;
  const UGloamHeroFallSettings* Fall = mHeroSettings->mFallSettings;
  const FLOAT Threshold = Fall ? Fall->mLedgeFallHeight : 0.f;
  const FVector Extent = mHeroSettings->mLedgeProbe ? mHeroSettings->mLedgeProbe->mExtent : FVector(1.f, 1.f, 1.f);
  const FVector Feet = GetFeetLocation();
  FCheckResult Hit;
  const UBOOL bHit =
      !World->ShapeExtentLineCheck(Hit, this, Feet - FVector(0.f, 0.f, Threshold), Feet, LEDGE_TraceFlags, Extent);
  // A miss is given a drop just past the threshold, so it is treated like ground that is too far
  // down.
  const FLOAT Drop = bHit ? Feet.Z - Hit.Location.Z : Threshold + 1.f;
  if (!bHit || Drop > Threshold) {
    // The flag and the recorded height change only when the input is accepted; a refused request
    // leaves both alone.
    if (Push3CInput(FName(INPUT_Fall))) {
      mHeroFlags &= ~HEROFLAG_LedgeFound;
      mHangFeetHeight = Feet.Z;
    }
    return;
  }
  const FLOAT ProbeHeight = mHeroSettings->mMoveSettings ? mHeroSettings->mMoveSettings->mProbeHeight : 0.f;
  if (Drop > ProbeHeight && !UsesAlternateFootsteps() && Push3CInput(FName(INPUT_Fall))) {
    mHeroFlags |= HEROFLAG_LedgeFound;
    mHangFeetHeight = Feet.Z;
  }
}

UBOOL AGloamPawn_Hero::HasGroundClearance() const {
  const UGloamHeroFallSettings* Fall =
      mHeroSettings && mHeroSettings->mFallSettings ? mHeroSettings->mFallSettings : GetDefault<UGloamHeroFallSettings>();
  const FVector Start = GetFeetLocation();
  const FVector End = Start - FVector(0.f, 0.f, Fall->mGroundProbeDistance);
  // The query's gather and hit stay on the frame stack: the probe runs on every fall request.
  FMemMark Mark(GMainThreadMemStack);
  FCollisionQueryIterator* Hits = FCollisionQuery::CreateIterator(
      FCollisionQuery::Line(Start, End, GCC_StaticWorld, 0, GROUNDCLEARANCE_QueryMode));
  FCollisionQueryHit Hit;
  // No iterator or no hit both mean clear ground below, so TRUE says there is nothing within the
  // probe distance.
  return !(Hits && Hits->Next(Hit));
}

void AGloamPawn_Hero::SetPhysicsEnabled(UBOOL _bEnable) {
  if (_bEnable) {
    FVector FloorLocation;
    FCheckResult FloorHit;
    // The snap comes first because its answer chooses the mode: walking when a floor was found,
    // falling otherwise.
    const UBOOL bFloor = SnapPawnToFloor(this, FALSE, &FloorLocation, &FloorHit);
    SetPhysics(bFloor ? PHYS_Walking : PHYS_Falling, nullptr, FVector(0.f, 0.f, 1.f));
    return;
  }
  if (!IsPlaced()) return;
  // The current mode must be saved before SetPhysics replaces it with PHYS_None. An unplaced hero
  // returns above and keeps the mode already pending.
  mPendingPhysics = (BYTE)Physics;
  SetPhysics(PHYS_None);
  if (mRotationControl) mRotationControl->PopRotationOverride(0.f);
  mHeroStateFlags &= ~HEROSTATEFLAG_PhysicsInitialised;
}

// == Teleports =======================================================================================

UBOOL AGloamPawn_Hero::TeleportHeroTo(const FVector& _Location, const FRotator& _Rotation, UBOOL _bRotate,
                                      UBOOL _bNoCheck) {
  UWorld* World = GetWorld();
  // A failed move returns before the event, the rotation and the camera reset, so the hero's state
  // is untouched.
  if (!World || !World->FarMoveActor(this, _Location, FALSE, _bNoCheck)) return FALSE;
  AGloamPlayerController* Player = FindGloamPlayerController();
  // The silent flag holds back only the event; rotation and camera are still handled. Without a
  // player controller the event is sent.
  if (!Player || !(Player->mControllerFlags & GLOAMPLAYER_SilentTeleport)) {
    FGloam3CEvent_Teleport Teleport(this);
    Post3CEvent(Teleport);
  }
  if (_bRotate) {
    SetRotation(_Rotation);
    // The controller is turned as well, since the view takes its direction from there.
    if (Player) Player->SetRotation(_Rotation);
  }
  ResetCamera();
  return TRUE;
}

UBOOL AGloamPawn_Hero::TeleportToPoint(const FVector& _Location, const FRotator& _Rotation, UBOOL _bRotate,
                                       UBOOL _bNoCheck, UBOOL _bEnablePhysics) {
  const UBOOL bMoved = TeleportHeroTo(_Location, _Rotation, _bRotate, _bNoCheck);
  // Applied whether or not the move succeeded; the return value reports the move alone.
  SetPhysicsEnabled(_bEnablePhysics);
  return bMoved;
}

void AGloamPawn_Hero::PerformTeleport(UGloamSeqAct_Teleport* _Action, UBOOL _bEnablePhysics) {
  if (_Action) {
    TArray<UObject*> Destinations;
    _Action->GetObjectVars(Destinations, TEXT("Destination"));
    for (UObject* Object : Destinations) {
      AActor* Destination = Cast<AActor>(Object);
      // A controller stands for its pawn. One without a pawn becomes null and is skipped, so the
      // first usable destination is taken.
      if (AController* Controller = Cast<AController>(Destination)) Destination = Controller->Pawn;
      if (!Destination) continue;
      TeleportHeroTo(Destination->Location, Destination->Rotation, (_Action->mTeleportFlags & TELEPORTFLAG_Rotate) != 0,
                     TRUE);
      break;
    }
    const FName Level = _Action->mLevelNames[(_Action->mTeleportFlags & TELEPORTFLAG_SecondLevel) ? 1 : 0];
    // An unnamed level leaves the stored name as it was.
    if (!Level.IsNone()) mStoredLevelName = Level;
  }
  // Outside the action check, so the physics request is honoured even with a null action.
  SetPhysicsEnabled(_bEnablePhysics);
}
