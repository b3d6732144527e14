// Multi-light shading: several local lights in one pass. The combinations of up to four lights
// (MultiLightCombinationTable) and of up to four shadows (ShadowCombinationTable) are fixed at
// compile time, one shader permutation each; this file turns a permutation into its defines, keeps
// the lit-translucency permutation index and its filters, binds, serialises and sets the three
// parameter sets (multi-local lights "MLL", light combinations "MLA", multi-shadows "MSA"), and
// holds the tables and the two textures the shaders share.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "RenderResource.h"
#include "UnMaterialShaderParameters.h"
#include "UnMatrix.h"
#include "UnShaderPlatform.h"
#include "UnVector.h"

class FArchive;
class FMaterial;
class FShaderCompilerEnvironment;

enum {
  MLA_NumCombinations = 1285,
  // The combination without lights.
  MLA_NoLight = 1284,
  MLA_NumKinds = 11,
  MSA_NumRows = 15,
  // The row without shadows.
  MSA_NoShadow = 14,
  // What the lookup gives a pair of more than four shadows: no row.
  MSA_NoRow = 16,
  LitTranslucencyNumPermutations = 1285 * 15 * 3,
};

// The kinds, in the table's order: "SHADWMAP", "SPTLIGHT", "SHADOW", "SHADOW_DEPTHCUBEMAP",
// "SHADOW_DUALDEPTHCUBEMAP", "SHADOW_DEPTHTEXTURE", "SHADOW_DUALDEPTHTEXTURE", "FUNC",
// "FUNC_PROJECTEDTEXTURE", "FUNC_CUBEMAP", "FUNC_ATTENUATIONBOX".
enum EMultiLightKind {
  MLK_ShadowMap,
  MLK_SpotLight,
  MLK_Shadow,
  MLK_ShadowDepthCubeMap,
  MLK_ShadowDualDepthCubeMap,
  MLK_ShadowDepthTexture,
  MLK_ShadowDualDepthTexture,
  MLK_Func,
  MLK_FuncProjectedTexture,
  MLK_FuncCubeMap,
  MLK_FuncAttenuationBox,
};
const TCHAR* GetMultiLightKindName(INT _Kind);

// A light-kind code: bits 0-2 the function kind (0 no light, 1 none, 2 projected texture, 3 cube
// map, 4 attenuation box), bit 3 "SHADWMAP", bit 4 a spot light, bits 5-7 the shadow kind (0
// unshadowed, 1 depth cube map, 2 dual depth cube map, 3 depth texture, 4 dual depth texture).
inline INT GetLightCodeFunction(BYTE _Code) { return _Code & 7; }
inline INT GetLightCodeShadow(BYTE _Code) { return _Code >> 5; }

struct FMultiLightKindSlots {
  // The group slots (0 to 3) of the kind's first to fourth light.
  BYTE Slots[4] = {0, 0, 0, 0};
  BYTE Count = 0;
};

struct FMultiLightCombination {
  // Descending.
  BYTE Codes[4] = {0, 0, 0, 0};
  // The combination of these codes with bit 3 cleared, and with bits 5 to 7 cleared.
  WORD WithoutShadowMapIndex = 0;
  WORD WithoutShadowsIndex = 0;
  BYTE NumLights = 0;
  FMultiLightKindSlots Kinds[MLA_NumKinds];
};

// Filled once at start-up (InitMultiLightCombinationTable; later calls do nothing), sorted in
// descending order of the four codes.
extern FMultiLightCombination MultiLightCombinationTable[MLA_NumCombinations];
void InitMultiLightCombinationTable();
// The entry of four codes (any order), by bisection; MLA_NoLight for codes that form none.
INT FindMultiLightCombination(const BYTE _Codes[4]);

struct FShadowCombination {
  BYTE NumOrtho = 0;
  BYTE NumPersp = 0;
};
extern const FShadowCombination ShadowCombinationTable[MSA_NumRows];
// By orthographic count x 5 + perspective count: the row, or MSA_NoRow.
extern const BYTE ShadowCombinationLookup[25];

