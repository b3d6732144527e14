// The NPC as a hit's target: its hit handler turns a hit into a stimulus or an override by the
// reaction rule set of its definition, and answers which hit types it reacts to.
#include "GloamPawn_NPC.h"

#include "GloamAIDamageSystem.h"
#include "GloamAIEventOverride.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAIEventStimulus.h"
#include "GloamAINPCObjects.h"
#include "GloamHitReactionSettings.h"
#include "GloamHitReactionSystemComponent.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCData.h"
#include "GloamNPCDefinition.h"
#include "GloamNPCHitReactions.h"
#include "GloamSeqEvt_Hit.h"
#include "GloamSurfaceTypes.h"
#include "UnPhysMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnScript.h"

namespace {

// Reaction codes: the range sent as stimuli, the range sent as overrides, and those the hit
// handler rewrites.
constexpr BYTE HITCODE_LastStimulus = 48;
// Codes 49 to 57 fall between the two ranges, and 0 below both: such a reaction can still deal
// damage and animate, but sends no event.
constexpr BYTE HITCODE_FirstOverride = 58;
constexpr BYTE HITCODE_LastOverride = 78;
constexpr BYTE HITCODE_Stagger = 60;
constexpr BYTE HITCODE_KnockDown = 62;
constexpr BYTE HITCODE_Finish = 65;
constexpr BYTE HITCODE_Killed = 67;
constexpr BYTE HITCODE_HeldObjectHit = 68;
constexpr BYTE HITCODE_Freak = 72;
constexpr BYTE HITCODE_Blocked = 73;
// Also the last override code: a value above HITCODE_LastOverride would no longer be sent.
constexpr BYTE HITCODE_BossDown = 78;
// A reaction that holds until something else ends it.
constexpr FLOAT HIT_HoldForever = 3.4e38f;

// A function static, so the name is built on first use rather than during static initialization.
const FName& BossHitName() {
  static const FName Name(TEXT("RVK"));
  return Name;
}

}  // namespace

UGloamHitReactionSettings* AGloamPawn_NPC::GetHitReactionSettings() {
  if (!mHitReactionSettings) mHitReactionSettings = ConstructObject<UGloamHitReactionSettings>(this);
  return mHitReactionSettings;
}

UGloamHitReactionSystemComponent* AGloamPawn_NPC::GetHitReactionComponent() {
  if (!mHitReactionComponent) {
    mHitReactionComponent = ConstructObject<UGloamHitReactionSystemComponent>(this);
    // No AI configuration gives NPCs hit-reaction data yet: every type reaches the reaction rules.
    mHitReactionComponent->AddReactingHitTypes(FGloamHitTypeSet(~0u));
  }
  return mHitReactionComponent;
}

UBOOL AGloamPawn_NPC::IsReactingToHitType(const FGloamHitTypeSet& _Types) {
  return GetHitReactionComponent()->IsReactingToHitType(_Types);
}

UBOOL AGloamPawn_NPC::IsReactingToHitType(const FGloamHitTypeSource& _Source) { return IsReactingToHitType(_Source.Hits); }

UBOOL AGloamPawn_NPC::IsReactingToHitType(EHitType _Type) { return GetHitReactionComponent()->IsReactingToHitType(_Type); }

// A class already on the hit wins, which is how OnChildHitReceived passes on the class of a
// carried-item slot. Otherwise the struck material's impact kind decides: none gives 2, and kind 2
// is split into 3 for front and 4 for back.
BYTE AGloamPawn_NPC::ClassifyHitDirection(const FGloamHitDescription& _Hit) const {
  if (_Hit.mDirectionClass != 0) return _Hit.mDirectionClass;
  const UGloamPhysicalMaterialProperty* Property =
      _Hit.PhysMaterial ? _Hit.PhysMaterial->GetPhysicalMaterialProperty<UGloamPhysicalMaterialProperty>() : nullptr;
  const BYTE Kind = Property ? Property->mImpactKind : 0;
  if (Kind == 0) return 2;
  // Only kind 2 goes on to the facing test. With the pawn at the origin facing +X, a hit at X 10
  // gives a positive dot product and class 3; exactly zero counts as the back.
  if (Kind != 2) return Kind;
  // Front or back of the body: along the pawn's facing from its root.
  return ((_Hit.HitLocation - Location) | Rotation.Vector()) > 0.f ? 3 : 4;
}

