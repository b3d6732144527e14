// Combat focus's sub-states: in slowed time the hero picks an NPC (by the stick or by looking at
// it), turns toward it, chooses one of its focus points and strikes, the strike played as a focus
// combat verozada.
#include "GloamFocusStates.h"

#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/GloamCameraAimComponent.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamActionMapManager.h"
#include "GloamFocusImpactPoint.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamGameInfo.h"
#include "GloamHeroStates.h"
#include "GloamHelpers.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamSeqEvt_FocusMode.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "GloamUpgradeManager.h"
#include "GloamVerozada.h"

#include <cmath>

// The combat strike is announced to the hero's listeners.
inline constexpr INT BROADCAST_FocusCombatStrike = 0x02020011;

// Converts degrees to rotation units, 65536 to a full turn, dropping the fraction. Each bound is
// clamped only on its outer side, to fit a signed 16-bit range: a maximum of 180 degrees comes to
// 32768 and is cut to 32767, while 90 degrees gives 16384 either way.
INT ConvertCombatLimit(FLOAT _Degrees, UBOOL _bMaximum) {
  const INT Units = (INT)(_Degrees * 182.04445f);
  if (!_bMaximum && Units < -32767) return -32768;
  if (_bMaximum && Units > 32767) return 32767;
  return Units;
}

// The sign of the yaw is dropped, so left and right turns take equally long. 16384 units are 90
// degrees, which at a rate of 180 take half a second, or _MaxTime if that is shorter. A zero or
// negative rate takes the whole _MaxTime, and the result is not below zero.
FLOAT GetCombatTurnTime(INT _YawUnits, FLOAT _TurnRate, FLOAT _MaxTime) {
  const FLOAT Degrees = std::fabs((FLOAT)_YawUnits * 0.005493164f);
  FLOAT Time = _TurnRate > 0.f ? Degrees / _TurnRate : _MaxTime;
  if (Time > _MaxTime) Time = _MaxTime;
  return Time > 0.f ? Time : 0.f;
}

namespace {

FGloam3CController* Hero3CControllerOf(const AGloamPawn_Hero* _Hero) {
  return _Hero && _Hero->m3CComponentManager ? _Hero->m3CComponentManager->Controller : nullptr;
}

// Without a focus component the stick counts as centred, so callers treat that case as no input.
UBOOL IsStickCentred(const FGloamFocusModeContext& _Context) {
  const FVector2D Stick = _Context.FocusComponent ? _Context.FocusComponent->GetLookStickDeflection() : FVector2D(0.f, 0.f);
  return std::fabs(Stick.X) < 1e-4f && std::fabs(Stick.Y) < 1e-4f;
}

// Drops the height and scales to length one, so the dot product of two results is the cosine of
// the angle between them on the ground. A vector pointing almost straight up or down gives zero
// instead of a division by a tiny length.
FVector FlatNormal(const FVector& _Vector) {
  const FVector Flat(_Vector.X, _Vector.Y, 0.f);
  const FLOAT SizeSquared = Flat.SizeSquared();
  return SizeSquared < 1e-8f ? FVector(0.f, 0.f, 0.f) : Flat * (1.f / std::sqrt(SizeSquared));
}

// Gives null for a missing NPC or an index outside its list, and an entry of the list may itself
// be null, so callers test the result.
UGloamFocusImpactPoint* FocusPointOf(const AGloamPawn_NPC* _NPC, INT _Index) {
  return _NPC && _Index >= 0 && _Index < _NPC->mFocusImpactPoints.Num() ? _NPC->mFocusImpactPoints(_Index) : nullptr;
}

UGloamUIContextualActionsComponent* ContextualActions() {
  UGloamUIComponentManager* UI = GetUIComponentManager();
  return UI ? Cast<UGloamUIContextualActionsComponent>(UI->GetComponent(GLOAMUI_ContextualActions)) : nullptr;
}

const FName& SelectFocusPointPrompt() {
  static const FName Name(TEXT("CA_SelectFocusPoint"));
  return Name;
}

// A combat state that slows time on entry and restores it on exit.
class FGloamCombatSlowState : public FGloamFocusDrainState {
public:
  using FGloamFocusDrainState::FGloamFocusDrainState;
  FLOAT GetDrainRate() const override { return GetFocusCostScale(3) * Settings()->CombatDrainRate; }
  FLOAT GetFocusTimeDilation() const override { return GetFocusDilationFromTable(Context(), Settings()->CombatTimeDilation); }
  // The dilation is read through the virtual getter, so a derived state changes the slowdown by
  // overriding GetFocusTimeDilation alone.
  void OnEnter() override { ApplyFocusDilation(Context(), GetFocusTimeDilation()); }
  void OnExit() override { ReleaseFocusDilation(Context()); }
};

class CombatScanSlow : public FGloamCombatSlowState {
  DECLARE_FOCUS_STATE(CombatScanSlow, FGloamCombatSlowState)
};

// Stands in for the focus points while the hero is in melee or his combat component is active. It
// takes one fixed dilation from the settings instead of the table.
class CombatHoldSlow : public FGloamCombatSlowState {
  DECLARE_FOCUS_STATE(CombatHoldSlow, FGloamCombatSlowState)
  FLOAT GetFocusTimeDilation() const override { return Settings()->TheEyeTimeDilation; }
};

class CombatTurnSlow : public FGloamCombatSlowState {
  DECLARE_FOCUS_STATE(CombatTurnSlow, FGloamCombatSlowState)
  void OnExit() override {
    FGloamCombatSlowState::OnExit();
    FGloamFocusModeContext& C = Context();
    // Runs the impact point update once with no elapsed time as the turn ends. During point
    // selection CombatFocusPoints makes the same call with the real frame time.
    if (C.FocusComponent && C.TargetNPC) C.FocusComponent->UpdateImpactPoints(0.f, C.TargetNPC);
  }
};

// Shows the target's focus points, lets the stick move between them and takes the press that
// chooses one. It only records the choice in the context; CombatAim sees CombatTarget there and
// moves on to the strike.
class CombatFocusPoints : public FGloamCombatSlowState {
  DECLARE_FOCUS_STATE(CombatFocusPoints, FGloamCombatSlowState)

