/*
 * Runs the AI of one NPC and turns game notifications into new plans, stimuli and flag changes.
 * UpdateAI refreshes knowledge, duty, reactions and mindset, then asks for a plan when the action
 * selector is idle, no container change is waiting and the rooms are ready. CreateInstances makes
 * listener objects whose delegates lead back here; BindListeners and SetupNPC register them, and
 * UnbindListeners takes them off the pawn and its managers. Most handlers make no plan themselves:
 * they interrupt the selector and leave the next plan to UpdateAI.
 */
#include "GloamAIPuppetController.h"

#include "Behaviors/GloamAIBehaviorGoto.h"
#include "GloamAIActionSelector.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIAlarmGauge.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAIReactionManager.h"
#include "GloamAIReactionRuleSet.h"
#include "GloamAITypedKnowledge.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamNPCDefinition.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamSeqEvt_ContainerChanged.h"
#include "GloamSmartObjectInterface.h"
#include "GSOPointLightSource.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPState.h"
#include "UnClassBuilder.h"
#include "Waypoint.h"

#include <utility>

IMPLEMENT_CLASS(AGloamAIPuppetController) {
  CONFIG(AI);
  PROPERTY(mCloseDisturbanceThreshold, CPF_Config);
  PROPERTY(mFarDisturbanceThreshold, CPF_Config);
  PROPERTY_INT(mPuppetFlags);
  PROPERTY(mKnowledgeHolderListener, CPF_Transient);
  PROPERTY_FORWARD(mNPCStateListener, UGloamPawn_NPCStateChangedListener, CPF_Transient);
  PROPERTY(mActionSelectorListener, CPF_Transient);
  PROPERTY(mTransitionKnowledgeListener, CPF_Transient);
  PROPERTY(mActorKnowledgeListener, CPF_Transient);
  PROPERTY(mDisturbanceListener, CPF_Transient);
  PROPERTY(mEventManagerListener, CPF_Transient);
  PROPERTY(mAlarmGauge, CPF_Transient);
  NATIVE(OnPlanEnded);
  NATIVE(OnPlanStarted);
  NATIVE(OnNPCGroupRoleChanged);
  NATIVE(OnKnowledgeRemoved);
  NATIVE(OnContainerTransitionKnowledgeChanged);
  NATIVE(OnNPCStateChanged);
}

namespace {

FName KnowledgeName(const TCHAR* _Name) { return FName(_Name); }

const TCHAR* const GWatchedDisturbances[] = {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"),
                                             TEXT("ChaseDisturbance")};
// The watched keys plus ReactionDisturbance, which Reboot releases with the others although its
// location changes are not listened to.
const TCHAR* const GDisturbanceKeys[] = {TEXT("SuspiciousDisturbance"), TEXT("AlertDisturbance"), TEXT("ChaseDisturbance"),
                                         TEXT("ReactionDisturbance")};

struct FBoolKnowledge {
  const TCHAR* Key;
  UBOOL bValue;
};
// Start values of the boolean entries. InitKnowledges creates them from this table and Reboot
// releases them by it, so an entry added here takes part in both.
const FBoolKnowledge GBoolKnowledges[] = {{TEXT("AreaSecured"), TRUE},
                                          {TEXT("AreaCleared"), TRUE},
                                          {TEXT("MustEndDisturbanceInvestigation"), FALSE},
                                          {TEXT("MustEndInvestigation"), FALSE}};

// The search radius of the investigation waypoint kept on the pawn.
constexpr FLOAT GInvestigationWaypointRadius = 1500.f;
constexpr INT GPlanningMaxLength = 8;

// Missing, being destroyed or being collected.
UBOOL IsGone(const AActor* _Actor) { return !_Actor || _Actor->IsPendingKillActor() || _Actor->HasAnyFlags(RF_Unreachable); }

// Creates the listener only while the member is null, so a later call hands back the same object.
template <class T> T* MakeListener(T*& _Member, UObject* _Outer) {
  if (!_Member) _Member = ConstructObject<T>(_Outer);
  return _Member;
}

// The waypoint a duty belongs to: the actor that holds it.
AActor* WaypointOfDuty(UObject* _Duty) { return _Duty ? Cast<AActor>(_Duty->GetOuter()) : nullptr; }

// The pawn has a current waypoint and its first flag is clear.
UBOOL HasUnflaggedWaypoint(const AGloamPawn_NPC* _NPC) {
  const AWaypoint* Waypoint = Cast<AWaypoint>(_NPC->mCurrentDutyAnchor);
  return Waypoint && (Waypoint->mFlags & 0x1) == 0;
}

const FGloamAIStance GStanceDefault{1, 0, 0};
const FGloamAIStance GStanceCalmArmed{1, 1, 0};
const FGloamAIStance GStanceSuspicious{2, 0, 0};
const FGloamAIStance GStanceSuspiciousArmed{2, 1, 0};
const FGloamAIStance GStanceAlertArmed{3, 1, 0};
const FGloamAIStance GStanceChaseArmed{5, 1, 0};
const FGloamAIStance GStanceAlert{3, 0, 0};
const FGloamAIStance GStanceAlertBoth{3, 1, 1};

// Lets OnContainerChanged keep the running plan when the wanted stance is the one the pawn already
// has.
UBOOL SameStance(const FGloamAIStance& _A, const FGloamAIStance& _B) {
  return _A.mStance == _B.mStance && _A.mFirstHandOut == _B.mFirstHandOut && _A.mSecondHandOut == _B.mSecondHandOut;
}

// A stimulus for the pawn, built from another actor's place.
UGloamAIEventStimulus* MakeStimulus(UObject* _Outer, AGloamPawn_NPC* _Receiver, BYTE _Type, const FVector& _Location,
                                    const FVector& _SecondLocation, INT _RoomID, BYTE _Severity, AActor* _Instigator) {
  auto* Stimulus = ConstructObject<UGloamAIEventStimulus>(_Outer);
  Stimulus->InitEvent(_Receiver, _Type, _Location, _SecondLocation, _RoomID);
  // Set after InitEvent, so nothing it writes can replace them. The stimulus is only built here;
  // the caller has to send it.
  Stimulus->mSeverity = _Severity;
  Stimulus->mInstigator = _Instigator;
  return Stimulus;
}

}  // namespace

