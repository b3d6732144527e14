// The PC platform: its manager and state machine, the save storage over plain files and Steam's
// remote storage, the profile file, the dialogs, achievements and player names.
#include "SaveTestSupport.h"

#include "Broadcast/BroadcastPublisher.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "GameStateMachineBase.h"
#include "GloamPlatformManagerUI.h"
#include "GloamSaveSlots.h"
#include "GloamUIHelpers.h"
#include "PlatformManagerPC.h"
#include "PlatformStateMachine.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SteamApi.h"
#include "SteamCallbacks.h"
#include "UnArchiveFile.h"
#include "UnExec.h"
#include "UnClock.h"
#include "UnFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A chunk list of one stream holding the bytes.
FChunkedData* MakeChunks(const std::string& _Bytes) {
  // The caller owns the list. Tests delete it after SaveNow, which takes a reference, but not
  // after Save, which is given the pointer itself.
  FChunkedData* Chunks = new FChunkedData;
  ArchiveChunkedWriter Writer(Chunks);
  // Serialize takes a non-const pointer because archives use the same call for reading and
  // writing, hence the cast on bytes that are just read here.
  Writer.Serialize(const_cast<char*>(_Bytes.data()), (SQWORD)_Bytes.size());
  Writer.Close();
  return Chunks;
}

// Gives an empty string when the read fails, so a comparison with the expected bytes fails too. It
// reads _Size bytes from the start, which lets a test look at the beginning of a stream alone.
std::string ReadStream(FChunkedData& _Chunks, INT _Size) {
  std::string Bytes((size_t)_Size, '\0');
  ArchiveChunkedReader Reader(&_Chunks);
  Reader.Serialize(Bytes.data(), _Size);
  // The error is taken before Close, while the reader still stands as the read left it.
  const UBOOL bError = Reader.IsError();
  Reader.Close();
  return bError ? std::string() : Bytes;
}

// Starts a real platform manager over the fake Steam client and puts a probe at the head of the
// engine's command chain. Background work runs when a test calls Tick or works the pool itself, so
// a test can look at the state between queueing and running.
class FPlatformTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // The client is a single shared object, so settings left by another test would still be in
    // force here.
    FSteamClient::Get().Reset();
    // Polls for the storage lock every millisecond to keep the tests quick. TearDown puts back 0.1
    // seconds, because the setting is static and outlives the fixture.
    FPlatformStorageLock::SetPollSeconds(0.001f);
    SetGloamSaveService(nullptr);
    Manager = ConstructObject<UPlatformManagerPC>();
    // The fixture's plain pointer does not keep the object alive for the garbage collector, so it
    // is rooted until TearDown.
    Manager->AddToRoot();
    ASSERT_TRUE(Manager->Init());
    Engine->PlatformManager = Manager;
    SetGloamSaveService(&Service);
    Engine->InitExecChain();
    // Cleared before the probe goes in, so the list starts with the first command of the test
    // itself.
    Commands.clear();
    // First in the chain: it hears every command the platform runs, before the game's handlers.
    const FName First = Engine->ExecChain.Contains(FName(EXECLINK_GloamEngine)) ? FName(EXECLINK_GloamEngine)
                                                                                : FName(EXECLINK_Engine);
    Engine->ExecChain.InsertBefore(First, FName(TEXT("Probe")), &CommandProbe);
    UI = Cast<UGloamPlatformManagerUI>(Manager->GetUIInterface());
    ASSERT_NE(UI, nullptr);
  }
  void TearDown() override {
    // The manager shuts down while the engine still points to it and while it is still rooted.
    // Only then are both links taken away.
    Manager->Exit();
    Engine->PlatformManager = nullptr;
    Manager->RemoveFromRoot();
    FSteamClient::Get().Reset();
    FPlatformStorageLock::SetPollSeconds(0.1f);
    UPlatformProfileSettings::SetGameLanguageOverride(nullptr);
    FSaveTest::TearDown();
  }

  // Ticks of the manager with the pool's work run between them.
  void Tick(INT _Count = 1) {
    for (INT Index = 0; Index < _Count; ++Index) {
      // The manager ticks before the pool runs, so work queued in one round finishes in that
      // round, but the manager sees its result in the next. Tests that wait for a result therefore
      // need more than one round.
      Manager->Tick(0.1f);
      Pool.ProcessQueuedWork();
    }
  }
  UBOOL InState(EPlatformMgrState _State) const {
    return Manager->GetStateMachine()->IsInState(GetPlatformMgrStateTypeId(_State));
  }
  INT CountCommands(const char* _Command) const {
    INT Count = 0;
    for (const std::string& Command : Commands) Count += Command == _Command;
    return Count;
  }
  FString ProfileFile() const { return Manager->GetProfileSettings()->mFileName; }

  UPlatformManagerPC* Manager = nullptr;
  UGloamPlatformManagerUI* UI = nullptr;
  std::vector<std::string> Commands;
  // Returning TRUE marks the command as handled, so EXIT or OPENMAINMENU is recorded here and goes
  // no further down the chain.
  FExecFunction CommandProbe{[this](const TCHAR* _Cmd, FOutputDevice&) -> UBOOL {
    Commands.push_back(_Cmd);
    return TRUE;
  }};
};

// -- Save storage ---------------------------------------------------------------------------------

TEST_F(FPlatformTest, LoadsCheckEveryChunkAndGiveTheirCodes) {
  UPlatformSave* Save = Manager->GetSave();
  const FString Name = GetGloamSaveFolder() + TEXT("Probe.sav");
  FChunkedData* Chunks = MakeChunks(std::string(3000, 'g'));
  FPlatformSaveRequest Request;
  Request.ContextName = Name;
  Request.ContextSlot = 4;
  ASSERT_TRUE(Save->SaveNow(Request, *Chunks));
  delete Chunks;

  FChunkedData Loaded;
  INT Size = 0;
  ASSERT_EQ(Save->Load(Name, Loaded, &Size), PLATFORMLOAD_Ok);
  EXPECT_EQ(ReadStream(Loaded, 3000), std::string(3000, 'g'));
  // The size reported is that of the file on disk, not the 3000 bytes of the unpacked stream.
  EXPECT_EQ(Size, (INT)GFileManager->FileSize(*Name));

  // One byte of a chunk's data changed under a sound record: the chunk's CRC catches it.
  FChunk* Chunk = Loaded.GetChunk(0);
  Chunk->Data[10] ^= 0x40;
  Request.ContextName = Name;
  {
    TArray<BYTE> Bytes;
    UINT Written = 0;
    Bytes.AddZeroed(PLATFORMSAVE_BufferSize);
    // Packing the changed chunks again gives a file whose compressed records are sound. The damage
    // lies inside them, so unpacking succeeds and the load has to find it by the CRC.
    ASSERT_TRUE(Loaded.WriteCompressed((ECompressionFlags)(COMPRESS_ZLIB | COMPRESS_BiasSpeed), Bytes.GetData(),
                                       PLATFORMSAVE_BufferSize, Written));
    // Cuts the zeroed buffer down to the bytes written, otherwise the file would carry a long tail
    // of zeros.
    Bytes.Remove((INT)Written, Bytes.Num() - (INT)Written);
    ASSERT_TRUE(appSaveArrayToFile(Bytes, *Name));
  }
  Loaded.ReleaseChunks();
  EXPECT_EQ(Save->Load(Name, Loaded), PLATFORMLOAD_Corrupt);
  // A refused load leaves the caller's list empty, so half-read chunks cannot be taken for a save.
  EXPECT_EQ(Loaded.Num(), 0);

  struct FCase {
    std::string Bytes;
    INT Code;
  } const Cases[] = {
      {"", PLATFORMLOAD_NoData},
      {std::string(64, 'x'), PLATFORMLOAD_Corrupt},
      {std::string(PLATFORMSAVE_BufferSize + 1, '\0'), PLATFORMLOAD_TooLarge},
  };
  for (const FCase& Case : Cases) {
    TArray<BYTE> Bytes;
    Bytes.Add((INT)Case.Bytes.size());
    // An empty case has nothing to copy, and the array's data pointer may be null then.
    if (!Case.Bytes.empty()) std::memcpy(Bytes.GetData(), Case.Bytes.data(), Case.Bytes.size());
    ASSERT_TRUE(appSaveArrayToFile(Bytes, *Name));
    EXPECT_EQ(Save->Load(Name, Loaded), Case.Code) << Case.Bytes.size();
    EXPECT_EQ(Loaded.Num(), 0);
  }
  // A missing file has its own code, apart from the one for an empty file above.
  EXPECT_EQ(Save->Load(GetGloamSaveFolder() + TEXT("None.sav"), Loaded), PLATFORMLOAD_NotFound);
  // A file of records without a chunk.
  {
    FChunkedData Empty;
    FPlatformSaveRequest EmptyRequest;
    EmptyRequest.ContextName = Name;
    // Saving an empty list succeeds and leaves a file, yet loading it reports no data and not
    // success, because no chunk comes out of it.
    EXPECT_TRUE(Save->SaveNow(EmptyRequest, Empty));
    EXPECT_EQ(Save->Load(Name, Loaded), PLATFORMLOAD_NoData);
  }

  const struct {
    SQWORD Size;
    INT Code;
  } Sizes[] = {{-1, 3}, {0, 3}, {1, 0}, {2097152, 0}, {2097153, 6}};
  // The limit is inclusive: 2097152 bytes (2 MiB) pass with code 0 and one byte more gives 6. Zero
  // and negative sizes share code 3. The codes are spelled out as numbers, so renumbering them
  // would fail here.
  for (const auto& Case : Sizes) EXPECT_EQ(UPlatformSave::CheckSaveSize(Case.Size), Case.Code) << Case.Size;
}

