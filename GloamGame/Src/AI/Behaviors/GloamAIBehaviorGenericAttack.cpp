/*
 * Carries one NPC attack from its announcement through the strike to its end, and holds the
 * separate behaviour that plays a block. Before each base update the attack forces the state that
 * its flags and the pawn's hero defence link call for, so a defence by the hero can cut in on a
 * strike. The blow itself is an action request that reports back through listener calls; when
 * mAttackRequest is null, the strike counts as over. Fight flags, selected attack and moods live
 * on the pawn, so each way out has to put them back. The block likewise takes a null animation
 * pointer as its end.
 */
#include "Behaviors/GloamAIBehaviorGenericAttack.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAISchmittTrigger.h"
#include "GloamBarkParams.h"
#include "GloamHeroStates.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCDefinition.h"
#include "GloamPawnARAttack.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSeqEvt_NPCAnim.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnStaticMeshComponent.h"

IMPLEMENT_CLASS(UGloamAIBehaviorGenericAttack) {
  CONFIG(Engine);
  PROPERTY(mReactionAnimation, CPF_Transient);
  PROPERTY(mAttackRequest, CPF_Transient);
  PROPERTY(mAttackFlags, CPF_Transient);
  PROPERTY(mRecoveryTime, CPF_Transient);
  PROPERTY(mExplicitTarget, CPF_Transient);
  PROPERTY(mAttackListener, CPF_Transient);
  // Start binds the attack listener's delegate to this function by name, so the two names must
  // stay the same.
  NATIVE(OnAttackHit);
}

IMPLEMENT_CLASS(UGloamAIBehaviorCombatBlockAttack) {
  CONFIG(Engine);
  IMPLEMENTS(IGloamAIBehaviorListener);
  PROPERTY(mAnimation, CPF_Transient);
}

namespace {
// The fight flags of one attack: a forced miss; the attack under way (three bits); the attack
// done; the ones its start and end clear.
constexpr DWORD ATTACKFIGHT_ForcedMiss = AGloamPawn_NPC::FIGHTFLAG_ForcedMiss;
constexpr DWORD ATTACKFIGHT_UnderWay = AGloamPawn_NPC::FIGHTFLAG_DampOthers | AGloamPawn_NPC::FIGHTFLAG_DampOthersOnce;
constexpr DWORD ATTACKFIGHT_Done = AGloamPawn_NPC::FIGHTFLAG_AttackDone;
constexpr DWORD ATTACKFIGHT_Bit4 = 1u << 4;
constexpr DWORD ATTACKFIGHT_Announce = AGloamPawn_NPC::FIGHTFLAG_AttackDraw;
constexpr DWORD ATTACKFIGHT_AnnounceAgain = AGloamPawn_NPC::FIGHTFLAG_Bit11;
constexpr DWORD ATTACKFIGHT_SpecialOnly = AGloamPawn_NPC::FIGHTFLAG_KeepAttackOrder;
// The engagement is let go of for good.
constexpr INT ENGAGEMENT_ReleaseReason = 1;
// Attack types the strike's bark tells apart.
constexpr BYTE ATTACKBARK_CloseInnerType = 2;
constexpr BYTE ATTACKBARK_BossDefinition = 8;

void AddMood(UGloamAISchmittTrigger* _Trigger, FLOAT _Value) {
  if (_Trigger) _Trigger->AddValue(_Value);
}
}  // namespace

// == The behaviour ======================================================================================

UBOOL UGloamAIBehaviorGenericAttack::Update(FLOAT _DeltaTime) {
  // Runs ahead of the base update so that the state machine works on the state that the flags and
  // the defence link ask for in this frame.
  ForceAttackState();
  return UGloamAIBehaviorGenericRole::Update(_DeltaTime);
}

INT UGloamAIBehaviorGenericAttack::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  return _Event && _Event->mType == AnsweredOverrideKind ? 2 : 0;
}

