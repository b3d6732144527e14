/*
 * Coordinates the AI situations shared by a level's NPCs. Its listeners, attached to the NPCs by
 * RegisterNPC, bring in events, which go to the running situations first and to the NPC's own
 * event manager if none of them takes the event. Templates decide when a new situation starts and
 * create the instance that joins mRunning; Tick updates the instances, removes the finished ones
 * and works off delayed events. mStageFlags carries the resulting picture to the awareness and
 * timer queries. Init must come first, and Reset clears the running state around checkpoints and
 * map changes.
 */
#include "GloamAISTAGE.h"
#include "GloamAISTAGESituationAlert.h"
#include "GloamAISTAGESituationSuspicious.h"
#include "GloamAISTAGESituationChase.h"
#include "GloamAISTAGESituationRVK.h"
#include "GloamAISTAGESituationVerozada.h"

#include "3C/GloamHealthComponent.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIContainerManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIEventManager.h"
#include "GloamAIEventOverride.h"
#include "GloamAIEventStimulus.h"
#include "GloamAIFillInManager.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAITypedKnowledge.h"
#include "GloamBarkManager.h"
#include "GloamBarkParams.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamKynapseRoom.h"
#include "GloamNames.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamPawn_NPCListeners.h"
#include "GloamProjectile.h"
#include "GloamSmartObject.h"
#include "UnClassBuilder.h"
#include "UnLentArray.h"
#include "UnObjPackage.h"

#include <algorithm>

IMPLEMENT_CLASS(UGloamAISTAGESituation) {
  CONFIG(AI);
  PROPERTY(mStage);
  PROPERTY(mParticipants);
  PROPERTY(mSecondList);
  PROPERTY(mKind);
  PROPERTY_INT(mSituationFlags);
}


IMPLEMENT_STRUCT(FGloamSTAGEDeferredEvent, GloamGame) {
  PROPERTY(mEvent);
  PROPERTY(mPawn);
}

IMPLEMENT_CLASS(UGloamAISTAGE) {
  CONFIG(AI);
  IMPLEMENTS(IGloamSoundListener);
  PROPERTY(mSoundDispatcher, CPF_Transient);
  PROPERTY(mDeferredEvents, CPF_Transient);
  PROPERTY(mManager);
  PROPERTY(mFillInManager, CPF_Transient);
  PROPERTY(mAIEventListener, CPF_Transient);
  PROPERTY(mRoomChangedListener, CPF_Transient);
  PROPERTY(mContainerListener, CPF_Transient);
  PROPERTY(mStateChangedListener, CPF_Transient);
  PROPERTY(mTypedKnowledgeListener, CPF_Transient);
  PROPERTY(mKnowledgeHolderListener, CPF_Transient);
  PROPERTY(mContainerChangedListeners, CPF_Transient);
  PROPERTY(mOverrideStateListeners, CPF_Transient);
  PROPERTY_INT(mStageFlags);
  PROPERTY(mAlertTemplate, CPF_Transient);
  PROPERTY(mChaseTemplate, CPF_Transient);
  PROPERTY(mVerozadaTemplate, CPF_Transient);
  PROPERTY(mSuspiciousTemplate, CPF_Transient);
  PROPERTY(mFreakChaseTemplate, CPF_Transient);
  PROPERTY(mBossTemplate, CPF_Transient);
  PROPERTY(mTemplates, CPF_Transient);
  PROPERTY(mRunning, CPF_Transient);
  PROPERTY(mQueuedSounds, CPF_Transient);
  PROPERTY(mActivityMap);
  PROPERTY_BOOL(mbAlertFamilyEnabled, CPF_Config);
  PROPERTY_BOOL(mbSuspiciousFamilyEnabled, CPF_Config);
  PROPERTY_BOOL(mbChaseFamilyEnabled, CPF_Config);
  PROPERTY_BOOL(mbVerozadaFamilyEnabled, CPF_Config);
  NATIVE(ReceiveStimulusEvent);
  NATIVE(ReceiveOverrideEvent);
  NATIVE(OnRoomEntered);
  NATIVE(OnContainerChanged);
  NATIVE(OnKnowledgeChanged);
  NATIVE(OnKnowledgeAdded);
  NATIVE(OnNPCStateChanged);
  NATIVE(OnNPCGroupRoleChanged);
  NATIVE(RegisterOnNPCContainerChangedListener);
  NATIVE(UnregisterOnNPCContainerChangedListener);
  NATIVE(RegisterOnNPCStateChangedListener);
  NATIVE(UnregisterOnNPCStateChangedListener);
  NATIVE(PreLoadCheckpoint);
  NATIVE(PostLoadCheckpoint);
  NATIVE(PreCommitMapChange);
  NATIVE(PostCommitMapChange);
  NATIVE(AddSound);
}

// == Situation base ===================================================================================

void UGloamAISTAGESituation::Start() {
  // A restart also wipes the outcome of an earlier run, so Active does not stand next to Finished
  // or Aborted.
  mSituationFlags = (mSituationFlags | SITUATION_Active) & ~(SITUATION_Finished | SITUATION_Aborted);
}

void UGloamAISTAGESituation::AddParticipant(AGloamPawn_NPC* _Pawn) {
  // The list holds a pawn once at most, however often it is added.
  if (_Pawn) mParticipants.AddUniqueItem(_Pawn);
}

void UGloamAISTAGESituation::RemoveParticipant(AGloamPawn_NPC* _Pawn) { mParticipants.RemoveItem(_Pawn); }

