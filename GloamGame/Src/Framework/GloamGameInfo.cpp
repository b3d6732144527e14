/*
 * Sets up the running game and is the place other code reaches its managers through. Init
 * publishes the current game, creates the managers in dependency order, lets actors already in
 * play join them, and then fills the upgrade inventories and applies the start options. Checkpoint
 * and map-change events are passed on to the listed managers, whose state is written and read back
 * in one fixed order without markers. World cleanup shuts the UI down before the rest, and
 * destruction frees the snapshots held here. The menu game is a much smaller setup that only
 * brings up and ticks the main menu.
 */
#include "GloamGameInfo.h"

#include "GloamFrontEndBenchmark.h"
#include "UnFile.h"
#include "GloamMapManager.h"
#include "HUD/GloamUIFocusModeComponent.h"
#include "HUD/GloamUIHealthComponent.h"
#include "HUD/GloamUILocationIndicator.h"
#include "HUD/GloamUIObjectiveSystem.h"
#include "HUD/GloamUIQtyCounter.h"
#include "GloamUIMiniMap.h"
#include "GloamUIGem.h"
#include "HUD/GloamUINPCIndicatorComponent.h"
#include "GloamProjectile.h"
#include "GloamASGPManager.h"

#include "GloamAchievements.h"
#include "GloamMissionRegistry.h"
#include "GloamLevelScriptTickets.h"
#include "GloamSmartObjectDebugSettings.h"

#include "GloamCommandManager.h"

#include "GloamHeroSettings.h"
#include "GloamKynapseRoom.h"

#include "GloamSoundPropagation.h"
#include "GloamAudioOcclusion.h"

#include "Broadcast/BroadcastPublisher.h"
#include "GloamUIVideoManager.h"
#include "UnControllerPlayer.h"
#include "UnPawn.h"
#include "ActorRecordSnapshot.h"
#include "GloamRecordArchives.h"
#include "CoreSwitches.h"
#include "GloamActionMapManager.h"
#include "GloamActionMapStatus.h"
#include "Navigation/ActionPath.h"
#include "GloamAIManager.h"
#include "WaypointNPCSpawner.h"
#include "GloamHotspotManager.h"
#include "GloamAudioManager.h"
#include "GloamMusicMgr.h"
#include "GloamBarkManager.h"
#include "GloamBarkAssetDB.h"
#include "GloamPOIManager.h"
#include "GloamHUD.h"
#include "HUD/GloamUIContextualActionsComponent.h"
#include "HUD/GloamUIHUD.h"
#include "GloamQTEManager.h"
#include "GloamCustomHardestModeManager.h"
#include "UnCString.h"
#include "GloamUICreditsMenuComponent.h"
#include "GloamUIEchoComponent.h"
#include "GloamUIMarksmanCrosshairs.h"
#include "GloamDifficultyManager.h"
#include "GloamFocusVisionSoundFxManager.h"
#include "GloamEyeModeManager.h"
#include "GloamFocusModeManager.h"
#include "GloamSplineActor.h"
#include "GloamEngine.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "GloamChallengeModeManager.h"
#include "GloamChallengeModeContext.h"
#include "GloamChallengeModeSettings.h"
#include "GloamUIChallengeMode.h"
#include "GloamUIHideOutComponent.h"
#include "GloamQuestList.h"
#include "GloamCheatMenuBase.h"
#include "GloamUIStashMenuComponent.h"
#include "GloamElements.h"
#include "GloamGameplayManagers.h"
#include "GloamGameplayEventsWriter.h"
#include "GloamManager.h"
#include "GloamMassiveIAVManager.h"
#include "GloamVerozada.h"
#include "GloamGameEntrySubManager.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamInventorySystem.h"
#include "GloamGameFlow.h"
#include "GloamHelpers.h"
#include "GloamObjectiveManager.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPostProcessManagerWrapper.h"
#include "Data/GloamSmartObjectDefinition.h"
#include "Data/GloamSmartObjectManager.h"
#include "Data/GloamSmartObjectPools.h"
#include "GloamSmartObjectTickManager.h"
#include "GloamSoundManager.h"
#include "GloamSubscriberManager.h"
#include "GloamNPCReactionGate.h"
#include "GloamContextualPrompts.h"
#include "GloamAudioDialogueManager.h"
#include "GloamUIComponentManager.h"
#include "GloamUIObjectiveMenu.h"
#include "GloamUINotifierSystem.h"
#include "GloamUISubtitlesManager.h"
#include "GloamUIDialogManager.h"
#include "GloamUILockpick.h"
#include "GloamUILoadingScreen.h"
#include "GloamUITutorialDialog.h"
#include "GloamUIPickPocket.h"
#include "GloamUIStaminaComponent.h"
#include "GloamUIWeaponSelector.h"
#include "KynapseEngine.h"
#include "KynapsePathdata.h"
#include "Navigation/GloamASGPMeshSampling.h"
#include "PortServices.h"
#include "TimeDilationManager.h"
#include "UnPackage.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnController.h"
#include "UnObjPackage.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"
#include "InGameMenus/GloamUIJournalMenu.h"

// Set by Init and cleared by BeginDestroy. Read it through GetCurrent, which also hides a game
// info that is already pending kill.
AGloamGameInfo* GCurrentGameInfo = nullptr;

IMPLEMENT_CLASS(UGloamHeroRecord) { PROPERTY(mHero); }

// The record is nothing but the byte stream that CheckpointWrite produces, so its layout is
// defined by the order of calls there and in CheckpointRead.
IMPLEMENT_STRUCT(FGloamGameInfoCheckpointRecord, GloamGame) { PROPERTY(Bytes); }

