/*
 * Runs the shared side of the AI: registers of NPCs, players, smart objects and keyed actors, the
 * hero's state, the pacing of events, and room occupancy. CreateSubObjects builds the stage and
 * the other helpers, and Tick then drives everything in a fixed order: cooldowns and spawns, the
 * hero's flags and activity, the stage and alert manager, and last the remaining timers. Most
 * queries read what the registers and the latest tick left behind, or pass the question on to the
 * stage's activity map. Checkpoint loads and map changes reset the parts that refer to the world
 * being left.
 */
#include "GloamAIManager.h"

#include "GloamAIPointOfInterestComponent.h"
#include "GloamWaypointDialog.h"

#include "GloamASGPManager.h"
#include "Broadcast/BroadcastPublisher.h"

#include "BehaviorTree/GSOBActionPickPocketNodes.h"
#include "Data/GSOConfigDataKinds.h"
#include "Data/GSOPropertyHandle.h"
#include "Data/GSOPropertyValue.h"
#include "GSODoor.h"
#include "GloamCritterBase.h"
#include "GloamAIAlertManager.h"
#include "GloamAIController.h"
#include "GloamAIDisturbance.h"
#include "GloamAIDisturbanceManagers.h"
#include "GloamAISTAGE.h"
#include "GloamAISoundManager.h"
#include "GloamAIBarkManagerSettings.h"
#include "GloamBarkParams.h"
#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamHeroStates.h"
#include "GloamPoolableObject.h"
#include "Planning/GloamAIPlanner.h"
#include "Planning/GloamGOAPAction.h"
#include "GloamInteractionComponent.h"
#include "GloamKynapseModifierComputeTargetPoint.h"
#include "GloamKynapseRoom.h"
#include "KyWorld.h"
#include "KynapseBot.h"
#include "GloamPawn_Hero.h"
#include "GloamPawn_NPC.h"
#include "GloamNPCAnimComponent.h"
#include "GloamAudioPortal.h"
#include "GloamPlayerController.h"
#include "GloamSmartObjectSystemComponent.h"
#include "Player/GloamTraversalEdge.h"
#include "Moves/Gloam3CDodge.h"
#include "Moves/Gloam3CGapJump.h"
#include "UnActor.h"
#include "UnClassBuilder.h"
#include "UnController.h"
#include "UnLevel.h"
#include "UnMath.h"
#include "UnObjPackage.h"
#include "UnRandom.h"
#include "UnWorld.h"
#include "Waypoint.h"
#include "WaypointNPCSpawner.h"

namespace {
// The engine's game-state bit the AI holds while it is busy.
constexpr INT AIBusyFlagWord = 12;
constexpr DWORD AIBusyFlagBit = 3;
// A hero this far (horizontally) from where the navigation placed him is far, whatever the setting.
constexpr FLOAT HeroFarFromNavSquared = 40000.f;

FLOAT RandomUnit() { return (FLOAT)appRand() / 32767.f; }

// The interaction's action names the activity tests, looked up once.
const FName& StealActionName() {
  static const FName Name(TEXT("Steal"));
  return Name;
}
const FName& UnlockActionName() {
  static const FName Name(TEXT("Unlock"));
  return Name;
}

// The sub-kinds of kind-2 events the bark budget counts.
UBOOL IsCountedBark(const UGloamBarkRequestBase* _Request) {
  const UGloamAIBarkRequest* AIRequest = Cast<UGloamAIBarkRequest>(const_cast<UGloamBarkRequestBase*>(_Request));
  if (!AIRequest || AIRequest->Params.FeedbackType != 2) return FALSE;
  // Only these two sub-kinds raise BarkCount, while CanEmitAIEvent also holds sub-kind 11 back
  // once the count is full.
  return AIRequest->Params.Type2Value == 4 || AIRequest->Params.Type2Value == 6;
}

// A live NPC pawn (not the hero, not dead).
const AGloamPawn_NPC* AsLiveNPC(const APawn* _Pawn) {
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(const_cast<APawn*>(_Pawn));
  return NPC && !NPC->IsPendingKillActor() && !NPC->IsDead() ? NPC : nullptr;
}

// A uniform integer in [_Min, _Max].
INT RandomIntInRange(INT _Min, INT _Max) {
  // Equal or reversed bounds give the lower argument and so keep the remainder below from dividing
  // by zero.
  if (_Max <= _Min) return _Min;
  // Both ends can come up: for 2 and 4 the remainder is 0, 1 or 2, giving 2, 3 or 4.
  return _Min + appRand() % (_Max - _Min + 1);
}

// Vision, hearing and touch off.
void SwitchSensesOff(AGloamPawn_NPC* _NPC) {
  _NPC->EnableVision(FALSE);
  _NPC->EnableHearing(FALSE);
  _NPC->EnableTouch(FALSE);
}
}  // namespace

// Returns whether the property was found and is a bool, not its value. The out value is written
// only on success, so callers set their own default before the call.
UBOOL ReadAIBoolProperty(AGloamSmartObject* _Object, const TCHAR* _Name, UBOOL& _bOutValue) {
  static const FName AINamespace(TEXT("AI"));
  FGSOPropertyHandle Handle;
  if (!_Object || !_Object->FindProperty(Handle, FName(_Name), AINamespace) || !Handle.IsValid()) return FALSE;
  const FGSOPropertyValue* Value = Handle.GetValue();
  // The type has to be checked here because the static_cast below does no check of its own.
  if (!Value || Value->GetType() != GSOPROP_Bool) return FALSE;
  _bOutValue = static_cast<const FGSOPropertyBool*>(Value)->Value != 0;
  return TRUE;
}

IMPLEMENT_CLASS(UGloamAIDataContainer) {}

IMPLEMENT_STRUCT(FGloamAIRange, GloamGame) {
  PROPERTY(Min);
  PROPERTY(Max);
}

IMPLEMENT_CLASS(UGloamAISettings) {
  CONFIG(AI);
  PROPERTY(CooldownCTime, CPF_Config);
  PROPERTY(CooldownATime, CPF_Config);
  PROPERTY(CooldownBTime, CPF_Config);
  PROPERTY(CooldownDTime, CPF_Config);
  PROPERTY(CooldownETime, CPF_Config);
  PROPERTY(MaxCountedBarks, CPF_Config);
  PROPERTY(RangeTable, CPF_Config);
  PROPERTY(FirstNoticeLookTimes, CPF_Config);
  PROPERTY(FirstNoticeLookTime, CPF_Config);
  PROPERTY(RepeatNoticeLookTimes, CPF_Config);
  PROPERTY(RepeatNoticeLookTime, CPF_Config);
  PROPERTY(FillInWaitIntervalBase, CPF_Config);
  PROPERTY(FillInRange, CPF_Config);
  PROPERTY(FillInRecencySpan, CPF_Config);
}

IMPLEMENT_STRUCT(FGloamRoomOccupant, GloamGame) {
  PROPERTY(mObject);
  PROPERTY(mNPCCount);
  PROPERTY(mNPCs);
}

IMPLEMENT_STRUCT(FGloamRoomOccupancy, GloamGame) {
  PROPERTY(mRoomKeyLow);
  PROPERTY(mRoomKeyHigh);
  PROPERTY(mRoomType);
  PROPERTY(mCapacity);
  PROPERTY(mOccupants);
}

IMPLEMENT_STRUCT(FGloamTimedValue, GloamGame) {
  PROPERTY(mID);
  PROPERTY(mValue);
  PROPERTY(mTime);
  PROPERTY(mIndex);
}

IMPLEMENT_STRUCT(FGloamExpiringEntry, GloamGame) {
  PROPERTY(mObject);
  PROPERTY(mTimer);
  PROPERTY(mSecondTimer);
}

