/*
 * Groups NPCs that noticed a disturbance into investigations and runs them until none is left. An
 * investigation is a heap-allocated context paired with a state machine that works on it. The
 * template collects investigations and waiting NPCs through OnDisturbanceEvent, and CreateInstance
 * moves both lists into a running copy. Start stamps the NPCs with a situation id, then Update
 * places waiting NPCs, ticks the machines and destroys finished investigations. Notifications
 * about NPCs, knowledge and barks are passed on to the contexts or machines. The contexts are not
 * UObjects, so the objects they hold must be reported to the garbage collector here.
 */
#include "GloamAISTAGESituationSuspicious.h"

#include "Behaviors/GloamSuspiciousInvestigationHsm.h"
#include "Broadcast/BroadcastPublisher.h"
#include "GameStateMachineBase.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnArchive.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"

// The id is transient because it comes from a counter that restarts with the process; a saved id
// could match an unrelated situation later.
IMPLEMENT_CLASS(UGloamAISTAGESituationSuspiciousRefactor) {
  PROPERTY(mSituationId, CPF_Transient);
  NATIVE(OnPlanEnded);
}

namespace {

// Process-wide: the first suspicious situation gets 1.
INT GSuspiciousSituationCounter = 0;

// Gives null for a null pawn, another pawn class, an actor pending kill or an NPC that is not
// alive and well, so callers need just one null test.
AGloamPawn_NPC* AsLiveSuspect(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && !NPC->IsPendingKillActor() && NPC->IsAliveAndWell() ? NPC : nullptr;
}

// Expects a non-null NPC. Without a Gloam controller or a mindset manager the level counts as 0,
// which passes the limit of 2 in OnDisturbanceEvent, so such an NPC can still investigate.
INT SuspectMindsetLevel(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* AI = Cast<AGloamAIController>(_NPC->Controller);
  return AI && AI->mAwarenessMindsetManager ? AI->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

INT SuspiciousRootTypeId() { return SuspiciousRootState::StaticStateTypeId(); }

}  // namespace

// == Template ==========================================================================================

UBOOL UGloamAISTAGESituationSuspiciousRefactor::ShouldStart(UObject* /*_Event*/, APawn* /*_Pawn*/) {
  // Waiting participants alone do not start the situation; at least one investigation must exist,
  // since Update would otherwise finish at once.
  return mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoSuspicious) && mInvestigations.Num() > 0;
}

// Moves the collected work from the template to a fresh object, leaving the template with empty
// lists for the next round.
UGloamAISTAGESituation* UGloamAISTAGESituationSuspiciousRefactor::CreateInstance() {
  auto* Instance = ConstructObject<UGloamAISTAGESituationSuspiciousRefactor>(GetTransientPackage());
  Instance->mSituationFlags &= ~(DWORD)SITUATION_Template;
  Instance->mStage = mStage;
  // This copies the context and machine pointers, not what they point to. For a moment both
  // objects refer to the same investigations, so the template's list has to be emptied plainly;
  // calling Reset there would delete what the instance is about to run.
  Instance->mInvestigations = mInvestigations;
  Instance->mParticipants = mParticipants;
  for (FGloamSuspiciousInvestigation& Investigation : Instance->mInvestigations) {
    // CreateInvestigation stored the object it ran on, here the template, as the context's
    // situation. The pointer has to follow the new owner.
    if (Investigation.mContext) Investigation.mContext->Situation = Instance;
  }
  // The instance owns them now.
  mInvestigations.Empty();
  mParticipants.Empty();
  return Instance;
}

// == Life ==============================================================================================

void UGloamAISTAGESituationSuspiciousRefactor::Start() {
  // The manager is told before any NPC is stamped. A situation without a stage or manager skips
  // this and still runs.
  if (UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr) {
    Manager->mStateFlags |= ManagerStateSuspicious;
    Manager->SetThreatInfo(1, TRUE, nullptr);
  }
  // Created on demand, so a repeated Start reuses the events instead of leaking them. Until Start
  // has run, DispatchBarkFinished finds no event and returns.
  if (!mBarkEvent) mBarkEvent = new FSuspiciousBarkEvent();
  if (!mBarkFinishedEvent) mBarkFinishedEvent = new FSuspiciousBarkFinishedEvent();
  mSituationId = ++GSuspiciousSituationCounter;
  for (AGloamPawn_NPC* Participant : mParticipants) {
    // Waiting NPCs get the id as well, before an investigation takes them. Dead or pending-kill
    // ones are passed over but stay in the list.
    if (AGloamPawn_NPC* NPC = AsLiveSuspect(Participant)) NPC->mSuspiciousSituationId = mSituationId;
  }
  // The investigations handed over already hold their NPCs.
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (!Investigation.mContext) continue;
    for (AGloamPawn_NPC* Investigator : Investigation.mContext->Investigators) {
      if (AGloamPawn_NPC* NPC = AsLiveSuspect(Investigator)) NPC->mSuspiciousSituationId = mSituationId;
    }
  }
  Super::Start();
}

