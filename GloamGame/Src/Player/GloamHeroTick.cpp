// The hero's per-frame update: animation variables, camera values, audio parameters, the noise
// the AI hears, and the small timed behaviours (material blend, speed multipliers, coat-tail wind).
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamAudioOutside.h"
#include "GloamCamera.h"
#include "GloamEngine.h"
#include "GloamFocusModeComponent.h"
#include "GloamControllerInput.h"
#include "GloamCritterBase.h"
#include "GloamAIManager.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamInputManager.h"
#include "GloamKynapseRoom.h"
#include "GloamMathHelpers.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamSoundManager.h"
#include "GloamSurfaceTypes.h"
#include "GloamUpgradeManager.h"
#include "Moves/Gloam3CVerticalNavigation.h"
#include "Pawn/GloamEnvironmentProbeComponent.h"
#include "UnAkAudioDevice.h"
#include "UnPlayerInput.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "UnVolume.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace {

constexpr FLOAT TinyTime = 1.1920929e-7f;
constexpr FLOAT StillSpeed = 0.0001f;
constexpr FLOAT RadiansToDegrees = 57.295776f;
constexpr DWORD FootstepNoiseTraceFlags = 0x2086;
constexpr FLOAT FootstepNoiseTraceLength = 100.f;
// Sound-bank ids of the hero's audio parameters and its outside/inside switch.
constexpr AkRtpcID RTPC_HeroSpeed = 0x751253E6;
constexpr AkSwitchGroupID SWITCH_OutsideInside = 0x7CCEC612;
constexpr AkSwitchStateID SWITCHSTATE_Outside = 0x07F3F795;
constexpr AkSwitchStateID SWITCHSTATE_Inside = 0x0BAF35CE;
constexpr FLOAT MaxWindStrength = 50.f;

UAkAudioDevice* GetHeroAudioDevice() { return GEngine ? GEngine->GetAudioDevice() : nullptr; }

}  // namespace

void AGloamPawn_Hero::TickSpecial(FLOAT DeltaSeconds) {
  UpdateMaterialBlend(DeltaSeconds);
  Super::TickSpecial(DeltaSeconds);
  if (IsPendingKillActor()) return;
  // The placement waits for the levels around the hero; retried each frame until it is done.
  if (!IsPlaced()) UpdateInitialPlacement();
  UpdateVRCamera();
  UpdateSpeedMultiplierTimes(DeltaSeconds);
  // No duty-area system answers yet: the hero is in none.
  mHeroFlags &= ~HEROFLAG_DutyArea;
  if (mStressComponent) UpdateCameraLevels();
  UpdateLocomotionVariables(DeltaSeconds);
  if (mFocusComponent && mFocusComponent->IsInFocusMode()) UpdatePresenceNotice(DeltaSeconds);
  UpdateAttachmentQueue();
  static const FName PeekOverEnter(TEXT("PeekOver_Enter"));
  if (m3CComponentManager && m3CComponentManager->CheckPeekOver(DeltaSeconds)) Push3CInput(PeekOverEnter);
  UpdateTraversalProbe();
  // Walking with the stick held, the traversal the sweep finds ahead is worked out once a frame for
  // the moves (without a stick direction there is nothing ahead to ask for).
  if (Physics == PHYS_Walking && mEnvironmentProbe && !GetTraversalStick().IsZero()) {
    NoteTraversalKind(mEnvironmentProbe->GetTraversalSweep());
  } else {
    mLastTraversalKind = GTK_None;
  }
  // The climbing searches are drawn for debugging while the hero is not climbing.
  if (FGloam3CVerticalNavigation* VN = GetHeroVerticalNavigation(this)) {
    const UGloam3CSettings_VN* VNSettings = VN->GetSettings();
    if (VNSettings && (VNSettings->VNFlags & 1) && !IsHeroInVNavState(this) && !IsHeroInVNLaunchState(this)) {
      FGloamTraversalTarget Reachable;
      VN->FindReachableEdge(Rotation.Vector(), VNSettings->EdgeReach, FALSE, Reachable, FVector(), TRUE);
      // With them, the guidance the probe gathered round him this frame.
      if (mEnvironmentProbe) mEnvironmentProbe->DrawDebug();
    }
  }
  UpdateSmoothedLocation(DeltaSeconds);
  UpdateViewValues();
  UpdateAudioZoneSwitch();
  UpdateCoatTailWind();
  UpdateSpeedParameter();
  UpdateRoomEachFrame();
  // The player's input runs the low-ceiling test each frame.
  if (FindGloamPlayerController()) UpdateCrouchCeiling();
  PostDebugVelocity();
}

