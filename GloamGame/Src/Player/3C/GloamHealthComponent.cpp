/*
 * Keeps the hero's health as a float and drives what depends on it: the pawn's integer Health, the
 * HUD, sounds and broadcast messages. A hit enters through TakeDamage, which scales and filters
 * it, stores the result through SetHealth, and then goes to Die or ReactToHit. ReactToHit sets the
 * hurt timer and regeneration delay that TickRegeneration later counts down before health refills.
 * Burning is ticked from there too, and deals its damage by sending hits to the hero instead of
 * changing health itself. Attach must come first, as it finds the hero and the HUD widgets the
 * rest uses.
 */
#include "3C/GloamHealthComponent.h"

#include "AkSoundAssets.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAudioDevice.h"
#include "GloamElements.h"
#include "GloamGameInfo.h"
#include "GloamHeroSettings.h"
#include "GloamHeroStates.h"
#include "GloamHitReactionSettings.h"
#include "GloamHurtReaction.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "GloamUIGem.h"
#include "HUD/GloamUIHealthComponent.h"
#include "GloamUpgradeManager.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnCoreGlobals.h"
#include "UnMath.h"
#include "UnParticleSystemComponent.h"
#include "UnSkeletalMeshComponent.h"

#include <cmath>

IMPLEMENT_ENUM(EHealthState, GloamGame, "HS_Full", "HS_Hurt", "HS_Wounded", "HS_Critical", "HS_Dead")

IMPLEMENT_CLASS(UGloamHealthSounds) {
  PROPERTY(mHurtSound, CPF_Edit);
  PROPERTY(mHealedSound, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamHealthComponent) {
  CONFIG(Game);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mHUDHealth, CPF_Transient);
  PROPERTY(mHUDGem, CPF_Transient);
  PROPERTY(mHurtTimer, CPF_Transient);
  PROPERTY(mRegenDelay, CPF_Transient);
  PROPERTY_INT(mGodMode, CPF_Transient);
  PROPERTY(mBurnTimer, CPF_Transient);
  PROPERTY_INT(mFlags);
  PROPERTY(mSounds, CPF_Edit);
  PROPERTY(mBurnFX, CPF_Edit);
  PROPERTY(mHealth);
  NATIVE(TakeDamage);
  NATIVE(GetState);
  NATIVE(GetMaxHealth);
  NATIVE(CheatRefillHealth);
}

namespace {

const FName& PlayerDeadStateName() {
  static const FName Name(TEXT("PlayerDead"));
  return Name;
}

// Burning damage: both burn bits, and not exempt.
UBOOL IsBurnKind(DWORD _Kind) {
  return (_Kind & HITKIND_BurnA) && (_Kind & HITKIND_BurnB) && !(_Kind & HITKIND_BurnExempt);
}

// Burning hits say they have no location; any other hit lands where it says.
FVector HitLocationOf(const FGloamHitDescription& _Hit) {
  // One burn bit is enough here, whereas IsBurnKind needs both and no exemption. A hit without a
  // source keeps its location even when it burns.
  if (_Hit.Source && (_Hit.HitTypeSource.Hits.Bits & HITKIND_BurnA)) return FVector();
  return _Hit.HitLocation;
}

// Falls back to the class defaults, so callers can use the result without a null check even before
// a hero is set.
const UGloamHeroSettings* SettingsOf(const AGloamPawn_Hero* _Hero) {
  if (_Hero && _Hero->mHeroSettings) return _Hero->mHeroSettings;
  return GetDefault<UGloamHeroSettings>();
}

// The limb effects, then the spine; the sockets of each placement.
const TCHAR* const HandsAndFeetSockets[4] = {TEXT("Bone-L-Hand"), TEXT("Bone-R-Hand"), TEXT("Bone-L-Foot"),
                                             TEXT("Bone-R-Foot")};
// Entries line up by index with the limb effects in mBurnFX, so both tables must keep the same
// order. They differ in the arms only: forearms here, hands above.
const TCHAR* const BodySockets[4] = {TEXT("Bone-L-Forearm"), TEXT("Bone-R-Forearm"), TEXT("Bone-L-Foot"),
                                     TEXT("Bone-R-Foot")};
const TCHAR* const SpineSocket = TEXT("Bone-Spine2");

}  // namespace

