// The PC port's settings where they reach into the engine outside the scene passes: the mips a
// texture keeps ("TextureDropMipLevels", the image-reflection group under "IBR"), the streamer's
// wanted mips, the tessellation switch in the bound shader states and the shadow-depth shader
// choice, and the padded bounds of moving primitives.
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "UnName.h"
#include "UnShaderPlatform.h"

class FShader;
struct FBoxSphereBounds;

// The texture LOD group of the image-based-reflection textures.
enum { TEXTUREGROUP_ImageReflection = 27 };

// A non-streamed texture's resident mips: min(_MaxTextureMips, _NumMips - _LODBias), less the drop
// levels (a negative count is none), at least 1; 0 for the image-reflection group while "IBR" is
// off; then at least _EngineLowerBound, and at least 1.
INT ComputeResidentMipCount(INT _MaxTextureMips, INT _NumMips, INT _LODBias, INT _DropLevels,
                            UBOOL _bImageReflectionWithIBROff, INT _EngineLowerBound);
// The streamer's wanted mips after its own clamp: less the drop levels (none for a never-drop
// texture), clamped again into [_Min, _Max].
INT AdjustWantedMipCount(INT _Wanted, INT _DropLevels, UBOOL _bNeverDrop, INT _Min, INT _Max);
// The 44 textures whose mips are never dropped (name and number both match).
UBOOL IsNeverDropTextureName(FName _Name);

// The shaders of a tessellation-aware drawing policy.
struct FGloamTessellationShaders {
  const FShader* VertexShader = nullptr;
  const FShader* PixelShader = nullptr;
  const FShader* HullShader = nullptr;
  const FShader* DomainShader = nullptr;
  // The vertex shader that feeds no tessellation.
  const FShader* NonTessellatedVertexShader = nullptr;
};
// The family's four members differ in the declaration and stream strides they take.
enum EGloamTessellationPolicyMember {
  GTPM_FirstPolicy,
  GTPM_SecondPolicyPosition,
  GTPM_SecondPolicyPositionSecond,
  GTPM_SecondPolicyFirstDeclaration,
};
struct FGloamTessellationVertexInputs {
  FVertexDeclarationRHIParamRef FirstDeclaration = nullptr;
  FVertexDeclarationRHIParamRef PositionDeclaration = nullptr;
  FVertexDeclarationRHIParamRef SecondPositionDeclaration = nullptr;
  DWORD StreamStrides[MaxVertexElementCount] = {};
  // The extra stream's stride of variant 0 and 1.
  DWORD ExtraStreamStrides[2] = {0, 0};
  INT NumStreams = 0;
};
// With "Tessellation" on: the declaration, vertex, pixel, hull and domain shaders; off: no hull or
// domain shader, and the non-tessellating vertex shader in place of the first when there is a
// domain shader.
FBoundShaderStateRHIRef CreateGloamTessellationBoundShaderState(const FGloamTessellationShaders& _Shaders,
                                                                EGloamTessellationPolicyMember _Member,
                                                                const FGloamTessellationVertexInputs& _Inputs);

// The shadow-depth shader variant (0 to 12; 9: none) of a vertex-factory type, the material's flag
// bit 6, its two tessellation tests T and Q (T counts only while "Tessellation" is on), whether the
// material's own test excludes the element, and the mode.
INT GetShadowDepthShaderVariant(const TCHAR* _VertexFactoryTypeName, UBOOL _bMaterialFlag6, UBOOL _bTessellates,
                                UBOOL _bSecondTessellationTest, UBOOL _bExcludedByMaterial, INT _Mode);
// The per-mesh test: true when an element gets variant 9 and the engine's fallback check passes.
UBOOL MeshNeedsShadowDepthFallback(const TArray<INT>& _ElementVariants, UBOOL _bFallbackCheck);

// Padded bounds: the new bounds, or FALSE when the new box lies strictly inside the stored bounds
// (the primitive stays where it is); else the box grown by 15 on each axis, its radius the grown
// extent's length.
UBOOL ComputePaddedSceneBounds(const FBoxSphereBounds& _Stored, const FBoxSphereBounds& _New,
                               FBoxSphereBounds& _OutBounds);

// Registers the changes on the engine's hooks (InitEngineExtensions).
void InstallPortGraphicsSettings();