// The lit-translucency permutation index p = s x 1285 + g x 19275 + c.
struct FLitTranslucencyPermutation {
  INT Combination = MLA_NoLight;
  INT ShadowRow = MSA_NoShadow;
  // 0, 1 or 2: 0, 2 or 4 multi-local lights.
  INT LocalLightGroup = 0;
  INT GetNumLocalLights() const { return LocalLightGroup * 2; }
};
FLitTranslucencyPermutation DecodeLitTranslucencyPermutation(DWORD _Index);
DWORD EncodeLitTranslucencyPermutation(INT _Combination, INT _ShadowRow, INT _LocalLightGroup);
// The local-light group of a primitive with that many lights: 0 without, 1 for one or two, 2 for more.
INT GetLocalLightGroupForLights(INT _NumLights);

// The define builders.
void SetMultiLocalLightDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment, INT _NumLights);
void SetMultiShadowDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment, INT _Row);
void SetMultiLightCombinationDefines(EShaderPlatform _Platform, FShaderCompilerEnvironment& _Environment,
                                     INT _Combination);

// The material usage the multi-shadow filter reads (a bit of UMaterial's usage flags) and the
// lit-translucency filters.
UBOOL ShouldCacheLitTranslucencyPermutation(const FMaterial* _Material, DWORD _Index, UBOOL _bStaticLit);

// ---- the light group and its inputs, as the drawing code fills them ----

// What the multi-light shaders read of a light: the light provides it.
class FMultiLightSource {
public:
  virtual ~FMultiLightSource() = default;
  virtual FVector GetPosition() const = 0;
  virtual FMatrix GetWorldToLight() const { return FMatrix::Identity; }
  // The four-float spot-angle value.
  virtual FVector4 GetSpotAngles() const { return FVector4(-128.f, 1.f, 0.f, 0.f); }
  // The two contact-hardening size values, and whether the light asks for contact-hardening shadows.
  virtual void GetContactHardeningSizes(FLOAT& _OutA, FLOAT& _OutB) const {
    _OutA = 0.f;
    _OutB = 0.f;
  }
  virtual UBOOL WantsContactHardeningShadows() const { return FALSE; }
  virtual FMatrix GetProjectedTextureMatrix() const { return FMatrix::Identity; }
  // The light's projected texture: whether it has one, and what the view resolves it to (null: nothing).
  virtual UBOOL HasProjectedTexture() const { return FALSE; }
  virtual FRHITexture* ResolveProjectedTexture(UBOOL /*_bCube*/) const { return nullptr; }
  virtual FRHITexture* GetDefaultTexture() const { return nullptr; }
  virtual void GetAttenuationBox(FMatrix& _OutMatrix, FVector4& _OutParams) const {
    _OutMatrix = FMatrix::Identity;
    _OutParams = FVector4(0.f, 0.f, 0.f, 0.f);
  }
  // The light's index in the frame's per-light shadow records.
  virtual INT GetSceneIndex() const { return 0; }
};

enum : BYTE {
  // The light's shadow uses its first atlas mapping (else the second).
  MLGF_FirstMapping = 1 << 0,
  // With bit 0: the offset to the second mapping is passed too.
  MLGF_MappingOffset = 1 << 1,
  // The light's shadow filter value 7.5.
  MLGF_FilterValue = 1 << 2,
  // A function light carries its own data.
  MLGF_OwnFunctionData = 1 << 3,
};
struct FMultiLightGroupRecord {
  const FMultiLightSource* Light = nullptr;
  BYTE Flags = 0;
};
struct FMultiLightGroup {
  FMultiLightGroupRecord Records[4];
  INT Combination = MLA_NoLight;
};
// The frame's shadow record of one light.
struct FMultiLightShadowRecord {
  FMatrix ShadowMatrix = FMatrix::Identity;
  FLOAT DepthScale = 1.f;
  FLOAT DepthOffset = 0.f;
  FVector4 MappingP;
  FVector4 MappingQ;
};
// One "SHADWMAP" light's shadow map for the primitive drawn.
struct FShadowMapInteraction {
  // 0 the light does not reach the primitive, 3 a two-dimensional shadow map, else lit without one.
  INT Type = 0;
  FRHITexture* ShadowTexture = nullptr;
  FLOAT CoordScale[2] = {0.f, 0.f};
  FLOAT CoordBias[2] = {0.f, 0.f};
};

