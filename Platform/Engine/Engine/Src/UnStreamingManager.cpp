/*
 * Keeps the list of streaming managers that a pause request is passed on to, and works out how
 * many mips a streamed texture should have. The collection's own texture manager is listed from
 * construction on, and RemoveStreamingManager leaves it in. A texture's record gets its mip range
 * when it is added, and later requests are held to that range.
 */
#include "UnStreamingManager.h"

#include "UnMathBase.h"
#include "UnTexture.h"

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

constinit TMulticastHook<void(FStreamingTexture&)> FStreamingManagerTexture::OnStreamingTextureAdded;
constinit TMulticastHook<void(const FStreamingTexture&, INT&)> FStreamingManagerTexture::OnAdjustWantedMips;

FStreamingTexture& FStreamingManagerTexture::AddStreamingTexture(UTexture2D* Texture) {
  FStreamingTexture Record;
  Record.Texture = Texture;
  if (Texture) {
    Record.MaxAllowedMips = Max(Texture->NumMips, 1);
    Record.MinAllowedMips = Clamp(Texture->NumMipsAlwaysResident, 1, Record.MaxAllowedMips);
  }
  // Listeners get the stored record, not the local one, so what they change in it is kept.
  FStreamingTexture& Added = StreamingTextures[StreamingTextures.AddItem(Record)];
  OnStreamingTextureAdded.Broadcast(Added);
  return Added;
}

INT FStreamingManagerTexture::ComputeWantedMips(const FStreamingTexture& Record, INT Requested) const {
  INT Wanted = Clamp(Requested, Record.MinAllowedMips, Record.MaxAllowedMips);
  OnAdjustWantedMips.Broadcast(Record, Wanted);
  // A listener may push the count out of range again: with a range of 3 to 10, a request for 12
  // becomes 10, and a listener's 11 is brought back to 10.
  return Clamp(Wanted, Record.MinAllowedMips, Record.MaxAllowedMips);
}
