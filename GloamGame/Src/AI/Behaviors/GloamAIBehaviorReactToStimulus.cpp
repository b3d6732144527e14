/*
 * Makes an NPC react once to a disturbance: it waits out an optional delay, queues one action
 * request with a bark on the pawn, and completes when that request is gone. Start chooses between
 * waiting and reacting at once, Update counts the delay down and looks for the end, and React does
 * the queuing. mReactState leads from one to the next, and OnReactionRequestGone clears the
 * request pointers that Update watches. Before completing, the reaction disturbance is copied into
 * the knowledge that fits the controller's current container.
 */
#include "Behaviors/GloamAIBehaviorReactToStimulus.h"

#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkParams.h"
#include "GloamBurnableSMActor.h"
#include "GloamGameInfo.h"
#include "GloamNames.h"
#include "GloamNPCAnimComponent.h"
#include "GloamPawnARAnimActionRequest.h"
#include "GloamPawn_NPC.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"
#include "UnObjPackage.h"

IMPLEMENT_CLASS(UGloamAIBehaviorReactToStimulus) {
  CONFIG(AI);
  PROPERTY(mReactState, CPF_Transient);
  PROPERTY(mDisturbanceKnowledge);
  // When set, React queues nothing and Update completes the behaviour without waiting for a
  // request.
  PROPERTY(mStimulus);
  PROPERTY(mReactRequest, CPF_Transient);
  PROPERTY(mAnimRequest, CPF_Transient);
  PROPERTY(mReactionDelay);
}

namespace {
// Reaction kinds with their own request; the others are directional reaction animations.
constexpr BYTE ReactionKindReact = 1;
constexpr BYTE ReactionKindPlain = 6;
// Disturbance kinds the behaviour treats apart.
constexpr BYTE DisturbanceKindFire = 33;
// Closer than this (2-D) the NPC drops what it holds before a directional reaction.
constexpr FLOAT DropHeldObjectDistance = 100.f;
constexpr FLOAT ReactParam = 0.8f;

UGAIK_Disturbance* EntryOf(const AGloamPawn_NPC* _Pawn, FName _Key) {
  return _Pawn && _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(_Key) : nullptr;
}
}  // namespace

void UGloamAIBehaviorReactToStimulus::Start() {
  UGloamAIManager* Manager = GetRunningAIManager();
  // The delay is keyed by the disturbance's type and falls back to 0 when knowledge, disturbance
  // or manager is missing.
  if (mDisturbanceKnowledge && mDisturbanceKnowledge->mDisturbance && Manager)
    mReactionDelay = static_cast<FLOAT>(Manager->NextTimedValue(mDisturbanceKnowledge->mDisturbance->Type));
  else
    mReactionDelay = 0.f;
  // Nothing to wait for reacts at once: left in state 0 it would never finish.
  if (mReactionDelay <= 0.f) React();
  else mReactState = REACTSTATE_Delay;
  UGloamAIBehavior::Start();
}

UBOOL UGloamAIBehaviorReactToStimulus::Update(FLOAT _DeltaTime) {
  if (mReactState == REACTSTATE_Delay) {
    mReactionDelay -= _DeltaTime;
    // The end is tested in the else branch, so completion comes at the earliest in the update
    // after this one.
    if (mReactionDelay <= 0.f) React();
  } else if (mReactState == REACTSTATE_Reacting && (mStimulus || (!mReactRequest && !mAnimRequest))) {
    if (!IsEnded()) CarryOverReactionDisturbance();
    OnCompleted(0);
  }
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorReactToStimulus::CarryOverReactionDisturbance() {
  AGloamPawn_NPC* Pawn = GetPawn();
  UGAIK_Disturbance* Reaction = EntryOf(Pawn, FName(NAME_ReactionDisturbance));
  if (!Reaction || !mController) return;
  UGAIK_Disturbance* Target = nullptr;
  // Containers other than 2, 4 and 5 leave the target null and nothing is copied.
  switch (mController->GetCurrentContainerID()) {
    case 2: Target = EntryOf(Pawn, FName(NAME_SuspiciousDisturbance)); break;
    case 4: Target = EntryOf(Pawn, FName(NAME_AlertDisturbance)); break;
    case 5:
      Target = EntryOf(Pawn, FName(NAME_ChaseDisturbance));
      // A chase keeps the disturbance it follows.
      if (Target && Target->mDisturbance) Target = nullptr;
      break;
    default: break;
  }
  if (Target && Target != Reaction) Target->CopyFrom(Reaction);
}

// Returns 0 unless the handled type has a rule. Types 26 and 27 answer event type 5 with 2; type
// 29 needs an event of the same type, while type 38 takes any.
INT UGloamAIBehaviorReactToStimulus::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (!_Event || !mDisturbanceKnowledge || !mDisturbanceKnowledge->mDisturbance) return 0;
  switch (mDisturbanceKnowledge->mDisturbance->Type) {
    case 26:
    case 27: return _Event->mType == 5 ? 2 : 0;
    case 29:
      if (_Event->mType != 29) return 0;
      // Equality counts: level 2 covers severity 2 but not severity 3.
      return mDisturbanceKnowledge->mLevel >= _Event->mSeverity ? 1 : 0;
    case 38: return mDisturbanceKnowledge->mLevel >= _Event->mSeverity ? 1 : 0;
    default: return 0;
  }
}

