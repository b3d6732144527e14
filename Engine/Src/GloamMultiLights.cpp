/*
 * Classifies groups of four lights into a precomputed table of combinations, then drives the
 * matching shaders: their defines, which permutations are cached, and how parameters are bound,
 * serialized and uploaded. A light is described by a byte code, and the sorted set of four codes
 * picks a table entry whose kind slots say which lights need which feature. Defines, Bind, the
 * archive operators and Set all read that same entry, so they must be given the same combination
 * index. Shadows held in a separate collection are classified by a second, smaller table of
 * orthographic and perspective counts. Two small generated textures supply cube face ids and
 * random rotations for the shadow lookups.
 */
#include "GloamMultiLights.h"

#include "GloamMaterialUsage.h"
#include "PdShaderPlatform.h"
#include "PortServices.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "UnArchive.h"
#include "UnCommandLine.h"
#include "UnConfig.h"
#include "UnEngine.h"
#include "UnMaterialShader.h"
#include "UnMathBase.h"
#include "UnShader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <random>
#include <vector>

// Empty until InitMultiLightCombinationTable fills it. Functions here that read it call that
// first, and new readers must do the same.
FMultiLightCombination MultiLightCombinationTable[MLA_NumCombinations];

// Each row is an orthographic count followed by a perspective count, with a sum of at most four.
// The row number is part of the permutation index, and ShadowCombinationLookup is its inverse, so
// reordering rows means changing both.
const FShadowCombination ShadowCombinationTable[MSA_NumRows] = {
    {0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 1}, {4, 0}, {0, 0},
};

// Indexed by orthographic count * 5 + perspective count. The value 16 marks pairs that add up to
// more than four and so have no row. Two orthographic and one perspective give index 11, which
// holds 9, and row 9 is {2, 1}.
const BYTE ShadowCombinationLookup[25] = {
    14, 0,  1,  2,  3,   //
    4,  5,  6,  7,  16,  //
    8,  9,  10, 16, 16,  //
    11, 12, 16, 16, 16,  //
    13, 16, 16, 16, 16,
};

TGlobalResource<FFaceIdCubeTexture> GFaceIdCubeTexture;
TGlobalResource<FFilterNoiseTexture> GFilterNoiseTexture;

// Returns an empty string for a kind out of range, so the result can always be formatted into a
// define name.
const TCHAR* GetMultiLightKindName(INT _Kind) {
  // Indexed by kind, so the order must follow the MLK_ values. The spellings go unchanged into the
  // MLA_ define names and must agree with what the shader source tests.
  static const TCHAR* const Names[MLA_NumKinds] = {
      TEXT("SHADWMAP"),           TEXT("SPTLIGHT"),           TEXT("SHADOW"),
      TEXT("SHADOW_DEPTHCUBEMAP"), TEXT("SHADOW_DUALDEPTHCUBEMAP"), TEXT("SHADOW_DEPTHTEXTURE"),
      TEXT("SHADOW_DUALDEPTHTEXTURE"), TEXT("FUNC"),           TEXT("FUNC_PROJECTEDTEXTURE"),
      TEXT("FUNC_CUBEMAP"),       TEXT("FUNC_ATTENUATIONBOX"),
  };
  return _Kind >= 0 && _Kind < MLA_NumKinds ? Names[_Kind] : TEXT("");
}

// ---- the combination table ----

namespace {

// Four light codes, one per slot. In a code, 8 marks a shadow-map light, 16 a spot light, the 0xE0
// bits hold the shadow kind and the low three bits the function. 113 is 0x71: shadow kind 3, spot
// light, function 1. Arrays compare lexicographically, which gives the table its order.
typedef std::array<BYTE, 4> FCodes;

// Makes the order of the lights irrelevant: {1, 33, 1, 1} and {33, 1, 1, 1} both become {33, 1, 1,
// 1}. The high shadow bits dominate the comparison, so shadowed lights move to the front slots.
FCodes SortedDescending(FCodes _Codes) {
  std::sort(_Codes.begin(), _Codes.end(), [](BYTE A, BYTE B) { return A > B; });
  return _Codes;
}

// The thirteen light codes without bit 3; each also exists with it.
constexpr BYTE BaseCodes[13] = {1, 3, 4, 33, 35, 65, 67, 17, 18, 113, 114, 145, 146};

// Accepts four codes if they agree on the shadow-map bit, use no shadow kind more than twice, and
// contain either no light with function 2 to 4 or exactly two. {33, 33, 1, 1} passes, {33, 33, 33,
// 1} fails on the third shadow of kind 1, and {3, 1, 1, 1} fails because only one light has such a
// function.
UBOOL IsValidCombination(const FCodes& _Codes) {
  const BYTE ShadowMapBit = _Codes[0] & 8;
  INT NumFunctions = 0;
  INT PerShadowKind[5] = {};
  for (BYTE Code : _Codes) {
    if ((Code & 8) != ShadowMapBit) return FALSE;
    const INT Function = GetLightCodeFunction(Code);
    if (Function >= 2 && Function <= 4) ++NumFunctions;
    const INT Shadow = GetLightCodeShadow(Code);
    if (Shadow >= 1 && Shadow <= 4 && ++PerShadowKind[Shadow] > 2) return FALSE;
  }
  return NumFunctions == 0 || NumFunctions == 2;
}

// Derives the per-kind slot lists from Codes, which must be filled in already. It only appends and
// increments, so the entry has to be freshly reset or the counts would accumulate.
void FillKindSlots(FMultiLightCombination& _Entry) {
  auto Add = [&](INT _Kind, INT _Slot) {
    FMultiLightKindSlots& Kind = _Entry.Kinds[_Kind];
    if (Kind.Count < 4) Kind.Slots[Kind.Count] = (BYTE)_Slot;
    ++Kind.Count;
  };
  for (INT Slot = 0; Slot < 4; ++Slot) {
    const BYTE Code = _Entry.Codes[Slot];
    const INT Function = GetLightCodeFunction(Code);
    // Function 0 means an empty slot. Only the all-zero entry has such slots, so NumLights ends up
    // as either 0 or 4.
    if (Function == 0) continue;
    ++_Entry.NumLights;
    if (Code & 8) Add(MLK_ShadowMap, Slot);
    if (Code & 16) Add(MLK_SpotLight, Slot);
    const INT Shadow = GetLightCodeShadow(Code);
    // A shadowed light is listed twice, under the general shadow kind and under its specific one.
    // The addition relies on the four specific MLK_ shadow kinds being consecutive and in code
    // order: shadow 3 lands two places after MLK_ShadowDepthCubeMap.
    if (Shadow >= 1 && Shadow <= 4) {
      Add(MLK_Shadow, Slot);
      Add(MLK_ShadowDepthCubeMap + Shadow - 1, Slot);
    }
    // The same double listing for functions, where function 2 is the projected texture, 3 the cube
    // map and 4 the attenuation box. Function 1 needs no extra data and is not listed.
    if (Function >= 2 && Function <= 4) {
      Add(MLK_Func, Slot);
      Add(MLK_FuncProjectedTexture + Function - 2, Slot);
    }
  }
}

// A function-local static is built on first use, so the table can be filled even while other
// globals are still being initialized.
std::map<FCodes, INT>& GetCombinationIndex() {
  static std::map<FCodes, INT> Index;
  return Index;
}

}  // namespace

