// The streaming managers: the engine streams texture mips in and out as the view moves. Headless,
// a texture manager keeps only whether it runs; the collection passes its switches to every
// manager it holds. The console's "PauseTextureStreaming" and the game's code use the same switch.
// Game thread only.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

class FStreamingManagerBase {
public:
  virtual ~FStreamingManagerBase() = default;
  // Stops (TRUE) or resumes (FALSE) texture streaming; managers of other resources ignore it.
  virtual void PauseTextureStreaming(UBOOL bInShouldPause) { (void)bInShouldPause; }
};

class FStreamingManagerTexture : public FStreamingManagerBase {
public:
  void PauseTextureStreaming(UBOOL bInShouldPause) override { bPauseTextureStreaming = bInShouldPause ? TRUE : FALSE; }
  UBOOL IsTextureStreamingPaused() const { return bPauseTextureStreaming; }

private:
  UBOOL bPauseTextureStreaming = FALSE;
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
