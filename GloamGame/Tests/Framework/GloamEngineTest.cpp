// The game's engine object: its tick, the checkpoint requests and their ranking, the choice of the
// kind a load loads, the game-state words, the start-up load switches, its command link, its
// messages and its services.
#include "Broadcast/BroadcastSubscriber.h"
#include "GloamAudioManager.h"
#include "GloamGameFlow.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamPlayerController.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamPlayerHighScores.h"
#include "GloamStatsTracker.h"
#include "SaveTestSupport.h"
#include "Persistency.h"
#include "PlatformManager.h"
#include "TestLevelBuilder.h"
#include "ScopedEngineConfig.h"
#include "UnClass.h"
#include "UnClassBuilder.h"
#include "UnConfig.h"
#include "UnLevel.h"
#include "UnLevelContent.h"
#include "UnWorld.h"
#include "UnArchiveMemory.h"
#include "UnClock.h"
#include "UnCommandLine.h"
#include "UnCoreGlobals.h"
#include "UnOutputDevice.h"
#include "UnRandom.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using FGloamEngineTest = FSaveTest;

// Every message on the engine object's channels, with its values.
class FEngineMessages {
public:
  // Holds its own copy of the values, so a test can look at them after the broadcast has returned.
  struct FMessage {
    INT Channel;
    std::vector<FBroadcastValue> Values;
  };
  // Both objects are rooted because nothing else here keeps them alive across a garbage
  // collection. The receiver is bound before the subscription starts, so that the first message
  // already finds Record.
  FEngineMessages() {
    Subscriber = ConstructObject<UBroadcastSubscriber>();
    Subscriber->AddToRoot();
    Receiver = ConstructObject<UBroadcastFunctorReceiver>();
    Receiver->AddToRoot();
    Receiver->Bind(Subscriber, &Record, this, TRUE);
    Subscriber->Subscribe(BROADCAST_EngineObject);
  }
  // Stops delivery before releasing the objects. The receiver holds this object's address as its
  // context, so a message arriving later would write into a dead recorder.
  ~FEngineMessages() {
    Subscriber->Unsubscribe(BROADCAST_EngineObject);
    Receiver->Unbind();
    Receiver->RemoveFromRoot();
    Subscriber->RemoveFromRoot();
  }
  std::vector<INT> Channels() const {
    std::vector<INT> Out;
    for (const FMessage& Message : Messages) Out.push_back(Message.Channel);
    return Out;
  }
  std::vector<FMessage> Messages;

private:
  // Static so that it can be bound as a plain function; the context is the pointer the constructor
  // gave to Bind.
  static void Record(const FBroadcastMessage* _Message, void* _Context) {
    static_cast<FEngineMessages*>(_Context)->Messages.push_back(
        {_Message->Channel, std::vector<FBroadcastValue>(_Message->Values, _Message->Values + _Message->ValueCount)});
  }
  UBroadcastSubscriber* Subscriber = nullptr;
  UBroadcastFunctorReceiver* Receiver = nullptr;
};

TEST_F(FGloamEngineTest, TheTickRunsTheGameStagesBeforeTheEnginesOwn) {
  Engine->Tick(0.1f);
  // The whole vector is compared, so a missing, additional or swapped stage fails the test.
  const std::vector<std::string> Plain = {"ServiceSaveInfoReads", "ServiceCheckpointRequest", "TickPendingTravel",
                                          "RedrawViewports"};
  EXPECT_EQ(Engine->Stages, Plain);

  // Without this the four stages of the first tick would stand in front of those of the second.
  Engine->Stages.clear();
  Engine->RequestFreeSpaceCheck(3, FScriptDelegate());
  Engine->Tick(0.1f);
  const std::vector<std::string> WithCheck = {"ServiceSaveInfoReads", "UpdateFreeSpaceCheck",
                                              "ServiceCheckpointRequest", "TickPendingTravel", "RedrawViewports"};
  EXPECT_EQ(Engine->Stages, WithCheck);
  EXPECT_FALSE(Engine->IsFreeSpaceCheckPending()) << "answered: nothing of slot 3 was queued";
}

TEST_F(FGloamEngineTest, ASaveRequestGivesWayOnlyToALowerKindAndNeverToALoad) {
  // "a" is queued, "b" replaces it because a checkpoint ranks above an instant save, "c" is lower
  // and is dropped, and "d" is dropped because an equal kind does not replace. So "b" and its
  // location (2, 0, 0) remain.
  Engine->SaveCheckpoint(FVector(1, 0, 0), SaveKind_Instant, TEXT("a"));
  Engine->SaveCheckpoint(FVector(2, 0, 0), SaveKind_Checkpoint, TEXT("b"));
  Engine->SaveCheckpoint(FVector(3, 0, 0), SaveKind_Regular, TEXT("c"));
  Engine->SaveCheckpoint(FVector(4, 0, 0), SaveKind_Checkpoint, TEXT("d"));
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  EXPECT_EQ(Engine->mRequestedSaveKind, SaveKind_Checkpoint);
  EXPECT_STREQ(*Engine->mCheckpointContextName, "b");
  EXPECT_EQ(Engine->GetCheckpointRequestLocation(), FVector(2, 0, 0));

  FTestLevelBuilder Level(TEXT("SaveMap"));
  WriteSave(0, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("SaveMap"), 2014, 2, 24));
  WriteSave(0, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, TEXT("SaveMap"), 2014, 2, 25));
  ReadSlot(0);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Regular);
  // A checkpoint would outrank a regular save, yet the pending request is a load, so neither the
  // request nor its kind changes.
  Engine->SaveCheckpoint(FVector(5, 0, 0), SaveKind_Checkpoint, TEXT("e"));
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Load);
  EXPECT_EQ(Engine->mRequestedSaveKind, SaveKind_Regular);
}

