// The PC port's shader cache file names: every cache file's stem carries the port's tag after the
// base name ("LocalShaderCache" becomes "LocalShaderCachePARDELL"), so the port's caches never mix
// with caches of other builds. The engine's naming asks it for every cache file (InitEngineExtensions
// listens on GShaderCacheStemHook).
#pragma once

#include "CoreTypes.h"
#include "UnString.h"

FString PdMakeShaderCacheStem(const TCHAR* _BaseName);
