/*
 * Draws a single static mesh into a small square texture that a GFx clip can show as an image. The
 * texture resource creates the render target and records the display transform,
 * MakeMeshRenderSettings gathers that with the item's configured rotation, and
 * ComputeMeshPreviewMatrices fits a camera to the mesh's bounds. RenderMeshToTexture does this
 * work on the calling thread, then queues the draw and the proxy's deletion for the rendering
 * thread, in that order.
 */
#include "GloamUIMeshRenderer.h"

#include <cmath>

#include "GloamHelpers.h"
#include "GloamInventoryItemDatabase.h"
#include "GloamPlayerController.h"
#include "Mantle.h"
#include "RHI.h"
#include "RenderingThread.h"
#include "SceneRenderTargets.h"
#include "UnCamera.h"
#include "UnClassBuilder.h"
#include "UnQuat.h"
#include "UnSceneProxy.h"
#include "UnStaticMeshComponent.h"
#include "UnTextureRenderTarget.h"

namespace {

constexpr INT SmallPreviewSize = 256;
constexpr INT LargePreviewSize = 512;
// Pi divided by 180; a rotation of 90 degrees becomes about 1.5708.
constexpr FLOAT DegreesToRadians = 0.017453292f;
// The camera stands 2.41 radii away and sees 1.41 radii either side of the centre.
constexpr FLOAT CameraDistanceInRadii = 2.41f;
constexpr FLOAT HalfViewInRadii = 1.41f;
// The mesh component sits at the player's camera, large, so that it is never culled away.
constexpr FLOAT PreviewComponentScale = 1000.f;

// The preview's proxy: the most detailed level of the mesh, each element with its own material.
class FGloamUIMeshPreviewProxy final : public FPrimitiveSceneProxy {
public:
  explicit FGloamUIMeshPreviewProxy(const UStaticMeshComponent* _Component)
      : FPrimitiveSceneProxy(_Component), Mesh(_Component ? _Component->StaticMesh : nullptr) {
    // Model points into the mesh's own data and is not a copy, so the mesh must outlive the proxy.
    // A mesh with no levels leaves it null and DrawElements draws nothing.
    if (Mesh && Mesh->LODModels.Num() > 0) Model = &Mesh->LODModels(0);
  }
  DWORD GetMemoryFootprint() const override { return sizeof(*this); }

  // Draws its triangles with the transform already set.
  void DrawElements() const {
    if (!Model || Model->GetNumTriangles() == 0) return;
    // Indices are read as 32-bit values and a vertex is a bare position with no normals or texture
    // coordinates, so the strides must match those two arrays.
    RHIDrawIndexedPrimitiveUP(PT_TriangleList, 0, Model->GetNumVertices(), Model->GetNumTriangles(), Model->Indices.GetData(), sizeof(INT),
                              Model->Positions.GetData(), sizeof(FVector));
  }

private:
  const UStaticMesh* Mesh;
  const FStaticMeshLODModel* Model = nullptr;
};

UBOOL IsPreviewSize(const UTextureRenderTarget2D* _Target) {
  // A 256 by 512 target fails the first test and a 128 by 128 one the second; neither is drawn.
  return _Target->SizeX == _Target->SizeY && (_Target->SizeX == SmallPreviewSize || _Target->SizeX == LargePreviewSize);
}

// The Mantle back end uses the scene's depth only when its size matches; without Mantle the
// scene's depth serves every preview.
FSurfaceRHIRef ChooseDepthSurface(UINT _Width, UINT _Height) {
  FSurfaceRHIRef SceneDepth = GSceneRenderTargets.GetSurface(SRT_SceneDepthZ);
  if (!IsMantleDriverInstalled()) return SceneDepth;
  if (SceneDepth && SceneDepth->SizeX == _Width && SceneDepth->SizeY == _Height) return SceneDepth;
  // The temporary surface is requested at the target's own size, so colour and depth match.
  return GetTemporaryDepthSurface(_Width, _Height);
}

// The rendering thread's draw: nothing unless target and proxy exist and the target is a preview size.
UBOOL DrawMeshToTexture(UTextureRenderTarget2D* _Target, const FGloamUIMeshPreviewProxy* _Proxy, const FMatrix& _ViewProjection) {
  if (!_Target || !_Proxy || !IsPreviewSize(_Target) || !GDynamicRHI) return FALSE;
  FSurfaceRHIParamRef Surface = _Target->GetRenderTargetSurface();
  if (!Surface) return FALSE;
  const UINT Size = (UINT)_Target->SizeX;
  const FSurfaceRHIRef Depth = ChooseDepthSurface(Size, Size);
  RHISetRenderTarget(Surface, Depth);
  RHISetViewport(0, 0, 0.f, Size, Size, 1.f);
  // Depth is cleared to 1, the far end, so the mesh's own depths, which stay below 0.999, pass in
  // front of it.
  RHIClear(TRUE, _Target->ClearColor, TRUE, 1.f, FALSE, 0);
  // Vectors multiply from the left here, so the mesh's placement is applied first and the camera
  // second.
  const FMatrix WorldViewProjection = _Proxy->GetLocalToWorld() * _ViewProjection;
  RHISetVertexShaderParameter(0, 0, sizeof(FMatrix), &WorldViewProjection);
  _Proxy->DrawElements();
  // The drawn surface is copied to the texture that gets sampled, so this has to follow the draw.
  RHICopyToResolveTarget(Surface, FALSE);
  return TRUE;
}

}  // namespace