TEST_F(FGloamEngineTest, ALoadChoosesAKindTheSlotCanLoadOrReportsThatNothingCan) {
  UGloamGameFlow* Flow = ConstructObject<UGloamGameFlow>();
  // The third story mission is past the prologue.
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions].AddZeroed(3);
  // Only index 2 gets a record, so a search for GloamTestMap can match nothing but the third
  // mission.
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](2).Records.AddZeroed();
  Flow->mEntryLists[UGloamGameFlow::CATEGORY_Missions](2).Records(0).RecordName = FName(TEXT("GloamTestMap"));
  // Set on the class default object, which outlives this test; it is therefore cleared again at
  // the end.
  GetDefault<AGloamGameInfo>()->mGameFlow = Flow;
  // Kinds and Loaded hold save kinds as numbers: in these cases 0 is the checkpoint, 1 the BBQ
  // save and 2 the regular one. In the second case the regular save asked for is absent, so the
  // resume kind, the checkpoint, is loaded and Loaded is 0. In the last both are present, but the
  // flag on the regular save and the later map turn the load to 0.
  struct FCase {
    const char* Name;
    std::vector<INT> Kinds;  // present, all in the built-in map
    BYTE ResumeKind;
    BYTE Asked;
    const TCHAR* Map;  // of every save
    UBOOL bUseCheckpointInfo;
    INT Loaded;  // -1: nothing is requested and a failure is reported
  } const Cases[] = {
      {"the kind asked for", {0, 2}, SaveKind_Checkpoint, SaveKind_Regular, TEXT("GloamTestMap"), FALSE, 2},
      {"only the checkpoint, the current kind", {0}, SaveKind_Checkpoint, SaveKind_Regular, TEXT("GloamTestMap"), FALSE, 0},
      {"nothing to load", {}, SaveKind_None, SaveKind_Regular, TEXT("GloamTestMap"), FALSE, -1},
      {"the current kind is not present", {1}, SaveKind_Instant, SaveKind_Regular, TEXT("GloamTestMap"), FALSE, -1},
      {"a removed map loads the BBQ save", {0, 1}, SaveKind_Checkpoint, SaveKind_Checkpoint, TEXT("NoSuchMap"), FALSE, 1},
      {"a removed map without a BBQ save", {0}, SaveKind_Checkpoint, SaveKind_Checkpoint, TEXT("NoSuchMap"), FALSE, -1},
      {"a regular save on its checkpoint in a later map", {0, 2}, SaveKind_Regular, SaveKind_Regular, TEXT("GloamTestMap"), TRUE, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FTestLevelBuilder Level(TEXT("GloamTestMap"));
    // Each case needs a fresh catalogue: the first marks the regular entry present, and the second
    // expects it to be absent.
    Engine->SetupSaveSlots();
    for (const INT Kind : Case.Kinds) {
      FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, Kind);
      // The entries are filled by hand with no file behind them, which is enough because
      // LoadCheckpoint only chooses a kind and queues the request.
      Entry->bRead = Entry->bPresent = 1;
      Entry->Info = MakeSaveInfo(Kind, Case.Map, 2014, 2, 25);
      if (Case.bUseCheckpointInfo) Entry->Info.Flags = FCheckpointInfo::Flag_UseCheckpointInfo;
    }
    Engine->mResumeSaveKind = Case.ResumeKind;
    // Drops the request queued by the case before, otherwise a case that loads nothing would still
    // find a pending load.
    Engine->mPendingCheckpointRequest = CheckpointRequest_None;
    Engine->LastURL.AddOption(TEXT("FromMainMenu"));
    // Messages pile up in the service over all cases, so a failure is checked as one more than
    // before, not as a fixed number.
    const INT MessagesBefore = Service.GetMessages().Num();
    Engine->LoadCheckpoint(TRUE, FVector(7, 8, 9), Case.Asked);
    if (Case.Loaded < 0) {
      EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
      EXPECT_TRUE(Service.HasLoadFailed());
      EXPECT_EQ(Service.GetMessages().Num(), MessagesBefore + 1);
      EXPECT_TRUE(Engine->LastURL.HasOption(TEXT("FromMainMenu"))) << "kept when nothing is loaded";
    } else {
      EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Load);
      EXPECT_EQ(Engine->mRequestedSaveKind, Case.Loaded);
      EXPECT_EQ(Engine->GetCheckpointRequestLocation(), FVector(7, 8, 9));
      EXPECT_FALSE(Engine->LastURL.HasOption(TEXT("FromMainMenu")));
    }
  }
  GetDefault<AGloamGameInfo>()->mGameFlow = nullptr;
}

TEST_F(FGloamEngineTest, LoadsAreRefusedWithoutAPlayerAndInUnattendedRuns) {
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint);
  // The slot has a loadable checkpoint, so a refusal below can come only from the missing user or
  // the unattended run.
  Entry->bRead = Entry->bPresent = 1;
  Entry->Info = MakeSaveInfo(SaveKind_Checkpoint, TEXT("GloamTestMap"), 2014, 2, 25);

  // An index of -1 means that no user is active.
  Service.SetActiveUser(-1);
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  EXPECT_FALSE(Service.HasLoadFailed()) << "ignored, not failed";

  Service.SetActiveUser(0);
  AGloamPlayerController* Player = Level.Spawn<AGloamPlayerController>(FVector());
  ASSERT_TRUE(Player);
  Player->bIsPlayer = 1;
  Player->PostBeginPlay();
  GIsUnattended = TRUE;
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  // Restored before the checks, since the flag is global and an ASSERT that returns early would
  // leave it set for later tests.
  GIsUnattended = FALSE;
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  ASSERT_EQ(Player->ClientMessages.Num(), 1);
  EXPECT_STREQ(*Player->ClientMessages[0], "No checkpoint support in unattended mode!");
}

