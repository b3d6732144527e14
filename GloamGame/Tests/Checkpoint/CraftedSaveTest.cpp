// Saves crafted with the game's own writers, each one wrong in a way the game never writes: the
// catalogue lists them (or calls them damaged) and the load refuses them as damaged, with the
// world, its objects and the file as they were.
#include "SaveTestSupport.h"

#include "CheckpointHelpers.h"
#include "FMemStack.h"
#include "GloamPawn.h"
#include "GloamPlayerController.h"
#include "GloamStatsTracker.h"
#include "RecordObjectArchives.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "ScriptObjectRecord.h"
#include "TestLevelBuilder.h"
#include "UnCommandLine.h"
#include "UnGameInfo.h"
#include "UnLevel.h"
#include "UnSequence.h"
#include "UnSkeletalMeshActor.h"
#include "UnWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// How a crafted save differs from the one the game would write of the same world.
struct FCraft {
  // Changes the actors' records before they are written (their texts must outlive the write).
  std::function<void(TArray<FPersistentObjectRecord*>&)> Records = nullptr;
  // The streaming entries' packages.
  std::vector<FString> Packages = {};
  // Writes the level scripts' state in place of the game's writer.
  std::function<void(FArchive&)> Kismet = nullptr;
  // Writes the level records in place of the game's.
  std::function<void(FArchive&)> LevelRecords = nullptr;
  // Changes the world for the write (TRUE) and back after it (FALSE).
  std::function<void(UBOOL)> Around = nullptr;
};

// A reference as the level scripts' writer lays one out: the chain of names of _Named, its
// delimiter, a class name and whether an archetype reference follows.
void WriteIdentity(FArchive& _Ar, UObject* _Named, FName _Class, BYTE _ArchetypeFollows) {
  BYTE Recorded = 1;
  _Ar << Recorded;
  TArray<FName> Names;
  INT Delimiter = INDEX_NONE;
  CheckpointHelpers::BuildObjectNameChain(_Named, Names, Delimiter);
  INT Count = Names.Num();
  _Ar << Count;
  for (FName& Name : Names) _Ar << Name;
  _Ar << Delimiter << _Class << _ArchetypeFollows;
}

// Adds to the records one of an actor to be made from the save, of _Class, with the texts given.
std::function<void(TArray<FPersistentObjectRecord*>&)> AddRecord(const FString& _Path, UClass* _Class,
                                                              const FString& _Archetype, const FString& _Owner) {
  auto Texts = std::make_shared<std::vector<FString>>(std::vector<FString>{_Path, _Class->GetPathName(), _Archetype, _Owner});
  return [Texts](TArray<FPersistentObjectRecord*>& _Records) {
    const std::vector<FString>& Text = *Texts;
    FPersistentObjectRecord* Record = GMainThreadMemStack.New<FPersistentObjectRecord>(1, MEM_Zeroed);
    Record->ObjectPath = *Text[0];
    Record->ObjectPathLength = Text[0].Len();
    Record->ClassPath = *Text[1];
    Record->ClassPathLength = Text[1].Len();
    Record->ArchetypePath = *Text[2];
    Record->ArchetypePathLength = Text[2].Len();
    Record->OwnerPath = *Text[3];
    Record->OwnerPathLength = Text[3].Len();
    _Records.AddItem(Record);
  };
}

