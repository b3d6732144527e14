/*
 * Runs an alert for a group of NPCs: it recruits them, sorts them into investigators, civilians
 * and passives, times a search and an end-of-alert period, and picks who speaks for the group. A
 * template gathers recruits and CreateInstance hands them to a new instance, which then goes
 * through Start, Update and EndAlert. Change events do not set roles themselves; they queue the
 * NPC in mPending, and Update sorts that queue late in its tick. The bark machine and the
 * situation share a context, which has to exist before a restart can pass its phase to the
 * machine.
 */
#include "GloamAISTAGESituationAlert.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamAIAlertManager.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIController.h"
#include "GloamAIControllerSTAGEActor.h"
#include "GloamAIDisturbance.h"
#include "GloamAIManager.h"
#include "GloamAlertBarkStates.h"
#include "GloamAIPuppetController.h"
#include "GloamAIBehavior.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIEventStimulus.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_NPC.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnHUDCanvas.h"
#include "UnObjPackage.h"
#include "UnRandom.h"

IMPLEMENT_CLASS(UGloamAISTAGESituationAlert) {
  CONFIG(AI);
  PROPERTY(mInvestigators, CPF_Transient);
  PROPERTY(mCivilians, CPF_Transient);
  PROPERTY(mPending, CPF_Transient);
  PROPERTY(mPassive, CPF_Transient);
  PROPERTY(mAlertId, CPF_Transient);
  PROPERTY(mDisturbanceId, CPF_Transient);
  PROPERTY(mInvestigationTimer, CPF_Transient);
  PROPERTY(mSpeakerDelay, CPF_Config);
  PROPERTY(mInvestigationTimes, CPF_Config);
  PROPERTY(mEndOfAlertTimer, CPF_Transient);
  PROPERTY(mEndOfAlertDuration, CPF_Config);
  PROPERTY_INT(mAlertFlags, CPF_Transient);
  PROPERTY(mStandDownBaseTime, CPF_Config);
  PROPERTY(mStandDownTimePerNPC, CPF_Config);
  NATIVE(OnContainerChanged);
  NATIVE(OnNPCStateChanged);
  NATIVE(OnKnowledgeChanged);
}

namespace {

// Compared with mNPCKind. Kind six sets a manager flag, feeds the chase tracker and is preferred
// as speaker; kind eight is dismissed as soon as OnEndOfAlert runs.
constexpr BYTE ParticipantKindSix = 6;
constexpr BYTE ParticipantKindEight = 8;
// Override states with a meaning of their own here: 6 gets a participant dismissed when he is
// sorted, 10 keeps an NPC from being recruited.
constexpr BYTE OverrideStateDropped = 6;
constexpr BYTE OverrideStateNoRecruit = 10;
// A participant with this goal is sorted as passive even when his override state is 0.
constexpr BYTE GoalPassive = 5;
// Recruiting needs exactly this level. An NPC at 5 is refused just like one at 3.
constexpr INT AlertedLevel = 4;

// Gives null for a null pawn, another class, a pawn pending kill or a dead one, so callers need
// one test.
AGloamPawn_NPC* AsLiveParticipant(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && !NPC->IsPendingKillActor() && !NPC->IsDead() ? NPC : nullptr;
}

// The NPC's awareness level (1 to 5); 0 without a mindset.
INT AwarenessLevelOf(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* Controller = Cast<AGloamAIController>(_NPC->Controller);
  return Controller && Controller->mAwarenessMindsetManager ? Controller->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

// An NPC whose controller is of another class counts as unavailable.
UBOOL IsAvailableSTAGEActor(const AGloamPawn_NPC* _NPC) {
  AGloamAIControllerSTAGEActor* Controller = Cast<AGloamAIControllerSTAGEActor>(_NPC->Controller);
  return Controller && Controller->IsAvailableForStage();
}

// By index from a copy: dismissing changes the lists while they are walked.
template <class F> void EachLive(const TArray<AGloamPawn_NPC*>& _List, F&& _Do) {
  // Liveness is tested at each step, not when copying, so an NPC who dies through an earlier call
  // is skipped. One who merely left the source list is still visited.
  TArray<AGloamPawn_NPC*> Copy = _List;
  for (AGloamPawn_NPC* Pawn : Copy) {
    if (AGloamPawn_NPC* NPC = AsLiveParticipant(Pawn)) _Do(NPC);
  }
}

FString EnumValueName(const TCHAR* _EnumName, BYTE _Value) {
  const UEnum* Enum = FindObject<UEnum>(ANY_PACKAGE, _EnumName, TRUE);
  // An unknown enum or a value past its end gives an empty string instead of a bad index.
  if (!Enum || _Value >= Enum->NumEnums()) return FString();
  return Enum->GetEnum(_Value).ToString();
}

}  // namespace

UBOOL UGloamAISTAGESituationAlert::IsCivilian(const AGloamPawn_NPC* _Pawn) {
  return _Pawn && _Pawn->CheckNPCVariantAndKind(TRUE);
}

// == Template ========================================================================================

UBOOL UGloamAISTAGESituationAlert::ShouldStart(UObject* /*_Event*/, APawn* /*_Pawn*/) {
  // CanRecruit demands the same stage flag of a template, so recruiting and starting stop together
  // when the flag goes.
  return mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoAlert) && mParticipants.Num() > 0;
}

