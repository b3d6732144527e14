// Level persistency: what a level leaving the world leaves in its record, what its return gets back,
// which records resets keep, the level scripts' object references, and the level records a
// checkpoint carries.
#include "ActorEventRecorder.h"
#include "ActorRecordSnapshot.h"
#include "Broadcast/BroadcastSubscriber.h"
#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamGameInfo.h"
#include "GloamHelpers.h"
#include "GloamCheckpoint.h"
#include "GloamPersistency.h"
#include "RecordObjectArchives.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "SaveTestSupport.h"
#include "ScopedEngineConfig.h"
#include "TestLevelBuilder.h"
#include "UnClassBuilder.h"
#include "UnCrc.h"
#include "UnGameViewportClient.h"
#include "UnHUDCanvas.h"
#include "UnInterp.h"
#include "UnLevelContent.h"
#include "UnObjPackage.h"
#include "UnOutputDevice.h"
#include "UnScriptHandlers.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnSequenceVariables.h"
#include "UnSkeletalMeshActor.h"
#include "UnSkeletalMeshComponent.h"
#include "UnStreaming.h"
#include "UnWorld.h"
#include "UnWorldInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Puts a level persistency service and its checkpoints through round trips in a small test world.
// The fixture registers the test classes, a builder for a streamed level and a service that
// records crates, and hangs that service on the engine for the length of one test. A typical test
// sets values that differ from the defaults, writes them by removing a level, saving it or writing
// an archive, disturbs the live objects, then reads back and compares. Order counts throughout: a
// writer is closed before its chunks are read, and a checkpoint's header and info are read before
// it is applied.
struct FTestCrateRecord {
  INT Opened = 0;
  FVector Where;
};
DECLARE_STRUCT(FTestCrateRecord)

// A crate that keeps whether it was opened across its level's unloads.
class ATestPersistentCrate : public AActor {
  DECLARE_CLASS(ATestPersistentCrate, AActor, 0, GloamPersistencyTest)

public:
  // Starts at 0, so a crate rebuilt by its level shows 0 until a record is applied. The tests
  // store values such as 5 or 7 to tell a restored crate from an untouched one.
  INT mOpened = 0;
  // Answers TRUE whatever state the crate is in, so the tests decide what gets recorded through
  // the class lists alone.
  UBOOL MayRecord() const override { return TRUE; }
  // This pair is looked up by name: WriteAndReopen hands "CreatePersistentRecord" and
  // "ApplyPersistentRecord" to the checkpoint as FNames. Renaming either one means changing those
  // strings and the NATIVE entries below as well.
  SCRIPT_NATIVE(void, CreatePersistentRecord, (FTestCrateRecord & Record))
  SCRIPT_NATIVE(void, ApplyPersistentRecord, (FTestCrateRecord & Record))
};

// Destroyed when its destroyed level comes back without a record for it.
class ATestPersistentLitter : public AActor {
  DECLARE_CLASS(ATestPersistentLitter, AActor, 0, GloamPersistencyTest)
};

// A sequence object with state of its own and a reference to another.
class USeqAct_TestCounter : public USequenceAction {
  DECLARE_CLASS(USeqAct_TestCounter, USequenceAction, 0, GloamPersistencyTest)

public:
  INT mCount = 0;
  // Both pointers are registered as properties, so a record writes them as object references.
  // Tests point mTarget at the counter itself to make a cycle, and mOther at an actor in another
  // level.
  UObject* mTarget = nullptr;
  UObject* mOther = nullptr;
  // State that is no property: only the record's extension carries it.
  NOT_REFLECTED INT mNativeSteps = 0;
  // One body serves both directions: the archive decides whether << stores mNativeSteps or fills
  // it. Whatever is added here changes what is written and what is read together, so the two stay
  // in step.
  void SerializeCheckpointExtension(FArchive& Ar) override { Ar << mNativeSteps; }
};

// A game that counts the checkpoint events it hears, and whether a load was under way at each.
class ATestCheckpointGameInfo : public AGloamGameInfo {
  DECLARE_CLASS(ATestCheckpointGameInfo, AGloamGameInfo, 0, GloamPersistencyTest)

public:
  INT mPreLoads = 0;
  INT mPostLoads = 0;
  // The two flags start at the opposite of what the test expects, FALSE before the load and TRUE
  // after it. An event that does not arrive therefore leaves a value that fails the check.
  UBOOL mbLoadingAtPreLoad = FALSE;
  UBOOL mbLoadingAtPostLoad = TRUE;
  SCRIPT_NATIVE(void, PreLoadCheckpoint, ())
  SCRIPT_NATIVE(void, PostLoadCheckpoint, ())
};

IMPLEMENT_CLASS(ATestCheckpointGameInfo) {
  NATIVE(PreLoadCheckpoint);
  NATIVE(PostLoadCheckpoint);
}

// Copies the loading flag at the moment of the call, because the load is over by the time a test
// can look and the flag itself no longer tells what it was.
void ATestCheckpointGameInfo::PreLoadCheckpoint() {
  ++mPreLoads;
  mbLoadingAtPreLoad = mbLoadingCheckpoint;
}

void ATestCheckpointGameInfo::PostLoadCheckpoint() {
  ++mPostLoads;
  mbLoadingAtPostLoad = mbLoadingCheckpoint;
}

// A counter of a later build: a property its older records do not hold.
class USeqAct_TestCounterPlus : public USeqAct_TestCounter {
  DECLARE_CLASS(USeqAct_TestCounterPlus, USeqAct_TestCounter, 0, GloamPersistencyTest)

public:
  // The default of 0 doubles as the archetype's value. A test sets 5 here and expects 0 after
  // reading a record that has no such property.
  INT mExtra = 0;
};

// Lists just the added property. The inherited ones are registered by the parent class, which is
// how a record written from the parent still fills mCount on this class.
IMPLEMENT_CLASS(USeqAct_TestCounterPlus) { PROPERTY(mExtra); }

IMPLEMENT_STRUCT(FTestCrateRecord, GloamPersistencyTest) {
  PROPERTY(Opened);
  PROPERTY(Where);
}

IMPLEMENT_CLASS(ATestPersistentCrate) {
  PROPERTY(mOpened);
  // The name given here, PersistentRecord, is the one WriteAndReopen stores in mRecordStructName,
  // so the two must change together.
  INNER_STRUCT(PersistentRecord, FTestCrateRecord);
  NATIVE(CreatePersistentRecord);
  NATIVE(ApplyPersistentRecord);
}

// Registers no property, record struct or record function. Litter serves where a test needs an
// actor whose class the service has not been told to record.
IMPLEMENT_CLASS(ATestPersistentLitter) {}

IMPLEMENT_CLASS(USeqAct_TestCounter) {
  PROPERTY(mCount);
  PROPERTY(mTarget);
  PROPERTY(mOther);
}

void ATestPersistentCrate::CreatePersistentRecord(FTestCrateRecord& Record) {
  Record.Opened = mOpened;
  Record.Where = Location;
}

// Undoes CreatePersistentRecord field by field, so a value added to the record needs a line in
// both. Location is assigned straight to the field, with no move call that could stop short of it,
// and a crate recorded at (30, 0, 0) compares equal to exactly that vector afterwards.
void ATestPersistentCrate::ApplyPersistentRecord(FTestCrateRecord& Record) {
  mOpened = Record.Opened;
  Location = Record.Where;
}

