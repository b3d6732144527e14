/*
 * Draws a flame as a camera-facing quad whose upper edge trails behind the moving component. Tick
 * eases LaggedLocation towards the component's origin, limits the trailing offset and hands an
 * FGloamFlameUpdate block to the scene proxy, through a render command when rendering is threaded.
 * At draw time the proxy builds four corners from its block and the view's axes and copies them
 * into a dynamic vertex buffer. That buffer and its vertex factory belong to the component, so
 * they outlive a single proxy and are released behind a fence when the component is destroyed.
 */
#include "GloamFlameComponent.h"

#include "RHI.h"
#include "UnActor.h"
#include "UnClassBuilder.h"

#include <cstddef>
#include <cstring>

namespace {

class FFlameQuadIndexBuffer : public FIndexBuffer {
public:
  void InitRHI() override {
    // DrawDynamicElements draws two triangles from index 0: corners 2, 0, 1 and corners 2, 3, 1,
    // which share the diagonal from 1 to 2.
    static const DWORD Indices[10] = {2, 0, 1, 2, 3, 1, 0, 1, 2, 3};
    IndexBufferRHI = RHICreateIndexBuffer(sizeof(DWORD), sizeof(Indices), Indices, RUF_Static);
  }
};

// A zero tangent: the packed form of the null vector.
FPackedNormal ZeroTangent() {
  FPackedNormal Zero;
  Zero.X = Zero.Y = Zero.Z = Zero.W = 0;
  return Zero;
}

// An axis no longer than 0.0001 (1e-8 squared) yields a default vector instead of being divided by
// a tiny length.
FVector SafeAxis(const FVector& _V) { return _V.SizeSquared() > 1e-8f ? _V.SafeNormal(1e-8f) : FVector(); }

}  // namespace

const FIndexBuffer& GetFlameQuadIndexBuffer() {
  // Made with the first flame, released with the process.
  static TGlobalResource<FFlameQuadIndexBuffer> FlameQuadIndexBuffer;
  return FlameQuadIndexBuffer;
}

void FGloamFlameRenderData::FFlameVertexBuffer::InitDynamicRHI() {
  // Room for four vertices without initial contents; DrawDynamicElements fills the buffer before
  // it submits the quad.
  VertexBufferRHI = RHICreateVertexBuffer(4 * sizeof(FGloamFlameVertex), nullptr, RUF_Dynamic);
}

IMPLEMENT_CLASS(UGloamFlameComponent) {
  PROPERTY(LagTime, CPF_Edit);
  PROPERTY(MaxLagDistance, CPF_Edit);
  PROPERTY(HalfWidth, CPF_Edit);
  PROPERTY(HalfHeight, CPF_Edit);
  PROPERTY(OffsetRight, CPF_Edit);
  PROPERTY(OffsetUp, CPF_Edit);
  PROPERTY(FlameMaterial, CPF_Edit);
  PROPERTY_BOOL(bFlameEnabled, CPF_Edit);
  PROPERTY(LaggedLocation, CPF_Transient);
}

void UGloamFlameComponent::Attach() {
  Super::Attach();
  // Starting at the origin keeps the top from sweeping in from a stale position on the first
  // ticks.
  LaggedLocation = LocalToWorld.GetOrigin();
}

