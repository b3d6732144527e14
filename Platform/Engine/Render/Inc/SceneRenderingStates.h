// What every scene pass shares: the renderer's fixed list of eleven sampler states and eight
// common depth-stencil states, by index, and the 1 x 1 textures given to shaders in place of a
// missing input. Made for each RHI on first use; rendering thread only.
#pragma once

#include "RHI.h"
#include "RenderResource.h"

// Filter; address modes.
enum ESceneSamplerState {
  SSS_PointClamp = 0,
  SSS_BilinearClamp = 1,
  SSS_PointWrap = 2,
  SSS_BilinearWrap = 3,
  // Comparison, greater.
  SSS_CompareBilinearClamp = 4,
  // Comparison, less-or-equal.
  SSS_ComparePointClamp = 5,
  // Border on U and V, clamp on W.
  SSS_AnisotropicLinearBorder = 6,
  SSS_AnisotropicLinearClamp = 7,
  SSS_AnisotropicPointClamp = 8,
  SSS_TrilinearClamp = 9,
  // Wrap on U and V, clamp on W.
  SSS_BilinearWrapClampW = 10,
  SSS_Num = 11,
};
// The state of an index of the list; null for an index outside it or without an RHI.
FSamplerStateRHIParamRef GetSceneSamplerState(INT Index);
// The initializer of an index (what the state is made of).
FSamplerStateInitializerRHI GetSceneSamplerStateInitializer(INT Index);

// Depth writes; depth test.
enum ECommonDepthStencilState {
  CDS_WriteLessEqual = 0,
  CDS_NoWriteAlways = 1,
  CDS_NoWriteLessEqual = 2,
  CDS_WriteAlways = 3,
  CDS_NoWriteEqual = 4,
  CDS_WriteEqual = 5,
  CDS_NoWriteLess = 6,
  CDS_WriteLess = 7,
  CDS_Num = 8,
};
FDepthStateRHIParamRef GetCommonDepthStencilState(INT Index);
FDepthStateInitializerRHI GetCommonDepthStencilStateInitializer(INT Index);

// The state of an initializer, made once for the current RHI and kept with it (passes set the same
// few every frame); null without an RHI. Any thread.
FBlendStateRHIRef GetSceneBlendState(const FBlendStateInitializerRHI& Init);
FRasterizerStateRHIRef GetSceneRasterizerState(const FRasterizerStateInitializerRHI& Init);
FDepthStateRHIRef GetSceneDepthState(const FDepthStateInitializerRHI& Init);

// A 1 x 1 texture of one colour (a cube one of the same colour on every face).
class FSolidColorTexture : public FTexture {
public:
  FSolidColorTexture(FColor InColor, UBOOL bInCube) : Color(InColor), bCube(bInCube) {}
  void InitRHI() override;
  FString GetFriendlyName() const override { return FString(TEXT("FSolidColorTexture")); }

private:
  FColor Color;
  UBOOL bCube;
};
// White (every channel 255), black (colour 0, alpha 255) and a white cube.
extern TGlobalResource<FSolidColorTexture> GWhiteTexture;
extern TGlobalResource<FSolidColorTexture> GBlackTexture;
extern TGlobalResource<FSolidColorTexture> GWhiteTextureCube;