TEST_F(FGloamEngineTest, ARefusedSaveReleasesTheWaitingCheckpointActionsUnlessItIsInstant) {
  FTestLevelBuilder Level(TEXT("CheckpointMap"));
  USequence* Sequence = ConstructObject<USequence>(Level.GetLevel());
  // The action has to be reachable from the level: the level lists the sequence, and the sequence
  // lists the action.
  Level.GetLevel()->GameSequences.AddItem(Sequence);
  USeqAct_Checkpoint* Waiting = ConstructObject<USeqAct_Checkpoint>(Sequence);
  Sequence->SequenceObjects.AddItem(Waiting);
  Waiting->bActive = TRUE;
  // The scripted answer refuses the save, so the request ends in ServiceCheckpointRequest without
  // anything being stored.
  Engine->CanSaveAnswers = {FALSE};
  struct FCase {
    BYTE Kind;
    bool bReleased;
  } const Cases[] = {{SaveKind_Instant, false}, {SaveKind_Regular, true}, {SaveKind_Checkpoint, true}};
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Kind);
    // Both flags are set anew for each kind. The second one must survive, which shows that a
    // release clears only the waiting bit and does not zero the word.
    Waiting->mCheckpointFlags = CHECKPOINTACT_WaitingForSave | CHECKPOINTACT_SkipWhenCheckpointHeld;
    Engine->SaveCheckpoint(FVector(), Case.Kind, TEXT(""));
    Engine->ServiceCheckpointRequest();
    EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
    EXPECT_EQ((Waiting->mCheckpointFlags & CHECKPOINTACT_WaitingForSave) == 0, Case.bReleased);
    EXPECT_TRUE(Waiting->mCheckpointFlags & CHECKPOINTACT_SkipWhenCheckpointHeld);
  }
  // A refused save leaves the catalogue untouched for every kind.
  for (INT Kind = 0; Kind < SAVEKIND_Count; ++Kind) EXPECT_FALSE(Engine->GetSaveSlotEntry(0, Kind)->bRead);
}

TEST_F(FGloamEngineTest, ACheckpointSaveWaitsForThePlatformsSavingButNotForEver) {
  // Another save of the platform runs, and never ends.
  class FBusyService : public FGloamPlatformSaveService {
  public:
    // The count never falls to zero, so the wait can end only by its time limit.
    INT GetSaveActivityCount() override { return 1; }
  } Busy;
  Busy.SetActiveUser(0);
  // Busy is a local object, so the fixture's service must be put back before this test returns, or
  // a dangling pointer would stay installed.
  SetGloamSaveService(&Busy);
  Engine->CanSaveAnswers = {TRUE};
  FScopedFakeClock Clock;
  const DOUBLE Start = appSeconds();
  Engine->SaveCheckpoint(FVector(), SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  // The limit is five seconds, measured on the fake clock.
  EXPECT_NEAR(appSeconds() - Start, 5.0, 0.01);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save) << "kept for the next frame";
  // The question whether a save is allowed comes after the wait, so giving up on the wait means
  // that it was never asked.
  EXPECT_EQ(Engine->KindsAsked.Num(), 0);

  // A regular save does not wait at all.
  Engine->mPendingCheckpointRequest = CheckpointRequest_None;
  // This works only because the kept request was cleared first: a pending checkpoint save outranks
  // a regular one, and the call would have been dropped.
  Engine->SaveCheckpoint(FVector(), SaveKind_Regular, TEXT(""));
  const DOUBLE Before = appSeconds();
  Engine->ServiceCheckpointRequest();
  EXPECT_EQ(appSeconds(), Before);
  EXPECT_EQ(Engine->KindsAsked, TArray<BYTE>({SaveKind_Regular}));
  SetGloamSaveService(&Service);
}

TEST_F(FGloamEngineTest, ASavedCheckpointIsResumedFromAndAnnounced) {
  FEngineMessages Messages;
  // Two bits are set so that the test can tell them apart afterwards: GAMESTATE_AlwaysAllowSave is
  // used up by the save, while GAMESTATE_SaveSelected stays.
  Engine->mGameStateFlags[GAMESTATE_ControlWord] = GAMESTATE_AlwaysAllowSave | GAMESTATE_SaveSelected;
  Engine->SaveCheckpoint(FVector(1, 2, 3), SaveKind_Regular, TEXT("Gate"));
  Engine->ServiceCheckpointRequest();
  const FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, SaveKind_Regular);
  EXPECT_TRUE(Entry->bPresent);
  EXPECT_FALSE(Entry->bCorrupt);
  EXPECT_STREQ(*Entry->Info.ContextName, "Gate");
  EXPECT_EQ(Engine->mResumeSaveKind, SaveKind_Regular);
  EXPECT_EQ(Engine->mCurrentCheckpoint, nullptr);
  EXPECT_EQ(Engine->mGameStateFlags[0], 0u);
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], GAMESTATE_SaveSelected) << "0x400 lasts one save";
  // The order counts: the saved checkpoint is announced before the changed list of saves. ASSERT
  // is used because the next lines index the first message.
  ASSERT_EQ(Messages.Channels(), std::vector<INT>({BROADCAST_EngineCheckpointSaved, BROADCAST_EngineSavesChanged}));
  // A reference into the recorder's vector, valid only while no further message is recorded.
  const std::vector<FBroadcastValue>& Values = Messages.Messages[0].Values;
  ASSERT_EQ(Values.size(), 3u);
  EXPECT_EQ(Values[0].GetInteger(), SaveKind_Regular);
  EXPECT_STREQ(Values[1].GetString(), "Gate");
  EXPECT_TRUE(Cast<UCheckpoint>(Values[2].GetObject()));
  // Checks the stored file itself, not just the catalogue entry that describes it.
  EXPECT_FALSE(ReadRawFile(0, SaveKind_Regular).empty());
}