// Listing an object here is what keeps it alive: being the outer of a manager does not protect
// that manager from garbage collection, a registered reference does. A new manager member
// therefore needs an entry, with CPF_Transient if it must not be serialized with the object.
IMPLEMENT_CLASS(AGloamGameInfo) {
  INNER_STRUCT(CheckpointRecord, FGloamGameInfoCheckpointRecord);
  PROPERTY(mHeroRecord);
  PROPERTY(mObjectiveManager);
  PROPERTY(mProgressIndex);
  PROPERTY(mEventRecorder);
  PROPERTY(mBroadcast);
  PROPERTY(Managers);
  PROPERTY(SoundManager);
  PROPERTY(SoundPropagation, CPF_Transient);
  PROPERTY(AudioOcclusionManager, CPF_Transient);
  PROPERTY(mSmoothedOutdoorAmount, CPF_Transient);
  PROPERTY(mHeroHeightAboveElevation, CPF_Transient);
  PROPERTY(AIManager);
  PROPERTY(HotspotManager);
  PROPERTY(RoomSystem);
  PROPERTY(AudioManager);
  PROPERTY(ElementInteractionManager);
  PROPERTY_FORWARD(mDefaultFirePlayEvent, UAkEvent);
  PROPERTY_FORWARD(mDefaultFireStopEvent, UAkEvent);
  PROPERTY(SmartObjectPoolsManager);
  PROPERTY(SmartObjectManager);
  PROPERTY(PostProcessManagerWrapper);
  PROPERTY(ChaseManager);
  PROPERTY(HeroPositionManager);
  PROPERTY(HeroPositionClient);
  PROPERTY(POIManager);
  PROPERTY(VerozadaManager);
  PROPERTY(GameEntrySubManager);
  PROPERTY(ItemDatabase);
  PROPERTY(FocusUpgradeInventory);
  PROPERTY(GearUpgradeInventory);
  PROPERTY(UIComponentManager);
  PROPERTY(CheatMenu);
  PROPERTY(MarketingFreeCamera, CPF_Transient);
  PROPERTY(ChallengeModeManager);
  PROPERTY(CustomHardestModeManager);
  PROPERTY(ActionPathManager);
  PROPERTY(BarkManager);
  // The names come from the configuration; CreateManagers loads them into the transient
  // BarkDatabases.
  PROPERTY(BarkDatabaseNames, CPF_Config);
  PROPERTY(BarkDatabases, CPF_Transient);
  PROPERTY(UniqueLocationQuests, CPF_Config);
  PROPERTY(ShortcutManager);
  PROPERTY(GameplayEventsWriter);
  PROPERTY_BOOL(bLogGameplayEvents, CPF_Config);
  PROPERTY(DifficultyManager);
  PROPERTY(FocusModeManager);
  PROPERTY(FocusVisionSoundFxManager);
  PROPERTY(EyeModeManager);
  PROPERTY(SplineActors, CPF_Transient);
  PROPERTY(SubscriberManager, CPF_Transient);
  PROPERTY(NPCReactionGate, CPF_Transient);
  PROPERTY(Achievements);
  PROPERTY(MissionRegistry);
  PROPERTY(QTEManager);
  PROPERTY(mQuestList);
  PROPERTY(MapManager);
  PROPERTY(FocusHero, CPF_Transient);
  PROPERTY(FlyingProjectiles, CPF_Transient);
  PROPERTY(LastProjectileFlightTime, CPF_Transient);
  PROPERTY_BOOL(bSkipUpgradeInventories, CPF_Config);
  PROPERTY_BOOL(bCheckpointStateFlag);
  PROPERTY_INT(mGameFlags);
  PROPERTY_INT(mRestrictionFlags);
  PROPERTY_FORWARD(CommandManager, UGloamCommandManager);
  PROPERTY(LevelScriptTickets, CPF_Transient);
  PROPERTY(SmartObjectDebugSettings, CPF_Transient);
  // Held here only: without the reference a collection (a teleport's) would take the prompts' registry.
  PROPERTY(ContextualPrompts, CPF_Transient);
  PROPERTY_BOOL(bDemoModeActivated, CPF_Transient);
  PROPERTY_BOOL(mbNavigationLayerTwoObstacles);
  PROPERTY(PendingSwitchController, CPF_Transient);
  PROPERTY(IAVSharedMesh);
  PROPERTY(MassiveIAVManager);
  PROPERTY(mGameFlow);
  PROPERTY_BOOL(mbRetainCheckpointOverGC);
  PROPERTY(mCheckpointName);
  PROPERTY(mVisitedMaps);
  PROPERTY_BOOL(mbLoadingCheckpoint, CPF_Transient);
  // These two arrays run in parallel: the id at an index belongs to the object at the same index.
  // RegisterIdentifiedObject changes both together.
  PROPERTY(mRegisteredIds);
  PROPERTY(mRegisteredObjects);
  PROPERTY_BOOL(mbInCinematic, CPF_Transient);
  PROPERTY(mRegisteredPawns, CPF_Transient);
  PROPERTY(mRegisteredPlayerControllers, CPF_Transient);
  PROPERTY(mGameStatisticsPublisher);
  PROPERTY(mHitPublisher);
  PROPERTY_FORWARD(DialogueManager, UGloamAudioDialogueManager, CPF_Transient);
  PROPERTY_FORWARD(mNeutralZones, AGloamNeutralZoneVolume, CPF_Transient);
  NATIVE(PreSaveCheckpoint);
  NATIVE(PostSaveCheckpoint);
  NATIVE(PreLoadCheckpoint);
  NATIVE(PostLoadCheckpoint);
  NATIVE(BeginSqueezeThrough);
  NATIVE(CreateCheckpointRecord);
  NATIVE(ApplyCheckpointRecord);
  NATIVE(IsUnittestRequested);
  NATIVE(StartUnitTests);
  NATIVE(TryActivateDemoMode);
  NATIVE(SetDemoModeActivated);
  NATIVE(OnCheatMenuEnumParamChanged);
  NATIVE(OnCheatMenuShortcutActivated);
  NATIVE(ShowReferencedObjectsPendingKill);
  NATIVE(InitializeChallengeMode);
  NATIVE(EndChallengeMode);
  NATIVE(SetGameType);
  NATIVE(SetPendingSwitchController);
  NATIVE(HasPendingSwitchController);
  NATIVE(InitUpgradeInventories);
  NATIVE(LogScreen);
  NATIVE(WarnScreen);
}

IMPLEMENT_CLASS(AGloamChallengeModeGameInfo) {}

IMPLEMENT_CLASS(AGloamMenuGameInfo) {
  PROPERTY(UIComponentManager);
  PROPERTY(ActionMapStatus);
  PROPERTY(ActionMapManager);
}

namespace {

// Clears the pointer as well, because a null Snapshot is what marks a slot as empty. The slot's
// Time keeps its old value, so readers have to test Snapshot before they look at Time.
void DestroySnapshot(FCheckpointSnapshotSlot& _Slot) {
  DestroyActorRecordSnapshot(_Slot.Snapshot);
  _Slot.Snapshot = nullptr;
}

}  // namespace

// -- Life ---------------------------------------------------------------------------------------

AGloamGameInfo::AGloamGameInfo() {
  // Its managers (objectives, inventories, statistics) are in every checkpoint.
  bAlwaysRecord = 1;
  PlayerControllerClass = AGloamPlayerController::StaticClass();
  // SpawnDefaultPawnFor tests this class: only the hero class or one derived from it is spawned
  // from the hero archetype.
  DefaultPawnClass = AGloamPawn_Hero::StaticClass();
  // The HUD plays the HUD movie that the HUD components show on.
  HUDType = AGloamUIHUD::StaticClass();
}

// The order matters here. The managers must exist before actors and routes can register with them,
// and the item database and both upgrade inventories must exist before the upgrades are handed
// out.
void AGloamGameInfo::Init() {
  Super::Init();
  AWorldInfo* Info = GetWorld() ? GetWorld()->GetWorldInfo() : nullptr;
  // Taken from the world info and not from this, so the global names the game the world really
  // runs. It becomes null when there is no world or its game is of another class.
  GCurrentGameInfo = Info ? Cast<AGloamGameInfo>(Info->Game) : nullptr;
  if (const UGloamEngine* Engine = Cast<UGloamEngine>(GEngine); Engine && GCurrentGameInfo) {
    // The audio manager belongs to the engine and is only borrowed here, which is why
    // CreateManagers does not construct one.
    GCurrentGameInfo->AudioManager = Engine->mAudioManager;
  }
  if (!TimeDilationManager) TimeDilationManager = ConstructObject<UTimeDilationManager>(this);
  CreateManagers();
  // A level's placed actors begin play as they are placed, before the game starts: they join its
  // managers now, as the actors that begin play later do when they begin.
  if (UWorld* World = GetWorld()) {
    for (FActorIterator It(World); It; ++It) {
      AActor* Actor = *It;
      // Actors that have not begun play are left out because they join by themselves when they do;
      // taking them here as well would make them join twice.
      if (Actor && Actor != this && Actor->bHasBegunPlay && !Actor->IsPendingKillActor()) Actor->JoinGameManagers();
    }
  }
  // The one music manager hears of this game's checkpoints.
  if (AudioManager && AudioManager->mMusicManager) AudioManager->mMusicManager->RegisterGloamManager();
  // So did the roots of its routes, before there was a manager to register with.
  if (ActionPathManager) ActionPathManager->RegisterRoutesInPlay(GetWorld());
  // The same for the map's element probes and volumes.
  if (ElementInteractionManager) ElementInteractionManager->RegisterActorsInPlay(GetWorld());
  // Needs the item database and the two inventories that CreateManagers has just made; without the
  // database it adds nothing.
  InitUpgradeInventories();
  ApplyStartDifficulty();
  if (bLogGameplayEvents && !GameplayEventsWriter) {
    GameplayEventsWriter = ConstructObject<UGloamGameplayEventsWriter>(this);
    // The writer is the publisher's outer, and the publisher gets its channel and is handed to the
    // writer before logging starts, so the first logged event already has somewhere to go.
    UBroadcastPublisher* Publisher = ConstructObject<UBroadcastPublisher>(GameplayEventsWriter);
    Publisher->SetChannel(BROADCAST_GameplayEvents);
    GameplayEventsWriter->mPublisher = Publisher;
    GameplayEventsWriter->StartLogging();
  }
}

