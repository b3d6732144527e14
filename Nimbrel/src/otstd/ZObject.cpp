/*
 * Routes the memory of ZObject types through one replaceable allocator and keeps a list of
 * singletons for an orderly teardown. The class operators and the static Allocate share one helper
 * that warns about empty requests and then calls whatever allocator is current. Singletons are
 * registered with the address of the pointer that leads to them, so that DestroyAll can clear that
 * pointer before it deletes the object. A mutex guards the singleton list.
 */
#include "ZObject.h"

#include "ZList.h"
#include "ZLog.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

void* HeapAllocate(uint64_t _Size, const char*) { return malloc(_Size ? _Size : 1); }
// realloc with size 0 may free the block, so the smallest request is one byte.
void* HeapReallocate(void* _Block, uint64_t _Size, const char*) { return realloc(_Block, _Size ? _Size : 1); }
void HeapFree(void* _Block) { free(_Block); }

const ZAllocator GHeap = {&HeapAllocate, &HeapReallocate, &HeapFree};
std::atomic<const ZAllocator*> GAllocator{&GHeap};

void WarnZeroSize(int32_t _Line) {
  ZLog::GetInstance()->Print(ZLOG_Warn, "ZObject::operator new", "object", _Line,
                             "Allocating 0 bytes! This can cause some abnormal behavior.");
}

void* AllocateChecked(size_t _Size, const char* _Tag, int32_t _Line) {
  if (_Size == 0) WarnZeroSize(_Line);
  return ZGetAllocator().Allocate(_Size, _Tag);
}

}  // namespace

// The pointer itself is kept, so the allocator must outlive its use; null brings the malloc heap
// back. A block is freed by whichever allocator is current at that time, so switch only when no
// block of the previous one is left.
void ZSetAllocator(const ZAllocator* _Allocator) { GAllocator = _Allocator ? _Allocator : &GHeap; }
const ZAllocator& ZGetAllocator() { return *GAllocator.load(); }

void* ZObject::operator new(size_t _Size) { return AllocateChecked(_Size, nullptr, 20); }
void* ZObject::operator new[](size_t _Size) { return AllocateChecked(_Size, nullptr, 48); }
void* ZObject::operator new(size_t _Size, const char* _Tag) { return AllocateChecked(_Size, _Tag, 97); }
void* ZObject::operator new[](size_t _Size, const char* _Tag) { return AllocateChecked(_Size, _Tag, 146); }
void ZObject::operator delete(void* _Block) { Free(_Block); }
void ZObject::operator delete[](void* _Block) { Free(_Block); }
void ZObject::operator delete(void* _Block, const char*) { Free(_Block); }
void ZObject::operator delete[](void* _Block, const char*) { Free(_Block); }

void* ZObject::Allocate(uint64_t _Size, const char* _Tag) { return AllocateChecked(_Size, _Tag, 97); }

void* ZObject::Reallocate(void* _Block, uint64_t _Size, const char* _Tag) {
  if (_Size == 0) WarnZeroSize(155);
  return ZGetAllocator().Reallocate(_Block, _Size, _Tag);
}

void ZObject::Free(void* _Block) {
  if (_Block) ZGetAllocator().Free(_Block);
}

namespace {

struct FSingleton {
  ZObject* mInstance;
  void** mInstancePointer;
};

std::mutex GSingletonMutex;
ZList<FSingleton>* GSingletons = nullptr;

}  // namespace

void ZSingletonList::Register(ZObject* _Instance, void* _InstancePointer) {
  std::lock_guard<std::mutex> Lock(GSingletonMutex);
  if (!GSingletons) GSingletons = new ZList<FSingleton>;
  FSingleton* Entry = static_cast<FSingleton*>(ZObject::Allocate(sizeof(FSingleton), "ZSingletonList::Register"));
  Entry->mInstance = _Instance;
  Entry->mInstancePointer = static_cast<void**>(_InstancePointer);
  GSingletons->Append(Entry);
}

void ZSingletonList::DestroyAll() {
  for (;;) {
    FSingleton Entry;
    {
      std::lock_guard<std::mutex> Lock(GSingletonMutex);
      if (!GSingletons || GSingletons->IsEmpty()) break;
      // Newest first: with A, B and C registered, C goes first. The list is read afresh on each
      // pass, so what a destructor registers is destroyed too.
      ZList<FSingleton>::Node* Newest = GSingletons->Last();
      Entry = *Newest->mItem;
      ZObject::Free(Newest->mItem);
      GSingletons->Remove(Newest);
    }
    // Deleted outside the lock: a destructor may log, and the log may register itself anew.
    if (Entry.mInstancePointer) *Entry.mInstancePointer = nullptr;
    delete Entry.mInstance;
  }
  std::lock_guard<std::mutex> Lock(GSingletonMutex);
  delete GSingletons;
  GSingletons = nullptr;
}

uint64_t ZSingletonList::Count() {
  std::lock_guard<std::mutex> Lock(GSingletonMutex);
  return GSingletons ? GSingletons->Count() : 0;
}
