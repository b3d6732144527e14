#include "AnimationPageCache.h"

#include "UnSync.h"

#include <cstdlib>
#include <thread>

FAnimationPageCache& FAnimationPageCache::Get() {
  static FAnimationPageCache Cache;
  return Cache;
}

void FAnimationPageCache::Init() {
  if (RawBlock) return;
  const SIZE_T Bytes = (SIZE_T)ANIMPAGE_Count * ANIMPAGE_Size + 128;
  RawBlock = static_cast<BYTE*>(std::malloc(Bytes));
  AlignedBlock = reinterpret_cast<BYTE*>((reinterpret_cast<UPTRINT>(RawBlock) + 15) & ~(UPTRINT)15);
  while (Events.Num() < ANIMPAGE_Count) Events.AddItem(GSynchronizeFactory->CreateSynchEvent(TRUE, nullptr));
  for (FEvent* Event : Events) Event->Trigger();
  ResetBookkeeping();
  WorkSlots = new FAnimPageDecoder*[ANIMPAGE_WorkSlots];
  for (INT i = 0; i < ANIMPAGE_WorkSlots; ++i) {
    WorkSlots[i] = new FAnimPageDecoder;
    WorkSlots[i]->Event = Events[i];
  }
}

void FAnimationPageCache::Release() {
  if (!RawBlock) return;
  ResetBookkeeping();
  std::free(RawBlock);
  RawBlock = nullptr;
  AlignedBlock = nullptr;
  for (INT i = 0; i < ANIMPAGE_WorkSlots; ++i) delete WorkSlots[i];
  delete[] WorkSlots;
  WorkSlots = nullptr;
}

void FAnimationPageCache::ResetBookkeeping() {
  while (Decoding.load() > 0) std::this_thread::yield();
  LRUPages.Empty(ANIMPAGE_Count);
  for (INT i = 0; i < ANIMPAGE_Count; ++i) LRUPages.AddItem(i);
  Occupied.Empty(ANIMPAGE_Count);
  Occupied.AddZeroed(ANIMPAGE_Count);
}

void InitAnimationPageCache() { FAnimationPageCache::Get().Init(); }
void ReleaseAnimationPageCache() { FAnimationPageCache::Get().Release(); }