// Enumerates the valid sets of four codes, orders them and fills the table once; later calls
// return at once. An entry's position is its permanent id within shader permutations, so a change
// to the codes or to the validity rule renumbers the permutations.
void InitMultiLightCombinationTable() {
  static UBOOL bFilled = FALSE;
  if (bFilled) return;
  bFilled = TRUE;
  std::vector<BYTE> Codes;
  for (BYTE Code : BaseCodes) {
    Codes.push_back(Code);
    Codes.push_back((BYTE)(Code | 8));
  }
  std::sort(Codes.begin(), Codes.end(), [](BYTE A, BYTE B) { return A > B; });
  std::vector<FCodes> Combinations;
  const SIZE_T N = Codes.size();
  // Each inner loop starts at the index of the one outside it, so a set of codes is produced once,
  // already in descending order, and repeats of one code are allowed.
  for (SIZE_T A = 0; A < N; ++A) {
    for (SIZE_T B = A; B < N; ++B) {
      for (SIZE_T C = B; C < N; ++C) {
        for (SIZE_T D = C; D < N; ++D) {
          const FCodes Candidate = {Codes[A], Codes[B], Codes[C], Codes[D]};
          if (IsValidCombination(Candidate)) Combinations.push_back(Candidate);
        }
      }
    }
  }
  std::sort(Combinations.begin(), Combinations.end(), [](const FCodes& X, const FCodes& Y) { return X > Y; });
  // The empty combination takes the index right after the real ones, so their number must equal
  // MLA_NoLight. A changed rule or code list stops here instead of shifting that index.
  checkf(Combinations.size() == MLA_NoLight, "The multi-light table holds %d combinations",
         (INT)Combinations.size());
  // All zeros is smaller than any other set, so appending it keeps the descending order that the
  // search in FindMultiLightCombination depends on.
  Combinations.push_back(FCodes{0, 0, 0, 0});
  std::map<FCodes, INT>& Index = GetCombinationIndex();
  // The index has to be complete before the next loop, because an entry can refer to one further
  // down the table.
  for (INT Entry = 0; Entry < MLA_NumCombinations; ++Entry) Index[Combinations[Entry]] = Entry;
  for (INT Entry = 0; Entry < MLA_NumCombinations; ++Entry) {
    FMultiLightCombination& Combination = MultiLightCombinationTable[Entry];
    Combination = FMultiLightCombination();
    memcpy(Combination.Codes, Combinations[Entry].data(), 4);
    FCodes WithoutShadowMap = Combinations[Entry], WithoutShadows = Combinations[Entry];
    // Clearing the bit turns each code into one of the base codes and leaves shadows and functions
    // alone, so the result is valid too and at() finds it. {41, 9, 9, 9} leads to the entry for
    // {33, 1, 1, 1}.
    for (BYTE& Code : WithoutShadowMap) Code &= (BYTE)~8;
    // Clears the shadow kind and keeps the spot, shadow-map and function bits: 113 becomes 17.
    // Codes may change their relative order through this, hence the new sort before the lookup.
    for (BYTE& Code : WithoutShadows) Code &= (BYTE)~0xE0;
    Combination.WithoutShadowMapIndex = (WORD)Index.at(SortedDescending(WithoutShadowMap));
    Combination.WithoutShadowsIndex = (WORD)Index.at(SortedDescending(WithoutShadows));
    FillKindSlots(Combination);
  }
}

// Returns the index of the entry for four codes in any order, or MLA_NoLight if they form no valid
// set. A group with fewer than four nonzero codes, such as {1, 0, 0, 0}, also gives MLA_NoLight.
// The slots of the entry refer to the sorted order, so the lights themselves must be arranged that
// way before Set uses them.
INT FindMultiLightCombination(const BYTE _Codes[4]) {
  InitMultiLightCombinationTable();
  const FCodes Wanted = SortedDescending(FCodes{_Codes[0], _Codes[1], _Codes[2], _Codes[3]});
  // The drawing code's bisection over the table's descending codes.
  INT Low = 0, High = MLA_NumCombinations - 1;
  while (Low <= High) {
    const INT Middle = (Low + High) / 2;
    const BYTE* Codes = MultiLightCombinationTable[Middle].Codes;
    const FCodes Entry = {Codes[0], Codes[1], Codes[2], Codes[3]};
    if (Entry == Wanted) return Middle;
    // The table descends, so an entry larger than the wanted one means the match lies further on.
    if (Entry > Wanted) {
      Low = Middle + 1;
    } else {
      High = Middle - 1;
    }
  }
  return MLA_NoLight;
}

