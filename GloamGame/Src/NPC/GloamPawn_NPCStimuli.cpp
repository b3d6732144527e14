// The NPC pawn's stimuli and overrides: how events reach its listeners, its override state, the
// sensing answers the sensors and behaviours ask for, and the events its own body makes (a bump, a
// fall, an area impact, a deferred notice, an arrow).
#include "GloamPawn_NPC.h"

#include "Sensors/GloamAISensor.h"

#include "GloamAIContainerManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCData.h"
#include "GloamPawn_Hero.h"
#include "GloamPlayerOptions.h"
#include "MetricAppender.h"
#include "Moves/Gloam3CMelee.h"
#include "Moves/Gloam3CPassive.h"
#include "UnClassBuilder.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <initializer_list>

namespace {

// Turns what happens to the NPC pawn into stimulus and override events, and answers what it
// senses. Handlers build an event, fill in place, room and source, and pass it to
// SendStimulusEvent or SendOverrideEvent, which set the receiver before notifying. The
// sensed-actor map backs the sensing answers, while the timed parts, such as the pending stimulus
// and the deferred notice, wait for their moment across calls. UpdateMoods drives the mood
// triggers, which in turn weigh on the chance that OnArrowHit blocks an arrow.
constexpr FLOAT BumpStimulusCooldown = 0.5f;

FLOAT WorldSeconds(const AActor* _Actor) {
  const AWorldInfo* Info = _Actor ? _Actor->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}

// The room position and id of a pawn as it last determined them; other actors look theirs up.
void GetActorRoom(AActor* _Actor, FVector& _OutRoomPosition, INT& _OutRoomID) {
  if (const AGloamPawn* Pawn = Cast<AGloamPawn>(_Actor)) {
    _OutRoomPosition = Pawn->mRoomLocation;
    _OutRoomID = Pawn->GetCurrentRoomId();
    return;
  }
  UBOOL bFound = FALSE;
  // Preset to the actor's own location, so the output holds a sensible position before the lookup
  // gets to refine it.
  _OutRoomPosition = _Actor ? _Actor->Location : FVector();
  _OutRoomID = _Actor ? GetRoomIDAtLocation(_Actor->Location, bFound, _OutRoomPosition) : -1;
}

}  // namespace

// Records a name, a place and a time for ProcessDeferredNotice to act on later. The actor itself
// is not kept, so it may move or vanish meanwhile without changing the notice. A null actor clears
// the notice.
void FGloamDeferredNotice::Fill(AActor* _Actor) {
  if (!_Actor) {
    Clear();
    return;
  }
  mName = _Actor->GetFName();
  FVector RoomPosition;
  GetActorRoom(_Actor, RoomPosition, mRoomID);
  // Raised 50 units above the room position, so the point does not lie at that position's own
  // height.
  mPosition = RoomPosition + FVector(0.f, 0.f, 50.f);
  mTime = WorldSeconds(_Actor);
}

// ----------------------------------------------------------------------------------------------
// Events to the listeners.

void AGloamPawn_NPC::SendStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (_Event) _Event->SetReceiver(this);
  NotifyNewStimulus(_Event);
}

void AGloamPawn_NPC::ReceiveProximityStimulus(FLOAT _Distance, FLOAT _Value, AActor* _Source) {
  static constexpr BYTE ProximityKind = 47;
  static constexpr BYTE ProximitySense = 9;
  const FLOAT Strength = EvaluateDifficultyCurve(ProximityKind, _Distance);
  // The sensed entry is written only if one of the pawn's sensors already senses the source; the
  // stimulus below goes out either way.
  if (_Source && FindSensorSensing(_Source)) AddSensedActor(_Source, _Source->Location, Strength, mSensedActors, ProximitySense);
  const auto* SourcePawn = Cast<AGloamPawn>(_Source);
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  // Without a source the event sits at the pawn's own location. A source that is no pawn gives a
  // zero room position and room 0.
  Stimulus->InitEvent(this, ProximityKind, _Source ? _Source->Location : Location, SourcePawn ? SourcePawn->mRoomLocation : FVector(),
                      SourcePawn ? SourcePawn->GetCurrentRoomId() : 0);
  Stimulus->mSource = _Source;
  Stimulus->mStrength = Strength;
  // The cast cuts the fraction off: 2.9 arrives as 2.
  Stimulus->mValue = (INT)_Value;
  SendStimulusEvent(Stimulus);
}