void UGloamAIBehaviorGenericAttack::Start() {
  // The start state does no work. With no pawn the behaviour stays in it until the first update
  // forces it to Recover, where the missing settings lead on to Finish.
  ChangeState(ATTACKSTATE_Start, TRUE);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn) {
    Pawn->AddActionRequestListenerPair(this, this);
    // The focus is taken away for the length of the attack; Complete and FinishAttack set it back
    // on the combat target under the same flag.
    if (mAttackFlags & ATTACKFLAG_FocusHandling) Pawn->ClearFocus(NPCFOCUS_Both, GetFName());
    const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings();
    const UBOOL bDirect = Settings && (Settings->mFlags & FGloamNPCCombatProfile::COMBATSETTING_DirectAttack);
    // Worked out before the next statement clears the announce flag, which would otherwise be
    // lost. The special-only flag overrules both announce flags.
    const UBOOL bAnnounce = !bDirect && !(Pawn->mFightFlags & ATTACKFIGHT_SpecialOnly) &&
                            (Pawn->mFightFlags & (ATTACKFIGHT_Announce | ATTACKFIGHT_AnnounceAgain));
    Pawn->mFightFlags &= ~ATTACKFIGHT_Announce;
    UBOOL bInFront = FALSE;
    if (const AActor* Target = GetAttackTarget()) {
      // The dot product of the target's facing and the direction from target to NPC is 1 straight
      // ahead of the target, 0 at its side and -1 behind it. A target at the origin facing +X
      // gives 1 for an NPC at (300, 0, 0) and 0 for one at (0, 300, 0). With no target, bInFront
      // stays FALSE, so an attack that is not direct is announced.
      bInFront = ((Pawn->Location - Target->Location).SafeNormal() | Target->Rotation.Vector()) >= FrontConeCos;
    }
    // A direct attack skips the announcement wherever the NPC stands. Others skip it only if no
    // announcement was asked for and the NPC is in front of its target.
    if (bDirect || (!bAnnounce && bInFront)) {
      if (CanUseRangedOpening()) {
        ChangeState(ATTACKSTATE_DropHeldObject, TRUE);
      } else {
        // Tells ForceAttackState that the announcement is behind it; without this flag the next
        // update would turn the strike back into an announcement.
        mAttackFlags |= ATTACKFLAG_Proceed;
        ChangeState(ATTACKSTATE_Strike, TRUE);
      }
    } else {
      ChangeState(ATTACKSTATE_Announce, TRUE);
    }
    // Built and registered once: a second Start on the same object finds the listener in place and
    // does not add it again.
    if (!mAttackListener) {
      mAttackListener = ConstructObject<UGloamPawn_NPCAttackListener>(UObject::GetTransientPackage());
      mAttackListener->__OnAttackHit__Delegate.Bind(this, FName(TEXT("OnAttackHit")));
      Pawn->AddAttackListener(mAttackListener);
    }
  }
  UGloamAIBehaviorGenericRole::Start();
}

void UGloamAIBehaviorGenericAttack::Complete(INT _Result) {
  // An attack that has already ended skips the work on the pawn, so its flags and focus are not
  // touched twice, but the base call is made either way.
  if (!IsEnded()) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) {
      Pawn->mFightFlags &= ~(ATTACKFIGHT_ForcedMiss | ATTACKFIGHT_UnderWay | ATTACKFIGHT_AnnounceAgain | ATTACKFIGHT_SpecialOnly);
      Pawn->mFightFlags |= ATTACKFIGHT_Done;
      Pawn->ResetAttackState();
      if (mAttackFlags & ATTACKFLAG_FocusHandling) Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Both, GetFName());
    }
    InterruptAttackRequest(0);
  }
  UGloamAIBehaviorGenericRole::Complete(_Result);
}

void UGloamAIBehaviorGenericAttack::End() {
  UGloamAIBehaviorGenericRole::End();
  Cleanup();
}

void UGloamAIBehaviorGenericAttack::Abort() {
  UGloamAIBehaviorGenericRole::Abort();
  Cleanup();
}

void UGloamAIBehaviorGenericAttack::OnAttackHit(AGloamPawn_NPC* _NPC, UObject* /*_Object*/, FGloamHitDescription /*_Hit*/) {
  // The mark is read by WatchStrike once the request is over; a hit by another NPC does not count.
  if (_NPC && _NPC == GetPawn()) mAttackFlags |= ATTACKFLAG_Hit;
}