TEST_F(FPlatformTest, QueuedSavesRunInOrderHoldTheStorageLockAndReportByDirectCall) {
  UPlatformSave* Save = Manager->GetSave();
  std::vector<std::pair<int, int>> SeenInWork;
  // The hook is called at every step of an atomic save, in the middle of the work, which is where
  // the lock flag can be seen raised. Returning false lets the step go on; a true would make it
  // fail.
  FHookRegistration Watch = GAtomicSaveFaultHook.Add([&](EAtomicSaveStep _Step, const TCHAR*) {
    if (_Step == ATOMICSAVE_Write) SeenInWork.push_back({UPlatformSave::GetPlatformStateFlag(), UPlatformSave::GetPendingSaveCount()});
    return false;
  });
  for (INT Slot : {1, 2}) {
    FPlatformSaveRequest Request;
    Request.ContextName = GetGloamSaveFolder() + FString::Printf(TEXT("Order%d.sav"), Slot);
    Request.ContextSlot = Slot;
    ASSERT_TRUE(Save->Save(Request, MakeChunks(std::string(100, (char)('a' + Slot)))));
  }
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0) << "queued, not running";
  Pool.ProcessQueuedWork();
  // Both writes see the flag up and a count of 1. The second save was already queued during the
  // first write, so the count does not include saves that have yet to start.
  EXPECT_EQ(SeenInWork, (std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}));
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0);
  EXPECT_EQ(UPlatformSave::GetPendingSaveCount(), 0);
  // The result is there without a tick of the manager: the work reports it by a direct call.
  EXPECT_EQ(Manager->mLastSaveResult, 1);

  // The results wait for the game thread; the console hears nothing of them.
  TArray<FPlatformStorageCompletion> Completions;
  // Completions are collected apart from the result above, in the order the saves ran.
  Save->TakeCompletions(Completions);
  ASSERT_EQ(Completions.Num(), 2);
  EXPECT_EQ(Completions(0).Slot, 1);
  EXPECT_EQ(Completions(1).Slot, 2);
  EXPECT_TRUE(Completions(0).bSucceeded && Completions(1).bSucceeded);
  EXPECT_TRUE(Commands.empty());
  // A typed completion is no completion.
  Engine->Exec(TEXT("SAVECOMPLETE SAVESUCCEED=True CONTEXTNAME=x CONTEXTSLOT=-1"), *GLog);
  // The array still holds the first two. Nothing was waiting, so the call neither adds to it nor
  // empties it.
  Save->TakeCompletions(Completions);
  EXPECT_EQ(Completions.Num(), 2);
}

// With a lagging cloud and two workers, saves still run one at a time and the game thread does not
// wait for them.
TEST_F(FPlatformTest, SavesToALaggingCloudRunOneAtATimeWhileTheGameGoesOn) {
  // The client must count as running before SteamAPI_Init, or the start fails and the saves would
  // go to disk.
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  // The cloud holds every write until the test lets them go.
  FSteamClient::Get().SetRemoteStorageWritesHeld(true);
  FQueuedThreadPool Workers;
  ASSERT_TRUE(Workers.Create(2, TEXT("SaveWorker")));
  // Real threads replace the fixture's hand-driven pool, because overlapping writes can only show
  // when two workers are free at once.
  GThreadPool = &Workers;
  UPlatformSave* Save = Manager->GetSave();
  for (INT Slot : {1, 2}) {
    FPlatformSaveRequest Request;
    Request.ContextName = FString::Printf(TEXT("Gloam%dC.sav"), Slot);
    Request.ContextSlot = Slot;
    ASSERT_TRUE(Save->Save(Request, MakeChunks("lagging"))) << "starting a save does not wait for the cloud";
  }
  // Once a write waits in the cloud, the other worker, free, would start the second save's if it
  // could; the polls only give it the chance.
  for (INT Poll = 0; Poll < 10000 && FSteamClient::Get().GetRemoteStorageWritesWaiting() == 0; ++Poll) {
    // At most 10000 sleeps of a millisecond, about ten seconds. If no write arrives by then, the
    // check below fails and the test does not hang.
    appSleep(0.001f);
  }
  // An EXPECT and not an ASSERT: the test has to go on to release the writes, stop the workers and
  // put the pool back even when this fails.
  EXPECT_EQ(FSteamClient::Get().GetRemoteStorageWritesWaiting(), 1);
  // Must come before the wait, since a write that is still held would keep WaitForTasks from
  // returning.
  FSteamClient::Get().SetRemoteStorageWritesHeld(false);
  Save->WaitForTasks();
  // This is the peak over the whole run, so it also covers the time after the release, when the
  // second save was free to start.
  EXPECT_EQ(FSteamClient::Get().GetRemoteStorageMostWritesAtOnce(), 1) << "the second write waited for the first";
  // Workers is a local object, so its threads are stopped and the global pointer is put back
  // before the test returns.
  Workers.Destroy();
  GThreadPool = &Pool;
  TArray<FPlatformStorageCompletion> Completions;
  Save->TakeCompletions(Completions);
  ASSERT_EQ(Completions.Num(), 2);
  EXPECT_TRUE(Completions(0).bSucceeded && Completions(1).bSucceeded);
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0);
  EXPECT_EQ(UPlatformSave::GetPendingSaveCount(), 0);
}

