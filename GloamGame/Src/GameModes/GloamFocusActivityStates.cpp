// The focus machine's activity region: whether focus is idle, ready, depleted or on, and while it
// is on which ability runs (plain sight, combat, marksman, lockpick, pickpocket).
#include "GloamFocusStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "GloamActionMapManager.h"
#include "GloamAudioManager.h"
#include "GloamCamera.h"
#include "GloamEyeComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "Pawn/GloamHero3CEvents.h"
#include "GloamHelpers.h"
#include "GloamInteractionComponent.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCInterface.h"
#include "GloamPlayerController.h"
#include "GloamPlayerOptions.h"
#include "GloamPostProcessAssets.h"
#include "GloamPostProcessEffectManager.h"
#include "GloamPostProcessManagerWrapper.h"
#include "GloamProjectile.h"
#include "GloamSeqEvt_FocusMode.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectSystemComponent.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "GloamUpgradeManager.h"
#include "GloamVerozada.h"
#include "Data/GSOConfigDataLocks.h"
#include "3C/GloamMoveState.h"

namespace {

const FName& ToggleFocusAction() {
  // The name is built on the first call and reused, since input events are compared with it again
  // and again.
  static const FName Name(TEXT("ToggleFocusMode"));
  return Name;
}

// The states that hear the button offer it to the player's input, which lets through only the
// actions some state takes; TRUE when the event was that request.
UBOOL OfferToggleFocus(const FGameStateEvent& _Event) {
  const FGloam3CInputFilterRequest* Request = GameStateEventCast<FGloam3CInputFilterRequest>(_Event);
  if (!Request) return FALSE;
  static const TArray<FName> Offered{ToggleFocusAction()};
  // The name is added to the request's filter; callers then return 0, because offering the action
  // is not the same as handling a press.
  AppendInputFilterNames(*Request, Offered);
  return TRUE;
}

UBOOL IsInputAction(const FGameStateEvent& _Event, const FName& _Action) {
  const FGloam3CInputActionEvent* Input = GameStateEventCast<FGloam3CInputActionEvent>(_Event);
  return Input && Input->mAction == _Action;
}

// The hero's controller, which must be the game's player controller.
AGloamPlayerController* CheckedPlayerControllerOf(AGloamPawn_Hero* _Hero) {
  return _Hero ? CastChecked<AGloamPlayerController>(_Hero->Controller) : nullptr;
}

AGloamPlayerController* HeroPlayerControllerOf(const AGloamPawn_Hero* _Hero) {
  return _Hero ? Cast<AGloamPlayerController>(_Hero->Controller) : nullptr;
}

UGloamPostProcessManagerWrapper* CameraEffectStack() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  return Game ? Game->PostProcessManagerWrapper : nullptr;
}

// The Eye layer of the camera stack's base effect, when it has one.
FGloamPostProcessEyeParams* BaseEyeLayer() {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  const UGloamPostProcessManagerWrapper* Stack = CameraEffectStack();
  // A handle of -1 means the stack has no base effect. Callers must be ready for null.
  if (!Manager || !Stack || Stack->mBaseEffectHandle == -1) return nullptr;
  return Manager->FindLayerParams<FGloamPostProcessEyeParams>(Stack->mBaseEffectHandle);
}

void SetHUDFocusScreenEffect(AGloamPawn_Hero* _Hero, UBOOL _bOn) {
  if (AGloamPlayerController* Controller = HeroPlayerControllerOf(_Hero)) Controller->mbFocusScreenEffect = _bOn ? 1 : 0;
}

UBOOL IsHeroBlockingFocus(const AGloamPawn_Hero* _Hero) {
  // The hero's state that keeps focus idle: his death.
  return _Hero && (_Hero->mHeroFlags & HEROFLAG_DeathStarted);
}

// Null, dying and hidden actors all count as gone. NPCs are judged by their own live and dead
// checks, other actors by the general one.
UBOOL IsActorGoneForFocus(const AActor* _Actor) {
  if (!_Actor || _Actor->IsPendingKillActor() || _Actor->bHidden) return TRUE;
  if (const auto* NPC = Cast<AGloamPawn_NPC>(const_cast<AActor*>(_Actor))) return !NPC->IsLiveNPC() || NPC->IsDead();
  return !IsActorLiveAndReady(_Actor);
}