  void OnEnter() override {
    FGloamCombatSlowState::OnEnter();
    FGloamFocusModeContext& C = Context();
    // The NPC is kept for the whole visit because CombatSelect may put another one in the context
    // before OnExit runs, and the indicators to hide belong to this one.
    mNPC = C.TargetNPC;
    const UBOOL bSecond = HasFocusUpgrade(C, &UGloamUpgrades::mSecondFocusPointUpgrade);
    if (UGloamFocusImpactPoint* First = FocusPointOf(mNPC, 0)) First->ShowIndicator(TRUE);
    if (bSecond) {
      if (UGloamFocusImpactPoint* Second = FocusPointOf(mNPC, 1)) Second->ShowIndicator(TRUE);
    }
    // The selection comes from CombatTurn::OnEnter or from an earlier visit to this state, so it
    // has to be marked again on entry.
    if (C.SelectedFocusPoint) C.SelectedFocusPoint->SetSelected(TRUE);
    if (UGloamUIContextualActionsComponent* Actions = ContextualActions()) Actions->AddAction(SelectFocusPointPrompt(), 0);
  }
  void Update(FLOAT) override {
    FGloamFocusModeContext& C = Context();
    if (!HasFocusUpgrade(C, &UGloamUpgrades::mSecondFocusPointUpgrade) || IsStickCentred(C) || !C.FocusComponent) return;
    const FVector2D Stick = C.FocusComponent->GetLookStickDeflection();
    const INT Kind = C.SelectedFocusPoint ? C.SelectedFocusPoint->mKind : 0;
    // The selected point's kind serves as its index. From kind 0 a stick Y of 0.5 gives 1; a Y of
    // -0.5 gives -1, clamped to 0, which is the same point and changes nothing. A purely sideways
    // push has Y at 0 and counts as downward in the index.
    const INT Index = Clamp(Stick.Y <= 0.f ? Kind - 1 : Kind + 1, 0, 1);
    UGloamFocusImpactPoint* Point = FocusPointOf(mNPC, Index);
    if (!Point || Point == C.SelectedFocusPoint) return;
    // The old point must be unmarked before the context is overwritten, as nothing else here
    // remembers it.
    if (C.SelectedFocusPoint) C.SelectedFocusPoint->SetSelected(FALSE);
    C.SelectedFocusPoint = Point;
    Point->SetSelected(TRUE);
    if (GetHero() && GetHero()->mCameraAimComponent) GetHero()->mCameraAimComponent->PushRotationOverride(2, Settings()->CombatTurnRate);
  }
  void PostUpdate(FLOAT _DeltaTime) override {
    FGloamCombatSlowState::PostUpdate(_DeltaTime);
    FGloamFocusModeContext& C = Context();
    if (!C.FocusComponent) return;
    // The points are updated before the press is read, and on frames without a press too.
    C.FocusComponent->UpdateImpactPoints(_DeltaTime, mNPC);
    if (!C.SelectedFocusPoint || !C.FocusComponent->mInputHandler.WasPressed(FName(TEXT("SelectFocusPoint")))) return;
    C.FocusComponent->ChooseImpactPoint(C.SelectedFocusPoint);
    // Focus is paid only if a combat target is set after the choice. With 100 focus and a scaled
    // cost of 30, SetFocus receives 70.
    if (C.CombatTarget) C.SetFocus(C.FocusValue - C.ScaleFocusCost(C.GetFocusPointCost(C.CombatTarget->mKind)), 0);
  }
  void OnExit() override {
    FGloamCombatSlowState::OnExit();
    if (mNPC) {
      // Goes through all of the NPC's points, not just the one or two shown on entry, so the
      // upgrade need not be checked again.
      for (UGloamFocusImpactPoint* Point : mNPC->mFocusImpactPoints) {
        if (Point) Point->ShowIndicator(FALSE);
      }
    }
    if (UGloamUIContextualActionsComponent* Actions = ContextualActions()) {
      // A combat target at this point means a focus point was chosen, so the prompt is removed
      // with 1 after a choice and with 0 when the state is left for another reason.
      Actions->RemoveAction(SelectFocusPointPrompt(), Context().CombatTarget ? 1 : 0);
    }
  }

private:
  AGloamPawn_NPC* mNPC = nullptr;
};

// Turns the hero toward the target through the context's TurnRotator and keeps him facing it
// afterwards, while its child state changes from turning to holding or to picking a focus point.
class CombatTurn : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatTurn, FGloamFocusState)

  void OnEnter() override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    // Acknowledges the new target. Left set, the flag would make CombatSelect ask for a fresh
    // CombatTurn at every transition check.
    C.CombatTargetChanged = FALSE;
    if (!Hero || !C.TargetNPC) return;
    const FRotator Toward = YawToward(C.TargetNPC);
    const INT YawDifference = NormalizeBlendRotator(FRotator(0, Toward.Yaw - Hero->Rotation.Yaw, 0)).Yaw;
    const FGloam3CController* Controller = Hero3CControllerOf(Hero);
    // This rate is one of those CombatAim::OnEnter copies from the settings. With no controller it
    // is 0, and the turn then takes CombatMaxTurnTime.
    const FLOAT TurnRate = Controller ? Controller->Tunables[2] : 0.f;
    const FLOAT Time = GetCombatTurnTime(YawDifference, TurnRate, Settings()->CombatMaxTurnTime);
    // Only an idle blend is seeded from the hero's rotation. One still running is left as it is,
    // so a target picked in mid-turn continues from the current value.
    if (BlendedRotatorGetRemainingTime(C.TurnRotator) <= 0.f) BlendedRotatorSet(C.TurnRotator, Hero->Rotation, FRotator());
    BlendedRotatorStart(C.TurnRotator, Toward, Time, FRotator(), FALSE);
    if (Hero->mCameraAimComponent) Hero->mCameraAimComponent->PushRotationOverride(2, Settings()->CombatTurnRate);
    // Each new target starts on its first focus point, or on none if it has no points.
    C.SelectedFocusPoint = FocusPointOf(C.TargetNPC, 0);
  }
  void PostUpdate(FLOAT _DeltaTime) override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    if (!Hero || !C.TargetNPC) return;
    if (C.SelectedFocusPoint && Hero->mCameraAimComponent) {
      Hero->mCameraAimComponent->SetLookTarget(C.SelectedFocusPoint->GetWorldLocation(), 0.f);
    }
    // The goal is refreshed every frame because the hero or the NPC may have moved, and before the
    // blend advances, so that the rotation handed to the controller is based on current positions.
    BlendedRotatorRetarget(C.TurnRotator, YawToward(C.TargetNPC));
    BlendedRotatorUpdate(C.TurnRotator, _DeltaTime);
    if (FGloam3CController* Controller = Hero3CControllerOf(Hero)) Controller->DesiredRotation = C.TurnRotator.Value;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const AGloamPawn_Hero* Hero = GetHero();
    // The order sets the priority: an unfinished turn comes before melee, and focus points are
    // offered only when neither holds.
    if (BlendedRotatorGetRemainingTime(Context().TurnRotator) > 0.f) ChooseChild<CombatTurnSlow>(_Out);
    else if (IsHeroInMeleeState(Hero) || IsHeroCombatComponentActive(Hero)) ChooseChild<CombatHoldSlow>(_Out);
    else ChooseChild<CombatFocusPoints>(_Out);
  }

