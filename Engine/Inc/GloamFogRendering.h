// The fog post-process (indoor, outdoor or both, with or without localized fog) and the layered
// fog (textured layers in front of the camera that drift as it turns and moves), drawn on the
// rendering thread with the game's fog shaders.
#pragma once

#include "GloamRenderPassSupport.h"
#include "UnColor.h"
#include "UnMaterialShaderParameters.h"
#include "UnVector.h"
#include "UnPostProcessSettings.h"
#include "UnBox.h"

#include <map>
#include <vector>

class FShaderCompilerEnvironment;
class UCurve;
struct FSceneView;

enum EGloamFogKind : DWORD {
  FOG_INDOOR = 0,
  FOG_OUTDOOR = 1,
  FOG_EVERYWHERE = 2,
  FOG_INDOOR_LOCALIZED = 3,
  FOG_OUTDOOR_LOCALIZED = 4,
  FOG_EVERYWHERE_LOCALIZED = 5,
};

// The compile definitions of a fog kind: INNER_FOG, OUTER_FOG, LOCALIZED_FOG, and NEXTGEN on the
// next-generation path.
void SetGloamFogDefinitions(FShaderCompilerEnvironment& _Environment, EGloamFogKind _Kind, UBOOL _bNextGen);
// The permutation of a blended fog record's presence bits (override mask bit 1 outdoor, bit 0
// indoor): both give FOG_EVERYWHERE, outdoor alone FOG_OUTDOOR, else FOG_INDOOR; the localized forms
// when the view has localized fog, on the plain path only.
EGloamFogKind ChooseFogPixelShaderKind(DWORD _PresenceMask, UBOOL _bLocalized, UBOOL _bNextGen);

// The view's per-frame fog constants, as the fog shaders read them.
struct alignas(16) FGloamFogViewConstants {
  FLOAT Plane[3] = {0.f, 0.f, 0.f};
  FLOAT SecondStart[3] = {0.f, 0.f, 0.f};
  FMatrix ScreenToUV[6];
  INT LayerSlots[3] = {0, 1, 2};
  FVector4 OutdoorBlend;
  FVector4 IndoorBlend;
  FVector4 LocalizedBlend;
};

// The fog pass's values from the view's blended record, converted on the rendering thread.
struct FGloamFogPassInputs {
  FTexture* OutdoorTextures[3] = {nullptr, nullptr, nullptr};
  FTexture* IndoorTextures[3] = {nullptr, nullptr, nullptr};
  FLOAT LayerDistance = 0.f;
  FLOAT DepthFar = 0.f;
  UBOOL bMaskDrawn = FALSE;
};
// The record's textures (the engine's default one for a null reference), each marked as rendered
// now; its distances.
FGloamFogPassInputs MakeFogPassInputs(const FGloamPostProcessFogParams& _Fog, FLOAT _CurrentTime, UBOOL _bMaskDrawn);

// The intermediate fog pixel shaders: every parameter optional, kept after the base's data.
class FGloamFogPixelShaderBase : public FGlobalShader {
public:
  FGloamFogPixelShaderBase() = default;
  explicit FGloamFogPixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  // The next-generation shaders take slot indices 0 to 5 (3 to 5 naming entries 0 to 2 again) and
  // no localized blend or plane distance.
  void SetParameters(const FSceneView& _View, const FGloamFogViewConstants& _Constants,
                     const FGloamFogPassInputs& _Inputs, UBOOL _bNextGen) const;

  FSceneTextureShaderParameters SceneTextures;
  FShaderResourceParameter InFogTextures[3];
  FShaderResourceParameter OutFogTextures[3];
  FShaderResourceParameter FrontFaceTexture;
  FShaderResourceParameter BackFaceTexture;
  FShaderResourceParameter LocalizedFogTexture;
  FShaderParameter OutBlend;
  FShaderParameter InBlend;
  FShaderParameter LocalizedBlend;
  FShaderParameter LayerBlend;
  FShaderParameter PlaneDistance;
  FShaderParameter LayerDepthScale;
  FShaderParameter LayerDepthOffset;
  FShaderParameter IsIn;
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

// "ScreenToUV" (3 matrices, 6 on the next-generation path), "LayerDepthStart" (one float4, two on
// the next-generation path) and "ProjCoefs".
class FGloamFogVertexShaderBase : public FGlobalShader {
public:
  FGloamFogVertexShaderBase() = default;
  explicit FGloamFogVertexShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  void SetParameters(const FSceneView& _View, const FGloamFogViewConstants& _Constants, FLOAT _DepthFar,
                     UBOOL _bNextGen) const;
  FShaderParameter ScreenToUV;
  FShaderParameter LayerDepthStart;
  FShaderParameter ProjCoefs;
};
#define GLOAM_DECLARE_FOG_VERTEX_SHADER(ShaderClass)                                                   \
  class ShaderClass : public FGloamFogVertexShaderBase {                                               \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                          \
                                                                                                       \
  public:                                                                                              \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                                         \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment); \
    ShaderClass() = default;                                                                           \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGloamFogVertexShaderBase(_Init) {} \
  };
