// The scene renderer: the views of one frame (a view family), the copy of the world's primitives
// and lights the rendering thread draws them from, the per-view render information (what each view
// sees, its work lists and recording words), the static draw lists' depth states, and the engine's
// render entry with its steps. The game thread copies the scene and enqueues the family
// (BeginRenderingViewFamily); the rendering thread renders it through the renderer's entry, which
// the makers replace through OnRenderViewFamily, else the engine's classic path.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "UnArray.h"
#include "UnHook.h"
#include "UnSceneProxy.h"

#include <atomic>

class UWorld;

// The four words of the show flags.
struct FSceneShowFlags {
  DWORD Words[4] = {0, 0, 0, 0};
  bool operator==(const FSceneShowFlags& Other) const;
  bool operator!=(const FSceneShowFlags& Other) const { return !(*this == Other); }
  FSceneShowFlags operator|(const FSceneShowFlags& Other) const;
};
// The engine's default show flags of a game view.
extern const FSceneShowFlags GDefaultGameShowFlags;

struct FSceneViewFamily {
  TArray<FSceneView> Views;
  FSceneShowFlags ShowFlags = GDefaultGameShowFlags;
  // The render target's size in pixels.
  UINT RenderTargetSizeX = 0;
  UINT RenderTargetSizeY = 0;
  UBOOL bIsEditor = FALSE;
  FLOAT CurrentWorldTime = 0.f;
};

// Draw-flag bits of a static mesh element: drawn in the depth prepass, and masked.
enum : DWORD { SMEF_DepthPrepass = 1u << 0, SMEF_Masked = 1u << 1 };

// One element the static draw lists draw.
struct FSceneDrawElement {
  INT PrimitiveIndex = 0;
  UINT NumPrimitives = 0;
  DWORD DrawFlags = 0;
};

// What the renderer keeps of a primitive the view shows (copied on the game thread).
struct FScenePrimitive {
  FVector Origin;
  FVector BoxExtent;
  FLOAT SphereRadius = 0.f;
  UINT NumTriangles = 12;
  UBOOL bStatic = TRUE;
  UBOOL bMasked = FALSE;
  UBOOL bTranslucent = FALSE;
  UBOOL bCastShadow = FALSE;
  // Drawn by the focus-vision pass.
  UBOOL bFocusVision = FALSE;
  BYTE DepthPriorityGroup = SDPG_World;
  // Its proxy draws dynamic elements (valid while the rendering command that holds it runs).
  FPrimitiveSceneProxy* DynamicProxy = nullptr;
  DWORD DynamicDepthPriorityGroupMask = 0;
};

// What the renderer keeps of a light.
struct FSceneLight {
  FVector Position;
  FVector Direction;
  FLOAT Radius = 0.f;
  FLinearColor Color;
  UBOOL bSpot = FALSE;
  UBOOL bDirectional = FALSE;
  UBOOL bCastShadow = FALSE;
  FMatrix WorldToLight = FMatrix::Identity;
  // The size of its source (0: a point).
  FLOAT SourceRadius = 0.f;
  UBOOL AffectsSphere(const FVector& Center, FLOAT SphereRadius) const;
};

struct FSceneSnapshot {
  TArray<FScenePrimitive> Primitives;
  TArray<FSceneLight> Lights;
};

// The common depth-stencil state an element is drawn with: with PassKind 1 or 2, an element with
// draw-flag bit 0 (or, with 2, bit 1) takes depth test Equal without writes (state 4); every other
// LessEqual with writes (state 0).
INT GetStaticMeshElementDepthState(DWORD DrawFlags, INT PassKind);
// Draws it on the calling thread's context with that state.
void DrawStaticMeshElement(const FSceneDrawElement& Element);