void AGloamPawn_NPC::SendOverrideEvent(UGloamAIEventOverride* _Event) {
  if (_Event) _Event->SetReceiver(this);
  NotifyNewOverride(_Event);
}

void AGloamPawn_NPC::SetOverrideState(BYTE _State) {
  // Setting the same state again does nothing, so mOverrideStateTime keeps the moment of the last
  // real change.
  if (_State == mOverrideState) return;
  mPreviousOverrideState = mOverrideState;
  mOverrideState = _State;
  mOverrideStateTime = WorldSeconds(this);
  // Notified after the three fields are written, so whoever reacts already reads the new state,
  // the previous one and the time.
  NotifyOverrideStateChanged(mPreviousOverrideState, _State);
  RecordOverrideStateMetric(mPreviousOverrideState, _State);
}

void AGloamPawn_NPC::RecordOverrideStateMetric(BYTE _Previous, BYTE _New) {
  // A recorder that cannot deliver now gives no record: it is not recording.
  FMetric* Metric = mMetricRecorder ? mMetricRecorder->NewMetric("NPCOverrideStateChanged") : nullptr;
  if (!Metric) return;
  Metric->SetString("NPC", GetName());
  Metric->SetInt("PreviousState", _Previous);
  Metric->SetInt("NewState", _New);
  mMetricRecorder->SaveMetric(Metric);
}

// ----------------------------------------------------------------------------------------------
// Sensing answers.

UBOOL AGloamPawn_NPC::IsSensedBy(AActor* _Actor, BYTE _SenseKind, FLOAT& _OutValue) const {
  FGloamAISensedEntry Entry;
  // On failure _OutValue stays as the caller left it, which is why FindSensorSensing sets its own
  // to 0 first.
  if (!IsSensedBy(_Actor, _SenseKind, Entry)) return FALSE;
  _OutValue = Entry.mSensedValue;
  return TRUE;
}

UBOOL AGloamPawn_NPC::IsSensedBy(AActor* _Actor, BYTE _SenseKind, FGloamAISensedEntry& _OutEntry) const {
  if (!_Actor) return FALSE;
  const FGloamAISensedEntry* Entry = mSensedActors.Find(_Actor);
  // Each sense kind owns one bit of the mask: kind 9 tests bit 9, or 0x200. Kinds wrap at 32, so 1
  // and 33 would share a bit.
  if (!Entry || (Entry->mSenseMask & (1u << (_SenseKind % 32))) == 0) return FALSE;
  _OutEntry = *Entry;
  return TRUE;
}

// The first matching configuration in list order is returned. The hero must also have a sensed
// value above 0, while for other actors the sense bit alone is enough. A null actor matches
// nothing.
UGloamAISensorConfig* AGloamPawn_NPC::FindSensorSensing(AActor* _Actor) const {
  const UBOOL bHero = Cast<AGloamPawn_Hero>(_Actor) != nullptr;
  for (UGloamAISensorConfig* Config : mSensorConfigs) {
    FLOAT Value = 0.f;
    if (Config && IsSensedBy(_Actor, Config->mSenseKind, Value) && (!bHero || Value > 0.f)) return Config;
  }
  return nullptr;
}

UBOOL AGloamPawn_NPC::IsHeroSensedOrChasing() const {
  // Container 5 is enough by itself, even if no sensor has the hero now. A null mHero simply
  // counts as not sensed.
  return GetContainerId() == 5 || FindSensorSensing(mHero) != nullptr;
}

UBOOL AGloamPawn_NPC::IsAware() const {
  const BYTE State = mOverrideState;
  // Stricter than the NPCFLAGS2_Aware bit alone, which is what OnArrowHit and UpdateMoods test:
  // the container and the override state must fit too.
  return GetContainerId() == 5 && (State == 0 || State == 8 || State == 9) && (mNPCFlags2 & NPCFLAGS2_Aware) != 0;
}

// ----------------------------------------------------------------------------------------------
// Per-frame duties.

void AGloamPawn_NPC::UpdatePendingStimulus(FLOAT _DeltaSeconds) {
  // Type 0 means nothing is pending, so the delay counts down only while a type is set. A delay of
  // 0.1 s with steps of 0.04 s fires on the third call.
  if (mPendingStimulusType == 0) return;
  mPendingStimulusDelay -= _DeltaSeconds;
  if (mPendingStimulusDelay > 0.f) return;
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  // The hero's place is read now, at delivery, and not when the stimulus was scheduled. Without a
  // hero it is a zero position in room -1.
  const FVector HeroLocation = mHero ? mHero->Location : FVector();
  const FVector HeroRoomPosition = mHero ? mHero->mRoomLocation : FVector();
  Stimulus->InitEvent(this, mPendingStimulusType, HeroLocation, HeroRoomPosition,
                      mHero ? mHero->GetCurrentRoomId() : -1);
  Stimulus->mSource = mHero;
  SendStimulusEvent(Stimulus);
  mPendingStimulusType = 0;
}