IMPLEMENT_CLASS(UGloamAIManager) {
  CONFIG(AI);
  PROPERTY(mHeroState, CPF_Transient);
  PROPERTY(mActivityCode, CPF_Transient);
  PROPERTY(mAlertLevel, CPF_Transient);
  PROPERTY(mPreviousAlertLevel, CPF_Transient);
  PROPERTY(mAlertDisplay, CPF_Transient);
  PROPERTY(mbFollowUp, CPF_Transient);
  PROPERTY(mActivityID, CPF_Transient);
  PROPERTY_INT(mOptionFlags, CPF_Config);
  PROPERTY_INT(mHeroMoveFlags, CPF_Transient);
  PROPERTY_INT(mStateFlags);
  PROPERTY(mUniqueIDCounter, CPF_Transient);
  PROPERTY(mDefaultDoorDelay, CPF_Config);
  PROPERTY(mBodyReportRadius, CPF_Config);
  PROPERTY(mCritterRadius, CPF_Config);
  PROPERTY(mAimDistance, CPF_Config);
  PROPERTY(mAimLimit, CPF_Config);
  PROPERTY(mNPCs, CPF_Transient);
  PROPERTY(mNPCsOfKind, CPF_Transient);
  PROPERTY(mNPCsOfSecondKind, CPF_Transient);
  PROPERTY(mPlayers, CPF_Transient);
  PROPERTY(mHero, CPF_Transient);
  PROPERTY(mSpawnQueue, CPF_Transient);
  PROPERTY(mSpawnLimit, CPF_Config);
  PROPERTY(mSpawnCount, CPF_Transient);
  PROPERTY(mRoomOccupancy, CPF_Transient);
  PROPERTY(mGUIDs, CPF_Transient);
  PROPERTY(mPointsOfInterest, CPF_Transient);
  PROPERTY(mTimedValues, CPF_Transient);
  PROPERTY(mCooldowns, CPF_Transient);
  PROPERTY(mExpiringEntries, CPF_Transient);
  PROPERTY(TokenCount, CPF_Transient);
  PROPERTY(TokenMax, CPF_Config);
  PROPERTY(EngineStateHolds, CPF_Transient);
  PROPERTY(ReactionHoldTime, CPF_Transient);
  PROPERTY(ReactionDelayCount, CPF_Transient);
  PROPERTY(LastReactionDelay, CPF_Transient);
  PROPERTY(Stage);
  PROPERTY(mGlobalDisturbancesManager);
  PROPERTY(AlertManager);
  PROPERTY(mPoolManager);
  PROPERTY(mRoomLookup, CPF_Transient);
  PROPERTY(mDoorActedOn, CPF_Transient);
  PROPERTY(mDoorProgress, CPF_Transient);
  PROPERTY(mActivityClock, CPF_Transient);
  PROPERTY(mReportedBurnables, CPF_Transient);
  PROPERTY(mEyeSeenActors, CPF_Transient);
  PROPERTY(mEyeMarkedActors, CPF_Transient);
  PROPERTY_FORWARD(mEyeSound, UAkEvent);
  PROPERTY(mBurningActors, CPF_Transient);
  PROPERTY(mInvestigatorLimits, CPF_Config);
  PROPERTY(HeroMinHeightAboveNav, CPF_Config);
  PROPERTY(HeroMaxHeightAboveNav, CPF_Config);
  PROPERTY(HeroFarDistance, CPF_Config);
  PROPERTY(HeroNearDistance, CPF_Config);
  PROPERTY(HeroNearHeight, CPF_Config);
  PROPERTY(HeroVNavHeightDiff, CPF_Config);
  PROPERTY(HeroVNavHeight, CPF_Config);
  PROPERTY(mSmartObjects);
  PROPERTY(mUnsecuredObjects, CPF_Transient);
  PROPERTY(mDogs, CPF_Transient);
  PROPERTY(mCritters, CPF_Transient);
  PROPERTY(mDeadCritters, CPF_Transient);
  PROPERTY(mNPCLiteActors, CPF_Transient);
  PROPERTY(mDismissedNPCLites, CPF_Transient);
  PROPERTY(mNPCLiteBarkRadius, CPF_Config);
  PROPERTY(mHeadFocusSettings, CPF_Config);
  PROPERTY(mNoticeFocusSettings, CPF_Config);
  PROPERTY(Settings);
  PROPERTY(BarkSettings);
  PROPERTY(ThreatValue, CPF_Transient);
  PROPERTY(ThreatBase, CPF_Config);
  PROPERTY(ThreatFactor, CPF_Config);
  PROPERTY(BarkCount, CPF_Transient);
  PROPERTY(mSmartObjectRegistry, CPF_Transient);
  PROPERTY_BOOL(mbAlertMode, CPF_Transient);
  PROPERTY(mPendingHeroMarker, CPF_Transient);
  PROPERTY(mInvestigationLockTime, CPF_Config);
  PROPERTY(mAISoundManager, CPF_Transient);
  PROPERTY(mProjectileStimulusDelay, CPF_Config);
  PROPERTY(mAwarenessPublisher, CPF_Transient);
  PROPERTY(mGenericPositionPool, CPF_Transient);
  PROPERTY(mMaxAttackHeightDifference, CPF_Config);
  NATIVE(ResetActivityMap);
  NATIVE(SetPawnDebugDisplayConfig);
  NATIVE(EnablePawnDebugDisplay);
  NATIVE(EnableAnimNavigation);
  NATIVE(OnDataTrackingStartedDelegate);
  NATIVE(OnDataTrackingEndedDelegate);
  NATIVE(SendTrickyGloamOverride);
  NATIVE(RegisterPawn);
  NATIVE(UnregisterPawn);
  NATIVE(RegisterPlayer);
  NATIVE(UnregisterPlayer);
}

// == Life ==============================================================================================

void UGloamAIManager::CreateSubObjects() {
  // Each helper is built only while its pointer is null, so calling this again, as PostLoad may,
  // keeps the existing ones. Settings takes this manager as its outer, which is how
  // UseAlternateFillInSet finds its way back here.
  if (!Settings) Settings = ConstructObject<UGloamAISettings>(this);
  if (!BarkSettings) BarkSettings = ConstructObject<UGloamAIBarkManagerSettings>(this);
  // This refills the tokens on each call, whether or not anything else had to be built.
  TokenCount = TokenMax;
  if (AGloamGameInfo* Game = GetOwningGameInfo()) mRoomLookup = Game->RoomSystem;
  // Class defaults and archetypes take no part in a running level, so they must not reset the
  // shared room registry that a live manager is using.
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) {
    FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
    Rooms.Initialize();
    Rooms.Reset();
    Rooms.MeasureVerticalTolerance();
  }
  if (!Stage) {
    Stage = ConstructObject<UGloamAISTAGE>(GetTransientPackage());
    Stage->Init(this);
  }
  if (!mGlobalDisturbancesManager) {
    mGlobalDisturbancesManager = ConstructObject<UGloamAIGlobalDisturbancesManager>(GetTransientPackage());
    mGlobalDisturbancesManager->SetOwner(this);
  }
  if (!HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) {
    if (Ky::World* Kit = GetCurrentKitWorld()) RegisterClearAreaTraversal(*Kit);
  }
  if (!mPoolManager) {
    // The planner's plans and actions.
    mPoolManager = ConstructObject<UGGA_PoolManager>(this);
    mPoolManager->Init();
  }
  // The alert raise of the smart objects' actions.
  if (!AlertManager) {
    AlertManager = ConstructObject<UGloamAIAlertManager>(GetTransientPackage());
    AlertManager->Initialize(this);
    AlertManager->InitAlertManager();
  }
  // Its outer is this manager, so that it finds the game's sound manager again when it goes.
  if (!mAISoundManager) {
    AGloamGameInfo* Game = GetOwningGameInfo();
    // If the sound manager does not exist yet, mAISoundManager stays null and a later call tries
    // again.
    if (Game && Game->SoundManager) {
      mAISoundManager = ConstructObject<UGloamAISoundManager>(this);
      Game->SoundManager->RegisterSoundListener(mAISoundManager);
    }
  }
}

void UGloamAIManager::PostLoad() {
  Super::PostLoad();
  // Runs only for an instance whose Stage pointer was already set on load. Any other instance gets
  // its helpers when CreateSubObjects is called directly.
  if (Stage && !HasAnyFlags(RF_ClassDefaultObject | RF_ArchetypeObject)) CreateSubObjects();
}

void UGloamAIManager::BeginDestroy() {
  mNPCs.Empty();
  mNPCsOfKind.Empty();
  mNPCsOfSecondKind.Empty();
  mPlayers.Empty();
  mHero = nullptr;
  if (mPoolManager) mPoolManager->Clear();
  mRoomLookup = nullptr;
  // The registry's caches may point into the groups.
  GetSpatializationRegistry().Reset();
  ClearRoomGroups();
  Super::BeginDestroy();
}

// mAIActors and mThreatDisturbance are not among the properties declared for this class, so the
// collector learns of them here. Without this, objects held only through them could be collected
// while still pointed to.
void UGloamAIManager::AddReferencedObjects(TArray<UObject*>& _Objects) {
  Super::AddReferencedObjects(_Objects);
  for (const auto& Pair : mAIActors) {
    if (Pair.Value) _Objects.AddItem(Pair.Value);
  }
  if (mThreatDisturbance) _Objects.AddItem((UObject*)mThreatDisturbance);
}

// == Registers ==========================================================================================

AController* UGloamAIManager::RegisterPawn(APawn* _Pawn) {
  if (!_Pawn) return nullptr;
  // The hero goes into mNPCs like any other pawn, which is why the walks over this list cast each
  // entry to AGloamPawn_NPC before using it.
  mNPCs.AddUniqueItem(_Pawn);
  // The first hero pawn to register becomes mHero, and a later one does not replace it until the
  // pointer has been cleared, as PreLoadCheckpoint does.
  if (!mHero && _Pawn->IsA(AGloamPawn_Hero::StaticClass())) {
    mHero = static_cast<AGloamPawn_Hero*>(_Pawn);
  } else if ((mStateFlags & STATE_NPCSensesDisabled) != 0) {
    // A pawn that registers while senses are disabled missed the walk in SetNPCSensesDisabled, so
    // they are switched off for it here.
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn)) SwitchSensesOff(NPC);
  }
  return _Pawn->Controller;
}