namespace {

// One string plays three parts: the package that AddStreamedLevel creates, the key the builder is
// registered under, and the name the level's record is found by. All three have to agree for a
// level to be rebuilt and matched with its record.
constexpr const TCHAR* StreamedLevelName = TEXT("PersistencyTestStreamed");

// The streamed level's content: two crates and a level script with a counter.
void BuildStreamedLevel(UWorld* _World, ULevel* _Level) {
  USequence* Root = ConstructObject<USequence>(_Level, FName(TEXT("Main_Sequence")));
  _Level->GameSequences.AddItem(Root);
  USeqAct_TestCounter* Counter = ConstructObject<USeqAct_TestCounter>(Root, FName(TEXT("Counter")));
  // The counter has to be the first entry, since tests reach it as SequenceObjects[0]. Being
  // constructed inside Root gives it its path but does not put it in this list.
  Root->SequenceObjects.AddItem(Counter);
  // The last argument names the level the crate is placed in. The fixed names let the tests find
  // the crates again after the level was collected and built anew, when no old pointer can be
  // used.
  _World->SpawnActor(ATestPersistentCrate::StaticClass(), FName(TEXT("CrateA")), FVector(10, 0, 0), FRotator(), nullptr,
                     TRUE, FALSE, nullptr, nullptr, FALSE, _Level);
  _World->SpawnActor(ATestPersistentCrate::StaticClass(), FName(TEXT("CrateB")), FVector(20, 0, 0), FRotator(), nullptr,
                     TRUE, FALSE, nullptr, nullptr, FALSE, _Level);
}

class FPersistencyTest : public FSaveTest {
protected:
  // The order matters: the classes are registered before anything is constructed from them, the
  // builder before a test can ask for the streamed level, and the service is active and on the
  // engine before the test map is built.
  void SetUp() override {
    FSaveTest::SetUp();
    UObject::StaticRegisterNativePackage(TEXT("GloamPersistencyTest"), [](FNativePackageContents& P) {
      P.Struct<FTestCrateRecord>();
      P.Class<ATestPersistentCrate>();
      P.Class<ATestPersistentLitter>();
      P.Class<USeqAct_TestCounter>();
      P.Class<ATestCheckpointGameInfo>();
      P.Class<USeqAct_TestCounterPlus>();
    });
    RegisterLevelBuilder(StreamedLevelName, &BuildStreamedLevel);
    Persistency = ConstructObject<UGloamPersistency>(Engine);
    Persistency->ActorClassesToRecord.AddItem(ATestPersistentCrate::StaticClass());
    // Needed before any save: a service that is not active writes no records, as a later test
    // shows with Deactivate.
    Persistency->Activate();
    Engine->Persistency = Persistency;
    Level = std::make_unique<FTestLevelBuilder>(TEXT("PersistencyTestMap"));
    Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
  }
  // Goes roughly backwards through SetUp. The service comes off the engine first, so the world is
  // torn down without it, and the base class cleans up last.
  void TearDown() override {
    Engine->Persistency = nullptr;
    Level.reset();
    UnregisterLevelBuilder(StreamedLevelName);
    FSaveTest::TearDown();
  }
  UWorld* World() const { return Level->GetWorld(); }
  // The streamed level in play, filled by its builder as a streaming load fills it.
  ULevel* AddStreamedLevel() {
    UPackage* Package = UPackage::CreatePackage(StreamedLevelName);
    ULevel* Streamed = FindOrCreatePackageLevel(Package);
    // An EXPECT and not an ASSERT, because gtest's ASSERT macros return without a value and would
    // not compile in a function that returns a pointer.
    EXPECT_TRUE(World()->AddLevel(Streamed));
    // A level without a WorldInfo has not been filled yet. One that was merely taken out of the
    // world still has its content and comes back through the same package, so running the builder
    // again would spawn the crates and the script a second time.
    if (!Streamed->WorldInfo) PopulateLevel(World(), Streamed);
    return Streamed;
  }
  ATestPersistentCrate* FindCrate(ULevel* _Level, const TCHAR* _Name) {
    // The actor list can hold null entries and actors already marked for destruction, and both are
    // passed over. The result is null when no live actor has the name, and also when the one that
    // has it is no crate, since Cast fails then.
    for (AActor* Actor : _Level->Actors) {
      if (Actor && !Actor->IsPendingKillActor() && Actor->GetName() == _Name) return Cast<ATestPersistentCrate>(Actor);
    }
    return nullptr;
  }
  // An empty level of a package of its own, in play.
  ULevel* AddEmptyLevel(const TCHAR* _Package) {
    // Every such level bears the same object name, PersistentLevel, so it is the package that
    // tells them apart and that gives each record its name. No builder runs, which leaves the
    // level without actors or scripts.
    ULevel* Empty = ConstructObject<ULevel>(UPackage::CreatePackage(_Package), FName(TEXT("PersistentLevel")));
    World()->AddLevel(Empty);
    return Empty;
  }

  // The world's running game.
  ATestCheckpointGameInfo* StartGame() {
    ATestCheckpointGameInfo* Game = Level->Spawn<ATestCheckpointGameInfo>(FVector());
    // The game is entered in the world info before Init, so that anything Init looks up through
    // the world finds this game.
    World()->GetWorldInfo()->Game = Game;
    Game->Init();
    return Game;
  }
  // A checkpoint of this world written and opened again, ready to apply.
  UCheckpoint* WriteAndReopen(BYTE _Kind, const TArray<FString>& _VisitedMaps = TArray<FString>()) {
    UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
    Checkpoint->mInfo.Kind = _Kind;
    Checkpoint->mInfo.VisitedMaps = _VisitedMaps;
    // The crates are what it records.
    Checkpoint->mClassesToRecord.Empty();
    Checkpoint->mClassesToRecord.AddItem(ATestPersistentCrate::StaticClass());
    // These three names tie the checkpoint to the crate's record struct and its two functions, and
    // must match what IMPLEMENT_CLASS registers for the crate.
    Checkpoint->mRecordStructName = FName(TEXT("PersistentRecord"));
    Checkpoint->mCreateRecordFunctionName = FName(TEXT("CreatePersistentRecord"));
    Checkpoint->mApplyRecordFunctionName = FName(TEXT("ApplyPersistentRecord"));
    Checkpoint->mInfo.WorldName = TEXT("PersistencyTestMap");
    Checkpoint->mInfo.MapName = TEXT("PersistencyTestMap");
    Checkpoint->mInfo.SaveTime = FSaveTime::Now();
    // The chunks and the reader are allocated with new because KeepArchive hands both over to the
    // checkpoint below. A caller does not delete them but ends with CloseArchive on the
    // checkpoint.
    FChunkedData* Chunks = new FChunkedData();
    Checkpoint->WriteArchive(*Chunks, nullptr);
    ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
    // The header start and then the info are read in stream order, which leaves the reader at the
    // place where Apply goes on. The info goes into a local here, and tests still edit mInfo on
    // the returned checkpoint before they apply it.
    EXPECT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
    FCheckpointInfo Info;
    EXPECT_TRUE(Checkpoint->ReadInfo(*Reader, Info));
    Checkpoint->KeepArchive(Reader, Chunks);
    return Checkpoint;
  }
  // The record count of a record slot's stream.
  static INT RecordsInSlot(FActorRecordSnapshot* _Snapshot) {
    // The slot's stream begins with two INTs, the version and then the record count, so nothing
    // further has to be read to learn the count.
    ArchiveChunkedReader Reader(&_Snapshot->mChunks);
    INT Version = 0, Count = -1;
    Reader << Version << Count;
    EXPECT_EQ(Version, UCheckpoint::CHECKPOINT_Version);
    // Close reports whether the reading went well. A stream that failed yields -1, which no real
    // count can be, so a caller that expects a positive count or an equal one fails.
    return Reader.Close() ? Count : -1;
  }