// Placing NPCs comes before ticking, so an NPC assigned in this call is already an investigator
// when its machine ticks. Cleaning up comes last, so an investigation that finishes during its
// tick is removed in the same call. Returns TRUE once no investigation is left.
UBOOL UGloamAISTAGESituationSuspiciousRefactor::Update(FLOAT _DeltaTime) {
  // By index: one assigned here leaves the list and the next takes its place.
  for (INT i = 0; i < mParticipants.Num();) {
    AGloamPawn_NPC* NPC = AsLiveSuspect(mParticipants(i));
    // An NPC that cannot be placed stays and is tried again on the next Update, because its
    // knowledge may match an investigation later.
    if (NPC && AssignToInvestigation(NPC)) {
      mParticipants.Remove(i);
    } else {
      ++i;
    }
  }
  for (INT i = 0; i < mInvestigations.Num(); ++i) {
    // The list is indexed and its length read again for each step, so a tick that adds an
    // investigation does not leave the loop holding a stale element.
    if (FGameStateMachine* Machine = mInvestigations(i).mMachine) Machine->Tick(_DeltaTime);
  }
  // Runs backwards because Remove shifts the later entries down: after removing index 2 of 4, the
  // old index 3 sits at 2 and has already been checked.
  for (INT i = mInvestigations.Num() - 1; i >= 0; --i) {
    // A record without a context counts as finished, since there is nothing left for its machine
    // to work on.
    if (mInvestigations(i).mContext && !mInvestigations(i).mContext->bFinished) continue;
    DestroyInvestigation(mInvestigations(i));
    mInvestigations.Remove(i);
  }
  // NPCs still waiting in mParticipants do not keep the situation alive; with no investigation to
  // join, it ends.
  if (mInvestigations.Num() == 0) Finish();
  return mInvestigations.Num() == 0;
}

// Order matters: the machine leaves the registry first, so that nobody finds it there while it is
// being torn down, then it is stopped and deleted. The context goes last because the machine was
// started with a raw pointer to it and its states may still use it while stopping.
void UGloamAISTAGESituationSuspiciousRefactor::DestroyInvestigation(FGloamSuspiciousInvestigation& _Investigation) {
  if (FGameStateMachine* Machine = _Investigation.mMachine) {
    UnregisterGameStateMachine(Machine);
    Machine->Stop(FALSE);
    delete Machine;
  }
  delete _Investigation.mContext;
  // Clearing the record turns its pointers to null, so destroying the same record again does
  // nothing.
  _Investigation = FGloamSuspiciousInvestigation();
}

void UGloamAISTAGESituationSuspiciousRefactor::Reset() {
  for (FGloamSuspiciousInvestigation& Investigation : mInvestigations) DestroyInvestigation(Investigation);
  mInvestigations.Empty();
}

// Investigations are torn down while the bark events still exist and before the base class is
// destroyed. A template that has handed its work over has an empty list here, so nothing is
// deleted twice.
void UGloamAISTAGESituationSuspiciousRefactor::BeginDestroy() {
  Reset();
  delete mBarkEvent;
  delete mBarkFinishedEvent;
  mBarkEvent = nullptr;
  mBarkFinishedEvent = nullptr;
  Super::BeginDestroy();
}

// == Investigations ====================================================================================

UBOOL UGloamAISTAGESituationSuspiciousRefactor::OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind,
                                                                    APawn* _Pawn, UBOOL /*_bFlag*/) {
  AGloamPawn_NPC* NPC = AsLiveSuspect(_Pawn);
  // Accepts event kind 2 for a disturbance of severity 1, from a live NPC whose mindset level is
  // at most 2. FALSE means the event was not taken; past this line the answer is TRUE, even if the
  // NPC merely ends up waiting.
  if (_EventKind != 2 || !_Disturbance || _Disturbance->Severity != 1 || !NPC || SuspectMindsetLevel(NPC) > 2) return FALSE;
  // Joining the disturbance's investigation takes the NPC out of any other it was in.
  for (INT i = 0; i < mInvestigations.Num(); ++i) {
    FSuspiciousInvestigationContext* Context = mInvestigations(i).mContext;
    if (!Context) continue;
    // The context is told before the ids are compared, so one call serves both the investigation
    // being joined and those before it that the NPC may have to leave.
    Context->OnInvestigationAssigned(_Disturbance, 2, NPC);
    if (Context->DisturbanceId == _Disturbance->Id) return TRUE;
  }
  // A disturbance of type 6 gets no investigation. The NPC is then kept as a participant, and
  // Update tries to place it by what it knows.
  if (!CreateInvestigation(_Disturbance, NPC)) mParticipants.AddItem(NPC);
  return TRUE;
}

