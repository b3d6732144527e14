/*
 * Runs a wall camera as a small state machine fed by its senses. SenseTargets and OnHeardStimulus
 * raise two triggers, and the state updates read those triggers to request idle sweeping,
 * suspicious looking or a full alert. The states steer through mDesiredRotation: idle turns
 * towards it with its own acceleration, while the other two clamp it around mBaseRotation and
 * interpolate. PostBeginPlay must have stored that base before any target is chosen. Alarms go out
 * as one copied stimulus per nearby NPC, and sounds that must be stopped later are tracked by
 * their playing ids.
 */
#include "GloamSecurityCamera.h"

#include "AkSoundEngine.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAISchmittTrigger.h"
#include "GloamAudioDevice.h"
#include "GloamFSM.h"
#include "GloamHelpers.h"
#include "GloamMathHelpers.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamRestrictedClassObjectList.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSeqEvt_NPCEvents.h"
#include "Sensors/GloamAISensor.h"
#include "UnClassBuilder.h"
#include "UnMath.h"
#include "UnObjPackage.h"
#include "UnParticleSystemComponent.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnSkeletalMeshComponent.h"

IMPLEMENT_CLASS(UGloamAISecurityCameraDefinition) {
  CONFIG(Engine);
  PROPERTY(AudioSettings, CPF_Edit);
}

IMPLEMENT_CLASS(AGloamSecurityCamera) {
  CONFIG(Engine);
  PROPERTY(mDesiredRotation);
  PROPERTY_BOOL(bHeroVisible);
  PROPERTY_BOOL(bNextSweepPositive);
  PROPERTY_BOOL(bConeTimerRunning);
  PROPERTY_BOOL(bNoisePending);
  PROPERTY_BOOL(bHasLastKnownPosition);
  PROPERTY_BOOL(bBodyAlarm);
  PROPERTY_BOOL(bMoving);
  PROPERTY(mPitchRange, CPF_Edit);
  PROPERTY(mYawRange, CPF_Edit);
  PROPERTY(mSweepAngle, CPF_Edit);
  PROPERTY(mMaxTurnSpeed, CPF_Edit);
  PROPERTY(mSweepPause, CPF_Edit);
  PROPERTY(mTurnAcceleration, CPF_Edit);
  PROPERTY(mBaseRotation);
  PROPERTY(mSweepWaitTimer);
  PROPERTY(mYawTurnSpeed);
  PROPERTY(mPitchTurnSpeed);
  PROPERTY(mLookInterpSpeed, CPF_Edit);
  PROPERTY(mLookPauseMin, CPF_Edit);
  PROPERTY(mLookPauseMax, CPF_Edit);
  PROPERTY(mWideLookCone, CPF_Edit);
  PROPERTY(mNarrowLookCone, CPF_Edit);
  PROPERTY(mConeNarrowDelay, CPF_Edit);
  PROPERTY(mConeTimer);
  PROPERTY(mLookCone);
  PROPERTY(mLookTimer);
  PROPERTY(mLookAtLocation);
  PROPERTY(mLastKnownHeroLocation);
  PROPERTY(mSeenBodies);
  PROPERTY(mPreviousRotation);
  PROPERTY(mAlarmInterval, CPF_Edit);
  PROPERTY(mAlarmRadius, CPF_Edit);
  PROPERTY(mAlarmTimer);
  PROPERTY(mAudioSettings);
  NATIVE(MoveToDesiredRotationInterpolating);
}

const TCHAR* const AGloamSecurityCamera::ViewSocketName = TEXT("Fx01");

