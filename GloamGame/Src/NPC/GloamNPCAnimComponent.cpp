#include "GloamNPCAnimComponent.h"

#include "GloamNPCFreeTargeting.h"
#include "GloamAISchmittTrigger.h"
#include "GloamPawn_NPC.h"
#include "UnAnimBlackboard.h"
#include "UnClassBuilder.h"

#include <cstring>

IMPLEMENT_CLASS(UGloamNPCAnimComponent) {
  PROPERTY(mNPC, CPF_Transient);
  PROPERTY(mStage, CPF_Transient);
  PROPERTY(mStanceAnimValue, CPF_Transient);
  PROPERTY(mLightSourcePosition, CPF_Transient);
  PROPERTY(mLightSourceNode, CPF_Transient);
  PROPERTY(mLightSourceBlend, CPF_Transient);
  PROPERTY(mActionNPC, CPF_Transient);
  PROPERTY(mActionBytes, CPF_Transient);
  PROPERTY(mFreeTargetingMode, CPF_Transient);
  PROPERTY(mFreeTargetingSubState, CPF_Transient);
  PROPERTY(mAdditiveWeight, CPF_Transient);
  PROPERTY(mAimHorizontal, CPF_Transient);
  PROPERTY(mAimVertical, CPF_Transient);
}

FGloamNPCStanceRequest* NPCAnimGetStanceRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->mStanceRequest : nullptr;
}

FGloamNPCReactionRequest* NPCAnimGetReactionRequest(UGloamNPCAnimComponent* _Holder) {
  return _Holder ? &_Holder->mReactionRequest : nullptr;
}

void NPCAnimReapplyStance(UGloamNPCAnimComponent* _Holder, UBOOL _bApply) {
  if (_Holder && _Holder->mNPC) _Holder->mNPC->SetStance(_Holder->mStanceRequest.mStance, _bApply);
}

void NPCAnimSendEarlyInterrupt(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record, FLOAT _Value) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCEarlyInterruptEvent Event;
  Event.mRecord = _Record;
  Event.mValue = _Value;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void NPCAnimSendFootPose(UGloamNPCAnimComponent* _Holder, const FAnimNotifyEventRecord& _Record,
                         const UGloamAnimNotify_FootPose* _Notify) {
  if (!_Holder || !_Holder->IsStateMachineRunning()) return;
  FGloamNPCFootPoseEvent Event;
  Event.mRecord = _Record;
  Event.mNotify = _Notify;
  _Holder->mStateMachine->DispatchEvent(Event);
}

void FGloamNPCBlendedWeight::Update(FLOAT _DeltaTime) {
  const FLOAT Step = Rate * _DeltaTime;
  if (Rate <= 0.f || Abs(Target - Value) <= Step) Value = Target;
  else Value += Target > Value ? Step : -Step;
}

FGloamNPCFreeTargetingRequest* UGloamNPCAnimComponent::GetFreeTargetingRequest() {
  if (!mFreeTargeting) mFreeTargeting = new FGloamNPCFreeTargetingRequest(this);
  if (mFreeTargeting->mNPC != mNPC) mFreeTargeting->Bind(mNPC);
  return mFreeTargeting;
}

void UGloamNPCAnimComponent::RunFreeTargetingRequest() {
  FGloamNPCFreeTargetingRequest* Request = GetFreeTargetingRequest();
  if (!Request->mbActive) {
    if (Request->mStatus != NPCTASK_Idle) Request->Stop();
    return;
  }
  if (Request->IsRunning()) Request->Restart();
  else Request->Start();
}

void UGloamNPCAnimComponent::Tick(FLOAT _DeltaSeconds) {
  Super::Tick(_DeltaSeconds);
  // A finishing request still runs its machine through the end state.
  if (mFreeTargeting && (mFreeTargeting->mStatus == NPCTASK_Running || mFreeTargeting->mStatus == NPCTASK_Finishing)) {
    mFreeTargeting->Tick(_DeltaSeconds);
  }
  mAimWeight.Update(_DeltaSeconds);
  mActionWeight.Update(_DeltaSeconds);
  if (!mNPC || mNPC->IsPendingKillActor()) return;
  mPitchBlend.Update(_DeltaSeconds);
  if (mVariableHandles.Num() == 0) BindAnimTreeVariables();
  WriteAnimTreeVariables();
}

void UGloamNPCAnimComponent::BeginDestroy() {
  delete mFreeTargeting;
  mVariableHandles.Empty();
  mFreeTargeting = nullptr;
  Super::BeginDestroy();
}