TEST_F(FGloamEngineTest, ACheckpointLoadOfAMissingFileIsAnnouncedAndReportedAsAFailedLoad) {
  FEngineMessages Messages;
  for (INT Word = 0; Word < GAMESTATE_NumFlagWords; ++Word) Engine->mGameStateFlags[Word] = 0x10;
  // The request is written directly because LoadCheckpoint would refuse a kind the slot does not
  // have, and the missing file would never be reached.
  Engine->mPendingCheckpointRequest = CheckpointRequest_Load;
  Engine->mRequestedSaveKind = SaveKind_Instant;
  Engine->ServiceCheckpointRequest();
  // The end is announced even though the load fails, so a listener that reacts to the beginning
  // gets its counterpart.
  EXPECT_EQ(Messages.Channels(),
            std::vector<INT>({BROADCAST_EngineCheckpointLoadBegins, BROADCAST_EngineCheckpointLoadEnded}));
  EXPECT_EQ(Service.GetMessages(), TArray<INT>({PLATFORMMSG_LoadFailed}));
  for (INT Word = 0; Word < GAMESTATE_NumPerMapWords; ++Word) EXPECT_EQ(Engine->mGameStateFlags[Word], 0u) << Word;
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], 0x10u) << "the control word lasts, the loading bit gone";
  EXPECT_EQ(Engine->mCurrentCheckpoint, nullptr);

  // A damaged file is reported as damaged.
  WriteRawFile(0, SaveKind_Instant, std::string(100, 'x'));
  // The slot is read after the file is written, so that the catalogue learns of the damaged
  // content before the load is serviced.
  ReadSlot(0);
  Engine->mResumeSaveKind = SaveKind_Instant;
  Engine->mPendingCheckpointRequest = CheckpointRequest_Load;
  Engine->ServiceCheckpointRequest();
  // The list still begins with the failure of the first load; only the second entry belongs to the
  // damaged file.
  EXPECT_EQ(Service.GetMessages(), TArray<INT>({PLATFORMMSG_LoadFailed, PLATFORMMSG_SaveCorrupt}));
}

TEST_F(FGloamEngineTest, GameStateFlagsReachOnlyTheGamesEngine) {
  // A bit number above 31 runs on into the following words: {0, 33} gives word 0 + 33 / 32 = 1 and
  // bit 33 % 32 = 1, mask 0x2. {16, 31} is the last bit there is, and {16, 32} would fall in word
  // 17, which does not exist. The bit is unsigned, so 0xFFFFFFFF is a huge offset and not -1.
  struct FCase {
    INT Word;
    DWORD Bit;
    INT ExpectedWord;  // -1: outside the words, nothing changes
    DWORD ExpectedMask;
  } const Cases[] = {
      {3, 1, 3, 0x2}, {12, 3, 12, 0x8}, {0, 31, 0, 0x80000000u}, {0, 33, 1, 0x2},
      {16, 31, 16, 0x80000000u}, {16, 32, -1, 0}, {17, 0, -1, 0}, {-1, 0, -1, 0}, {0, 0xFFFFFFFFu, -1, 0},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(testing::Message() << Case.Word << "," << Case.Bit);
    SetGloamEngineFlag(Case.Word, Case.Bit);
    // Every word is checked, not just the expected one, so a write that strays into a neighbour is
    // caught.
    for (INT Word = 0; Word < GAMESTATE_NumWords; ++Word) {
      EXPECT_EQ(Engine->mGameStateFlags[Word], Word == Case.ExpectedWord ? Case.ExpectedMask : 0u) << Word;
    }
    // Testing a flag outside the words answers false, just as setting or clearing one there does
    // nothing.
    EXPECT_EQ(Engine->TestGameStateFlag(Case.Word, Case.Bit), Case.ExpectedWord >= 0);
    ClearGloamEngineFlag(Case.Word, Case.Bit);
    for (INT Word = 0; Word < GAMESTATE_NumWords; ++Word) EXPECT_EQ(Engine->mGameStateFlags[Word], 0u) << Word;
  }

  // Clearing leaves the other bits of the word.
  Engine->mGameStateFlags[4] = 0x3;
  ClearGloamEngineFlag(4, 0);
  EXPECT_EQ(Engine->mGameStateFlags[4], 0x2u);
  Engine->SetHeroStateBit(TRUE);
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], GAMESTATE_HeroState);
  Engine->SetHeroStateBit(FALSE);
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], 0u);

  // Another engine class, or none: nothing happens.
  UGameEngine* Other = ConstructObject<UGameEngine>();
  GEngine = Other;
  SetGloamEngineFlag(4, 0);
  ClearGloamEngineFlag(4, 1);
  GEngine = nullptr;
  SetGloamEngineFlag(4, 0);
  ClearGloamEngineFlag(4, 1);
  // Had either pair of calls reached this engine, setting bit 0 and clearing bit 1 would have
  // turned 0x2 into 0x1.
  EXPECT_EQ(Engine->mGameStateFlags[4], 0x2u);
}

