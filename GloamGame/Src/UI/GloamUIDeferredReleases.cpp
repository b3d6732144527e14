/*
 * Holds an extra reference on each collected resource until the second rotation after Collect: the
 * first Rotate moves it from the collected to the kept list, the second releases it. One mutex
 * guards both lists, and the registered callback drives the rotation.
 */
#include "GloamUIDeferredReleases.h"

#include "DeferredResourceReleases.h"
#include "RHI.h"

FGloamUIDeferredReleases::~FGloamUIDeferredReleases() {
  for (FRHIResource* Resource : Kept) FDynamicRHI::ReleaseResourceHandle(Resource);
  for (FRHIResource* Resource : Collected) FDynamicRHI::ReleaseResourceHandle(Resource);
}

void FGloamUIDeferredReleases::Collect(FRHIResource* _Resource) {
  if (!_Resource) return;
  // The reference is taken before the pointer enters the list, so a Rotate on another thread can't
  // release one not yet held.
  FDynamicRHI::AddRefResourceHandle(_Resource);
  std::lock_guard<std::mutex> Guard(Lock);
  Collected.push_back(_Resource);
}

void FGloamUIDeferredReleases::Rotate() {
  std::vector<FRHIResource*> Released;
  {
    std::lock_guard<std::mutex> Guard(Lock);
    Released.swap(Kept);
    // Each collected reference is kept with a reference of the kept list; the collected list's
    // own goes.
    for (FRHIResource* Resource : Collected) {
      FDynamicRHI::AddRefResourceHandle(Resource);
      Kept.push_back(Resource);
    }
    for (FRHIResource* Resource : Collected) FDynamicRHI::ReleaseResourceHandle(Resource);
    Collected.clear();
  }
  // Released after the lock is gone: a release that led back into Collect would otherwise deadlock
  // on the mutex.
  for (FRHIResource* Resource : Released) FDynamicRHI::ReleaseResourceHandle(Resource);
}

INT FGloamUIDeferredReleases::GetNumKept() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Kept.size();
}

INT FGloamUIDeferredReleases::GetNumCollected() const {
  std::lock_guard<std::mutex> Guard(Lock);
  return (INT)Collected.size();
}

FGloamUIDeferredReleases& GetGloamUIDeferredReleases() {
  static FGloamUIDeferredReleases Releases;
  return Releases;
}

void RegisterGloamUIDeferredReleases() {
  static bool bRegistered = false;
  if (bRegistered) return;
  bRegistered = true;
  GDeferredResourceReleaseRotation.AddPermanent([] { GetGloamUIDeferredReleases().Rotate(); });
}
