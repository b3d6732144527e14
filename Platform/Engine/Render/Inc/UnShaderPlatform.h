// Shader platforms and pipeline stages: the codes the shader maps, the caches and the compile keys
// store, their names, and the platform the renderer draws with.
#pragma once

#include "CoreTypes.h"

// Platform codes as stored in shader caches and compile keys. Code 3 names no platform.
enum EShaderPlatform : INT {
  SP_PCD3D_SM3 = 0,
  SP_PS3 = 1,
  SP_XBOXD3D = 2,
  SP_PCD3D_SM4 = 4,
  SP_PCD3D_SM5 = 5,
  SP_Davadodez = 6,
  SP_Duriro = 7,
  // Port additions: the Mantle back end's platform (its names are registered by the port).
  SP_PCMANTLE = 8,
  // What parsing answers for "PC-OpenGL" and for any name it does not know.
  SP_PCOGL = 9,
};

// The codes 0 to SP_NumPlatforms - 1 are the ones shader compiling walks per platform.
enum { SP_NumPlatforms = 9 };
// Codes must fit the four bits of a compile key.
enum { SP_MaxPlatformCode = 15 };

// Pipeline stages, as stored in the two low bits of a compile key.
enum EShaderFrequency : INT {
  SF_Vertex = 0,
  SF_Pixel = 1,
  SF_Hull = 2,
  SF_Domain = 3,
  SF_NumFrequencies = 4,
};

// "VERTEXSHADER", ...: the definition each stage's compile sets to "1".
const TCHAR* GetShaderFrequencyDefinition(EShaderFrequency Frequency);

// What a shader is compiled for. The compile key holds the stage in bits 0 and 1 and the platform
// in bits 2 to 5.
struct FShaderTarget {
  EShaderFrequency Frequency = SF_Vertex;
  EShaderPlatform Platform = SP_PCD3D_SM3;

  FShaderTarget() = default;
  FShaderTarget(EShaderFrequency InFrequency, EShaderPlatform InPlatform)
      : Frequency(InFrequency), Platform(InPlatform) {}

  DWORD GetCompileKey() const { return ((DWORD)Frequency & 3u) | (((DWORD)Platform & 15u) << 2); }
  static FShaderTarget FromCompileKey(DWORD Key) {
    return FShaderTarget((EShaderFrequency)(Key & 3u), (EShaderPlatform)((Key >> 2) & 15u));
  }
  bool operator==(const FShaderTarget& Other) const {
    return Frequency == Other.Frequency && Platform == Other.Platform;
  }
};

// The platform's long name ("PC-D3D-SM5"), or its short name ("DX11") with bUseShortName;
// "Unknown" for a code without names.
const TCHAR* GetShaderPlatformName(EShaderPlatform Platform, UBOOL bUseShortName = FALSE);
// The code of a long name, compared exactly (case matters): the engine's names, then "PC-OpenGL",
// then the names registered by a port. Anything else, null included, is SP_PCOGL.
EShaderPlatform ParseShaderPlatformName(const TCHAR* Name);
// Names a platform the engine does not name itself (a port's back end). Refused (FALSE) for a code
// outside 0 to SP_MaxPlatformCode, a code that has names already, or a missing name. The texts must
// live as long as the program (literals). Call before shaders are compiled (at static start-up).
UBOOL RegisterShaderPlatformName(INT Code, const TCHAR* LongName, const TCHAR* ShortName);

// The Direct3D platforms: SM3, SM4 and SM5.
UBOOL IsDirect3DShaderPlatform(EShaderPlatform Platform);
// The next-generation platforms: the codes 4 to 8.
UBOOL IsNextGenerationShaderPlatform(EShaderPlatform Platform);

// The platform the renderer draws with: the engine's default, SP_PCD3D_SM3, until the window
// driver selects its device's once the device exists. The game reads it too.
EShaderPlatform GetRHIShaderPlatform();
void SetRHIShaderPlatform(EShaderPlatform Platform);
