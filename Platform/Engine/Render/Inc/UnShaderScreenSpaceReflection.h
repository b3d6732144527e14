// The renderer's screen-space reflection pass and its global shaders.
//
// The pass renders the reflections of every view of the frame at half resolution into its two
// targets (the reflection colour and its depth), then resolves both into their textures for the
// passes that read them. A listener of GScreenSpaceReflectionGate may switch it off: it then
// returns at once and draws nothing.
#pragma once

#include "CoreTypes.h"
#include "GlobalShader.h"
#include "RHI.h"
#include "RenderResource.h"
#include "UnArray.h"
#include "UnHook.h"

// "ScreenSpaceReflection", "MainVertexShader" / "MainPixelShader"; compiled for every platform.
class FScreenSpaceReflectionVertexShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FScreenSpaceReflectionVertexShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FScreenSpaceReflectionVertexShader() = default;
  explicit FScreenSpaceReflectionVertexShader(const CompiledShaderInitializerType& Initializer)
      : FGlobalShader(Initializer) {}
};

class FScreenSpaceReflectionPixelShader : public FGlobalShader {
  DECLARE_SHADER_TYPE(FScreenSpaceReflectionPixelShader, Global);

public:
  static UBOOL ShouldCache(EShaderPlatform) { return TRUE; }
  static void ModifyCompilationEnvironment(EShaderPlatform, FShaderCompilerEnvironment&) {}
  FScreenSpaceReflectionPixelShader() = default;
  explicit FScreenSpaceReflectionPixelShader(const CompiledShaderInitializerType& Initializer)
      : FGlobalShader(Initializer) {}
};

// A view's rectangle in the scene buffer, in pixels.
struct FScreenSpaceReflectionView {
  UINT X = 0;
  UINT Y = 0;
  UINT SizeX = 0;
  UINT SizeY = 0;
};

// Asked at the start of each pass, on the rendering thread: a listener that clears bInOutEnabled
// skips it. Without listeners it always runs.
extern TThreadSafeMulticastHook<void(UBOOL& bInOutEnabled)> GScreenSpaceReflectionGate;

// The pass with its targets and states. A render resource: its RHI objects are made on first use
// and dropped with the device.
class FScreenSpaceReflectionPass : public FRenderResource {
public:
  // On the rendering thread. The targets are half the buffer's size (made again when that
  // changes). Each view draws the reflection shader as a quad of half the view's size into a
  // viewport of that size at the view's origin. FALSE when the pass was skipped or could not draw
  // (no RHI, no shaders).
  UBOOL Render(const TArray<FScreenSpaceReflectionView>& Views, UINT BufferSizeX, UINT BufferSizeY);

  void ReleaseRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("ScreenSpaceReflection")); }

  FSurfaceRHIParamRef GetReflectionSurface() const { return ReflectionSurface; }
  FSurfaceRHIParamRef GetDepthSurface() const { return DepthSurface; }
  FTexture2DRHIParamRef GetReflectionTexture() const { return ReflectionTexture; }
  FTexture2DRHIParamRef GetDepthTexture() const { return DepthTexture; }

private:
  void UpdateTargets(UINT SizeX, UINT SizeY);

  FTexture2DRHIRef ReflectionTexture;
  FTexture2DRHIRef DepthTexture;
  FSurfaceRHIRef ReflectionSurface;
  FSurfaceRHIRef DepthSurface;
  UINT TargetSizeX = 0;
  UINT TargetSizeY = 0;
  FDepthStateRHIRef DepthState;
  FBlendStateRHIRef BlendState;
  FRasterizerStateRHIRef RasterizerState;
  FVertexDeclarationRHIRef VertexDeclaration;
  FBoundShaderStateRHIRef BoundShaderState;
};
