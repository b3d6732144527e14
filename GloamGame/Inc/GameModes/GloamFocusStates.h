// The focus machine's states share this: a state knows the context, answers its rate of the meter
// (gains positive, drains negative) and its time dilation, lists itself under its name, and sets
// its child only when the chosen kind differs from the one it set last. The services below are the
// steps the activity, combat and gain states have in common.
#pragma once

#include "3C/Gloam3CRootState.h"
#include "GloamFocusModeContext.h"

class UClass;
class UGloamInventoryItemSettings;
class UGloamPostProcessAssetAll;
class UGloamUpgrades;

class FGloamFocusState : public FGameState {
public:
  FGloamFocusState(FGameStateMachine& _Machine, QWORD _Context)
      : FGameState(_Machine), mContext(reinterpret_cast<FGloamFocusModeContext*>((UPTRINT)_Context)) {}

  virtual FLOAT GetFocusRate() const { return 0.f; }
  virtual FLOAT GetFocusTimeDilation() const { return 1.f; }
  virtual const TCHAR* GetFocusStateName() const = 0;
  // A state is not done while it runs: its parent decides when it goes.
  UBOOL IsDone() const override { return FALSE; }
  void AppendDebugLines(TArray<FString>& _Lines) const override { _Lines.AddItem(FString(GetFocusStateName())); }

protected:
  FGloamFocusModeContext& Context() const { return *mContext; }
  QWORD ContextWord() const { return reinterpret_cast<QWORD>(mContext); }
  AGloamPawn_Hero* GetHero() const { return mContext->mHero; }
  const UGloamFocusModeSettings* Settings() const { return mContext->GetSettings(); }
  // Opens the child unless the kind is the one set last.
  UBOOL ChooseChild(FGameStateTransition& _Out, FGameStateFactory _Factory, INT _TypeId) {
    if (_TypeId == mChildType) return FALSE;
    mChildType = _TypeId;
    _Out = FGameStateTransition::OpenChild(_Factory, ContextWord());
    return TRUE;
  }
  template <class TState> UBOOL ChooseChild(FGameStateTransition& _Out) {
    return ChooseChild(_Out, &ConstructGameState<TState>, TState::StaticStateTypeId());
  }
  template <class TState> void ReplaceWith(FGameStateTransition& _Out) const {
    _Out = FGameStateTransition::Replace(&ConstructGameState<TState>, ContextWord());
  }

  FGloamFocusModeContext* mContext;
  INT mChildType = 0;
};

#define DECLARE_FOCUS_STATE(TState, TBase)                                               \
  DECLARE_GAME_STATE_TYPE_ID()                                                           \
public:                                                                                  \
  using TBase::TBase;                                                                    \
  const TCHAR* GetFocusStateName() const override { return TEXT(#TState); }

// Drains the meter every frame: its rate times the cost factor of the focus upgrades.
class FGloamFocusDrainState : public FGloamFocusState {
public:
  using FGloamFocusState::FGloamFocusState;
  virtual FLOAT GetDrainRate() const = 0;
  FLOAT GetFocusRate() const override { return -GetDrainRate(); }
  void PostUpdate(FLOAT _DeltaTime) override;
};

// Refills the meter every frame at its rate.
class FGloamFocusGainState : public FGloamFocusState {
public:
  using FGloamFocusState::FGloamFocusState;
  void PostUpdate(FLOAT _DeltaTime) override;
};

// The hero's event of the kind that the 3C component manager passed on, when it is one.
template <class TEvent> const TEvent* AsHeroEvent(const FGameStateEvent& _Event) {
  const FGloam3CPawnEvent* Wrapped = GameStateEventCast<FGloam3CPawnEvent>(_Event);
  return Wrapped && Wrapped->mEvent ? Wrapped->mEvent->As<TEvent>() : nullptr;
}
// The focus component's shut-down, or the 3C component manager's.
inline UBOOL IsFocusShutdownEvent(const FGameStateEvent& _Event) {
  return GameStateEventCast<FGloamFocusShutdownEvent>(_Event) || AsHeroEvent<FGloam3CShutdownEvent>(_Event);
}

// -- The shared steps ------------------------------------------------------------------------------

// The world slows to d, the player (and what the hero interacts with) runs at 1/d.
void ApplyFocusDilation(FGloamFocusModeContext& _Context, FLOAT _Dilation);
void ReleaseFocusDilation(FGloamFocusModeContext& _Context);
// A dilation table's factor for the owned level of the time-dilation upgrades (its first entry
// without one; 1 for an empty table).
FLOAT GetFocusDilationFromTable(const FGloamFocusModeContext& _Context, const TArray<FLOAT>& _Table);
// The running game's difficulty focus cost scale 1 to 4 (1 without an applied level).
FLOAT GetFocusCostScale(INT _Which);
// The level-script events of the class, on the output.
void FireFocusEvent(const FGloamFocusModeContext& _Context, UClass* _EventClass, INT _Output, UBOOL _bCinematic = FALSE,
                    INT _CinematicType = 0);
// The ability's look: the asset's settings block (or the default block) with its Eye record on,
// flags bits 0 and 1 and the one value set to 1, pushed at the focus priority; removed with the
// camera stack's focus blend-out time.
void AddFocusPostProcess(FGloamFocusModeContext& _Context, const UGloamPostProcessAssetAll* _Asset, INT _EyeValue);
void RemoveFocusPostProcess(FGloamFocusModeContext& _Context);
// 0x02040001 on the focus component's publisher.
void PublishFocusAbility(const FGloamFocusModeContext& _Context, UBOOL _bOn);
// The HUD's focus component (kind 13), when there is one.
void SetFocusHUDState(INT _State);
// Un-highlights each highlighted actor and its focus points, then forgets them.
void ClearHighlights(FGloamFocusModeContext& _Context);
// Whether the hero owns the single upgrade of his focus upgrade manager.
UBOOL HasFocusUpgrade(const FGloamFocusModeContext& _Context, UGloamInventoryItemSettings* UGloamUpgrades::*_Upgrade);

// A combat limit in degrees as rotator units (minima below -32767 give -32768, maxima above 32767
// give 32767), and the time the turn toward a target takes: |yaw| in degrees over the 3C turn
// rate, at most the maximum, at least 0.
INT ConvertCombatLimit(FLOAT _Degrees, UBOOL _bMaximum);
FLOAT GetCombatTurnTime(INT _YawUnits, FLOAT _TurnRate, FLOAT _MaxTime);

// The region roots, and the combat sub-tree's first state.
FGameStateFactory GetFocusActivityRootFactory();
FGameStateFactory GetFocusGainRootFactory();
FGameStateFactory GetCombatAimFactory();
INT GetCombatAimTypeId();
