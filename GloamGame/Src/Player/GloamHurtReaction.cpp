/*
 * Turns a hit on the hero into a timed reaction and undoes it afterwards. StartHurtReaction picks
 * a reaction id from the rules and a column from the hero's state, looks up the parameters in the
 * table, and ApplyHurtReaction starts push, blood spray, screen effect, shake, sound and stimulus
 * from them. Tick then counts down until UpdateHurtReaction stops it, while animation notifies and
 * the burning state can hold it past its time. One reaction object is reused for successive hits,
 * so StopHurtReaction has to undo the old reaction before the next overwrites its parameters.
 */
#include "GloamHurtReaction.h"

#include "AkSoundAssets.h"
#include "GloamAudioDevice.h"
#include "GloamCamera.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamHitBloodSpray.h"
#include "UnCamera.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"

// A null or zero field switches its part of the reaction off; ScaleValue does so at 1 or more, and
// a push needs both distance and time above zero.
IMPLEMENT_CLASS(UGloamHurtReactionParameters) {
  CONFIG(Engine);
  PROPERTY(PushDistance, CPF_Edit);
  PROPERTY(PushTime, CPF_Edit);
  PROPERTY(CameraShake, CPF_Edit);
  PROPERTY(StimulusKind, CPF_Edit);
  PROPERTY(EndStimulusKind, CPF_Edit);
  PROPERTY(BloodSprayHitZone, CPF_Edit);
  PROPERTY_INT(ParamFlags, CPF_Edit);
  PROPERTY(ScaleValue, CPF_Edit);
  PROPERTY(MinDuration, CPF_Edit);
  PROPERTY(PostProcessEffect, CPF_Edit);
  PROPERTY(ReactionSound, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamHurtReactionRule, GloamGame) {
  PROPERTY(ReactionId, CPF_Edit);
  PROPERTY_INT(DamageMask, CPF_Edit);
  PROPERTY(RequiredAttackKind, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHurtReactionsSettings) {
  CONFIG(Engine);
  PROPERTY(ReactionTable, CPF_Edit);
  PROPERTY(ReactionRules, CPF_Edit);
}

namespace {
UBOOL InTable(INT _Id, INT _Column) {
  return _Id >= 0 && _Id < HURTREACTION_NumIds && _Column >= 0 && _Column < HURTREACTION_NumColumns;
}
}  // namespace

UGloamHurtReactionParameters* UGloamHurtReactionsSettings::GetEntry(INT _Id, INT _Column) const {
  // The table is flat, one row of columns per id: id 2, column 3 lies at 2 *
  // HURTREACTION_NumColumns + 3. An id or column out of range gives null, which callers treat as a
  // reaction without parameters.
  return InTable(_Id, _Column) ? ReactionTable[_Id * HURTREACTION_NumColumns + _Column] : nullptr;
}

void UGloamHurtReactionsSettings::SetEntry(INT _Id, INT _Column, UGloamHurtReactionParameters* _Params) {
  // A write outside the table is dropped silently.
  if (InTable(_Id, _Column)) ReactionTable[_Id * HURTREACTION_NumColumns + _Column] = _Params;
}

IMPLEMENT_CLASS(UGloamHurtReaction) {
  IMPLEMENTS(BroadcastReceiver);
  PROPERTY(Params, CPF_Transient);
  PROPERTY(TimeLeft, CPF_Transient);
  PROPERTY(PushTimeLeft, CPF_Transient);
  PROPERTY(PushVelocity, CPF_Transient);
  PROPERTY(PostProcessHandle, CPF_Transient);
  PROPERTY_BOOL(bNoTimeout, CPF_Transient);
}

void UGloamHurtReaction::OnMessage(const FBroadcastMessage& /*_Message*/) {
  // The message's content is not looked at; its arrival alone repeats the stimulus.
  // StopHurtReaction nulls Params, so messages arriving after the end do nothing.
  if (!Params || !(Params->ParamFlags & UGloamHurtReactionParameters::HURTPARAM_StimulusOnMessage)) return;
  if (AGloamPawn_Hero* Hero = GetHeroPawn()) Hero->EmitStimulus(Params->StimulusKind);
}

IMPLEMENT_CLASS(UGloamHurtReactionComponent) {
  CONFIG(Engine);
  PROPERTY(Settings, CPF_Edit);
  PROPERTY(ActiveReaction, CPF_Transient);
  PROPERTY_BOOL(bAnimPlaying, CPF_Transient);
  PROPERTY_BOOL(bAnimPending, CPF_Transient);
  PROPERTY_BOOL(bReactionRunning, CPF_Transient);
  PROPERTY(StateColumn, CPF_Transient);
}

namespace {

const FName& HurtAnimVariableName() {
  static const FName Name(TEXT("HurtReaction_DamageSource"));
  return Name;
}

UGloamHealthComponent* HealthOf(const AGloamPawn_Hero* _Hero) { return _Hero ? _Hero->mHealthComponent : nullptr; }

UBOOL HealthHoldsHurt(const AGloamPawn_Hero* _Hero) {
  const UGloamHealthComponent* Health = HealthOf(_Hero);
  return Health && Health->IsBurning();
}

// Away from the attacker, on the ground plane.
FVector HurtPushDirection(const FGloamHurtHit& _Hit, const AActor* _Hero) {
  FVector D;
  if (const AGloamProjectile* Projectile = Cast<AGloamProjectile>(_Hit.DamageCauser)) {
    D = Projectile->Velocity;
  } else if (_Hit.DamageCauser && _Hero) {
    D = _Hero->Location - _Hit.DamageCauser->Location;
  }
  // Normalizing in 2D also drops Z: (3, 4, 5) becomes (0.6, 0.8, 0). A causer straight above or
  // below leaves no ground direction, so the result is zero and the hero is not pushed.
  if (D.SizeSquared2D() != 1.f) return D.SafeNormal2D(1e-8f);
  if (D.Z != 0.f) D.Z = 0.f;
  return D;
}

}  // namespace

AGloamPawn_Hero* UGloamHurtReactionComponent::GetHero() const { return Cast<AGloamPawn_Hero>(GetOwner()); }

UGloamHurtReaction* UGloamHurtReactionComponent::GetOrCreateReaction() {
  if (!ActiveReaction) ActiveReaction = ConstructObject<UGloamHurtReaction>(this);
  return ActiveReaction;
}

void UGloamHurtReactionComponent::SetAnimVariable(INT _Value) const {
  if (AGloamPawn_Hero* Hero = GetHero()) Hero->SetNamedParameter(HurtAnimVariableName(), _Value);
}

// The first matching test wins, so the order decides for a hero who matches several. Column 0
// serves both a null hero and one in none of these states. The result must stay comparable between
// StartHurtReaction and Tick, which detects a change of state by it.
INT UGloamHurtReactionComponent::GetHeroStateColumn(const AGloamPawn_Hero* _Hero) {
  if (!_Hero) return 0;
  if (IsHeroInRopeSlideState(_Hero)) return 1;
  if (IsHeroInRopeState(_Hero)) return 2;
  if (IsHeroInVNavState(_Hero)) return 3;
  if (IsHeroInLadderState(_Hero)) return 4;
  if (_Hero->IsInteractionBusy()) return 5;
  if (_Hero->IsInOwnHurtState()) return 7;
  if (IsHeroInClawClimbState(_Hero)) return 10;
  if (IsHeroInFallState(_Hero)) return 11;
  if (_Hero->m3CStateMode == 1) return 8;
  return 0;
}

INT UGloamHurtReactionComponent::PickReactionId(const FGloamHurtHit& _Hit, BYTE _AttackKind) const {
  INT Fallback = HURTREACTION_None;
  if (!Settings) return Fallback;
  for (const FGloamHurtReactionRule& Rule : Settings->ReactionRules) {
    // The hit must carry every bit of the mask, and may carry more: mask 6 accepts bits 7 but not
    // bits 4. A mask of 0 accepts any hit.
    if ((_Hit.DamageTypeBits & Rule.DamageMask) != Rule.DamageMask) continue;
    // A rule without an attack kind is only remembered, and a later one replaces it, so the last
    // such match wins. A rule naming the attacker's kind returns at once, even after a fallback
    // was found. Rule order therefore matters in both cases.
    if (Rule.RequiredAttackKind == 0) Fallback = Rule.ReactionId;
    else if (Rule.RequiredAttackKind == _AttackKind) return Rule.ReactionId;
  }
  return Fallback;
}

void UGloamHurtReactionComponent::StartHurtReaction(const FGloamHurtHit& _Hit) {
  const AGloamPawn_NPC* Attacker = Cast<AGloamPawn_NPC>(_Hit.DamageCauser);
  const INT Id = PickReactionId(_Hit, Attacker ? Attacker->GetAttackKind() : 0);
  AGloamPawn_Hero* Hero = GetHero();
  if (bReactionRunning) {
    // While the hero burns, a repeated Held hit leaves the running reaction alone instead of
    // restarting its effects and timers.
    if (Id == HURTREACTION_Held && HealthHoldsHurt(Hero)) return;
    // Must come before Params is replaced below: the old shake and screen effect can only be found
    // through the old Params and handle. It also comes before the id check, so a hit that picks no
    // reaction still ends the running one.
    StopHurtReaction();
  }
  if (Id >= HURTREACTION_NumIds || Id < 0) return;

  // Kept for the whole reaction; Tick compares the hero's current state with it.
  StateColumn = (BYTE)GetHeroStateColumn(Hero);
  UGloamHurtReaction* Reaction = GetOrCreateReaction();
  Reaction->Params = Settings ? Settings->GetEntry(Id, StateColumn) : nullptr;
  SetAnimVariable(Id);
  if (Reaction->Params) ApplyHurtReaction(_Hit);
  // Holds the reaction open until the start notify arrives, ClearHurtAnimPending is called or the
  // hero's state changes.
  bAnimPending = 1;
  // While this is set, running out of time does not end the reaction. ClearHurtNoTimeout lifts it,
  // and StopHurtReaction resets it for the next hit.
  if (HealthHoldsHurt(Hero)) Reaction->bNoTimeout = 1;
  bReactionRunning = 1;
  SetGloamEngineFlag(HURT_ENGINE_FLAG_WORD, HURT_ENGINE_FLAG_BIT);
}

void UGloamHurtReactionComponent::ApplyHurtReaction(const FGloamHurtHit& _Hit) {
  UGloamHurtReaction* Reaction = ActiveReaction;
  UGloamHurtReactionParameters* Params = Reaction->Params;
  AGloamPawn_Hero* Hero = GetHero();

  const FVector D = HurtPushDirection(_Hit, Hero);
  // The reaction object is reused, so the push is cleared first in case these parameters have
  // none.
  Reaction->PushTimeLeft = 0.f;
  Reaction->PushVelocity = FVector();
  // A push needs a time to spread over; without one there is none.
  if (Params->PushDistance > 0.f && Params->PushTime > 0.f) {
    // A distance of 100 over 0.25 seconds gives a speed of 400.
    const FLOAT Speed = Params->PushDistance / Params->PushTime;
    Reaction->PushTimeLeft = Params->PushTime;
    Reaction->PushVelocity = D * Speed;
    if (Hero) Hero->mPushSpeed = Speed;
  }

  AGloamCamera* Camera = Hero ? GetGloamCamera(Hero->Controller) : nullptr;
  if (Params->BloodSprayHitZone != 0 && Hero) {
    FVector SprayLocation = _Hit.HitLocation;
    FVector SprayDirection = -_Hit.HitDirection;
    if (Hero->mbFirstPersonMode && Camera) {
      // In first person the spray starts below the view point along the camera's up axis. Its
      // direction keeps X and Y from the hit but takes Z from the view, and so needs normalizing
      // again.
      SprayLocation = Camera->GetViewLocation() - Hero->mHurtSprayViewDistance * Camera->GetCameraUp();
      SprayDirection.Z = Camera->GetCameraForward().Z;
      SprayDirection = SprayDirection.SafeNormal(1e-8f);
    }
    UWorld* World = Hero->GetWorld();
    AGloamHitBloodSpray* Spray =
        World ? World->SpawnActor<AGloamHitBloodSpray>(SprayLocation, SprayDirection.Rotation(), NAME_None, Hero, TRUE)
              : nullptr;
    if (Spray) {
      Spray->HitZone = Params->BloodSprayHitZone;
      Spray->SetBase(Hero, FVector(0.f, 0.f, 1.f), TRUE);
    }
  }

  // Stays -1 when no effect is added, so that no handle from an earlier hit is left in the reused
  // object.
  Reaction->PostProcessHandle = -1;
  FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
  if (Effects && Params->PostProcessEffect) {
    FGloamPostProcessBlendParams Blend;
    Blend.BlendInTime = Params->PostProcessEffect->BlendInTime;
    Blend.Priority = 640;
    Effects->AddEffect(Reaction->PostProcessHandle, Hero, Blend);
    BuildCameraEffectStack(*Effects, Reaction->PostProcessHandle, Params->PostProcessEffect->Settings, TRUE);
  }

  FLOAT ShakeDuration = 0.f;
  if (Params->CameraShake) {
    if (UGloamCameraModifier_CameraShake* Shakes = Hero ? GetGloamCameraShakeModifier(Hero->Controller) : nullptr) {
      Shakes->AddShake(Params->CameraShake, 1.f, 1.f, 1.f);
    }
    // A shake that plays until stopped does not hold the reaction.
    ShakeDuration = Max(0.f, Params->CameraShake->OscillationDuration);
  }
  if (Params->ReactionSound) UGloamAudioDevice::PostSoundEvent(Hero, Params->ReactionSound, NAME_None);
  if (Params->StimulusKind != 0 && Hero) {
    const UGloamHealthComponent* Health = HealthOf(Hero);
    // At zero health the death stimulus replaces the configured one, but only where a kind is
    // configured; a StimulusKind of 0 emits nothing even then.
    Hero->EmitStimulus(Health && Health->mHealth == 0.f ? (BYTE)HURTSTIMULUS_Death : Params->StimulusKind);
  }
  if (Params->ScaleValue < 1.f && Hero) Hero->AddSpeedMultiplier(Params->ScaleValue, Params->MinDuration);
  // The longest part decides: a shake of 0.4, a minimum of 0.6 and a push of 0.25 give 0.6
  // seconds.
  Reaction->TimeLeft = Max(Max(ShakeDuration, Params->MinDuration), Reaction->PushTimeLeft);
}

void UGloamHurtReactionComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // A reaction without parameters (a null table entry) ends by the same rules as the others.
  if (!bReactionRunning && !(ActiveReaction && ActiveReaction->Params)) return;
  // The animation belonged to the state the hero was hit in. Once that state is left its end
  // notify may not come, and a flag still set would keep the reaction from timing out. The
  // reaction itself goes on until its time is up.
  if (GetHeroStateColumn(GetHero()) != StateColumn) {
    bAnimPlaying = 0;
    bAnimPending = 0;
    SetAnimVariable(0);
  }
  UpdateHurtReaction(_DeltaSeconds);
}

void UGloamHurtReactionComponent::UpdateHurtReaction(FLOAT _DeltaSeconds) {
  UGloamHurtReaction* Reaction = GetOrCreateReaction();
  Reaction->TimeLeft -= _DeltaSeconds;
  // Time alone is not enough: the hold must be lifted and the animation neither awaited nor
  // playing. TimeLeft keeps falling below zero meanwhile, so the reaction ends on the first update
  // after the last of these clears.
  if (Reaction->TimeLeft <= 0.f && !Reaction->bNoTimeout && !bAnimPending && !bAnimPlaying) {
    StopHurtReaction();
    return;
  }
  // The ghost state ends even a held reaction or one with its animation still playing.
  if (IsHeroInGhostState(GetHero())) {
    StopHurtReaction();
    return;
  }
  // The push has its own clock and can end well before the reaction does.
  if (Reaction->PushTimeLeft > 0.f) {
    Reaction->PushTimeLeft -= _DeltaSeconds;
    if (Reaction->PushTimeLeft <= 0.f) EndHurtReactionPush();
  }
}

void UGloamHurtReactionComponent::OnHurtReactionAnimNotify(FName _NotifyName) {
  if (!bReactionRunning) return;
  if (_NotifyName == FName(TEXT("3CHurtReactionAnimStart"))) {
    if (bAnimPending) {
      bAnimPending = 0;
      bAnimPlaying = 1;
    }
  } else if (_NotifyName == FName(TEXT("3CHurtReactionAnimEnd"))) {
    // An end notify counts only after a start was taken, so one from an earlier animation cannot
    // end a reaction still waiting for its own.
    if (bAnimPlaying) {
      bAnimPlaying = 0;
      SetAnimVariable(0);
    }
  }
}

void UGloamHurtReactionComponent::StopHurtReaction() {
  AGloamPawn_Hero* Hero = GetHero();
  bAnimPlaying = 0;
  bAnimPending = 0;
  if (UGloamHurtReaction* Reaction = ActiveReaction) {
    Reaction->bNoTimeout = 0;
    Reaction->TimeLeft = 0.f;
    UGloamHurtReactionParameters* Params = Reaction->Params;
    // Parameters being destroyed are not read; the shake, stimulus and screen effect steps are
    // then skipped, while the state below is still reset.
    if (Params && !Params->IsPendingKill() && !Params->HasAnyFlags(RF_Unreachable)) {
      if (Params->CameraShake) {
        if (UGloamCameraModifier_CameraShake* Shakes = Hero ? GetGloamCameraShakeModifier(Hero->Controller) : nullptr) {
          Shakes->RemoveShake(Params->CameraShake);
        }
      }
      if (Params->EndStimulusKind != 0 && Hero) Hero->EmitStimulus(Params->EndStimulusKind);
      FGloamPostProcessEffectManager* Effects = GetPostProcessEffectManager();
      if (Effects && !Effects->IsEffectInactive(Reaction->PostProcessHandle) && Params->PostProcessEffect) {
        Effects->RemoveEffect(Reaction->PostProcessHandle, Params->PostProcessEffect->BlendOutTime);
      }
    }
    // Null Params marks the object as idle: the input, movement and push queries fall back to
    // their defaults on it.
    Reaction->Params = nullptr;
    Reaction->PushTimeLeft = 0.f;
    Reaction->PushVelocity = FVector();
  }
  // A push speed of -1 stands for no push. It is reset even when no reaction object was ever
  // created.
  if (Hero) Hero->mPushSpeed = -1.f;
  bReactionRunning = 0;
  SetAnimVariable(0);
  ClearGloamEngineFlag(HURT_ENGINE_FLAG_WORD, HURT_ENGINE_FLAG_BIT);
}

void UGloamHurtReactionComponent::AbortHurtReaction() {
  // Also a reaction without parameters: nothing may keep the engine's bit set behind it.
  if (bReactionRunning || (ActiveReaction && ActiveReaction->Params)) StopHurtReaction();
  bAnimPlaying = 0;
  bAnimPending = 0;
  ClearGloamEngineFlag(HURT_ENGINE_FLAG_WORD, HURT_ENGINE_FLAG_BIT);
}

UBOOL UGloamHurtReactionComponent::IsHurtReactionActive() const {
  if (!bReactionRunning) return FALSE;
  const UGloamHurtReaction* Reaction = ActiveReaction;
  // Remaining time does not count here: with its animation over and no hold, a reaction may still
  // be running yet not be reported as active.
  return bAnimPlaying || (Reaction && Reaction->Params && Reaction->bNoTimeout) || bAnimPending;
}

UBOOL UGloamHurtReactionComponent::HurtReactionAllowsInput() const {
  // Without parameters nothing is restricted: input is allowed here, and
  // HurtReactionBlocksMovement answers FALSE.
  if (!ActiveReaction || !ActiveReaction->Params) return TRUE;
  return (ActiveReaction->Params->ParamFlags & UGloamHurtReactionParameters::HURTPARAM_AllowsInput) != 0;
}

UBOOL UGloamHurtReactionComponent::HurtReactionBlocksMovement() const {
  if (!ActiveReaction || !ActiveReaction->Params) return FALSE;
  return (ActiveReaction->Params->ParamFlags & UGloamHurtReactionParameters::HURTPARAM_BlocksMovement) != 0;
}

UBOOL UGloamHurtReactionComponent::IsHurtPushActive() const {
  // Judged by velocity, not time left, so a push whose direction came out zero is not reported.
  return ActiveReaction && ActiveReaction->Params && !ActiveReaction->PushVelocity.IsZero();
}

FVector UGloamHurtReactionComponent::GetHurtPushVelocity() const {
  return ActiveReaction && ActiveReaction->Params ? ActiveReaction->PushVelocity : FVector();
}

void UGloamHurtReactionComponent::ClearHurtAnimPending() {
  // Lets the reaction time out without a start notify. A notify arriving later is ignored, since
  // only a pending animation can start.
  if (bReactionRunning) bAnimPending = 0;
}

void UGloamHurtReactionComponent::ClearHurtNoTimeout() {
  // A reaction without parameters may be held too, and must be let go the same way.
  if (ActiveReaction && (ActiveReaction->Params || bReactionRunning)) ActiveReaction->bNoTimeout = 0;
}

void UGloamHurtReactionComponent::EndHurtReactionPush() {
  // Ends the push alone; the reaction's timer, animation flags and effects go on.
  if (!ActiveReaction || !ActiveReaction->Params) return;
  ActiveReaction->PushTimeLeft = 0.f;
  ActiveReaction->PushVelocity = FVector();
  if (AGloamPawn_Hero* Hero = GetHero()) Hero->mPushSpeed = -1.f;
}
