// Checkpoints end to end: a save written by one run is found, listed and loaded by the next; damaged
// saves are damaged slots, never crashes; and a save killed at any moment leaves the slot loadable.
#include "Broadcast/BroadcastSubscriber.h"
#include "3C/Gloam3CComponentManager.h"
#include "3C/Gloam3CController.h"
#include "3C/Gloam3CDefaultState.h"
#include "GloamCheckpoint.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamFocusModeComponent.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamHeroSettings.h"
#include "GloamPlayerController.h"
#include "GloamSaveCheckpointAction.h"
#include "GloamStatsTracker.h"
#include "Moves/Gloam3CRopeStates.h"
#include "SmartObjects/GloamSmartObject.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SaveTestSupport.h"
#include "TestLevelBuilder.h"
#include "UnArchiveFile.h"
#include "UnClock.h"
#include "UnCoreGlobals.h"
#include "UnCommandLine.h"
#include "UnFile.h"
#include "UnMoviePlayer.h"
#include "UnOutputDevice.h"
#include "UnPlayerInput.h"
#include "UnRandom.h"
#include "UnSequence.h"
#include "UnStringConv.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs the engine's checkpoint saves and loads against real save files, and starts a copy of this
// program to be killed while it saves. Asking for a save or load leaves a pending request on the
// engine, and nothing is written or restored until ServiceCheckpointRequest carries it out, so the
// scenarios ask, service, then check the slot entry. The fixture's level and player outlive a
// change of engine, which lets a "next run" load into a world that has meanwhile been altered. The
// damage scenarios bypass the engine's writer and put bytes or hand-built records in the slot's
// file before having it read.
extern char** environ;

namespace {

// Engine, Service and the file helpers come from FSaveTest. The fixture owns Level, while Player
// is a borrowed pointer into that level's world and is good only as long as Level lives.
class FCheckpointTest : public FSaveTest {
protected:
  // The built-in map's name, so that the save's map is one a load can enter.
  FTestLevelBuilder* MakeWorld() {
    Level = std::make_unique<FTestLevelBuilder>(TEXT("CheckpointTestMap"));
    Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
    // Player ends up null when the controller is of another class, so tests assert it before going
    // on.
    Player = Cast<AGloamPlayerController>(
        Level->SpawnPawn(FVector(100, 0, 60), 30.f, 60.f, NAME_None, AGloamPawn::StaticClass(),
                         AGloamPlayerController::StaticClass())
            ->Controller);
    return Level.get();
  }
  void TearDown() override {
    // The world goes before the base fixture is torn down, the reverse of the order in which they
    // came up.
    Level.reset();
    FSaveTest::TearDown();
  }
  // The engine of "the next run": a new engine object over a new platform, as a start would make.
  UGloamEngineProbe* StartNextRun(FGloamPlatformSaveService& _Service) {
    // The old engine gives up its root so that it can be collected, and the new one is rooted
    // straight after construction. The service is swapped before the new engine exists, so what
    // that engine asks for at start-up goes to the new platform. The world is not rebuilt.
    Engine->RemoveFromRoot();
    SetGloamSaveService(&_Service);
    Engine = ConstructObject<UGloamEngineProbe>();
    Engine->AddToRoot();
    GEngine = Engine;
    Engine->InitGame();
    _Service.OnEngineReady(Engine);
    // Finishes the slot reads here, so callers can look at slot entries as soon as this returns.
    RunReads();
    return Engine;
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  // Set by MakeWorld, or by tests that spawn a hero of their own.
  AGloamPlayerController* Player = nullptr;
};

TEST_F(FCheckpointTest, ASaveWrittenByOneRunIsFoundListedAndLoadedByTheNext) {
  MakeWorld();
  ASSERT_TRUE(Player && Player->Pawn);
  APawn* Hero = Player->Pawn;
  // Health 61 and three attempts are marks to recognise the save by; both are overwritten before
  // the load.
  Hero->Health = 61;
  GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission40"))).Attempts = 3;
  Engine->SetCurrentSaveSlot(2);
  // A slot is resumed from only with its checkpoint save.
  Engine->SaveCheckpoint(Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bPresent);
  // Puts the instant save more than a second after the checkpoint save. The next run is expected
  // to resume from the instant one, the later of the two.
  appSleep(1.1f);
  // The console command goes no further than leaving a request, which is why the pending value is
  // checked before it is serviced.
  Player->ConsoleCommand(TEXT("QuickSave"));
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Instant)->bPresent);
  EXPECT_GT(Player->mLastCheckpointSaveTime, 0.0);
  const FVector Saved = Hero->Location;

