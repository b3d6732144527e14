/*
 * Runs the AI life of one NPC: makes its pawn ready, builds the managers and listeners around it,
 * switches them on and off, and takes them down again. IsReadyForInitialization answers FALSE
 * until the pawn exists, is set up and reports itself ready. Build creates the instances, binds
 * the listeners between controller and pawn, then configures. Much of the state sits on the pawn,
 * so many methods fetch it first and do nothing without one. ShutdownAI has to run while the pawn
 * is still attached, since it unbinds and unregisters through it.
 */
#include "GloamAIController.h"

#include "GloamAIActionSelector.h"
#include "GloamAIActor.h"
#include "GloamAIAwarenessManagers.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAIBehaviorManager.h"
#include "GloamAIContainerManager.h"
#include "GloamAIEvent.h"
#include "GloamAIEventManager.h"
#include "GloamAIKnowledgeHolder.h"
#include "GloamAIManager.h"
#include "GloamAINPCObjects.h"
#include "GloamAIObjectKnowledge.h"
#include "Behaviors/GloamAIBehaviorInteract.h"
#include "GloamAIReactionManager.h"
#include "GloamGameInfo.h"
#include "GloamKynapseRoom.h"
#include "GloamPawn_NPC.h"
#include "GloamSmartObjectInterface.h"
#include "GloamUIComponentManager.h"
#include "HUD/GloamUIHealthComponent.h"
#include "UnClassBuilder.h"
#include "UnMaterial.h"
#include "UnSkeletalMeshComponent.h"
#include "UnWorld.h"
#include "WaypointNPCSpawner.h"

IMPLEMENT_STRUCT(FGloamAIStance, GloamGame) {
  PROPERTY(mStance);
  PROPERTY_BOOL(mFirstHandOut);
  PROPERTY_BOOL(mSecondHandOut);
}

IMPLEMENT_CLASS(AGloamAIController) {
  CONFIG(Engine);
  PROPERTY_BOOL(mIsActive, CPF_Transient);
  PROPERTY_BOOL(mRoomsChecked, CPF_Transient);
  PROPERTY_BOOL(mRoomsIncomplete, CPF_Transient);
  PROPERTY_BOOL(mIsSetUp, CPF_Transient);
  PROPERTY_BOOL(mIsPawnConfigured, CPF_Transient);
  PROPERTY_BOOL(mHasSpawnedCarriedObject, CPF_Transient);
  PROPERTY_BOOL(mIsWaitingForCarriedObject, CPF_Transient);
  PROPERTY(mStowDelay, CPF_Edit);
  PROPERTY(mCarriedObject, CPF_Transient);
  PROPERTY(mLocalDisturbanceManager, CPF_Transient);
  PROPERTY(mAwarenessMindsetManager, CPF_Transient);
  PROPERTY_FORWARD(mBehaviorManager, UGloamAIBehaviorManager, CPF_Transient);
  PROPERTY(mActionSelector, CPF_Transient);
  PROPERTY(mReactionManager, CPF_Transient);
  PROPERTY(mContainerListener, CPF_Transient);
  PROPERTY_FORWARD(mDutyChangedListener, UGloamPawn_NPCDutyChangedListener, CPF_Transient);
  PROPERTY_FORWARD(mStateChangedListener, UGloamPawn_NPCStateChangedListener, CPF_Transient);
  PROPERTY(mRecord, CPF_Transient);
  PROPERTY(mSpawnPoint, CPF_Transient);
  INNER_STRUCT(CheckpointRecord, FGloamAIControllerRecord);
  INNER_STRUCT(PersistentRecord, FGloamAIControllerRecord);
  NATIVE(GetGloamPawn_NPC);
  NATIVE(GetAIEventManager);
  NATIVE(OnKnowledgeAdded);
  NATIVE(OnAmbientLightChanged);
  NATIVE(OnContainerChanged);
  NATIVE(OnRoomEntered);
  NATIVE(OnOccupationChanged);
  NATIVE(OnOverrideStateChanged);
  NATIVE(OnGoalChanged);
  NATIVE(Build);
  NATIVE(BindListeners);
  NATIVE(CreateInstances);
  NATIVE(Configure);
  NATIVE(InitKnowledges);
  NATIVE(Reset);
  NATIVE(Reboot);
  NATIVE(UnbindListeners);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
}

AGloamAIController::AGloamAIController() {
  mIsActive = 0;
  mRecord.mSmartObjectProperties.Empty();
}