// ---- permutations ----

FLitTranslucencyPermutation DecodeLitTranslucencyPermutation(DWORD _Index) {
  FLitTranslucencyPermutation Result;
  Result.Combination = (INT)(_Index % MLA_NumCombinations);
  Result.ShadowRow = (INT)((_Index / MLA_NumCombinations) % MSA_NumRows);
  Result.LocalLightGroup = (INT)(_Index / (MLA_NumCombinations * MSA_NumRows));
  return Result;
}

// With N combinations and R rows this is combination + N * (row + R * group). Combination 5, row 2
// and group 1 give 5 + N * (2 + R). The combination must be below N and the row below R, or they
// spill into the next field and decode differently.
DWORD EncodeLitTranslucencyPermutation(INT _Combination, INT _ShadowRow, INT _LocalLightGroup) {
  return (DWORD)(_ShadowRow * MLA_NumCombinations + _LocalLightGroup * MLA_NumCombinations * MSA_NumRows + _Combination);
}

// Buckets the number of lights to keep permutations few: none is group 0, one or two are group 1,
// three or more are group 2.
INT GetLocalLightGroupForLights(INT _NumLights) {
  if (_NumLights <= 0) return 0;
  return _NumLights <= 2 ? 1 : 2;
}

// ---- defines ----

namespace {

void SetNumber(FShaderCompilerEnvironment& _Environment, const FString& _Name, INT _Value) {
  _Environment.SetDefine(*_Name, _Value);
}

// Falls back to 3 while the engine or the configuration does not exist yet, so shaders can be
// compiled that early.
FLOAT GetDynamicLightFallOffExponent() {
  FLOAT Exponent = 3.f;
  if (GEngine && GConfig) GConfig->GetFloat(TEXT("Engine.Engine"), TEXT("DynamicLightFallOffExponent"), Exponent, GEngineIni);
  return Exponent;
}

}  // namespace

// MLL_PASS is the number of lights divided by four and rounded up: 4 lights give 1, 5 give 2, and
// 0 gives 0.
void SetMultiLocalLightDefines(EShaderPlatform /*_Platform*/, FShaderCompilerEnvironment& _Environment, INT _NumLights) {
  _Environment.SetDefine(TEXT("GLOAM_MULTILIGHTS"), 1);
  _Environment.SetDefine(TEXT("MLL_COUNT"), _NumLights);
  _Environment.SetDefine(TEXT("MLL_PASS"), (_NumLights + 3) / 4);
  _Environment.SetDefine(TEXT("DYNAMIC_LIGHT_FALLOFF_EXPONENT"),
                         *FString::Printf(TEXT("%g"), GetDynamicLightFallOffExponent()));
}

// Describes one row of ShadowCombinationTable to the shader compiler. A row out of range is
// clamped to the nearest valid one.
void SetMultiShadowDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment, INT _Row) {
  const FShadowCombination& Row = ShadowCombinationTable[Clamp(_Row, 0, MSA_NumRows - 1)];
  const UBOOL bCHS = IsShaderModel5(_Platform) && GetPortServices().GetContactHardeningShadowsEnabled();
  _Environment.SetDefine(TEXT("CHS"), bCHS ? 1 : 0);
  _Environment.SetDefine(TEXT("MSA_NBR_OF_ORTHO_SHADOW"), Row.NumOrtho);
  _Environment.SetDefine(TEXT("MSA_NBR_OF_PERSP_SHADOW"), Row.NumPersp);
  _Environment.SetDefine(TEXT("MSA_NBR_OF_SHADOW"), Row.NumOrtho + Row.NumPersp);
  _Environment.SetDefine(TEXT("MULTI_SHADOWS_ATTENUATION_NG_KERNEL_SIZE"), *FString::Printf(TEXT("%f"), 2.8284f));
}

// Emits one count per kind and one define per listed slot. A combination whose shadowed lights sit
// in slots 0 and 1 gets MLA_NBR_OF_SHADOW 2, MLA_SHADOW_0 0 and MLA_SHADOW_1 1.
void SetMultiLightCombinationDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment,
                                     INT _Combination) {
  InitMultiLightCombinationTable();
  const FMultiLightCombination& Entry = MultiLightCombinationTable[Clamp(_Combination, 0, MLA_NumCombinations - 1)];
  // Stricter than the CHS test in SetMultiShadowDefines: the command line must carry the CHS
  // switch as well.
  const UBOOL bCHS = IsShaderModel5(_Platform) && GetPortServices().GetContactHardeningShadowsEnabled() &&
                     appCmdLineWords().HasSwitch(TEXT("CHS"));
  _Environment.SetDefine(TEXT("CHS"), bCHS ? 1 : 0);
  _Environment.SetDefine(TEXT("MLA_NBR_OF_LIGHT"), Entry.NumLights);
  for (INT Kind = 0; Kind < MLA_NumKinds; ++Kind) {
    const FMultiLightKindSlots& Slots = Entry.Kinds[Kind];
    SetNumber(_Environment, FString::Printf(TEXT("MLA_NBR_OF_%s"), GetMultiLightKindName(Kind)), Slots.Count);
    for (INT Slot = 0; Slot < Min<INT>(Slots.Count, 4); ++Slot) {
      SetNumber(_Environment, FString::Printf(TEXT("MLA_%s_%d"), GetMultiLightKindName(Kind), Slot), Slots.Slots[Slot]);
    }
  }
}

// ---- filters ----