  // The next run finds the slot in the profile and the save in the catalogue, and lists it.
  FScopedLogCapture Log;
  // The log capture is already open at this point, because the slot's listing is logged while the
  // next run starts.
  FGloamPlatformSaveService NextPlatform;
  StartNextRun(NextPlatform);
  EXPECT_EQ(Engine->mCurrentSaveSlot, 2);
  const FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(2, SaveKind_Instant);
  ASSERT_TRUE(Entry->bPresent);
  EXPECT_STREQ(*Entry->Info.MapName, "CheckpointTestMap");
  EXPECT_EQ(Entry->Info.Kind, SaveKind_Instant);
  EXPECT_EQ(Engine->mResumeSaveKind, SaveKind_Instant);
  EXPECT_TRUE(Log.Contains(TEXT("Save slot 2: I save of CheckpointTestMap,"))) << *Log.GetText();

  // Meanwhile the player moved on, was hurt and lost the statistic.
  Level->GetWorld()->FarMoveActor(Hero, FVector(900, 0, 60), FALSE, TRUE);
  // With the move above and the emptied records below, everything checked after the load now
  // differs from the save: x is 900 instead of 100, health 20 instead of 61, attempts gone. A load
  // that did nothing would fail all three checks.
  Hero->Health = 20;
  GetStatsTracker()->MissionRecords.Empty();
  Player->LoadInstant();
  ASSERT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Load);
  Engine->ServiceCheckpointRequest();
  EXPECT_EQ(Hero->Location, Saved);
  EXPECT_EQ(Hero->Health, 61);
  EXPECT_EQ(GetStatsTracker()->GetOrAddRecord(FName(TEXT("Mission40"))).Attempts, 3);
  EXPECT_TRUE(NextPlatform.IsPersistencyActive());
  EXPECT_EQ(NextPlatform.GetPersistencyResets(), 1);
  EXPECT_EQ(NextPlatform.GetMessages().Num(), 0);
  EXPECT_NE(Engine->mCurrentCheckpoint, nullptr) << "kept after a load until the next collection";
  // NextPlatform is a local about to be destroyed, so the global service has to point back at the
  // fixture's own first.
  SetGloamSaveService(&Service);
}

TEST_F(FCheckpointTest, TheHerosRecordIsSavedAndTakenBackByTheLiveHeroNeverARespawnedOne) {
  Level = std::make_unique<FTestLevelBuilder>(TEXT("CheckpointTestMap"));
  Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(100, 0, 60), 30.f, 60.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Player);
  // Counts heroes by walking the world's actors. A load that spawned a second hero from the
  // record, instead of giving it to the live one, would make this 2.
  auto CountHeroes = [&] {
    INT Count = 0;
    for (FActorIterator It(Level->GetWorld(), TRUE); It; ++It) Count += (*It)->IsA(AGloamPawn_Hero::StaticClass());
    return Count;
  };
  ASSERT_TRUE(Hero->SetCrouched(TRUE, TRUE));
  // Emptying first makes the amount exactly 25 whatever the hero started with.
  Hero->mFocusComponent->OnEmptyFocusResource();
  Hero->mFocusComponent->AddFocusResource(25.f);
  Engine->SetCurrentSaveSlot(2);
  Engine->SaveCheckpoint(Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bPresent);

  ASSERT_TRUE(Hero->SetCrouched(FALSE, TRUE));
  // Standing up and refilling undo both saved values, so the crouch and the 25 seen later can come
  // only from the file.
  Hero->mFocusComponent->OnRefillFocusResource();
  FScopedLogCapture Log;
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  EXPECT_TRUE(Hero->IsHeroCrouched());
  EXPECT_EQ(Hero->mFocusComponent->GetFocusAmount(), 25.f);
  EXPECT_EQ(CountHeroes(), 1);
  EXPECT_FALSE(Log.Contains(TEXT("Saveable class type"))) << *Log.GetText();
  EXPECT_FALSE(GLoadTimeMeasurement.bRunning) << "the hero's pre-load ends the load's measurement";
}