// FALSE means there was no usable notice: null, unnamed or about this very pawn. TRUE covers all
// the rest, including one that is still waiting and one thrown away, so it does not mean that a
// stimulus was sent.
UBOOL AGloamPawn_NPC::ProcessDeferredNotice(FGloamDeferredNotice* _Notice) {
  if (!_Notice || _Notice->mName.IsNone() || _Notice->mName == GetFName()) return FALSE;
  const DOUBLE Elapsed = (DOUBLE)WorldSeconds(this) - _Notice->mTime;
  const FLOAT Delay = GetDifficultyShortDelay();
  const FLOAT Expiry = GetDifficultyLongDelay();
  // Expiry is tested before the delay. With a delay of 2 s and an expiry of 10 s, a notice stamped
  // at 100 waits at 101, is sent from 102 on and is dropped from 110. A container above 2 drops it
  // at once.
  if (Elapsed >= Expiry || GetContainerId() > 2) {
    _Notice->Clear();
    return TRUE;
  }
  if (Elapsed < Delay) return TRUE;
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  // One position serves as both location and room position, since Fill derived it from the room
  // position.
  Stimulus->InitEvent(this, AISTIMULUS_DeferredNotice, _Notice->mPosition, _Notice->mPosition, _Notice->mRoomID);
  SendStimulusEvent(Stimulus);
  _Notice->Clear();
  return TRUE;
}

// ----------------------------------------------------------------------------------------------
// What its body makes: bumps, touches, falls and area impacts.

void AGloamPawn_NPC::NotifyHeroBump(AGloamPawn_Hero* _Hero) {
  if (!_Hero) return;
  // A falling hero yields the override and, if touch is enabled, the stimulus as well; an ordinary
  // bump yields at most the stimulus.
  const UBOOL bFalling = IsHeroInFallState(_Hero);
  if (bFalling) {
    UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
    Override->InitEvent(this, AIOVERRIDE_ImpactClosest, _Hero->Location, _Hero->mRoomLocation,
                        _Hero->GetCurrentRoomId());
    // Bit 2: the hero landed on it.
    Override->mOverrideOptions |= 1u << 2;
    Override->mSource = _Hero;
    SendOverrideEvent(Override);
  }
  if (!IsTouchEnabled()) return;
  // The cooldown and the need for a definition hold back ordinary bumps only. A falling hero gets
  // past both, yet still restarts the cooldown below.
  if (!bFalling && (!mNPCDefinition || mBumpStimulusCooldown > 0.f)) return;
  UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
  Stimulus->InitEvent(this, AISTIMULUS_HeroBump, _Hero->Location, _Hero->mRoomLocation, _Hero->GetCurrentRoomId());
  Stimulus->mSource = _Hero;
  Stimulus->mMotionValue = _Hero->Velocity.Size();
  // 0 crouched, 2 running, 1 otherwise.
  Stimulus->mPosture = _Hero->IsHeroCrouched() ? 0 : IsHeroInRushState(_Hero) ? 2 : 1;
  SendStimulusEvent(Stimulus);
  mBumpStimulusCooldown = BumpStimulusCooldown;
}

void AGloamPawn_NPC::OnTouchWithGloamPawn(AActor* _Other, FVector _Normal) {
  if (AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(_Other)) {
    NotifyHeroBump(Hero);
    return;
  }
  AGloamPawn_NPC* Other = Cast<AGloamPawn_NPC>(_Other);
  // Another NPC matters only while it is in override state 5; touching one in any other state
  // makes no event.
  if (!Other || Other->mOverrideState != 5) return;
  UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
  Override->InitEvent(this, AIOVERRIDE_NPCPushed, Other->Location, Other->mRoomLocation, Other->GetCurrentRoomId());
  Override->mOverrideOptions |= 1u << 0;
  Override->mSource = Other;
  Override->mHit.HitLocation = Other->Location;
  Override->mHit.HitNormal = _Normal;
  // OnTouchedBy passes a normal that points from the other actor to this pawn, so the direction
  // points back at the other: a normal of (1,0,0) gives (-1,0,0).
  Override->mHit.HitDirection = -_Normal;
  SendOverrideEvent(Override);
}