// Callers may still change the event before sending it. The source is the pawn itself unless they
// replace it.
UGloamAIEventOverride* AGloamPawn_NPC::MakeHitOverride(BYTE _Type, const FGloamHitDescription& _Hit) {
  UGloamAIEventOverride* Override = ConstructObject<UGloamAIEventOverride>(this);
  Override->InitEvent(this, _Type, Location, mRoomLocation, GetCurrentRoomId());
  Override->mHit = _Hit;
  Override->mSource = this;
  return Override;
}

// Works on a copy whose hit types have been filtered. If none remain, it returns TRUE with no
// damage and no notifications; otherwise the level events and game rules are told even when
// ApplyReceivedHit stops early.
UBOOL AGloamPawn_NPC::OnHitReceived(const FGloamHitDescription& _Hit) {
  FGloamHitDescription Hit = _Hit;
  Hit.HitTypeSource = GetHitReactionComponent()->FilterHitTypeSource(Hit.HitTypeSource);
  if (Hit.HitTypeSource.Hits.IsEmpty()) return TRUE;
  // Read before the hit is applied, so the game rules can compare health before and after it.
  const FLOAT HealthBefore = mDamageSystem ? mDamageSystem->mHealth : 0.f;
  const UBOOL bResult = ApplyReceivedHit(Hit);
  UGloamSeqEvt_Hit::NotifyActorHitEvents(this, Hit);
  NotifyHitToGameRules(mHitReactionComponent, &Hit, HealthBefore, mDamageSystem ? mDamageSystem->mHealth : 0.f);
  return bResult;
}