namespace {

// Where new markers and hotspots wait: far from any level.
const FVector GNoPosition(10000.f, 10000.f, 10000.f);

// The index is not checked and must be 0 to 3. InitKnowledges counts to the same four, so a new
// key means changing both places.
const FName& DisturbanceKey(INT _Index) {
  static const FName Keys[] = {FName(TEXT("SuspiciousDisturbance")), FName(TEXT("AlertDisturbance")),
                               FName(TEXT("ChaseDisturbance")), FName(TEXT("ReactionDisturbance"))};
  return Keys[_Index];
}

// Missing, being destroyed or being collected.
UBOOL IsGone(const AActor* _Actor) { return !_Actor || _Actor->IsPendingKillActor() || _Actor->HasAnyFlags(RF_Unreachable); }

// Hands back the member whether it was just made or already there, so a caller can chain a call on
// the result.
template <class T> T* ConstructIfEmpty(T*& _Member, UObject* _Outer) {
  if (!_Member) _Member = ConstructObject<T>(_Outer);
  return _Member;
}

// The delegate is bound only when the listener is made, so a later call keeps the first target and
// function. The function is found by its name, which must therefore match one registered on the
// target's class.
template <class T> T* MakeListener(T*& _Member, UObject* _Outer, FScriptDelegate T::*_Delegate, UObject* _Target, const TCHAR* _Function) {
  if (!_Member) {
    _Member = ConstructObject<T>(_Outer);
    (_Member->*_Delegate).Bind(_Target, FName(_Function));
  }
  return _Member;
}

// Gives null without a world or when the spawn fails. The TRUE lets the spawn go through although
// the spot is occupied, which matters because all these hotspots start at the same point. The pawn
// is both owner and instigator.
AGloamHotspot* SpawnFarHotspot(UClass* _Class, AGloamPawn_NPC* _Pawn) {
  UWorld* World = _Pawn->GetWorld();
  if (!World) return nullptr;
  return Cast<AGloamHotspot>(World->SpawnActor(_Class, NAME_None, GNoPosition, FRotator(), nullptr, TRUE, FALSE, _Pawn, _Pawn));
}

}  // namespace

AGloamPawn_NPC* AGloamAIController::GetGloamPawn_NPC() { return Cast<AGloamPawn_NPC>(Pawn); }

UGloamAIEventManager* AGloamAIController::GetAIEventManager() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC ? NPC->mEventManager : nullptr;
}

void AGloamAIController::OnAnimEnd(FAnimNotifyEventRecord _Record, FLOAT _PlayedTime, FLOAT _ExcessTime) {
  if (mBehaviorManager) mBehaviorManager->OnAnimEnd(_Record, _PlayedTime, _ExcessTime);
}
void AGloamAIController::OnKnowledgeAdded(APawn* /*_Pawn*/, UGloamAITypedKnowledge* /*_Knowledge*/) {}
void AGloamAIController::OnAmbientLightChanged(AGloamKynapseRoom* /*_Room*/, AActor* /*_LightSource*/, AActor* /*_Instigator*/,
                                               FLOAT /*_NewLevel*/, FLOAT /*_OldLevel*/) {}
// Bound by name in CreateInstances, as are OnOccupationChanged and OnOverrideStateChanged below.
// The name and parameters have to stay in step with the delegates, even though the bodies here are
// empty.
void AGloamAIController::OnContainerChanged(BYTE /*_PreviousContainer*/, BYTE /*_NewContainer*/, APawn* /*_Pawn*/) {}
void AGloamAIController::OnRoomEntered(APawn* /*_Pawn*/, INT /*_PreviousRoomID*/, INT /*_RoomID*/) {}
void AGloamAIController::OnOccupationChanged(APawn* /*_Pawn*/, UObject* /*_NewDuty*/, UObject* /*_OldDuty*/) {}
void AGloamAIController::OnOverrideStateChanged(APawn* /*_Pawn*/, BYTE /*_State*/, BYTE /*_Flag*/) {}
// Answers with the previous goal, whatever the new one is.
INT AGloamAIController::OnGoalChanged(APawn* /*_Pawn*/, INT _PreviousGoal, INT /*_NewGoal*/) { return _PreviousGoal; }

// The order matters: BindListeners registers the listener objects that CreateInstances makes, and
// would skip those still null.
void AGloamAIController::Build() {
  CreateInstances();
  BindListeners();
  Configure();
}