namespace {

// Rotator axes count 65536 units to a full turn, so one degree is 65536 / 360 units.
constexpr FLOAT DegreesToUnits = 182.04445f;
// The noise of an NPC's doing, which a camera may have caused itself.
constexpr BYTE STIMULUS_NPCDoing = 7;

// Truncates towards zero: 45 degrees gives 8192 units, 1 degree gives 182.
INT DegreesToRotUnits(FLOAT _Degrees) { return appTrunc(_Degrees * DegreesToUnits); }

// _Value moved by _Step towards _Limit, not past it.
FLOAT Accelerate(FLOAT _Value, FLOAT _Step, FLOAT _Limit) {
  // _Step must not be negative, as the direction comes from comparing _Value with _Limit. From 4
  // towards -6 with a step of 3 the result is 1; from 5 towards 6 with a step of 2 it stops at 6.
  return _Limit >= _Value ? Min(_Value + _Step, _Limit) : Max(_Value - _Step, _Limit);
}

// _Vector turned by _Degrees about the unit _Axis (a positive angle turns X towards Y about Z).
FVector RotateDegrees(const FVector& _Vector, FLOAT _Degrees, const FVector& _Axis) {
  const FLOAT Radians = _Degrees * (PI / 180.f);
  const FLOAT C = appCos(Radians), S = appSin(Radians);
  // Rodrigues' rotation formula. The last term keeps the part of the vector that lies along the
  // axis, and it only holds for an axis of length one. X turned by 90 degrees about Z leaves just
  // Z ^ X, which is Y.
  return _Vector * C + (_Axis ^ _Vector) * S + _Axis * ((_Axis | _Vector) * (1.f - C));
}

FLOAT AngleBetween(const FVector& _A, const FVector& _B) {
  const FVector A = _A.SafeNormal(), B = _B.SafeNormal();
  // The result is in radians. Rounding can push the dot product of two unit vectors slightly past
  // 1, where the arc cosine is undefined, hence the clamp.
  return appAcos(Clamp(A | B, -1.f, 1.f));
}

// Its looks around are its own: they draw from the ambient stream, so that the seeded scenes of
// the AI keep theirs.
FLOAT AmbientRange(FLOAT _Min, FLOAT _Max) { return _Min + (_Max - _Min) * AmbientFrand(); }

FLOAT RandomSigned() { return AmbientRange(-1.f, 1.f); }

// The engine's clamp of a rotation around a base: each axis within its limits either way.
void ClampRotation(FRotator& _Rotation, const FRotator& _Base, const FRotator& _Upper, const FRotator& _Lower) {
  auto ClampAxis = [](INT _Value, INT _BaseValue, INT _Up, INT _Down) {
    // Works on the signed shortest difference, so the wrap at 65536 does no harm: base 65000,
    // value 500 and a limit of 910 give a delta of 1036, cut to 910, and a result of 65910. The
    // result is therefore not normalized. A limit of 0 pins the axis to the base.
    return _BaseValue + Clamp(FRotator::NormalizedAxisDelta(_Value, _BaseValue), -_Down, _Up);
  };
  _Rotation.Pitch = ClampAxis(_Rotation.Pitch, _Base.Pitch, _Upper.Pitch, _Lower.Pitch);
  _Rotation.Yaw = ClampAxis(_Rotation.Yaw, _Base.Yaw, _Upper.Yaw, _Lower.Yaw);
  _Rotation.Roll = ClampAxis(_Rotation.Roll, _Base.Roll, _Upper.Roll, _Lower.Roll);
}

}  // namespace

// == Engine hooks ==================================================================================

void AGloamSecurityCamera::PostBeginPlay() {
  Super::PostBeginPlay();
  // Only a set filled later makes it react to hits.
  if (mHitReaction) mHitReaction->ClearReactingHitTypes();
  // This levelled, normalized start is the centre of the idle sweep and of the look limits.
  // Storing it as the previous rotation too keeps UpdateMotorSound from taking the change made
  // here for a movement.
  FRotator Start = Rotation;
  Start.Roll = 0;
  Start.Pitch = FRotator::NormalizeAxis(Start.Pitch);
  Start.Yaw = FRotator::NormalizeAxis(Start.Yaw);
  SetRotation(Start);
  mBaseRotation = Start;
  mPreviousRotation = Start;
}

void AGloamSecurityCamera::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  // mAlarmStimulus is not among the registered properties, so the garbage collector has to be told
  // of it here or it could free the object between two alarms.
  if (mAlarmStimulus) _Objects.AddItem(mAlarmStimulus);
}

