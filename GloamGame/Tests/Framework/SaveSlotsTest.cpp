// The save-slot catalogue: file names, the background reads and what they file, the choice of the
// save to resume from, the judgement of a slot, the save test and the free-space check.
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamMissionData.h"
#include "SaveTestSupport.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SteamApi.h"
#include "UnClass.h"
#include "UnClock.h"
#include "UnSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

using FSaveSlotsTest = FSaveTest;

// While it lives the Steam client runs, with an empty remote storage.
struct FScopedSteamCloud {
  // The reset comes first so that no file of an earlier case is left, and the client is marked as
  // running before Init is called.
  FScopedSteamCloud() {
    FSteamClient::Get().Reset();
    FSteamClient::Get().SetRunning(true);
    FSteamClient::Get().Init();
  }
  // Resetting again puts later tests back on the disk paths, since the client is shared by the
  // whole process.
  ~FScopedSteamCloud() { FSteamClient::Get().Reset(); }
};

TEST(SaveFileNames, FollowTheSlotTheKindAndWhereTheSavesAreKept) {
  const FString Folder = GetGloamSaveFolder();
  ASSERT_FALSE(Folder.IsEmpty());
  struct FCase {
    INT Slot, Kind;
    const char* OnDisk;
    const char* InCloud;
  } const Cases[] = {
      {0, SaveKind_Checkpoint, "SaveData/Gloam0/C.sav", "Gloam0C.sav"},
      {2, SaveKind_Checkpoint, "SaveData/Gloam2/C.sav", "Gloam2C.sav"},
      {1, SaveKind_Instant, "SaveData/Gloam1/I.sav", "Gloam1I.sav"},
      {3, SaveKind_BBQ, "SaveData/Gloam3/BBQ.sav", "Gloam3BBQ.sav"},
      {99, SaveKind_Regular, "SaveData/Gloam99/R.sav", "Gloam99R.sav"},
      {5, 7, "SaveData/Gloam5/INV.sav", "Gloam5INV.sav"},
      {5, SaveKind_None, "SaveData/Gloam5/INV.sav", "Gloam5INV.sav"},
  };
  // The cloud name is the disk name without its folder and inner slash: "Gloam2/C.sav" becomes
  // "Gloam2C.sav". A kind outside the known four, such as 7 or SaveKind_None, still gets a name,
  // with INV in place of the kind.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.InCloud);
    EXPECT_STREQ(*UGloamEngine::GetSaveFileName(Case.Slot, Case.Kind), *(Folder + Case.OnDisk));
    // Declared inside the loop body, so it ends with each case and the next disk name is asked for
    // without Steam.
    FScopedSteamCloud Cloud;
    EXPECT_STREQ(*UGloamEngine::SaveSlotPath(Case.Slot, Case.Kind), Case.InCloud);
  }
  // The closing slash matters because file names are appended straight to the folder.
  EXPECT_TRUE(Folder.EndsWith(TEXT("/Gloam/")));
}

TEST(SaveTimes, CompareByCalendarDayThenTimeOfDay) {
  auto Time = [](INT Y, INT M, INT D, INT h, INT m, INT s) {
    FSaveTime T;
    T.Year = Y, T.Month = M, T.Day = D, T.Hour = h, T.Minute = m, T.Second = s;
    return T;
  };
  struct FCase {
    const char* Name;
    FSaveTime A, B;
    bool bNewer;
  } const Cases[] = {
      {"same day, later hour", Time(2014, 2, 25, 13, 0, 0), Time(2014, 2, 25, 12, 59, 59), true},
      {"same day, a second earlier", Time(2014, 2, 25, 12, 0, 0), Time(2014, 2, 25, 12, 0, 1), false},
      {"equal", Time(2014, 2, 25, 12, 0, 0), Time(2014, 2, 25, 12, 0, 0), false},
      {"across a month's end", Time(2014, 3, 1, 0, 0, 0), Time(2014, 2, 28, 23, 59, 59), true},
      {"across a leap day", Time(2012, 3, 1, 0, 0, 0), Time(2012, 2, 29, 23, 0, 0), true},
      {"across a year's end", Time(2015, 1, 1, 0, 0, 1), Time(2014, 12, 31, 23, 59, 59), true},
      {"a year's end backwards", Time(2014, 12, 31, 23, 59, 59), Time(2015, 1, 1, 0, 0, 0), false},
      {"later day, earlier time", Time(2014, 2, 26, 1, 0, 0), Time(2014, 2, 25, 23, 0, 0), true},
      {"milliseconds do not count", Time(2014, 2, 25, 12, 0, 0), Time(2014, 2, 25, 12, 0, 0), false},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The comparison is strict: equal times are not newer. A later day wins whatever the hour, so
    // the 26th at 01:00 beats the 25th at 23:00.
    EXPECT_EQ((bool)IsNewerThan(Case.A, Case.B), Case.bNewer);
  }
}

