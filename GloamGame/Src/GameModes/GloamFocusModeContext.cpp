/*
 * Keeps the focus meter of a hero and supplies the steps, effects and state machine parts that
 * work on it. One context object holds the meter value and the lists that states share; the region
 * set hands that same context to an activity machine and a gain machine. Drain and gain states
 * compute a new value each update and pass it to SetFocus, which clamps it, refreshes the bar and
 * broadcasts. The gain region picks one source of refill from nearby and sensing NPCs, and turns
 * gameplay events into one-off grants. Time dilation is applied and released under one shared
 * name.
 */
#include "GloamFocusModeContext.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamDifficultyManager.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamFocusStates.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamInteractionComponent.h"
#include "GSOBActionFrameSearchPlayerNode.h"
#include "GSOBActionPicklockingPlayerNode.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPlayerController.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUpgradeManager.h"
#include "TimeDilationManager.h"
#include "UnArchive.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <cmath>

namespace {

// The name is built once and reused. Setting and resetting a dilation must use this same name, or
// the reset would not find the entry that was set.
FName FocusDilationName() {
  static const FName Name(TEXT("FocusMode"));
  return Name;
}

// Gives null for a null hero or an unset manager, so callers must test the result; they treat null
// as having no upgrades.
const UGloamUpgradeManagerBase* FocusUpgrades(const AGloamPawn_Hero* _Hero) {
  return _Hero ? _Hero->mUpgradeManagers[HEROUPGRADES_Second] : nullptr;
}

// The actor the hero's interaction works on, when it names one.
AActor* InteractionActor(const AGloamPawn_Hero* _Hero) {
  if (!_Hero || !_Hero->mInteractionComponent || !const_cast<AGloamPawn_Hero*>(_Hero)->IsInteracting()) return nullptr;
  // The cast gives null when the current object is not an actor, so callers need just one test.
  return Cast<AActor>(_Hero->mInteractionComponent->mCurrentObject);
}

}  // namespace

// == The context =====================================================================================

FGloamFocusModeContext::FGloamFocusModeContext(AGloamPawn_Hero* _Hero)
    : Gloam3CEvent(_Hero, nullptr) {
  FocusComponent = _Hero ? _Hero->mFocusComponent : nullptr;
  FocusFX = _Hero ? _Hero->mEyeComponent : nullptr;
  // GetSettings reads FocusComponent, so that field has to be assigned before this line. The
  // starting value is the base maximum from the settings, without the upgrade multipliers.
  FocusValue = SavedFocusValue = GetSettings()->MaxFocus;
}

FGloamFocusModeContext::~FGloamFocusModeContext() {
  HighlightedActors.Empty();
  SensingNPCs.Empty();
  TrackedProjectiles.Empty();
  PickpocketCandidates.Empty();
}

// Falls back to the class default object when the component or its settings are unset, which is
// why callers use the result without a null test.
const UGloamFocusModeSettings* FGloamFocusModeContext::GetSettings() const {
  if (FocusComponent && FocusComponent->mSettings) return FocusComponent->mSettings;
  return UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
}

// The factors multiply rather than add: a base of 100 with factors 1.5, 1.2 and 1 gives 180.
// Nothing is cached, so a newly owned upgrade counts from the next call.
FLOAT FGloamFocusModeContext::GetMaxFocus() const {
  FLOAT Maximum = GetSettings()->MaxFocus;
  if (const UGloamUpgradeManagerBase* Upgrades = FocusUpgrades(mHero)) {
    Maximum *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mSecondEffectUpgrades));
    Maximum *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mSharedEffectUpgrades));
    Maximum *= Upgrades->GetBonusMultiplier2();
  }
  return Maximum;
}

// The per-frame states and the event grants change the meter through here, so they need no
// clamping of their own.
void FGloamFocusModeContext::SetFocus(FLOAT _Value, INT _Notify) {
  const FLOAT Old = FocusValue;
  const FLOAT Maximum = GetMaxFocus();
  FLOAT Value = _Value > Maximum ? Maximum : _Value;
  // The negated test catches NaN as well as negative values, since every comparison with NaN is
  // false; both become 0.
  if (!(Value >= 0.f)) Value = 0.f;
  // A change below the tolerance leaves the stored value and the bar alone, so refilling an
  // already full meter does not redraw it each frame.
  if (std::fabs(Old - Value) >= 1e-8f) {
    FocusValue = Value;
    const FLOAT Current = GetMaxFocus();
    // The bar takes a fraction, not points: 30 of a maximum of 120 is sent as 0.25. The test on
    // the maximum avoids a division by zero.
    if (FocusComponent) FocusComponent->UpdateFocusBar(Current > 0.f ? Value / Current : 0.f, _Notify);
  }
  UBroadcastPublisher* Publisher = FocusComponent ? FocusComponent->mPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishFloat(BROADCAST_FocusChanged, _Value - Old);
}

