/*
 * Leads a group of NPCs assigned to one disturbance through a spoken exchange: a leader is chosen
 * and calls out, may be answered, gives an order that may be acknowledged, and then the group is
 * released. The shared context holds the members, the leader and Step. Child states and context
 * callbacks write Step, and the root state turns it into the child to run. Finished barks arrive
 * as events and move the call-out and order steps on, while the two reply steps move on once a
 * speaker is found or their timer runs out.
 */
#include "Behaviors/GloamSuspiciousInvestigationHsm.h"

#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBehaviorHsmContext.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"

#include <cfloat>

namespace {

// Tested before an NPC leads, speaks or is given a role in Recruit. Joining the list does not need
// it, so the list may hold NPCs that fail it.
UBOOL IsValidInvestigator(const AGloamPawn_NPC* _NPC) { return _NPC && !_NPC->IsPendingKillActor() && _NPC->IsAliveAndWell(); }

// Null when the NPC, its knowledge holder, the knowledge entry or the disturbance in it is
// missing, so callers have one null to test.
const UGloamAIDisturbance* SuspiciousAssignmentOf(const AGloamPawn_NPC* _NPC) {
  const UGAIK_Disturbance* Knowledge =
      _NPC && _NPC->mKnowledgeHolder ? _NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_SuspiciousDisturbance)) : nullptr;
  return Knowledge ? Knowledge->mDisturbance : nullptr;
}

// Dereferences its argument without a test; the caller must have ruled out null, as ChooseLeader
// does with IsValidInvestigator.
UBOOL HasPairedStateFlag(const AGloamPawn_NPC* _NPC) { return _NPC->CheckPairedStateFlag(TRUE); }

void SetInvestigationRole(AGloamPawn_NPC* _NPC, BYTE _Role) {
  if (_NPC) _NPC->SetSituationRole(_Role, UGloamAISTAGESituation::KIND_Suspicious);
}

// A finished step bark: completed, cancelled or failed.
UBOOL IsStepBarkOver(const UGloamBarkRequestBase* _Request) {
  // Failure and cancellation count as over too; otherwise a bark that was cut short would leave
  // its step waiting for a completion that does not come.
  return _Request->mState == UGloamBarkRequestBase::BARKSTATE_Completed ||
         _Request->mState == UGloamBarkRequestBase::BARKSTATE_Cancelled ||
         _Request->mState == UGloamBarkRequestBase::BARKSTATE_Failed;
}

// The request's own parameters; none for a bark that is not an AI bark.
const FGloamBarkParams* StepBarkParamsOf(UGloamBarkRequestBase* _Request) {
  const UGloamAIBarkRequest* Bark = Cast<UGloamAIBarkRequest>(_Request);
  return Bark ? &Bark->Params : nullptr;
}

}  // namespace

// == Context ===========================================================================================

void FSuspiciousInvestigationContext::Init(const UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _NPC) {
  // Without a disturbance the id and type keep the values they had. The first NPC gets no role
  // here, because roles are handed out once Recruit has chosen a leader.
  if (_Disturbance) {
    DisturbanceId = _Disturbance->Id;
    DisturbanceType = _Disturbance->Type;
  }
  if (_NPC) Investigators.AddItem(_NPC);
  // The NPC gets the situation's id only if Situation is already set when Init runs.
  if (_NPC && Situation) _NPC->mSuspiciousSituationId = Situation->mSituationId;
  Step = STEP_Recruit;
}

void FSuspiciousInvestigationContext::AddInvestigator(AGloamPawn_NPC* _NPC) {
  if (!_NPC) return;
  if (!Investigators.ContainsItem(_NPC)) Investigators.AddItem(_NPC);
  if (Situation) _NPC->mSuspiciousSituationId = Situation->mSituationId;
  // Before a leader exists the newcomer is left without a role; Recruit then assigns roles to the
  // whole list at once.
  if (Leader) SetInvestigationRole(_NPC, ROLE_Follower);
}