// == Life ============================================================================================

void UGloamHealthComponent::Attach() {
  Super::Attach();
  mHero = CastChecked<AGloamPawn_Hero>(GetOwner());
  // The widgets may be missing; SetHUDState and SetGemFill check for that, so health works without
  // a HUD.
  if (UGloamUIComponentManager* UI = GetUIComponentManager()) {
    mHUDHealth = UI->GetComponent<UGloamUIHealthComponent>(GLOAMUI_HealthWidget);
    mHUDGem = UI->GetComponent<UGloamUIGem>(GLOAMUI_HealthGem);
  }
}

void UGloamHealthComponent::BeginPlay() {
  Super::BeginPlay();
  // The base maximum, not GetMaxHealth: regeneration fills what the upgrades add.
  mHealth = SettingsOf(mHero)->mBaseMaxHealth;
  // Rounded up, so a fraction such as 0.3 still counts as 1 and the pawn is not taken for dead.
  if (mHero) mHero->Health = (INT)appCeil(mHealth);
  SetGemFill(1.f);
  if (mHero && (mHero->mHeroStateFlags & HEROSTATEFLAG_StartInGodMode)) mGodMode = TRUE;
}

void UGloamHealthComponent::BeginDestroy() { Super::BeginDestroy(); }

void UGloamHealthComponent::Tick(FLOAT DeltaSeconds) {
  // Death stops burning as well as regeneration, because burning is ticked inside
  // TickRegeneration.
  if (GetState() != HS_Dead) TickRegeneration(DeltaSeconds);
  // God mode's on-screen line would be posted here; the debug-message facility shows nothing.
}

// == Queries =========================================================================================

EHealthState UGloamHealthComponent::GetState() {
  const FLOAT MaxHealth = GetMaxHealth();
  // Above the maximum (an upgrade lost) is still a full health, not a dead hero.
  if (mHealth >= MaxHealth && mHealth > 0.f) return HS_Full;
  if (mHealth > 0.f && mHealth < MaxHealth) {
    // The hurt phase takes precedence over the two states that depend on the threshold.
    if (mHurtTimer != 0.f) return HS_Hurt;
    // The threshold itself counts as critical: with a threshold of 30, a health of 30 is
    // HS_Critical and 30.1 is HS_Wounded.
    return mHealth > GetLowHealthThreshold() ? HS_Wounded : HS_Critical;
  }
  // Reached with no health left, and also when health is not a number, since every comparison
  // above then fails.
  return HS_Dead;
}

// The upgrade factors multiply each other: a base of 100 with factors 1.2, 1.1 and 1 gives 132.
// The result is worked out on each call, so a change in upgrades shows at once and stored health
// can end up above it.
FLOAT UGloamHealthComponent::GetMaxHealth() {
  FLOAT MaxHealth = SettingsOf(mHero)->mBaseMaxHealth;
  if (const UGloamUpgradeManagerBase* Upgrades = mHero ? mHero->mHealthUpgradeManager : nullptr) {
    MaxHealth *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mFirstEffectUpgrades));
    MaxHealth *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mSharedEffectUpgrades));
    MaxHealth *= Upgrades->GetBonusMultiplier1();
  }
  return MaxHealth;
}

UBOOL UGloamHealthComponent::IsReadyForHealing(const UObject* /*_SelectorSettings*/) {
  return mHealth > 0.f && mHealth < GetMaxHealth();
}

FLOAT UGloamHealthComponent::GetLowHealthThreshold() const { return SettingsOf(mHero)->mLowHealthThreshold; }

// Can exceed 1 when the maximum has dropped below the current health; a maximum of zero gives 0
// instead of a division by zero.
FLOAT UGloamHealthComponent::GetHealthFraction() {
  const FLOAT MaxHealth = GetMaxHealth();
  return MaxHealth > 0.f ? mHealth / MaxHealth : 0.f;
}

void UGloamHealthComponent::CheatRefillHealth() {}

// == Health ==========================================================================================

