// The persistency's level records as a save carries them: read and checked, taken by the
// persistency, and applied to the world's level (its actors, then its level scripts) as a level
// that comes back into play takes its record.
#include "GloamFuzz.h"

#include "FuzzSupport.h"
#include "GloamCheckpoint.h"
#include "GloamPersistency.h"
#include "SaveLoadArchive/ArchiveChunk.h"
#include "SaveLoadArchive/ArchiveStreams.h"
#include "UnPawn.h"
#include "UnWorld.h"

namespace {

void ResetPersistency() {
  if (UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency()) {
    Persistency->Reset(TRUE);
    Persistency->Activate();
  }
}

bool RunLevelRecords(const std::uint8_t* Data, std::size_t Size) {
  FChunkedData Chunks;
  if (!FuzzReadSaveFile(FuzzSaveFile(Data, Size), Chunks)) return false;
  bool bLoaded = false;
  {
    FFuzzWorld World;
    ArchiveChunkedReader Reader(&Chunks);
    bLoaded = UCheckpoint::LoadLevelRecords(Reader) && !Reader.IsError();
    Reader.Close();
    if (UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency()) {
      ULevel* Level = World.Level.GetLevel();
      Persistency->LoadLevelActors(Level);
      Persistency->LoadLevelKismet(Level);
      World.Tick(2);
      // The level leaves play again, as it would when unloaded.
      Persistency->SaveLevel(Level);
    }
    ResetPersistency();
  }
  return bLoaded;
}

void MakeLevelRecordsSeeds(std::vector<std::string>& OutSeeds) {
  UGloamPersistency* Persistency = UGloamPersistency::GetGloamPersistency();
  if (!Persistency) return;
  {
    FFuzzWorld World;
    World.Hero->Health = 55;
    World.Level.GetWorld()->FarMoveActor(World.Guard, FVector(200, 600, 100), FALSE, TRUE);
    World.Tick(2);
    Persistency->SaveLevel(World.Level.GetLevel());
    FChunkedData Chunks;
    ArchiveChunkedWriter Writer(&Chunks);
    UCheckpoint::SaveLevelRecords(Writer);
    Writer.Close();
    FuzzSaveInputs(Chunks, OutSeeds);
    ResetPersistency();
  }
}

}  // namespace

extern const FFuzzTarget GFuzzLevelRecords = {"level-records", RunLevelRecords, MakeLevelRecordsSeeds};
