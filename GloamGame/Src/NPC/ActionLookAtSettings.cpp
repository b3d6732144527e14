/*
 * Gives an NPC's head a focus control for a look-at step of an action path, tells the path when
 * that step is over, and offers a pause step that just waits. The started, update and stopped
 * calls share no pointer to the control: each later call finds it again on the head channel by its
 * name. The start call answers TRUE when there is nothing to wait for, while the update call
 * answers TRUE as long as the step goes on. The remaining methods work on the settings: target,
 * weight, joint limits, defaults and presets.
 */
#include "ActionLookAtSettings.h"

#include "GloamFocusControlHead.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "Navigation/ActionPath.h"
#include "UnClassBuilder.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_CLASS(UActionLookAtSettingsBase) {
  PROPERTY(mDuration, CPF_Edit);
  PROPERTY_INT(mLookAtFlags, CPF_Edit);
}

// Reset gives each property listed here a default, but leaves mDuration and mLookAtFlags as they
// are.
IMPLEMENT_CLASS(UActionLookAtSettings) {
  PROPERTY(mTarget, CPF_Edit);
  PROPERTY(mTargetKind, CPF_Edit);
  PROPERTY(mSecondKind, CPF_Edit);
  PROPERTY(mWeightMode, CPF_Edit);
  PROPERTY(mFirstAngle, CPF_Edit);
  PROPERTY(mSecondAngle, CPF_Edit);
  PROPERTY(mOffset, CPF_Edit);
  PROPERTY(mFirstJointLimitLow, CPF_Edit);
  PROPERTY(mFirstJointLimitHigh, CPF_Edit);
  PROPERTY(mSecondJointLimit, CPF_Edit);
  PROPERTY(mFirstRemainderLimitHigh, CPF_Edit);
  PROPERTY(mRemainderLimitLow, CPF_Edit);
  PROPERTY(mSecondRemainderLimitHigh, CPF_Edit);
  PROPERTY(mSpeeds, CPF_Edit);
  PROPERTY(mSplitFactor, CPF_Edit);
  PROPERTY(mBaseTuning, CPF_Edit);
  PROPERTY(mFirstTuning, CPF_Edit);
  PROPERTY(mSecondTuning, CPF_Edit);
  PROPERTY(mWeight, CPF_Edit);
}

IMPLEMENT_CLASS(UActionLookAtSettingsPause) {}

namespace {

// Degrees to rotation units, truncated.
INT ToRotationUnits(FLOAT _Degrees) { return appTrunc(_Degrees * 182.04445f); }

// The share of the angle the first joint takes within its limits, then the rest within the
// remainder's; what the two joints turn together.
FLOAT SplitAngle(FLOAT _Angle, FLOAT _Factor, FLOAT _JointLow, FLOAT _JointHigh, FLOAT _RestLow, FLOAT _RestHigh) {
  // With factor 0.5, joint limits -20 to 10 and rest limits -15 to 40, an angle of 60 gives the
  // joint 10 and the rest 40, so 50 in all; -60 gives -20 and -15, so -35.
  const FLOAT Joint = Clamp(_Angle * _Factor, _JointLow, _JointHigh);
  const FLOAT Rest = Max(Min(_Angle - Joint, _RestHigh), _RestLow);
  return Joint + Rest;
}

// The NPC's head control of the channel, when it is a head control put there by a look-at.
UGloamFocusControlHead* FindOwnHeadControl(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return nullptr;
  // The name check matters: the channel may hold a head control that something else put there.
  auto* Head = Cast<UGloamFocusControlHead>(_NPC->GetFocusComponent(NPCFOCUS_Head));
  return Head && Head->mFocusName == UActionLookAtSettings::HeadLookAtControlName() ? Head : nullptr;
}

}  // namespace

// -- UActionLookAtSettings --------------------------------------------------------------------------

FName UActionLookAtSettings::HeadLookAtControlName() { return FName(TEXT("WaypointAction_HeadLookAt")); }

// A blocking look-at answers FALSE here and is then followed by OnLookAtUpdate; without an NPC the
// step counts as done.
UBOOL UActionLookAtSettings::OnLookAtStarted(UActionPathExecutionContext* _Context, FWaypointActionStep& /*_Step*/) {
  AGloamPawn_NPC* NPC = _Context ? _Context->GetNPC() : nullptr;
  if (!NPC) return TRUE;
  auto* Control = ConstructObject<UGloamFocusControlHead>(NPC);
  const FLOAT Weight = GetWeight();
  Control->InitFromLookAtSettings(HeadLookAtControlName(), this);
  Control->SetWeight(Weight);
  // Without a name the control keeps its own: by it the look-at knows the head is still its own.
  NPC->ActivateFocus(Control, NAME_None);
  return !IsBlocking();
}

UBOOL UActionLookAtSettings::OnLookAtUpdate(UActionPathExecutionContext* _Context, UBOOL _bAnimationsPlaying,
                                            UBOOL _bForce) {
  if (!_Context) return TRUE;
  // While animations play, the running behavior alone decides and the head is not asked, unless
  // the caller forces the check.
  if (_bAnimationsPlaying && !_bForce) return _Context->mRunningBehavior != nullptr;
  // Gone, or replaced by another look-at: this one is over.
  const UGloamFocusControlHead* Head = FindOwnHeadControl(_Context->GetNPC());
  if (!Head) return FALSE;
  // Run-out time ends the step only when it blocks or is forced; otherwise it goes on for as long
  // as the head control is its own.
  return !((IsBlocking() || _bForce) && Head->GetRemainingTime() <= 0.f);
}

