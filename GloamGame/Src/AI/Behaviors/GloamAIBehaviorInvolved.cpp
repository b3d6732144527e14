/*
 * Keeps an NPC occupied with a disturbance: it looks at a fitting actor, plays the pawn's involved
 * animation, or reacts toward the hero after a passed-on bark. The Start state stores the
 * container and its disturbance, then goes to Focus or Animation by flag. TryHandleBark can cut in
 * with Reaction, which falls back to Focus; Focus has no way out of its own. Complete leads
 * through Completing to Done, whose update reports the end. The callbacks clear mPlayAnimBehavior
 * and mAnimRequest, and the waiting states poll them for null.
 */
#include "Behaviors/GloamAIBehaviorInvolved.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamNPCActionTasks.h"
#include "GloamNPCAnimComponent.h"
#include "GloamNames.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorInvolved) {
  CONFIG(AI);
  PROPERTY(mPlayAnimBehavior, CPF_Transient);
  PROPERTY(mFocusActor);
  PROPERTY(mAnimRequest, CPF_Transient);
  PROPERTY_INT(mInvolvedFlags);
  PROPERTY(mContainerID, CPF_Transient);
  PROPERTY(mDisturbance, CPF_Transient);
}

namespace {
// Containers of the AI (EContainerID).
constexpr BYTE InvolvedInCalm = 1;
constexpr BYTE InvolvedInSuspicious = 2;
constexpr BYTE InvolvedInAlert = 4;
constexpr BYTE InvolvedInChase = 5;
// The pawn kind that answers a situation's bark with a reaction toward the hero.
constexpr BYTE InvolvedReactingNPCKind = 6;
// The shared animation request of the directional reaction.
constexpr INT InvolvedReactionRequestCode = 9;
}  // namespace

void UGloamAIBehaviorInvolved::Start() {
  ChangeState(INVOLVED_Start, TRUE);
  // The base End and Abort take it off again.
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->AddActionRequestListenerPair(this, this);
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorInvolved::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  // Marked before the state change because entering Completing calls Complete(0) on a behaviour
  // not yet marked, and the two would call each other.
  MarkEnded();
  if (mSubBehavior) mSubBehavior->Complete(0);
  ChangeState(INVOLVED_Completing, TRUE);
  if (mController) mController->RequestExtraUpdatePass();
  if (mPlayAnimBehavior) {
    mPlayAnimBehavior->Complete(0);
    // An animation that has not succeeded at once keeps its pointer, so OnBehaviorEnded can still
    // recognise it when it ends.
    if (mPlayAnimBehavior->IsSucceeded()) mPlayAnimBehavior = nullptr;
  }
}

void UGloamAIBehaviorInvolved::End() {
  ResetFocusChannels();
  mPlayAnimBehavior = nullptr;
  UGloamAIBehaviorFSM::End();
}

void UGloamAIBehaviorInvolved::Abort() {
  UGloamAIBehaviorFSM::Abort();
  mPlayAnimBehavior = nullptr;
}