// Runs after CreateManagers, since both managers it sets up are made there. Either part is skipped
// if its manager is missing.
void AGloamGameInfo::ApplyStartDifficulty() {
  // The front end's choice comes in the options; without one the list's default level applies.
  if (DifficultyManager && !DifficultyManager->mCurrentSettings) {
    const FString Chosen = ParseOption(ServerOptions, TEXT("difficultyindex"));
    const auto* Default = UGloamDifficultyManager::StaticClass()->GetDefaultObject<UGloamDifficultyManager>();
    // With "difficultyindex=2" in the options the manager is initialized with 2; with no such
    // option the index is looked up in the class defaults' list. Text that is not a number reads
    // as 0.
    DifficultyManager->Initialize(Chosen.IsEmpty() ? FindDefaultDifficultyIndex(Default->mDifficultyList) : appAtoi(*Chosen));
  }
  // Without this option the manager is left as it was created, so an absent option differs from
  // "customhardest=0", which does initialize it, with 0.
  const FString Switches = ParseOption(ServerOptions, TEXT("customhardest"));
  if (CustomHardestModeManager && !Switches.IsEmpty()) CustomHardestModeManager->Initialize(appAtoi(*Switches));
}

void AGloamGameInfo::PostLogin(APlayerController* _NewPlayer) {
  // Logged before the base class handles the login, so that the login entry precedes a spawn entry
  // that RestartPlayer may write while the base class is at work.
  if (GameplayEventsWriter && _NewPlayer) GameplayEventsWriter->LogPlayerLoginChange(GAMEEVENT_PlayerLogin, _NewPlayer, TRUE);
  Super::PostLogin(_NewPlayer);
}

void AGloamGameInfo::RestartPlayer(AController* _NewPlayer) {
  // The base class goes first because it is what gives the player a pawn. If there is still none
  // afterwards, no spawn is logged.
  Super::RestartPlayer(_NewPlayer);
  if (GameplayEventsWriter && _NewPlayer && _NewPlayer->Pawn) {
    GameplayEventsWriter->LogPlayerSpawnEvent(GAMEEVENT_PlayerSpawn, _NewPlayer, _NewPlayer->Pawn->GetClass(), 0);
  }
}

// Creates what is missing and keeps what is there, so a manager that already exists is not
// replaced. The sequence carries dependencies: something that another manager uses while it is
// being set up has to be created above it. Setup that must happen once belongs inside the null
// test, and setup that must be repeated for an existing manager belongs after it.
void AGloamGameInfo::CreateManagers() {
  if (!RoomSystem) RoomSystem = ConstructObject<UGloamRoomSystem>(this);
  if (!SoundManager) SoundManager = ConstructObject<UGloamSoundManager>(this);
  if (!SoundPropagation) SoundPropagation = ConstructObject<UGloamSoundPropagation>(this);
  // Registration with the audio device sits inside the test so that it happens once, together with
  // the creation.
  if (!AudioOcclusionManager) {
    AudioOcclusionManager = ConstructObject<UGloamAudioOcclusionManager>(this);
    AudioOcclusionManager->RegisterWithAudioDevice();
  }
  // Before the AI manager: its STAGE listens to the verozadas.
  if (!VerozadaManager) {
    VerozadaManager = ConstructObject<UGloamVerozadaManager>(this);
    // The kinds the native code starts itself; the script side may replace them or fill the others.
    VerozadaManager->CreateKind(VEROZADAKIND_Death, UGloamDeathVerozadaComponent::StaticClass());
    VerozadaManager->CreateKind(VEROZADAKIND_Takedown, UGloamTakedownVerozadaComponent::StaticClass());
    VerozadaManager->CreateKind(VEROZADAKIND_FocusCombat, UGloamFocusCombatVerozadaComponent::StaticClass());
    VerozadaManager->CreateKind(VEROZADAKIND_Pickpocket, UGloamPickpocketVerozadaComponent::StaticClass());
  }
  if (!AIManager) {
    // The member is assigned before CreateSubObjects runs, so code reached from there that looks
    // up the game's AI manager already finds it.
    AIManager = ConstructObject<UGloamAIManager>(this);
    AIManager->CreateSubObjects();
  }
  if (!HotspotManager) HotspotManager = ConstructObject<UGloamHotspotManager>(this);
  if (!ElementInteractionManager) ElementInteractionManager = ConstructObject<UGloamElementInteractionManager>(this);
  if (!SmartObjectManager) SmartObjectManager = ConstructObject<UGloamSmartObjectManager>(this);
  if (!SmartObjectPoolsManager) {
    SmartObjectPoolsManager = ConstructObject<UGloamSmartObjectPoolsManager>(this);
    SmartObjectPoolsManager->Initialize();
  }
  // The wrapper of a live game info holds its effect stack from the start; effects pushed before
  // the first view are kept.
  if (!PostProcessManagerWrapper) PostProcessManagerWrapper = ConstructObject<UGloamPostProcessManagerWrapper>(this);
  if (!ChaseManager) ChaseManager = ConstructObject<UGloamChaseManager>(this);
  if (!MassiveIAVManager) MassiveIAVManager = ConstructObject<UGloamMassiveIAVManager>(this);
  // The client and its manager are made as a pair under the manager's test alone. The client comes
  // first because Initialize takes it.
  if (!HeroPositionManager) {
    HeroPositionClient = ConstructObject<UGloamASGPClientHero>(this);
    HeroPositionManager = ConstructObject<UGloamASGPManager>(this);
    HeroPositionManager->Initialize(HeroPositionClient);
    // The chase hands out its ranks from the hero's spots and arcs.
    HeroPositionManager->SetMeleeArcCounting(TRUE);
    HeroPositionManager->SetRangedSpotCounting(TRUE);
  }
  if (!POIManager) POIManager = ConstructObject<UGloamPOIManager>(this);
  if (!CommandManager) CommandManager = ConstructObject<UGloamCommandManager>(this);
  if (!LevelScriptTickets) LevelScriptTickets = ConstructObject<UGloamLevelScriptTicketRegistry>(this);
  if (!SmartObjectDebugSettings) SmartObjectDebugSettings = ConstructObject<UGloamSmartObjectDebugSettings>(this);
  if (!ContextualPrompts) ContextualPrompts = ConstructObject<UGloamContextualPromptRegistry>(this);
  if (!ItemDatabase) {
    // Must stay ahead of InitUpgradeInventories, which walks this database to stock the shops.
    ItemDatabase = ConstructObject<UGloamInventoryItemDatabase>(this);
    ItemDatabase->Initialize();
  }
  // The objectives of the running game.
  if (!mObjectiveManager) mObjectiveManager = ConstructObject<UGloamObjectiveManager>(this);
  // The journal sells its upgrades through the station screens, which need a shop.
  if (!FocusUpgradeInventory) FocusUpgradeInventory = ConstructObject<UGloamInventorySystem_Shop>(this);
  // Held through the same base type that the checkpoint code and InitUpgradeInventories use;
  // GetUpgradesShop casts it back to a shop.
  if (!GearUpgradeInventory) GearUpgradeInventory = ConstructObject<UGloamInventorySystem_Shop>(this);
  // The UI, with the managers whose content its components show: the map and the dialogues.
  if (!MapManager) MapManager = ConstructObject<UGloamMapManager>(this);
  if (!DialogueManager) DialogueManager = ConstructObject<UGloamAudioDialogueManager>(this);
  RegisterUIComponents();
  if (!ActionPathManager) ActionPathManager = ConstructObject<UActionPathManager>(this);
  if (!BarkManager) BarkManager = ConstructObject<UGloamBarkManager>(this);
  // An empty list is the only sign that nothing has been loaded, so if the configured names yield
  // no database, a later call tries again.
  if (BarkDatabases.Num() == 0) LoadBarkDatabases(BarkDatabaseNames, BarkDatabases);
  if (!ShortcutManager) ShortcutManager = ConstructObject<UGloamShortcutManager>(this);
  if (!DifficultyManager) DifficultyManager = ConstructObject<UGloamDifficultyManager>(this);
  // Outside the creation test, so it also runs for a manager that was there before this call. The
  // same holds for the custom hardest mode manager's messages and the achievement tracker's
  // channels below.
  DifficultyManager->SetUpMessages();
  if (!CustomHardestModeManager) CustomHardestModeManager = ConstructObject<UGloamCustomHardestModeManager>(this);
  CustomHardestModeManager->SetUpMessages();
  if (!FocusModeManager) FocusModeManager = ConstructObject<UGloamFocusModeManager>(this);
  if (!FocusVisionSoundFxManager) FocusVisionSoundFxManager = ConstructObject<UGloamFocusVisionSoundFxManager>(this);
  if (!EyeModeManager) {
    // Start follows the assignment for the same reason as with the AI manager: the eye mode
    // manager can be found through the game by the time it starts.
    EyeModeManager = ConstructObject<UGloamEyeModeManager>(this);
    EyeModeManager->Start();
  }
  if (!SubscriberManager) SubscriberManager = ConstructObject<UGloamSubscriberManager>(this);
  if (!NPCReactionGate) NPCReactionGate = ConstructObject<UGloamNPCReactionGate>(this);
  if (!Achievements) Achievements = ConstructObject<UGloamAchievementTracker>(this);
  // Its script side's part: the unlock requests and the street-code counter reach it.
  Achievements->SubscribeChannels();
  if (!MissionRegistry) MissionRegistry = ConstructObject<UGloamMissionRegistry>(this);
  // The four publishers from here on differ only in their channel. The channel is set once, at
  // creation, so whoever publishes through one of them need not name it.
  if (!mEventRecorder) {
    mEventRecorder = ConstructObject<UBroadcastPublisher>(this);
    mEventRecorder->SetChannel(BROADCAST_GameMenuEvents);
  }
  if (!mBroadcast) {
    mBroadcast = ConstructObject<UBroadcastPublisher>(this);
    mBroadcast->SetChannel(BROADCAST_InputEvents);
  }
  if (!mGameStatisticsPublisher) {
    mGameStatisticsPublisher = ConstructObject<UBroadcastPublisher>(this);
    mGameStatisticsPublisher->SetChannel(BROADCAST_ObjectStatistics);
  }
  if (!mHitPublisher) {
    mHitPublisher = ConstructObject<UBroadcastPublisher>(this);
    mHitPublisher->SetChannel(BROADCAST_HitResult);
  }
  if (!QTEManager) {
    QTEManager = ConstructObject<UGloamQTEManager>(this);
    QTEManager->Initialize();
  }
}