UBOOL UGloamAIBehaviorGenericAttack::CanUseRangedOpening() const {
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn && Pawn->mSelectedAttack && Pawn->mSelectedAttack->IsRangedType() && Pawn->mHeldObject &&
         !Pawn->mHeldObject->IsPendingKillActor();
}

AActor* UGloamAIBehaviorGenericAttack::GetAttackTarget() const {
  if (mExplicitTarget) return mExplicitTarget;
  const AGloamPawn_NPC* Pawn = GetPawn();
  return Pawn ? Pawn->GetCombatTarget() : nullptr;
}

// == The attack request's course ========================================================================

void UGloamAIBehaviorGenericAttack::OnRequestedActionStarted(UObject* _Request) { RaiseAttackEvent(_Request, 0); }

void UGloamAIBehaviorGenericAttack::OnRequestedActionEnded(UObject* _Request) {
  // Forgotten before the event is raised, so code that the event sets off already finds the attack
  // without a request. The comparison keeps a late notice about an older request from wiping a
  // newer one.
  if (_Request && _Request == mAttackRequest) mAttackRequest = nullptr;
  RaiseAttackEvent(_Request, 1);
}

void UGloamAIBehaviorGenericAttack::OnRequestedActionCancelled(UObject* _Request) {
  ForgetCancelledRequest(_Request);
  RaiseAttackEvent(_Request, 2);
}

// Lets go of the request as a cancellation does, but raises no event, as the action did not play.
void UGloamAIBehaviorGenericAttack::OnRequestedActionWillNotPlay(UObject* _Request) { ForgetCancelledRequest(_Request); }

void UGloamAIBehaviorGenericAttack::ForgetCancelledRequest(UObject* _Request) {
  if (!_Request || _Request != mAttackRequest) return;
  // The bark is cancelled only if the attack request carries that same one; a bark asked for since
  // then is left to play. The member is emptied before Cancel, so anything Cancel calls back into
  // finds no bark here.
  if (mBarkRequest && mAttackRequest->mBarkRequest == mBarkRequest) {
    UGloamBarkRequestBase* Bark = mBarkRequest;
    mBarkRequest = nullptr;
    Bark->Cancel(TRUE);
  }
  mAttackRequest = nullptr;
}

// The outputs used are 0 for started, 1 for ended and 2 for cancelled. A request of another class,
// or one without a pawn, raises nothing.
void UGloamAIBehaviorGenericAttack::RaiseAttackEvent(UObject* _Request, INT _Output) {
  const UGloamPawnARAttack* Attack = Cast<UGloamPawnARAttack>(_Request);
  if (Attack && Attack->mPawn) UGloamSeqEvt_NPCAnim_Attack::Raise(Attack->mPawn, _Output);
}

// == States =============================================================================================

void UGloamAIBehaviorGenericAttack::ForceAttackState() {
  if (IsEnded()) return;
  const INT State = GetState();
  // These two come after the blow. Without this test the proceed flag, still set, would throw a
  // finished attack back into Strike.
  if (State == ATTACKSTATE_Recover || State == ATTACKSTATE_Finish) return;
  // The defence link is tested before the proceed flag, so it breaks into an announcement as well
  // as a strike. It is cleared when the reaction is left, and until then this keeps choosing the
  // reaction.
  const AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) ChangeState(ATTACKSTATE_Recover, TRUE);
  else if (Pawn->mHeroDefenceLink) ChangeState(ATTACKSTATE_DefenceReaction, TRUE);
  else ChangeState((mAttackFlags & ATTACKFLAG_Proceed) ? ATTACKSTATE_Strike : ATTACKSTATE_Announce, TRUE);
}