void UGloamAIManager::UnregisterPawn(APawn* _Pawn) {
  if (!_Pawn) return;
  mNPCs.RemoveItem(_Pawn);
  // A pawn already being destroyed just leaves the register. The stage is told only about an NPC
  // that still has a live AI controller.
  if (_Pawn->IsPendingKillActor() || !Stage) return;
  const AController* Controller = _Pawn->Controller;
  if (Controller && !Controller->IsPendingKillActor() && Controller->IsA(AGloamAIController::StaticClass()) &&
      _Pawn->IsA(AGloamPawn_NPC::StaticClass())) {
    Stage->RemoveNPC(_Pawn);
  }
}

void UGloamAIManager::RegisterPlayer(AController* _Controller) {
  if (_Controller) mPlayers.AddUniqueItem(_Controller);
}

void UGloamAIManager::UnregisterPlayer(AController* _Controller) { mPlayers.RemoveItem(_Controller); }

void UGloamAIManager::SetNPCSensesDisabled(UBOOL _bDisabled) {
  mStateFlags = _bDisabled ? (mStateFlags | STATE_NPCSensesDisabled) : (mStateFlags & ~STATE_NPCSensesDisabled);
  // Clearing the bit switches nothing back on.
  if (!_bDisabled) return;
  // Pawns registered later are handled by RegisterPawn, which reads the bit set above.
  for (APawn* Pawn : mNPCs) {
    if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn)) SwitchSensesOff(NPC);
  }
}

void UGloamAIManager::ResetRegisters() {
  if (Stage) Stage->Reset();
  mNPCs.Empty();
  mPlayers.Empty();
  mNPCsOfKind.Empty();
  mNPCsOfSecondKind.Empty();
}

void UGloamAIManager::AddGUID(const FGuid& _Guid) {
  if (_Guid.IsValid()) mGUIDs.AddUniqueItem(_Guid);
}

void UGloamAIManager::RemoveGUID(const FGuid& _Guid) {
  if (_Guid.IsValid()) mGUIDs.RemoveItem(_Guid);
}

// == Room groups ===================================================================================

FGloamRoomGroupRecord* UGloamAIManager::FindRoomGroup(const FGuid& _Guid) const {
  for (FGloamRoomGroupRecord* Group : mRoomGroups) {
    if (Group && Group->Guid == _Guid) return Group;
  }
  return nullptr;
}

void UGloamAIManager::AddRoomGroup(FGloamRoomGroupRecord* _Group) {
  // The manager owns the groups added here and deletes them in ClearRoomGroups. The duplicate
  // check matters for that reason: a group listed twice would be deleted twice.
  if (_Group && !mRoomGroups.ContainsItem(_Group)) mRoomGroups.AddItem(_Group);
}

void UGloamAIManager::ClearRoomGroups() {
  for (FGloamRoomGroupRecord* Group : mRoomGroups) delete Group;
  mRoomGroups.Empty();
}

void UGloamAIManager::RegisterAIActor(AActor* _Actor) {
  const FGuid* Guid = _Actor ? _Actor->GetPersistenceGuid() : nullptr;
  if (!Guid || !Guid->IsValid()) return;
  // The index holds one actor per key, so a second actor with the same guid takes the place of the
  // first.
  mAIActors.Set(*Guid, _Actor);
}

// The entry is searched by actor and not by its present guid, as that may have changed since it
// was filed. The key is copied before the removal because the pointer found leads into the map
// being changed. An actor whose guid is missing or invalid by now leaves the index as it is.
void UGloamAIManager::UnregisterAIActor(AActor* _Actor) {
  const FGuid* Guid = _Actor ? _Actor->GetPersistenceGuid() : nullptr;
  if (!Guid || !Guid->IsValid()) return;
  // The entry that holds the actor, whatever its key has become.
  if (const FGuid* Key = mAIActors.FindKey(_Actor)) mAIActors.Remove(FGuid(*Key));
}

void UGloamAIManager::RegisterSmartObject(AActor* _SmartObject) {
  if (_SmartObject) mSmartObjectRegistry.AddUniqueItem(_SmartObject);
}

void UGloamAIManager::UnregisterSmartObject(AActor* _SmartObject) { mSmartObjectRegistry.RemoveItem(_SmartObject); }

INT AddSmartObject(UGloamAIManager* _Manager, AActor* _SmartObject) {
  if (!_Manager || !_SmartObject) return INDEX_NONE;
  const INT Index = _Manager->mSmartObjects.FindItemIndex(_SmartObject);
  // An object already listed gives back its existing index and is not added twice.
  return Index != INDEX_NONE ? Index : _Manager->mSmartObjects.AddItem(_SmartObject);
}

// == Script natives ======================================================================================

void UGloamAIManager::ResetActivityMap() {
  if (Stage && Stage->mActivityMap) Stage->mActivityMap->Reset();
}

void UGloamAIManager::SetPawnDebugDisplayConfig() {}
void UGloamAIManager::EnablePawnDebugDisplay() {}
void UGloamAIManager::SendTrickyGloamOverride() {}

void UGloamAIManager::EnableAnimNavigation(UBOOL _bEnable) {
  // The option bit covers NPCs still to come, and the walk below covers those already registered
  // that have an animation component.
  mOptionFlags = _bEnable ? (mOptionFlags | OPTION_AnimNavigation) : (mOptionFlags & ~OPTION_AnimNavigation);
  // NPCs set up before the switch take it now; later ones read the option as they initialise.
  const TArray<APawn*> Pawns = mNPCs;
  for (APawn* Pawn : Pawns) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (NPC && !NPC->IsPendingKillActor() && NPC->mAnimComponent) NPC->mAnimComponent->SetNavigationMode(_bEnable);
  }
}

void UGloamAIManager::OnDataTrackingStartedDelegate() {
  // A controller's activation may change the register: walk a copy.
  const TArray<APawn*> Pawns = mNPCs;
  for (APawn* Pawn : Pawns) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (!NPC) continue;
    NPC->OnDataTrackingStartedDelegate();
    if (AGloamAIController* Controller = Cast<AGloamAIController>(NPC->Controller)) Controller->ActivateAI();
  }
}

void UGloamAIManager::OnDataTrackingEndedDelegate() {
  const TArray<APawn*> Pawns = mNPCs;
  for (APawn* Pawn : Pawns) {
    AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    // Pawns already being destroyed are passed over on the way out, unlike in the start
    // notification above.
    if (!NPC || NPC->IsPendingKillActor()) continue;
    if (AGloamAIController* Controller = Cast<AGloamAIController>(NPC->Controller)) Controller->DeactivateAI();
  }
}

// == Each frame ============================================================================================

UBOOL UGloamAIManager::IsTickable() const {
  return !HasAnyFlags(RF_ClassDefaultObject | RF_BeginDestroyed | RF_FinishDestroyed) && GetOwningGameInfo() != nullptr;
}

void UGloamAIManager::Tick(FLOAT _DeltaSeconds) {
  TickCooldowns(_DeltaSeconds);
  // Each frame starts from the assumption that the hero is near, not far and inside the height
  // band. UpdateHeroDistanceFlags then corrects these bits, so it has to run after this line.
  // Without a hero the assumption stands.
  mHeroMoveFlags = (mHeroMoveFlags & ~(HERO_OutsideHeightBand | HERO_Far)) | HERO_Near;
  // Copied before the stage and the alert manager run, so that a level changed during this tick
  // can be compared with the one it began with.
  mPreviousAlertLevel = mAlertLevel;
  TickSpawnQueue();
  UpdateHeroDistanceFlags();
  UpdateUnsecuredObjects();
  UpdateDoorCheck();
  UpdateHeroActivity();
  UpdateActivityClock(_DeltaSeconds);
  if (Stage) Stage->Tick(_DeltaSeconds);
  if (AlertManager) AlertManager->Update(_DeltaSeconds);
  // Stored only after UpdateHeroDistanceFlags has compared the current stance with the previous
  // one. Moved ahead of that call, the two would match and OPTION_HeroStateChanged would not be
  // raised.
  mHeroState = (BYTE)GetHeroStance(mHero);
  TickExpiringEntries(_DeltaSeconds);
  TickReactionHold(_DeltaSeconds);
  if (mGlobalDisturbancesManager) mGlobalDisturbancesManager->Tick(_DeltaSeconds);
  // The manager may start before the map's navigation is in place, and a map change makes a new
  // kit world: the clear-area agents' traversal follows the current one.
  if (Ky::World* Kit = GetCurrentKitWorld()) {
    const Ky::TraversalRegistry& Traversals = Kit->GetTraversalRegistry();
    if (Traversals.FindKind("ClearAreaTraversal") < 0 && Traversals.FindAgentType("ClearAreaAgent") >= 0) RegisterClearAreaTraversal(*Kit);
  }
}