// The rope move with the targeting's answer given by the test.
class FCheckpointTestRopeMove : public FGloam3CRopeMove {
public:
  using FGloam3CRopeMove::FGloam3CRopeMove;
  // An exit query leaves the caller's target list untouched, yet the call still returns TRUE. The
  // origin is 60 above the pawn's location: a hero at (0, 0, 80.5) gives (0, 0, 140.5). Without a
  // pawn it is the zero vector.
  UBOOL FindTargets(UBOOL _bExit, TArray<FGloamTraversalCandidate>& _OutTargets, FVector& _OutOrigin) override {
    if (!_bExit) _OutTargets = Ropes;
    _OutOrigin = Pawn ? Pawn->Location + FVector(0.f, 0.f, 60.f) : FVector();
    return TRUE;
  }
  // Filled by the test before the first rope request; empty means that no rope is in reach.
  TArray<FGloamTraversalCandidate> Ropes;
};

TEST_F(FCheckpointTest, AHeroSavedOnARopeIsBackOnTheSameRopeAfterTheLoad) {
  Level = std::make_unique<FTestLevelBuilder>(TEXT("CheckpointTestMap"));
  Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
  auto* Hero = Cast<AGloamPawn_Hero>(Level->SpawnPawn(FVector(0, 0, 80.5f), 30.f, 80.f, NAME_None,
                                                      AGloamPawn_Hero::StaticClass(),
                                                      AGloamPlayerController::StaticClass()));
  ASSERT_TRUE(Hero);
  Player = Cast<AGloamPlayerController>(Hero->Controller);
  ASSERT_TRUE(Player);
  // Kept if the controller already has one; otherwise made with the controller as its outer.
  if (!Player->PlayerInput) Player->PlayerInput = ConstructObject<UPlayerInput>(Player);
  Hero->mHeroSettings = ConstructObject<UGloamHeroSettings>(Level->GetPackage());
  Hero->mHeroSettings->mRopeSettings = ConstructObject<UGloamRopeSettings>(Level->GetPackage());
  UGloam3CComponentManager* Manager = Hero->m3CComponentManager;
  ASSERT_TRUE(Manager && Manager->Controller && Manager->StateMachine);
  FGloam3CController& Controller = *Manager->Controller;
  // The controller's own rope move is freed before its slot is overwritten, or it would leak.
  // Until the slot is refilled below it holds a dangling pointer, so nothing may tick the
  // controller in between. The test does not delete the replacement.
  delete Controller.MoveRequests(MOVEREQ_Rope);
  auto* Rope = new FCheckpointTestRopeMove(Hero, &Controller);
  Controller.MoveRequests(MOVEREQ_Rope) = Rope;
  AActor* RopeActor = Level->Spawn<AGloamSmartObject>(FVector(100.f, 0.f, 400.f), FRotator(), FName(TEXT("SavedRope")));
  ASSERT_TRUE(RopeActor);
  FGloamTraversalCandidate Candidate;
  // A vertical rope at x = 100 from z = 60 to z = 400. The target point at z = 150 lies on it, and
  // the normal set below faces back towards the hero at x = 0.
  Candidate.Target.Edge = FGloamTraversalEdge::Make(FVector(100.f, 0.f, 60.f), FVector(100.f, 0.f, 400.f), FVector(1.f, 0.f, 0.f), 0x200);
  Candidate.Target.Edge.Kind = TEK_Segment;
  Candidate.Target.Edge.Owner = RopeActor;
  Candidate.Target.Edge.Element = RopeActor;
  Candidate.Target.Edge.Normal = FVector(-1.f, 0.f, 0.f);
  Candidate.Target.Point = FVector(100.f, 0.f, 150.f);
  Candidate.Score = 1.f;
  Rope->Ropes.AddItem(Candidate);
  // Steps the 3C code by hand at 30 frames a second, so three frames are a tenth of a second.
  auto Tick = [&](INT _Frames) {
    for (INT Frame = 0; Frame < _Frames; ++Frame) Manager->Tick3C(1.f / 30.f);
  };
  Hero->SetPhysics(PHYS_Walking);
  Tick(1);
  // Checked apart from the request, so a failure tells whether the rope was out of reach or the
  // action was refused.
  ASSERT_TRUE(Rope->CanUseRopeInput(FName(TEXT("Rope_Enter"))));
  ASSERT_TRUE(Manager->RequestAction(FName(TEXT("Rope_Enter"))));
  Tick(3);
  ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CState_RopeOn::StaticStateTypeId()));
  // Differs from the candidate's own point (100, 0, 150). The grab point expected after the load
  // is this one, which shows that it follows from the saved position and not from the targeting.
  Hero->SetLocation(FVector(80.f, 0.f, 180.f));

  Engine->SetCurrentSaveSlot(2);
  Engine->SaveCheckpoint(Hero->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(2, SaveKind_Checkpoint)->bPresent);

  // Off the rope and walking elsewhere when the load comes.
  Manager->StateMachine->PopStates(1, TRUE);
  Tick(1);
  ASSERT_TRUE(Manager->StateMachine->IsInState(FGloam3CDefaultState::StaticStateTypeId()));
  // 380 units along x from the saved place, so the hero cannot be found at the rope by chance.
  Hero->SetLocation(FVector(-300.f, 0.f, 80.5f));
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  Engine->ServiceCheckpointRequest();
  // The state is checked after three frames, not straight after the load; by then the resuming
  // flag must be down again too.
  Tick(3);
  EXPECT_TRUE(Manager->StateMachine->IsInState(FGloam3CState_RopeOn::StaticStateTypeId()));
  // Comparing pointers works because the rope actor stayed in the world throughout; the load has
  // to find that same actor again.
  EXPECT_EQ(Rope->CurrentRope.GetActor(), RopeActor);
  EXPECT_EQ(Rope->CurrentRope.GrabPoint, FVector(80.f, 0.f, 180.f));
  EXPECT_FALSE(Controller.bResumingFromCheckpoint);
}

