// Scene proxies: the rendering thread's copy of a primitive component, which draws it. A component
// makes its proxy when it attaches (CreateSceneProxy) and the proxy goes away on the rendering
// thread when it detaches, so new geometry reaches the renderer by re-attaching the component.
// Drawing is per view: the renderer asks a proxy its relevance to the view, then has the relevant
// ones draw their dynamic elements into a draw interface.
#pragma once

#include "DebugDraw.h"
#include "UnBox.h"
#include "RHI.h"
#include "UnColor.h"
#include "UnHook.h"
#include "UnString.h"
#include "UnIntPoint.h"
#include "UnMatrix.h"
#include "UnPostProcessSettings.h"
#include "UnPrimitiveComponent.h"
#include "UnRotator.h"

class FCanvas;
class FIndexBuffer;
class FMaterialRenderProxy;
class FVertexFactory;
class UPrimitiveComponent;
struct FMaterialViewRelevance;

// One view of the scene a proxy draws into. The view matrix takes world space to the view's
// (x right, y up, z along the view), so its rotation's columns are the view's axes in the world.
// SetViewPoint fills the origin, the rotation and the matching matrix together; a view left as
// constructed looks along +X from the world's origin.
struct FSceneView {
  FVector ViewOrigin;
  // The eye's rotation (what the view matrix was made from).
  FRotator ViewRotation;
  FMatrix ViewMatrix = MakeViewMatrix(FVector(), FRotator());
  // Distance of the near clipping plane from the origin, along the view direction.
  FLOAT NearClippingDistance = 10.f;
  // The view family's time: the world time of the frame drawn.
  FLOAT CurrentWorldTime = 0.f;
  // Horizontal field of view (degrees) and the screen rectangle the view fills, for projecting
  // world points onto the screen.
  FLOAT FOV = 90.f;
  FIntRect ViewRect;
  // The view's rectangle in render-target space (X, Y, width, height); the view set-up fills it
  // from ViewRect, so a scaled scene keeps the unscaled one here.
  FLOAT RenderTargetRect[4] = {0.f, 0.f, 0.f, 0.f};
  // What the post-process effects drawn after the scene read; the view set-up fills it on the game
  // thread.
  FPostProcessSettings PostProcessSettings;

  void SetViewPoint(const FVector& Origin, const FRotator& Rotation);
  static FMatrix MakeViewMatrix(const FVector& Origin, const FRotator& Rotation);

  FVector GetViewRight() const { return FVector(ViewMatrix.M[0][0], ViewMatrix.M[1][0], ViewMatrix.M[2][0]); }
  FVector GetViewUp() const { return FVector(ViewMatrix.M[0][1], ViewMatrix.M[1][1], ViewMatrix.M[2][1]); }
  FVector GetViewDirection() const { return FVector(ViewMatrix.M[0][2], ViewMatrix.M[1][2], ViewMatrix.M[2][2]); }
  // How far a world point lies in front of the origin along the view direction.
  FLOAT GetViewDepth(const FVector& WorldPoint) const { return (WorldPoint - ViewOrigin) | GetViewDirection(); }

  // Where a world point lands on the screen; FALSE for a point not in front of the eye (nearer
  // than NearClippingDistance along the view direction).
  UBOOL WorldToScreen(const FVector& WorldPoint, FVector2D& OutScreen) const;

  // Game additions: what the game's fog passes read of a view.
  FLOAT FarClippingDistance = 20000.f;
  // The view state's identity (0 for a view without state).
  QWORD ViewStateId = 0;
  // The layered fog draws while bGloamFog and bGloamLayeredFog are set; the fog pass follows the
  // blended fog record of PostProcessSettings, with its localized forms while bGloamLocalizedFog is.
  UBOOL bGloamFog = FALSE;
  UBOOL bGloamLayeredFog = FALSE;
  UBOOL bGloamLocalizedFog = FALSE;
  // What the fog state update leaves for the fog passes (Engine/Src/GloamFogPasses.cpp): the layer
  // depth ranges and blend, the two fog colours, the height range (low, high, mean, 2 / span) and
  // the frame's constant block (from the rendering thread's frame memory; null before the update).
  FVector4 LayerDepthScale[2];
  FVector4 LayerDepthOffset[2];
  FVector4 LayerBlend;
  FVector4 FogMidColor;
  FVector4 FogHighColor;
  FVector4 FogHeights;
  struct FGloamFogViewConstants* GloamFogConstants = nullptr;
  // The indoor fog volumes the view sees (their boxes), for the indoor fog mask; the flag says the
  // view has a list at all.
  UBOOL bHasIndoorFogVolumes = FALSE;
  TArray<FBox> IndoorFogVolumes;
  UBOOL bGloamFogOverrideColor = FALSE;
  FLinearColor GloamFogOverrideColor;

