/*
 * Turns engine sampler initializers into Mantle samplers and shares one state object among equal
 * initializers. The cache looks a state up under a shared lock, and makes and builds it under an
 * exclusive one if it is missing. Rebuilding swaps the sampler inside the existing states, so
 * references held elsewhere stay valid.
 */
#include <cstring>

#include "D3D11Util.h"
#include "MantleCommands.h"
#include "MantleResources.h"
#include "MantleStates.h"

D3D11_SAMPLER_DESC MakeMantleSamplerDesc(const FSamplerStateInitializerRHI& _I) {
  // The filter table, the addresses and the port's filtering setting are the Direct3D 11 back end's.
  return MakeD3D11SamplerDesc(_I.Filter, _I.AddressU, _I.AddressV, _I.AddressW);
}

MantleSamplerState::MantleSamplerState(const FSamplerStateInitializerRHI& _Initializer)
    : FRHISamplerState(_Initializer) {}

MantleSamplerState::~MantleSamplerState() {
  if (!Sampler) return;
  // The handle goes to the deferred destroy; only the heap cell that held it is freed at once.
  MantleDeferredDestroy(*Sampler);
  delete Sampler;
}

void MantleSamplerState::Build() {
  const D3D11_SAMPLER_DESC Desc = MakeMantleSamplerDesc(Initializer);
  if (Sampler) {
    MantleDeferredDestroy(*Sampler);
    delete Sampler;
  }
  Sampler = new GR_SAMPLER(0);
  // A failed creation leaves a zero handle, and the state stays cached with it until the next
  // Build.
  if (CreateMantleSampler(GetMantleDeviceHandle(), Desc, Sampler) != GR_SUCCESS) *Sampler = 0;
}

bool MantleSamplerCache::Key::operator<(const Key& _Other) const {
  // The byte order means nothing as a number; the map needs only a consistent one.
  return memcmp(&Initializer, &_Other.Initializer, sizeof(Initializer)) < 0;
}

MantleSamplerCache::~MantleSamplerCache() {
  // Gives back the cache's own reference; states still referenced elsewhere live on.
  for (auto& Entry : Entries) Entry.second->Release();
}

FSamplerStateRHIRef MantleSamplerCache::CreateSamplerState(const FSamplerStateInitializerRHI& _Initializer) {
  // Compared byte for byte: six 32-bit fields, no padding.
  static_assert(sizeof(FSamplerStateInitializerRHI) == 24, "the initializer is compared as bytes");
  Key Wanted{_Initializer};
  {
    std::shared_lock<std::shared_mutex> Guard(Lock);
    auto Found = Entries.find(Wanted);
    if (Found != Entries.end()) return FSamplerStateRHIRef(Found->second);
  }
  std::unique_lock<std::shared_mutex> Guard(Lock);
  // Another thread may have made it meanwhile: its state is the one of this initializer.
  auto Found = Entries.find(Wanted);
  if (Found != Entries.end()) return FSamplerStateRHIRef(Found->second);
  MantleSamplerState* State = new MantleSamplerState(_Initializer);
  State->Build();
  State->AddRef();  // the cache's reference
  Entries[Wanted] = State;
  return FSamplerStateRHIRef(State);
}

void MantleSamplerCache::RecreateSamplers() {
  std::unique_lock<std::shared_mutex> Guard(Lock);
  for (auto& Entry : Entries) Entry.second->Build();
}

size_t MantleSamplerCache::Num() const {
  std::shared_lock<std::shared_mutex> Guard(Lock);
  return Entries.size();
}

MantleSamplerCache* CreateMantleSamplerCache() { return new MantleSamplerCache(); }
void DestroyMantleSamplerCache(MantleSamplerCache* _Cache) { delete _Cache; }