// Runs once per game info: an existing component manager ends it at once. Every component is
// registered before the first is initialized, so a component's Init can look up another one
// whatever their order in the table.
void AGloamGameInfo::RegisterUIComponents() {
  if (UIComponentManager) return;
  UIComponentManager = ConstructObject<UGloamUIComponentManager>(this);
  UIComponentManager->Initialize();
  // The map's UI components by kind, as the game's script registers them.
  struct FRegistration {
    // Wider than what is registered: the kind is narrowed to a BYTE below, so a value has to stay
    // within 0 to 255. A kind of 256 would be registered as 0.
    INT Kind;
    UClass* Class;
  };
  const FRegistration Registrations[] = {
      {GLOAMUI_DialogManager, UGloamUIDialogManager::StaticClass()},
      {GLOAMUI_MarksmanCrosshairs, UGloamUIMarksmanCrosshairs::StaticClass()},
      {GLOAMUI_TutorialDialog, UGloamUITutorialDialog::StaticClass()},
      {GLOAMUI_WeaponSelector, UGloamUIWeaponSelector::StaticClass()},
      {GLOAMUI_Subtitles, UGloamUISubtitlesManager::StaticClass()},
      {GLOAMUI_Notifier, UGloamUINotifierSystem::StaticClass()},
      {GLOAMUI_LocationIndicator, UGloamUILocationIndicator::StaticClass()},
      {GLOAMUI_ContextualActions, UGloamUIContextualActionsComponent::StaticClass()},
      {GLOAMUI_PickPocket, UGloamUIPickPocket::StaticClass()},
      {GLOAMUI_Takedown, UGloamUITakedown::StaticClass()},
      {GLOAMUI_MiniMap, UGloamUIMiniMap::StaticClass()},
      {GLOAMUI_Lockpick, UGloamUILockpick::StaticClass()},
      {GLOAMUI_Stamina, UGloamUIStaminaComponent::StaticClass()},
      {GLOAMUI_Echo, UGloamUIEchoComponent::StaticClass()},
      // The HUD's threat indicators and the light gem.
      {GLOAMUI_NPCIndicator, UGloamUINPCIndicatorComponent::StaticClass()},
      {GLOAMUI_HealthGem, UGloamUIGem::StaticClass()},
      {UIKIND_CreditsMenu, UGloamUICreditsMenuComponent::StaticClass()},
      {GLOAMUI_GameMenu, UGloamUIGameMenuComponent::StaticClass()},
      {GLOAMUI_StationMenu, UGloamUIStationMenuComponent::StaticClass()},
      {GLOAMUI_StashMenu, UGloamUIStashMenuComponent::StaticClass()},
      {GLOAMUI_DeathMenu, UGloamUIDeathMenuComponent::StaticClass()},
      {GLOAMUI_JournalMenu, UGloamUIJournalMenuComponent::StaticClass()},
      // The givers' offers: the job screen, a side quest's acceptance, the focus-point shop.
      {GLOAMUI_ObjectiveMenu, UGloamUIObjectiveMenuComponent::StaticClass()},
      {GLOAMUI_VideoManager, UGloamUIVideoManager::StaticClass()},
      // The black-outs, and the loading screen and saving icon over them.
      {GLOAMUI_TransitionScreen, UGloamUITransitionScreenComponent::StaticClass()},
      {GLOAMUI_LoadingScreen, UGloamUILoadingScreen::StaticClass()},
      // What the HUD tells of hits, focus, objectives and counts.
      {GLOAMUI_DamageIndicator, UGloamDamageUIComponent::StaticClass()},
      {GLOAMUI_HealthWidget, UGloamUIHealthComponent::StaticClass()},
      {GLOAMUI_FocusMode, UGloamUIFocusModeComponent::StaticClass()},
      {GLOAMUI_ObjectiveSystem, UGloamUIObjectiveSystem::StaticClass()},
      {GLOAMUI_MoneyCounter, UGloamUIMoneyCounter::StaticClass()},
      {GLOAMUI_PlayerPtsCounter, UGloamUIPlayerPtsCounter::StaticClass()},
      // Challenge mode's HUD and the recap it hands its result to.
      {GLOAMUI_ChallengeScore, UGloamUIChallengeModeScore::StaticClass()},
      {GLOAMUI_ChallengeTimer, UGloamUIChallengeModeTimer::StaticClass()},
      {GLOAMUI_ChallengeLeaderboard, UGloamUIChallengeModeLeaderboard::StaticClass()},
      {GLOAMUI_MissionRecapMenu, UGloamUIMissionRecapMenuComponent::StaticClass()},
  };
  for (const FRegistration& Entry : Registrations) UIComponentManager->RegisterComponent(Entry.Class, (BYTE)Entry.Kind);
  // Walks the manager's own list and not the table, so a component that Initialize had already put
  // there is initialized too. Entries may be null.
  for (UGloamUIComponent* Component : UIComponentManager->Components)
    if (Component) Component->Init();
}