// Each case saves a small file that succeeds, breaks the storage in its own way, saves again, and
// then loads the first file back. The same manager serves all three cases, so each round has to
// clean up after itself.
TEST_F(FPlatformTest, AFailedWriteIsAFailedSaveThatKeepsTheOldFileAndShowsTheSaveError) {
  struct FCase {
    const char* What;
    bool bCloud;
  } const Cases[] = {{"disk full", false}, {"cloud write fails", true}, {"cloud full", true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // The process id in the folder's name keeps test programs that run side by side out of each
    // other's files.
    const std::string Folder = (std::filesystem::temp_directory_path() / ("gloam_cloud_" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(Folder);
    FSteamClient::Get().Reset();
    if (Case.bCloud) {
      FSteamClient::Get().SetRunning(true);
      ASSERT_TRUE(SteamAPI_Init());
      ASSERT_TRUE(FSteamClient::Get().SetRemoteStorageFolder(Folder));
    }
    const FString Name = Case.bCloud ? FString(TEXT("Gloam3C.sav")) : GetGloamSaveFolder() + TEXT("Gloam3C.sav");
    UPlatformSave* Save = Manager->GetSave();
    FPlatformSaveRequest Request;
    Request.ContextName = Name;
    Request.ContextSlot = 3;
    ASSERT_TRUE(Save->Save(Request, MakeChunks("first")));
    // The tick comes before the pool's work, so the first save's completion is still uncollected
    // when the second save starts.
    Tick();
    ASSERT_EQ(Manager->mLastSaveResult, 1);

    // Declared outside the branch so that the hook stays registered through the second save. In
    // the cloud cases it stays empty.
    FHookRegistration Full;
    // Returning true at the write step makes that step fail, as a full disk would.
    if (!Case.bCloud) Full = GAtomicSaveFaultHook.Add([](EAtomicSaveStep _Step, const TCHAR*) { return _Step == ATOMICSAVE_Write; });
    else if (std::string(Case.What) == "cloud full") FSteamClient::Get().SetRemoteStorageQuota(10);
    else FSteamClient::Get().SetRemoteStorageFailWrites(true);
    ASSERT_TRUE(Save->Save(Request, MakeChunks(std::string(4000, 'z'))));
    Pool.ProcessQueuedWork();
    EXPECT_EQ(Manager->mLastSaveResult, 0);
    // Handles both waiting completions, the good one and the failed one. Just the failure may
    // queue a dialog, hence exactly one below.
    Manager->ProcessStorageCompletions();
    // The engine object's saves-changed message reaches the manager, which queues the dialog.
    ASSERT_EQ(Manager->mSystemDialogs.Num(), 1);
    EXPECT_EQ(Manager->mSystemDialogs(0).Kind, SYSDIALOG_SaveError);
    // The faults are lifted before the load, so what it finds depends on the stored file alone.
    Full.Reset();
    FSteamClient::Get().SetRemoteStorageFailWrites(false);
    FSteamClient::Get().SetRemoteStorageQuota(100ull << 20);

    FChunkedData Loaded;
    ASSERT_EQ(Save->Load(Name, Loaded), PLATFORMLOAD_Ok);
    EXPECT_EQ(ReadStream(Loaded, 5), "first") << "nothing saved before is lost";
    // A dialog or a failed result left here would be counted in the next case.
    Manager->mSystemDialogs.Empty();
    Manager->mLastSaveResult = 1;
    std::filesystem::remove_all(Folder);
  }
}

// DeleteSlot_Impl does the work in the calling thread and returns its code, which suits the cloud
// checks. The disk part goes through DeleteSlot, which queues the same kind of request and reports
// later.
TEST_F(FPlatformTest, ADeletionTakesEveryFileOfTheSlotAndStopsAtAFailure) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  ISteamRemoteStorage* Cloud = SteamRemoteStorage();
  Cloud->FileWrite("Gloam4C.sav", "c", 1);
  Cloud->FileWrite("Gloam4R.sav", "r", 1);
  UPlatformSave* Save = Manager->GetSave();
  FPlatformDeleteRequest Request;
  Request.Slot = 4;
  // The middle file was never written. The list's order matters further down, where the failure of
  // the first file must spare the last.
  for (const TCHAR* File : {TEXT("Gloam4C.sav"), TEXT("Gloam4BBQ.sav"), TEXT("Gloam4R.sav")}) Request.FileNames.AddItem(File);
  EXPECT_EQ(Save->DeleteSlot_Impl(Request), PLATFORMDELETE_Ok) << "a missing file is no failure";
  EXPECT_FALSE(Cloud->FileExists("Gloam4C.sav") || Cloud->FileExists("Gloam4R.sav"));

  Cloud->FileWrite("Gloam4C.sav", "c", 1);
  Cloud->FileWrite("Gloam4R.sav", "r", 1);
  FSteamClient::Get().SetRemoteStorageFailDeletes(true);
  EXPECT_EQ(Save->DeleteSlot_Impl(Request), PLATFORMDELETE_Failed);
  FSteamClient::Get().SetRemoteStorageFailDeletes(false);
  // Gloam4C.sav comes first in the list and fails, so the loop stops and Gloam4R.sav is left in
  // place.
  EXPECT_TRUE(Cloud->FileExists("Gloam4R.sav")) << "nothing after the failure";

  // On disk every file of the slot goes too, through the queued task and its direct report.
  FSteamClient::Get().Reset();
  // With the client reset, Steam is not running and the requests go to plain files. BBQ.sav is
  // again left out, so a missing file is covered here as well.
  for (const TCHAR* File : {TEXT("C.sav"), TEXT("R.sav")}) {
    TArray<BYTE> Bytes;
    Bytes.AddItem(1);
    ASSERT_TRUE(appSaveArrayToFile(Bytes, *(GetGloamSaveFolder() + TEXT("SaveData/Gloam4/") + File)));
  }
  FPlatformDeleteRequest Disk;
  Disk.Slot = 4;
  Disk.bRecreate = 1;
  for (const TCHAR* File : {TEXT("C.sav"), TEXT("BBQ.sav"), TEXT("R.sav")}) {
    Disk.FileNames.AddItem(GetGloamSaveFolder() + TEXT("SaveData/Gloam4/") + File);
  }
  Save->DeleteSlot(Disk);
  Tick();
  // FileSize gives -1 for a file that does not exist.
  for (const FString& File : Disk.FileNames) EXPECT_EQ(GFileManager->FileSize(*File), -1) << *File;
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0);
}

// The menus' deletion of a save group: its four files and its folder go in the background, another
// group's stay, and only a notifying request announces itself on the platform's channel.
TEST_F(FPlatformTest, ASaveGroupDeletionTakesTheGroupsFilesAndAnnouncesOnlyWhenAsked) {
  UBroadcastSubscriber* Listener = ConstructObject<UBroadcastSubscriber>();
  INT Started = 0;
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  // The callback gets the address of Started as its context, so the receiver must be unbound
  // before this local goes away.
  Receiver->Bind(Listener, [](const FBroadcastMessage*, void* _Started) { ++*static_cast<INT*>(_Started); }, &Started, FALSE);
  Listener->Subscribe(BROADCAST_PlatformSaveStarted);
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    WriteRawFile(2, Kind, "x");
    WriteRawFile(3, Kind, "y");
  }
  DeleteSaveSlot(2, TRUE);
  // The announcement is made by the call itself: no tick has run yet and the files are still
  // waiting for the pool.
  EXPECT_EQ(Started, 1);
  Tick();
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
    EXPECT_EQ(GFileManager->FileSize(*UGloamEngine::GetSaveFileName(2, Kind)), -1) << Kind;
    EXPECT_EQ(ReadRawFile(3, Kind), "y") << "another group is untouched";
  }
  // The folder goes too, as nothing is left in it once the four files are deleted.
  EXPECT_FALSE(GFileManager->DirectoryExists(*FFilename(UGloamEngine::GetSaveFileName(2, 0)).GetPath()));
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0);

  // With no current slot there is no group to take: nothing starts, nothing is announced.
  Engine->mCurrentSaveSlot = -1;
  // This form takes the notify flag and works on the engine's current slot. TRUE here asks for an
  // announcement and does not mean slot 1.
  DeleteSaveSlot(TRUE);
  Tick();
  EXPECT_EQ(Started, 1);
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) EXPECT_EQ(ReadRawFile(3, Kind), "y");

  // The current group, quietly; a file the player left in the folder keeps the folder.
  Engine->mCurrentSaveSlot = 3;
  const FString Stray = FFilename(UGloamEngine::GetSaveFileName(3, 0)).GetPath() + TEXT("/notes.txt");
  TArray<BYTE> Bytes;
  Bytes.AddItem(1);
  ASSERT_TRUE(appSaveArrayToFile(Bytes, *Stray));
  DeleteSaveSlot(FALSE);
  Tick();
  EXPECT_EQ(Started, 1);
  // The stray file does not hold up the deletion: all the files of the group are gone, and only
  // the folder stays.
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) EXPECT_EQ(GFileManager->FileSize(*UGloamEngine::GetSaveFileName(3, Kind)), -1);
  EXPECT_EQ(GFileManager->FileSize(*Stray), 1);
  Receiver->Unbind();
}