void AGloamPawn_NPC::OnTouchedBy(AGloamPawn* _Other) {
  Super::OnTouchedBy(_Other);
  if (!_Other || _Other == this) return;
  // No contact normal is at hand, so the line between the two centres stands in for it.
  OnTouchWithGloamPawn(_Other, (Location - _Other->Location).SafeNormal());
}

void AGloamPawn_NPC::CheckGroundBelowOnFall() {
  UWorld* World = GetWorld();
  if (!World) return;
  FCheckResult Hit(1.f);
  // SingleLineCheck returns TRUE when the line meets nothing. Ground within mFallCheckDistance
  // therefore suppresses the event, and a small step down does not count as a fall.
  const UBOOL bClear =
      World->SingleLineCheck(Hit, this, Location - FVector(0.f, 0.f, mFallCheckDistance), Location, TRACE_World);
  if (!bClear) return;
  UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
  Override->InitEvent(this, AIOVERRIDE_Fall, Location, mRoomLocation, GetCurrentRoomId());
  SendOverrideEvent(Override);
}

void AGloamPawn_NPC::SetPhysics(EPhysics _NewPhysics, AActor* _NewFloor, const FVector& _NewFloorV) {
  if (_NewPhysics == PHYS_Falling) {
    // Taken only on entering the fall; a repeated PHYS_Falling call would otherwise lower the
    // start height halfway down.
    if (Physics != PHYS_Falling) mFallStartHeight = Location.Z;
    if (Physics == PHYS_Walking) CheckGroundBelowOnFall();
  }
  // Comes last because the tests above need Physics to hold the old mode still.
  Super::SetPhysics(_NewPhysics, _NewFloor, _NewFloorV);
}

namespace {

// The impact point doubles as the room position, and the hero is always named as source, whatever
// caused the impact. The caller still has to send the event.
UGloamAIEventOverride* MakeImpactOverride(AGloamPawn_NPC* _NPC, BYTE _Type, const FVector& _ImpactPoint,
                                          INT _RoomID) {
  UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(_NPC);
  Override->InitEvent(_NPC, _Type, _ImpactPoint, _ImpactPoint, _RoomID);
  Override->mSource = _NPC->mHero;
  return Override;
}

}  // namespace

// The near, middle and far handlers differ only in the event type. None of the four impact
// handlers writes its location output.
void AGloamPawn_NPC::OnAreaImpactNear(const FVector& _ImpactPoint, FVector& /*_OutLocation*/, INT _RoomID) {
  SendOverrideEvent(MakeImpactOverride(this, AIOVERRIDE_ImpactNear, _ImpactPoint, _RoomID));
}

void AGloamPawn_NPC::OnAreaImpactMiddle(const FVector& _ImpactPoint, FVector& /*_OutLocation*/, INT _RoomID) {
  SendOverrideEvent(MakeImpactOverride(this, AIOVERRIDE_ImpactMiddle, _ImpactPoint, _RoomID));
}

void AGloamPawn_NPC::OnAreaImpactFar(const FVector& _ImpactPoint, FVector& /*_OutLocation*/, INT _RoomID) {
  SendOverrideEvent(MakeImpactOverride(this, AIOVERRIDE_ImpactFar, _ImpactPoint, _RoomID));
}

void AGloamPawn_NPC::OnAreaImpactClosest(const FVector& _ImpactPoint, FVector& /*_OutLocation*/, INT _RoomID) {
  UGloamAIEventOverride* Override = MakeImpactOverride(this, AIOVERRIDE_ImpactClosest, _ImpactPoint, _RoomID);
  const FVector Direction = _ImpactPoint - Location;
  const FLOAT Length = Direction.Size();
  // A unit vector from the pawn toward the impact. An impact right at the pawn's location has no
  // direction, so it gives zero instead of dividing by zero.
  Override->mHit.HitDirection = Length < 1e-8f ? FVector() : Direction / Length;
  SendOverrideEvent(Override);
}

// ----------------------------------------------------------------------------------------------
// Arrows.

namespace {
// A missing trigger counts as off, so callers need no null test.
UBOOL IsOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbOn; }
// A draw of the game's generator in [0, 1].
FLOAT DrawUnit() { return (FLOAT)appRand() / 32767.f; }
}  // namespace