// -- Build and set-up --------------------------------------------------------------------------

void AGloamAIPuppetController::CreateInstances() {
  Super::CreateInstances();
  // The null checks keep a second call from replacing a listener that is already registered
  // somewhere. Handlers are bound by name, so renaming one means changing its text here as well.
  if (!mKnowledgeHolderListener) {
    MakeListener(mKnowledgeHolderListener, this);
    mKnowledgeHolderListener->__OnKnowledgeAdded__Delegate.Bind(this, FName(TEXT("OnKnowledgeAdded")));
    mKnowledgeHolderListener->__OnKnowledgeRemoved__Delegate.Bind(this, FName(TEXT("OnKnowledgeRemoved")));
  }
  if (!mNPCStateListener) {
    MakeListener(mNPCStateListener, this);
    mNPCStateListener->__OnOverrideStateChanged__Delegate.Bind(this, FName(TEXT("OnNPCStateChanged")));
    mNPCStateListener->__OnGroupRoleChanged__Delegate.Bind(this, FName(TEXT("OnNPCGroupRoleChanged")));
    mNPCStateListener->__OnGoalChanged__Delegate.Bind(this, FName(TEXT("OnGoalChanged")));
  }
  if (!mActionSelectorListener) {
    MakeListener(mActionSelectorListener, this);
    mActionSelectorListener->__OnPlanEnded__Delegate.Bind(this, FName(TEXT("OnPlanEnded")));
    mActionSelectorListener->__OnPlanStarted__Delegate.Bind(this, FName(TEXT("OnPlanStarted")));
  }
  if (!mTransitionKnowledgeListener) {
    MakeListener(mTransitionKnowledgeListener, this);
    mTransitionKnowledgeListener->__OnKnowledgeChanged__Delegate.Bind(this, FName(TEXT("OnContainerTransitionKnowledgeChanged")));
  }
  if (!mActorKnowledgeListener) {
    MakeListener(mActorKnowledgeListener, this);
    mActorKnowledgeListener->__OnLocationChanged__Delegate.Bind(this, FName(TEXT("OnLTPLocationChanged")));
  }
  if (!mDisturbanceListener) {
    MakeListener(mDisturbanceListener, this);
    mDisturbanceListener->__OnDisturbanceLocationChanged__Delegate.Bind(this, FName(TEXT("OnDisturbanceLocationChanged")));
  }
  if (!mEventManagerListener) {
    MakeListener(mEventManagerListener, this);
    mEventManagerListener->__OnNewStimulus__Delegate.Bind(this, FName(TEXT("OnNewStimulus")));
  }
}

// Hooks only the knowledge holder, the selector and the event manager. Listeners on the pawn's
// state and on single knowledge entries are added in SetupNPC, which has to find those entries by
// key.
void AGloamAIPuppetController::BindListeners() {
  Super::BindListeners();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->mKnowledgeHolder) NPC->mKnowledgeHolder->AddListener(mKnowledgeHolderListener);
  if (mActionSelector && mActionSelectorListener) mActionSelector->mListeners.AddItem(mActionSelectorListener);
  if (UGloamAIEventManager* Events = GetAIEventManager()) Events->AddListener(mEventManagerListener);
}