// The managers get the pawn as outer, even those the controller points to. The controller's three
// listeners have the controller as outer, and the pawn's own container listener has the pawn.
void AGloamAIController::CreateInstances() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  // Each only when empty: a second Build makes nothing new.
  ConstructIfEmpty(NPC->mKnowledgeHolder, NPC);
  ConstructIfEmpty(NPC->mEventManager, NPC);
  ConstructIfEmpty(NPC->mContainerManager, NPC);
  ConstructIfEmpty(NPC->mDutyContainer, NPC);
  ConstructIfEmpty(NPC->mInteractionBlackboard, NPC);
  ConstructIfEmpty(NPC->mDamageSystem, NPC);
  ConstructIfEmpty(mBehaviorManager, NPC);
  ConstructIfEmpty(mActionSelector, NPC);
  ConstructIfEmpty(mReactionManager, NPC);
  ConstructIfEmpty(mLocalDisturbanceManager, NPC);
  // The trigger is ensured at each Build, also when the manager was there already.
  ConstructIfEmpty(mAwarenessMindsetManager, NPC)->EnsureAwarenessTrigger();
  MakeListener(mContainerListener, this, &UGloamAIContainerManagerListener::__OnContainerChanged__Delegate, this,
               TEXT("OnContainerChanged"));
  MakeListener(NPC->mContainerListener, NPC, &UGloamAIContainerManagerListener::__OnContainerChanged__Delegate, NPC,
               TEXT("OnContainerChanged"));
  MakeListener(mDutyChangedListener, this, &UGloamPawn_NPCDutyChangedListener::__OnOccupationChanged__Delegate, this,
               TEXT("OnOccupationChanged"));
  MakeListener<UGloamPawn_NPCStateChangedListener>(mStateChangedListener, this, &UGloamPawn_NPCStateChangedListener::__OnOverrideStateChanged__Delegate, this,
               TEXT("OnOverrideStateChanged"));
  if (!NPC->mVisibleHotspot) NPC->mVisibleHotspot = Cast<AGloamHotspotVisible>(SpawnFarHotspot(AGloamHotspotVisible::StaticClass(), NPC));
  ApplyDamageFeedbackMaterial();
}

// Gives this NPC its own instance of the feedback material, so that a parameter changed on it does
// not show on other meshes sharing the material. It gives up quietly when the game info, the UI
// component, the mesh or the material is missing.
void AGloamAIController::ApplyDamageFeedbackMaterial() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  AGloamGameInfo* Game = GCurrentGameInfo;
  if (!NPC || !Game || !Game->UIComponentManager || !NPC->Mesh) return;
  auto* Damage = Game->UIComponentManager->GetComponent<UGloamDamageUIComponent>(GLOAMUI_DamageIndicator);
  UMaterialInterface* Material = Damage ? Damage->FindFeedbackMaterial(NPC->Mesh) : nullptr;
  if (!Material) return;
  UMaterialInstanceConstant* Instance = ConstructObject<UMaterialInstanceConstant>(NPC);
  Instance->SetParent(Material);
  for (INT Element = 0; Element < NPC->Mesh->GetNumElements(); ++Element) {
    // Only the elements that use exactly this material are changed. With materials A, B, A and B
    // as the feedback material, element 1 alone gets the instance. Elements that share the
    // material share the one instance.
    if (NPC->Mesh->GetMaterial(Element) == Material) NPC->Mesh->SetMaterial(Element, Instance);
  }
}

void AGloamAIController::BindListeners() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (UGloamAIContainerManager* Containers = NPC->mContainerManager) {
    // The pawn's own listener first.
    Containers->RegisterListener(NPC->mContainerListener);
    // No null test is needed, as RegisterListener ignores a null. It does not look for duplicates,
    // though: a listener registered twice is in the list twice.
    Containers->RegisterListener(mContainerListener);
  }
  if (mDutyChangedListener) NPC->AddDutyListener(mDutyChangedListener);
  if (mStateChangedListener) NPC->AddStateChangedListener(mStateChangedListener);
}

// The counterpart of BindListeners, called from both Reset and ShutdownAI. It reaches the lists
// through the pawn, so once the pawn is gone nothing is removed.
void AGloamAIController::UnbindListeners() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (UGloamAIContainerManager* Containers = NPC->mContainerManager) {
    if (mContainerListener) Containers->UnregisterListener(mContainerListener);
    if (NPC->mContainerListener) Containers->UnregisterListener(NPC->mContainerListener);
  }
  if (mDutyChangedListener) NPC->RemoveDutyListener(mDutyChangedListener);
  if (mStateChangedListener) NPC->RemoveStateChangedListener(mStateChangedListener);
}

