// A flame drawn as one camera-facing quad: its lower edge sits at the component, its upper edge
// trails behind as the component moves, so the flame leans away from its motion. The game thread
// smooths the trailing top each tick and sends the proxy an update block; the proxy builds the
// quad facing the view on the rendering thread.
#pragma once

#include "RenderResource.h"
#include "RenderingThread.h"
#include "UnMaterial.h"
#include "UnPrimitiveComponent.h"
#include "UnScript.h"
#include "UnSceneProxy.h"
#include "UnVertexFactory.h"

// 28 bytes: position, the two tangents (zero) and the texture coordinate.
struct FGloamFlameVertex {
  FVector Position;
  FPackedNormal TangentX;
  FPackedNormal TangentZ;
  FLOAT UV[2] = {0.f, 0.f};
};
static_assert(sizeof(FGloamFlameVertex) == 28, "the flame's vertex stride");

// The rendering thread's resources of one flame: its four vertices and the factory over them.
struct FGloamFlameRenderData {
  class FFlameVertexBuffer : public FVertexBuffer {
  public:
    void InitDynamicRHI() override;
    void ReleaseDynamicRHI() override { VertexBufferRHI.SafeRelease(); }
  };
  FFlameVertexBuffer FlameVertexBuffer;
  FLocalVertexFactory FlameVertexFactory;
};

// What the game thread sends the proxy each tick.
struct FGloamFlameUpdate {
  INT bHasUpdate = 0;
  INT bEnabled = 0;
  FVector TopLocation;
  FVector BaseLocation;
  FLOAT HalfWidth = 0.f;
  FLOAT HalfHeight = 0.f;
  FLOAT OffsetRight = 0.f;
  FLOAT OffsetUp = 0.f;
};

// The six indices of the quad's two triangles (and four more the quad does not draw), shared by
// every flame.
const FIndexBuffer& GetFlameQuadIndexBuffer();

class UGloamFlameComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UGloamFlameComponent, UPrimitiveComponent, 0, GloamGame)

public:
  // Seconds the top takes to follow (0: it does not trail).
  FLOAT LagTime = 0.f;
  FLOAT MaxLagDistance = 0.f;
  FLOAT HalfWidth = 0.f;
  FLOAT HalfHeight = 0.f;
  FLOAT OffsetRight = 0.f;
  FLOAT OffsetUp = 0.f;
  UMaterialInterface* FlameMaterial = nullptr;
  BITFIELD bFlameEnabled : 1 = 1;
  FVector LaggedLocation;
  // Made with the first proxy and kept across proxies.
  NOT_REFLECTED FGloamFlameRenderData* FlameRenderData = nullptr;

  // Effect groups switch the flame on and off through its script.
  SCRIPT_EVENT(void, SetEnabled, (UBOOL bEnabled))

  void Tick(FLOAT DeltaSeconds) override;
  void UpdateBounds() override;
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  void BeginDestroy() override;
  void FinishDestroy() override;

protected:
  // The trailing top starts where the component is.
  void Attach() override;

private:
  NOT_REFLECTED FRenderCommandFence ReleaseFence;
};

class FGloamFlameSceneProxy : public FPrimitiveSceneProxy {
public:
  FGloamFlameSceneProxy(const UGloamFlameComponent* _Component, FGloamFlameRenderData* _RenderData);

  // Draws only once an update arrived, while enabled, in the dynamic pass, with a material.
  void DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                           DWORD _Flags = PDF_DynamicElements) override;
  FPrimitiveViewRelevance GetViewRelevance(const FSceneView* _View) override;
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + GetAllocatedSize(); }

  // On the rendering thread.
  void SetUpdate(const FGloamFlameUpdate& _Update) { mUpdate = _Update; }
  const FGloamFlameUpdate& GetUpdate() const { return mUpdate; }
  // The quad as it was last drawn.
  const FGloamFlameVertex* GetLastVertices() const { return mLastVertices; }

private:
  const UGloamFlameComponent* mComponent;
  FGloamFlameRenderData* mRenderData;
  FGloamFlameUpdate mUpdate;
  FGloamFlameVertex mLastVertices[4];
};