namespace {

// The knowledge item whose changes the STAGE listens to.
FName WatchedKnowledgeKey() { return FName(NAME_AreaCleared); }

// Null, other pawn classes and pawns about to be destroyed all give null. A dead NPC that is still
// in the world passes, so callers that need a living one also check IsAliveAndWell.
AGloamPawn_NPC* AsLiveNPC(APawn* _Pawn) {
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  return NPC && !NPC->IsPendingKillActor() ? NPC : nullptr;
}

// The NPC's mindset level (1 to 5); 0 without a mindset.
INT MindsetLevelOf(const AGloamPawn_NPC* _NPC) {
  const AGloamAIController* Controller = Cast<AGloamAIController>(_NPC->Controller);
  return Controller && Controller->mAwarenessMindsetManager ? Controller->mAwarenessMindsetManager->GetCurrentLevel() : 0;
}

// Num is read again on each pass, so an item added during the walk is visited too. If the current
// item is removed, the next one slides into its index and is passed over; EachOfBackwards is for
// calls that may do that.
template <class T, class F> void EachOf(const TArray<T*>& _List, F&& _Do) {
  // By index: a situation may change what it is told about while it is told.
  for (INT i = 0; i < _List.Num(); ++i) {
    if (T* Item = _List(i)) _Do(Item);
  }
}

template <class T, class F> void EachOfBackwards(const TArray<T*>& _List, F&& _Do) {
  for (INT i = _List.Num() - 1; i >= 0; --i) {
    // One call may remove several items, which can leave the index beyond the new end. Removing
    // just the current item does not move the lower ones still to come.
    if (i < _List.Num()) {
      if (T* Item = _List(i)) _Do(Item);
    }
  }
}

// The event of a deferred pair that is done: processed, or paired away.
constexpr INT DeferredDone = -1;

UBOOL IsImpactEvent(BYTE _Type) { return _Type == 2 || _Type == 3; }
UBOOL IsSmartObjectEvent(BYTE _Type) { return _Type == 22 || _Type == 23; }

// Whether the later event is a projectile's hit on the smart object (or on one it is linked to).
UBOOL IsHitOnSmartObject(AGloamSmartObject* _Object, const UGloamAIEventStimulus* _Later) {
  const AGloamProjectile* Projectile = Cast<AGloamProjectile>(_Later->mInstigator);
  AGloamSmartObject* Hit = Projectile ? Cast<AGloamSmartObject>(Projectile->mLastTouchedActor) : nullptr;
  if (!Hit) return FALSE;
  if (Hit == _Object) return TRUE;
  // Links count in both directions, so a hit on a master or on a slave of the object is a hit on
  // the object.
  TArray<AActor*> Linked;
  _Object->GetMasterList(Linked);
  _Object->GetSlaveList(Linked);
  return Linked.ContainsItem(Hit);
}

}  // namespace

// == Life ==============================================================================================

void UGloamAISTAGE::Init(UGloamAIManager* _Manager) {
  // Init may run again: helper objects, listeners and templates are created only where the pointer
  // is still null, while the manager link, the family flags and the template list are renewed.
  mManager = _Manager;
  if (!mManager) return;
  if (!mFillInManager) mFillInManager = ConstructObject<UGloamAIFillInManager>(GetTransientPackage());
  mFillInManager->Init();
  BindListeners();
  AGloamGameInfo* Game = mManager->GetOwningGameInfo();
  // The stored pointer doubles as the mark that the STAGE is registered. It prevents a second
  // registration, and BeginDestroy uses it to sign off.
  if (Game && Game->SoundManager && !mSoundDispatcher) {
    mSoundDispatcher = Game->SoundManager;
    mSoundDispatcher->RegisterSoundListener(this);
  }
  // The family bits are rebuilt from the config switches and the other bits are kept. This has to
  // precede CreateTemplates, which reads them to fill its list.
  mStageFlags = (mStageFlags & ~(DWORD)STAGEFLAG_FamilyBits) | (mbAlertFamilyEnabled ? STAGEFLAG_AlertEnabled : 0u) |
                (mbSuspiciousFamilyEnabled ? STAGEFLAG_SuspiciousEnabled : 0u) |
                (mbChaseFamilyEnabled ? STAGEFLAG_ChaseEnabled : 0u) | (mbVerozadaFamilyEnabled ? STAGEFLAG_VerozadaEnabled : 0u);
  CreateTemplates();
  if (!mActivityMap) mActivityMap = ConstructObject<UGloamAIActivityRecognitionMap>(this);
  mActivityMap->mManager = _Manager;
  mActivityMap->mStage = this;
}

// The listeners belong to the STAGE and are shared by the NPCs it registers. Their delegates find
// the target by name, so each text has to match a NATIVE entry of the class block.
void UGloamAISTAGE::BindListeners() {
  if (!mAIEventListener) {
    mAIEventListener = ConstructObject<UGloamPawn_NPCAIEventListener>(this);
    mAIEventListener->__OnNewStimulus__Delegate.Bind(this, FName(TEXT("ReceiveStimulusEvent")));
    mAIEventListener->__OnNewOverride__Delegate.Bind(this, FName(TEXT("ReceiveOverrideEvent")));
  }
  if (!mRoomChangedListener) {
    mRoomChangedListener = ConstructObject<UGloamPawn_NPCRoomChangedListener>(this);
    mRoomChangedListener->__OnRoomEntered__Delegate.Bind(this, FName(TEXT("OnRoomEntered")));
  }
  if (!mContainerListener) {
    mContainerListener = ConstructObject<UGloamAIContainerManagerListener>(this);
    mContainerListener->__OnContainerChanged__Delegate.Bind(this, FName(TEXT("OnContainerChanged")));
  }
  if (!mStateChangedListener) {
    mStateChangedListener = ConstructObject<UGloamPawn_NPCStateChangedListener>(this);
    mStateChangedListener->__OnOverrideStateChanged__Delegate.Bind(this, FName(TEXT("OnNPCStateChanged")));
    mStateChangedListener->__OnGroupRoleChanged__Delegate.Bind(this, FName(TEXT("OnNPCGroupRoleChanged")));
  }
  if (!mTypedKnowledgeListener) {
    mTypedKnowledgeListener = ConstructObject<UGloamAITypedKnowledgeListener>(this);
    mTypedKnowledgeListener->__OnKnowledgeChanged__Delegate.Bind(this, FName(TEXT("OnKnowledgeChanged")));
  }
  if (!mKnowledgeHolderListener) {
    mKnowledgeHolderListener = ConstructObject<UGloamAIKnowledgeHolderListener>(this);
    mKnowledgeHolderListener->__OnKnowledgeAdded__Delegate.Bind(this, FName(TEXT("OnKnowledgeAdded")));
  }
}

