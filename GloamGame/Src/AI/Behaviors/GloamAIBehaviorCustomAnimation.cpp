/*
 * Plays a filtered list of animations on an NPC by cycling a state machine between Pause, which
 * directs the head and picks the next step, and Play, which runs one pooled play-animation
 * behaviour as a sub-behaviour. Leaving Play advances the play count and list index, the cursor
 * that Pause reads next. The sub-behaviour's end arrives through the listener callback as an end
 * code, which Play's update polls. Setup must fill the list and flags before Start. A stop
 * condition, a time limit or an outside completion leads to the End state, which reports
 * completion.
 */
#include "Behaviors/GloamAIBehaviorCustomAnimation.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamCustomAction.h"
#include "GloamFocusControlHead.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_NPC.h"
#include "Navigation/WaypointCondition.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

IMPLEMENT_STRUCT(FGloamCustomAnimationSettings, GloamGame) {
  PROPERTY(mRate, CPF_Edit);
  PROPERTY(mStartingDelay, CPF_Edit);
}

IMPLEMENT_STRUCT(FGloamCustomAnimationEntry, GloamGame) {
  PROPERTY(mAnimation, CPF_Edit);
  PROPERTY(mParameters, CPF_Edit);
  PROPERTY(mLoopCount, CPF_Edit);
  PROPERTY_INT(mFlags, CPF_Edit);
  PROPERTY(mSettings, CPF_Edit);
}

IMPLEMENT_CLASS(UGloamAIBehaviorCustomAnimation) {
  CONFIG(Engine);
  PROPERTY(mAnimations);
  PROPERTY(mCurrentIndex);
  PROPERTY(mPlays);
  PROPERTY_INT(mFlags);
  PROPERTY(mElapsed);
  PROPERTY(mMaxDuration);
  PROPERTY(mStopCondition);
  PROPERTY(mMindset);
  PROPERTY(mAnimationDone);
  // A link to a live pooled object, so it is marked transient and kept out of saved data.
  PROPERTY(mPlayBehavior, CPF_Transient);
  PROPERTY(mPause);
  PROPERTY(mPauseRanges);
  PROPERTY(mAIValues);
  PROPERTY(mHeadRequest);
  PROPERTY(mOwnHeadRequest, CPF_Transient);
}

void UGloamAIBehaviorCustomAnimation::Setup(AGloamAIController* _Controller,
                                            const TArray<FGloamCustomAnimationEntry>& _Animations, INT _Mode,
                                            UGloamNPCDefinition* _AIData, UBOOL _bKeepMindsetOne,
                                            UBOOL _bLoopList) {
  Init(_Controller);
  for (const FGloamCustomAnimationEntry& Entry : _Animations) {
    // Entries that could not play are dropped, so an index into mAnimations may differ from the
    // one in the caller's list. A loop count of 0 is accepted.
    if (!Entry.mAnimation || Entry.mParameters.Num() == 0 || Entry.mLoopCount < 0) continue;
    FGloamCustomAnimationEntry Kept = Entry;
    // Only the bark bit survives the copy; other bits set on the entry have no effect here.
    Kept.mFlags = Entry.mFlags & FGloamCustomAnimationEntry::CANIMENTRY_BarkOption;
    mAnimations.AddItem(Kept);
  }
  mElapsed = 0.f;
  mCurrentIndex = 0;
  mPlays = 0;
  SetFlag(CANIM_KeepMindsetOne, _bKeepMindsetOne);
  SetFlag(CANIM_LoopList, _bLoopList);
  if (_Mode != 0 && _AIData) {
    // Only odd modes turn the random pause on: mode 3 does, while mode 2 copies the definition's
    // values and leaves the pause off.
    SetFlag(CANIM_RandomPause, (_Mode & 1) != 0);
    SetFlag(CANIM_DefinitionOption, (_AIData->mFlags & UGloamNPCDefinition::NPCDEF_CustomAnimationOption) != 0);
    for (INT i = 0; i < 4; ++i) mAIValues[i] = _AIData->mCustomAnimationValues[i];
    for (INT i = 0; i < 6; ++i) mPauseRanges[i] = _AIData->mCustomAnimationPauseRanges[i];
  } else {
    SetFlag(CANIM_RandomPause, FALSE);
  }
}

void UGloamAIBehaviorCustomAnimation::Init(AGloamAIController* _Controller) { UGloamAIBehaviorFSM::Init(_Controller); }

void UGloamAIBehaviorCustomAnimation::Start() {
  ChangeState(STATE_Start, TRUE);
  UGloamAIBehaviorFSM::Start();
}

// Outside the End state _Result is dropped, and the End state reports 0 instead.
void UGloamAIBehaviorCustomAnimation::Complete(INT _Result) {
  if (GetState() == STATE_End) {
    UGloamAIBehaviorFSM::Complete(_Result);
    return;
  }
  // The end state completes it; a running animation is stopped on the way there.
  ChangeState(STATE_End, TRUE);
  MarkEnded();
}