GLOAM_DECLARE_FOG_VERTEX_SHADER(FGloamFogPostProcessVertexShader)
GLOAM_DECLARE_FOG_VERTEX_SHADER(FGloamFogPostProcessVertexShaderNG)
#undef GLOAM_DECLARE_FOG_VERTEX_SHADER

// Which scene textures the layered fog binds.
enum EGloamSceneTextureMode { GSTM_Default = 0, GSTM_Mirrored = 1 };

// "FogMidColor", "FogHighColor", the layer arrays, "LayerBlend", "FogHeights" and the fog buffer
// ("FogTexture"; "FogTexture1" and "FogTexture2" on the next-generation path).
class FGloamLayeredFogPixelShaderBase : public FGlobalShader {
public:
  FGloamLayeredFogPixelShaderBase() = default;
  explicit FGloamLayeredFogPixelShaderBase(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  void SetParameters(const FSceneView& _View, EGloamSceneTextureMode _Mode) const;
  FSceneTextureShaderParameters SceneTextures;
  FShaderParameter FogMidColor;
  FShaderParameter FogHighColor;
  FShaderParameter LayerDepthScale;
  FShaderParameter LayerDepthOffset;
  FShaderParameter LayerBlend;
  FShaderResourceParameter FogTexture;
  FShaderResourceParameter FogTexture2;
  FShaderParameter FogHeights;
};
#define GLOAM_DECLARE_LAYERED_FOG_PIXEL_SHADER(ShaderClass)                                            \
  class ShaderClass : public FGloamLayeredFogPixelShaderBase {                                         \
    DECLARE_SHADER_TYPE(ShaderClass, Global);                                                          \
                                                                                                       \
  public:                                                                                              \
    static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }                                         \
    static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment); \
    ShaderClass() = default;                                                                           \
    explicit ShaderClass(const CompiledShaderInitializerType& _Init) : FGloamLayeredFogPixelShaderBase(_Init) {} \
  };
GLOAM_DECLARE_LAYERED_FOG_PIXEL_SHADER(FGloamLayeredFogPixelShader)
GLOAM_DECLARE_LAYERED_FOG_PIXEL_SHADER(FGloamLayeredFogPixelShaderNG)
#undef GLOAM_DECLARE_LAYERED_FOG_PIXEL_SHADER

// "ScreenToWorld", set by the pass that draws with it.
class FGloamLayeredFogVertexShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FGloamLayeredFogVertexShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FGloamLayeredFogVertexShader() = default;
  explicit FGloamLayeredFogVertexShader(const CompiledShaderInitializerType& _Init);
  UBOOL Serialize(FArchive& Ar) override;
  FShaderParameter ScreenToWorld;
};

// The localized fog's buffer, made on first use (its producer draws into it).
class FGloamLocalizedFogBuffer : public FTexture {
public:
  void InitDynamicRHI() override;
  void ReleaseDynamicRHI() override { ReleaseRHI(); }
};
extern FGloamLocalizedFogBuffer GGloamLocalizedFogBuffer;