// All six templates are built whatever the switches say, but only those of enabled families enter
// mTemplates. A disabled family therefore starts nothing, while its template still exists for
// Reset and PostLoadCheckpoint.
void UGloamAISTAGE::CreateTemplates() {
  auto Make = [this](UGloamAISTAGESituation*& _Slot, UClass* _Class) {
    if (!_Slot) _Slot = ConstructObject<UGloamAISTAGESituation>(_Class, this);
    // The bit marks the object as a pattern to create instances from, not as a situation that runs
    // itself.
    _Slot->mSituationFlags |= UGloamAISTAGESituation::SITUATION_Template;
    _Slot->Initialize(this);
  };
  Make(mAlertTemplate, UGloamAISTAGESituationAlert::StaticClass());
  Make(mChaseTemplate, UGloamAISTAGESituationChaseRefactor::StaticClass());
  Make(mFreakChaseTemplate, UGloamAISTAGESituationFreakChase::StaticClass());
  Make(mBossTemplate, UGloamAISTAGESituationRVK::StaticClass());
  Make(mVerozadaTemplate, UGloamAISTAGESituationVerozada::StaticClass());
  Make(mSuspiciousTemplate, UGloamAISTAGESituationSuspiciousRefactor::StaticClass());
  // The order is the priority of ShouldStart.
  mTemplates.Empty();
  if (mStageFlags & STAGEFLAG_SuspiciousEnabled) mTemplates.AddItem(mSuspiciousTemplate);
  if (mStageFlags & STAGEFLAG_AlertEnabled) mTemplates.AddItem(mAlertTemplate);
  // One switch covers three variants. If the alert and a chase template would both accept the same
  // event, the alert starts, since it stands earlier in the list.
  if (mStageFlags & STAGEFLAG_ChaseEnabled) {
    mTemplates.AddItem(mChaseTemplate);
    mTemplates.AddItem(mFreakChaseTemplate);
    mTemplates.AddItem(mBossTemplate);
  }
  if (mStageFlags & STAGEFLAG_VerozadaEnabled) mTemplates.AddItem(mVerozadaTemplate);
}

// The order matters: sounds and due events come first, so what they start is part of this frame's
// update, and the NPC hooks run last, after the situations have settled.
void UGloamAISTAGE::Tick(FLOAT _DeltaTime) {
  if (!mManager) return;
  ProcessSounds();
  ProcessDeferredEvents();
  if (mActivityMap) mActivityMap->Update(_DeltaTime);
  // Without an event the templates are polled for conditions they can see themselves. A situation
  // started here gets its first update on the next line, in the same frame.
  TryStartSituation(nullptr, nullptr);
  UpdateSituations(_DeltaTime);
  if (mFillInManager) mFillInManager->Tick(_DeltaTime);
  // A hook may take an NPC out of the list: walk a copy, lent from a store kept between frames.
  TLentArray<APawn*> Lent(mPawnWalkStore);
  TArray<APawn*>& Pawns = *Lent;
  Pawns = mManager->mNPCs;
  for (APawn* Pawn : Pawns) {
    // A pawn removed by an earlier hook is still in the copy, so its state is checked right before
    // its own hook runs.
    AGloamPawn_NPC* NPC = AsLiveNPC(Pawn);
    if (NPC && NPC->IsAliveAndWell()) NPC->UpdateForSTAGE(_DeltaTime);
  }
}

void UGloamAISTAGE::Reset() {
  // The listed templates are stopped first and the loop below takes the rest, so no template is
  // stopped twice.
  EachOf(mTemplates, [](UGloamAISTAGESituation* _S) { _S->Stop(); });
  // Every template, listed or not.
  for (UGloamAISTAGESituation* Template : {mAlertTemplate, mChaseTemplate, mVerozadaTemplate, mSuspiciousTemplate,
                                           mFreakChaseTemplate, mBossTemplate}) {
    if (Template && !mTemplates.ContainsItem(Template)) Template->Stop();
  }
  EachOf(mRunning, [](UGloamAISTAGESituation* _S) { _S->Stop(); });
  mRunning.Empty();
  mQueuedSounds.Empty();
  mDeferredEvents.Empty();
  if (mActivityMap) mActivityMap->Reset();
  // With mRunning empty, no kind has a situation, which is what these bits say. TryStartSituation
  // clears the matching one when a situation starts.
  mStageFlags |= STAGEFLAG_NoSuspicious | STAGEFLAG_NoChase | STAGEFLAG_NoAlert | STAGEFLAG_NoVerozada;
  if (mFillInManager) mFillInManager->Reset();
}

void UGloamAISTAGE::ShutDown() {
  if (mFillInManager) mFillInManager->ShutDown();
  Reset();
}

void UGloamAISTAGE::BeginDestroy() {
  // Garbage collection does not promise which object goes first. A dispatcher that is itself being
  // destroyed must not be called any more, so just the pointer is dropped.
  if (mSoundDispatcher && !mSoundDispatcher->HasAnyFlags(RF_BeginDestroyed | RF_FinishDestroyed)) {
    mSoundDispatcher->UnregisterSoundListener(this);
  }
  mSoundDispatcher = nullptr;
  mQueuedSounds.Empty();
  Super::BeginDestroy();
}