  UGloamPersistency* Persistency = nullptr;
  // Held by pointer so that TearDown can destroy the level at a chosen moment, before the builder
  // is unregistered and the base class cleans up.
  std::unique_ptr<FTestLevelBuilder> Level;
};

TEST_F(FPersistencyTest, ALevelStreamedOutAndBackKeepsItsActorsStateAndGetsItsSpawnedActorsBack) {
  ULevel* Streamed = AddStreamedLevel();
  ATestPersistentCrate* CrateA = FindCrate(Streamed, TEXT("CrateA"));
  ASSERT_TRUE(CrateA && CrateA->bLoadedWithLevel);
  // The crate, the script's counter and the later spawned crate get 5, 9 and 7. With three
  // different values, none of them the default, a mix-up between records would show as well as a
  // lost one.
  CrateA->mOpened = 5;
  Cast<USeqAct_TestCounter>(Streamed->GameSequences[0]->SequenceObjects[0])->mCount = 9;
  // A crate the game spawned later.
  AActor* Spawned = World()->SpawnActor(ATestPersistentCrate::StaticClass(), FName(TEXT("CrateC")), FVector(30, 0, 0),
                                        FRotator(), nullptr, TRUE, FALSE, nullptr, nullptr, FALSE, Streamed);
  ASSERT_TRUE(Spawned);
  Cast<ATestPersistentCrate>(Spawned)->mOpened = 7;

  // Leaving the world writes the record.
  ASSERT_TRUE(World()->RemoveLevel(Streamed));
  // The record is looked up by name from here on, because the level object it belongs to is about
  // to be collected.
  const FName Name(StreamedLevelName);
  FLevelRecord* Record = Persistency->FindLevelRecord(Name);
  ASSERT_TRUE(Record);
  // CrateA, CrateB and the spawned CrateC make three. CrateB is recorded too, although nothing
  // about it was changed.
  EXPECT_EQ(Record->NumActorRecords, 3);
  EXPECT_EQ(Record->ActorsOffset, 36);
  // The unload takes the level's actors with it; then the level is collected, which marks it.
  World()->DestroyActor(Spawned);
  // Local pointers do not keep an object alive for the garbage collector and are not cleared by
  // it. They are nulled here so that none is left pointing at a collected object.
  Streamed = nullptr;
  CrateA = nullptr;
  Spawned = nullptr;
  UObject::CollectGarbage();
  // No checkpoint took part here, yet the flag is set: it marks that the level object itself is
  // gone and will return as its content makes it. That is the case in which the whole record is
  // applied, unlike a level that was merely hidden.
  ASSERT_TRUE(Persistency->FindLevelRecord(Name)->bFromCheckpoint);

  // It comes back as its content made it, and gets its state and its spawned crate back.
  Streamed = AddStreamedLevel();
  ASSERT_TRUE(FindCrate(Streamed, TEXT("CrateA")));
  EXPECT_EQ(FindCrate(Streamed, TEXT("CrateA"))->mOpened, 5);
  // CrateB was recorded with 0 and gets 0 back, which also shows that CrateA's 5 went to the right
  // crate.
  EXPECT_EQ(FindCrate(Streamed, TEXT("CrateB"))->mOpened, 0);
  ATestPersistentCrate* CrateC = FindCrate(Streamed, TEXT("CrateC"));
  ASSERT_TRUE(CrateC) << "the spawned crate is respawned from its record";
  EXPECT_EQ(CrateC->mOpened, 7);
  EXPECT_EQ(CrateC->Location, FVector(30, 0, 0));
  // A respawned crate still counts as an actor the game spawned and not as content of its level,
  // just as it did before the unload.
  EXPECT_FALSE(CrateC->bLoadedWithLevel);
  EXPECT_EQ(Cast<USeqAct_TestCounter>(Streamed->GameSequences[0]->SequenceObjects[0])->mCount, 9)
      << "its level script's state came back too";
  EXPECT_FALSE(Persistency->FindLevelRecord(Name)) << "a level back whole drops its record";
}

// Removing the level without a garbage collection only hides it: the level and its actors live on
// and return as the same objects. Their live state is then newer than the record, so by default
// the record is not applied.
TEST_F(FPersistencyTest, AHiddenLevelRestoresOnlyItsAlwaysRestoredRecordsAndDestroysNothing) {
  ULevel* Streamed = AddStreamedLevel();
  AActor* Litter = World()->SpawnActor(ATestPersistentLitter::StaticClass(), NAME_None, FVector(), FRotator(), nullptr,
                                       TRUE, FALSE, nullptr, nullptr, FALSE, Streamed);
  Persistency->ActorClassesToDestroy.AddItem(ATestPersistentLitter::StaticClass());
  FindCrate(Streamed, TEXT("CrateA"))->mOpened = 3;
  ASSERT_TRUE(World()->RemoveLevel(Streamed));
  // Changed after the record was written, so the two disagree: 3 in the record and 0 on the actor.
  // The value found once the level is back tells which of them won.
  FindCrate(Streamed, TEXT("CrateA"))->mOpened = 0;
  ASSERT_TRUE(World()->AddLevel(Streamed));
  EXPECT_EQ(FindCrate(Streamed, TEXT("CrateA"))->mOpened, 0) << "no always-restore class: nothing applied";
  EXPECT_FALSE(Litter->IsPendingKillActor());

  // With every class always restored (a None entry), the record is applied.
  Persistency->ActorClassesToAlwaysRestore.AddItem(nullptr);
  // The live crate is at 0 by now, so 3 has to be set again before the second removal writes a new
  // record.
  FindCrate(Streamed, TEXT("CrateA"))->mOpened = 3;
  ASSERT_TRUE(World()->RemoveLevel(Streamed));
  FindCrate(Streamed, TEXT("CrateA"))->mOpened = 0;
  ASSERT_TRUE(World()->AddLevel(Streamed));
  EXPECT_EQ(FindCrate(Streamed, TEXT("CrateA"))->mOpened, 3);
}

// The record is written while crates are listed and read back when they no longer are, so its
// class entries are checked against the list of the moment and not the one it was written under.
TEST_F(FPersistencyTest, ARecordNamingAClassThatIsNotRecordedIsSkippedAndReported) {
  ULevel* Streamed = AddStreamedLevel();
  AActor* Spawned = World()->SpawnActor(ATestPersistentCrate::StaticClass(), FName(TEXT("CrateC")), FVector(), FRotator(),
                                        nullptr, TRUE, FALSE, nullptr, nullptr, FALSE, Streamed);
  ASSERT_TRUE(Spawned);
  ASSERT_TRUE(World()->RemoveLevel(Streamed));
  World()->DestroyActor(Spawned);
  Streamed = nullptr;
  UObject::CollectGarbage();
  // The record now names a class outside the recorded ones (as a damaged or doctored one would).
  Persistency->ActorClassesToRecord.Empty();
  // Listing another class, and not leaving the list empty, means the crate is turned down for its
  // own class and not because nothing is listed at all.
  Persistency->ActorClassesToRecord.AddItem(ATestPersistentLitter::StaticClass());
  FScopedLogCapture Log;
  Streamed = AddStreamedLevel();
  // CrateA and CrateB are back whatever happens, since the builder makes them. CrateC could come
  // only from the record, so its absence is what proves the skip.
  EXPECT_EQ(FindCrate(Streamed, TEXT("CrateC")), nullptr);
  EXPECT_TRUE(Log.Contains(TEXT("the damaged record is skipped"))) << *Log.GetText();
}

TEST_F(FPersistencyTest, AnEmptyLevelsStreamHasItsFixedOffsetsAndEveryChunkItsCRC) {
  ULevel* Empty = AddEmptyLevel(TEXT("PersistencyEmptyLevel"));
  // Saving directly writes a record while the level stays in play, with no removal involved.
  Persistency->SaveLevel(Empty);
  const FLevelRecord* Record = Persistency->FindLevelRecord(Empty);
  ASSERT_TRUE(Record && Record->RawData);
  // The offsets count from the start of the chunk, header included: 32 bytes of header and 4 more
  // put the actors part at 36. With no records that part is 8 bytes long and ends at 44.
  EXPECT_EQ(Record->ActorsOffset, 36);
  EXPECT_EQ(Record->ActorsSize, 8);
  EXPECT_EQ(Record->KismetSize, 0);
  EXPECT_EQ(Record->NumActorRecords, 0);
  EXPECT_STREQ(*Record->LevelName.ToString(), "PersistencyEmptyLevel");
  const FChunk* Chunk = Record->RawData->GetChunk(0);
  // The 12 bytes after the header are the 4 before the actors part and its 8, so the used size is
  // 44 and nothing follows the actors part.
  EXPECT_EQ(Chunk->Header->usedSize, 32u + 12u);
  // The checksum leaves out the first 8 bytes of the buffer and covers the rest of the used part,
  // here 44 - 8 = 36 bytes.
  EXPECT_EQ(Chunk->CRC, appMemCrc(Chunk->Buffer + 8, (INT)Chunk->Header->usedSize - 8, 0));
  Persistency->VerifyLevelRecordCRCs();

  // With a level script, its state follows at 44.
  USequence* Root = ConstructObject<USequence>(Empty, FName(TEXT("Main_Sequence")));
  Empty->GameSequences.AddItem(Root);
  Persistency->SaveLevel(Empty);
  EXPECT_EQ(Persistency->mPersistentLevels.Num(), 1) << "a second save rewrites the record";
  // Looked up again, because the second save rewrote the record and the pointer from before it
  // should not be relied on.
  Record = Persistency->FindLevelRecord(Empty);
  EXPECT_EQ(Record->KismetOffset, 44);
  EXPECT_GT(Record->KismetSize, 0);
}

TEST_F(FPersistencyTest, ResetsKeepProtectedRecordsAndOnlyTheFullResetDropsThem) {
  struct FCase {
    const char* What;
    void (*Reset)(UGloamPersistency*);
    // The names of the records that are left, in the order of the record list and separated by
    // spaces.
    std::string Left;
  };
  // The flag of ResetLevels decides whether the listed names are the ones kept (TRUE) or the ones
  // dropped (FALSE). A protected record outlives both, even when it is named for dropping:
  // dropping Other and Guarded leaves "Guarded Plain". Of the calls in this table only Reset(TRUE)
  // removes it.
  const FCase Cases[] = {
      {"full reset", [](UGloamPersistency* P) { P->Reset(TRUE); }, ""},
      {"reset", [](UGloamPersistency* P) { P->Reset(FALSE); }, "Guarded"},
      {"keep none listed", [](UGloamPersistency* P) { P->ResetLevels(TArray<FName>(), TRUE); }, "Guarded"},
      {"drop none listed", [](UGloamPersistency* P) { P->ResetLevels(TArray<FName>(), FALSE); }, "Guarded Plain Other"},
      {"keep listed", [](UGloamPersistency* P) {
         TArray<FName> Names;
         Names.AddItem(FName(TEXT("Other")));
         P->ResetLevels(Names, TRUE);
       }, "Guarded Other"},
      {"drop listed", [](UGloamPersistency* P) {
         TArray<FName> Names;
         Names.AddItem(FName(TEXT("Other")));
         Names.AddItem(FName(TEXT("Guarded")));
         P->ResetLevels(Names, FALSE);
       }, "Guarded Plain"},
  };
  ULevel* Guarded = AddEmptyLevel(TEXT("Guarded"));
  Guarded->bProtectedPersistency = TRUE;
  ULevel* Plain = AddEmptyLevel(TEXT("Plain"));
  ULevel* Other = AddEmptyLevel(TEXT("Other"));
  for (const FCase& Case : Cases) {
    // Each row starts from an empty list. It takes the full reset, as a plain one would leave
    // Guarded behind from the row before.
    Persistency->Reset(TRUE);
    for (ULevel* Each : {Guarded, Plain, Other}) Persistency->SaveLevel(Each);
    Case.Reset(Persistency);
    std::string Left;
    for (const FLevelRecord& Record : Persistency->mPersistentLevels) {
      Left += (Left.empty() ? "" : " ") + std::string(*Record.LevelName.ToString());
    }
    EXPECT_EQ(Left, Case.Left) << Case.What;
  }
  // Back whole, a protected level keeps its record.
  Persistency->Reset(TRUE);
  Persistency->SaveLevel(Guarded);
  Persistency->SaveLevel(Plain);
  // This is the service's own RemoveLevel, not the world's: it drops the record of a level that
  // needs it no longer. The world and the levels in it are not changed by the test here.
  Persistency->RemoveLevel(Guarded);
  Persistency->RemoveLevel(Plain);
  EXPECT_TRUE(Persistency->LevelHasRecord(Guarded));
  EXPECT_FALSE(Persistency->LevelHasRecord(Plain));
}

TEST_F(FPersistencyTest, AnInactiveServiceOrAnExcludedLevelWritesNothing) {
  ULevel* Excluded = AddEmptyLevel(TEXT("PersistencyExcluded"));
  // The first save is made while the service is active, so the level's own flag is all that can
  // keep it out. The second level has no such flag and is kept out by Deactivate. The single count
  // at the end covers both.
  Excluded->bExcludedFromPersistency = TRUE;
  Persistency->SaveLevel(Excluded);
  ULevel* Plain = AddEmptyLevel(TEXT("PersistencyPlain"));
  Persistency->Deactivate();
  Persistency->SaveLevel(Plain);
  EXPECT_EQ(Persistency->mPersistentLevels.Num(), 0);
}

TEST_F(FPersistencyTest, TheStatisticsPageListsRecordsOldestFirstAndTheTotalsBelow) {
  UCanvas* Canvas = ConstructObject<UCanvas>();
  // DebugDisplay returns the height at which the next text would go. Starting at 50, the totals
  // take 24, which gives 74. Two records at 12 each bring it to 50 + 24 + 24 = 98 below.
  EXPECT_EQ(Persistency->DebugDisplay(nullptr, Canvas, 100, 50), 74) << "no records: the totals line alone";
  Persistency->SaveLevel(AddEmptyLevel(TEXT("PersistencyFirst")));
  Persistency->SaveLevel(AddEmptyLevel(TEXT("PersistencySecond")));
  EXPECT_EQ(Persistency->DebugDisplay(nullptr, Canvas, 100, 50), 98);

  // The engine's switch draws the page.
  Engine->bShowPersistencyStats = FALSE;
  // With the switch off nothing is drawn and the height comes back as it was given.
  EXPECT_EQ(DrawPersistencyStats(nullptr, Canvas, 50), 50);
  EXPECT_TRUE(Engine->ExecEngineCommand(TEXT("stat persistency"), *GLog));
  EXPECT_EQ(DrawPersistencyStats(nullptr, Canvas, 50), 98);
  // The switch lies on the engine and not on the fixture, so it is put back for whatever runs
  // next.
  Engine->bShowPersistencyStats = FALSE;
}

// -- Object references of level scripts ------------------------------------------------------------

TEST_F(FPersistencyTest, AReferenceWritesItsIdentityEachTimeAndItsContentOnce) {
  ULevel* Persistent = World()->PersistentLevel;
  USequence* Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  Persistent->GameSequences.AddItem(Root);
  USeqAct_TestCounter* Counter = ConstructObject<USeqAct_TestCounter>(Root, FName(TEXT("Counter")));
  Counter->mCount = 4;
  // The counter refers to itself, on top of being referred to by the root's list. If the content
  // were written at each reference this would not end; written once, it gives the two objects
  // counted below.
  Counter->mTarget = Counter;
  Counter->mOther = nullptr;
  Counter->mNativeSteps = 6;
  Root->SequenceObjects.AddItem(Counter);

  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  {
    // The constructor does the whole job: it walks from Root and writes what it finds, so the
    // count can be read straight after it. The inner scope ends the archive before the writer
    // beneath it is closed.
    FRecordObjectWriter Archive(Root, Writer, nullptr, FRecordObjectWriter::Flavour_Level);
    EXPECT_EQ(Archive.GetNumWrittenObjects(), 2) << "the root and the counter, each once";
  }
  Writer.Close();

  // The live counter is wiped between writing and reading, so that the values checked at the end
  // can come from nowhere but the record.
  Counter->mCount = 0;
  Counter->mTarget = nullptr;
  Counter->mNativeSteps = 0;
  ArchiveChunkedReader Reader(&Chunks);
  {
    // Reading also happens in the constructor. It fills the objects that are already in play and
    // creates no new ones, which is why the original Counter pointer can be checked afterwards.
    FRecordObjectReader Archive(Root, Reader, FRecordObjectReader::Flavour_Level);
    EXPECT_EQ(Archive.GetNumReadObjects(), 2);
  }
  EXPECT_FALSE(Reader.IsError());
  Reader.Close();
  EXPECT_EQ(Counter->mCount, 4);
  EXPECT_EQ(Counter->mTarget, Counter);
  EXPECT_EQ(Counter->mNativeSteps, 6);
}

TEST_F(FPersistencyTest, AnObjectReadBackTakesWhatItsRecordLacksFromItsArchetype) {
  ULevel* Persistent = World()->PersistentLevel;
  USequence* Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  Persistent->GameSequences.AddItem(Root);
  USeqAct_TestCounter* Old = ConstructObject<USeqAct_TestCounter>(Root, FName(TEXT("Counter")));
  Old->mCount = 4;
  Root->SequenceObjects.AddItem(Old);
  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  { FRecordObjectWriter Archive(Root, Writer, nullptr, FRecordObjectWriter::Flavour_Level); }
  Writer.Close();

  // The counter in play now is of the later class, with state of its own in the new property.
  Old->Rename(TEXT("OldCounter"));
  // With the old counter renamed, the recorded path now leads to this object. The record of the
  // parent class is thus read into an object of the derived class.
  USeqAct_TestCounterPlus* Now = ConstructObject<USeqAct_TestCounterPlus>(Root, FName(TEXT("Counter")));
  Now->mExtra = 5;
  // The list is rebuilt with the new object. The record brings its own list, whose one entry
  // resolves by path, so the result is again a single entry and it is Now, not the renamed
  // counter.
  Root->SequenceObjects.Empty();
  Root->SequenceObjects.AddItem(Now);
  ArchiveChunkedReader Reader(&Chunks);
  { FRecordObjectReader Archive(Root, Reader, FRecordObjectReader::Flavour_Level); }
  EXPECT_TRUE(Reader.Close());
  EXPECT_EQ(Now->mCount, 4);
  EXPECT_EQ(Now->mExtra, 0) << "the archetype's value, not the state before the load";
  ASSERT_EQ(Root->SequenceObjects.Num(), 1);
  EXPECT_EQ(Root->SequenceObjects[0], Now);
}

TEST_F(FPersistencyTest, ANullReferenceIsTwoZeroBytesAndAnUnrecordedActorResolvesByItsGuid) {
  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  AActor* Spawned = Level->Spawn<ATestPersistentLitter>(FVector());
  *Spawned->GetPersistenceGuid() = FGuid(1, 2, 3, 4);
  {
    // With no root there is nothing to walk, so the archive writes just what is passed to it by
    // hand. That makes the bytes of single references countable.
    FRecordObjectWriter Archive(nullptr, Writer, nullptr, FRecordObjectWriter::Flavour_Checkpoint);
    UObject* None = nullptr;
    Archive << None;
    UObject* Actor = Spawned;
    Archive << Actor;
  }
  Writer.Close();
  const FChunk* Chunk = Chunks.GetChunk(0);
  // Behind the 32 bytes of header come 2 for the null reference, 2 for the actor and 16 for the
  // actor's GUID, 52 in all.
  ASSERT_EQ(Chunk->Header->usedSize, 32u + 2u + 2u + 16u);
  // The length is passed explicitly, because the zero bytes in the literal would otherwise end the
  // string at once. The two pairs differ in their last byte alone, which is set for the reference
  // that a GUID follows.
  EXPECT_EQ(std::string((const char*)Chunk->Data, 4), std::string("\0\0\0\1", 4));

  ArchiveChunkedReader Reader(&Chunks);
  {
    FRecordObjectReader Archive(nullptr, Reader, FRecordObjectReader::Flavour_Checkpoint);
    UObject* Kept = Spawned;
    Archive << Kept;
    EXPECT_EQ(Kept, Spawned) << "a null reference reads as none written: the target keeps its value";
    // Starts as null, so finding the actor here shows that the GUID in the stream was resolved to
    // the live object.
    UObject* Found = nullptr;
    Archive << Found;
    EXPECT_EQ(Found, Spawned);
  }
  Reader.Close();
}

TEST_F(FPersistencyTest, AMatineeReadBackTakesUpItsPlaybackWithItsActorsAndAStoppedOneLeavesThemWhereItDid) {
  ULevel* Persistent = World()->PersistentLevel;
  USequence* Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  Persistent->GameSequences.AddItem(Root);
  ATestPersistentLitter* Door = Level->Spawn<ATestPersistentLitter>(FVector(), FRotator(), FName(TEXT("MatineeDoor")));
  ASSERT_TRUE(Door);
  // A door of the level: the records name it.
  Door->bLoadedWithLevel = 1;
  USeqVar_Object* DoorVar = ConstructObject<USeqVar_Object>(Root, FName(TEXT("DoorVar")));
  DoorVar->ObjValue = Door;
  Root->SequenceObjects.AddItem(DoorVar);
  // The group's name and the description of the variable link are both "Door". This match is how a
  // matinee finds the actor for a group, so the two strings must stay equal.
  auto MakeMatinee = [&](const TCHAR* _Name) {
    USeqAct_Interp* Matinee = ConstructObject<USeqAct_Interp>(Root, FName(_Name));
    Matinee->InterpData = ConstructObject<UInterpData>(Matinee);
    UInterpGroup* Group = ConstructObject<UInterpGroup>(Matinee->InterpData);
    Group->GroupName = FName(TEXT("Door"));
    Matinee->InterpData->InterpGroups.AddItem(Group);
    FSeqVarLink Link;
    Link.LinkDesc = TEXT("Door");
    Link.LinkedVariables.AddItem(DoorVar);
    Matinee->VariableLinks.AddItem(Link);
    Root->SequenceObjects.AddItem(Matinee);
    return Matinee;
  };
  USeqAct_Interp* Playing = MakeMatinee(TEXT("PlayingMatinee"));
  // The playing state is set by hand and not through an activated input. InitInterp then creates
  // the group instance for the door, and SetPosition moves the playback to 1.5.
  Playing->bActive = 1;
  Playing->bIsPlaying = 1;
  Playing->InitInterp();
  Playing->SetPosition(1.5f, TRUE);
  USeqAct_Interp* Stopped = MakeMatinee(TEXT("StoppedMatinee"));
  // The stopped matinee gets a position and nothing else: no flags and no InitInterp, so it has no
  // group instances when it is written.
  Stopped->Position = 2.f;

  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  { FRecordObjectWriter Archive(Root, Writer, nullptr, FRecordObjectWriter::Flavour_Level); }
  Writer.Close();

  // The load finds them as the level made them.
  for (USeqAct_Interp* Matinee : {Playing, Stopped}) {
    Matinee->bIsPlaying = 0;
    Matinee->Position = 0.f;
    // Drops the group instances, so that the one found on the playing matinee after the load must
    // have been made by the load.
    Matinee->TermInterp();
  }
  // Hidden after the writing, so that a load which put the door's visibility back would be
  // noticed.
  Door->SetHidden(TRUE);
  // The recorder starts after the first start of the matinee and right before the reading, so it
  // hears just the events that the load itself causes.
  FActorEventRecorder Events({TEXT("InterpolationStarted")});
  ArchiveChunkedReader Reader(&Chunks);
  { FRecordObjectReader Archive(Root, Reader, FRecordObjectReader::Flavour_Level); }
  EXPECT_TRUE(Reader.Close());
  EXPECT_TRUE(Playing->bIsPlaying);
  EXPECT_EQ(Playing->Position, 1.5f);
  // The load has to restore more than plain values here: the group instance with its actor, and
  // the link between matinee and door, which is kept on both sides, in the door's LatentActions
  // and the matinee's LatentActors.
  ASSERT_EQ(Playing->GroupInst.Num(), 1);
  EXPECT_EQ(Playing->GroupInst(0)->GroupActor, Door);
  EXPECT_TRUE(Door->LatentActions.ContainsItem(Playing)) << "the matinee runs on its actor again";
  EXPECT_TRUE(Playing->LatentActors.ContainsItem(Door));
  EXPECT_EQ(Events.Of(TEXT("InterpolationStarted")).size(), 1u) << "told once, by the one in play";
  EXPECT_EQ(Stopped->Position, 2.f);
  EXPECT_EQ(Stopped->GroupInst.Num(), 0) << "a stopped one keeps no groups";
  EXPECT_FALSE(Door->LatentActions.ContainsItem(Stopped));
  EXPECT_TRUE(Door->bHidden) << "the actors keep their visibility";
}

TEST_F(FPersistencyTest, ASequenceReadBackGoesOnWithTheOpsThatWereWaitingWhenItWasWritten) {
  ULevel* Persistent = World()->PersistentLevel;
  USequence* Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  Persistent->GameSequences.AddItem(Root);
  USeqAct_Delay* Delay = ConstructObject<USeqAct_Delay>(Root, FName(TEXT("Wait")));
  Delay->Duration = 3.f;
  USequenceAction* After = ConstructObject<USequenceAction>(Root, FName(TEXT("After")));
  After->bCallHandler = 0;
  ASSERT_TRUE(Delay->LinkOutput(0, After, 0));
  ATestPersistentLitter* Guard = Level->Spawn<ATestPersistentLitter>(FVector(), FRotator(), FName(TEXT("LatentGuard")));
  Guard->bLoadedWithLevel = 1;
  USeqAct_Latent* Latent = ConstructObject<USeqAct_Latent>(Root, FName(TEXT("Latent")));
  Latent->bCallHandler = 0;
  for (USequenceObject* Object : std::initializer_list<USequenceObject*>{Delay, After, Latent}) {
    Root->SequenceObjects.AddItem(Object);
  }
  // Play has to begin before an input is activated, since the queue under test belongs to a
  // running sequence.
  Root->BeginPlay();
  Delay->ForceActivateInput(0);
  // A latent action that its actor works on.
  Latent->bActive = 1;
  Latent->AddLatentActor(Guard);
  Root->QueueSequenceOp(Latent);
  // One second passes of the delay's three, leaving the 2 that the record is to carry. Both the
  // delay and the latent action are still queued when the record is written.
  Root->ExecuteActiveOps(1.f);
  ASSERT_FLOAT_EQ(Delay->RemainingTime, 2.f);

  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  { FRecordObjectWriter Archive(Root, Writer, nullptr, FRecordObjectWriter::Flavour_Checkpoint); }
  Writer.Close();

  // The load finds the script as a level that began play again leaves it.
  Root->ActiveSequenceOps.Empty();
  // The flags and the remaining time are undone one by one, as each is checked separately after
  // the load. Left as they were, they would make those checks pass without any restoring.
  Delay->bActive = 0;
  Delay->bWaiting = 0;
  Delay->RemainingTime = 0.f;
  // Undoes the link between the latent action and its actor before the load, so that the link
  // checked on both sides later is one the load made.
  Latent->ReleaseLatentActors();
  Latent->bActive = 0;
  ArchiveChunkedReader Reader(&Chunks);
  { FRecordObjectReader Archive(Root, Reader, FRecordObjectReader::Flavour_Checkpoint); }
  EXPECT_TRUE(Reader.Close());
  EXPECT_TRUE(Root->ActiveSequenceOps.ContainsItem(Delay));
  EXPECT_TRUE(Root->ActiveSequenceOps.ContainsItem(Latent));
  EXPECT_FLOAT_EQ(Delay->RemainingTime, 2.f) << "the wait keeps what was left of it";
  EXPECT_TRUE(Delay->bActive && Delay->bWaiting);
  EXPECT_TRUE(Guard->LatentActions.ContainsItem(Latent)) << "its actor works on it again";
  EXPECT_EQ(Latent->LatentActors, TArray<AActor*>{Guard});

  // Of the 2 seconds left 1.5 pass here, so After must not have been reached. The next step of 1
  // second goes past the remaining 0.5 and activates it.
  Root->ExecuteActiveOps(1.5f);
  EXPECT_EQ(After->ActivateCount, 0) << "half a second is still left";
  Root->ExecuteActiveOps(1.f);
  EXPECT_EQ(After->ActivateCount, 1);
  Root->ExecuteActiveOps(5.f);
  EXPECT_EQ(After->ActivateCount, 1) << "the wait ends once";
  EXPECT_TRUE(Latent->bActive) << "still waiting for its actor";
  // An action waiting on actors ends when the last of them reports back. The short step that
  // follows lets the sequence notice it.
  Latent->LatentActorFinished(Guard);
  Root->ExecuteActiveOps(0.1f);
  EXPECT_FALSE(Latent->bActive);

  // A record without the queue (written before records carried it) reads back with nothing queued.
  Root->ActiveSequenceOps.Empty();
  FChunkedData Idle;
  ArchiveChunkedWriter IdleWriter(&Idle);
  { FRecordObjectWriter Archive(Root, IdleWriter, nullptr, FRecordObjectWriter::Flavour_Checkpoint); }
  IdleWriter.Close();
  // Queued after the idle record was written, so there is something for the reading to clear. An
  // empty queue at the end would otherwise prove nothing.
  Root->ActiveSequenceOps.AddItem(Delay);
  ArchiveChunkedReader IdleReader(&Idle);
  { FRecordObjectReader Archive(Root, IdleReader, FRecordObjectReader::Flavour_Checkpoint); }
  EXPECT_TRUE(IdleReader.Close());
  EXPECT_EQ(Root->ActiveSequenceOps.Num(), 0);
}

TEST_F(FPersistencyTest, TheRootOfTheLevelTheWorldNamesIsRecordedAndALevelBeingAddedIsNot) {
  ULevel* Other = AddEmptyLevel(TEXT("PersistencyNamedLevel"));
  USequence* Root = ConstructObject<USequence>(Other, FName(TEXT("Main_Sequence")), RF_Transient);
  Other->GameSequences.AddItem(Root);
  EXPECT_FALSE(CheckpointHelpers::IsCurrentLevelRootSequence(Root));
  // The answer for the same sequence changes with this name alone, so a level in play counts as
  // current once the world info names its package.
  World()->GetWorldInfo()->CommittedPersistentLevelName = FName(TEXT("PersistencyNamedLevel"));
  EXPECT_TRUE(CheckpointHelpers::IsCurrentLevelRootSequence(Root));

  // While its world adds a level, what lies in it is written as no object.
  AActor* Actor = Level->Spawn<ATestPersistentLitter>(FVector());
  Actor->bLoadedWithLevel = 1;
  *Actor->GetPersistenceGuid() = FGuid();
  // Set by hand just around the writing and taken back afterwards, because the rest of the test
  // and the teardown still use this level.
  World()->PersistentLevel->bIsBeingAdded = TRUE;
  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  {
    FRecordObjectWriter Archive(nullptr, Writer, nullptr, FRecordObjectWriter::Flavour_Checkpoint);
    UObject* Reference = Actor;
    Archive << Reference;
  }
  Writer.Close();
  World()->PersistentLevel->bIsBeingAdded = FALSE;
  // 34 bytes: the header and one two-byte reference. The reference to an unrecorded actor with a
  // GUID, in the test further up, took 16 more.
  EXPECT_EQ(Chunks.GetChunk(0)->Header->usedSize, 32u + 2u) << "Recorded 0, no GUID";
}

TEST_F(FPersistencyTest, ANameChainRebuildsTheEnginesPathWithAColonBelowThePackage) {
  AActor* Actor = Level->Spawn<ATestPersistentLitter>(FVector(), FRotator(), FName(TEXT("Litter")));
  TArray<FName> Names;
  INT Delimiter = INDEX_NONE;
  CheckpointHelpers::BuildObjectNameChain(Actor, Names, Delimiter);
  // The chain runs from the outermost object inwards: the package, the world, the level and then
  // the actor.
  ASSERT_EQ(Names.Num(), 4);
  // The delimiter is the index of the name that has the colon before it. With 2 that is
  // PersistentLevel, as in "TheWorld:PersistentLevel"; the other joints get a dot.
  EXPECT_EQ(Delimiter, 2) << "the world sits directly in the map's package";
  FString Path;
  CheckpointHelpers::BuildPathFromNameChain(Path, Names, Delimiter);
  EXPECT_STREQ(*Path, "PersistencyTestMap.TheWorld:PersistentLevel.Litter");
  EXPECT_EQ(Path, Actor->GetPathName());
  // A package on its own has nothing below it and so no place for a colon. Names and Delimiter are
  // reused here, so the call has to overwrite what the actor's chain left in them.
  CheckpointHelpers::BuildObjectNameChain(World()->GetOutermost(), Names, Delimiter);
  EXPECT_EQ(Delimiter, INDEX_NONE);
}

TEST_F(FPersistencyTest, AReferenceOutsideTheWorldReadsBackAsNone) {
  // A package of no level in play holds an object of the same path the stream names.
  UPackage* Elsewhere = UPackage::CreatePackage(TEXT("PersistencyElsewhere"));
  USeqAct_TestCounter* Foreign = ConstructObject<USeqAct_TestCounter>(Elsewhere, FName(TEXT("Foreign")));
  FChunkedData Chunks;
  ArchiveChunkedWriter Writer(&Chunks);
  {
    FRecordObjectWriter Archive(nullptr, Writer, nullptr, FRecordObjectWriter::Flavour_Level);
    UObject* Reference = Foreign;
    Archive << Reference;
  }
  Writer.Close();
  ArchiveChunkedReader Reader(&Chunks);
  {
    FRecordObjectReader Archive(nullptr, Reader, FRecordObjectReader::Flavour_Level);
    // Starts out as the object itself, so a null afterwards was put there by the reading. This
    // differs from a reference written as null, which leaves the target's value alone.
    UObject* Read = Foreign;
    Archive << Read;
    EXPECT_EQ(Read, nullptr);
  }
  Reader.Close();
}

// -- Checkpoints -----------------------------------------------------------------------------------

TEST_F(FPersistencyTest, WhichActorsACheckpointLoadDestroys) {
  // An empty pointer in either list stands for every class. It appears as nullptr in the rows
  // below.
  struct FCase {
    const char* What;
    std::vector<UClass*> Destroy;
    std::vector<UClass*> Keep;
    UBOOL bNoDelete;
    UBOOL bExpected;
  };
  UClass* Crate = ATestPersistentCrate::StaticClass();
  UClass* Litter = ATestPersistentLitter::StaticClass();
  // An actor goes when its class, a class above it or a None entry is in the list to destroy.
  // Either of two things overrules that: a match in the list to keep, or bNoDelete on the actor.
  const FCase Cases[] = {
      {"no lists", {}, {}, FALSE, FALSE},
      {"its class to destroy", {Crate}, {}, FALSE, TRUE},
      {"a super to destroy", {AActor::StaticClass()}, {}, FALSE, TRUE},
      {"every class (None) to destroy", {nullptr}, {}, FALSE, TRUE},
      {"another class to destroy", {Litter}, {}, FALSE, FALSE},
      {"kept by its class", {Crate}, {Crate}, FALSE, FALSE},
      {"kept by None", {Crate}, {nullptr}, FALSE, FALSE},
      {"no-delete", {Crate}, {}, TRUE, FALSE},
  };
  ATestPersistentCrate* Actor = Level->Spawn<ATestPersistentCrate>(FVector());
  ASSERT_TRUE(Actor);
  for (const FCase& Case : Cases) {
    TArray<UClass*> Destroy, Keep;
    for (UClass* Class : Case.Destroy) Destroy.AddItem(Class);
    for (UClass* Class : Case.Keep) Keep.AddItem(Class);
    // Set anew for each row, because all rows share one actor and the flag would otherwise carry
    // over.
    Actor->bNoDelete = Case.bNoDelete;
    EXPECT_EQ(CheckpointHelpers::ShouldDestroyActor(Actor, Destroy, Keep), Case.bExpected) << Case.What;
  }
}

TEST_F(FPersistencyTest, ACheckpointCarriesTheLevelRecordsAndALoadMarksThemAllDestroyed) {
  Persistency->SaveLevel(AddEmptyLevel(TEXT("PersistencyCarried")));
  // Saved second and protected, so that the order of the records and their protection can both be
  // checked after the load.
  ULevel* Guarded = AddEmptyLevel(TEXT("PersistencyCarriedGuarded"));
  Guarded->bProtectedPersistency = TRUE;
  Persistency->SaveLevel(Guarded);

  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
  Checkpoint->mInfo.WorldName = TEXT("PersistencyTestMap");
  Checkpoint->mInfo.MapName = TEXT("PersistencyTestMap");
  Checkpoint->mInfo.SaveTime = FSaveTime::Now();
  FChunkedData* Chunks = new FChunkedData();
  Checkpoint->WriteArchive(*Chunks, nullptr);
  // Two records of one chunk each joined the checkpoint's own chunks.
  const INT OwnChunks = Chunks->GetNumOwnedChunks();
  // Num counts all chunks in the archive, GetNumOwnedChunks just those that belong to it. The
  // difference of 2 shows that the level records' chunks were joined in and not copied into the
  // checkpoint's own.
  EXPECT_EQ(Chunks->Num(), OwnChunks + 2);

  // Clears the list, the protected record included, so that both records found after the load must
  // have come out of the checkpoint.
  Persistency->Reset(TRUE);
  ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
  ASSERT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
  FCheckpointInfo Info;
  ASSERT_TRUE(Checkpoint->ReadInfo(*Reader, Info));
  Checkpoint->KeepArchive(Reader, Chunks);
  EXPECT_TRUE(Checkpoint->Apply());
  Checkpoint->CloseArchive();

  ASSERT_EQ(Persistency->mPersistentLevels.Num(), 2);
  for (const FLevelRecord& Record : Persistency->mPersistentLevels) {
    EXPECT_TRUE(Record.bFromCheckpoint) << *Record.LevelName.ToString();
    EXPECT_EQ(Record.UnloadTime, 0.0);
    // The same 8 bytes as in any empty level's record, so the sizes came through the archive
    // unchanged.
    EXPECT_EQ(Record.ActorsSize, 8);
  }
  // The records come back in the order they were saved: the plain level first, then the protected
  // one.
  EXPECT_FALSE(Persistency->mPersistentLevels[0].bProtected);
  EXPECT_TRUE(Persistency->mPersistentLevels[1].bProtected);
  // The records' chunks outlive the checkpoint's archive and still check out.
  Persistency->VerifyLevelRecordCRCs();
}

TEST_F(FPersistencyTest, ACheckpointOfAnotherWorldIsRefusedAndAppliesNothing) {
  Persistency->SaveLevel(AddEmptyLevel(TEXT("PersistencyKept")));
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
  Checkpoint->mInfo.WorldName = TEXT("PersistencyTestMap");
  Checkpoint->mInfo.SaveTime = FSaveTime::Now();
  FChunkedData* Chunks = new FChunkedData();
  Checkpoint->WriteArchive(*Chunks, nullptr);
  // The archive holds one level record, but the service now has none. The count of 0 after the
  // refusal therefore shows that the record was not taken over.
  Persistency->Reset(TRUE);

  ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
  ASSERT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
  FCheckpointInfo Info;
  ASSERT_TRUE(Checkpoint->ReadInfo(*Reader, Info));
  Checkpoint->KeepArchive(Reader, Chunks);
  // Another world's save (its map is the one in play, so no map load comes first).
  Checkpoint->mInfo.WorldName = TEXT("SomeOtherWorld");
  FScopedLogCapture Log;
  EXPECT_FALSE(Checkpoint->Apply());
  EXPECT_TRUE(Checkpoint->IsRefused());
  Checkpoint->CloseArchive();
  EXPECT_EQ(Persistency->mPersistentLevels.Num(), 0);
  EXPECT_TRUE(Log.Contains(TEXT("--- Can't load a checkpoint from different levels... Aborting... Save level: "
                                "SomeOtherWorld / Current level: PersistencyTestMap")))
      << *Log.GetText();
}

TEST_F(FPersistencyTest, ARefusedCheckpointTellsTheGameOfNoLoadAndClearsItsCheckpointName) {
  ATestCheckpointGameInfo* Game = StartGame();
  auto* Subscriber = ConstructObject<UBroadcastSubscriber>();
  // Nothing but this test refers to the subscriber, so it is rooted to outlast any garbage
  // collection during the loads. RemoveFromRoot at the end undoes it.
  Subscriber->AddToRoot();
  auto* Receiver = ConstructObject<UBroadcastFunctorReceiver>(Subscriber);
  struct FHeard {
    std::vector<INT> Channels;
    FString LoadedName;
  } Heard;
  // The lambda captures nothing and gets at Heard through the pointer passed along. Heard is a
  // local, so Unbind has to run before the test returns.
  Receiver->Bind(
      Subscriber,
      [](const FBroadcastMessage* _Message, void* _Heard) {
        FHeard& Into = *static_cast<FHeard*>(_Heard);
        Into.Channels.push_back(_Message->Channel);
        // The value is read as a checkpoint header for this one channel and this one count, as
        // other messages may carry something else. The name is copied out, so nothing points into
        // the message after the call.
        if (_Message->Channel == BROADCAST_CheckpointLoaded && _Message->ValueCount == 1) {
          Into.LoadedName = static_cast<const FCheckpointHeader*>(_Message->Values[0].GetPointer())->Name;
        }
      },
      &Heard, TRUE);
  Subscriber->Subscribe(BROADCAST_CheckpointEvents);

  Game->mCheckpointName = TEXT("EarlierCheckpoint");
  UCheckpoint* Checkpoint = WriteAndReopen(SaveKind_Checkpoint);
  Checkpoint->mInfo.WorldName = TEXT("SomeOtherWorld");
  EXPECT_FALSE(Checkpoint->Apply());
  Checkpoint->CloseArchive();
  EXPECT_EQ(Game->mPreLoads, 0);
  EXPECT_EQ(Game->mPostLoads, 0);
  EXPECT_TRUE(Game->mCheckpointName.IsEmpty());
  EXPECT_FALSE(Game->mbLoadingCheckpoint);
  EXPECT_TRUE(Heard.Channels.empty());

  // The same checkpoint of this world loads, with the game told before and after.
  UCheckpoint* Accepted = WriteAndReopen(SaveKind_Checkpoint);
  // Set after the archive was reopened. The name then turns up in two places: as the game's
  // checkpoint name and in the header that the broadcast carries.
  Accepted->mInfo.ContextName = TEXT("Gate");
  EXPECT_TRUE(Accepted->Apply());
  Accepted->CloseArchive();
  EXPECT_EQ(Game->mPreLoads, 1);
  EXPECT_EQ(Game->mPostLoads, 1);
  // The loading flag is on when the game hears of the coming load and off again by the time it
  // hears that the load is done.
  EXPECT_TRUE(Game->mbLoadingAtPreLoad);
  EXPECT_FALSE(Game->mbLoadingAtPostLoad);
  EXPECT_EQ(Game->mCheckpointName, FString(TEXT("Gate")));
  EXPECT_EQ(Heard.Channels, (std::vector<INT>{BROADCAST_CheckpointLoadBegins, BROADCAST_CheckpointLoaded}));
  EXPECT_EQ(Heard.LoadedName, FString(TEXT("Gate")));
  // Taken down before Heard goes out of scope: first the binding that holds its address, then the
  // subscription, then the root reference.
  Receiver->Unbind();
  Subscriber->Unsubscribe(BROADCAST_CheckpointEvents);
  Subscriber->RemoveFromRoot();
}

TEST_F(FPersistencyTest, ACheckpointKeepsItsRecordsInTheGamesSlotAndBringsBackTheVisitedMaps) {
  ATestCheckpointGameInfo* Game = StartGame();
  Level->Spawn<ATestPersistentCrate>(FVector());
  TArray<FString> Visited;
  Visited.AddItem(TEXT("EarlierMap"));
  Visited.AddItem(TEXT("PersistencyTestMap"));
  UCheckpoint* Checkpoint = WriteAndReopen(SaveKind_BBQ, Visited);
  ASSERT_TRUE(Game->CheckpointSnapshots[SaveKind_BBQ].Snapshot);
  // The count is kept for comparison and not checked against a fixed number. After the load the
  // other slot must hold just as many records.
  const INT Saved = RecordsInSlot(Game->CheckpointSnapshots[SaveKind_BBQ].Snapshot);
  EXPECT_GT(Saved, 0);

  // The checkpoint's list comes back over what the game gathered since; the load takes the slot
  // of the checkpoint's kind.
  Game->mVisitedMaps.Empty();
  Game->mVisitedMaps.AddItem(TEXT("LaterMap"));
  // Emptied here as well, so the two names expected in the game afterwards must be read from the
  // archive.
  Checkpoint->mInfo.VisitedMaps.Empty();
  // The kind is changed after writing, so the load fills a different slot from the one the writing
  // filled. The old slot is emptied next, which leaves the archive as the one source of the
  // records.
  Checkpoint->mInfo.Kind = SaveKind_Regular;
  Game->SetCheckpointSnapshot(0.f, SaveKind_BBQ, nullptr);
  EXPECT_TRUE(Checkpoint->Apply());
  Checkpoint->CloseArchive();
  ASSERT_TRUE(Game->CheckpointSnapshots[SaveKind_Regular].Snapshot);
  EXPECT_EQ(RecordsInSlot(Game->CheckpointSnapshots[SaveKind_Regular].Snapshot), Saved);
  ASSERT_EQ(Game->mVisitedMaps.Num(), 2);
  EXPECT_EQ(Game->mVisitedMaps[0], FString(TEXT("EarlierMap")));
  EXPECT_EQ(Game->mVisitedMaps[1], FString(TEXT("PersistencyTestMap")));
}

TEST_F(FPersistencyTest, ACheckpointInTheTransitionMapResumesInTheMapTheLevelScriptsNamed) {
  ATestCheckpointGameInfo* Game = StartGame();
  FScopedEngineConfig Config;
  // The scoped object takes the setting back when the test ends, so the transition map is
  // "Transit" for this test alone.
  Config.Set(TEXT("URL"), TEXT("TransitionMap"), TEXT("Transit"));
  struct FCase {
    const TCHAR* Map;
    const TCHAR* Variable;  // null: never set
    const TCHAR* Expected;
  };
  // The variable counts only while the map is the transition map, compared without regard to case:
  // "TRANSIT" with "Harbour" gives "Harbour". If it is empty or unset, the map itself is the
  // result, and for any other map it is ignored.
  const FCase Cases[] = {
      {TEXT("Transit"), TEXT("Harbour"), TEXT("Harbour")},
      {TEXT("TRANSIT"), TEXT("Harbour"), TEXT("Harbour")},
      {TEXT("Transit"), TEXT(""), TEXT("Transit")},
      {TEXT("Transit"), nullptr, TEXT("Transit")},
      {TEXT("Harbour"), TEXT("Market"), TEXT("Harbour")},
  };
  for (const FCase& Case : Cases) {
    // Emptied for each row, so that the rows without a variable do not see the value of an earlier
    // one.
    Game->mLevelScriptGlobals.Empty();
    if (Case.Variable) Game->mLevelScriptGlobals.SetString(GLOBALVAR_TransitionLoadingMapName, Case.Variable);
    EXPECT_EQ(UCheckpoint::GetLoadMapName(Case.Map), FString(Case.Expected))
        << *FString(Case.Map) << " / " << (Case.Variable ? *FString(Case.Variable) : TEXT("(unset)"));
  }
}

}  // namespace

