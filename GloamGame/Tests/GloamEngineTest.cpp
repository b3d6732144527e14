// The game's engine object: its tick, the save-slot table and its reads, checkpoint requests, the
// game-state words, the start-up load switches and its command link.
#include "GloamEngine.h"
#include "GloamMissionData.h"
#include "GloamSaveCheckpointAction.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCommandLine.h"
#include "UnOutputDevice.h"
#include "UnTaskPool.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

// An engine that records its tick's stages and the reads it files, and whose save test answers as
// the test says.
class UGloamEngineProbe : public UGloamEngine {
  DECLARE_CLASS(UGloamEngineProbe, UGloamEngine, CLASS_Config | CLASS_Transient, GloamEngineTest)

public:
  // A name is added before the base method runs, so the list gives the order in which the stages
  // were entered.
  std::vector<std::string> Stages;
  // One entry for each notification, not for each slot: a slot with four reads filed singly
  // appears four times.
  TArray<INT> SlotsRead;
  UBOOL bCanSave = TRUE;
  // Lets a test check that the engine asked for permission, and for which kind of save.
  TArray<BYTE> KindsAsked;

  // This and the next four overrides note their name and then run the real stage, so the probe
  // behaves like the engine it derives from.
  void ApplySaveSlotReads() override {
    Stages.push_back("ApplySaveSlotReads");
    Super::ApplySaveSlotReads();
  }
  void UpdateFreeSpaceCheck() override {
    Stages.push_back("UpdateFreeSpaceCheck");
    Super::UpdateFreeSpaceCheck();
  }
  void CarryOutCheckpointRequest() override {
    Stages.push_back("CarryOutCheckpointRequest");
    Super::CarryOutCheckpointRequest();
  }
  void TickPendingTravel() override {
    Stages.push_back("TickPendingTravel");
    Super::TickPendingTravel();
  }
  void RedrawViewports() override {
    Stages.push_back("RedrawViewports");
    Super::RedrawViewports();
  }
  // Records and does not pass the call on to the base class.
  void OnSaveSlotRead(INT _SaveSlot) override { SlotsRead.AddItem(_SaveSlot); }
  UBOOL CanSave(BYTE _Kind) override {
    KindsAsked.AddItem(_Kind);
    return bCanSave;
  }
};
IMPLEMENT_CLASS(UGloamEngineProbe) {}

namespace {

// A save service over files the test describes.
class FFakeSaveService : public IGloamSaveService {
public:
  // The defaults describe a file that reads and restores well but has size 0; a test overrides
  // what its case needs.
  struct FFile {
    INT Result = SaveRead_Success;
    UBOOL bRestores = TRUE;
    QWORD Size = 0;
    QWORD Extra = 0;
  };
  // Keyed by slot and kind. A key that is absent means there is no such file.
  std::map<std::pair<INT, INT>, FFile> Files;
  // Every read asked for, those that found no file included, in the order they ran.
  std::vector<std::pair<INT, INT>> Reads;
  UBOOL bCanQueryStorage = TRUE;
  QWORD InUse = 0;

  struct FSave {
    FVector Location;
    BYTE Kind;
    FString Text;
  };
  std::vector<FSave> Saves;
  std::vector<BYTE> Loads;
  // The loading bit of the control word while the load ran.
  std::vector<bool> LoadingBitDuringLoad;
  // Used to look at the control word during a load; may be null, in which case the bit is recorded
  // as not set.
  UGloamEngine* Engine = nullptr;