void PruneFocusLists(FGloamFocusModeContext& _Context) {
  TArray<AActor*>& Actors = _Context.HighlightedActors;
  // The walk runs backwards, so the entry moved into a gap has already been checked. With five
  // entries and entry 1 gone, entry 4 moves to slot 1 and the list shrinks to four; the order of
  // the actors is not kept.
  for (INT Index = Actors.Num() - 1; Index >= 0; --Index) {
    AActor* Actor = Actors(Index);
    if (!IsActorGoneForFocus(Actor)) continue;
    // The target must be dropped along with its list entry, or TargetNPC would go on pointing at
    // an actor that is gone.
    if (_Context.TargetNPC == Actor) _Context.TargetNPC = nullptr;
    if (_Context.FocusComponent && Actor) _Context.FocusComponent->UnhighlightActor(Actor);
    const INT Last = Actors.Num() - 1;
    if (Index != Last) Actors(Index) = Actors(Last);
    Actors.Remove(Last);
  }
  TArray<FGloamFocusTrackedProjectile>& Projectiles = _Context.TrackedProjectiles;
  for (INT Index = Projectiles.Num() - 1; Index >= 0; --Index) {
    // Going from the end, a removal shifts only records that have already been checked.
    if (IsActorGoneForFocus(Projectiles(Index).Projectile)) Projectiles.Remove(Index);
  }
}

void SetTrackedProjectileFlag(FGloamFocusModeContext& _Context, UBOOL _bOn) {
  for (const FGloamFocusTrackedProjectile& Record : _Context.TrackedProjectiles) {
    // Tracked records may hold actors of other classes or null; the cast skips them.
    auto* Projectile = Cast<AGloamProjectile>(Record.Projectile);
    if (!Projectile) continue;
    if (_bOn) Projectile->mProjectileFlags |= AGloamProjectile::PROJECTILEFLAG_FocusMarksman;
    else Projectile->mProjectileFlags &= ~AGloamProjectile::PROJECTILEFLAG_FocusMarksman;
  }
}

// Whether the hero picks a lock: an "Unlock" interaction on a smart object with lock data.
UBOOL IsPickingLock(const AGloamPawn_Hero* _Hero) {
  const UGloamInteractionComponent* Interaction = _Hero ? _Hero->mInteractionComponent : nullptr;
  static const FName Unlock(TEXT("Unlock"));
  if (!Interaction || Interaction->mActionName != Unlock) return FALSE;
  auto* SmartObject = Cast<AGloamSmartObject>(Interaction->mCurrentObject);
  // An unlock on something other than a smart object counts as lock picking without any look at
  // lock data.
  if (!SmartObject) return TRUE;
  TArray<UGSOConfigData*> Found;
  if (SmartObject->mSystemComponent) SmartObject->mSystemComponent->CollectConfigData(UGSOConfigDataPickingLock::StaticClass(), Found, FALSE);
  return Found.Num() > 0;
}

}  // namespace

// == The shared steps of the abilities ==================================================================

void FireFocusEvent(const FGloamFocusModeContext& _Context, UClass* _EventClass, INT _Output, UBOOL _bCinematic,
                    INT _CinematicType) {
  ActivateFocusModeEvents(_EventClass, _Context.mHero, _Output, _bCinematic, _CinematicType);
}

