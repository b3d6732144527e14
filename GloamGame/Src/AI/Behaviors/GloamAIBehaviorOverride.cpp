/*
 * Runs an override reaction on an NPC: it sets the override state, switches senses off, drops the
 * held object and barks as the flags ask, then gives state and senses back at the end if a flag
 * allows it. The simple variant adds two states on top, one that plays an animation through a
 * pooled sub-behaviour and one that reports completion. They share mBarkRequest, which the base
 * fills and the simple variant passes to the animation. Start and End both read mOverrideFlags, so
 * the flags must not change in between, or the senses given back will not match those taken.
 */
#include "Behaviors/GloamAIBehaviorOverride.h"

#include "Behaviors/GloamAIBehaviorPlayAnim.h"
#include "GloamAIController.h"
#include "GloamAIEventOverride.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"

IMPLEMENT_CLASS(UGloamAIBehaviorOverride) {
  CONFIG(AI);
  PROPERTY(mOverrideEvent);
  PROPERTY(mOverrideState);
  PROPERTY_INT(mOverrideFlags);
}

IMPLEMENT_CLASS(UGloamAIBehaviorOverrideSimple) {
  CONFIG(AI);
  PROPERTY(mAnimationID);
  PROPERTY(mTakedownState);
  PROPERTY_BOOL(mIsVulnerable);
}

namespace {
// Containers whose disturbance knowledge takes over the reaction's (EContainerID).
constexpr BYTE ContainerSuspicious = 2;
constexpr BYTE ContainerAlert = 4;
constexpr BYTE ContainerChase = 5;
// The override bark: kind 2, its option byte, and its priority (higher in a chase).
constexpr BYTE OverrideBarkPriority = 2;
constexpr BYTE OverrideBarkChasePriority = 3;
// The takedown type a vulnerable NPC is open to.
constexpr BYTE VulnerableTakedownType = 0;
}  // namespace

// -- Override base ----------------------------------------------------------------------------------

void UGloamAIBehaviorOverride::Start() {
  UGloamAIBehaviorFSM::Start();
  if (AGloamPawn_NPC* Pawn = GetRootPawn()) {
    Pawn->SetOverrideState(mOverrideState);
    // Either flag blinds the NPC, but OVERRIDE_DisableVision alone leaves hearing and touch on.
    if (mOverrideFlags & (OVERRIDE_DisableSenses | OVERRIDE_DisableVision)) Pawn->EnableVision(FALSE);
    if (mOverrideFlags & OVERRIDE_DisableSenses) {
      Pawn->EnableHearing(FALSE);
      Pawn->EnableTouch(FALSE);
    }
    Pawn->ResetFocusChannel(0);
    Pawn->ResetFocusChannel(1);
    if (mOverrideFlags & OVERRIDE_DropHeldObject) Pawn->DropHeldObject();
  }
  // Uses GetPawn, not GetRootPawn, so an override nested in another behaviour still barks although
  // it skips the pawn changes above.
  if (mOverrideFlags & OVERRIDE_Bark) StartOverrideBark(GetPawn());
}

void UGloamAIBehaviorOverride::End() {
  if (AGloamPawn_NPC* Pawn = GetRootPawn()) {
    // Without this flag the override state and the disabled senses outlast the behaviour.
    if (mOverrideFlags & OVERRIDE_RestoreAtEnd) {
      Pawn->SetOverrideState(0);
      if (mOverrideFlags & (OVERRIDE_DisableSenses | OVERRIDE_DisableVision)) Pawn->EnableVision(TRUE);
      if (mOverrideFlags & OVERRIDE_DisableSenses) {
        Pawn->EnableHearing(TRUE);
        Pawn->EnableTouch(TRUE);
      }
    }
    // Cut short: what the NPC was reacting to stays with its current container.
    if (!IsEnded()) CarryReactionOver(Pawn);
  }
  UGloamAIBehaviorFSM::End();
}

// Several states share a context: 20 gives 15 just as 6 does, while an unlisted state such as 4
// falls back to 1.
BYTE UGloamAIBehaviorOverride::GetOverrideBarkContext(BYTE _OverrideState) {
  switch (_OverrideState) {
    case 1:
    case 22:
    case 23:
    case 24:
      return 2;
    case 2:
      return 6;
    case 3:
      return 4;
    case 5:
      return 14;
    case 6:
    case 20:
      return 15;
    case 7:
      return 11;
    default:
      return 1;
  }
}

// Null when a parent behaviour exists, which leaves state, senses and focus channels untouched by
// a nested override, both at Start and at End.
AGloamPawn_NPC* UGloamAIBehaviorOverride::GetRootPawn() const { return mParentBehavior ? nullptr : GetPawn(); }