UBOOL ShouldCacheLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index, UBOOL _bStaticLit) {
  InitMultiLightCombinationTable();
  const FLitTranslucencyPermutation P = DecodeLitTranslucencyPermutation(_Index);
  const INT NumLocalLights = P.GetNumLocalLights();
  // Without local lights, just one permutation is kept: no combination and no shadow row. The next
  // test rejects the opposite mismatch, lights without a combination.
  if (NumLocalLights == 0) return P.Combination == MLA_NoLight && P.ShadowRow == MSA_NoShadow;
  if (P.Combination == MLA_NoLight) return FALSE;
  const FMultiLightCombination& Entry = MultiLightCombinationTable[P.Combination];
  // Shadow-map codes need static lighting, so they are dropped for the other variant.
  if (!_bStaticLit && Entry.Kinds[MLK_ShadowMap].Count != 0) return FALSE;
  // With fewer than four lights the rear slots are unused, so a spot or shadowed light must not
  // sit there: with two lights, one in slot 2 rejects the permutation. All four list entries are
  // read, not just the first Count, so the default of an unfilled entry takes part in the test.
  if (NumLocalLights < 4) {
    for (INT Kind : {(INT)MLK_SpotLight, (INT)MLK_Shadow}) {
      for (INT Slot = 0; Slot < 4; ++Slot) {
        if (Entry.Kinds[Kind].Slots[Slot] >= NumLocalLights) return FALSE;
      }
    }
  }
  const FShadowCombination& Row = ShadowCombinationTable[P.ShadowRow];
  const INT H = Row.NumOrtho + Row.NumPersp;
  const INT S = Entry.Kinds[MLK_Shadow].Count;
  // H counts shadows from the row and S those of the combination's lights. A material with the
  // usage accepts any S when H is 0, and otherwise at most two together: 1 + 1 passes, 2 + 1 does
  // not. Other materials get no shadows from either source.
  if (_Material && _Material->HasUsage(MATUSAGE_GloamMultiShadows)) return H == 0 || H + S <= 2;
  return H == 0 && S == 0;
}

// ---- the shadow collection ----

void FMultiShadowCollection::Add(const void* _Shadow, FLOAT _Value, UBOOL _bDirectional) {
  INT& Count = _bDirectional ? NumOrtho : NumPersp;
  if (Count < 4) {
    (_bDirectional ? Ortho : Persp)[Count] = _Shadow;
    (_bDirectional ? OrthoValues : PerspValues)[Count] = _Value;
  }
  ++Count;
  ++Total;
}

// Returns MSA_NoRow if either count is outside 0 to 4, which also keeps the lookup index within
// its 25 entries. Pairs within range but above four in total yield the 16 stored in the lookup.
INT FMultiShadowCollection::GetRow() const {
  if (NumOrtho > 4 || NumPersp > 4 || NumOrtho < 0 || NumPersp < 0) return MSA_NoRow;
  return ShadowCombinationLookup[NumOrtho * 5 + NumPersp];
}

// ---- parameters ----

void FMultiLocalLightShaderParameters::Bind(const FShaderParameterMap& _Map) {
  Positions.Bind(_Map, TEXT("MLL_Positions"));
  Colors.Bind(_Map, TEXT("MLL_Colors"));
  FallOffExponents.Bind(_Map, TEXT("MLL_FallOffExponents"));
  InvRadius.Bind(_Map, TEXT("MLL_InvRadius"));
  InnerFactor.Bind(_Map, TEXT("MLL_InnerFactor"));
  AttenuationBias.Bind(_Map, TEXT("MLL_AttenuationBias"));
  AttenuationScale.Bind(_Map, TEXT("MLL_AttenuationScale"));
}

// The sequence is the archive format for both saving and loading, so members cannot be reordered
// without invalidating stored shaders.
FArchive& operator<<(FArchive& Ar, FMultiLocalLightShaderParameters& _P) {
  return Ar << _P.Positions << _P.Colors << _P.FallOffExponents << _P.InvRadius << _P.InnerFactor
            << _P.AttenuationBias << _P.AttenuationScale;
}

