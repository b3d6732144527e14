// A piece of a frame recorded on the first deferred rendering thread (RHIDrawRecording.h) and run
// on the rendering thread as the command list that thread finished.
#pragma once

#include "CoreTypes.h"

#include <functional>

// The deferred rendering threads that run recorded pieces (the engine's scene workers); without
// them nothing is recorded in parallel.
class FDeferredRecordingThreads {
public:
  virtual ~FDeferredRecordingThreads() = default;
  // The deferred threads that may record now: none while multithreaded recording is switched off
  // ("TOGGLEDRC") or only one context exists.
  virtual INT GetNumThreads() const = 0;
  // Runs the work on deferred thread _Thread (1 to 4), after what was sent to it before.
  virtual void Run(INT _Thread, std::function<void()>&& _Work) = 0;
};
void SetDeferredRecordingThreads(FDeferredRecordingThreads* _Threads);
FDeferredRecordingThreads* GetDeferredRecordingThreads();

// Draws _Work as a piece recorded under _Index on the first deferred thread and run as a command
// list on the calling (rendering) thread while a deferred thread may record and the back end has
// recording contexts; otherwise draws it directly. TRUE when it was recorded. _Work must outlive
// the call only (the call waits for the piece).
UBOOL DrawRecordedPiece(INT _Index, const std::function<void()>& _Work);