void UActionLookAtSettings::OnLookAtStopped(UActionPathExecutionContext* _Context) {
  if (!_Context) return;
  _Context->mActionScratch = nullptr;
  // A look-at that does not block leaves its control on the head, so the NPC keeps looking after
  // the step has ended.
  if (!IsBlocking()) return;
  AGloamPawn_NPC* NPC = _Context->GetNPC();
  if (UGloamFocusControlHead* Head = FindOwnHeadControl(NPC)) NPC->StopFocus(Head);
}

FLOAT UActionLookAtSettings::GetWeight() const {
  switch (mWeightMode) {
    case WEIGHTMODE_None: return 0.f;
    case WEIGHTMODE_Full: return 1.f;
    default: return mWeight;
  }
}

// An explicit target wins over the target kind. A spawner stands for the first NPC it spawned, or
// for itself while it has spawned none.
AActor* UActionLookAtSettings::ResolveTarget() const {
  if (mTarget) {
    const auto* Spawner = Cast<AWaypointNPCSpawnerBase>(mTarget);
    if (Spawner && Spawner->mSpawnedNPCs.Num() > 0) return Spawner->mSpawnedNPCs(0);
    return mTarget;
  }
  if (mTargetKind != TARGETKIND_Hero || !GWorld) return nullptr;
  for (TActorIterator<AGloamPawn_Hero> It(GWorld); It; ++It) {
    if (!It->IsPendingKillActor()) return *It;
  }
  return nullptr;
}

// Returns TRUE when a limit cut either angle, so a caller can tell that the requested direction is
// out of reach. The low joint limits are stored as positive numbers and negated here;
// mRemainderLimitLow already carries its sign and serves both axes.
UBOOL UActionLookAtSettings::ClampAngles(FLOAT _First, FLOAT _Second, FRotator& _OutRotation) const {
  const FLOAT First = SplitAngle(_First, mSplitFactor, -mFirstJointLimitLow, mFirstJointLimitHigh, mRemainderLimitLow,
                                 mFirstRemainderLimitHigh);
  const FLOAT Second = SplitAngle(_Second, mSplitFactor, -mSecondJointLimit, mSecondJointLimit, mRemainderLimitLow,
                                  mSecondRemainderLimitHigh);
  _OutRotation = FRotator(ToRotationUnits(First), ToRotationUnits(Second), 0);
  return First != _First || Second != _Second;
}

void UActionLookAtSettings::Reset() {
  mTarget = nullptr;
  mTargetKind = 2;
  mSecondKind = 2;
  mWeightMode = WEIGHTMODE_None;
  mFirstAngle = 0.f;
  mSecondAngle = 0.f;
  mOffset = FVector(0.f, 0.f, 0.f);
  mFirstJointLimitLow = 20.f;
  mFirstJointLimitHigh = 10.f;
  mSecondJointLimit = 40.f;
  mFirstRemainderLimitHigh = 40.f;
  mRemainderLimitLow = -15.f;
  mSecondRemainderLimitHigh = 35.f;
  mSpeeds[0] = 15.f;
  mSpeeds[1] = 20.f;
  mSplitFactor = 0.5f;
  mBaseTuning = 0.3f;
  mFirstTuning = 8.f;
  mSecondTuning = 4.f;
  mWeight = 0.f;
}

// Level 0 sets only the split, so the first joint takes nothing and the speeds stay as they were.
// Level 2 equals the defaults in Reset, and a level outside 0 to 3 changes nothing.
void UActionLookAtSettings::SetSpeedPreset(INT _Level) {
  struct FSpeedPreset {
    FLOAT mSplit, mFirst, mSecond;
  };
  static const FSpeedPreset Presets[] = {{0.2f, 20.f, 25.f}, {0.5f, 15.f, 20.f}, {0.8f, 10.f, 15.f}};
  if (_Level == 0) {
    mSplitFactor = 0.f;
  } else if (_Level >= 1 && _Level <= 3) {
    const FSpeedPreset& Preset = Presets[_Level - 1];
    mSplitFactor = Preset.mSplit;
    mSpeeds[0] = Preset.mFirst;
    mSpeeds[1] = Preset.mSecond;
  }
}

// Levels 0, 1 and 2 give 6, 8 and 10; 8 is the default.
void UActionLookAtSettings::SetFirstTuningPreset(INT _Level) {
  if (_Level >= 0 && _Level <= 2) mFirstTuning = 6.f + 2.f * (FLOAT)_Level;
}

// Levels 0, 1 and 2 give 2, 4 and 6; 4 is the default.
void UActionLookAtSettings::SetSecondTuningPreset(INT _Level) {
  if (_Level >= 0 && _Level <= 2) mSecondTuning = 2.f + 2.f * (FLOAT)_Level;
}

// -- UActionLookAtSettingsPause ---------------------------------------------------------------------

UBOOL UActionLookAtSettingsPause::OnLookAtStarted(UActionPathExecutionContext* _Context, FWaypointActionStep& /*_Step*/) {
  // A missing context or a time already reached ends the pause at once; OnLookAtUpdate gives the
  // opposite answer to the same test.
  return !(_Context && _Context->mUpdateTimer < mDuration);
}

UBOOL UActionLookAtSettingsPause::OnLookAtUpdate(UActionPathExecutionContext* _Context, UBOOL /*_bAnimationsPlaying*/,
                                                 UBOOL /*_bForce*/) {
  return _Context && _Context->mUpdateTimer < mDuration;
}
