// The Jenkins one-at-a-time hash, in the steps the containers combine.
#pragma once

#include <cstdint>
#include <cstring>

inline uint32_t HashMix(uint32_t _Hash, uint32_t _Byte) {
  const uint32_t G = (_Hash + _Byte) * 1025u;
  return G ^ (G >> 6);
}

inline uint32_t HashFinish(uint32_t _Hash) {
  const uint32_t J = _Hash * 9u;
  const uint32_t K = J ^ (J >> 11);
  return K * 32769u;
}

inline uint32_t HashBytes(uint32_t _Hash, const void* _Bytes, uint64_t _Count) {
  const uint8_t* Bytes = static_cast<const uint8_t*>(_Bytes);
  for (uint64_t i = 0; i < _Count; ++i) _Hash = HashMix(_Hash, Bytes[i]);
  return _Hash;
}

// The key hash of a 64-bit value: its 8 bytes in memory order.
inline uint32_t HashKey64(uint64_t _Key) {
  uint8_t Bytes[8];
  memcpy(Bytes, &_Key, 8);
  return HashFinish(HashBytes(0, Bytes, 8));
}