// Reaches the holder, the selector and the event manager only while the pawn can still be found;
// without a pawn just the base's part runs.
void AGloamAIPuppetController::UnbindListeners() {
  if (AGloamPawn_NPC* NPC = GetGloamPawn_NPC()) {
    if (mActionSelector) mActionSelector->mListeners.RemoveItem(mActionSelectorListener);
    if (UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder) {
      Holder->RemoveListener(mKnowledgeHolderListener);
      for (const TCHAR* Key : GWatchedDisturbances) {
        if (auto* Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(KnowledgeName(Key))) {
          Knowledge->RemoveDisturbanceListener(mDisturbanceListener);
        }
      }
    }
    if (UGloamAIEventManager* Events = GetAIEventManager()) Events->RemoveListener(mEventManagerListener);
    // What SetupNPC registered on the pawn goes with the rest.
    if (mNPCStateListener) NPC->RemoveStateChangedListener(mNPCStateListener);
  }
  Super::UnbindListeners();
}

void AGloamAIPuppetController::Configure() {
  Super::Configure();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamAIEventManager* Events = GetAIEventManager();
  if (!NPC || !NPC->mNPCDefinition || !Events) return;
  // The definition's two sense bits land crossed on the event manager's switches.
  const DWORD Flags = NPC->mNPCDefinition->mFlags;
  // Flags of 0x1 accept stimuli but no overrides, and 0x2 does the reverse.
  Events->mAcceptOverrides = (Flags & 0x2) ? 1 : 0;
  Events->mAcceptStimuli = (Flags & 0x1) ? 1 : 0;
}

void AGloamAIPuppetController::InitKnowledges() {
  Super::InitKnowledges();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || !NPC->mKnowledgeHolder) return;
  for (const FBoolKnowledge& Entry : GBoolKnowledges) {
    // Makes new objects without looking for old ones under the same keys, which is why Reboot
    // releases those first.
    UGAIK_Bool* Knowledge = ConstructObject<UGAIK_Bool>(this);
    Knowledge->mKey = KnowledgeName(Entry.Key);
    Knowledge->mValue = Entry.bValue ? 1 : 0;
    NPC->mKnowledgeHolder->AddKnowledge(Knowledge->mKey, Knowledge);
  }
}

// Fails only when the base does. A missing pawn or knowledge holder still counts as success, with
// the listeners that need it left out.
UBOOL AGloamAIPuppetController::SetupNPC() {
  if (!Super::SetupNPC()) return FALSE;
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return TRUE;
  NPC->AddStateChangedListener(mNPCStateListener);
  UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder;
  if (!Holder) return TRUE;
  for (const TCHAR* Key : GWatchedDisturbances) {
    if (auto* Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(KnowledgeName(Key))) {
      Knowledge->AddDisturbanceListener(mDisturbanceListener);
    }
  }
  // CreateInstances normally made this one; the same creation and binding is repeated in case it
  // is still null.
  if (!mTransitionKnowledgeListener) {
    MakeListener(mTransitionKnowledgeListener, this);
    mTransitionKnowledgeListener->__OnKnowledgeChanged__Delegate.Bind(this, FName(TEXT("OnContainerTransitionKnowledgeChanged")));
  }
  // Only these two boolean entries are listened to; the two MustEnd entries change without a
  // notice here.
  for (const TCHAR* Key : {TEXT("AreaSecured"), TEXT("AreaCleared")}) {
    if (auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(KnowledgeName(Key))) Knowledge->AddListener(mTransitionKnowledgeListener);
  }
  return TRUE;
}

// Takes one entry out of the holder together with what it owns outside it, the disturbance
// registration and the marker actor. A key with no entry is passed over.
void AGloamAIPuppetController::ReleaseKnowledge(FName _Key) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamAIKnowledgeHolder* Holder = NPC ? NPC->mKnowledgeHolder : nullptr;
  UGloamAITypedKnowledge* Old = Holder ? Holder->FindKnowledge(_Key) : nullptr;
  if (!Old) return;
  if (auto* Disturbance = Cast<UGAIK_Disturbance>(Old)) {
    // Off the disturbance's books while the entry still knows its owner.
    Disturbance->SetDisturbance(nullptr);
    // The marker is unlinked before it is destroyed, so the entry never points at a destroyed
    // actor. One that is already going away is only unlinked.
    if (AActor* Marker = Disturbance->GetMarker()) {
      Disturbance->SetMarker(nullptr);
      if (!IsGone(Marker)) Marker->Destroy();
    }
  }
  Old->Clear();
  Holder->RemoveKnowledge(Old);
}