TEST_F(FGloamEngineTest, InitGameMakesTheCatalogueAndReadsTheLoadSwitches) {
  // The switches match in either letter case and only as whole words, so "-loadinstantly" selects
  // nothing. With both "-loadinstant" and "-loadbbq" given, the BBQ save is the result.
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
    // Emptied so that the count below can come only from the InitGame call of this case.
    Engine->mSaveSlots.Empty();
    Engine->InitGame();
    EXPECT_EQ(Engine->mStartupSaveKind, Case.Kind);
    EXPECT_EQ(Engine->mSaveSlots.Num(), SAVESLOT_Count * SAVEKIND_Count);
  }
}

TEST_F(FGloamEngineTest, TheCommandLinkReadsTheStoredSlotOnceAndPassesTheCommandOn) {
  Engine->InitExecChain();
  const TArray<FName> Links = Engine->ExecChain.GetLinkNames();
  const INT Ours = Engine->ExecChain.FindIndex(FName(EXECLINK_GloamEngine));
  ASSERT_NE(Ours, INDEX_NONE);
  // The game engine's link must stand directly before the audio manager's, and that one directly
  // before the game's.
  EXPECT_EQ(Ours + 1, Engine->ExecChain.FindIndex(FName(EXECLINK_AudioManager)));
  EXPECT_EQ(Ours + 2, Engine->ExecChain.FindIndex(FName(EXECLINK_Game)));
  EXPECT_EQ(Links.Num(), 4) << "inserted, nothing replaced";

  WriteSave(7, SaveKind_Regular, MakeSaveInfo(SaveKind_Regular, TEXT("Map_A"), 2014, 2, 25));
  // The slot is only noted here; the read happens when the next command passes through the chain.
  UGloamEngine::SetCommandSaveSlot(7);
  FName TakenBy;
  // No link knows this command, so it shows that the link does its read as a side effect and still
  // lets the command go on.
  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull, TakenBy);
  EXPECT_NE(TakenBy, FName(EXECLINK_GloamEngine));
  EXPECT_TRUE(Engine->GetSaveSlotEntry(7, SaveKind_Regular)->bPresent);
  // No checkpoint file was written for slot 7, yet its entry counts as read: the whole slot is
  // read, not just the kinds that exist.
  EXPECT_TRUE(Engine->GetSaveSlotEntry(7, SaveKind_Checkpoint)->bRead);
  EXPECT_EQ(Engine->SlotsRead, TArray<INT>({7}));
  // The stored slot goes back to -1, which is why the second command reads nothing.
  EXPECT_EQ(UGloamEngine::GetCommandSaveSlot(), -1);

  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull);
  EXPECT_EQ(Engine->SlotsRead.Num(), 1) << "read once";

  // A slot outside the catalogue is forgotten without a read.
  UGloamEngine::SetCommandSaveSlot(SAVESLOT_Count);
  Engine->ExecChain.Exec(TEXT("NOSUCHCOMMAND"), *GNull);
  EXPECT_EQ(Engine->SlotsRead.Num(), 1);
  EXPECT_EQ(UGloamEngine::GetCommandSaveSlot(), -1);
}

TEST_F(FGloamEngineTest, TheProfileNamesTheSlotWhoseSavesAreReadAndTheReadsCloseTheMenusActivity) {
  Service.SetProfileSaveSlot(6);
  Engine->OnProfileLoaded();
  EXPECT_EQ(Engine->mCurrentSaveSlot, 6);
  EXPECT_EQ(Engine->mResumeSaveKind, SaveKind_None);
  EXPECT_EQ(Engine->GetNumQueuedSaveSlotReads(), 4) << "slot 0; the cloud lists no other";
  // The activity is opened while reads are still queued, so the reads have something to close when
  // they finish.
  Engine->BeginPlatformActivity(nullptr, 3);
  EXPECT_EQ(Service.GetNumOpenActivities(), 1);
  RunReads();
  EXPECT_EQ(Service.GetNumOpenActivities(), 0);
  // With the queue empty the timer that drives the reads is gone as well.
  EXPECT_EQ(Engine->mSaveTimerHandle, nullptr);

  // A profile that names no slot of the catalogue falls back to the first.
  Service.SetProfileSaveSlot(200);
  Engine->OnProfileLoaded();
  // The slot was 6 before, so 0 shows a real fallback and not a value left unchanged.
  EXPECT_EQ(Engine->mCurrentSaveSlot, 0);
}

TEST_F(FGloamEngineTest, PickGameFlowTextPicksFromTheLocationsLoadingScreens) {
  EXPECT_STREQ(*Engine->PickGameFlowText(FName(TEXT("Loading"))), "") << "no game flow";
  UGloamGameFlow* Flow = ConstructObject<UGloamGameFlow>();
  TArray<FGloamGameFlowEntry>& Locations = Flow->mEntryLists[UGloamGameFlow::CATEGORY_LoadingScreens];
  // One entry has no records, and two share the name "Loading" with one text each. The pick is
  // therefore made from both entries' texts together, not from the first match.
  Locations.AddZeroed(3);
  Locations(0).Name = FName(TEXT("Empty"));
  Locations(1).Name = FName(TEXT("Loading"));
  Locations(1).Records.AddZeroed();
  Locations(1).Records(0).LoadingScreens.AddItem(TEXT("A"));
  Locations(2).Name = FName(TEXT("Loading"));
  Locations(2).Records.AddZeroed();
  Locations(2).Records(0).LoadingScreens.AddItem(TEXT("B"));
  GetDefault<AGloamGameInfo>()->mGameFlow = Flow;
  EXPECT_STREQ(*Engine->PickGameFlowText(FName(TEXT("Empty"))), "");
  EXPECT_STREQ(*Engine->PickGameFlowText(FName(TEXT("Missing"))), "");
  // The same seed is set twice: the first draw predicts the result, and the second lets the
  // function make that same draw. This holds only while PickGameFlowText takes its index from the
  // first random number after the seed, modulo the two texts.
  appSrand(1);
  const INT First = appRand() % 2;
  appSrand(1);
  EXPECT_STREQ(*Engine->PickGameFlowText(FName(TEXT("Loading"))), First ? "B" : "A");
  // The default object is shared, so a flow left here would be seen by later tests.
  GetDefault<AGloamGameInfo>()->mGameFlow = nullptr;
}