void UGloamAIBehaviorOverride::StartOverrideBark(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return;
  FGloamBarkParams Params;
  Params.SetKindTwo(GetOverrideBarkContext(mOverrideState));
  Params.PriorityType = _Pawn->GetContainerId() == ContainerChase ? OverrideBarkChasePriority : OverrideBarkPriority;
  UGloamAIBarkRequest* Request = CreateNPCBarkRequest(Params, _Pawn, this);
  // Stored even when null, so a request from an earlier run is never passed on to the animation.
  mBarkRequest = Request;
  if (!Request) return;
  // A refused bark is dropped without a word.
  if (!Request->Submit()) mBarkRequest = nullptr;
}

// Copies the reaction's disturbance into the knowledge entry of the pawn's current container: 2, 4
// and 5 each have their own, and in any other container nothing is copied. The caller must pass a
// valid pawn.
void UGloamAIBehaviorOverride::CarryReactionOver(AGloamPawn_NPC* _Pawn) {
  UGloamAIKnowledgeHolder* Holder = _Pawn->mKnowledgeHolder;
  if (!Holder) return;
  UGAIK_Disturbance* Reaction = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ReactionDisturbance));
  const BYTE Container = _Pawn->GetContainerId();
  UGAIK_Disturbance* Target = nullptr;
  if (Container == ContainerSuspicious) {
    Target = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_SuspiciousDisturbance));
  } else if (Container == ContainerAlert) {
    Target = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_AlertDisturbance));
  } else if (Container == ContainerChase) {
    Target = Holder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_ChaseDisturbance));
    // A chase keeps the disturbance it follows.
    if (Target && Target->mDisturbance) Target = nullptr;
  }
  if (Target) Target->CopyFrom(Reaction);
}

// -- Override simple --------------------------------------------------------------------------------

UGloamCustomAction* UGloamAIBehaviorOverrideSimple::GetOverrideAnimation() {
  AGloamPawn_NPC* Pawn = GetPawn();
  // An ID of 0 means no animation, which sends the state machine straight to STATE_Finish.
  return Pawn && mAnimationID != 0 ? Pawn->GetCustomAction(mAnimationID) : nullptr;
}

void UGloamAIBehaviorOverrideSimple::Start() {
  ChangeStateUnlessIn(STATE_PlayAnimation);
  if (mIsVulnerable) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) {
      // The takedown state is applied only to a vulnerable NPC, together with the block flag and
      // the pawn flag; OnBehaviorEnded takes back all three.
      Pawn->mTakedownState = mTakedownState;
      Pawn->SetBlockFlag(VulnerableTakedownType);
      Pawn->mNPCFlags |= AGloamPawn_NPC::NPCFLAG_Vulnerable;
    }
  }
  UGloamAIBehaviorOverride::Start();
}

UBOOL UGloamAIBehaviorOverrideSimple::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  if (_State == STATE_PlayAnimation) {
    if (_Kind == GloamFSMCall_Enter) {
      // A missing pawn, animation or pooled behaviour all end up with Play null, so the override
      // finishes instead of waiting for a sub-behaviour that never started.
      UGloamCustomAction* Animation = GetPawn() ? GetOverrideAnimation() : nullptr;
      UGloamAIBehaviorPlayAnim* Play =
          Animation ? Cast<UGloamAIBehaviorPlayAnim>(MakePooledBehavior(UGloamAIBehaviorPlayAnim::StaticClass())) : nullptr;
      if (Play) {
        // Both fields are filled in before StartSubBehavior, so they are in place when the
        // animation starts.
        Play->mBarkRequest = mBarkRequest;
        Play->mAnimation = Animation;
        StartSubBehavior(Play);
      } else {
        ChangeState(STATE_Finish, TRUE);
      }
      return TRUE;
    }
    if (_Kind == GloamFSMCall_Update) {
      // How the animation ended is not looked at: once nothing is running, the override moves on
      // and completes with 0.
      if (!HasRunningSubBehavior()) ChangeState(STATE_Finish, TRUE);
      return TRUE;
    }
    return FALSE;
  }
  if (_State == STATE_Finish) {
    if (_Kind != GloamFSMCall_Update) return FALSE;
    // Succeeded without being ended: the manager ends it with code 3.
    OnCompleted(0);
    return TRUE;
  }
  return UGloamAIBehaviorOverride::UpdateFSM(_Kind, _State, _DeltaTime);
}

void UGloamAIBehaviorOverrideSimple::OnBehaviorEnded(UGloamAIBehavior* _Behavior, BYTE _EndCode) {
  if (mIsVulnerable) {
    if (AGloamPawn_NPC* Pawn = GetPawn()) {
      // Reset to 0 rather than to the value held before Start. This happens when the sub-behaviour
      // ends, ahead of the override's own completion.
      Pawn->mTakedownState = 0;
      Pawn->ClearBlockFlag(VulnerableTakedownType);
      Pawn->mNPCFlags &= ~AGloamPawn_NPC::NPCFLAG_Vulnerable;
    }
  }
  // The end of the animation is only noticed in an update of STATE_PlayAnimation, so another pass
  // is requested.
  if (mController) mController->RequestExtraUpdatePass();
  UGloamAIBehaviorOverride::OnBehaviorEnded(_Behavior, _EndCode);
}