  // The scene renderer's matrices: the projection and what derives from it, as InitProjection
  // leaves them (row vectors; the view's origin taken out of the translated forms).
  FMatrix ProjectionMatrix = FMatrix::Identity;
  FMatrix InvProjectionMatrix = FMatrix::Identity;
  FMatrix ViewProjectionMatrix = FMatrix::Identity;
  FMatrix InvViewProjectionMatrix = FMatrix::Identity;
  FMatrix TranslatedViewMatrix = FMatrix::Identity;
  FMatrix TranslatedViewProjectionMatrix = FMatrix::Identity;
  FMatrix InvTranslatedViewProjectionMatrix = FMatrix::Identity;
  // The eye's position and the four floats beside it, from the inverse matrices.
  FVector4 ViewOriginVector;
  FLOAT FarClippingPlaneForProjection = 0.f;
  // The view matrix turns the world inside out (a negative determinant).
  UBOOL bMirrored = FALSE;
  // The port's display region the viewport is registered as (-1: none).
  INT DisplayRegionId = -1;
  // The renderer's per-view flag word (bit 3, value 8: the focus-vision targets and pass).
  DWORD RenderFlags = 0;
  // Computes the projection of the FOV, the view rectangle's aspect and the clipping planes, and
  // everything that derives from it; the engine's view set-up then runs its hook.
  void InitProjection();
  // Derives the view-projection, translated and inverse matrices and the origin vector from
  // ViewMatrix and ProjectionMatrix.
  void UpdateDerivedMatrices();
  static TMulticastHook<void(FSceneView&)> OnProjectionInitialized;

  // Game additions (Engine/Src/GloamStereoRendering.cpp): the eyes' matrix sets of the stereo
  // modes (left 0, right 1), built by the view's set-up; SelectEye copies one into the active ones.
  struct FEyeMatrices {
    FMatrix Projection = FMatrix::Identity;
    FMatrix InvProjection = FMatrix::Identity;
    FMatrix View = FMatrix::Identity;
    FMatrix TranslatedView = FMatrix::Identity;
    FMatrix TranslatedViewProjection = FMatrix::Identity;
    FMatrix InvTranslatedViewProjection = FMatrix::Identity;
    FMatrix ViewProjection = FMatrix::Identity;
    FMatrix InvViewProjection = FMatrix::Identity;
    FVector EyeOrigin;
    FVector4 EyeVector;
  };
  FEyeMatrices EyeMatrices[2];
  UBOOL bHasEyeMatrices = FALSE;
  // The pair (second random draw, first random draw) / 65536.
  FLOAT RandomViewOffset[2] = {0.f, 0.f};
};

// Which of a view's passes a primitive takes part in.
struct FPrimitiveViewRelevance {
  UBOOL bDynamicRelevance = FALSE;
  UBOOL bStaticRelevance = FALSE;
  UBOOL bOpaqueRelevance = FALSE;
  UBOOL bMaskedRelevance = FALSE;
  UBOOL bTranslucentRelevance = FALSE;
  UBOOL bLitRelevance = FALSE;
  UBOOL bShadowRelevance = FALSE;
  // Bit n: it draws in depth-priority group n.
  DWORD DepthPriorityGroupMask = 0;

  void SetDPG(UINT Group, UBOOL bRelevant) {
    if (bRelevant) DepthPriorityGroupMask |= 1u << Group;
    else DepthPriorityGroupMask &= ~(1u << Group);
  }
  UBOOL GetDPG(UINT Group) const { return (DepthPriorityGroupMask & (1u << Group)) != 0; }
  // Adds what the material takes part in.
  void AddMaterialRelevance(const FMaterialViewRelevance& Material);
};

// One draw: a range of a vertex factory's triangles with a material.
struct FMeshElement {
  const FVertexFactory* VertexFactory = nullptr;
  const FIndexBuffer* IndexBuffer = nullptr;
  const FMaterialRenderProxy* MaterialRenderProxy = nullptr;
  FMatrix LocalToWorld = FMatrix::Identity;
  FMatrix WorldToLocal = FMatrix::Identity;
  UINT FirstIndex = 0;
  UINT NumPrimitives = 0;
  UINT MinVertexIndex = 0;
  UINT MaxVertexIndex = 0;
  EPrimitiveType Type = PT_TriangleList;
  BYTE DepthPriorityGroup = SDPG_World;
  UBOOL ReverseCulling = FALSE;
};

// Flags of a draw pass.
enum : DWORD {
  // The pass that draws the primitives' dynamic elements.
  PDF_DynamicElements = 0x40,
};