void UGloamAIManager::TickCooldowns(FLOAT _DeltaSeconds) {
  const UGloamAISettings* S = Settings;
  // The order of these limits must match the indices CanEmitAIEvent uses for mCooldowns: 0 for A,
  // 1 for B, 2 for C, 3 for D and 4 for E.
  const FLOAT Limits[NumCooldowns] = {S ? S->CooldownATime : 0.f, S ? S->CooldownBTime : 0.f,
                                      S ? S->CooldownCTime : 0.f, S ? S->CooldownDTime : 0.f,
                                      S ? S->CooldownETime : 0.f};
  // A timer of 2.0 with a limit of 5.0 and a step of 0.5 becomes 1.5. If the setting has dropped
  // to 1.0 meanwhile, the timer is cut to 1.0, and without settings it becomes 0. Stopping at
  // exactly 0 also matters to CanEmitAIEvent, which compares one timer with 0 directly.
  for (INT i = 0; i < NumCooldowns; ++i) mCooldowns[i] = Min(Max(mCooldowns[i] - _DeltaSeconds, 0.f), Max(Limits[i], 0.f));
}

void UGloamAIManager::TickSpawnQueue() {
  mSpawnCount = 0;
  // The limit counts spawns per frame, not requests looked at: with a limit of 2 and four ready
  // points, two go now and two wait for the next frame. The index moves on only when a request is
  // kept, since a removal brings the next one into the same slot.
  for (INT Index = 0; Index < mSpawnQueue.Num() && mSpawnCount < mSpawnLimit;) {
    UWaypointAttribute_SpawnPoint* Point = mSpawnQueue(Index);
    AWaypointNPCSpawnerBase* Spawner = Point ? Point->GetOwnerSpawner() : nullptr;
    // A spawner that went away has nothing to spawn; nor has a point whose NPC has a controller
    // already (restored from a record, or spawned by other means).
    // A light NPCs' spawner places its group at once.
    if (auto* LitePoint = Cast<UWaypointAttribute_SpawnPointNPCLite>(Point)) {
      if (auto* LiteSpawner = Cast<AWaypointNPCSpawnerLite>(Spawner); IsLiveActor(LiteSpawner) && LiteSpawner->SpawnNPCLites(LitePoint) > 0) {
        ++mSpawnCount;
      }
      // A light spawner's request leaves the queue even when it placed nothing, but only a
      // successful placement counts towards the limit.
      mSpawnQueue.Remove(Index);
      continue;
    }
    auto* NPCPoint = Cast<UWaypointAttribute_SpawnPointNPC>(Point);
    if (!IsLiveActor(Spawner) || !NPCPoint || Spawner->IsSpawnPointClaimed(NPCPoint)) {
      mSpawnQueue.Remove(Index);
      continue;
    }
    if (SpawnFromSpawnPoint(Point)) {
      ++mSpawnCount;
      mSpawnQueue.Remove(Index);
      continue;
    }
    // A point that could not spawn now keeps its place in the queue and is tried again next frame,
    // without using up any of the limit.
    ++Index;
  }
}

UBOOL UGloamAIManager::SpawnFromSpawnPoint(UWaypointAttribute_SpawnPoint* _SpawnPoint) {
  auto* Point = Cast<UWaypointAttribute_SpawnPointNPC>(_SpawnPoint);
  AWaypointNPCSpawnerBase* Spawner = Point ? Point->GetOwnerSpawner() : nullptr;
  // The controller spawns its pawn when the engine first asks whether it is ready.
  return Spawner && Spawner->SpawnController(Point) != nullptr;
}

void UGloamAIManager::AddSpawnRequest(UWaypointAttribute_SpawnPoint* _SpawnPoint) {
  if (_SpawnPoint) mSpawnQueue.AddUniqueItem(_SpawnPoint);
}

void UGloamAIManager::RemoveSpawnRequest(UWaypointAttribute_SpawnPoint* _SpawnPoint) { mSpawnQueue.RemoveItem(_SpawnPoint); }

void UGloamAIManager::UpdateHeroDistanceFlags() {
  if (!mHero) return;
  const FVector L = mHero->Location;
  // The location is the middle of the cylinder, so half its height is taken off to get the feet. A
  // hero at Z 190 with a half height of 90 has his feet at 100.
  const FLOAT Feet = L.Z - mHero->GetCylinderExtent().Z;
  const FVector N = mHero->mRoomLocation;
  const FLOAT DSquared = Square(L.X - N.X) + Square(L.Y - N.Y);
  const FLOAT D = appSqrt(DSquared);
  const FLOAT H = Feet - N.Z;
  // One excess is enough to lose the near bit: too far sideways, or too high above the navigation
  // point.
  if (D > HeroNearDistance || H > HeroNearHeight) mHeroMoveFlags &= ~HERO_Near;
  // The fixed bound is a squared distance, so anything beyond 200 units counts as far even if
  // HeroFarDistance is larger. At 250 units the square is 62500, which is above 40000.
  if (D > HeroFarDistance || DSquared > HeroFarFromNavSquared) mHeroMoveFlags |= HERO_Far;
  // With the navigation point at Z 100, a minimum of -20 and a maximum of 60, feet from 80 to 160
  // are inside the band. In the VNav state a tighter test applies as well, once the feet are more
  // than HeroVNavHeight above the point.
  if (Feet < N.Z + HeroMinHeightAboveNav || Feet > N.Z + HeroMaxHeightAboveNav ||
      (Feet > N.Z + HeroVNavHeight && IsHeroInVNavState(mHero) && (H < 0.f || H > HeroVNavHeightDiff))) {
    mHeroMoveFlags |= HERO_OutsideHeightBand;
  }
  // This only raises the bit. Nothing here lowers it when the stance stays the same.
  if (GetHeroStance(mHero) != mHeroState) mOptionFlags |= OPTION_HeroStateChanged;
}

void UGloamAIManager::UpdateUnsecuredObjects() {
  // The list is rebuilt from nothing on each tick, so an object secured since the last one drops
  // out. Objects that lack the property, or hold it as something other than a bool, are not listed
  // either.
  mUnsecuredObjects.Empty();
  for (AActor* Object : mSmartObjects) {
    UBOOL bSecured = FALSE;
    if (IsLiveActor(Object) && ReadAIBoolProperty(Cast<AGloamSmartObject>(Object), TEXT("mIsSecured"), bSecured) &&
        !bSecured) {
      mUnsecuredObjects.AddItem(Object);
    }
  }
}

void UGloamAIManager::UpdateDoorCheck() {
  if (mOptionFlags & OPTION_DoorCheck) {
    // The door found on an earlier tick is preferred over the hero's current interaction object.
    // It is therefore followed for as long as it reports a player action, even after the
    // interaction has moved on.
    AGSODoor* Door = Cast<AGSODoor>(mDoorActedOn);
    if (!Door && GetLocalGloamPlayerController() && mHero && mHero->mInteractionComponent) {
      Door = Cast<AGSODoor>(mHero->mInteractionComponent->mCurrentObject);
    }
    if (IsLiveActor(Door)) {
      if (UGloamSmartObjectSystemComponent* Component = Door->mSystemComponent) {
        const auto* Occlusion = Cast<UGSOConfigDataSoundOcclusionInstance>(
            Component->FindConfigData(UGSOConfigDataSoundOcclusion::StaticClass(), NAME_None, TRUE));
        if (const AGloamAudioPortal* Portal = Occlusion ? Cast<AGloamAudioPortal>(Occlusion->mPortal) : nullptr) {
          // The value stays as it was when a door has no portal, and it is not reset when the hero
          // leaves the door.
          mDoorProgress = Portal->mClosedAmount;
        }
      }
      // Both start as FALSE because ReadAIBoolProperty leaves them alone when the door lacks the
      // property.
      UBOOL bFront = FALSE;
      UBOOL bBack = FALSE;
      ReadAIBoolProperty(Door, TEXT("mIsPlayerActionOnFront"), bFront);
      ReadAIBoolProperty(Door, TEXT("mIsPlayerActionOnBack"), bBack);
      if (bFront || bBack) {
        mDoorActedOn = Door;
        mOptionFlags |= OPTION_HeroOnDoor;
        // Only this path keeps the door and its bit. Every other way through the function reaches
        // the two lines at the end, which drop both.
        return;
      }
    }
  }
  mOptionFlags &= ~OPTION_HeroOnDoor;
  mDoorActedOn = nullptr;
}

