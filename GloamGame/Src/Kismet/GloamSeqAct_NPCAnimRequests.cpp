/*
 * Lets level script drive an NPC's animation: eye effect, stance, investigation, layered
 * animation, reaction and damage. Each action finds its NPC through FindAnimatedNPC, and all but
 * the eye effect then work on a request fetched from the NPC's animation component. The short ones
 * do their work in UpdateOp and end there, while layered animation, reaction, damage and stance
 * start a request in Activated and poll its state in UpdateOp until it is over. These four keep
 * the NPC found on activation, so that later updates can check that the pawn still exists.
 */
#include "GloamSeqAct_NPCAnimRequests.h"

#include "GloamHelpers.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNPCAnimRequests.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnSequenceVariables.h"

IMPLEMENT_CLASS(UGloamSeqAct_NPC_EyeEffect) {
  CONFIG(Engine);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_CancelSetStance) {
  CONFIG(Engine);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_Investigation) {
  CONFIG(Engine);
  PROPERTY(InvestigationPoint, CPF_Edit);
  PROPERTY(InvestigationVariant, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_PlayLayeredAnim) {
  CONFIG(Engine);
  PROPERTY(LayerIndex, CPF_Edit);
  PROPERTY(AnimSets, CPF_Edit);
  PROPERTY(AnimName, CPF_Edit);
  PROPERTY_BOOL(bLoop, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
  PROPERTY(AnimSetHandle, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_Reaction) {
  CONFIG(Engine);
  PROPERTY(Angle, CPF_Edit);
  PROPERTY(ReactionKind, CPF_Edit);
  PROPERTY_BOOL(bFaceHero, CPF_Edit);
  PROPERTY(ReactionPlayRate, CPF_Edit);
  PROPERTY(ReactionStartTime, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_Damage) {
  CONFIG(Engine);
  PROPERTY(DamageKind, CPF_Edit);
  PROPERTY(DamageParamA, CPF_Edit);
  PROPERTY(DamageParamB, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
}
IMPLEMENT_CLASS(UGloamSeqAct_NPCAnim_SetStance) {
  CONFIG(Engine);
  PROPERTY(Stance, CPF_Edit);
  PROPERTY_BOOL(bStanceFlagA, CPF_Edit);
  PROPERTY_BOOL(bStanceFlagB, CPF_Edit);
  PROPERTY_BOOL(bStanceFlagC, CPF_Edit);
  PROPERTY(NPC, CPF_Transient);
}

// Reads only the first variable of the first link. A non-null result is not dead and has an
// animation component, so callers use mAnimComponent without a check of their own.
AGloamPawn_NPC* FindAnimatedNPC(const USequenceOp* _Op) {
  if (!_Op || _Op->VariableLinks.Num() == 0 || _Op->VariableLinks(0).LinkedVariables.Num() == 0) return nullptr;
  auto* Variable = Cast<USeqVar_Object>(_Op->VariableLinks(0).LinkedVariables(0));
  UObject** Ref = Variable ? Variable->GetObjectRef(0) : nullptr;
  AGloamPawn_NPC* NPC = Ref ? Cast<AGloamPawn_NPC>(*Ref) : nullptr;
  return NPC && NPC->mAnimComponent && !NPC->IsDead() ? NPC : nullptr;
}

namespace {

void SetInputs(USequenceOp* _Op, std::initializer_list<const TCHAR*> _Descs) {
  // The existing links are dropped first, so the given order sets the indices: with {On, Off}, On
  // is input 0 and Off is input 1, tested as 1 and 2 in mInputMask.
  _Op->InputLinks.Empty();
  for (const TCHAR* Desc : _Descs) _Op->AddInputLink(Desc);
}

// Outputs fire as each action says, not all at deactivation.
void SetOutputs(USequenceOp* _Op, std::initializer_list<const TCHAR*> _Descs) {
  _Op->OutputLinks.Empty();
  for (const TCHAR* Desc : _Descs) _Op->AddOutputLink(Desc);
  _Op->bAutoActivateOutputLinks = 0;
}

// A missing request counts as over, so an action whose NPC is gone still ends. An ending request
// counts as over too, without a wait for idle.
UBOOL IsRequestOver(const FGloamNPCAnimRequest* _Request) {
  return !_Request || _Request->mState == NPCANIMREQ_Idle || _Request->mState == NPCANIMREQ_Ending;
}

}  // namespace

// -- Eye effect -----------------------------------------------------------------------------------

UGloamSeqAct_NPC_EyeEffect::UGloamSeqAct_NPC_EyeEffect() { SetInputs(this, {TEXT("On"), TEXT("Off")}); }

void UGloamSeqAct_NPC_EyeEffect::Initialize() {
  WaitForActorInitialization(NPC);
  Super::Initialize();
}

UBOOL UGloamSeqAct_NPC_EyeEffect::UpdateOp(FLOAT _DeltaTime) {
  // The NPC is looked up only after the base update has returned TRUE; until then the action stays
  // active.
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  NPC = FindAnimatedNPC(this);
  if (!NPC) return TRUE;
  if (mInputMask & 1u) {
    NPC->SetEyeEffectEnabled(TRUE);
    ActivateOutputLink(0);
  }
  // A separate test, not an else: if both inputs fired, the effect ends switched off and the
  // output is activated for each.
  if (mInputMask & 2u) {
    NPC->SetEyeEffectEnabled(FALSE);
    ActivateOutputLink(0);
  }
  return TRUE;
}

// -- Cancel stance --------------------------------------------------------------------------------

void UGloamSeqAct_NPCAnim_CancelSetStance::Initialize() {
  WaitForActorInitialization(NPC);
  Super::Initialize();
}

UBOOL UGloamSeqAct_NPCAnim_CancelSetStance::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  NPC = FindAnimatedNPC(this);
  // This is the same request that UGloamSeqAct_NPCAnim_SetStance runs, so stopping it ends a
  // stance set by that action.
  if (NPC) StopNPCAnimRequest(NPC->mAnimComponent, *NPCAnimGetStanceRequest(NPC->mAnimComponent));
  return TRUE;
}

// -- Investigation --------------------------------------------------------------------------------

UGloamSeqAct_NPCAnim_Investigation::UGloamSeqAct_NPCAnim_Investigation() {
  SetInputs(this, {TEXT("Turn back"), TEXT("Stop"), TEXT("Start")});
}

void UGloamSeqAct_NPCAnim_Investigation::Initialize() {
  WaitForActorInitialization(NPC);
  Super::Initialize();
}

UBOOL UGloamSeqAct_NPCAnim_Investigation::UpdateOp(FLOAT _DeltaTime) {
  if (!Super::UpdateOp(_DeltaTime)) return FALSE;
  NPC = FindAnimatedNPC(this);
  if (!NPC) return TRUE;
  FGloamNPCInvestigationRequest& Request = *NPCAnimGetInvestigationRequest(NPC->mAnimComponent);
  // Turn back and Stop only set how the request is to end and start nothing. Turn back wins if
  // both bits are set, and Start is taken when neither is.
  if (mInputMask & 1u) {
    Request.mEndMode = FGloamNPCInvestigationRequest::ENDMODE_TurnBack;
  } else if (mInputMask & 2u) {
    Request.mEndMode = FGloamNPCInvestigationRequest::ENDMODE_Stop;
  } else {
    Request.mStartFlags = 3;
    Request.mTargetPoint = InvestigationPoint;
    Request.mVariant = InvestigationVariant;
    RunNPCAnimRequest(NPC->mAnimComponent, Request);
  }
  return TRUE;
}

// -- Layered animation ----------------------------------------------------------------------------

UGloamSeqAct_NPCAnim_PlayLayeredAnim::UGloamSeqAct_NPCAnim_PlayLayeredAnim() {
  SetInputs(this, {TEXT("Play"), TEXT("Stop")});
  SetOutputs(this, {TEXT("Started"), TEXT("Finished"), TEXT("Stopped")});
}

void UGloamSeqAct_NPCAnim_PlayLayeredAnim::Activated() {
  Super::Activated();
  NPC = FindAnimatedNPC(this);
  // Without an NPC no output fires here; the next update sees it missing and leaves through
  // Stopped.
  if (!NPC) return;
  // The handle is -1 while no sets are added, which keeps them from being added twice. They go in
  // before the request runs so that AnimName can come from them.
  if (AnimSets.Num() > 0 && AnimSetHandle == -1) AnimSetHandle = NPC->AddExtraAnimSets(AnimSets);
  FGloamNPCLayeredAnimRequest& Layered = *NPCAnimGetLayeredAnimRequest(NPC->mAnimComponent);
  Layered.mStartFlags = NPCANIMSTART_NoWait;
  Layered.mLayerIndex = LayerIndex;
  Layered.mAnimName = AnimName;
  Layered.mbLoop = bLoop;
  RunNPCAnimRequest(NPC->mAnimComponent, Layered);
  // A pointer to the component's request, not a copy: updates poll it and DeActivated clears it.
  Request = &Layered;
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_NPCAnim_PlayLayeredAnim::UpdateOp(FLOAT /*_DeltaTime*/) {
  // The request lives in the NPC's component: without the NPC it is gone too.
  if (!Request || !NPC || NPC->IsPendingKillActor()) {
    Request = nullptr;
    ActivateOutputLink(2);
    return TRUE;
  }
  if (InputLinks.IsValidIndex(1) && InputLinks(1).bHasImpulse) {
    Request->Stop();
    ActivateOutputLink(2);
    return TRUE;
  }
  // Idle without a Stop impulse means this action did not cut the animation short, so Finished
  // fires rather than Stopped.
  if (Request->IsIdle()) {
    ActivateOutputLink(1);
    return TRUE;
  }
  return FALSE;
}

void UGloamSeqAct_NPCAnim_PlayLayeredAnim::DeActivated() {
  Super::DeActivated();
  // Gives back the sets added in Activated, but touches only a pawn that still exists. The handle
  // is reset either way, so the next activation can add them afresh.
  if (AnimSetHandle != -1) {
    if (NPC && !NPC->IsPendingKillActor()) NPC->RemoveExtraAnimSets(AnimSetHandle);
    AnimSetHandle = -1;
  }
  Request = nullptr;
}

// -- Reaction -------------------------------------------------------------------------------------

UGloamSeqAct_NPCAnim_Reaction::UGloamSeqAct_NPCAnim_Reaction() { SetOutputs(this, {TEXT("Out"), TEXT("Finished")}); }

FLOAT UGloamSeqAct_NPCAnim_Reaction::GetRequestAngle(const AGloamPawn_NPC* _NPC) const {
  if (bFaceHero) {
    const AGloamPawn_Hero* Hero = GetHeroPawn();
    // Without a hero the fixed Angle below is used instead.
    if (_NPC && Hero) return NPCAnimSignedAngle(_NPC->Rotation, Hero->Location - _NPC->Location, FALSE);
  }
  // Degrees to radians, the last factor being 1/180: an Angle of 90 gives about 1.5708.
  return Angle * 3.14159f * 0.0055555557f;
}

void UGloamSeqAct_NPCAnim_Reaction::Activated() {
  Super::Activated();
  NPC = FindAnimatedNPC(this);
  if (!NPC) return;
  FGloamNPCReactionRequest& Request = *NPCAnimGetReactionRequest(NPC->mAnimComponent);
  // A reaction still running is reset before its fields are overwritten, so the new one does not
  // build on the old one's progress.
  if (Request.mState == NPCANIMREQ_Running) Request.Reset();
  Request.mStartFlags = 3;
  Request.mAngle = GetRequestAngle(NPC);
  Request.mKind = (BYTE)ReactionKind;
  Request.mPlayRate = ReactionPlayRate;
  Request.mStartTime = ReactionStartTime;
  RunNPCAnimRequest(NPC->mAnimComponent, Request);
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_NPCAnim_Reaction::UpdateOp(FLOAT /*_DeltaTime*/) {
  // Fetched anew on each update and only from a pawn that still exists; otherwise null makes
  // IsRequestOver end the action through Finished.
  const FGloamNPCAnimRequest* Request = NPC && !NPC->IsPendingKillActor() ? NPCAnimGetReactionRequest(NPC->mAnimComponent) : nullptr;
  if (!IsRequestOver(Request)) return FALSE;
  if (OutputLinks.Num() > 1) ActivateOutputLink(1);
  return TRUE;
}

// -- Damage ---------------------------------------------------------------------------------------

UGloamSeqAct_NPCAnim_Damage::UGloamSeqAct_NPCAnim_Damage() { SetOutputs(this, {TEXT("Out"), TEXT("Finished")}); }

void UGloamSeqAct_NPCAnim_Damage::Activated() {
  Super::Activated();
  NPC = FindAnimatedNPC(this);
  if (!NPC) return;
  FGloamNPCDamageRequest& Request = *NPCAnimGetDamageRequest(NPC->mAnimComponent);
  // Same order as for a reaction: reset a running request, fill it in, then run it.
  if (Request.mState == NPCANIMREQ_Running) Request.Reset();
  Request.mStartFlags = 3;
  Request.mDamageKind = DamageKind;
  Request.mParamA = DamageParamA;
  Request.mParamB = DamageParamB;
  RunNPCAnimRequest(NPC->mAnimComponent, Request);
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_NPCAnim_Damage::UpdateOp(FLOAT /*_DeltaTime*/) {
  const FGloamNPCAnimRequest* Request = NPC && !NPC->IsPendingKillActor() ? NPCAnimGetDamageRequest(NPC->mAnimComponent) : nullptr;
  if (!IsRequestOver(Request)) return FALSE;
  if (OutputLinks.Num() > 1) ActivateOutputLink(1);
  return TRUE;
}

// -- Stance ---------------------------------------------------------------------------------------

UGloamSeqAct_NPCAnim_SetStance::UGloamSeqAct_NPCAnim_SetStance() { SetOutputs(this, {TEXT("Out")}); }

void UGloamSeqAct_NPCAnim_SetStance::Activated() {
  Super::Activated();
  NPC = FindAnimatedNPC(this);
  if (!NPC) return;
  FGloamNPCStanceRequest& Request = *NPCAnimGetStanceRequest(NPC->mAnimComponent);
  Request.mStartFlags = 3;
  Request.mStance = Stance;
  Request.mbProp0Out = bStanceFlagA;
  Request.mbProp1Out = bStanceFlagB;
  Request.mbFlagC = bStanceFlagC;
  RunNPCAnimRequest(NPC->mAnimComponent, Request);
  ActivateOutputLink(0);
}

UBOOL UGloamSeqAct_NPCAnim_SetStance::UpdateOp(FLOAT /*_DeltaTime*/) {
  const FGloamNPCAnimRequest* Request = NPC && !NPC->IsPendingKillActor() ? NPCAnimGetStanceRequest(NPC->mAnimComponent) : nullptr;
  // A stance is over only at idle: unlike reaction and damage, an ending request still holds the
  // action. A missing one lets it end.
  if (Request && Request->mState != NPCANIMREQ_Idle) return FALSE;
  ActivateOutputLink(0);
  return TRUE;
}