// What a click in the editor's viewport finds: the hit-proxy pass draws each part of a primitive
// under the proxy that stands for it. Kinds are told apart by their type name.
class HHitProxy {
public:
  virtual ~HHitProxy() = default;
  virtual const TCHAR* GetTypeName() const { return TEXT("HHitProxy"); }
};

// What proxies draw into (the renderer's, or a test's recorder).
class FPrimitiveDrawInterface {
public:
  virtual ~FPrimitiveDrawInterface() = default;
  // Whether this pass draws hit proxies rather than colours; what is drawn after SetHitProxy
  // belongs to that proxy.
  virtual UBOOL IsHitTesting() { return FALSE; }
  virtual void SetHitProxy(HHitProxy* /*HitProxy*/) {}
  virtual void DrawMesh(const FMeshElement& Mesh) = 0;
  // Batched lines and points in world space (the debug-draw proxies').
  virtual void DrawLine(const FVector& /*Start*/, const FVector& /*End*/, const FLinearColor& /*Color*/,
                        BYTE /*DepthPriorityGroup*/, FLOAT /*Thickness*/ = 0.f) {}
  virtual void DrawPoint(const FVector& /*Position*/, const FLinearColor& /*Color*/, FLOAT /*PointSize*/,
                         BYTE /*DepthPriorityGroup*/) {}
};

// Draws the lines and points proxies hand it onto a canvas, projected through a view: a line is
// cut where it passes behind the eye. Meshes are not drawn.
class FCanvasPrimitiveDrawInterface : public FPrimitiveDrawInterface {
public:
  FCanvasPrimitiveDrawInterface(FCanvas* InCanvas, const FSceneView& InView) : Canvas(InCanvas), View(InView) {}
  void DrawMesh(const FMeshElement& /*Mesh*/) override {}
  void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, BYTE DepthPriorityGroup,
                FLOAT Thickness = 0.f) override;
  void DrawPoint(const FVector& Position, const FLinearColor& Color, FLOAT PointSize,
                 BYTE DepthPriorityGroup) override;

private:
  FCanvas* Canvas;
  const FSceneView& View;
};

// Line shapes drawn through an interface's DrawLine.
// A circle of NumSides lines round Base in the plane of X and Y, from Base + X * Radius.
void DrawCircle(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                const FLinearColor& Color, FLOAT Radius, INT NumSides, BYTE DepthPriority);
// Three circles of NumSides lines round Base, in the XY, XZ and YZ planes.
void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, FLOAT Radius,
                    INT NumSides, BYTE DepthPriority);
// An arrow along the X axis of ArrowToWorld from its origin, Length long, with four barbs of
// ArrowSize back from the tip (in the XY and XZ planes).
void DrawDirectionalArrow(FPrimitiveDrawInterface* PDI, const FMatrix& ArrowToWorld, const FLinearColor& Color,
                          FLOAT Length, FLOAT ArrowSize, BYTE DepthPriority);
// The twelve edges of a box.
void DrawWireBox(FPrimitiveDrawInterface* PDI, const FBox& Box, const FLinearColor& Color, BYTE DepthPriority);
// An upright cylinder round Base along Z (X and Y span its circles): two circles of NumSides lines
// HalfHeight above and below Base, joined by a line at every side's corner.
void DrawWireCylinder(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y,
                      const FVector& Z, const FLinearColor& Color, FLOAT Radius, FLOAT HalfHeight, INT NumSides,
                      BYTE DepthPriority);

// A shaded sphere (an ellipsoid of three radii) of NumSides by NumRings quads, drawn as one mesh
// element with the material; nothing with fewer than 3 sides or 2 rings.
void DrawSphere(FPrimitiveDrawInterface* PDI, const FVector& Center, const FVector& Radii, INT NumSides, INT NumRings,
                const FMaterialRenderProxy* MaterialRenderProxy, BYTE DepthPriority);

class UWorld;
// The renderer's dynamic pass over a world's view: every attached primitive of its actors whose
// proxy is relevant to the view draws its dynamic elements in the groups it is relevant in.
void DrawWorldDynamicElements(UWorld* World, FPrimitiveDrawInterface* PDI, const FSceneView& View);

class FPrimitiveSceneProxy {
public:
  // What the proxy copies of the component, on the game thread.
  explicit FPrimitiveSceneProxy(const UPrimitiveComponent* Component);
  virtual ~FPrimitiveSceneProxy() = default;
  FPrimitiveSceneProxy(const FPrimitiveSceneProxy&) = delete;
  FPrimitiveSceneProxy& operator=(const FPrimitiveSceneProxy&) = delete;