TEST_F(FSaveSlotsTest, SetupMakesOneHundredSlotsOfFourDefaultEntries) {
  // Entry 7 is dirtied first, so the loop below proves that setup resets old entries and does not
  // merely size the array.
  Engine->mSaveSlots[7].bPresent = 1;
  Engine->mSaveSlots[7].FileInfo.StorageSize = 9;
  Engine->SetupSaveSlots();
  ASSERT_EQ(Engine->mSaveSlots.Num(), 400);
  for (const FGloamSaveSlotEntry& Entry : Engine->mSaveSlots) {
    EXPECT_FALSE(Entry.bRead || Entry.bPresent || Entry.bCorrupt || Entry.FileInfo.StorageSize ||
                 Entry.FileInfo.StorageExtra || !Entry.Info.MapName.IsEmpty());
  }
  // The index is slot * 4 + kind: 1 * 4 + 3 = 7, and the last one is 99 * 4 + 3 = 399.
  EXPECT_EQ(Engine->GetSaveSlotEntry(1, 3), &Engine->mSaveSlots[7]);
  EXPECT_EQ(Engine->GetSaveSlotEntry(99, 3), &Engine->mSaveSlots[399]);
  EXPECT_EQ(Engine->GetSaveSlotEntry(100, 0), nullptr);
  // Kind needs its own range check. Without one, slot 0 with kind 4 would land on index 4, which
  // is slot 1's checkpoint.
  EXPECT_EQ(Engine->GetSaveSlotEntry(0, 4), nullptr);
  EXPECT_EQ(Engine->GetSaveSlotEntry(-1, 0), nullptr);
  // A read outside the catalogue is refused when it is queued, so nothing invalid ever waits in
  // the queue.
  EXPECT_FALSE(Engine->QueueSaveSlotRead(100, 0));
  EXPECT_FALSE(Engine->QueueSaveSlotRead(0, SaveKind_None));
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 0);
}

