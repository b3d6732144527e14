/*
 * Runs two independent on/off switches for focus as parallel regions of one state machine, and
 * keeps the focus amount with its maximum and costs. A request event goes from the root to both
 * regions; the state of the matching region notes whether it must flip, and its next transition
 * check replaces it with its opposite. The region states share one FGloamFocusContext through a
 * raw pointer carried as a QWORD, so the context must outlive the machine. The highlight queries
 * at the end read the outcome back by state type id.
 */
#include "GloamFocusContext.h"

#include "GloamCloakComponent.h"
#include "GloamFocusModeComponent.h"
#include "GloamFocusModeSettings.h"
#include "GloamUpgradeManager.h"
#include "UnClass.h"

#include <type_traits>

namespace {

// Falls back to the class defaults when the component or its settings are missing, which is why
// callers use the result without a null check.
const UGloamFocusModeSettings* SettingsOf(const UGloamFocusModeComponent* _Component) {
  if (_Component && _Component->mSettings) return _Component->mSettings;
  return UGloamFocusModeSettings::StaticClass()->GetDefaultObject<UGloamFocusModeSettings>();
}

// The step through UPTRINT brings the 64-bit value to pointer size before the cast.
FGloamFocusContext* ContextOf(QWORD _Context) { return reinterpret_cast<FGloamFocusContext*>((UPTRINT)_Context); }

// A region's state: off or on, switched by the requests for its region.
template <INT Region, bool bOn> class TGloamFocusRegionState : public FGameState {
public:
  TGloamFocusRegionState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(ContextOf(_Context)) {}

  INT HandleEvent(const FGameStateEvent& _Event) override {
    const FGloamFocusRequestEvent* Request = GameStateEventCast<FGloamFocusRequestEvent>(_Event);
    if (!Request || Request->mRegion != Region) return 0;
    // Only a request for the opposite state asks for a switch, and the last request before the
    // transition check wins. In the off state, on followed by off leaves nothing to do.
    mbSwitch = (Request->mbOn != 0) != bOn;
    return 1;
  }
  void CheckTransition(FGameStateTransition& _Out, FLOAT) override;

protected:
  FGloamFocusContext* mContext;
  UBOOL mbSwitch = FALSE;
};

class FGloamFocusOffState : public TGloamFocusRegionState<0, false> {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using TGloamFocusRegionState::TGloamFocusRegionState;
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Focus: off")); }
};

// The focus state: its sound runs while it does.
class FGloamFocusOnState : public TGloamFocusRegionState<0, true> {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using TGloamFocusRegionState::TGloamFocusRegionState;
  void OnEnter() override {
    if (mContext->mComponent) mContext->mComponent->SetFocusSoundState(TRUE);
  }
  void OnExit() override {
    if (mContext->mComponent) mContext->mComponent->SetFocusSoundState(FALSE);
  }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Focus: on")); }
};

class FGloamFocusSecondOffState : public TGloamFocusRegionState<1, false> {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using TGloamFocusRegionState::TGloamFocusRegionState;
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Second focus: off")); }
};

// Unlike the first region's on state, this one starts no sound; being active is its whole effect
// here, and IsFocusHighlightStateB looks for it.
class FGloamFocusSecondOnState : public TGloamFocusRegionState<1, true> {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using TGloamFocusRegionState::TGloamFocusRegionState;
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(TEXT("Second focus: on")); }
};

// The general template has no body, so a state without a listed opposite fails to compile instead
// of switching to a wrong one.
template <class T> struct TOtherState;
template <> struct TOtherState<FGloamFocusOffState> { using Type = FGloamFocusOnState; };
template <> struct TOtherState<FGloamFocusOnState> { using Type = FGloamFocusOffState; };
template <> struct TOtherState<FGloamFocusSecondOffState> { using Type = FGloamFocusSecondOnState; };
template <> struct TOtherState<FGloamFocusSecondOnState> { using Type = FGloamFocusSecondOffState; };

template <INT Region, bool bOn>
void TGloamFocusRegionState<Region, bOn>::CheckTransition(FGameStateTransition& _Out, FLOAT) {
  _Out = FGameStateTransition();
  if (!mbSwitch) return;
  // The region and the on/off parameter identify the current state, and TOtherState gives its
  // opposite: region 1 with bOn false is FGloamFocusSecondOffState, which is replaced by
  // FGloamFocusSecondOnState.
  mbSwitch = FALSE;
  using Self = std::conditional_t<Region == 0, std::conditional_t<bOn, FGloamFocusOnState, FGloamFocusOffState>,
                                  std::conditional_t<bOn, FGloamFocusSecondOnState, FGloamFocusSecondOffState>>;
  _Out = FGameStateTransition::Replace(&ConstructGameState<typename TOtherState<Self>::Type>,
                                       reinterpret_cast<QWORD>(mContext));
}