void AddFocusPostProcess(FGloamFocusModeContext& _Context, const UGloamPostProcessAssetAll* _Asset, INT _EyeValue) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  const UGloamPostProcessManagerWrapper* Stack = CameraEffectStack();
  // One handle serves the look of every ability, so nothing is added while the previous look is
  // still held. An ability has to remove its look before the next one can show.
  if (!Manager || !Stack || !Manager->IsEffectInactive(_Context.ModePostProcessHandle)) return;
  // The settings are copied, so the Eye changes below do not touch the shared asset. Without an
  // asset the block starts from defaults.
  FPostProcessSettings Block = _Asset ? _Asset->Settings : FPostProcessSettings();
  FGloamPostProcessEyeParams& Eye = Block.Eye;
  Eye.Flags |= 0x3;
  FLOAT* Values[] = {&Eye.Value3, &Eye.Value4, &Eye.Value5, &Eye.Value6};
  // The number picks one of four fields: 4 gives Values[1], so Value4 becomes 1. A number outside
  // 3 to 6 changes none of them.
  if (_EyeValue >= 3 && _EyeValue <= 6) *Values[_EyeValue - 3] = 1.f;
  if (FGloamPostProcessEyeParams* Base = BaseEyeLayer()) {
    // The base Eye layer gets the same four values but loses bit 0x2, which stays off until
    // FocusActive::OnExit sets it again.
    Base->Flags &= ~0x2u;
    Base->Value3 = Eye.Value3;
    Base->Value4 = Eye.Value4;
    Base->Value5 = Eye.Value5;
    Base->Value6 = Eye.Value6;
  }
  FGloamPostProcessBlendParams Params;
  Params.Duration = 0.f;
  Params.BlendInTime = Stack->mFocusBlendInTime;
  Params.BlendOutTime = 0.f;
  Params.Priority = FOCUS_PostProcessPriority;
  Manager->AddEffect(_Context.ModePostProcessHandle, _Context.mHero, Params);
  // The effect has to be added first, since the stack is built on its handle.
  BuildCameraEffectStack(*Manager, _Context.ModePostProcessHandle, Block, TRUE);
}

void RemoveFocusPostProcess(FGloamFocusModeContext& _Context) {
  FGloamPostProcessEffectManager* Manager = GetPostProcessEffectManager();
  const UGloamPostProcessManagerWrapper* Stack = CameraEffectStack();
  // Removal may be asked for twice, by the shut-down or reset event and again by OnExit. This
  // check makes the second call harmless.
  if (!Manager || !Stack || Manager->IsEffectInactive(_Context.ModePostProcessHandle)) return;
  Manager->RemoveEffect(_Context.ModePostProcessHandle, Stack->mFocusBlendOutTime);
  // The handle is given up at once while the old look blends out, which leaves the field free for
  // the next ability.
  _Context.ModePostProcessHandle = -1;
}

namespace {

// An ability: its drain and dilation, its event, its look (the asset and the Eye value it sets).
class FGloamFocusAbilityState : public FGloamFocusDrainState {
public:
  using FGloamFocusDrainState::FGloamFocusDrainState;
  virtual UClass* GetEventClass() const = 0;
  virtual const UGloamPostProcessAssetAll* GetPostProcessAsset() const = 0;
  virtual INT GetEyeValue() const = 0;
  FLOAT GetFocusTimeDilation() const override = 0;

  // Abilities that override this call it first and then add their own steps. Whatever is started
  // here has its counterpart in OnExit, so an override of either must keep calling the base.
  void OnEnter() override {
    ApplyFocusDilation(Context(), GetFocusTimeDilation());
    FireFocusEvent(Context(), GetEventClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Started);
    AddFocusPostProcess(Context(), GetPostProcessAsset(), GetEyeValue());
    PublishFocusAbility(Context(), TRUE);
  }
  void OnExit() override {
    ReleaseFocusDilation(Context());
    FireFocusEvent(Context(), GetEventClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Ended);
    RemoveFocusPostProcess(Context());
    PublishFocusAbility(Context(), FALSE);
  }
  // The focus shut-down event takes the look away.
  INT HandleEvent(const FGameStateEvent& _Event) override {
    // The state may still be active after this event; its later OnExit finds the look already gone
    // and does the rest of the clean-up.
    if (IsFocusShutdownEvent(_Event)) RemoveFocusPostProcess(Context());
    return 0;
  }
};

#define DECLARE_FOCUS_ABILITY(TState) DECLARE_FOCUS_STATE(TState, FGloamFocusAbilityState)

// The ability used when no other one applies. Besides the common steps it changes the audio mode,
// and it turns on the vision sounds when the hero owns an upgrade for them.
class FocusTheEye : public FGloamFocusAbilityState {
  DECLARE_FOCUS_ABILITY(FocusTheEye)
  FLOAT GetDrainRate() const override { return GetFocusCostScale(1) * Settings()->TheEyeDrainRate; }
  FLOAT GetFocusTimeDilation() const override { return Settings()->TheEyeTimeDilation; }
  UClass* GetEventClass() const override { return UGloamSeqEvt_FocusModeTheEye::StaticClass(); }
  const UGloamPostProcessAssetAll* GetPostProcessAsset() const override { return Settings()->TheEyePostProcess; }
  INT GetEyeValue() const override { return 3; }