// A child process saves the profile over and over and is killed at some moment: what the parent
// finds is always a whole profile, the old one or the new one.
TEST_F(FPlatformTest, AKillInTheMiddleOfASaveLeavesTheLastProfileLoadable) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  // The value 1 marks the profile saved before any child. Children write 2 and up, so the number
  // loaded later tells which save survived.
  Profile->mData.HudValues[0] = 1;
  ASSERT_TRUE(Profile->SaveProfileNow());
  INT NewerFound = 0;
  for (INT Round = 0; Round < 12; ++Round) {
    // The child says when its first save is done: a fork of a large process takes a while, and the
    // kill must come while it saves, not before it starts.
    int Saving[2];
    ASSERT_EQ(pipe(Saving), 0);
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      // The child keeps the writing end alone, and the parent does the opposite below.
      close(Saving[0]);
      // The loop has no end on purpose: the child must not return into the test framework, and the
      // parent's SIGKILL is what stops it.
      for (INT Value = 2;; ++Value) {
        Profile->mData.HudValues[0] = Value;
        Profile->SaveProfileNow();
        if (Value == 2) {
          const char Byte = 1;
          (void)!write(Saving[1], &Byte, 1);
          close(Saving[1]);
        }
      }
    }
    // The parent has to drop its own writing end. While it stayed open, the read below would wait
    // forever if the child died without sending its byte.
    close(Saving[1]);
    char Byte = 0;
    // Blocks until the first save is done. If the child ends before that, the pipe closes and read
    // returns 0, which the later ASSERT reports.
    const ssize_t Read = read(Saving[0], &Byte, 1);
    close(Saving[0]);
    // The delay grows from 2 ms in round 0 to 18.5 ms in round 11, so the kill falls at different
    // points of a save.
    usleep(2000 + Round * 1500);
    kill(Child, SIGKILL);
    int Status = 0;
    // Waiting here makes sure the child is gone and no longer touches the file before the parent
    // loads it.
    waitpid(Child, &Status, 0);
    ASSERT_EQ(Read, 1) << "round " << Round << ": the child ended before its first save";
    // No profile is saved with -1, so finding it after the load would mean that the value was not
    // read.
    Profile->mData.HudValues[0] = -1;
    ASSERT_EQ(Profile->LoadProfile(), 0) << "round " << Round;
    EXPECT_GE(Profile->mData.HudValues[0], 1);
    NewerFound += Profile->mData.HudValues[0] > 1;
  }
  EXPECT_GT(NewerFound, 0) << "the child was saving when it was killed";
}

// -- Profile --------------------------------------------------------------------------------------

TEST_F(FPlatformTest, TheProfileRoundTripsItsValuesAndItsEngineBlockInOneChunk) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  FPlatformProfileSettingsData& D = Profile->mData;
  D.HudFlagsA = 0x3;
  D.HudFlagsB = 0x2A5B;
  D.HudValues[2] = -7;
  D.GameplayFlagsA = 0x155;
  D.GameplayFlagsB = 0x5;
  D.GameplayValues[1] = 12;
  D.AudioVolumes[3] = 42.5f;
  D.PanningRule = 2;
  D.AudioFlags = 2;
  D.Group4Flags = 1;
  D.SystemValues[1] = 99;
  D.SystemFlags = 3;
  D.CurrentSaveSlot = 17;
  Engine->mProfileStrings.AddItem(TEXT("Chapter3"));
  // A copy by value: D refers to the live data, which is reset further down.
  const FPlatformProfileSettingsData Saved = D;

  TArray<BYTE> Encoded;
  ASSERT_TRUE(Profile->EncodeProfile(Encoded));
  // The HUD word's file order: A.0 A.1 B.1 B.0 B.2-B.8 B.11 B.12 B.9 B.10 B.13, after the version
  // and the slot byte.
  std::vector<BYTE> Plain(PROFILE_ScratchSize);
  INT PlainSize = 0;
  ASSERT_TRUE(Profile->WritePlainProfile(Plain.data(), PROFILE_ScratchSize, PlainSize));
  // The version is stored high byte first in bytes 0 to 3, so 33 sits in the last of them and the
  // slot follows at once.
  EXPECT_EQ(Plain[3], 33);
  EXPECT_EQ(Plain[4], 17);
  const DWORD Hud = (DWORD)Plain[5] << 24 | (DWORD)Plain[6] << 16 | (DWORD)Plain[7] << 8 | Plain[8];
  // B = 0x2A5B: bits 0,1,3,4,6,9,11,13.
  EXPECT_EQ(Hud, 0x3u | 1u << 2 | 1u << 3 | 1u << 5 | 1u << 6 | 1u << 8 | 1u << 11 | 1u << 13 | 1u << 15);

  // Both the data and the strings are cleared, so whatever matches afterwards came out of the
  // encoded bytes.
  D = FPlatformProfileSettingsData();
  Engine->mProfileStrings.Empty();
  ASSERT_TRUE(Profile->DecodeProfile(Encoded.GetData(), Encoded.Num()));
  // Compares the whole structure. A field the stream leaves out shows up here only if the test
  // gave it a value other than its default.
  EXPECT_EQ(std::memcmp(&D, &Saved, sizeof(D)), 0);
  ASSERT_EQ(Engine->mProfileStrings.Num(), 1);
  EXPECT_STREQ(*Engine->mProfileStrings(0), "Chapter3");

  FChunkedData* Chunks = MakeChunks(std::string(reinterpret_cast<const char*>(Encoded.GetData()), Encoded.Num()));
  ASSERT_EQ(Chunks->Num(), 1);
  EXPECT_GE(Chunks->GetChunk(0)->BufferSize, 2048u);
  // The used size counts 32 bytes besides the data, so 500 encoded bytes would give 532.
  EXPECT_EQ(Chunks->GetChunk(0)->Header->usedSize, 32u + (UINT)Encoded.Num());
  delete Chunks;
}