TEST_F(FSaveSlotsTest, ReadsRunOneAtATimeAndFileWhatTheFilesHold) {
  WriteSave(5, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  WriteRawFile(5, SaveKind_BBQ, "");
  WriteRawFile(5, SaveKind_Regular, std::string(64, 'x'));
  // One byte more than the transfer buffer holds, the smallest size that has to be turned away.
  WriteRawFile(5, SaveKind_Instant, std::string(SAVE_TransferBufferSize + 1, 0));
  // A file whose records are sound but whose header is not a checkpoint's.
  {
    FChunkedData Chunks;
    ArchiveChunkedWriter Writer(&Chunks);
    INT Version = 24, Count = 1;
    Writer << Version << Count;
    // The writer is closed before its chunks are stored, so that the file holds a complete stream
    // and only the contents are wrong.
    Writer.Close();
    ASSERT_TRUE(Service.WriteSaveFile(UGloamEngine::GetSaveFileName(6, SaveKind_Regular), Chunks));
  }
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) Engine->QueueSaveSlotRead(5, Kind);
  Engine->QueueSaveSlotRead(6, SaveKind_Regular);
  Engine->QueueSaveSlotRead(6, SaveKind_Instant);
  // A slot is unsettled while reads of it are waiting. Slot 7 has none and counts as settled
  // though it was never read; a number that is no slot is never settled.
  EXPECT_FALSE(Engine->IsSaveSlotSettled(5));
  EXPECT_TRUE(Engine->IsSaveSlotSettled(7));
  EXPECT_FALSE(Engine->IsSaveSlotSettled(-1));

  // One read at a time: the first starts, nothing is filed until it has run.
  Engine->ServiceSaveInfoReads();
  EXPECT_EQ(Engine->mPendingReadCounter.GetValue(), 1);
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 1);
  // Servicing again while the first read is still in the pool must not start another, so the job
  // count stays at 1.
  Engine->ServiceSaveInfoReads();
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 1) << "no second read while one runs";
  EXPECT_FALSE(Engine->GetSaveSlotEntry(5, 0)->bRead);
  // The pool's job does the reading, while the result is filed by a later service call. RunReads
  // carries the remaining reads through.
  Pool.ProcessQueuedWork();
  RunReads();

  struct FCase {
    INT Slot, Kind;
    bool bPresent, bCorrupt;
    QWORD Size;
  } const Cases[] = {
      {5, SaveKind_Checkpoint, true, false, (QWORD)ReadRawFile(5, SaveKind_Checkpoint).size()},
      {5, SaveKind_BBQ, false, true, 0},         // no data
      {5, SaveKind_Regular, false, true, 64},    // records that fail their checks
      {5, SaveKind_Instant, false, true, 0},     // larger than the transfer buffer
      {6, SaveKind_Regular, false, true, (QWORD)ReadRawFile(6, SaveKind_Regular).size()},  // not a checkpoint
      {6, SaveKind_Instant, false, false, 0},    // no file
  };
  // A damaged file still reports its size when its bytes could be read, as with the 64 bytes of
  // kind Regular. The empty and the oversized file report 0. A missing file counts as read, but is
  // neither present nor corrupt, which keeps an unused kind apart from a broken one.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Slot << "/" << Case.Kind);
    const FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(Case.Slot, Case.Kind);
    EXPECT_TRUE(Entry->bRead);
    EXPECT_EQ((bool)Entry->bPresent, Case.bPresent);
    EXPECT_EQ((bool)Entry->bCorrupt, Case.bCorrupt);
    EXPECT_EQ(Entry->FileInfo.StorageSize, Case.Size);
  }
  EXPECT_STREQ(*Engine->GetSaveSlotEntry(5, 0)->Info.MapName, "Map_A");
  EXPECT_EQ(Engine->mPendingReadCounter.GetValue(), 0);
  // One element per read in the order of queueing: four for slot 5, then two for slot 6.
  EXPECT_EQ(Engine->SlotsRead, TArray<INT>({5, 5, 5, 5, 6, 6}));
}

TEST_F(FSaveSlotsTest, AGoodReadClearsWhatAnEarlierReadFoundDamaged) {
  WriteRawFile(2, SaveKind_Regular, std::string(64, 'x'));
  ReadSlot(2);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Regular)->bCorrupt);
  WriteSave(2, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, TEXT("Map_A"), 2014, 2, 25));
  // The second read has to clear bCorrupt as well as set bPresent, otherwise a slot once found
  // damaged would stay so after a good save replaced the file.
  ReadSlot(2);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Regular)->bPresent);
  EXPECT_FALSE(Engine->GetSaveSlotEntry(2, SaveKind_Regular)->bCorrupt);
}

TEST_F(FSaveSlotsTest, ARefreshDropsQueuedReadsButLetsARunningOneFinishItsRequest) {
  // A pool thread that runs the first read and holds it until the test lets go.
  class FHeldService : public FGloamPlatformSaveService {
  public:
    FEvent Started{TRUE};
    FEvent Release{TRUE};
    // Atomic because the pool's thread counts while the test's thread reads the total.
    std::atomic<int> Reads{0};
    INT ReadSaveFile(const FString& _FileName, FChunkedData& _OutChunks, FSaveFileInfo* _OutInfo) override {
      // The increment yields the old value, so only the first read sees 0 and is held; the later
      // ones pass straight through.
      if (Reads++ == 0) {
        Started.Trigger();
        Release.Wait();
      }
      return FGloamPlatformSaveService::ReadSaveFile(_FileName, _OutChunks, _OutInfo);
    }
  } Held;
  Held.SetActiveUser(0);
  SetGloamSaveService(&Held);
  FQueuedThreadPool Threaded;
  // A real thread is needed. Run on the test's own thread, the first read would wait for a release
  // that only this same thread can give.
  ASSERT_TRUE(Threaded.Create(1));
  GThreadPool = &Threaded;
  WriteSave(0, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));

  Engine->RefreshSaveSlots();
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 4);
  Engine->ServiceSaveInfoReads();
  // Waits until the read is truly inside the service. A refresh before that could come too early
  // to test a running read.
  ASSERT_TRUE(Held.Started.Wait(10000));
  // The running read's request must outlive the queue it was taken out of.
  Engine->RefreshSaveSlots();
  Held.Release.Trigger();
  // Finished reads are filed only by servicing, so the loop keeps calling it. The step limit makes
  // a stuck read fail the test and not hang it.
  for (INT Step = 0; Step < 10000 && Engine->GetNumQueuedSaveSlotReads() > 0; ++Step) {
    Engine->ServiceSaveInfoReads();
    appSleep(0.001f);
  }
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 0);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);
  // The held read counts 1 and the second refresh queues 4, which makes 5. The three reads still
  // waiting from the first refresh never reach the service.
  EXPECT_EQ(Held.Reads.load(), 5) << "the dropped read ran once, the refreshed slot's four again";
  // The pool and the held service are locals, so the thread is stopped first and the globals are
  // then pointed back at the fixture's own objects.
  Threaded.Destroy();
  GThreadPool = &Pool;
  SetGloamSaveService(&Service);
}