void RunNPCAnimRequest(UGloamNPCAnimComponent* _Holder, FGloamNPCAnimRequest& _Request) {
  if (!_Holder) return;
  ++_Holder->mRequestsRun;
  _Holder->mLastRequestCode = _Request.mCode;
}

// ----------------------------------------------------------------------------------------------
// Animation-tree variables.

namespace {

enum EAnimTreeVarType : BYTE { TV_Int = ANIMVALUE_Int, TV_Float = ANIMVALUE_Float, TV_Bool = ANIMVALUE_Bool, TV_Vector = ANIMVALUE_Vector2D };

struct FAnimTreeVarRow {
  const TCHAR* Name;
  BYTE Type;
};

// Handle order; the tree and the writer below share it.
const FAnimTreeVarRow GAnimTreeVarRows[UGloamNPCAnimComponent::NumAnimTreeVariables] = {
    {TEXT("Feedback_eAnimQuadrant"), TV_Int},
    {TEXT("Feedback_fPitchAngle"), TV_Float},
    {TEXT("Base_SlopeAngle"), TV_Float},
    {TEXT("Base_eActionAnimTreeState"), TV_Int},
    {TEXT("Base_eAnimTreeState"), TV_Int},
    {TEXT("Base_eCurrentSubStance"), TV_Int},
    {TEXT("Base_TransitionToStrafe"), TV_Bool},
    {TEXT("Movement_fAdjustedTurnOnSpotRatio"), TV_Float},
    {TEXT("Movement_fNavigationScale"), TV_Float},
    {TEXT("Movement_fTurnRate"), TV_Float},
    {TEXT("Movement_fRunScaleSpeed"), TV_Float},
    {TEXT("Movement_fMoveSetPlayRate"), TV_Float},
    {TEXT("Movement_bSupportsMirroring"), TV_Bool},
    {TEXT("Movement_eAnimMovementSpeedPlantTurn"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedStart"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedStop"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedMove"), TV_Int},
    {TEXT("Movement_fAnimMovementStopTurnAngle"), TV_Float},
    {TEXT("Movement_fAnimMovementStartTurnAngle"), TV_Float},
    {TEXT("Movement_fAnimMovementStrafeAngle"), TV_Float},
    {TEXT("Movement_eAnimMovementToIdle"), TV_Int},
    {TEXT("Movement_eAnimMovementSpeedForward"), TV_Int},
    {TEXT("Movement_fRootMotionRotationModifierStopTurn"), TV_Float},
    {TEXT("Movement_iCycleBreakerID"), TV_Int},
    {TEXT("CustomAction_fActiveChannel"), TV_Float},
    {TEXT("Investigation_eAnimState"), TV_Int},
    {TEXT("Investigation_eType"), TV_Int},
    {TEXT("Investigation_fAngle"), TV_Float},
    {TEXT("Movement_bAnimNavigationEnabled"), TV_Bool},
    {TEXT("LightSource_fBlendRatio"), TV_Float},
    {TEXT("LightSource_ePosition"), TV_Int},
    {TEXT("PlantAndTurn_eBasePose"), TV_Int},
    {TEXT("PlantAndTurn_fTurnAngle"), TV_Float},
    {TEXT("PlantAndTurn_bWideAltTurn"), TV_Bool},
    {TEXT("Reaction_fAngle"), TV_Float},
    {TEXT("Reaction_eInitialStance"), TV_Int},
    {TEXT("Reaction_eNewReactionType"), TV_Int},
    {TEXT("SetStance_bMainWeaponEquipped"), TV_Bool},
    {TEXT("SetStance_eSourceStance"), TV_Int},
    {TEXT("SetStance_eTargetStance"), TV_Int},
    {TEXT("SetStance_eWeaponRequestStance"), TV_Int},
    {TEXT("Base_fUpperBodyNavigationRatio"), TV_Float},
    {TEXT("Base_fLowerBodyNavigationRatio"), TV_Float},
    {TEXT("Base_fUpperBodyOverrideRatio"), TV_Float},
    {TEXT("Feedback_eType"), TV_Int},
    {TEXT("FreeTargetting_fUpperBodyOverride"), TV_Float},
    {TEXT("FreeTargetting_eMode"), TV_Int},
    {TEXT("FreeTargetting_eTargettingState"), TV_Int},
    {TEXT("FreeTargetting_eState"), TV_Int},
    {TEXT("FreeTargetting_vWeight"), TV_Vector},
    {TEXT("FreeTargetting_fShootingWeight"), TV_Float},
    {TEXT("Stairs_eAnimState"), TV_Int},
    // An integer in the tree, though it holds a flag.
    {TEXT("Stairs_bMirroringOn"), TV_Int},
    {TEXT("Stairs_bGoingUp"), TV_Bool},
    {TEXT("Damage_fOverrideWeight"), TV_Float},
    {TEXT("Damage_eDamageType"), TV_Int},
    {TEXT("Damage_eAnimOrientation"), TV_Int},
    {TEXT("Damage_eDamageLocation"), TV_Int},
    {TEXT("Damage_mOverrideBoneID"), TV_Int},
    {TEXT("Damage_eAnimState"), TV_Int},
    {TEXT("Damage_fAngle"), TV_Float},
    {TEXT("Damage_bAnticipated"), TV_Bool},
    {TEXT("CombatSystem_IsInGenericProne"), TV_Bool},
    {TEXT("CombatSystem_IsInnerRingAttacker"), TV_Bool},
    {TEXT("CombatSystem_IsInCombat"), TV_Bool},
    {TEXT("MeleeCombat_BlackJackAttack"), TV_Int},
    {TEXT("CombatSystem_DefensiveMoodBlendValue"), TV_Float},
    {TEXT("CombatSystem_OffensiveMoodBlendValue"), TV_Float},
    {TEXT("CombatSystem_ExhaustedMoodBlendValue"), TV_Float},
};

INT RowSize(BYTE _Type) { return _Type == TV_Vector ? 8 : 4; }

DWORD Word(FLOAT _Value) {
  DWORD Out;
  memcpy(&Out, &_Value, sizeof(Out));
  return Out;
}
DWORD Word(UBOOL _Flag) { return _Flag ? 1u : 0u; }
DWORD Bit(DWORD _Word, DWORD _Mask) { return (_Word & _Mask) != 0 ? 1u : 0u; }

FLOAT TriggerValue(const UGloamAISchmittTrigger* _Trigger) { return _Trigger ? _Trigger->mValue : 0.f; }
UBOOL TriggerOn(const UGloamAISchmittTrigger* _Trigger) { return _Trigger && _Trigger->mbTriggered; }

// Every variable's 32-bit words (the vector takes two), in handle order.
void GatherAnimTreeWords(const UGloamNPCAnimComponent& _C, DWORD (&_Out)[UGloamNPCAnimComponent::NumAnimTreeVariables][2]) {
  const UGloamNPCAnimComponent::FTreeValues& V = _C.mTreeValues;
  const AGloamPawn_NPC* P = _C.mNPC;
  FLOAT DefensiveMood = 0.f;
  if (P && TriggerOn(P->mStrongDefensiveMoodTrigger)) DefensiveMood = 1.f;
  else if (P && TriggerOn(P->mDefensiveMoodTrigger)) DefensiveMood = P->mDefensiveMoodTrigger->mValue;
  const BYTE Override = P ? P->GetOverrideState() : 0;
  const DWORD Words[UGloamNPCAnimComponent::NumAnimTreeVariables] = {
      V.FeedbackQuadrant,
      Word(_C.mPitchBlend.Value),
      Word(V.SlopeAngle),
      V.ActionTreeState,
      _C.mStateByte,
      _C.mStage,
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_TransitionToStrafe),
      Word(V.TurnOnSpotRatio),
      Word((FLOAT)_C.mStanceAnimValue),
      Word(V.TurnRate),
      Word(V.RunSpeedScale),
      Word(V.MoveSetPlayRate),
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_StanceMirrored),
      V.PlantTurnSpeed,
      V.StartSpeed,
      V.StopSpeed,
      V.MoveSpeed,
      Word(V.StopTurnAngle),
      Word(V.StartTurnAngle),
      Word(V.StrafeAngle),
      V.ToIdle,
      V.ForwardSpeed,
      Word(V.StopTurnRootRotationModifier),
      (DWORD)V.CycleBreakerID,
      Word(V.ActiveCustomActionChannel),
      V.InvestigationState,
      V.InvestigationType,
      Word(V.InvestigationAngle),
      Bit(_C.mFlags, UGloamNPCAnimComponent::NPCANIMFLAG_AnimNavigation),
      Word(_C.mLightSourceBlend),
      _C.mLightSourcePosition,
      V.PlantAndTurnPose,
      Word(V.PlantAndTurnAngle),
      Bit(V.PlantAndTurnFlags, 0x1),
      Word(V.ReactionAngle),
      V.ReactionInitialStance,
      V.ReactionType,
      Bit(V.StanceChangeFlags, 0x2),
      V.SourceStance,
      V.TargetStance,
      V.WeaponRequestStance,
      Word(_C.mUpperBodyBlend.Value),
      Word(_C.mLowerBodyBlend.Value),
      Word(V.UpperBodyOverrideRatio),
      V.FeedbackType,
      Word(_C.mFreeTargetingBlend.Value),
      _C.mFreeTargetingMode,
      V.TargetingState,
      _C.mFreeTargetingSubState,
      Word(V.FreeTargetingWeight[0]),
      Word(V.ShootingWeight),
      V.StairsState,
      Bit(V.StairsFlags, 0x1),
      Bit(V.StairsFlags, 0x2),
      Word(V.DamageOverrideWeight),
      V.DamageType,
      V.DamageOrientation,
      V.DamageLocation,
      (DWORD)V.OverrideBoneID,
      V.DamageState,
      Word(V.DamageAngle),
      Bit(V.DamageFlags, 0x1),
      Word((UBOOL)(Override == 1 || Override == 24)),
      Word((UBOOL)(P && P->IsInnerRingAttacker())),
      Word((UBOOL)(P && (P->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_Aware) != 0)),
      P ? P->mBlackJackAttack : 0u,
      Word(DefensiveMood),
      Word(P ? TriggerValue(P->mOffensiveMoodTrigger) : 0.f),
      Word(P ? TriggerValue(P->mExhaustedMoodTrigger) : 0.f),
  };
  for (INT i = 0; i < UGloamNPCAnimComponent::NumAnimTreeVariables; ++i) {
    _Out[i][0] = Words[i];
    _Out[i][1] = 0;
  }
  _Out[49][1] = Word(V.FreeTargetingWeight[1]);
}

FAnimBlackboard* VariableTableOf(const UGloamNPCAnimComponent& _C) {
  return _C.mNPC ? _C.mNPC->GetAnimationInputBlackboard() : nullptr;
}

}  // namespace