void UGloamAIBehaviorInvolved::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE /*_EndCode*/) {
  // Only its animation matters to it; the wait state needs no news (it polls the sub-behaviour).
  if (!_Behavior || _Behavior != mPlayAnimBehavior) return;
  mPlayAnimBehavior = nullptr;
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorInvolved::OnRequestedActionEnded(UObject* _Request) {
  // Clearing the pointer is what lets the Reaction state go back to Focus on its next update.
  if (_Request && _Request == mAnimRequest) mAnimRequest = nullptr;
}

UBOOL UGloamAIBehaviorInvolved::TryHandleBark(const FGloamBarkParams& _Params) {
  // Only the barks an NPC passes on to the others of its situation.
  if (_Params.ExchangeRole != 2 || _Params.PriorityType != 1) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mController) return FALSE;
  // Asked for before the bark is built, and kept even if the bark is then refused. EnterReaction
  // queues nothing unless mBarkRequest is set when it runs.
  if (Pawn->mNPCKind == InvolvedReactingNPCKind) GoTo(INVOLVED_Reaction);
  FGloamBarkParams Params = _Params;
  if (Params.FeedbackType == 3) {
    UGloamAIDisturbance* Disturbance = Pawn->GetDisturbanceObject();
    // The last argument is 1 only when there is a disturbance in which this pawn's entry is not
    // flagged; no disturbance gives 0.
    Params.CopyForNPC(_Params, Disturbance && !Disturbance->IsActorEntryFlagged(Pawn) ? 1 : 0);
  }
  // Tested after the copy above, which may have changed the type.
  if (Params.FeedbackType == 0) return FALSE;
  Params.TimingType = 1;
  // In container 4 a type 2 bark goes to CreateNPCBarkRequest, but type 6 there, or type 2 in
  // container 1, goes to FGloamBarkParams::CreateBarkRequest.
  UGloamAIBarkRequest* Request = Params.FeedbackType == 6 || mController->GetCurrentContainerID() != InvolvedInAlert
                                     ? FGloamBarkParams::CreateBarkRequest(Params, Pawn, this)
                                     : CreateNPCBarkRequest(Params, Pawn, this);
  mBarkRequest = Request;
  if (Request && Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}

// Picks by container and returns null when nobody fits. Outside the chase a set mFocusActor wins
// outright, then the first investigator if the pawn senses it, then the disturbance's source.
AActor* UGloamAIBehaviorInvolved::ChooseFocusTarget() const {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return nullptr;
  AActor* const DisturbanceActor = mDisturbance ? mDisturbance->Source : nullptr;
  switch (mContainerID) {
    case InvolvedInCalm:
    case InvolvedInSuspicious:
    case InvolvedInAlert: {
      if (mFocusActor) return mFocusActor;
      const UGAIK_ActorList* Investigators =
          Pawn->mKnowledgeHolder ? Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_ActorList>(FName(NAME_Investigators)) : nullptr;
      AActor* First = Investigators && Investigators->mActors.Num() > 0 ? Investigators->mActors(0) : nullptr;
      if (First && Pawn->FindSensorSensing(First)) return First;
      // An investigator the pawn does not sense is used only when there is no disturbance at all.
      // With one, its source is the answer even if that is null.
      return mDisturbance ? DisturbanceActor : First;
    }
    case InvolvedInChase:
      // In the chase mFocusActor is ignored: the hero counts only while sensed, otherwise the
      // source of the disturbance is used.
      if (Pawn->mHero && Pawn->FindSensorSensing(Pawn->mHero)) return Pawn->mHero;
      return DisturbanceActor;
    default:
      return nullptr;
  }
}

void UGloamAIBehaviorInvolved::FocusOn(AActor* _Target) {
  if (AGloamPawn_NPC* Pawn = GetPawn()) Pawn->SetFocusOnActor(_Target, NPCFOCUS_Body, GetFName());
}

void UGloamAIBehaviorInvolved::ResetFocusChannels() {
  if (AGloamPawn_NPC* Pawn = GetPawn()) {
    Pawn->ResetFocusChannel(0);
    Pawn->ResetFocusChannel(1);
  }
}

void UGloamAIBehaviorInvolved::StopPlayAnim() {
  if (mPlayAnimBehavior) mPlayAnimBehavior->Complete(0);
}

UBOOL UGloamAIBehaviorInvolved::EnterAnimation() {
  if (mPlayAnimBehavior) {
    mPlayAnimBehavior->Complete(0);
    // Dropped at once, so a late end of the old animation no longer matches in OnBehaviorEnded and
    // cannot clear the new pointer.
    mPlayAnimBehavior = nullptr;
  }
  AGloamPawn_NPC* Pawn = GetPawn();
  auto* Play = Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()));
  if (!Play) return FALSE;
  Play->Init(mController);
  Play->mAnimation = Pawn ? Pawn->mInvolvedAnimation : nullptr;
  if (mDisturbance) {
    Play->mPlayFlags |= UGloamAIBehaviorPlayAnim::PLAYFLAG_HipsFocus;
    Play->mHipsFocusParams = mDisturbance->Location;
  }
  // On failure the pointer stays null, and the next update of the Animation state therefore goes
  // to Done.
  if (!StartSubBehavior(Play)) return FALSE;
  mPlayAnimBehavior = Play;
  return TRUE;
}

