#include "UnGuid.h"

#include "UnClock.h"
#include "UnCrc.h"
#include "WinError.h"
#include "WinSystem.h"

#include <atomic>

#include <unistd.h>

FString FGuid::ToString() const { return FString::Printf("%08X%08X%08X%08X", A, B, C, D); }

UBOOL FGuid::Parse(const TCHAR* Text, FGuid& Out) {
  if (!Text) return FALSE;
  DWORD Words[4] = {};
  for (INT i = 0; i < 32; ++i) {
    const TCHAR Ch = Text[i];
    DWORD Digit;
    if (Ch >= '0' && Ch <= '9') Digit = (DWORD)(Ch - '0');
    else if (Ch >= 'A' && Ch <= 'F') Digit = (DWORD)(Ch - 'A' + 10);
    else if (Ch >= 'a' && Ch <= 'f') Digit = (DWORD)(Ch - 'a' + 10);
    else return FALSE;  // the terminator of a short text lands here too
    Words[i / 8] = Words[i / 8] << 4 | Digit;
  }
  if (Text[32] != 0) return FALSE;
  Out = FGuid(Words[0], Words[1], Words[2], Words[3]);
  return TRUE;
}

DWORD GetTypeHash(const FGuid& G) {
  const DWORD Words[4] = {G.A, G.B, G.C, G.D};
  return appMemCrc(Words, sizeof(Words));
}

namespace {

QWORD SplitMix64(QWORD& State) {
  QWORD Z = (State += 0x9E3779B97F4A7C15ull);
  Z = (Z ^ (Z >> 30)) * 0xBF58476D1CE4E5B9ull;
  Z = (Z ^ (Z >> 27)) * 0x94D049BB133111EBull;
  return Z ^ (Z >> 31);
}

// Only when the system has no random bytes to give: still unique within the process (the
// counter) and most likely across processes (time and process id).
FGuid FallbackGuid() {
  static std::atomic<QWORD> Counter{0};
  QWORD State = appCycles64() ^ ((QWORD)getpid() << 32) ^ (Counter.fetch_add(1) * 0xD1B54A32D192ED03ull);
  const QWORD High = SplitMix64(State);
  const QWORD Low = SplitMix64(State);
  return FGuid((DWORD)(High >> 32), (DWORD)High, (DWORD)(Low >> 32), (DWORD)Low);
}

}  // namespace

FGuid appCreateGuid() {
  FWinGuid System;
  if (CoCreateGuid(&System) != S_OK) return FallbackGuid();
  // The words as the system's GUID lies in memory, the way the engine has always copied it.
  const BYTE* Tail = System.Data4;
  return FGuid(System.Data1, (DWORD)System.Data2 | (DWORD)System.Data3 << 16,
               (DWORD)Tail[0] | (DWORD)Tail[1] << 8 | (DWORD)Tail[2] << 16 | (DWORD)Tail[3] << 24,
               (DWORD)Tail[4] | (DWORD)Tail[5] << 8 | (DWORD)Tail[6] << 16 | (DWORD)Tail[7] << 24);
}
