// Scopes the rendering tests share: a null RHI, a rendering thread (real or single-threaded).
#pragma once

#include "NullRHI.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "UnThreading.h"

// The null RHI for the scope's life.
class FScopedNullRHI {
public:
  FScopedNullRHI() { RHIInit(TRUE); }
  ~FScopedNullRHI() { RHIExit(); }
  FScopedNullRHI(const FScopedNullRHI&) = delete;
  FScopedNullRHI& operator=(const FScopedNullRHI&) = delete;

  FNullDynamicRHI& Get() const { return *GetNullRHI(); }
  FNullDynamicRHI* operator->() const { return GetNullRHI(); }
};

// A rendering thread for the scope's life; bSingleThreaded starts it under the core's
// single-threaded mode, where the test drives it.
class FScopedRenderingThread {
public:
  explicit FScopedRenderingThread(UBOOL bSingleThreaded = FALSE) : bWasSingleThreaded(GThreadingSingleThreaded) {
    GThreadingSingleThreaded = bSingleThreaded;
    StartRenderingThread();
  }
  ~FScopedRenderingThread() {
    StopRenderingThread();
    GThreadingSingleThreaded = bWasSingleThreaded;
  }
  FScopedRenderingThread(const FScopedRenderingThread&) = delete;
  FScopedRenderingThread& operator=(const FScopedRenderingThread&) = delete;

private:
  UBOOL bWasSingleThreaded;
};