  void OnEnter() override {
    FGloamFocusAbilityState::OnEnter();
    SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_TheEye);
    const UGloamUpgradeManagerBase* Upgrades = GetHero() ? GetHero()->mUpgradeManagers[HEROUPGRADES_Second] : nullptr;
    // Owning any upgrade from the list is enough. The result is fixed on entry, so an upgrade
    // gained while this runs takes effect the next time.
    mbVisionSound = Upgrades && Upgrades->FindLastOwnedUpgrade(Upgrades->GetList(&UGloamUpgrades::mVisionSoundUpgrades)) != INDEX_NONE;
    if (mbVisionSound) {
      if (UGloamFocusVisionSoundFxManager* Sounds = GetFocusVisionSoundFxManager()) Sounds->SetActive(TRUE);
    }
    if (UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr) {
      Audio->EnterAudioMode(mbVisionSound ? UGloamAudioManager::AUDIOMODE_FocusVisionSound : UGloamAudioManager::AUDIOMODE_FocusVision);
    }
  }
  void OnExit() override {
    FGloamFocusAbilityState::OnExit();
    // Switched off without looking at mbVisionSound, so the sounds can't outlast the ability.
    if (UGloamFocusVisionSoundFxManager* Sounds = GetFocusVisionSoundFxManager()) Sounds->SetActive(FALSE);
    // Pairs with the EnterAudioMode call in OnEnter, which is made for both audio modes.
    if (UGloamAudioManager* Audio = GCurrentGameInfo ? GCurrentGameInfo->AudioManager : nullptr) Audio->LeaveAudioMode();
  }

private:
  UBOOL mbVisionSound = FALSE;
};

class FocusLockpick : public FGloamFocusAbilityState {
  DECLARE_FOCUS_ABILITY(FocusLockpick)
  FLOAT GetDrainRate() const override { return Settings()->LockpickDrainRate; }
  FLOAT GetFocusTimeDilation() const override { return GetFocusDilationFromTable(Context(), Settings()->LockpickTimeDilation); }
  UClass* GetEventClass() const override { return UGloamSeqEvt_FocusModeLockpick::StaticClass(); }
  const UGloamPostProcessAssetAll* GetPostProcessAsset() const override { return Settings()->LockpickPostProcess; }
  INT GetEyeValue() const override { return 3; }
  void OnEnter() override {
    FGloamFocusAbilityState::OnEnter();
    SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_Lockpick);
  }
};

// Marks projectiles while the ability runs: those already tracked on entry, and those fired later
// through HandleEvent. The tracked list is what lets OnExit clear the mark from both kinds.
class FocusMarksman : public FGloamFocusAbilityState {
  DECLARE_FOCUS_ABILITY(FocusMarksman)
  FLOAT GetDrainRate() const override { return GetFocusCostScale(2) * Settings()->MarksmanDrainRate; }
  FLOAT GetFocusTimeDilation() const override { return GetFocusDilationFromTable(Context(), Settings()->MarksmanTimeDilation); }
  UClass* GetEventClass() const override { return UGloamSeqEvt_FocusModeMarksman::StaticClass(); }
  const UGloamPostProcessAssetAll* GetPostProcessAsset() const override { return Settings()->MarksmanPostProcess; }
  INT GetEyeValue() const override { return 4; }

  void OnEnter() override {
    FGloamFocusAbilityState::OnEnter();
    SetTrackedProjectileFlag(Context(), TRUE);
    SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_Marksman);
    // OnExit puts -1 here rather than the earlier value, so a prediction set by other code does
    // not survive this ability.
    if (GetHero()) GetHero()->mProjectilePrediction = 0.1f;
  }
  void OnExit() override {
    FGloamFocusAbilityState::OnExit();
    SetTrackedProjectileFlag(Context(), FALSE);
    if (GetHero()) GetHero()->mProjectilePrediction = -1.f;
  }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    // The base sees the event first; without this call the shut-down event would not take the look
    // away.
    FGloamFocusAbilityState::HandleEvent(_Event);
    const FGloamProjectileFiredEvent* Fired = GameStateEventCast<FGloamProjectileFiredEvent>(_Event);
    if (!Fired) return 0;
    FGloamFocusModeContext& C = Context();
    // Each shot costs focus on top of the steady drain, scaled first by the factor of slot 4 and
    // then by the context.
    C.SetFocus(C.FocusValue - C.ScaleFocusCost(GetFocusCostScale(4) * Settings()->MarksmanShotCost), 0);
    if (auto* Projectile = Cast<AGloamProjectile>(Fired->mProjectile)) {
      Projectile->mProjectileFlags |= AGloamProjectile::PROJECTILEFLAG_FocusMarksman;
    }
    // The shot was not in the list when OnEnter marked the tracked projectiles. Adding it now lets
    // OnExit clear the flag set just above.
    C.AddTrackedProjectile(Fired->mProjectile);
    return 1;
  }
};