void FSuspiciousInvestigationContext::RemoveInvestigator(AGloamPawn_NPC* _NPC, UBOOL _bForget) {
  if (!_NPC) return;
  // Marking the area cleared and the disturbance investigated is kept to NPCs whose pending
  // awareness is at most 2; a higher one leaves without either mark.
  if (_bForget && GetNPCPendingAwareness(_NPC) <= 2) {
    _NPC->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
    const UGloamAIDisturbance* Assignment = SuspiciousAssignmentOf(_NPC);
    // An NPC that has meanwhile been given another disturbance keeps that one unmarked, since only
    // an assignment with this context's id is closed. The lookup returns a const pointer, hence
    // the cast to change the object.
    if (Assignment && Assignment->Id == DisturbanceId) const_cast<UGloamAIDisturbance*>(Assignment)->MarkInvestigated();
  }
  // Losing the leader here is what later lets the end state finish and what the callbacks test to
  // end or abort the exchange.
  if (Leader == _NPC) Leader = nullptr;
  SetInvestigationRole(_NPC, ROLE_None);
  Investigators.RemoveItem(_NPC);
}

void FSuspiciousInvestigationContext::ReleaseAll(UBOOL _bKeepKnowledge) {
  // Going backwards keeps the remaining indices valid while RemoveInvestigator takes entries out,
  // and the check inside covers a list that shrank by more than one entry in a single pass.
  for (INT i = Investigators.Num() - 1; i >= 0; --i) {
    if (i >= Investigators.Num()) continue;
    AGloamPawn_NPC* NPC = Investigators(i);
    if (NPC && !NPC->IsPendingKillActor()) RemoveInvestigator(NPC, !_bKeepKnowledge);
  }
  // Drops what the loop skipped: null entries and actors waiting to be destroyed, whose role is
  // not touched.
  Investigators.Empty();
}

void FSuspiciousInvestigationContext::OnInvestigatorKnowledge(AGloamPawn_NPC* _NPC, UGloamAITypedKnowledge* _Knowledge) {
  // A follower that learns the area is cleared stays in the group; only the leader's own knowledge
  // takes effect here.
  if (!_NPC || _NPC != Leader) return;
  const UGAIK_Bool* Cleared = Cast<UGAIK_Bool>(_Knowledge);
  if (Cleared && Cleared->mKey == FName(NAME_AreaCleared) && Cleared->mValue) RemoveInvestigator(_NPC, FALSE);
}

void FSuspiciousInvestigationContext::OnInvestigatorStateChanged(INT _Value, AGloamPawn_NPC* _NPC) {
  // A value of 3 or more aborts if the leader was the one who left, if none had been chosen yet,
  // or if the list is now empty. When a follower leaves and the leader stays, the step is
  // unchanged. Values 0 and 1 just remove the NPC, and 2 changes nothing.
  if (_Value >= 3) {
    RemoveInvestigator(_NPC, FALSE);
    if (!Leader || Investigators.Num() == 0) Step = STEP_Aborted;
  } else if (_Value == 0 || _Value == 1) {
    RemoveInvestigator(_NPC, FALSE);
  }
}

// Returns TRUE when the assignment concerned this group: the NPC joined because the ids match, or
// left because it was a member and now has another disturbance or none. A value of 3 is ignored
// altogether.
UBOOL FSuspiciousInvestigationContext::OnInvestigationAssigned(const UGloamAIDisturbance* _Disturbance, INT _Value,
                                                              AGloamPawn_NPC* _NPC) {
  if (_Value == 3) return FALSE;
  UBOOL bAnswer = FALSE;
  if (_Disturbance && _Disturbance->Id == DisturbanceId) {
    AddInvestigator(_NPC);
    return TRUE;
  }
  if (_NPC && Investigators.ContainsItem(_NPC)) {
    RemoveInvestigator(_NPC, FALSE);
    bAnswer = TRUE;
  }
  // Also reached when the NPC was not a member. Having no leader is normal during Recruit, so
  // there only an empty list ends the exchange.
  if ((Step != STEP_Recruit && !Leader) || Investigators.Num() == 0) Step = STEP_End;
  return bAnswer;
}

// Finds an NPC and makes it speak in one go: TryBark is the last test, so a returned NPC has
// already accepted the bark. Role 1 belongs to the leader alone; other roles go to the rest of the
// group. Null means nobody accepted, and callers may try again on a later update.
AGloamPawn_NPC* FSuspiciousInvestigationContext::FindSpeaker(const FGloamBarkParams& _Params) {
  if (_Params.FeedbackType != CallOutFeedback && _Params.FeedbackType != OrderFeedback) return nullptr;
  if (_Params.ExchangeRole == 1) return IsValidInvestigator(Leader) && Leader->TryBark(_Params) ? Leader : nullptr;
  // Kind 6 first, then the others, each in list order; the copy stands in case a bark reshapes the list.
  const TArray<AGloamPawn_NPC*> Candidates = Investigators;
  for (INT Pass = 0; Pass < 2; ++Pass) {
    for (AGloamPawn_NPC* NPC : Candidates) {
      // Pass 0 keeps NPCs of SpeakerKind and pass 1 the others. For another kind in pass 0 the
      // test reads FALSE != TRUE, so it is skipped until pass 1.
      if (!IsValidInvestigator(NPC) || NPC == Leader || (NPC->mNPCKind == SpeakerKind) != (Pass == 0)) continue;
      if (NPC->TryBark(_Params)) return NPC;
    }
  }
  return nullptr;
}