TEST_F(FCheckpointTest, ASaveIsAnnouncedBeforeAndAfterAndCarriesTheLastMovieAndTheVisitedMaps) {
  MakeWorld();
  AGloamGameInfo* Game = AGloamGameInfo::GetCurrent();
  // A game info is spawned and hooked into the world only where none exists yet, since the visited
  // maps are kept on it.
  if (!Game) {
    Game = Level->Spawn<AGloamGameInfo>(FVector());
    Level->GetWorld()->GetWorldInfo()->Game = Game;
    Game->Init();
  }
  Game->mVisitedMaps.AddItem(TEXT("EarlierMap"));
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>();
  // Rooted because only this function's local pointer holds it. The matching RemoveFromRoot stands
  // at the end of the test.
  Subscriber->AddToRoot();
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(Subscriber);
  struct FHeard {
    std::vector<INT> Channels;
    FVector SavedAt;
  } Heard;
  // The lambda captures nothing and gets Heard back through the void pointer. Heard is a local, so
  // the receiver must be unbound before the function returns.
  Receiver->Bind(
      Subscriber,
      [](const FBroadcastMessage* _Message, void* _Heard) {
        FHeard& Into = *static_cast<FHeard*>(_Heard);
        Into.Channels.push_back(_Message->Channel);
        // The location is copied out during the broadcast, so the header behind the message's
        // pointer is not needed afterwards.
        if (_Message->Channel == BROADCAST_CheckpointSaved && _Message->ValueCount == 1) {
          Into.SavedAt = static_cast<const FCheckpointHeader*>(_Message->Values[0].GetPointer())->Location;
        }
      },
      &Heard, TRUE);
  Subscriber->Subscribe(BROADCAST_CheckpointEvents);
  // The movie is played and stopped before the save, so what the save must carry is the last movie
  // played, not one still running.
  GFullScreenMovie->PlayMovie(MM_LoadMap, TEXT("Harbour_Intro"));
  GFullScreenMovie->StopMovie();

  Engine->SetCurrentSaveSlot(1);
  Engine->mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_AlwaysAllowSave;
  const FVector Where = Player->Pawn->Location;
  Engine->SaveCheckpoint(Where, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(1, SaveKind_Checkpoint)->bPresent);
  EXPECT_EQ(Heard.Channels, (std::vector<INT>{BROADCAST_CheckpointSaveBegins, BROADCAST_CheckpointSaved}));
  EXPECT_EQ(Heard.SavedAt, Where);
  // One map was added by hand and the save added the current one. The order checked further down,
  // EarlierMap first, confirms that.
  EXPECT_EQ(Game->mVisitedMaps.Num(), 2);

  // The file holds the details; a load of it hands them back.
  FChunkedData* Chunks = new FChunkedData();
  ASSERT_EQ(GetGloamSaveService()->ReadSaveFile(UGloamEngine::GetSaveFileName(1, SaveKind_Checkpoint), *Chunks, nullptr),
            SaveRead_Success);
  // The load is done by hand in the file's own order: header start, then info, then Apply for the
  // rest. KeepArchive takes over the reader and the chunks, which is why both are made with new
  // and not deleted here.
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
  ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
  ASSERT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
  ASSERT_TRUE(Checkpoint->ReadInfo(*Reader, Checkpoint->mInfo));
  Checkpoint->KeepArchive(Reader, Chunks);
  // Emptied so that the two maps counted at the end must have come out of the file.
  Game->mVisitedMaps.Empty();
  EXPECT_TRUE(Checkpoint->Apply());
  Checkpoint->CloseArchive();
  const FCheckpointInfo& Info = Checkpoint->mInfo;
  EXPECT_EQ(Info.MovieName, FString(TEXT("Harbour_Intro")));
  ASSERT_EQ(Info.VisitedMaps.Num(), 2);
  EXPECT_EQ(Info.VisitedMaps[0], FString(TEXT("EarlierMap")));
  EXPECT_EQ(Info.VisitedMaps[1], FString(TEXT("CheckpointTestMap")));
  EXPECT_EQ(Game->mVisitedMaps.Num(), 2);
  // The load was announced too.
  EXPECT_EQ(Heard.Channels, (std::vector<INT>{BROADCAST_CheckpointSaveBegins, BROADCAST_CheckpointSaved,
                                               BROADCAST_CheckpointLoadBegins, BROADCAST_CheckpointLoaded}));
  Receiver->Unbind();
  Subscriber->Unsubscribe(BROADCAST_CheckpointEvents);
  Subscriber->RemoveFromRoot();
}

