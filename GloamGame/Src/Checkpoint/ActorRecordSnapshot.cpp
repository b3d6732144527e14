/*
 * Releases a snapshot's contents before deleting it; null is ignored.
 */
#include "ActorRecordSnapshot.h"

void DestroyActorRecordSnapshot(FActorRecordSnapshot* _Snapshot) {
  if (!_Snapshot) return;
  _Snapshot->mChunks.ReleaseChunks();
  _Snapshot->mData.Empty();
  delete _Snapshot;
}