// Gives the NPC four disturbance knowledges, one per key, each starting without a disturbance and
// with its own marker parked far away. They are built anew at each call, with no check for ones
// already filed.
void AGloamAIController::InitKnowledges() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC || !NPC->mKnowledgeHolder) return;
  for (INT Index = 0; Index < 4; ++Index) {
    UGAIK_Disturbance* Knowledge = ConstructObject<UGAIK_Disturbance>(NPC);
    Knowledge->mKey = DisturbanceKey(Index);
    Knowledge->SetDisturbance(nullptr);
    Knowledge->SetMarker(SpawnFarHotspot(AGloamHotspot::StaticClass(), NPC));
    // Filed before the next is made: its listeners may look for the ones before.
    NPC->mKnowledgeHolder->AddKnowledge(Knowledge->mKey, Knowledge);
  }
}

// Only the listeners are let go; the managers and their state stay, and BindListeners can connect
// them again.
void AGloamAIController::Reset() { UnbindListeners(); }

// Starts the NPC over without rebuilding its managers: the room checks are to be done again, a
// live NPC is forced back to the mindset of its initial container, and a dead one is despawned.
void AGloamAIController::Reboot() {
  mIsActive = 1;
  mRoomsChecked = 0;
  mRoomsIncomplete = 0;
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->IsDead()) {
    DespawnPawn();
  } else if (mAwarenessMindsetManager) {
    mAwarenessMindsetManager->ForceMindset(NPC->mInitialContainerID);
  }
  // The pawn may be gone with the despawn.
  if (AGloamPawn_NPC* Still = GetGloamPawn_NPC()) {
    Still->ResetFocusChannel(0);
    Still->ResetFocusChannel(1);
  }
}

// A checkpoint record holds the same as a persistent one, so a change to the persistent pair
// changes checkpoints too.
void AGloamAIController::CreateCheckpointRecord(FGloamAIControllerRecord& _OutRecord) { CreatePersistentRecord(_OutRecord); }
void AGloamAIController::ApplyCheckpointRecord(const FGloamAIControllerRecord& _Record) { ApplyPersistentRecord(_Record); }


void AGloamAIController::RequestExtraUpdatePass() {
  if (AGloamPawn_NPC* NPC = GetGloamPawn_NPC()) NPC->mNPCFlags2 |= AGloamPawn_NPC::NPCFLAGS2_UpdateAgain;
}

// Makes the NPC forget what it perceived of a smart object and of the whole group it belongs to.
// For slave S1 of master M, which also has S2, the masters are M and the slaves, asked from M, are
// S1 and S2: all three are refreshed. An object that is neither master nor slave is refreshed
// alone.
void AGloamAIController::RefreshSmartObjectKnowledge(AActor* _SmartObject) {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(_SmartObject);
  if (!NPC || !Object) return;
  TArray<AActor*> Masters;
  TArray<AActor*> Slaves;
  if (Object->IsAMaster()) {
    Object->GetSlaveList(Slaves);
    // The other masters are known only through a slave, and the first one stands for the group.
    // The branch below does the same the other way round.
    IGloamSmartObjectInterface* FirstSlave = Slaves.Num() > 0 ? InterfaceCast<IGloamSmartObjectInterface>(Slaves[0]) : nullptr;
    if (FirstSlave) FirstSlave->GetMasterList(Masters);
  } else if (Object->IsASlave()) {
    Object->GetMasterList(Masters);
    IGloamSmartObjectInterface* FirstMaster = Masters.Num() > 0 ? InterfaceCast<IGloamSmartObjectInterface>(Masters[0]) : nullptr;
    if (FirstMaster) FirstMaster->GetSlaveList(Slaves);
  } else {
    Masters.AddItem(_SmartObject);
  }
  if (!NPC->mKnowledgeHolder) return;
  for (const TArray<AActor*>* List : {&Masters, &Slaves}) {
    for (AActor* Actor : *List) {
      if (!Actor) continue;
      // Knowledge is filed under the actor's name. Objects the NPC does not know are passed over,
      // and for known ones the entry stays and only its perceived attributes are dropped.
      if (auto* Knowledge = NPC->mKnowledgeHolder->FindKnowledge<UGAIK_Object>(Actor->GetFName())) Knowledge->ForgetPerceivedAttributes();
    }
  }
}

BYTE AGloamAIController::GetCurrentContainerID() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC ? NPC->GetContainerId() : 0;
}

