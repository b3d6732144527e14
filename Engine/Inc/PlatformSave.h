// The platform's save storage: save files and the profile file, each a chunk list of the chunked
// save archive, and the deletion of save slots. The rules every platform shares live here: the
// chunk CRCs set before a save and checked after a load, the one shared 2 MiB transfer buffer, the
// process-wide storage lock that keeps storage operations one at a time, and the save and delete
// tasks on the engine's task pool. A platform fills the four storage operations (UPlatformSavePC).
//
// A task's result reaches the game thread as a record in the save object's completion list, which
// the platform manager's tick hands on by direct calls; nothing travels as console text, which
// anyone can type.
#pragma once

#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnHook.h"
#include "UnObject.h"
#include "UnString.h"
#include "UnThreading.h"

class UBroadcastPublisher;

// The platform's message channels (0x0301xxxx): a save was started (or a delete that recreates).
inline constexpr INT BROADCAST_PlatformSave = 0x03010000;
inline constexpr INT BROADCAST_PlatformSaveStarted = 0x03010008;

// The shared transfer buffer: the largest save file.
inline constexpr INT PLATFORMSAVE_BufferSize = 0x200000;
// The most a save's chunks may use in memory, headers included: what a load takes at most, and so
// what a save may hold.
inline constexpr INT PLATFORMSAVE_MaxUsedSize = 8 * PLATFORMSAVE_BufferSize;

// What a load returns.
enum EPlatformLoadCode : INT {
  PLATFORMLOAD_Ok = 0,
  PLATFORMLOAD_BadName = 1,
  PLATFORMLOAD_NotFound = 2,
  PLATFORMLOAD_NoData = 3,
  PLATFORMLOAD_Corrupt = 4,
  PLATFORMLOAD_TooLarge = 6,
  PLATFORMLOAD_NotLoaded = 9,
};

// What a deletion returns.
enum EPlatformDeleteCode : INT {
  PLATFORMDELETE_Ok = 0,
  PLATFORMDELETE_Failed = 4,
  PLATFORMDELETE_NotRun = 5,
};

// A save's context: the file the platform writes, and the game's slot (-1: the profile).
struct FPlatformSaveRequest {
  FString ContextName;
  INT ContextSlot = -1;
};

struct FPlatformDeleteRequest {
  INT Slot = 0;
  FString Name;
  // Every file of the slot.
  TArray<FString> FileNames;
  // The slot is deleted to be written again.
  INT bRecreate = 0;
};

// A finished task, as the game thread hears of it.
struct FPlatformStorageCompletion {
  enum EKind : BYTE { Save, Delete };
  EKind Kind = Save;
  UBOOL bSucceeded = FALSE;
  FString ContextName;
  // The save's context slot, or the deleted slot.
  INT Slot = -1;
  INT DeleteCode = PLATFORMDELETE_NotRun;
  INT bRecreate = 0;
};

// The process-wide storage lock: a counter of the storage operations in flight. Taking it waits,
// 0.1 s at a time, until the counter can go from 0 to 1; it is not reentrant.
class FPlatformStorageLock {
public:
  static void Acquire();
  static void Release();
  // The operations in flight (0: idle).
  static INT GetCount();
  // The time between two looks at a busy lock (tests shorten it).
  static void SetPollSeconds(FLOAT _Seconds);
};

// Holds the storage lock for a scope.
class FPlatformStorageScope {
public:
  FPlatformStorageScope() { FPlatformStorageLock::Acquire(); }
  ~FPlatformStorageScope() { FPlatformStorageLock::Release(); }
  FPlatformStorageScope(const FPlatformStorageScope&) = delete;
  FPlatformStorageScope& operator=(const FPlatformStorageScope&) = delete;
};

class UPlatformSave : public UObject {
  DECLARE_CLASS(UPlatformSave, UObject, 0, Engine)

public:
  UBroadcastPublisher* mPublisher = nullptr;
  // The word each save task writes its result into (the platform manager's last save result): 1
  // when the work starts, 0 when it fails. May be null.
  NOT_REFLECTED INT* mSaveResultWord = nullptr;