void UGloamHealthComponent::SetHealth(FLOAT _NewHealth, const FVector& _Location) {
  const FLOAT Old = mHealth;
  mHealth = _NewHealth;
  // A hero with any health left is alive to the engine too.
  if (mHero) mHero->Health = mHealth > 0.f ? (INT)appCeil(mHealth) : 0;
  PublishHealthChanged(mHealth, Old, _Location);
}

void UGloamHealthComponent::AddHealth(FLOAT _Amount) {
  const FLOAT MaxHealth = GetMaxHealth();
  // A negative amount can bring health down to 0, but this path does not call Die.
  SetHealth(Max(Min(mHealth + _Amount, MaxHealth), 0.f), FVector());
  UpdateHealthGem();
  // The exact comparison works because Min returns MaxHealth itself once the sum reaches it.
  // RestoreFullHealth then sets the health again, so a second message follows the first.
  if (mHealth == MaxHealth) RestoreFullHealth();
}

void UGloamHealthComponent::RestoreFullHealth() {
  SetHealth(GetMaxHealth(), FVector());
  SetHUDState(HS_Full);
  if (mSounds) PlaySound(mSounds->mHealedSound);
}

void UGloamHealthComponent::UpdateHealthGem() { SetGemFill(GetHealthFraction()); }

void UGloamHealthComponent::SaveHealth(FArchive& Ar) {
  FLOAT Health = mHealth;
  // Written without limits; LoadHealth applies them when reading.
  Ar << Health;
}

void UGloamHealthComponent::LoadHealth(FArchive& Ar) {
  FLOAT Health = 0.f;
  Ar << Health;
  // On a failed read the current health stays as it is.
  if (Ar.IsError()) return;
  // A save never brings the hero back at death's door, nor past its maximum; an unreadable value
  // (not a number) counts as none left.
  const FLOAT Threshold = GetLowHealthThreshold();
  if (!(Health > Threshold)) Health = Threshold + 0.1f;
  // The maximum is applied last, so it wins even if it lies below the raised threshold value. With
  // a threshold of 30 and a maximum of 100, a saved 12 loads as 30.1 and a saved 150 as 100.
  Health = Min(Health, GetMaxHealth());
  SetHealth(Health, FVector());
  UpdateHealthGem();
}

// == Damage ==========================================================================================

void UGloamHealthComponent::TakeDamage(const FGloamHitDescription& _Hit) {
  // The copy keeps the hit's fields stable while the messages and reactions below run other code.
  const FGloamHitDescription Hit = _Hit;
  const DWORD Kind = Hit.HitTypeSource.Hits.Bits;
  FLOAT Damage = Hit.HitTypeSource.Damage;
  if (const UGloamUpgradeManagerBase* Upgrades = mHero ? Cast<UGloamUpgradeManagerBase>(mHero->mDamageUpgrades) : nullptr) {
    Damage *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mDamageTakenUpgrades));
  }
  // Negative or unreadable damage heals nothing.
  if (!(Damage > 0.f)) return;

  // During a hurt phase a hit counts only if its kind is listed. The whole bit mask is compared as
  // one number, so a listed kind combined with one more bit does not match.
  if (mHurtTimer != 0.f && !SettingsOf(mHero)->mHurtPhaseHitKinds.ContainsItem((INT)Kind)) return;

  // God mode stops at 1 instead of 0: with 40 health, a hit of 60 leaves 1.
  const FLOAT Floor = mGodMode ? 1.f : 0.f;
  const FLOAT NewHealth = Max(Floor, mHealth - Damage);
  // A hit that changes nothing ends here, without sound or HUD reaction. This also keeps a hero
  // already at 0 from dying a second time.
  if (NewHealth == mHealth) return;

  // Health is stored before the outcome is chosen, so listeners get the health change before the
  // death message.
  SetHealth(NewHealth, HitLocationOf(Hit));
  UpdateHealthGem();
  if (mHealth <= 0.f) Die(Hit, Damage);
  else ReactToHit(Hit, Kind);
}