private:
  // Only the yaw is kept, so a target above or below does not tilt the hero. Hero and target are
  // used unchecked; both callers test them first.
  FRotator YawToward(const AActor* _Target) const {
    const FVector Direction = _Target->Location - GetHero()->Location;
    return FRotator(0, Direction.Rotation().Yaw, 0);
  }
};

// Looks for a target in front of the hero when none is set, and hands it over through the context.
class CombatScan : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatScan, FGloamFocusState)

  void Update(FLOAT) override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    if (!Hero || !C.FocusComponent) return;
    const FVector Facing = Hero->Rotation.Vector();
    AGloamPawn_NPC* Ahead = C.FocusComponent->FindBestNPCAhead(Hero->Location, Facing, Settings()->CombatScanRange);
    if (!Ahead) return;
    const FLOAT Dot = FlatNormal(Ahead->Location - Hero->Location) | FlatNormal(Facing);
    // The angle is measured to each side of the hero's facing. At 30 degrees the limit is about
    // 0.866: an NPC 20 degrees off scores 0.94 and is taken, one 40 degrees off scores 0.77 and is
    // not.
    if (Dot > std::cos(Settings()->CombatScanAngle * 0.017453292f)) {
      C.TargetNPC = Ahead;
      C.CombatTargetChanged = TRUE;
    }
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // The flag stays set here because CombatSelect, the parent, needs it to start the turn.
    if (Context().CombatTargetChanged) ReplaceWith<HsmEmptyState>(_Out);
    else if (mChildType == 0) ChooseChild<CombatScanSlow>(_Out);
  }
};