// Works from the inside out: the digest over the encoded bytes, then the plain layout cut short,
// then an old version, and last a damaged and a missing file through LoadProfile with its dialog
// and broadcast.
TEST_F(FPlatformTest, DamagedProfilesFallBackToTheDefaultsAndSaySo) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  Profile->mData.HudValues[0] = 5;
  TArray<BYTE> Good;
  ASSERT_TRUE(Profile->EncodeProfile(Good));

  // Every byte from offset 20 is under the digest, and so is the digest itself.
  for (INT Offset : {0, 19, 20, 23, 24, Good.Num() - 1}) {
    TArray<BYTE> Bad = Good;
    // One flipped bit is enough. Offsets 0 and 19 are the ends of the 20-byte digest, 20 is the
    // first byte it covers, and the last offset shows that the cover reaches the end.
    Bad(Offset) ^= 0x01;
    EXPECT_FALSE(Profile->DecodeProfile(Bad.GetData(), Bad.Num())) << Offset;
  }
  EXPECT_FALSE(Profile->DecodeProfile(Good.GetData(), 10)) << "shorter than its digest";

  // A plain profile cut after the audio values: what was read is overwritten, then the defaults.
  std::vector<BYTE> Plain(PROFILE_ScratchSize);
  INT PlainSize = 0;
  Profile->mData.AudioVolumes[0] = 12.f;
  Profile->mData.SystemValues[0] = 77;
  ASSERT_TRUE(Profile->WritePlainProfile(Plain.data(), PROFILE_ScratchSize, PlainSize));
  // The plain bytes hold 12 and 77. Memory gets other values now, so each check below tells
  // whether its field was read.
  Profile->mData.AudioVolumes[0] = 100.f;
  Profile->mData.SystemValues[0] = 0;
  const INT AfterAudio = 4 + 1 + 4 + 16 + 4 + 12 + 20;
  // The cut is at 61 bytes, right behind the audio values. The read reports failure, but the audio
  // value it had already passed is 12 and is not rolled back, so the caller has to reset the data
  // after a failure.
  EXPECT_FALSE(Profile->ReadPlainProfile(Plain.data(), AfterAudio));
  EXPECT_EQ(Profile->mData.AudioVolumes[0], 12.f);
  EXPECT_EQ(Profile->mData.SystemValues[0], 0);

  // A version of 31 followed by garbage: only the version is read.
  Profile->mData.HudValues[1] = 8;
  const BYTE Old[] = {0, 0, 0, 31, 0xFF, 0xEE, 0xDD};
  // An older version counts as a success and changes no setting: the 8 stays, and the version in
  // memory is 33 and not 31.
  EXPECT_TRUE(Profile->ReadPlainProfile(Old, sizeof(Old)));
  EXPECT_EQ(Profile->mData.HudValues[1], 8);
  EXPECT_EQ(Profile->mData.Version, 33);

  // Through the file: a damaged profile is the corrupt-profile dialog, the defaults and ISERROR.
  UBroadcastSubscriber* Listener = ConstructObject<UBroadcastSubscriber>();
  std::vector<std::pair<bool, bool>> Loads;
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  // Each message is kept as a pair, the error flag first and the default flag second, in the order
  // in which it carries them.
  Receiver->Bind(Listener, [](const FBroadcastMessage* _Message, void* _Context) {
    auto* Out = static_cast<std::vector<std::pair<bool, bool>>*>(_Context);
    Out->push_back({_Message->GetValue(0)->GetBoolean() != 0, _Message->GetValue(1)->GetBoolean() != 0});
  }, &Loads, FALSE);
  Listener->Subscribe(BROADCAST_ProfileLoaded);
  TArray<BYTE> Bad = Good;
  // Offset 30 lies behind the digest. The damaged bytes are then saved as sound chunks, so the
  // storage load succeeds and the digest is what rejects them.
  Bad(30) ^= 0x10;
  FChunkedData* Chunks = MakeChunks(std::string(reinterpret_cast<const char*>(Bad.GetData()), Bad.Num()));
  FPlatformSaveRequest Request;
  Request.ContextName = ProfileFile();
  ASSERT_TRUE(Manager->GetSave()->SaveNow(Request, *Chunks));
  delete Chunks;
  Profile->mData.HudValues[0] = 5;
  // LoadProfile returns 1 when the defaults are in use and 0 when the stored profile was read.
  EXPECT_EQ(Profile->LoadProfile(), 1);
  EXPECT_EQ(Profile->mData.HudValues[0], 0);
  EXPECT_EQ(Loads, (std::vector<std::pair<bool, bool>>{{true, true}})) << "ISERROR, ISDEFAULT";
  ASSERT_EQ(Manager->mSystemDialogs.Num(), 1);
  EXPECT_EQ(Manager->mSystemDialogs(0).Kind, SYSDIALOG_ProfileCorrupt);

  // A missing file is no error: the defaults, without the dialog.
  Manager->mSystemDialogs.Empty();
  GFileManager->Delete(*ProfileFile());
  // The return value is the same 1 as for a damaged file. The difference shows in the broadcast,
  // where the error flag is false, and in the missing dialog.
  EXPECT_EQ(Profile->LoadProfile(), 1);
  EXPECT_EQ(Manager->mSystemDialogs.Num(), 0);
  EXPECT_EQ(Loads.back(), std::make_pair(false, true));
  Receiver->Unbind();
}

// For each kind of unusable file a new manager is started and run up to its ready state. The test
// then compares the bytes kept under the .bad name with those stored before, and loads the profile
// that took their place.
TEST_F(FPlatformTest, AnUnusableProfileIsKeptAsideBeforeTheDefaultsReplaceIt) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  TArray<BYTE> Good;
  ASSERT_TRUE(Profile->EncodeProfile(Good));
  TArray<BYTE> Flipped = Good;
  Flipped(30) ^= 0x10;
  // A stored profile whose digest fails, one too large for the transfer buffer, one too short to
  // be a record, on disk and in the cloud.
  struct FCase {
    const char* What;
    bool bCloud;
    // Empty stands for the flipped profile, which is saved through the storage in sound chunks.
    // Other bytes are written to the file as they are. The 3 MiB case is above the 2 MiB limit,
    // and the 10 bytes are too few for a record.
    std::string Bytes;
  } Cases[] = {{"digest", false, {}}, {"too large", false, std::string(3u << 20, 'x')},
               {"short", false, std::string(10, 's')}, {"digest in the cloud", true, {}}};
  const std::string Folder = (std::filesystem::temp_directory_path() / ("gloam_cloud_" + std::to_string(getpid()))).string();
  for (FCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    std::filesystem::remove_all(Folder);
    FSteamClient::Get().Reset();
    if (Case.bCloud) {
      FSteamClient::Get().SetRunning(true);
      ASSERT_TRUE(SteamAPI_Init());
      ASSERT_TRUE(FSteamClient::Get().SetRemoteStorageFolder(Folder));
    }
    // A fresh manager for each case, because the damaged file has to be met by the load that
    // follows a start.
    UPlatformManagerPC* Next = ConstructObject<UPlatformManagerPC>();
    Next->AddToRoot();
    ASSERT_TRUE(Next->Init());
    Engine->PlatformManager = Next;
    const FString File = Next->GetProfileSettings()->mFileName;
    if (Case.Bytes.empty()) {
      FChunkedData* Chunks = MakeChunks(std::string(reinterpret_cast<const char*>(Flipped.GetData()), Flipped.Num()));
      FPlatformSaveRequest Request;
      Request.ContextName = File;
      ASSERT_TRUE(Next->GetSave()->SaveNow(Request, *Chunks));
      delete Chunks;
    } else {
      TArray<BYTE> Bytes;
      Bytes.Add((INT)Case.Bytes.size());
      std::memcpy(Bytes.GetData(), Case.Bytes.data(), Case.Bytes.size());
      ASSERT_TRUE(appSaveArrayToFile(Bytes, *File));
    }
    // Reads the raw stored bytes, around the chunk storage, so that files it would refuse can
    // still be compared.
    auto ReadStored = [&](const FString& _Name) {
      if (!Case.bCloud) {
        TArray<BYTE> Bytes;
        return appLoadFileToArray(Bytes, *_Name) ? std::string(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num())
                                                 : std::string();
      }
      ISteamRemoteStorage* Cloud = SteamRemoteStorage();
      // A negative size would turn into a huge count in the cast, so it is raised to 0 first.
      std::string Bytes((size_t)std::max(Cloud->GetFileSize(*_Name), 0), '\0');
      if (!Bytes.empty()) Cloud->FileRead(*_Name, Bytes.data(), (int32_t)Bytes.size());
      return Bytes;
    };
    const std::string Stored = ReadStored(File);
    // Without this, a .bad file that was not written would compare equal to an empty original.
    ASSERT_FALSE(Stored.empty());

    FScopedLogCapture Log;
    Next->PressStart();
    Next->AllowProfileLoad();
    for (INT Step = 0; Step < 6; ++Step) {
      Next->Tick(0.1f);
      Pool.ProcessQueuedWork();
    }
    EXPECT_TRUE(Next->GetStateMachine()->IsInState(GetPlatformMgrStateTypeId(PMS_Ready)));
    EXPECT_TRUE(Log.Contains(*(FString(TEXT("The damaged profile is kept as ")) + File + TEXT(".bad")))) << *Log.GetText();
    EXPECT_EQ(ReadStored(File + TEXT(".bad")), Stored) << "the bytes that could not be used";
    EXPECT_EQ(Next->GetProfileSettings()->LoadProfile(), 0) << "the defaults took the file's place";
    Next->Exit();
    Next->RemoveFromRoot();
  }
  std::filesystem::remove_all(Folder);
  FSteamClient::Get().Reset();
  // TearDown shuts down the fixture's manager, so the engine must point to that one again and not
  // to the last of the loop.
  Engine->PlatformManager = Manager;
}

