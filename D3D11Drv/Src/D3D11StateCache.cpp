/*
 * Pipeline state objects are created on first request and handed out again whenever an equal
 * description comes in. Each getter searches its list linearly, and on a miss builds a D3D11
 * description, creates the object and stores it with its key. One mutex guards the lists and the
 * device pointer. SetDevice has to come before the getters can create anything, and changing the
 * device empties the cache. The cache owns the references, so callers get plain pointers that they
 * must not release.
 */
#include "D3D11StateCache.h"

#include "D3D11.h"
#include "D3D11Util.h"
#include "WinError.h"

namespace {
// A field that affects the created sampler must be compared here, or two different requests would
// share one object.
bool SameSampler(const FSamplerStateInitializerRHI& A, const FSamplerStateInitializerRHI& B) {
  return A.Filter == B.Filter && A.AddressU == B.AddressU && A.AddressV == B.AddressV && A.AddressW == B.AddressW &&
         A.MipBias == B.MipBias && A.SamplerComparisonFunction == B.SamplerComparisonFunction;
}
// Scissoring is not part of this key; GetRasterizerState compares it separately.
bool SameRasterizer(const FRasterizerStateInitializerRHI& A, const FRasterizerStateInitializerRHI& B) {
  return A.FillMode == B.FillMode && A.CullMode == B.CullMode && A.DepthBias == B.DepthBias &&
         A.SlopeScaleDepthBias == B.SlopeScaleDepthBias && A.bAllowMSAA == B.bAllowMSAA;
}
// Alpha test and reference count as part of the key, although a D3D11 blend description has no
// field for them. Initializers that differ just there get separate entries.
bool SameBlend(const FBlendStateInitializerRHI& A, const FBlendStateInitializerRHI& B) {
  return A.ColorBlendOperation == B.ColorBlendOperation && A.ColorSourceBlendFactor == B.ColorSourceBlendFactor &&
         A.ColorDestBlendFactor == B.ColorDestBlendFactor && A.AlphaBlendOperation == B.AlphaBlendOperation &&
         A.AlphaSourceBlendFactor == B.AlphaSourceBlendFactor && A.AlphaDestBlendFactor == B.AlphaDestBlendFactor &&
         A.AlphaTest == B.AlphaTest && A.AlphaRef == B.AlphaRef;
}
bool SameDepth(const FDepthStateInitializerRHI& A, const FDepthStateInitializerRHI& B) {
  return A.bEnableDepthWrite == B.bEnableDepthWrite && A.DepthTest == B.DepthTest;
}
// The reference is set with the state, not part of it.
bool SameStencil(const FStencilStateInitializerRHI& A, const FStencilStateInitializerRHI& B) {
  // Fields are compared even when stencil is disabled, so two disabled states with different masks
  // still take two entries.
  return A.bEnableFrontFaceStencil == B.bEnableFrontFaceStencil && A.FrontFaceStencilTest == B.FrontFaceStencilTest &&
         A.FrontFaceStencilFailStencilOp == B.FrontFaceStencilFailStencilOp &&
         A.FrontFaceDepthFailStencilOp == B.FrontFaceDepthFailStencilOp &&
         A.FrontFacePassStencilOp == B.FrontFacePassStencilOp && A.bEnableBackFaceStencil == B.bEnableBackFaceStencil &&
         A.BackFaceStencilTest == B.BackFaceStencilTest &&
         A.BackFaceStencilFailStencilOp == B.BackFaceStencilFailStencilOp &&
         A.BackFaceDepthFailStencilOp == B.BackFaceDepthFailStencilOp &&
         A.BackFacePassStencilOp == B.BackFacePassStencilOp && A.StencilReadMask == B.StencilReadMask &&
         A.StencilWriteMask == B.StencilWriteMask;
}
}  // namespace

void D3D11StateCache::SetDevice(ID3D11Device* _Device) {
  // Runs before the guard is taken because ReleaseAll locks the same mutex, and std::mutex cannot
  // be locked twice by one thread. It also clears Device, so the new pointer has to be stored
  // afterwards.
  ReleaseAll();
  std::lock_guard<std::mutex> Guard(Lock);
  Device = _Device;
}

ID3D11SamplerState* D3D11StateCache::GetSampler(const FSamplerStateInitializerRHI& _I) {
  // Held from the search through to the insertion, so two threads missing on the same key cannot
  // both add it.
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FSamplerEntry& Entry : Samplers) {
    if (SameSampler(Entry.Key, _I)) return Entry.State;
  }
  if (!Device) return nullptr;
  // The two comparison kinds are the shadow samplers.
  INT Kind = _I.Filter;
  // A comparison function overrides the filter: SCF_Greater selects the greater kind, others
  // except SCF_Never the less-or-equal kind, and SCF_Never keeps the requested filter.
  if (_I.SamplerComparisonFunction == SCF_Greater) Kind = D3D11SamplerKind_ShadowGreater;
  else if (_I.SamplerComparisonFunction != SCF_Never) Kind = D3D11SamplerKind_ShadowLessEqual;
  D3D11_SAMPLER_DESC Desc = MakeD3D11SamplerDesc(Kind, _I.AddressU, _I.AddressV, _I.AddressW);
  Desc.MipLODBias = _I.MipBias;
  ID3D11SamplerState* State = nullptr;
  // A failure is not stored, so the next request with this key tries again.
  if (Device->CreateSamplerState(&Desc, &State) != S_OK) return nullptr;
  Samplers.push_back({_I, State});
  return State;
}