  // The sizes are filled in before the result is looked at, so a damaged file reports its size
  // too. A chunk is made for a successful read alone, which RestoreSaveSlotInfo relies on to tell
  // that it was called for good data.
  INT ReadSaveFile(FSaveSlotRead& Read) override {
    Reads.emplace_back(Read.SaveSlot, Read.Kind);
    // Looked up with find, because indexing the map would create the missing file and turn "not
    // found" into a success.
    const auto Found = Files.find({Read.SaveSlot, Read.Kind});
    if (Found == Files.end()) return SaveRead_NotFound;
    Read.StorageSize = Found->second.Size;
    Read.StorageExtra = Found->second.Extra;
    if (Found->second.Result == SaveRead_Success) Read.Chunks.CreateChunk(64);
    return Found->second.Result;
  }
  UBOOL RestoreSaveSlotInfo(FSaveSlotRead& Read, FSaveSlotEntry&) override {
    EXPECT_EQ(Read.Chunks.Num(), 1) << "restored from the data the read returned";
    // Indexing is fine here: a restore follows a successful read, so the key exists.
    return Files[{Read.SaveSlot, Read.Kind}].bRestores;
  }
  // The byte count is written even when the answer is FALSE; the caller has to go by the return
  // value.
  UBOOL GetStorageInUse(QWORD& OutBytes) override {
    OutBytes = InUse;
    return bCanQueryStorage;
  }
  void SaveCheckpoint(const FVector& Location, BYTE Kind, const FString& Text) override {
    Saves.push_back({Location, Kind, Text});
  }
  // The loading bit is sampled here because the engine takes it away again when this call returns;
  // a check after the load would come too late.
  void LoadCheckpoint(BYTE Kind, const FVector&) override {
    Loads.push_back(Kind);
    LoadingBitDuringLoad.push_back(Engine && (Engine->mGameStateWords[GAMESTATE_ControlWord] & GAMESTATE_LoadingCheckpoint));
  }
};

class GloamEngineTest : public testing::Test {
protected:
  void SetUp() override {
    UObject::StaticRegisterNativePackage(TEXT("GloamEngineTest"),
                                         [](FNativePackageContents& P) { P.Class<UGloamEngineProbe>(); });
    // Reads wait in the pool until the test runs them.
    ASSERT_TRUE(Pool.Create(0));
    // Kept so that TearDown can put it back; the pool is a global shared with other tests in the
    // process.
    PreviousPool = GThreadPool;
    GThreadPool = &Pool;
    Engine = ConstructObject<UGloamEngineProbe>();
    ASSERT_TRUE(Engine);
    // The fixture's plain pointer does not keep an object alive, and some tests collect garbage
    // while they still use the engine.
    Engine->AddToRoot();
    // The fixture does not call InitGame, which would otherwise make the slot table, so the table
    // is made here.
    Engine->SetupSaveSlots();
    Service.Engine = Engine;
    SetGloamSaveService(&Service);
    // The flag functions and the command link reach the engine through this global and not through
    // the fixture.
    GEngine = Engine;
  }
  // Order matters. First the globals that point into the fixture are cleared, then the engine is
  // released and collected while this pool is still the global one, since its reads were queued
  // there. Only after that does the old pool return and this one go.
  void TearDown() override {
    GEngine = nullptr;
    SetGloamSaveService(nullptr);
    // The stored slot is static and would outlive the engine, so it is set back to "none" for the
    // next test.
    UGloamEngine::SetCommandSaveSlot(-1);
    appSetCmdLine(TEXT(""));
    Engine->RemoveFromRoot();
    UObject::CollectGarbage();
    GThreadPool = PreviousPool;
    Pool.Destroy();
  }

  FQueuedThreadPool Pool;
  FQueuedThreadPool* PreviousPool = nullptr;
  FFakeSaveService Service;
  UGloamEngineProbe* Engine = nullptr;
};

TEST_F(GloamEngineTest, TheTickRunsTheGameStagesBeforeTheEnginesOwn) {
  // With no check requested the free-space stage is not entered at all, which is why the list has
  // four names and not five.
  Engine->Tick(0.1f);
  const std::vector<std::string> Plain = {"ApplySaveSlotReads", "CarryOutCheckpointRequest", "TickPendingTravel",
                                          "RedrawViewports"};
  EXPECT_EQ(Engine->Stages, Plain);

  Engine->Stages.clear();
  // Slot 3 has no reads waiting, so the one tick below both enters the stage and answers the
  // request.
  Engine->RequestFreeSpaceCheck(3, FScriptDelegate());
  Engine->Tick(0.1f);
  const std::vector<std::string> WithCheck = {"ApplySaveSlotReads", "UpdateFreeSpaceCheck",
                                              "CarryOutCheckpointRequest", "TickPendingTravel", "RedrawViewports"};
  EXPECT_EQ(Engine->Stages, WithCheck);
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending()) << "answered: nothing of slot 3 was queued";
}