TEST_F(FCheckpointTest, ALevelScriptGoesOnFromItsCheckpointOnceSavedAndAgainOnceThatSaveIsLoaded) {
  MakeWorld();
  ASSERT_TRUE(Player && Player->Pawn);
  // The sequence belongs to the level and is listed in its GameSequences, where the level's
  // scripts are kept.
  USequence* Script = ConstructObject<USequence>(Level->GetLevel());
  Level->GetLevel()->GameSequences.AddItem(Script);
  USeqAct_Checkpoint* Action = ConstructObject<USeqAct_Checkpoint>(Script);
  Script->SequenceObjects.AddItem(Action);
  // Activated is called directly, so the active flag and the input's impulse are set by hand
  // first.
  Action->bActive = TRUE;
  Action->InputLinks(0).bHasImpulse = TRUE;
  Action->Activated();
  ASSERT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Save);
  EXPECT_TRUE(Action->mCheckpointFlags & CHECKPOINTACT_WaitingForSave) << "waits for the save it asked for";
  // UpdateOp returns FALSE while the action has to wait and TRUE once it is finished; the script
  // goes on only after the latter.
  EXPECT_FALSE(Action->UpdateOp(0.f));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(Engine->mCurrentSaveSlot, SaveKind_Checkpoint)->bPresent);
  EXPECT_FALSE(Action->mCheckpointFlags & CHECKPOINTACT_WaitingForSave);
  EXPECT_TRUE(Action->UpdateOp(0.f));

  // The save holds the script as it was while the action waited: loaded, it would wait for ever.
  Action->mCheckpointFlags = 0;
  Engine->LoadCheckpoint(FALSE, FVector(), SaveKind_Checkpoint);
  ASSERT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Load);
  Engine->ServiceCheckpointRequest();
  EXPECT_TRUE(Action->bActive);
  // The flag was cleared by hand before the load and set in the saved state, so finding it clear
  // means that the load ended the wait.
  EXPECT_FALSE(Action->mCheckpointFlags & CHECKPOINTACT_WaitingForSave);
  EXPECT_TRUE(Action->UpdateOp(0.f));
}