void UGloamFlameComponent::Tick(FLOAT DeltaSeconds) {
  Super::Tick(DeltaSeconds);
  const FVector P = LocalToWorld.GetOrigin();
  // The share of the gap closed per tick is DeltaSeconds / (LagTime / 6 + DeltaSeconds). With
  // LagTime 0.6 and a tick of 0.1 that is 0.1 / 0.2, so half the gap goes. For non-negative inputs
  // it stays within 0 and 1, so the top cannot overshoot; a LagTime of 0 gives 1 and no trailing.
  const FLOAT Denominator = LagTime / 6.f + DeltaSeconds;
  // A still frame without trailing keeps the top where it is rather than dividing by zero.
  const FLOAT Alpha = Denominator > 0.f ? DeltaSeconds / Denominator : 1.f;
  LaggedLocation += (P - LaggedLocation) * Alpha;

  FGloamFlameSceneProxy* Proxy = static_cast<FGloamFlameSceneProxy*>(GetSceneProxy());
  // The smoothing above has already run, so LaggedLocation stays current while there is no proxy.
  if (!Proxy) return;
  FVector Offset = LaggedLocation - P;
  // The limit applies to the offset that is sent, not to LaggedLocation itself. With
  // MaxLagDistance 20, an offset of 50 is drawn as 20 in the same direction.
  if (Offset.SizeSquared() > MaxLagDistance * MaxLagDistance) Offset = Offset.SafeNormal() * MaxLagDistance;
  FGloamFlameUpdate Update;
  Update.bHasUpdate = 1;
  Update.bEnabled = bFlameEnabled ? 1 : 0;
  Update.TopLocation = P + Offset;
  Update.BaseLocation = P;
  Update.HalfWidth = HalfWidth;
  Update.HalfHeight = HalfHeight;
  Update.OffsetRight = OffsetRight;
  Update.OffsetUp = OffsetUp;
  if (GIsThreadedRendering) {
    // The command carries its own copy of the block, so this function may return before the render
    // thread reads it.
    ENQUEUE_UNIQUE_RENDER_COMMAND_TWOPARAMETER(UpdateGloamFlameSceneProxy, FGloamFlameSceneProxy*, Target, Proxy,
                                               FGloamFlameUpdate, Block, Update, { Target->SetUpdate(Block); });
  } else {
    Proxy->SetUpdate(Update);
  }
}

void UGloamFlameComponent::UpdateBounds() {
  // Half the quad's diagonal, plus the farthest trail, plus the larger offset. Half sizes 3 and 4,
  // a lag limit of 10 and offsets 2 and 1 give 5 + 10 + 2 = 17; the sphere then reaches the
  // corners of that cube, at about 29.4.
  const FLOAT R = appSqrt(HalfWidth * HalfWidth + HalfHeight * HalfHeight) + MaxLagDistance + Max(OffsetRight, OffsetUp);
  Bounds = FBoxSphereBounds(LocalToWorld.GetOrigin(), FVector(R, R, R), appSqrt(3.f) * R);
}

FPrimitiveSceneProxy* UGloamFlameComponent::CreateSceneProxy() {
  // The result is dropped on purpose: the call makes the shared index buffer exist before the
  // proxy first draws with it.
  GetFlameQuadIndexBuffer();
  // Made once and reused when the proxy is created again.
  if (!FlameRenderData) {
    FlameRenderData = new FGloamFlameRenderData();
    BeginInitResource(&FlameRenderData->FlameVertexBuffer);
    FGloamFlameRenderData* Data = FlameRenderData;
    // Captures the data pointer by value, as the body may run later on the render thread. It must
    // run before the factory is initialised below, because the factory builds its vertex
    // declaration from these streams.
    auto BindStreams = [Data]() {
      constexpr UINT Stride = sizeof(FGloamFlameVertex);
      FLocalVertexFactory::FDataType Streams;
      Streams.PositionComponent = FVertexStreamComponent(&Data->FlameVertexBuffer, offsetof(FGloamFlameVertex, Position),
                                                         Stride, VET_Float3);
      Streams.TangentBasisComponents[0] = FVertexStreamComponent(
          &Data->FlameVertexBuffer, offsetof(FGloamFlameVertex, TangentX), Stride, VET_PackedNormal);
      Streams.TangentBasisComponents[1] = FVertexStreamComponent(
          &Data->FlameVertexBuffer, offsetof(FGloamFlameVertex, TangentZ), Stride, VET_PackedNormal);
      Streams.TextureCoordinates =
          FVertexStreamComponent(&Data->FlameVertexBuffer, offsetof(FGloamFlameVertex, UV), Stride, VET_Float2);
      Data->FlameVertexFactory.SetData(Streams);
    };
    if (GIsThreadedRendering) {
      ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(InitFlameVertexFactory, decltype(BindStreams), Bind, BindStreams,
                                                 { Bind(); });
    } else {
      BindStreams();
    }
    BeginInitResource(&FlameRenderData->FlameVertexFactory);
  }
  return new FGloamFlameSceneProxy(this, FlameRenderData);
}

void UGloamFlameComponent::BeginDestroy() {
  if (FlameRenderData) {
    BeginReleaseResource(&FlameRenderData->FlameVertexFactory);
    BeginReleaseResource(&FlameRenderData->FlameVertexBuffer);
    // Begun after both releases are queued, so that passing the fence means both have run.
    ReleaseFence.BeginFence();
  }
  Super::BeginDestroy();
}

