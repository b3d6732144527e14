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

// The parameters a compiled shader names; an empty map for one made without.
const FShaderParameterMap& GetGloamParameterMap(const FShader::CompiledShaderInitializerType& _Init);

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

struct FSceneView;
class FShaderParameter;

// The full-view passes. The unscaled flag draws into the alternative scene colour over the view's
// render-target rectangle, unless screen percentage scales the scene (then it is ignored).
// The half-pixel shift of the quad's corners.
extern FLOAT GPixelCenterOffset;
// Whether the unscaled path applies for the flag.
UBOOL IsUnscaledViewPass(UBOOL _bUnscaled);
// The view's render-target rectangle (X, Y, width, height), its integer rectangle when unset.
void GetViewRenderTargetRect(const FSceneView& _View, FLOAT _OutRect[4]);
void BeginSceneColorPass(const FSceneView& _View, UBOOL _bUnscaled, DWORD _TargetFlags = 0);
void FinishSceneColorPass(const FSceneView& _View, UBOOL _bUnscaled);
// The four corners of the view quad (a position and a texture coordinate each), as drawn.
struct FFilterVertex;
void GetViewQuadVertices(const FSceneView& _View, UBOOL _bUnscaled, FFilterVertex _OutVertices[4]);
void DrawViewQuad(const FSceneView& _View, UBOOL _bUnscaled);

// Arrays of matrices (64 bytes each) and of seven-float elements on a 32-byte stride: only what the
// parameter was bound with is written.
void SetVertexShaderMatrixArray(const FShaderParameter& _Parameter, const FMatrix* _Matrices, INT _Count,
                                INT _FirstElement = 0);
void SetPixelShaderSevenFloatElement(const FShaderParameter& _Parameter, const FLOAT _Values[7], INT _Element);
void SetVertexShaderSevenFloatElement(const FShaderParameter& _Parameter, const FLOAT _Values[7], INT _Element);

// The game's global shaders keep one further word of the base in caches of licensee versions 55
// to 70, after the base's data.
inline UBOOL GloamCacheHasShaderExtraWord(INT _LicenseeVersion) { return _LicenseeVersion > 54 && _LicenseeVersion <= 70; }