TEST_F(FCheckpointTest, AStartUpSwitchLoadsItsKindOnceTheSlotIsRead) {
  MakeWorld();
  Engine->SetCurrentSaveSlot(0);
  Engine->mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_AlwaysAllowSave;
  Engine->SaveCheckpoint(Player->Pawn->Location, SaveKind_Checkpoint, TEXT(""));
  Engine->ServiceCheckpointRequest();
  ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint)->bPresent);

  // Set before the next run begins, as the switch is taken up during start-up. The test stops at
  // the pending request and does not service it.
  appSetCmdLine(TEXT("-loadcheckpoint"));
  FGloamPlatformSaveService NextPlatform;
  StartNextRun(NextPlatform);
  EXPECT_EQ(Engine->mPendingCheckpointRequest, CheckpointRequest_Load);
  EXPECT_EQ(Engine->mRequestedSaveKind, SaveKind_Checkpoint);
  SetGloamSaveService(&Service);
}

TEST_F(FCheckpointTest, DamagedSavesAreDamagedSlotsNeverCrashes) {
  MakeWorld();
  Engine->mGameStateFlags[GAMESTATE_ControlWord] |= GAMESTATE_AlwaysAllowSave;
  Engine->SaveCheckpoint(Player->Pawn->Location, SaveKind_Regular, TEXT("Gate"));
  Engine->ServiceCheckpointRequest();
  // The sound bytes are read once and every round damages a fresh copy, so damage does not pile
  // up.
  const std::string Good = ReadRawFile(0, SaveKind_Regular);
  ASSERT_GT(Good.size(), 48u);
  // The reads are judged file by file, not as the current slot.
  Engine->mCurrentSaveSlot = -1;

  // Every byte flipped in turn, and every length cut short: the file is read as damaged or, where
  // the byte counts for nothing, as the save.
  FRandomStream Random(14);
  // Moves on by 1 to 7 bytes, so a run samples positions rather than touching each one. The fixed
  // seed brings up the same positions every time, and a failure can be repeated from its trace.
  for (size_t Position = 0; Position < Good.size(); Position += (size_t)Random.RandRange(1, 7)) {
    for (const bool bCut : {false, true}) {
      SCOPED_TRACE(testing::Message() << (bCut ? "cut at " : "flipped at ") << Position);
      std::string Bytes = Good;
      // A cut keeps the first Position bytes, so the cut at 0 leaves an empty file. A flip uses a
      // non-zero mask and therefore changes the byte for certain: 0x00 becomes 0x5A.
      if (bCut) Bytes.resize(Position);
      else Bytes[Position] = (char)(Bytes[Position] ^ 0x5A);
      WriteRawFile(0, SaveKind_Regular, Bytes);
      ReadSlot(0);
      const FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, SaveKind_Regular);
      ASSERT_TRUE(Entry->bRead);
      // A save counted as present must not also be marked corrupt, and one that is not present
      // must be marked corrupt. The empty file is the exception: if it is not present, either
      // verdict is accepted.
      if (Entry->bPresent) {
        EXPECT_FALSE(Entry->bCorrupt);
      } else if (!bCut || Position > 0) {
        EXPECT_TRUE(Entry->bCorrupt);
      }
    }
  }
}

