// Checkpoint saves, read by the engine from the slot's file as a load reads them, checked and
// applied to a world in play, which then plays on.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamCheckpoint.h"
#include "GloamEngine.h"
#include "GloamPersistency.h"
#include "GloamPlatformSaveService.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnArchiveFile.h"
#include "UnFile.h"
#include "UnPawn.h"
#include "UnWorld.h"

#include <cstring>

namespace {

FString SlotFile() { return UGloamEngine::GetSaveFileName(0, SaveKind_Checkpoint); }

bool StoreSlotFile(const std::string& File) {
  TArray<BYTE> Bytes;
  Bytes.Add((INT)File.size());
  if (!File.empty()) std::memcpy(Bytes.GetData(), File.data(), File.size());
  return appSaveArrayToFile(Bytes, *SlotFile());
}

// What one load leaves behind goes before the next: the engine's checkpoint and the persistency's
// records.
void ForgetLoad() {
  UGloamEngine* Engine = FuzzEngine();
  Engine->mCurrentCheckpoint = nullptr;
  if (UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency()) {
    Persistency->Reset(TRUE);
    Persistency->Activate();
  }
}

bool RunCheckpoint(const std::uint8_t* Data, std::size_t Size) {
  const std::string File = FuzzSaveFile(Data, Size);
  bool bApplied = false;
  {
    FFuzzWorld World;
    if (StoreSlotFile(File) && FuzzEngine()->ReadSaveSlotEntry(0, FALSE, SaveKind_Checkpoint)) {
      UCheckpoint* Checkpoint = FuzzEngine()->mCurrentCheckpoint;
      bApplied = Checkpoint && Checkpoint->Apply();
      World.Tick(2);
    }
    ForgetLoad();
  }
  return bApplied;
}

void MakeCheckpointSeeds(std::vector<std::string>& OutSeeds) {
  for (int Variant = 0; Variant < 2; ++Variant) {
    FFuzzWorld World;
    if (Variant == 1) {
      // Hurt and moved, with the world's level kept by the persistency.
      World.Hero->Health = 40;
      World.Level.GetWorld()->FarMoveActor(World.Hero, FVector(300, -400, 100), FALSE, TRUE);
      if (UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency()) {
        Persistency->SaveLevel(World.Level.GetLevel());
      }
      World.Tick(3);
    }
    UCheckpoint* Checkpoint = ConstructObject<UCheckpoint>();
    Checkpoint->SetSaveSlot(0);
    FChunkedData Chunks;
    TArray<BYTE> Bytes;
    if (Checkpoint->Save(nullptr, Variant == 0 ? SaveKind_Checkpoint : SaveKind_Regular, TEXT("FuzzSeed")) &&
        appLoadFileToArray(Bytes, *UGloamEngine::GetSaveFileName(0, Variant == 0 ? SaveKind_Checkpoint : SaveKind_Regular)) &&
        FuzzReadSaveFile(std::string(reinterpret_cast<const char*>(Bytes.GetData()), (size_t)Bytes.Num()), Chunks)) {
      FuzzSaveInputs(Chunks, OutSeeds);
    }
    ForgetLoad();
  }
}

}  // namespace

extern const FFuzzTarget GFuzzCheckpoint = {"checkpoint", RunCheckpoint, MakeCheckpointSeeds};
