/*
 * Gives feedback for a melee hit by slowing world time briefly and laying two colour corrections
 * over the picture. The composite state runs blend in, hold and blend out as a chain in its sub
 * machine, each replacing the one before, while the hit colour runs beside them as a child. The
 * shared melee request carries the earlier time dilation from blend in to blend out. Timers divide
 * each step by the current dilation, so they keep real time although the world is slowed. The
 * composite is done when chain and child both are, and its exit releases the dilation.
 */
#include "Moves/Gloam3CMeleeFreezeFrame.h"

#include "3C/Gloam3CController.h"
#include "GloamHeroSettings.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessEffectManager.h"
#include "Moves/Gloam3CMelee.h"
#include "3C/Gloam3CHelpers.h"
#include "TimeDilationManager.h"
#include "UnGameInfo.h"
#include "UnWorldInfo.h"

namespace {

// Below this a dilation is taken as this: a step divided by it stays finite.
constexpr FLOAT FREEZE_MinStepDilation = 0.01f;
// A hold with less than this left is over.
constexpr FLOAT FREEZE_HoldEpsilon = 1e-4f;
// Added to the settings' priority of the hit colour's effects.
constexpr INT HITCOLOR_PriorityBase = 512;

// Setting and resetting go through this one name, so a reset releases the freeze's own request.
FName FreezeFrameName() { return FName(GLOAM_FreezeFrameDilationName); }

const UGloam3CSettings_MeleeCombat* SettingsOf(const FGloamMeleeMoveRequest* _Request) {
  const AGloamPawn_Hero* Hero = _Request ? _Request->Pawn : nullptr;
  return GetMeleeCombatSettings(Hero ? Hero->mHeroSettings : nullptr);
}

AWorldInfo* WorldInfoOf(const FGloamMeleeMoveRequest* _Request) {
  const AGloamPawn_Hero* Hero = _Request ? _Request->Pawn : nullptr;
  return Hero ? Hero->GetWorldInfo() : nullptr;
}

UTimeDilationManager* DilationManagerOf(const AWorldInfo* _Info) {
  // Null when the world has no game object; setting and resetting the dilation then do nothing.
  return _Info && _Info->Game ? _Info->Game->TimeDilationManager : nullptr;
}

FLOAT CurrentDilation(const FGloamMeleeMoveRequest* _Request) {
  const AWorldInfo* Info = WorldInfoOf(_Request);
  // Without a world the dilation counts as 1, which leaves time steps unscaled.
  return Info ? Info->GetEffectiveTimeDilation() : 1.f;
}

void SetFreezeDilation(const FGloamMeleeMoveRequest* _Request, FLOAT _Dilation) {
  AWorldInfo* Info = WorldInfoOf(_Request);
  if (UTimeDilationManager* Manager = DilationManagerOf(Info)) Manager->SetCustomTimeDilation(Info, _Dilation, FreezeFrameName());
}

void ResetFreezeDilation(const FGloamMeleeMoveRequest* _Request) {
  AWorldInfo* Info = WorldInfoOf(_Request);
  if (UTimeDilationManager* Manager = DilationManagerOf(Info)) Manager->ResetCustomTimeDilation(Info, FreezeFrameName());
}

// The blend's step in real time, then the world's dilation request follows it.
void AdvanceFreezeBlend(FBlendedFloat& _Dilation, const FGloamMeleeMoveRequest* _Request, FLOAT _DeltaTime) {
  // The step is worked out from the dilation in force before this update's new value is requested,
  // since that is the one _DeltaTime is taken to be scaled by.
  BlendedFloatUpdate(_Dilation, GetFreezeFrameRealStep(_DeltaTime, CurrentDilation(_Request)));
  SetFreezeDilation(_Request, _Dilation.Value);
}

}  // namespace

void RegisterMeleeHitFeedbackRoutes() {
  SetGloam3CMoveRoute(ROUTE_MeleeFreezeFrame,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CFreezeFrameState>(), FGloam3CFreezeFrameState::StaticStateTypeId()});
  SetGloam3CMoveRoute(ROUTE_MeleeHitColor,
                      FGloam3CRoute{Gloam3CFactory<FGloam3CHitColorState>(), FGloam3CHitColorState::StaticStateTypeId()});
}