void UGloamAIManager::UpdateHeroActivity() {
  // Code 0 means that none of the tests below matched. The tests run in order of priority, so an
  // element interaction hides any other interaction, and a recognised interaction hides the
  // movement state.
  mActivityCode = 0;
  AGloamPawn_Hero* Pawn = GetHeroPawn();
  if (!Pawn) return;
  if (IsElementInteractionActive(Pawn)) {
    mActivityCode = 20;
    return;
  }
  if (const UGloamInteractionComponent* Interaction = Pawn->mInteractionComponent;
      Interaction && Interaction->IsInteractionActive()) {
    if (Interaction->mActionName == StealActionName()) {
      mActivityCode = 19;
    } else if (const UObject* Node = Interaction->mRunningActionNode) {
      // Unlocking is recognised only while an action node is running, and only if that node is not
      // one of the two pickpocket kinds. Stealing is recognised by name alone.
      if (Node->IsA(UGSOBActionSingleLootPickpocketNode::StaticClass()) ||
          Node->IsA(UGSOBActionPickPocketPlayerNode::StaticClass())) {
        mActivityCode = 15;
      } else if (Interaction->mActionName == UnlockActionName()) {
        mActivityCode = 18;
      }
    }
  }
  // An active interaction that matched none of the names or nodes leaves the code at 0 and falls
  // through to the movement tests.
  if (mActivityCode != 0) return;
  if (Pawn->IsInMoveStateA() || IsPawnMarksmanActive(Pawn) || IsInteractantActive(Pawn)) {
    const FVector& V = Pawn->Velocity;
    const UBOOL bMoving = Abs(V.X) >= 0.0001f || Abs(V.Y) >= 0.0001f || Abs(V.Z) >= 0.0001f;
    const UBOOL bCrouched = Pawn->IsHeroCrouched();
    if (bMoving) {
      const UBOOL bSlow = IsHeroMovingSlowly(Pawn);
      // The six codes form a small table: crouched is 1 when still, 2 when slow and 3 when fast,
      // while upright is 4, 5 and 6 in the same order.
      mActivityCode = bCrouched ? (bSlow ? 2 : 3) : (bSlow ? 5 : 6);
    } else {
      mActivityCode = bCrouched ? 1 : 4;
    }
  } else if (IsHeroInCornerState(Pawn)) {
    mActivityCode = 21;
  } else if (IsHeroInDodgeState(Pawn) || IsHeroInDodgeRecoveryState(Pawn)) {
    mActivityCode = 22;
  } else if (IsHeroInRushState(Pawn)) {
    mActivityCode = 7;
  } else if (IsHeroInLocomotionState(Pawn) || IsHeroInCornerTransitionState(Pawn)) {
    mActivityCode = 8;
  } else if (IsHeroInClawClimbState(Pawn)) {
    mActivityCode = 13;
  } else if (IsHeroInGapJumpState(Pawn)) {
    mActivityCode = 9;
  } else if (IsHeroInRopeSlideState(Pawn)) {
    mActivityCode = 10;
  } else if (IsHeroInSlideState(Pawn)) {
    mActivityCode = 11;
  } else if (IsHeroInDragNpcState(Pawn)) {
    mActivityCode = 12;
  } else if (IsHeroInRopeState(Pawn)) {
    mActivityCode = 14;
  } else if (IsHeroInFallState(Pawn)) {
    mActivityCode = 17;
  }
}

void UGloamAIManager::UpdateActivityClock(FLOAT _DeltaSeconds) {
  // Upright fast movement, code 6, is not in the list, while its crouched counterpart, code 3, is.
  // Code 7, the rush state, is missing as well, so either of them sets the clock back.
  static constexpr BYTE NoticeableCodes[] = {1, 2, 3, 4, 5, 8, 13, 17, 21};
  UBOOL bNoticeable = FALSE;
  for (BYTE Code : NoticeableCodes) bNoticeable |= (mActivityCode == Code);
  AGloamPawn_Hero* Pawn = mHero;
  if (Pawn && Pawn->IsAliveAndWell() && Pawn->m3CStateMode != 2 && bNoticeable) {
    UBOOL bCounts = Pawn->IsCameraStateInactive();
    // The surroundings are probed only if the camera state has not settled the matter. One point
    // with bit 4 set, within three cylinder radii of the hero, is then enough; for a radius of 30
    // that reach is 90 units.
    if (!bCounts) {
      TArray<FGloamTraversalEdge> Points;
      const FVector Extent = Pawn->GetCylinderExtent();
      UGloamEnvironmentProbeComponent::CollectPointsAround(Pawn, Points, Pawn->Location, 3.f * Extent.X, Extent.Z, 0);
      for (const FGloamTraversalEdge& Point : Points) bCounts |= (Point.Flags & (1u << 4)) != 0;
    }
    if (bCounts) {
      mActivityClock += _DeltaSeconds;
      return;
    }
  }
  // The clock measures unbroken time. After two seconds of counting, a single tick that fails the
  // tests starts it again from 0.
  mActivityClock = 0.f;
}

void UGloamAIManager::TickExpiringEntries(FLOAT _DeltaSeconds) {
  for (INT Index = 0; Index < mExpiringEntries.Num();) {
    FGloamExpiringEntry& Entry = mExpiringEntries(Index);
    Entry.mTimer -= _DeltaSeconds;
    // The second timer does not decide when the entry goes and may run below zero while the first
    // is still positive.
    Entry.mSecondTimer -= _DeltaSeconds;
    if (Entry.mTimer <= 0.f) {
      // The last entry moves into the gap and is looked at in its turn.
      mExpiringEntries.RemoveSwap(Index);
      continue;
    }
    ++Index;
  }
}

void UGloamAIManager::TickReactionHold(FLOAT _DeltaSeconds) {
  if (ReactionHoldTime > 0.f) ReactionHoldTime -= _DeltaSeconds;
  // The count survives only while requests keep coming within the hold time that NextReactionDelay
  // sets. Once that time has run out, the next request is treated as the first of a new series.
  if (ReactionHoldTime <= 0.f) ReactionDelayCount = 0;
}

// == Queries ===============================================================================================

UBOOL UGloamAIManager::CheckHeroRoomState() {
  return Stage && Stage->mActivityMap ? Stage->mActivityMap->CheckHeroRoomState() : FALSE;
}

UBOOL UGloamAIManager::IsHeroObservedCheck() const {
  // A pending marker settles the answer before the room is looked at. Without one, the answer is
  // TRUE only for a known room that has no group, and a missing hero or room gives FALSE.
  if (mPendingHeroMarker) return TRUE;
  const AGloamKynapseRoom* Room = mHero ? GetRoomByID(mHero->GetCurrentRoomId()) : nullptr;
  return Room ? Room->HasNoGroup() : FALSE;
}

INT UGloamAIManager::ClassifyHeroRoom() {
  return Stage && Stage->mActivityMap ? Stage->mActivityMap->ClassifyHeroRoomState() : 0;
}

void UGloamAIManager::SetHeroFlagBit21(UBOOL _bOn) {
  mStateFlags = _bOn ? (mStateFlags | STATE_HeroFlagBit21) : (mStateFlags & ~STATE_HeroFlagBit21);
}

AActor* UGloamAIManager::ChooseInvestigationWaypoint(APawn* _NPC, AActor* _FromWaypoint) {
  return Stage && Stage->mActivityMap ? Stage->mActivityMap->ChooseInvestigationWaypoint(_NPC, _FromWaypoint) : nullptr;
}

UBOOL UGloamAIManager::FInvestigationService::CanUse(const AWaypointInvestigation* _Waypoint, const APawn* _NPC) const {
  if (!_Waypoint) return FALSE;
  // A waypoint can be claimed in two ways, by a reservation here or by its own mInvestigator, and
  // both must be free or belong to the asking NPC. A reservation entry with a null pawn counts as
  // free.
  APawn* const* Holder = mReservations.Find(const_cast<AWaypointInvestigation*>(_Waypoint));
  if (Holder && *Holder && *Holder != _NPC) return FALSE;
  return !_Waypoint->mInvestigator || _Waypoint->mInvestigator == _NPC;
}

void UGloamAIManager::ForgetInvestigationWaypoint(AWaypointInvestigation* _Waypoint) {
  InvestigationService.Release(_Waypoint);
  UnregisterAIActor(_Waypoint);
}

AWaypoint* UGloamAIManager::FindAlertExitWaypoint(APawn* _NPC, AWaypoint* _Waypoint) {
  // An NPC taking part in the alert leaves it for the next waypoint worth clearing.
  return _NPC ? FindNextClearAreaWaypoint(_NPC, Cast<AWaypointInvestigation>(_Waypoint)) : nullptr;
}

AWaypointInvestigation* UGloamAIManager::FindNextClearAreaWaypoint(APawn* _NPC, AWaypointInvestigation* _LastSearched) {
  // How far from the NPC the waypoint its first search starts from may lie.
  constexpr FLOAT StartRadius = 1000.f;
  // The last searched waypoint is the preferred starting point. Only when there is none does the
  // search look around the NPC, and if that finds nothing either, the activity map is asked with a
  // null start.
  AWaypointInvestigation* From = _LastSearched;
  const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_NPC);
  if (!From && NPC) From = FindInvestigationWaypointNear(mRoomLookup, NPC->Location, NPC->GetCurrentRoomId(), StartRadius);
  return Cast<AWaypointInvestigation>(ChooseInvestigationWaypoint(_NPC, From));
}

void UGloamAIManager::OnRoomDelimiter(AActor* _Delimiter, APawn* _Hero) {
  if (Stage && Stage->mActivityMap) Stage->mActivityMap->OnRoomDelimiter(_Delimiter, _Hero);
}