// The indoor fog volumes' nearest front-face depth (slot 0) and back-face depth (slot 1) at a
// quarter of the scene buffer: depth textures where the renderer samples them, else R32F colour.
class FGloamFogIndoorMask : public FRenderResource {
public:
  void InitDynamicRHI() override;
  void ReleaseDynamicRHI() override;
  FRHITexture* GetMaskTexture(INT _Slot) const;
  void SetMaskTarget(INT _Slot, const FSceneView& _View);
  void ResolveMask(INT _Slot);
  void DrawMask(INT _Slot, const FSceneView& _View, const TArray<FBox>& _Volumes, const FGloamFogViewConstants* _Constants);
  // Both slots for the view; TRUE when it had indoor fog volumes.
  UBOOL RenderIndoorMask(const FSceneView& _View, const FGloamFogViewConstants* _Constants);
  UINT GetMaskSizeX() const { return MaskSizeX; }
  UINT GetMaskSizeY() const { return MaskSizeY; }
  UBOOL UsesDepthTextures() const { return bDepthTextures; }
  FSurfaceRHIParamRef GetColorSurface(INT _Slot) const { return Slots[_Slot & 1].Color.GetReference(); }
  FSurfaceRHIParamRef GetDepthSurface(INT _Slot) const { return Slots[_Slot & 1].Depth.GetReference(); }

private:
  struct FSlot {
    FTexture2DRHIRef Texture;
    FSurfaceRHIRef Color;
    FSurfaceRHIRef Depth;
  };
  FSlot Slots[2];
  UINT MaskSizeX = 0, MaskSizeY = 0;
  UBOOL bDepthTextures = FALSE;
};
extern FGloamFogIndoorMask GGloamFogIndoorMask;

// A per-view history of the perceived distances of a set of layers. Made with its store's two
// values (the second is the layer count, at most 7); six layer slots and a closing one.
struct FGloamPerceivedDistanceSlot {
  FLOAT Weight = 1.f;
  FLOAT PerceivedDistance = 0.f;
  FLOAT OldPerceivedDistance = 0.f;
  FLOAT BlendingRatio = 0.f;
  DWORD Words[2] = {0, 0};
  FVector Position;
  INT Index = -1;
  DWORD Tail[3] = {0, 0, 0};
};
struct FGloamPerceivedDistanceHistoryEntry {
  FVector Position;
  DWORD Words[3] = {0, 0, 0};
  INT Counter = 1;
  INT Config[2] = {0, 0};
  INT CurrentIndex = -1;
  DWORD Words2[3] = {0, 0, 0};
  FGloamPerceivedDistanceSlot Slots[7];
  // The matrices of the last update (the previous frame's of the next).
  FMatrix ScreenToUV[7];
};

// What an update writes: the blend ratios, perceived distances (now and before) and screen-to-UV
// matrices (now and before) of up to seven layers.
struct FGloamPerceivedDistanceBlock {
  FLOAT BlendingRatio[7] = {};
  FLOAT PerceivedDistance[7] = {};
  FLOAT OldPerceivedDistance[7] = {};
  FMatrix ScreenToUV[7];
  FMatrix OldScreenToUV[7];
};

class PerceivedDistanceHistory {
public:
  PerceivedDistanceHistory(INT _Config0, INT _Config1) : Config{_Config0, _Config1} {}
  INT GetConfig(INT _Index) const { return Config[_Index & 1]; }
  FGloamPerceivedDistanceHistoryEntry& FindOrCreate(const FSceneView& _View);
  // Advances the history one frame and writes the block: the layers spread over the depth (the
  // layer parameter's low bits offset the first), drift with the wind and blend by the curve's value
  // at the view's time (clamped to 0..1; 1 without a curve).
  void Update(FGloamPerceivedDistanceHistoryEntry& _History, const FSceneView& _View, FLOAT _LayerDistance,
              FLOAT _Depth, INT _LayerParam, const FVector& _WindVector, const UCurve* _IntensityCurve,
              FGloamPerceivedDistanceBlock& _Block) const;
  void Reset() { Entries.clear(); }

private:
  INT Config[2];
  std::map<QWORD, FGloamPerceivedDistanceHistoryEntry> Entries;
};
// The fog's store (six layers on the next-generation path is its update's choice).
extern PerceivedDistanceHistory GGloamFogHistory;

// The fog state update of a view whose blended fog record is on: the view's layer arrays, colours
// and height range, and its constant block from the rendering thread's frame memory. FALSE (nothing
// done) for a view without fog.
UBOOL UpdateFogState(FSceneView& _View);
// The indoor mask, then the intermediate fog over the view with the permutation of the record's
// presence bits; the fog buffer resolved. The permutation drawn is returned through _OutKind.
UBOOL RenderFogPass(const FSceneView& _View, EGloamFogKind* _OutKind = nullptr);
// For the world group (1) only: the fog pass of each view whose blended fog record is on; TRUE
// when any had fog. The state update's dispatch has the same shape.
UBOOL DispatchFogPass(INT _DepthPriorityGroup, const TArray<FSceneView*>& _Views, EGloamFogKind* _OutKind = nullptr);
UBOOL DispatchFogStateUpdate(INT _DepthPriorityGroup, const TArray<FSceneView*>& _Views);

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