// Owns the choice of target: scans when there is none, starts a turn when it changes, and lets
// each push of the stick switch the target at most once.
class CombatSelect : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatSelect, FGloamFocusState)

  void OnEnter() override {
    // A stick already held over on entry must return to the centre before it can pick a target.
    mbArmed = IsStickCentred(Context());
    // A target carried over from before counts as new, so the hero turns to it without a scan.
    Context().CombatTargetChanged = Context().TargetNPC != nullptr;
  }
  void Update(FLOAT) override {
    FGloamFocusModeContext& C = Context();
    if (!mbArmed || IsStickCentred(C) || !C.FocusComponent) return;
    AGloamPawn_NPC* Next = C.FocusComponent->SelectTargetByStick();
    // A push that finds nobody new leaves the stick armed, so the search repeats on later frames
    // while it is held.
    if (Next && Next != C.TargetNPC) {
      C.TargetNPC = Next;
      C.CombatTargetChanged = TRUE;
      mbArmed = FALSE;
    }
  }
  void PostUpdate(FLOAT) override {
    if (IsStickCentred(Context())) mbArmed = TRUE;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    FGloamFocusModeContext& C = Context();
    if (C.CombatTargetChanged) {
      // A new target turns the hero again, whatever was chosen before.
      mChildType = 0;
      ChooseChild<CombatTurn>(_Out);
    } else if (!C.TargetNPC) {
      ChooseChild<CombatScan>(_Out);
    }
  }

private:
  UBOOL mbArmed = FALSE;
};

// The states form a ring, CombatAim to CombatStrike to CombatVerozada and back, so one transition
// has to be defined after the class it leads to.
class CombatAim;

class CombatVerozada : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatVerozada, FGloamFocusState)

  void OnEnter() override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    UBroadcastPublisher* Publisher = Hero ? Hero->mBroadcastPublisher : nullptr;
    if (Publisher && Publisher->IsSubscribed()) Publisher->PublishEmpty(BROADCAST_FocusCombatStrike);
    UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
    auto* Component = Verozadas ? Cast<UGloamFocusCombatVerozadaComponent>(Verozadas->mKinds[VEROZADAKIND_FocusCombat]) : nullptr;
    if (Component && C.CombatTarget) {
      // The partner is built from the chosen point: its NPC is the one struck, and its kind goes
      // along as the focus point type.
      FFocusCombatPartner Partner;
      Partner.Pawn = C.CombatTarget->mNPC;
      Partner.FocusPointType = C.CombatTarget->mKind;
      Component->SetPartnerAndStart(Partner);
    }
    FireFocusEvent(C, UGloamSeqEvt_FocusModeCombat::StaticClass(), UGloamSeqEvt_FocusModeBase::OUTPUT_Verozada, TRUE,
                   C.CombatTarget ? C.CombatTarget->mCinematicType : 0);
  }
  // The target must be cleared before CombatAim returns, since CombatAim would otherwise go
  // straight into another strike.
  void OnExit() override { Context().CombatTarget = nullptr; }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;
};