void UGloamAISTAGE::PreLoadCheckpoint() { Reset(); }

// Second half of the pair with PreLoadCheckpoint: Reset stopped the templates, and Initialize
// readies them again, including those of disabled families. A map change uses the same pair.
void UGloamAISTAGE::PostLoadCheckpoint() {
  for (UGloamAISTAGESituation* Template : {mAlertTemplate, mChaseTemplate, mVerozadaTemplate, mSuspiciousTemplate,
                                           mFreakChaseTemplate, mBossTemplate}) {
    if (Template) Template->Initialize(this);
  }
}

void UGloamAISTAGE::PreCommitMapChange(const FString& /*_FromMap*/, const FString& /*_ToMap*/) { Reset(); }

void UGloamAISTAGE::PostCommitMapChange() { PostLoadCheckpoint(); }

// == Sounds ============================================================================================

// Only the events meant for the AI; ProcessSounds is in GloamAISTAGESounds.cpp.
void UGloamAISTAGE::AddSound(const SoundEventRecord& _Sound) {
  // Without the flag the record is dropped at once. A queued one waits for Tick, and a Reset
  // before then discards it.
  if (_Sound.mFlags & SoundEventRecord::FLAG_DebugDraw) mQueuedSounds.AddItem(_Sound);
}

// == Situations ========================================================================================

void UGloamAISTAGE::ClearNoSituationBit(BYTE _Kind) {
  // Three kinds have a bit to clear here; for another kind the call does nothing.
  // SetNoSituationBit follows the same rule.
  if (_Kind == UGloamAISTAGESituation::KIND_Suspicious) mStageFlags &= ~(DWORD)STAGEFLAG_NoSuspicious;
  else if (_Kind == UGloamAISTAGESituation::KIND_Alert) mStageFlags &= ~(DWORD)STAGEFLAG_NoAlert;
  else if (_Kind == UGloamAISTAGESituation::KIND_Chase) mStageFlags &= ~(DWORD)STAGEFLAG_NoChase;
}

void UGloamAISTAGE::SetNoSituationBit(BYTE _Kind) {
  if (_Kind == UGloamAISTAGESituation::KIND_Suspicious) mStageFlags |= STAGEFLAG_NoSuspicious;
  else if (_Kind == UGloamAISTAGESituation::KIND_Alert) mStageFlags |= STAGEFLAG_NoAlert;
  else if (_Kind == UGloamAISTAGESituation::KIND_Chase) mStageFlags |= STAGEFLAG_NoChase;
}

// Starts one situation at most per call, from the first template that accepts. Event and pawn may
// both be null, as in the poll from Tick.
void UGloamAISTAGE::TryStartSituation(UObject* _Event, APawn* _Pawn) {
  UGloamAISTAGESituation* Template = nullptr;
  for (INT i = 0; i < mTemplates.Num() && !Template; ++i) {
    if (mTemplates(i) && mTemplates(i)->ShouldStart(_Event, _Pawn)) Template = mTemplates(i);
  }
  if (!Template) return;
  UGloamAISTAGESituation* Instance = Template->CreateInstance();
  if (!Instance) return;
  Instance->Initialize(this);
  Instance->Start();
  // The new instance was not yet in mRunning when the event was routed, so it gets the event here.
  // Its answer is ignored: starting a situation does not by itself keep the event from the NPC.
  if (UGloamAIEventStimulus* Stimulus = Cast<UGloamAIEventStimulus>(_Event)) {
    Instance->OnStimulusEvent(Stimulus, _Pawn);
  } else if (UGloamAIEventOverride* Override = Cast<UGloamAIEventOverride>(_Event)) {
    Instance->OnOverrideEvent(Override, _Pawn);
  }
  mRunning.AddItem(Instance);
  ClearNoSituationBit(Instance->mKind);
}

// Updates the running situations, drops those whose Update returns TRUE, and then publishes the
// result to the flags, the engine marker and the manager's display value.
void UGloamAISTAGE::UpdateSituations(FLOAT _DeltaTime) {
  mStageFlags &= ~(DWORD)STAGEFLAG_RunBits;
  UBOOL bMajor = FALSE;
  for (INT i = 0; i < mRunning.Num();) {
    UGloamAISTAGESituation* Situation = mRunning(i);
    if (!Situation) {
      mRunning.Remove(i);
      continue;
    }
    // The bit is set before Update runs, so a situation that ends in this pass still counts.
    // Marker and display drop it one update later.
    if (Situation->mKind == UGloamAISTAGESituation::KIND_Suspicious) mStageFlags |= STAGEFLAG_SuspiciousRuns;
    else if (Situation->mKind == UGloamAISTAGESituation::KIND_Alert) mStageFlags |= STAGEFLAG_AlertRuns;
    else if (Situation->mKind == UGloamAISTAGESituation::KIND_Chase) mStageFlags |= STAGEFLAG_ChaseRuns;
    bMajor = bMajor || (mStageFlags & (STAGEFLAG_AlertRuns | STAGEFLAG_ChaseRuns | STAGEFLAG_SuspiciousRuns)) != 0;
    if (!Situation->Update(_DeltaTime)) {
      ++i;
      continue;
    }
    // Every occurrence goes; the walk goes on with the element after this one.
    INT Next = i;
    // Going backwards keeps the remaining indices valid. With A, B, A in the list and the A at
    // index 2 ending, both A's go and Next falls from 2 to 1; the list is then just B, and the
    // walk ends without updating B twice.
    for (INT j = mRunning.Num() - 1; j >= 0; --j) {
      if (mRunning(j) != Situation) continue;
      mRunning.Remove(j);
      if (j < i) --Next;
    }
    i = Next;
    SetNoSituationBit(Situation->mKind);
  }

  // The engine's alert marker follows, unless the hero is dead.
  UGloamEngine* Engine = Cast<UGloamEngine>(GEngine);
  AGloamPawn_Hero* Hero = mManager ? mManager->mHero : nullptr;
  const UBOOL bHeroDead = Hero && Hero->mHealthComponent && Hero->mHealthComponent->GetState() == HS_Dead;
  if (Engine && Hero && !bHeroDead) {
    // The flag is tested first, so it is written only when it changes. A dead hero freezes the
    // marker as it was.
    const UBOOL bMarked = Engine->TestGameStateFlag(AlertMarkerWord, AlertMarkerBit);
    if (bMajor && !bMarked) Engine->SetGameStateFlag(AlertMarkerWord, AlertMarkerBit);
    else if (!bMajor && bMarked) Engine->ClearGameStateFlag(AlertMarkerWord, AlertMarkerBit);
  }

  if (mManager) {
    // Chase is tested last and so wins over alert. A suspicious situation alone leaves the display
    // at 0, although it does set the engine marker above.
    BYTE Display = 0;
    if (mStageFlags & STAGEFLAG_AlertRuns) Display = 1;
    if (mStageFlags & STAGEFLAG_ChaseRuns) Display = 2;
    mManager->mAlertDisplay = Display;
  }
}

