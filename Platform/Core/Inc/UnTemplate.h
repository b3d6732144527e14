// Small templates and memory helpers shared by the whole core.
#pragma once

#include "CoreTypes.h"

#include <cstring>
#include <utility>

// The lowest value of a signed integer type has no positive counterpart, so it must not be passed.
template <class T> constexpr T Abs(const T A) { return A >= T(0) ? A : -A; }
template <class T> constexpr T Sgn(const T A) { return A > T(0) ? T(1) : (A < T(0) ? T(-1) : T(0)); }
template <class T> constexpr T Max(const T A, const T B) { return A >= B ? A : B; }
template <class T> constexpr T Min(const T A, const T B) { return A <= B ? A : B; }
template <class T> constexpr T Max3(const T A, const T B, const T C) { return Max(Max(A, B), C); }
template <class T> constexpr T Min3(const T A, const T B, const T C) { return Min(Min(A, B), C); }
template <class T> constexpr T Square(const T A) { return A * A; }
// A NaN X fails both comparisons and comes out as MaxValue.
template <class T> constexpr T Clamp(const T X, const T MinValue, const T MaxValue) {
  return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
}
// Rounds up by adding Alignment - 1 and clearing the low bits, which works only for a power of
// two: 13 to 8 gives 20, then 16, while 16 stays 16.
template <class T> constexpr T Align(const T Ptr, PTRINT Alignment) {
  return (T)(((PTRINT)Ptr + Alignment - 1) & ~(Alignment - 1));
}
template <class T> constexpr bool IsAligned(const T Ptr, PTRINT Alignment) {
  return ((PTRINT)Ptr & (Alignment - 1)) == 0;
}
template <class T> inline void Exchange(T& A, T& B) { std::swap(A, B); }

// The ranges must not overlap; appMemmove allows that.
inline void* appMemcpy(void* Dest, const void* Src, SIZE_T Count) { return memcpy(Dest, Src, Count); }
inline void* appMemmove(void* Dest, const void* Src, SIZE_T Count) { return memmove(Dest, Src, Count); }
inline void* appMemset(void* Dest, INT Char, SIZE_T Count) { return memset(Dest, Char, Count); }
inline void appMemzero(void* Dest, SIZE_T Count) { memset(Dest, 0, Count); }
inline INT appMemcmp(const void* A, const void* B, SIZE_T Count) { return memcmp(A, B, Count); }
// A Count of 0 gives TRUE without reading V.
inline UBOOL appMemIsZero(const void* V, SIZE_T Count) {
  const BYTE* B = static_cast<const BYTE*>(V);
  for (SIZE_T i = 0; i < Count; ++i) {
    if (B[i] != 0) return FALSE;
  }
  return TRUE;
}
// Clears the sizeof(T) bytes of the object itself: an array is cleared whole, but a pointer
// variable becomes null and its target is untouched.
template <class T> inline void appMemzero(T& Value) { memset(&Value, 0, sizeof(T)); }
