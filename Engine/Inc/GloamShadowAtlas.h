// The whole-scene shadow atlas: its size in cells, the projections the shadow set-up gives each
// shadow (scaled by the port's shadow quality and snapped to texels), the conversion of a
// shadow's projection into atlas coordinates with the border contact-hardening filtering needs,
// the cube-face matrices of point-light shadows and the contact-hardening kernel size; the
// shadow-map budget (resolutions, the layout of shadows in the atlas, the caster cap), the atlas
// rendering and the contact-hardening mip chain.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"
#include "UnMatrix.h"
#include "UnVector.h"

// ---- atlas values ----

// K = ScaleShadowResolution(max(1, min(the RHI's cell resolution, "MaxWholeSceneShadowResolution"))).
UINT GetShadowAtlasCellSize();
// K x 4 on Shader Model 4 or later, else K x 3.
UINT GetShadowAtlasHeight();
// The main area's width: K x 10 on Shader Model 4 or later, else K x 6.
UINT GetShadowAtlasMainWidth();
// The texture's width: the main width, x 1.5 (truncated) with contact-hardening shadows.
UINT GetShadowAtlasWidth();
// Contact-hardening shadows apply: a Shader Model 5 platform and the port's "CHS" on.
UBOOL AreContactHardeningShadowsActive();
// A directional light's whole-scene shadow resolution: ScaleShadowResolution(2048) on Shader
// Model 4 or later, else of 1024.
UINT GetWholeSceneShadowResolution();

// ---- the projection record of one shadow ----

enum : DWORD {
  // The snapping switch of directional shadows; always set for cascades.
  SHADOWFLAG_Snap = 1u << 0,
  // Point-light and directional shadows.
  SHADOWFLAG_LightShadow = 1u << 1,
  // Perspective shadows.
  SHADOWFLAG_Perspective = 1u << 2,
  // The caller's bit, or the half-resolution switch of a cascade.
  SHADOWFLAG_CallerOrHalfResolution = 1u << 3,
};

struct FGloamProjectedShadow {
  FVector Origin;
  FMatrix ShadowMatrices[2] = {FMatrix::Identity, FMatrix::Identity};
  FLOAT AtlasScaleX = 1.f, AtlasScaleY = 1.f;
  FLOAT AtlasOffsetX = 0.f, AtlasOffsetY = 0.f;
  UINT ResolutionX = 0, ResolutionY = 0;
  DWORD Flags = 0;
  FLOAT DepthScale = 1.f, DepthOffset = 0.f;
  FLOAT FarDistance = 0.f;
  FLOAT ConstantOne = 1.f;
  FVector ReferencePoint;
  FLOAT BoundingRadius = 0.f;
  FLOAT CHSKernelSize = 0.f;
  // The placement (texels) and what follows from it.
  INT CellX = 0, CellY = 0, CellSizeX = 0, CellSizeY = 0;
  // Texels kept free inside the cell's edge.
  INT Border = 0;
  // -1 for a shadow that is no cascade.
  INT CascadeIndex = -1;
  FLOAT AtlasScaleBias[4] = {0.f, 0.f, 0.f, 0.f};
  FLOAT ClampRect[4] = {0.f, 0.f, 1.f, 1.f};
  // The frame's view position in atlas coordinates.
  FLOAT AtlasReference[2] = {0.f, 0.f};
  // Orthographic (directional) rather than perspective.
  UBOOL bDirectional = FALSE;
  // Its casters: [FirstCaster, LastCaster) of the view's shadow-caster element list.
  INT FirstCaster = 0, LastCaster = 0;

  UBOOL HasAtlasCell() const { return CellSizeX > 0 && CellSizeY > 0; }
  UBOOL HasCasters() const { return LastCaster > FirstCaster; }
};

// A point light's (perspective) shadow from the light's position, with near and far planes.
void SetupPointLightShadow(FGloamProjectedShadow& _Shadow, const FVector& _LightPosition, FLOAT _Near, FLOAT _Far);
// The matrix of cube face 0 to 5: the face's basis times the light's world-to-light matrix.
FMatrix GetPointLightShadowFaceMatrix(INT _Face, const FMatrix& _WorldToLight);
// A directional shadow: origin, direction, the projection's four values, near and far, the snap
// switch and the caller's bit; _WorldMatrix is applied first.
void SetupDirectionalShadow(FGloamProjectedShadow& _Shadow, const FMatrix& _WorldMatrix, const FVector& _Origin,
                            const FVector& _Direction, const FLOAT _Projection[4], FLOAT _Near, FLOAT _Far,
                            UBOOL _bSnap, UBOOL _bCallerBit);
// A whole-scene cascade: the light's rotation, the split's centre and radius, the world size of a
// texel, the depth extension (1: a cube) and the half-resolution switch.
void SetupWholeSceneCascade(FGloamProjectedShadow& _Shadow, const FMatrix& _LightRotation, const FVector& _Center,
                            FLOAT _Radius, FLOAT _TexelSize, FLOAT _DepthExtension, UBOOL _bHalfResolution);