class FCraftedSaveTest : public FSaveTest {
protected:
  void SetUp() override {
    FSaveTest::SetUp();
    Level = std::make_unique<FTestLevelBuilder>(TEXT("CheckpointTestMap"));
    Level->AddFloor(FVector(0, 0, 0), 2000.f, 2000.f).Build();
    Player = Cast<AGloamPlayerController>(Level->SpawnPawn(FVector(100, 0, 60), 30.f, 60.f, NAME_None,
                                                           AGloamPawn::StaticClass(),
                                                           AGloamPlayerController::StaticClass())
                                              ->Controller);
    ASSERT_TRUE(Player && Player->Pawn);
    Guard = Level->SpawnPawn(FVector(-300, 0, 60), 30.f, 60.f, FName(TEXT("Guard")), AGloamPawn::StaticClass());
    ASSERT_TRUE(Guard);
    ULevel* Persistent = Level->GetWorld()->PersistentLevel;
    Root = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
    Persistent->GameSequences.AddItem(Root);
    Event = ConstructObject<USeqEvent_LevelLoaded>(Root, FName(TEXT("Loaded")));
    Root->AddSequenceObject(Event);
    Taken = ConstructObject<USequence>(Root, FName(TEXT("Taken")));
    Root->AddSequenceObject(Taken);
  }
  void TearDown() override {
    Level.reset();
    FSaveTest::TearDown();
  }

  // The checkpoint save of slot 0 as the game writes one of the world now, with the craft's changes.
  void WriteCraftedSave(const FCraft& _Craft) {
    if (_Craft.Around) _Craft.Around(TRUE);
    FChunkedData Chunks;
    ArchiveChunkedWriter Writer(&Chunks);
    INT Version = UCheckpoint::CHECKPOINT_Version, ChunkCount = 0;
    FCheckpointInfo Info = MakeSaveInfo(SaveKind_Checkpoint, TEXT("CheckpointTestMap"), 2014, 2, 24);
    Writer << Version << ChunkCount << Info;
    for (INT Axis = 0; Axis < 3; ++Axis) {
      DWORD Word;
      std::memcpy(&Word, &Player->Pawn->Location[Axis], sizeof(Word));
      Writer << Word;
    }
    GetStatsTracker()->SaveTracker(Writer);

    FMemMark Mark(GMainThreadMemStack);
    UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>();
    TArray<FPersistentObjectRecord*> Records;
    for (FActorIterator It(Level->GetWorld(), TRUE); It; ++It) {
      FPersistentObjectRecord* Record = nullptr;
      if (CreateScriptObjectRecord(*It, Record, Records, Checkpoint->mRecordStructName, Checkpoint->mRecordTestEventName,
                                   Checkpoint->mCreateRecordFunctionName)) {
        Records.AddUniqueItem(Record);
      }
    }
    if (_Craft.Records) _Craft.Records(Records);
    INT RecordCount = Records.Num();
    Writer << RecordCount;
    for (FPersistentObjectRecord* Record : Records) Writer << *Record;

    INT EntryCount = (INT)_Craft.Packages.size();
    Writer << EntryCount;
    for (FString Package : _Craft.Packages) {
      DWORD Bits[4] = {1, 1, 1, 0};
      Writer << Package << Bits[0] << Bits[1] << Bits[2] << Bits[3];
    }
    BYTE HasKismet = 1;
    Writer << HasKismet;
    if (_Craft.Kismet) {
      FRecordProxyArchive Proxy(Writer);
      _Craft.Kismet(Proxy);
    } else {
      FRecordObjectWriter Kismet(Root, Writer, nullptr, FRecordObjectWriter::Flavour_Checkpoint);
    }
    if (_Craft.LevelRecords) _Craft.LevelRecords(Writer);
    else UCheckpoint::SaveLevelRecords(Writer);
    Info.SerializeDetails(Writer);
    ChunkCount = Chunks.Num();
    Writer.Seek(sizeof(ArchiveChunkHeader) + sizeof(INT));
    Writer << ChunkCount;
    Writer.Close();
    if (_Craft.Around) _Craft.Around(FALSE);
    ASSERT_TRUE(Service.WriteSaveFile(UGloamEngine::GetSaveFileName(0, SaveKind_Checkpoint), Chunks));
  }

  // The next run with -loadcheckpoint: the catalogue read, then the load it asks for.
  void LoadAtStartUp(FGloamPlatformSaveService& _Platform) {
    appSetCmdLine(TEXT("-loadcheckpoint"));
    Engine->RemoveFromRoot();
    SetGloamSaveService(&_Platform);
    Engine = ConstructObject<UGloamEngineProbe>();
    Engine->AddToRoot();
    GEngine = Engine;
    Engine->InitGame();
    _Platform.OnEngineReady(Engine);
    RunReads();
    Engine->ServiceCheckpointRequest();
    appSetCmdLine(TEXT(""));
  }

