/*
 * Maps shader platform codes to names and back, and keeps the platform the RHI is currently using.
 * Names live in one table indexed by code, where a port can claim a free code through
 * RegisterShaderPlatformName. Lookups in either direction have a fallback instead of an error: an
 * unnamed code reads as Unknown, and an unrecognised name parses as SP_PCOGL.
 */
#include "UnShaderPlatform.h"

#include "UnCString.h"

#include <atomic>

namespace {

// A null LongName marks the code as free; registration and both lookups test that field.
struct FPlatformNames {
  const TCHAR* LongName;
  const TCHAR* ShortName;
};

// Indexed by code; the engine's own, then whatever a port registers into the free codes. Constant
// initialisation, so registrations made while static objects are built find it ready.
FPlatformNames GPlatformNames[SP_MaxPlatformCode + 1] = {
    {TEXT("PC-D3D-SM3"), TEXT("DX9")},      {TEXT("PS3"), TEXT("PS3")},
    {TEXT("Xbox360"), TEXT("Xbox360")},     {nullptr, nullptr},
    {TEXT("PC-D3D-SM4"), TEXT("DX10")},     {TEXT("PC-D3D-SM5"), TEXT("DX11")},
    {TEXT("Davadodez"), TEXT("Davadodez")}, {TEXT("Duriro"), TEXT("Duriro")},
};

// The engine's parse order; registered names are tried after these.
const INT GEngineParseOrder[] = {SP_PCD3D_SM3, SP_PCD3D_SM4, SP_PCD3D_SM5, SP_PCOGL,
                                 SP_XBOXD3D,   SP_PS3,       SP_Davadodez, SP_Duriro};
const INT GNumEngineNamedCodes = 8;  // codes 0 to 7

}  // namespace

const TCHAR* GetShaderFrequencyDefinition(EShaderFrequency Frequency) {
  switch (Frequency) {
    case SF_Vertex:
      return TEXT("VERTEXSHADER");
    case SF_Pixel:
      return TEXT("PIXELSHADER");
    case SF_Hull:
      return TEXT("HULLSHADER");
    case SF_Domain:
      return TEXT("DOMAINSHADER");
    default:
      return TEXT("");
  }
}

const TCHAR* GetShaderPlatformName(EShaderPlatform Platform, UBOOL bUseShortName) {
  const INT Code = (INT)Platform;
  if (Code >= 0 && Code <= SP_MaxPlatformCode && GPlatformNames[Code].LongName) {
    return bUseShortName ? GPlatformNames[Code].ShortName : GPlatformNames[Code].LongName;
  }
  return TEXT("Unknown");
}

// Matches long names, not short ones: PC-D3D-SM5 is recognised, while DX11 is not among the
// engine's names. Null and unknown names return the same value as PC-OpenGL, so the result alone
// cannot tell a caller that parsing failed.
EShaderPlatform ParseShaderPlatformName(const TCHAR* Name) {
  if (!Name) return SP_PCOGL;
  for (INT Code : GEngineParseOrder) {
    // This name is given here and not read from the table.
    const TCHAR* Candidate = Code == SP_PCOGL ? TEXT("PC-OpenGL") : GPlatformNames[Code].LongName;
    if (appStrcmp(Name, Candidate) == 0) return (EShaderPlatform)Code;
  }
  for (INT Code = GNumEngineNamedCodes; Code <= SP_MaxPlatformCode; ++Code) {
    if (GPlatformNames[Code].LongName && appStrcmp(Name, GPlatformNames[Code].LongName) == 0) {
      return (EShaderPlatform)Code;
    }
  }
  return SP_PCOGL;
}

// The first registration of a code wins, and the engine's named codes cannot be replaced. The
// table keeps the pointers and not copies, so both strings must stay alive. There is no lock, so
// register before other threads look names up.
UBOOL RegisterShaderPlatformName(INT Code, const TCHAR* LongName, const TCHAR* ShortName) {
  if (Code < 0 || Code > SP_MaxPlatformCode || !LongName || !ShortName || !*LongName || !*ShortName) return FALSE;
  if (GPlatformNames[Code].LongName) return FALSE;
  GPlatformNames[Code] = {LongName, ShortName};
  return TRUE;
}

// A range test on the enum's numbers: a platform added between these two values counts as next
// generation too.
UBOOL IsNextGenerationShaderPlatform(EShaderPlatform Platform) { return Platform >= SP_PCD3D_SM4 && Platform <= SP_PCMANTLE; }

UBOOL IsDirect3DShaderPlatform(EShaderPlatform Platform) {
  return Platform == SP_PCD3D_SM3 || Platform == SP_PCD3D_SM4 || Platform == SP_PCD3D_SM5;
}

namespace {

// Set on the game thread, read by the rendering thread and the game's UI.
std::atomic<INT> GRHIShaderPlatform{SP_PCD3D_SM3};

}  // namespace

EShaderPlatform GetRHIShaderPlatform() { return (EShaderPlatform)GRHIShaderPlatform.load(); }

void SetRHIShaderPlatform(EShaderPlatform Platform) { GRHIShaderPlatform.store((INT)Platform); }