void AGloamAIPuppetController::Reboot() {
  Super::Reboot();
  // The entries InitKnowledges makes anew would be filed over the old ones, whose markers and
  // disturbance registrations would then be left behind.
  if (GetGloamPawn_NPC()) {
    for (const TCHAR* Key : GDisturbanceKeys) ReleaseKnowledge(KnowledgeName(Key));
    for (const FBoolKnowledge& Entry : GBoolKnowledges) ReleaseKnowledge(KnowledgeName(Entry.Key));
  }
  InitKnowledges();
  // The new entries are heard as the old ones were.
  if (AGloamPawn_NPC* NPC = GetGloamPawn_NPC()) {
    // Before set-up has run nothing is hooked here, as SetupNPC will do it; hooking in both places
    // would register the listener twice.
    if (UGloamAIKnowledgeHolder* Holder = mIsSetUp ? NPC->mKnowledgeHolder : nullptr) {
      for (const TCHAR* Key : GWatchedDisturbances) {
        if (auto* Knowledge = Holder->FindKnowledge<UGAIK_Disturbance>(KnowledgeName(Key))) {
          Knowledge->AddDisturbanceListener(mDisturbanceListener);
        }
      }
      for (const TCHAR* Key : {TEXT("AreaSecured"), TEXT("AreaCleared")}) {
        if (auto* Knowledge = Holder->FindKnowledge<UGAIK_Bool>(KnowledgeName(Key))) Knowledge->AddListener(mTransitionKnowledgeListener);
      }
    }
  }
  // Comes last, so the plan that follows is made with the new entries in place. Unlike the
  // notification handlers, this does not spare a running reaction plan.
  if (mActionSelector) mActionSelector->Interrupt(0);
}

void AGloamAIPuppetController::BeginDestroy() {
  // The base's clears the behaviour manager, the selector and the reaction manager.
  Super::BeginDestroy();
  mKnowledgeHolderListener = nullptr;
  mNPCStateListener = nullptr;
  mActionSelectorListener = nullptr;
  mActorKnowledgeListener = nullptr;
  mDisturbanceListener = nullptr;
  mEventManagerListener = nullptr;
}

// -- Planning ----------------------------------------------------------------------------------

UGloamAIPlan* AGloamAIPuppetController::PlanForCurrentContainer() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  UGloamAIPlanner* Planner = NPC && NPC->mContainerManager ? NPC->mContainerManager->GetPlanner() : nullptr;
  // Without a planner the result is null, and UpdateAI then submits nothing.
  if (!Planner) return nullptr;
  FGloamPlanningBlackboard Blackboard(NPC);
  // The symbol table's memory comes from the last run's (guards plan again and again); a run
  // nested in this one starts with an empty table of its own.
  static thread_local TMap<BYTE, BYTE> KeptSymbolValues;
  Blackboard.mSymbolValues = std::move(KeptSymbolValues);
  Blackboard.mSymbolValues.Reset();
  Blackboard.mMaxPlanLength = GPlanningMaxLength;
  // Set or cleared explicitly, so the blackboard follows the controller whatever flags it starts
  // with.
  if (mPuppetFlags & PUPPET_BlackboardFlag) Blackboard.mFlags |= FGloamPlanningBlackboard::PBF_ControllerFlag;
  else Blackboard.mFlags &= ~FGloamPlanningBlackboard::PBF_ControllerFlag;
  UGloamAIPlan* Plan = Planner->Plan(this, Blackboard);
  // Handed back once planning is over, so the next run can reuse the memory. When runs are nested
  // the outer one ends last, and its table replaces the inner one's.
  KeptSymbolValues = std::move(Blackboard.mSymbolValues);
  return Plan;
}

// Stricter than GetGloamPawn_NPC: a pawn that is not yet initialized, or is being destroyed or
// collected, gives null as well.
AGloamPawn_NPC* AGloamAIPuppetController::GetLivePawn() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return !IsGone(NPC) && NPC->bInitialized ? NPC : nullptr;
}

// A reaction plan must run to its end, so the notification handlers ask this before they
// interrupt. Without a selector the answer is FALSE, which lets them use it as their null check
// too.
UBOOL AGloamAIPuppetController::CanInterruptSelector() const { return mActionSelector && !mActionSelector->mIsRunningReactionPlan; }

// Picks the duty target for a container, whose ID serves as the level. Container 3 starts at slot
// 1 and falls back to slot 0. With the alert flag set, slot 2 is tried first; that makes a
// difference only for containers that would start lower, since 4 and 5 start there anyway.
UObject* AGloamAIPuppetController::GetFollowUpDuty(BYTE _ContainerID) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  const UGloamAIDutyContainer* Duties = NPC ? NPC->mDutyContainer : nullptr;
  if (!Duties) return nullptr;
  UObject* Duty = (NPC->mNPCFlags2 & AGloamPawn_NPC::NPCFLAGS2_AlertDutyFirst) ? Duties->GetDutyTarget(2) : nullptr;
  if (!Duty) Duty = Duties->FindDutyTargetFrom(UGloamAIDutyContainer::TargetSlotOfLevel(_ContainerID));
  return Duty;
}