void UGloamFlameComponent::FinishDestroy() {
  if (FlameRenderData) {
    // The release must have run before the resources go.
    ReleaseFence.Wait();
    delete FlameRenderData;
    FlameRenderData = nullptr;
  }
  Super::FinishDestroy();
}

// Both pointers are borrowed; the component deletes the render data in FinishDestroy.
FGloamFlameSceneProxy::FGloamFlameSceneProxy(const UGloamFlameComponent* _Component, FGloamFlameRenderData* _RenderData)
    : FPrimitiveSceneProxy(_Component), mComponent(_Component), mRenderData(_RenderData) {}

FPrimitiveViewRelevance FGloamFlameSceneProxy::GetViewRelevance(const FSceneView* _View) {
  FPrimitiveViewRelevance Relevance;
  if (!IsShown(_View)) return Relevance;
  Relevance.bDynamicRelevance = TRUE;
  Relevance.SetDPG(GetDepthPriorityGroup(_View), TRUE);
  return Relevance;
}

void FGloamFlameSceneProxy::DrawDynamicElements(FPrimitiveDrawInterface* _PDI, const FSceneView* _View, UINT _DPGIndex,
                                                DWORD _Flags) {
  const UMaterialInterface* Material = mComponent ? mComponent->FlameMaterial : nullptr;
  // Without a first block from Tick there is no position to draw at, so bHasUpdate is tested along
  // with the enabled flag and the material.
  if (!_PDI || !_View || !mUpdate.bHasUpdate || !mUpdate.bEnabled || !(_Flags & PDF_DynamicElements) || !Material ||
      _DPGIndex != GetDepthPriorityGroup(_View)) {
    return;
  }
  // The first two axes of the inverted view matrix are the camera's right and up directions in
  // world space, which turn the quad to face the view.
  const FMatrix ViewToWorld = _View->ViewMatrix.InverseSafe();
  const FVector Right = SafeAxis(ViewToWorld.GetAxis(0));
  const FVector Up = SafeAxis(ViewToWorld.GetAxis(1));
  const FLOAT W = mUpdate.HalfWidth, H = mUpdate.HalfHeight, X = mUpdate.OffsetRight, Y = mUpdate.OffsetUp;
  const FVector& B = mUpdate.BaseLocation;
  const FVector& T = mUpdate.TopLocation;
  // The lower corners hang on the base and the upper ones on the trailing top, so movement shears
  // the quad. With W 10 and X 2 the sides lie at -8 and 12 along Right.
  const FVector Positions[4] = {B + Right * (X - W) + Up * (Y - H), T + Right * (X - W) + Up * (Y + H),
                                B + Right * (X + W) + Up * (Y - H), T + Right * (X + W) + Up * (Y + H)};
  // U runs from the base to the top and V from left to right, so the texture lies on its side.
  const FLOAT UVs[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (INT Vertex = 0; Vertex < 4; ++Vertex) {
    mLastVertices[Vertex].Position = Positions[Vertex];
    mLastVertices[Vertex].TangentX = ZeroTangent();
    mLastVertices[Vertex].TangentZ = ZeroTangent();
    mLastVertices[Vertex].UV[0] = UVs[Vertex][0];
    mLastVertices[Vertex].UV[1] = UVs[Vertex][1];
  }
  FVertexBuffer& Buffer = mRenderData->FlameVertexBuffer;
  if (Buffer.VertexBufferRHI) {
    // Rewritten for each view drawn, since the corners depend on that view's axes.
    if (void* Data = RHILockVertexBuffer(Buffer.VertexBufferRHI, 0, sizeof(mLastVertices), FALSE)) {
      memcpy(Data, mLastVertices, sizeof(mLastVertices));
      RHIUnlockVertexBuffer(Buffer.VertexBufferRHI);
    }
  }
  FMeshElement Mesh;
  Mesh.VertexFactory = &mRenderData->FlameVertexFactory;
  Mesh.IndexBuffer = &GetFlameQuadIndexBuffer();
  Mesh.MaterialRenderProxy = Material->GetRenderProxy();
  Mesh.FirstIndex = 0;
  Mesh.NumPrimitives = 2;
  Mesh.MinVertexIndex = 0;
  Mesh.MaxVertexIndex = 3;
  Mesh.Type = PT_TriangleList;
  Mesh.DepthPriorityGroup = (BYTE)_DPGIndex;
  _PDI->DrawMesh(Mesh);
}