void AGloamPawn_Hero::UpdateMaterialBlend(FLOAT _DeltaTime) {
  if (!(mHeroFlags & HEROFLAG_MaterialBlending)) return;
  // A zero duration ends the blend at once rather than stepping by infinity or NaN.
  const FLOAT Step = mMaterialBlendDuration > 0.f ? _DeltaTime / mMaterialBlendDuration : 2.f;
  mMaterialBlend += mMaterialBlendDirection == HEROBLEND_In ? Step : -Step;
  if (!(mMaterialBlend >= 0.f && mMaterialBlend <= 1.f)) mHeroFlags &= ~HEROFLAG_MaterialBlending;
  mMaterialBlend = Clamp(mMaterialBlend, 0.f, 1.f);
  if (!Mesh) return;
  static const FName BlendingValue(TEXT("Blending_Value"));
  for (INT Index = 0; Index < Mesh->GetNumElements(); ++Index) {
    if (auto* Instance = Cast<UMaterialInstanceConstant>(Mesh->GetMaterial(Index))) {
      Instance->SetScalarParameterValue(BlendingValue, mMaterialBlend);
    }
  }
}

void AGloamPawn_Hero::UpdateVRCamera() {
  static const FName Active(TEXT("VR_bActive"));
  static const FName CalibrateVR(TEXT("CalibrateVR"));
  const UBOOL bActive = (mHeroStateFlags & HEROSTATEFLAG_VRCameraActive) != 0;
  if (Mesh) Mesh->SetAnimVariableBool(Active, bActive);
  if (!bActive) return;
  const AGloamPlayerController* Player = FindGloamPlayerController();
  if (Player && Player->PlayerInput && Player->PlayerInput->IsPressed(CalibrateVR)) {
    mHeroStateFlags |= HEROSTATEFLAG_VRCalibrate;
  }
  // The head tracker is the head-tracking input of the player's input manager.
  const UGloamInputManager* Inputs = Player && Player->mInputManager ? Player->mInputManager : GetGloamInputManager();
  const UGloamHeadMatrixInput* Head =
      Inputs ? Cast<UGloamHeadMatrixInput>(Inputs->GetInput(CI_HeadTracking, 0)) : nullptr;
  const FVector HeadPosition = Head ? Head->mPosition : FVector();
  const FRotator HeadRotation = Head ? Head->mRotation : FRotator();
  FGloamHeroVRValues& VR = mVRValues;
  if (mHeroStateFlags & HEROSTATEFLAG_VRCalibrate) {
    const UBOOL bNothingRead = HeadPosition.IsZero() && HeadRotation.IsZero();
    if (!bNothingRead) {
      VR.CalibrationPosition = HeadPosition;
      VR.CalibrationRotation = HeadRotation;
      if (mHeroStateFlags & HEROSTATEFLAG_VRCalibrateResetsPitchRoll) {
        VR.CalibrationRotation.Pitch = 0;
        VR.CalibrationRotation.Roll = 0;
      }
      if (mRotationControl) mRotationControl->ResetToRotation(Rotation);
      mHeroStateFlags &= ~HEROSTATEFLAG_VRCalibrate;
    }
  }
  VR.HeadPosition = HeadPosition;
  // Relative to the calibration from last frame's reading: one frame behind by design.
  VR.RelativeRotation = VR.HeadRotation - VR.CalibrationRotation;
  VR.HeadRotation = HeadRotation;
}

void AGloamPawn_Hero::UpdateSpeedMultiplierTimes(FLOAT _DeltaTime) {
  for (INT Index = mSpeedMultiplierTimes.Num() - 1; Index >= 0; --Index) {
    mSpeedMultiplierTimes(Index) -= _DeltaTime;
    if (mSpeedMultiplierTimes(Index) <= 0.f) {
      mSpeedMultiplierTimes.Remove(Index);
      if (mSpeedMultipliers.IsValidIndex(Index)) mSpeedMultipliers.Remove(Index);
    }
  }
  mSpeedMultiplierTimes.Shrink();
  mSpeedMultipliers.Shrink();
}