// The engine's rounding of the cascade set-up: floor(rint(2x + 0.5) / 2) and -floor(rint(-0.5 - 2x) / 2).
INT ShadowRoundNearest(FLOAT _Value);
INT ShadowRoundUp(FLOAT _Value);

// The atlas coordinates of a placed shadow: the border filtering keeps (b = d - 2.8284 on Shader
// Model 4 or later, at least 0), the projection shrunk into the cell, its scale-bias and clamp
// rectangle; _ReferencePoint is the frame's view position.
void ComputeShadowAtlasCoordinates(FGloamProjectedShadow& _Shadow, INT _Border, const FVector& _ReferencePoint);
// The x and y terms of a projection scaled by (A - 2B) / A when 2B < A.
void ShrinkShadowProjection(FGloamProjectedShadow& _Shadow, INT _CellSize, INT _Border);
// The contact-hardening kernel of a shadow: the shadow-space centre Q and the light-source extent E.
FLOAT ComputeCHSKernelSize(const FVector4& _Center, const FVector4& _Extent, INT _LightType);

// ---- the budget and layout ----

enum { MaxShadowCasterElements = 13797 };

// One light's shadows in the atlas.
struct FGloamShadowLayoutGroup {
  INT OriginX = 0, OriginY = 0;
  // The layout's list the shadows join (-1: none).
  INT Slot = -1;
  TArray<FGloamProjectedShadow*> Shadows;
};
struct FGloamShadowLayoutRect {
  INT X = 0, Y = 0, MaxWidth = 0, MaxHeight = 0, Slot = -1;
  FGloamProjectedShadow* Shadow = nullptr;
};
struct FGloamShadowLayoutLight {
  // The cell size s.
  INT CellSize = 0;
  // The light's source radius, and whether it takes part in contact-hardening shadows.
  FLOAT SourceRadius = 0.f;
  UBOOL bContactHardening = FALSE;
  FGloamShadowLayoutGroup GroupA;
  FGloamShadowLayoutGroup GroupB;
  TArray<FGloamShadowLayoutRect> GroupC;
  // (x / atlas width, y / H, s / atlas width, s / H) of groups A and B.
  FLOAT UVScaleBiasA[4] = {0.f, 0.f, 0.f, 0.f};
  FLOAT UVScaleBiasB[4] = {0.f, 0.f, 0.f, 0.f};
};
struct FGloamShadowLayout {
  TArray<FGloamShadowLayoutLight> Lights;
  // The shadows of each slot, in the order they were placed.
  TArray<TArray<FGloamProjectedShadow*>> SlotLists;
  // The frame's view position the atlas coordinates are referred to.
  FVector ReferencePoint;
};
// The contact border of a light: 0 without contact-hardening, else min(s / 2, int(48 r + 10)).
INT ComputeShadowContactBorder(const FGloamShadowLayoutLight& _Light);
void LayoutWholeSceneShadows(FGloamShadowLayout& _Layout);

// One shadow-casting mesh element of a view's caster list.
struct FGloamShadowCasterElement {
  // Bit 3: the element casts a shadow.
  DWORD Flags = 0;
  UINT NumPrimitives = 0;
};
enum : DWORD { SHADOWCASTER_CastsShadow = 1u << 3 };
// A caster primitive as the gathering sees it: its shadow-casting elements.
struct FGloamShadowCasterPrimitive {
  TArray<FGloamShadowCasterElement> Elements;
};
// Appends the casters' elements to the view's list under the cap (a primitive adds all its elements,
// so the list may end above it), logs the cap at most once every 1000 frames, and leaves the
// shadow's range empty when none of its elements casts a shadow.
void GatherShadowCasters(FGloamProjectedShadow& _Shadow, const TArray<FGloamShadowCasterPrimitive>& _Casters,
                         TArray<FGloamShadowCasterElement>& _ViewElements);
// The frame of the cap's last log line (tests reset it).
void ResetShadowCasterCapLog();

// Draws one shadow's casters into its atlas cell (viewport, scissor shrunk by the border, halved
// for a cascade; the static elements then the dynamic ones), on the calling thread's context.
void RenderShadowDepths(const FGloamProjectedShadow& _Shadow, const TArray<FGloamShadowCasterElement>& _ViewElements,
                        INT _FirstElement, INT _EndElement);
// The classic path's atlas: binds colour and depth, clears them, draws every shadow's depths,
// copies the colour into its texture and builds the mip chain.
void RenderShadowAtlas(const TArray<FGloamProjectedShadow*>& _Shadows, const TArray<FGloamShadowCasterElement>& _ViewElements);
// The atlas stage's start (bind, viewport, clear), shared by both paths.
void BeginShadowAtlas();
// Copies the atlas colour into its texture and builds the mip chain.
void EndShadowAtlas();
// Only on Shader Model 5 with "CHS": five half-size levels of the atlas's main area, copied back
// into its right half. Returns whether it was built.
UBOOL BuildShadowMipChain();
// Where level 1 to 5 of the chain lands in the atlas texture.
void GetShadowMipPlacement(INT _Level, UINT& _OutX, UINT& _OutY, UINT& _OutSizeX, UINT& _OutSizeY);