// The requested container can differ from the current one until the change is applied. 0 stands
// for no pawn or no container manager.
BYTE AGloamAIController::GetRequestedContainerID() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  return NPC && NPC->mContainerManager ? NPC->mContainerManager->mRequestedContainer : 0;
}

// The base answer is a default stance for any container. It is both written to the parameter and
// returned, so whatever the caller had in it is lost.
FGloamAIStance AGloamAIController::GetDesiredStance(FGloamAIStance& _OutStance, BYTE /*_ContainerID*/) {
  _OutStance = FGloamAIStance();
  return _OutStance;
}

void AGloamAIController::DestroyAllBehaviors() {
  if (mBehaviorManager) mBehaviorManager->DestroyAllBehaviors();
}

// The controller's own parts come first and are started even without a pawn; the pawn's container
// manager and action requests follow. DeactivateAI goes through the same parts in the same order,
// so a part added to one belongs in the other.
void AGloamAIController::ActivateAI() {
  if (mActionSelector) mActionSelector->Activate();
  if (mReactionManager) mReactionManager->OnAIActivated();
  if (mBehaviorManager) mBehaviorManager->ActivateAllBehaviors();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->mContainerManager) NPC->mContainerManager->OnAIActivated();
  NPC->ActivateActionRequests();
}

void AGloamAIController::DeactivateAI() {
  if (mActionSelector) mActionSelector->Deactivate();
  if (mReactionManager) mReactionManager->OnAIDeactivated();
  if (mBehaviorManager) mBehaviorManager->DeactivateAllBehaviors();
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return;
  if (NPC->mContainerManager) NPC->mContainerManager->OnAIDeactivated();
  NPC->DeactivateActionRequests();
}

// Walks the chain from the root behavior down through its sub-behaviors. One interaction that is
// neither walking nor resting is enough for FALSE; with no interaction in the chain, or no
// behavior manager, the answer is TRUE.
UBOOL AGloamAIController::AreInteractionsWalkingOrResting() {
  if (!mBehaviorManager) return TRUE;
  for (UGloamAIBehavior* Behavior = mBehaviorManager->mRootBehavior; Behavior; Behavior = Behavior->mSubBehavior) {
    auto* Interact = Cast<UGloamAIBehaviorInteract>(Behavior);
    if (Interact && !Interact->IsWalkingOrResting()) return FALSE;
  }
  return TRUE;
}

// The delay counts only when the first hand is out now and the stance wanted for the current
// container has it in. With mStowDelay at 0.5, out to in gives 0.5, while out to out and in to in
// give 0. The second hand plays no part.
FLOAT AGloamAIController::GetStowDelay() {
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (!NPC) return 0.f;
  FGloamAIStance Desired;
  GetDesiredStance(Desired, GetCurrentContainerID());
  FGloamAIStance Current;
  NPC->GetStanceDescriptor(Current);
  return Current.mFirstHandOut && !Desired.mFirstHandOut ? mStowDelay : 0.f;
}

// -- Engine hooks -------------------------------------------------------------------------------

void AGloamAIController::PostBeginPlay() {
  // The actor's own begin play only: no script events, no entry in the world's controller list.
  AActor::PostBeginPlay();
  mIsActive = 1;
  mRoomsChecked = 0;
  mRoomsIncomplete = 0;
}

void AGloamAIController::BeginDestroy() {
  Super::BeginDestroy();
  mBehaviorManager = nullptr;
  mActionSelector = nullptr;
  mReactionManager = nullptr;
}

// The controller follows its pawn here, not the pawn its controller.
void AGloamAIController::UpdatePawnRotation() {
  if (Pawn) SetRotation(Pawn->Rotation);
}

void AGloamAIController::TickSpecial(FLOAT _DeltaSeconds) { AController::TickSpecial(_DeltaSeconds); }

