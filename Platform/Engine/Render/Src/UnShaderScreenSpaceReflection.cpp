/*
 * Draws a screen space reflection pass into its own half-resolution colour and depth targets.
 * Render asks the gate, fetches the two global shaders, brings targets and states up to date, then
 * draws one quad per view and resolves both surfaces. The RHI objects are created on first need
 * and kept between frames, and ReleaseRHI drops them so that the next Render builds them again.
 */
#include "UnShaderScreenSpaceReflection.h"

#include "UnShaderPlatform.h"

// Render starts with TRUE, and a handler can clear the flag to skip the pass before any RHI work
// is done.
TThreadSafeMulticastHook<void(UBOOL& bInOutEnabled)> GScreenSpaceReflectionGate;

IMPLEMENT_SHADER_TYPE(, FScreenSpaceReflectionVertexShader, TEXT("ScreenSpaceReflection"), TEXT("MainVertexShader"),
                      SF_Vertex, 0, 0);
IMPLEMENT_SHADER_TYPE(, FScreenSpaceReflectionPixelShader, TEXT("ScreenSpaceReflection"), TEXT("MainPixelShader"),
                      SF_Pixel, 0, 0);

namespace {

// The vertex declaration in Render relies on this layout: position at byte 0, texture coordinates
// at byte 8, 16 bytes in all. Change them together.
struct FQuadVertex {
  FLOAT X, Y;
  FLOAT U, V;
};

}  // namespace

void FScreenSpaceReflectionPass::UpdateTargets(UINT SizeX, UINT SizeY) {
  // Recreates the targets when the size changes or after ReleaseRHI has dropped them; otherwise
  // the existing ones serve again.
  if (ReflectionSurface && TargetSizeX == SizeX && TargetSizeY == SizeY) return;
  ReflectionTexture = RHICreateTexture2D(SizeX, SizeY, PF_FloatRGBA, 1, TexCreate_ResolveTargetable);
  DepthTexture = RHICreateTexture2D(SizeX, SizeY, PF_DepthStencil, 1, TexCreate_ResolveTargetable);
  ReflectionSurface =
      RHICreateTargetableSurface(SizeX, SizeY, PF_FloatRGBA, ReflectionTexture, 0, TEXT("ScreenSpaceReflection"));
  DepthSurface =
      RHICreateTargetableSurface(SizeX, SizeY, PF_DepthStencil, DepthTexture, 0, TEXT("ScreenSpaceReflectionDepth"));
  TargetSizeX = SizeX;
  TargetSizeY = SizeY;
}

// Returns FALSE when nothing was drawn because the pass is off or cannot run. TRUE means that the
// targets were resolved, even if Views was empty.
UBOOL FScreenSpaceReflectionPass::Render(const TArray<FScreenSpaceReflectionView>& Views, UINT BufferSizeX,
                                         UINT BufferSizeY) {
  UBOOL bEnabled = TRUE;
  GScreenSpaceReflectionGate.Broadcast(bEnabled);
  if (!bEnabled) return FALSE;
  // Sizes are halved below, so a buffer dimension under 2 would ask for a target of size 0.
  if (!GDynamicRHI || BufferSizeX < 2 || BufferSizeY < 2) return FALSE;

  FGlobalShaderMap* ShaderMap = GetGlobalShaderMap(GetRHIShaderPlatform());
  FScreenSpaceReflectionVertexShader* VertexShader = ShaderMap->GetShader<FScreenSpaceReflectionVertexShader>();
  FScreenSpaceReflectionPixelShader* PixelShader = ShaderMap->GetShader<FScreenSpaceReflectionPixelShader>();
  // A shader can be in the map before its RHI object exists, so both are checked.
  if (!VertexShader || !PixelShader || !VertexShader->GetVertexShader() || !PixelShader->GetPixelShader()) {
    return FALSE;
  }

  // A 1280 by 720 buffer gets targets of 640 by 360.
  UpdateTargets(BufferSizeX / 2, BufferSizeY / 2);
  // DepthState stands for the whole group made in this block, so these objects must be created and
  // released together.
  if (!DepthState) {
    FDepthStateInitializerRHI Depth;
    Depth.bEnableDepthWrite = FALSE;
    Depth.DepthTest = CF_Always;
    DepthState = RHICreateDepthState(Depth);
    BlendState = RHICreateBlendState(FBlendStateInitializerRHI());
    RasterizerState = RHICreateRasterizerState(FRasterizerStateInitializerRHI());
    FVertexDeclarationElementList Elements;
    Elements.AddItem(FVertexElement(0, 0, VET_Float2, VEU_Position, 0));
    Elements.AddItem(FVertexElement(0, 8, VET_Float2, VEU_TextureCoordinate, 0));
    VertexDeclaration = RHICreateVertexDeclaration(Elements);
  }
  // Shaders may have been recreated since the last frame; comparing the pointers rebuilds the
  // bound state just when one of them has changed.
  if (!BoundShaderState || BoundShaderState->VertexShader.GetReference() != VertexShader->GetVertexShader() ||
      BoundShaderState->PixelShader.GetReference() != PixelShader->GetPixelShader()) {
    // Stream 0 has the quad's stride, and the remaining entries are zero.
    DWORD Strides[MaxVertexElementCount] = {sizeof(FQuadVertex)};
    BoundShaderState = RHICreateBoundShaderState(VertexDeclaration, Strides, VertexShader->GetVertexShader(),
                                                 PixelShader->GetPixelShader());
  }

  RHISetRenderTarget(ReflectionSurface, DepthSurface);
  RHISetDepthState(DepthState);
  RHISetBlendState(BlendState);
  RHISetRasterizerState(RasterizerState);
  RHISetBoundShaderState(BoundShaderState);
  for (const FScreenSpaceReflectionView& View : Views) {
    const UINT SizeX = View.SizeX / 2;
    const UINT SizeY = View.SizeY / 2;
    // A view one pixel wide or high halves to 0 and has nothing to draw.
    if (SizeX == 0 || SizeY == 0) continue;
    RHISetViewport(View.X, View.Y, 0.f, View.X + SizeX, View.Y + SizeY, 1.f);
    // A strip over the viewport in clip space, texture coordinates over the view.
    const FQuadVertex Quad[4] = {
        {-1.f, 1.f, 0.f, 0.f}, {1.f, 1.f, 1.f, 0.f}, {-1.f, -1.f, 0.f, 1.f}, {1.f, -1.f, 1.f, 1.f}};
    RHIDrawPrimitiveUP(PT_TriangleStrip, 2, Quad, sizeof(FQuadVertex));
  }
  // Copies the surfaces to the textures they were created with, from which later passes can
  // sample.
  RHICopyToResolveTarget(ReflectionSurface, FALSE);
  RHICopyToResolveTarget(DepthSurface, FALSE);
  return TRUE;
}

void FScreenSpaceReflectionPass::ReleaseRHI() {
  BoundShaderState.SafeRelease();
  VertexDeclaration.SafeRelease();
  RasterizerState.SafeRelease();
  BlendState.SafeRelease();
  DepthState.SafeRelease();
  ReflectionSurface.SafeRelease();
  DepthSurface.SafeRelease();
  ReflectionTexture.SafeRelease();
  DepthTexture.SafeRelease();
  TargetSizeX = 0;
  TargetSizeY = 0;
}