// == Routing ===========================================================================================

void UGloamAISTAGE::ReceiveStimulusEvent(UObject* _Event, AGloamPawn_NPC* _Pawn) {
  ProcessStimulusEvent(Cast<UGloamAIEventStimulus>(_Event), _Pawn, TRUE);
}

// Routes a stimulus in a fixed order: the activity map, the running situations, the templates,
// then the NPC's event manager. Delayed events leave early and come back through
// ProcessDeferredEvents once their counter is no longer positive.
void UGloamAISTAGE::ProcessStimulusEvent(UGloamAIEventStimulus* _Event, APawn* _Pawn, UBOOL _bForward) {
  if (!_Event) return;
  if (_Event->mDelayCounter > 0) {
    FGloamSTAGEDeferredEvent Pair;
    Pair.mEvent = _Event;
    Pair.mPawn = _Pawn;
    // The same event for the same pawn is held once, even if it is reported again while it waits.
    mDeferredEvents.AddUniqueItem(Pair);
    return;
  }
  // A projectile's hit is held back for its delay; when the object it hit tells of it first, the
  // NPC hears the object and not the projectile (the scan of the held events only finds hits
  // that came after a held object's event).
  if (IsSmartObjectEvent(_Event->mType)) DropHitsToldBy(_Event, _Pawn);
  // Answer 2 counts as handled: the running situations are skipped and the NPC does not hear of
  // the event.
  UBOOL bHandled = mActivityMap && mActivityMap->ClassifyStimulus(_Event) == 2;
  // The first situation that returns TRUE takes the event, so those started earlier have
  // precedence.
  for (INT i = 0; !bHandled && i < mRunning.Num(); ++i) {
    if (mRunning(i) && mRunning(i)->OnStimulusEvent(_Event, _Pawn)) bHandled = TRUE;
  }
  // Templates are asked even when the event is already handled, so one event can both feed a
  // running situation and start another.
  TryStartSituation(_Event, _Pawn);
  AGloamPawn_NPC* NPC = AsLiveNPC(_Pawn);
  if (!bHandled && _bForward && NPC && NPC->mEventManager) NPC->mEventManager->ReceiveStimulus(_Event, NPC);
}

void UGloamAISTAGE::ReceiveOverrideEvent(UObject* _Event, AGloamPawn_NPC* _Pawn) {
  UGloamAIEventOverride* Override = Cast<UGloamAIEventOverride>(_Event);
  // Overrides take a shorter way than stimuli: no delay and no activity map. The running
  // situations, the templates and the NPC follow in the same order.
  if (!Override) return;
  UBOOL bHandled = FALSE;
  for (INT i = 0; !bHandled && i < mRunning.Num(); ++i) {
    if (mRunning(i) && mRunning(i)->OnOverrideEvent(Override, _Pawn)) bHandled = TRUE;
  }
  TryStartSituation(Override, _Pawn);
  AGloamPawn_NPC* NPC = AsLiveNPC(_Pawn);
  if (!bHandled && NPC && NPC->mEventManager) NPC->mEventManager->ReceiveOverride(Override, NPC);
}

// Marks held projectile hits that the same pawn is now told of by the object itself. They are
// marked and not removed, because this can run inside ProcessDeferredEvents, which is walking the
// same list by index.
void UGloamAISTAGE::DropHitsToldBy(const UGloamAIEventStimulus* _ObjectEvent, const APawn* _Pawn) {
  AGloamSmartObject* Object = Cast<AGloamSmartObject>(_ObjectEvent->mInstigator);
  if (!Object) return;
  for (FGloamSTAGEDeferredEvent& Pair : mDeferredEvents) {
    UGloamAIEventStimulus* Held = Pair.mEvent;
    if (Pair.mPawn != _Pawn || !Held || Held == _ObjectEvent || Held->mDelayCounter == DeferredDone) continue;
    // Marked done: the next pass drops it without routing it.
    if (IsImpactEvent(Held->mType) && IsHitOnSmartObject(Object, Held)) Held->mDelayCounter = DeferredDone;
  }
}