void UGloamHealthComponent::ReactToHit(const FGloamHitDescription& _Hit, DWORD _Kind) {
  SetHUDState(HS_Hurt);
  if (_Hit.Source && mHero && !(_Hit.mDisplayFlags & HITDISPLAY_NoIndicator)) {
    UGloamUIComponentManager* UI = GCurrentGameInfo ? GCurrentGameInfo->UIComponentManager : nullptr;
    if (UGloamDamageUIComponent* Indicator = UI ? UI->GetComponent<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator) : nullptr) {
      Indicator->AddDamage(Cast<AActor>(_Hit.Source), (_Kind & (HITKIND_Directional | HITKIND_DirectionalB)) != 0);
    }
  }
  // A burning hit writes zero to the timer, so one that is let through during a hurt phase also
  // ends that phase.
  const UGloamHeroSettings* Settings = SettingsOf(mHero);
  // Burning damage starts no hurt phase, so other hits go on hurting.
  mHurtTimer = IsBurnKind(_Kind) ? 0.f : Settings->mHurtDuration;
  const UBOOL bChased = mHero && mHero->mChaseState != 0;
  // Each hit that gets here replaces the delay instead of adding to it, so regeneration waits for
  // a full delay after the latest one.
  mRegenDelay = bChased ? Settings->mRegenDelayChased : Settings->mRegenDelay;
  if (mSounds) PlaySound(mSounds->mHurtSound);
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Hit.Source)) NPC->NotifyHitHero(mHero, _Kind, _Hit.mReactionFlags);
}

void UGloamHealthComponent::Die(const FGloamHitDescription& _Hit, FLOAT _Damage) {
  // TakeDamage's floor already keeps health at 1 in god mode; this covers a call that arrives by
  // another route.
  if (mGodMode) return;
  UBroadcastPublisher* Publisher = mHero ? mHero->mBroadcastPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) {
    // The damage sent is the amount after upgrades, not the health actually lost. The array is
    // local and the message refers to it, so it must stay in scope until Publish returns.
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeFloat(_Damage), FBroadcastValue::MakeName(_Hit.WeaponId),
                                       FBroadcastValue::MakeObject(_Hit.Source)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_HeroDied;
    Message.ValueCount = 3;
    Message.Values = Values;
    Publisher->Publish(Message);
  }
  // In the editor the death is still broadcast, but the controller keeps its state.
  if (GIsEditor || !mHero) return;
  // Only the player's controller has the dead state; a hero driven by anything else just dies.
  if (AGloamPlayerController* Player = mHero->FindGloamPlayerController()) Player->GotoState(PlayerDeadStateName());
}

// == Regeneration ====================================================================================

void UGloamHealthComponent::TickRegeneration(FLOAT _DeltaTime) {
  // Burning goes first because it can refill mRegenDelay or end the burn, and the next line
  // depends on both.
  if (mFlags & bBurnAllowed) TickBurning(_DeltaTime);
  // The delay stands still while the hero burns. Clamping to exactly 0 is what lets the test for
  // zero further down succeed.
  if (!(mFlags & bBurning) && mRegenDelay > 0.f) mRegenDelay = Max(mRegenDelay - _DeltaTime, 0.f);

  const FLOAT MaxHealth = GetMaxHealth();
  if (mHealth < 0.f || mHealth >= MaxHealth) return;

  // Clamped to exactly 0, because GetState and TakeDamage take any other value as a hurt phase
  // still running.
  mHurtTimer = Max(mHurtTimer - _DeltaTime, 0.f);
  if (mHurtTimer == 0.f) SetHUDState(mHealth > GetLowHealthThreshold() ? HS_Wounded : HS_Critical);

  const UGloamHeroSettings* Settings = SettingsOf(mHero);
  const UBOOL bChased = mHero && mHero->mChaseState != 0;
  const FLOAT Rate = bChased ? Settings->mRegenRateChased : Settings->mRegenRate;
  if (mRegenDelay == 0.f && mHealth > 0.f && Rate > 0.f) {
    // Rate is a percentage of the maximum per second: with a maximum of 100, a rate of 20 and a
    // frame of 0.05 seconds, this adds 1.
    const FLOAT NewHealth = mHealth + MaxHealth * Rate * 0.01f * _DeltaTime;
    SetHealth(Min(NewHealth, MaxHealth), FVector());
    UpdateHealthGem();
    // Min makes the equality exact on the frame that fills the last bit, so the healed sound and
    // full HUD state come then. Later frames return early, as health is no longer below the
    // maximum.
    if (mHealth == MaxHealth) RestoreFullHealth();
  }
}