UGloamAISTAGESituation* UGloamAISTAGESituationAlert::CreateInstance() {
  auto* Instance = ConstructObject<UGloamAISTAGESituationAlert>(GetTransientPackage());
  // Must come before AddNPC, which treats templates differently, as must the stage, through which
  // AddNPC reaches the manager.
  Instance->mSituationFlags &= ~(DWORD)SITUATION_Template;
  Instance->mStage = mStage;
  for (INT i = 0; i < mParticipants.Num(); ++i) {
    if (AGloamPawn_NPC* NPC = AsLiveParticipant(mParticipants(i))) Instance->AddNPC(NPC);
  }
  // This resets the template, not the instance, so the NPCs just handed over are not recruited
  // into the next alert as well.
  Reset();
  return Instance;
}

// Decides whether a newcomer may join. Existing participants are refused here because
// ReconsiderNPC queues them for sorting instead.
UBOOL UGloamAISTAGESituationAlert::CanRecruit(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = AsLiveParticipant(_Pawn);
  if (!NPC) return FALSE;
  if (!IsTemplate() && IsFinished()) return FALSE;
  if (IsTemplate() && !(mStage && (mStage->mStageFlags & UGloamAISTAGE::STAGEFLAG_NoAlert))) return FALSE;
  if (!IsAvailableSTAGEActor(NPC)) return FALSE;
  if (AwarenessLevelOf(NPC) != AlertedLevel) return FALSE;
  // DismissNPC sets this knowledge, so an NPC who was sent off is not taken straight back while it
  // holds.
  if (NPC->GetBoolKnowledge(FName(NAME_AreaCleared))) return FALSE;
  if (mParticipants.ContainsItem(NPC)) return FALSE;
  return NPC->GetOverrideState() != OverrideStateNoRecruit;
}

void UGloamAISTAGESituationAlert::ReconsiderNPC(APawn* _Pawn) {
  // A plain cast, not AsLiveParticipant: a dead participant must still reach the queue, since
  // sorting is what dismisses him.
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  if (!NPC) return;
  if (mParticipants.ContainsItem(NPC)) {
    // Queued rather than sorted on the spot, so several events in one tick lead to one decision,
    // based on the NPC's condition at that time.
    if (!IsFinished()) mPending.AddUniqueItem(NPC);
  } else if (CanRecruit(NPC)) {
    AddNPC(NPC);
  }
}

// What changed does not matter to these handlers; the NPC's whole condition is read again.
void UGloamAISTAGESituationAlert::OnContainerChanged(BYTE /*_From*/, BYTE /*_To*/, APawn* _Pawn) { ReconsiderNPC(_Pawn); }

void UGloamAISTAGESituationAlert::OnNPCStateChanged(APawn* _Pawn, BYTE /*_OldState*/, BYTE /*_NewState*/) {
  ReconsiderNPC(_Pawn);
}

void UGloamAISTAGESituationAlert::OnKnowledgeChanged(APawn* _Pawn, UGloamAITypedKnowledge* /*_Knowledge*/) {
  ReconsiderNPC(_Pawn);
}

void UGloamAISTAGESituationAlert::OnNPCUnregistered(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  // An unregistered NPC leaves at once instead of waiting in mPending for the next Update.
  if (NPC && mParticipants.ContainsItem(NPC)) DismissNPC(NPC);
}

// == Roles ===========================================================================================

void UGloamAISTAGESituationAlert::AddNPC(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return;
  AddParticipant(_Pawn);
  // A recruit has no role until ClassifyPendingNPCs runs; until then he is just a participant.
  mPending.AddUniqueItem(_Pawn);
  _Pawn->mAlertActivity = INVOLVEMENT_Recruited;
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  const INT RoomId = _Pawn->GetCurrentRoomId();
  // Room -1 means the NPC is in no known room, so there is nothing to mark.
  if (Manager && Manager->AlertManager && RoomId != -1) {
    AGloamKynapseRoom* Room = GetRoomByID(RoomId);
    if (Room && !Room->mIsAlerted) Manager->AlertManager->MarkRoomGroupAlerted(Room);
  }
  // A template has no alert number to give. Start writes the final number to the participants it
  // takes over; this line serves those who join later.
  if (!IsTemplate()) _Pawn->mAlertId = mAlertId;
}