void AGloamSecurityCamera::NotifyActorInitialized() {
  Super::NotifyActorInitialized();
  // Its suspicion and alarm fade once nothing feeds them, from no higher than their switching level.
  for (UGloamAISchmittTrigger* Trigger : {mNervousTrigger, mFearTrigger}) {
    if (!Trigger) continue;
    Trigger->mbAutoChange = 1;
    Trigger->mbClamp = 1;
  }
}

void AGloamSecurityCamera::ApplyDefinition() {
  Super::ApplyDefinition();
  // A definition of another class leaves mAudioSettings as it was. It may be null, which is why
  // the sound code checks it before use.
  if (const auto* Definition = Cast<UGloamAISecurityCameraDefinition>(mDefinition)) mAudioSettings = Definition->AudioSettings;
}

FMatrix AGloamSecurityCamera::GetViewMatrix() const {
  // The actor's own placement is the view when there is no mesh to ask for the socket.
  FVector ViewLocation = Location;
  FRotator ViewRotation = Rotation;
  if (mMesh) mMesh->GetSocketWorldLocationAndRotation(FName(ViewSocketName), ViewLocation, &ViewRotation);
  return FRotationTranslationMatrix(ViewRotation, ViewLocation);
}

// == Senses ========================================================================================

void AGloamSecurityCamera::SenseTargets(FLOAT _DeltaSeconds) {
  if (!IsActive()) return;
  // Cleared on each active pass and set again only if the hero is sensed below, so the state
  // updates read the result of the latest pass. An inactive camera returns earlier and keeps the
  // old value.
  bHeroVisible = 0;
  UGloamAISensor* Shape = mPerception ? mPerception->mSensor : nullptr;
  if (!Shape) return;
  const FMatrix View = GetViewMatrix();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (IsLiveActor(Hero) && !IsHeroInGhostState(Hero) && Shape->SensePosition(mPerception, nullptr, View, Hero->Location, Hero)) {
    bHeroVisible = 1;
    // Adds the time in view, so half a second of sight adds 0.5 to both triggers. A body or a
    // noise adds a far larger amount at once.
    mNervousTrigger->AddValue(_DeltaSeconds);
    mFearTrigger->AddValue(_DeltaSeconds);
  }
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!Manager) return;
  for (INT i = 0; i < Manager->mNPCs.Num(); ++i) {
    auto* NPC = Cast<AGloamPawn_NPC>(Manager->mNPCs(i));
    // Squared distances spare a square root, and the cheap tests come before the sensor query.
    if (!IsLiveActor(NPC) || (NPC->Location - Location).SizeSquared() >= BodySearchDistanceSquared) continue;
    // Each body raises the alarm once: after it joins mSeenBodies it is skipped on later passes,
    // even after the alert has ended.
    if (!NPC->IsDead() || mSeenBodies.ContainsItem(NPC)) continue;
    const USkeletalMeshComponent* Body = NPC->Mesh;
    const FVector Pelvis = Body ? Body->GetBoneLocation(FName(TEXT("Bone-Pelvis"))) : NPC->Location;
    if (!Shape->SensePosition(mPerception, nullptr, View, Pelvis, NPC)) continue;
    SendAlarmStimulus(MakeAlarmStimulus(BodyAlarmKind, NPC));
    bBodyAlarm = 1;
    mSeenBodies.AddItem(NPC);
    mNervousTrigger->AddValue(100.f);
    mFearTrigger->AddValue(100.f);
  }
}

// Fills the one stimulus object that all alarms share, so a result is valid only until the next
// call. SendAlarmStimulus hands out copies, which lets the object be reused. _About must not be
// null; an actor that is no pawn gets stimulus id 0.
UGloamAIEventStimulus* AGloamSecurityCamera::MakeAlarmStimulus(BYTE _Kind, AActor* _About) {
  if (!mAlarmStimulus) mAlarmStimulus = ConstructObject<UGloamAIEventStimulus>(UObject::GetTransientPackage());
  UGloamAIEventStimulus* Stimulus = mAlarmStimulus;
  const auto* Pawn = Cast<AGloamPawn>(_About);
  Stimulus->InitEvent(this, _Kind, _About->Location, Pawn ? Pawn->mStimulusVector : FVector(), Pawn ? Pawn->GetStimulusId() : 0);
  Stimulus->mSource = this;
  Stimulus->mInstigator = this;
  Stimulus->mRadius = AlarmStimulusRadius;
  return Stimulus;
}