// Without an upgrade manager the factor is 1, so costs stay as the settings give them.
FLOAT FGloamFocusModeContext::GetFocusCostFactor() const {
  const UGloamUpgradeManagerBase* Upgrades = FocusUpgrades(mHero);
  return Upgrades ? Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mFocusCostUpgrades)) : 1.f;
}

FLOAT FGloamFocusModeContext::ScaleFocusCost(FLOAT _Cost) const { return _Cost * GetFocusCostFactor(); }

FLOAT FGloamFocusModeContext::GetFocusPointCost(BYTE _Kind) const {
  // An unknown kind is never affordable.
  if (_Kind >= GLOAMFOCUS_NumImpactKinds) return BIG_NUMBER;
  return GetSettings()->FocusPointCost[_Kind];
}

// There is no check for duplicates: adding the same projectile twice makes two records.
void FGloamFocusModeContext::AddTrackedProjectile(AActor* _Projectile) {
  FGloamFocusTrackedProjectile Record;
  Record.Projectile = _Projectile;
  TrackedProjectiles.AddItem(Record);
}

// Writes a single float, which Load must read back in the same form; a field added to one has to
// be added to the other at the same place.
void FGloamFocusModeContext::Save(FArchive& Ar) {
  FLOAT Value = FocusValue;
  Ar << Value;
}

void FGloamFocusModeContext::Load(FArchive& Ar) {
  FLOAT Value = 0.f;
  Ar << Value;
  // On a failed read both fields below keep their earlier values instead of taking a partly read
  // one.
  if (Ar.IsError()) return;
  // The loaded number goes to SavedFocusValue and is not clamped here; FocusValue itself is left
  // as it was.
  SavedFocusValue = Value;
  IsActive = FALSE;
}

// Both regions receive the same context pointer, as machine argument and as user pointer. That is
// how spending in one region and refilling in the other act on one meter. The set keeps a raw
// pointer, so the context has to outlive the machines built from it.
FGloamFocusRegionSet::FGloamFocusRegionSet(FGloamFocusModeContext* _Context) {
  const QWORD Context = reinterpret_cast<QWORD>(_Context);
  mDesc.Regions[0].Machine = FGameStateMachineDesc{GetFocusActivityRootFactory(), Context, 0};
  mDesc.Regions[0].UserPointer = _Context;
  mDesc.Regions[0].PageSize = 1024;
  mDesc.Regions[1].Machine = FGameStateMachineDesc{GetFocusGainRootFactory(), Context, 0};
  mDesc.Regions[1].UserPointer = _Context;
  mDesc.Regions[1].PageSize = 1024;
}

FGameStateFactory GetFocusRootStateFactory() { return &ConstructGameState<FParallelRegionState>; }

// A missing component, a missing machine and a machine not yet started all answer false, so
// callers may ask at any time.
UBOOL IsFocusStateActive(const UGloamFocusModeComponent* _Component, INT _StateTypeId) {
  return _Component && _Component->mStateMachine && _Component->mStateMachine->IsStarted() &&
         _Component->mStateMachine->IsInState(_StateTypeId);
}

// == The shared steps ================================================================================

void FGloamFocusDrainState::PostUpdate(FLOAT _DeltaTime) {
  FGloamFocusModeContext& C = Context();
  // The loss is factor times rate times time: a rate of 5, a factor of 0.8 and half a second take
  // 2 points. SetFocus stops the result at 0.
  C.SetFocus(C.FocusValue - C.GetFocusCostFactor() * GetDrainRate() * _DeltaTime, 1);
}

void FGloamFocusGainState::PostUpdate(FLOAT _DeltaTime) {
  FGloamFocusModeContext& C = Context();
  // Gain is not scaled by the cost factor, unlike the drain. SetFocus stops the result at the
  // current maximum.
  C.SetFocus(C.FocusValue + GetFocusRate() * _DeltaTime, 1);
}

