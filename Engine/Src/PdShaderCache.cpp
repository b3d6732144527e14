/*
 * Keeps created shaders in one cache per shader stage, keyed by the CRC of their code. Entries sit
 * in an array, and an index maps each CRC to a position in it, so the two must change together
 * under the write lock. A request looks under the shared lock first and takes the exclusive one
 * only on a miss.
 */
#include "PdShaderCache.h"

#include "UnCrc.h"
#include "UnShader.h"

INT FRHIShaderCache::Num() {
  FScopeReadLock Lock(&mLock);
  return mEntries.Num();
}

TArray<FRHIShaderCacheEntry> FRHIShaderCache::GetEntries() {
  FScopeReadLock Lock(&mLock);
  return mEntries;
}

void FRHIShaderCache::Empty() {
  FScopeWriteLock Lock(&mLock);
  mEntries.Empty();
  mIndex.clear();
}

// The caller must hold mLock, shared or exclusive, because neither the index nor the array is
// guarded here.
FRHIShader* FRHIShaderCache::FindLocked(DWORD _Crc) const {
  const auto Found = mIndex.find(_Crc);
  return Found == mIndex.end() ? nullptr : mEntries[Found->second].mShader.GetReference();
}

FRHIShaderCache& GetRHIShaderCache(EShaderFrequency _Kind) {
  static FRHIShaderCache* Caches[SF_NumFrequencies] = {new FRHIShaderCache(SF_Vertex), new FRHIShaderCache(SF_Pixel),
                                                       new FRHIShaderCache(SF_Hull), new FRHIShaderCache(SF_Domain)};
  checkf((INT)_Kind >= 0 && (INT)_Kind < SF_NumFrequencies, "No shader cache for stage %d", (INT)_Kind);
  return *Caches[(INT)_Kind];
}

TRefCountPtr<FRHIShader> GetOrCreateCachedShader(FRHIShaderCache& _Cache, DWORD& _Crc, TArray<BYTE>& _Code,
                                                 UBOOL _bCreationFlag) {
  if (_Crc == 0) {
    _Crc = appMemCrc(_Code.GetData(), _Code.Num(), 0);
    // 0 means "not computed yet" to every caller.
    if (_Crc == 0) _Crc = 1;
  }
  TRefCountPtr<FRHIShader> Result;
  {
    FScopeReadLock SharedLock(&_Cache.mLock);
    Result = _Cache.FindLocked(_Crc);
  }
  if (!Result) {
    // Runs with no lock held, between the shared and the exclusive look.
    if (_Cache.mSharedMissObserver) _Cache.mSharedMissObserver();
    FScopeWriteLock ExclusiveLock(&_Cache.mLock);
    // Another thread may have made it between the two looks.
    Result = _Cache.FindLocked(_Crc);
    if (!Result) {
      Result = CreateShaderForCache(_Cache, _Crc, _Code, _bCreationFlag);
      // A failed creation is not stored, so a later request for the same CRC tries again.
      if (Result) {
        // Num() is read before AddItem, so it is the position the new entry is about to take.
        _Cache.mIndex.emplace(_Crc, _Cache.mEntries.Num());
        _Cache.mEntries.AddItem(FRHIShaderCacheEntry{_Crc, Result});
      }
    }
  }
  // The code is dropped on a hit and on a failure too, so the caller can't use it afterwards.
  _Code.Empty();
  return Result;
}

TRefCountPtr<FRHIShader> CreateShaderForCache(FRHIShaderCache& _Cache, DWORD /*_Crc*/, const TArray<BYTE>& _Code,
                                              UBOOL /*_bCreationFlag*/) {
  if (!GDynamicRHI) return nullptr;
  return CreateShaderThroughRHI(_Cache.GetKind(), _Code);
}
