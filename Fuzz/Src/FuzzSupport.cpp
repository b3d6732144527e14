/*
 * Builds what the fuzz targets run against: one engine object with its save service, save files
 * put together from raw input, and a small world with actors and a script. FuzzStartEngine has to
 * run first, because the save helpers go through GFuzzSaveService, which is null until then. Those
 * helpers share one scratch file that a later write replaces, so its bytes are read back at once.
 * FuzzSaveFile and FuzzSaveInputs are the two directions of one input format: what the second
 * pushes, the first turns into a save file again.
 */
#include "FuzzSupport.h"

#include "GloamFuzz.h"

#include "GloamEngine.h"
#include "GloamGameInfo.h"
#include "GloamPawn.h"
#include "GloamPawn_Hero.h"
#include "GloamPersistency.h"
#include "GloamPlatformSaveService.h"
#include "GloamPlayerController.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnClass.h"
#include "UnConfig.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnSequence.h"
#include "UnSequenceActions.h"
#include "UnSequenceVariables.h"
#include "UnWorldInfo.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <cstring>

namespace {

UGloamEngine* GFuzzEngine = nullptr;
FGloamPlatformSaveService* GFuzzSaveService = nullptr;

// Where FuzzSaveFile stores what the game's writer makes of an input's chunks.
FString ScratchSaveName() { return GetGloamSaveFolder() + TEXT("Fuzz/Scratch.sav"); }

// A file that cannot be loaded and an empty file both give an empty string, so callers cannot tell
// them apart.
std::string ReadFileBytes(const FString& Path) {
  TArray<BYTE> Bytes;
  if (!appLoadFileToArray(Bytes, *Path)) return std::string();
  return std::string(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num());
}

}  // namespace

FString FuzzText(const std::uint8_t* Data, std::size_t Size) {
  // The size is cut to 16 MiB before the cast to INT: 20,000,000 bytes decode as their first
  // 16,777,216.
  return FConfigFile::DecodeText(Data, (INT)std::min<std::size_t>(Size, 1u << 24));
}

std::string FuzzBytes(const FString& Text) { return std::string(*Text, (size_t)Text.Len()); }