FLOAT GetFreezeFrameRealStep(FLOAT _DeltaTime, FLOAT _Dilation) {
  // A dilation that is 0 or not a number would make the step infinite or NaN, and a NaN hold
  // never ends, leaving the world frozen.
  const FLOAT Dilation = _Dilation > FREEZE_MinStepDilation ? _Dilation : FREEZE_MinStepDilation;
  // A step of 0.002 at dilation 0.1 gives 0.02 of real time. At dilation 0 the floor applies and
  // the same step gives 0.2.
  return _DeltaTime / Dilation;
}

// ----------------------------------------------------------------------------------------------
// The composite.

void FGloam3CFreezeFrameState::SetupSubMachine(FGameStateMachine& _SubMachine) {
  // The request goes along as context, so the blend in works on the same object as the composite
  // and can leave the saved dilation there.
  _SubMachine.Start(FGameStateMachineDesc{Gloam3CFactory<FGloam3CFreezeBlendInState>(), ContextWord(GetRequest()),
                                          static_cast<DWORD>(FGloam3CFreezeBlendInState::StaticStateTypeId())},
                    GetRequest(), GLOAM_SubMachinePoolBlock);
}

void FGloam3CFreezeFrameState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGameCompositeState::CheckTransition(_Out, _DeltaTime);
  if (!GetChild()) {
    // The colour is opened beside the sub machine and not inside it, so neither has to wait for
    // the other.
    _Out = FGameStateTransition::OpenChild(Gloam3CFactory<FGloam3CHitColorState>(), ContextWord(GetRequest()));
  }
}

UBOOL FGloam3CFreezeFrameState::IsDone() const {
  // The base answers for the dilation chain, the rest for the colour. Ending on the first alone
  // would cut off a colour effect that outlasts the freeze.
  if (!FGameCompositeState::IsDone()) return FALSE;
  const FGameState* Child = GetChild();
  return !Child || Child->IsDone();
}

void FGloam3CFreezeFrameState::OnExit() {
  FGameCompositeState::OnExit();
  // The blend out resets as well, but if the composite is left during blend in or hold that state
  // is never reached, and this reset is what frees the world.
  ResetFreezeDilation(GetRequest());
}

// ----------------------------------------------------------------------------------------------
// Blend in, hold, blend out.

void FGloam3CFreezeBlendInState::OnEnter() {
  FGloam3CState::OnEnter();
  FGloamMeleeMoveRequest* Request = GetRequest();
  const UGloam3CSettings_MeleeCombat* Settings = SettingsOf(Request);
  const FLOAT Current = CurrentDilation(Request);
  // Taken before the freeze makes its first request, so it holds the speed to return to. If the
  // world already ran at 0.5, the blend out goes back to 0.5 and not to 1.
  if (Request) Request->SavedTimeDilation = Current;
  // The blend has to start from the present speed, or the world would jump on the first update.
  BlendedFloatSet(Dilation, Current, 0.f);
  if (Settings) BlendedFloatStart(Dilation, Settings->FreezeTimeDilation, Settings->FreezeBlendInTime, 0.f, FALSE);
}

void FGloam3CFreezeBlendInState::Update(FLOAT _DeltaTime) { AdvanceFreezeBlend(Dilation, GetRequest(), _DeltaTime); }

void FGloam3CFreezeBlendInState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // A transition chosen by the base state wins. Otherwise a BlendId of -1 means no blend is
  // running and the hold can begin.
  if (_Out.Factory || Dilation.BlendId != -1) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CFreezeHoldState>(), ContextWord(GetRequest()));
}

void FGloam3CFreezeHoldState::OnEnter() {
  FGloam3CState::OnEnter();
  const FGloamMeleeMoveRequest* Request = GetRequest();
  const UGloam3CSettings_MeleeCombat* Settings = SettingsOf(Request);
  if (!Settings) return;
  // Asks for the exact target, so the hold does not depend on the last value the blend in
  // requested.
  SetFreezeDilation(Request, Settings->FreezeTimeDilation);
  Remaining = Settings->FreezeHoldTime;
}

void FGloam3CFreezeHoldState::Update(FLOAT _DeltaTime) {
  // Counts real time. With a hold of 0.1, a dilation of 0.05 and steps of 0.001, each update takes
  // off 0.02 and the hold ends after about five.
  Remaining -= GetFreezeFrameRealStep(_DeltaTime, CurrentDilation(GetRequest()));
}