// Bridges the choice and the verozada: time stays slowed and input locked until the chosen point's
// indicator is idle. OnExit undoes each step of OnEnter, so a step added to one needs its
// counterpart in the other.
class CombatStrike : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatStrike, FGloamFocusState)

  FLOAT GetFocusTimeDilation() const override { return GetFocusDilationFromTable(Context(), Settings()->CombatTimeDilation); }
  void OnEnter() override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    ApplyFocusDilation(C, GetFocusTimeDilation());
    if (Hero && Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(FName(GLOAM3CMODE_Passive));
    if (C.FocusComponent) C.FocusComponent->mInputHandler.LockActions(StrikeLocks(), ACTIONLOCK_3C);
    if (Hero) Hero->mHeroFlags |= HEROFLAG_HitsIgnored;
  }
  void OnExit() override {
    FGloamFocusModeContext& C = Context();
    AGloamPawn_Hero* Hero = GetHero();
    ReleaseFocusDilation(C);
    if (Hero && Hero->m3CComponentManager) Hero->m3CComponentManager->RequestAction(FName(GLOAM3CMODE_Default));
    if (C.FocusComponent) C.FocusComponent->mInputHandler.UnlockActions(StrikeLocks(), ACTIONLOCK_3C);
    if (Hero) Hero->mHeroFlags &= ~HEROFLAG_HitsIgnored;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    const UGloamFocusImpactPoint* Target = Context().CombatTarget;
    if (Target && Target->IsIndicatorIdle()) ReplaceWith<CombatVerozada>(_Out);
  }

private:
  // Locking and unlocking share this one list, built on first use, so the exit releases exactly
  // the names the entry locked.
  static const TArray<FName>& StrikeLocks() {
    static const TArray<FName> Names = [] {
      TArray<FName> List;
      for (const TCHAR* Name : {TEXT("FocusMode"), TEXT("FocusCombat"), TEXT("Camera")}) List.AddItem(FName(Name));
      return List;
    }();
    return Names;
  }
};

// The entry point of the combat sub-states. It applies the combat camera values on entry and
// resets them on exit, which includes leaving for a strike, so they are applied again when the
// verozada ends.
class CombatAim : public FGloamFocusState {
  DECLARE_FOCUS_STATE(CombatAim, FGloamFocusState)

  void OnEnter() override {
    FGloam3CController* Controller = Hero3CControllerOf(GetHero());
    if (!Controller) return;
    const UGloamFocusModeSettings* S = Settings();
    for (INT Index = 0; Index < 5; ++Index) Controller->Tunables[Index] = S->CombatCameraRates[Index];
    // The limits alternate between minimum and maximum, so odd indices are maximums. A pair of -60
    // and 60 degrees becomes -10922 and 10922.
    for (INT Index = 0; Index < 4; ++Index) Controller->ViewLimits[Index] = ConvertCombatLimit(S->CombatLimits[Index], Index % 2 == 1);
    Controller->ViewFlags = S->CombatLimitFlags & 1u;
  }
  void OnExit() override {
    AGloamPawn_Hero* Hero = GetHero();
    if (FGloam3CController* Controller = Hero3CControllerOf(Hero)) {
      Controller->ResetTunables();
      Controller->ResetViewLimits();
    }
    if (Hero && Hero->mCameraAimComponent) Hero->mCameraAimComponent->SetRotationMode(1, 0.2f);
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override {
    _Out = FGameStateTransition();
    // A chosen point wins over everything else. CombatSelect is requested only while there is no
    // child, so a running selection is not restarted.
    if (Context().CombatTarget) ReplaceWith<CombatStrike>(_Out);
    else if (mChildType == 0) ChooseChild<CombatSelect>(_Out);
  }
};

void CombatVerozada::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  const UGloamVerozadaManager* Verozadas = GCurrentGameInfo ? GCurrentGameInfo->VerozadaManager : nullptr;
  const UGloamVerozadaComponent* Component = Verozadas ? Verozadas->mKinds[VEROZADAKIND_FocusCombat] : nullptr;
  // Anything but a running verozada ends the state, including a missing manager or component, so a
  // strike that cannot play returns to aiming.
  if (!Component || Component->mState != VEROZADA_Running) ReplaceWith<CombatAim>(_Out);
}

}  // namespace

// The states are local to this file, so other code creates CombatAim through this factory and
// recognises it by the type id below.
FGameStateFactory GetCombatAimFactory() { return &ConstructGameState<CombatAim>; }
INT GetCombatAimTypeId() { return CombatAim::StaticStateTypeId(); }