// Builds the context, starts a machine on it, stores the pair and then announces it. Returns FALSE
// without allocating anything for a null disturbance or one of type 6.
UBOOL UGloamAISTAGESituationSuspiciousRefactor::CreateInvestigation(UGloamAIDisturbance* _Disturbance, AGloamPawn_NPC* _Pawn) {
  if (!_Disturbance || _Disturbance->Type == 6) return FALSE;
  auto* Context = new FSuspiciousInvestigationContext();
  Context->Situation = this;
  // Must come before the machine starts, because the root state receives this context as its start
  // argument and could otherwise read an unfilled one.
  Context->Init(_Disturbance, _Pawn);
  auto* Machine = new FGameStateMachine();
  // The context travels as a plain 64-bit value, which carries no type and no ownership. It has to
  // stay alive until the machine is gone, as DestroyInvestigation ensures.
  Machine->Start(FGameStateMachineDesc{&ConstructGameState<SuspiciousRootState>, (QWORD)(UPTRINT)Context, (DWORD)SuspiciousRootTypeId()},
                 this, StateMemoryBytes);
  RegisterGameStateMachine(GLOAM_SuspiciousInvestigationMachineName, Machine, GLOAM_SuspiciousInvestigationCategory);
  FGloamSuspiciousInvestigation Record;
  Record.mContext = Context;
  Record.mMachine = Machine;
  mInvestigations.AddItem(Record);
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  UBroadcastPublisher* Publisher = Manager ? Manager->GetAwarenessPublisher() : nullptr;
  // The message is built just when somebody listens. By now the record is in the list, so a
  // subscriber that looks at the situation finds the new investigation.
  if (Publisher && Publisher->IsSubscribed()) {
    // The message points at this local array instead of copying it, so the values must stay in
    // scope until Publish returns.
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeObject(this), FBroadcastValue::MakeObject(_Disturbance),
                                       FBroadcastValue::MakeObject(_Pawn)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_SuspiciousInvestigation;
    Message.ValueCount = 3;
    Message.Values = Values;
    Publisher->Publish(Message);
  }
  return TRUE;
}

// Matches the NPC to an existing investigation through its own knowledge. It needs
// suspicious-disturbance knowledge of exactly level 1: if that names disturbance 12, the NPC joins
// the context whose DisturbanceId is 12. Without a match it returns FALSE and creates nothing.
UBOOL UGloamAISTAGESituationSuspiciousRefactor::AssignToInvestigation(AGloamPawn_NPC* _Pawn) {
  const UGAIK_Disturbance* Knowledge =
      _Pawn && _Pawn->mKnowledgeHolder ? _Pawn->mKnowledgeHolder->FindKnowledge<UGAIK_Disturbance>(FName(NAME_SuspiciousDisturbance)) : nullptr;
  if (!Knowledge || Knowledge->mLevel != 1 || !Knowledge->mDisturbance) return FALSE;
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (Investigation.mContext && Investigation.mContext->DisturbanceId == Knowledge->mDisturbance->Id) {
      Investigation.mContext->AddInvestigator(_Pawn);
      return TRUE;
    }
  }
  return FALSE;
}

// == Notifications =====================================================================================

void UGloamAISTAGESituationSuspiciousRefactor::OnNPCUnregistered(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (Investigation.mContext) Investigation.mContext->RemoveInvestigator(NPC, FALSE);
  }
}

// A change to container 2 is ignored. For other targets the contexts hear of it whether or not the
// NPC is theirs.
void UGloamAISTAGESituationSuspiciousRefactor::OnContainerChanged(BYTE /*_From*/, BYTE _To, APawn* _Pawn) {
  if (_To == 2) return;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  for (INT i = 0; i < mInvestigations.Num(); ++i) {
    if (!mInvestigations(i).mContext) continue;
    mInvestigations(i).mContext->OnInvestigatorStateChanged(_To, NPC);
    // A tick of zero seconds lets the machine respond to the changed context right away, without
    // advancing its time or waiting for the next Update.
    if (mInvestigations(i).mMachine) mInvestigations(i).mMachine->Tick(0.f);
  }
}

