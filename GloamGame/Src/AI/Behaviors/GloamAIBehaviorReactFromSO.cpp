/*
 * Plays an NPC's reaction to a disturbance while it is using a smart object. Start fetches the
 * reaction knowledge and the object, and PrepareReaction picks a reaction kind and asks the object
 * to run it as a sub-action. Update then waits until either the done flag or the NPC's
 * left-smart-object bit is set, and FinishReaction hands the disturbance on and releases the NPC
 * if its kind calls for that. mbInteractionStarted guards that wait, so a refused request does not
 * finish by itself.
 */
#include "Behaviors/GloamAIBehaviorReactFromSO.h"

#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAITypedKnowledge.h"
#include "GloamNames.h"
#include "GloamPawnActionRequest.h"
#include "GloamPawnARInteract.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSmartObject.h"
#include "GloamSmartObjectEvent.h"
#include "3C/Gloam3CHelpers.h"
#include "UnClassBuilder.h"
#include "UnMatrix.h"

IMPLEMENT_CLASS(UGloamAIBehaviorReactFromSO) {
  CONFIG(AI);
  PROPERTY(mSmartObject, CPF_Transient);
  PROPERTY(mbInteractionStarted, CPF_Transient);
  PROPERTY(mReactionKind, CPF_Transient);
  PROPERTY(mKnowledge, CPF_Transient);
  PROPERTY_INT(mFlags, CPF_Transient);
  PROPERTY(mSubActionListener, CPF_Transient);
  // The sub-action listener's delegate finds this function by name.
  NATIVE(OnSOSubActionDone);
}

namespace {
// Bits of the NPC's AI state word: it has left its smart object (21), a reaction of kind 9 may play
// as kind 1 once (23), it stays in its smart object after the reaction (24).
constexpr DWORD ReactSOLeftSmartObject = 1u << 21;
constexpr DWORD ReactSOPlainAllowed = 1u << 23;
constexpr DWORD ReactSOStays = AGloamPawn_NPC::NPCAI_ReactionInSmartObject;
constexpr BYTE ReactSOKindAnswered = 4;
constexpr BYTE ReactSOKindStaged = 9;

UGAIK_Disturbance* ReactSOKnowledge(const AGloamPawn_NPC* _Pawn, EName _Key) {
  return _Pawn && _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(_Key)) : nullptr;
}

// The signed angle (radians) of the point in the NPC's frame: 0 ahead, negative to its left side.
FLOAT ReactSOAngle(const AGloamPawn_NPC* _Pawn, const FVector& _Point) {
  FVector Local = FRotationMatrix(_Pawn->Rotation).InverseTransformNormal(_Point - _Pawn->Location);
  // Height is dropped so that the angle is measured in the NPC's own ground plane.
  Local.Z = 0.f;
  // A point at the NPC's position, or straight above or below, has no direction and counts as
  // ahead.
  if (Local.IsNearlyZero()) return 0.f;
  Local = Local.SafeNormal();
  // Rounding can push X slightly past 1, where the arc cosine is undefined.
  const FLOAT Angle = appAcos(Clamp(Local.X, -1.f, 1.f));
  // A local point of (0, -5) gives about -1.57, and one directly behind gives plus pi.
  return Local.Y < 0.f ? -Angle : Angle;
}
}  // namespace

void UGloamAIBehaviorReactFromSO::Start() {
  // A flag left from an earlier run would finish the new reaction at its first update.
  mFlags &= ~REACTSOFLAG_Done;
  mReactionKind = 0;
  mbInteractionStarted = 0;
  AGloamPawn_NPC* Pawn = GetPawn();
  mKnowledge = ReactSOKnowledge(Pawn, NAME_ReactionDisturbance);
  mSmartObject = Pawn ? Pawn->GetInteractingSmartObject() : nullptr;
  // Needs the knowledge and the smart object fetched above.
  PrepareReaction();
  UGloamAIBehavior::Start();
}

void UGloamAIBehaviorReactFromSO::PrepareReaction() {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (!Pawn) return;
  mReactionKind = 0;
  if (Cast<AGloamAIController>(Pawn->Controller) && mKnowledge) {
    mReactionKind = mKnowledge->mReactionKind;
    // A level above 1 overrides whatever kind the knowledge names. Below that, a reachable kind of
    // 1 becomes 9, unless the NPC is occupied or asleep and has the one-time permission.
    if (mKnowledge->mLevel > 1) {
      mReactionKind = ReactSOKindAnswered;
    } else if (mKnowledge->GetReachableKind() == 1) {
      mReactionKind = ReactSOKindStaged;
      if (Pawn->IsInOccupyOrSleep() && (Pawn->mAIFlags & ReactSOPlainAllowed)) mReactionKind = 1;
    }
  }
  // The permission is used up here even if this reaction did not need it.
  Pawn->mAIFlags &= ~ReactSOPlainAllowed;
  if (mReactionKind == 0) {
    Complete(0);
    // Nothing was requested, but Update may finish the behaviour only with this set.
    mbInteractionStarted = 1;
    return;
  }
  if (!mSmartObject) return;
  FGloamSmartObjectAIReactionSubActionEvent Event;
  Event.InitSmartObjectAIReactionEvent(FName(TEXT("React")), mKnowledge ? mKnowledge->mDisturbance : nullptr, mReactionKind, Pawn);
  const FGloamSORequestResult Answer = static_cast<IGloamSmartObjectInterface*>(mSmartObject)->RequestSubActionEvent(Event);
  // A refusing smart object leaves the behaviour waiting: the manager or the planner ends it.
  if (!Answer.ResultMatchesMode(0)) return;
  if (!mSubActionListener) {
    mSubActionListener = ConstructObject<UGloamPawn_NPCSOSubActionListener>(Pawn);
    mSubActionListener->__OnSOSubActionDone__Delegate = FScriptDelegate(this, FName(TEXT("OnSOSubActionDone")));
    Pawn->AddTrackedObject(mSubActionListener);
  }
  Pawn->AddSOSubActionListener(mSubActionListener);
  // Passes the direction of the disturbance to the animation, in radians.
  if (mKnowledge) SetAnimFloat(Pawn, TEXT("SOReaction_fAngle"), ReactSOAngle(Pawn, mKnowledge->GetLocation()));
  mbInteractionStarted = 1;
}