FVector AGloamPawn_Hero::GetAnimationVelocity() const {
  // Under accelerating root motion the animation follows the move the 3C asks for, not the
  // velocity the physics made of it.
  if (Mesh && Mesh->RootMotionMode == RMM_Accel && m3CComponentManager) {
    return m3CComponentManager->mMoveVector * GetSpeedMultiplier();
  }
  return Velocity;
}

void AGloamPawn_Hero::UpdateLocomotionVariables(FLOAT _DeltaTime) {
  static const FName StressLevel(TEXT("Camera_fStressLevel"));
  static const FName ChaseLevel(TEXT("Camera_fChaseLevel"));
  static const FName SixthSense(TEXT("Camera_fIs6SenseCameraActivated"));
  static const FName IdleCamera(TEXT("Camera_fIsIdleCameraToggled"));
  static const FName RotationSpeed(TEXT("Locomotion_fRotationSpeed"));
  static const FName Idle(TEXT("Locomotion_bIdle"));
  static const FName Speed(TEXT("Locomotion_fSpeed"));
  static const FName MoveAngle(TEXT("Locomotion_fMoveAngle"));
  if (Mesh) {
    Mesh->SetAnimVariable(StressLevel, mStressLevel);
    Mesh->SetAnimVariable(ChaseLevel, mChaseLevel);
    Mesh->SetAnimVariable(SixthSense, mSixthSenseCamera);
    Mesh->SetAnimVariable(IdleCamera, mIdleCameraToggled);
    Mesh->SetAnimVariable(RotationSpeed, AngularVelocity.Z * RadiansToDegrees);
  }
  // The first-person body's own mesh takes the locomotion values too once it has one.
  const FVector AnimVelocity = GetAnimationVelocity();
  const UBOOL bIdle = Abs(AnimVelocity.X) < StillSpeed && Abs(AnimVelocity.Y) < StillSpeed &&
                      Abs(AnimVelocity.Z) < StillSpeed;
  if (Mesh) Mesh->SetAnimVariableBool(Idle, bIdle);
  if (Abs(AnimVelocity.X) < StillSpeed && Abs(AnimVelocity.Y) < StillSpeed) return;

  const FVector Motion = FVector(AnimVelocity.X, AnimVelocity.Y, 0.f).SafeNormal();
  const FVector Facing = FVector(Rotation.Vector().X, Rotation.Vector().Y, 0.f).SafeNormal();
  FLOAT Angle = std::acos(Clamp(Facing | Motion, -1.f, 1.f));
  if (((Facing ^ FVector(0.f, 0.f, 1.f)) | Motion) > 0.f) Angle = -Angle;
  if (Mesh) {
    Mesh->SetAnimVariable(Speed, AnimVelocity.Size());
    Mesh->SetAnimVariable(MoveAngle, Angle);
  }
  UpdateFootstepNoise(_DeltaTime);
}

