// What hits do to the hero (instant kills, evasion, the focus shield, health, hurt reactions, NPC
// alerts, surface effects, level-script hit events, the game rules), elements that reach it, its
// barks, being caught by an NPC, and the pushes of what it runs into.
#include "GloamPawn_Hero.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "Broadcast/BroadcastPublisher.h"
#include "FMemStack.h"
#include "Gloam3CSettingsEvasion.h"
#include "GloamCommandManager.h"
#include "GloamFocusModeComponent.h"
#include "GloamGameInfo.h"
#include "GloamHero3CEvents.h"
#include "GloamHeroComponents.h"
#include "GloamHeroSettings.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamUpgradeManager.h"
#include "GloamHurtReaction.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSmartObject.h"
#include "GloamSurfaceTypes.h"
#include "GloamVerozada.h"
#include "UnCollision.h"
#include "UnMath.h"
#include "UnRandom.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

namespace {

// The defence flag of the combat-defence settings that makes the hero evade.
constexpr DWORD CombatDefenceEvades = 0x400;
// Physics pushes: ±20 degrees around the contact, 0 to 3 frames of 1/30 s later.
constexpr FLOAT PushSpreadRadians = 0.34906584f;
constexpr FLOAT PushFrameTime = 0.033333335f;
// Barks that pass while the hero speaks only its own.
constexpr BYTE OwnBarkKinds[] = {1, 2, 15};

FName OutOfWorldName() {
  static const FName Name(TEXT("OutOfWorld"));
  return Name;
}

}  // namespace

// == Evasion settings ================================================================================

UBOOL AGloamPawn_Hero::IsEvading() const {
  // Either source is enough: a dodge that grants evasion, or a combat defence with its evade flag
  // set. The casts drop const to suit Cast; nothing is written through them.
  if (const UGloam3CSettings_Dodge* Dodge = Cast<UGloam3CSettings_Dodge>(const_cast<UObject*>(GetActiveDodgeSettings()))) {
    if (Dodge->mbGrantsEvasion) return TRUE;
  }
  const UGloam3CSettings_CombatDefence* Defence =
      Cast<UGloam3CSettings_CombatDefence>(const_cast<UObject*>(GetActiveCombatDefenceSettings()));
  return Defence && (Defence->mDefenceFlags & CombatDefenceEvades) != 0;
}

const UObject* AGloamPawn_Hero::GetActiveDodgeSettings() const { return GetHeroActiveDodgeSettings(this); }

// Separate from IsEvading, which is the one OnHitReceived asks.
UBOOL AGloamPawn_Hero::IsInvulnerable() const { return IsHeroDodgeInvulnerable(this); }

// == Hits ============================================================================================

UGloamHitReactionSettings* AGloamPawn_Hero::GetHitReactionSettings() {
  // Made on first use and owned by the hero, so OnHitReceived can compute damage even if no
  // settings were assigned.
  if (!mHitReactionSettings) mHitReactionSettings = ConstructObject<UGloamHitReactionSettings>(this);
  return mHitReactionSettings;
}

UGloamHitReactionSystemComponent* AGloamPawn_Hero::GetHitReactionComponent() {
  // Made on demand, so the type queries below work before the first hit. The full mask is
  // registered once, at creation.
  if (!mHitReactionComponent) {
    mHitReactionComponent = ConstructObject<UGloamHitReactionSystemComponent>(this);
    // Every type reaches him; his damage flags weigh what a hit does.
    mHitReactionComponent->AddReactingHitTypes(FGloamHitTypeSet(~0u));
  }
  return mHitReactionComponent;
}

UBOOL AGloamPawn_Hero::IsReactingToHitType(const FGloamHitTypeSet& _Types) {
  return GetHitReactionComponent()->IsReactingToHitType(_Types);
}

UBOOL AGloamPawn_Hero::IsReactingToHitType(const FGloamHitTypeSource& _Source) { return IsReactingToHitType(_Source.Hits); }

UBOOL AGloamPawn_Hero::IsReactingToHitType(EHitType _Type) { return GetHitReactionComponent()->IsReactingToHitType(_Type); }