// Remembers the clamped combination, then binds the parameters its kinds need. The archive
// operator and Set make their choices from the same entry.
void FMultiLightCombinationShaderParameters::Bind(const FShaderParameterMap& _Map, INT _Combination) {
  InitMultiLightCombinationTable();
  Combination = Clamp(_Combination, 0, MLA_NumCombinations - 1);
  const FMultiLightCombination& Entry = MultiLightCombinationTable[Combination];
  if (Entry.NumLights == 0) return;
  Positions.Bind(_Map, TEXT("MLA_Positions"));
  if (Entry.Kinds[MLK_SpotLight].Count) {
    SpotLightDirection.Bind(_Map, TEXT("MLA_SpotLight_Direction"));
    SpotLightAngles.Bind(_Map, TEXT("MLA_SpotLight_Angles"));
  }
  if (Entry.Kinds[MLK_ShadowMap].Count) {
    ShadowMapCoordScaleBias.Bind(_Map, TEXT("MLA_ShadowMap_CoordScaleBias"));
    for (INT Index = 0; Index < 4; ++Index) {
      ShadowMapTextures[Index].Bind(_Map, *FString::Printf(TEXT("MLA_ShadowMap_Tex%d"), Index));
    }
  }
  if (Entry.Kinds[MLK_Shadow].Count) {
    CHSParameters.Bind(_Map, TEXT("CHS_Parameters"));
    CHSDepthMapPoint.Bind(_Map, TEXT("CHS_DepthMapPoint"));
    CHSDepthMapCompPoint.Bind(_Map, TEXT("CHS_DepthMapCompPoint"));
    ShadowDepthMapTexture.Bind(_Map, TEXT("MLA_Shadow_DepthMapTexture"));
    ShadowDepthMap.Bind(_Map, TEXT("MLA_Shadow_DepthMap"));
    ShadowFaceIdCubeMap.Bind(_Map, TEXT("MLA_Shadow_FaceIdCubeMap"));
    ShadowFilterNoiseMap.Bind(_Map, TEXT("MLA_Shadow_FilterNoiseMap"));
    ShadowParams.Bind(_Map, TEXT("MLA_Shadow_Params"));
    for (INT Index = 0; Index < 4; ++Index) {
      ShadowFrustumMatrices[Index].Bind(_Map, *FString::Printf(TEXT("MLA_Shadow_FrustumMatrix%d"), Index));
    }
  }
  // These arrays are indexed by the light's ordinal within its kind, not by slot. Two elements
  // suffice because a valid combination has at most two lights with such a function.
  if (Entry.Kinds[MLK_FuncProjectedTexture].Count) {
    for (INT Index = 0; Index < 2; ++Index) {
      ProjectedTextureMatrices[Index].Bind(_Map, *FString::Printf(TEXT("MLA_Func_ProjectedTexture_Matrix%d"), Index));
      ProjectedTextures[Index].Bind(_Map, *FString::Printf(TEXT("MLA_Func_ProjectedTexture_Tex%d"), Index));
    }
  }
  if (Entry.Kinds[MLK_FuncCubeMap].Count) {
    for (INT Index = 0; Index < 2; ++Index) {
      CubeMapMatrices[Index].Bind(_Map, *FString::Printf(TEXT("MLA_Func_CubeMap_Matrix%d"), Index));
      CubeMapTextures[Index].Bind(_Map, *FString::Printf(TEXT("MLA_Func_CubeMap_Tex%d"), Index));
    }
  }
  AttenuationBoxMatrices[0].Bind(_Map, TEXT("MLA_Func_AttenuationBox_Matrix0"));
  AttenuationBoxMatrices[1].Bind(_Map, TEXT("MLA_Func_AttenuationBox_Matrix1"));
  AttenuationBoxParams.Bind(_Map, TEXT("MLA_Func_AttenuationBox_Params"));
}

// The combination is not written to the archive, yet it decides which members follow. When
// loading, it must therefore already hold the value used for saving, or the reads go out of step
// with the data.
FArchive& operator<<(FArchive& Ar, FMultiLightCombinationShaderParameters& _P) {
  InitMultiLightCombinationTable();
  const FMultiLightCombination& Entry = MultiLightCombinationTable[Clamp(_P.Combination, 0, MLA_NumCombinations - 1)];
  if (Entry.NumLights == 0) return Ar;
  Ar << _P.Positions << _P.SpotLightDirection << _P.SpotLightAngles;
  if (const INT Count = Entry.Kinds[MLK_ShadowMap].Count) {
    Ar << _P.ShadowMapCoordScaleBias;
    for (INT Index = 0; Index < Min(Count, 4); ++Index) Ar << _P.ShadowMapTextures[Index];
  }
  if (Entry.Kinds[MLK_Shadow].Count) {
    Ar << _P.CHSParameters << _P.CHSDepthMapPoint << _P.CHSDepthMapCompPoint << _P.ShadowDepthMapTexture
       << _P.ShadowDepthMap << _P.ShadowFaceIdCubeMap << _P.ShadowFilterNoiseMap << _P.ShadowParams;
    // All four matrices are stored however many lights are shadowed, because Set addresses them by
    // slot and a shadowed light can sit in any of them.
    for (FShaderParameter& Matrix : _P.ShadowFrustumMatrices) Ar << Matrix;
  }
  for (INT Index = 0; Index < Min<INT>(Entry.Kinds[MLK_FuncProjectedTexture].Count, 2); ++Index) {
    Ar << _P.ProjectedTextureMatrices[Index] << _P.ProjectedTextures[Index];
  }
  for (INT Index = 0; Index < Min<INT>(Entry.Kinds[MLK_FuncCubeMap].Count, 2); ++Index) {
    Ar << _P.CubeMapMatrices[Index] << _P.CubeMapTextures[Index];
  }
  if (const INT Count = Entry.Kinds[MLK_FuncAttenuationBox].Count) {
    for (INT Index = 0; Index < Min(Count, 2); ++Index) Ar << _P.AttenuationBoxMatrices[Index];
    Ar << _P.AttenuationBoxParams;
  }
  return Ar;
}

// Row is kept because the archive operator and the matrix count derive from it. The row without
// shadows binds no matrices.
void FMultiShadowShaderParameters::Bind(const FShaderParameterMap& _Map, INT _Row) {
  Row = Clamp(_Row, 0, MSA_NumRows - 1);
  CHSParameters.Bind(_Map, TEXT("CHS_Parameters"));
  CHSDepthMapPoint.Bind(_Map, TEXT("CHS_DepthMapPoint"));
  CHSDepthMapCompPoint.Bind(_Map, TEXT("CHS_DepthMapCompPoint"));
  DepthMapTexture.Bind(_Map, TEXT("MSA_DepthMapTexture"));
  DepthMap.Bind(_Map, TEXT("MSA_DepthMap"));
  FilterNoiseMap.Bind(_Map, TEXT("MSA_FilterNoiseMap"));
  Params.Bind(_Map, TEXT("MSA_Params"));
  const INT NumShadows = ShadowCombinationTable[Row].NumOrtho + ShadowCombinationTable[Row].NumPersp;
  for (INT Index = 0; Index < NumShadows; ++Index) {
    FrustumMatrices[Index].Bind(_Map, *FString::Printf(TEXT("MSA_FrustumMatrix%d"), Index));
  }
}