UBOOL UGloamAIBehaviorGenericAttack::UpdateRoleState(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const FGloamNPCCombatProfile* Settings = Pawn ? Pawn->GetCombatSettings() : nullptr;
  switch (_State) {
    case ATTACKSTATE_Start:
      return TRUE;
    case ATTACKSTATE_Announce:
      if (_Kind == GloamFSMCall_Enter) {
        ReleaseEngagement();
        if (Pawn) Pawn->mFightFlags |= ATTACKFIGHT_UnderWay;
        RequestAttackBark(21, 3, 1);
      } else if (_Kind == GloamFSMCall_Update) {
        // No bark counts as a completed one. If the bark was refused, mBarkRequest is null and the
        // first update moves on instead of waiting for a sound that will not come.
        const BYTE BarkState = mBarkRequest ? mBarkRequest->mState : BYTE(UGloamBarkRequestBase::BARKSTATE_Completed);
        if (BarkState == UGloamBarkRequestBase::BARKSTATE_Completed || BarkState == UGloamBarkRequestBase::BARKSTATE_Failed) {
          ChangeState(CanUseRangedOpening() ? ATTACKSTATE_DropHeldObject : ATTACKSTATE_Strike, TRUE);
        }
      } else if (_Kind == GloamFSMCall_Exit) {
        // Set on the way out whatever the reason, so the announcement is not chosen again later in
        // this attack.
        mAttackFlags |= ATTACKFLAG_Proceed;
      }
      return TRUE;
    case ATTACKSTATE_DropHeldObject:
      if (_Kind == GloamFSMCall_Enter) {
        ReleaseEngagement();
        if (Pawn) Pawn->DropHeldObject();
      } else if (_Kind == GloamFSMCall_Update) {
        // Waits until the pawn's held object pointer is empty, so the strike does not begin on the
        // frame in which the drop was asked for.
        if (!Pawn || !Pawn->mHeldObject) ChangeState(ATTACKSTATE_Strike, TRUE);
      }
      return TRUE;
    case ATTACKSTATE_Strike:
      if (_Kind == GloamFSMCall_Enter) Strike();
      else if (_Kind == GloamFSMCall_Update) WatchStrike();
      else if (_Kind == GloamFSMCall_Exit) EndStrike();
      return TRUE;
    case ATTACKSTATE_DefenceReaction:
      if (_Kind == GloamFSMCall_Enter) {
        EnterDefenceReaction();
      } else if (_Kind == GloamFSMCall_Update) {
        // The pointer is null when the reaction has ended and also when it could not be started,
        // so neither case leaves the NPC waiting.
        if (!mReactionAnimation) ChangeState(ATTACKSTATE_Finish, TRUE);
      } else if (_Kind == GloamFSMCall_Exit) {
        if (Pawn) {
          // Must be cleared here, or ForceAttackState would go on asking for the reaction. The
          // moods are fed on leaving, so a reaction that was cut short counts as well.
          Pawn->mHeroDefenceLink = nullptr;
          if (Settings) {
            AddMood(Pawn->mExhaustedMoodTrigger, Settings->mDefenceExhaustionIncrement);
            AddMood(Pawn->mOffensiveMoodTrigger, Settings->mDefenceOffenseIncrement);
          }
        }
        ChangeState(ATTACKSTATE_Finish, TRUE);
      }
      return TRUE;
    case ATTACKSTATE_Recover:
      if (_Kind == GloamFSMCall_Enter) {
        mRecoveryTime = 0.f;
      } else if (_Kind == GloamFSMCall_Update) {
        mRecoveryTime += _DeltaTime;
        // With a recovery time of 0.5 and updates of 0.2 the sum runs 0.2, 0.4, 0.6 and the third
        // update finishes. Without settings the first one does.
        if (!Settings || mRecoveryTime >= Settings->mRecoveryTime) ChangeState(ATTACKSTATE_Finish, TRUE);
      }
      return TRUE;
    case ATTACKSTATE_Finish:
      if (_Kind == GloamFSMCall_Enter) FinishAttack();
      return TRUE;
    default:
      return FALSE;
  }
}

