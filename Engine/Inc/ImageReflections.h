// The game's image reflections: reflectors whose image is a material drawn into one of six
// render-target layouts (material-function reflections), rooms that gather an area's reflectors
// under one volume, the port's gate on the scene's reflection changes ("IBR"), and the reflection
// pixel shader's inputs.
#pragma once

#include "GlobalShader.h"
#include "UnActor.h"
#include "UnImageReflection.h"
#include "UnMaterialShaderParameters.h"
#include "UnPrimitiveComponent.h"
#include "UnSceneProxy.h"
#include "UnStaticMeshComponent.h"

class UMaterialInterface;

class AImageReflectionMaterialFunction : public AActor {
  DECLARE_CLASS(AImageReflectionMaterialFunction, AActor, CLASS_Config, Engine)

public:
  // Bit 0: the reflector faces away from the first local player's camera.
  DWORD mReflectionFlags = 0;
  // Where it sits in the space of the actor it is based on.
  FVector mOffset;

  // After the engine's tick: faces the camera (its yaw turned by half a turn) and follows its base.
  UBOOL Tick(FLOAT _DeltaSeconds, ELevelTick _TickType) override;
};

class AImageReflectionRoom : public AActor {
  DECLARE_CLASS(AImageReflectionRoom, AActor, CLASS_Config, Engine)

public:
  // The actors whose reflection components belong to the room.
  TArray<AActor*> mReflectionActors;
  TArray<AActor*> mReflectionActors2;
};

// The reflector of a material-function reflection.
class UImageBasedReflectionMatFunctionComponent : public UStaticMeshComponent {
  DECLARE_CLASS(UImageBasedReflectionMatFunctionComponent, UStaticMeshComponent, CLASS_Config, Engine)

public:
  // Bit 0: enabled; bit 1: the switch handed to the scene with the reflection.
  DWORD mFlags = 1;
  UMaterialInterface* mMaterialFunction = nullptr;
  // -1: none.
  INT mLayoutIndex = -1;
  INT mLayoutData[2] = {0, 0};

  UBOOL IsReflectionEnabled() const { return (mFlags & 1) != 0; }
  // Nothing when both equal the stored ones; else stored, with the reflection made again while
  // attached.
  void SetLayout(INT _Index, const INT _Data[2]);
  void PostEditChangeProperty(FPropertyChangedEvent& _Event) override;
  // Its material list holds exactly its material function (empty without one).
  void SyncMaterialList();

protected:
  void Attach() override;
  void Detach() override;
  void UpdateTransform() override;

private:
  FImageReflectionRecord MakeDescription() const;
};

class UImageReflectionRoomComponent : public UPrimitiveComponent {
  DECLARE_CLASS(UImageReflectionRoomComponent, UPrimitiveComponent, CLASS_Config, Engine)

public:
  INT mLayoutIndex = -1;
  INT mLayoutData[2] = {0, 0};
  FLOAT mBoundsMargin = 0.f;
  TArray<UObject*> mReferences;

  void SetLayout(INT _Index, const INT _Data[2]);
  // None while the layout index is -1.
  FPrimitiveSceneProxy* CreateSceneProxy() override;
  // In the game, the union of the room's reflectors (grown by the margin); else the engine's.
  void UpdateBounds() override;
};

// The room's render side.
class FImageReflectionRoomSceneProxy : public FPrimitiveSceneProxy {
public:
  explicit FImageReflectionRoomSceneProxy(const UImageReflectionRoomComponent* _Component);
  DWORD GetMemoryFootprint() const override { return sizeof(*this) + (DWORD)(mReferences.Num() * sizeof(UObject*)); }

  INT mLayoutIndex;
  INT mLayoutData[2];
  FLOAT mBoundsMargin;
  TArray<UObject*> mReferences;
};

// The reflection plane of a shadow-plane component's transform: its local Z in the world
// (normalised unless its squared length is 1e-8 or less) and the world Z of its origin as W.
FPlane ComputeShadowPlane(const FMatrix& _LocalToWorld);

// The engine's image-reflection pixel shader ("ImageReflectionShader", "PixelMain") with the game's
// inputs, compiled with NUM_IMAGE_REFLECTIONS 85, NUM_LIGHT_REFLECTIONS 16 and IMAGE_REFLECTION_MSAA.
template <UBOOL bMSAA> class TImageReflectionPixelShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(TImageReflectionPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment& _Environment) {
    _Environment.SetDefine(TEXT("NUM_IMAGE_REFLECTIONS"), 85);
    _Environment.SetDefine(TEXT("NUM_LIGHT_REFLECTIONS"), 16);
    _Environment.SetDefine(TEXT("IMAGE_REFLECTION_MSAA"), bMSAA ? 1 : 0);
  }
  TImageReflectionPixelShader() = default;
  explicit TImageReflectionPixelShader(const CompiledShaderInitializerType& _Init) : FGlobalShader(_Init) {
    if (_Init.ParameterMap) Bind(*_Init.ParameterMap);
  }
  UBOOL Serialize(FArchive& Ar) override;
  void Bind(const FShaderParameterMap& _Map);

  // Ten values, six textures, nine values, in the order they are serialised.
  FShaderParameter Values[10];
  FShaderResourceParameter Textures[6];
  FShaderParameter MoreValues[9];
  FSceneTextureShaderParameters SceneTextures;
  FShaderParameter CameraWorldPos;
  FShaderResourceParameter WorldNormalGBufferTexture, LitReflectionGBufferTexture, SceneDepthTextureMS;
  FShaderParameter WorldToScreen;
};
template <> TImageReflectionPixelShader<FALSE>::ShaderMetaType TImageReflectionPixelShader<FALSE>::StaticType;
// The parameter names in that order.
const TCHAR* GetImageReflectionParameterName(INT _Index);

// Registers the port's gate on the scene's reflection operations (InitEngineExtensions).
void InstallImageReflectionGate();
