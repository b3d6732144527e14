// The game's engine object: the class "GameEngine" of [Engine.Engine] names, made once by engine
// initialisation and ticked by the engine loop. Beside the engine's own work it keeps the game-state
// words other game code sets and clears, the catalogue of the save slots (read in the background),
// one pending checkpoint request that the next tick carries out, and the game's statistics, high
// scores and audio manager; it announces its steps on the message bus.
#pragma once

#include "GloamSaveSlots.h"
#include "UnEngine.h"
#include "UnHook.h"
#include "UnScript.h"
#include "UnThreading.h"

class FVector;
class UBroadcastPublisher;
class UCheckpoint;
class UGloamAudioManager;
class UGloamUISoundHolder;
class UGloamPlayerHighScores;
class UGloamSODefinitionInstancePool;
class UGloamStatsTracker;
struct FGloamPendingSaveInfoRead;

// The link of the engine object's command handler in the engine's Exec chain (before EXECLINK_Game).
inline constexpr const TCHAR* EXECLINK_GloamEngine = TEXT("GloamEngine");

// The game-state words: 0-12 per-map flags that other game code sets and clears (cleared at every
// map load and checkpoint load), 13 control bits that last the run, 14-16 the data of the pending
// checkpoint request (its location, bit for bit).
inline constexpr INT GAMESTATE_NumFlagWords = 14;
inline constexpr INT GAMESTATE_NumWords = 17;
inline constexpr INT GAMESTATE_NumPerMapWords = 13;
inline constexpr INT GAMESTATE_RegularSaveBlockWord = 10;
inline constexpr INT GAMESTATE_ControlWord = 13;
inline constexpr INT GAMESTATE_RequestDataWord = 14;
inline constexpr INT GAMESTATE_RequestLocationWord = GAMESTATE_RequestDataWord;
inline constexpr INT GAMESTATE_NumRequestWords = 3;
// Word 0: a checkpoint save is being written.
inline constexpr DWORD GAMESTATE_SavingCheckpoint = 0x1;
// Bits of the control word.
inline constexpr DWORD GAMESTATE_DebugSaves = 0x2;
inline constexpr DWORD GAMESTATE_DebugSavesAsync = 0x4;
inline constexpr DWORD GAMESTATE_DebugActorRecordsBackup = 0x8;
inline constexpr DWORD GAMESTATE_LoadingCheckpoint = 0x20;
inline constexpr DWORD GAMESTATE_SaveSelected = 0x40;
// Set and cleared by the hero code.
inline constexpr DWORD GAMESTATE_HeroState = 0x80;
inline constexpr DWORD GAMESTATE_AlwaysAllowSave = 0x400;
// A mission recap is open.
inline constexpr DWORD GAMESTATE_MissionRecap = 0x1000;
// The message-bus channel of the engine object's publisher (its messages are 0x0301xxxx).
inline constexpr INT BROADCAST_EngineObject = 0x03010000;

// What UGloamEngine::mPendingCheckpointRequest holds.
enum ECheckpointRequest : BYTE {
  CheckpointRequest_None = 0,
  CheckpointRequest_Load = 1,
  CheckpointRequest_Save = 2,
};

// The status of a slot for the menus: "TRC_SaveCorrupted" (1), "TRC_SlotCorrupted" (2).
enum ESaveSlotStatus : INT {
  SaveSlotStatus_Fine = 0,
  SaveSlotStatus_SaveCorrupted = 1,
  SaveSlotStatus_SlotCorrupted = 2,
};

class UGloamEngine : public UGameEngine {
  DECLARE_CLASS(UGloamEngine, UGameEngine, CLASS_Config | CLASS_Transient, GloamGame)

public:
  // "noailogging".
  NOT_REFLECTED UBOOL mbDisableAILogging = FALSE;
  // The content-info text of the UI configuration ("ContentInfo" of "Configuration").
  NOT_REFLECTED FString mContentInfo;
  // Frames per second of a fixed-step run: 30, or the "FPS=" value.
  NOT_REFLECTED INT mFrameRate = 30;