void UGloamAISTAGESituationAlert::MakeInvestigator(AGloamPawn_NPC* _Pawn) {
  mInvestigators.AddUniqueItem(_Pawn);
  // Left in mPassive, he would be picked up by RequeueFreePassives and sorted again.
  mPassive.RemoveItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_Investigator, mKind);
}

void UGloamAISTAGESituationAlert::MakeCivilian(AGloamPawn_NPC* _Pawn) {
  mCivilians.AddUniqueItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_Civilian, mKind);
}

// A passive NPC stays a participant and keeps the alert alive, but leaves the two lists from which
// ChooseSpeaker draws the answering roles.
void UGloamAISTAGESituationAlert::MakePassive(AGloamPawn_NPC* _Pawn) {
  mInvestigators.RemoveItem(_Pawn);
  mCivilians.RemoveItem(_Pawn);
  mPassive.AddUniqueItem(_Pawn);
  _Pawn->SetSituationRole(ROLE_Passive, mKind);
}

void UGloamAISTAGESituationAlert::DismissNPC(AGloamPawn_NPC* _Pawn) {
  if (!_Pawn) return;
  // At level 4 or below, 0 included, the NPC is marked so that CanRecruit refuses him. At level 5
  // he is not marked and can be recruited again if he falls back to 4.
  if (AwarenessLevelOf(_Pawn) <= AlertedLevel) _Pawn->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
  // Both orders to end an investigation are withdrawn, so that they do not carry over into a later
  // one.
  _Pawn->SetBoolKnowledge(FName(NAME_MustEndDisturbanceInvestigation), FALSE);
  _Pawn->SetBoolKnowledge(FName(NAME_MustEndInvestigation), FALSE);
  _Pawn->ClearSituationRole(mKind);
  RemoveParticipant(_Pawn);
  mInvestigators.RemoveItem(_Pawn);
  mPassive.RemoveItem(_Pawn);
  mCivilians.RemoveItem(_Pawn);
}

void UGloamAISTAGESituationAlert::ClassifyPendingNPCs() {
  // The dead are sorted too: override state 6 is how a killed participant leaves the alert.
  TArray<AGloamPawn_NPC*> Pending = mPending;
  // Walks a copy because dismissing and other calls can change mPending. Null entries and pawns
  // pending kill get no role and vanish when the queue is emptied.
  for (AGloamPawn_NPC* _NPC : Pending) {
    if (!_NPC || _NPC->IsPendingKillActor()) continue;
    const BYTE State = _NPC->GetOverrideState();
    if (State == 0) {
      // Civilians are tested before awareness, so a calm one becomes a civilian first and is
      // dismissed by DropCalmedCivilians, which Update calls next.
      if (IsCivilian(_NPC)) MakeCivilian(_NPC);
      else if (AwarenessLevelOf(_NPC) != AlertedLevel) DismissNPC(_NPC);
      else if (_NPC->mCurrentGoalID != GoalPassive) MakeInvestigator(_NPC);
      else MakePassive(_NPC);
    } else if (State == OverrideStateDropped) {
      DismissNPC(_NPC);
    } else {
      // Other nonzero override states, such as 3 or 10, park the NPC as passive until
      // RequeueFreePassives finds him free.
      MakePassive(_NPC);
    }
  }
  // Empties the whole queue, including what was added while the loop ran.
  mPending.Empty();
}

void UGloamAISTAGESituationAlert::RequeueFreePassives() {
  // A passive NPC returns once he is available, his override state is 0 and his goal is no longer
  // the passive one. Update sorts the queue right afterwards, so he has a new role in the same
  // tick.
  EachLive(mPassive, [&](AGloamPawn_NPC* _NPC) {
    if (!IsAvailableSTAGEActor(_NPC) || _NPC->GetOverrideState() != 0 || _NPC->mCurrentGoalID == GoalPassive) return;
    mPassive.RemoveItem(_NPC);
    mPending.AddUniqueItem(_NPC);
  });
}

void UGloamAISTAGESituationAlert::DropCalmedCivilians() {
  // Any level other than 4 ends a civilian's part, so one who rises to 5 is dismissed too, though
  // without the area-cleared mark.
  EachLive(mCivilians, [&](AGloamPawn_NPC* _NPC) {
    if (AwarenessLevelOf(_NPC) != AlertedLevel) DismissNPC(_NPC);
  });
}

void UGloamAISTAGESituationAlert::CheckInvestigatorsFound() {
  // The flag makes the order go out once; without it the knowledge would be set again on each tick
  // of the search.
  if (mAlertFlags & ALERTSITFLAG_InvestigatorsToldFound) return;
  UBOOL bFound = FALSE;
  // One investigator who has found something is enough. A first pass must settle that before the
  // second tells the whole group.
  EachLive(mInvestigators, [&](AGloamPawn_NPC* _NPC) { bFound = bFound || _NPC->mAlertActivity == INVOLVEMENT_Found; });
  if (!bFound) return;
  mAlertFlags |= ALERTSITFLAG_InvestigatorsToldFound;
  EachLive(mInvestigators, [&](AGloamPawn_NPC* _NPC) {
    // A puppet controller's NPC ends its search only while its controller is active.
    const AGloamAIPuppetController* Puppet = Cast<AGloamAIPuppetController>(_NPC->Controller);
    if (!Puppet || Puppet->mIsActive) _NPC->SetBoolKnowledge(FName(NAME_MustEndDisturbanceInvestigation), TRUE);
  });
}

