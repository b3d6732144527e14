/*
 * Builds a shader cache stem from a base name, which may be null.
 */
#include "PdShaderCacheFiles.h"

#include "ShaderCache.h"

FString PdMakeShaderCacheStem(const TCHAR* _BaseName) {
  return FString::Printf(TEXT("%sPARDELL%s"), _BaseName ? _BaseName : TEXT(""), TEXT(""));
}