// Plays the theft of the chosen loot through the pickpocket component and lasts as long as that
// component runs. FocusPickpocket hands over to it with the candidates still in the context; they
// are emptied only when this state exits.
class PickpocketVerozada : public FGloamFocusState {
  DECLARE_FOCUS_STATE(PickpocketVerozada, FGloamFocusState)

  void OnEnter() override;
  void OnExit() override {
    FGloamFocusModeContext& C = Context();
    C.PickpocketSource = nullptr;
    C.PickpocketCandidates.Empty();
    // A button press remembered by FocusPickpocket turns into an activation request here. The
    // memory is cleared with it, so one press gives one request.
    if (C.PickpocketReactivate) {
      C.ActivateRequested = TRUE;
      C.PickpocketReactivate = FALSE;
    }
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
    const UGloamVerozadaComponent* Component = Verozadas ? Verozadas->mKinds[VEROZADAKIND_Pickpocket] : nullptr;
    // A missing component ends the state too, which covers an OnEnter that had nothing to start.
    if (!Component || Component->mState != VEROZADA_Running) ReplaceWith<HsmEmptyState>(_Out);
  }
};

// Lets the player gather loot candidates, then hands over to PickpocketVerozada. It hears the
// focus button itself, because here a press means carrying out the theft, not just ending focus.
class FocusPickpocket : public FGloamFocusAbilityState {
  DECLARE_FOCUS_ABILITY(FocusPickpocket)
  FLOAT GetDrainRate() const override { return Settings()->PickpocketDrainRate; }
  FLOAT GetFocusTimeDilation() const override { return GetFocusDilationFromTable(Context(), Settings()->PickpocketTimeDilation); }
  UClass* GetEventClass() const override { return UGloamSeqEvt_FocusModePickpocket::StaticClass(); }
  const UGloamPostProcessAssetAll* GetPostProcessAsset() const override { return Settings()->PickpocketPostProcess; }
  INT GetEyeValue() const override { return 5; }

  void OnEnter() override {
    FGloamFocusAbilityState::OnEnter();
    // A press left over from an earlier pickpocket would otherwise end this one as soon as it had
    // a candidate.
    Context().PickpocketReactivate = FALSE;
  }
  void Update(FLOAT) override { mbInteracting = GetHero() && GetHero()->IsInteracting(); }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    FGloamFocusAbilityState::HandleEvent(_Event);
    static const FName Ghost(TEXT("GhostMode_Toggle"));
    if (IsInputAction(_Event, ToggleFocusAction())) {
      // The press is only remembered: CheckTransition uses it to stop waiting, and
      // PickpocketVerozada::OnExit turns it into a request.
      Context().PickpocketReactivate = TRUE;
      return 1;
    }
    // Emptying the candidates cancels the theft, since both CheckTransition and OnExit act only
    // when some are left.
    if (IsInputAction(_Event, Ghost)) Context().PickpocketCandidates.Empty();
    return 0;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGloamFocusModeContext& C = Context();
    // With candidates chosen, the state waits only while the hero interacts, the button has not
    // been pressed and focus is left. Two candidates with focus at 30 keep waiting; a press, the
    // end of the interaction or focus falling to 0.00005 starts the theft.
    if (C.PickpocketCandidates.Num() > 0 && !(mbInteracting && !C.PickpocketReactivate && C.FocusValue > 1e-4f)) {
      C.FXImmediate = TRUE;
      ReplaceWith<PickpocketVerozada>(_Out);
    }
  }
  void OnExit() override {
    FGloamFocusAbilityState::OnExit();
    FGloamFocusModeContext& C = Context();
    // The candidates are still listed at this point if a theft follows, so this tells that exit
    // from one with nothing chosen.
    if (C.PickpocketCandidates.Num() > 0) {
      C.FXImmediate = TRUE;
      FireFocusEvent(C, GetEventClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Verozada);
    }
  }