// Reports the object pointers held by this plain struct, so that garbage collection counts them as
// referenced.
void FSuspiciousInvestigationContext::AddReferencedObjects(TArray<UObject*>& _Objects) const {
  if (Situation) _Objects.AddItem((UObject*)Situation);
  if (Leader) _Objects.AddItem(Leader);
  for (AGloamPawn_NPC* NPC : Investigators) {
    if (NPC) _Objects.AddItem(NPC);
  }
}

UBOOL FSuspiciousInvestigationContext::IsAssignedHere(const AGloamPawn_NPC* _NPC, UBOOL _bSameType) const {
  const UGloamAIDisturbance* Assignment = SuspiciousAssignmentOf(_NPC);
  return Assignment && Assignment->Id == DisturbanceId && (!_bSameType || Assignment->Type == DisturbanceType);
}

// Ranks candidates by category first and by distance only within a category. In the room gives 0
// and outside it 1; SpeakerKind adds 2, or the paired state flag adds 4 instead, so the highest is
// 5. An NPC of another kind outside the room (1) therefore beats a SpeakerKind NPC inside it (2),
// however near the latter is.
AGloamPawn_NPC* FSuspiciousInvestigationContext::ChooseLeader() const {
  enum { NumCategories = 6 };
  AGloamPawn_NPC* Best[NumCategories] = {};
  FLOAT BestDistance[NumCategories];
  for (FLOAT& Distance : BestDistance) Distance = FLT_MAX;
  // The fallback, by plane distance: kind 6 only when no other kind is a candidate.
  AGloamPawn_NPC* Nearest[2] = {nullptr, nullptr};
  FLOAT NearestDistance[2] = {FLT_MAX, FLT_MAX};
  for (AGloamPawn_NPC* NPC : Investigators) {
    if (!IsValidInvestigator(NPC) || !IsAssignedHere(NPC, TRUE)) continue;
    // Cannot be null here, because IsAssignedHere has just found the same assignment.
    const UGloamAIDisturbance* Assignment = SuspiciousAssignmentOf(NPC);
    INT Category = NPC->IsInRoom(Assignment->Room) ? 0 : 1;
    if (HasPairedStateFlag(NPC)) Category += 4;
    else if (NPC->mNPCKind == SpeakerKind) Category += 2;
    const FLOAT Distance = (NPC->Location - Assignment->Location).SizeSquared();
    // Squared distances keep the same order without a square root. The strict comparison leaves
    // the earlier NPC in place on a tie.
    if (Distance < BestDistance[Category]) {
      BestDistance[Category] = Distance;
      Best[Category] = NPC;
    }
    const INT Kind = NPC->mNPCKind == SpeakerKind ? 1 : 0;
    const FLOAT Plane = (NPC->Location - Assignment->Location).SizeSquared2D();
    if (Plane < NearestDistance[Kind]) {
      NearestDistance[Kind] = Plane;
      Nearest[Kind] = NPC;
    }
  }
  for (AGloamPawn_NPC* Candidate : Best) {
    if (Candidate) return Candidate;
  }
  return Nearest[0] ? Nearest[0] : Nearest[1];
}

// == States ============================================================================================

INT FSuspiciousState::HandleEvent(const FGameStateEvent& _Event) {
  const FSuspiciousBarkFinishedEvent* Finished = GameStateEventCast<FSuspiciousBarkFinishedEvent>(_Event);
  // Gives 0 for other events and for a finished event without a request; otherwise the current
  // state's OnStepBark decides.
  return Finished && Finished->mRequest ? OnStepBark(Finished->mRequest) : 0;
}