TEST_F(GloamEngineTest, SetupMakesOneHundredSlotsOfFourClearedEntries) {
  // Dirties one entry first, so that the second set-up has something to clear. Index 7 is slot 1,
  // kind 3: 1 * 4 + 3.
  Engine->mSaveSlots[7].bPresent = 1;
  Engine->mSaveSlots[7].StorageSize = 9;
  Engine->SetupSaveSlots();
  ASSERT_EQ(Engine->mSaveSlots.Num(), 400);
  for (const FSaveSlotEntry& Entry : Engine->mSaveSlots) {
    EXPECT_FALSE(Entry.bChecked || Entry.bPresent || Entry.bDamaged || Entry.StorageSize || Entry.StorageExtra);
  }
  EXPECT_EQ(Engine->GetSaveSlotEntry(1, 3), &Engine->mSaveSlots[7]);
  // The last entry: 99 * 4 + 3 = 399.
  EXPECT_EQ(Engine->GetSaveSlotEntry(99, 3), &Engine->mSaveSlots[399]);
  EXPECT_EQ(Engine->GetSaveSlotEntry(100, 0), nullptr);
  // Kind needs a bound of its own: 0 * 4 + 4 is index 4, which lies inside the table but belongs
  // to slot 1.
  EXPECT_EQ(Engine->GetSaveSlotEntry(0, 4), nullptr);
  EXPECT_EQ(Engine->GetSaveSlotEntry(-1, 0), nullptr);
  // A refused read leaves nothing behind in the queue, as the count below shows.
  EXPECT_FALSE(Engine->QueueSaveSlotRead(100, 0));
  EXPECT_FALSE(Engine->QueueSaveSlotRead(0, SaveKind_None));
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 0);
}

TEST_F(GloamEngineTest, ReadsRunOneAtATimeAndFileTheirResultsInOrder) {
  // The six cases are queued together and read in this order. bPresent and bDamaged are what the
  // entry should say; a missing file is neither, yet still counts as checked.
  struct FCase {
    const char* Name;
    INT Slot, Kind;
    bool bFile;
    FFakeSaveService::FFile File;
    bool bPresent, bDamaged;
  } const Cases[] = {
      {"read and restored", 5, 0, true, {SaveRead_Success, TRUE, 1000, 24}, true, false},
      {"no data", 5, 1, true, {SaveRead_NoData, TRUE, 10, 0}, false, true},
      {"failed verification", 5, 2, true, {SaveRead_Corrupt, TRUE, 20, 0}, false, true},
      {"platform failure", 5, 3, true, {SaveRead_PlatformError, TRUE, 30, 0}, false, true},
      {"header not restored", 6, 2, true, {SaveRead_Success, FALSE, 40, 4}, false, true},
      {"no file", 6, 3, false, {}, false, false},
  };
  for (const FCase& Case : Cases) {
    // The last case files nothing, so the service answers "not found" for it.
    if (Case.bFile) Service.Files[{Case.Slot, Case.Kind}] = Case.File;
    ASSERT_TRUE(Engine->QueueSaveSlotRead(Case.Slot, Case.Kind));
  }
  // Slot 5 has reads waiting, slot 7 has none, and -1 asks about all slots at once.
  EXPECT_FALSE(Engine->IsSaveSlotSettled(5));
  EXPECT_TRUE(Engine->IsSaveSlotSettled(7));
  EXPECT_FALSE(Engine->IsSaveSlotSettled(-1));

  // The first read, step by step.
  Engine->ApplySaveSlotReads();
  // The first call hands one read to the pool and counts it as running; the other five stay in the
  // engine's own queue.
  EXPECT_EQ(Engine->mRunningSaveSlotReads.GetValue(), 1);
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 1);
  Engine->ApplySaveSlotReads();
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 1) << "one read at a time";
  EXPECT_EQ(Engine->SlotsRead.Num(), 0) << "nothing filed before the read ended";
  // The pool has no threads, so the job runs here, on the calling thread, and the return value is
  // the number of jobs done.
  EXPECT_EQ(Pool.ProcessQueuedWork(), 1);
  EXPECT_EQ(Engine->mRunningSaveSlotReads.GetValue(), 0);
  // The job has ended but the table is untouched: results enter it in ApplySaveSlotReads, on the
  // thread that ticks the engine, so the table needs no lock.
  EXPECT_FALSE(Engine->GetSaveSlotEntry(5, 0)->bChecked);
  Engine->ApplySaveSlotReads();
  EXPECT_EQ(Engine->SlotsRead, TArray<INT>({5}));
  EXPECT_TRUE(Engine->GetSaveSlotEntry(5, 0)->bChecked);
  EXPECT_EQ(Engine->mRunningSaveSlotReads.GetValue(), 1) << "the next read starts in the same frame";

  // Five reads are left, and each pass finishes one and starts the next, so five passes do. The
  // limit of 20 keeps a stuck queue from hanging the test. A read has to stay in the count until
  // its result is filed, or the loop would stop with the last one still running.
  for (INT Frame = 0; Frame < 20 && Engine->GetNumQueuedSaveSlotReads() > 0; ++Frame) {
    Pool.ProcessQueuedWork();
    Engine->ApplySaveSlotReads();
  }
  EXPECT_TRUE(Engine->IsSaveSlotSettled(-1));
  EXPECT_EQ(Engine->mRunningSaveSlotReads.GetValue(), 0);
  // Each queued read sends its own notification, whether it succeeded, failed or found no file:
  // four for slot 5, two for slot 6.
  EXPECT_EQ(Engine->SlotsRead, TArray<INT>({5, 5, 5, 5, 6, 6}));
  ASSERT_EQ(Service.Reads.size(), std::size(Cases));
  for (INT Index = 0; Index < (INT)std::size(Cases); ++Index) {
    const FCase& Case = Cases[Index];
    SCOPED_TRACE(Case.Name);
    EXPECT_EQ(Service.Reads[Index], std::make_pair(Case.Slot, Case.Kind)) << "in queue order";
    const FSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(Case.Slot, Case.Kind);
    EXPECT_TRUE(Entry->bChecked);
    EXPECT_EQ((bool)Entry->bPresent, Case.bPresent);
    EXPECT_EQ((bool)Entry->bDamaged, Case.bDamaged);
    // Sizes are filed for damaged files as well; for the missing file both stay 0.
    EXPECT_EQ(Entry->StorageSize, Case.File.Size);
    EXPECT_EQ(Entry->StorageExtra, Case.File.Extra);
  }
}