TEST_F(FSaveSlotsTest, ARefreshListsSlotZeroAndTheSlotsOfTheCloudsSaves) {
  FScopedSteamCloud Cloud;
  ISteamRemoteStorage* Storage = SteamRemoteStorage();
  ASSERT_NE(Storage, nullptr);
  // Slot 3 appears twice to show that two files of a slot list it once. "Profile.sav" lacks the
  // prefix, and the negative number is not taken as a slot.
  for (const char* Name : {"Gloam3C.sav", "Gloam3BBQ.sav", "Gloam12R.sav", "Gloam150C.sav", "GloamX.sav",
                           "Profile.sav", "gloam7i.sav", "Gloam-4C.sav"}) {
    ASSERT_TRUE(Storage->FileWrite(Name, "x", 1));
  }
  Engine->RefreshSaveSlots();
  RunReads();
  TArray<INT> Slots;
  for (const INT Slot : Engine->SlotsRead) Slots.AddUniqueItem(Slot);
  // In the cloud's order; 150 is no slot, "GloamX" names no kind, the kind letters ignore case.
  EXPECT_EQ(Slots, TArray<INT>({0, 3, 12, 7}));
  // Four slots times four kinds. Reading slot 3 once per file would have given 20.
  EXPECT_EQ(Engine->SlotsRead.Num(), 16);
  // A cloud file that holds no save is a damaged one.
  EXPECT_TRUE(Engine->GetSaveSlotEntry(3, SaveKind_Checkpoint)->bCorrupt);
  // No regular file exists for slot 3, and a missing file is not damage.
  EXPECT_FALSE(Engine->GetSaveSlotEntry(3, SaveKind_Regular)->bCorrupt);
}

TEST_F(FSaveSlotsTest, ARefreshOnDiskListsTheSlotsOfTheSaveFolder) {
  WriteSave(11, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  WriteSave(4, SaveKind_BBQ, MakeSaveInfo(SaveKind_BBQ, TEXT("Map_A"), 2014, 2, 25));
  WriteRawFile(4, SaveKind_Regular, "x");
  Engine->RefreshSaveSlots();
  RunReads();
  TArray<INT> Slots;
  for (const INT Slot : Engine->SlotsRead) Slots.AddUniqueItem(Slot);
  // Names compare as text, so "Gloam11" sorts before "Gloam4". Slot 0 leads the list although it
  // has no folder here.
  EXPECT_EQ(Slots, TArray<INT>({0, 11, 4})) << "the folders in name order";
  EXPECT_TRUE(Engine->GetSaveSlotEntry(11, SaveKind_Checkpoint)->bPresent);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(4, SaveKind_BBQ)->bPresent);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(4, SaveKind_Regular)->bCorrupt);
}