TEST_F(FCheckpointTest, ASoundHeaderOverDamagedRecordsLoadsNothingAndIsReportedDamaged) {
  MakeWorld();
  // Records that the checks pass (their CRCs are right) but that no checkpoint wrote.
  struct FCase {
    const char* Name;
    // The words that follow the info, in file order: three for the location, the statistics count,
    // the record count, then the first record's path length. So {0, 0, 0, -4} spoils the fourth,
    // 1000000 in fifth place claims a million records, and 1 followed by 0x7FFFFFF0 claims one
    // record with a path of 2147483632 characters.
    std::vector<INT> AfterInfo;
  } const Cases[] = {
      {"more records than bytes", {0, 0, 0, 0, 1000000}},
      {"a record whose path claims too much", {0, 0, 0, 0, 1, 0x7FFFFFF0}},
      {"a negative statistics count", {0, 0, 0, -4}},
  };
  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    FChunkedData Chunks;
    {
      // The inner scope ends the writer, after its Close, before the chunks it fills are handed to
      // the service.
      ArchiveChunkedWriter Writer(&Chunks);
      INT Version = UCheckpoint::CHECKPOINT_Version, Count = 1;
      FCheckpointInfo Info = MakeSaveInfo(SaveKind_Regular, TEXT("CheckpointTestMap"), 2014, 2, 25);
      Writer << Version << Count << Info;
      for (INT Word : Case.AfterInfo) Writer << Word;
      Writer.Close();
    }
    WriteSave(0, SaveKind_Checkpoint, MakeSaveInfo(SaveKind_Checkpoint, TEXT("CheckpointTestMap"), 2014, 2, 24));
    ASSERT_TRUE(Service.WriteSaveFile(UGloamEngine::GetSaveFileName(0, SaveKind_Regular), Chunks));
    ReadSlot(0);
    ASSERT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bPresent) << "its header is sound";
    const INT Messages = Service.GetMessages().Num();
    // The request is set directly instead of through LoadCheckpoint, so the load goes for the
    // regular save whichever kind the slot would resume from.
    Engine->mPendingCheckpointRequest = CheckpointRequest_Load;
    Engine->mRequestedSaveKind = SaveKind_Regular;
    Engine->ServiceCheckpointRequest();
    // The same entry was present a moment ago. Reading the catalogue gets no further than the
    // header, and only the load reaches the bad words and changes the verdict.
    EXPECT_TRUE(Engine->GetSaveSlotEntry(0, SaveKind_Regular)->bCorrupt);
    EXPECT_GE(Service.GetMessages().Num(), Messages);
    EXPECT_TRUE(Service.GetMessages().ContainsItem(PLATFORMMSG_SaveCorrupt));
  }
}

// -- Reliability --------------------------------------------------------------------------------

// A save of about 1.5 MiB that does not compress, numbered by its generation in its first word.
void BuildLargeSave(FChunkedData& _Chunks, INT _Generation) {
  ArchiveChunkedWriter Writer(&_Chunks);
  Writer << _Generation;
  // Seeded by the generation, so a given generation has the same bytes in any process and two
  // generations differ.
  FRandomStream Random(_Generation);
  TArray<BYTE> Block;
  Block.Add(4096);
  // 384 blocks of 4096 bytes are 1,572,864 bytes, on top of the generation word. The size makes a
  // write long enough for a kill to land inside it.
  for (INT Blocks = 0; Blocks < 384; ++Blocks) {
    for (BYTE& Byte : Block) Byte = (BYTE)Random.GetUnsignedInt();
    Writer.Serialize(Block.GetData(), Block.Num());
  }
  Writer.Close();
}

// Run in a child by ASaveKilledAtAnyMomentLeavesTheSlotLoadable: saves for ever, each save a new
// generation of the file.
TEST(CheckpointChild, DISABLED_SaveForEver) {
  const char* Path = getenv("GLOAM_TEST_SAVE_FILE");
  const char* Ready = getenv("GLOAM_TEST_SAVE_READY");
  // Run without the parent's variables, the test fails here instead of entering the endless loop.
  ASSERT_TRUE(Path && Ready);
  FGloamPlatformSaveService Platform;
  TArray<BYTE> Marker;
  Marker.AddItem(1);
  // The loop has no way out; the parent's SIGKILL ends it. Counting starts at 1 because generation
  // 0 is the parent's own save.
  for (INT Generation = 1;; ++Generation) {
    FChunkedData Chunks;
    BuildLargeSave(Chunks, Generation);
    // Written once the first save's data is built and just before it is stored, so the parent's
    // random delay starts close to a write.
    if (Generation == 1) appSaveArrayToFile(Marker, ANSI_TO_TCHAR(Ready));
    Platform.WriteSaveFile(FString(Path), Chunks);
    // The parent may wait for a save of its own to have replaced the file.
    if (Generation == 1) appSaveArrayToFile(Marker, ANSI_TO_TCHAR(*(FString(Ready) + TEXT(".saved"))));
  }
}