TEST_F(GloamEngineTest, AReReadReplacesWhatTheEntrySaidAndWithoutAServiceFindsNoFile) {
  Service.Files[{2, 0}] = {SaveRead_Corrupt, TRUE, 5, 0};
  // The test does not run the pool here, so the reload must have read the slot and filed the
  // result before it returns, unlike QueueSaveSlotRead.
  ASSERT_TRUE(Engine->ReloadSaveSlotInfo(2));
  EXPECT_TRUE(Engine->GetSaveSlotEntry(2, 0)->bDamaged);
  Service.Files[{2, 0}] = {SaveRead_Success, TRUE, 7, 0};
  ASSERT_TRUE(Engine->ReloadSaveSlotInfo(2));
  EXPECT_TRUE(Engine->GetSaveSlotEntry(2, 0)->bPresent);
  EXPECT_FALSE(Engine->GetSaveSlotEntry(2, 0)->bDamaged) << "a good read heals the entry";

  // With no service, a read still runs and ends as "no file". The entry was present a moment ago,
  // so this also shows that old contents are wiped and not merged.
  SetGloamSaveService(nullptr);
  ASSERT_TRUE(Engine->QueueSaveSlotRead(2, 0));
  // A queued read takes three steps: handed to the pool, run there, and filed by the next call.
  Engine->ApplySaveSlotReads();
  Pool.ProcessQueuedWork();
  Engine->ApplySaveSlotReads();
  const FSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(2, 0);
  EXPECT_TRUE(Entry->bChecked);
  EXPECT_FALSE(Entry->bPresent);
  EXPECT_FALSE(Entry->bDamaged);
  EXPECT_TRUE(Engine->IsSaveSlotSettled(-1));
}

TEST_F(GloamEngineTest, ReadsStillRunningWhenTheEngineGoesAreWaitedFor) {
  Service.Files[{1, 0}] = {SaveRead_Success, TRUE, 1, 0};
  Engine->QueueSaveSlotRead(1, 0);
  // Two reads on purpose: the first goes to the pool, while this one is still in the engine's
  // queue when the engine exits. Both places have to be emptied.
  Engine->QueueSaveSlotRead(1, 1);
  Engine->ApplySaveSlotReads();
  ASSERT_EQ(Pool.GetNumQueuedJobs(), 1);
  Engine->PreExit();
  // No thread exists that could have taken the job, and the test did not run it, so PreExit itself
  // must have cleared the pool of it.
  EXPECT_EQ(Pool.GetNumQueuedJobs(), 0);
  EXPECT_EQ(Engine->mRunningSaveSlotReads.GetValue(), 0);
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 0);
}

