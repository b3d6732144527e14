/*
 * Copies what a frame needs out of the world and draws it later from that copy.
 * GatherSceneSnapshot runs on the caller's side and collects primitives and lights;
 * BeginRenderingViewFamily moves them into a renderer and queues its Render as a render command.
 * Render offers the frame to a hook first and otherwise takes the classic path, which sorts the
 * primitives into lists per view, lays down depth and then draws colour. The lists hold indices
 * into the snapshot's primitives, so that array must not be reordered once InitViews has run.
 */
#include "UnSceneRendering.h"

#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "SceneRenderingStates.h"
#include "UnActor.h"
#include "UnLightComponent.h"
#include "UnMaterial.h"
#include "UnMathBase.h"
#include "UnPrimitiveComponent.h"
#include "UnStaticMeshComponent.h"
#include "UnWorld.h"

#include <cmath>
#include <memory>

// The bits the engine's game views show; the renderer's ignore mask lies inside them.
const FSceneShowFlags GDefaultGameShowFlags = {{0x0007FFFEu, 0x0400F29Fu, 0x1C036281u, 0x00000000u}};

constinit TMulticastHook<bool(FSceneRenderer&)> FSceneRenderer::OnRenderViewFamily;

bool FSceneShowFlags::operator==(const FSceneShowFlags& Other) const {
  for (INT Word = 0; Word < 4; ++Word) {
    if (Words[Word] != Other.Words[Word]) return false;
  }
  return true;
}

FSceneShowFlags FSceneShowFlags::operator|(const FSceneShowFlags& Other) const {
  FSceneShowFlags Result;
  for (INT Word = 0; Word < 4; ++Word) Result.Words[Word] = Words[Word] | Other.Words[Word];
  return Result;
}

// Touching counts as affecting: a light of radius 100 reaches a sphere of radius 20 at distance
// 120. A spot light is tested by its whole sphere, not its cone, so the answer can be TRUE for
// something beside the beam.
UBOOL FSceneLight::AffectsSphere(const FVector& Center, FLOAT SphereRadius) const {
  if (bDirectional) return TRUE;
  return (Center - Position).Size() <= Radius + SphereRadius;
}

// An element whose depth is already laid down is drawn with an equal test and no depth write, so
// just its nearest surface is shaded. Pre-pass elements get this in passes 1 and 2, masked ones in
// pass 2 alone. An element with neither flag writes depth in every pass.
INT GetStaticMeshElementDepthState(DWORD DrawFlags, INT PassKind) {
  const UBOOL bEqual = (PassKind == 1 || PassKind == 2) &&
                       ((DrawFlags & SMEF_DepthPrepass) || (PassKind == 2 && (DrawFlags & SMEF_Masked)));
  return bEqual ? CDS_NoWriteEqual : CDS_WriteLessEqual;
}

// The pass comes from the calling thread's render state, not from an argument, so RenderPassIndex
// must be right on this thread before the call.
void DrawStaticMeshElement(const FSceneDrawElement& Element) {
  RHISetDepthState(GetCommonDepthStencilState(
      GetStaticMeshElementDepthState(Element.DrawFlags, GetPerThreadRenderState().RenderPassIndex)));
  RHIDrawPrimitive(PT_TriangleList, 0, Element.NumPrimitives);
}

void FViewInfo::ResetRecordingWords() {
  for (std::atomic<INT>& Counter : ClaimCounters) Counter.store(-1);
  for (std::atomic<INT>& State : SingleRecorderStates) State.store(-1);
}

// Overwrites the list in use for every set. The near and far lists survive, so a caller can switch
// between them, but the full list is gone until InitViews fills it again.
void FViewInfo::UseVisibilityVariant(EViewVisibilityVariant Variant) {
  if (Variant == VVV_InUse) return;
  for (INT Set = 0; Set < VVS_Num; ++Set) Visibility[Set][VVV_InUse] = Visibility[Set][Variant];
}

FSceneRenderer::FSceneRenderer(const FSceneViewFamily& InFamily, FSceneSnapshot&& InScene)
    : ViewFamily(InFamily), Scene(std::move(InScene)) {
  // The infos point into the renderer's own copy of the family, so its Views array must not grow
  // or shrink while the renderer lives.
  for (FSceneView& View : ViewFamily.Views) Views.AddItem(new FViewInfo(&View));
}

// The frame goes first, while the view infos still exist. The infos are owned here; the views they
// point to belong to ViewFamily.
FSceneRenderer::~FSceneRenderer() {
  DeleteGloamFrame();
  for (FViewInfo* View : Views) delete View;
}

void FSceneRenderer::Render() {
  // A handler that returns true has taken the whole frame, target allocation and InitViews
  // included.
  if (OnRenderViewFamily.BroadcastUntilHandled(*this)) return;
  RenderClassic();
}