// Runs in a fixed order: damage flags, boss cases, the kill, the reaction rule, damage, the
// rewrite of the code by what health is left, animation, and last the event. FALSE comes back only
// for a boss struck by the named weapon without both the boss and kill bits.
UBOOL AGloamPawn_NPC::ApplyReceivedHit(const FGloamHitDescription& _Hit) {
  FGloamHitDescription Hit = _Hit;
  const FGloamHitDamageResult Damage = GetHitReactionSettings()->ComputeDamage(Hit.HitTypeSource);
  const DWORD Flags = Damage.mFlags;
  if (Flags == 0) return TRUE;

  if (mNPCKind == NPCKIND_Boss) {
    const DWORD BossKill = NPCHIT_Boss | NPCHIT_Kill;
    // Both bits must be set, hence the comparison with the whole mask; either one alone is not a
    // boss kill.
    if (Hit.WeaponId == BossHitName() || (Flags & BossKill) == BossKill) return (Flags & BossKill) == BossKill;
    if (mOverrideState == NPCOVERRIDE_BossVulnerable) return TRUE;
  }

  const BYTE Direction = ClassifyHitDirection(Hit);
  // Stored on the copy, so the animation and the override event see the same class that chose the
  // rule variant.
  Hit.mDirectionClass = Direction;
  // An NPC without a damage system keeps what it has: nothing it takes ends it.
  const UBOOL bSpent = mDamageSystem && mDamageSystem->IsDead();

  // A killing blow that does no damage on an NPC with nothing left: the kill itself.
  if ((Flags & NPCHIT_Kill) && (Flags & NPCHIT_Impulse) && Hit.GetDamage() == 0.f && bSpent) {
    // Sent before the rule lookup, so the kill needs no matching rule.
    SendOverrideEvent(MakeHitOverride(HITCODE_Killed, Hit));
    return TRUE;
  }

  // A hit no rule answers leaves the NPC as it is.
  const UGloamAIReactionRuleSet* Rules = mNPCDefinition ? mNPCDefinition->mReactionRules : nullptr;
  FGloamAIReactionRule Rule;
  if (!Rules || !Rules->FindRule(Hit, Rule)) return TRUE;
  const FGloamNPCHitReactionEntry* Entry = &Rule.SelectDirectionVariant(Direction);

  // For example, 40 damage at a factor of 0.5 leaves 20; if the hit is then blocked and the data's
  // blocked factor is 0.25, 5 is dealt.
  FLOAT Taken = Damage.mDamage * Entry->mDamageFactor;
  BYTE Code = Entry->mReactionCode;
  FLOAT HoldTime = Entry->mHoldTime;
  const UGloamNPCDataSet* Data = GetNPCData();
  const UBOOL bArrowBlock = (mArrowHitState.mBlockFlags & FArrowHitState::FLAG_Blocked) != 0;
  const UBOOL bSecondBlock = (mHitStateFlags & NPCHITSTATE_Blocked) != 0;
  const UBOOL bBlocked = bArrowBlock || bSecondBlock;

  // The rule's code alone doesn't make a block: one of the two block states must also be up.
  // Otherwise the hit counts as unblocked and keeps its damage.
  if (Code == HITCODE_Blocked) {
    if (bBlocked) {
      mBlockedHitCount += 1.f;
      if (Data) {
        Taken *= Data->mBlockedDamageFactor;
        if (mDefensiveMoodTrigger) mDefensiveMoodTrigger->AddValue(Data->mBlockIncrement);
      }
    } else {
      mUnblockedHitCount += 1.f;
    }
  }

  if (Entry->mDecal) {
    if (UFunction* SpawnDecal = FindFunction(FName(TEXT("SpawnDecal")))) {
      // ProcessEvent reads this struct as the script function's raw parameters, so its members
      // must match SpawnDecal's in order and type.
      struct {
        FVector Location;
        FVector Normal;
        FLOAT Parameters[2];
        FLOAT Size;
      } Parms{Hit.HitLocation, Hit.HitNormal, {Entry->mDecalParameters[0], Entry->mDecalParameters[1]}, Entry->mDecalSize};
      ProcessEvent(SpawnDecal, &Parms);
    }
  }

  if (mDamageSystem) {
    // The damage system takes what the reaction left of the blow.
    FGloamHitDescription Dealt = Hit;
    // Changed on a separate copy, so the events sent below still carry the original damage.
    Dealt.SetDamage(Taken);
    mDamageSystem->ApplyDamage(Dealt, Code);
  }

  // What is left of the NPC decides how the reaction ends.
  if (mDamageSystem && mDamageSystem->IsDead()) {
    if (mNPCKind != NPCKIND_Boss || mOverrideState == NPCOVERRIDE_BossVulnerable) {
      // Replaces whatever code the rule gave, but the rule's hold time stays.
      Code = (Flags & NPCHIT_Strong) ? HITCODE_KnockDown : HITCODE_Killed;
    } else {
      Code = HITCODE_BossDown;
      HoldTime = HIT_HoldForever;
    }
  } else if (Code != HITCODE_Finish && Code != HITCODE_Killed && (Flags & NPCHIT_NoHoldRewrite) == 0 &&
             mOverrideState != NPCOVERRIDE_Crippled && mDamageSystem) {
    // Each hurt stage staggers the NPC once, as it enters it.
    if (mDamageSystem->CanEnterFirstHurtStage()) {
      // The first stage is tested before the second, so a hit that could enter both staggers with
      // the first stage's hold time.
      Code = HITCODE_Stagger;
      HoldTime = Data ? Data->mHitHoldTimes[0] : 0.f;
      mDamageSystem->UpdateHurtStage();
    } else if (mDamageSystem->CanEnterSecondHurtStage()) {
      Code = HITCODE_Stagger;
      HoldTime = Data ? Data->mHitHoldTimes[1] : 0.f;
      mDamageSystem->UpdateHurtStage();
    }
  }
  // Zero means no hold time was chosen, for instance a stagger without NPC data; the hit then
  // keeps its own.
  if (HoldTime > 0.f) Hit.mHoldTime = HoldTime;
  // Kinds 0 and 15 have no animation reaction.
  if (Entry->mAnimReactionKind != 0 && Entry->mAnimReactionKind != 15 && mAnimComponent) {
    // Comes after the rewrites so the animation gets the final code. Suppression is decided later
    // and doesn't stop it.
    mAnimComponent->DispatchHitEvent(Hit, Entry->mAnimReactionKind, Code);
  }

  // Affects only the override branch; damage and animation have already happened by then.
  UBOOL bSuppressed = FALSE;
  if (Code == HITCODE_Blocked &&
      (bBlocked || ((mHitStateFlags & NPCHITSTATE_BlockPending) != 0 && mBlockEventReference == nullptr))) {
    bSuppressed = TRUE;
  }
  if (Code == HITCODE_Freak && IsWithinFreakThreshold()) bSuppressed = TRUE;

  if ((Flags & NPCHIT_Strong) && !bBlocked && mStrongDefensiveMoodTrigger && Data) {
    const BYTE State = mOverrideState;
    const UBOOL bFighting = State == 2 || State == 3 || State == 6 || State == 8 || State == 16 || State == 21 || State == 22;
    // Rate 0 applies in the listed states and rate 1 elsewhere: an increment of 10 with rates 1
    // and 0.5 adds 10 or 5.
    mStrongDefensiveMoodTrigger->AddValue(Data->mStrongDefensiveIncrement * Data->mStrongDefensiveRates[bFighting ? 0 : 1]);
  }

  if (Code >= 1 && Code <= HITCODE_LastStimulus) {
    UGloamAIEventStimulus* Stimulus = ConstructObject<UGloamAIEventStimulus>(this);
    Stimulus->InitEvent(this, Code, Location, mRoomLocation, GetCurrentRoomId());
    Stimulus->mSeverity = 2;
    // A stimulus names whoever dealt the hit as its source, while an override names the pawn.
    Stimulus->mSource = Hit.mInstigator;
    Stimulus->mInstigator = Hit.mInstigator;
    SendStimulusEvent(Stimulus);
    // Updated only when an event is sent, here or below, so a suppressed reaction leaves the
    // earlier code in place.
    mLastHitReactionCode = Code;
  } else if (Code >= HITCODE_FirstOverride && Code <= HITCODE_LastOverride && !bSuppressed) {
    UGloamAIEventOverride* Override = MakeHitOverride(Code, Hit);
    Override->mOverrideMode = Direction;
    Override->mOverrideOptions &= ~0x1u;
    if (Hit.bAIEventFlag) Override->mOverrideOptions |= 0x10u;
    else Override->mOverrideOptions &= ~0x10u;
    // 0x20 outweighs 0x10, so an entry with both gets 1; with neither, the event keeps the value
    // it was created with.
    if (Entry->mFlags & 0x20) Override->mBehaviorParam = 1;
    else if (Entry->mFlags & 0x10) Override->mBehaviorParam = 0;
    SendOverrideEvent(Override);
    mLastHitReactionCode = Code;
  }
  return TRUE;
}