// A level script with checkpoint actions in the states the clean-up tells apart.
struct FCheckpointScript {
  // Builds a root sequence with another nested in it. The clean-up has to go down into nested
  // sequences to find the third action, not just look through the root's own objects.
  explicit FCheckpointScript(FTestLevelBuilder& Level) {
    USequence* Root = ConstructObject<USequence>(Level.GetLevel());
    USequence* Nested = ConstructObject<USequence>(Root);
    Root->AddSequenceObject(Nested);
    Level.GetLevel()->GameSequences.AddItem(Root);
    // Carries a second flag so that a test can tell clearing one bit from zeroing the whole word.
    Waiting = Make(Root, TRUE, CHECKPOINTACT_WaitingForSave | CHECKPOINTACT_SkipWhenCheckpointHeld);
    // Has the waiting bit but is not active, so the clean-up should pass it by.
    Idle = Make(Root, FALSE, CHECKPOINTACT_WaitingForSave);
    NestedWaiting = Make(Nested, TRUE, CHECKPOINTACT_WaitingForSave);
  }
  static USeqAct_Checkpoint* Make(USequence* Sequence, UBOOL bActive, DWORD Flags) {
    USeqAct_Checkpoint* Action = ConstructObject<USeqAct_Checkpoint>(Sequence);
    Sequence->AddSequenceObject(Action);
    Action->bActive = bActive ? 1 : 0;
    Action->mCheckpointFlags = Flags;
    return Action;
  }
  USeqAct_Checkpoint* Waiting;
  USeqAct_Checkpoint* Idle;
  USeqAct_Checkpoint* NestedWaiting;
};

TEST_F(GloamEngineTest, AnAllowedSaveIsWrittenAtTheRequestLocation) {
  // These values are exact in a float, so the location can be compared for equality after the trip
  // through the request.
  Engine->SaveCheckpoint(FVector(1.5f, -2.f, 300.25f), SaveKind_Regular, TEXT("Docks"));
  Engine->Tick(0.f);
  ASSERT_EQ(Service.Saves.size(), 1u);
  EXPECT_EQ(Service.Saves[0].Location, FVector(1.5f, -2.f, 300.25f));
  EXPECT_EQ(Service.Saves[0].Kind, SaveKind_Regular);
  EXPECT_STREQ(*Service.Saves[0].Text, "Docks");
  // Permission is asked once, for the kind of the request, before the service is called.
  EXPECT_EQ(Engine->KindsAsked, TArray<BYTE>({SaveKind_Regular}));
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_None);
  Engine->Tick(0.f);
  EXPECT_EQ(Service.Saves.size(), 1u) << "carried out once";
}

TEST_F(GloamEngineTest, ARefusedSaveReleasesTheWaitingCheckpointActionsUnlessItIsInstant) {
  // Puts the script into a level of its own; the engine is not given the actions and has to find
  // them through the level's sequences.
  FTestLevelBuilder Level(TEXT("CheckpointMap"));
  FCheckpointScript Script(Level);
  Engine->bCanSave = FALSE;

  // A refused instant save drops its request like any other, but leaves the waiting actions as
  // they were.
  Engine->SaveCheckpoint(FVector(0, 0, 0), SaveKind_Instant, TEXT(""));
  Engine->CarryOutCheckpointRequest();
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(Script.Waiting->mCheckpointFlags, CHECKPOINTACT_WaitingForSave | CHECKPOINTACT_SkipWhenCheckpointHeld);
  EXPECT_EQ(Script.NestedWaiting->mCheckpointFlags, CHECKPOINTACT_WaitingForSave);

  // The same refusal for a checkpoint save does release them. Without that, an active action would
  // go on waiting for a save that is not coming.
  Engine->SaveCheckpoint(FVector(0, 0, 0), SaveKind_Checkpoint, TEXT(""));
  Engine->CarryOutCheckpointRequest();
  EXPECT_TRUE(Service.Saves.empty());
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(Script.Waiting->mCheckpointFlags, CHECKPOINTACT_SkipWhenCheckpointHeld) << "only the waiting bit goes";
  EXPECT_EQ(Script.NestedWaiting->mCheckpointFlags, 0u);
  EXPECT_EQ(Script.Idle->mCheckpointFlags, CHECKPOINTACT_WaitingForSave) << "an action that is not active keeps it";
}

TEST_F(GloamEngineTest, ACheckpointActionWaitsForItsSave) {
  FTestLevelBuilder Level(TEXT("CheckpointWaitMap"));
  FCheckpointScript Script(Level);
  // FALSE keeps the action running, TRUE finishes it. The waiting bit alone decides, which is why
  // clearing it after a refused save lets the script go on.
  EXPECT_FALSE(Script.Waiting->UpdateOp(0.f));
  Script.Waiting->mCheckpointFlags &= ~CHECKPOINTACT_WaitingForSave;
  EXPECT_TRUE(Script.Waiting->UpdateOp(0.f));
}