// Slows the world and gives the controller and the actor being interacted with the inverse, so
// that they can keep their normal pace. With 0.25 the world gets 0.25 and those two get 4. Each
// target is skipped on its own when it is missing.
void ApplyFocusDilation(FGloamFocusModeContext& _Context, FLOAT _Dilation) {
  AGloamPawn_Hero* Hero = _Context.mHero;
  AGloamGameInfo* Game = GCurrentGameInfo;
  UTimeDilationManager* Dilations = Game ? Game->TimeDilationManager : nullptr;
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  AWorldInfo* Info = Hero && Hero->GetWorld() ? Hero->GetWorld()->GetWorldInfo() : nullptr;
  // A dilation of 0 would stop the world; the player's own time would have no inverse.
  const FLOAT Dilation = _Dilation > 0.01f ? _Dilation : 0.01f;
  if (Dilations) {
    if (Info) Dilations->SetCustomTimeDilation(Info, Dilation, FocusDilationName());
    if (Controller) Dilations->SetCustomTimeDilation(Controller, 1.f / Dilation, FocusDilationName());
    if (AActor* Interacted = InteractionActor(Hero)) Dilations->SetCustomTimeDilation(Interacted, 1.f / Dilation, FocusDilationName());
  }
  // The controller stores the limited value, not the one asked for, and does so even when there is
  // no dilation manager.
  if (Controller) Controller->mFocusTimeDilation = Dilation;
}

// Counterpart of ApplyFocusDilation: it resets the entries by name and puts the controller's
// stored dilation back to 1.
void ReleaseFocusDilation(FGloamFocusModeContext& _Context) {
  AGloamPawn_Hero* Hero = _Context.mHero;
  AGloamGameInfo* Game = GCurrentGameInfo;
  UTimeDilationManager* Dilations = Game ? Game->TimeDilationManager : nullptr;
  AGloamPlayerController* Controller = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  AWorldInfo* Info = Hero && Hero->GetWorld() ? Hero->GetWorld()->GetWorldInfo() : nullptr;
  if (Dilations) {
    if (Info) Dilations->ResetCustomTimeDilation(Info, FocusDilationName());
    if (Controller) Dilations->ResetCustomTimeDilation(Controller, FocusDilationName());
    if (AActor* Interacted = InteractionActor(Hero)) Dilations->ResetCustomTimeDilation(Interacted, FocusDilationName());
  }
  if (Controller) Controller->mFocusTimeDilation = 1.f;
}

// The table holds the value without upgrades first, then one per upgrade level. No owned upgrade
// gives -1 and so entry 0; level 1 gives entry 2. The clamp makes a short table reuse its last
// entry: level 5 with three entries reads entry 2. An empty table means no dilation.
FLOAT GetFocusDilationFromTable(const FGloamFocusModeContext& _Context, const TArray<FLOAT>& _Table) {
  if (_Table.Num() == 0) return 1.f;
  const UGloamUpgradeManagerBase* Upgrades = FocusUpgrades(_Context.mHero);
  const INT Level = Upgrades ? Upgrades->FindLastOwnedUpgrade(Upgrades->GetList(&UGloamUpgrades::mTimeDilationUpgrades)) : -1;
  return _Table(Clamp(Level + 1, 0, _Table.Num() - 1));
}

// Returns the neutral scale 1 when no difficulty settings are running or the number is outside 1
// to 4.
FLOAT GetFocusCostScale(INT _Which) {
  const UGloamDifficultySettingsGP* GP = GetRunningDifficultyGPSettings();
  if (!GP) return 1.f;
  switch (_Which) {
    case 1: return GP->FocusCostScale1;
    case 2: return GP->FocusCostScale2;
    case 3: return GP->FocusCostScale3;
    case 4: return GP->FocusCostScale4;
    default: return 1.f;
  }
}

void PublishFocusAbility(const FGloamFocusModeContext& _Context, UBOOL _bOn) {
  UBroadcastPublisher* Publisher = _Context.FocusComponent ? _Context.FocusComponent->mPublisher : nullptr;
  if (Publisher && Publisher->IsSubscribed()) Publisher->PublishBoolean(BROADCAST_FocusAbilityChanged, _bOn);
}

void SetFocusHUDState(INT _State) {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  if (auto* HUD = UI ? Cast<UGloamUIFocusModeComponent>(UI->GetComponent(GLOAMUI_FocusMode)) : nullptr) HUD->SetFocusState(_State);
}

void ClearHighlights(FGloamFocusModeContext& _Context) {
  for (AActor* Actor : _Context.HighlightedActors) {
    if (_Context.FocusComponent) _Context.FocusComponent->UnhighlightActor(Actor);
  }
  // The list is emptied after the walk, so a second call finds nothing left to unhighlight.
  _Context.HighlightedActors.Empty();
}