  // The publisher of the engine object's messages; may be null.
  UBroadcastPublisher* mEnginePublisher = nullptr;
  // GameStateFlags (words 0-13), then CheckpointRequestData (words 14-16).
  DWORD mGameStateFlags[GAMESTATE_NumWords] = {};
  BYTE mPendingCheckpointRequest = CheckpointRequest_None;
  // The kind of the pending request.
  BYTE mRequestedSaveKind = SaveKind_Checkpoint;
  // The kind last written, or chosen to resume the current slot from; SaveKind_None for none.
  BYTE mResumeSaveKind = SaveKind_None;
  // The text handed with a save request.
  FString mCheckpointContextName;
  // The checkpoint being written or read, and the one loaded last; null when none.
  UCheckpoint* mCurrentCheckpoint = nullptr;
  // The save slot in use, 0 to SAVESLOT_Count - 1; -1 for none.
  INT mCurrentSaveSlot = -1;
  // Save-file reads running on the task pool.
  NOT_REFLECTED FThreadSafeCounter mPendingReadCounter;
  // The value the storage-device dialog was created with.
  INT mStorageDialogId = 0;
  // The platform activity the menus opened before asking for reads (BeginPlatformActivity).
  NOT_REFLECTED void* mSaveTimerHandle = nullptr;
  // The catalogue: SAVESLOT_Count slots of SAVEKIND_Count entries, slot major.
  NOT_REFLECTED TArray<FGloamSaveSlotEntry> mSaveSlots;
  UGloamAudioManager* mAudioManager = nullptr;
  // The sound of the transition screens that hide a level load (a squeeze-through's); none when absent.
  UGloamUISoundHolder* mTransitionSoundHolder = nullptr;
  UGloamStatsTracker* mStatsTracker = nullptr;
  UGloamPlayerHighScores* mPlayerHighScores = nullptr;
  // The UI's state bits other code reads (0x2000: the heist leaderboard screen is set up).
  DWORD mUIStateFlags = 0;
  // The free-space check: its slot (-1: every queued read counts), bit 0 of the flags (not enough
  // space), the bytes left, and the callback ("OnFreeSpaceCheckDone").
  INT mPendingSaveWriteSlot = -1;
  DWORD mSaveWriteFlags = 0;
  NOT_REFLECTED QWORD mSaveWriteBudget = 0;
  // What the last check found missing (0 when the save fits).
  NOT_REFLECTED QWORD mSaveWriteRequired = 0;
  // The progress list kept in the profile.
  TArray<FString> mProfileStrings;
  FScriptDelegate mFreeSpaceCheckDelegate;
  NOT_REFLECTED UBOOL mbFreeSpaceCheckPending = FALSE;
  // The kind a start-up switch asked to load ("loadcheckpoint", ...); SaveKind_None without one.
  NOT_REFLECTED BYTE mStartupSaveKind = SaveKind_None;
  // "savecheckpoint": the player's checkpoint is saved once the start map is entered and the
  // platform is ready.
  NOT_REFLECTED UBOOL mbStartupSaveRequested = FALSE;
  // The main menu's movie is loaded and its close not yet asked for.
  NOT_REFLECTED UBOOL mbMainMenuActive = FALSE;

  // The credits roll (a game state of its own while set).
  NOT_REFLECTED UBOOL mbCreditsActive = FALSE;
  void SetCreditsActive(UBOOL _bActive) { mbCreditsActive = _bActive ? TRUE : FALSE; }
  UBOOL IsCreditsActive() const { return mbCreditsActive; }
  void SetMainMenuActive(UBOOL _bActive) { mbMainMenuActive = _bActive ? TRUE : FALSE; }
  UBOOL IsMainMenuActive() const { return mbMainMenuActive; }

  UGloamEngine();
  ~UGloamEngine() override;

  void PostInitProperties() override;
  // The catalogue, the game engine's start-up, the audio manager and the statistics, then the
  // platform hears that the engine is ready.
  UBOOL Init() override;
  void InitExecChain() override;
  // The game engine's shut-down, the audio manager's, then the wait for the running reads.
  void PreExit() override;
  void BeginDestroy() override;

  // The save-file reads, the free-space check when one is pending, the checkpoint request, the
  // loads a map change is waiting for, then the game engine's tick.
  void Tick(FLOAT _DeltaSeconds) override;
  // The start map a benchmark run asks for (GGloamStartMapOverride), else the engine's choice.
  FString ChooseStartURL() override;
  // The engine's viewport client, with the game's input manager as its first interaction.
  UBOOL CreateGameViewport() override;
  // The base's finish; with the main menu's map, the results of a benchmark that returned to it.
  void LoadMapFinish(UWorld* _World, const FURL& _URL) override;
  // A timed run ("SECONDS=", a benchmark's frame count) has reached its end.
  virtual void OnTimedRunEnded() {}
  // Runs a console command as the local player would; FALSE when there is no player to run it.
  virtual UBOOL ExecPlayerCommand(const TCHAR* _Command);
  // A command file (-EXEC=) runs through the player's console once the platform is ready (the
  // player's profile names the save slot the commands may save to); at once without a platform.
  void RunExecFileWhenReady(const FString& _FileName);