void UGloamAIManager::NotifyStage(AActor* _Actor) {
  if (_Actor && Stage) Stage->Notify(_Actor);
}

void UGloamAIManager::SetActivity(BYTE _ActivityID, UBOOL _bFlag, UObject* _Disturbance) {
  mActivityID = _ActivityID;
  mOptionFlags = _bFlag ? (mOptionFlags | OPTION_ActivityFlag) : (mOptionFlags & ~OPTION_ActivityFlag);
  // The disturbance gets the opposite of the flag: a set flag passes FALSE to Mark and a cleared
  // one passes TRUE.
  if (UGloamAIDisturbance* Disturbance = Cast<UGloamAIDisturbance>(_Disturbance)) Disturbance->Mark(!_bFlag);
}

UBOOL UGloamAIManager::IsAnyNPCNear(const FVector& _Point, FLOAT _Radius, const TArray<APawn*>& _Excluded) const {
  const FLOAT RadiusSquared = Square(_Radius);
  for (APawn* Pawn : mNPCs) {
    if (!IsLiveActor(Pawn) || !Pawn->IsA(AGloamPawn_NPC::StaticClass()) || _Excluded.ContainsItem(Pawn)) continue;
    // The radius itself is outside here, whereas GetNPCsNearHero counts an NPC standing exactly on
    // it.
    if ((Pawn->Location - _Point).SizeSquared() < RadiusSquared) return TRUE;
  }
  return FALSE;
}

UBOOL UGloamAIManager::IsAnyNPCNear2D(const FVector& _Point, FLOAT _Radius, const TArray<APawn*>& _Excluded) const {
  const FLOAT RadiusSquared = Square(_Radius);
  for (APawn* Pawn : mNPCs) {
    if (!AsLiveNPC(Pawn) || _Excluded.ContainsItem(Pawn)) continue;
    // Height is left out, so an NPC on the floor above the point counts as near.
    if (Square(Pawn->Location.X - _Point.X) + Square(Pawn->Location.Y - _Point.Y) < RadiusSquared) return TRUE;
  }
  return FALSE;
}

void UGloamAIManager::GetNPCsNearHero(TArray<APawn*>& _Out, FLOAT _Radius) const {
  if (!mHero) return;
  const FLOAT RadiusSquared = Square(_Radius);
  for (APawn* Pawn : mNPCs) {
    if (!AsLiveNPC(Pawn)) continue;
    if ((Pawn->Location - mHero->Location).SizeSquared() <= RadiusSquared) _Out.AddItem(Pawn);
  }
}

void UGloamAIManager::CollectNPCsInBand(TArray<APawn*>& _Out, FLOAT _Outer, FLOAT _Inner) const {
  if (!mHero) return;
  for (APawn* Pawn : mNPCs) {
    // Override state 6 is death.
    if (!AsLiveNPC(Pawn)) continue;
    const FLOAT DistanceSquared = (Pawn->Location - mHero->Location).SizeSquared();
    // Excludes the inner edge and includes the outer one, so bands that share an edge do not list
    // the same NPC twice.
    if (DistanceSquared > Square(_Inner) && DistanceSquared <= Square(_Outer)) _Out.AddItem(Pawn);
  }
}

AActor* UGloamAIManager::FindPointOfInterest(const FVector& _Point) const {
  for (const UGloamAIPointOfInterestComponent* Point : mPointsOfInterest) {
    if (!Point) continue;
    const FVector Where = Point->GetWorldLocation();
    // The first listed point within 100 units is taken, even if a later one is closer. Height
    // plays no part in the test.
    if (Square(Where.X - _Point.X) + Square(Where.Y - _Point.Y) <= Square(100.f)) return Point->GetOwner();
  }
  return nullptr;
}

AActor* UGloamAIManager::GetRandomReportedBurnable() const {
  return mReportedBurnables.Num() > 0 ? mReportedBurnables(appRand() % mReportedBurnables.Num()) : nullptr;
}

INT UGloamAIManager::NextTimedValue(BYTE _ID) {
  // The id's bounds are its entry of the settings' range table.
  const FLOAT MinValue = Settings && Settings->RangeTable.IsValidIndex(_ID) ? Settings->RangeTable(_ID).Min : 0.f;
  const FLOAT MaxValue = Settings && Settings->RangeTable.IsValidIndex(_ID) ? Settings->RangeTable(_ID).Max : 0.f;
  // The bounds lose their fractions before the draw, so a range from 2.9 to 4.9 draws from 2, 3
  // and 4.
  const INT Low = appTrunc(MinValue);
  const INT High = appTrunc(MaxValue);
  for (FGloamTimedValue& Record : mTimedValues) {
    if (Record.mID != _ID) continue;
    const INT Current = Record.mValue;
    // The caller gets the value as it was before this step. With both bounds at 5, the first call
    // for an id returns 5 and stores 10, and the second returns 10 and stores 15.
    Record.mValue += RandomIntInRange(Low, High);
    return Current;
  }
  // The first caller gets the start value, and the one after it already waits a step longer.
  FGloamTimedValue Record;
  Record.mID = _ID;
  const INT Start = RandomIntInRange(Low, High);
  Record.mValue = Start + RandomIntInRange(Low, High);
  Record.mIndex = mTimedValues.Num();
  mTimedValues.AddItem(Record);
  return Start;
}

namespace {
// The room an object lies in: a room its own id, else the first room whose box holds it.
INT RoomIDOfObject(const AActor* _Object) {
  if (const AGloamKynapseRoom* Room = Cast<AGloamKynapseRoom>(const_cast<AActor*>(_Object))) return (INT)Room->mRoomId;
  UBOOL bFound = FALSE;
  FVector Where;
  return _Object ? GetRoomIDAtLocation(_Object->Location, bFound, Where) : -1;
}

FGloamRoomOccupancy* FindOccupancy(TArray<FGloamRoomOccupancy>& _Records, INT _RoomID) {
  for (FGloamRoomOccupancy& Record : _Records) {
    // Only the low half of the key carries the room id, as AddToRoom leaves the high half at zero.
    if (Record.mRoomKeyLow == _RoomID && Record.mRoomKeyHigh == 0) return &Record;
  }
  return nullptr;
}
}  // namespace

UBOOL UGloamAIManager::CanEnterRoom(APawn* /*_NPC*/, AActor* _Object) const {
  const FGloamRoomOccupancy* Record =
      FindOccupancy(const_cast<TArray<FGloamRoomOccupancy>&>(mRoomOccupancy), RoomIDOfObject(_Object));
  // A room without a record has no one counted in it yet, so it is open. This check only reads;
  // the place is taken by AddToRoom.
  if (!Record) return TRUE;
  for (const FGloamRoomOccupant& Occupant : Record->mOccupants) {
    // An object that already has NPCs admits more even in a full room, because joining it does not
    // raise the count below.
    if (Occupant.mObject == _Object && Occupant.mNPCCount > 0) return TRUE;
  }
  INT Counted = 0;
  // Capacity is counted in occupied objects, not in NPCs. With a capacity of 2 and three NPCs
  // sharing two objects, a third object is refused.
  for (const FGloamRoomOccupant& Occupant : Record->mOccupants) Counted += Occupant.mNPCCount > 0 ? 1 : 0;
  return Counted < Record->mCapacity;
}

void UGloamAIManager::AddToRoom(AActor* _Object, APawn* _NPC) {
  if (!_Object || !_NPC) return;
  // An NPC is listed at one object at a time, so its old place is given up first. This must come
  // before the pointers below are taken, since a removal can shift the occupant entries they would
  // point to.
  RemoveFromRoom(_NPC);
  const INT RoomID = RoomIDOfObject(_Object);
  FGloamRoomOccupancy* Record = FindOccupancy(mRoomOccupancy, RoomID);
  if (!Record) {
    Record = &mRoomOccupancy(mRoomOccupancy.AddZeroed());
    Record->mRoomKeyLow = RoomID;
    const AGloamKynapseRoom* Room = GetRoomByID(RoomID);
    Record->mRoomType = Room ? Room->mRoomType : 0;
    // The capacity is fixed when the record is made. A limit changed afterwards reaches only rooms
    // that have no record yet.
    Record->mCapacity = GetInvestigatorLimit(Record->mRoomType);
  }
  FGloamRoomOccupant* Entry = nullptr;
  for (FGloamRoomOccupant& Occupant : Record->mOccupants) {
    if (Occupant.mObject == _Object) Entry = &Occupant;
  }
  if (!Entry) {
    Entry = &Record->mOccupants(Record->mOccupants.AddZeroed());
    Entry->mObject = _Object;
  }
  Entry->mNPCs.AddUniqueItem(_NPC);
  // The count mirrors the length of the list and has to be set again after each change, because
  // CanEnterRoom reads only the count.
  Entry->mNPCCount = Entry->mNPCs.Num();
}