void SuspiciousRootState::Update(FLOAT /*_DeltaTime*/) {
  FSuspiciousInvestigationContext* C = Ctx();
  // An abort stays an abort: its end keeps what the NPCs know.
  if (C->Investigators.Num() < 2 && !C->Leader && C->Step != FSuspiciousInvestigationContext::STEP_Recruit &&
      C->Step != FSuspiciousInvestigationContext::STEP_Aborted) {
    C->Step = FSuspiciousInvestigationContext::STEP_End;
  }
}

void SuspiciousRootState::CheckTransition(FHsmTransition& _Out, FLOAT /*_DeltaTime*/) {
  switch (Ctx()->Step) {
    case FSuspiciousInvestigationContext::STEP_Recruit: ChooseChild<SuspiciousRecruitState>(_Out); break;
    case FSuspiciousInvestigationContext::STEP_CallOut: ChooseChild<SuspiciousCallOutState>(_Out); break;
    case FSuspiciousInvestigationContext::STEP_Answer: ChooseChild<SuspiciousAnswerState>(_Out); break;
    case FSuspiciousInvestigationContext::STEP_Order: ChooseChild<SuspiciousOrderState>(_Out); break;
    case FSuspiciousInvestigationContext::STEP_Acknowledge: ChooseChild<SuspiciousAcknowledgeState>(_Out); break;
    // An aborted exchange ends too; left where it stood it would wait for ever.
    case FSuspiciousInvestigationContext::STEP_End:
    case FSuspiciousInvestigationContext::STEP_Aborted: ChooseChild<SuspiciousEndState>(_Out); break;
    default: _Out = FHsmTransition(); break;
  }
}

void SuspiciousRootState::AppendDebugLines(TArray<FString>& _Lines) const {
  const FSuspiciousInvestigationContext* C = Ctx();
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousRootState: disturbance %d, step %d, %d investigators"), C->DisturbanceId,
                                 C->Step, C->Investigators.Num()));
}

void SuspiciousRecruitState::Update(FLOAT _DeltaTime) {
  FSuspiciousInvestigationContext* C = Ctx();
  // Someone already reacts to this very disturbance: the leader is left as it stands.
  UBOOL bReacting = FALSE;
  for (const AGloamPawn_NPC* NPC : C->Investigators) {
    const UGloamAIDisturbance* Current = NPC ? NPC->GetReactionDisturbanceObject() : nullptr;
    if (Current && Current->Id == C->DisturbanceId) bReacting = TRUE;
  }
  if (!bReacting && !C->Leader) {
    if (AGloamPawn_NPC* Chosen = C->ChooseLeader()) {
      C->Leader = Chosen;
      for (AGloamPawn_NPC* NPC : C->Investigators) {
        if (IsValidInvestigator(NPC)) SetInvestigationRole(NPC, NPC == Chosen ? FSuspiciousInvestigationContext::ROLE_Leader : FSuspiciousInvestigationContext::ROLE_Follower);
      }
    }
  }
  if (C->Leader) {
    C->Step = FSuspiciousInvestigationContext::STEP_CallOut;
  } else if (C->Investigators.Num() > 0) {
    // The wait restarts on each update that finds members but no leader, so it only runs down
    // while the list stays empty.
    WaitTimer = WaitSeconds;
  } else if ((WaitTimer -= _DeltaTime) <= 0.f) {
    C->Step = FSuspiciousInvestigationContext::STEP_End;
  }
}

void SuspiciousRecruitState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousRecruitState: wait %.2f"), WaitTimer));
}

void SuspiciousCallOutState::OnEnter() {
  Speaker = nullptr;
  Params = FGloamBarkParams();
  Params.SetGeneric(FSuspiciousInvestigationContext::CallOutFeedback, 3, 1, 2);
}

void SuspiciousCallOutState::Update(FLOAT /*_DeltaTime*/) {
  // Asks again on each update until someone accepts the bark. Once Speaker is set no second bark
  // is requested, and the step waits for OnStepBark.
  if (!Speaker) Speaker = Ctx()->FindSpeaker(Params);
}

INT SuspiciousCallOutState::OnStepBark(UGloamBarkRequestBase* _Request) {
  const FGloamBarkParams* Said = StepBarkParamsOf(_Request);
  // Other barks may finish meanwhile, so the speaker, feedback type and role must all match before
  // the step moves on.
  if (!Said || !Speaker || _Request->mRequester != Speaker || _Request->GetFeedBackType() != FSuspiciousInvestigationContext::CallOutFeedback ||
      Said->ExchangeRole != 1 || !IsStepBarkOver(_Request)) {
    return 0;
  }
  FSuspiciousInvestigationContext* C = Ctx();
  // A SpeakerKind leader goes straight to the order; any other leader's call-out is answered
  // first.
  C->Step = Speaker->mNPCKind == FSuspiciousInvestigationContext::SpeakerKind ? FSuspiciousInvestigationContext::STEP_Order
                                                                              : FSuspiciousInvestigationContext::STEP_Answer;
  C->LastBarkParams = *Said;
  return 1;
}