void UGloamAIBehaviorGenericAttack::Strike() {
  ReleaseEngagement();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->mCurrentAttack = Pawn->mSelectedAttack;
  UGloamNPCAttackInstance* Attack = Pawn->mCurrentAttack;
  // With nothing selected there is no blow to make, and the attack goes straight to its finish
  // without a bark or a request.
  if (!Attack) {
    ChangeState(ATTACKSTATE_Finish, TRUE);
    return;
  }
  const BYTE Type = Attack->GetAttackType();
  const UBOOL bBoss = Pawn->mDefinitionType == ATTACKBARK_BossDefinition;
  BYTE BarkValue = 0;
  // The pawn's class is tested before the attack's type: a ranged-class pawn with a ranged attack
  // gets 0, or 6 for the close inner type, and never 3. In other classes a ranged attack gets 3.
  // The boss definition turns the 6 into 0 in both branches.
  if (Pawn->mCombatClass == AGloamPawn_NPC::COMBATCLASS_Ranged) {
    BarkValue = Type == ATTACKBARK_CloseInnerType && !bBoss ? 6 : 0;
  } else if (Attack->IsRangedType()) {
    BarkValue = 3;
  } else if (Type == ATTACKBARK_CloseInnerType) {
    BarkValue = bBoss ? 0 : 6;
  }
  // Asked for before the attack request is built, because the request carries the bark along. That
  // shared pointer is how ForgetCancelledRequest later knows that the two belong together.
  RequestAttackBark(BarkValue, 3, 0);

  UGloamPawnARAttack* Request = ConstructObject<UGloamPawnARAttack>(Pawn);
  Request->mIssuedByBehavior = 1;
  Request->mTarget = GetAttackTarget();
  Request->mBarkRequest = mBarkRequest;
  Request->mAttackInstance = Attack;
  // Stored before Execute, so that notices sent while it runs are recognised as being about this
  // request. If Execute refuses, the pointer is emptied and the next WatchStrike treats the strike
  // as over.
  mAttackRequest = Request;
  if (!Request->Execute(Pawn)) mAttackRequest = nullptr;
  Pawn->mFightFlags |= ATTACKFIGHT_UnderWay;
  mAttackFlags &= ~ATTACKFLAG_Hit;
}

void UGloamAIBehaviorGenericAttack::WatchStrike() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  AActor* Target = GetAttackTarget();
  // Looked at in every update and never taken back during the strike: a dodge that is over before
  // the blow ends still counts.
  if (IsHeroInDodgeState(Cast<AGloamPawn_Hero>(Target))) mAttackFlags |= ATTACKFLAG_Dodged;
  UGloamNPCAttackInstance* Attack = Pawn->mCurrentAttack;
  if (mAttackRequest && Attack && !Attack->IsRangedType()) {
    // A wall between the NPC and its target turns the blow into a miss.
    AActor* FirstHit = nullptr;
    Pawn->TraceAttack(Attack, 1.f, Target, nullptr, FirstHit);
    if (FirstHit && FirstHit->IsA(AStaticMeshActor::StaticClass())) {
      // The forced miss is set before the request is stopped, so whatever the stop sets off
      // already sees it. The stop empties mAttackRequest, and the code below then closes the
      // strike in this same update.
      Pawn->mFightFlags |= ATTACKFIGHT_ForcedMiss;
      InterruptAttackRequest(0);
    }
  }
  if (mAttackRequest) return;
  // The outcome is read only once the request is gone. The bark value is 1 for a hit and 2
  // otherwise, and only a hit feeds the offensive mood.
  const UBOOL bHit = (mAttackFlags & ATTACKFLAG_Hit) != 0;
  RequestAttackBark(bHit ? 1 : 2, 1, 1);
  if (bHit) {
    if (const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings()) AddMood(Pawn->mOffensiveMoodTrigger, Settings->mHitIncrement);
  }
  // A dodge sends the NPC into the recovery pause even if a hit was noted too; any other outcome
  // finishes at once.
  ChangeState((mAttackFlags & ATTACKFLAG_Dodged) ? ATTACKSTATE_Recover : ATTACKSTATE_Finish, TRUE);
}