// TRUE means that the hit has been dealt with, even if it did nothing: evaded, filtered out or
// without damage flags. FALSE comes from the ignore flag, or as the answer of a 3C handler or of
// the death input.
UBOOL AGloamPawn_Hero::OnHitReceived(const FGloamHitDescription& _Hit) {
  // Comes before all other checks, so neither an active verozada, the ignore flag nor evasion can
  // hold it up. An instant kill with another weapon id takes the normal path.
  if ((_Hit.mHitFlags & HITFLAG_InstantKill) && _Hit.WeaponId == OutOfWorldName()) {
    DieAtOnce();
    return TRUE;
  }
  if (const UGloamVerozadaManager* Verozadas = GetGameVerozadaManager()) {
    if (Verozadas->IsVerozadaActive()) return TRUE;
  }
  if (mHeroFlags & HEROFLAG_HitsIgnored) return FALSE;

  // The hero's own copy: the 3C handlers may change it.
  FGloamHitDescription Hit = _Hit;
  Hit.HitTypeSource = GetHitReactionComponent()->FilterHitTypeSource(Hit.HitTypeSource);
  if (Hit.HitTypeSource.Hits.IsEmpty()) return TRUE;
  UGloamHitReactionSettings* Settings = GetHitReactionSettings();
  const FGloamHitDamageResult Computed = Settings->ComputeDamage(Hit.HitTypeSource);
  const DWORD Flags = Computed.mFlags;
  if (Flags == 0) return TRUE;
  // Evasion stops only hits that carry one of the evadable flags; others land during a dodge too.
  if (IsEvading() && (Flags & (HITDAMAGE_EvadableA | HITDAMAGE_EvadableB))) {
    mCombatAccumulator = 0.f;
    return TRUE;
  }

  FLOAT Damage = Computed.mDamage;
  // A projectile's own amount replaces the computed damage, while the computed multiplier and
  // flags stay in use.
  if (const AGloamProjectile* Projectile = Cast<AGloamProjectile>(Hit.Source)) Damage = Projectile->GetHitAmount();
  // The trap arrow is known by its name alone, whatever its number.
  if ((Flags & HITDAMAGE_UpgradeScaled) || Hit.WeaponId.GetIndex() == NAME_Consumables_TrapArrow) {
    // Damage of 20 with an upgrade value of 1.5 becomes 30.
    Damage *= GetUpgradeValue(HEROUPGRADES_Third, &UGloamUpgrades::mTrapArrowDamageUpgrades);
  }

  // Must be read before the handlers and the damage, as the game rules compare it with the health
  // at the end.
  const FLOAT HealthBefore = mHealthComponent ? mHealthComponent->mHealth : 0.f;
  FGloam3CEvent_HitReceived Received(this);
  Received.mHit = &Hit;
  // A handler that takes the event ends the hit here, before damage, reaction and game rules. It
  // may edit Hit for the later steps, but damage and flags are already worked out and do not
  // follow.
  if (m3CComponentManager && m3CComponentManager->HandleEvent(Received)) return Received.mResult;

  if ((Flags & HITDAMAGE_FocusAbsorbable) && mFocusComponent && mFocusComponent->IsInFocusMode()) {
    // The focus pays for the whole hit and the health is left out. A multiplier of 2, damage of 10
    // and upgrade value of 0.5 cost 10 focus.
    mFocusComponent->AddFocusResource(-(Computed.mMultiplier * Damage *
                                        GetUpgradeValue(HEROUPGRADES_First, &UGloamUpgrades::mFocusShieldUpgrades)));
  } else if (mHealthComponent) {
    // The health takes the hit as weighed here: the damage and the kind word this hero handles.
    FGloamHitDescription Taken = Hit;
    Taken.HitTypeSource = UGloamHitReactionSettings::MakeDamage(Damage, Computed.mMultiplier, Flags);
    mHealthComponent->TakeDamage(Taken);
  }

  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Hit.Source)) {
    // An NPC's hit raises its alert and resets the accumulator only with this flag; a projectile
    // resets it whatever its flags.
    if (Flags & HITDAMAGE_EvadableB) {
      NPC->RaiseAlertFromHit();
      mCombatAccumulator = 0.f;
    }
  } else if (Cast<AGloamProjectile>(Hit.Source)) {
    mCombatAccumulator = 0.f;
  }

  // A handler can set mbHandled to suppress the reaction and still let the damage through. A hit
  // with zero damage starts one only through either of the two flags.
  if (!Received.mbHandled && mHurtReactionComponent &&
      (Damage > 0.f || (Hit.mReactionFlags & HITREACTION_AlwaysHurt) || (Flags & HITDAMAGE_AlwaysReact))) {
    FGloamHurtHit Hurt;
    Hurt.DamageCauser = Cast<AActor>(Hit.Source);
    Hurt.DamageTypeBits = Flags;
    Hurt.HitLocation = Hit.HitLocation;
    // SafeNormal gives a zero vector for a missing direction instead of dividing by zero.
    Hurt.HitDirection = Hit.HitDirection.SafeNormal();
    mHurtReactionComponent->StartHurtReaction(Hurt);
  }

  FGloam3CEvent_HitApplied Applied(this);
  Applied.mHit = &Hit;
  // Sent after the damage, so handlers see the new health. The return value is not used.
  if (m3CComponentManager) m3CComponentManager->HandleEvent(Applied);

  // A deadly hit ends here: the surface effect, the level-script events and the notice to the game
  // rules below are for hits he survives.
  if (mHealthComponent && mHealthComponent->GetState() == HS_Dead) {
    return Push3CInput(FName(TEXT("Death")));
  }

  if (UGloamSurfaceDependentEvent* Surface = Cast<UGloamSurfaceDependentEvent>(Hit.ImpactEffects)) {
    FSurfaceEffectRow Entry;
    GetSurfaceTypeEntry(Hit.PhysMaterial, Surface, Entry);
    FSurfaceEffectParams Params;
    Params.Template = Surface;
    Params.HitLocation = Hit.HitLocation;
    // The surface is taken to face straight back along the hit.
    Params.HitNormal = -Hit.HitDirection.SafeNormal();
    Params.Direction = Hit.HitDirection;
    // Rotator units to degrees: 65536 make a full turn, so 16384 gives 90.
    Params.Yaw = Hit.HitDirection.Rotation().Yaw * (360.f / 65536.f);
    Params.Instigator = this;
    Params.HitActor = this;
    Params.Surface = Hit.PhysMaterial;
    Params.BoneName = Hit.BoneName;
    PlaySurfaceEffect(Params, Entry);
  }

  TArray<USequenceEvent*> Events;
  USequenceEvent::FindActorEvents(this, UGloamSeqEvt_Hit::StaticClass(), Events);
  // The static cast relies on the search above having asked for this class.
  for (USequenceEvent* Event : Events) static_cast<UGloamSeqEvt_Hit*>(Event)->NotifyHit(this, Hit);

  const FLOAT HealthAfter = mHealthComponent ? mHealthComponent->mHealth : 0.f;
  // The member can be used directly, since GetHitReactionComponent created it earlier in this
  // method.
  NotifyHitToGameRules(mHitReactionComponent, &Hit, HealthBefore, HealthAfter);
  return TRUE;
}