void AGloamSecurityCamera::OnHeardStimulus(UGloamAIEventStimulus* _Event) {
  if (!_Event) return;
  const INT State = GetCritterState();
  // Relies on the order of the state values: everything from suspicious upwards counts as aware
  // and selects the other rule argument.
  const UBOOL bAware = State >= CAMERASTATE_Suspicious;
  if (_Event->mType == STIMULUS_NPCDoing) {
    // Its own alarm coming back from the guards it alerted is no news.
    const auto* NPC = Cast<AGloamPawn_NPC>(_Event->mInstigator);
    const UGloamAIDisturbance* Alert = NPC ? NPC->GetAlertDisturbanceObject() : nullptr;
    if (Alert && Alert->Source == this) return;
    // A camera that is already suspicious ignores NPC noises of severity 1; in other states they
    // still reach the reaction rules.
    if (_Event->mSeverity == 1 && State == CAMERASTATE_Suspicious) return;
  }
  if (mReactionRules) mReactionRules->ReactToEvent(bAware ? 2 : 1, this, _Event);
  if (_Event->mSeverity != 2 && _Event->mSeverity != 3) return;
  UGloamAISensor* Shape = mPerception ? mPerception->mSensor : nullptr;
  // Only a noise inside the sensor's shape, seen from the current view, raises the triggers. One
  // outside it has had its effect through the reaction rules alone.
  if (!Shape || !Shape->SensePosition(mPerception, nullptr, GetViewMatrix(), _Event->mLocation, nullptr)) return;
  mNervousTrigger->AddValue(1000.f);
  mFearTrigger->AddValue(1000.f);
  mLookAtLocation = _Event->mLocation;
  // Stays set until UpdateSuspicious takes it up and turns the camera to mLookAtLocation.
  bNoisePending = 1;
}

void AGloamSecurityCamera::SendAlarmStimulus(UGloamAIEventStimulus* _Stimulus) {
  UGloamAIManager* Manager = GetRunningAIManager();
  if (!_Stimulus || !Manager) return;
  TArray<FGloamRoomListener> Around;
  Manager->GatherRoomActorsOfClass(AGloamPawn_NPC::StaticClass(), Around, Location, mAlarmRadius, mRoomId);
  for (const FGloamRoomListener& Entry : Around) {
    auto* NPC = Cast<AGloamPawn_NPC>(Entry.mListener);
    if (!IsLiveActor(NPC)) continue;
    // Each NPC gets a duplicate with itself as outer and receiver, so that no listener shares an
    // object with another or with the camera's reused stimulus.
    auto* Copy = Cast<UGloamAIEventStimulus>(UObject::StaticDuplicateObject(_Stimulus, NPC));
    if (!Copy) continue;
    Copy->mReceiver = NPC;
    NPC->SendStimulusEvent(Copy);
  }
}

// == Motion ========================================================================================

UBOOL AGloamSecurityCamera::MoveToDesiredRotationInterpolating(FLOAT _DeltaTime, FLOAT _Speed) {
  SetRotation(RInterpTo(Rotation, mDesiredRotation, _DeltaTime, _Speed));
  // Arrival is judged by yaw alone, within 3 degrees or about 546 units; the pitch may still be
  // moving when this returns true.
  return (FLOAT)Abs(Rotation.Yaw - mDesiredRotation.Yaw) < 3.f * DegreesToUnits;
}