// Active means that somebody listens, not merely that the publisher exists.
UBOOL AGloamGameInfo::IsEventRecorderActive() const { return mEventRecorder && mEventRecorder->IsSubscribed(); }

// With no subscriber the event is dropped, not kept for one that subscribes later.
void AGloamGameInfo::RecordEvent(INT _EventId) {
  if (IsEventRecorderActive()) mEventRecorder->PublishEmpty(_EventId);
}

void AGloamGameInfo::BeginDestroy() {
  // Compared first because another game info may have taken the global over by now; destroying the
  // old one must not clear the new one's entry.
  if (GCurrentGameInfo == this) GCurrentGameInfo = nullptr;
  // OnWorldCleanup may have ended the logging before this; here it covers a game info that is
  // destroyed without that call.
  if (GameplayEventsWriter) GameplayEventsWriter->EndLogging();
  // The slots own their snapshots, which are not garbage-collected objects and have to be
  // destroyed by hand.
  for (FCheckpointSnapshotSlot& Slot : CheckpointSnapshots) DestroySnapshot(Slot);
  Super::BeginDestroy();
}

// A pawn switch requested since the last tick is carried out before the base class ticks, so the
// rest of this tick already sees the new pawn.
UBOOL AGloamGameInfo::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  if (HasPendingSwitchController()) {
    eventSwitchToNewPawn(PendingSwitchController);
    // Cleared only after the event returns. While the event runs, the field is still set, and
    // SetPendingSwitchController ignores a further request.
    PendingSwitchController = nullptr;
  }
  return Super::Tick(_DeltaSeconds, _TickType);
}

void AGloamGameInfo::OnWorldCleanup() {
  // The world's pawns go with it.
  GGloamViewContextPawn = nullptr;
  // The UI goes first, before the managers whose content it shows.
  if (UIComponentManager) UIComponentManager->Shutdown();
  if (CheatMenu) CheatMenu->ClearEntries();
  if (BarkManager) BarkManager->Reset();
  // Done while the manager still exists: this ends what belongs to the old world without
  // destroying the manager itself.
  if (AIManager) AIManager->ResetSituations();
  // The session ends with its world: the receivers finish their output while it still exists.
  if (GameplayEventsWriter) GameplayEventsWriter->EndLogging();
  GetPortServices().EndFrameTimeCatchUp();
}

void AGloamGameInfo::NotifyLevelChange(UBOOL _bAdded, ULevel* _Level) {
  // The level's pathdata joins or leaves the current navigation world.
  OnLevelStreamed(_Level, !_bAdded);
  // Dropped on arrival as well as on removal: a cached path may cross pathdata that is gone, or
  // miss a route that a new level has opened.
  if (ActionPathManager) ActionPathManager->ForgetCachedPaths();
}

// Hands back _Y as it stands after the manager's call; without an AI manager the caller's position
// comes back unchanged.
INT AGloamGameInfo::DrawNPCTypesDebug(FViewport* _Viewport, FCanvas* _Canvas, INT _X, INT _Y) {
  if (AIManager) AIManager->DrawNPCTypesDebug(_Viewport, _Canvas, _X, _Y);
  return _Y;
}

UObject* AGloamGameInfo::CreateSmartObjectTickManager() {
  // Made in the transient package, so it is not part of any saved package. The game keeps no
  // reference to it: the caller has to hold one or the next garbage collection may take it.
  return ConstructObject<UGloamSmartObjectTickManager>(GetTransientPackage());
}

UObject* AGloamGameInfo::GetStatsTracker() { return ::GetStatsTracker(); }

// An id names at most one object. A second registration replaces the first and moves the pair to
// the end, and a null object just removes the entry, which is how an object is unregistered.
void AGloamGameInfo::RegisterIdentifiedObject(const FGuid& _Id, UObject* _Object) {
  const INT Index = mRegisteredIds.FindItemIndex(_Id);
  if (Index != INDEX_NONE) {
    // The same index is removed from both arrays, or every later id would point at its neighbour's
    // object.
    mRegisteredIds.Remove(Index);
    mRegisteredObjects.Remove(Index);
  }
  if (!_Object) return;
  mRegisteredIds.AddItem(_Id);
  mRegisteredObjects.AddItem(_Object);
}

UObject* AGloamGameInfo::FindIdentifiedObject(const FGuid& _Id) const {
  const INT Index = mRegisteredIds.FindItemIndex(_Id);
  // The bounds test covers an object array shorter than the id array; such an id is answered as
  // unknown.
  return Index != INDEX_NONE && Index < mRegisteredObjects.Num() ? mRegisteredObjects(Index) : nullptr;
}

// Keeps one record per path name. A repeated report overwrites the state and value in place, so
// the list grows with the number of different objects and not with the number of reports.
void AGloamGameInfo::RecordPickedUpObject(const FString& _PathName, INT _State, INT _Value) {
  for (FPickedUpObjectRecord& Record : mPickedUpObjects) {
    if (Record.mPathName == _PathName) {
      Record.mState = _State;
      Record.mValue = _Value;
      return;
    }
  }
  mPickedUpObjects.AddItem(FPickedUpObjectRecord{_PathName, _State, _Value});
}

// The result points into the array itself. RecordPickedUpObject may move the array when it adds a
// record, so do not keep the pointer across such a call.
const AGloamGameInfo::FPickedUpObjectRecord* AGloamGameInfo::FindPickedUpObject(const FString& _PathName) const {
  for (const FPickedUpObjectRecord& Record : mPickedUpObjects) {
    if (Record.mPathName == _PathName) return &Record;
  }
  return nullptr;
}

// The AI manager keeps its own registers of the pawns and players in play.
void AGloamGameInfo::RegisterPawn(APawn* _Pawn) {
  if (!_Pawn) return;
  // A repeated registration leaves one entry in this list, while the AI manager is told each time.
  mRegisteredPawns.AddUniqueItem(_Pawn);
  if (AIManager) AIManager->RegisterPawn(_Pawn);
}

void AGloamGameInfo::UnregisterPawn(APawn* _Pawn) {
  // Also right for a pawn that was never registered, as removing an absent item changes nothing.
  mRegisteredPawns.RemoveItem(_Pawn);
  if (AIManager) AIManager->UnregisterPawn(_Pawn);
}

void AGloamGameInfo::RegisterPlayerController(AController* _Controller) {
  if (!_Controller) return;
  mRegisteredPlayerControllers.AddUniqueItem(_Controller);
  if (AIManager) AIManager->RegisterPlayer(_Controller);
}

void AGloamGameInfo::UnregisterPlayerController(AController* _Controller) {
  mRegisteredPlayerControllers.RemoveItem(_Controller);
  if (AIManager) AIManager->UnregisterPlayer(_Controller);
}

// Without a game flow the name is empty, and the caller has to cope with that.
FString AGloamGameInfo::GetLoadingScreenName(FName _LocationKey) const {
  return mGameFlow ? mGameFlow->GetRandomLoadingScreen(_LocationKey) : FString();
}

