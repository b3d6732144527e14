#include "UnStreamingManager.h"

namespace {
FStreamingManagerCollection GStreamingManagerCollection;
}

FStreamingManagerCollection* GStreamingManager = &GStreamingManagerCollection;

FStreamingManagerCollection::FStreamingManagerCollection() { Managers.AddItem(&TextureManager); }

void FStreamingManagerCollection::PauseTextureStreaming(UBOOL bInShouldPause) {
  for (FStreamingManagerBase* Manager : Managers) Manager->PauseTextureStreaming(bInShouldPause);
}

void FStreamingManagerCollection::AddStreamingManager(FStreamingManagerBase* Manager) {
  if (Manager && !Managers.ContainsItem(Manager)) Managers.AddItem(Manager);
}

void FStreamingManagerCollection::RemoveStreamingManager(FStreamingManagerBase* Manager) {
  if (Manager != &TextureManager) Managers.RemoveItem(Manager);
}