private:
  UBOOL mbInteracting = FALSE;
};

void PickpocketVerozada::OnEnter() {
  FGloamFocusModeContext& C = Context();
  UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  auto* Component = Verozadas ? Cast<UGloamPickpocketVerozadaComponent>(Verozadas->mKinds[VEROZADAKIND_Pickpocket]) : nullptr;
  if (!Component) return;
  // The candidates whose loot is still there.
  auto* Victim = Cast<AGloamPawn_NPCInterface>(C.PickpocketSource);
  TArray<FPickpocketStep> Steps;
  for (const INT Candidate : C.PickpocketCandidates) {
    // Loot can vanish between choosing and stealing. With candidates 2 and 5 and loot 5 gone, only
    // a step for 2 is made; without a victim there are no steps and nothing is started.
    if (!Victim || !Victim->GetLootInstance(Candidate)) continue;
    FPickpocketStep Step;
    Step.NPC = Victim;
    Step.LootIndex = Candidate;
    Steps.AddItem(Step);
  }
  if (Steps.Num() > 0) Component->StartSteps(Steps);
}

INT FocusPickpocketTypeId() { return FocusPickpocket::StaticStateTypeId(); }

// Not built on FGloamFocusAbilityState, so it applies no time dilation here and must fire its
// event and handle its look itself. The aiming is left to a child state.
class FocusCombat : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusCombat, FGloamFocusState)

  void OnEnter() override {
    FGloamFocusModeContext& C = Context();
    FireFocusEvent(C, UGloamSeqEvt_FocusModeCombat::StaticClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Started, FALSE);
    SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_Combat);
    AddFocusPostProcess(C, Settings()->CombatPostProcess, 6);
    // Melee attacks stay locked for the whole state. OnExit must unlock with the same lock id.
    if (C.FocusComponent) C.FocusComponent->mInputHandler.LockAction(FName(TEXT("MeleeAttack")), ACTIONLOCK_3C_HSM);
    if (GetHero()) GetHero()->mProjectilePrediction = 0.1f;
  }
  void OnExit() override {
    FGloamFocusModeContext& C = Context();
    FireFocusEvent(C, UGloamSeqEvt_FocusModeCombat::StaticClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Ended, FALSE);
    RemoveFocusPostProcess(C);
    // FocusActive picks combat whenever a target is held, so a target left here could bring combat
    // straight back.
    C.CombatTarget = nullptr;
    C.SelectedFocusPoint = nullptr;
    C.TargetNPC = nullptr;
    if (C.FocusComponent) C.FocusComponent->mInputHandler.UnlockAction(FName(TEXT("MeleeAttack")), ACTIONLOCK_3C_HSM);
    if (GetHero()) GetHero()->mProjectilePrediction = -1.f;
  }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    // A hit is reported as handled with nothing done.
    if (AsHeroEvent<FGloam3CEvent_HitReceived>(_Event)) return 1;
    // A hero reset clears the look and the targets at once instead of waiting for OnExit, which
    // can safely repeat these steps.
    if (GameStateEventCast<FGloamHeroResetEvent>(_Event)) {
      FGloamFocusModeContext& C = Context();
      RemoveFocusPostProcess(C);
      C.CombatTarget = nullptr;
      C.SelectedFocusPoint = nullptr;
      C.TargetNPC = nullptr;
    }
    return 0;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // A child type of 0 means none is running yet. Only the first child is chosen here, so later
    // changes between children are not overridden.
    if (mChildType == 0) ChooseChild(_Out, GetCombatAimFactory(), GetCombatAimTypeId());
  }
};

class FocusReady;
INT FocusPickpocketTypeId();

