/*
 * Keeps video and player state in process-wide globals, and reads the movie buffer time from the
 * engine ini at each call.
 */
#include "EngineVideoState.h"

#include "UnConfig.h"

UBOOL GIsPlayingVideo = FALSE;

namespace {
DWORD GLocalPlayerFlags = 0;
INT GPausedFramePoolPreparations = 0;
}  // namespace

DWORD GetLocalPlayerFlags() { return GLocalPlayerFlags; }

void SetLocalPlayerFullScreen(UBOOL _bFullScreen) {
  // Changes the full-screen bit alone, so the other flags survive.
  GLocalPlayerFlags = _bFullScreen ? (GLocalPlayerFlags | LOCALPLAYERFLAG_FullScreen) : (GLocalPlayerFlags & ~LOCALPLAYERFLAG_FullScreen);
}

void PreparePausedFramePool() { ++GPausedFramePoolPreparations; }
INT GetPausedFramePoolPreparations() { return GPausedFramePoolPreparations; }

FLOAT GetMovieBufferTime() {
  // Two seconds stand when there is no config.
  FLOAT Seconds = 2.f;
  if (GConfig) GConfig->GetFloat(TEXT("Engine.Engine"), TEXT("MovieBufferTime"), Seconds, GEngineIni);
  return Seconds;
}

const TCHAR* GetMoviePlatformFolder() { return TEXT("PC"); }