// == Elements ========================================================================================

void AGloamPawn_Hero::OnProbeStateChange(INT /*_Probe*/, const FGloamElementState& /*_Old*/, const FGloamElementState& _New) {
  if (mHealthComponent) mHealthComponent->mFlags |= UGloamHealthComponent::bIgniteRequested;
  // The element's settings become the hit's types, so its damage passes the same filters, evasion
  // and focus shield as any other hit.
  if (const UGloamElementInteractionManager* Elements = GCurrentGameInfo ? GCurrentGameInfo->ElementInteractionManager : nullptr) {
    FGloamHitDescription Hit;
    Hit.HitTypeSource = Elements->GetElementSettings(_New);
    OnHitReceived(Hit);
  }
  // Follows the new state of whichever probe changed last; the probe index and the old state are
  // not weighed.
  if (_New.GetMask() & ELEMENTFLAG_Hides) {
    mHeroFlags |= HEROFLAG_HiddenByElement;
  } else {
    mHeroFlags &= ~HEROFLAG_HiddenByElement;
  }
}

// Tests the axis-aligned box, edges included. With an extent of 30, 30, 90, a point 20, 0, 90 from
// the centre is inside and one at 31, 0, 0 is not.
UBOOL AGloamPawn_Hero::IsPointOnMesh(const FVector& _Point) {
  // The mesh's bounds stand in for its shape.
  if (!Mesh) return FALSE;
  const FBoxSphereBounds& Bounds = Mesh->Bounds;
  const FVector Delta = _Point - Bounds.Origin;
  return Abs(Delta.X) <= Bounds.BoxExtent.X && Abs(Delta.Y) <= Bounds.BoxExtent.Y && Abs(Delta.Z) <= Bounds.BoxExtent.Z;
}