void AGloamAIPuppetController::FollowDutyContainer() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (!NPC->mDutyContainer) {
    NPC->SetCurrentDuty(nullptr, nullptr);
    return;
  }
  UObject* Duty = GetFollowUpDuty(GetCurrentContainerID());
  // This runs on every update, so only a real change is passed on to the pawn. The actor that
  // holds the duty goes along as its anchor.
  if (Duty != NPC->GetCurrentDuty()) NPC->SetCurrentDuty(Duty, WaypointOfDuty(Duty));
}

// The order matters: knowledge and duty are refreshed before planning so that a plan rests on this
// update's state, and the selector is updated after it may have been given a new plan.
void AGloamAIPuppetController::UpdateAI(FLOAT _DeltaTime) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->mKnowledgeHolder) NPC->mKnowledgeHolder->Update(_DeltaTime);
  FollowDutyContainer();
  if (mReactionManager) mReactionManager->Update(_DeltaTime);
  if (mLocalDisturbanceManager) mLocalDisturbanceManager->Tick(_DeltaTime);
  if (mAwarenessMindsetManager) mAwarenessMindsetManager->Update(_DeltaTime);
  if (mActionSelector) {
    // Checked again on each update until every room is ready; after a complete check it is not
    // repeated here.
    if (!mRoomsChecked || mRoomsIncomplete) UpdateRoomState();
    // Planning waits for every room of the group: an incomplete check plans nothing either.
    const UBOOL bRoomsReady = mRoomsChecked && !mRoomsIncomplete;
    if (bRoomsReady) {
      // Refreshed on each update with ready rooms, before planning, even when no plan is asked
      // for.
      NPC->mNearbyInvestigationWaypoint = FindInvestigationWaypointNear(GetRoomSystemFromPawn(NPC), NPC->Location,
                                                                        NPC->GetCurrentRoomId(), GInvestigationWaypointRadius);
    }
    const UGloamAIContainerManager* Containers = NPC->mContainerManager;
    const UBOOL bContainerPending = Containers && const_cast<UGloamAIContainerManager*>(Containers)->HaveContainerChangeRequest();
    // While a container change is waiting no plan is made, since it would be made for the
    // container about to be left.
    if (!mActionSelector->IsBusy() && !bContainerPending && bRoomsReady) {
      if (UGloamAIPlan* Plan = PlanForCurrentContainer()) mActionSelector->SubmitPlan(Plan);
    }
    mActionSelector->Update(_DeltaTime);
  }
  if (mBehaviorManager) mBehaviorManager->Update(_DeltaTime);
  PostUpdateAI();
}

// Leaves one of three results in two flags: unchecked without a live pawn, incomplete when the
// group has no rooms or one of them is gone or has not begun play, and complete otherwise.
// UpdateAI plans only on the last.
void AGloamAIPuppetController::UpdateRoomState() {
  mRoomsChecked = 1;
  mRoomsIncomplete = 0;
  AGloamPawn_NPC* NPC = GetLivePawn();
  if (!NPC) {
    mRoomsChecked = 0;
    return;
  }
  TArray<FGloamRoomEntry> Rooms;
  const INT RoomID = NPC->GetCurrentRoomId();
  // Without a current room the list stays empty, which the next test reports as incomplete, not as
  // ready.
  if (RoomID != GLOAMROOM_None) GetRoomsOfGroup(GetRoomSystemFromPawn(NPC), SplitRoomID(RoomID).GetGroup(), Rooms);
  if (Rooms.Num() == 0) {
    mRoomsIncomplete = 1;
    return;
  }
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (IsGone(Entry.Room) || !Entry.Room->bHasBegunPlay) {
      mRoomsIncomplete = 1;
      return;
    }
  }
}