void UGloamAIBehaviorGenericAttack::EndStrike() {
  // Does nothing after a blow that ran its course, as the request is already forgotten. It matters
  // when the state is left early, for instance by a defence reaction.
  InterruptAttackRequest(1);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  Pawn->mFightFlags &= ~(ATTACKFIGHT_ForcedMiss | ATTACKFIGHT_UnderWay | ATTACKFIGHT_SpecialOnly);
  Pawn->mFightFlags |= ATTACKFIGHT_Done;
  if (const FGloamNPCCombatProfile* Settings = Pawn->GetCombatSettings()) {
    // The strike costs exhaustion whether or not it hit.
    AddMood(Pawn->mExhaustedMoodTrigger, Settings->mStrikeExhaustionIncrement);
  }
}

void UGloamAIBehaviorGenericAttack::EnterDefenceReaction() {
  ReleaseEngagement();
  // Has to come before the new bark. Stopping the request cancels its bark only while mBarkRequest
  // is still that one; with the order reversed, the strike's bark would no longer match and would
  // play on.
  InterruptAttackRequest(0);
  RequestAttackBark(19, 1, 1);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  UGloamAIBehaviorPlayAnim* Reaction = StartRoleChild<UGloamAIBehaviorPlayAnim>(mReactionAnimation, [&](UGloamAIBehaviorPlayAnim& _Anim) {
    _Anim.mBarkRequest = mBarkRequest;
    // A table too short for this entry gives a null animation instead of an index out of range.
    _Anim.mAnimation = DefenceReactionAnimation < Pawn->mAnimationTable.Num() ? Pawn->mAnimationTable(DefenceReactionAnimation) : nullptr;
    // The reaction record is not kept as data here: only the attack's own option is passed.
    if (Pawn->mSelectedAttack && Pawn->mSelectedAttack->GetAttackType() == 1) _Anim.mPlayFlags |= UGloamAIBehaviorPlayAnim::PLAYFLAG_BarkOption;
  });
  if (!Reaction) mReactionAnimation = nullptr;
}

void UGloamAIBehaviorGenericAttack::FinishAttack() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    // Reset while the attack is still current: the reset only acts on a current attack.
    Pawn->ResetAttackState();
    Pawn->mSelectedAttack = nullptr;
    Pawn->mCurrentAttack = nullptr;
    if (mAttackFlags & ATTACKFLAG_FocusHandling) Pawn->SetFocusOnActor(Pawn->GetCombatTarget(), NPCFOCUS_Both, GetFName());
    Pawn->mFightFlags &= ~(ATTACKFIGHT_Bit4 | ATTACKFIGHT_AnnounceAgain);
  }
  // Comes last and outside the pawn test: the pawn is in order before completion is announced, and
  // an attack without a pawn still completes.
  OnCompleted(0);
}

// == Helpers ============================================================================================

void UGloamAIBehaviorGenericAttack::RequestAttackBark(BYTE _Value, BYTE _PriorityType, BYTE _TimingType) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  FGloamBarkParams Params;
  Params.ExtraFlag = 2;
  Params.SetKindEleven(_Value);
  Params.PriorityType = _PriorityType;
  Params.TimingType = _TimingType;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  // A refused bark does not hold the attack up.
  if (Request && !Request->Submit()) mBarkRequest = nullptr;
}

void UGloamAIBehaviorGenericAttack::ReleaseEngagement() {
  // Called on entering Announce, DropHeldObject, Strike and DefenceReaction, so one attack may
  // release the same handle several times.
  if (AGloamPawn_NPC* Pawn = GetPawn()) ReleaseBehaviorHandle(Pawn->mEngagementHandle, ENGAGEMENT_ReleaseReason);
}

void UGloamAIBehaviorGenericAttack::InterruptAttackRequest(INT _Reason) {
  // Held in a local because Stop can come back through the cancellation notice, which empties the
  // member while the call is still running.
  UGloamPawnARAttack* Request = mAttackRequest;
  if (!Request) return;
  // Its cancellation notice forgets it (and the bark that went with it); a request that had ended
  // already sends none.
  Request->Stop(_Reason);
  mAttackRequest = nullptr;
}

// -- The block ------------------------------------------------------------------------------------

namespace {
constexpr BYTE BlockBarkValue = 17;
}  // namespace

