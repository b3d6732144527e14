// Scene proxies: the rendering thread's copy of a primitive component, which draws it. A component
// makes its proxy when it attaches (CreateSceneProxy) and the proxy goes away on the rendering
// thread when it detaches, so new geometry reaches the renderer by re-attaching the component.
// Drawing is per view: the renderer asks a proxy its relevance to the view, then has the relevant
// ones draw their dynamic elements into a draw interface.
#pragma once

#include "DebugDraw.h"
#include "RHI.h"
#include "UnMatrix.h"

class FIndexBuffer;
class FMaterialRenderProxy;
class FVertexFactory;
class UPrimitiveComponent;
struct FMaterialViewRelevance;

// One view of the scene a proxy draws into. The view matrix takes world space to the view's
// (x right, y up, z along the view), so its rotation's columns are the view's axes in the world.
struct FSceneView {
  FVector ViewOrigin;
  FMatrix ViewMatrix = FMatrix::Identity;
  // Distance of the near clipping plane from the origin.
  FLOAT NearClippingDistance = 10.f;
  // The view family's time: the world time of the frame drawn.
  FLOAT CurrentWorldTime = 0.f;

  FVector GetViewRight() const { return FVector(ViewMatrix.M[0][0], ViewMatrix.M[1][0], ViewMatrix.M[2][0]); }
  FVector GetViewUp() const { return FVector(ViewMatrix.M[0][1], ViewMatrix.M[1][1], ViewMatrix.M[2][1]); }
  FVector GetViewDirection() const { return FVector(ViewMatrix.M[0][2], ViewMatrix.M[1][2], ViewMatrix.M[2][2]); }
};

// Which of a view's passes a primitive takes part in.
struct FPrimitiveViewRelevance {
  UBOOL bDynamicRelevance = FALSE;
  UBOOL bStaticRelevance = FALSE;
  UBOOL bOpaqueRelevance = FALSE;
  UBOOL bMaskedRelevance = FALSE;
  UBOOL bTranslucentRelevance = FALSE;
  UBOOL bLitRelevance = FALSE;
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

// What proxies draw into (the renderer's, or a test's recorder).
class FPrimitiveDrawInterface {
public:
  virtual ~FPrimitiveDrawInterface() = default;
  virtual void DrawMesh(const FMeshElement& Mesh) = 0;
  // A line of editor and debug drawing; an interface that draws no lines ignores it.
  virtual void DrawLine(const FVector& /*Start*/, const FVector& /*End*/, const FLinearColor& /*Color*/,
                        BYTE /*DepthPriorityGroup*/, FLOAT /*Thickness*/ = 0.f) {}
};

// Line shapes drawn through an interface's DrawLine.
// Three circles of NumSides lines round Base, in the XY, XZ and YZ planes.
void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, FLOAT Radius,
                    INT NumSides, BYTE DepthPriority);
// An arrow along the X axis of ArrowToWorld from its origin, Length long, with four barbs of
// ArrowSize back from the tip (in the XY and XZ planes).
void DrawDirectionalArrow(FPrimitiveDrawInterface* PDI, const FMatrix& ArrowToWorld, const FLinearColor& Color,
                          FLOAT Length, FLOAT ArrowSize, BYTE DepthPriority);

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
  BYTE GetDepthPriorityGroup(const FSceneView* /*View*/) const { return DepthPriorityGroup; }

protected:
  FMatrix LocalToWorld;
  BYTE DepthPriorityGroup = SDPG_World;
  UBOOL bHiddenGame = FALSE;
};