// Handles hits on attached actors. One on the held object stays with that object and doesn't hurt
// the NPC, while any other is passed on as a hit on the pawn.
UBOOL AGloamPawn_NPC::OnChildHitReceived(const FGloamHitDescription& _Hit) {
  AActor* Child = _Hit.HitComponent ? _Hit.HitComponent->GetOwner() : nullptr;
  if (Child && Child == mHeldObject) {
    const DWORD Flags = GetHitReactionSettings()->ComputeDamage(_Hit.HitTypeSource).mFlags;
    // Tested before the drop bit, so a hit with both sends the override and doesn't drop the
    // object here.
    if (Flags & 0x3) {
      UGloamAIEventOverride* Override = MakeHitOverride(HITCODE_HeldObjectHit, _Hit);
      // MakeHitOverride placed the event at the pawn; this second call moves it to the point where
      // the object was struck.
      Override->InitEvent(this, HITCODE_HeldObjectHit, _Hit.HitLocation, mRoomLocation, GetCurrentRoomId());
      Override->mSource = Child;
      SendOverrideEvent(Override);
    } else if (Flags & NPCHIT_Drop) {
      DropHeldObject();
    }
    return TRUE;
  }
  FGloamHitDescription Hit = _Hit;
  // The direction class a hit on each carried-item slot takes.
  static constexpr BYTE SlotDirections[GLOAM_NPCLootSlotCount] = {3, 2, 4, 5, 1, 1, 1};
  for (INT Slot = 0; Child && Slot < GLOAM_NPCLootSlotCount; ++Slot) {
    if (mCarriedItems[Slot] == Child) {
      // Nonzero, so ClassifyHitDirection returns it unchanged: a hit on slot 0 is class 3 whatever
      // its material. A child in no slot keeps the hit's own class.
      Hit.mDirectionClass = SlotDirections[Slot];
      break;
    }
  }
  return OnHitReceived(Hit);
}