namespace {

// -- Engine actors' records ------------------------------------------------------------------------

TEST_F(FPersistencyTest, ASkeletalMeshActorKeepsItsPlaceOnlyWhereItsLevelCannotPutIt) {
  ULevel* Streamed = AddEmptyLevel(TEXT("PersistencySkeletalLevel"));
  auto SpawnIn = [&](ULevel* _Level) {
    return Cast<ASkeletalMeshActor>(World()->SpawnActor(ASkeletalMeshActor::StaticClass(), NAME_None, FVector(5, 6, 7),
                                                        FRotator(0, 100, 0), nullptr, TRUE, FALSE, nullptr, nullptr,
                                                        FALSE, _Level));
  };
  ASkeletalMeshActor* InPersistent = SpawnIn(World()->PersistentLevel);
  ASkeletalMeshActor* InStreamed = SpawnIn(Streamed);
  ASSERT_TRUE(InPersistent && InStreamed);
  EXPECT_TRUE(InPersistent->ShouldSaveForPersistency());
  EXPECT_FALSE(InStreamed->ShouldSaveForPersistency()) << "no network role and nothing of its component to keep";
  // The streamed actor had nothing that called for a record. Giving it a network role is enough to
  // have it saved.
  InStreamed->RemoteRole = ROLE_SimulatedProxy;
  EXPECT_TRUE(InStreamed->ShouldSaveForCheckpoint());

  FSkeletalMeshActorPersistentRecord Record;
  InStreamed->CreateCheckpointRecord(Record);
  EXPECT_FALSE(Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Placement);
  // Saved or not, an actor of a streamed level leaves its placement out of the record until this
  // flag asks for it.
  InStreamed->bCheckpointPlacement = 1;
  InStreamed->CreateCheckpointRecord(Record);
  EXPECT_TRUE(Record.Flags & FSkeletalMeshActorPersistentRecord::Flag_Placement);

  // Applied: hidden and put back; a mesh name that finds nothing keeps the mesh it has.
  USkeletalMesh* Mesh = ConstructObject<USkeletalMesh>(World()->GetOutermost(), FName(TEXT("PersistencyBody")));
  InPersistent->SkeletalMeshComponent->SetSkeletalMesh(Mesh);
  // The actor in the persistent level has its placement recorded without the flag being set on it,
  // which is why the load can put it back at (5, 6, 7) below.
  InPersistent->CreatePersistentRecord(Record);
  EXPECT_EQ(Record.SkeletalMeshComponentRecord.SkeletalMeshName, FName(TEXT("PersistencyBody")));
  // The record is altered by hand to carry two things the actor does not have: the hidden flag and
  // the name of a mesh that does not exist.
  Record.Flags |= FSkeletalMeshActorPersistentRecord::Flag_Hidden;
  Record.SkeletalMeshComponentRecord.SkeletalMeshName = FName(TEXT("PersistencyNoSuchBody"));
  World()->FarMoveActor(InPersistent, FVector(300, 0, 7), FALSE, TRUE);
  InPersistent->ApplyPersistentRecord(Record);
  EXPECT_TRUE(InPersistent->bHidden);
  EXPECT_EQ(InPersistent->Location, FVector(5, 6, 7));
  EXPECT_EQ(InPersistent->Rotation, FRotator(0, 100, 0));
  EXPECT_EQ(InPersistent->SkeletalMeshComponent->SkeletalMesh, Mesh);
}

}  // namespace