// The focus machine's root: both regions get every state operation, events included.
class FGloamFocusRootState : public FGameParallelState {
  DECLARE_GAME_STATE_TYPE_ID()
public:
  using FGameParallelState::FGameParallelState;
  // The regions switch back and forth without an end, so the root does not report itself done.
  UBOOL IsDone() const override { return FALSE; }
  INT HandleEvent(const FGameStateEvent& _Event) override {
    INT Result = 0;
    for (FGameStateMachine& Region : mRegions) {
      // Every region gets the event even after one has handled it, and the last non-zero result is
      // returned. A region that ignores the event gives 0 and cannot hide the other's answer.
      if (const INT RegionResult = Region.DispatchEvent(_Event)) Result = RegionResult;
    }
    return Result;
  }
  void AppendDebugLines(TArray<FString>& _Lines) const override {
    _Lines.AddItem(TEXT("Focus root: 2 regions"));
    for (INT Index = 0; Index < NumRegions; ++Index) {
      TArray<FString> RegionLines;
      // Lines are gathered per region first so each can carry its index, as in "Region 0: Focus:
      // on".
      mRegions[Index].BroadcastToStates(RegionLines);
      for (const FString& Line : RegionLines) _Lines.AddItem(FString::Printf(TEXT("Region %d: %s"), Index, *Line));
    }
  }
};

// A missing component, or a machine that is absent or not started, reads as not being in the
// state.
UBOOL IsInFocusState(const UGloamFocusModeComponent* _Component, INT _TypeId) {
  return _Component && _Component->mStateMachine && _Component->mStateMachine->IsStarted() &&
         _Component->mStateMachine->IsInState(_TypeId);
}

}  // namespace

FGameStateFactory GetFocusRootStateFactory() { return &ConstructGameState<FGloamFocusRootState>; }

FGloamFocusContext::FGloamFocusContext(AGloamPawn_Hero* _Hero, UGloamFocusModeComponent* _Component)
    : mHero(_Hero), mComponent(_Component) {
  mCloakComponent = _Hero ? _Hero->mCloakComponent : nullptr;
  // Both amounts start from the base setting, without upgrades.
  mAmount = mBaseAmount = SettingsOf(_Component)->mBaseMaxFocus;
}

// The factors multiply: a base of 100 with 1.2, 1.1 and a bonus of 1 gives 132. Without a hero or
// his second upgrade manager the base is returned alone.
FLOAT FGloamFocusContext::GetMaximum() const {
  FLOAT Maximum = SettingsOf(mComponent)->mBaseMaxFocus;
  // The second hero value: its own steps, the shared steps and the bonus.
  if (const UGloamUpgradeManagerBase* Upgrades = mHero ? mHero->mUpgradeManagers[HEROUPGRADES_Second] : nullptr) {
    Maximum *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mSecondEffectUpgrades));
    Maximum *= Upgrades->GetOwnedUpgradeValue(Upgrades->GetList(&UGloamUpgrades::mSharedEffectUpgrades));
    Maximum *= Upgrades->GetBonusMultiplier2();
  }
  return Maximum;
}

void FGloamFocusContext::SetAmount(FLOAT _Amount, INT _Notify) {
  // The inner Max keeps the upper bound from falling below zero. With a maximum of 132, a request
  // for 150 stores 132.
  const FLOAT Clamped = Clamp(_Amount, 0.f, Max(GetMaximum(), 0.f));
  // A change too small to matter returns early, so the gauge is not updated for it.
  if (Abs(Clamped - mAmount) < 1e-8f) return;
  mAmount = Clamped;
  if (mComponent) mComponent->UpdateFocusGauge(_Notify);
}

FLOAT FGloamFocusContext::GetCost(INT _Kind) const {
  // An unknown kind is never affordable.
  if (_Kind < 0 || _Kind >= GLOAMFOCUS_NumImpactKinds) return BIG_NUMBER;
  return SettingsOf(mComponent)->mImpactPointCosts[_Kind];
}

FLOAT FGloamFocusContext::ModifyCost(FLOAT _Cost) const { return _Cost; }

// Goes back to the starting amount, not to the upgraded maximum, and does so without the clamp or
// gauge update of SetAmount.
void FGloamFocusContext::ResetAmount() { mAmount = mBaseAmount; }

// Both regions start off. The array index must match the Region argument of the state placed
// there, because HandleEvent compares requests against that argument.
FGloamFocusRegionStarts::FGloamFocusRegionStarts(FGloamFocusContext* _Context) {
  const QWORD Context = reinterpret_cast<QWORD>(_Context);
  mDesc.Regions[0].Machine = FGameStateMachineDesc{&ConstructGameState<FGloamFocusOffState>, Context, 0x400};
  mDesc.Regions[0].UserPointer = _Context;
  mDesc.Regions[1].Machine = FGameStateMachineDesc{&ConstructGameState<FGloamFocusSecondOffState>, Context, 0x400};
  mDesc.Regions[1].UserPointer = _Context;
}

UBOOL IsFocusHighlightStateA(const UGloamFocusModeComponent* _Component) {
  return IsInFocusState(_Component, FGloamFocusOnState::StaticStateTypeId());
}

UBOOL IsFocusHighlightStateB(const UGloamFocusModeComponent* _Component) {
  return IsInFocusState(_Component, FGloamFocusSecondOnState::StaticStateTypeId());
}