// == Life ============================================================================================

void UGloamAISTAGESituationAlert::Start() {
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  // Numbers come from the manager so that alerts sharing it differ; without one the situation
  // counts on from its own number.
  mAlertId = Manager ? ++Manager->mAlertCounter : mAlertId + 1;
  INT DisturbanceId = -1;
  EachLive(mParticipants, [&](AGloamPawn_NPC* _NPC) {
    _NPC->mAlertId = mAlertId;
    // The largest disturbance the participants have confirmed.
    const UGAIK_Disturbance* Knowledge = _NPC->GetDisturbanceKnowledge();
    const UGloamAIDisturbance* Disturbance = Knowledge ? Knowledge->mDisturbance : nullptr;
    // Only severity 2 counts, and the highest id wins: ids 3 and 7 give 7. With none, -1 remains,
    // which stands for no disturbance.
    if (Disturbance && Disturbance->Severity == 2) DisturbanceId = Max(DisturbanceId, Disturbance->Id);
  });
  // Has to precede RestartAlert, because SetPhase reaches the machine through the context made
  // here.
  CreateBarkMachine();
  RestartAlert(0, DisturbanceId);
  if (Manager) {
    UBroadcastPublisher* Publisher = Manager->GetAwarenessPublisher();
    if (Publisher && Publisher->IsSubscribed()) Publisher->PublishEmpty(BROADCAST_AlertStarted);
  }
  Super::Start();
  // Comes after RestartAlert, since the alarm carries the mDisturbanceId set there.
  RaiseAlarm();
}

// Nothing else tells the NPCs around an NPC that has just seen enough to be alerted: he raises the
// alarm, once for the alert, and those who hear it join the search.
void UGloamAISTAGESituationAlert::RaiseAlarm() {
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  if (!Manager || !Manager->AlertManager) return;
  AGloamPawn_NPC* Source = nullptr;
  EachLive(mParticipants, [&](AGloamPawn_NPC* _NPC) {
    // Only one who saw or heard something himself: an alarm leaves its hearers no disturbance of
    // their own, or one of the alarm's kind.
    const UGloamAIDisturbance* Disturbance = _NPC->GetDisturbanceObject();
    if (!Source && Disturbance && Disturbance->Subtype != AlarmStimulusType) Source = _NPC;
  });
  // If no participant qualifies as source, no alarm is sent and the alert goes on without it.
  if (!Source) return;
  auto* Alarm = ConstructObject<UGloamAIEventStimulus>(this);
  Alarm->InitEvent(Source, AlarmStimulusType, Source->Location, Source->Location, Source->GetCurrentRoomId());
  Alarm->mSeverity = AlarmSeverity;
  Alarm->mDisturbanceId = mDisturbanceId;
  Alarm->mInstigator = Source;
  Manager->AlertManager->Alert(AlarmSectorMode, Alarm, Source);
}

void UGloamAISTAGESituationAlert::SetPhase(BYTE _Phase) {
  // With a machine, the phase is handed to its context and the manager's phase is not written
  // here.
  if (mBarkContext) {
    mBarkContext->ResetBarkController(_Phase);
    return;
  }
  // Without a machine only the search starts over.
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  // _Phase is ignored on this path: phase 1, which Update sets when the search time runs out, goes
  // back to 0, and other phases stay.
  if (Manager && Manager->mAlertPhase == 1) Manager->mAlertPhase = 0;
}

void UGloamAISTAGESituationAlert::RestartAlert(BYTE _Phase, INT _DisturbanceId) {
  // Starts the search over without touching roles. Start and OnDisturbanceEvent pass phase 0 with
  // a disturbance, a chase passes phase 1 with -1.
  mDisturbanceId = _DisturbanceId;
  ComputeInvestigationTime();
  mEndOfAlertTimer = mEndOfAlertDuration;
  SetPhase(_Phase);
  // Clears an earlier Found, which would otherwise count as a result of the new search.
  EachLive(mParticipants, [&](AGloamPawn_NPC* _NPC) { _NPC->mAlertActivity = INVOLVEMENT_Recruited; });
}

void UGloamAISTAGESituationAlert::ComputeInvestigationTime() {
  const UGloamAIActivityRecognitionMap* Map = mStage ? mStage->mActivityMap : nullptr;
  const INT Kind = Map ? Map->mSearch.mActivity : 0;
  // Kinds count from 1 and the table from 0, so kind 1 reads entry 0 and kind NumActivityKinds the
  // last one used. Kind 0 or one past the range takes the default.
  mInvestigationTimer = Kind >= 1 && Kind <= NumActivityKinds ? mInvestigationTimes[Kind - 1] : DefaultInvestigationTime;
}

