// An actor-record snapshot: the actors' checkpoint records as a checkpoint took them, kept in
// memory (a chunked raw-data buffer) so that a later checkpoint of the same session can be restored
// without reading a file. The game info keeps up to four (AGloamGameInfo::CheckpointSnapshots)
// and owns them.
#pragma once

#include "SaveLoadArchive/ArchiveChunk.h"
#include "UnArray.h"

struct FActorRecordSnapshot {
  FChunkedData mChunks;
  TArray<BYTE> mData;
};

// Releases the snapshot's chunks, frees its data buffer and deletes it; nothing for null.
void DestroyActorRecordSnapshot(FActorRecordSnapshot* _Snapshot);