namespace {

TEST_F(FPersistencyTest, ALevelRecordFromAFileIsTakenOnlyWhenItIsAStreamTheServiceWrites) {
  ULevel* Streamed = AddStreamedLevel();
  ASSERT_TRUE(World()->RemoveLevel(Streamed));
  // A copy of the record, so each row can spoil its own without touching the service's. The rows
  // change the numbers that describe the stream, not the stream itself.
  const FLevelRecord Written = *Persistency->FindLevelRecord(Streamed);
  struct FCase {
    const char* What;
    void (*Damage)(FLevelRecord&);
    UBOOL bSound;
  };
  // A record is sound when its numbers fit its stream. The count must match the actors part, that
  // part must lie where the service puts it, and both parts must end within the data. A negative
  // size is turned down too, although it would pass a plain check against the end.
  const FCase Cases[] = {
      {"as written", [](FLevelRecord&) {}, TRUE},
      {"one actor record more", [](FLevelRecord& R) { ++R.NumActorRecords; }, FALSE},
      {"actors elsewhere", [](FLevelRecord& R) { R.ActorsOffset += 4; }, FALSE},
      {"actors past the end", [](FLevelRecord& R) { R.ActorsSize += 100000; }, FALSE},
      {"a negative level script size", [](FLevelRecord& R) { R.KismetSize = -1; }, FALSE},
      {"level scripts past the end", [](FLevelRecord& R) {
         R.KismetOffset = 40;
         R.KismetSize = 100000;
       }, FALSE},
  };
  for (const FCase& Case : Cases) {
    FLevelRecord Record = Written;
    Case.Damage(Record);
    EXPECT_EQ(UGloamPersistency::IsSoundRecord(Record), Case.bSound) << Case.What;
  }
}

}  // namespace

