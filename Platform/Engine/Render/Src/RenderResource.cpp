/*
 * Keeps the initialised render resources in a linked list and creates or releases their RHI
 * objects, one by one or for the whole list. InitResource and ReleaseResource add and remove
 * entries, while the static functions walk a snapshot of the list. Creation runs dynamic part
 * first, and a full release undoes it in reverse. The Begin functions queue the same work as
 * render commands.
 */
#include "RenderResource.h"

#include "UnNames.h"
#include "UnOutputDevice.h"

#include <mutex>

// The global list: initialised resources in the order they were initialised. Resources created in
// static initialisers join it before main, so it is built on first use and never destroyed.
struct FRenderResourceList {
  std::mutex Mutex;
  FRenderResource* Head = nullptr;
  FRenderResource* Tail = nullptr;

  static FRenderResourceList& Get() {
    static FRenderResourceList* List = new FRenderResourceList;
    return *List;
  }

  void Link(FRenderResource* Resource) {
    std::lock_guard<std::mutex> Lock(Mutex);
    Resource->ListPrev = Tail;
    Resource->ListNext = nullptr;
    if (Tail) {
      Tail->ListNext = Resource;
    } else {
      Head = Resource;
    }
    Tail = Resource;
  }

  // Clears both links at the end. For a resource that is not in the list, both links are null and
  // it is neither Head nor Tail, so nothing else changes.
  void Unlink(FRenderResource* Resource) {
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Resource->ListPrev) {
      Resource->ListPrev->ListNext = Resource->ListNext;
    } else if (Head == Resource) {
      Head = Resource->ListNext;
    }
    if (Resource->ListNext) {
      Resource->ListNext->ListPrev = Resource->ListPrev;
    } else if (Tail == Resource) {
      Tail = Resource->ListPrev;
    }
    Resource->ListPrev = Resource->ListNext = nullptr;
  }

  // Copies the pointers so that callers run resource hooks without holding the mutex. It is not
  // recursive, so a hook that initialises or releases another resource would otherwise deadlock in
  // Link or Unlink.
  TArray<FRenderResource*> Snapshot() {
    std::lock_guard<std::mutex> Lock(Mutex);
    TArray<FRenderResource*> Result;
    for (FRenderResource* It = Head; It; It = It->ListNext) Result.AddItem(It);
    return Result;
  }
};

FRenderResource::~FRenderResource() {
  if (bInitialized) {
    // Its RHI objects die with the derived handles; what must not outlive it is its list entry.
    debugf(NAME_Warning, "A render resource (%s) was destroyed without being released", *GetFriendlyName());
    FRenderResourceList::Get().Unlink(this);
    bInitialized = FALSE;
  }
}

// Without an RHI the resource is only listed and marked as initialised; InitResourcesForRHI then
// creates its objects later. A second call does nothing, which keeps a resource from being linked
// twice.
void FRenderResource::InitResource() {
  if (bInitialized) return;
  FRenderResourceList::Get().Link(this);
  if (GIsRHIInitialized) {
    InitDynamicRHI();
    InitRHI();
  }
  bInitialized = TRUE;
}

void FRenderResource::ReleaseResource() {
  if (!bInitialized) return;
  if (GIsRHIInitialized) {
    ReleaseRHI();
    ReleaseDynamicRHI();
  }
  FRenderResourceList::Get().Unlink(this);
  bInitialized = FALSE;
}

// Rebuilds the RHI objects in place. The list entry stays, so the resource keeps its position in
// the initialisation order.
void FRenderResource::UpdateRHI() {
  if (!bInitialized || !GIsRHIInitialized) return;
  ReleaseRHI();
  ReleaseDynamicRHI();
  InitDynamicRHI();
  InitRHI();
}

TArray<FRenderResource*> FRenderResource::GetResourceList() { return FRenderResourceList::Get().Snapshot(); }

// Two full passes: the dynamic part of every listed resource exists before the first InitRHI runs,
// so an InitRHI may rely on another resource's dynamic part, even one later in the list.
void FRenderResource::InitResourcesForRHI() {
  const TArray<FRenderResource*> Resources = GetResourceList();
  for (FRenderResource* Resource : Resources) Resource->InitDynamicRHI();
  for (FRenderResource* Resource : Resources) Resource->InitRHI();
}

// Walks backwards so that later resources, which may depend on earlier ones, go first. The entries
// stay listed and bInitialized stays set, which lets InitResourcesForRHI recreate the same set.
void FRenderResource::ReleaseResourcesForRHI() {
  const TArray<FRenderResource*> Resources = GetResourceList();
  for (INT i = Resources.Num() - 1; i >= 0; --i) Resources[i]->ReleaseRHI();
  for (INT i = Resources.Num() - 1; i >= 0; --i) Resources[i]->ReleaseDynamicRHI();
}

void FRenderResource::ReleaseDynamicResourcesForRHI() {
  const TArray<FRenderResource*> Resources = GetResourceList();
  for (INT i = Resources.Num() - 1; i >= 0; --i) Resources[i]->ReleaseDynamicRHI();
}

void FRenderResource::InitDynamicResourcesForRHI() {
  const TArray<FRenderResource*> Resources = GetResourceList();
  for (FRenderResource* Resource : Resources) Resource->InitDynamicRHI();
}

// Only the pointer is queued, so the resource must stay alive until the command has run.
void BeginInitResource(FRenderResource* Resource) {
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(InitCommand, FRenderResource*, Resource, Resource,
                                             { Resource->InitResource(); });
}

void BeginReleaseResource(FRenderResource* Resource) {
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(ReleaseCommand, FRenderResource*, Resource, Resource,
                                             { Resource->ReleaseResource(); });
}

void BeginUpdateResourceRHI(FRenderResource* Resource) {
  ENQUEUE_UNIQUE_RENDER_COMMAND_ONEPARAMETER(UpdateCommand, FRenderResource*, Resource, Resource,
                                             { Resource->UpdateRHI(); });
}

// The flush waits on a fence queued behind the release, so the release has run by the time this
// returns and the caller may then destroy the resource.
void ReleaseResourceAndFlush(FRenderResource* Resource) {
  BeginReleaseResource(Resource);
  FlushRenderingCommands();
}