const TCHAR* GetNPCAnimTreeVariableName(INT _Index) {
  return _Index >= 0 && _Index < UGloamNPCAnimComponent::NumAnimTreeVariables ? GAnimTreeVarRows[_Index].Name : nullptr;
}

void UGloamNPCAnimComponent::BindAnimTreeVariables() {
  mVariableHandles.Empty();
  for (INT i = 0; i < NumAnimTreeVariables; ++i) mVariableHandles.AddItem(AnimTreeNoHandle);
  FAnimBlackboard* Table = VariableTableOf(*this);
  if (!Table) return;
  for (INT i = 0; i < NumAnimTreeVariables; ++i) {
    const FAnimTreeVarRow& Row = GAnimTreeVarRows[i];
    const DWORD Key = GetAnimInputKey(FName(Row.Name));
    // An existing variable of another size gets no handle rather than a write past its end.
    const INT Offset = Table->FindOrAdd(Key, RowSize(Row.Type), nullptr);
    if (Offset == INDEX_NONE || Offset >= AnimTreeNoHandle) continue;
    FAnimBlackboardEntry& Entry = Table->GetEntry(Table->FindEntry(Key));
    if (Entry.ValueType == ANIMVALUE_None) Entry.ValueType = Row.Type;
    mVariableHandles(i) = (WORD)Offset;
  }
}