void AGloamSecurityCamera::SetLookTarget(const FRotator& _Rotation) {
  mDesiredRotation = _Rotation;
  // The ranges are full widths: a yaw range of 90 allows 45 degrees, or 8192 units, to either side
  // of the base. The zero roll limit holds roll at the base.
  const FRotator Limits(DegreesToRotUnits(mPitchRange * 0.5f), DegreesToRotUnits(mYawRange * 0.5f), 0);
  ClampRotation(mDesiredRotation, mBaseRotation, Limits, Limits);
}

void AGloamSecurityCamera::LookTowards(const FVector& _Location) { SetLookTarget((_Location - Location).Rotation()); }

// The axis is not normalized; LookAround does that. A caller's _Draw must return something other
// than zero sooner or later, or the loop does not end.
FVector AGloamSecurityCamera::DrawLookAroundAxis(FLOAT (*_Draw)()) {
  if (!_Draw) _Draw = &RandomSigned;
  FVector Axis;
  // A zero axis turns nothing and has no direction: such a draw is no draw.
  do {
    Axis.X = _Draw();
    Axis.Y = _Draw();
    Axis.Z = _Draw();
  } while (Axis.IsZero());
  return Axis;
}

void AGloamSecurityCamera::LookAround(const FVector& _Around) {
  // Taken before the loop, because every SetLookTarget call overwrites mDesiredRotation.
  const FVector Before = mDesiredRotation.Vector();
  const FVector ToTarget = _Around - Location;
  for (INT Try = 0; Try < LookAroundTries; ++Try) {
    // Half the cone is the largest turn away from the target: a cone of 60 allows up to 30
    // degrees. The turn is smaller when the random axis is not at right angles to the target
    // direction.
    const FLOAT Angle = AmbientRange(0.f, mLookCone * 0.5f);
    const FVector Axis = DrawLookAroundAxis().SafeNormal();
    SetLookTarget(RotateDegrees(ToTarget, Angle, Axis).Rotation());
    // Compares the target after clamping, since the limits can bring different draws back to the
    // same place. A change above 0.3 radians, about 17 degrees, is accepted; if no try manages
    // that, the last one stands.
    if (AngleBetween(mDesiredRotation.Vector(), Before) > 0.3f) break;
  }
}

void AGloamSecurityCamera::NarrowConeWhenDue() {
  // The callers count mConeTimer down only while bConeTimerRunning is set, and the cone stays
  // narrow until ResetLookCone widens it.
  if (mConeTimer <= 0.f) mLookCone = mNarrowLookCone;
}

void AGloamSecurityCamera::ResetLookCone() {
  // The countdown restarts only when a state update finds the camera on its target with no hero in
  // view.
  bConeTimerRunning = 0;
  mConeTimer = mConeNarrowDelay;
  mLookCone = mWideLookCone;
}

// == Sounds ========================================================================================

void AGloamSecurityCamera::PlayCameraSound(UAkEvent* _Sound, DWORD* _OutPlayingID) {
  if (!_Sound) return;
  const AkPlayingID ID = UGloamAudioDevice::PostSoundEvent(this, _Sound, NAME_None);
  // Written only when a sound was posted; a null sound leaves the caller's id unchanged.
  if (_OutPlayingID) *_OutPlayingID = ID;
}

void AGloamSecurityCamera::StopCameraSound(DWORD& _PlayingID) {
  if (_PlayingID != AK_INVALID_PLAYING_ID) AK::SoundEngine::StopPlayingID(_PlayingID);
  // Forgetting the id makes a second stop harmless.
  _PlayingID = AK_INVALID_PLAYING_ID;
}

void AGloamSecurityCamera::UpdateMotorSound() {
  // Clamped copies are compared so that rotations a whole turn apart count as equal.
  const UBOOL bChanged = Rotation.Clamp() != mPreviousRotation.Clamp();
  mPreviousRotation = Rotation;
  if (bChanged && !bMoving) {
    bMoving = 1;
    if (mAudioSettings) {
      PlayCameraSound(mAudioSettings->MotorStartSound);
      // The loop's id is kept because the loop must be stopped by hand once the rotation settles;
      // the start and stop sounds need none.
      PlayCameraSound(mAudioSettings->MotorLoopSound, &mMotorLoopPlayingID);
    }
  } else if (!bChanged && bMoving) {
    bMoving = 0;
    if (mAudioSettings) PlayCameraSound(mAudioSettings->MotorStopSound);
    StopCameraSound(mMotorLoopPlayingID);
  }
}