void UGloamAIManager::RemoveFromRoom(APawn* _NPC) {
  for (FGloamRoomOccupancy& Record : mRoomOccupancy) {
    // The walk runs backwards because emptied objects are removed on the way. The room's record
    // stays even when it has no occupants left, and keeps its capacity until the map changes.
    for (INT Index = Record.mOccupants.Num() - 1; Index >= 0; --Index) {
      FGloamRoomOccupant& Occupant = Record.mOccupants(Index);
      if (!Occupant.mNPCs.RemoveItem(_NPC)) continue;
      Occupant.mNPCCount = Occupant.mNPCs.Num();
      if (Occupant.mNPCCount == 0) Record.mOccupants.Remove(Index);
    }
  }
}

INT UGloamAIManager::GetInvestigatorLimit(BYTE _Category) const {
  // Categories start at 1, so category 1 reads the first slot. Anything outside the table,
  // including the 0 that AddToRoom stores for an unknown room, allows one.
  return _Category >= 1 && _Category <= NumInvestigatorCategories ? mInvestigatorLimits[_Category - 1] : 1;
}

// == Pacing ===============================================================================================

namespace {
// Blocked while the timer runs; else the timer is armed and the event may go.
UBOOL CooldownStep(FLOAT& _Timer, FLOAT _Time) {
  if (_Timer > 0.f) return TRUE;
  _Timer = _Time;
  return FALSE;
}
}  // namespace

// TRUE means that the event is held back and FALSE that it may go. Asking is not free of effects:
// an answer of FALSE can arm a cooldown, so a second call for the same event may be refused.
UBOOL UGloamAIManager::CanEmitAIEvent(const FGloamAIEvent& _Event) {
  // Kinds 16 to 20 get past the suppression bit. They do not get past the hero test that follows,
  // which holds back every event while the hero is ignored by the AI.
  if ((_Event.EventKind < 16 || _Event.EventKind > 20) && (mStateFlags & STATE_EventsSuppressed)) return TRUE;
  if (const AGloamPawn_Hero* Pawn = mHero; Pawn && Pawn->IsIgnoredByAI()) return TRUE;
  const UGloamAISettings* S = Settings;
  switch (_Event.EventKind) {
    case 1: return CooldownStep(mCooldowns[0], S ? S->CooldownATime : 0.f);
    case 13: return CooldownStep(mCooldowns[1], S ? S->CooldownBTime : 0.f);
    case 2:
      switch (_Event.EventSubKind) {
        case 4:
        case 6:
        case 11:
          // These sub-kinds have to pass both the bark budget and a shared timer. With a maximum
          // of 3 and three counted barks running, they are held back even if the timer is at 0.
          // Without settings only the timer is tested.
          if ((S && BarkCount >= S->MaxCountedBarks) || mCooldowns[3] != 0.f) return TRUE;
          mCooldowns[3] = S ? S->CooldownDTime : 0.f;
          return FALSE;
        case 5:
        case 7: return CooldownStep(mCooldowns[4], S ? S->CooldownETime : 0.f);
        default: return FALSE;
      }
    default:
      // A kind that has no case of its own is paced only when it carries tag 22, and otherwise
      // goes through at once.
      return _Event.EventTag == 22 ? CooldownStep(mCooldowns[2], S ? S->CooldownCTime : 0.f) : FALSE;
  }
}

void UGloamAIManager::OnBarkStarted(const UGloamBarkRequestBase* _Request) {
  if (IsCountedBark(_Request)) ++BarkCount;
}

void UGloamAIManager::OnBarkStopped(const UGloamBarkRequestBase* _Request) {
  // A refused request does not lower the count when it stops.
  if (!_Request || _Request->mState == UGloamBarkRequestBase::BARKSTATE_Refused) return;
  // The lower bound keeps a surplus stop from making the count negative, which would let extra
  // barks through the budget later.
  if (IsCountedBark(_Request)) BarkCount = Max(BarkCount - 1, 0);
}

FLOAT UGloamAIManager::NextReactionDelay() {
  ++ReactionDelayCount;
  // Each request renews the hold, so the series goes on until three seconds pass without one.
  ReactionHoldTime = 3.0f;
  if (ReactionDelayCount == 1) {
    // The first reaction of a series is quick. Those after it are spread out so that NPCs alerted
    // together do not react in step.
    LastReactionDelay = 0.1f;
    return LastReactionDelay;
  }
  for (INT Try = 0; Try < 3; ++Try) {
    // For a RandomUnit from 0 to 1 this lies between 0.3 and 1.6. It is accepted only if it is
    // more than 0.3 away from the last delay given out.
    const FLOAT V = 0.3f + 1.3f * RandomUnit();
    if (Abs(V - LastReactionDelay) > 0.3f) {
      LastReactionDelay = V;
      return V;
    }
  }
  // Reached when three draws all fell too close to the last delay. An odd count then steps down
  // and an even one up, within the same limits: from 1.5 a third request gives 1.2, while a second
  // one would give 1.8 and is cut to 1.6.
  const FLOAT Step = (ReactionDelayCount & 1) ? -0.3f : 0.3f;
  LastReactionDelay = Max(Min(LastReactionDelay + Step, 1.6f), 0.3f);
  return LastReactionDelay;
}

FLOAT UGloamAIManager::RandomInRange(INT _Index) const {
  if (!Settings || !Settings->RangeTable.IsValidIndex(_Index)) return 0.f;
  const FGloamAIRange& Range = Settings->RangeTable(_Index);
  // An entry whose two bounds are equal always gives that value, and an index outside the table
  // has already returned 0.
  return Range.Min + RandomUnit() * (Range.Max - Range.Min);
}

namespace {
// The entry's min or max; 0 for an entry the table lacks.
FLOAT RangeBound(const UGloamAISettings* _Settings, INT _Index, UBOOL _bMax) {
  if (!_Settings || !_Settings->RangeTable.IsValidIndex(_Index)) return 0.f;
  return _bMax ? _Settings->RangeTable(_Index).Max : _Settings->RangeTable(_Index).Min;
}

// The alternate ranges follow the running game's manager.
UBOOL UseAlternateRanges() {
  const AGloamGameInfo* Game = GCurrentGameInfo;
  return Game && Game->AIManager && (Game->AIManager->mHeroMoveFlags & UGloamAIManager::HERO_AlternateRanges);
}
}  // namespace

UBOOL UGloamAISettings::UseAlternateFillInSet() const {
  const UGloamAIManager* Manager = Cast<UGloamAIManager>(GetOuter());
  // Without a manager as its outer, the settings object uses the ordinary set.
  return Manager && (Manager->mHeroMoveFlags & UGloamAIManager::HERO_AlternateRanges) != 0;
}

UBOOL UGloamAIManager::IsWaypointDialogueNear(const FVector& _Point, FLOAT _Radius) const {
  const FLOAT RadiusSquared = _Radius * _Radius;
  for (APawn* Pawn : mNPCs) {
    const AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(Pawn);
    if (!NPC || !NPC->IsLiveNPC() || !(NPC->mDialogStatusFlags & AGloamPawn_NPC::NPCDIALOGSTATUS_InDialog)) continue;
    // A participant waiting for the others is in no talk yet.
    const AWaypointDialog* Dialog = NPC->mWaypointDialog;
    if (Dialog && Dialog->IsRunning() && (Dialog->Location - _Point).SizeSquared() < RadiusSquared) return TRUE;
  }
  return FALSE;
}

FLOAT UGloamAIManager::GetRangeValueA() const {
  // The three values A, B and C are read across neighbouring table entries: normally the maximum
  // of 8, then the minimum and maximum of 9. In the alternate set they are the minimum and maximum
  // of 10, then the minimum of 11.
  return UseAlternateRanges() ? RangeBound(Settings, 10, FALSE) : RangeBound(Settings, 8, TRUE);
}
FLOAT UGloamAIManager::GetRangeValueB() const {
  return UseAlternateRanges() ? RangeBound(Settings, 10, TRUE) : RangeBound(Settings, 9, FALSE);
}
FLOAT UGloamAIManager::GetRangeValueC() const {
  return UseAlternateRanges() ? RangeBound(Settings, 11, FALSE) : RangeBound(Settings, 9, TRUE);
}

UBOOL UGloamAIManager::TakeToken() {
  // A caller that gets FALSE holds no token and should not return one, as ReturnToken cannot tell
  // who is giving it back.
  if (TokenCount <= 0) return FALSE;
  --TokenCount;
  return TRUE;
}

void UGloamAIManager::ReturnToken() {
  // The count stops at TokenMax, so a return after a map change has refilled the tokens adds
  // nothing.
  if (TokenCount < TokenMax) ++TokenCount;
}

void UGloamAIManager::AddEngineStateHold() {
  // Holds are counted, so the engine flag stays set until the last holder lets go. With two holds,
  // the first release leaves it on and the second clears it.
  ++EngineStateHolds;
  SetGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
}

void UGloamAIManager::RemoveEngineStateHold() {
  // A release without a hold (one made before a map change) counts nothing.
  if (EngineStateHolds <= 0) return;
  if (--EngineStateHolds == 0) ClearGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
}