namespace {

TEST_F(FPersistencyTest, ARecordableActorSpawnedAtRunTimeIsReportedAndTakesItsRecordInsteadOfACopy) {
  ASkeletalMeshActor* Spawned = Cast<ASkeletalMeshActor>(World()->SpawnActor(
      ASkeletalMeshActor::StaticClass(), FName(TEXT("PersistencyRuntimeBody")), FVector(40, 0, 50)));
  ASSERT_TRUE(Spawned && !Spawned->bLoadedWithLevel);
  // Set up by hand and not with WriteAndReopen, which narrows the recorded classes to the crates.
  // This test needs the class lists the checkpoint starts out with.
  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
  Checkpoint->mInfo.WorldName = TEXT("PersistencyTestMap");
  Checkpoint->mInfo.SaveTime = FSaveTime::Now();
  FChunkedData* Chunks = new FChunkedData();
  Checkpoint->WriteArchive(*Chunks, nullptr);
  // Moved after the writing, so being back at (40, 0, 50) shows that this very actor took the
  // record.
  World()->FarMoveActor(Spawned, FVector(400, 0, 50), FALSE, TRUE);

  ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
  ASSERT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
  FCheckpointInfo Info;
  ASSERT_TRUE(Checkpoint->ReadInfo(*Reader, Info));
  Checkpoint->KeepArchive(Reader, Chunks);
  FScopedLogCapture Log;
  EXPECT_TRUE(Checkpoint->Apply());
  Checkpoint->CloseArchive();

  INT Bodies = 0;
  // Counts all skeletal mesh actors in the world. A copy respawned from the record beside the
  // original would make it 2.
  for (FActorIterator It(World(), TRUE); It; ++It) Bodies += It->IsA(ASkeletalMeshActor::StaticClass()) ? 1 : 0;
  EXPECT_EQ(Bodies, 1) << "no copy respawns beside it";
  EXPECT_EQ(Spawned->Location, FVector(40, 0, 50)) << "it took the record";
  EXPECT_TRUE(Log.Contains(TEXT("Saveable class type \"Engine.SkeletalMeshActor\" that could spawned dynamically should "
                                "also be in the \"ActorClassesToDestroy\" list")))
      << *Log.GetText();
}

}  // namespace