TEST_F(FGloamEngineTest, AResetProgressReadsBackAsAFreshProfile) {
  UGloamStatsTracker* Tracker = GetStatsTracker();
  ASSERT_EQ(Tracker, Engine->mStatsTracker);
  // Values that differ from a fresh profile in each place checked below, so that the reset has
  // something to undo.
  Tracker->ProfileRecord.LootCounts[0] = 12;
  Tracker->ProfileRecord.mStatId = FName(TEXT("Other"));
  Tracker->ProfileRecord.Stat30 = 99;
  Tracker->ProfileRecord.BestTime = 4.f;
  Tracker->ProfileRecord.mStrings.AddItem(TEXT("kept"));
  GetPlayerHighScores()->SubmitScore(1, 500, "Map", nullptr, nullptr);
  Engine->mProfileStrings.AddItem(TEXT("Chapter1"));
  Engine->ResetGameProgress();
  TArray<BYTE> Bytes;
  FMemoryWriter Writer(Bytes);
  EXPECT_TRUE(Engine->SerializeGameProgress(Writer));
  // Dirtied again after writing, so the fresh values found later must come from the archive and
  // not from what the reset left in memory. The strings and scores also show that reading replaces
  // the lists instead of adding to them.
  Tracker->ProfileRecord.LootCounts[0] = 1;
  Tracker->ProfileRecord.BestTime = 1.f;
  Tracker->ProfileRecord.mStrings.AddItem(TEXT("stale"));
  GetPlayerHighScores()->SubmitScore(1, 500, "Map", nullptr, nullptr);
  Engine->mProfileStrings.AddItem(TEXT("Chapter2"));
  FMemoryReader Reader(Bytes);
  EXPECT_TRUE(Engine->SerializeGameProgress(Reader));
  DWORD BestTimeBits;
  // The time is compared bit for bit, so no rounding or tolerance can hide a difference; memcpy
  // gets at the bits without breaking the aliasing rules.
  std::memcpy(&BestTimeBits, &Tracker->ProfileRecord.BestTime, sizeof(BestTimeBits));
  EXPECT_EQ(BestTimeBits, 0x7F7FC99Eu);
  EXPECT_EQ(Tracker->ProfileRecord.LootCounts[0], 0);
  EXPECT_EQ(Tracker->ProfileRecord.mStatId, FName(TEXT("Profile")));
  EXPECT_EQ(Tracker->ProfileRecord.Stat30, 0);
  EXPECT_EQ(Tracker->ProfileRecord.mStrings.Num(), 0);
  EXPECT_EQ(GetPlayerHighScores()->mScores.Num(), 0);
  EXPECT_EQ(Engine->mProfileStrings.Num(), 0);

  // A profile cut short is refused, not half read.
  Bytes.Remove(Bytes.Num() - 2, 2);
  // The last two bytes have been cut off, so the data runs out before the last field is complete.
  FMemoryReader Short(Bytes);
  EXPECT_FALSE(Engine->SerializeGameProgress(Short));
}

TEST_F(FGloamEngineTest, TheLoadedCheckpointGoesAtTheNextCollectionUnlessTheGameKeepsIt) {
  FTestLevelBuilder Level(TEXT("GloamTestMap"));
  AGloamGameInfo* Game = Level.Spawn<AGloamGameInfo>(FVector());
  ASSERT_TRUE(Game);
  // The collection looks at the flag of the world's current game, so spawning the actor alone
  // would not be enough.
  Level.GetWorldInfo()->Game = Game;
  // Having Engine as its outer does not keep the checkpoint alive; what decides is whether
  // mCurrentCheckpoint is dropped.
  Engine->mCurrentCheckpoint = ConstructObject<UCheckpoint>(Engine);
  Game->mbRetainCheckpointOverGC = 1;
  UObject::CollectGarbage();
  EXPECT_NE(Engine->mCurrentCheckpoint, nullptr);
  // The same checkpoint is used for both collections, so the flag is the only thing that differs
  // between them.
  Game->mbRetainCheckpointOverGC = 0;
  UObject::CollectGarbage();
  EXPECT_EQ(Engine->mCurrentCheckpoint, nullptr);
}

TEST_F(FGloamEngineTest, WithAnotherEngineTheStatisticsAndHighScoresAreTheRunsOwn) {
  UGameEngine* Other = ConstructObject<UGameEngine>();
  GEngine = Other;
  UGloamStatsTracker* Tracker = GetStatsTracker();
  UGloamPlayerHighScores* Scores = GetPlayerHighScores();
  ASSERT_TRUE(Tracker && Scores);
  EXPECT_TRUE(Tracker->mbInitialized);
  // No game engine refers to these two objects now, so they have to survive the collection by
  // themselves and be returned again, not made anew.
  UObject::CollectGarbage();
  EXPECT_EQ(GetStatsTracker(), Tracker);
  EXPECT_EQ(GetPlayerHighScores(), Scores);
  EXPECT_NE(Tracker, Engine->mStatsTracker);
  // The global must point to the fixture's engine again once the test is done.
  GEngine = Engine;
}