void UGloamNPCAnimComponent::WriteAnimTreeVariables() {
  FAnimBlackboard* Table = VariableTableOf(*this);
  if (!Table || mVariableHandles.Num() != NumAnimTreeVariables) return;
  DWORD Words[NumAnimTreeVariables][2];
  GatherAnimTreeWords(*this, Words);
  const INT DataSize = Table->GetDataSize();
  for (INT i = 0; i < NumAnimTreeVariables; ++i) {
    const WORD Handle = mVariableHandles(i);
    const INT Size = RowSize(GAnimTreeVarRows[i].Type);
    // No storage, or a table emptied since the binding: nothing to write into.
    if (Handle == AnimTreeNoHandle || Handle + Size > DataSize) continue;
    memcpy(Table->GetData(Handle), Words[i], Size);
  }
}

UBOOL UGloamNPCAnimComponent::IsNavigationRootActive() const {
  FAnimBlackboard* Outputs = mNPC ? mNPC->GetAnimationOutputBlackboard() : nullptr;
  if (!Outputs) return FALSE;
  static const DWORD Key = GetAnimInputKey(FName(TEXT("//NavigationRoot")));
  const INT Index = Outputs->FindEntry(Key);
  if (Index == INDEX_NONE || Outputs->GetEntry(Index).Size < (INT)sizeof(DWORD)) return FALSE;
  DWORD First;
  memcpy(&First, Outputs->GetData(Outputs->GetEntry(Index).Offset), sizeof(First));
  return (First & 0x1) != 0;
}