TEST_F(FSaveSlotsTest, ARefreshWithoutCloudFilesQueuesTheReadsOfSlotZero) {
  // The current slot gets no special treatment: a refresh queues only the four reads of slot 0 and
  // leaves slot 4's entries alone.
  Engine->mCurrentSaveSlot = 4;
  Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent = 1;
  Engine->GetSaveSlotEntry(4, SaveKind_Regular)->bPresent = 1;
  Engine->RefreshSaveSlots();
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 4);
  EXPECT_FALSE(Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent) << "the listed slot starts afresh";
  EXPECT_TRUE(Engine->GetSaveSlotEntry(4, SaveKind_Regular)->bPresent) << "other slots keep their entries";
  EXPECT_FALSE(Engine->IsSaveSlotSettled(0));
}

TEST_F(FSaveSlotsTest, TheNewestCheckpointRegularOrInstantSaveIsResumedFrom) {
  struct FSave {
    INT Kind;
    INT Day, Hour;
  };
  struct FCase {
    const char* Name;
    std::vector<FSave> Saves;
    BYTE ResumeKind;
    // The kinds still present afterwards, since choosing a save may also drop entries from the
    // slot.
    std::vector<INT> Present;
  } const Cases[] = {
      {"a newer checkpoint drops the instant save", {{0, 25, 13}, {3, 25, 12}}, SaveKind_Checkpoint, {0}},
      {"an instant save after the checkpoint", {{0, 25, 12}, {3, 25, 13}}, SaveKind_Instant, {0, 3}},
      {"equal times keep the lower kind", {{0, 25, 12}, {2, 25, 12}, {3, 25, 12}}, SaveKind_Checkpoint, {0, 2, 3}},
      {"the BBQ save is never resumed from", {{0, 25, 12}, {1, 26, 12}}, SaveKind_Checkpoint, {0, 1}},
      {"a regular save without its checkpoint empties the slot", {{2, 25, 12}}, SaveKind_Regular, {}},
  };
  // Only a strictly newer save replaces the choice so far. With all three at 12:00 on the 25th the
  // checkpoint stays chosen, while an instant save at 13:00 takes over from it. An instant save
  // older than the checkpoint loses its entry. In the last case the regular save is still named as
  // the kind to resume, yet its entry is gone because there is no checkpoint to go with it.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // Entries, chosen kind and flag word are all put back, so no case can pass on what the one
    // before it left behind.
    Engine->SetupSaveSlots();
    Engine->mResumeSaveKind = SaveKind_None;
    Engine->mGameStateFlags[GAMESTATE_ControlWord] = 0;
    for (const FSave& Save : Case.Saves) {
      FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, Save.Kind);
      Entry->bRead = Entry->bPresent = 1;
      Entry->Info = MakeSaveInfo(Save.Kind, TEXT("Map_A"), 2014, 2, Save.Day, Save.Hour);
    }
    Engine->SelectNewestSave(TRUE);
    EXPECT_EQ(Engine->mResumeSaveKind, Case.ResumeKind);
    for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) {
      const bool bExpected = std::find(Case.Present.begin(), Case.Present.end(), Kind) != Case.Present.end();
      EXPECT_EQ((bool)Engine->GetSaveSlotEntry(0, Kind)->bPresent, bExpected) << Kind;
    }
    // The flag is set in every case, even the one that ends with an empty slot: it tells that a
    // choice was made, not that a save remains.
    EXPECT_TRUE(Engine->mGameStateFlags[GAMESTATE_ControlWord] & GAMESTATE_SaveSelected);
  }
}