// The upgrade is chosen by a pointer to a member of UGloamUpgrades, so one function serves every
// upgrade slot. No manager counts as not owned.
UBOOL HasFocusUpgrade(const FGloamFocusModeContext& _Context, UGloamInventoryItemSettings* UGloamUpgrades::*_Upgrade) {
  const UGloamUpgradeManagerBase* Upgrades = FocusUpgrades(_Context.mHero);
  return Upgrades && Upgrades->IsUpgradeOwned(_Upgrade);
}

// == The gain region ==================================================================================

namespace {

// The meter refills while the hero is near NPCs that sense their target, or near NPCs as he moves,
// or after a delay while it is low.
class FocusGainSensed : public FGloamFocusGainState {
  // The rate grows with the list that FocusGainRoot::Update rebuilds: three NPCs at 2 points each
  // give 6 points a second.
  DECLARE_FOCUS_STATE(FocusGainSensed, FGloamFocusGainState)
  FLOAT GetFocusRate() const override { return Settings()->SensedGainRatePerNPC * (FLOAT)Context().SensingNPCs.Num(); }
};

// The rate is flat, however many NPCs are near.
class FocusGainNearNPCs : public FGloamFocusGainState {
  DECLARE_FOCUS_STATE(FocusGainNearNPCs, FGloamFocusGainState)
  FLOAT GetFocusRate() const override { return Settings()->NearNPCsGainRate; }
};

class FocusRegen : public FGloamFocusGainState {
  DECLARE_FOCUS_STATE(FocusRegen, FGloamFocusGainState)
  FLOAT GetFocusRate() const override { return Settings()->RegenRate; }
};

// Waits before the refill starts. The timer restarts on each entry, so a wait that was broken off
// begins again from zero.
class FocusRegenDelay : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusRegenDelay, FGloamFocusState)
  void OnEnter() override { mTimer = 0.f; }
  void PostUpdate(FLOAT _DeltaTime) override { mTimer += _DeltaTime; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (Settings()->RegenDelay <= mTimer) ReplaceWith<FocusRegen>(_Out);
  }

private:
  FLOAT mTimer = 0.f;
};

// Null counts as dead, so one test filters both out of the gathered lists.
UBOOL IsDeadNPC(const AGloamPawn_NPC* _NPC) { return !_NPC || _NPC->IsDead(); }