void SuspiciousCallOutState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousCallOutState: speaker %s"), Speaker ? *Speaker->GetName() : TEXT("none")));
}

// With fewer than two members nobody can reply, so the step is passed over at once. FALSE tells
// OnEnter not to fill Params.
UBOOL FSuspiciousReplyState::Prepare() {
  if (Ctx()->Investigators.Num() < 2) {
    Ctx()->Step = NextStep();
    return FALSE;
  }
  AnswerTimer = AnswerSeconds;
  Speaker = nullptr;
  return TRUE;
}

void FSuspiciousReplyState::Update(FLOAT _DeltaTime) {
  FSuspiciousInvestigationContext* C = Ctx();
  // Already moved on (too few to reply).
  if (C->Step != NextStep() - 1) return;
  AnswerTimer -= _DeltaTime;
  // A found speaker moves the step on in the same update, without waiting for the reply to end.
  // With 0.1 s left and a 0.2 s update the timer is at -0.1, so no further try is made and the
  // exchange goes on unanswered.
  if (AnswerTimer >= 0.f && !Speaker) {
    Speaker = C->FindSpeaker(Params);
    if (!Speaker) return;
  }
  C->Step = NextStep();
}

void SuspiciousAnswerState::OnEnter() {
  // Built from the parameters stored when the call-out finished, so that state must have run
  // first.
  if (Prepare()) Params.CopyForNPC(Ctx()->LastBarkParams, 0);
}

void SuspiciousAnswerState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousAnswerState: timer %.2f"), AnswerTimer));
}

// Keeps the leader as it was on entry, so that its order bark is still recognised if the context's
// leader is cleared before the bark ends.
void SuspiciousOrderState::OnEnter() { OrderingLeader = Ctx()->Leader; }

INT SuspiciousOrderState::OnStepBark(UGloamBarkRequestBase* _Request) {
  const FGloamBarkParams* Said = StepBarkParamsOf(_Request);
  if (!Said || !OrderingLeader || _Request->mRequester != OrderingLeader ||
      _Request->GetFeedBackType() != FSuspiciousInvestigationContext::OrderFeedback || Said->ExchangeRole != 1 ||
      !IsStepBarkOver(_Request)) {
    return 0;
  }
  FSuspiciousInvestigationContext* C = Ctx();
  // A SpeakerKind leader, or a disturbance of type 12, ends the exchange without an
  // acknowledgement.
  if (OrderingLeader->mNPCKind != FSuspiciousInvestigationContext::SpeakerKind && C->DisturbanceType != 12) {
    C->Step = FSuspiciousInvestigationContext::STEP_Acknowledge;
    C->LastBarkParams = *Said;
  } else {
    C->Step = FSuspiciousInvestigationContext::STEP_End;
  }
  return 1;
}

void SuspiciousOrderState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousOrderState: leader %s"), OrderingLeader ? *OrderingLeader->GetName() : TEXT("none")));
}

void SuspiciousAcknowledgeState::OnEnter() {
  if (Prepare()) Params.Copy(Ctx()->LastBarkParams);
}

void SuspiciousAcknowledgeState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousAcknowledgeState: timer %.2f"), AnswerTimer));
}

void SuspiciousEndState::Update(FLOAT /*_DeltaTime*/) {
  FSuspiciousInvestigationContext* C = Ctx();
  // Waits until the leader has been removed, for instance by learning that the area is cleared.
  // bFinished keeps the release from running twice.
  if (C->Leader || C->bFinished) return;
  // A normal end lets every NPC forget; an abort does not.
  C->ReleaseAll(C->Step != FSuspiciousInvestigationContext::STEP_End);
  C->bFinished = 1;
}

void SuspiciousEndState::AppendDebugLines(TArray<FString>& _Lines) const {
  _Lines.AddItem(FString::Printf(TEXT("SuspiciousEndState: leader %s"), Ctx()->Leader ? *Ctx()->Leader->GetName() : TEXT("none")));
}