TEST_F(FSaveSlotsTest, ASlotsStatusTellsDamagedSavesFromADamagedSlot) {
  UGloamGameFlow* Flow = ConstructObject<UGloamGameFlow>();
  // Missions 0 and 1 are the prologue's; a hub place is a later map too.
  for (const TCHAR* Map : {TEXT("Prologue"), TEXT("Prologue2"), TEXT("Chapter2")}) {
    // AddZeroed appends an entry and returns its index, which the outer call looks up. This works
    // only while category 0 is the missions' list; the hub entry below relies on index 4 in the
    // same way.
    FGloamGameFlowEntry& Mission = Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](Flow->mEntryLists[0].AddZeroed());
    Mission.Records.AddZeroed();
    Mission.Records(0).RecordName = FName(Map);
  }
  FGloamGameFlowEntry& Hub = Flow->mEntryLists[UGloamGameFlow::CATEGORY_HubMissions](Flow->mEntryLists[4].AddZeroed());
  Hub.Records.AddZeroed();
  Hub.Records(0).RecordName = FName(TEXT("Hub"));
  // The class defaults are shared by every test in the process, which is why the flow is taken out
  // again at the end.
  AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  Defaults->mGameFlow = Flow;
  struct FEntry {
    INT Kind;
    bool bPresent, bCorrupt;
    const TCHAR* Map;
    INT Day;
  };
  struct FCase {
    const char* Name;
    std::vector<FEntry> Entries;
    // 0 means nothing is wrong, which includes an empty slot. 1 means a file is damaged but the
    // slot is still usable through its checkpoint. 2 means the slot as a whole counts as damaged.
    INT Status;
  } const Cases[] = {
      {"empty", {}, 0},
      {"only a damaged file", {{2, false, true, TEXT(""), 0}}, 2},
      {"a checkpoint and a damaged file", {{0, true, false, TEXT("Prologue"), 25}, {3, false, true, TEXT(""), 0}}, 1},
      {"a checkpoint alone", {{0, true, false, TEXT("Prologue"), 25}}, 0},
      {"a BBQ save without its checkpoint", {{1, true, false, TEXT("Prologue"), 25}}, 2},
      {"a regular save without its checkpoint", {{2, true, false, TEXT("Prologue"), 25}}, 2},
      {"a later-map regular save without BBQ", {{0, true, false, TEXT("Chapter2"), 24}, {2, true, false, TEXT("Chapter2"), 25}}, 2},
      {"a later-map regular save with BBQ",
       {{0, true, false, TEXT("Chapter2"), 24}, {1, true, false, TEXT("Chapter2"), 23}, {2, true, false, TEXT("Chapter2"), 25}},
       0},
      {"a hub instant save without BBQ", {{0, true, false, TEXT("Hub"), 24}, {3, true, false, TEXT("Hub"), 25}}, 2},
      {"a prologue instant save", {{0, true, false, TEXT("Prologue"), 24}, {3, true, false, TEXT("Prologue"), 25}}, 0},
  };
  // Any save without its checkpoint gives 2. Past the prologue a regular or instant save needs the
  // BBQ save too: Chapter2 with kinds 0 and 2 gives 2, and adding kind 1 gives 0. The hub map
  // follows the later-map rule, while an instant save on Prologue needs only its checkpoint.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Engine->SetupSaveSlots();
    // The entries are filled in directly, without files or reads, so the judgement rests on the
    // catalogue alone.
    for (const FEntry& Item : Case.Entries) {
      FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(8, Item.Kind);
      Entry->bRead = 1;
      Entry->bPresent = Item.bPresent;
      Entry->bCorrupt = Item.bCorrupt;
      Entry->Info = MakeSaveInfo(Item.Kind, Item.Map, 2014, 2, Item.Day);
    }
    EXPECT_EQ(Engine->GetSaveSlotState(8), Case.Status);
  }
  Defaults->mGameFlow = nullptr;
}

TEST_F(FSaveSlotsTest, TheHighestUsedSlotCountsSlotsWithSavesOrDamage) {
  // An empty catalogue answers 0, the same as one where only slot 0 is used, so the result cannot
  // tell whether there are saves at all.
  EXPECT_EQ(Engine->GetHighestUsedSlot(), 0);
  FGloamSaveSlotEntry* Damaged = Engine->GetSaveSlotEntry(7, SaveKind_Regular);
  Damaged->bRead = Damaged->bCorrupt = 1;
  FGloamSaveSlotEntry* Saved = Engine->GetSaveSlotEntry(3, SaveKind_Checkpoint);
  Saved->bRead = Saved->bPresent = 1;
  EXPECT_EQ(Engine->GetHighestUsedSlot(), 7);
  // With slot 7's damage cleared, the entry is read but neither present nor corrupt and no longer
  // counts, so the answer falls to slot 3.
  Damaged->bCorrupt = 0;
  EXPECT_EQ(Engine->GetHighestUsedSlot(), 3);
}