void UGloamAIBehaviorInvolved::EnterReaction() {
  StopPlayAnim();
  AGloamPawn_NPC* Pawn = GetPawn();
  // Only a bark of the situation makes the NPC react toward the hero.
  if (!mBarkRequest || !Pawn) return;
  // The shared entry is filled before the request is queued, with the hero's position classified
  // relative to the pawn.
  if (FGloamNPCSharedRequest* Shared = Pawn->mAnimComponent ? NPCAnimGetSharedRequest(Pawn->mAnimComponent) : nullptr) {
    Shared->mCode = InvolvedReactionRequestCode;
    Shared->mValue = Pawn->ClassifyPositionOf(Pawn->mHero, FALSE, TRUE);
    Shared->mbStarted = 0;
  }
  auto* Request = ConstructObject<UGloamPawnARAnimActionRequest>(Pawn);
  // Stored before QueueOn so that an end reported during the call is matched. If queuing is
  // refused it is cleared, and the next update returns to Focus.
  mAnimRequest = Request;
  if (!Request->QueueOn(Pawn)) mAnimRequest = nullptr;
}

UBOOL UGloamAIBehaviorInvolved::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (!mController || mController->IsPendingKillActor()) return FALSE;
  AGloamPawn_NPC* Pawn = GetPawn();
  switch (_State) {
    case INVOLVED_Start:
      if (_Kind != GloamFSMCall_Enter) return FALSE;
      ResetFocusChannels();
      // Read once: a later container change alters neither the choice of focus target nor the
      // stored disturbance.
      mContainerID = mController->GetCurrentContainerID();
      if (Pawn) {
        switch (mContainerID) {
          case InvolvedInSuspicious: mDisturbance = Pawn->GetSuspiciousDisturbanceObject(); break;
          case InvolvedInAlert: mDisturbance = Pawn->GetAlertDisturbanceObject(); break;
          case InvolvedInChase: mDisturbance = Pawn->GetChaseDisturbanceObject(); break;
          // In the remaining containers, calm included, mDisturbance keeps the value it had.
          default: break;
        }
      }
      GoTo((mInvolvedFlags & INVOLVEDFLAG_AnimationFirst) ? INVOLVED_Animation : INVOLVED_Focus);
      return TRUE;
    case INVOLVED_Focus:
      if (_Kind == GloamFSMCall_Enter) {
        if (Pawn) {
          Pawn->GetFocusManager()->ClearFocus(NPCFOCUS_Both, GetFName());
          // Without a candidate it looks at nothing in particular.
          if (AActor* Target = ChooseFocusTarget()) FocusOn(Target);
        }
        mPlayAnimBehavior = nullptr;
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        AActor* Target = ChooseFocusTarget();
        // Nobody fits now: the last focus holds.
        if (!Target || !Pawn) return TRUE;
        // Focus is set again only when the target changes, not on each update.
        if (Target != Pawn->GetFocusTarget(NPCFOCUS_Body)) FocusOn(Target);
        if (mPlayAnimBehavior) mPlayAnimBehavior->mHipsFocusParams = Target->Location;
        return TRUE;
      }
      // Calls other than Enter and Update end up here and undo what the state set up: the focus
      // channels and a running animation.
      ResetFocusChannels();
      StopPlayAnim();
      return TRUE;
    case INVOLVED_Animation:
      if (_Kind == GloamFSMCall_Enter) {
        EnterAnimation();
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        // Null both after the animation has ended and when it could not be started, so neither
        // case leaves the state waiting.
        if (!mPlayAnimBehavior) GoTo(INVOLVED_Done);
        return TRUE;
      }
      return FALSE;
    case INVOLVED_Reaction:
      if (_Kind == GloamFSMCall_Enter) {
        EnterReaction();
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        if (!mAnimRequest) GoTo(INVOLVED_Focus);
        return TRUE;
      }
      return FALSE;
    case INVOLVED_Completing:
      if (_Kind == GloamFSMCall_Enter) {
        // When Complete itself brought the state here the mark is already set; only a direct move
        // into this state still has to call it.
        if (!IsEnded()) Complete(0);
        return TRUE;
      }
      if (_Kind == GloamFSMCall_Update) {
        GoTo(INVOLVED_Done);
        return TRUE;
      }
      return FALSE;
    case INVOLVED_Done:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      OnCompleted(0);
      return TRUE;
    case INVOLVED_Pass:
      if (_Kind != GloamFSMCall_Update) return FALSE;
      GoTo(INVOLVED_Done);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}
