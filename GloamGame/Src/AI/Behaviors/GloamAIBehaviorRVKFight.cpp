#include "Behaviors/GloamAIBehaviorRVKFight.h"

#include "GloamAIController.h"
#include "GloamAISchmittTrigger.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorRVKFight) {
  CONFIG(AI);
  PROPERTY(mAttack, CPF_Transient);
  PROPERTY(mGoto, CPF_Transient);
  PROPERTY(mAnimation, CPF_Transient);
  PROPERTY(mBlock, CPF_Transient);
  PROPERTY(mProjectileListener, CPF_Transient);
  PROPERTY(mProjectileTemplates, CPF_Edit);
  PROPERTY(mRetreatTrigger, CPF_Edit);
  PROPERTY_INT(mFightFlags, CPF_Transient);
  PROPERTY(mRetreatSearchIndex, CPF_Transient);
  PROPERTY(mLastRetreatIndex, CPF_Transient);
  PROPERTY(mLastDistanceSq, CPF_Transient);
  PROPERTY(mBossFightParam, CPF_Transient);
}

UBOOL UGloamAIBehaviorRVKFight::Update(FLOAT _DeltaTime) {
  if (IsEnded()) ChangeState(RVKFIGHT_Finish, TRUE);
  const UBOOL bFinished = UGloamAIBehaviorFSM::Update(_DeltaTime);
  if (mRetreatTrigger) mRetreatTrigger->Tick(_DeltaTime);
  return bFinished;
}

void UGloamAIBehaviorRVKFight::Start() {
  ChangeStateUnlessIn(RVKFIGHT_Start);
  if (mRetreatTrigger) {
    mRetreatTrigger->SetValue(0.f);
    mRetreatTrigger->Reset(FALSE);
  }
  mLastDistanceSq = 3.399999952e38f;
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->mSelectedAttack = nullptr;
    Pawn->mCurrentAttack = nullptr;
    Pawn->ResetAttackUses();
  }
  RegisterProjectileListener();
  SetFightActive(TRUE);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorRVKFight::Complete(INT _Result) {
  if (!IsEnded()) {
    SetFightActive(FALSE);
    for (UGloamAIBehavior** Slot : {&mAttack, &mGoto, &mAnimation, &mBlock}) {
      if (*Slot) (*Slot)->Complete(0);
    }
    UnregisterProjectileListener();
    // A sub-behaviour still winding down keeps the fight alive until the manager has ended it.
    if (HasRunningSubBehavior()) MarkEnded();
    else UGloamAIBehaviorFSM::Complete(_Result);
  }
  ChangeState(RVKFIGHT_Finish, TRUE);
}

void UGloamAIBehaviorRVKFight::End() {
  mAnimation = nullptr;
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorRVKFight::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
  if (!_Behavior) return;
  for (UGloamAIBehavior** Slot : {&mAttack, &mGoto, &mAnimation, &mBlock}) {
    if (*Slot == _Behavior) *Slot = nullptr;
  }
}

UBOOL UGloamAIBehaviorRVKFight::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case RVKFIGHT_Start:
      return TRUE;
    case RVKFIGHT_Finish:
      if (_Kind == GloamFSMCall_Enter) {
        OnCompleted(0);
        SetFightActive(FALSE);
        UnregisterProjectileListener();
      }
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorRVKFight::SetFightActive(UBOOL _bOn) {
  if (auto* Boss = Cast<AGloamPawn_RVK>(GetPawn())) Boss->mbFightActive = _bOn ? 1 : 0;
}

void UGloamAIBehaviorRVKFight::RegisterProjectileListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || mProjectileListener) return;
  mProjectileListener = ConstructObject<UGloamPawn_NPCAttackListener>(this);
  mProjectileListener->__OnProjectileActivated__Delegate.Bind(this, FName(TEXT("OnProjectileActivated")));
  Pawn->AddAttackListener(mProjectileListener);
}

void UGloamAIBehaviorRVKFight::UnregisterProjectileListener() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mProjectileListener) Pawn->RemoveAttackListener(mProjectileListener);
}