TEST_F(FSaveSlotsTest, SettingTheCurrentSlotKeepsItInTheProfile) {
  WriteSave(9, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  // The slot is read beforehand because making it current also chooses the save to resume from,
  // and that choice needs filled entries.
  ReadSlot(9);
  Engine->SetCurrentSaveSlot(9);
  EXPECT_EQ(Engine->mCurrentSaveSlot, 9);
  EXPECT_EQ(Engine->mResumeSaveKind, SaveKind_Checkpoint);
  EXPECT_EQ(Service.GetProfileSaveSlot(), 9);
  // A new platform reads the slot back from the profile file.
  FGloamPlatformSaveService Next;
  // A second service object shares no memory with the first, so the 9 it reports must have come
  // from the stored profile.
  EXPECT_TRUE(Next.LoadProfile());
  EXPECT_EQ(Next.GetProfileSaveSlot(), 9);

  // SAVESLOT_Count is one past the last slot. The call is ignored and the earlier choice stands.
  Engine->SetCurrentSaveSlot(SAVESLOT_Count);
  EXPECT_EQ(Engine->mCurrentSaveSlot, 9) << "not a slot of the catalogue";
}

TEST_F(FSaveSlotsTest, CanSaveAsksItsQuestionsInOrder) {
  AGloamGameInfo* Defaults = GetDefault<AGloamGameInfo>();
  (void)Defaults;
  struct FCase {
    const char* Name;
    INT ActiveUser;
    DWORD Word0, Word10, Word13;
    BYTE Kind;
    bool bCanSave;
  } const Cases[] = {
      {"no signed-in player, even with saving always allowed", -1, 0, 0, GAMESTATE_AlwaysAllowSave, 2, false},
      {"always allowed beats a blocking word", 0, 1, 1, GAMESTATE_AlwaysAllowSave, SaveKind_Instant, true},
      {"a set word blocks the instant save", 0, 1, 0, 0, SaveKind_Instant, false},
      {"a set word does not block the checkpoint", 0, 1, 0, 0, SaveKind_Checkpoint, true},
      {"word 10 blocks the regular save", 0, 0, 1, 0, SaveKind_Regular, false},
      {"word 10 blocks the instant save too", 0, 0, 1, 0, SaveKind_Instant, false},
      {"word 10 does not block the BBQ save", 0, 0, 1, 0, SaveKind_BBQ, true},
      {"word 13 does not block", 0, 0, 0, GAMESTATE_SaveSelected, SaveKind_Instant, true},
  };
  // The signed-in player is asked for first, so user -1 fails even with the always-allow flag.
  // That flag then overrides words 0 and 10. Without it, a set word 0 stops the instant save but
  // not the checkpoint, and a set word 10 stops the regular and instant saves but not the BBQ
  // save.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.SetActiveUser(Case.ActiveUser);
    // All three words are written for every case, since a value left from the previous one would
    // change the answer.
    Engine->mGameStateFlags[0] = Case.Word0;
    Engine->mGameStateFlags[10] = Case.Word10;
    Engine->mGameStateFlags[13] = Case.Word13;
    EXPECT_EQ((bool)Engine->CanSave(Case.Kind), Case.bCanSave);
  }

  // The port's own work closes the saves.
  Service.SetActiveUser(0);
  Engine->mGameStateFlags[13] = GAMESTATE_AlwaysAllowSave;
  // The always-allow flag is set and a player is signed in, so the refusal can come only from this
  // hook: being busy outranks the flag.
  FHookRegistration Busy = UGloamEngine::OnIsPortBusy.Add([] { return true; });
  EXPECT_FALSE(Engine->CanSave(SaveKind_Checkpoint));
}