// As with the combination parameters, Row is not in the archive and has to be set before loading,
// since it determines how many matrices are read.
FArchive& operator<<(FArchive& Ar, FMultiShadowShaderParameters& _P) {
  Ar << _P.CHSParameters << _P.CHSDepthMapPoint << _P.CHSDepthMapCompPoint << _P.DepthMapTexture << _P.DepthMap
     << _P.FilterNoiseMap << _P.Params;
  const INT Row = Clamp(_P.Row, 0, MSA_NumRows - 1);
  const INT NumShadows = ShadowCombinationTable[Row].NumOrtho + ShadowCombinationTable[Row].NumPersp;
  for (INT Index = 0; Index < NumShadows; ++Index) Ar << _P.FrustumMatrices[Index];
  return Ar;
}

// Packs the light's two sizes into X and W and the enabling flag into Z. The lower bound on B
// avoids a division by zero: B = 1 gives W = 1/64, while B = 0 gives 1 / 0.00064 = 1562.5.
FVector4 ComputeContactHardeningConstant(const FMultiLightSource& _Light) {
  FLOAT A = 0.f, B = 0.f;
  _Light.GetContactHardeningSizes(A, B);
  const FLOAT C = _Light.WantsContactHardeningShadows() && GetPortServices().GetContactHardeningShadowsEnabled() ? 1.f : 0.f;
  return FVector4(A * 20.f, 2.2f, C, 1.f / (Max(B, 0.00001f) * 64.f));
}

namespace {

FRHITexture* TextureOf(const FTexture& _Texture) { return _Texture.TextureRHI.GetReference(); }

}  // namespace