// The strings have 53 characters each, about 159000 in all, which is more than the encoder
// accepts. Both ways of saving return the failure from the call itself, before any pool work, so a
// caller learns of it without waiting for a completion.
TEST_F(FPlatformTest, AnEngineBlockTooLargeForTheProfileFailsItsSave) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  for (INT Index = 0; Index < 3000; ++Index) {
    Engine->mProfileStrings.AddItem(FString::Printf(TEXT("A long progress entry of the profile, number %08d"), Index));
  }
  TArray<BYTE> Encoded;
  EXPECT_FALSE(Profile->EncodeProfile(Encoded));
  EXPECT_FALSE(Profile->SaveProfile());
  EXPECT_FALSE(Profile->SaveProfileNow());
  Engine->mProfileStrings.Empty();
}

// The flags, the slot and one HUD value get values other than their defaults before each reset, so
// the checks show both what a group touches and what it leaves.
TEST_F(FPlatformTest, ResetGroupsCopyTheirValuesKeepTheSlotAndFollowTheLanguage) {
  UPlatformProfileSettings* Profile = Manager->GetProfileSettings();
  FPlatformProfileSettingsData& D = Profile->mData;
  struct FCase {
    const TCHAR* Language;
    INT Group;
    DWORD AudioFlags;
  } const Cases[] = {
      {TEXT("CZE"), PROFILERESET_Audio, 1}, {TEXT("POL"), PROFILERESET_All, 1},
      {TEXT("FRA"), PROFILERESET_Audio, 0}, {TEXT("CZE"), PROFILERESET_Hud, 2},
  };
  for (const FCase& Case : Cases) {
    UPlatformProfileSettings::SetGameLanguageOverride(Case.Language);
    D.AudioFlags = 2;
    D.CurrentSaveSlot = 9;
    D.HudValues[0] = 4;
    Profile->ResetToDefaults(Case.Group);
    // The audio default depends on the language: 1 for CZE and POL, 0 for FRA. The last case
    // resets the HUD group, so the 2 set above stays even under CZE.
    EXPECT_EQ(D.AudioFlags, Case.AudioFlags) << Case.Language << " " << Case.Group;
    // The slot survives even the reset of all groups; it tells which save is in use and is no
    // setting to restore.
    EXPECT_EQ(D.CurrentSaveSlot, 9);
    EXPECT_EQ(D.HudValues[0], Case.Group == PROFILERESET_Audio ? 4 : 0);
  }
  // The PC's gameplay HUD group keeps HUD flags B bits 9 and 10; the others take their defaults
  // (the objective indicators and the location names shown).
  D.HudFlagsB = 0x3FFF & ~(PROFILE_ObjectiveIndicators | PROFILE_LocationNames);
  Profile->ResetToDefaults(PROFILERESET_GameplayHud);
  // 0x600 is bits 9 and 10. Both were set before the reset and must still be set after it,
  // whatever the default says, while the other bits must equal the default.
  EXPECT_EQ(D.HudFlagsB, (FPlatformProfileSettingsData().HudFlagsB & ~0x600u) | 0x600u);
  D.GameplayFlagsB = 0x7;
  Profile->ResetToDefaults(PROFILERESET_PCMouseKeyboard);
  // From 0x7, bits 0 and 1 are cleared and bit 2 stays set.
  EXPECT_EQ(D.GameplayFlagsB, 0x4u);
}

// -- The state machine ------------------------------------------------------------------------------

TEST_F(FPlatformTest, StartPressedCreatesAMissingProfileThenTheMachineIsReady) {
  Tick();
  EXPECT_TRUE(InState(PMS_WaitForStart));
  EXPECT_FALSE(Manager->CanStart());
  Manager->PressStart();
  // Ticks the manager alone, without the pool, so the state is seen after exactly one step.
  Manager->Tick(0.1f);
  EXPECT_TRUE(InState(PMS_ProfileSettingsLoad)) << "the chain passes at once on PC";
  Tick(3);
  EXPECT_TRUE(InState(PMS_ProfileSettingsLoad)) << "until the profile may load";
  Manager->AllowProfileLoad();
  // Several rounds are needed: the load, the finding that the file is missing and the save of the
  // defaults each pass through the pool and a later tick.
  Tick(6);
  EXPECT_TRUE(Manager->GetStateMachine()->IsInState(GetPlatformMgrStateTypeId(PMS_Ready)));
  EXPECT_TRUE(Manager->GetSave()->FileExists(ProfileFile())) << "the defaults were saved";
  EXPECT_EQ(UPlatformSave::GetPlatformStateFlag(), 0);
  // Being in the ready state is not enough for IsReady, which also wants a bound controller.
  EXPECT_FALSE(Manager->IsReady()) << "no controller bound";
  Manager->BindController(0);
  EXPECT_TRUE(Manager->IsReady());

  // The next run loads it.
  Manager->Exit();
  UPlatformManagerPC* Next = ConstructObject<UPlatformManagerPC>();
  Next->AddToRoot();
  ASSERT_TRUE(Next->Init());
  Engine->PlatformManager = Next;
  Next->PressStart();
  Next->AllowProfileLoad();
  // The capture starts before the ticks that load the profile, so the line checked below belongs
  // to this second run.
  FScopedLogCapture Log;
  for (INT Step = 0; Step < 6; ++Step) {
    Next->Tick(0.1f);
    Pool.ProcessQueuedWork();
  }
  EXPECT_TRUE(Next->GetStateMachine()->IsInState(GetPlatformMgrStateTypeId(PMS_Ready)));
  EXPECT_TRUE(Log.Contains(*(FString(TEXT("Loaded the profile ")) + ProfileFile())));
  Next->Exit();
  Next->RemoveFromRoot();
  Engine->PlatformManager = Manager;
  // The manager was shut down above, so it is started again for TearDown, which calls Exit on it.
  ASSERT_TRUE(Manager->Init());
}

// The press comes before the first tick, when the machine is not yet waiting for it, and must not
// be lost. The second half starts the same manager afresh and takes the direct way, which needs
// neither a press nor a separate binding.
TEST_F(FPlatformTest, AStartPressedBeforeTheChainAndADirectStart) {
  Manager->PressStart();
  Manager->AllowProfileLoad();
  Tick(8);
  EXPECT_TRUE(InState(PMS_Ready)) << "the root kept the press";

  ASSERT_TRUE(Manager->Init());
  Manager->StartDirect();
  Manager->Tick(0.1f);
  EXPECT_TRUE(Manager->IsReady()) << "controller 0 is bound by the direct start";
}

// Both confirmations open the main menu, but they leave the machine in different places: a save
// error stays ready, while a sign-out goes back to waiting for start. The command count adds up
// over the test, hence 1 and then 2.
TEST_F(FPlatformTest, SignOutAndSaveErrorsWhileReadyOpenTheMainMenu) {
  Manager->StartDirect();
  Tick();
  ASSERT_TRUE(InState(PMS_Ready));
  Manager->OnSaveErrorDialogConfirmationEvent(0);
  Tick(2);
  EXPECT_EQ(CountCommands("OPENMAINMENU"), 1);
  EXPECT_TRUE(InState(PMS_Ready));

  Manager->OnSignedOutDialogConfirmationEvent(0);
  Tick();
  EXPECT_EQ(CountCommands("OPENMAINMENU"), 2);
  EXPECT_TRUE(InState(PMS_WaitForStart));
}