  std::unique_ptr<FTestLevelBuilder> Level;
  AGloamPlayerController* Player = nullptr;
  APawn* Guard = nullptr;
  USequence* Root = nullptr;
  USequenceEvent* Event = nullptr;
  USequence* Taken = nullptr;
};

TEST_F(FCraftedSaveTest, EachCraftedSaveIsListedOrDamagedAndItsLoadChangesNothing) {
  APawn* Hero = Player->Pawn;
  const FString LevelPath = Level->GetWorld()->PersistentLevel->GetPathName() + TEXT(".");
  const FString LongName(std::string(1100, 'N').c_str());
  UClass* Mesh = ASkeletalMeshActor::StaticClass();
  const FString MeshDefault = Mesh->GetDefaultObject()->GetPathName();
  FName EventClass = USeqEvent_LevelLoaded::StaticClass()->GetFName();
  FName SequenceClass = USequence::StaticClass()->GetFName();

  // A tagged value whose size runs past the stream (the reader used to seek there).
  auto PastTheStream = [&](FArchive& _Ar) {
    WriteIdentity(_Ar, Root, SequenceClass, 0);
    FName Name(TEXT("ObjPosX")), Type(TEXT("IntProperty")), Extra;
    SerializeNameAsString(_Ar, Name);
    SerializeNameAsString(_Ar, Type);
    SerializeNameAsString(_Ar, Extra);
    INT Index = 0, Size = 0x7FFF0000, Value = 3;
    _Ar << Index << Size << Value;
  };
  // A class's defaults named with content of their own, as if they were an object of the world.
  USequenceObject* EventDefaults = USeqEvent_LevelLoaded::StaticClass()->GetDefaultObject<USequenceObject>();
  auto IntoTheDefaults = [&](FArchive& _Ar) {
    WriteIdentity(_Ar, EventDefaults, EventClass, 0);
    FName Name(TEXT("ObjPosX")), Type(TEXT("IntProperty")), Extra, End;
    SerializeNameAsString(_Ar, Name);
    SerializeNameAsString(_Ar, Type);
    SerializeNameAsString(_Ar, Extra);
    INT Index = 0, Size = 4, Value = 77;
    _Ar << Index << Size << Value;
    SerializeNameAsString(_Ar, End);
  };
  // A reference whose name is longer than any name can be.
  auto LongReference = [&](FArchive& _Ar) {
    BYTE Recorded = 1;
    INT Count = 1, Head = 1, Length = LongName.Len();
    _Ar << Recorded << Count << Head << Length;
    _Ar.Serialize(const_cast<TCHAR*>(*LongName), Length);
  };
  auto Nested = [&](FArchive& _Ar) {
    for (INT Depth = 0; Depth < 100000; ++Depth) WriteIdentity(_Ar, Event, EventClass, 1);
    WriteIdentity(_Ar, Event, EventClass, 0);
  };
  // The guard's name, made again from the player's pawn.
  auto PawnFromPawn = [&](FArchive& _Ar) {
    WriteIdentity(_Ar, Guard, EventClass, 1);
    WriteIdentity(_Ar, Hero, Hero->GetClass()->GetFName(), 0);
  };
  // An event made again from its archetype under the name of another object of its sequence.
  auto UnderATakenName = [&](FArchive& _Ar) {
    WriteIdentity(_Ar, Taken, EventClass, 1);
    WriteIdentity(_Ar, Event, EventClass, 0);
  };
  auto LevelRecordNamed = [](const FString& _Name, INT _FirstChunk) {
    return [=](FArchive& _Ar) {
      BYTE Has = 1;
      DWORD Active = 1, Actors = 0, ActorsOffset = 36, Protected = 0;
      INT Count = 1, KismetSize = 0, ActorsSize = 8, KismetOffset = 0, Chunks = 1, First = _FirstChunk;
      FString Name = _Name;
      _Ar << Has << Active << Count << Name << Actors << KismetSize << ActorsSize << KismetOffset << ActorsOffset
          << Protected << Chunks << First;
    };
  };
  // With the sequence its own parent, or listed in itself, the game's writer writes the loop.
  auto ParentLoop = [&](UBOOL _bWrite) { Root->ParentSequence = _bWrite ? Root : nullptr; };
  auto ListLoop = [&](UBOOL _bWrite) {
    if (_bWrite) Root->SequenceObjects.AddItem(Root);
    else Root->SequenceObjects.RemoveItem(Root);
  };

  struct FCase {
    const char* Name;
    FCraft Craft;
    // The whole file instead (its records are the game's own, many times over).
    UBOOL bClaimingChunks = FALSE;
  };
  const FCase Cases[] = {
      {"1: a tagged value past the stream", {.Kismet = PastTheStream}},
      {"2: an over-long streaming package", {.Packages = {LongName}}},
      {"2: an over-long level record", {.LevelRecords = LevelRecordNamed(LongName, 0)}},
      {"2: an over-long respawned actor", {.Records = AddRecord(LevelPath + LongName, Mesh, MeshDefault, TEXT(""))}},
      {"2: an over-long archetype path", {.Records = AddRecord(LevelPath + TEXT("Crafted"), Mesh, LongName, TEXT(""))}},
      {"2: an over-long object reference", {.Kismet = LongReference}},
      {"3: archetypes nested 100,000 deep", {.Kismet = Nested}},
      {"4: a sequence its own parent", {.Around = ParentLoop}},
      {"4: a sequence listed in itself", {.Around = ListLoop}},
      {"5: a class that takes no records",
       {.Records = AddRecord(LevelPath + TEXT("Crafted"), APlayerStart::StaticClass(), TEXT(""), TEXT(""))}},
      {"6: a class's defaults filled", {.Kismet = IntoTheDefaults}},
      {"6: a pawn made again from another", {.Kismet = PawnFromPawn}},
      {"6: an event made again under a taken name", {.Kismet = UnderATakenName}},
      {"7: damage after sound actor records", {.LevelRecords = LevelRecordNamed(TEXT("Lvl_A"), 1000)}},
      {"8: a template as owner",
       {.Records = AddRecord(LevelPath + TEXT("Crafted"), Mesh, MeshDefault,
                             AGloamPawn::StaticClass()->GetDefaultObject()->GetPathName())}},
      {"9: chunks that unpack to a gigabyte", {}, TRUE},
  };


  // Control: the same writer with nothing changed makes a save that loads.
  Hero->Health = 61;
  const FVector Saved = Hero->Location;
  {
    FMemMark Mark(GMainThreadMemStack);
    WriteCraftedSave(FCraft());
  }
  Level->GetWorld()->FarMoveActor(Hero, FVector(900, 0, 60), FALSE, TRUE);
  Hero->Health = 20;
  {
    FGloamPlatformSaveService Next;
    LoadAtStartUp(Next);
    EXPECT_EQ(Hero->Location, Saved);
    EXPECT_EQ(Hero->Health, 61);
    EXPECT_EQ(Next.GetMessages().Num(), 0);
    SetGloamSaveService(&Service);
  }

  for (const FCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    Hero->Health = 61;
    Level->GetWorld()->FarMoveActor(Hero, Saved, FALSE, TRUE);
    if (Case.bClaimingChunks) {
      // One 64 KiB chunk of zeros as the game stores it, its record 16,384 times over.
      FChunkedData Chunks;
      {
        ArchiveChunkedWriter Writer(&Chunks);
        std::vector<BYTE> Zeros(65536 - sizeof(ArchiveChunkHeader), 0);
        Writer.Serialize(Zeros.data(), (SQWORD)Zeros.size());
        Writer.Close();
      }
      ASSERT_TRUE(Service.WriteSaveFile(UGloamEngine::GetSaveFileName(0, SaveKind_Checkpoint), Chunks));
      const std::string Record = ReadRawFile(0, SaveKind_Checkpoint);
      std::string File;
      for (INT Copy = 0; Copy < 16384; ++Copy) File += Record;
      ASSERT_LE(File.size(), 2u << 20);
      WriteRawFile(0, SaveKind_Checkpoint, File);
    } else {
      FMemMark Mark(GMainThreadMemStack);
      WriteCraftedSave(Case.Craft);
    }
    const std::string File = ReadRawFile(0, SaveKind_Checkpoint);
    Level->GetWorld()->FarMoveActor(Hero, FVector(900, 0, 60), FALSE, TRUE);
    Hero->Health = 20;
    TArray<AActor*> Actors;
    TArray<FString> Names;
    for (FActorIterator It(Level->GetWorld(), TRUE); It; ++It) {
      Actors.AddItem(*It);
      Names.AddItem((*It)->GetPathName() + TEXT(" ") + (*It)->GetClass()->GetName());
    }
    const TArray<USequenceObject*> Scripts = Root->SequenceObjects;

    FGloamPlatformSaveService Next;
    LoadAtStartUp(Next);
    const FGloamSaveSlotEntry* Entry = Engine->GetSaveSlotEntry(0, SaveKind_Checkpoint);
    EXPECT_TRUE(Entry->bCorrupt);
    EXPECT_TRUE(Next.GetMessages().ContainsItem(PLATFORMMSG_SaveCorrupt) ||
                Next.GetMessages().ContainsItem(PLATFORMMSG_LoadFailed));
    EXPECT_EQ(Hero->Location, FVector(900, 0, 60));
    EXPECT_EQ(Hero->Health, 20);
    EXPECT_EQ(Player->Pawn, Hero);
    TArray<FString> After;
    INT Index = 0;
    for (FActorIterator It(Level->GetWorld(), TRUE); It; ++It, ++Index) {
      EXPECT_TRUE(Actors.IsValidIndex(Index) && Actors[Index] == *It) << *(*It)->GetPathName();
      After.AddItem((*It)->GetPathName() + TEXT(" ") + (*It)->GetClass()->GetName());
    }
    EXPECT_EQ(After, Names);
    EXPECT_EQ(Root->SequenceObjects, Scripts);
    EXPECT_EQ(Root->ParentSequence, nullptr);
    EXPECT_EQ(Event->GetOuter(), Root);
    EXPECT_EQ(ReadRawFile(0, SaveKind_Checkpoint), File) << "the file is kept";
    EXPECT_EQ(EventDefaults->ObjPosX, 0);
    SetGloamSaveService(&Service);
  }
}

TEST_F(FCraftedSaveTest, AnEventMadeAtRunTimeFromItsArchetypeIsMadeAgainByTheLoad) {
  USequenceEvent* Made = ConstructObject<USeqEvent_LevelLoaded>(USeqEvent_LevelLoaded::StaticClass(), Root,
                                                                FName(TEXT("MadeAtRunTime")), RF_Transient, Event);
  ASSERT_TRUE(Made);
  Root->AddSequenceObject(Made);
  {
    FMemMark Mark(GMainThreadMemStack);
    WriteCraftedSave(FCraft());
  }
  Root->RemoveObject(Made);
  Made->Rename(TEXT("Gone"), UObject::GetTransientPackage());
  FGloamPlatformSaveService Next;
  LoadAtStartUp(Next);
  EXPECT_EQ(Next.GetMessages().Num(), 0);
  UObject* Again = UObject::StaticFindObjectFast(nullptr, Root, FName(TEXT("MadeAtRunTime")));
  ASSERT_TRUE(Again);
  EXPECT_EQ(Again->GetArchetype(), Event);
  EXPECT_TRUE(Root->SequenceObjects.ContainsItem(Cast<USequenceObject>(Again)));
  SetGloamSaveService(&Service);
}

}  // namespace