TEST_F(GloamEngineTest, ALoadRunsWithTheLoadingBitSetAndClearsTheRequest) {
  // Another bit is set beforehand, so the checks show that the load adds and removes its own bit
  // and leaves the rest of the word.
  Engine->mGameStateWords[GAMESTATE_ControlWord] = GAMESTATE_SaveSelected;
  Engine->LoadCheckpoint(TRUE, FVector(4, 5, 6), SaveKind_BBQ);
  Engine->CarryOutCheckpointRequest();
  EXPECT_EQ(Service.Loads, std::vector<BYTE>({SaveKind_BBQ}));
  EXPECT_EQ(Service.LoadingBitDuringLoad, std::vector<bool>({true}));
  EXPECT_EQ(Engine->mGameStateWords[GAMESTATE_ControlWord], GAMESTATE_SaveSelected);
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), FVector(4, 5, 6));

  // Without a save service the request still goes.
  SetGloamSaveService(nullptr);
  // FALSE says that no location comes with the request, so the (0, 0, 0) is ignored and (4, 5, 6)
  // from the first load stays.
  Engine->LoadCheckpoint(FALSE, FVector(0, 0, 0), SaveKind_Checkpoint);
  Engine->CarryOutCheckpointRequest();
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(Engine->mGameStateWords[GAMESTATE_ControlWord], GAMESTATE_SaveSelected);
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), FVector(4, 5, 6)) << "kept without a location";
}

TEST_F(GloamEngineTest, ASaveRequestGivesWayOnlyToALowerKindAndNeverToALoad) {
  // Traced: "a" is taken as the first request; "b" replaces it because Checkpoint ranks below
  // Instant; "c" is turned away because Regular ranks above Checkpoint; "d" is turned away because
  // an equal kind does not replace. What stays is "b", with its own text and location.
  Engine->SaveCheckpoint(FVector(1, 0, 0), SaveKind_Instant, TEXT("a"));
  Engine->SaveCheckpoint(FVector(2, 0, 0), SaveKind_Checkpoint, TEXT("b"));
  Engine->SaveCheckpoint(FVector(3, 0, 0), SaveKind_Regular, TEXT("c"));
  Engine->SaveCheckpoint(FVector(4, 0, 0), SaveKind_Checkpoint, TEXT("d"));
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_Save);
  EXPECT_EQ(Engine->mCheckpointRequestKind, SaveKind_Checkpoint);
  EXPECT_STREQ(*Engine->mCheckpointRequestMap, "b");
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), FVector(2, 0, 0));

  // A load replaces a waiting save whatever its kind. The save after it is refused although
  // Checkpoint ranks below Regular, so the kinds are not compared once a load is waiting.
  Engine->LoadCheckpoint(FALSE, FVector(0, 0, 0), SaveKind_Regular);
  Engine->SaveCheckpoint(FVector(5, 0, 0), SaveKind_Checkpoint, TEXT("e"));
  EXPECT_EQ(Engine->mCheckpointRequest, CheckpointRequest_Load);
  EXPECT_EQ(Engine->mCheckpointRequestKind, SaveKind_Regular);
}

TEST_F(GloamEngineTest, GameStateFlagsReachOnlyTheGamesEngine) {
  // A bit number above 31 carries over into the following words: word 0, bit 33 is word 1, bit 1,
  // mask 0x2. The bound applies to the word reached: 16 with bit 31 is the last flag, while 16
  // with bit 32 would be word 17 and is ignored. Negative numbers are ignored too.
  struct FCase {
    INT Word, Bit;
    INT ExpectedWord;  // -1: outside the words, nothing changes
    DWORD ExpectedMask;
  } const Cases[] = {
      {3, 1, 3, 0x2}, {12, 3, 12, 0x8}, {0, 31, 0, 0x80000000u}, {0, 33, 1, 0x2},
      {16, 31, 16, 0x80000000u}, {16, 32, -1, 0}, {17, 0, -1, 0}, {-1, 0, -1, 0}, {0, -1, -1, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Word << "," << Case.Bit);
    SetGloamEngineFlag(Case.Word, Case.Bit);
    // All words are compared, not just the expected one, so a write that lands in the wrong word
    // is caught.
    for (INT Word = 0; Word < GAMESTATE_NumWords; ++Word) {
      EXPECT_EQ(Engine->mGameStateWords[Word], Word == Case.ExpectedWord ? Case.ExpectedMask : 0u) << Word;
    }
    EXPECT_EQ(Engine->TestGameStateFlag(Case.Word, Case.Bit), Case.ExpectedWord >= 0);
    ClearGloamEngineFlag(Case.Word, Case.Bit);
    for (INT Word = 0; Word < GAMESTATE_NumWords; ++Word) EXPECT_EQ(Engine->mGameStateWords[Word], 0u) << Word;
  }

  // Clearing leaves the other bits of the word.
  Engine->mGameStateWords[4] = 0x3;
  ClearGloamEngineFlag(4, 0);
  EXPECT_EQ(Engine->mGameStateWords[4], 0x2u);

  // Another engine class, or none: nothing happens.
  UGameEngine* Other = ConstructObject<UGameEngine>();
  GEngine = Other;
  SetGloamEngineFlag(4, 0);
  ClearGloamEngineFlag(4, 1);
  GEngine = nullptr;
  SetGloamEngineFlag(4, 0);
  ClearGloamEngineFlag(4, 1);
  // Had the calls reached this engine, setting bit 0 and clearing bit 1 would have turned 0x2 into
  // 0x1.
  EXPECT_EQ(Engine->mGameStateWords[4], 0x2u);
}

