/*
 * Gives callers exclusive use of objects known only by a 64-bit handle. Registration creates an
 * entry per handle or raises its count; AccessObject then blocks on that entry's mutex until
 * ReleaseObject unlocks it. One registry mutex guards the table, the counts and the waiter marks,
 * and it is not held while waiting for an entry. An entry that is locked or waited for cannot be
 * unregistered, so access must be released first.
 */
#include "ZObjectAccessor.h"

#include "ZLog.h"

#include <mutex>

namespace {
std::mutex GAccessorCreation;
ZObjectAccessor* GAccessor = nullptr;
}  // namespace

const char* ZAccessResultText(int32_t _Result) {
  switch (_Result) {
    case ZACCESS_Accessed: return "accessed";
    case ZACCESS_Released: return "released";
    case ZACCESS_NotAccessed: return "not accessed";
    case ZACCESS_AlreadyAccessed: return "already accessed";
    case ZACCESS_NotFound: return "not found";
    case ZACCESS_Invalid: return "invalid";
    default: return "unknown";
  }
}

// Creation and registration happen under one lock, so racing first callers get the same object.
// ZSingletonList::DestroyAll nulls GAccessor, after which a further call builds a new one.
ZObjectAccessor* ZObjectAccessor::GetInstance() {
  std::lock_guard<std::mutex> Lock(GAccessorCreation);
  if (!GAccessor) {
    GAccessor = new ZObjectAccessor;
    ZSingletonList::Register(GAccessor, &GAccessor);
  }
  return GAccessor;
}

ZObjectAccessor::~ZObjectAccessor() {
  ZScopedLock Lock(mRegistryMutex);
  for (auto It = mEntries.Begin(); !It.IsEnd(); It.Next()) {
    Entry* Each = It.Value();
    while (Each->mMutex.IsLocked()) Each->mMutex.Unlock();
    delete Each;
  }
  mEntries.Clear();
}

ZObjectAccessor::Entry* ZObjectAccessor::FindEntry(uint64_t _Handle) {
  ZScopedLock Lock(mRegistryMutex);
  Entry** Found = mEntries.FindValue(_Handle);
  return Found ? *Found : nullptr;
}

int32_t ZObjectAccessor::RegisterObject(uint64_t _Handle) {
  if (!_Handle) return ZACCESS_Invalid;
  ZScopedLock Lock(mRegistryMutex);
  if (Entry** Found = mEntries.FindValue(_Handle)) {
    ++(*Found)->mCount;
    ZLOG(ZLOG_Trace, "ZObjectAccessor::RegisterObject", "Object 0x%08x already registered, incrementing ref count to %d.",
         (unsigned)_Handle, (*Found)->mCount);
  } else {
    mEntries.Insert(_Handle, new Entry);
    ZLOG(ZLOG_Trace, "ZObjectAccessor::RegisterObject", "Registering object 0x%08x.", (unsigned)_Handle);
  }
  return ZACCESS_Registered;
}

int32_t ZObjectAccessor::UnRegisterObject(uint64_t _Handle) {
  if (!_Handle) return ZACCESS_Invalid;
  ZScopedLock Lock(mRegistryMutex);
  auto It = mEntries.Find(_Handle);
  if (It.IsEnd()) return ZACCESS_NotFound;
  ZLOG(ZLOG_Trace, "ZObjectAccessor::UnRegisterObject", "Unregistering object 0x%08x.", (unsigned)_Handle);
  Entry* Found = It.Value();
  // In use, or about to be: a waiter holds on to the entry.
  if (Found->mMutex.IsLocked() || Found->mWaiters > 0) return ZACCESS_AlreadyAccessed;
  // The refusal above comes before this decrement, so a caller can release the object and repeat
  // the call without losing a count.
  if (--Found->mCount > 0) return ZACCESS_CountDecreased;
  mEntries.Erase(It);
  delete Found;
  ZLOG(ZLOG_Trace, "ZObjectAccessor::UnRegisterObject",
       "Object 0x%08x was remove from the list because its ref count is 0.", (unsigned)_Handle);
  return ZACCESS_Removed;
}

int32_t ZObjectAccessor::AccessObject(uint64_t _Handle) {
  if (!_Handle) return ZACCESS_Invalid;
  ZLOG(ZLOG_Trace, "ZObjectAccessor::AccessObject", "Accessing object 0x%08x.", (unsigned)_Handle);
  Entry* Found;
  {
    ZScopedLock Lock(mRegistryMutex);
    Entry** Slot = mEntries.FindValue(_Handle);
    Found = Slot ? *Slot : nullptr;
    // The mark keeps UnRegisterObject from deleting the entry in the gap between dropping the
    // registry lock here and locking the entry below.
    if (Found) ++Found->mWaiters;
  }
  int32_t Result = ZACCESS_NotFound;
  if (Found) {
    // Never with the registry's lock held: the holder must be able to release.
    Found->mMutex.Lock();
    // The mark goes only once the entry is locked, so one of the two always protects it. Taking
    // the registry lock while holding the entry cannot deadlock, because no method here waits for
    // an entry with the registry held.
    ZScopedLock Lock(mRegistryMutex);
    --Found->mWaiters;
    Result = ZACCESS_Accessed;
  }
  ZLOG(ZLOG_Trace, "ZObjectAccessor::AccessObject", "Object 0x%08x is %s", (unsigned)_Handle, ZAccessResultText(Result));
  return Result;
}

int32_t ZObjectAccessor::ReleaseObject(uint64_t _Handle) {
  if (!_Handle) return ZACCESS_Invalid;
  ZLOG(ZLOG_Trace, "ZObjectAccessor::ReleaseObject", "Releasing object 0x%08x.", (unsigned)_Handle);
  int32_t Result;
  {
    ZScopedLock Lock(mRegistryMutex);
    Entry** Slot = mEntries.FindValue(_Handle);
    if (!Slot) Result = ZACCESS_NotFound;
    else if ((*Slot)->mMutex.IsLocked()) {
      (*Slot)->mMutex.Unlock();
      Result = ZACCESS_Released;
    } else {
      Result = ZACCESS_NotAccessed;
    }
  }
  ZLOG(ZLOG_Trace, "ZObjectAccessor::ReleaseObject", "Object 0x%08x is %s", (unsigned)_Handle, ZAccessResultText(Result));
  return Result;
}
