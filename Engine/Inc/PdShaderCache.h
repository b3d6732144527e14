// The PC port's shared shader creation: shaders made from the same code are made once and shared,
// whichever thread asks. One cache per stage (vertex, pixel, hull, domain) holds every shader made
// so far with its code's CRC, for the life of the process; lookups share a reader/writer lock and
// creation takes it alone, so a shader is created at most once per CRC and stage.
//
// The engine's shader initialisation creates every shader's RHI object through
// GetOrCreateCachedShader (InitEngineExtensions listens on its GShaderRHICreationHook).
#pragma once

#include "CoreTypes.h"
#include "RHI.h"
#include "UnArray.h"
#include "UnShaderPlatform.h"
#include "UnSync.h"

#include <unordered_map>

struct FRHIShaderCacheEntry {
  DWORD mCrc = 0;
  TRefCountPtr<FRHIShader> mShader;
};

class FRHIShaderCache {
public:
  explicit FRHIShaderCache(EShaderFrequency _Kind) : mKind(_Kind) {}
  FRHIShaderCache(const FRHIShaderCache&) = delete;
  FRHIShaderCache& operator=(const FRHIShaderCache&) = delete;

  EShaderFrequency GetKind() const { return mKind; }
  INT Num();
  // The entries in creation order (copies of the references).
  TArray<FRHIShaderCacheEntry> GetEntries();
  // Drops every entry, for tests and for a device that is gone for good.
  void Empty();
  // Called between a lookup that found nothing and the exclusive one, so tests can make threads
  // meet there.
  typedef void (*FSharedMissObserver)();
  void SetSharedMissObserver(FSharedMissObserver _Observer) { mSharedMissObserver = _Observer; }

private:
  friend TRefCountPtr<FRHIShader> GetOrCreateCachedShader(FRHIShaderCache&, DWORD&, TArray<BYTE>&, UBOOL);
  // The shader of the first entry of that CRC; the caller holds the lock.
  FRHIShader* FindLocked(DWORD _Crc) const;

  const EShaderFrequency mKind;
  FSharedMissObserver mSharedMissObserver = nullptr;
  FRWLock mLock;
  TArray<FRHIShaderCacheEntry> mEntries;
  // CRC to the index of its entry, so lookups need not walk them all.
  std::unordered_map<DWORD, INT> mIndex;
};

// The process-wide cache of a stage.
FRHIShaderCache& GetRHIShaderCache(EShaderFrequency _Kind);

// The shader for the code: the one cached under its CRC, else one created now and kept, so a
// shader is created at most once per CRC and stage. A _Crc of 0 is replaced by the code's memory
// CRC (1 when that is 0). _Code is emptied, its memory released, in every case. Null when the
// stage's creator failed; nothing is kept then, so the next request tries again.
TRefCountPtr<FRHIShader> GetOrCreateCachedShader(FRHIShaderCache& _Cache, DWORD& _Crc, TArray<BYTE>& _Code,
                                                 UBOOL _bCreationFlag);
// Creates the shader of the cache's stage through the RHI. The flag is for the vertex and pixel
// creators; our RHI's take none, and the hull and domain creators never do.
TRefCountPtr<FRHIShader> CreateShaderForCache(FRHIShaderCache& _Cache, DWORD _Crc, const TArray<BYTE>& _Code,
                                              UBOOL _bCreationFlag);

