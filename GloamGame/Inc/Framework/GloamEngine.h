// The game's engine object: the class "GameEngine" of [Engine.Engine] names, made once by engine
// initialisation and ticked by the engine loop. Beside the engine's own work it keeps the table of
// save slots, reads it in the background, carries out checkpoint requests and holds the game-state
// words other game code sets and clears.
#pragma once

#include "GloamSaveSlots.h"
#include "UnEngine.h"
#include "UnHook.h"
#include "UnScript.h"
#include "UnThreading.h"

class FVector;
struct FGloamPendingSaveSlotRead;

// The link of the engine object's command handler in the engine's Exec chain (before EXECLINK_Game).
inline constexpr const TCHAR* EXECLINK_GloamEngine = TEXT("GloamEngine");

// The game-state words: 0-12 flags other game code sets and clears, 13 control bits, 14-16 the
// location of a checkpoint request.
inline constexpr INT GAMESTATE_NumWords = 17;
inline constexpr INT GAMESTATE_ControlWord = 13;
inline constexpr INT GAMESTATE_RequestLocationWord = 14;
// Bits of the control word.
inline constexpr DWORD GAMESTATE_LoadingCheckpoint = 0x20;
inline constexpr DWORD GAMESTATE_SaveSelected = 0x40;
inline constexpr DWORD GAMESTATE_AlwaysAllowSave = 0x400;

// What UGloamEngine::mCheckpointRequest holds.
enum ECheckpointRequest : BYTE {
  CheckpointRequest_None = 0,
  CheckpointRequest_Load = 1,
  CheckpointRequest_Save = 2,
};

class UGloamEngine : public UGameEngine {
  DECLARE_CLASS(UGloamEngine, UGameEngine, CLASS_Config | CLASS_Transient, GloamGame)

public:
  // "noailogging".
  NOT_REFLECTED UBOOL mbDisableAILogging = FALSE;
  // Frames per second of a fixed-step run: 30, or the "FPS=" value.
  NOT_REFLECTED INT mFrameRate = 30;

  // -- Save slots -------------------------------------------------------------------------------
  // SAVESLOT_Count slots of SAVEKIND_Count entries each, slot major (made by SetupSaveSlots).
  TArray<FSaveSlotEntry> mSaveSlots;
  INT mCurrentSaveSlot = -1;
  BYTE mCurrentSaveKind = SaveKind_None;
  // The kind a start-up switch asked to load ("loadcheckpoint", ...); SaveKind_None without one.
  NOT_REFLECTED BYTE mStartupSaveKind = SaveKind_None;
  // Background reads started and not yet ended.
  FThreadSafeCounter mRunningSaveSlotReads;

  // -- Checkpoint request -----------------------------------------------------------------------
  BYTE mCheckpointRequest = CheckpointRequest_None;
  BYTE mCheckpointRequestKind = SaveKind_Checkpoint;
  FString mCheckpointRequestMap;

  // -- Free-space check -------------------------------------------------------------------------
  NOT_REFLECTED UBOOL mbFreeSpaceCheckPending = FALSE;
  // The slot whose saves are counted (-1: the check waits for every queued read).
  NOT_REFLECTED INT mFreeSpaceCheckSlot = -1;
  // Called under the name "OnFreeSpaceCheckDone" once the check is answered.
  FScriptDelegate mFreeSpaceCheckDelegate;
  NOT_REFLECTED UBOOL mbNotEnoughSpace = FALSE;
  QWORD mFreeSpace = 0;

  DWORD mGameStateWords[GAMESTATE_NumWords] = {};

  UGloamEngine();
  ~UGloamEngine() override;

  // Start-up: InitGame, then the game engine's.
  UBOOL Init() override;
  void InitExecChain() override;
  // Waits for the save-file reads before the engine goes.
  void PreExit() override;
  void BeginDestroy() override;

  // The save-slot reads, the free-space check when one is pending, the checkpoint request, then
  // the game engine's tick.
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

  // The engine object's own initialisation: the game's built-in maps, the save-slot table and the
  // start-up load switches.
  virtual void InitGame();
  // The link EXECLINK_GloamEngine: reads the slot SetCommandSaveSlot stored first, then takes
  // "CANCELMATINEE" (the cinematic that plays is skipped) when a cinematic plays.
  virtual UBOOL ExecCommand(const TCHAR* _Cmd, FOutputDevice& _Ar);
  // A slot whose saves the next command through ExecCommand reads again (-1: none).
  static void SetCommandSaveSlot(INT _SaveSlot);
  static INT GetCommandSaveSlot();