// Counts the held events down, routes those that are due and joins a held object event with later
// hits on it. Finished pairs are only marked on the way and removed in a last pass, so the indices
// stay valid while events are routed.
void UGloamAISTAGE::ProcessDeferredEvents() {
  // Processing may defer new events: the walk covers the pairs there were at its start.
  const INT Count = mDeferredEvents.Num();
  for (INT i = 0; i < Count && i < mDeferredEvents.Num(); ++i) {
    // Taken as copies, since routing below may add pairs and move the array's storage.
    UGloamAIEventStimulus* Event = mDeferredEvents(i).mEvent;
    APawn* Pawn = mDeferredEvents(i).mPawn;
    if (!Event) continue;
    // A counter of 2 becomes 1 in the first pass and 0 in the second, which routes the event. At 0
    // it is not deferred again, and afterwards it is marked done.
    if (Event->mDelayCounter > 0 && --Event->mDelayCounter == 0) {
      ProcessStimulusEvent(Event, Pawn, TRUE);
      Event->mDelayCounter = DeferredDone;
    }
    // Only a smart object event that is still waiting goes on to the pairing; one just routed is
    // done.
    if (Event->mDelayCounter == DeferredDone || !IsSmartObjectEvent(Event->mType)) continue;
    AGloamSmartObject* Object = Cast<AGloamSmartObject>(Event->mInstigator);
    if (!Object) continue;
    UBOOL bPaired = FALSE;
    for (INT j = i + 1; j < mDeferredEvents.Num(); ++j) {
      UGloamAIEventStimulus* Later = mDeferredEvents(j).mEvent;
      if (!Later || Later->mDelayCounter == DeferredDone || !IsImpactEvent(Later->mType)) continue;
      if (!IsHitOnSmartObject(Object, Later)) continue;
      Later->mDelayCounter = DeferredDone;
      // The mark is -1, which is not above zero, so the call below routes the event at once: an
      // object event with 3 passes left does not wait for them.
      Event->mDelayCounter = DeferredDone;
      bPaired = TRUE;
    }
    // The object's own event tells of the hit; the projectile's are dropped.
    if (bPaired) ProcessStimulusEvent(Event, Pawn, TRUE);
  }
  for (INT i = mDeferredEvents.Num() - 1; i >= 0; --i) {
    const UGloamAIEventStimulus* Event = mDeferredEvents(i).mEvent;
    if (!Event || Event->mDelayCounter == DeferredDone) mDeferredEvents.Remove(i);
  }
}

// == Notifications =====================================================================================

void UGloamAISTAGE::OnContainerChanged(BYTE _From, BYTE _To, APawn* _Pawn) {
  // Outside listeners come last and so see the situations already up to date with the change.
  EachOf(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnContainerChanged(_From, _To, _Pawn); });
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnContainerChanged(_From, _To, _Pawn); });
  EachOf(mContainerChangedListeners,
         [&](UGloamAIContainerManagerListener* _L) { _L->delegateOnContainerChanged(_From, _To, _Pawn); });
}

void UGloamAISTAGE::OnKnowledgeChanged(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) {
  EachOf(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnKnowledgeChanged(_Pawn, _Knowledge); });
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnKnowledgeChanged(_Pawn, _Knowledge); });
}

// Catches a watched item created after RegisterNPC had looked for it. The listener is attached
// once, and the arrival is then passed on like a change, so the situations also learn of its first
// value.
void UGloamAISTAGE::OnKnowledgeAdded(APawn* _Pawn, UGloamAITypedKnowledge* _Knowledge) {
  if (_Knowledge && mTypedKnowledgeListener && _Knowledge->IsA(UGAIK_Bool::StaticClass()) &&
      _Knowledge->mKey == WatchedKnowledgeKey() && !_Knowledge->mListeners.ContainsItem(mTypedKnowledgeListener)) {
    _Knowledge->AddListener(mTypedKnowledgeListener);
  }
  OnKnowledgeChanged(_Pawn, _Knowledge);
}

void UGloamAISTAGE::OnNPCStateChanged(AGloamPawn_NPC* _Pawn, BYTE _OldState, BYTE _NewState) {
  EachOf(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnNPCStateChanged(_Pawn, _OldState, _NewState); });
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnNPCStateChanged(_Pawn, _OldState, _NewState); });
  EachOf(mOverrideStateListeners, [&](UGloamPawn_NPCStateChangedListener* _L) {
    _L->delegateOnOverrideStateChanged(_Pawn, _OldState, _NewState);
  });
}

// Goes to the running situations alone, not to templates, and backwards, so one that leaves the
// list during the call does not make the walk skip another.
void UGloamAISTAGE::OnNPCGroupRoleChanged(AGloamPawn_NPC* _Pawn, BYTE _A, BYTE _B) {
  EachOfBackwards(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnNPCGroupRoleChanged(_Pawn, _A, _B); });
}

void UGloamAISTAGE::OnRoomEntered(AGloamPawn_NPC* _Pawn, INT _OldRoomID, INT _NewRoomID) {
  for (INT i = 0; i < mRunning.Num(); ++i) {
    // Situations get the new room before the old one, while the controller below gets old before
    // new: a move from 3 to 5 is passed here as 5, 3. A TRUE answer ends the routing, and the
    // controller is not told.
    if (mRunning(i) && mRunning(i)->OnRoomEntered(_Pawn, _NewRoomID, _OldRoomID)) return;
  }
  if (!_Pawn) return;
  if (AGloamAIController* Controller = Cast<AGloamAIController>(_Pawn->Controller)) {
    Controller->OnRoomEntered(_Pawn, _OldRoomID, _NewRoomID);
  }
}

void UGloamAISTAGE::RegisterOnNPCContainerChangedListener(UGloamAIContainerManagerListener* _Listener) {
  // Null is ignored and a repeated registration has no effect, so one Unregister call is enough to
  // undo it.
  if (_Listener) mContainerChangedListeners.AddUniqueItem(_Listener);
}

void UGloamAISTAGE::UnregisterOnNPCContainerChangedListener(UGloamAIContainerManagerListener* _Listener) {
  mContainerChangedListeners.RemoveItem(_Listener);
}

void UGloamAISTAGE::RegisterOnNPCStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener) {
  if (_Listener) mOverrideStateListeners.AddUniqueItem(_Listener);
}

void UGloamAISTAGE::UnregisterOnNPCStateChangedListener(UGloamPawn_NPCStateChangedListener* _Listener) {
  mOverrideStateListeners.RemoveItem(_Listener);
}

