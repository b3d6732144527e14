#include "D3D11StateCache.h"

#include "D3D11.h"
#include "D3D11Util.h"
#include "WinError.h"

namespace {
bool SameSampler(const FSamplerStateInitializerRHI& A, const FSamplerStateInitializerRHI& B) {
  return A.Filter == B.Filter && A.AddressU == B.AddressU && A.AddressV == B.AddressV && A.AddressW == B.AddressW &&
         A.MipBias == B.MipBias && A.SamplerComparisonFunction == B.SamplerComparisonFunction;
}
bool SameRasterizer(const FRasterizerStateInitializerRHI& A, const FRasterizerStateInitializerRHI& B) {
  return A.FillMode == B.FillMode && A.CullMode == B.CullMode && A.DepthBias == B.DepthBias &&
         A.SlopeScaleDepthBias == B.SlopeScaleDepthBias && A.bAllowMSAA == B.bAllowMSAA;
}
}  // namespace

void D3D11StateCache::SetDevice(ID3D11Device* _Device) {
  ReleaseAll();
  std::lock_guard<std::mutex> Guard(Lock);
  Device = _Device;
}

ID3D11SamplerState* D3D11StateCache::GetSampler(const FSamplerStateInitializerRHI& _I) {
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FSamplerEntry& Entry : Samplers) {
    if (SameSampler(Entry.Key, _I)) return Entry.State;
  }
  if (!Device) return nullptr;
  // The two comparison kinds are the shadow samplers.
  INT Kind = _I.Filter;
  if (_I.SamplerComparisonFunction == SCF_Greater) Kind = D3D11SamplerKind_ShadowGreater;
  else if (_I.SamplerComparisonFunction != SCF_Never) Kind = D3D11SamplerKind_ShadowLessEqual;
  D3D11_SAMPLER_DESC Desc = MakeD3D11SamplerDesc(Kind, _I.AddressU, _I.AddressV, _I.AddressW);
  Desc.MipLODBias = _I.MipBias;
  ID3D11SamplerState* State = nullptr;
  if (Device->CreateSamplerState(&Desc, &State) != S_OK) return nullptr;
  Samplers.push_back({_I, State});
  return State;
}

ID3D11RasterizerState* D3D11StateCache::GetRasterizer(const FRasterizerStateInitializerRHI& _I, UBOOL _bScissor) {
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FRasterizerEntry& Entry : Rasterizers) {
    if (Entry.bScissor == _bScissor && SameRasterizer(Entry.Key, _I)) return Entry.State;
  }
  if (!Device) return nullptr;
  D3D11_RASTERIZER_DESC Desc = MakeD3D11RasterizerDesc(_I);
  Desc.ScissorEnable = _bScissor != FALSE;
  ID3D11RasterizerState* State = nullptr;
  if (Device->CreateRasterizerState(&Desc, &State) != S_OK) return nullptr;
  Rasterizers.push_back({_I, _bScissor, State});
  return State;
}

void D3D11StateCache::ReleaseSamplers() {
  std::lock_guard<std::mutex> Guard(Lock);
  for (FSamplerEntry& Entry : Samplers) Entry.State->Release();
  Samplers.clear();
}

void D3D11StateCache::ReleaseAll() {
  ReleaseSamplers();
  std::lock_guard<std::mutex> Guard(Lock);
  for (FRasterizerEntry& Entry : Rasterizers) Entry.State->Release();
  Rasterizers.clear();
  Device = nullptr;
}

INT D3D11StateCache::GetNumSamplers() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Samplers.size();
}

INT D3D11StateCache::GetNumRasterizers() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Rasterizers.size();
}