  // The engine object's own initialisation: the game's built-in maps, the catalogue and the
  // start-up switches that load a save of a kind ("loadcheckpoint", ...) or save the player's
  // checkpoint ("savecheckpoint").
  virtual void InitGame();
  // The link EXECLINK_GloamEngine: reads the slot SetCommandSaveSlot stored first, tells the bus
  // of the command (BROADCAST_EngineConsoleCommand), then takes the game's commands
  // (GloamEngineCommands.cpp) and "CANCELMATINEE" (the cinematic that plays is skipped) when a
  // cinematic plays. A game command is taken whatever its arguments; others go on down the chain.
  virtual UBOOL ExecCommand(const TCHAR* _Cmd, FOutputDevice& _Ar);
  // The game's own commands, in their order; TRUE when one matched.
  UBOOL ExecGloamCommand(const TCHAR* _Cmd, FOutputDevice& _Ar);
  // The slot a finished save is copied to ("SAVECOMPLETE"), 0 to SAVESLOT_Count - 1; -1 for none.
  INT mSaveSlotCopyTarget = -1;
  // The command file waiting for the platform (RunExecFileWhenReady); empty: none.
  NOT_REFLECTED FString mPendingExecFile;
  void SetSaveSlotCopyTarget(INT _SaveSlot) { mSaveSlotCopyTarget = _SaveSlot; }
  // Copies the current slot's four files to the target slot in the Steam cloud (each file that is
  // missing, empty, larger than the transfer buffer or read short is skipped), then rereads the
  // target's entries.
  void CopySaveSlotFiles(INT _TargetSlot);
  // The checkpoint save "savecheckpoint" asks for: the local player's, where it stands.
  void RequestStartupCheckpoint();
  // A slot whose saves the next command through ExecCommand reads again (-1: none).
  static void SetCommandSaveSlot(INT _SaveSlot);
  static INT GetCommandSaveSlot();

  // -- File names -------------------------------------------------------------------------------
  // "Gloam%i%s.sav" (slot, kind suffix) in the Steam cloud while the Steam client runs, else
  // "%sSaveData\Gloam%i\%s.sav" in the user's save folder.
  static FString GetSaveFileName(INT _SaveSlot, INT _Kind);
  static FString SaveSlotPath(INT _SaveSlot, INT _Kind) { return GetSaveFileName(_SaveSlot, _Kind); }

  // -- The catalogue ----------------------------------------------------------------------------
  // Every slot with four default entries.
  virtual void SetupSaveSlots();
  // The entry of (slot, kind); null outside the catalogue.
  FGloamSaveSlotEntry* GetSaveSlotEntry(INT _SaveSlot, INT _Kind);
  const FGloamSaveSlotEntry* GetSaveSlotEntry(INT _SaveSlot, INT _Kind) const;
  void ClearSaveSlotEntries(INT _SaveSlot);
  // Rebuilds the catalogue of slot 0 and of every slot the storage holds saves of (the cloud's
  // files, or the save folder's), and queues their reads. A read still running finishes on its
  // worker but is not filed.
  virtual void RefreshSaveSlots();
  // Queues a background read of (slot, kind); FALSE outside the catalogue.
  UBOOL QueueSaveSlotRead(INT _SaveSlot, INT _Kind);
  // Files the first queued read once it has ended; starts the next when none runs.
  virtual void ServiceSaveInfoReads();
  void ApplySaveSlotReads() { ServiceSaveInfoReads(); }
  // Reads the save of (slot, kind) into its entry. In refresh mode the entry is all it fills; in
  // load mode it leaves mCurrentCheckpoint ready to apply. A chunk list handed in is what the file
  // held (it is consumed). TRUE when the file holds a valid save.
  UBOOL ReadSaveSlotEntry(INT _SaveSlot, UBOOL _bRefresh, INT _Kind, FChunkedData* _Chunks = nullptr);
  // Reads the four saves of the slot now, on this thread; FALSE outside the catalogue.
  UBOOL ReloadSaveSlot(INT _SaveSlot);
  UBOOL ReloadSaveSlotInfo(INT _SaveSlot) { return ReloadSaveSlot(_SaveSlot); }
  // Reads the current slot's four saves now and chooses the kind to resume from.
  void RereadCurrentSlot();
  // No read of the slot is queued (with -1: nothing is queued).
  UBOOL IsSaveSlotSettled(INT _SaveSlot) const;
  INT GetNumQueuedSaveSlotReads() const { return mSaveInfoReadQueue.Num(); }
  // A read of the slot was filed: once nothing of the current slot is queued, the kind to resume
  // from is chosen again and the platform activity closed.
  virtual void OnSaveSlotRead(INT _SaveSlot);
  void OnSaveInfoReadFinished(INT _SaveSlot) { OnSaveSlotRead(_SaveSlot); }

