// The outstanding texture locks of the RHI. Direct3D maps only dynamic and staging textures, so a
// lock copies through a staging texture, maps a dynamic texture directly or hands out a CPU shadow;
// its record, kept under the locked resource and subresource, tells the unlock what to undo.
#pragma once

#include "CoreTypes.h"

#include <cstddef>
#include <mutex>
#include <unordered_map>

class ID3D11Texture2D;

struct D3D11LockKey {
  const void* Resource = nullptr;
  UINT Subresource = 0;
  bool operator==(const D3D11LockKey& _Other) const {
    return Resource == _Other.Resource && Subresource == _Other.Subresource;
  }
};

struct D3D11LockKeyHash {
  std::size_t operator()(const D3D11LockKey& _Key) const {
    return std::hash<const void*>()(_Key.Resource) ^ ((std::size_t)_Key.Subresource * 0x9E3779B97F4A7C15ull);
  }
};

struct D3D11LockRecord {
  // The staging texture the lock maps (its reference is the record's), or null.
  ID3D11Texture2D* Staging = nullptr;
  void* Data = nullptr;
  UINT RowPitch = 0;
  UBOOL bWrite = FALSE;
  // Data is a CPU buffer of the record's, freed at the unlock.
  UBOOL bShadow = FALSE;
  // The lock went to the texture's CPU copy (no device texture to map).
  UBOOL bCpuCopy = FALSE;
};

class D3D11LockMap {
public:
  D3D11LockMap() = default;
  D3D11LockMap(const D3D11LockMap&) = delete;
  D3D11LockMap& operator=(const D3D11LockMap&) = delete;
  // Stores the record; TRUE with the one it replaces, which the caller undoes.
  UBOOL Store(const D3D11LockKey& _Key, const D3D11LockRecord& _Record, D3D11LockRecord& _OutReplaced);
  // Takes the record out of the map; FALSE when there is none.
  UBOOL Take(const D3D11LockKey& _Key, D3D11LockRecord& _OutRecord);
  UBOOL Find(const D3D11LockKey& _Key, D3D11LockRecord& _OutRecord);
  INT Num();

private:
  std::mutex Mutex;
  std::unordered_map<D3D11LockKey, D3D11LockRecord, D3D11LockKeyHash> Records;
};