// Null when the wrapper is missing, so callers test the result before pushing an effect.
FGloamPostProcessEffectManager* AGloamGameInfo::GetPostProcessEffectManager() const {
  return PostProcessManagerWrapper ? PostProcessManagerWrapper->mEffectManager : nullptr;
}

AGloamGameInfo* AGloamGameInfo::GetCurrent() {
  // An actor marked for destruction stays in memory until it is collected, so the global can still
  // point at it. Callers get null from that moment on and must test for it.
  if (GCurrentGameInfo && GCurrentGameInfo->IsPendingKillActor()) return nullptr;
  return GCurrentGameInfo;
}

// -- Checkpoints --------------------------------------------------------------------------------

namespace {

// A manager may drop out of the list while it hears of the checkpoint: walk a copy.
template <class TCall> void ForEachGloamManager(const TArray<UGloamManager*>& _Managers, TCall _Call) {
  const TArray<UGloamManager*> Managers = _Managers;
  for (UGloamManager* Manager : Managers) {
    // Tested at each turn and not while copying, because one manager's call may destroy another
    // that is still to come. A manager added during the walk is not in the copy and does not hear
    // of this event.
    if (Manager && !Manager->IsPendingKill()) _Call(Manager);
  }
}

}  // namespace

// Spawns the hero from its archetype so that the pawn starts with the archetype's settings and not
// just the class defaults. Whatever stands in the way, such as a missing world or start spot, a
// different pawn class or an archetype that does not load, leads to the base class's spawn
// instead.
APawn* AGloamGameInfo::SpawnDefaultPawnFor(AController* _NewPlayer, AActor* _StartSpot) {
  UWorld* World = GetWorld();
  UClass* Class = DefaultPawnClass;
  if (!World || !_StartSpot || !Class || !Class->IsChildOf(AGloamPawn_Hero::StaticClass())) {
    return Super::SpawnDefaultPawnFor(_NewPlayer, _StartSpot);
  }
  AGloamPawn_Hero* Archetype = Cast<AGloamPawn_Hero>(
      UObject::StaticLoadObject(AGloamPawn_Hero::StaticClass(), nullptr, HEROSETTINGS_ArchetypePath, nullptr,
                                LOAD_NoWarn | LOAD_Quiet));
  // The archetype must be at least as specific as DefaultPawnClass. If a game sets a class derived
  // from the archetype's, the base class spawns that one, since the archetype could not stand in
  // for it.
  if (!Archetype || !Archetype->IsA(Class)) return Super::SpawnDefaultPawnFor(_NewPlayer, _StartSpot);
  // Only the start spot's yaw is taken, so a tilted spot still gives an upright pawn: pitch 2000,
  // yaw 16384, roll 500 becomes 0, 16384, 0.
  APawn* Pawn = Cast<APawn>(World->SpawnActor(Archetype->GetClass(), NAME_None, _StartSpot->Location,
                                              FRotator(0, _StartSpot->Rotation.Yaw, 0), Archetype));
  // A failed spawn returns null here and does not fall back to the base class.
  if (Pawn) Pawn->Owner = _NewPlayer;
  return Pawn;
}

void AGloamGameInfo::PreSaveCheckpoint() {
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->PreSaveCheckpoint(); });
}

// Both names are captured by reference, which is fine because the walk ends before this call
// returns.
void AGloamGameInfo::PreCommitMapChange(const FString& _PreviousMapName, const FString& _NextMapName) {
  ForEachGloamManager(Managers,
                      [&](UGloamManager* _Manager) { _Manager->PreCommitMapChange(_PreviousMapName, _NextMapName); });
}

void AGloamGameInfo::PostCommitMapChange() {
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->PostCommitMapChange(); });
}

void AGloamGameInfo::PostSaveCheckpoint() {
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->PostSaveCheckpoint(); });
}

void AGloamGameInfo::BeginSqueezeThrough() {
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->BeginSqueezeThrough(); });
}

void AGloamGameInfo::PreLoadCheckpoint() {
  // No slow motion outlives the moment it was asked for into the loaded checkpoint.
  if (TimeDilationManager) TimeDilationManager->PreLoadCheckpoint();
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->PreLoadCheckpoint(); });
}

void AGloamGameInfo::PostLoadCheckpoint() {
  ForEachGloamManager(Managers, [](UGloamManager* _Manager) { _Manager->PostLoadCheckpoint(); });
}

// The stream carries no tags or lengths, so CheckpointRead has to follow this order exactly: base
// class, state flag, focus inventory, gear inventory, statistics, then the managers as listed. A
// part whose object is missing writes nothing, which means the same objects must exist when the
// record is read. A new field changes the layout of every record.
void AGloamGameInfo::CheckpointWrite(FArchive& Ar) {
  Super::CheckpointWrite(Ar);
  // The flag is a bit field, to which an archive cannot bind a reference, so it travels in a byte
  // of its own.
  BYTE StateFlag = bCheckpointStateFlag ? 1 : 0;
  Ar << StateFlag;
  // The focus shop's locked and new lists last only while its screen shows: its record stays a
  // plain inventory's, as checkpoints written before it was a shop hold it.
  if (FocusUpgradeInventory) FocusUpgradeInventory->UGloamInventorySystem::WriteCheckpointData(Ar);
  if (GearUpgradeInventory) GearUpgradeInventory->WriteCheckpointData(Ar);
  if (UGloamStatsTracker* Tracker = ::GetStatsTracker()) Tracker->SaveTracker(Ar);
  // Unlike ForEachGloamManager, this does not leave out managers that are pending kill, and
  // neither does the reader; a test on one side only would shift everything that follows.
  for (UGloamManager* Manager : Managers) {
    if (Manager) Manager->WriteCheckpointData(Ar);
  }
}

// Reads in the order CheckpointWrite wrote. The objects that own the data must already exist, as
// this fills them and creates none.
void AGloamGameInfo::CheckpointRead(FArchive& Ar) {
  Super::CheckpointRead(Ar);
  // Starts at 0 so that the flag has a defined value even if the record ends before it.
  BYTE StateFlag = 0;
  Ar << StateFlag;
  // Only the lowest bit counts: 1 and 3 both set the flag, 2 clears it.
  bCheckpointStateFlag = StateFlag & 1;
  if (FocusUpgradeInventory) FocusUpgradeInventory->UGloamInventorySystem::ReadCheckpointData(Ar);
  if (GearUpgradeInventory) GearUpgradeInventory->ReadCheckpointData(Ar);
  if (UGloamStatsTracker* Tracker = ::GetStatsTracker()) {
    Tracker->TakeSnapshot();
    Tracker->LoadTracker(Ar);
    // A record cut short leaves the live statistics as they were.
    if (!Ar.IsError()) Tracker->RestoreRunTimes();
  }
  // Nothing marks where one manager's share ends: once a read runs past the record's end, what
  // any later manager would read is somebody else's bytes, so the record is damaged from there.
  INT Index = 0;
  // The error is tested before each manager, so the one that runs past the end is the last to
  // read. Index has already moved on by then and stands one after it.
  for (; Index < Managers.Num() && !Ar.IsError(); ++Index) {
    if (UGloamManager* Manager = Managers(Index)) Manager->ReadCheckpointData(Ar);
  }
  if (Ar.IsError()) {
    // With five managers and an overrun in the third, Index is 3: the culprit is Managers(2) and
    // two are left unread. If the error came before the loop, Index is 0, the game's own data is
    // named and all five are unread.
    const UGloamManager* Culprit = Index > 0 ? Managers(Index - 1) : nullptr;
    warnf(TEXT("The game's checkpoint record is damaged: %s read past its end (managers left unread: %d)"),
          Culprit ? *Culprit->GetName() : TEXT("the game's own data"), Managers.Num() - Index);
  }
}

