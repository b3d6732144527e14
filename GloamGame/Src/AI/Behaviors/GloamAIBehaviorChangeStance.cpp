/*
 * Brings an NPC to its target stance through a small state machine: an optional delay, a queued
 * animation request, a wait for that request to go, then completion. Start picks the delay by
 * comparing the world time with one static time that all instances share, so NPCs changing stance
 * together do not move in step. The request pointer drives the later states: QueueStanceRequest
 * sets it, OnStanceRequestGone clears it, and the wait ends only once it is null. Complete cuts
 * the change short by asking a queued request to leave.
 */
#include "Behaviors/GloamAIBehaviorChangeStance.h"

#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamHelpers.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnRotator.h"
#include "UnWorldInfo.h"

IMPLEMENT_CLASS(UGloamAIBehaviorChangeStance) {
  CONFIG(AI);
  PROPERTY(mTargetStance);
  PROPERTY_INT(mStanceFlags);
  PROPERTY(mStanceDelay);
  PROPERTY(mStanceRequest, CPF_Transient);
}

FLOAT UGloamAIBehaviorChangeStance::GLastUndelayedStanceTime = 0.f;

namespace {
// Within this distance of the hero nobody waits: the NPC must react at once.
constexpr FLOAT NoStaggerHeroDistance = 300.f;
constexpr FLOAT StaggerWindow = 1.f;
constexpr FLOAT MinStaggerDelay = 0.15f;
constexpr FLOAT MaxStaggerDelay = 0.75f;

FLOAT WorldTimeOfPawn(const AActor* _Actor) {
  const AWorldInfo* Info = _Actor ? _Actor->GetWorldInfo() : nullptr;
  return Info ? Info->TimeSeconds : 0.f;
}
}  // namespace

// Gives 1 once the controller's container ID reaches 4 or 5, depending on the variant check, and 0
// below that or without a pawn or controller.
INT UGloamAIBehaviorChangeStance::HandleStimulusEvent(UGloamAIEventStimulus* /*_Event*/) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !mController) return 0;
  const BYTE Threshold = Pawn->CheckNPCVariantAndKind(TRUE) ? 4 : 5;
  return mController->GetCurrentContainerID() >= Threshold ? 1 : 0;
}

void UGloamAIBehaviorChangeStance::Start() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (mController && !mController->IsPendingKillActor()) {
    // Compared here, while the pawn still has its old stance; the Waiting state later turns the
    // NPC only when this bit is set.
    if (Pawn && Pawn->mStance < mTargetStance) mStanceFlags |= STANCEFLAG_Raising;
    if (mStanceDelay <= 0.f && mTargetStance == StaggeredStance) {
      const UGloamAIDisturbance* Disturbance = Pawn ? Pawn->GetDisturbanceObject() : nullptr;
      if (!Disturbance || Disturbance->DoorActionCounter - Disturbance->PositionedCount > 1) {
        const FLOAT Now = WorldTimeOfPawn(Pawn ? static_cast<AActor*>(Pawn) : mController);
        const AGloamPawn_Hero* Hero = GetHeroPawn();
        const UBOOL bHeroClose =
            Hero && Pawn && (Hero->Location - Pawn->Location).SizeSquared() <= NoStaggerHeroDistance * NoStaggerHeroDistance;
        // The absolute difference also lets the change through when the stored time is ahead of
        // the present world's clock, as the static outlives a world.
        if (Abs(Now - GLastUndelayedStanceTime) >= StaggerWindow || bHeroClose) {
          GLastUndelayedStanceTime = Now;
          mStanceDelay = 0.f;
        } else {
          // With a last undelayed change at 10.0, an NPC starting at 10.4 waits 0.15 to 0.75
          // seconds. The shared time stays at 10.0, so one starting at 11.0 goes at once.
          mStanceDelay = appFRandRange(MinStaggerDelay, MaxStaggerDelay);
        }
      }
    }
    ChangeState(mStanceDelay <= 0.f ? STANCESTATE_Request : STANCESTATE_Delay, TRUE);
  }
  UGloamAIBehaviorFSM::Start();
}

void UGloamAIBehaviorChangeStance::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  // Marked before the state changes, because entering Leaving calls Complete on a behaviour that
  // has not ended.
  MarkEnded();
  if (mStanceRequest) {
    ChangeState(STANCESTATE_Leaving, FALSE);
    mStanceRequest->Leave(0);
  } else {
    ChangeState(STANCESTATE_Done, FALSE);
  }
  if (mController) mController->RequestExtraUpdatePass();
}

