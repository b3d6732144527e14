#include "GloamRenderPassSupport.h"

#include "ScenePostProcess.h"
#include "UnShaderPlatform.h"

UBOOL GGloamNextGenRendering = FALSE;
UBOOL GGloamFrozenRendering = FALSE;
FMatrix GGloamFrozenViewMatrix = FMatrix::Identity;

FShader* FindGloamGlobalShader(const FShaderType* _Type, DWORD _PermutationIndex) {
  FShader* Shader = GetGlobalShaderMap(GetRHIShaderPlatform())->GetShader(_Type, _PermutationIndex);
  if (!Shader) appErrorf(TEXT("Failed to find shader type %s"), _Type->GetName());
  return Shader;
}

namespace {

// Made on first use and again after the RHI that had it went.
struct FQuadDeclaration {
  FFilterVertexDeclaration Declaration{1};
  ~FQuadDeclaration() {
    if (Declaration.IsInitialized()) Declaration.ReleaseResource();
  }
};

}  // namespace

FVertexDeclarationRHIParamRef GetGloamQuadVertexDeclaration() {
  static FQuadDeclaration Quad;
  if (!Quad.Declaration.IsInitialized()) Quad.Declaration.InitResource();
  // A new RHI after the last went: made again.
  if (!Quad.Declaration.VertexDeclarationRHI) Quad.Declaration.InitRHI();
  return Quad.Declaration.VertexDeclarationRHI.GetReference();
}

FGloamBoundShaderState::~FGloamBoundShaderState() {
  if (IsInitialized()) ReleaseResource();
}

void FGloamBoundShaderState::ReleaseRHI() {
  State.SafeRelease();
  VertexShader = PixelShader = nullptr;
}

void FGloamBoundShaderState::Set(const FShader* _VertexShader, const FShader* _PixelShader) {
  if (!IsInitialized()) InitResource();
  const FRHIShader* NewVertexShader = _VertexShader ? _VertexShader->GetRHIShader() : nullptr;
  const FRHIShader* NewPixelShader = _PixelShader ? _PixelShader->GetRHIShader() : nullptr;
  if (!State || NewVertexShader != VertexShader || NewPixelShader != PixelShader) {
    DWORD Strides[MaxVertexElementCount] = {sizeof(FFilterVertex)};
    State = RHICreateBoundShaderState(GetGloamQuadVertexDeclaration(), Strides,
                                      _VertexShader ? _VertexShader->GetVertexShader() : nullptr,
                                      _PixelShader ? _PixelShader->GetPixelShader() : nullptr);
    VertexShader = NewVertexShader;
    PixelShader = NewPixelShader;
  }
  RHISetBoundShaderState(State);
}

void DrawGloamQuad(UINT _MinX, UINT _MinY, UINT _SizeX, UINT _SizeY, UINT _TargetSizeX, UINT _TargetSizeY) {
  DrawDenormalizedQuad((FLOAT)_MinX, (FLOAT)_MinY, (FLOAT)_SizeX, (FLOAT)_SizeY, 0.f, 0.f, 1.f, 1.f, _TargetSizeX,
                       _TargetSizeY, 1, 1);
}