TEST_F(FPlatformTest, AnInGameDeviceChoiceRestartsTheChainWithoutWaitingForStart) {
  Manager->PressStart();
  Manager->AllowProfileLoad();
  Tick(8);
  ASSERT_TRUE(InState(PMS_Ready));
  // The permission is withdrawn first, so a second load can happen only if the device choice
  // grants it again.
  Manager->DisallowProfileLoad();
  Manager->GetContext()->AckFlags |= PMPlatformContext::ACK_InGameDeviceSelection;
  // Started after the first load, so the line found below can come only from the second one.
  FScopedLogCapture Log;
  Tick(8);
  EXPECT_TRUE(InState(PMS_Ready));
  EXPECT_TRUE(Log.Contains(TEXT("Loaded the profile"))) << "the choice allowed the profile to load again";
  EXPECT_EQ(CountCommands("OPENMAINMENU"), 0);
  // The flag that marks the restart must be down again at the end, or the machine would still
  // count as restarting.
  EXPECT_EQ(Manager->GetContext()->ProgressFlags & PMPlatformContext::PROG_Restarting, 0u);
}

// -- Dialogs -----------------------------------------------------------------------------------------

TEST_F(FPlatformTest, DialogsQueueOnePerKindAndWaitForABoundController) {
  Manager->QueueSaveErrorMessage();
  Manager->QueueProfileCorruptMessage();
  Manager->QueueSaveErrorMessage();
  Tick();
  EXPECT_EQ(UI->GetShown().Num(), 0) << "no controller bound";
  // Three messages were queued but two are kept: the repeated save error joins the one already
  // waiting.
  EXPECT_EQ(Manager->mSystemDialogs.Num(), 2);
  Manager->BindController(0);
  Tick();
  ASSERT_EQ(UI->GetShown().Num(), 2);
  // The dialogs come in the order of their first request, the save error (7) before the corrupt
  // profile (6). The repeat did not move it back.
  EXPECT_EQ(UI->GetShown()(0).DialogId, 7);
  EXPECT_EQ(UI->GetShown()(1).DialogId, 6);
  EXPECT_EQ(Manager->mSystemDialogs.Num(), 0);

  // The player's answer reaches the named confirmation.
  FSystemDialogRequest Space;
  Space.Kind = SYSDIALOG_NeedSpaceProfile;
  Space.Owner = Manager;
  Space.ConfirmFunction = FName(TEXT("OnFreeSpaceDialogConfirmationEvent"));
  // 131072 bytes are 128 times 1024, which gives the text checked below.
  Space.Text = FormatStorageSize(131072);
  Manager->QueueSystemMessage(Space);
  Tick();
  EXPECT_EQ(UI->GetShown().Last().DialogId, 31);
  EXPECT_STREQ(*UI->GetShown().Last().Text, "128.0 kB");
  // The answer travels from the dialog through the function named in the request to the manager's
  // context.
  EXPECT_TRUE(UI->Confirm(1));
  EXPECT_EQ(Manager->GetContext()->DialogAnswer, 1);

  EXPECT_EQ(Manager->GetControllerUser(8), -1);
  EXPECT_EQ(Manager->GetControllerUser(-1), -1);
  Manager->BindController(9);
  // An index out of range does not keep the controller bound before: 0 was active, and now none
  // is.
  EXPECT_EQ(Manager->GetActiveController(), -1);
}

// -- Achievements and names ---------------------------------------------------------------------------

TEST_F(FPlatformTest, AchievementsAreSetUnderTheirSteamNames) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  struct FCase {
    const TCHAR* Name;
    const char* ApiName;
  } const Cases[] = {{TEXT("OutoftheFire"), "NEW_ACHIEVEMENT_1_31"},
                     {TEXT("DontMansionIt"), "NEW_ACHIEVEMENT_2_1"},
                     {TEXT("PredatoryDrive"), "NEW_ACHIEVEMENT_2_4"},
                     {TEXT("ObsessiveCompulsive"), "NEW_ACHIEVEMENT_1_0"}};
  UBroadcastPublisher* Publisher = ConstructObject<UBroadcastPublisher>();
  Publisher->SetChannel(BROADCAST_AchievementRequest);
  for (const FCase& Case : Cases) {
    const FBroadcastValue Values[3] = {FBroadcastValue::MakeName(FName(Case.Name)), FBroadcastValue::MakeInteger(0),
                                       FBroadcastValue::MakeInteger(1)};
    FBroadcastMessage Message;
    Message.Channel = BROADCAST_AchievementRequest;
    Message.ValueCount = 3;
    // The message points at an array local to this loop round, so receivers may use the values
    // only while Publish runs.
    Message.Values = Values;
    Publisher->Publish(Message);
  }
  std::vector<std::string> Expected;
  for (const FCase& Case : Cases) Expected.push_back(Case.ApiName);
  // The list is compared in order and without a tick in between, so the achievements are set
  // during Publish.
  EXPECT_EQ(FSteamClient::Get().GetAchievementsSet(), Expected);
  // One store call for each of the four achievements, not a single one at the end.
  EXPECT_EQ(FSteamClient::Get().GetStoreStatsCount(), 4);
}

// The first name is known at once, while the second is marked as still to be fetched. Nothing is
// handed out until both are there; then the names come in the order asked, followed by one call
// with a null id that marks the end.
TEST_F(FPlatformTest, PlayerNamesResolveOnTheTickAndAPendingOneStillEnds) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  FSteamClient::Get().SetPersona(0x0110000100000011ull, "Garret", false);
  FSteamClient::Get().SetPersona(0x0110000100000012ull, "Basso", true);
  std::vector<std::string> Calls;
  const auto Record = [](void* _Calls, const TCHAR* _Id, const TCHAR* _Name) {
    static_cast<std::vector<std::string>*>(_Calls)->push_back(_Id ? std::string(_Id) + "=" + _Name : "end");
  };
  TArray<FString> Ids;
  Ids.AddItem(FString::Printf(TEXT("%llu"), 0x0110000100000011ull));
  Ids.AddItem(TEXT("12"));  // no valid Steam id
  Ids.AddItem(FString::Printf(TEXT("%llu"), 0x0110000100000012ull));
  Manager->ResolvePlayerNames(Ids, Record, &Calls);
  EXPECT_TRUE(Calls.empty()) << "on the tick, not at once";
  Manager->Tick(0.1f);
  EXPECT_TRUE(Calls.empty()) << "one name is still being fetched";
  FSteamClient::Get().DeliverPersona(0x0110000100000012ull);
  // The delivered name reaches the game through Steam's callbacks, which have to run before the
  // next tick can use it.
  SteamAPI_RunCallbacks();
  Manager->Tick(0.1f);
  // The id "12" gives no entry and does not hold back the others.
  EXPECT_EQ(Calls, (std::vector<std::string>{"76561197960265745=Garret", "76561197960265746=Basso", "end"}));
}