  // -- Queries on the current slot (kinds above 3 answer FALSE or nothing) ----------------------
  UBOOL IsSaveKindPresent(INT _Kind) const;
  UBOOL IsCurrentSavePresent() const { return IsSaveKindPresent(mResumeSaveKind); }
  const FCheckpointInfo* GetSaveSlotInfo(INT _Kind) const;
  const FCheckpointInfo* GetCurrentSaveSlotInfo() const { return GetSaveSlotInfo(mResumeSaveKind); }
  UBOOL IsIronManGameOver(INT _Kind) const { return IsOneLifeGameOver(mCurrentSaveSlot, _Kind); }
  UBOOL IsOneLifeGameOver(INT _SaveSlot, INT _Kind) const;
  UBOOL IsCurrentIronManGameOver() const { return IsIronManGameOver(mResumeSaveKind); }
  UBOOL IsCurrentSaveDamaged() const;
  // No save-slot operation is queued.
  UBOOL IsSaveSlotQueueEmpty() const { return mSaveInfoReadQueue.Num() == 0; }

  // -- What the in-game menus show and play ------------------------------------------------------
  // "TRC_PleaseWait" (kind 33), answered to the object's function; the box is kept as the current
  // please-wait box.
  void ShowPleaseWait(UObject* _CallbackObject, FName _Callback);
  UObject* mPleaseWaitBox = nullptr;
  // Played in 2D as a menu leaves the game (nothing when unset).
  UGloamUISoundHolder* mLeaveSoundHolder = nullptr;
  void PlayLeaveSound();

  // -- Selection and judgement ------------------------------------------------------------------
  // The newest present save of the slot (the lower kind on equal times); null when none.
  const FCheckpointInfo* GetNewestSaveHeader(INT _SaveSlot) const;
  // Makes the newest present checkpoint, regular or instant save of the current slot the kind to
  // resume from (validating the slot when asked) and marks a save selected.
  virtual void SelectNewestSave(UBOOL _bValidate);
  void SelectResumeKind(UBOOL _bRefresh) { SelectNewestSave(_bRefresh); }
  // A slot whose resume save lacks its checkpoint save, or lies in a later map of the game flow
  // without its "BBQ" save, is treated as empty; older regular and instant saves are dropped.
  void ValidateCurrentSaveSlot();
  // Regular and instant saves older than the current slot's checkpoint save stop counting as
  // present; TRUE when any did.
  UBOOL DropStaleSaves();
  UBOOL HideOlderSaves() { return DropStaleSaves(); }
  INT GetSaveSlotState(INT _SaveSlot) const;
  // The text key the menus show for a status: "TRC_SaveCorrupted", "TRC_SlotCorrupted", else empty.
  static const TCHAR* GetSaveSlotStatusText(INT _Status);
  INT GetHighestUsedSlot() const;
  // Stores the slot, in the profile too, and chooses its resume kind.
  virtual void SetCurrentSaveSlot(INT _SaveSlot);
  // The map is in the game flow after the prologue.
  UBOOL IsGameFlowLaterMap(const FString& _Map) const;