// What a view sees, in four sets (opaque, masked, translucent, dynamic), each in three variants:
// the one in use, and those beyond and within the shared VR distance.
enum EViewVisibilitySet { VVS_Opaque, VVS_Masked, VVS_Translucent, VVS_Dynamic, VVS_Num };
enum EViewVisibilityVariant { VVV_InUse, VVV_FarRange, VVV_NearRange, VVV_Num };
enum { NumViewClaimCounters = 22, NumSingleRecorderLists = 3 };

struct FViewInfo {
  explicit FViewInfo(FSceneView* InView) : View(InView) { ResetRecordingWords(); }
  FViewInfo(const FViewInfo&) = delete;
  FViewInfo& operator=(const FViewInfo&) = delete;

  FSceneView* View;
  TArray<INT> Visibility[VVS_Num][VVV_Num];
  // The work lists of the divisible pass lists, two per list, beside their claim counters: -1 while
  // unpublished, else the next element to claim.
  TArray<FSceneDrawElement> WorkLists[NumViewClaimCounters];
  std::atomic<INT> ClaimCounters[NumViewClaimCounters];
  // Lists 12, 13 and 14: -1 idle, 1 claimed by a thread, 2 recorded.
  std::atomic<INT> SingleRecorderStates[NumSingleRecorderLists];
  // The two occlusion-query batches; cleared once a frame.
  INT OcclusionQueryBatches[2] = {0, 0};
  INT NumOcclusionBatchClears = 0;

  void ResetRecordingWords();
  // Makes a variant of every set the one in use.
  void UseVisibilityVariant(EViewVisibilityVariant Variant);
  const TArray<INT>& GetVisible(EViewVisibilitySet Set) const { return Visibility[Set][VVV_InUse]; }
};

class FSceneRenderer {
public:
  FSceneRenderer(const FSceneViewFamily& InFamily, FSceneSnapshot&& InScene);
  virtual ~FSceneRenderer();
  FSceneRenderer(const FSceneRenderer&) = delete;
  FSceneRenderer& operator=(const FSceneRenderer&) = delete;

  FSceneViewFamily ViewFamily;
  FSceneSnapshot Scene;
  TArray<FViewInfo*> Views;

  // The scene render entry, on the rendering thread: the makers' entry when one is registered,
  // else the engine's classic path.
  void Render();
  static TMulticastHook<bool(FSceneRenderer&)> OnRenderViewFamily;

  // The engine's steps.
  // The scene render targets for the family's render-target size.
  void AllocateSceneRenderTargets();
  // What each view sees (its near and far variants split at SharedDistance when above 0), and its
  // recording words reset.
  void InitViews(FLOAT SharedDistance = 0.f);
  // The engine's whole frame without the makers' changes: the prepass, base pass and
  // translucency of the world group.
  void RenderClassic();
  void BeginRenderingPrePass();
  void FinishRenderingPrePass();
  void BeginRenderingSceneColor();
  void FinishRenderingSceneColor();
  // The view's static elements of a visibility set.
  void GetStaticElements(const FViewInfo& View, EViewVisibilitySet Set, TArray<FSceneDrawElement>& OutElements) const;
  // The view's dynamic primitives draw their elements of a group (rendering thread only).
  void DrawDynamicPrimitives(const FViewInfo& View, UINT DepthPriorityGroup);
  // The engine's texture-visualisation step (nothing while no texture is being visualised).
  void RenderTextureVisualisation();
  void ClearOcclusionQueryBatches(FViewInfo& View);

  // Game additions (Engine/Src/PdParallelSceneRendering.cpp): what the game's passes prepare for
  // the frame (light groups, shadows, bound shader states), owned by the renderer.
  struct FGloamSceneFrame* GloamFrame = nullptr;
  void DeleteGloamFrame();
};

// Game thread: copies the world's primitives and lights that the family's views show, and has the
// rendering thread render the family. Nothing without an initialised RHI or a view.
void BeginRenderingViewFamily(UWorld* World, const FSceneViewFamily& Family);
// The copy itself.
void GatherSceneSnapshot(UWorld* World, const FSceneViewFamily& Family, FSceneSnapshot& OutScene);
