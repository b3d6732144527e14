#include "GloamPawnARAttack.h"

#include "GloamCustomAction.h"
#include "GloamHeroStates.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARPlayCA.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamPawnARAttack) {
  CONFIG(AI);
  IMPLEMENTS(IGloamPawnActionRequestListenerInterface);
  PROPERTY(mSubRequest, CPF_Transient);
  PROPERTY(mTarget, CPF_Transient);
  PROPERTY(mAttackInstance, CPF_Transient);
  PROPERTY(mIssuedByBehavior, CPF_Transient);
  PROPERTY(mBlendDuration);
  PROPERTY_INT(mAttackFlags, CPF_Transient);
  PROPERTY(mBlendElapsed, CPF_Transient);
  PROPERTY_BOOL(mbStruck, CPF_Transient);
  PROPERTY_BOOL(mbAnimationCancelled, CPF_Transient);
  PROPERTY_BOOL(mbAttackSpent, CPF_Transient);
}

UBOOL UGloamPawnARAttack::Execute(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || _Pawn->IsPendingKillActor()) return FALSE;
  mPawn = _Pawn;
  return Queue(_Pawn);
}

void UGloamPawnARAttack::EnterRunning(FLOAT /*_DeltaTime*/) {
  OnStateEntered();
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  Pawn->AddActionRequestListenerPair(this, this);
  // Another attack's uses start again with this one.
  if (Pawn->mCurrentAttack && Pawn->mCurrentAttack != mAttackInstance) Pawn->mCurrentAttack->ResetUses();
  mAttackFlags &= ~ATTACKREQ_BlendIn;
  mBlendElapsed = 0.f;
  mbStruck = 0;
  mbAnimationCancelled = 0;
  mbAttackSpent = 0;
  const UGloamNPCAttack* Attack = mAttackInstance ? mAttackInstance->mAttack : nullptr;
  if (Attack) Pawn->mAttackKind = Attack->mAttackMode;
  // An index outside the NPC's table plays nothing: the animation request then ends at once.
  mSubRequest = ConstructObject<UGloamPawnARPlayCA>(this);
  mSubRequest->SetCustomAction(Attack && Pawn->mAnimationTable.IsValidIndex(Attack->mActionIndex)
                                   ? Pawn->mAnimationTable(Attack->mActionIndex)
                                   : nullptr);
  if (!(mAttackFlags & ATTACKREQ_BlendIn)) mSubRequest->Queue(Pawn);
}

void UGloamPawnARAttack::UpdateRunning(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  if (mAttackFlags & ATTACKREQ_BlendIn) {
    mBlendElapsed += _DeltaTime;
    // No blend time: in at once.
    Pawn->SetAttackRatio(mBlendDuration > 0.f ? Min(mBlendElapsed / mBlendDuration, 1.f) : 1.f);
    if (mBlendElapsed >= mBlendDuration) {
      mAttackFlags &= ~ATTACKREQ_BlendIn;
      if (mSubRequest) mSubRequest->Queue(Pawn);
    }
    return;
  }
  if (mSubRequest) {
    TurnToTarget();
    return;
  }
  if (!mbStruck && !mbAnimationCancelled) Strike();
  mAttackFlags &= ~ATTACKREQ_BlendIn;
  Pawn->SetAttackRatio(0.f);
  Pawn->RemoveActionRequestListenerPair(this);
  Complete();
}

void UGloamPawnARAttack::ExitRunning(FLOAT /*_DeltaTime*/) { EndAttack(); }

void UGloamPawnARAttack::Cancel(INT _Reason) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (IsStopped()) return;
  UGloamPawnActionRequest::Cancel(_Reason);
  EndAttack();
  mAttackFlags &= ~ATTACKREQ_BlendIn;
  if (Pawn) Pawn->SetAttackRatio(0.f);
  if (UGloamPawnARPlayCA* Sub = mSubRequest) {
    mSubRequest = nullptr;
    Sub->Cancel(_Reason);
  }
  if (Pawn) Pawn->RemoveActionRequestListenerPair(this);
}

void UGloamPawnARAttack::OnRequestedActionStarted(UObject* _Request) {
  if (_Request && _Request == mSubRequest && mPawn) mPawn->SetAttackRatio(0.f);
}

void UGloamPawnARAttack::OnRequestedActionEnded(UObject* _Request) { ForgetSubRequest(_Request); }

void UGloamPawnARAttack::OnRequestedActionCancelled(UObject* _Request) {
  if (_Request && _Request == mSubRequest) mbAnimationCancelled = 1;
  ForgetSubRequest(_Request);
}

// An animation the NPC cannot play does not hold the blow back.
void UGloamPawnARAttack::OnRequestedActionWillNotPlay(UObject* _Request) { ForgetSubRequest(_Request); }

void UGloamPawnARAttack::OnRequestedActionError(UObject* _Request) { ForgetSubRequest(_Request); }

void UGloamPawnARAttack::ForgetSubRequest(UObject* _Request) {
  if (_Request && _Request == mSubRequest) mSubRequest = nullptr;
}

void UGloamPawnARAttack::Strike() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || !mAttackInstance) return;
  mbStruck = 1;
  if (mAttackInstance->IsRangedType()) {
    Pawn->ReleaseAttackProjectile(mAttackInstance, mTarget);
    return;
  }
  Pawn->SetAttackHitWindow(TRUE);
  Pawn->TestMeleeHit(mAttackInstance);
  Pawn->SetAttackHitWindow(FALSE);
}

void UGloamPawnARAttack::EndAttack() {
  // Once a run: the running state's exit may follow a cancellation.
  if (!mAttackInstance || mbAttackSpent) return;
  mbAttackSpent = 1;
  if (mPawn) mPawn->mCurrentAttack = mAttackInstance;
  mAttackInstance->CountUse();
  mAttackInstance->StartCooldown();
}

void UGloamPawnARAttack::TurnToTarget() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || !mTarget) return;
  // A dodging hero is not followed round.
  if (const AGloamPawn_Hero* Hero = Cast<AGloamPawn_Hero>(mTarget)) {
    if (IsHeroInDodgeState(Hero)) return;
  }
  const FVector ToTarget = mTarget->Location - Pawn->Location;
  if (ToTarget.X == 0.f && ToTarget.Y == 0.f) return;
  FRotator Facing = Pawn->Rotation;
  Facing.Yaw = ToTarget.Rotation().Yaw;
  Pawn->SetRotation(Facing);
}