// Chooses the stance for a container and both stores and returns it. The tests run from special to
// general: no live pawn, then the variant and kind check, then kind 8, and only then the
// container. Container 3 has no case of its own and gets the default.
FGloamAIStance AGloamAIPuppetController::GetDesiredStance(FGloamAIStance& _OutStance, BYTE _ContainerID) {
  const AGloamPawn_NPC* NPC = GetLivePawn();
  const FGloamAIStance* Choice = &GStanceDefault;
  if (!NPC) {
    Choice = &GStanceDefault;
  } else if (NPC->CheckNPCVariantAndKind(TRUE)) {
    Choice = _ContainerID == 4 ? &GStanceAlert : &GStanceDefault;
  } else if (NPC->mNPCKind == 8) {
    Choice = &GStanceAlertBoth;
  } else {
    const BYTE Variant = NPC->mNPCVariant;
    const BYTE Kind = NPC->mNPCKind;
    switch (_ContainerID) {
      case 1: Choice = (Variant == 3 || Kind == 7) ? &GStanceCalmArmed : &GStanceDefault; break;
      case 2:
        // Variant is tested before kind, so a pawn with variant 3 and kind 7 follows the waypoint
        // rule and never gets GStanceSuspiciousArmed here.
        if (Variant == 3) Choice = HasUnflaggedWaypoint(NPC) ? &GStanceAlertArmed : &GStanceCalmArmed;
        else if (Kind == 7) Choice = &GStanceSuspiciousArmed;
        else Choice = HasUnflaggedWaypoint(NPC) ? &GStanceAlertArmed : &GStanceSuspicious;
        break;
      case 4: {
        const UGloamAIManager* Manager = GetRunningAIManager();
        // The chase stance needs both variant 2 and the manager's follow-up mark; without a
        // manager it is the armed alert.
        Choice = (Variant == 2 && Manager && Manager->mbFollowUp) ? &GStanceChaseArmed : &GStanceAlertArmed;
        break;
      }
      case 5: Choice = &GStanceAlertArmed; break;
      default: Choice = &GStanceDefault; break;
    }
  }
  _OutStance = *Choice;
  return _OutStance;
}

// -- Disturbances ------------------------------------------------------------------------------

void AGloamAIPuppetController::HandleDisturbance(BYTE _ContainerID, FGloamAIDisturbanceData* _Disturbance) {
  if (!_Disturbance) return;
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  const BYTE Kind = _Disturbance->mKind;
  // This kind is settled here without the rule sets, and so also works without a pawn.
  if (Kind == 38) {
    UBOOL bSuspicious = FALSE;
    if (_Disturbance->mSubKind != 2) {
      // A value equal to the threshold is still suspicious: with a threshold of 10, a value of 10
      // gives severity 2 and 11 gives severity 3. Sub-kind 2 skips the test and always gets
      // severity 3.
      const FLOAT Threshold = _Disturbance->mSubKind == 0 ? mCloseDisturbanceThreshold : mFarDisturbanceThreshold;
      bSuspicious = Threshold >= _Disturbance->mValue;
    }
    if (bSuspicious) {
      // Only the milder outcome changes the kind; the other one stays 38.
      _Disturbance->mKind = 30;
      _Disturbance->mSeverity = 2;
      _Disturbance->mReaction[0] = 1;
      _Disturbance->mReaction[1] = 0;
    } else {
      _Disturbance->mSeverity = 3;
      _Disturbance->mReaction[0] = 4;
      _Disturbance->mReaction[1] = 1;
    }
    return;
  }
  if (!NPC) return;
  UGloamAIReactionRuleSet* Rules = NPC->mContainerManager ? NPC->mContainerManager->GetReactionRules() : nullptr;
  // The container's rules come first, but only for a kind they handle; otherwise the definition's
  // rules take over. With neither, the disturbance is left as it came.
  if (!Rules || !Rules->HandlesKind(Kind)) Rules = NPC->mNPCDefinition ? NPC->mNPCDefinition->mReactionRules : nullptr;
  if (Rules) Rules->EvaluateDisturbance(*_Disturbance, _ContainerID, NPC);
}

// -- Notifications -----------------------------------------------------------------------------

void AGloamAIPuppetController::OnContainerChanged(BYTE _PreviousContainer, BYTE _NewContainer, APawn* _Pawn) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || _Pawn != NPC) return;
  // Going down a container does not break off an interaction: from 4 to 2 an interacting pawn
  // carries on, while from 2 to 4 the checks below decide. An override state or a running reaction
  // plan also holds the interrupt back.
  if (NPC->GetOverrideState() == 0 && (_NewContainer >= _PreviousContainer || !NPC->IsInteracting()) && CanInterruptSelector()) {
    FGloamAIStance Desired;
    GetDesiredStance(Desired, _NewContainer);
    FGloamAIStance Current;
    NPC->GetStanceDescriptor(Current);
    // The running plan is dropped only if the new container asks for another duty or another
    // stance; otherwise it still fits.
    if (GetFollowUpDuty(_NewContainer) != NPC->GetCurrentDuty() || !SameStance(Desired, Current)) {
      mActionSelector->Interrupt(0);
    }
  }
  if (mLocalDisturbanceManager) {
    const UGloamAIContainerManager* Containers = NPC->mContainerManager;
    // Passed on at each container change, whether or not the plan was interrupted. Without a
    // container manager the values are no config, factor 1 and bias -0.1.
    mLocalDisturbanceManager->SetContainerValues(Containers ? Containers->GetDisturbanceConfig() : nullptr,
                                                 Containers ? Containers->GetDisturbanceFactor() : 1.f,
                                                 Containers ? Containers->GetDisturbanceBias() : -0.1f);
  }
  UpdateReadyFlag();
  NotifyContainerChanged(NPC, _NewContainer);
}