// -- The clip side ----------------------------------------------------------------------------------

IMPLEMENT_CLASS(UGloamUIMeshTextureResource) {
  CONFIG(Engine);
  PROPERTY(RenderTarget, CPF_Transient);
  PROPERTY(bLarge, CPF_Transient);
  PROPERTY_INT(ResourceFlags, CPF_Transient);
}

FString UGloamUIMeshTextureResource::InitMeshTexture(INT _bLarge) {
  bLarge = _bLarge;
  const INT Size = bLarge ? LargePreviewSize : SmallPreviewSize;
  // Each call makes a new target, so an image path returned earlier no longer names the current
  // one.
  RenderTarget = ConstructObject<UTextureRenderTarget2D>(this);
  RenderTarget->Init(Size, Size, PF_A8R8G8B8);
  return GetImagePath();
}

FString UGloamUIMeshTextureResource::GetImagePath() const { return FString(TEXT("img://")) + GetPathNameSafe(RenderTarget); }

void UGloamUIMeshTextureResource::SetDisplayTransform(const FMatrix& _Transform) {
  UBOOL bDiffers = FALSE;
  for (INT Row = 0; Row < 4 && !bDiffers; ++Row) {
    for (INT Column = 0; Column < 4; ++Column) {
      // An ordered comparison: a value that is not a number never counts as different.
      if (_Transform.M[Row][Column] < DisplayTransform.M[Row][Column] || _Transform.M[Row][Column] > DisplayTransform.M[Row][Column]) {
        bDiffers = TRUE;
        break;
      }
    }
  }
  if (!bDiffers) return;
  // Reached just when the matrix changed, so repeating the same transform does not request another
  // render. Without a target the flag is cleared, though the transform is still stored.
  ResourceFlags = RenderTarget ? (ResourceFlags | FLAG_ReadyToRender) : (ResourceFlags & ~FLAG_ReadyToRender);
  DisplayTransform = _Transform;
}

FGloamUIMeshRenderSettings MakeMeshRenderSettings(const UGloamUIMeshTextureResource* _Resource, const UObject* _MeshReference) {
  FGloamUIMeshRenderSettings Settings;
  if (_Resource) Settings.Transform = _Resource->DisplayTransform;
  // The search starts at the mesh reference's outer and stops at the nearest item settings. If
  // there are none, the default rotation stays.
  for (const UObject* Outer = _MeshReference ? _MeshReference->GetOuter() : nullptr; Outer; Outer = Outer->GetOuter()) {
    if (const auto* Data = Cast<UGloamInventoryItemSettingsData>(const_cast<UObject*>(Outer))) {
      Settings.Rotation = Data->UIMeshRotation;
      break;
    }
  }
  return Settings;
}

// -- The camera -------------------------------------------------------------------------------------