void FuzzAddShippedFiles(const char* Folder, const char* Extension, std::vector<std::string>& OutSeeds) {
  std::error_code Error;
  // With the error code passed, a folder that cannot be opened gives an empty range and so no
  // seeds, not an exception.
  for (const auto& Entry : std::filesystem::recursive_directory_iterator(GetFuzzSourceDir() + "/" + Folder, Error)) {
    // The extension is compared with its dot, as in ".ini".
    if (!Entry.is_regular_file() || (*Extension && Entry.path().extension() != Extension)) continue;
    std::ifstream In(Entry.path(), std::ios::binary);
    OutSeeds.emplace_back(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
  }
}

void FuzzStartEngine() {
  GFuzzSaveService = new FGloamPlatformSaveService;
  GFuzzSaveService->SetActiveUser(0);
  SetGloamSaveService(GFuzzSaveService);
  GFuzzEngine = ConstructObject<UGloamEngine>();
  // Rooted because GFuzzEngine is a plain global, which would not keep the engine alive when
  // RunFuzzInput collects garbage.
  GFuzzEngine->AddToRoot();
  GFuzzEngine->SetupSaveSlots();
  GFuzzEngine->mCurrentSaveSlot = 0;
  UGloamPersistency* Persistency = ConstructObject<UGloamPersistency>(GFuzzEngine);
  Persistency->Activate();
  GFuzzEngine->Persistency = Persistency;
  GEngine = GFuzzEngine;
}

UGloamEngine* FuzzEngine() { return GFuzzEngine; }

FGloamPlatformSaveService& FuzzSaveService() { return *GFuzzSaveService; }

std::string FuzzSaveFile(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return std::string();
  if (Data[0] & 1) return std::string(reinterpret_cast<const char*>(Data + 1), Size - 1);
  FChunkedData Chunks;
  constexpr std::size_t HeaderSize = sizeof(ArchiveChunkHeader);
  // Chunks start after the kind byte, so an even input under 33 bytes holds none, and a tail too
  // short for a header is dropped. Example: 43 bytes whose header claims 100 leave Pos at 33,
  // Claimed at 68 and 10 bytes of data; the chunk is stored with a used size of 42.
  for (std::size_t Pos = 1; Pos + HeaderSize <= Size;) {
    ArchiveChunkHeader Header;
    std::memcpy(&Header, Data + Pos, HeaderSize);
    Pos += HeaderSize;
    // The used size counts the header too. A claim below the header size would wrap round in the
    // unsigned subtraction, so it counts as no data.
    const std::size_t Claimed = Header.usedSize > HeaderSize ? Header.usedSize - HeaderSize : 0;
    const std::size_t DataSize = std::min({Claimed, Size - Pos, (std::size_t)ARCHIVE_CHUNK_MAX_SIZE - HeaderSize});
    ArchiveChunk* Chunk = new ArchiveChunk((UINT)(HeaderSize + DataSize));
    *Chunk->Header = Header;
    // The header copied from the input may claim more than was allocated, so the size really held
    // replaces its claim before the CRC is computed.
    Chunk->Header->usedSize = (UINT)(HeaderSize + DataSize);
    std::memcpy(Chunk->Data, Data + Pos, DataSize);
    // Computed once the data is in place, so that a changed input still carries a matching CRC.
    Chunk->Header->dataCrc = Chunk->ComputeDataCrc();
    Chunks.AddChunk(Chunk);
    Pos += DataSize;
  }
  if (Chunks.Num() == 0 || !GFuzzSaveService->WriteSaveFile(ScratchSaveName(), Chunks)) return std::string();
  return ReadFileBytes(ScratchSaveName());
}

void FuzzSaveInputs(const FChunkedData& Chunks, std::vector<std::string>& OutInputs) {
  // The zero byte is even and marks the chunk form for FuzzSaveFile; the "\1" further down marks
  // the stored file.
  std::string Records(1, '\0');
  for (INT Index = 0; Index < Chunks.Num(); ++Index) {
    const ArchiveChunk* Chunk = Chunks.GetChunk(Index);
    // Reads header and data as one run of bytes, which relies on the data lying directly behind
    // the header and on the used size covering both.
    Records.append(reinterpret_cast<const char*>(Chunk->Header), Chunk->Header->usedSize);
  }
  OutInputs.push_back(Records);
  FChunkedData Copy;
  for (INT Index = 0; Index < Chunks.Num(); ++Index) Copy.AddChunk(Chunks.GetChunk(Index));
  // When the write fails, only the chunk form is handed out.
  if (GFuzzSaveService->WriteSaveFile(ScratchSaveName(), Copy)) OutInputs.push_back("\1" + ReadFileBytes(ScratchSaveName()));
}

UBOOL FuzzReadSaveFile(const std::string& File, FChunkedData& OutChunks) {
  TArray<BYTE> Bytes;
  Bytes.Add((INT)File.size());
  if (!File.empty()) std::memcpy(Bytes.GetData(), File.data(), File.size());
  // A failed write returns before OutChunks is touched.
  if (!appSaveArrayToFile(Bytes, *ScratchSaveName())) return FALSE;
  return GFuzzSaveService->ReadSaveFile(ScratchSaveName(), OutChunks, nullptr) == SaveRead_Success;
}

void FuzzRestartObjectNames() {
  for (TObjectIterator<UClass> It; It; ++It) It->ClassUnique = 0;
}

// The comma expression restarts the name counters before Level is built, so that the world's own
// objects are numbered from the start too. SavedGame is declared after Level and is therefore read
// once the level builder exists, but before the game info is spawned.
FFuzzWorld::FFuzzWorld(const TCHAR* MapName)
    : Level((FuzzRestartObjectNames(), MapName)), SavedGame(GCurrentGameInfo) {
  Level.AddFloor(FVector(0, 0, 0), 2000.f, 2000.f)
      .AddWall(FVector(-2000, 1500, 0), FVector(2000, 1500, 0), 400.f)
      .AddWall(FVector(500, -500, 0), FVector(500, 500, 0), 300.f)
      .Build();
  Game = Level.Spawn<AGloamGameInfo>(FVector(0, 0, 0));
  if (Game) {
    Level.GetWorldInfo()->Game = Game;
    Game->Init();
  }
  Hero = Level.SpawnPawn(FVector(-700, 0, 100), 30.f, 80.f, FName(TEXT("Hero")), AGloamPawn_Hero::StaticClass(),
                         AGloamPlayerController::StaticClass());
  // Null when the hero did not spawn or has a controller of another class, so users of Player must
  // check it.
  Player = Hero ? Cast<AGloamPlayerController>(Hero->Controller) : nullptr;
  Guard = Level.SpawnPawn(FVector(900, 200, 100), 30.f, 80.f, FName(TEXT("Guard")), AGloamPawn::StaticClass());

  ULevel* Persistent = Level.GetLevel();
  Script = ConstructObject<USequence>(Persistent, FName(TEXT("Main_Sequence")));
  // The script joins the level before BeginPlay, and the nested sequence gives it objects at two
  // depths.
  Persistent->GameSequences.AddItem(Script);
  Script->AddSequenceObject(ConstructObject<USeqEvent_LevelLoaded>(Script, FName(TEXT("LevelLoaded"))));
  Script->AddSequenceObject(ConstructObject<USeqAct_Delay>(Script, FName(TEXT("Delay"))));
  USeqVar_Int* Counter = ConstructObject<USeqVar_Int>(Script, FName(TEXT("Counter")));
  Counter->IntValue = 3;
  Script->AddSequenceObject(Counter);
  USequence* Inner = ConstructObject<USequence>(Script, FName(TEXT("Inner")));
  Script->AddSequenceObject(Inner);
  Inner->AddSequenceObject(ConstructObject<USeqVar_Float>(Inner, FName(TEXT("Ratio"))));
  Level.BeginPlay();
  Tick(1);
}

// The body runs before the members are destroyed, so GCurrentGameInfo is already back to its
// earlier value when Level goes.
FFuzzWorld::~FFuzzWorld() { GCurrentGameInfo = SavedGame; }

// The step is fixed at a thirtieth of a second, so 30 frames are one second of play however fast
// the process runs.
void FFuzzWorld::Tick(INT Frames) { Level.Tick(1.f / 30.f, Frames); }