TEST_F(FGloamEngineTest, TheStorageDialogNativesKeepTheirValue) {
  EXPECT_FALSE(Engine->NeedMemoryHack());
  Engine->OnStorageDeviceNeededForContentDialogCreated(42);
  // Cancelling must not clear the id that the created dialog stored.
  Engine->OnStorageDeviceNeededForContentCancelled(1);
  EXPECT_EQ(Engine->mStorageDialogId, 42);
}

}  // namespace

// -- Map loads ------------------------------------------------------------------------------------

// Counts the resets the engine object asks of it.
class UMapLoadTestPersistency : public UPersistency {
  DECLARE_CLASS(UMapLoadTestPersistency, UPersistency, 0, GloamMapLoadTest)

public:
  NOT_REFLECTED TArray<INT> Resets;
  // Records the argument and does not call the base class, so the tests see exactly which resets
  // were asked for and nothing else happens.
  void Reset(UBOOL _bAll) override { Resets.AddItem((INT)_bAll); }
};
IMPLEMENT_CLASS(UMapLoadTestPersistency) {}

namespace {

constexpr const TCHAR* EngineMapTestMap = TEXT("GloamEngineMapTestMap");

// Makes a floor 1000 units square and 16 thick with its top at height 0. The surface comes first
// because the box needs its index, and the world is refreshed last, once the geometry has been
// built.
void BuildEngineMapTestMap(UWorld* _World, ULevel* _Level) {
  FCollisionSurface Surface;
  const INT Index = _Level->Geometry.AddSurface(Surface);
  _Level->Geometry.AddBox(FBox(FVector(-500, -500, -16), FVector(500, 500, 0)), Index);
  _Level->Geometry.Build();
  _World->RefreshLevelGeometry();
}

class FGloamEngineMapLoadTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    // The registration outlasts a single test, so only the first SetUp may do it.
    if (!UObject::IsNativePackageRegistered(TEXT("GloamMapLoadTest"))) {
      UObject::StaticRegisterNativePackage(TEXT("GloamMapLoadTest"),
                                           [](FNativePackageContents& P) { P.Class<UMapLoadTestPersistency>(); });
    }
    RegisterLevelBuilder(EngineMapTestMap, &BuildEngineMapTestMap);
    Persistency = ConstructObject<UMapLoadTestPersistency>(Engine);
    Engine->Persistency = Persistency;
    PreviousDefaultMap = FURL::UrlConfig.DefaultLocalMap;
    // A game configuration in memory, whose default game is the main game.
    Config = std::make_unique<FScopedEngineConfig>();
    // The old name has to be copied before the next line overwrites the global buffer.
    appStrncpy(PreviousGameIni, GGameIni, MAX_INI_FILENAME);
    appStrncpy(GGameIni, TEXT("MapLoadTestGame.ini"), MAX_INI_FILENAME);
    FConfigFile GameFile;
    // Keeps the configuration in memory only; no file is written under this name.
    GameFile.NoSave = TRUE;
    GConfig->SetFile(GGameIni, std::move(GameFile));
    GConfig->SetString(TEXT("Engine.GameInfo"), TEXT("DefaultGame"), TEXT("GloamGame.GloamGameInfo"), GGameIni);
  }
  // Puts the globals back and cleans up the world before the base fixture takes down the engine
  // that loaded it.
  void TearDown() override {
    appStrncpy(GGameIni, PreviousGameIni, MAX_INI_FILENAME);
    Config.reset();
    FURL::UrlConfig.DefaultLocalMap = PreviousDefaultMap;
    if (GWorld) {
      GWorld->CleanupWorld();
      GWorld = nullptr;
    }
    UnregisterLevelBuilder(EngineMapTestMap);
    FSaveTest::TearDown();
  }
  UBOOL Load(const FString& _URL, FString& _Error) {
    return Engine->LoadMap(FURL(nullptr, *_URL, TRAVEL_Absolute), nullptr, _Error);
  }

  UMapLoadTestPersistency* Persistency = nullptr;
  FString PreviousDefaultMap;
  std::unique_ptr<FScopedEngineConfig> Config;
  TCHAR PreviousGameIni[MAX_INI_FILENAME];
};

TEST_F(FGloamEngineMapLoadTest, ALoadStartsThePerMapStateAfreshAndKeepsTheRunsWord) {
  // An event name is needed for the transition sound to be played, which the count at the end of
  // the first load relies on.
  Engine->mAudioManager->mMapTransitionEvent = FName(TEXT("Play_MapTransition"));
  // The same two bits go into every word, so the per-map words and the control word differ
  // afterwards only by how the load treats them.
  for (DWORD& Word : Engine->mGameStateFlags) Word = 0x81;
  Engine->mPendingCheckpointRequest = CheckpointRequest_Save;
  GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission7"))).Stat01 = 4;
  FEngineMessages Messages;
  FString Error;
  ASSERT_TRUE(Load(FString(EngineMapTestMap) + TEXT("?Game=GloamGame.GloamGameInfo"), Error)) << *Error;
  for (INT Word = 0; Word < GAMESTATE_NumPerMapWords; ++Word) EXPECT_EQ(Engine->mGameStateFlags[Word], 0u) << Word;
  EXPECT_EQ(Engine->mGameStateFlags[GAMESTATE_ControlWord], 0x81u);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_None);
  EXPECT_EQ(GetStatsTracker()->MissionRecords.Num(), 0);
  EXPECT_EQ(Messages.Channels(), std::vector<INT>{BROADCAST_EngineMapLoaded});
  EXPECT_EQ(Persistency->Resets.Num(), 0) << "not the front end";
  EXPECT_EQ(Engine->mAudioManager->mMapTransitionSoundsPlayed, 1);

  // A map that is not there fails before anything is announced; the words still start afresh.
  Engine->mGameStateFlags[0] = 1;
  // Drops the message of the successful load, so that an empty list proves the failed one
  // announced nothing.
  Messages.Messages.clear();
  EXPECT_FALSE(Load(TEXT("NoSuchMap"), Error));
  // The words are cleared even though the load fails, so the reset must happen before the map is
  // looked for.
  EXPECT_EQ(Engine->mGameStateFlags[0], 0u);
  EXPECT_TRUE(Messages.Messages.empty());
}