// The shadows of one primitive.
struct FMultiShadowCollection {
  INT Total = 0;
  INT NumOrtho = 0;
  INT NumPersp = 0;
  const void* Ortho[4] = {};
  const void* Persp[4] = {};
  FLOAT OrthoValues[4] = {};
  FLOAT PerspValues[4] = {};
  // A fifth of a kind is not kept (its list holds four), but it counts towards the row.
  void Add(const void* _Shadow, FLOAT _Value, UBOOL _bDirectional);
  // The row of the shadow-combination table, or MSA_NoRow for a pair the table lacks (more than
  // four shadows): such a collection draws as no row, never indexing the table.
  INT GetRow() const;
};

// ---- the parameter sets ----

class FMultiLocalLightShaderParameters {
public:
  void Bind(const FShaderParameterMap& _Map);
  friend FArchive& operator<<(FArchive& Ar, FMultiLocalLightShaderParameters& _Parameters);
  FShaderParameter Positions, Colors, FallOffExponents, InvRadius, InnerFactor, AttenuationBias, AttenuationScale;
};

class FMultiLightCombinationShaderParameters {
public:
  // Binds what combination _Combination uses.
  void Bind(const FShaderParameterMap& _Map, INT _Combination);
  friend FArchive& operator<<(FArchive& Ar, FMultiLightCombinationShaderParameters& _Parameters);
  // The values of a draw: the group (its combination), the frame's per-light shadow records and
  // the group's shadow-map interactions.
  void Set(const FMultiLightGroup& _Group, const TArray<FMultiLightShadowRecord>& _ShadowRecords,
           const FShadowMapInteraction* _Interactions, INT _NumInteractions) const;

  INT Combination = MLA_NoLight;
  FShaderParameter Positions;
  FShaderParameter SpotLightDirection, SpotLightAngles;
  FShaderParameter ShadowMapCoordScaleBias;
  FShaderResourceParameter ShadowMapTextures[4];
  FShaderParameter CHSParameters;
  FShaderResourceParameter CHSDepthMapPoint, CHSDepthMapCompPoint;
  FShaderResourceParameter ShadowDepthMapTexture, ShadowDepthMap, ShadowFaceIdCubeMap, ShadowFilterNoiseMap;
  FShaderParameter ShadowParams;
  FShaderParameter ShadowFrustumMatrices[4];
  FShaderParameter ProjectedTextureMatrices[2];
  FShaderResourceParameter ProjectedTextures[2];
  FShaderParameter CubeMapMatrices[2];
  FShaderResourceParameter CubeMapTextures[2];
  FShaderParameter AttenuationBoxMatrices[2];
  FShaderParameter AttenuationBoxParams;
};

class FMultiShadowShaderParameters {
public:
  void Bind(const FShaderParameterMap& _Map, INT _Row);
  friend FArchive& operator<<(FArchive& Ar, FMultiShadowShaderParameters& _Parameters);
  INT Row = MSA_NoShadow;
  FShaderParameter CHSParameters;
  FShaderResourceParameter CHSDepthMapPoint, CHSDepthMapCompPoint, DepthMapTexture, DepthMap, FilterNoiseMap;
  FShaderParameter Params;
  FShaderParameter FrustumMatrices[4];
};

// A light's contact-hardening constant (A x 20, 2.2, C, 1 / (max(B, 0.00001) x 64)), C being 1 when
// the light asks for contact-hardening shadows and the port's "CHS" is on.
FVector4 ComputeContactHardeningConstant(const FMultiLightSource& _Light);

// ---- the shaders' textures ----

// A 1 x 1 cube whose face f holds alpha f x 51 and its own colour.
class FFaceIdCubeTexture : public FTexture {
public:
  void InitRHI() override;
  // Face f's texel as stored (A8R8G8B8).
  static DWORD GetFaceTexel(INT _Face);
};
// 64 x 64 V8U8 with four levels, every texel a random angle's (cos, sin) in signed bytes.
class FFilterNoiseTexture : public FTexture {
public:
  void InitRHI() override;
  // The two bytes of an angle.
  static void EncodeAngle(FLOAT _Angle, SBYTE& _OutU, SBYTE& _OutV);
};
extern TGlobalResource<FFaceIdCubeTexture> GFaceIdCubeTexture;
extern TGlobalResource<FFilterNoiseTexture> GFilterNoiseTexture;
