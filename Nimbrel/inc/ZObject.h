// The library's object base: every object, string, container and buffer of the library is
// allocated through the allocator the game installs, and the library's process-wide instances are
// kept in one registry that the worker empties, newest first, when its thread ends.
#pragma once

#include <cstddef>
#include <cstdint>

// The three operations the game hands the library. Blocks must go back to the allocator that made
// them: install it before the library allocates and keep it until everything is freed.
struct ZAllocator {
  void* (*Allocate)(uint64_t _Size, const char* _Tag);
  void* (*Reallocate)(void* _Block, uint64_t _Size, const char* _Tag);
  void (*Free)(void* _Block);
};

// Null puts back the library's own (the C runtime's heap), which serves until the game installs one.
void ZSetAllocator(const ZAllocator* _Allocator);
const ZAllocator& ZGetAllocator();

class ZObject {
public:
  virtual ~ZObject() = default;

  static void* operator new(size_t _Size);
  static void* operator new[](size_t _Size);
  static void* operator new(size_t _Size, const char* _Tag);
  static void* operator new[](size_t _Size, const char* _Tag);
  static void operator delete(void* _Block);
  static void operator delete[](void* _Block);
  static void operator delete(void* _Block, const char*);
  static void operator delete[](void* _Block, const char*);
  // Placement, for the containers that build elements in their own blocks.
  static void* operator new(size_t, void* _Where) { return _Where; }
  static void operator delete(void*, void*) {}

  // Raw blocks of the library (containers, buffers, the TLS layer's allocations).
  static void* Allocate(uint64_t _Size, const char* _Tag);
  static void* Reallocate(void* _Block, uint64_t _Size, const char* _Tag);
  static void Free(void* _Block);
};

// The second base of everything that can be a hashed key.
class ZHashable {
public:
  virtual ~ZHashable() = default;
  virtual uint32_t GetHash() const = 0;
};

// The library's process-wide instances. An accessor appends its instance when it creates it and
// passes the address of its instance pointer, which is cleared when the instance is deleted.
class ZSingletonList {
public:
  static void Register(ZObject* _Instance, void* _InstancePointer);
  // Deletes the instances newest first, then the list itself.
  static void DestroyAll();
  static uint64_t Count();
};