TEST_F(GloamEngineTest, InitGameMakesTheTableAndReadsTheLoadSwitches) {
  // The switches match whole words in either case, so -loadinstantly is not one. With both
  // -loadinstant and -loadbbq given, BBQ is taken.
  struct FCase {
    const TCHAR* CmdLine;
    BYTE Kind;
  } const Cases[] = {
      {TEXT(""), SaveKind_None},
      {TEXT("-loadcheckpoint"), SaveKind_Checkpoint},
      {TEXT("Map -loadbbq"), SaveKind_BBQ},
      {TEXT("-LOADREGULAR"), SaveKind_Regular},
      {TEXT("-loadinstant -nosound"), SaveKind_Instant},
      {TEXT("-loadinstant -loadbbq"), SaveKind_BBQ},
      {TEXT("-loadinstantly"), SaveKind_None},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.CmdLine);
    appSetCmdLine(Case.CmdLine);
    // Emptied so that the count below proves InitGame made the table, and not SetUp.
    Engine->mSaveSlots.Empty();
    Engine->InitGame();
    // One engine serves all the cases, so the last one, after BBQ, also shows that InitGame resets
    // the kind when no switch is given.
    EXPECT_EQ(Engine->mStartupSaveKind, Case.Kind);
    EXPECT_EQ(Engine->mSaveSlots.Num(), SAVESLOT_Count * SAVEKIND_Count);
  }
}

TEST_F(GloamEngineTest, TheCommandLinkReadsTheStoredSlotOnceAndPassesTheCommandOn) {
  Engine->InitExecChain();
  const TArray<FName> Links = Engine->ExecChain.GetLinkNames();
  const INT Ours = Engine->ExecChain.FindIndex(FName(EXECLINK_GloamEngine));
  ASSERT_NE(Ours, INDEX_NONE);
  // The link has to stand directly before the game's, so that it sees a command before the game
  // can take it.
  EXPECT_EQ(Ours + 1, Engine->ExecChain.FindIndex(FName(EXECLINK_Game)));
  EXPECT_EQ(Links.Num(), 3) << "inserted, nothing replaced";

  Service.Files[{7, 2}] = {SaveRead_Success, TRUE, 11, 0};
  UGloamEngine::SetCommandSaveSlot(7);
  FName TakenBy;
  // The stored slot is read as a side effect of any command passing through. An unknown one is
  // used to show that the link does not claim it.
  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull, TakenBy);
  EXPECT_NE(TakenBy, FName(EXECLINK_GloamEngine));
  // All four kinds of the slot, in kind order, though a file exists for one. They are read within
  // the Exec call, as the pool is not run here.
  const std::vector<std::pair<INT, INT>> Expected = {{7, 0}, {7, 1}, {7, 2}, {7, 3}};
  EXPECT_EQ(Service.Reads, Expected);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(7, 2)->bPresent);
  EXPECT_TRUE(Engine->GetSaveSlotEntry(7, 0)->bChecked);
  // One notification for the whole slot, where reads queued singly send one each.
  EXPECT_EQ(Engine->SlotsRead, TArray<INT>({7}));
  EXPECT_EQ(UGloamEngine::GetCommandSaveSlot(), -1);

  // The first command set the stored slot back to -1, so this one finds nothing to read.
  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull);
  EXPECT_EQ(Service.Reads.size(), 4u) << "read once";

  // A slot outside the table is forgotten without a read.
  UGloamEngine::SetCommandSaveSlot(SAVESLOT_Count);
  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull);
  EXPECT_EQ(Service.Reads.size(), 4u);
  EXPECT_EQ(UGloamEngine::GetCommandSaveSlot(), -1);
}