TEST_F(FSaveSlotsTest, TheFreeSpaceCheckWaitsForTheSlotsReadsAndSumsItsSaves) {
  struct FCase {
    const char* Name;
    INT CheckpointBytes, RegularBytes;
    bool bNotEnough;
  } const Cases[] = {
      {"room left", 0x100000, 0x80000, false},
      {"a byte below the budget", 0x300000 - 1, 0, false},
      {"exactly the budget", 0x300000, 0, true},
  };
  // The first case uses 2 * 0x100000 + 0x80000 = 0x280000 bytes. The second comes to 2 * (0x300000
  // - 1) = 0x5FFFFE and still fits, while the third reaches 0x600000. Using up the budget exactly
  // already counts as not enough.
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    // The checkpoint's file counts twice (its rewrite is made beside it), the others once.
    Engine->GetSaveSlotEntry(4, SaveKind_Checkpoint)->FileInfo = {(QWORD)Case.CheckpointBytes, (QWORD)Case.CheckpointBytes};
    // The second number, 0x123, is there to be ignored: the expected free space below subtracts
    // only this entry's size. For the checkpoint both numbers are equal, which gives its double
    // share.
    Engine->GetSaveSlotEntry(4, SaveKind_Regular)->FileInfo = {(QWORD)Case.RegularBytes, 0x123};
    Engine->mSaveWriteBudget = 0;
    Engine->RequestFreeSpaceCheck(4, FScriptDelegate());
    // A request only records the question. The answer comes from the update, even when no read
    // stands in the way.
    EXPECT_TRUE(Engine->IsFreeSpaceCheckPending());
    Engine->UpdateFreeSpaceCheck();
    EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
    EXPECT_EQ((bool)Engine->IsNotEnoughSpace(), Case.bNotEnough);
    if (!Case.bNotEnough) {
      EXPECT_EQ(Engine->GetFreeSpace(), SAVE_StorageBudget - 2 * (QWORD)Case.CheckpointBytes - Case.RegularBytes);
    }
    // Once answered, no slot is left waiting, which -1 marks.
    EXPECT_EQ(Engine->mPendingSaveWriteSlot, -1);
  }

  // The storage in use counts: a save file on disk takes its share.
  Engine->SetupSaveSlots();
  // Slot 50 is neither the slot asked about nor read into the catalogue, so its 1000 bytes can
  // only be found by looking at the storage itself.
  WriteRawFile(50, SaveKind_Regular, std::string(1000, 'x'));
  Engine->RequestFreeSpaceCheck(4, FScriptDelegate());
  Engine->UpdateFreeSpaceCheck();
  EXPECT_EQ(Engine->GetFreeSpace(), SAVE_StorageBudget - 1000);

  // A queued read of the slot holds the answer back.
  Engine->QueueSaveSlotRead(4, SaveKind_Instant);
  Engine->RequestFreeSpaceCheck(4, FScriptDelegate());
  Engine->UpdateFreeSpaceCheck();
  // The slot's sizes are not known until its reads are filed, so the check stays pending through
  // updates and is answered by the first one after them.
  EXPECT_TRUE(Engine->IsFreeSpaceCheckPending());
  RunReads();
  Engine->UpdateFreeSpaceCheck();
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
}

TEST_F(FSaveSlotsTest, AWaitingFreeSpaceCheckKeepsItsCallbacksObject) {
  UObject* Listener = ConstructObject<UGloamMissionData>();
  // The index is kept because the pointer may not be followed once the object has been collected;
  // looking the index up tells whether it is still alive.
  const INT Index = Listener->GetIndex();
  Engine->QueueSaveSlotRead(4, SaveKind_Instant);
  // The delegate holds the only reference to the listener. If a waiting check did not report it to
  // the garbage collector, the later callback would go to a freed object.
  Engine->RequestFreeSpaceCheck(4, FScriptDelegate(Listener, FName(TEXT("OnFreeSpaceCheckDone"))));
  // The queued read keeps this update from answering, so the collection below happens while the
  // check is still waiting.
  Engine->UpdateFreeSpaceCheck();
  ASSERT_TRUE(Engine->IsFreeSpaceCheckPending());
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::GetIndexedObject(Index), Listener);

  RunReads();
  Engine->UpdateFreeSpaceCheck();
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::GetIndexedObject(Index), nullptr) << "answered, the check lets it go";
}

TEST_F(FSaveSlotsTest, ReadsStillRunningWhenTheEngineGoesAreWaitedFor) {
  WriteSave(1, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("Map_A"), 2014, 2, 25));
  ReadSlot(1);
  Engine->QueueSaveSlotRead(1, SaveKind_Checkpoint);
  // Starts the read but does not run it: the job sits in the pool and the counter stays at 1 when
  // the engine is told to exit.
  Engine->ServiceSaveInfoReads();
  ASSERT_EQ(Engine->mPendingReadCounter.GetValue(), 1);
  Engine->PreExit();
  // PreExit may return only when no read is outstanding. One left in the pool would later file its
  // result into an engine that is gone.
  EXPECT_EQ(Engine->mPendingReadCounter.GetValue(), 0);
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 0);
}

}  // namespace