// == Barks ===========================================================================================

UBOOL AGloamPawn_Hero::PlayBark(UGloamBarkRequestBase* _Request) {
  // A missing or finished request, or a hero without a voice, is refused. TRUE means that the
  // voice has been given the request.
  if (!_Request || _Request->IsFinished() || !mBarkVoice) return FALSE;
  mBarkVoice->SetRequest(_Request);
  return TRUE;
}

void AGloamPawn_Hero::StopBark() {
  if (mBarkVoice && mBarkVoice->IsPlaying()) mBarkVoice->Stop(0.f);
}

void AGloamPawn_Hero::RequestBark(BYTE _Kind) {
  // With the flag set, kinds missing from OwnBarkKinds are dropped before a request is built.
  if (mHeroFlags & HEROFLAG_OwnBarksOnly) {
    UBOOL bPasses = FALSE;
    for (BYTE Kind : OwnBarkKinds) bPasses |= Kind == _Kind;
    if (!bPasses) return;
  }
  FGloamHeroBarkDescriptor Descriptor;
  InitHeroBarkDescriptor(Descriptor, _Kind);
  Descriptor.PriorityType = 3;
  Descriptor.TimingType = 1;
  if (UGloamHeroBarkRequest* Request = CreateHeroBarkRequest(Descriptor, this, nullptr, this)) Request->Submit();
}

UBOOL AGloamPawn_Hero::OnCaughtByNPC(AGloamPawn_NPC* _NPC) {
  if (!_NPC || !_NPC->AcceptsCatch(_NPC->Location, Location)) return FALSE;
  // The killer and the death kind are set before StartDeathSequence, so that both are in place
  // when the sequence begins.
  if (UGloamDeathVerozadaComponent* Death = GetGameDeathVerozada()) Death->SetKiller(_NPC);
  if (m3CComponentManager && m3CComponentManager->Controller) m3CComponentManager->Controller->DeathKind = 5;
  StartDeathSequence();
  // The message is built only when someone listens. Its three values all carry the NPC's name, and
  // ValueCount must match the array's length.
  if (mBroadcastPublisher && mBroadcastPublisher->IsSubscribed()) {
    const FString Name = _NPC->GetFName().IsNone() ? FString(TEXT("<uninitialized>")) : _NPC->GetName();
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeString(*Name), FBroadcastValue::MakeString(*Name),
                                       FBroadcastValue::MakeString(*Name)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_HeroCaughtByNPC;
    Message.ValueCount = 3;
    Message.Values = Values;
    mBroadcastPublisher->Publish(Message);
  }
  // Kind 15 is in OwnBarkKinds, so it is heard even when the hero speaks only his own barks.
  RequestBark(15);
  return TRUE;
}

// == Contacts ========================================================================================