// Uploads the constants and textures of a light group to the pixel shader. Records must be in the
// slot order of the combination, _ShadowRecords is indexed by scene index, and _Interactions by
// the ordinal among shadow-map lights. Slots without a light receive neutral defaults.
void FMultiLightCombinationShaderParameters::Set(const FMultiLightGroup& _Group,
                                                 const TArray<FMultiLightShadowRecord>& _ShadowRecords,
                                                 const FShadowMapInteraction* _Interactions,
                                                 INT _NumInteractions) const {
  InitMultiLightCombinationTable();
  const INT Index = Clamp(_Group.Combination, 0, MLA_NumCombinations - 1);
  const FMultiLightCombination& E = MultiLightCombinationTable[Index];
  if (E.NumLights == 0) return;
  const UBOOL bSM4 = IsShaderModel4OrLater(GetRHIShaderPlatform());

  // 1. Positions.
  FVector4 PositionValues[4];
  for (FVector4& Value : PositionValues) Value = FVector4(0.f, 0.f, 0.f, 1.f);
  for (INT Slot = 0; Slot < Min<INT>(E.NumLights, 4); ++Slot) {
    if (const FMultiLightSource* Light = _Group.Records[Slot].Light) {
      const FVector Position = Light->GetPosition();
      PositionValues[Slot] = FVector4(Position.X, Position.Y, Position.Z, 1.f);
    }
  }
  SetPixelShaderValue(Positions, PositionValues, sizeof(FVector4) * E.NumLights);

  // 2. Spot lights.
  if (const INT Count = Min<INT>(E.Kinds[MLK_SpotLight].Count, 4)) {
    FVector4 Directions[4], Angles[4];
    for (INT i = 0; i < 4; ++i) {
      Directions[i] = FVector4(0.f, 0.f, 0.f, 1.f);
      Angles[i] = FVector4(-128.f, 1.f, 0.f, 0.f);
    }
    for (INT i = 0; i < Count; ++i) {
      const FMultiLightSource* Light = _Group.Records[E.Kinds[MLK_SpotLight].Slots[i]].Light;
      if (!Light) continue;
      const FMatrix WorldToLight = Light->GetWorldToLight();
      // The third column of the world-to-light matrix produces light-space Z for a row vector, so
      // it is the light's Z axis expressed in world space.
      Directions[i] = FVector4(WorldToLight.M[0][2], WorldToLight.M[1][2], WorldToLight.M[2][2], 1.f);
      Angles[i] = Light->GetSpotAngles();
    }
    SetPixelShaderValue(SpotLightDirection, Directions, sizeof(FVector4) * Count);
    SetPixelShaderValue(SpotLightAngles, Angles, sizeof(FVector4) * Count);
  }

  // 3. Shadow-map lights.
  if (const INT Count = Min<INT>(E.Kinds[MLK_ShadowMap].Count, 4)) {
    FVector4 ScaleBias[4];
    for (INT i = 0; i < Count; ++i) {
      // A null array or one that is too short counts as no interaction and takes the black
      // texture. Type 3 brings its own texture and coordinates; the remaining types keep the white
      // one.
      const FShadowMapInteraction* Interaction = i < _NumInteractions && _Interactions ? &_Interactions[i] : nullptr;
      FRHITexture* Texture = TextureOf(GWhiteTexture);
      ScaleBias[i] = FVector4(0.f, 0.f, 0.f, 0.f);
      if (!Interaction || Interaction->Type == 0) {
        Texture = TextureOf(GBlackTexture);
      } else if (Interaction->Type == 3) {
        Texture = Interaction->ShadowTexture;
        ScaleBias[i] = FVector4(Interaction->CoordScale[0], Interaction->CoordScale[1], Interaction->CoordBias[0],
                                Interaction->CoordBias[1]);
      }
      SetTextureParameter(ShadowMapTextures[i], GetSceneSamplerState(SSS_BilinearClamp), Texture);
    }
    SetPixelShaderValue(ShadowMapCoordScaleBias, ScaleBias, sizeof(FVector4) * Count);
  }

  // 4. Shadowed lights.
  if (const INT Count = Min<INT>(E.Kinds[MLK_Shadow].Count, 4)) {
    FRHITexture* Atlas = GSceneRenderTargets.GetEntry(SRT_WholeSceneShadowDepthColor, 0).Texture.GetReference();
    // The same atlas is bound to several parameters with different samplers. If the shader has the
    // separate DepthMapTexture, that one reads raw depth and ShadowDepthMap does the hardware
    // comparison; otherwise ShadowDepthMap itself must be point sampled.
    if (ShadowDepthMapTexture.IsBound()) {
      SetTextureParameter(ShadowDepthMapTexture, GetSceneSamplerState(SSS_PointClamp), Atlas);
      SetTextureParameter(ShadowDepthMap, GetSceneSamplerState(SSS_CompareBilinearClamp), Atlas);
    } else {
      SetTextureParameter(ShadowDepthMap, GetSceneSamplerState(SSS_PointClamp), Atlas);
    }
    if (bSM4) {
      SetTextureParameter(CHSDepthMapPoint, GetSceneSamplerState(SSS_PointClamp), Atlas);
      SetTextureParameter(CHSDepthMapCompPoint, GetSceneSamplerState(SSS_ComparePointClamp), Atlas);
    }
    SetTextureParameter(ShadowFaceIdCubeMap, GetSceneSamplerState(SSS_PointClamp), TextureOf(GFaceIdCubeTexture));
    SetTextureParameter(ShadowFilterNoiseMap, GetSceneSamplerState(SSS_PointWrap), TextureOf(GFilterNoiseTexture));
    // Elements 0 to 3 hold one mapping per slot. Elements 4 to 6 hold the filter value, depth
    // scale and depth offset, with one component per slot. Element 7 holds the atlas constants,
    // and 8 and 9 the X and Y offsets between the two mappings.
    FVector4 Params[10];
    for (INT i = 0; i < 7; ++i) Params[i] = FVector4(0.f, 0.f, 0.f, 1.f);
    FLOAT AtlasConstants[4];
    GSceneRenderTargets.GetShadowAtlasConstants(AtlasConstants);
    Params[7] = FVector4(AtlasConstants[0], AtlasConstants[1], AtlasConstants[2], AtlasConstants[3]);
    Params[8] = Params[9] = FVector4(0.f, 0.f, 0.f, 0.f);
    FVector4 CHS[4];
    for (FVector4& Value : CHS) Value = FVector4(0.f, 0.f, 0.f, 1.f);
    for (INT i = 0; i < Count; ++i) {
      // J is the light's slot, while i is merely its position in the shadow list. Everything below
      // is stored by J, so the constants line up with the slot numbers given to the shader as
      // defines.
      const INT J = E.Kinds[MLK_Shadow].Slots[i];
      const FMultiLightGroupRecord& Record = _Group.Records[J];
      if (!Record.Light) continue;
      const INT SceneIndex = Record.Light->GetSceneIndex();
      // A light without a shadow record keeps the defaults set above, and the check prevents
      // indexing outside the array.
      if (SceneIndex < 0 || SceneIndex >= _ShadowRecords.Num()) continue;
      const FMultiLightShadowRecord& R = _ShadowRecords[SceneIndex];
      const BYTE F = Record.Flags;
      Params[J] = (F & MLGF_FirstMapping) ? R.MappingP : R.MappingQ;
      (&Params[5].X)[J] = R.DepthScale;
      (&Params[6].X)[J] = R.DepthOffset;
      if (F & MLGF_FilterValue) (&Params[4].X)[J] = 7.5f;
      // The offset leads from mapping P to mapping Q, so it applies just when P is the selected
      // mapping; otherwise it stays zero.
      if ((F & MLGF_FirstMapping) && (F & MLGF_MappingOffset)) {
        (&Params[8].X)[J] = R.MappingQ.X - R.MappingP.X;
        (&Params[9].X)[J] = R.MappingQ.Y - R.MappingP.Y;
      }
      SetPixelShaderValue(ShadowFrustumMatrices[J], &R.ShadowMatrix, sizeof(FMatrix));
      if (bSM4) CHS[J] = ComputeContactHardeningConstant(*Record.Light);
    }
    if (bSM4) SetPixelShaderValue(CHSParameters, CHS, sizeof(CHS));
    SetPixelShaderValue(ShadowParams, Params, sizeof(Params));
  }

  // 5. Projected textures, 6. cube maps, by the kind's ordinal.
  for (INT i = 0; i < Min<INT>(E.Kinds[MLK_FuncProjectedTexture].Count, 2); ++i) {
    const FMultiLightGroupRecord& Record = _Group.Records[E.Kinds[MLK_FuncProjectedTexture].Slots[i]];
    FMatrix Matrix = FMatrix::Identity;
    FRHITexture* Texture = TextureOf(GWhiteTexture);
    FRHISamplerState* Sampler = GetSceneSamplerState(SSS_BilinearWrapClampW);
    // The light's matrix and texture are used only if the record is flagged as having its own
    // function data. Otherwise the identity matrix and the white texture stay, as does the white
    // texture if resolving returns null.
    if (Record.Light && (Record.Flags & MLGF_OwnFunctionData)) {
      Matrix = Record.Light->GetProjectedTextureMatrix();
      if (!Record.Light->HasProjectedTexture()) {
        Texture = Record.Light->GetDefaultTexture();
      } else if (FRHITexture* Resolved = Record.Light->ResolveProjectedTexture(FALSE)) {
        Texture = Resolved;
      }
    }
    SetPixelShaderValue(ProjectedTextureMatrices[i], &Matrix, sizeof(FMatrix));
    SetTextureParameter(ProjectedTextures[i], Sampler, Texture);
  }
  for (INT i = 0; i < Min<INT>(E.Kinds[MLK_FuncCubeMap].Count, 2); ++i) {
    const FMultiLightGroupRecord& Record = _Group.Records[E.Kinds[MLK_FuncCubeMap].Slots[i]];
    FMatrix Matrix = FMatrix::Identity;
    FRHITexture* Texture = TextureOf(GWhiteTextureCube);
    if (Record.Light && (Record.Flags & MLGF_OwnFunctionData)) {
      // A cube map is sampled by direction, so the transform into light space is enough and no
      // projection matrix is needed.
      Matrix = Record.Light->GetWorldToLight();
      if (!Record.Light->HasProjectedTexture()) {
        Texture = Record.Light->GetDefaultTexture();
      } else if (FRHITexture* Resolved = Record.Light->ResolveProjectedTexture(TRUE)) {
        Texture = Resolved;
      }
    }
    SetPixelShaderValue(CubeMapMatrices[i], &Matrix, sizeof(FMatrix));
    SetTextureParameter(CubeMapTextures[i], GetSceneSamplerState(SSS_BilinearClamp), Texture);
  }

  // 7. Attenuation boxes.
  if (const INT Count = Min<INT>(E.Kinds[MLK_FuncAttenuationBox].Count, 2)) {
    FVector4 BoxParams[2] = {FVector4(0.f, 0.f, 0.f, 1.f), FVector4(0.f, 0.f, 0.f, 1.f)};
    for (INT i = 0; i < Count; ++i) {
      const FMultiLightGroupRecord& Record = _Group.Records[E.Kinds[MLK_FuncAttenuationBox].Slots[i]];
      FMatrix Matrix = FMatrix::Identity;
      FVector4 Params(0.f, 0.f, 0.f, 0.f);
      if (Record.Light && (Record.Flags & MLGF_OwnFunctionData)) Record.Light->GetAttenuationBox(Matrix, Params);
      SetPixelShaderValue(AttenuationBoxMatrices[i], &Matrix, sizeof(FMatrix));
      BoxParams[i] = Params;
    }
    // The box parameters share one array constant and go up together after the loop, unlike the
    // matrices, which are separate parameters.
    SetPixelShaderValue(AttenuationBoxParams, BoxParams, sizeof(FVector4) * Count);
  }
}

