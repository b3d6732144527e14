// The fog post-process (indoor, outdoor or both, with or without localized fog) and the layered
// fog (textured layers in front of the camera that drift as it turns and moves), drawn on the
// rendering thread with the game's fog shaders.
#pragma once

#include "GloamRenderPassSupport.h"
#include "UnColor.h"
#include "UnMaterialShaderParameters.h"
#include "UnVector.h"

#include <map>
#include <vector>

class FShaderCompilerEnvironment;
struct FSceneView;

enum EGloamFogKind : DWORD {
  FOG_INDOOR = 0,
  FOG_OUTDOOR = 1,
  FOG_EVERYWHERE = 2,
  FOG_INDOOR_LOCALIZED = 3,
  FOG_OUTDOOR_LOCALIZED = 4,
  FOG_EVERYWHERE_LOCALIZED = 5,
};

// The view's fog flags.
enum : DWORD {
  GLOAMFOG_Indoor = 1u << 0,
  GLOAMFOG_Outdoor = 1u << 1,
};

// The compile definitions of a fog kind: INNER_FOG, OUTER_FOG, LOCALIZED_FOG, and NEXTGEN on the
// next-generation path.
void SetGloamFogDefinitions(FShaderCompilerEnvironment& _Environment, EGloamFogKind _Kind, UBOOL _bNextGen);
// The permutation a view's fog takes: 0 to 5 on the plain path (the localized ones from 3), 0 to 2
// on the next-generation path, which has no localized variants.
EGloamFogKind ChooseGloamFogKind(DWORD _FogFlags, UBOOL _bLocalized, UBOOL _bNextGen);

// What the fog pixel shaders read: the view's fog values and the fog resource's value.
class FGloamFogShaderParameters {
public:
  void Bind(const FShaderParameterMap& _Map);
  void Set(const FSceneView& _View) const;
  friend FArchive& operator<<(FArchive& Ar, FGloamFogShaderParameters& _Parameters);

  FShaderParameter FogValuesParameter;
  FShaderParameter FogResourceValueParameter;
};

// What every fog pixel shader shares: its parameters, bound from the compiled code and kept in the
// shader cache after the base shader's data.
class FGloamFogPixelShaderBase : public FGlobalShader {
public:
  FGloamFogPixelShaderBase() = default;
  explicit FGloamFogPixelShaderBase(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
    if (_Init.ParameterMap) Parameters.Bind(*_Init.ParameterMap);
  }
  UBOOL Serialize(FArchive& Ar) override;
  FGloamFogShaderParameters Parameters;
};

template <EGloamFogKind Kind> class TGloamFogPostProcessPixelShader : public FGloamFogPixelShaderBase {
  DECLARE_SHADER_TYPE(TGloamFogPostProcessPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment) {
    SetGloamFogDefinitions(_Environment, Kind, FALSE);
  }
  TGloamFogPostProcessPixelShader() = default;
  explicit TGloamFogPostProcessPixelShader(const CompiledShaderInitializerType& _Init)
      : FGloamFogPixelShaderBase(_Init) {}
};

// The next-generation path has no localized kinds.
template <EGloamFogKind Kind> class TGloamFogPostProcessPixelShaderNG : public FGloamFogPixelShaderBase {
  DECLARE_SHADER_TYPE(TGloamFogPostProcessPixelShaderNG, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment) {
    SetGloamFogDefinitions(_Environment, Kind, TRUE);
  }
  TGloamFogPostProcessPixelShaderNG() = default;
  explicit TGloamFogPostProcessPixelShaderNG(const CompiledShaderInitializerType& _Init)
      : FGloamFogPixelShaderBase(_Init) {}
};

#define GLOAM_DECLARE_FOG_TYPE(Template, Kind) \
  template <> Template<Kind>::ShaderMetaType Template<Kind>::StaticType;
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_INDOOR)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_OUTDOOR)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_EVERYWHERE)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_INDOOR_LOCALIZED)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_OUTDOOR_LOCALIZED)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShader, FOG_EVERYWHERE_LOCALIZED)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShaderNG, FOG_INDOOR)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShaderNG, FOG_OUTDOOR)
GLOAM_DECLARE_FOG_TYPE(TGloamFogPostProcessPixelShaderNG, FOG_EVERYWHERE)
#undef GLOAM_DECLARE_FOG_TYPE

// The plain shaders without definitions of their own, and the next-generation ones with NEXTGEN.
#define GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(ShaderClass)                                              \
  class ShaderClass : public FGlobalShader {                                                                   \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                                  \
                                                                                                               \
  public:                                                                                                      \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                                                 \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment);      \
    ShaderClass() = default;                                                                                   \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {}                \
  };

GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(FGloamFogPostProcessVertexShader)
GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(FGloamFogPostProcessVertexShaderNG)
GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(FGloamLayeredFogVertexShader)
GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(FGloamLayeredFogPixelShader)
GLOAM_DECLARE_PLAIN_GLOBAL_SHADER(FGloamLayeredFogPixelShaderNG)

// The global fog resource: what it gives a view is the drift of the localized fog's noise.
class FGloamGlobalFogResource : public FRenderResource {
public:
  FLOAT DriftSpeed = 0.05f;
  FVector4 GetViewValue(const FSceneView& _View) const;
};
extern FGloamGlobalFogResource GGloamGlobalFogResource;