void UGloamAISTAGESituationSuspiciousRefactor::OnNPCStateChanged(APawn* _Pawn, BYTE /*_OldState*/, BYTE _NewState) {
  // Just the new states 5 and 6 make an NPC leave its investigation; the old state plays no part.
  if (_NewState != 5 && _NewState != 6) return;
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  for (INT i = 0; i < mInvestigations.Num(); ++i) {
    if (!mInvestigations(i).mContext) continue;
    mInvestigations(i).mContext->OnInvestigatorLeft(NPC);
    if (mInvestigations(i).mMachine) mInvestigations(i).mMachine->Tick(0.f);
  }
}

void UGloamAISTAGESituationSuspiciousRefactor::OnKnowledgeChanged(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (Investigation.mContext) Investigation.mContext->OnInvestigatorKnowledge(NPC, _Knowledge);
  }
}

void UGloamAISTAGESituationSuspiciousRefactor::OnPlanEnded(INT /*_A*/, INT /*_B*/) {}

// == Barks =============================================================================================

INT UGloamAISTAGESituationSuspiciousRefactor::CanPlayBark(const FGloamBarkParams& _Params, APawn* /*_Pawn*/) {
  const INT Level = FGloamBarkParams::GetBarkCategory(_Params);
  if (Level <= 1) return 2;
  if (Level == 2) return 1;
  return 0;
}

// Completed and cancelled requests both arrive here, so the machines cannot tell them apart by the
// event. One event object is reused for the machines in turn.
void UGloamAISTAGESituationSuspiciousRefactor::DispatchBarkFinished(UGloamBarkRequestBase* _Request) {
  if (IsTemplate() || !mBarkFinishedEvent) return;
  mBarkFinishedEvent->mRequest = _Request;
  for (INT i = 0; i < mInvestigations.Num(); ++i) {
    if (FGameStateMachine* Machine = mInvestigations(i).mMachine) Machine->DispatchEvent(*mBarkFinishedEvent);
  }
  // The event outlives this call, so the request is dropped to avoid keeping a pointer to an
  // object that may be collected later.
  mBarkFinishedEvent->mRequest = nullptr;
}

void UGloamAISTAGESituationSuspiciousRefactor::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) { DispatchBarkFinished(_Request); }

void UGloamAISTAGESituationSuspiciousRefactor::OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) { DispatchBarkFinished(_Request); }

// == Object ============================================================================================

void UGloamAISTAGESituationSuspiciousRefactor::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (Investigation.mContext) Investigation.mContext->AddReferencedObjects(_Objects);
  }
}

void UGloamAISTAGESituationSuspiciousRefactor::Serialize(FArchive& _Ar) {
  Super::Serialize(_Ar);
  // Loading and saving archives stop here, so investigations are not stored. Archives that collect
  // references go on and see the objects held by the contexts.
  if (!_Ar.IsObjectReferenceCollector()) return;
  TArray<UObject*> Referenced;
  Referenced.Reserve(10);
  for (const FGloamSuspiciousInvestigation& Investigation : mInvestigations) {
    if (Investigation.mContext) Investigation.mContext->AddReferencedObjects(Referenced);
  }
  for (UObject*& Object : Referenced) _Ar << Object;
}

// == Debug =============================================================================================

void UGloamAISTAGESituationSuspiciousRefactor::DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) {
  if (!_Canvas) return;
  auto Line = [&](const FString& _Text) {
    _Canvas->SetPos(_Canvas->CurX, _Position);
    _Canvas->DrawText(_Text, FALSE);
    _Position += 1.5f * _LineSize;
  };
  if (mParticipants.Num() > 0) {
    _Canvas->SetDrawColor(0, 255, 0, 255);
    Line(TEXT("   -- Recruited --"));
    for (AGloamPawn_NPC* Pawn : mParticipants) {
      if (Pawn) Line(FString::Printf(TEXT("      %s"), *Pawn->GetName()));
    }
  }
  _Canvas->SetDrawColor(255, 255, 255, 255);
  Line(FString::Printf(TEXT("   Ongoing Investigations: %d"), mInvestigations.Num()));
  for (INT i = 1; i <= mInvestigations.Num(); ++i) Line(FString::Printf(TEXT("   Investigation [%d]"), i));
}