// ---- the textures ----

DWORD FFaceIdCubeTexture::GetFaceTexel(INT _Face) {
  static const BYTE Colors[6][3] = {{0x33, 0x66, 0x33}, {0x33, 0x00, 0x33}, {0x33, 0x33, 0x66},
                                    {0x33, 0x33, 0x00}, {0x66, 0x33, 0x33}, {0x00, 0x33, 0x33}};
  const INT Face = Clamp(_Face, 0, 5);
  return ((DWORD)(Face * 51) << 24) | ((DWORD)Colors[Face][0] << 16) | ((DWORD)Colors[Face][1] << 8) |
         (DWORD)Colors[Face][2];
}

// Creates a cube with a single texel per face, so point sampling it with a direction yields the
// constant of the face that direction hits. Without a dynamic RHI nothing is created.
void FFaceIdCubeTexture::InitRHI() {
  if (!GDynamicRHI) return;
  FTextureCubeRHIRef Cube = RHICreateTextureCube(1, PF_A8R8G8B8, 1, 0);
  for (UINT Face = 0; Face < 6; ++Face) {
    UINT Stride = 0;
    const DWORD Texel = GetFaceTexel((INT)Face);
    if (void* Data = RHILockTextureCubeFace(Cube, Face, 0, TRUE, Stride)) memcpy(Data, &Texel, sizeof(Texel));
    RHIUnlockTextureCubeFace(Cube, Face, 0);
  }
  TextureRHI = Cube.GetReference();
  SamplerStateRHI = RHICreateSamplerState(GetSceneSamplerStateInitializer(SSS_PointClamp));
}

// Stores the unit vector of an angle as two signed bytes, mapping -1 to -128 and 1 to 127. Angle 0
// gives U = 127 and V = 0, since the -0.5 computed for a sine of zero is truncated towards zero.
void FFilterNoiseTexture::EncodeAngle(FLOAT _Angle, SBYTE& _OutU, SBYTE& _OutV) {
  auto Encode = [](FLOAT _Value) {
    const INT Byte = (INT)((_Value + 1.f) * 127.5f - 128.f);
    return (SBYTE)Clamp(Byte, -128, 127);
  };
  _OutU = Encode(std::cos(_Angle));
  _OutV = Encode(std::sin(_Angle));
}

void FFilterNoiseTexture::InitRHI() {
  if (!GDynamicRHI) return;
  FTexture2DRHIRef Texture = RHICreateTexture2D(64, 64, PF_V8U8, 4, 0);
  // The fixed seed makes the pattern repeat from run to run, so shadow noise does not change
  // between sessions.
  std::mt19937 Random(0x6C6F6F6D);
  std::uniform_real_distribution<FLOAT> Angles(0.f, 2.f * (FLOAT)PI);
  // Each of the four levels, 64 down to 8 texels wide, draws new angles. Averaging the level above
  // would shorten the vectors, and they would no longer be pure rotations.
  for (UINT Mip = 0; Mip < 4; ++Mip) {
    const UINT Size = 64u >> Mip;
    UINT Stride = 0;
    BYTE* Data = static_cast<BYTE*>(RHILockTexture2D(Texture, Mip, TRUE, Stride));
    for (UINT Y = 0; Data && Y < Size; ++Y) {
      for (UINT X = 0; X < Size; ++X) {
        SBYTE U = 0, V = 0;
        EncodeAngle(Angles(Random), U, V);
        // Rows are addressed through the stride returned by the lock, because it may exceed the
        // two bytes per texel times the width.
        Data[Y * Stride + X * 2] = (BYTE)U;
        Data[Y * Stride + X * 2 + 1] = (BYTE)V;
      }
    }
    RHIUnlockTexture2D(Texture, Mip);
  }
  TextureRHI = Texture.GetReference();
  SamplerStateRHI = RHICreateSamplerState(GetSceneSamplerStateInitializer(SSS_PointWrap));
}