TEST_F(GloamEngineTest, TheFreeSpaceCheckWaitsForTheSlotsReadsAndSumsItsSaves) {
  // Free space is 0x600000 less the bytes in use and the slot's saves. First case: 0x100000 +
  // 0x100000 + 0x10000 + 0x80000 = 0x290000, leaving 0x370000. Second case: 0x300000 + 0x200000 +
  // 0x100000 = 0x600000, leaving 0, which already counts as not enough. A failed query gives the
  // same answer as a full storage.
  struct FCase {
    const char* Name;
    UBOOL bCanQuery;
    QWORD InUse, CheckpointSize, CheckpointExtra, RegularSize;
    bool bNotEnough;
    QWORD FreeSpace;
  } const Cases[] = {
      {"room left", TRUE, 0x100000, 0x100000, 0x10000, 0x80000, false, 0x600000 - 0x290000},
      {"exactly full", TRUE, 0x300000, 0x200000, 0, 0x100000, true, 0},
      {"storage full already", TRUE, 0x600000, 0, 0, 0, true, 0},
      {"storage cannot be asked", FALSE, 0, 0, 0, 0, true, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Service.bCanQueryStorage = Case.bCanQuery;
    Service.InUse = Case.InUse;
    // Written straight into the table, so no read is queued for the slot and the check can answer
    // in its first update.
    Engine->GetSaveSlotEntry(4, SaveKind_Checkpoint)->StorageSize = Case.CheckpointSize;
    Engine->GetSaveSlotEntry(4, SaveKind_Checkpoint)->StorageExtra = Case.CheckpointExtra;
    Engine->GetSaveSlotEntry(4, SaveKind_Regular)->StorageSize = Case.RegularSize;
    Engine->GetSaveSlotEntry(4, SaveKind_Regular)->StorageExtra = 0x123;  // only the checkpoint's counts
    Engine->mFreeSpace = 0;
    // Starts as the opposite of the expected answer, so a check that forgot to write it would
    // fail.
    Engine->mbNotEnoughSpace = !Case.bNotEnough;
    Engine->RequestFreeSpaceCheck(4, FScriptDelegate());
    EXPECT_TRUE(Engine->IsFreeSpaceCheckPending());
    Engine->UpdateFreeSpaceCheck();
    EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
    EXPECT_EQ((bool)Engine->mbNotEnoughSpace, Case.bNotEnough);
    EXPECT_EQ(Engine->mFreeSpace, Case.FreeSpace);
    EXPECT_EQ(Engine->mFreeSpaceCheckSlot, -1);
  }

  // A queued read of the slot holds the answer back.
  Engine->QueueSaveSlotRead(4, SaveKind_Instant);
  Engine->RequestFreeSpaceCheck(4, FScriptDelegate());
  Engine->UpdateFreeSpaceCheck();
  EXPECT_TRUE(Engine->IsFreeSpaceCheckPending());
  // The three-step read of the queue: start, run, file. After the filing the slot is settled, and
  // the next update may answer.
  Engine->ApplySaveSlotReads();
  Pool.ProcessQueuedWork();
  Engine->ApplySaveSlotReads();
  Engine->UpdateFreeSpaceCheck();
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
}

TEST_F(GloamEngineTest, AWaitingFreeSpaceCheckKeepsItsCallbacksObject) {
  UObject* Listener = ConstructObject<UGloamMissionData>();
  // After a collection the pointer may be dangling, so the object is looked up by its index and
  // the pointer is compared but not followed.
  const INT Index = Listener->GetIndex();
  // The unread entry keeps the check waiting across the first collection.
  Engine->QueueSaveSlotRead(4, SaveKind_Instant);
  Engine->RequestFreeSpaceCheck(4, FScriptDelegate(Listener, FName(TEXT("OnFreeSpaceCheckDone"))));
  Engine->UpdateFreeSpaceCheck();
  ASSERT_TRUE(Engine->IsFreeSpaceCheckPending());
  // The rooted engine's waiting delegate is the one reference left to the listener, so its
  // survival shows that the collector sees that delegate.
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::GetIndexedObject(Index), Listener);

  Engine->ApplySaveSlotReads();
  Pool.ProcessQueuedWork();
  Engine->ApplySaveSlotReads();
  Engine->UpdateFreeSpaceCheck();
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending());
  // The answered check has dropped its delegate, so this second collection finds the listener
  // unreferenced.
  UObject::CollectGarbage();
  EXPECT_EQ(UObject::GetIndexedObject(Index), nullptr) << "answered, the check lets it go";
}

}  // namespace