// The parent of the abilities while focus is on. Update samples what the hero is doing, and
// CheckTransition picks the ability from those samples, so the choice rests on the last update.
class FocusActive : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusActive, FGloamFocusState)

  void OnEnter() override {
    FGloamFocusModeContext& C = Context();
    // The press that turned focus on is used up here; left set, CheckTransition would take it for
    // the second press and end focus.
    C.ActivateRequested = FALSE;
    C.IsActive = TRUE;
    mbInteracting = mbMarksmanReady = FALSE;
    C.PickpocketAvailable = FALSE;
    // The visual change is only noted; FocusActivityRoot::PostUpdate passes it on, at once or as a
    // request depending on FXImmediate.
    C.FXChangePending = TRUE;
    C.FXWantedOn = TRUE;
    SetHUDFocusScreenEffect(GetHero(), TRUE);
    if (C.FocusComponent) C.FocusComponent->SetFocusSoundState(TRUE);
  }
  void OnExit() override {
    FGloamFocusModeContext& C = Context();
    C.IsActive = FALSE;
    SetHUDFocusScreenEffect(GetHero(), FALSE);
    if (C.FocusComponent) C.FocusComponent->SetFocusSoundState(FALSE);
    C.FXChangePending = TRUE;
    C.FXWantedOn = FALSE;
    SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_Hidden);
    // Gives the base Eye layer back the bit that AddFocusPostProcess took away.
    if (FGloamPostProcessEyeParams* Base = BaseEyeLayer()) Base->Flags |= 0x2u;
    ClearHighlights(C);
  }
  void Update(FLOAT _DeltaTime) override {
    AGloamPawn_Hero* Hero = GetHero();
    mbInteracting = Hero && Hero->IsInteracting();
    // A hero who is still entering the bow state doesn't count, so marksman focus waits until that
    // is over.
    mbMarksmanReady = IsPawnMarksmanActive(Hero) && !IsHeroInBowEnterState(Hero);
    if (Context().FocusComponent) Context().FocusComponent->UpdateFocusMode(_DeltaTime);
  }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    FGloamFocusModeContext& C = Context();
    if (OfferToggleFocus(_Event)) return 0;
    // The pickpocket focus hears the button itself (it is offered the event after this state).
    if (IsInputAction(_Event, ToggleFocusAction()) && !mMachine->IsStateActiveBelow(this, FocusPickpocketTypeId())) {
      CheckedPlayerControllerOf(GetHero());
      C.ActivateRequested = TRUE;
      return 1;
    }
    if (GameStateEventCast<FGloamHeroResetEvent>(_Event)) {
      SetFocusHUDState(UGloamUIFocusModeComponent::FOCUSHUD_Hidden);
      ClearHighlights(C);
    } else if (AsHeroEvent<FGloam3CGarbageCollectEvent>(_Event)) {
      // The lists hold plain actor pointers, so gone actors are dropped when garbage is collected.
      PruneFocusLists(C);
    }
    return 0;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;

private:
  UBOOL mbInteracting = FALSE;
  UBOOL mbMarksmanReady = FALSE;
};

// Waits for the button. Entering clears any old request, so the press that ended focus doesn't
// start it again.
class FocusReady : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusReady, FGloamFocusState)
  void OnEnter() override { Context().ActivateRequested = FALSE; }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (OfferToggleFocus(_Event) || !IsInputAction(_Event, ToggleFocusAction())) return 0;
    CheckedPlayerControllerOf(GetHero());
    Context().ActivateRequested = TRUE;
    return 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    if (Context().ActivateRequested) ReplaceWith<FocusActive>(_Out);
  }
};

// Neither offers nor handles the button, so a press does nothing from here.
class FocusIdle : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusIdle, FGloamFocusState)
};

// Still offers the button, so that a press can be answered with the denied effect instead of
// silence.
class FocusDepleted : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusDepleted, FGloamFocusState)
  INT HandleEvent(const FGameStateEvent& _Event) override {
    if (OfferToggleFocus(_Event) || !IsInputAction(_Event, ToggleFocusAction())) return 0;
    if (Context().FocusFX) Context().FocusFX->PlayVisionDenied();
    return 1;
  }
};