void AGloamGameInfo::CreateCheckpointRecord(FGloamGameInfoCheckpointRecord& Record) {
  // The writer overwrites from the start and keeps what lies beyond.
  Record.Bytes.Empty();
  ::CreateCheckpointRecord(Record.Bytes, [this](FArchive& Ar) { CheckpointWrite(Ar); });
}

// The counterpart of CreateCheckpointRecord: the same byte array goes through CheckpointRead. The
// record itself reports no failure to the caller; a damaged one shows up as the warning logged
// there.
void AGloamGameInfo::ApplyCheckpointRecord(FGloamGameInfoCheckpointRecord& Record) {
  ::ApplyCheckpointRecord(Record.Bytes, [this](FArchive& Ar) { CheckpointRead(Ar); });
}

// Takes ownership of the snapshot in every case, so the caller must not destroy it afterwards, not
// even when the slot is refused.
void AGloamGameInfo::SetCheckpointSnapshot(FLOAT _Time, INT _Slot, FActorRecordSnapshot* _Snapshot) {
  if (_Slot < 0 || _Slot >= CheckpointSnapshotSlots) {
    debugf(NAME_Warning, "A checkpoint snapshot for slot %d, outside 0 to %d, is dropped", _Slot,
           (INT)CheckpointSnapshotSlots - 1);
    // Nobody else would free it: the caller has already given it up.
    DestroyActorRecordSnapshot(_Snapshot);
    return;
  }
  // A null snapshot only empties its own slot and leaves the others alone, whatever their times.
  if (_Snapshot) {
    // A new snapshot makes every one taken after it stale; a time that does not compare counts as
    // later.
    for (FCheckpointSnapshotSlot& Slot : CheckpointSnapshots) {
      // Written as a negated comparison so that a NaN on either side destroys the old snapshot.
      // With slots at 10, 20 and 30, a new snapshot at 20 destroys the one at 30 and keeps those
      // at 10 and 20, unless one of them sits in the slot being filled.
      if (Slot.Snapshot && !(_Time >= Slot.Time)) DestroySnapshot(Slot);
    }
  }
  FCheckpointSnapshotSlot& Slot = CheckpointSnapshots[_Slot];
  Slot.Time = _Time;
  if (Slot.Snapshot != _Snapshot) DestroySnapshot(Slot);
  Slot.Snapshot = _Snapshot;
}

// Finds the latest snapshot taken at or before the given time. With snapshots at 10, 20 and 30,
// asking for 25 gives the one at 20, and asking for 5 gives null. The slot keeps ownership, so the
// result is valid only until that slot is replaced or emptied.
FActorRecordSnapshot* AGloamGameInfo::FindCheckpointSnapshot(FLOAT _Time) const {
  const FCheckpointSnapshotSlot* Best = nullptr;
  for (const FCheckpointSnapshotSlot& Slot : CheckpointSnapshots) {
    // The snapshot is tested first because an emptied slot still holds its old time. The negated
    // comparison also passes over a time that is NaN.
    if (!Slot.Snapshot || !(Slot.Time <= _Time)) continue;
    // Strictly later, so of two snapshots with equal times the one in the lower slot wins.
    if (!Best || Slot.Time > Best->Time) Best = &Slot;
  }
  return Best ? Best->Snapshot : nullptr;
}

// -- Script natives -----------------------------------------------------------------------------

UBOOL AGloamGameInfo::IsUnittestRequested(const FString& /*_Test*/) { return ParseParam(appCmdLine(), TEXT("unittest")); }

// Does nothing; it is there so that the script's native call has a body.
void AGloamGameInfo::StartUnitTests() {}

void AGloamGameInfo::TryActivateDemoMode() {
  // Outside demo mode the request is ignored, so script may call this without testing first.
  if (IsDemoMode()) SetDemoModeActivated(TRUE);
}


// Runs once: an existing manager ends it, so the type is not chosen again. The type comes from the
// switch first, then from the "cm" option if that names a valid one; if neither does, the manager
// keeps its own default.
void AGloamGameInfo::InitializeChallengeMode() {
  if (ChallengeModeManager) return;
  // The transient package is its outer, unlike the other managers'; the registered
  // ChallengeModeManager property is what keeps it alive.
  ChallengeModeManager = ConstructObject<UGloamChallengeModeManager>(GetTransientPackage());
  // The debug menu's two challenge switches: the challenge's sounds, and the hero's being spotted
  // ending it.
  if (CheatMenu) {
    // The menu is given the addresses of the switches, which works because they are static members
    // and outlive any menu.
    CheatMenu->RegisterBoolOption(TEXT("ChallengeMode"), TEXT("Challenge sounds"), &FGloamChallengeSwitches::bSound, nullptr, NAME_None);
    CheatMenu->RegisterBoolOption(TEXT("ChallengeMode"), TEXT("Spotted ends challenge"), &FGloamChallengeSwitches::bSpottedEndsChallenge, nullptr, NAME_None);
  }
  INT Type = GetChallengeModeKindSwitch();
  // A start from the front end's challenge screens names the type in the options.
  const FString Chosen = ParseOption(ServerOptions, TEXT("cm"));
  if (!Chosen.IsEmpty()) {
    const INT Option = appAtoi(*Chosen);
    // CHALLENGE_None is the exclusive upper bound and so cannot be chosen by the option. A value
    // out of range leaves the switch's type in place.
    if (Option >= CHALLENGE_Chain && Option < CHALLENGE_None) Type = Option;
  }
  // -1 means that no type was asked for. It must not reach the cast, which would turn it into 255.
  if (Type != -1) ChallengeModeManager->mCurrentChallengeType = (BYTE)Type;
}

void AGloamGameInfo::EndChallengeMode(BYTE _Reason) {
  // Harmless in a game without challenges, where there is no manager to tell.
  if (ChallengeModeManager) ChallengeModeManager->EndChallenge(_Reason, TRUE);
}

// Answers with the path name of the game class to run, or an empty string when this code has no
// preference for the map. The challenge list is asked first, so a map found there runs the
// challenge game even if it is also the main-menu map.
FString AGloamGameInfo::SetGameType(const FString& _MapName, const FString& /*_Options*/, const FString& /*_Portal*/) {
  // Uses the class defaults, since the map is being matched to a game class before that game, and
  // with it a live challenge manager, exists.
  const UGloamChallengeModeManager* Challenges = GetDefault<UGloamChallengeModeManager>();
  const UGloamChallengeModeConfigSettings* Config = Challenges ? Challenges->mConfigSettings : nullptr;
  if (Config && Config->FindMapName(_MapName)) return AGloamChallengeModeGameInfo::StaticClass()->GetPathName();
  // The main-menu map runs the front end's game.
  if (!_MapName.IsEmpty() && FFilename(_MapName).GetBaseFilename() == GetGloamMainMenuMapName())
    return AGloamMenuGameInfo::StaticClass()->GetPathName();
  return FString();
}

void AGloamGameInfo::SetPendingSwitchController(AController* _Controller) {
  // The first request wins until Tick has carried it out. A null controller is ignored, so it
  // cannot be used to cancel a waiting request.
  if (!PendingSwitchController && _Controller) PendingSwitchController = _Controller;
}

UBOOL AGloamGameInfo::HasPendingSwitchController() { return PendingSwitchController != nullptr; }

// The member is typed as a plain inventory, so the cast answers null if it is missing or is not a
// shop.
UGloamInventorySystem_Shop* AGloamGameInfo::GetUpgradesShop() const { return Cast<UGloamInventorySystem_Shop>(GearUpgradeInventory); }