// == Burning =========================================================================================

void UGloamHealthComponent::TickBurning(FLOAT _DeltaTime) {
  if (!(mFlags & bBurnAllowed)) return;
  const UGloamHeroSettings* Settings = SettingsOf(mHero);

  // In the ghost state the request stays pending and is handled on the first tick after it ends.
  if ((mFlags & bIgniteRequested) && !IsHeroInGhostState(mHero)) {
    // The request is used up and the sustained flag cleared, so the probes below decide afresh
    // whether something still feeds the fire.
    mFlags &= ~(bIgniteRequested | bBurnSustained);
    const UGloamElementInteractionManager* Elements = GCurrentGameInfo ? GCurrentGameInfo->ElementInteractionManager : nullptr;
    const UGloamElementProbeComponent* Probes = mHero ? mHero->mElementProbe : nullptr;
    // Checks probes 0 to 5 and stops at the first one touching a burning element, as one is
    // enough.
    for (INT Index = 0; Probes && Elements && Index <= 5; ++Index) {
      const FGloamElementState* Element = Probes->GetProbeState(Index);
      if (Element && IsBurnKind(Elements->GetElementSettings(*Element).Hits.Bits)) {
        mFlags |= bBurnSustained;
        break;
      }
    }
    // Nothing sustains it any more: a running burn lasts its duration, a hero not burning does not
    // catch fire.
    if (mFlags & bBurnSustained) StartBurning();
    else mBurnTimer = Settings->mBurnDuration;
  }

  // The timer runs only for a burn nothing sustains. A sustained burn goes on until a later
  // request finds no burning element, which restarts the timer at the full duration.
  if ((mFlags & bBurning) && !(mFlags & bBurnSustained)) {
    mBurnTimer -= _DeltaTime;
    if (mBurnTimer <= 0.f) StopBurning();
  }

  if (mFlags & bBurning) {
    // StopBurning clears the flag, so the next line returns before any damage is dealt in the
    // ghost state.
    if (IsHeroInGhostState(mHero)) StopBurning();
    if (!(mFlags & bBurning) || !mHero) return;
    // Outside a chase, burning keeps the delay at its full length, so regeneration waits all of it
    // after the fire goes out.
    if (mHero->mChaseState == 0) mRegenDelay = Settings->mRegenDelay;
    FGloamHitDescription Hit;
    Hit.HitLocation = mHero->Location;
    // Damage is scaled by frame time: at 10 per second, a frame of 0.02 seconds deals 0.2. Both
    // burn bits are set, so IsBurnKind recognises the hit and it starts no hurt phase.
    Hit.HitTypeSource = UGloamHitReactionSettings::MakeDamage(_DeltaTime * Settings->mBurnDamagePerSecond, 0.f,
                                                        HITKIND_BurnA | HITKIND_BurnB);
    // Sent through the hero's hit interface, so burning takes the same entry as other hits the
    // hero receives.
    static_cast<IGloamHitReactionSystemInterface*>(mHero)->OnHitReceived(Hit);
    return;
  }

  UParticleSystemComponent* First = mBurnFX[0];
  USkeletalMeshComponent* Body = mHero ? mHero->Mesh : nullptr;
  // Reached when the hero is not burning. The first effect stands for the whole set: once it is
  // detached, later ticks skip the loop.
  if (First && Body && Body->IsComponentAttached(First) && !First->IsPendingKill()) {
    for (UParticleSystemComponent* Effect : mBurnFX) {
      if (Effect && Body->IsComponentAttached(Effect)) Body->DetachComponent(Effect);
    }
  }
}

void UGloamHealthComponent::StartBurning() {
  // Repeated requests during a burn stop here, so the effects are not attached and activated
  // again.
  if (mFlags & bBurning) return;
  mFlags |= bBurning;
  ShowBurnEffects(TRUE);
}