void FSceneRenderer::AllocateSceneRenderTargets() {
  GSceneRenderTargets.Allocate(ViewFamily.RenderTargetSizeX, ViewFamily.RenderTargetSizeY);
}

// There is no culling per view here: a primitive gathered for one view is listed in all of them. A
// SharedDistance of zero or less puts everything in the near range.
void FSceneRenderer::InitViews(FLOAT SharedDistance) {
  for (FViewInfo* Info : Views) {
    for (auto& Set : Info->Visibility) {
      for (TArray<INT>& Variant : Set) Variant.Empty();
    }
    const FVector Origin = Info->View->ViewOrigin;
    for (INT Index = 0; Index < Scene.Primitives.Num(); ++Index) {
      const FScenePrimitive& Primitive = Scene.Primitives[Index];
      // Measured to the near side of the bounding sphere, so a primitive that straddles the limit
      // counts as near. A centre 1000 away with radius 200 gives 800, which is near for a
      // SharedDistance of 900.
      const FLOAT Nearest = (Primitive.Origin - Origin).Size() - Primitive.SphereRadius;
      const EViewVisibilityVariant Range =
          SharedDistance > 0.f && Nearest > SharedDistance ? VVV_FarRange : VVV_NearRange;
      // An index goes into the full list and into exactly one range, so near and far together make
      // up the full list.
      auto Add = [&](EViewVisibilitySet _Set) {
        Info->Visibility[_Set][VVV_InUse].AddItem(Index);
        Info->Visibility[_Set][Range].AddItem(Index);
      };
      // A primitive can be both dynamic and static and then appears in two sets. Among the static
      // sets it gets one, with translucent taking precedence over masked.
      if (Primitive.DynamicProxy) Add(VVS_Dynamic);
      if (!Primitive.bStatic) continue;
      if (Primitive.bTranslucent) {
        Add(VVS_Translucent);
      } else if (Primitive.bMasked) {
        Add(VVS_Masked);
      } else {
        Add(VVS_Opaque);
      }
    }
    Info->ResetRecordingWords();
  }
}

// Appends to OutElements without emptying it. The flag given here later picks the depth state in
// GetStaticMeshElementDepthState.
void FSceneRenderer::GetStaticElements(const FViewInfo& View, EViewVisibilitySet Set,
                                       TArray<FSceneDrawElement>& OutElements) const {
  for (INT Index : View.GetVisible(Set)) {
    const FScenePrimitive& Primitive = Scene.Primitives[Index];
    FSceneDrawElement Element;
    Element.PrimitiveIndex = Index;
    Element.NumPrimitives = Primitive.NumTriangles;
    Element.DrawFlags = Set == VVS_Opaque ? SMEF_DepthPrepass : Set == VVS_Masked ? SMEF_Masked : 0u;
    OutElements.AddItem(Element);
  }
}

namespace {

// Where the scene's dynamic primitives draw: each mesh element is one draw on the calling thread's
// context; lines and points belong to the canvas's debug drawing.
class FSceneRendererDrawInterface : public FPrimitiveDrawInterface {
public:
  void DrawMesh(const FMeshElement& Mesh) override {
    if (Mesh.NumPrimitives > 0) RHIDrawPrimitive(Mesh.Type, 0, Mesh.NumPrimitives);
  }
};

}  // namespace

void FSceneRenderer::DrawDynamicPrimitives(const FViewInfo& View, UINT DepthPriorityGroup) {
  FSceneRendererDrawInterface PDI;
  for (INT Index : View.GetVisible(VVS_Dynamic)) {
    const FScenePrimitive& Primitive = Scene.Primitives[Index];
    // The mask has one bit for each depth group: group 2 is tested with the value 4.
    if (!Primitive.DynamicProxy || !(Primitive.DynamicDepthPriorityGroupMask & (1u << DepthPriorityGroup))) continue;
    Primitive.DynamicProxy->DrawDynamicElements(&PDI, View.View, DepthPriorityGroup);
  }
}

// Binds depth without a colour target. Colour writes stay off until FinishRenderingPrePass, so the
// two calls must be paired or the next pass draws no colour.
void FSceneRenderer::BeginRenderingPrePass() {
  RHISetRenderTarget(nullptr, GSceneRenderTargets.GetSurface(SRT_SceneDepthZ));
  RHISetColorWriteEnable(FALSE);
  RHISetViewport(0, 0, 0.f, GSceneRenderTargets.GetBufferSizeX(), GSceneRenderTargets.GetBufferSizeY(), 1.f);
  RHISetDepthState(GetCommonDepthStencilState(CDS_WriteLessEqual));
}

void FSceneRenderer::FinishRenderingPrePass() { RHISetColorWriteEnable(TRUE); }