void UGloamAISTAGE::OnDisturbanceEvent(UGloamAIDisturbance* _Disturbance, BYTE _EventKind, AGloamPawn_NPC* _NPC,
                                       UBOOL _bRaised) {
  // The activity map hears of the disturbance before anyone can claim it, since the loops below
  // return at the first TRUE.
  if (_Disturbance && mActivityMap) mActivityMap->OnDisturbance(_Disturbance, _EventKind, 0, _bRaised ? 1 : 0);
  for (INT i = 0; i < mRunning.Num(); ++i) {
    if (mRunning(i) && mRunning(i)->OnDisturbanceEvent(_Disturbance, _EventKind, _NPC, _bRaised)) return;
  }
  // Templates are asked only if no running situation claimed the event.
  for (INT i = 0; i < mTemplates.Num(); ++i) {
    if (mTemplates(i) && mTemplates(i)->OnDisturbanceEvent(_Disturbance, _EventKind, _NPC, _bRaised)) return;
  }
}

// == NPCs ==============================================================================================

void UGloamAISTAGE::RegisterNPC(APawn* _Pawn) {
  // Attaches the shared listeners, then introduces the NPC to templates and running situations. A
  // pawn about to be destroyed is not taken in.
  AGloamPawn_NPC* NPC = AsLiveNPC(_Pawn);
  if (!NPC) return;
  // Once each: an NPC set up again must not hand the STAGE each event twice.
  if (mAIEventListener && !NPC->mAIEventListeners.ContainsItem(mAIEventListener)) NPC->AddAIEventListener(mAIEventListener);
  if (mRoomChangedListener && !NPC->mRoomChangedListeners.ContainsItem(mRoomChangedListener)) {
    NPC->AddRoomChangedListener(mRoomChangedListener);
  }
  if (UGloamAIContainerManager* Containers = NPC->mContainerManager; Containers && mContainerListener &&
                                                                     !Containers->mListeners.ContainsItem(mContainerListener)) {
    Containers->RegisterListener(mContainerListener);
  }
  if (mStateChangedListener && !NPC->mStateChangedListeners.ContainsItem(mStateChangedListener)) {
    NPC->AddStateChangedListener(mStateChangedListener);
  }
  if (UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder) {
    // The watched item may not exist yet. In that case the holder listener attached below reports
    // it later through OnKnowledgeAdded.
    UGloamAITypedKnowledge* Watched = Holder->FindKnowledge<UGAIK_Bool>(WatchedKnowledgeKey());
    if (Watched && mTypedKnowledgeListener && !Watched->mListeners.ContainsItem(mTypedKnowledgeListener)) {
      Watched->AddListener(mTypedKnowledgeListener);
    }
    if (mKnowledgeHolderListener && !Holder->mListeners.ContainsItem(mKnowledgeHolderListener)) {
      Holder->AddListener(mKnowledgeHolderListener);
    }
  }
  EachOfBackwards(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnNPCRegistered(NPC); });
  EachOfBackwards(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnNPCRegistered(NPC); });
}

void UGloamAISTAGE::UnregisterNPC(APawn* _Pawn) {
  // A plain cast, unlike in RegisterNPC: an NPC already being destroyed still has to be detached
  // from the listeners.
  AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn);
  if (!NPC) return;
  if (mAIEventListener) NPC->RemoveAIEventListener(mAIEventListener);
  if (mRoomChangedListener) NPC->RemoveRoomChangedListener(mRoomChangedListener);
  if (NPC->mContainerManager && mContainerListener) NPC->mContainerManager->UnregisterListener(mContainerListener);
  if (mStateChangedListener) NPC->RemoveStateChangedListener(mStateChangedListener);
  if (UGloamAIKnowledgeHolder* Holder = NPC->mKnowledgeHolder) {
    if (UGloamAITypedKnowledge* Watched = Holder->FindKnowledge(WatchedKnowledgeKey()); Watched && mTypedKnowledgeListener) {
      Watched->RemoveListener(mTypedKnowledgeListener);
    }
    if (mKnowledgeHolderListener) Holder->RemoveListener(mKnowledgeHolderListener);
  }
  // The situations are told once the listeners are off, so changes they make to the NPC in
  // response do not come back through those listeners.
  EachOfBackwards(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnNPCUnregistered(NPC); });
  EachOfBackwards(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnNPCUnregistered(NPC); });
}

// Makes the situations forget the pawn and drops its held events, which would otherwise be routed
// for it later. The listeners are left in place; taking them off is the work of UnregisterNPC.
void UGloamAISTAGE::RemoveNPC(APawn* _Pawn) {
  if (!_Pawn) return;
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnNPCUnregistered(_Pawn); });
  EachOf(mTemplates, [&](UGloamAISTAGESituation* _S) { _S->OnNPCUnregistered(_Pawn); });
  for (INT i = mDeferredEvents.Num() - 1; i >= 0; --i) {
    if (mDeferredEvents(i).mPawn == _Pawn) mDeferredEvents.Remove(i);
  }
}

void UGloamAISTAGE::AlertRoomGroup(AGloamKynapseRoom* _Room) {
  if (!_Room) return;
  TArray<FGloamRoomEntry> Rooms;
  GetRoomsOfGroup(mManager ? mManager->GetRoomLookup() : nullptr, SplitRoomID((INT)_Room->mRoomId).GetGroup(), Rooms);
  for (const FGloamRoomEntry& Entry : Rooms) {
    if (Entry.Room) Entry.Room->mIsAlerted = 1;
  }
  // Set separately, so the room itself is alerted even if the lookup gives no rooms for its group.
  _Room->mIsAlerted = 1;
  Notify(_Room);
}

// == Barks ===========================================================================================