void AGloamAIPuppetController::OnAmbientLightChanged(AGloamKynapseRoom* _Room, AActor* _LightSource, AActor* _Instigator,
                                                     FLOAT _NewLevel, FLOAT _OldLevel) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  auto* Light = Cast<AGSOPointLightSource>(_LightSource);
  if (!NPC || !(NPC->mNPCFlags3 & AGloamPawn_NPC::NPCFLAGS3_ReactsToLights) || IsGone(_Room) || !Light) return;
  // What an NPC or the light itself switched is no news.
  if (Cast<AGloamPawn_NPC>(_Instigator) || _Instigator == _LightSource) return;
  INT RoomID = Light->mRoomId;
  // A light with no stored room has its room looked up from its location.
  if (RoomID == -1) {
    UBOOL bFound = FALSE;
    FVector At;
    RoomID = GetRoomIDAtLocation(Light->Location, bFound, At);
  }
  // A level that rose or stayed the same gives type 22, a drop gives 23: from 0.2 to 0.8 is 22,
  // and back again is 23.
  UGloamAIEventStimulus* Stimulus =
      MakeStimulus(this, NPC, _NewLevel >= _OldLevel ? 22 : 23, Light->Location, Light->Location, RoomID, 1, Light);
  if (const UGloamAIManager* Manager = GetRunningAIManager()) Stimulus->mIndex = Manager->mUniqueIDCounter;
  NPC->SendStimulusEvent(Stimulus);
}

void AGloamAIPuppetController::OnRoomEntered(APawn* _Pawn, INT /*_PreviousRoomID*/, INT _RoomID) {
  AGloamPawn_NPC* NPC = GetLivePawn();
  if (!NPC || _Pawn != NPC) return;
  UpdateReadyFlag();
  NPC->mCachedRoomID = _RoomID;
}

// A new duty breaks the plan off only while AreaCleared holds TRUE; a missing entry counts as not
// cleared.
void AGloamAIPuppetController::OnOccupationChanged(APawn* /*_Pawn*/, UObject* /*_NewDuty*/, UObject* /*_OldDuty*/) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || !CanInterruptSelector() || NPC->GetOverrideState() != 0 || !NPC->mKnowledgeHolder) return;
  const auto* Cleared = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Bool>(KnowledgeName(TEXT("AreaCleared")));
  if (Cleared && Cleared->GetValue()) mActionSelector->Interrupt(0);
}

void AGloamAIPuppetController::OnOverrideStateChanged(APawn* _Pawn, BYTE _State, BYTE _Flag) {
  if (_Pawn && _Pawn == GetGloamPawn_NPC() && _State != 0 && _Flag == 0) RequestExtraUpdatePass();
}

// Returns the goal the mindset manager settles on, or the previous goal when the call concerns
// another pawn or there is no manager. Goals pass through as 16-bit values, so higher bits are
// lost.
INT AGloamAIPuppetController::OnGoalChanged(APawn* _Pawn, INT _PreviousGoal, INT _NewGoal) {
  if (_Pawn && _Pawn == GetGloamPawn_NPC() && mAwarenessMindsetManager) {
    return mAwarenessMindsetManager->OnGoalChanged((WORD)_PreviousGoal, (WORD)_NewGoal);
  }
  return _PreviousGoal;
}

void AGloamAIPuppetController::OnKnowledgeAdded(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) {
  if (!_Pawn || _Pawn != GetGloamPawn_NPC()) return;
  // The same listener also serves this pawn's own state, so the handlers behind it have to check
  // which pawn they are called for.
  if (auto* Other = Cast<UGAIK_NPC>(_Knowledge)) Other->AddNPCListener(mNPCStateListener);
}

// Undoes what OnKnowledgeAdded and SetupNPC hooked. A disturbance entry under any other key, such
// as ReactionDisturbance, was not hooked and is passed over.
void AGloamAIPuppetController::OnKnowledgeRemoved(APawn* /*_Owner*/, UGloamAITypedKnowledge* _Knowledge) {
  if (auto* Other = Cast<UGAIK_NPC>(_Knowledge)) {
    Other->RemoveNPCListener(mNPCStateListener);
    return;
  }
  auto* Disturbance = Cast<UGAIK_Disturbance>(_Knowledge);
  if (!Disturbance) return;
  for (const TCHAR* Key : GWatchedDisturbances) {
    if (Disturbance->mKey == KnowledgeName(Key)) {
      Disturbance->RemoveDisturbanceListener(mDisturbanceListener);
      return;
    }
  }
}