UBOOL UGloamAIBehaviorReactFromSO::Update(FLOAT _DeltaTime) {
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mbInteractionStarted && ((Pawn->mAIFlags & ReactSOLeftSmartObject) || (mFlags & REACTSOFLAG_Done))) FinishReaction(Pawn);
  return UGloamAIBehavior::Update(_DeltaTime);
}

void UGloamAIBehaviorReactFromSO::FinishReaction(AGloamPawn_NPC* _Pawn) {
  if (ReleasesNPC(mReactionKind)) {
    // A kind that releases the NPC must also drop a stay bit left by an earlier reaction, or the
    // return below would keep it in the object.
    _Pawn->mAIFlags &= ~ReactSOStays;
  } else {
    _Pawn->mAIFlags |= ReactSOStays;
  }
  if (!IsEnded() && mController) {
    UGAIK_Disturbance* Target = nullptr;
    // The controller's current container decides which knowledge inherits the disturbance; with
    // other containers nothing is copied.
    switch (mController->GetCurrentContainerID()) {
      case 2: Target = ReactSOKnowledge(_Pawn, NAME_SuspiciousDisturbance); break;
      case 4: Target = ReactSOKnowledge(_Pawn, NAME_AlertDisturbance); break;
      case 5:
        Target = ReactSOKnowledge(_Pawn, NAME_ChaseDisturbance);
        // A chase keeps the disturbance it follows.
        if (Target && Target->mDisturbance) Target = nullptr;
        break;
      default: break;
    }
    UGAIK_Disturbance* Reaction = ReactSOKnowledge(_Pawn, NAME_ReactionDisturbance);
    if (Target && Reaction && Target != Reaction) Target->CopyFrom(Reaction);
  }
  OnCompleted(0);
  // A staying NPC keeps its interaction request, physics and slot.
  if (_Pawn->mAIFlags & ReactSOStays) return;
  _Pawn->mCurrentInteractionRequest = nullptr;
  _Pawn->SetPhysics(PHYS_Walking, nullptr, FVector(0.f, 0.f, 1.f));
  _Pawn->mAIFlags |= ReactSOLeftSmartObject;
  IGloamSmartObjectInterface* Object = mSmartObject;
  // An object about to be destroyed is not called, and a missing ticket means there is no slot to
  // give back.
  if (Object && Object->GetImplementor() && !static_cast<AActor*>(mSmartObject)->IsPendingKillActor() &&
      _Pawn->mInteractionSlotTicket) {
    Object->ReleaseInteractionSlot(_Pawn, _Pawn->mInteractionSlotTicket);
    _Pawn->mInteractionSlotTicket = nullptr;
  }
}

void UGloamAIBehaviorReactFromSO::Complete(INT /*_Result*/) {
  if (IsEnded()) return;
  MarkEnded();
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && ReleasesNPC(mReactionKind)) {
    // The done flag is not set for a releasing kind, so Update goes on waiting for the
    // left-smart-object bit.
    if (UGloamPawnARInteract* Request = Pawn->mCurrentInteractionRequest) Request->Leave(0);
  } else {
    mFlags |= REACTSOFLAG_Done;
  }
  if (mController) mController->RequestExtraUpdatePass();
}

void UGloamAIBehaviorReactFromSO::OnSOSubActionDone(AGloamPawn_NPC* /*_NPC*/, UBOOL _bSucceeded) {
  // A failed sub-action changes nothing, and the listener stays registered.
  if (!_bSucceeded) return;
  AGloamPawn_NPC* Pawn = GetPawn();
  if (Pawn && mSubActionListener) {
    Pawn->RemoveTrackedObject(mSubActionListener);
    Pawn->RemoveSOSubActionListener(mSubActionListener);
  }
  if (!ReleasesNPC(mReactionKind)) mFlags |= REACTSOFLAG_Done;
}

INT UGloamAIBehaviorReactFromSO::HandleStimulusEvent(UGloamAIEventStimulus* _Event) {
  if (!_Event) return 0;
  const UGloamAIDisturbance* Disturbance = mKnowledge ? mKnowledge->mDisturbance : nullptr;
  if (Disturbance) {
    // Comes before the severity test, so this pairing gets 2 whatever the severity.
    if ((Disturbance->Subtype == 26 || Disturbance->Subtype == 27) && _Event->mType == 5) return 2;
    // With a knowledge level of 2, a severity of 2 is answered with 1, while a severity of 3 is
    // left to the reaction kind below.
    if (_Event->mSeverity <= mKnowledge->mLevel) return 1;
  }
  return ReleasesNPC(mReactionKind) ? 1 : 0;
}

INT UGloamAIBehaviorReactFromSO::HandleOverrideEvent(UGloamAIEventOverride* _Event) {
  if (!ReleasesNPC(mReactionKind)) return 0;
  // For a releasing kind, types 67 and 69 get 0; other types and a null event get 1.
  return _Event && (_Event->mType == 67 || _Event->mType == 69) ? 0 : 1;
}
