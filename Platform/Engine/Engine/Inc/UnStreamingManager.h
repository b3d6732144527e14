// The streaming managers: the engine streams texture mips in and out as the view moves. Headless,
// a texture manager keeps only whether it runs; the collection passes its switches to every
// manager it holds. The console's "PauseTextureStreaming" and the game's code use the same switch.
// Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnHook.h"

class FStreamingManagerBase {
public:
  virtual ~FStreamingManagerBase() = default;
  // Stops (TRUE) or resumes (FALSE) texture streaming; managers of other resources ignore it.
  virtual void PauseTextureStreaming(UBOOL bInShouldPause) { (void)bInShouldPause; }
};

class UTexture2D;

// The streamer's record of one texture it streams.
struct FStreamingTexture {
  UTexture2D* Texture = nullptr;
  // The mips it may have resident at least and at most.
  INT MinAllowedMips = 1;
  INT MaxAllowedMips = 1;
  // Its mips are never dropped for the memory budget.
  UBOOL bNeverDrop = FALSE;
};

class FStreamingManagerTexture : public FStreamingManagerBase {
public:
  // A record for a streamable texture (its allowed range from its mip count); the listeners of
  // OnStreamingTextureAdded see each record once it is made.
  FStreamingTexture& AddStreamingTexture(UTexture2D* Texture);
  INT GetNumStreamingTextures() const { return StreamingTextures.Num(); }
  FStreamingTexture& GetStreamingTexture(INT Index) { return StreamingTextures[Index]; }
  // The mips a texture is given when its handlers ask for Requested: clamped into its allowed
  // range, changed by the listeners of OnAdjustWantedMips, and clamped again.
  INT ComputeWantedMips(const FStreamingTexture& Record, INT Requested) const;
  static TMulticastHook<void(FStreamingTexture&)> OnStreamingTextureAdded;
  static TMulticastHook<void(const FStreamingTexture&, INT&)> OnAdjustWantedMips;

  void PauseTextureStreaming(UBOOL bInShouldPause) override { bPauseTextureStreaming = bInShouldPause ? TRUE : FALSE; }
  UBOOL IsTextureStreamingPaused() const { return bPauseTextureStreaming; }
  // The bytes still to stream, sampled once a frame; the mean of the last samples (0 before any)
  // is what waits for streaming compare.
  enum { BacklogSampleCount = 30 };
  void AddBacklogSample(DWORD Bytes) {
    BacklogSamples[NextBacklogSample] = Bytes;
    NextBacklogSample = (NextBacklogSample + 1) % BacklogSampleCount;
    if (NumBacklogSamples < BacklogSampleCount) ++NumBacklogSamples;
  }
  DWORD GetAveragedBacklog() const {
    if (NumBacklogSamples == 0) return 0;
    QWORD Sum = 0;
    for (INT Index = 0; Index < NumBacklogSamples; ++Index) Sum += BacklogSamples[Index];
    return (DWORD)(Sum / NumBacklogSamples);
  }

private:
  TArray<FStreamingTexture> StreamingTextures;
  UBOOL bPauseTextureStreaming = FALSE;
  DWORD BacklogSamples[BacklogSampleCount] = {};
  INT NextBacklogSample = 0;
  INT NumBacklogSamples = 0;
};

class FStreamingManagerCollection : public FStreamingManagerBase {
public:
  // Starts with the engine's texture manager.
  FStreamingManagerCollection();
  void PauseTextureStreaming(UBOOL bInShouldPause) override;
  void AddStreamingManager(FStreamingManagerBase* Manager);
  void RemoveStreamingManager(FStreamingManagerBase* Manager);
  FStreamingManagerTexture& GetTextureStreamingManager() { return TextureManager; }
  UBOOL IsTextureStreamingPaused() const { return TextureManager.IsTextureStreamingPaused(); }

private:
  FStreamingManagerTexture TextureManager;
  TArray<FStreamingManagerBase*> Managers;
};

extern FStreamingManagerCollection* GStreamingManager;
