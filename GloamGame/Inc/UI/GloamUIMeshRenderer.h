// Items shown in 3D on screens: the clip side that owns the render target a preview is drawn into
// (its image path is what the clip loads), and the invisible actor that draws a static mesh into
// such a target with a fixed camera, on the rendering thread.
#pragma once

#include "UnActor.h"
#include "UnGFxObjects.h"
#include "UnMatrix.h"

class UStaticMesh;
class UStaticMeshComponent;
class UTextureRenderTarget2D;

class UGloamUIMeshTextureResource : public UGFxObject {
  DECLARE_CLASS(UGloamUIMeshTextureResource, UGFxObject, CLASS_Transient | CLASS_Config, GloamGame)

public:
  static constexpr DWORD FLAG_ReadyToRender = 1u << 0;

  UTextureRenderTarget2D* RenderTarget = nullptr;
  // Non-zero: 512 x 512, else 256 x 256.
  INT bLarge = 0;
  DWORD ResourceFlags = 0;
  // Applied to the mesh after its rotations.
  NOT_REFLECTED FMatrix DisplayTransform = FMatrix::Identity;

  UBOOL IsReadyToRender() const { return (ResourceFlags & FLAG_ReadyToRender) != 0; }
  void SetReadyToRender() { ResourceFlags |= FLAG_ReadyToRender; }
  // Makes the render target; its image path.
  FString InitMeshTexture(INT _bLarge);
  // "img://" and the render target's path name.
  FString GetImagePath() const;
  // A changed matrix is stored, and the preview is ready again when it has a target.
  void SetDisplayTransform(const FMatrix& _Transform);
};

// How one preview is drawn: scale, display transform, the item's yaw and angle about X in degrees
// (the third value is not used) and an offset.
struct FGloamUIMeshRenderSettings {
  FVector Scale = FVector(1.f, 1.f, 1.f);
  FMatrix Transform = FMatrix::Identity;
  FVector Rotation = FVector(0.f, 0.f, 0.f);
  FVector Offset = FVector(0.f, 0.f, 0.f);
};

// The fixed camera of a preview: it stands 2.41 radii from the mesh's bounds, which fill the same
// part of the picture whatever the mesh's size.
struct FGloamUIMeshPreviewMatrices {
  FMatrix Model;
  FMatrix ViewProjection;
  FLOAT CameraDistance = 0.f;
  FLOAT HalfViewAngle = 0.f;
};
FGloamUIMeshPreviewMatrices ComputeMeshPreviewMatrices(const FVector& _BoundsOrigin, FLOAT _BoundsRadius, const FGloamUIMeshRenderSettings& _Settings);

class AGloamUIMeshRenderer : public AActor {
  DECLARE_CLASS(AGloamUIMeshRenderer, AActor, CLASS_Config, GloamGame)

public:
  UStaticMeshComponent* MeshComponent = nullptr;

  void Spawned() override;
  // Enqueues the draw of the mesh into the target, then the release of the proxy it made.
  void RenderMeshToTexture(UStaticMesh* _Mesh, UTextureRenderTarget2D* _Target, const FGloamUIMeshRenderSettings& _Settings);
};

// The item settings asset among the reference's outers gives a preview its rotation; none gives the
// zero rotation.
FGloamUIMeshRenderSettings MakeMeshRenderSettings(const UGloamUIMeshTextureResource* _Resource, const UObject* _MeshReference);