TEST_F(FPlatformTest, StatusConsoleProfileMessagesAndTheQuitAnswer) {
  UPlatformManagerPC* Fresh = ConstructObject<UPlatformManagerPC>();
  // This object has not been through Init, and asking for its status must work even so.
  EXPECT_EQ(Fresh->GetStatus(), 0) << "before Init";
  EXPECT_EQ(Manager->GetStatus(), 3) << "a user, not logged in";
  EXPECT_FALSE(Manager->ShouldShowHDDInstallMessage()) << "the PC installs to its disk";

  // ONPROFILELOADED without its flags publishes both as false.
  UBroadcastSubscriber* Listener = ConstructObject<UBroadcastSubscriber>();
  std::vector<std::pair<bool, bool>> Loads;
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  Receiver->Bind(Listener, [](const FBroadcastMessage* _Message, void* _Context) {
    static_cast<std::vector<std::pair<bool, bool>>*>(_Context)->push_back(
        {_Message->GetValue(0)->GetBoolean() != 0, _Message->GetValue(1)->GetBoolean() != 0});
  }, &Loads, FALSE);
  Listener->Subscribe(BROADCAST_ProfileLoaded);
  EXPECT_TRUE(Manager->Exec(TEXT("ONPROFILELOADED"), *GLog));
  EXPECT_TRUE(Manager->Exec(TEXT("ONPROFILELOADED ISDEFAULT=True"), *GLog));
  // The manager takes the profile message but leaves this one unhandled, so a typed save result
  // does not count.
  EXPECT_FALSE(Manager->Exec(TEXT("SAVECOMPLETE SAVESUCCEED=True"), *GLog));
  EXPECT_EQ(Loads, (std::vector<std::pair<bool, bool>>{{false, false}, {false, true}}));
  Receiver->Unbind();

  // The quit question: "no" only takes the question away, "yes" (0) exits.
  UPlatformManager::GIsQuitDialogShown = TRUE;
  Manager->OnQuitGameDialogConfirmationEvent(1);
  // Both answers have to take the flag down, or the question would still count as shown. Answer 1
  // is "no" and 0 is "yes".
  EXPECT_FALSE(UPlatformManager::GIsQuitDialogShown);
  EXPECT_EQ(CountCommands("EXIT"), 0);
  UPlatformManager::GIsQuitDialogShown = TRUE;
  Manager->OnQuitGameDialogConfirmationEvent(0);
  EXPECT_FALSE(UPlatformManager::GIsQuitDialogShown);
  EXPECT_EQ(CountCommands("EXIT"), 1);
}

TEST_F(FPlatformTest, APersonaThatNeverArrivesStillEndsItsRequest) {
  FSteamClient::Get().SetRunning(true);
  ASSERT_TRUE(SteamAPI_Init());
  FSteamClient::Get().SetPersona(0x0110000100000013ull, "Never", true);
  // Created before the request, so that the time the request starts at and the time checked later
  // come from the same clock.
  FScopedFakeClock Clock;
  INT Ends = 0;
  TArray<FString> Ids;
  Ids.AddItem(FString::Printf(TEXT("%llu"), 0x0110000100000013ull));
  Manager->ResolvePlayerNames(Ids, [](void* _Ends, const TCHAR* _Id, const TCHAR*) {
    if (!_Id) ++*static_cast<INT*>(_Ends);
  }, &Ends);
  Manager->Tick(0.1f);
  EXPECT_EQ(Ends, 0);
  // One second past the limit. The first tick, with no time gone by, must not end the request.
  Clock.Advance(FPlayerNameResolver::PendingTimeoutSeconds + 1.0);
  Manager->Tick(0.1f);
  EXPECT_EQ(Ends, 1);
  // The request is also dropped from the resolver, so the timeout leaves nothing pending.
  EXPECT_EQ(Manager->GetNameResolver()->GetNumPending(), 0);
}

// An online layer that knows some names, and may refuse to start.
class FFakeOnline : public IPlatformOnlineService {
public:
  // Static, because the object is made inside the factory hook and a test has to decide beforehand
  // whether it will start.
  static inline UBOOL bStarts = TRUE;
  // Counts the living objects, which is how the test sees that the manager deleted its service.
  static inline INT NumAlive = 0;
  FFakeOnline() { ++NumAlive; }
  ~FFakeOnline() override { --NumAlive; }
  UBOOL Initialize() override { return bStarts; }
  void Tick(FLOAT) override {}
  UBOOL AttachPublisher(UBroadcastPublisher*) override { return TRUE; }
  void ResetState() override {}
  void Shutdown() override {}
  INT CheckServiceState(INT) override { return 0; }
  void WipeSave(INT) override {}
  FString GetDefaultPlayerName() override { return TEXT("Garret"); }
  // Logged in but not online, the pair that the test expects as status 5.
  UBOOL IsDefaultPlayerLoggedIn() override { return TRUE; }
  UBOOL IsDefaultPlayerOnline() override { return FALSE; }
  void GetFriends(TArray<FString>&) override {}
  UBOOL LookupPlayerName(const FString& _Id, FString& _OutName) override {
    if (_Id != TEXT("7")) return FALSE;
    _OutName = TEXT("Seven");
    return TRUE;
  }
  UBOOL SetDefaultPlayerBySteamId(QWORD) override { return FALSE; }
  IMetricSocket* CreateSocket() override { return nullptr; }
  void ReleaseSocket(IMetricSocket*) override {}
};

// The manager takes the service from the factory and owns it from then on. It is deleted on Exit,
// and also when Init fails because the service would not start.
TEST_F(FPlatformTest, TheOnlineLayerAnswersNamesItKnowsAndAFailedStartFailsInit) {
  FHookRegistration Providing = UPlatformManager::OnlineFactory.Add([](IPlatformOnlineService*& _Out) {
    _Out = new FFakeOnline;
    return true;
  });
  UPlatformManagerPC* Online = ConstructObject<UPlatformManagerPC>();
  ASSERT_TRUE(Online->Init());
  EXPECT_EQ(Online->GetStatus(), 5) << "logged in, not online";
  FString Name;
  EXPECT_TRUE(Online->GetPlayerName(Name));
  EXPECT_STREQ(*Name, "Garret");
  std::vector<std::string> Calls;
  const auto Record = [](void* _Calls, const TCHAR* _Id, const TCHAR* _Name) {
    static_cast<std::vector<std::string>*>(_Calls)->push_back(_Id ? std::string(_Id) + "=" + _Name : "end");
  };
  TArray<FString> Ids;
  Ids.AddItem(TEXT("7"));
  Online->ResolvePlayerNames(Ids, Record, &Calls);
  // The service knows the only id asked for, so both calls come during the request, without the
  // tick that the Steam names need.
  EXPECT_EQ(Calls, (std::vector<std::string>{"7=Seven", "end"})) << "all known: at once";
  Online->Exit();
  EXPECT_EQ(FFakeOnline::NumAlive, 0);

  FFakeOnline::bStarts = FALSE;
  UPlatformManagerPC* Refused = ConstructObject<UPlatformManagerPC>();
  EXPECT_FALSE(Refused->Init());
  EXPECT_EQ(Refused->GetOnlinePlayer(), nullptr);
  EXPECT_EQ(FFakeOnline::NumAlive, 0) << "torn down";
  // The switch is shared by all later uses of the fake, so it is set back before the test ends.
  FFakeOnline::bStarts = TRUE;
  Refused->Exit();
}

TEST_F(FPlatformTest, OnlyADeletionThatRecreatesTheSlotAnnouncesItself) {
  INT Begun = 0;
  // The hook is called for the beginning and the end of an operation, and only beginnings are
  // counted.
  FHookRegistration Watch = GOnPlatformBlockingOperation.Add([&Begun](UBOOL _bBegins) { Begun += _bBegins ? 1 : 0; });
  UBroadcastSubscriber* Listener = ConstructObject<UBroadcastSubscriber>();
  INT Started = 0;
  UBroadcastFunctorReceiver* Receiver = ConstructObject<UBroadcastFunctorReceiver>();
  Receiver->Bind(Listener, [](const FBroadcastMessage*, void* _Started) { ++*static_cast<INT*>(_Started); }, &Started, FALSE);
  Listener->Subscribe(BROADCAST_PlatformSaveStarted);
  FPlatformDeleteRequest Request;
  Request.Slot = 5;
  Request.FileNames.AddItem(GetGloamSaveFolder() + TEXT("SaveData/Gloam5/C.sav"));
  // Without bRecreate the deletion starts quietly, even though it is queued in the same way.
  Manager->GetSave()->DeleteSlot(Request);
  EXPECT_EQ(Begun, 0);
  EXPECT_EQ(Started, 0);
  Request.bRecreate = 1;
  Manager->GetSave()->DeleteSlot(Request);
  // Checked before any tick: the announcement belongs to the request and not to the finished work.
  EXPECT_EQ(Begun, 1);
  EXPECT_EQ(Started, 1);
  // Runs the queued deletions while the hook, the receiver and the counters they point to still
  // exist.
  Tick();
  Receiver->Unbind();
}

}  // namespace