void UGloamAISTAGE::OnBarkRequestStarted(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  if (mManager) mManager->OnBarkStarted(_Request);
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnBarkRequestStarted(_Request); });
}

void UGloamAISTAGE::OnBarkRequestCompleted(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  if (mManager) mManager->OnBarkStopped(_Request);
  // A cancelled bark is treated the same way as a completed one: in both cases the disturbance
  // counts as announced.
  MarkDisturbanceAnnounced(_Request);
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnBarkRequestCompleted(_Request); });
}

void UGloamAISTAGE::OnBarkRequestCancelled(UGloamBarkRequestBase* _Request) {
  if (!_Request) return;
  if (mManager) mManager->OnBarkStopped(_Request);
  MarkDisturbanceAnnounced(_Request);
  EachOf(mRunning, [&](UGloamAISTAGESituation* _S) { _S->OnBarkRequestCancelled(_Request); });
}

void UGloamAISTAGE::MarkDisturbanceAnnounced(UGloamBarkRequestBase* _Request) {
  const UGloamAIBarkRequest* Bark = Cast<UGloamAIBarkRequest>(_Request);
  if (!Bark || !mManager || !mManager->mGlobalDisturbancesManager) return;
  const INT Kind = Bark->Params.FeedbackType;
  // Only feedback types 3 and 4 announce a disturbance, and IDs start at 1, so 0 means there is
  // none to look up.
  if ((Kind != 3 && Kind != 4) || !(Bark->Flags & UGloamAIBarkRequest::BARKFLAG_HadDisturbance) || Bark->DisturbanceId < 1) {
    return;
  }
  // The bark carries an ID and not a pointer, so a disturbance that has gone in the meantime is
  // simply not found.
  if (UGloamAIDisturbance* Disturbance = mManager->mGlobalDisturbancesManager->FindById(Bark->DisturbanceId)) {
    Disturbance->StateFlags |= UGloamAIDisturbance::STATE_Announced;
  }
}

// Category 5 and scripted barks get 1 without asking. Otherwise the first 1 or 2 decides and other
// answers are provisional: 0, 2, 1 gives 2, and 0, 0 gives 0. With no situation running the answer
// is 1.
INT UGloamAISTAGE::CanPlayBark(const FGloamBarkParams& _Params, APawn* _Pawn) {
  if (FGloamBarkParams::GetBarkCategory(_Params) == 5 || FGloamBarkParams::IsScriptedFeedback(_Params)) return 1;
  INT Answer = 1;
  for (INT i = 0; i < mRunning.Num(); ++i) {
    if (!mRunning(i)) continue;
    Answer = mRunning(i)->CanPlayBark(_Params, _Pawn);
    if (Answer == 1 || Answer == 2) break;
  }
  return Answer;
}

// == The global picture ================================================================================

INT UGloamAISTAGE::GetGlobalAwarenessLevel() const {
  // The strongest running kind decides, and the NPCs' own levels are not looked at: a suspicious
  // situation gives 2 even if some NPC's mindset is at 3.
  if (mStageFlags & STAGEFLAG_ChaseRuns) return 5;
  if (mStageFlags & STAGEFLAG_AlertRuns) return 4;
  if (mStageFlags & STAGEFLAG_SuspiciousRuns) return 2;
  INT Level = 1;
  if (!mManager) return Level;
  for (APawn* Pawn : mManager->mNPCs) {
    const AGloamPawn_NPC* NPC = AsLiveNPC(Pawn);
    // The result stays between 1 and 5. Mindsets of 2 and 3 give 3, and an NPC without a mindset
    // counts as 0 and cannot pull the level below 1.
    if (NPC && NPC->IsAliveAndWell()) Level = Max(Level, Min(MindsetLevelOf(NPC), 5));
  }
  return Level;
}

FLOAT UGloamAISTAGE::GetAlertTimeRemaining() const {
  // A chase hides the alert's timer: while both run, the answer is 0.
  if ((mStageFlags & STAGEFLAG_ChaseRuns) || !(mStageFlags & STAGEFLAG_AlertRuns)) return 0.f;
  for (const UGloamAISTAGESituation* Situation : mRunning) {
    if (const UGloamAISTAGESituationAlert* Alert = Cast<UGloamAISTAGESituationAlert>(Situation)) return Alert->mInvestigationTimer;
  }
  return 0.f;
}

void UGloamAISTAGE::SortByDistanceToTarget(TArray<AGloamPawn_NPC*>& _Pawns) {
  // This also covers the empty array, whose first element could not be addressed for the sort
  // below.
  if (_Pawns.Num() < 2) return;
  // Rank 0: live with a target, by distance; 1: live without one; 2: missing, dying or dead.
  auto Rank = [](const AGloamPawn_NPC* _Pawn) -> INT {
    // Missing and dead pawns are ranked before anything else is read from them, so the distance
    // comparison works only on two valid pawns that both have a target.
    if (!_Pawn || _Pawn->IsPendingKillActor() || _Pawn->IsDead()) return 2;
    return _Pawn->mTargetPawn ? 0 : 1;
  };
  // The sort is stable: pawns of equal rank without a distance, and those equally far from their
  // targets, keep the order they came in.
  std::stable_sort(&_Pawns(0), &_Pawns(0) + _Pawns.Num(), [&](const AGloamPawn_NPC* _A, const AGloamPawn_NPC* _B) {
    const INT RankA = Rank(_A);
    const INT RankB = Rank(_B);
    if (RankA != RankB) return RankA < RankB;
    // Equal elements have to compare as false both ways, or the sort's ordering rule is broken.
    if (RankA != 0) return false;
    // Each pawn is measured to its own target, not to a common one. Squared lengths sort the same
    // way without a root: 300 and 500 compare as 90000 and 250000.
    return (_A->Location - _A->mTargetPawn->Location).SizeSquared() < (_B->Location - _B->mTargetPawn->Location).SizeSquared();
  });
}