void AGloamPawn_Hero::UpdateFootstepNoise(FLOAT _DeltaTime) {
  mNoiseTimer -= _DeltaTime;
  if (mNoiseTimer > TinyTime) return;
  mNoiseTimer = mNoiseInterval;
  UGloamRoomSystem* Rooms = GetRoomSystemFromPawn(this);
  UWorld* World = GetWorld();
  if (!Rooms || !World) return;

  // The footstep under the hero, chosen as its footsteps are.
  const FVector Point = Mesh ? (Mesh->GetBoneLocation(mFootstepBoneNames[0]) +
                                Mesh->GetBoneLocation(mFootstepBoneNames[1])) * 0.5f
                             : Location;
  const UBOOL bCrouched = IsCrouched(nullptr, 0, FALSE);
  const UBOOL bSlow = IsMovingSlowly();
  const INT Template = bCrouched ? (bSlow ? 5 : 4) : (bSlow ? 3 : UsesAlternateFootsteps() ? 2 : 1);
  FCheckResult Hit(1.f);
  const UBOOL bHit =
      !World->SingleLineCheck(Hit, this, Point - FVector(0.f, 0.f, FootstepNoiseTraceLength), Point,
                              FootstepNoiseTraceFlags);
  FSurfaceEffectRow Entry;
  if (bHit && Hit.PhysMaterial) GetSurfaceTypeEntry(Hit.PhysMaterial, mFootstepEffects[Template - 1], Entry);
  // Without a usable surface the default footstep sound plays, and it carries no noise.
  const UGloamSoundProperties* Noise = Entry.SoundProperties;
  const FLOAT Loudness = Noise && (Noise->mFlags & 1) ? Noise->mRadius : 0.f;
  if (Loudness <= 0.f) return;
  const BYTE Kind = Noise ? (BYTE)Noise->mExtraValue : 0;

  // The noise upgrades scale it: their owned values, 1 while none is owned.
  const FLOAT Steps = GetUpgradeValue(HEROUPGRADES_First, &UGloamUpgrades::mFootstepNoiseUpgrades);
  const FLOAT Focus = mFocusComponent && mFocusComponent->IsInFocusMode()
                          ? GetUpgradeValue(HEROUPGRADES_Second, &UGloamUpgrades::mFocusNoiseUpgrades)
                          : 1.f;
  mRTPCScale = Steps * Focus;
  FLOAT Reach = Steps * Focus * Loudness;

  const AGloamKynapseRoom* Room = Rooms->GetRoom(GetCurrentRoomId());
  if (!Room) return;
  Reach *= Rooms->GetNoiseFactor(*Room, Reach);
  TArray<FGloamGatheredActor> Hearers;
  // In a room volume his steps reach the rooms it names instead of his own.
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  const AGloamKynapseRoomVolume* Volume = Game && Game->AIManager ? Game->AIManager->HeroRoomVolume : nullptr;
  // Guards and critters hear the same steps.
  auto Gather = [&](INT _RoomId) {
    Rooms->GatherRoomActorsOfClass(_RoomId, AGloamPawn_NPC::StaticClass(), Location, Reach, Hearers);
    Rooms->GatherRoomActorsOfClass(_RoomId, AGloamCritterBase::StaticClass(), Location, Reach, Hearers);
  };
  if (IsLiveActor(Volume)) {
    for (const AGloamKynapseRoom* Named : Volume->Rooms) {
      if (IsLiveActor(Named)) Gather((INT)Named->mRoomId);
    }
  } else {
    Gather(GetCurrentRoomId());
  }
  // The noise's second byte says who made it.
  const INT Maker = Noise ? (Noise->mExtraValue >> 8) & 0xFF : 0;
  for (const FGloamGatheredActor& Hearer : Hearers) {
    if (auto* NPC = Cast<AGloamPawn_NPC>(Hearer.Actor)) {
      if (NPC->IsAliveAndWell()) NPC->OnNoiseHeard(Kind, Hearer.Distance * 0.01f, Hearer.Distance, this);
    } else if (auto* Critter = Cast<AGloamCritterBase>(Hearer.Actor)) {
      if (Critter->IsAlive()) Critter->ReceiveStimulus(Kind, Hearer.Distance * 0.01f, Maker, this);
    }
  }
}

void AGloamPawn_Hero::UpdatePresenceNotice(FLOAT _DeltaTime) {
  mPresenceTimer -= _DeltaTime;
  if (mPresenceTimer > TinyTime) return;
  mPresenceTimer = mPresenceInterval;
  UGloamRoomSystem* Rooms = GetRoomSystemFromPawn(this);
  if (!Rooms) return;
  TArray<FGloamGatheredActor> Monsters;
  Rooms->GatherRoomActorsOfClass(GetCurrentRoomId(), AGloamPawn_Freak::StaticClass(), Location, mPresenceRadius,
                                 Monsters);
  for (const FGloamGatheredActor& Monster : Monsters) {
    auto* Freak = Cast<AGloamPawn_Freak>(Monster.Actor);
    if (Freak && Freak->IsAliveAndWell()) Freak->ReceiveProximityStimulus(Monster.Distance * 0.01f, Monster.Value, this);
  }
}

void AGloamPawn_Hero::UpdateTraversalProbe() {
  FGloamTraversalQuery* Query = m3CComponentManager ? m3CComponentManager->mTraversalQuery : nullptr;
  const UGloamHeroFallSettings* Falls = mHeroSettings ? mHeroSettings->mFallSettings : nullptr;
  if (!Query || !Falls || !(Falls->mFallFlags & UGloamHeroFallSettings::FALLFLAG_TraversalProbe)) return;
  if (IsHeroInVNavState(this)) return;
  const FLOAT Distance = GetTraversalProbeDistance();
  if (!Query->AcceptDistance(Distance)) Query->Restart(Rotation.Vector(), Distance);
  Query->SetExtent(GetTraversalProbeExtent());
}