void FGloam3CFreezeHoldState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  if (_Out.Factory || !(Remaining < FREEZE_HoldEpsilon)) return;
  _Out = FGameStateTransition::Replace(Gloam3CFactory<FGloam3CFreezeBlendOutState>(), ContextWord(GetRequest()));
}

void FGloam3CFreezeBlendOutState::OnEnter() {
  FGloam3CState::OnEnter();
  const FGloamMeleeMoveRequest* Request = GetRequest();
  const UGloam3CSettings_MeleeCombat* Settings = SettingsOf(Request);
  // Starts from the dilation actually in force, so the way back begins without a jump.
  BlendedFloatSet(Dilation, CurrentDilation(Request), 0.f);
  if (Request && Settings) BlendedFloatStart(Dilation, Request->SavedTimeDilation, Settings->FreezeBlendOutTime, 0.f, FALSE);
}

// Blending only brings the value back to the saved one; the named request remains until it is
// reset here.
void FGloam3CFreezeBlendOutState::OnExit() { ResetFreezeDilation(GetRequest()); }

void FGloam3CFreezeBlendOutState::Update(FLOAT _DeltaTime) { AdvanceFreezeBlend(Dilation, GetRequest(), _DeltaTime); }

void FGloam3CFreezeBlendOutState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // Nothing follows the blend out, so this ends the chain and lets the composite's IsDone look at
  // the child.
  if (!_Out.Factory && Dilation.BlendId == -1) _Out = Done();
}

// ----------------------------------------------------------------------------------------------
// The hit colour.

void FGloam3CHitColorState::OnEnter() {
  FGloam3CState::OnEnter();
  bEffectsRunning = 1;
  // Kept for the later methods, so the effects are removed through the same manager that added
  // them.
  EffectManager = GetPostProcessEffectManager();
  if (!EffectManager) return;
  const FGloamMeleeMoveRequest* Request = GetRequest();
  const UGloam3CSettings_MeleeCombat* Settings = SettingsOf(Request);
  // The values are read unconditionally below, so a missing result falls back to the settings
  // given for no hero.
  if (!Settings) Settings = GetMeleeCombatSettings(nullptr);
  FGloamPostProcessBlendParams Params;
  Params.Duration = 0.f;
  Params.BlendInTime = Settings->HitColorBlendInTime;
  Params.BlendOutTime = 0.f;
  // The base lifts the configured value: a setting of 3 gives 515.
  Params.Priority = HITCOLOR_PriorityBase + Settings->HitColorPriority;
  UObject* Owner = Request ? Request->Pawn : nullptr;
  const FGloamPostProcessColorCorrectionParams* Corrections[2] = {&Settings->HitColorCorrectionA,
                                                                  &Settings->HitColorCorrectionB};
  for (INT Index = 0; Index < 2; ++Index) {
    // This call has to come first, as the layer is attached through the handle it fills in.
    EffectManager->AddEffect(EffectHandles[Index], Owner, Params);
    CameraEffectStackAddColorCorrectionLayer(*EffectManager, EffectHandles[Index], *Corrections[Index], nullptr,
                                             TEXT("ColorCorrection"));
  }
}

void FGloam3CHitColorState::Update(FLOAT /*_DeltaTime*/) {
  if (!bEffectsRunning || !EffectManager) return;
  // Both effects must have stopped blending; the slower of the two decides when the colour is
  // done.
  if (!EffectManager->IsEffectBlending(EffectHandles[0]) && !EffectManager->IsEffectBlending(EffectHandles[1])) {
    bEffectsRunning = 0;
  }
}

void FGloam3CHitColorState::CheckTransition(FGameStateTransition& _Out, FLOAT _DeltaTime) {
  FGloam3CState::CheckTransition(_Out, _DeltaTime);
  // Without a manager there is nothing to wait for, so the state finishes at its first check and
  // does not hold up the composite.
  if (_Out.Factory || (EffectManager && bEffectsRunning)) return;
  _Out = Done();
}

void FGloam3CHitColorState::OnExit() {
  if (!EffectManager) return;
  const UGloam3CSettings_MeleeCombat* Settings = SettingsOf(GetRequest());
  if (!Settings) Settings = GetMeleeCombatSettings(nullptr);
  for (const INT Handle : EffectHandles) {
    // Effects that are already inactive are skipped; the others fade over the blend out time,
    // which runs on after this state has gone.
    if (!EffectManager->IsEffectInactive(Handle)) EffectManager->RemoveEffect(Handle, Settings->HitColorBlendOutTime);
  }
}