FGloamUIMeshPreviewMatrices ComputeMeshPreviewMatrices(const FVector& _BoundsOrigin, FLOAT _BoundsRadius, const FGloamUIMeshRenderSettings& _Settings) {
  FGloamUIMeshPreviewMatrices Out;
  // A radius of 50 puts the camera 120.5 units away, where it sees 70.5 units to either side, so
  // the bounding sphere fits with a margin.
  Out.CameraDistance = CameraDistanceInRadii * _BoundsRadius;
  // atan(1.41 R / 2.41 R): the same for every mesh.
  Out.HalfViewAngle = std::atan(HalfViewInRadii / CameraDistanceInRadii);
  const FQuat Yaw(FVector(0.f, 0.f, 1.f), _Settings.Rotation.X * DegreesToRadians);
  const FQuat AboutX(FVector(1.f, 0.f, 0.f), _Settings.Rotation.Y * DegreesToRadians);
  // Factors apply from left to right. Moving the bounds origin to zero comes before the rotations
  // so that the mesh turns about that point and not its own pivot; the shift by the camera
  // distance comes last so that it is not rotated.
  Out.Model = FScaleMatrix(_Settings.Scale) * FTranslationMatrix(-_BoundsOrigin) * FQuatRotationTranslationMatrix(Yaw, FVector(0.f, 0.f, 0.f)) *
              FQuatRotationTranslationMatrix(AboutX, FVector(0.f, 0.f, 0.f)) * _Settings.Transform *
              FTranslationMatrix(FVector(_Settings.Offset.X, _Settings.Offset.Y - Out.CameraDistance, _Settings.Offset.Z));
  const FMatrix View = FRotationMatrix(FRotator(0, 0, -16384));
  const FLOAT Focal = 1.f / std::tan(Out.HalfViewAngle);
  // Depth works out as 0.999 * (z - 1) / z: 0 at z = 1, about 0.991 at z = 120.5, and approaching
  // 0.999 with distance, so no far plane cuts the mesh.
  const FMatrix Projection(FPlane(Focal, 0.f, 0.f, 0.f), FPlane(0.f, Focal, 0.f, 0.f), FPlane(0.f, 0.f, 0.999f, 1.f),
                           FPlane(0.f, 0.f, -0.999f, 0.f));
  Out.ViewProjection = View * Projection;
  return Out;
}

// -- The renderer -----------------------------------------------------------------------------------

IMPLEMENT_CLASS(AGloamUIMeshRenderer) {
  CONFIG(Engine);
  PROPERTY(MeshComponent, CPF_Transient);
}

void AGloamUIMeshRenderer::Spawned() {
  Super::Spawned();
  // An existing component is kept, so it is not added to the list twice.
  if (MeshComponent) return;
  MeshComponent = ConstructObject<UStaticMeshComponent>(this);
  // Drawn only into previews, never in the world.
  MeshComponent->HiddenGame = TRUE;
  Components.AddItem(MeshComponent);
}

void AGloamUIMeshRenderer::RenderMeshToTexture(UStaticMesh* _Mesh, UTextureRenderTarget2D* _Target, const FGloamUIMeshRenderSettings& _Settings) {
  if (!_Mesh || !MeshComponent) return;
  AGloamPlayerController* Player = GetLocalGloamPlayerController();
  // With no camera the component stays where it was last placed. The picture is unaffected, since
  // the proxy gets its own matrix below.
  if (Player && Player->PlayerCamera) {
    FMatrix Placed = FScaleMatrix(FVector(PreviewComponentScale, PreviewComponentScale, PreviewComponentScale));
    Placed.SetOrigin(Player->PlayerCamera->Location);
    MeshComponent->LocalToWorld = Placed;
  }
  MeshComponent->SetStaticMesh(_Mesh);
  MeshComponent->UpdateBounds();

  // Taken from the mesh and not the component, whose bounds carry the large placement scale.
  const FBoxSphereBounds MeshBounds(_Mesh->GetRenderBounds());
  const FGloamUIMeshPreviewMatrices Matrices = ComputeMeshPreviewMatrices(MeshBounds.Origin, MeshBounds.SphereRadius, _Settings);
  auto* Proxy = new FGloamUIMeshPreviewProxy(MeshComponent);
  Proxy->SetTransform(Matrices.Model);
  const FMatrix ViewProjection = Matrices.ViewProjection;
  // The matrix is captured by value because this function returns before the command runs. The
  // target is captured as a bare pointer and must stay alive until then.
  EnqueueRenderCommand(TEXT("FRenderMeshToTextureCommand"), [_Target, Proxy, ViewProjection] { DrawMeshToTexture(_Target, Proxy, ViewProjection); });
  // Commands run in the order they are queued, so the proxy is deleted after its draw. From here
  // on it belongs to the rendering thread.
  EnqueueRenderCommand(TEXT("FDestroyProxyCommand"), [Proxy] { delete Proxy; });
}