  // -- Virtual operations -----------------------------------------------------------------------
  // The publisher on BROADCAST_PlatformSave and the shared buffer; TRUE.
  virtual UBOOL Init();
  virtual void AllocateBuffer();
  virtual void Exit();
  virtual void SelectDevice(INT /*_Device*/, INT /*_Flags*/) {}
  virtual INT GetCurrentDevice() { return 0; }
  virtual UBOOL IsDevicePresent(INT /*_Controller*/) { return TRUE; }
  virtual UBOOL NeedsFreeSpaceCheck() { return FALSE; }
  virtual QWORD GetFreeSpace() { return 0; }
  virtual void BeginDeviceSelection() {}
  virtual void OnDeleteSlot(const FPlatformDeleteRequest& /*_Request*/) {}
  // Whether the user may use the storage (signed in, storage chosen). The engine's and the PC's
  // storage always allow it.
  virtual UBOOL CheckUser(INT /*_UserIndex*/) { return TRUE; }
  // The platform's storage (UPlatformSavePC). The base reports them as pure and answers 5, FALSE,
  // 9 and FALSE.
  virtual INT DeleteSlot_Impl(const FPlatformDeleteRequest& _Request);
  // Starts writing (queues the task); the task owns the list from a TRUE answer on.
  virtual UBOOL Save_Impl(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks);
  // Reads the file into the shared buffer and the chunk list; called under the storage lock.
  virtual INT Load_Impl(const FString& _FileName, FChunkedData& _Chunks, INT* _OutSize);
  virtual UBOOL SaveFileExists(const FString& _FileName);
  // Keeps the stored file under _AsideName (replacing one of that name); TRUE when it is kept.
  // Called under the storage lock. The base keeps nothing.
  virtual UBOOL SetAside_Impl(const FString& /*_FileName*/, const FString& /*_AsideName*/) { return FALSE; }
  // The body of a save task, on a worker, under the storage lock: serialises the list into the
  // shared buffer and stores it. TRUE when the file was stored whole.
  virtual UBOOL WriteSave(const FPlatformSaveRequest& _Request, FChunkedData& _Chunks);

  // -- Operations -------------------------------------------------------------------------------
  // Sets each chunk's CRC and starts the save; the caller hands over the heap list, which stays
  // the caller's when FALSE is returned. Completion comes later, through TakeCompletions.
  UBOOL Save(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks);
  // Saves on the calling thread and waits: CRCs, storage lock, WriteSave. TRUE when stored.
  UBOOL SaveNow(const FPlatformSaveRequest& _Request, FChunkedData& _Chunks);
  // Loads and checks every chunk; on anything but 0 the list is empty.
  INT Load(const FString& _FileName, FChunkedData& _Chunks, INT* _OutSize = nullptr);
  // SaveFileExists under the storage lock. Never call it while holding the lock.
  UBOOL FileExists(const FString& _FileName);
  // A stored file that cannot be used is kept as "<name>.bad" before anything is saved over it:
  // SetAside_Impl under the storage lock. Never call it while holding the lock.
  UBOOL SetAside(const FString& _FileName);
  static FString GetAsideName(const FString& _FileName) { return _FileName + TEXT(".bad"); }
  void DeleteSlot(const FPlatformDeleteRequest& _Request);

  static INT GetPlatformStateFlag() { return FPlatformStorageLock::GetCount(); }
  static void WaitForStorageIdle();
  static INT GetPendingSaveCount();
  // 3 for no bytes, 0 for a size the buffer holds, 6 past it.
  static INT CheckSaveSize(SQWORD _Size);
  // Every chunk as a save's writer made it: kind, sizes and data CRC (empty chunks are passed over).
  static UBOOL VerifyChunks(const FChunkedData& _Chunks);
  // The bytes the chunks use, headers included (what a load of their file takes).
  static SQWORD GetUsedSize(const FChunkedData& _Chunks);
  // Sets every chunk's data CRC.
  static void SetChunkCrcs(FChunkedData& _Chunks);

  // The shared buffer (8-byte aligned) and the bytes last read or written: use them only while
  // holding the storage lock.
  static BYTE* GetTransferBuffer();
  static INT GetLastTransferSize();
  static void SetLastTransferSize(INT _Size);

  // Finished tasks, oldest first, taken off the list (game thread).
  void TakeCompletions(TArray<FPlatformStorageCompletion>& _Out);
  // Waits until every task this object queued has ended.
  void WaitForTasks();

  // For the tasks (any thread).
  void PostCompletion(const FPlatformStorageCompletion& _Completion);
  static void CountPendingSave(INT _Delta);

  void BeginDestroy() override;

protected:
  // Queues the save task over the list (which it then owns); for Save_Impl.
  UBOOL QueueSaveTask(const FPlatformSaveRequest& _Request, FChunkedData* _Chunks);

private:
  FCriticalSection mCompletionLock;
  TArray<FPlatformStorageCompletion> mCompletions;
  FThreadSafeCounter mTasksInFlight;
  friend class FAsyncSaveTask;
  friend class FAsyncDeleteTask;
};

// The engine's blocking-operation hook: a long storage operation begins (TRUE) or ends (FALSE), on
// the game thread; the UI shows its wait box meanwhile.
extern TMulticastHook<void(UBOOL _bBegins)> GOnPlatformBlockingOperation;