void FSceneRenderer::BeginRenderingSceneColor() {
  // The same depth surface is bound again, so colour is tested against what the pre-pass wrote.
  RHISetRenderTarget(GSceneRenderTargets.GetSceneColorSurface(), GSceneRenderTargets.GetSurface(SRT_SceneDepthZ));
  RHISetViewport(0, 0, 0.f, GSceneRenderTargets.GetBufferSizeX(), GSceneRenderTargets.GetBufferSizeY(), 1.f);
}

void FSceneRenderer::FinishRenderingSceneColor() {
  if (FSurfaceRHIRef Surface = GSceneRenderTargets.GetSceneColorSurface()) RHICopyToResolveTarget(Surface, FALSE);
}

void FSceneRenderer::RenderTextureVisualisation() {}

void FSceneRenderer::ClearOcclusionQueryBatches(FViewInfo& View) {
  View.OcclusionQueryBatches[0] = View.OcclusionQueryBatches[1] = 0;
  ++View.NumOcclusionBatchClears;
}

// Opaque and masked elements are drawn twice, for depth and then for colour. Translucent ones skip
// the pre-pass and come after the dynamic primitives, so that they blend over what is already
// there.
void FSceneRenderer::RenderClassic() {
  AllocateSceneRenderTargets();
  InitViews();
  for (FViewInfo* View : Views) {
    // The view's constants, in the translated space its matrices draw in.
    RHISetViewUniformParameters(*View->View, View->View->TranslatedViewProjectionMatrix, -View->View->ViewOrigin);
    TArray<FSceneDrawElement> Opaque, Masked, Translucent;
    GetStaticElements(*View, VVS_Opaque, Opaque);
    GetStaticElements(*View, VVS_Masked, Masked);
    GetStaticElements(*View, VVS_Translucent, Translucent);
    BeginRenderingPrePass();
    for (const FSceneDrawElement& Element : Opaque) DrawStaticMeshElement(Element);
    for (const FSceneDrawElement& Element : Masked) DrawStaticMeshElement(Element);
    FinishRenderingPrePass();
    BeginRenderingSceneColor();
    for (const FSceneDrawElement& Element : Opaque) DrawStaticMeshElement(Element);
    for (const FSceneDrawElement& Element : Masked) DrawStaticMeshElement(Element);
    DrawDynamicPrimitives(*View, SDPG_World);
    for (const FSceneDrawElement& Element : Translucent) DrawStaticMeshElement(Element);
    FinishRenderingSceneColor();
    RenderTextureVisualisation();
    ClearOcclusionQueryBatches(*View);
  }
}

// ---- the game thread's copy ----

namespace {

// Tests the bounding sphere against the four side planes through the eye. There is no near or far
// test, and a sphere just outside a corner may still pass, so the result errs towards drawing.
UBOOL IsInsideView(const FSceneView& View, const FBoxSphereBounds& Bounds) {
  const FVector Forward = View.GetViewDirection(), Right = View.GetViewRight(), Up = View.GetViewUp();
  const FLOAT Width = (FLOAT)(View.ViewRect.Max.X - View.ViewRect.Min.X);
  const FLOAT Height = (FLOAT)(View.ViewRect.Max.Y - View.ViewRect.Min.Y);
  const FLOAT Aspect = Width > 0.f && Height > 0.f ? Width / Height : 16.f / 9.f;
  const FLOAT Half = Clamp(View.FOV, 1.f, 179.f) * 0.5f * PI / 180.f;
  // The vertical half angle follows from the horizontal one through the tangent, as in
  // InitProjection: 90 degrees at 16:9 gives about 29.4 degrees up and down.
  const FLOAT HalfVertical = std::atan(std::tan(Half) / Aspect);
  const FVector Sides[4] = {
      Right * std::cos(Half) - Forward * std::sin(Half),
      -Right * std::cos(Half) - Forward * std::sin(Half),
      Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
      -Up * std::cos(HalfVertical) - Forward * std::sin(HalfVertical),
  };
  for (const FVector& Side : Sides) {
    // The normals point outwards. At 90 degrees, a centre 100 to the right of the eye and level
    // with it is about 70.7 outside the right plane: a radius of 80 keeps it and 60 drops it.
    if (((Bounds.Origin - View.ViewOrigin) | Side) > Bounds.SphereRadius) return FALSE;
  }
  return TRUE;
}

// The flags are only ever set, so one translucent or masked material marks the whole primitive.
void ReadMaterials(const UPrimitiveComponent* Primitive, FScenePrimitive& Out) {
  TArray<UMaterialInterface*> Materials;
  Primitive->GetUsedMaterials(Materials);
  for (UMaterialInterface* Material : Materials) {
    if (!Material) continue;
    const FMaterialViewRelevance Relevance = Material->GetViewRelevance();
    if (Relevance.bTranslucent) Out.bTranslucent = TRUE;
    if (Relevance.bMasked) Out.bMasked = TRUE;
  }
}

}  // namespace