void UGloamHealthComponent::StopBurning() {
  if (mFlags & bBurning) {
    mFlags &= ~bBurning;
    ShowBurnEffects(FALSE);
  }
  // A hurt reaction held by the burning may end now.
  if (mHero && mHero->mHurtReactionComponent) mHero->mHurtReactionComponent->ClearHurtNoTimeout();
}

void UGloamHealthComponent::ShowBurnEffects(UBOOL _bShow) {
  UParticleSystemComponent* Spine = mBurnFX[BURNFX_Spine];
  // Hiding deactivates the effects but leaves them attached; TickBurning detaches them afterwards.
  if (!(mFlags & bBurnAllowed) || !_bShow) {
    if (Spine) Spine->DeactivateSystem();
    for (INT Index = 0; Index < BURNFX_Spine; ++Index) {
      if (mBurnFX[Index]) mBurnFX[Index]->DeactivateSystem();
    }
    return;
  }
  USkeletalMeshComponent* Body = mHero ? mHero->Mesh : nullptr;
  const UBOOL bHandsAndFeet = mHero && (mHero->mHeroStateFlags & HEROSTATEFLAG_BurnOnHandsAndFeet);
  // Either table is indexed by the loop below, so BURNFX_Spine must not exceed their four entries.
  const TCHAR* const* Sockets = bHandsAndFeet ? HandsAndFeetSockets : BodySockets;
  if (Body) {
    // The hands-and-feet placement has no spine effect, so one left attached by the body placement
    // is removed.
    if (bHandsAndFeet && Spine && Body->IsComponentAttached(Spine)) Body->DetachComponent(Spine);
    for (INT Index = 0; Index < BURNFX_Spine; ++Index) {
      if (mBurnFX[Index]) Body->AttachComponentToSocket(mBurnFX[Index], FName(Sockets[Index]));
    }
    if (!bHandsAndFeet && Spine) Body->AttachComponentToSocket(Spine, FName(SpineSocket));
  }
  // Activation follows attachment, so the effects start at their sockets.
  if (!bHandsAndFeet && Spine) Spine->ActivateSystem();
  for (INT Index = 0; Index < BURNFX_Spine; ++Index) {
    if (mBurnFX[Index]) mBurnFX[Index]->ActivateSystem();
  }
}

// == HUD, sounds and messages ========================================================================

void UGloamHealthComponent::SetHUDState(INT _State) {
  if (mHUDHealth) mHUDHealth->SetHealthState((BYTE)_State);
}

void UGloamHealthComponent::SetGemFill(FLOAT _Fill) {
  if (mHUDGem) mHUDGem->SetHealth(_Fill);
}

// A null sound is accepted, so callers need to check mSounds but not the sound inside it.
void UGloamHealthComponent::PlaySound(UAkEvent* _Sound) {
  if (_Sound && GetOwner()) UGloamAudioDevice::PostSoundEvent(GetOwner(), _Sound, NAME_None);
}

// The location is sent as three separate floats after the new and old health. Changes that do not
// come from a hit pass a default vector, so those values say nothing about where they happened.
void UGloamHealthComponent::PublishHealthChanged(FLOAT _NewHealth, FLOAT _OldHealth, const FVector& _Location) {
  UBroadcastPublisher* Publisher = mHero ? mHero->mBroadcastPublisher : nullptr;
  // With nobody subscribed, the values are not even built.
  if (!Publisher || !Publisher->IsSubscribed()) return;
  const FBroadcastValue Values[5] = {FBroadcastValue::MakeFloat(_NewHealth), FBroadcastValue::MakeFloat(_OldHealth),
                                     FBroadcastValue::MakeFloat(_Location.X), FBroadcastValue::MakeFloat(_Location.Y),
                                     FBroadcastValue::MakeFloat(_Location.Z)};
  FBroadcastMessage Message;
  Message.Channel = BROADCAST_HeroHealthChanged;
  Message.ValueCount = 5;
  Message.Values = Values;
  Publisher->Publish(Message);
}