namespace {

TEST_F(FPersistencyTest, ACheckpointRestoresThePersistentLevelsScriptsAndLeavesTheUnloadedLevelsObjectsUnrecorded) {
  ULevel* Persistent = World()->PersistentLevel;
  USequence* Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  Persistent->GameSequences.AddItem(Root);
  USeqAct_TestCounter* Counter = ConstructObject<USeqAct_TestCounter>(Root, FName(TEXT("Counter")));
  Root->SequenceObjects.AddItem(Counter);
  Counter->mCount = 3;
  // A level the checkpoint's place does not want loaded: what points into it is written as none.
  ULevel* Away = AddEmptyLevel(TEXT("PersistencyAway"));
  AActor* Far = World()->SpawnActor(ATestPersistentLitter::StaticClass(), NAME_None, FVector(), FRotator(), nullptr,
                                    TRUE, FALSE, nullptr, nullptr, FALSE, Away);
  // Marked as content of its level, which would normally let a record name it. What keeps the
  // reference out is then the state of its level and not the kind of actor.
  Far->bLoadedWithLevel = 1;
  Counter->mOther = Far;
  // The entry names the level's package but does not ask for it to be loaded. This makes it a
  // level that the checkpoint regards as away, although it is in fact in play.
  ULevelStreamingKismet* Streaming = ConstructObject<ULevelStreamingKismet>(World()->GetWorldInfo());
  Streaming->PackageName = FName(TEXT("PersistencyAway"));
  World()->GetWorldInfo()->StreamingLevels.AddItem(Streaming);

  UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>(Engine);
  Checkpoint->mInfo.WorldName = TEXT("PersistencyTestMap");
  Checkpoint->mInfo.SaveTime = FSaveTime::Now();
  FChunkedData* Chunks = new FChunkedData();
  Checkpoint->WriteArchive(*Chunks, nullptr);
  // The entry is needed for the writing alone. With it gone, the load has no streaming level to
  // deal with and the far actor stays in play.
  World()->GetWorldInfo()->StreamingLevels.RemoveItem(Streaming);
  Counter->mCount = 0;
  // Cleared so that a recorded reference would show: the far actor still exists, so the load could
  // find it by its path and put it back here.
  Counter->mOther = nullptr;

  ArchiveChunkedReader* Reader = new ArchiveChunkedReader(Chunks);
  ASSERT_TRUE(Checkpoint->ReadHeaderStart(*Reader));
  FCheckpointInfo Info;
  ASSERT_TRUE(Checkpoint->ReadInfo(*Reader, Info));
  Checkpoint->KeepArchive(Reader, Chunks);
  EXPECT_TRUE(Checkpoint->Apply());
  Checkpoint->CloseArchive();
  EXPECT_EQ(Counter->mCount, 3);
  EXPECT_EQ(Counter->mOther, nullptr) << "written unrecorded: not found again by its path, though it is in play";
}

}  // namespace
