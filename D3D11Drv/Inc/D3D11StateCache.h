// Direct3D state objects made once per description and shared by every rendering thread: samplers,
// rasterizer, blend (one per colour write mask) and depth-stencil states. Released with the device; samplers also when the filtering setting
// changes, so that they are made again under the new one.
#pragma once

#include "CoreTypes.h"
#include "D3D11States.h"
#include "RHI.h"

#include <mutex>
#include <vector>

class D3D11StateCache {
public:
  ~D3D11StateCache() { ReleaseAll(); }

  void SetDevice(ID3D11Device* _Device);
  // The shared object for the description; null without a device or when creation fails. The
  // cache keeps the reference.
  ID3D11SamplerState* GetSampler(const FSamplerStateInitializerRHI& _Initializer);
  ID3D11RasterizerState* GetRasterizerState(const FRasterizerStateInitializerRHI& _Initializer, UBOOL _bScissor);
  // _WriteMask: the colour channels written (low four bits).
  ID3D11BlendState* GetBlend(const FBlendStateInitializerRHI& _Initializer, BYTE _WriteMask);
  ID3D11DepthStencilState* GetDepthStencilState(const FDepthStateInitializerRHI& _Depth,
                                           const FStencilStateInitializerRHI& _Stencil);
  // Drops the samplers: each is made again, under the filtering setting of then, when next used.
  void RecreateSamplerStates();
  void ReleaseAll();

  INT GetNumSamplers() const;
  INT GetNumRasterizers() const;
  INT GetNumBlends() const;
  INT GetNumDepthStencils() const;

private:
  struct FSamplerEntry {
    FSamplerStateInitializerRHI Key;
    ID3D11SamplerState* State;
  };
  struct FRasterizerEntry {
    FRasterizerStateInitializerRHI Key;
    UBOOL bScissor;
    ID3D11RasterizerState* State;
  };
  struct FBlendEntry {
    FBlendStateInitializerRHI Key;
    BYTE WriteMask;
    ID3D11BlendState* State;
  };
  struct FDepthStencilEntry {
    FDepthStateInitializerRHI Depth;
    FStencilStateInitializerRHI Stencil;
    ID3D11DepthStencilState* State;
  };
  mutable std::mutex Lock;
  ID3D11Device* Device = nullptr;
  std::vector<FSamplerEntry> Samplers;
  std::vector<FRasterizerEntry> Rasterizers;
  std::vector<FBlendEntry> Blends;
  std::vector<FDepthStencilEntry> DepthStencils;
};