ID3D11RasterizerState* D3D11StateCache::GetRasterizerState(const FRasterizerStateInitializerRHI& _I, UBOOL _bScissor) {
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FRasterizerEntry& Entry : Rasterizers) {
    if (Entry.bScissor == _bScissor && SameRasterizer(Entry.Key, _I)) return Entry.State;
  }
  if (!Device) return nullptr;
  D3D11_RASTERIZER_DESC Desc = MakeD3D11RasterizerDesc(_I);
  // Set after the conversion because the scissor flag comes from the argument, not from the
  // initializer.
  Desc.ScissorEnable = _bScissor != FALSE;
  ID3D11RasterizerState* State = nullptr;
  if (Device->CreateRasterizerState(&Desc, &State) != S_OK) return nullptr;
  Rasterizers.push_back({_I, _bScissor, State});
  return State;
}

ID3D11BlendState* D3D11StateCache::GetBlend(const FBlendStateInitializerRHI& _I, BYTE _WriteMask) {
  // Masked before the search so that 0xFF and 0x0F find the same entry; the four bits are red,
  // green, blue and alpha.
  _WriteMask &= 15;
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FBlendEntry& Entry : Blends) {
    if (Entry.WriteMask == _WriteMask && SameBlend(Entry.Key, _I)) return Entry.State;
  }
  if (!Device) return nullptr;
  D3D11_BLEND_DESC Desc = MakeD3D11BlendDesc(_I);
  Desc.RenderTarget[0].RenderTargetWriteMask = _WriteMask;
  ID3D11BlendState* State = nullptr;
  if (Device->CreateBlendState(&Desc, &State) != S_OK) return nullptr;
  Blends.push_back({_I, _WriteMask, State});
  return State;
}

ID3D11DepthStencilState* D3D11StateCache::GetDepthStencilState(const FDepthStateInitializerRHI& _Depth,
                                                          const FStencilStateInitializerRHI& _Stencil) {
  std::lock_guard<std::mutex> Guard(Lock);
  for (const FDepthStencilEntry& Entry : DepthStencils) {
    if (SameDepth(Entry.Depth, _Depth) && SameStencil(Entry.Stencil, _Stencil)) return Entry.State;
  }
  if (!Device) return nullptr;
  // D3D11 keeps depth and stencil in one object, while the two initializers arrive separately. The
  // stencil description serves as the base and the three depth fields are copied over it.
  D3D11_DEPTH_STENCIL_DESC Desc = MakeD3D11StencilDesc(_Stencil);
  const D3D11_DEPTH_STENCIL_DESC Depth = MakeD3D11DepthDesc(_Depth);
  Desc.DepthEnable = Depth.DepthEnable;
  Desc.DepthWriteMask = Depth.DepthWriteMask;
  Desc.DepthFunc = Depth.DepthFunc;
  ID3D11DepthStencilState* State = nullptr;
  if (Device->CreateDepthStencilState(&Desc, &State) != S_OK) return nullptr;
  DepthStencils.push_back({_Depth, _Stencil, State});
  return State;
}

// Creates nothing itself: it empties the list, and later GetSampler calls build samplers again on
// demand. Device stays set for that. Pointers handed out earlier lose the cache's reference here.
void D3D11StateCache::RecreateSamplerStates() {
  std::lock_guard<std::mutex> Guard(Lock);
  for (FSamplerEntry& Entry : Samplers) Entry.State->Release();
  Samplers.clear();
}

void D3D11StateCache::ReleaseAll() {
  // Takes and drops the lock itself, so it has to finish before the guard below.
  RecreateSamplerStates();
  std::lock_guard<std::mutex> Guard(Lock);
  // Each entry holds its own reference, so one release per entry is right even if D3D11 returned
  // the same object for two equal descriptions.
  for (FRasterizerEntry& Entry : Rasterizers) Entry.State->Release();
  Rasterizers.clear();
  for (FBlendEntry& Entry : Blends) Entry.State->Release();
  Blends.clear();
  for (FDepthStencilEntry& Entry : DepthStencils) Entry.State->Release();
  DepthStencils.clear();
  // Until SetDevice supplies another device, the getters return null on a miss.
  Device = nullptr;
}

// Counts cached entries, not calls. The lock is needed even for reading, because a getter on
// another thread may be growing the vector.
INT D3D11StateCache::GetNumSamplers() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Samplers.size();
}

INT D3D11StateCache::GetNumRasterizers() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Rasterizers.size();
}

INT D3D11StateCache::GetNumBlends() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Blends.size();
}

INT D3D11StateCache::GetNumDepthStencils() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)DepthStencils.size();
}