// == The state machine =============================================================================

void AGloamSecurityCamera::NotifyStateEvent() {
  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_SecurityCameraStateChanged::StaticClass(), Events);
  for (USequenceEvent* Event : Events) Event->CheckActivate(this, this);
}

UBOOL AGloamSecurityCamera::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  // Comes before the hero check, so the motor sound still follows the rotation when there is no
  // hero and the states stand still.
  UpdateMotorSound();
  if (!GetHeroPawn()) return FALSE;
  switch (_Kind) {
    case GloamFSMCall_Enter: return EnterCameraState(_State);
    case GloamFSMCall_Update: return UpdateCameraState(_State, _DeltaTime);
    case GloamFSMCall_Exit: return ExitCameraState(_State);
    default: return FALSE;
  }
}

UBOOL AGloamSecurityCamera::EnterCameraState(INT _State) {
  switch (_State) {
    case CAMERASTATE_Idle: {
      NotifyStateEvent();
      bNextSweepPositive = 1;
      // With the target at the current rotation and no wait left, the first UpdateIdle finds
      // nothing to turn, picks the first end of the sweep and then waits mSweepPause before
      // moving.
      mDesiredRotation = Rotation;
      mSweepWaitTimer = 0.f;
      // The first end is base yaw - half the sweep, except for a half sweep of exactly 90 degrees,
      // whose quarter turn to the left lies on the half sweep.
      const FVector Facing = Rotation.Vector();
      const FVector QuarterLeft = RotateDegrees(Facing, -90.f, FVector(0.f, 0.f, 1.f));
      const FVector HalfSweep = RotateDegrees(Facing, -mSweepAngle * 0.5f, FVector(0.f, 0.f, 1.f));
      // An mSweepAngle of 180 makes both vectors equal, keeps the flag set and so starts at base
      // yaw + 90 degrees.
      if (QuarterLeft != HalfSweep) bNextSweepPositive = 0;
      return TRUE;
    }
    case CAMERASTATE_Suspicious:
      NotifyStateEvent();
      mLookTimer = 0.f;
      ResetLookCone();
      return TRUE;
    case CAMERASTATE_Alerted:
      ++mAlarmCount;
      NotifyStateEvent();
      // Drops the place remembered from an earlier alert, so that this one does not search there.
      bHasLastKnownPosition = 0;
      mAlarmTimer = mAlarmInterval;
      // Zero lets the first update that sees the hero send an alarm at once, while mAlarmTimer
      // holds back looking around for a full interval.
      mHeroAlarmTimer = 0.f;
      mLookTimer = 0.f;
      // A visible hero takes precedence over the body, as the next update will aim at him.
      if (bBodyAlarm && !bHeroVisible && mSeenBodies.Num() > 0 && mSeenBodies.Last()) LookTowards(mSeenBodies.Last()->Location);
      if (mAudioSettings) PlayCameraSound(mAudioSettings->AlarmSound, &mAlarmPlayingID);
      ResetLookCone();
      return TRUE;
    case CAMERASTATE_Off:
      NotifyStateEvent();
      if (mDeathEffect) mDeathEffect->DeactivateSystem();
      return TRUE;
    default:
      return FALSE;
  }
}

UBOOL AGloamSecurityCamera::UpdateCameraState(INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case CAMERASTATE_Idle: UpdateIdle(_DeltaTime); return TRUE;
    case CAMERASTATE_Suspicious: UpdateSuspicious(_DeltaTime); return TRUE;
    case CAMERASTATE_Alerted: UpdateAlerted(_DeltaTime); return TRUE;
    case CAMERASTATE_Off:
    case CAMERASTATE_ForcedDead: return TRUE;
    default: return FALSE;
  }
}