// Update rebuilds the two NPC lists and CheckTransition chooses a child from them, so the choice
// is as fresh as the last Update. HandleEvent adds grants on top, whichever child is running.
class FocusGainRoot : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusGainRoot, FGloamFocusState)

  void Update(FLOAT) override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    NearbyNPCs.Reset();
    if (C.FocusComponent) C.FocusComponent->GatherNPCsWithinRadius(Settings()->ProximityRadius, NearbyNPCs);
    // Walks backwards because Remove shifts the later elements down; going forwards would skip the
    // one after each removal.
    for (INT Index = NearbyNPCs.Num() - 1; Index >= 0; --Index) {
      if (IsDeadNPC(NearbyNPCs(Index))) NearbyNPCs.Remove(Index);
    }
    // Emptied before the early return, so a missing game or hero leaves no stale NPCs that would
    // keep the sensed gain running.
    C.SensingNPCs.Reset();
    const AGloamGameInfo* Game = GCurrentGameInfo;
    if (!Game || !Hero) return;
    for (APawn* Pawn : Game->mRegisteredPawns) {
      auto* NPC = Cast<AGloamPawn_NPC>(Pawn);
      if (!NPC || NPC->IsPendingKillActor() || NPC->bHidden || !NPC->IsLiveNPC() || !NPC->IsAliveAndWell()) continue;
      // The NPCs' sensors track the hero.
      if (NPC->FindSensorSensing(Hero) && !NPC->IsDead()) C.SensingNPCs.AddItem(NPC);
    }
  }

  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    const UBOOL bMoveStateA = Hero && Hero->IsInMoveStateA();
    // The first match wins, so the order is the priority: active focus stops every passive gain,
    // then sensing NPCs outrank nearby ones, which outrank the slow refill.
    if (IsFocusActive(Hero)) {
      Choose<HsmEmptyState>(_Out, TEXT("HsmEmptyState"));
    } else if (C.SensingNPCs.Num() > 0 && bMoveStateA) {
      Choose<FocusGainSensed>(_Out, TEXT("FocusGainSensed"));
    } else if (NearbyNPCs.Num() > 0 && bMoveStateA && Hero->Velocity.Size() >= 1e-8f && !Hero->IsInteracting()) {
      Choose<FocusGainNearNPCs>(_Out, TEXT("FocusGainNearNPCs"));
    } else if (C.FocusValue >= Settings()->RegenThreshold) {
      // The slow refill works up to the threshold and not to the maximum: with a threshold of 20,
      // a meter at 25 rests here and one at 19 goes to the delay.
      Choose<HsmEmptyState>(_Out, TEXT("HsmEmptyState"));
    } else {
      // The delay replaces itself with the refill, which still answers this choice.
      Choose<FocusRegenDelay>(_Out, TEXT("FocusRegenDelay"));
    }
  }

  INT HandleEvent(const FGameStateEvent& _Event) override {
    // The lock-picking and frame-search nodes tell the hero; the others tell the focus component.
    const FGloamFocusGainEvent* Gain = GameStateEventCast<FGloamFocusGainEvent>(_Event);
    // Declared at function scope because Gain may point to it until the end of the method.
    FGloamFocusGainEvent FromHero(FOCUSGAIN_LockPicked);
    if (!Gain && AsHeroEvent<FLockpickSucceeded3CEvent>(_Event)) Gain = &FromHero;
    if (const FFrameSearchCompletedEvent* Search = Gain ? nullptr : AsHeroEvent<FFrameSearchCompletedEvent>(_Event)) {
      FromHero = FGloamFocusGainEvent(FOCUSGAIN_FrameSearched, nullptr, Search->mbSlot ? 1 : 0);
      Gain = &FromHero;
    }
    if (!Gain) return 0;
    FGloamFocusModeContext& C = Context();
    const UGloamFocusModeSettings* S = Settings();
    const UBOOL bActive = IsFocusActive(GetHero());
    const FGloamFocusGainPair* Pair = nullptr;
    // Lock-picking and pickpocketing pay just while focus is inactive; takedowns and frame
    // searches pay in either case.
    switch (Gain->mKind) {
      case FOCUSGAIN_LockPicked:
        if (!bActive) Pair = &S->LockpickGain;
        break;
      case FOCUSGAIN_Pickpocketed:
        if (!bActive) Pair = &S->PickpocketGain;
        break;
      case FOCUSGAIN_Takedown: Pair = &S->TakedownGain; break;
      case FOCUSGAIN_FrameSearched:
        // A byte other than 0 or 1 selects no pair, and the event is then reported as not handled.
        Pair = Gain->mByte == 0 ? &S->FrameSearchGainA : Gain->mByte == 1 ? &S->FrameSearchGainB : nullptr;
        break;
      default: break;
    }
    if (!Pair) return 0;
    // A witness other than the pawn the event carries gives the second amount.
    FLOAT Granted = Pair->Amounts[0];
    TArray<AGloamPawn_NPC*> Witnesses;
    if (C.FocusComponent) C.FocusComponent->GatherNPCsWithinRadius(S->WitnessRadius, Witnesses);
    for (AGloamPawn_NPC* Witness : Witnesses) {
      // With amounts 10 and 4, one living witness lowers the grant to 4; dead NPCs and the event's
      // own pawn do not count, so without others it stays 10.
      if (Witness != Gain->mPawn && !IsDeadNPC(Witness)) {
        Granted = Pair->Amounts[1];
        break;
      }
    }
    // Zero, negative and NaN amounts leave the meter alone and the event unhandled.
    if (!(Granted > 0.f)) return 0;
    C.SetFocus(C.FocusValue + Granted, 0);
    return 1;
  }

  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(FString::Printf(TEXT("FocusGainRoot: %s"), mChildName));
  }

  TArray<AGloamPawn_NPC*> NearbyNPCs;

private:
  // The debug name changes just when ChooseChild reports success, so it stays in step with the
  // chosen child.
  template <class TState> void Choose(FGameStateTransition& _Out, const TCHAR* _Name) {
    if (ChooseChild<TState>(_Out)) mChildName = _Name;
  }
  const TCHAR* mChildName = TEXT("none");
};

}  // namespace

// The state class sits in an anonymous namespace, so other code reaches it through this factory.
FGameStateFactory GetFocusGainRootFactory() { return &ConstructGameState<FocusGainRoot>; }

UBOOL IsFocusGainNearNPCsActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && IsFocusStateActive(_Hero->mFocusComponent, FocusGainNearNPCs::StaticStateTypeId());
}