UBOOL UGloamAISTAGESituationAlert::Update(FLOAT _DeltaTime) {
  if (IsFinished()) return TRUE;
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  // Taken before this tick's dismissals, and it includes the dead who have not been sorted yet,
  // while bKindSix looks at the living.
  const INT Count = mParticipants.Num();
  UBOOL bKindSix = FALSE;
  EachLive(mParticipants, [&](AGloamPawn_NPC* _NPC) { bKindSix = bKindSix || _NPC->mNPCKind == ParticipantKindSix; });
  if (Manager) {
    DWORD& Flags = Manager->mAlertFlags;
    // Both flags are set or cleared anew each tick, so they follow participants who join or leave.
    Flags = Count > 1 ? Flags | UGloamAIManager::ALERTFLAG_SeveralParticipants : Flags & ~(DWORD)UGloamAIManager::ALERTFLAG_SeveralParticipants;
    Flags = bKindSix ? Flags | UGloamAIManager::ALERTFLAG_KindSixParticipant : Flags & ~(DWORD)UGloamAIManager::ALERTFLAG_KindSixParticipant;
  }
  // This is how the alert ends: OnEndOfAlert merely tells the NPCs to stop, and the alert finishes
  // once the last participant has left.
  if (Count == 0) {
    EndAlert();
    Finish();
    return TRUE;
  }

  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // The tracker is asked on each tick that gets here, not just when a search is running. TRUE
  // restarts the alert, which refills both timers.
  if (Game && Game->ChaseTracker.Update(_DeltaTime, bKindSix, Count >= 2)) {
    RestartAlert(1, -1);
  } else {
    // No restart this time: the machine is no longer held.
    if (mBarkContext) mBarkContext->mMode = 0;
    if (mInvestigationTimer > 0.f) {
      CheckInvestigatorsFound();
      mInvestigationTimer -= _DeltaTime;
      // Catches the tick on which the time runs out: 0.05 s left and a step of 0.1 s give -0.05,
      // so the end period starts now and the next tick takes the other branch.
      if (mInvestigationTimer <= 0.f) {
        mEndOfAlertTimer = mEndOfAlertDuration;
        if (Manager) Manager->mAlertPhase = 1;
      }
    } else {
      // The group has called the search off, or the end-of-alert period is over.
      const UBOOL bTimerRanOut = mEndOfAlertTimer > 0.f && (mEndOfAlertTimer -= _DeltaTime) <= 0.f;
      if ((mBarkContext && mBarkContext->mFinished) || bTimerRanOut) OnEndOfAlert();
    }
  }
  // Stepped after the timers, so the machine already works with the phase set in this tick.
  StepBarkMachine(_DeltaTime);

  // The order matters: freed passives join the queue, the queue is sorted, then calm civilians it
  // produced are dropped.
  RequeueFreePassives();
  ClassifyPendingNPCs();
  DropCalmedCivilians();
  return FALSE;
}

void UGloamAISTAGESituationAlert::OnEndOfAlert() {
  EachLive(mParticipants, [&](AGloamPawn_NPC* _NPC) {
    // Participants are told to stop but stay in the alert until they are dismissed, apart from
    // kind eight, who leaves below.
    _NPC->SetBoolKnowledge(FName(NAME_MustEndInvestigation), TRUE);
    if (IsCivilian(_NPC)) _NPC->SetBoolKnowledge(FName(NAME_AreaCleared), TRUE);
    if (_NPC->mNPCKind == ParticipantKindEight) DismissNPC(_NPC);
  });
}

void UGloamAISTAGESituationAlert::EndAlert() {
  // Must run before the dismissals, as it reads mParticipants. When Update calls EndAlert the list
  // is already empty, and both steps do nothing.
  StaggerStandDown();
  for (INT i = mParticipants.Num() - 1; i >= 0; --i) {
    // The index is checked again because a dismissal may shrink the list by more than the one NPC.
    if (i < mParticipants.Num()) DismissNPC(mParticipants(i));
  }
  if (mStage && mStage->mActivityMap) mStage->mActivityMap->ResetInvestigationWaypoints();
  FreeBarkMachine();
  // The level's switch to count every light volume lasts as long as the alert.
  if (mStage && mStage->mManager) mStage->mManager->mStateFlags &= ~UGloamAIManager::STATE_AllLightVolumes;
}