// Sorts the database's items into the two upgrade inventories by the start of their names. Items
// with neither kind of name belong to no shop and are passed over.
void AGloamGameInfo::InitUpgradeInventories() {
  if (bSkipUpgradeInventories || !ItemDatabase) return;
  for (FGloamFilteredItemIterator It(ItemDatabase, FString()); It; ++It) {
    UGloamInventoryItemSettings* Item = *It;
    const FString Name = Item->GetName();
    UGloamInventorySystem* Inventory = nullptr;
    if (Name.StartsWith(TEXT("Upgrades_Focus"))) {
      Inventory = FocusUpgradeInventory;
    } else if (Name.StartsWith(TEXT("Upgrades_Gear")) || Name.StartsWith(TEXT("Item"))) {
      Inventory = GearUpgradeInventory;
    }
    if (Inventory) Inventory->AddItem(Item, 1, TRUE);
  }
}

// Keeps no text: a message only sets the display duration and adds one to the count. The latest
// message's duration replaces the one before, even if that was longer.
void FGloamScreenMessageDevice::Write(const FString& /*_Message*/, FLOAT _Duration) {
  // The debug menu keeps the warnings off the screen while it is up.
  if (this == &GetScreenWarningDevice() && !GScreenMessagesEnabled) return;
  mDisplayDuration = _Duration;
  ++mMessagesTaken;
}

// A local static is built on first use, so a message logged during start-up already finds its
// device.
FGloamScreenMessageDevice& GetScreenLogDevice() {
  static FGloamScreenMessageDevice Device;
  return Device;
}

// A second device with its own duration and count; Write recognizes it by this address, so it must
// remain one single object.
FGloamScreenMessageDevice& GetScreenWarningDevice() {
  static FGloamScreenMessageDevice Device;
  return Device;
}

void AGloamGameInfo::LogScreen(const FString& _Message, FLOAT _Duration) { GetScreenLogDevice().Write(_Message, _Duration); }

void AGloamGameInfo::WarnScreen(const FString& _Message, FLOAT _Duration) {
  GetScreenWarningDevice().Write(_Message, _Duration);
}

// -- The challenge maps' and the front end's --------------------------------------------------

void AGloamChallengeModeGameInfo::Init() {
  Super::Init();
  // Comes after the base class's Init, which has created the managers by then.
  InitializeChallengeMode();
  // The callback captures this, so the registration kept in mNavigationChanged must not outlive
  // the game info.
  mNavigationChanged = AKynapsePathdata::OnNavigationDataChanged.Add([this](UKynapseWorld*) { OnNavigationDataChanged(); });
}

void AGloamChallengeModeGameInfo::OnNavigationDataChanged() {
  // What the cache holds was worked out on the old navigation data and no longer fits the new.
  if (HeroPositionManager) HeroPositionManager->ResetAreaCache();
}

// Brings up the front end with nothing but a component manager and the main menu. Each step looks
// for what is already there first, so an existing manager or menu is reused and an open menu is
// not opened again.
void AGloamMenuGameInfo::Init() {
  Super::Init();
  if (!UIComponentManager) {
    UIComponentManager = ConstructObject<UGloamUIComponentManager>(this);
    UIComponentManager->Initialize();
  }
  UGloamUIMainMenuComponent* MainMenu = UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu);
  if (!MainMenu) {
    MainMenu = Cast<UGloamUIMainMenuComponent>(
        UIComponentManager->RegisterComponent(UGloamUIMainMenuComponent::StaticClass(), GLOAMUI_MainMenu));
    // Initialized only when it has just been registered here; a component that was found is taken
    // to be initialized already.
    if (MainMenu) MainMenu->Init();
  }
  if (MainMenu && !MainMenu->IsMenuOpen()) MainMenu->OpenMenu();
}

UBOOL AGloamMenuGameInfo::Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) {
  // The base class ticks first and its answer is what is returned; the action maps and then the
  // menu follow in the same frame.
  const UBOOL bTicked = Super::Tick(_DeltaSeconds, _TickType);
  if (ActionMapStatus) ActionMapStatus->Tick(_DeltaSeconds);
  // Looked up anew every tick, so no pointer is left behind once the components are gone.
  if (UGloamUIMainMenuComponent* MainMenu =
          UIComponentManager ? UIComponentManager->GetComponent<UGloamUIMainMenuComponent>(GLOAMUI_MainMenu) : nullptr)
    MainMenu->TickMenu(_DeltaSeconds);
  return bTicked;
}

void AGloamMenuGameInfo::OnWorldCleanup() {
  if (UIComponentManager) UIComponentManager->Shutdown();
}

// -----------------------------------------------------------------------------------------------

INT GetWorldProgressIndex() {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // 0 stands for "no game running" as well as for a real progress of 0; callers cannot tell the
  // two apart.
  return Game ? Game->mProgressIndex : 0;
}

// Gives the hero's actor location, with no eye height added. On false the output is left
// untouched, so the caller must test the result before using it.
bool GetGloamHeroViewpoint(FVector& _OutViewpoint) {
  const AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  if (!Game || !Game->mHeroRecord || !Game->mHeroRecord->mHero) return false;
  const AGloamPawn_Hero* Hero = Game->mHeroRecord->mHero;
  // The record can still name a hero that is being destroyed; its location would be out of date.
  if (Hero->IsPendingKillActor()) return false;
  _OutViewpoint = Hero->Location;
  return true;
}

// Passes the level script's value through as it is. The same holds for IsPlayerInBossFight, so
// test either for non-zero and do not compare it with TRUE.
INT AGloamGameInfo::IsPlayerOnTutorial() const { return mLevelScriptGlobals.GetValue(GLOBALVAR_PlayerOnTutorial); }

INT AGloamGameInfo::IsPlayerInBossFight() const { return mLevelScriptGlobals.GetValue(GLOBALVAR_PlayerInBossFight); }

// An actor has one entry: registering it again only changes its level, and its place in the list
// stays the same.
void AGloamGameInfo::RegisterTrackedActor(AActor* _Actor, INT _Level) {
  if (!_Actor) return;
  for (FTrackedActorEntry& Entry : mTrackedActors) {
    if (Entry.mActor != _Actor) continue;
    Entry.mLevel = _Level;
    return;
  }
  FTrackedActorEntry Entry;
  Entry.mActor = _Actor;
  Entry.mLevel = _Level;
  mTrackedActors.AddItem(Entry);
}

void AGloamGameInfo::UnregisterTrackedActor(AActor* _Actor) {
  // Runs backwards because Remove shifts the later entries down; going forwards, the entry after a
  // removed one would be skipped.
  for (INT Index = mTrackedActors.Num() - 1; Index >= 0; --Index) {
    if (mTrackedActors(Index).mActor == _Actor) mTrackedActors.Remove(Index);
  }
}

// Null for an actor that is not tracked. The pointer leads into the array, so it holds only until
// the next registration or removal.
const AGloamGameInfo::FTrackedActorEntry* AGloamGameInfo::FindTrackedActor(const AActor* _Actor) const {
  for (const FTrackedActorEntry& Entry : mTrackedActors) {
    if (Entry.mActor == _Actor) return &Entry;
  }
  return nullptr;
}

void AGloamGameInfo::NotifyProjectileFlight(AGloamProjectile* _Projectile, FLOAT _Time) {
  if (!_Projectile) return;
  FlyingProjectiles.AddUniqueItem(_Projectile);
  // Updated on every call, also for a projectile already in the list, so it holds the time of the
  // latest report from any projectile.
  LastProjectileFlightTime = _Time;
}

// Leaves LastProjectileFlightTime alone, so the time of the last flight can still be read after
// the list is empty.
void AGloamGameInfo::NotifyProjectileStopped(AGloamProjectile* _Projectile) { FlyingProjectiles.RemoveItem(_Projectile); }