  // -- Save slots -------------------------------------------------------------------------------
  // A fresh table: every entry cleared.
  virtual void SetupSaveSlots();
  // The entry of (slot, kind); null outside the table.
  FSaveSlotEntry* GetSaveSlotEntry(INT _SaveSlot, INT _Kind);
  // Queues a background read of the save of (slot, kind); FALSE outside the table.
  UBOOL QueueSaveSlotRead(INT _SaveSlot, INT _Kind);
  // Reads the four saves of the slot now, on this thread; FALSE outside the table.
  UBOOL ReloadSaveSlotInfo(INT _SaveSlot);
  // No read of the slot is queued (with -1: nothing is queued).
  UBOOL IsSaveSlotSettled(INT _SaveSlot) const;
  INT GetNumQueuedSaveSlotReads() const { return mSaveSlotReads.Num(); }
  // Files the first queued read once it has ended; starts the next when none runs.
  virtual void ApplySaveSlotReads();
  // A read of the slot was applied to the table.
  virtual void OnSaveSlotRead(INT /*_SaveSlot*/) {}

  // Whether saves can be read and written now.
  UBOOL IsSaveSystemAvailable() const { return TRUE; }
  // Whether a save of the kind may be made now.
  virtual UBOOL CanSave(BYTE _Kind);

  // -- Checkpoint requests ----------------------------------------------------------------------
  // Records a save request; a pending one gives way only to a lower kind, and a pending load to
  // nothing.
  virtual void SaveCheckpoint(const FVector& _Location, BYTE _Kind, const FString& _Text);
  // Records a load request of the kind, with the location when _bSetLocation.
  virtual void LoadCheckpoint(UBOOL _bSetLocation, const FVector& _Location, BYTE _Kind);
  // The location words of the request.
  FVector GetCheckpointRequestLocation() const;
  void SetCheckpointRequestLocation(const FVector& _Location);
  // Carries out the pending request through the save service, then clears it.
  virtual void CarryOutCheckpointRequest();

  // -- Free-space check -------------------------------------------------------------------------
  // The room a save needs: the storage in use plus the figures of the slot's saves must stay below
  // SAVE_StorageBudget.
  void RequestFreeSpaceCheck(INT _SaveSlot, const FScriptDelegate& _Delegate);
  UBOOL IsFreeSpaceCheckPending() const { return mbFreeSpaceCheckPending; }
  // Answers the pending check once the slot's reads are done, calls the delegate and ends the check.
  virtual void UpdateFreeSpaceCheck();

  // -- Game-state words -------------------------------------------------------------------------
  // Bit _Bit % 32 of word _Word + _Bit / 32; a place outside the words is ignored (reads FALSE).
  UBOOL TestGameStateFlag(INT _Word, INT _Bit) const;
  void SetGameStateFlag(INT _Word, INT _Bit);
  void ClearGameStateFlag(INT _Word, INT _Bit);

private:
  // Fills the entry of the read's slot and kind from its result.
  void ApplySaveSlotRead(FSaveSlotRead& _Read);
  void StartSaveSlotRead(FGloamPendingSaveSlotRead& _Pending);
  // Waits for every read that runs or is queued on the pool, then forgets the queue.
  void FlushSaveSlotReads();

  TArray<FGloamPendingSaveSlotRead*> mSaveSlotReads;
  FExecFunction mCommandLink;

public:
  // -- The world's life (GloamEngineMaps.cpp, GloamGamePause.cpp) -------------------------------
  // The game's reasons to pause, once the platform's user is ready: the Steam overlay is shown, or
  // the window is in the background while the game may be suspended; never under a load-map movie.
  UBOOL IsGameOwnPause() override;
};

// The map a run must start in whatever the command line says (the benchmark level in a benchmark
// run): the first listener that names one sets _OutMap and returns true; without an answer the
// engine chooses.
extern TMulticastHook<bool(FString& _OutMap)> GGloamStartMapOverride;

// The engine loop's question whether the running game may be suspended when the window loses the
// focus: the full-screen movie player exists and plays nothing, the engine is the game's and its
// save system is available.
bool IsGloamEngineRunningNormally();

// Set or clear bit _Bit of word _Word of the game-state words of GEngine; nothing when GEngine is not
// a UGloamEngine.
void SetGloamEngineFlag(INT _Word, INT _Bit);
void ClearGloamEngineFlag(INT _Word, INT _Bit);