void UGloamAISTAGESituationAlert::StaggerStandDown() {
  TArray<AGloamPawn_NPC*> Staying;
  // Sets how long each NPC waits before standing down: the last in the list goes at once, the
  // others later the farther they are from him. The dead are kept here and count in J, but get no
  // delay.
  for (AGloamPawn_NPC* Pawn : mParticipants) {
    if (Pawn && !Pawn->IsPendingKillActor()) Staying.AddItem(Pawn);
  }
  const INT J = Staying.Num();
  if (J == 0) return;
  AGloamPawn_NPC* Anchor = Staying(J - 1);
  if (J == 1) {
    if (AGloamAIController* Controller = Cast<AGloamAIController>(Anchor->Controller)) Controller->mStandDownDelay = 0.f;
    return;
  }
  FLOAT MaxDistance = 0.f;
  EachLive(Staying, [&](AGloamPawn_NPC* _NPC) { MaxDistance = Max(MaxDistance, (_NPC->Location - Anchor->Location).Size()); });
  // For four NPCs, 2 s per NPC and a base of 3 s, Total is 3 * 2 + 3 = 9 s and Unit is 9 / 3 = 3
  // s.
  const FLOAT Total = (J - 1) * mStandDownTimePerNPC + mStandDownBaseTime;
  const FLOAT Unit = Total / (J - 1);
  EachLive(Staying, [&](AGloamPawn_NPC* _NPC) {
    AGloamAIController* Controller = Cast<AGloamAIController>(_NPC->Controller);
    if (!Controller) return;
    FLOAT Delay = 0.f;
    // If all stand on one spot MaxDistance is 0; the test avoids dividing by it and leaves their
    // delays at 0.
    if (_NPC != Anchor && MaxDistance > 0.f) {
      const FLOAT R = (FLOAT)appRand() / 32767.f;
      // Distance sets the delay and R shifts it by up to half a Unit either way. With Total 9 and
      // Unit 3, the farthest NPC waits 7.5 to 10.5 s and one half as far 3 to 6 s. Max keeps those
      // close by from getting a negative delay.
      Delay = Max(0.f, R * Unit - 0.5f * Unit + (_NPC->Location - Anchor->Location).Size() * Total / MaxDistance);
    }
    Controller->mStandDownDelay = Delay;
  });
}

void UGloamAISTAGESituationAlert::Reset() {
  mParticipants.Empty();
  mInvestigators.Empty();
  mPending.Empty();
  mPassive.Empty();
  FreeBarkMachine();
  UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  // CreateInstance resets the template as well, and that leaves the manager's flags alone.
  if (!IsTemplate() && Manager) {
    Manager->mAlertFlags &= ~(DWORD)(UGloamAIManager::ALERTFLAG_SeveralParticipants | UGloamAIManager::ALERTFLAG_KindSixParticipant);
  }
}

UBOOL UGloamAISTAGESituationAlert::OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE /*_EventKind*/, APawn* /*_Pawn*/,
                                                      UBOOL _bFlag) {
  // A severity 2 disturbance makes it the new subject and restarts both timers. The result is
  // FALSE whether or not it did.
  if (!IsTemplate() && !_bFlag && _Disturbance && _Disturbance->Severity == 2) RestartAlert(0, _Disturbance->Id);
  return FALSE;
}

// == Barks ============================================================================================

namespace {

// Override states in which an NPC has other things to do than to speak for the group.
UBOOL IsBusyOverrideState(BYTE _State) {
  switch (_State) {
    case 1: case 2: case 3: case 6: case 7: case 10: case 12: case 20: case 23: case 24: return TRUE;
    default: return FALSE;
  }
}

// ChooseSpeaker prefers a candidate whose behavior manager holds a behavior with this id.
constexpr BYTE SearchingBehaviorID = 16;

}  // namespace

AGloamPawn_NPC* UGloamAISTAGESituationAlert::NearestToDisturbance(const TArray<AGloamPawn_NPC*>& _Candidates) const {
  AGloamPawn_NPC* Nearest = nullptr;
  FLOAT NearestDistance = 0.f;
  for (AGloamPawn_NPC* Pawn : _Candidates) {
    AGloamPawn_NPC* NPC = AsLiveParticipant(Pawn);
    if (!NPC || IsBusyOverrideState(NPC->GetOverrideState())) continue;
    const UGloamAIDisturbance* Disturbance = NPC->GetDisturbanceObject();
    // An NPC is compared by his own disturbance object, so one who knows of another disturbance,
    // or none, is passed over.
    if (!Disturbance || Disturbance->Id != mDisturbanceId) continue;
    // Squared distances order the same way as real ones and spare the root.
    const FLOAT Distance = (NPC->Location - Disturbance->Location).SizeSquared();
    if (!Nearest || Distance < NearestDistance) {
      Nearest = NPC;
      NearestDistance = Distance;
    }
  }
  return Nearest;
}