// Draws the fog over a view whose fog flag is set; FALSE (nothing drawn) otherwise. The
// permutation drawn is returned through _OutKind.
UBOOL RenderGloamFogPostProcess(const FSceneView& _View, EGloamFogKind* _OutKind = nullptr);

// The layer count the renderer is configured with is at most this: the constant block holds
// seven entries per array.
constexpr INT GloamMaxFogLayers = 7;

struct FGloamLayeredFogLayer {
  INT Index = 0;
  FLOAT Depth = 0.f;
  FLOAT Fraction = 0.f;
  FLOAT Depth2 = 0.f;
  FLOAT Density = 1.f;
  FLOAT U = 0.f, V = 0.f;
  FLOAT PrevU = 0.f, PrevV = 0.f;
  FLOAT Color[3] = {};
  // The record's last word, not read here.
  DWORD Reserved = 0;
};
static_assert(sizeof(FGloamLayeredFogLayer) == 52, "a layer record is 52 bytes");

// The per-view constant block, allocated from the frame's memory.
struct alignas(16) FGloamLayeredFogConstants {
  FLOAT Density[8] = {};
  FLOAT Depth[8] = {};
  FLOAT Depth2[8] = {};
  FLOAT LayerIndex[8] = {};
  FLOAT DepthFactors[4] = {};
  FMatrix Transforms[GloamMaxFogLayers];
  FMatrix SecondTransforms[GloamMaxFogLayers];
  FLOAT ThirdArray[8] = {};
  // The bounds' centre and scale, then the two scale factors.
  FLOAT BoundsAndScales[4] = {};
  FLOAT Padding[4] = {};
  FGloamLayeredFogConstants();
};
static_assert(sizeof(FGloamLayeredFogConstants) == 1104, "the constant block is 1104 bytes");

// The density of a layer at its fraction and depth.
class FGloamLayeredFogDensity {
public:
  virtual ~FGloamLayeredFogDensity() = default;
  virtual FLOAT Evaluate(FLOAT _Fraction, FLOAT _Depth) const = 0;
};

// What an update of a layer set is given.
struct FGloamLayeredFogUpdate {
  FLOAT FarDistance = 1.f;
  FLOAT Tiling = 1.f;
  FLOAT NearFactor = 1.f;
  FLinearColor FogColor;
  const FGloamLayeredFogDensity* Density = nullptr;
  UBOOL bReset = FALSE;
};

// One view state's layers.
class FGloamLayeredFogLayerSet {
public:
  FGloamLayeredFogLayerSet(INT _NumLayers, UBOOL _bSecondTransform);

  void Update(const FSceneView& _View, const FGloamLayeredFogUpdate& _Update, FGloamLayeredFogConstants& _Constants);

  FVector mCameraLocation;
  INT mRotation[3] = {};
  UBOOL mbReset = TRUE;
  UBOOL mbSecondTransform = FALSE;
  INT mNumLayers = 0;
  FGloamLayeredFogLayer mLayers[GloamMaxFogLayers];
  FLOAT mFarDistance = 0.f;
  FLOAT mDepthFactors[2] = {};
};

// The layered fog's settings (the renderer's configuration and the view's world settings).
struct FGloamLayeredFogSettings {
  INT NumLayers = 4;
  UBOOL bSecondTransform = FALSE;
  FLOAT Tiling = 1.f;
  FLOAT NearFactor = 1.f;
  FLOAT Range = 1000.f;
  FLOAT BoundsValue = 0.f;
  FLOAT BoundsOffsets[2] = {1.f, 1.f};
  FLinearColor DefaultColor = FLinearColor(0.5f, 0.5f, 0.55f, 1.f);
  UBOOL bHalfResolution = FALSE;
  const FGloamLayeredFogDensity* Density = nullptr;
};

// The renderer's layered fog: the layer sets by view state and the frame's constant blocks.
class FGloamLayeredFogRenderer {
public:
  // A count above the block's room is clamped, with a log line.
  void Configure(const FGloamLayeredFogSettings& _Settings);
  const FGloamLayeredFogSettings& GetSettings() const { return Settings; }
  // The frame's blocks go.
  void BeginFrame();
  // Once per frame for a view whose fog flag is set: its constant block and layer set.
  void Setup(const FSceneView& _View);
  // Draws the view's layers; FALSE when its fog flag is clear or it had no setup.
  UBOOL Draw(const FSceneView& _View);

  FGloamLayeredFogLayerSet* FindLayerSet(QWORD _ViewStateId);
  const FGloamLayeredFogConstants* FindConstants(QWORD _ViewStateId) const;
  // The draw layer count of the last setup: 6 on the next-generation path, 3 otherwise.
  INT GetDrawLayerCount() const { return DrawLayerCount; }
  FLOAT GetScaleFactor(INT _Index) const { return ScaleFactors[_Index & 1]; }
  void Reset();

private:
  FGloamLayeredFogSettings Settings;
  std::map<QWORD, FGloamLayeredFogLayerSet> LayerSets;
  std::vector<std::pair<QWORD, FGloamLayeredFogConstants>> FrameConstants;
  INT DrawLayerCount = 0;
  FLOAT ScaleFactors[2] = {};
  FGloamBoundShaderState BoundStates[2];
};
extern FGloamLayeredFogRenderer GGloamLayeredFog;

// The game's shader types, referenced so that the linker keeps them; the engine's start-up calls it.
INT RegisterGloamFogShaderTypes();