TEST_F(FGloamEngineMapLoadTest, ACheckpointIsCarriedOnlyIntoTheMainGamesMaps) {
  // The game class is compared without regard to letter case. The challenge and menu games are
  // refused although they live in the same package.
  struct FCase {
    const TCHAR* Options;
    bool bKept;
  } Cases[] = {
      {TEXT("?Game=GloamGame.GloamGameInfo"), true},
      {TEXT("?game=gloamgame.gloamgameinfo"), true},
      // The configured default game is the main game.
      {TEXT(""), true},
      {TEXT("?Game=GloamGame.GloamChallengeModeGameInfo"), false},
      {TEXT("?Game=GloamGame.GloamMenuGameInfo"), false},
  };
  // Seen as the engine's own load begins: its collection drops a checkpoint nobody retains.
  bool bHeld = false;
  // The lambda refers to bHeld, so the registration is declared after it and destroyed before it.
  // It looks during the load because afterwards the checkpoint may be gone in either case.
  FHookRegistration Watch = UGameEngine::OnLoadMap.Add(
      [this, &bHeld](UGameEngine*, const FURL&) { bHeld = Engine->mCurrentCheckpoint != nullptr; });
  for (const FCase& Case : Cases) {
    // Made anew for each case, because the load before may have dropped the last one.
    Engine->mCurrentCheckpoint = ConstructObject<UCheckpoint>(Engine);
    FString Error;
    ASSERT_TRUE(Load(FString(EngineMapTestMap) + Case.Options, Error)) << *Error;
    EXPECT_EQ(bHeld, Case.bKept) << Case.Options;
  }
}

TEST_F(FGloamEngineMapLoadTest, TheFrontEndResetsThePersistencyAndForgetsTheOptionsThatStartedAGame) {
  // The front end is recognised as the default local map, so the test's own map is made the
  // default.
  FURL::UrlConfig.DefaultLocalMap = EngineMapTestMap;
  GConfig->SetString(TEXT("DefaultPlayer"), TEXT("loadcheckpoint"), TEXT("1"), GGameIni);
  GConfig->SetString(TEXT("DefaultPlayer"), TEXT("Name"), TEXT("Player"), GGameIni);
  FString Error;
  // The map name is given in lower case to show that this comparison ignores case too.
  ASSERT_TRUE(Load(FString(EngineMapTestMap).ToLower() +
                       TEXT("?Chapter=3?loadcheckpoint?DifficultyIndex=2?cmode=1?loadingScreenName=Intro?keep=1"),
                   Error))
      << *Error;
  EXPECT_EQ(Persistency->Resets, TArray<INT>({1}));
  // Every option that begins with a name goes ("cmode" with "cm"); the others stay.
  EXPECT_EQ(Engine->LastURL.Op, TArray<FString>({FString(TEXT("keep=1"))}));
  FString Value;
  // The option is removed from the stored player defaults as well, or the next URL built from them
  // would bring it back. Unrelated entries such as Name are left.
  EXPECT_FALSE(GConfig->GetString(TEXT("DefaultPlayer"), TEXT("loadcheckpoint"), Value, GGameIni));
  EXPECT_TRUE(GConfig->GetString(TEXT("DefaultPlayer"), TEXT("Name"), Value, GGameIni));
  EXPECT_EQ(GWorld->CheckpointRestoreState, 0) << "the front end restores no checkpoint";
}

TEST_F(FGloamEngineMapLoadTest, TheSaveServiceAsksThePlatformManagerAndTellsTheEnginesPersistency) {
  // Without a platform manager the service answers for itself.
  Service.SetActiveUser(0);
  EXPECT_TRUE(Service.HasActiveUser());
  UPlatformManager* Manager = ConstructObject<UPlatformManager>(Engine);
  // From here on the manager's answer counts: the service still has user 0, but the manager has
  // none, so no user is reported.
  Engine->PlatformManager = Manager;
  ASSERT_TRUE(Manager->Init());
  EXPECT_FALSE(Service.HasActiveUser()) << "the manager has nobody signed in";
  EXPECT_FALSE(Engine->IsSaveSystemAvailable());
  Manager->mActiveUserIndex = 0;
  EXPECT_TRUE(Service.HasActiveUser());
  EXPECT_TRUE(Service.IsStorageUsable(0));

  // Made active first, so that the FALSE passed through the service has a visible effect on the
  // object itself.
  Persistency->Activate();
  Service.SetPersistencyActive(FALSE);
  EXPECT_FALSE(Persistency->IsActive());
  EXPECT_FALSE(Service.IsPersistencyActive());
  Service.ResetPersistency(1);
  EXPECT_EQ(Persistency->Resets, TArray<INT>({1}));
  Service.SetPersistencyActive(TRUE);
  EXPECT_TRUE(Persistency->IsActive());
  // Detaches the manager, so the service answers for itself again.
  Engine->PlatformManager = nullptr;
}

}  // namespace