// Tries in turn a kind six candidate, one with the searching behavior, the one nearest to the
// disturbance and a random one. Null means nobody speaks for now.
AGloamPawn_NPC* UGloamAISTAGESituationAlert::ChooseSpeaker(const FGloamBarkParams& _Params, const UGloamBarkVoice* _ExcludedVoice,
                                                           FLOAT _Elapsed) {
  const BYTE Type = _Params.FeedbackType;
  const BYTE Role = _Params.ExchangeRole;
  auto CanSpeak = [&](const AGloamPawn_NPC* _NPC) { return _NPC->CanBark(_Params.PriorityType); };
  TArray<AGloamPawn_NPC*> Candidates;
  auto Take = [&](const TArray<AGloamPawn_NPC*>& _List) {
    for (AGloamPawn_NPC* Pawn : _List) {
      AGloamPawn_NPC* NPC = AsLiveParticipant(Pawn);
      if (NPC && CanSpeak(NPC)) Candidates.AddItem(NPC);
    }
  };
  const UBOOL bExchangeType = Type == 3 || Type == 4 || Type == 8 || Type == 9 || Type == 10;
  // Role 1 may fall to any participant, other roles to investigators and civilians. A type not
  // covered here leaves the list empty, so the result is null.
  if ((bExchangeType || Type == 6) && Role == 1) {
    Take(mParticipants);
  } else if (bExchangeType || (Type == 6 && Role == 2)) {
    Take(mInvestigators);
    Take(mCivilians);
  }
  for (INT i = 0; i < Candidates.Num(); ++i) {
    if (_ExcludedVoice && Candidates(i)->mBarkVoice == _ExcludedVoice) {
      Candidates.Remove(i);
      // Stops after one removal, which also avoids walking on with an index that Remove has
      // shifted.
      break;
    }
  }

  for (AGloamPawn_NPC* NPC : Candidates) {
    if (NPC->mNPCKind == ParticipantKindSix && CanSpeak(NPC)) return NPC;
  }
  for (AGloamPawn_NPC* NPC : Candidates) {
    const AGloamAIPuppetController* Puppet = Cast<AGloamAIPuppetController>(NPC->Controller);
    if (!Puppet || !Puppet->mBehaviorManager) continue;
    if (Puppet->mBehaviorManager->FindBehaviorByID(SearchingBehaviorID) && CanSpeak(NPC)) return NPC;
  }
  // The first two preferences do not wait; the rest hold back until the delay has passed. With a
  // delay of 2 s, 1 s gives null, while 2 s or a negative value, which skips the wait, goes on.
  if (_Elapsed >= 0.f && _Elapsed < mSpeakerDelay) return nullptr;

  if (mDisturbanceId != -1 && (Type == 3 || Type == 4) && Role == 1) {
    // If no candidate is free and knows the disturbance, the choice falls through to the random
    // pick.
    if (AGloamPawn_NPC* Nearest = NearestToDisturbance(Candidates)) return CanSpeak(Nearest) ? Nearest : nullptr;
  }
  if (Candidates.Num() >= 3) UGloamAISTAGE::SortByDistanceToTarget(Candidates);
  while (Candidates.Num() > 0) {
    // Draws from the first three entries: with five candidates the index is 0 to 2, and the last
    // two get a chance only as earlier ones drop out.
    AGloamPawn_NPC* Pick = Candidates(appRand() % Min(3, Candidates.Num()));
    if (AsLiveParticipant(Pick) && CanSpeak(Pick)) return Pick;
    // A refused pick is removed, so the loop ends after at most one try per candidate.
    Candidates.RemoveItem(Pick);
  }
  return nullptr;
}

// == Bark machine ======================================================================================

void UGloamAISTAGESituationAlert::CreateBarkMachine() {
  // A machine already running is kept, so a repeated call leaks nothing.
  if (mBarkMachine) return;
  mBarkContext = new FGloamAlertBarkContext();
  mBarkContext->mSituation = this;
  mBarkMachine = new FGameStateMachine();
  // The machine receives the context as a raw address, so the context is built first and must
  // outlive it.
  mBarkMachine->Start(FGameStateMachineDesc{GetAlertBarkRootStateFactory(), (QWORD)(UPTRINT)mBarkContext,
                                            (DWORD)GetAlertBarkStateTypeId(ALERTBARK_Root)},
                      this, 1024);
  RegisterGameStateMachine(GLOAM_AlertBarkMachineName, mBarkMachine, GLOAM_AlertBarkMachineCategory);
  // One event of each kind is made here and reused for later queries and notices.
  mBarkQueryEvent = new FGloamAlertBarkQueryEvent();
  mBarkNotifyEvent = new FGloamAlertBarkNotifyEvent();
}

void UGloamAISTAGESituationAlert::FreeBarkMachine() {
  // Called from EndAlert, Reset and BeginDestroy; whichever comes after the first finds no machine
  // and does nothing.
  if (!mBarkMachine) return;
  // Unregistered first, so the registry is not left with a pointer to a deleted machine. The
  // machine is then stopped and deleted before the context it points to.
  UnregisterGameStateMachine(mBarkMachine);
  mBarkMachine->Stop(TRUE);
  delete mBarkMachine;
  delete mBarkContext;
  delete mBarkQueryEvent;
  delete mBarkNotifyEvent;
  mBarkMachine = nullptr;
  mBarkContext = nullptr;
  mBarkQueryEvent = nullptr;
  mBarkNotifyEvent = nullptr;
}

