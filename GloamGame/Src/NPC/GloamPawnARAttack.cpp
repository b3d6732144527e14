/*
 * Carries out one NPC attack as an action request that listens to its own animation. Start builds
 * a sub-request for the attack's custom action and queues it, and Tick turns the NPC to its target
 * for as long as that sub-request is held. The listener callbacks let go of it when the animation
 * ends, is cancelled or cannot play; the next tick then strikes, unless the animation was
 * cancelled, and completes. Stop ends the attack early without a blow, but still counts the use
 * and starts the cooldown.
 */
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
}

UBOOL UGloamPawnARAttack::Execute(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn || _Pawn->IsPendingKillActor()) return FALSE;
  mPawn = _Pawn;
  return _Pawn->QueueActionRequest(this);
}

void UGloamPawnARAttack::Start() {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn) return;
  // The request registers itself as listener, which is how it learns what became of its
  // sub-request. Tick and Stop both take this registration back.
  Pawn->AddActionRequestListenerPair(this, this);
  // Another attack's uses start again with this one.
  if (Pawn->mCurrentAttack && Pawn->mCurrentAttack != mAttackInstance) Pawn->mCurrentAttack->ResetUses();
  mAttackFlags &= ~ATTACKREQ_BlendIn;
  mBlendElapsed = 0.f;
  mbStruck = 0;
  mbAnimationCancelled = 0;
  UGloamCustomAction* Action = mAttackInstance ? mAttackInstance->GetOwnCustomAction(Pawn) : nullptr;
  // An attack without a custom action leaves no sub-request, so the first tick goes straight on to
  // the blow.
  if (!Action) return;
  mSubRequest = ConstructObject<UGloamPawnARPlayCA>(this);
  mSubRequest->mAnimation = Action;
  mSubRequest->mContextualAction = Action->GetFName();
  if (!(mAttackFlags & ATTACKREQ_BlendIn)) mSubRequest->Queue(Pawn);
}

void UGloamPawnARAttack::Tick(FLOAT _DeltaSeconds) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || IsEnded()) return;
  if (mAttackFlags & ATTACKREQ_BlendIn) {
    mBlendElapsed += _DeltaSeconds;
    if (mBlendElapsed >= mBlendDuration) {
      mAttackFlags &= ~ATTACKREQ_BlendIn;
      if (mSubRequest) mSubRequest->Queue(Pawn);
    }
    return;
  }
  // A held sub-request means its animation is still pending or playing. The callbacks below clear
  // the pointer, and that is what lets the attack go on.
  if (mSubRequest) {
    TurnToTarget();
    return;
  }
  // The two marks keep the blow to one per run and withhold it after a cancelled animation.
  if (!mbStruck && !mbAnimationCancelled) Strike();
  // The listener goes before the request is completed, so the attack does not hear reports about
  // requests once it is finished.
  Pawn->RemoveActionRequestListenerPair(this);
  EndAttack();
  Pawn->CompleteActionRequest(this);
  mActionRequestFlags |= ACTIONREQUEST_Ended;
}

void UGloamPawnARAttack::Stop(INT _Reason, INT /*_Remaining*/) {
  AGloamPawn_NPC* Pawn = mPawn;
  if (!Pawn || IsEnded()) return;
  Pawn->RemoveActionRequestListenerPair(this);
  Pawn->CancelActionRequest(this, _Reason);
  mAttackFlags &= ~ATTACKREQ_BlendIn;
  if (UGloamPawnARPlayCA* Sub = mSubRequest) {
    // The pointer is cleared before the sub-request is stopped, so a cancel report arriving during
    // that call no longer matches and changes nothing here.
    mSubRequest = nullptr;
    Sub->Stop(_Reason);
  }
  EndAttack();
}

void UGloamPawnARAttack::OnRequestedActionEnded(UObject* _Request) { ForgetSubRequest(_Request); }

void UGloamPawnARAttack::OnRequestedActionCancelled(UObject* _Request) {
  // The mark is set before the pointer is dropped, since the comparison needs the pointer. Reports
  // about other requests fail the test and are ignored.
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
  // A ranged attack releases its projectile at the target and opens no hit window.
  if (mAttackInstance->IsRangedType()) {
    Pawn->ReleaseAttackProjectile(mAttackInstance, mTarget);
    return;
  }
  // The hit window is open just for this one test, so the melee blow is decided within a single
  // call.
  Pawn->SetAttackHitWindow(TRUE);
  Pawn->TestMeleeHit(mAttackInstance);
  Pawn->SetAttackHitWindow(FALSE);
}

void UGloamPawnARAttack::EndAttack() {
  if (!mAttackInstance) return;
  // The next attack's Start compares itself with this one: the same attack keeps its count of
  // uses, a different one resets it.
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
  // With no horizontal offset there is no heading to take, so the NPC keeps its facing.
  if (ToTarget.X == 0.f && ToTarget.Y == 0.f) return;
  FRotator Facing = Pawn->Rotation;
  // Just the yaw is replaced, so a target standing higher or lower does not tilt the NPC.
  Facing.Yaw = ToTarget.Rotation().Yaw;
  Pawn->SetRotation(Facing);
}