UBOOL AGloamSecurityCamera::ExitCameraState(INT _State) {
  switch (_State) {
    case CAMERASTATE_Alerted:
      // mSeenBodies is kept, so only a newly found body can set this flag again.
      bBodyAlarm = 0;
      StopCameraSound(mAlarmPlayingID);
      return TRUE;
    case CAMERASTATE_Off: return TRUE;
    default: return FALSE;
  }
}

void AGloamSecurityCamera::UpdateIdle(FLOAT _DeltaTime) {
  if (mNervousTrigger->mbOn) RequestState(CAMERASTATE_Suspicious);
  if (mFearTrigger->mbOn) RequestState(CAMERASTATE_Alerted);
  mSweepWaitTimer -= _DeltaTime;
  if (mSweepWaitTimer > 0.f) return;
  FVector Facing = Rotation.Vector();
  const FVector Desired = mDesiredRotation.Vector();
  UBOOL bTurned = FALSE;
  // Compares the heights of two unit vectors, not angles; near level, 0.1 is a little under 6
  // degrees.
  if (Abs(Facing.Z - Desired.Z) > 0.1f) {
    mPitchTurnSpeed = Accelerate(mPitchTurnSpeed, mTurnAcceleration, Facing.Z > Desired.Z ? mMaxTurnSpeed : -mMaxTurnSpeed);
    // About the facing's horizontal side axis, so that a positive speed lowers it.
    const FVector Side = (FVector(0.f, 0.f, 1.f) ^ Facing).SafeNormal();
    Facing = RotateDegrees(Facing, mPitchTurnSpeed * DegreesPerSpeedUnit * _DeltaTime, Side);
    bTurned = TRUE;
  }
  // Height is dropped so that a difference in pitch does not count as yaw. An end of the sweep
  // counts as reached within 0.1 radians, about 5.7 degrees.
  if (AngleBetween(FVector(Facing.X, Facing.Y, 0.f), FVector(Desired.X, Desired.Y, 0.f)) > 0.1f) {
    // The flag was already flipped when the present target was chosen, so it describes the sweep
    // after this one. If the next goes positive, the current one must turn negative.
    mYawTurnSpeed = Accelerate(mYawTurnSpeed, mTurnAcceleration, bNextSweepPositive ? -mMaxTurnSpeed : mMaxTurnSpeed);
    Facing = RotateDegrees(Facing, mYawTurnSpeed * DegreesPerSpeedUnit * _DeltaTime, FVector(0.f, 0.f, 1.f));
    bTurned = TRUE;
  }
  if (!bTurned) {
    mSweepWaitTimer = mSweepPause;
    // Measured from the base rather than the current facing, so stopping a little short of an end
    // does not add up to a drift. This target does not pass through the limits of SetLookTarget.
    mDesiredRotation = mBaseRotation;
    const INT HalfSweep = DegreesToRotUnits(mSweepAngle * 0.5f);
    mDesiredRotation.Yaw += bNextSweepPositive ? HalfSweep : -HalfSweep;
    // Each sweep accelerates from rest.
    mYawTurnSpeed = 0.f;
    mPitchTurnSpeed = 0.f;
    bNextSweepPositive = !bNextSweepPositive;
    return;
  }
  FRotator Turned = Facing.Rotation();
  // A direction vector carries no roll, so the actor's own is put back.
  Turned.Roll = Rotation.Roll;
  SetRotation(Turned);
}