// Made to be asked repeatedly: a step that fails returns FALSE and is tried again at the next
// call, while mIsSetUp keeps a set-up that succeeded from running twice.
UBOOL AGloamAIController::IsReadyForInitialization() {
  if (IsGone(GetGloamPawn_NPC())) {
    SpawnPawn(NAME_None);
    // Tested again because the spawn may have failed; the rest needs a live pawn.
    if (IsGone(GetGloamPawn_NPC())) return FALSE;
  }
  if (!Super::IsReadyForInitialization()) return FALSE;
  if (!mIsSetUp) {
    mIsSetUp = SetupNPC() ? 1 : 0;
    if (!mIsSetUp) return FALSE;
    // The NPC tells who waits for its AI from its own readiness test.
    if (AGloamPawn_NPC* NPC = GetGloamPawn_NPC()) NPC->mNPCFlags3 |= AGloamPawn_NPC::NPCFLAGS3_AIInitialised;
  }
  // Fetched again, since the set-up has run in between and the earlier result may no longer hold.
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  if (IsGone(NPC) || !NPC->bInitialized || !NPC->IsReadyForInitialization()) return FALSE;
  // The spawner hears of its NPC once; one restored from a record was heard of before it was saved.
  AWaypointNPCSpawnerBase* Spawner = mSpawnPoint ? mSpawnPoint->GetOwnerSpawner() : nullptr;
  if (Spawner && !Spawner->mSpawned) Spawner->OnNPCSpawned(NPC);
  return TRUE;
}

// Can run twice for one controller, from PostScriptDestroyed and from ClearComponents, so each
// step has to cope with work already done. The behaviors are destroyed before the listeners are
// unbound, while the pawn and its managers are still connected.
void AGloamAIController::ShutdownAI() {
  if (mActionSelector) mActionSelector->Reset();
  if (mBehaviorManager) {
    mBehaviorManager->DestroyAllBehaviors();
    // The manager's lists are emptied as well, so that it holds no pointers to destroyed behaviors
    // or to listeners that are going away.
    mBehaviorManager->mPendingBehaviors.Empty();
    mBehaviorManager->mStartedBehaviors.Empty();
    mBehaviorManager->mDetachedBehaviors.Empty();
    mBehaviorManager->mListeners.Empty();
    mBehaviorManager->mBehaviorListeners.Empty();
  }
  UnbindListeners();
  AGloamGameInfo* Game = GCurrentGameInfo;
  AGloamPawn_NPC* NPC = GetGloamPawn_NPC();
  // Needs the pawn, and is therefore skipped once the pawn has been despawned.
  if (Game && Game->AIManager && NPC) Game->AIManager->UnregisterPawn(NPC);
}

void AGloamAIController::PostScriptDestroyed() {
  // Before the engine lets go of the pawn: the shutdown unbinds from it.
  ShutdownAI();
  // A pawn its spawner made goes with it, its name back to the spawner: a controller respawned
  // from a record (a checkpoint's load) makes its pawn again under that name, at the saved place.
  DespawnPawn();
  Super::PostScriptDestroyed();
}

void AGloamAIController::ClearComponents() {
  // While being collected its AI objects may be going too: only the engine's part then.
  if (!HasAnyFlags(RF_Unreachable)) ShutdownAI();
  Super::ClearComponents();
  // Destroyed through its world (which does nothing more while it destroys it already); not while
  // the world itself goes.
  UWorld* World = GetWorld();
  if (World && !World->IsCleanedUp() && !bDeleteMe && !HasAnyFlags(RF_Unreachable)) Destroy();
}

// The knowledge questions go to the mindset manager. Without one, this and TrackKnowledge answer
// 0, and the reaction methods below leave the caller's reaction untouched by it.
INT AGloamAIController::FilterKnowledge(UGloamAIEvent* _Stimulus) {
  return mAwarenessMindsetManager ? mAwarenessMindsetManager->FilterKnowledge(_Stimulus) : 0;
}

INT AGloamAIController::TrackKnowledge(UGloamAIEvent* _Stimulus) {
  return mAwarenessMindsetManager ? mAwarenessMindsetManager->TrackKnowledge(_Stimulus) : 0;
}

void AGloamAIController::ChooseKnowledgeReaction(UGloamAIEvent* _Stimulus, FGloamAIReactionData& _Reaction) {
  if (mAwarenessMindsetManager) mAwarenessMindsetManager->ChooseKnowledgeReaction(_Stimulus, _Reaction);
  // Knowledge is also passed on to the pawn itself as a smart object, after the mindset manager
  // has chosen and even when there is no such manager. ChooseStimulusReaction has no such step.
  if (IGloamSmartObjectInterface* Object = InterfaceCast<IGloamSmartObjectInterface>(GetGloamPawn_NPC())) {
    Object->RequestAIEvent(_Stimulus, FALSE, nullptr, FName(TEXT("Default")));
  }
}

void AGloamAIController::ChooseStimulusReaction(UGloamAIEvent* _Event, FGloamAIReactionData& _Reaction) {
  if (mAwarenessMindsetManager) mAwarenessMindsetManager->ChooseStimulusReaction(_Event, _Reaction);
}
