/*
 * Plays one trick animation on an NPC as an override and, when TRICK_Kills is set, turns the end
 * of the trick into the NPC's death. StartTrick gives a pooled play-animation child its animation
 * and bark; when that child ends, OnBehaviorEnded moves to STATE_Finish, whose update runs
 * FinishTrick. AnimBehavior links the two halves: while it is set, a request to complete goes
 * through the child first.
 */
#include "Behaviors/GloamAIBehaviorTrickyGloamOverride.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "Broadcast/BroadcastMessage.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIEventOverride.h"
#include "GloamFSM.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorTrickyGloamOverride) {
  CONFIG(AI);
  PROPERTY_INT(TrickFlags, CPF_Config);
  PROPERTY(TrickAnimation, CPF_Transient);
  PROPERTY(AnimBehavior, CPF_Transient);
}

namespace {
constexpr BYTE KilledOverrideKind = 67;
}  // namespace

// Kind 67 is the one FinishTrick sends to this same NPC, so it gets an answer of its own; other
// kinds and a null event get 2.
INT UGloamAIBehaviorTrickyGloamOverride::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  return _Event && _Event->mType == KilledOverrideKind ? 0 : 2;
}

void UGloamAIBehaviorTrickyGloamOverride::Start() {
  ChangeStateUnlessIn(STATE_Trick);
  UGloamAIBehaviorOverride::Start();
}

void UGloamAIBehaviorTrickyGloamOverride::Complete(INT _Result) {
  if (!AnimBehavior) {
    UGloamAIBehaviorOverride::Complete(_Result);
    return;
  }
  // A local copy, since completing the child can lead back into OnBehaviorEnded, which clears
  // AnimBehavior.
  UGloamAIBehaviorPlayAnim* Anim = AnimBehavior;
  Anim->Complete(0);
  // A child that still winds down keeps its link, so that OnBehaviorEnded can recognise its end
  // and move on to STATE_Finish.
  if (Anim->IsSucceeded()) AnimBehavior = nullptr;
  MarkEnded();
}

void UGloamAIBehaviorTrickyGloamOverride::End() {
  AnimBehavior = nullptr;
  UGloamAIBehaviorOverride::End();
}

UBOOL UGloamAIBehaviorTrickyGloamOverride::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_State == STATE_Trick && _Kind == GloamFSMCall_Enter) {
    StartTrick();
    return TRUE;
  }
  if (_State == STATE_Finish && _Kind == GloamFSMCall_Update) {
    FinishTrick();
    return TRUE;
  }
  return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
}

void UGloamAIBehaviorTrickyGloamOverride::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
  if (_Behavior && _Behavior == static_cast<UGloamAIBehavior*>(AnimBehavior)) {
    AnimBehavior = nullptr;
    ChangeState(STATE_Finish, TRUE);
  }
}

void UGloamAIBehaviorTrickyGloamOverride::StartTrick() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && (TrickFlags & TRICK_Kills)) Pawn->SetIsDying(TRUE);
  UGloamCustomAction* Animation = Pawn ? Pawn->GetCustomAction(TrickAnimation) : nullptr;
  auto* Play = Animation ? Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass()))
                         : nullptr;
  if (!Play) {
    // Nothing to play: the trick is over at once.
    ChangeState(STATE_Finish, TRUE);
    return;
  }
  Play->mBarkRequest = mBarkRequest;
  Play->mAnimation = Animation;
  // Linked before the start, so that an end reported during StartSubBehavior is already
  // recognised. A refused start takes the link back and finishes at once.
  AnimBehavior = Play;
  if (!StartSubBehavior(Play)) {
    AnimBehavior = nullptr;
    ChangeState(STATE_Finish, TRUE);
  }
}

void UGloamAIBehaviorTrickyGloamOverride::FinishTrick() {
  // STATE_Finish can be updated more than once; without this test the kill event and the broadcast
  // would go out again.
  if (IsSucceeded()) return;
  OnCompleted(0);
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && (TrickFlags & TRICK_Kills)) {
    auto* Kill = ConstructObject<UGloamAIEventOverride>(UObject::GetTransientPackage());
    Kill->InitEvent(Pawn, KilledOverrideKind, Pawn->Location, Pawn->mRoomLocation, Pawn->GetCurrentRoomId());
    Pawn->SendOverrideEvent(Kill);
    UBroadcastPublisher* Publisher = Pawn->mStatePublisher;
    if (Publisher && Publisher->IsSubscribed()) {
      FBroadcastMessage Message;
      Message.Channel = TrickKillChannel;
      Publisher->Publish(Message);
    }
  }
  AnimBehavior = nullptr;
}