void UGloamAIBehaviorReactToStimulus::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  // React creates only one of the two requests, so at most one of these two lines has something to
  // stop.
  if (mReactRequest && (mReactRequest->IsQueued() || mReactRequest->IsActive())) mReactRequest->Cancel(0);
  if (mAnimRequest) mAnimRequest->Leave(0);
  ReleaseBarkRequest();
  MarkEnded();
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorReactToStimulus::OnReactionRequestGone(UObject* _Request) {
  // A null or foreign request is ignored; without the null test it would match whichever pointer
  // is empty.
  if (!_Request || (_Request != mReactRequest && _Request != mAnimRequest)) return;
  mReactState = REACTSTATE_Reacting;
  mReactRequest = nullptr;
  mAnimRequest = nullptr;
  // Asks for another pass, in which Update can find both pointers empty and complete.
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorReactToStimulus::React() {
  // Lets only the first call through, so a second request is not queued.
  if (mReactState == REACTSTATE_Reacting) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  // Completed while it waited: nothing more is queued for it.
  if (mStimulus || !Pawn || IsEnded()) {
    // Moving on without a request lets the next Update complete the behaviour.
    mReactState = REACTSTATE_Reacting;
    return;
  }

  // The signed angle, in the pawn's frame, of what it reacts to.
  // Without a point (no knowledge: the stimulus case plays nothing) it counts as straight ahead.
  const UBOOL bHasPoint = mDisturbanceKnowledge != nullptr;
  const FVector Point = bHasPoint ? mDisturbanceKnowledge->GetLocation() : Pawn->Location;
  FVector Local = FRotationMatrix(Pawn->Rotation).InverseTransformNormal(Point - Pawn->Location);
  // Height is dropped so that the angle is a pure turn to the left or right.
  Local.Z = 0.f;
  FLOAT Angle = 0.f;
  if (!Local.IsNearlyZero()) {
    Local = Local.SafeNormal();
    // The clamp keeps rounding from pushing the cosine outside the range of acos. That yields 0 to
    // pi without a side, so the sign comes from Y: (0, -1) gives pi/2, then -pi/2.
    Angle = appAcos(Clamp(Local.X, -1.f, 1.f));
    if (Local.Y < 0.f) Angle = -Angle;
  }

  // The kind comes from the pawn's reaction entry, not from mDisturbanceKnowledge, and is 0 when
  // there is no such entry.
  const UGAIK_Disturbance* Reaction = EntryOf(Pawn, FName(NAME_ReactionDisturbance));
  const BYTE Kind = Reaction ? Reaction->mReactionKind : 0;
  UGloamAIDisturbance* Disturbance = mDisturbanceKnowledge ? mDisturbanceKnowledge->mDisturbance : nullptr;
  if (Kind != 0 && Disturbance && Disturbance->Type == DisturbanceKindFire) {
    if (UGloamAIManager* Manager = GetRunningAIManager()) {
      if (AGloamBurnableSMActor* Burnable = Cast<AGloamBurnableSMActor>(Disturbance->Source))
        Manager->RemoveReportedBurnable(Burnable);
    }
  }

  UGloamPawnActionRequest* Request = nullptr;
  FGloamNPCReactionRequest* AnimReaction = NPCAnimGetReactionRequest(Pawn->mAnimComponent);
  if (Kind == ReactionKindReact) {
    mReactRequest = ConstructObject<UGloamPawnARReact>(Pawn);
    mReactRequest->mReactType = UGloamPawnARReact::REACT_Animation;
    mReactRequest->mDuration = ReactParam;
    Request = mReactRequest;
  } else {
    // Without a point the distance would be 0 and always count as close, hence the bHasPoint test.
    if (Kind != ReactionKindPlain && bHasPoint && (Point - Pawn->Location).SizeSquared2D() <= DropHeldObjectDistance * DropHeldObjectDistance)
      Pawn->DropHeldObject();
    mAnimRequest = ConstructObject<UGloamPawnARAnimActionRequest>(Pawn);
    if (AnimReaction) {
      AnimReaction->mKind = Kind;
      if (Kind != ReactionKindPlain) AnimReaction->mAngle = Angle;
    }
    Request = mAnimRequest;
  }
  // Registered before the request is queued, so that a request ending at once can still be
  // reported to this behaviour.
  Pawn->AddActionRequestListenerPair(this, this);

  FGloamBarkParams Params;
  Params.ExchangeRole = 2;
  Params.SetKindOne(Kind, mController ? mController->GetCurrentContainerID() : 0);
  Params.PriorityType = 3;
  if (UGloamAIBarkRequest* Bark = CreateNPCBarkRequest(Params, Pawn, this)) {
    // Kept only when the submission succeeded, so a refused bark is not attached to the request
    // below.
    if (Bark->Submit()) mBarkRequest = Bark;
  }
  Request->mBarkRequest = mBarkRequest;
  if (Request == mAnimRequest && AnimReaction) {
    AnimReaction->mStart = 1;
    mAnimRequest->mReactionRequest = AnimReaction;
  }
  if (Request == mAnimRequest) mAnimRequest->QueueOn(Pawn);
  else Request->Queue(Pawn);
  // The same value that OnReactionRequestGone sets, so a request that ends while being queued is
  // not undone here.
  mReactState = REACTSTATE_Reacting;
}