void AGloamSecurityCamera::UpdateSuspicious(FLOAT _DeltaTime) {
  if (mFearTrigger->mbOn) RequestState(CAMERASTATE_Alerted);
  else if (!mNervousTrigger->mbOn) RequestState(CAMERASTATE_Idle);
  if (bConeTimerRunning) mConeTimer -= _DeltaTime;
  NarrowConeWhenDue();
  // Handled before the hero, so that a hero in view overrides the noise as the look target.
  if (bNoisePending) {
    LookTowards(mLookAtLocation);
    bNoisePending = 0;
    mLookTimer = 0.f;
  }
  if (bHeroVisible) {
    if (AGloamPawn_Hero* Hero = GetHeroPawn()) mLookAtLocation = Hero->Location;
    LookTowards(mLookAtLocation);
    mLookTimer = 0.f;
    ResetLookCone();
  }
  mLookTimer -= _DeltaTime;
  if (mLookTimer > 0.f) return;
  // The camera keeps following a visible hero but does not start looking around until he is out of
  // view.
  if (!MoveToDesiredRotationInterpolating(_DeltaTime, mLookInterpSpeed) || bHeroVisible) return;
  bConeTimerRunning = 1;
  // The new target is chosen now but turned to only after the pause: with 2 seconds drawn, the
  // updates return above until those have passed.
  mLookTimer = AmbientRange(mLookPauseMin, mLookPauseMax);
  LookAround(mLookAtLocation);
}

void AGloamSecurityCamera::UpdateAlerted(FLOAT _DeltaTime) {
  if (!mFearTrigger->mbOn) RequestState(CAMERASTATE_Suspicious);
  mLookTimer -= _DeltaTime;
  mAlarmTimer -= _DeltaTime;
  mHeroAlarmTimer -= _DeltaTime;
  if (bConeTimerRunning) mConeTimer -= _DeltaTime;
  NarrowConeWhenDue();
  AGloamPawn_Hero* Hero = GetHeroPawn();
  if (bHeroVisible && Hero) {
    mLookAtLocation = Hero->Location;
    mLastKnownHeroLocation = Hero->Location;
    bHasLastKnownPosition = 1;
    LookTowards(Hero->Location);
    mLookTimer = 0.f;
    // Refreshed while the hero is in view, so the search around his last position begins a full
    // interval after he was last seen.
    mAlarmTimer = mAlarmInterval;
    // A hero who stays in view causes a new alarm once per mAlarmInterval, not on every update.
    if (mHeroAlarmTimer <= 0.f) {
      mHeroAlarmTimer = mAlarmInterval;
      SendAlarmStimulus(MakeAlarmStimulus(HeroAlarmKind, Hero));
    }
    ResetLookCone();
  }
  // The order matters: the turn is skipped during a look pause but still happens while mAlarmTimer
  // runs, which only holds back the choice of a new target.
  if (mLookTimer > 0.f || !MoveToDesiredRotationInterpolating(_DeltaTime, mLookInterpSpeed) || mAlarmTimer > 0.f) return;
  bConeTimerRunning = 1;
  mLookTimer = AmbientRange(mLookPauseMin, mLookPauseMax);
  // The hero's last known place outranks a body. With neither, the target stays and only the pause
  // is renewed.
  if (!bHeroVisible && bHasLastKnownPosition) {
    LookAround(mLastKnownHeroLocation);
  } else if (bBodyAlarm && mSeenBodies.Num() > 0 && mSeenBodies.Last()) {
    LookAround(mSeenBodies.Last()->Location);
  }
}

// == Hits ==========================================================================================

UBOOL AGloamSecurityCamera::OnHitReceived(const FGloamHitDescription& _Hit) {
  // PostBeginPlay empties the reacting hit types, so damage alone does not destroy the camera
  // until a set has been filled in.
  if (_Hit.GetDamage() > 0.f && IsReactingToHitType(_Hit.HitTypeSource.Hits)) {
    // Read before Kill, which may change the state, because both the sound and the value reported
    // below depend on what the camera was when hit.
    const INT State = GetCritterState();
    if (State < CAMERASTATE_Off && mAudioSettings) PlayCameraSound(mAudioSettings->DestroyedSound);
    Kill();
    UGloamSeqEvt_Hit::NotifyActorHitEvents(this, _Hit);
    // A camera that was already off reports 0 instead of 1.
    NotifyHitToGameRules(mHitReaction, &_Hit, State == CAMERASTATE_Off ? 0.f : 1.f, 0.f);
  }
  // Hits that do no damage, or are of a type it does not react to, still show their surface
  // effect.
  PlayHitSurfaceEffect(_Hit);
  return TRUE;
}