void AGloamPawn_Hero::OnContactAdded(const FGloamPawnContact& _Contact) {
  UPrimitiveComponent* Touched = Cast<UPrimitiveComponent>(_Contact.Key);
  AActor* TouchedActor = Touched ? Touched->GetOwner() : nullptr;
  if (!TouchedActor) return;
  // Without push settings the impulse is 0, yet the touched actor is still told of the contact
  // below.
  const FLOAT Push = mHeroSettings && mHeroSettings->mPushSettings ? mHeroSettings->mPushSettings->mPushImpulse : 0.f;
  // Scales with the hero's mass: an impulse of 5 at a mass of 80 gives 400.
  const FLOAT PushMagnitude = Push * mMass;
  const FVector Away = -_Contact.Normal;

  // Sent for any touched actor with the interface, before and regardless of the physics conditions
  // below.
  if (IGloamHitReactionSystemInterface* Target = InterfaceCast<IGloamHitReactionSystemInterface>(TouchedActor)) {
    FGloamHitDescription Hit;
    Hit.mHitFlags = HITFLAG_Contact;
    Hit.Source = this;
    Hit.mInstigator = this;
    Hit.HitComponent = Touched;
    Hit.HitLocation = _Contact.Location;
    Hit.HitDirection = Away;
    Hit.Impulse = PushMagnitude;
    Target->OnHitReceived(Hit);
  }

  // The game, the hero and the touched actor must all allow physics pushes, and the touched
  // component must be a static mesh; one failing condition leaves the neighbours alone.
  const UBOOL bGamePushes = GCurrentGameInfo && (GCurrentGameInfo->mGameFlags & AGloamGameInfo::GAMEFLAG_PhysicsPush);
  if (!bGamePushes || !UsesAlternateFootsteps() || !(TouchedActor->mGameActorFlags & AActor::ACTORFLAG_PhysicsPush) ||
      !Touched->IsA(UStaticMeshComponent::StaticClass()) || !GWorld) {
    return;
  }
  UGloamCommandManager* Commands = UGloamCommandManager::Get();
  if (!Commands) return;
  // What rests on or against the touched mesh: its bounds, two units higher.
  const FBoxSphereBounds& Bounds = Touched->Bounds;
  const FVector Center = Bounds.Origin + FVector(0.f, 0.f, 2.f);
  // The gathered elements live on the main thread's memory stack and are released when this mark
  // goes out of scope. It must come before the gather and outlast the loop.
  FMemMark Mark(GMainThreadMemStack);
  AActor* const Hero = this;
  // Keeps smart objects other than the hero and the touched actor. Elements without an actor are
  // dropped here, which lets the loop below use Element.Actor unchecked.
  TCollisionElementFilter Filter([Hero, TouchedActor](const FCollisionHashElement& Element, DWORD) {
    AActor* Actor = Element.Actor;
    return Actor && Actor != Hero && Actor != TouchedActor && Actor->IsA(AGloamSmartObject::StaticClass());
  });
  const FCollisionGather Gather =
      GWorld->GetCollisionHash().GatherBox(GMainThreadMemStack, Center, Bounds.BoxExtent.GetAbs(), TRACE_PrimitiveKinds, &Filter);
  TArray<AActor*> Pushed;
  for (INT Index = 0; Index < Gather.Num; ++Index) {
    const FCollisionHashElement& Element = *Gather.Elements[Index];
    UPrimitiveComponent* Body = Element.Component;
    // An actor can turn up once per component; the list gives it a single push, through the first
    // component found.
    if (!Body || Element.Actor->Physics != PHYS_RigidBody || Pushed.ContainsItem(Element.Actor)) continue;
    Pushed.AddItem(Element.Actor);
    // The random fraction runs from 0 to just under 1: 0 gives -20 degrees, 0.5 gives 0, and +20
    // is not quite reached.
    const FLOAT Angle = appRand() / 32768.f * (2.f * PushSpreadRadians) - PushSpreadRadians;
    // A rotation by Angle around the up axis, as a quaternion of half the angle.
    const FQuat Turn(FVector(0.f, 0.f, 1.f), Angle);
    const FVector Direction = Turn.RotateVector(Away);
    // Between 80 and 100 percent of the push: 400 becomes at least 320 and stays below 400.
    const FLOAT Magnitude = PushMagnitude * (0.8f + 0.2f * appRand() / 32768.f);
    // Drawn per actor, so neighbours do not all jump in the same frame; 3 frames make a delay of
    // 0.1 s.
    const INT Frames = appRand() % 4;
    Commands->AddCommand(FGloamImpulseCommand(Body, Direction * Magnitude, Element.Actor->Location), Frames * PushFrameTime);
  }
}