// Refusal is possible only for reason 1 at a level above 1 while an animation plays. In a list of
// three, indices 0 and 1 refuse outright and index 2 depends on its time left.
UBOOL UGloamAIBehaviorCustomAnimation::AllowsInterruption(INT _Level, INT _Reason, INT /*_Ask*/) {
  if (_Reason != 1 || _Level <= 1 || !IsPlaying()) return TRUE;
  // Only the list's last animation, nearly over, lets a higher level take the NPC.
  if (mCurrentIndex != mAnimations.Num() - 1) return FALSE;
  return mPlayBehavior->GetTimeLeft() < GiveWayTimeLeft;
}

void UGloamAIBehaviorCustomAnimation::End() {
  UGloamAIBehaviorFSM::End();
  UnregisterAsBehaviorListener();
  // Dropped so that IsPlaying fails and a later end notice matches nothing.
  mPlayBehavior = nullptr;
}

void UGloamAIBehaviorCustomAnimation::Abort() {
  UGloamAIBehaviorFSM::Abort();
  mOwnHeadRequest = nullptr;
  End();
}

UBOOL UGloamAIBehaviorCustomAnimation::TryHandleBark(const FGloamBarkParams& /*_Params*/) { return FALSE; }

// A stop condition decides alone when set: neither the list end nor the maximum duration is then
// looked at.
UBOOL UGloamAIBehaviorCustomAnimation::IsTimeUp() {
  if (mStopCondition) {
    UWaypointActionOperand* Condition = Cast<UWaypointActionOperand>(mStopCondition);
    UBOOL bValue = TRUE;
    // A condition that cannot answer stops the behaviour as a yes does.
    if (!Condition || !Condition->GetValue(bValue, nullptr)) return TRUE;
    return bValue != 0;
  }
  // The pause update wraps a looping list before asking, so this holds for lists played once. An
  // empty list is at its end from the start, since 0 >= 0.
  if ((mFlags & CANIM_StopAtListEnd) && mCurrentIndex >= mAnimations.Num()) return TRUE;
  // A maximum of 0 or less means no limit.
  return mMaxDuration > 0.f && mElapsed >= mMaxDuration;
}

void UGloamAIBehaviorCustomAnimation::PreUpdateFSM(FLOAT _DeltaTime) {
  // Counts in every state, so the maximum duration covers pauses as well as animations.
  if (CanRun()) mElapsed += _DeltaTime;
}

UBOOL UGloamAIBehaviorCustomAnimation::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (!CanRun()) return FALSE;
  switch (_State) {
    case STATE_Start:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      // Sampled once: later mindset changes alter neither the pause range, the head handling nor
      // the calm test.
      mMindset = (BYTE)GetMindsetLevel();
      ChangeState(STATE_Pause, TRUE);
      return TRUE;
    case STATE_Pause:
      switch (_Kind) {
        case GloamFSMCall_Enter:
          DrawPause();
          return TRUE;
        case GloamFSMCall_Update:
          MoveHead();
          // Must come before IsTimeUp, or a looping list would look finished there.
          if ((mFlags & CANIM_LoopList) && mCurrentIndex >= mAnimations.Num()) mCurrentIndex = 0;
          if (IsTimeUp()) {
            ChangeState(STATE_End, TRUE);
          } else if ((mFlags & CANIM_KeepMindsetOne) && mMindset != 1) {
            // Waits for as long as the NPC was not calm at the start.
          } else if (mCurrentIndex < mAnimations.Num()) {
            ChangeState(STATE_Play, TRUE);
          }
          return TRUE;
        default:
          StopHead();
          return TRUE;
      }
    case STATE_Play:
      switch (_Kind) {
        case GloamFSMCall_Enter:
          StartAnimation();
          return TRUE;
        case GloamFSMCall_Update:
          // With CANIM_FinishAnimOnTimeOut the time is checked only after the current animation
          // has ended.
          if (!(mFlags & CANIM_FinishAnimOnTimeOut) && IsTimeUp()) {
            // Through the wait state, which stops the animation.
            ChangeState(STATE_End, TRUE);
          } else if (mAnimationDone) {
            // The index still names the entry just played, as it moves on only when the state is
            // left. The end of the list is therefore noticed by the next pause update, not here.
            ChangeState(IsEnded() || IsTimeUp() ? STATE_End : STATE_Pause, TRUE);
            if (mController) mController->RequestExtraUpdatePass();
          }
          return TRUE;
        default:
          // A loop count of 0 plays the entry once, as 1 does.
          if (mAnimations.IsValidIndex(mCurrentIndex) && ++mPlays >= mAnimations(mCurrentIndex).mLoopCount) {
            // With a loop count of 3, two plays only raise mPlays to 1 and 2; the third gets here
            // and moves to the next entry.
            mPlays = 0;
            ++mCurrentIndex;
          }
          return TRUE;
      }
    case STATE_End:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      OnCompleted(0);
      if (mController) mController->RequestExtraUpdatePass();
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

void UGloamAIBehaviorCustomAnimation::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  // The end code doubles as the done flag, so Play's update takes any value but 0 as finished.
  if (_Behavior && _Behavior == mPlayBehavior) mAnimationDone = _EndCode;
  UGloamAIBehaviorFSM::OnBehaviorEnded(_Behavior, _EndCode);
}