// Kinds 3 and 4 share a variant, so kind 4 gives 3. Kinds from 5 up have none and give -1. The
// result goes into the animation's mStartIndex.
INT UGloamAIBehaviorCombatBlockAttack::GetBlockVariant(BYTE _AttackKind) {
  switch (_AttackKind) {
    case 0:
    case 1:
    case 2: return _AttackKind;
    case 3:
    case 4: return 3;
    default: return -1;
  }
}

UBOOL UGloamAIBehaviorCombatBlockAttack::Update(FLOAT _DeltaTime) {
  // Null once OnBehaviorEnded has seen the animation end, and also when Start could not get it
  // going.
  if (!mAnimation) OnCompleted(0);
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorCombatBlockAttack::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGloamAIBehaviorManager* Manager = mController ? mController->mBehaviorManager : nullptr;
  if (Pawn) {
    // Marks the incoming attack as being blocked; End clears the whole record.
    Pawn->mIncomingAttack.mBlockingFlags |= AGloamPawn_NPC::FGloamIncomingAttack::BLOCKING_Active;
    FGloamBarkParams Params;
    Params.ExtraFlag = 2;
    Params.SetKindEleven(BlockBarkValue);
    Params.PriorityType = 1;
    Params.TimingType = 0;
    UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, Pawn, this);
    mBarkRequest = Request;
    if (Request && !Request->Submit()) mBarkRequest = nullptr;
  }
  // Registered before the child is started, so that an end reported during the start itself
  // already reaches OnBehaviorEnded.
  if (Manager) Manager->AddBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
  if (Pawn) {
    auto* Play = ConstructPooledObject<UGloamAIBehaviorPlayAnim>(Pawn);
    mAnimation = Play;
    if (Play) {
      Play->Init(mController);
      Play->mBarkRequest = mBarkRequest;
      Play->mAnimation = Pawn->mAnimationTable.IsValidIndex(BlockAnimationEntry) ? Pawn->mAnimationTable(BlockAnimationEntry)
                                                                                 : nullptr;
      Play->mStartIndex = GetBlockVariant(Pawn->mIncomingAttack.mAttackKind);
      // The manager never reports the end of a child it refused: let go of it at once, so that
      // the block ends at its next update rather than never.
      if (!Manager || !Manager->StartChildBehavior(this, Play)) {
        // The object came from the pool and no manager took it on, so it is handed back here.
        Play->SetInUse(FALSE);
        mAnimation = nullptr;
      }
    }
    UGloamSeqEvt_NPCAnim_Block::Raise(Pawn);
  }
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorCombatBlockAttack::Complete(INT _Result) {
  // Without an animation there is nothing to complete at this point, and the call is dropped.
  if (IsEnded() || !mAnimation) return;
  mAnimation->Complete(0);
  // The block completes only if its animation accepted completion. If not, it is marked as ended
  // without the base completion, and the pointer is kept.
  if (mAnimation->IsSucceeded()) {
    mAnimation = nullptr;
    UGloamAIBehavior::Complete(_Result);
  } else {
    MarkEnded();
  }
}

void UGloamAIBehaviorCombatBlockAttack::End() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->mIncomingAttack.Clear();
  mAnimation = nullptr;
  // The manager stops sending notices before the base class ends the behaviour. Abort makes the
  // base call first and leaves the incoming attack record as it is.
  RemoveAsBehaviorListener();
  UGloamAIBehavior::End();
}

void UGloamAIBehaviorCombatBlockAttack::Abort() {
  UGloamAIBehavior::Abort();
  mAnimation = nullptr;
  RemoveAsBehaviorListener();
}

void UGloamAIBehaviorCombatBlockAttack::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  // The listener is told about other behaviours too, so the end is matched against the block's own
  // animation. Clearing the pointer is enough: the next update completes the block.
  if (_Behavior && _Behavior == mAnimation) mAnimation = nullptr;
}

void UGloamAIBehaviorCombatBlockAttack::RemoveAsBehaviorListener() {
  if (UGloamAIBehaviorManager* Manager = mController ? mController->mBehaviorManager : nullptr)
    Manager->RemoveBehaviorListener(TScriptInterface<IGloamAIBehaviorListener>(this));
}