  // -- Whether saving may happen ----------------------------------------------------------------
  // The port's own work that keeps the saves closed (a benchmark pending, running or reporting):
  // a listener answers true while it runs.
  static TMulticastHook<bool()> OnIsPortBusy;
  // The platform is not busy with a benchmark or storage work, a player is signed in, and the
  // storage is usable.
  UBOOL IsSaveSystemAvailable() const;
  // Bit 0x400 of word 13 clear and any of words 0-12 set.
  UBOOL AnySaveBlockingFlag() const;
  // Whether a save of the kind may be made now.
  virtual UBOOL CanSave(BYTE _Kind);
  UBOOL CanSaveCheckpoint(BYTE _Kind) { return CanSave(_Kind); }
  // Any bit of the per-map game-state flags is set.
  UBOOL HasAnyGameFlag() const;

  // -- Checkpoint requests ----------------------------------------------------------------------
  // Records a save request; a pending one gives way only to a lower kind, and a pending load to
  // nothing.
  SCRIPT_NATIVE(void, SaveCheckpoint, (FVector Location, BYTE Kind, const FString& Text))
  // Records a load request of the kind the current slot can load (falling back as the rules say),
  // with the location when asked; reports a failure when nothing can be loaded.
  SCRIPT_NATIVE(void, LoadCheckpoint, (UBOOL bSetLocation, FVector Location, BYTE Kind))
  SCRIPT_NATIVE(UBOOL, IsCheckpointValid, (BYTE Kind))
  FVector GetCheckpointRequestLocation() const;
  void SetCheckpointRequestLocation(const FVector& _Location);
  // Carries out the pending request, then clears it.
  virtual void ServiceCheckpointRequest();
  void CarryOutCheckpointRequest() { ServiceCheckpointRequest(); }
  // Writes the checkpoint of mRequestedSaveKind into the current slot.
  virtual void SaveCheckpointNow(const DWORD* _RequestData);
  // Reads and applies the checkpoint of mRequestedSaveKind of the current slot.
  virtual void LoadCheckpointNow();
  // A save of the platform finished (successfully or not) for a slot (-1: the profile's): the
  // catalogue and the resume kind follow, and the saves-changed message goes out. The platform
  // calls it directly (never through the console, which anyone can type into).
  void OnSaveComplete(UBOOL _bSucceeded, INT _ContextSlot) override;
  // A deletion of the platform finished.
  void OnDeleteComplete(INT _DeleteCode, INT _SaveSlot, UBOOL _bRecreate) override;
  // The platform manager read the player's profile.
  void OnProfileLoaded() override;
  // The profile's engine block: the game's progress.
  UBOOL SerializeProfileExtras(FArchive& _Ar) override { return SerializeGameProgress(_Ar); }
  void ResetProfileExtras() override { ResetGameProgress(); }
  // Before every garbage collection: the loaded checkpoint goes unless the game keeps it.
  static void DropCheckpointBeforeGC();

  // -- Free-space check -------------------------------------------------------------------------
  // The room a save needs: the storage in use plus the figures of the slot's saves must stay below
  // SAVE_StorageBudget.
  void RequestFreeSpaceCheck(INT _SaveSlot, const FScriptDelegate& _Delegate);
  // The same, answered through the object's script event of that name.
  void RequestFreeSpaceCheck(INT _SaveSlot, UObject* _Object, FName _Event) {
    RequestFreeSpaceCheck(_SaveSlot, FScriptDelegate(_Object, _Event));
  }
  // The bytes a save of the checked slot lacks (0 when it fits).
  QWORD GetRequiredSpace() const { return IsNotEnoughSpace() ? mSaveWriteRequired : 0; }
  // "%.*f %s" on a 1024 basis (B, kB, MB, ...), with as many decimals as the unit's rank.
  static FString FormatByteSize(QWORD _Bytes);
  UBOOL IsFreeSpaceCheckPending() const { return mbFreeSpaceCheckPending; }
  UBOOL IsNotEnoughSpace() const { return (mSaveWriteFlags & 1) != 0; }
  QWORD GetFreeSpace() const { return mSaveWriteBudget; }
  // Answers the pending check once the slot's reads are done, calls the delegate and ends the check.
  virtual void UpdateFreeSpaceCheck();
  void ServicePendingSaveWrite() { UpdateFreeSpaceCheck(); }

  // -- Game-state words -------------------------------------------------------------------------
  // Bit _Bit % 32 of word _Word + _Bit / 32; a place outside the words is ignored (reads FALSE).
  UBOOL TestGameStateFlag(INT _Word, DWORD _Bit) const;
  void SetGameStateFlag(INT _Word, DWORD _Bit);
  void ClearGameStateFlag(INT _Word, DWORD _Bit);
  // Sets or clears the hero's bit of the control word.
  void SetHeroStateBit(UBOOL _bOn);
  // Clears the per-map words.
  void ClearPerMapGameStateFlags();

