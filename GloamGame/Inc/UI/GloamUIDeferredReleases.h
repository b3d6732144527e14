// Render resources the UI drops while a frame is drawn: collected during the frame, kept over the
// next one and released when the back end begins the viewport after it, so that no command still
// queued for the GPU names a resource that is gone.
#pragma once

#include <mutex>
#include <vector>

#include "CoreTypes.h"

class FRHIResource;

class FGloamUIDeferredReleases {
public:
  ~FGloamUIDeferredReleases();
  // Takes a reference of its own to the resource until the rotation after next.
  void Collect(FRHIResource* _Resource);
  // The kept references are released; the collected ones become the kept ones.
  void Rotate();
  INT GetNumKept() const;
  INT GetNumCollected() const;

private:
  mutable std::mutex Lock;
  std::vector<FRHIResource*> Kept;
  std::vector<FRHIResource*> Collected;
};

FGloamUIDeferredReleases& GetGloamUIDeferredReleases();
// Registers the rotation on the engine's seam that the back end calls at each frame start.
void RegisterGloamUIDeferredReleases();