TEST_F(FCheckpointTest, ASaveKilledAtAnyMomentLeavesTheSlotLoadable) {
  const FString File = UGloamEngine::GetSaveFileName(0, SaveKind_Checkpoint);
  const std::string Ready = std::string(TCHAR_TO_ANSI(*GetGloamSaveFolder())) + "ready";
  {
    FChunkedData Chunks;
    // Puts a whole save in place first, so that even a child killed before it finishes one leaves
    // something to load.
    BuildLargeSave(Chunks, 0);
    ASSERT_TRUE(Service.WriteSaveFile(File, Chunks));
  }
  const std::string Program = std::filesystem::read_symlink("/proc/self/exe").string();
  // The filter picks the endless test alone, and the second switch is needed because GoogleTest
  // skips names beginning with DISABLED_.
  std::vector<std::string> Arguments = {Program, "--gtest_filter=CheckpointChild.DISABLED_SaveForEver",
                                        "--gtest_also_run_disabled_tests"};
  std::vector<char*> Argv;
  // The pointers lead into the strings held by Arguments, so that vector must stay alive and
  // unchanged until the last spawn. posix_spawn needs the null at the end.
  for (std::string& Argument : Arguments) Argv.push_back(Argument.data());
  Argv.push_back(nullptr);
  setenv("GLOAM_TEST_SAVE_FILE", TCHAR_TO_ANSI(*File), 1);
  setenv("GLOAM_TEST_SAVE_READY", Ready.c_str(), 1);

  std::srand(14);
  INT LastGeneration = 0, NewerSeen = 0;
  const INT Kills = 24;
  for (INT Kill = 0; Kill < Kills; ++Kill) {
    SCOPED_TRACE(Kill);
    // Markers left by the previous child would end the wait below at once.
    std::filesystem::remove(Ready);
    std::filesystem::remove(Ready + ".saved");
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    // Silences the child's standard output, which would otherwise mix a second test report into
    // this one.
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t Child = 0;
    ASSERT_EQ(posix_spawn(&Child, Program.c_str(), &Actions, nullptr, Argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&Actions);
    // Every fourth child is let finish a save first, so that however slow the machine the file is
    // seen replaced.
    const std::string Awaited = Kill % 4 == 3 ? Ready + ".saved" : Ready;
    // Gives up after 3000 waits of 5 ms, at least 15 seconds, and goes on to the kill even if the
    // marker did not appear.
    for (INT Wait = 0; Wait < 3000 && !std::filesystem::exists(Awaited); ++Wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Somewhere inside one of its saves.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::rand() % 250));
    kill(Child, SIGKILL);
    int Status = 0;
    // Waiting for the child's end reaps it and makes sure that nothing is still writing when the
    // file is read. A child that ended by itself, for example on a failed assertion, is caught by
    // the next check.
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    ASSERT_TRUE(WIFSIGNALED(Status)) << "the child saves until it is killed";

    FChunkedData Chunks;
    // Whatever the moment of the kill, the file must read as one whole save, be it the old or the
    // new.
    ASSERT_EQ(Service.ReadSaveFile(File, Chunks, nullptr), SaveRead_Success);
    ArchiveChunkedReader Reader(&Chunks);
    INT Generation = -1;
    Reader << Generation;
    Reader.Close();
    EXPECT_GE(Generation, 0);
    // Tests for a change, not an increase, since every child counts from 1 again: a 3 followed by
    // a 1 is a replacement too. Two children that stop at the same number go uncounted, so
    // NewerSeen is a lower bound.
    if (Generation != LastGeneration) ++NewerSeen;
    LastGeneration = Generation;
  }
  unsetenv("GLOAM_TEST_SAVE_FILE");
  unsetenv("GLOAM_TEST_SAVE_READY");
  EXPECT_GT(NewerSeen, 0) << "the children's saves replaced the file";
}

}  // namespace