// This is more than a query: a negative result clears both hit counters. Call it only when a block
// is really being decided.
FLOAT AGloamPawn_NPC::GetArrowBlockChance() {
  // Tested first, so a strong guard blocks even with NPCFLAGS2_NeverBlocks set.
  if (IsOn(mStrongDefensiveMoodTrigger)) return 1.f;
  if (mNPCFlags2 & NPCFLAGS2_NeverBlocks) return 0.f;
  const UGloamNPCDataSet* Data = GetNPCData();
  const FLOAT Exhausted = IsOn(mExhaustedMoodTrigger) ? (Data ? Data->mArrowBlockExhaustedFactor : 1.f) : 1.f;
  const FLOAT Defensive = Data ? (IsOn(mDefensiveMoodTrigger) ? Data->mArrowBlockDefensiveFactor : Data->mArrowBlockFactor)
                               : 0.f;
  const FLOAT Blocked = mBlockedHitCount;
  const FLOAT Other = mUnblockedHitCount;
  FLOAT Ratio = Other > 0.f ? Blocked / Other : 0.f;
  // Past blocks lower the chance. With a factor of 0.6 and no exhaustion, 1 blocked and 2
  // unblocked hits give 0.5 / 3 = 0.17 and a chance of 0.43; 2 blocked and 1 unblocked give 2 / 3
  // = 0.67, which falls below 0. Without unblocked hits the penalty is 0.
  Ratio = Blocked + Other > 0.f ? Ratio / (Blocked + Other) : 0.f;
  const FLOAT Chance = Exhausted * Defensive - Ratio;
  if (Chance < 0.f) {
    // Clearing the counters lifts the penalty, so the next arrow meets the full factor again.
    mBlockedHitCount = 0.f;
    mUnblockedHitCount = 0.f;
    return 0.f;
  }
  return Chance;
}

void AGloamPawn_NPC::OnArrowHit(UBOOL /*_bDirect*/, BYTE _Damage, FLOAT _Extra) {
  // Every path through the function records the hit once, so mArrowHitState describes the latest
  // arrow, and a stale blocked flag is removed.
  auto Record = [&](UBOOL _bBlocked) {
    mArrowHitState.mFlags |= FArrowHitState::FLAG_Recorded;
    if (_bBlocked) mArrowHitState.mBlockFlags |= FArrowHitState::FLAG_Blocked;
    else mArrowHitState.mBlockFlags &= ~FArrowHitState::FLAG_Blocked;
    mArrowHitState.mDamage = _Damage;
    mArrowHitState.mExtra = _Extra;
  };
  if ((mNPCFlags2 & NPCFLAGS2_Aware) == 0) {
    Record(FALSE);
    return;
  }
  const FVector ToHero = mHero ? (mHero->Location - Location).SafeNormal() : FVector();
  const FVector Facing = Rotation.Vector();
  const UBOOL bQuiet = mOverrideState == 0 || mOverrideState == 21 || mOverrideState == 22;
  // A dot product of 0.5 means the hero is within 60 degrees of the facing; without a hero it is 0
  // and the arrow is not blocked. The chance stands last so that its counter reset happens only
  // when a block is possible.
  if ((ToHero | Facing) >= 0.5f && bQuiet && DrawUnit() < GetArrowBlockChance()) {
    Record(TRUE);
    const UGloamNPCDataSet* Data = GetNPCData();
    // A draw at or above the probability sends the override: 0.3 means about 70% overrides and 30%
    // held guards. Without data every block sends it.
    if (DrawUnit() >= (Data ? Data->mArrowBlockReactProbability : 0.f)) {
      UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
      Override->InitEvent(this, AIOVERRIDE_ArrowBlocked, mHero ? mHero->Location : Location,
                          mHero ? mHero->mRoomLocation : mRoomLocation, mHero ? mHero->GetCurrentRoomId() : -1);
      Override->mSource = mHero;
      SendOverrideEvent(Override);
    } else {
      // It holds its guard: the block ranks it as its state's tuning wants, one step above.
      mRankingValues[0] = GetStateTuningValue(TRUE) + 1.f;
      mHitStateFlags |= NPCHITSTATE_Blocked;
    }
    return;
  }
  Record(FALSE);
}

// ----------------------------------------------------------------------------------------------
// Moods.