// Called for AreaSecured and AreaCleared. The mindset manager hears of the change before the extra
// pass is asked for, and the ready flag is worked out again because AreaCleared feeds into it.
void AGloamAIPuppetController::OnContainerTransitionKnowledgeChanged(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) {
  if (!_Pawn || _Pawn != GetGloamPawn_NPC()) return;
  if (_Knowledge && mAwarenessMindsetManager) mAwarenessMindsetManager->OnContainerTransitionKnowledge(_Knowledge);
  RequestExtraUpdatePass();
  UpdateReadyFlag();
}

// Replans for this pawn's new role, unless it is in an override state or in container 5, or a
// reaction plan is running.
void AGloamAIPuppetController::OnNPCGroupRoleChanged(APawn* _Pawn, BYTE /*_OldRole*/, BYTE _NewRole) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || _Pawn != NPC) return;
  const BYTE Container = GetCurrentContainerID();
  if (NPC->GetOverrideState() != 0 || Container == 5 || !CanInterruptSelector()) return;
  // One behaviour that does not allow a replan is enough to stop it, and the wake-up mark is then
  // not set either.
  if (mBehaviorManager && !mBehaviorManager->AllBehaviorsAllowReplan()) return;
  // Called to a role while dozing at a post: it wakes up first.
  if (_NewRole == 2 && Container <= 2 && NPC->IsInOccupyOrSleep()) NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_WakeUp;
  mActionSelector->Interrupt(0);
}

// Tells this pawn, by a stimulus, that another NPC it listens to has entered an override state.
// Its own changes and a return to state 0 send nothing. States without a case of their own give
// type 26 with severity 2.
void AGloamAIPuppetController::OnNPCStateChanged(APawn* _Pawn, BYTE /*_OldState*/, BYTE _NewState) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  auto* Other = Cast<AGloamPawn_NPC>(_Pawn);
  if (!NPC || !Other || Other == NPC || _NewState == 0) return;
  BYTE Type = 26;
  BYTE Severity = 2;
  switch (_NewState) {
    case AGloamPawn_NPC::NPCOVERRIDE_Dead: {
      // A pawn in role 2 always notices a death. One in role 1 notices only while it is itself
      // nearer to the hero than mCritterRadius; exactly at the radius it does not. In other roles
      // the death goes unnoticed.
      UBOOL bNotices = NPC->mGroupRole == 2;
      if (!bNotices && NPC->mGroupRole == 1) {
        const UGloamAIManager* Manager = GetRunningAIManager();
        const AGloamPawn_Hero* Hero = Manager ? Manager->mHero : nullptr;
        bNotices = Hero && FDist2D(NPC->Location, Hero->Location) < (FLOAT)Manager->mCritterRadius;
      }
      if (!bNotices) return;
      Type = 27;
      break;
    }
    case 15:
    case 20: return;
    case 17:
      Type = 29;
      Severity = 1;
      break;
    default: break;
  }
  NPC->SendStimulusEvent(
      MakeStimulus(this, NPC, Type, Other->Location, Other->mRoomLocation, Other->GetCurrentRoomId(), Severity, Other));
}

// Relies on the selector still holding the ended plan's behaviour when it calls. Results other
// than a failure are ignored.
void AGloamAIPuppetController::OnPlanEnded(INT /*_PlanID*/, BYTE _Result) {
  if (_Result != UGloamAIActionSelector::PLAN_Failed || !mActionSelector) return;
  // A move cut short leaves where it was headed for the debug display.
  auto* Goto = Cast<UGloamAIBehaviorGoto>(mActionSelector->mCurrentBehavior);
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (Goto && NPC && NPC->mShowDebugGoal) NPC->RecordDebugGoal(Goto->GetDestination());
}
// Does nothing, but CreateInstances binds it by name, so it has to stay as long as that binding
// does.
void AGloamAIPuppetController::OnPlanStarted(INT /*_PlanID*/) {}

void AGloamAIPuppetController::UpdateReadyFlag() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  // The flag is set first and then taken back in one case, so each early return leaves the pawn
  // ready.
  NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_Ready;
  if (NPC->mGroupRole == 2 || !NPC->CheckNPCVariantAndKind(TRUE)) return;
  const auto* Cleared = NPC->mKnowledgeHolder ? NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Bool>(KnowledgeName(TEXT("AreaCleared"))) : nullptr;
  // For a pawn in another role than 2 that passes the variant check, container 2 clears the flag,
  // and so does container 4 once AreaCleared is TRUE. In container 4 with AreaCleared FALSE or
  // missing, the pawn stays ready.
  if ((Cleared && Cleared->GetValue()) || GetCurrentContainerID() <= 2) NPC->mNPCFlags3 &= ~AGloamPawn_NPC::NPCFLAGS3_Ready;
}
