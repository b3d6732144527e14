// What the game's render passes share: finding a global shader of a type and permutation, a bound
// shader state kept per pass (made again when its shaders change or the RHI goes), the filter
// vertex declaration of full-screen quads, and the renderer's switches. Rendering thread only.
#pragma once

#include "GlobalShader.h"
#include "RHI.h"
#include "RenderResource.h"
#include "UnMatrix.h"

// The renderer's next-generation feature path (the game's extra shaders and layers).
extern UBOOL GGloamNextGenRendering;
// While frozen, passes keep the view matrix saved when rendering froze.
extern UBOOL GGloamFrozenRendering;
extern FMatrix GGloamFrozenViewMatrix;

// The shader of a type and permutation in the current platform's global map; a missing one is
// fatal, as every registered type is compiled.
FShader* FindGloamGlobalShader(const FShaderType* _Type, DWORD _PermutationIndex = 0);
template <class ShaderClass> ShaderClass* FindGloamGlobalShader(DWORD _PermutationIndex = 0) {
  return static_cast<ShaderClass*>(FindGloamGlobalShader(&ShaderClass::StaticType, _PermutationIndex));
}

// The vertex declaration of the full-screen quads (a position and one texture coordinate).
FVertexDeclarationRHIParamRef GetGloamQuadVertexDeclaration();

// One pass's bound shader state, made on first use and again when the shaders differ from those
// it was made of; the RHI's release lets it go.
class FGloamBoundShaderState : public FRenderResource {
public:
  ~FGloamBoundShaderState() override;
  void ReleaseRHI() override;
  // Binds the state of the two shaders with the quad declaration.
  void Set(const FShader* _VertexShader, const FShader* _PixelShader);
  FBoundShaderStateRHIParamRef Get() const { return State.GetReference(); }

private:
  FBoundShaderStateRHIRef State;
  const FRHIShader* VertexShader = nullptr;
  const FRHIShader* PixelShader = nullptr;
};

// One quad over a rectangle of the current target (texture coordinates over the whole source).
void DrawGloamQuad(UINT _MinX, UINT _MinY, UINT _SizeX, UINT _SizeY, UINT _TargetSizeX, UINT _TargetSizeY);