UBOOL UGloamAIBehaviorCustomAnimation::CanRun() const { return mController && GetPawn(); }

// mPlayBehavior stays set after an animation ends, so it counts only while it is also the current
// sub-behaviour.
UBOOL UGloamAIBehaviorCustomAnimation::IsPlaying() const { return mPlayBehavior && mPlayBehavior == mSubBehavior; }

INT UGloamAIBehaviorCustomAnimation::GetMindsetLevel() const {
  const UGloamAIAwarenessMindsetManager* Mindset = mController ? mController->mAwarenessMindsetManager : nullptr;
  return Mindset ? Mindset->GetCurrentLevel() : 0;
}

void UGloamAIBehaviorCustomAnimation::SetFlag(DWORD _Bit, UBOOL _bOn) {
  if (_bOn) mFlags |= _Bit;
  else mFlags &= ~_Bit;
}

void UGloamAIBehaviorCustomAnimation::DrawPause() {
  mPause = NoPause;
  if (!(mFlags & CANIM_RandomPause)) return;
  // Mindset 1 uses range values 0 and 1, mindset 2 uses 2 and 3, and any other level, including 0
  // for no manager, uses 4 and 5.
  const INT Pair = mMindset == 1 ? 0 : mMindset == 2 ? 1 : 2;
  const INT Min = mPauseRanges[Pair * 2];
  const INT Span = mPauseRanges[Pair * 2 + 1] - Min;
  // The upper bound is excluded: a range of 2 to 5 gives 2, 3 or 4. An equal or reversed range
  // gives Min and avoids a modulo by zero.
  mPause = Span < 1 ? Min : Min + appRand() % Span;
}

// Mindset 5 aims at the target pawn again on each pause update, mindset 1 frees the head, and the
// others hold one point ahead.
void UGloamAIBehaviorCustomAnimation::MoveHead() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  const FName Name = GetFName();
  if (mMindset == 5) {
    if (!mHeadRequest) return;
    mHeadRequest->Start(Name, Pawn->mTargetPawn, UGloamFocusControlHead::NoLimit);
    mHeadRequest->mStateFlags &= ~UGloamFocusControl::FOCUS_Reached;
    Pawn->ActivateFocus(mHeadRequest, Name);
  } else if (mMindset == 1) {
    StopHead();
  } else if (!mOwnHeadRequest) {
    mOwnHeadRequest = ConstructObject<UGloamFocusControlHead>(UObject::GetTransientPackage());
    // Taken once, 100 units along the view direction; later updates skip this branch while the
    // request exists.
    const FVector Ahead = Pawn->GetPawnViewLocation() + Pawn->GetViewRotation().Vector() * 100.f;
    mOwnHeadRequest->mChannel = NPCFOCUS_Head;
    mOwnHeadRequest->mDuration = UGloamFocusControlHead::NoLimit;
    mOwnHeadRequest->AimAt(nullptr, Ahead, Name, nullptr);
    Pawn->ActivateFocus(mOwnHeadRequest, Name);
  }
}

void UGloamAIBehaviorCustomAnimation::StopHead() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  if (mHeadRequest) Pawn->StopFocus(mHeadRequest);
  if (mOwnHeadRequest) {
    Pawn->StopFocus(mOwnHeadRequest);
    // Dropped so that the next pause builds a new request from the view direction of that moment.
    mOwnHeadRequest = nullptr;
  }
  Pawn->ClearFocus(NPCFOCUS_Head);
}

void UGloamAIBehaviorCustomAnimation::StartAnimation() {
  // Cleared first, or the last animation's end code would finish the new one at its first update.
  mAnimationDone = 0;
  if (!mAnimations.IsValidIndex(mCurrentIndex)) return;
  const FGloamCustomAnimationEntry& Entry = mAnimations(mCurrentIndex);
  UGloamAIBehaviorPlayAnim* Play =
      Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Play) return;
  Play->Init(mController);
  Play->mAnimation = Entry.mAnimation;
  Play->mParameters = Entry.mParameters;
  if (Entry.mFlags & FGloamCustomAnimationEntry::CANIMENTRY_BarkOption) {
    Play->mPlayFlags |= UGloamAIBehaviorPlayAnim::PLAYFLAG_BarkOption;
  } else {
    // The behaviour comes from a pool, so the bit is written both ways instead of being assumed
    // clear.
    Play->mPlayFlags &= ~UGloamAIBehaviorPlayAnim::PLAYFLAG_BarkOption;
  }
  // Nothing can stop a lone looped animation but the behaviour's end: play it as one endless one.
  const UBOOL bForever =
      (mFlags & CANIM_LoopList) && mAnimations.Num() == 1 && mMaxDuration <= 0.f && !mStopCondition;
  if (bForever) Play->SetLoop(TRUE);
  // Registered before the start so that the animation's end can reach OnBehaviorEnded.
  RegisterAsBehaviorListener();
  mPlayBehavior = StartSubBehavior(Play) ? Play : nullptr;
}