  // -- Services ---------------------------------------------------------------------------------
  // A random loading screen of the game flow's location; empty when it lists none.
  FString PickGameFlowText(FName _Key) const;
  // The statistics' record, the high scores and the progress list as a fresh profile has them.
  virtual void ResetGameProgress();
  void ResetProfileData() { ResetGameProgress(); }
  // The statistics' record, the high scores, then the progress list; FALSE when the archive could
  // not hold or give them whole.
  virtual UBOOL SerializeGameProgress(FArchive& _Ar);
  UBOOL SerializeProfileData(FArchive& _Ar) { return SerializeGameProgress(_Ar); }
  // Opens the menus' platform activity; the next filed read of the current slot closes it.
  void BeginPlatformActivity(UObject* _Object, INT _Value);
  // After a checkpoint load: the statistics receiver resends what the tracker holds.
  void RefreshStatsTrackerReceiver();
  SCRIPT_NATIVE(UBOOL, NeedMemoryHack, ())
  SCRIPT_NATIVE(void, OnStorageDeviceNeededForContentDialogCreated, (INT DialogId))
  SCRIPT_NATIVE(void, OnStorageDeviceNeededForContentCancelled, (BYTE Reason))

  // Publishes on the engine object's channels when someone listens.
  void PublishEngineMessage(INT _Channel);
  void PublishCheckpointMessage(INT _Channel, BYTE _Kind, UCheckpoint* _Checkpoint);

private:
  void StartSaveInfoRead(FGloamPendingSaveInfoRead& _Pending);
  // Copies a finished read into its entry.
  void FileSaveInfoRead(FSaveInfoReadRequest& _Read);
  // Frees the reads that ended after they were dropped from the queue.
  void FreeFinishedDroppedReads();
  // Waits for every read that runs or is queued on the pool, then forgets them.
  void FlushSaveSlotReads();
  // The platform's save service the engine made when none was registered.
  void StartPlatformSaveService();
  void StopPlatformSaveService();

  TArray<FGloamPendingSaveInfoRead*> mSaveInfoReadQueue;
  // Reads taken out of the queue while their worker still wrote into them.
  TArray<FGloamPendingSaveInfoRead*> mDroppedReads;
  IGloamSaveService* mOwnedSaveService = nullptr;
  NOT_REFLECTED UBOOL mbStartupLoadDone = FALSE;
  FExecFunction mCommandLink;

public:
  // -- The world's life (GloamEngineMaps.cpp, GloamGamePause.cpp) -------------------------------
  // The engine's map load with the game's steps around it: before it, a load of the front end
  // resets the persistency, the per-map game-state words and statistics start afresh, a checkpoint
  // is carried only into a map of the main game, the pending request goes and the transition sound
  // plays; after a load that worked, the bus hears of it and the front end forgets the options that
  // started a game (else a checkpoint load asked for during the load marks the world's restore).
  UBOOL LoadMap(const FURL& _URL, UPendingLevel* _Pending, FString& _Error) override;
  // The game's reasons to pause, once the platform's user is ready: the Steam overlay is shown, or
  // the window is in the background while the game may be suspended; never under a load-map movie.
  UBOOL IsGameOwnPause() override;
  // The window driver's view of the UI: GetUIComponentManager.
  UObject* GetGameUIComponentManager() override;
};

// The game's cooked user data, one per level: the pool of its smart objects' instance
// definitions.
class UGloamCookedUserData : public UCookedUserData {
  DECLARE_CLASS(UGloamCookedUserData, UCookedUserData, 0, GloamGame)

public:
  UGloamSODefinitionInstancePool* mDefinitionInstancePool = nullptr;
};

// The map a run must start in whatever the command line says (the benchmark level in a benchmark
// run): the first listener that names one sets _OutMap and returns true; without an answer the
// engine chooses.
extern TMulticastHook<bool(FString& _OutMap)> GGloamStartMapOverride;

// "SetMIAVUseLastLOD": non-zero forces the crowd NPC meshes to their last level of detail.
extern INT GGloamMIAVUseLastLOD;

// The engine object's statistics tracker and high scores; with another engine object, one of each
// made on first use and kept for the run.
UGloamStatsTracker* GetStatsTracker();
UGloamPlayerHighScores* GetPlayerHighScores();