// == The hero ================================================================================================

UBOOL UGloamAIManager::IsHeroInDistanceBand(const AActor* _Actor, FLOAT _MaxDistance, FLOAT _MinDistance) const {
  if (!mHero || !_Actor) return FALSE;
  const FLOAT DSquared = (mHero->Location - _Actor->Location).SizeSquared();
  // An actor exactly at the minimum distance is outside the band and one exactly at the maximum is
  // inside. With a minimum of 0, only an actor at the hero's own location is too close.
  return Square(_MinDistance) < DSquared && DSquared <= Square(_MaxDistance);
}

// The threat has to exceed the product: with a base of 10 and a factor of 2, a value of 20 is not
// yet raised.
UBOOL UGloamAIManager::IsThreatRaised() const { return ThreatValue > ThreatFactor * ThreatBase; }

// == Situations ==============================================================================================

void UGloamAIManager::OnNPCRemoved(APawn* _Pawn) {
  // A pawn that no longer has a controller is passed over, so neither notification below is sent
  // for it.
  if (!_Pawn || !_Pawn->Controller) return;
  if (AGloamPawn_NPC* NPC = Cast<AGloamPawn_NPC>(_Pawn)) {
    NPC->OnRemovedFromAI();
    OnNPCRemovedFromAI(NPC);
  }
}

void UGloamAIManager::ResetActiveSituationState() {
  if (!Stage) return;
  for (INT i = 0; i < Stage->mRunning.Num(); ++i) {
    // Only the situations now running are reset, while ResetSituations resets the whole stage.
    if (UGloamAISTAGESituation* Situation = Stage->mRunning(i)) Situation->Reset();
  }
}

void UGloamAIManager::ResetSituations() {
  if (Stage) Stage->Reset();
}

// == Checkpoints and map changes ===============================================================================

void UGloamAIManager::PreLoadCheckpoint() {
  if (mPoolManager) {
    // The pool is emptied and set up again at once, so that plans and actions from before the load
    // are not carried into it.
    mPoolManager->Clear();
    mPoolManager->Init();
  }
  // RegisterPawn fills this pointer only while it is null, so it must be cleared for the hero of
  // the loaded checkpoint to take the place.
  mHero = nullptr;
  if (Stage) Stage->PreLoadCheckpoint();
  if (mGlobalDisturbancesManager) mGlobalDisturbancesManager->Clear();
}

void UGloamAIManager::PostLoadCheckpoint() {
  if (Stage) Stage->PostLoadCheckpoint();
}

void UGloamAIManager::PreCommitMapChange(const FString& _FromMap, const FString& _ToMap) {
  if (Stage) Stage->PreCommitMapChange(_FromMap, _ToMap);
  LastReactionDelay = 0.f;
  ReactionHoldTime = 0.f;
  // With the count back at 0, the first reaction on the new map gets the short opening delay
  // again.
  ReactionDelayCount = 0;
  mAlertLevel = 0;
  TokenCount = TokenMax;
  // The holds of the old map end with it, and so does the flag they held.
  if (EngineStateHolds > 0) ClearGloamEngineFlag(AIBusyFlagWord, AIBusyFlagBit);
  // A holder from the old map may still release later. RemoveEngineStateHold ignores that release
  // because the count is already 0.
  EngineStateHolds = 0;
}

void UGloamAIManager::PostCommitMapChange() {
  if (Stage) Stage->PostCommitMapChange();
  // Occupancy is keyed by room id, and records kept from the old map would be matched against
  // rooms of the new one.
  mRoomOccupancy.Empty();
  // The rooms are the new map's, found through its own data.
  FGloamSpatializationRegistry& Rooms = GetSpatializationRegistry();
  // The registry is reset before the groups are deleted because its caches may still point into
  // them.
  Rooms.Reset();
  ClearRoomGroups();
  if (GWorld && GWorld->CurrentLevel) Rooms.SetLevelOverride(GWorld->CurrentLevel->GetOutermost()->GetName());
}

UBroadcastPublisher* UGloamAIManager::GetAwarenessPublisher() {
  if (!mAwarenessPublisher) {
    mAwarenessPublisher = ConstructObject<UBroadcastPublisher>(this);
    mAwarenessPublisher->SetChannel(BROADCAST_AIAwareness);
  }
  return mAwarenessPublisher;
}

UGloamASGPManager* UGloamAIManager::GetGenericPositionManager(const FVector& _Location, INT _RoomID) {
  // NPCs placed near one point share its manager.
  constexpr FLOAT SharedReach = 100.f;
  // A manager already serving this spot is looked for first, before an idle one is moved. Done the
  // other way round, NPCs sent to the same point could end up with separate managers that do not
  // share its sectors.
  for (UGloamASGPManager* Manager : mGenericPositionPool) {
    const auto* Client = Manager ? Cast<UGloamASGPClientGenericPosition>(Manager->Client) : nullptr;
    if (!Client) continue;
    const FVector Apart = Client->GetTCADCenter() - _Location;
    // The test is a box, not a sphere: a point 90 units off in both X and Y still shares the
    // manager, though it is about 127 units away.
    if (Abs(Apart.X) <= SharedReach && Abs(Apart.Y) <= SharedReach && Abs(Apart.Z) <= SharedReach) return Manager;
  }
  for (UGloamASGPManager* Manager : mGenericPositionPool) {
    // A manager with no NPCs left can be moved to the new point without disturbing anyone. A new
    // one is made only if none is idle, which keeps the pool from growing with each request.
    auto* Client = Manager && Manager->mNPCCount == 0 ? Cast<UGloamASGPClientGenericPosition>(Manager->Client) : nullptr;
    if (!Client) continue;
    Client->SetCenter(_Location, _RoomID);
    return Manager;
  }
  auto* Client = ConstructObject<UGloamASGPClientGenericPosition>(this);
  Client->SetCenter(_Location, _RoomID);
  auto* Manager = ConstructObject<UGloamASGPManager>(this);
  Manager->Initialize(Client);
  mGenericPositionPool.AddItem(Manager);
  return Manager;
}

UBOOL UGloamAIManager::FindPositionNear(AGloamPawn_NPC* _NPC, const FVector& _Location, INT _RoomID, FVector& _OutPoint) {
  if (!_NPC) return FALSE;
  UGloamASGPManager* Manager = GetGenericPositionManager(_Location, _RoomID);
  // An NPC has one positioning client at a time.
  if (_NPC->mPositionManager != Manager) {
    // The NPC leaves its old manager before joining the new one. That also brings down the old
    // manager's NPC count, which is what allows the pool to use it again.
    if (_NPC->mPositionManager) _NPC->mPositionManager->RemoveNPC(_NPC);
    Manager->AddNPC(_NPC);
  }
  // A step of no time gives the NPC its sector at once.
  Manager->Tick(0.f);
  return _NPC->ResolveTargetLocation(Manager, _OutPoint);
}

UGloamAIManager* GetRunningAIManager() {
  AGloamGameInfo* Game = GCurrentGameInfo;
  return Game ? Game->AIManager : nullptr;
}

// == The sound pass's listeners ========================================================================

void UGloamAIManager::GatherRoomActorsOfClass(UClass* _Class, TArray<FGloamRoomListener>& _OutEntries,
                                              const FVector& _Location, FLOAT _Radius, INT _RoomId) const {
  // The radius test is written as a negation so that NaN is turned away along with zero and
  // negative values.
  if (!mRoomLookup || !_Class || !(_Radius > 0.f)) return;
  if (_RoomId == -1) {
    UBOOL bFound = FALSE;
    FVector Looked;
    _RoomId = GetRoomIDAtLocation(_Location, bFound, Looked);
  }
  TArray<FGloamGatheredActor> Found;
  mRoomLookup->GatherRoomActorsOfClass(_RoomId, _Class, _Location, _Radius, Found);
  // The limit below cuts off the end of the list, so the nearest actors have to come first to be
  // the ones kept.
  Found.Sort([](const FGloamGatheredActor& _A, const FGloamGatheredActor& _B) { return _A.Distance < _B.Distance; });
  for (INT i = 0; i < Found.Num() && i < MaxGatheredListeners; ++i) {
    FGloamRoomListener Entry;
    Entry.mListener = Found(i).Actor;
    // A value of 0.456 becomes 46, and anything outside 0 to 1 is held to 0 or 100.
    Entry.mPercentage = Clamp(appRound(Found(i).Value * 100.f), 0, 100);
    Entry.mPathValue = appRound(Found(i).Distance);
    _OutEntries.AddItem(Entry);
  }
}

FLOAT UGloamAIManager::GetLoudnessThreshold() const {
  // Before a room system is known, the threshold comes from the class's default object, so callers
  // still get the configured default.
  const UGloamRoomSystem* Rooms =
      mRoomLookup ? mRoomLookup : UGloamRoomSystem::StaticClass()->GetDefaultObject<UGloamRoomSystem>();
  return Rooms ? Rooms->mLoudThreshold : 0.f;
}