UBOOL UGloamAIBehaviorChangeStance::TryHandleBark(const FGloamBarkParams& _Params) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (IsEnded() || mBarkRequest || _Params.PriorityType != 2 || !Pawn || !mController) return FALSE;
  FGloamBarkParams Params;
  switch (_Params.FeedbackType) {
    case 3: {
      UGloamAIDisturbance* Disturbance = Pawn->GetDisturbanceObject();
      Params.FeedbackType = 3;
      Params.VariantFlag = Disturbance && !Disturbance->IsActorEntryFlagged(Pawn) ? 1 : 0;
      break;
    }
    case 6:
    case 9: Params.FeedbackType = _Params.FeedbackType; break;
    default: return FALSE;
  }
  Params.TimingType = 1;
  UGloamAIBarkRequest* Request = mController->GetCurrentContainerID() < 4
                                     ? FGloamBarkParams::CreateBarkRequest(Params, Pawn, this)
                                     : CreateNPCBarkRequest(Params, Pawn, this);
  if (!Request) return FALSE;
  // Stored before Submit and taken back on refusal; a pointer left behind would make the check at
  // the top turn down later barks.
  mBarkRequest = Request;
  if (Request->Submit()) return TRUE;
  mBarkRequest = nullptr;
  return FALSE;
}

UBOOL UGloamAIBehaviorChangeStance::UpdateFSM(BYTE _Kind, INT _State, FLOAT _DeltaTime) {
  switch (_State) {
    case STANCESTATE_Delay:
      if (_Kind != GloamFSMCall_Update) return TRUE;
      mStanceDelay -= _DeltaTime;
      if (mStanceDelay <= 0.f) ChangeState(STANCESTATE_Request, TRUE);
      return TRUE;
    case STANCESTATE_Request:
      // A failed attempt leaves the state as it is, so queueing is tried again on each update
      // until the pawn, its animation component and the stance request are there.
      if (_Kind == GloamFSMCall_Update && QueueStanceRequest()) ChangeState(STANCESTATE_Waiting, TRUE);
      return TRUE;
    case STANCESTATE_Waiting:
      if (_Kind != GloamFSMCall_Update) return TRUE;
      if (mStanceFlags & STANCEFLAG_Raising) TurnTowardDisturbance(_DeltaTime);
      [[fallthrough]];
    // Waiting shares this step with Leaving: both stay until the request pointer is null.
    case STANCESTATE_Leaving:
      if (_Kind == GloamFSMCall_Enter && _State == STANCESTATE_Leaving) {
        if (!IsEnded()) Complete(0);
      } else if (_Kind == GloamFSMCall_Update && !mStanceRequest) {
        ChangeState(STANCESTATE_Done, TRUE);
      }
      return TRUE;
    case STANCESTATE_Done:
      if (_Kind == GloamFSMCall_Update) OnCompleted(0);
      return TRUE;
    default:
      return UGloamAIBehaviorFSM::UpdateFSM(_Kind, _State, _DeltaTime);
  }
}

UBOOL UGloamAIBehaviorChangeStance::QueueStanceRequest() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn || !Pawn->IsLiveNPC() || !Pawn->mAnimComponent) return FALSE;
  FGloamNPCStanceRequest* Stance = NPCAnimGetStanceRequest(Pawn->mAnimComponent);
  if (!Stance) return FALSE;
  Pawn->AddActionRequestListenerPair(this, this);
  mStanceRequest = ConstructObject<UGloamPawnARAnimActionRequest>(UObject::GetTransientPackage());
  Stance->mStance = mTargetStance;
  // Props carry no item flags yet: only the behaviour's own bits say a prop comes out.
  Stance->mbProp0Out = (mStanceFlags & STANCEFLAG_Prop0Out) != 0;
  Stance->mbProp1Out = (mStanceFlags & STANCEFLAG_Prop1Out) != 0;
  Stance->mbFlagC = FALSE;
  mStanceRequest->mStanceRequest = Stance;
  mStanceRequest->QueueOn(Pawn);
  return TRUE;
}

void UGloamAIBehaviorChangeStance::TurnTowardDisturbance(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  const UGAIK_Disturbance* Knowledge = Pawn ? Pawn->GetDisturbanceKnowledge() : nullptr;
  if (!Knowledge || !Knowledge->mDisturbance || Knowledge->mDisturbance->bInvestigated != 1) return;
  FVector Direction = Knowledge->GetLocation() - Pawn->Location;
  // Only the heading counts, so a disturbance on another floor does not pitch the body; one
  // straight above or below leaves no direction and is skipped.
  Direction.Z = 0.f;
  if (Direction.IsNearlyZero()) return;
  Pawn->DesiredRotation = RInterpTo(Pawn->Rotation, Direction.Rotation(), _DeltaTime, 1.f);
}

void UGloamAIBehaviorChangeStance::OnStanceRequestGone(UObject* _Request) {
  // Matched by pointer, so word of another request cannot end the wait for this one.
  if (_Request && _Request == mStanceRequest) mStanceRequest = nullptr;
  if (mController) mController->RequestExtraUpdatePass();
}