void FocusActive::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  FGloamFocusModeContext& C = Context();
  AGloamPawn_Hero* Hero = GetHero();
  // The ghost state ends focus ahead of every other choice, with the visuals switched at once.
  if (IsHeroInGhostState(Hero)) {
    C.FXImmediate = TRUE;
    ReplaceWith<FocusReady>(_Out);
    return;
  }
  // Stays FALSE when the fitting ability is already running, and only then does a second press end
  // focus. If the press comes as a new ability starts, the request stays set for a later check.
  UBOOL bChosen = FALSE;
  const UBOOL bMoveStateA = Hero && Hero->IsInMoveStateA();
  // The order of the tests is the priority: combat, marksman, lockpick, pickpocket, then the plain
  // eye. A missing upgrade makes its test fail and the next one is tried, so a ready bow without
  // the marksman upgrade can still end in the plain eye.
  if (!mbInteracting && ((C.HighlightedActors.Num() > 0 && bMoveStateA) || C.CombatTarget) &&
      HasFocusUpgrade(C, &UGloamUpgrades::mCombatFocusUpgrade)) {
    bChosen = ChooseChild<FocusCombat>(_Out);
  } else if (mbMarksmanReady && HasFocusUpgrade(C, &UGloamUpgrades::mMarksmanFocusUpgrade)) {
    bChosen = ChooseChild<FocusMarksman>(_Out);
  } else if (mbInteracting && IsPickingLock(Hero) && HasFocusUpgrade(C, &UGloamUpgrades::mLockpickFocusUpgrade)) {
    bChosen = ChooseChild<FocusLockpick>(_Out);
    if (bChosen) C.FXImmediate = TRUE;
  } else if ((C.PickpocketAvailable || C.PickpocketCandidates.Num() > 0) &&
             HasFocusUpgrade(C, &UGloamUpgrades::mPickpocketFocusUpgrade)) {
    bChosen = ChooseChild<FocusPickpocket>(_Out);
  } else {
    bChosen = ChooseChild<FocusTheEye>(_Out);
  }
  // The button pressed again, with no new ability to start, ends focus.
  if (!bChosen && C.ActivateRequested) ReplaceWith<FocusReady>(_Out);
}

class FocusActivityRoot : public FGloamFocusState {
  DECLARE_FOCUS_STATE(FocusActivityRoot, FGloamFocusState)

  void PostUpdate(FLOAT) override {
    FGloamFocusModeContext& C = Context();
    // Only the last wanted value is passed on. If focus went on and off since the previous call,
    // the visuals are told just once, to be off.
    if (!C.FXChangePending) return;
    if (C.FocusFX) {
      if (C.FXImmediate) C.FocusFX->SetVisionActive(C.FXWantedOn);
      else C.FocusFX->RequestVisionActive(C.FXWantedOn);
    }
    // Both flags are cleared even without a FocusFX, so an old change isn't replayed when one
    // appears.
    C.FXChangePending = FALSE;
    C.FXImmediate = FALSE;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGloamFocusModeContext& C = Context();
    if (mChildType == 0) {
      // After a load with focus on, focus comes back at once.
      if (C.IsActive) ChooseChild<FocusActive>(_Out);
      else ChooseChild<FocusReady>(_Out);
      return;
    }
    if (!IsFocusAvailable() || IsHeroBlockingFocus(GetHero())) {
      ChooseChild<FocusIdle>(_Out);
    } else if (C.FocusValue > 1e-4f || C.CombatTarget || C.PickpocketCandidates.Num() > 0) {
      ChooseChild<FocusReady>(_Out);
    } else {
      ChooseChild<FocusDepleted>(_Out);
    }
  }
};

}  // namespace

// The state classes are private to this file; the factory is how the machine gets its root from
// outside.
FGameStateFactory GetFocusActivityRootFactory() { return &ConstructGameState<FocusActivityRoot>; }

// This and the three tests below give false for a null hero and ask his focus component's machine
// by state type, so they need no flags of their own.
UBOOL IsFocusActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && IsFocusStateActive(_Hero->mFocusComponent, FocusActive::StaticStateTypeId());
}

UBOOL IsFocusTheEyeActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && IsFocusStateActive(_Hero->mFocusComponent, FocusTheEye::StaticStateTypeId());
}

UBOOL IsFocusCombatActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && IsFocusStateActive(_Hero->mFocusComponent, FocusCombat::StaticStateTypeId());
}

UBOOL IsFocusMarksmanActive(const AGloamPawn_Hero* _Hero) {
  return _Hero && IsFocusStateActive(_Hero->mFocusComponent, FocusMarksman::StaticStateTypeId());
}
