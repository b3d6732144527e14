// What the engine keeps for full-screen videos and cinematics: whether one plays, the local
// player's full-screen flag (full-screen menus set it too), the paused-frame scratch pool made
// ready before a video changes the pause of a paused game, the time a video clip buffers ahead,
// and the folder of the platform's movies.
#pragma once

#include "CoreTypes.h"

// Set while a video or cinematic plays.
extern UBOOL GIsPlayingVideo;

// Bit 3 of the local player's flag word.
inline constexpr DWORD LOCALPLAYERFLAG_FullScreen = 0x8;
DWORD GetLocalPlayerFlags();
void SetLocalPlayerFullScreen(UBOOL _bFullScreen);

// Made ready at most once per paused frame; how many times it was made ready.
void PreparePausedFramePool();
INT GetPausedFramePoolPreparations();

// Seconds ("MovieBufferTime" of "Engine.Engine", 2.0 by default).
FLOAT GetMovieBufferTime();
// "PC" here.
const TCHAR* GetMoviePlatformFolder();