void AGloamPawn_Hero::UpdateSmoothedLocation(FLOAT _DeltaTime) {
  const FLOAT Follow = _DeltaTime / (_DeltaTime + 1.f / 6.f);
  mSmoothedLocation += (Location - mSmoothedLocation) * Follow;
  FVector Forward, Right, Up;
  FRotationMatrix(Rotation).GetAxes(Forward, Right, Up);
  const FVector Lag = Location - mSmoothedLocation;
  mLocalLag = FVector(Lag | Forward, Lag | Right, Lag | Up);
}

void AGloamPawn_Hero::UpdateViewValues() {
  AGloamPlayerController* Player = FindGloamPlayerController();
  const AGloamCamera* Camera = Player ? Cast<AGloamCamera>(Player->PlayerCamera) : nullptr;
  if (!Camera) return;
  const FVector Direction = Camera->GetCameraForward();
  mViewPitchDegrees = std::asin(Clamp(Direction.Z, -1.f, 1.f)) * RadiansToDegrees;
  mViewPitchRatio = Clamp(mViewPitchDegrees * 0.011111111f, -1.f, 1.f);
  const FRotator Offset = (Direction.Rotation() - Player->Rotation).GetNormalized();
  mViewYawOffset = (FLOAT)Offset.Yaw * 0.005493164f;
}

void AGloamPawn_Hero::UpdateAudioZoneSwitch() {
  AActor* Zone = PhysicsVolume ? PhysicsVolume->ZoneActor : nullptr;
  if (Zone == mLastAudioZone) return;
  if (UAkAudioDevice* Audio = GetHeroAudioDevice()) {
    const UBOOL bOutside = !Zone || Zone->IsA(AGloamAudioOutside::StaticClass());
    Audio->SetSwitch(this, SWITCH_OutsideInside, bOutside ? SWITCHSTATE_Outside : SWITCHSTATE_Inside, NAME_None);
  }
  mLastAudioZone = Zone;
}

void AGloamPawn_Hero::UpdateCoatTailWind() {
  if (!Mesh) return;
  const FVector Wind = Mesh->WindVelocity;
  if (Abs(Wind.X) < 0.0001f && Abs(Wind.Y) < 0.0001f && Abs(Wind.Z) < 0.0001f) return;
  const AWorldInfo* Info = GetWorldInfo();
  const FLOAT Noise = PerlinNoise1D(Info ? Info->TimeSeconds : 0.f);
  const FVector Force = Wind.SafeNormal() * (((Noise + 1.f) * 0.25f + 0.75f) * Min(Wind.Size(), MaxWindStrength));
  static const FName LeftTail(TEXT("Bone-L-Tail03"));
  static const FName RightTail(TEXT("Bone-R-Tail03"));
  Mesh->AddForceToBone(LeftTail, Force);
  Mesh->AddForceToBone(RightTail, Force);
}

void AGloamPawn_Hero::UpdateSpeedParameter() {
  FLOAT Ratio = GetSpeedRatio();
  // Climbing a vertical-navigation traversal, the speed is the traversal's move.
  const FGloamTraversalQuery* Query = m3CComponentManager ? m3CComponentManager->mTraversalQuery : nullptr;
  if (Query && IsHeroInVNavState(this)) {
    const FLOAT Full = GetMaxSpeedModifier() * GroundSpeed;
    Ratio = Full > 0.f ? Clamp(Query->GetMoveVector().Size() / Full, 0.f, 1.f) : 0.f;
  }
  if (UAkAudioDevice* Audio = GetHeroAudioDevice()) Audio->SetGlobalRTPCValue(RTPC_HeroSpeed, Ratio * mRTPCScale, 0);
  mRTPCScale = 1.f;
}

void AGloamPawn_Hero::UpdateRoomEachFrame() {
  // The room is looked up each frame; only a real change reaches OnRoomChanged, so the room-change
  // message goes out once per change rather than every frame.
  const UGloamRoomSystem* Rooms = GetRoomSystemFromPawn(this);
  if (Rooms && Rooms->mOverrideObject) return;
  UpdateRoom();
}

void AGloamPawn_Hero::PostDebugVelocity() {
  if (!(mHeroFlags & HEROFLAG_DebugVelocity)) {
    mDebugVelocityLine.Empty();
    return;
  }
  mDebugVelocityLine = FString::Printf(TEXT("Dresk Velocity: %3.2f cm/s"), Velocity.Size());
}