  // Whether the view shows the primitive (a primitive hidden in game is not shown).
  UBOOL IsShown(const FSceneView* View) const;
  virtual FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View);
  // The editor's hit proxies of the primitive, added to the list; the one its whole drawing is
  // under when it has one (none here).
  virtual HHitProxy* CreateHitProxies(const UPrimitiveComponent* /*Component*/, TArray<HHitProxy*>& /*OutHitProxies*/) {
    return nullptr;
  }
  // Whether its owner was selected in the editor when the proxy was made.
  UBOOL IsSelected() const { return bSelected; }
  // Whether it casts shadows in the view.
  UBOOL IsShadowCast(const FSceneView* /*View*/) const { return bCastShadow; }
  // Flags: the draw pass's (PDF_...).
  virtual void DrawDynamicElements(FPrimitiveDrawInterface* /*PDI*/, const FSceneView* /*View*/, UINT /*DPGIndex*/,
                                   DWORD /*Flags*/ = PDF_DynamicElements) {}
  // Its own size and what it allocated.
  virtual DWORD GetMemoryFootprint() const = 0;
  // What the base allocated (nothing).
  DWORD GetAllocatedSize() const { return 0; }

  const FMatrix& GetLocalToWorld() const { return LocalToWorld; }
  // The component moved (on the rendering thread).
  virtual void SetTransform(const FMatrix& NewLocalToWorld) { LocalToWorld = NewLocalToWorld; }
  // The scene's update of a moved primitive: its transform, and the bounds it is kept under in
  // the scene's spatial structures. The engine's sets the exact bounds and inserts it again every
  // time; a listener may do otherwise (and returns true). bPaddedRequest: the component (or the top
  // of its attachment chain) asks for padded bounds.
  void UpdateSceneTransform(const FMatrix& NewLocalToWorld, const FBoxSphereBounds& NewBounds, UBOOL bPaddedRequest);
  static TThreadSafeMulticastHook<bool(FPrimitiveSceneProxy&, const FBoxSphereBounds&, UBOOL)> OnUpdateSceneTransform;
  // The bounds in the scene's structures, and how many times it was inserted into them.
  FBoxSphereBounds SceneBounds;
  INT NumSceneInsertions = 0;
  void ReinsertIntoScene(const FBoxSphereBounds& Bounds) {
    SceneBounds = Bounds;
    ++NumSceneInsertions;
  }
  BYTE GetDepthPriorityGroup(const FSceneView* /*View*/) const { return DepthPriorityGroup; }

protected:
  FMatrix LocalToWorld;
  BYTE DepthPriorityGroup = SDPG_World;
  UBOOL bHiddenGame = FALSE;
  UBOOL bSelected = FALSE;
  UBOOL bCastShadow = FALSE;
};

class UBrushComponent;

// A brush's faces: for each plane of its hull, the corners on it in order round the face.
void GetBrushPolygons(const UBrushComponent* Brush, TArray<TArray<FVector>>& OutPolygons);

// The editor's drawing of a brush: its faces' edges, in world space, in the volume's colour.
class FBrushSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FBrushSceneProxy(const UBrushComponent* Component);
  // Dynamic in the editor, when shown.
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* View) override;
  void DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                           DWORD Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override;

protected:
  // World-space faces.
  TArray<TArray<FVector>> Polygons;
  FColor BrushColor;
};

// The engine's debug-draw proxy: lines and world texts that a debug-draw component (a component
// shown to designers, without collision) hands over when it makes its proxy.
class FDebugRenderSceneProxy : public FPrimitiveSceneProxy {
public:
  struct FDebugLine {
    FVector Start;
    FVector End;
    FColor Color;
    // The line kind's two drawing values.
    FLOAT Thickness = 0.f;
    FLOAT ArrowSize = 0.f;
  };
  struct FDebugText {
    FVector Location;
    FString Text;
    FColor Color = FColor(255, 255, 255, 255);
    FLOAT XScale = 1.f;
    FLOAT YScale = 1.f;
  };

  explicit FDebugRenderSceneProxy(const UPrimitiveComponent* Component) : FPrimitiveSceneProxy(Component) {}

  // Its lines, in the primitive's depth-priority group.
  void DrawDynamicElements(FPrimitiveDrawInterface* PDI, const FSceneView* View, UINT DPGIndex,
                           DWORD Flags = PDF_DynamicElements) override;
  DWORD GetMemoryFootprint() const override {
    return (DWORD)(sizeof(*this) + Lines.Num() * sizeof(FDebugLine) + Texts.Num() * sizeof(FDebugText));
  }

  TArray<FDebugLine> Lines;
  TArray<FDebugText> Texts;
};
