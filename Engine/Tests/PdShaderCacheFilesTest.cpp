/*
 * Checks the full paths the shader cache filename getters return: directory, base name, the port's
 * tag, long platform name and extension, in that order. The location is process-wide state, so it
 * is set before the getters are called and reset at the end.
 */
#include "PdShaderCacheFiles.h"
#include "ShaderCache.h"

#include <gtest/gtest.h>

namespace {

TEST(PdShaderCacheFiles, EveryCacheFileCarriesThePortsTagAfterItsBaseName) {
  EXPECT_TRUE(GShaderCacheStemHook.IsBound()) << "the port names the stems";
  // With TRUE the expected directory is both strings run together: /game/CookedPC and Console give
  // /game/CookedPCConsole.
  SetShaderCacheLocation({TRUE, FString(TEXT("/game/CookedPC")), FString(TEXT("Console"))});
  struct FCase {
    FString (*Name)(EShaderPlatform);
    EShaderPlatform Platform;
    const char* Expected;
  };
  const FCase Cases[] = {
      {GetLocalShaderCacheFilename, SP_PCD3D_SM5, "/game/CookedPCConsole/LocalShaderCachePARDELL-PC-D3D-SM5.upk"},
      {GetReferenceShaderCacheFilename, SP_PCD3D_SM5, "/game/CookedPCConsole/RefShaderCachePARDELL-PC-D3D-SM5.upk"},
      {GetContentShaderCacheFilename, SP_PCD3D_SM4, "/game/CookedPCConsole/ContentShaderCachePARDELL-PC-D3D-SM4.upk"},
      {GetGlobalShaderCacheFilename, SP_PCMANTLE, "/game/CookedPCConsole/GlobalShaderCachePARDELL-PC-MANTLE.bin"},
      {GetGlobalReferenceShaderCacheFilename, SP_PCD3D_SM3,
       "/game/CookedPCConsole/GlobalRefShaderCachePARDELL-PC-D3D-SM3.bin"},
  };
  for (const FCase& Case : Cases) EXPECT_EQ(Case.Name(Case.Platform), FString(Case.Expected));

  // With FALSE and an empty suffix the directory is used exactly as given.
  SetShaderCacheLocation({FALSE, FString(TEXT("/game/Content")), FString()});
  EXPECT_EQ(GetLocalShaderCacheFilename(SP_PCD3D_SM5),
            FString(TEXT("/game/Content/LocalShaderCachePARDELL-PC-D3D-SM5.upk")));
  ResetShaderCacheLocation();

  // The tag is appended even when there is no base name, and null counts as empty.
  EXPECT_EQ(PdMakeShaderCacheStem(TEXT("")), FString(TEXT("PARDELL")));
  EXPECT_EQ(PdMakeShaderCacheStem(nullptr), FString(TEXT("PARDELL")));
}

}  // namespace