void GatherSceneSnapshot(UWorld* World, const FSceneViewFamily& Family, FSceneSnapshot& OutScene) {
  OutScene = FSceneSnapshot();
  if (!World) return;
  for (UPrimitiveComponent* Primitive : World->GetAttachedPrimitives()) {
    if (!Primitive || Primitive->IsPendingKill() || Primitive->HiddenGame) continue;
    const AActor* Owner = Primitive->GetOwner();
    if (Owner && Owner->bHidden) continue;
    UBOOL bSeen = FALSE;
    // One view that sees the primitive is enough to keep it.
    for (const FSceneView& View : Family.Views) bSeen = bSeen || IsInsideView(View, Primitive->Bounds);
    if (!bSeen) continue;
    FScenePrimitive Out;
    Out.Origin = Primitive->Bounds.Origin;
    Out.BoxExtent = Primitive->Bounds.BoxExtent;
    Out.SphereRadius = Primitive->Bounds.SphereRadius;
    Out.bCastShadow = Primitive->CastShadow && Primitive->bCastDynamicShadow;
    if (const UStaticMeshComponent* Mesh = Cast<UStaticMeshComponent>(Primitive)) {
      if (Mesh->StaticMesh && Mesh->StaticMesh->LODModels.Num() > 0 &&
          Mesh->StaticMesh->LODModels[0].GetNumTriangles() > 0) {
        Out.NumTriangles = (UINT)Mesh->StaticMesh->LODModels[0].GetNumTriangles();
      }
    }
    ReadMaterials(Primitive, Out);
    if (FPrimitiveSceneProxy* Proxy = Primitive->GetSceneProxy()) {
      // The first view answers for the whole family. It must exist at this point, since bSeen
      // can't be true without a view.
      const FPrimitiveViewRelevance Relevance = Proxy->GetViewRelevance(&Family.Views[0]);
      if (Relevance.bDynamicRelevance) {
        // The proxy is referred to, not copied, so it must outlive the queued frame. A dynamic
        // proxy counts as static only if it says so itself.
        Out.DynamicProxy = Proxy;
        Out.DynamicDepthPriorityGroupMask = Relevance.DepthPriorityGroupMask;
        Out.bStatic = Relevance.bStaticRelevance;
      }
      if (Relevance.bTranslucentRelevance) Out.bTranslucent = TRUE;
      Out.DepthPriorityGroup = Proxy->GetDepthPriorityGroup(&Family.Views[0]);
    }
    OutScene.Primitives.AddItem(Out);
  }
  for (TArray<ULightComponent*>* List : {&World->StaticLights, &World->DynamicLights}) {
    for (ULightComponent* Light : *List) {
      if (!Light || !Light->bEnabled || Light->IsPendingKill()) continue;
      FSceneLight Out;
      Out.Position = Light->GetOrigin();
      Out.Direction = Light->GetDirection();
      Out.Color = FLinearColor(Light->LightColor) * Light->Brightness;
      Out.bCastShadow = Light->CastShadows && Light->CastDynamicShadows;
      // The light's position moves to the origin before the rotation, so its direction becomes the
      // x axis in light space.
      Out.WorldToLight = FTranslationMatrix(-Out.Position) * FInverseRotationMatrix(Out.Direction.Rotation());
      if (const UPointLightComponent* Point = Cast<UPointLightComponent>(Light)) {
        Out.Radius = Point->Radius;
        // Spot lights are reached through the point light cast, so they get a radius as well.
        Out.bSpot = Light->IsA(USpotLightComponent::StaticClass());
      } else if (Light->IsA(UDirectionalLightComponent::StaticClass())) {
        Out.bDirectional = TRUE;
      } else {
        // A light that is neither point nor directional is left out of the snapshot.
        continue;
      }
      OutScene.Lights.AddItem(Out);
    }
  }
}

void BeginRenderingViewFamily(UWorld* World, const FSceneViewFamily& Family) {
  if (!GIsRHIInitialized || Family.Views.Num() == 0) return;
  FSceneSnapshot Scene;
  GatherSceneSnapshot(World, Family, Scene);
  // The queued command shares ownership, so the renderer and its snapshot stay alive after this
  // function returns, until the command is destroyed.
  std::shared_ptr<FSceneRenderer> Renderer = std::make_shared<FSceneRenderer>(Family, std::move(Scene));
  EnqueueRenderCommand(TEXT("FDrawSceneCommand"), [Renderer]() { Renderer->Render(); });
}