void UGloamAISTAGESituationAlert::StepBarkMachine(FLOAT _DeltaTime) {
  if (mBarkMachine) mBarkMachine->Tick(_DeltaTime);
}

INT UGloamAISTAGESituationAlert::CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) {
  // 3 is the answer without a machine and also the preset verdict below, so it stands when no
  // state handles the query.
  if (!mBarkMachine || !mBarkQueryEvent) return 3;
  mBarkQueryEvent->mParams = &_Params;
  mBarkQueryEvent->mSpeaker = _Pawn;
  mBarkQueryEvent->mVerdict = 3;
  // The verdict is read right after this call, so a state has to write it while handling the
  // event.
  mBarkMachine->DispatchEvent(*mBarkQueryEvent);
  // The event keeps nothing of the caller's past the vote.
  mBarkQueryEvent->mParams = nullptr;
  mBarkQueryEvent->mSpeaker = nullptr;
  return mBarkQueryEvent->mVerdict;
}

void UGloamAISTAGESituationAlert::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  if (!mBarkMachine || !mBarkNotifyEvent) return;
  mBarkNotifyEvent->mRequest = _Request;
  mBarkMachine->DispatchEvent(*mBarkNotifyEvent);
  mBarkNotifyEvent->mRequest = nullptr;
}

// The machine gets the same event for a cancelled request as for a completed one, so a cancelled
// line is also reported as over.
void UGloamAISTAGESituationAlert::OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) { OnBarkRequestCompleted(_Request); }

AGloamPawn_NPC* UGloamAISTAGESituationAlert::StartBarkLine(const FGloamBarkParams& _Params, const UGloamBarkVoice* _ExcludedVoice,
                                                           FLOAT _Elapsed) {
  AGloamPawn_NPC* Speaker = ChooseSpeaker(_Params, _ExcludedVoice, _Elapsed);
  // If the chosen NPC refuses the line, null is returned and no one else is tried in this call.
  return Speaker && Speaker->TryBark(_Params) ? Speaker : nullptr;
}

void UGloamAISTAGESituationAlert::BeginDestroy() {
  // The machine, context and events come from plain new, so garbage collection would not free them
  // if the object goes before its alert has ended.
  FreeBarkMachine();
  Super::BeginDestroy();
}

// == Debug ===========================================================================================

void UGloamAISTAGESituationAlert::DisplayDebug(UCanvas* _Canvas, FLOAT& _Position, FLOAT _LineSize) {
  if (!_Canvas) return;
  const UGloamAIManager* Manager = mStage ? mStage->mManager : nullptr;
  auto Line = [&](const FString& _Text) {
    _Canvas->SetPos(_Canvas->CurX, _Position);
    _Canvas->DrawText(_Text, FALSE);
    // _Position is the caller's variable, so it ends up below the last line drawn and further
    // output can follow there.
    _Position += 1.5f * _LineSize;
  };
  // Without a manager, value 0 is shown by name, which looks the same as a real 0.
  Line(FString::Printf(TEXT("   ThreatInfoLevel: %s"), *EnumValueName(TEXT("EThreatInfoLevel"), Manager ? Manager->mThreatInfoLevel : 0)));
  Line(FString::Printf(TEXT("   Alert Phase: %s"), *EnumValueName(TEXT("EAlertPhase"), Manager ? Manager->mAlertPhase : 0)));
  Line(FString::Printf(TEXT("   Disturbance ID: %i"), mDisturbanceId));
  Line(FString::Printf(TEXT("   Investigation Timer: %.2f"), (double)mInvestigationTimer));
  Line(FString::Printf(TEXT("   EndOfAlert Dressing Watchog Timer: %.2f"), (double)mEndOfAlertTimer));
  // A participant can appear twice, under Recruited and under his role; one listed only under
  // Recruited has not been sorted yet.
  const struct {
    const TArray<AGloamPawn_NPC*>* List;
    const TCHAR* Heading;
  } Lists[] = {{&mParticipants, TEXT("   -- Recruited --")},
               {&mPassive, TEXT("   -- Passive --")},
               {&mCivilians, TEXT("   -- Civilians --")},
               {&mInvestigators, TEXT("   -- Investigators --")}};
  for (const auto& Entry : Lists) {
    if (Entry.List->Num() == 0) continue;
    Line(Entry.Heading);
    for (AGloamPawn_NPC* Pawn : *Entry.List) {
      if (Pawn) Line(FString::Printf(TEXT("      %s"), *Pawn->GetName()));
    }
  }
}