void AGloamPawn_NPC::UpdateMoods(FLOAT _DeltaSeconds) {
  for (UGloamAISchmittTrigger* Trigger :
       {mDefensiveMoodTrigger, mOffensiveMoodTrigger, mExhaustedMoodTrigger, mCinematicCombatTrigger}) {
    if (Trigger) Trigger->Tick(_DeltaSeconds);
  }
  // Runs after the ticks, so the flag mirrors the switch position of this very frame.
  for (UGloamAISchmittTrigger* Trigger : {mDefensiveMoodTrigger, mOffensiveMoodTrigger}) {
    if (Trigger) Trigger->mbAutoChange = Trigger->mbOn;
  }
  const UBOOL bAware = (mNPCFlags2 & NPCFLAGS2_Aware) != 0;

  UGloamAISchmittTrigger* Strong = mStrongDefensiveMoodTrigger;
  // An upper threshold of 0 or less turns the strong guard off for this NPC.
  if (Strong && Strong->mUpperThreshold > 0.f) {
    // A dodge of the hero that is fighting it close up breaks its strong guard.
    if (Strong->mbOn && mHero && IsHeroInDodgeState(mHero)) {
      const FGloamMeleeMoveRequest* Melee = GetMeleeMoveRequest(mHero);
      // 62500 is 250 squared, so the hero must be within 250 units and have its melee move aimed
      // at this pawn.
      if (Melee && Melee->Target == this && (mHero->Location - Location).SizeSquared() < 62500.f) Strong->Reset(FALSE);
    }
    // Unaware, or in a defensive or offensive mood, the value is put back to 0 each frame, so the
    // strong guard builds up only over an unbroken aware spell without those moods.
    if (!bAware || IsOn(mDefensiveMoodTrigger) || IsOn(mOffensiveMoodTrigger)) Strong->SetValue(0.f);
    else Strong->Tick(_DeltaSeconds);
    if (Strong->mbOn) {
      Strong->mbAutoChange = 1;
    } else {
      Strong->mbAutoChange = 0;
      // While the switch is off, the value grows by the elapsed seconds, which makes it a timer.
      Strong->AddValue(_DeltaSeconds);
    }
  }

  UGloamAISchmittTrigger* Cinematic = mCinematicCombatTrigger;
  if (Cinematic) {
    const UGloamNPCDataSet* Data = GetNPCData();
    const FLOAT UIFactor = Data ? Data->mUIFactor : 1.f;
    // Shown only near the switching point: an upper threshold of 100 and a factor of 0.8 need a
    // value above 80. Without data the factor is 1, and the value must pass the threshold itself.
    SetUIRegistered(bAware && Cinematic->mValue > Cinematic->mUpperThreshold * UIFactor && !Cinematic->mbAutoChange);
  }
  if (IsOn(Cinematic)) {
    Cinematic->Reset(FALSE);
    // No cinematic fight can start here yet: the switch waits half-way up to try again.
    Cinematic->mValue = 0.51f * Cinematic->mUpperThreshold;
  }
}

// ----------------------------------------------------------------------------------------------
// Environment points, switches and reset.

UBOOL AGloamPawn_NPC::SenseEnvironmentPoints() {
  // At most one event leaves per call. Points are tried in list order, each against all sensors,
  // so an earlier point wins over a later one.
  for (const FVector& Point : mEnvSensePoints) {
    for (UGloamAISensorConfig* Config : mEnvSensorConfigs) {
      UGloamAISensor* Sensor = Config ? Config->mSensor : nullptr;
      if (!Sensor) continue;
      FMatrix Matrix;
      Sensor->ComputeSensorMatrix(this, Matrix);
      if (!Sensor->SensePosition(Config, this, Matrix, Point, nullptr)) continue;
      UBOOL bFound = FALSE;
      FVector RoomPosition = Point;
      const INT RoomID = GetRoomIDAtLocation(Point, bFound, RoomPosition);
      UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
      // The flag changes only the type of the event; place and room are the same for both.
      const BYTE Type = (mNPCFlags2 & NPCFLAGS2_EnvPointVariant) ? AIOVERRIDE_EnvPointVariant : AIOVERRIDE_ImpactFar;
      Override->InitEvent(this, Type, Point, Point, RoomID);
      SendOverrideEvent(Override);
      return TRUE;
    }
  }
  return FALSE;
}

// Puts the pawn back at its spawn point with nothing sensed. Override state, mood triggers and hit
// counters are not reset here.
void AGloamPawn_NPC::Reboot() {
  mSensedActors.Empty();
  SetLocation(mSpawnLocation);
  SetRotation(mSpawnRotation);
  // Type 0 disarms UpdatePendingStimulus; otherwise a stimulus scheduled before the reset would
  // still arrive after it.
  mPendingStimulusType = 0;
  mPendingStimulusDelay = 0.f;
  if (mContainerManager) mContainerManager->ResetSensorStatistics();
}
