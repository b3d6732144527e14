// The animation decompression page cache: one engine-wide block of 1024 pages of 4096 bytes that
// decoded animation data lives in, one event per page (signalled while the page is not being
// decoded), and 16 work slots of the decoder. Made at start-up, released at exit.
#pragma once

#include "CoreTypes.h"
#include "UnArray.h"

#include <atomic>

class FEvent;

inline constexpr INT ANIMPAGE_Count = 1024;
inline constexpr INT ANIMPAGE_Size = 4096;
inline constexpr INT ANIMPAGE_WorkSlots = 16;

// One work slot's decoder record.
struct FAnimPageDecoder {
  void* Source = nullptr;
  void* Target = nullptr;
  INT PageIndex = INDEX_NONE;
  DWORD Flags = 0;  // the two lowest bits: in use, done
  FEvent* Event = nullptr;
};

class FAnimationPageCache {
public:
  static FAnimationPageCache& Get();

  UBOOL IsInitialized() const { return RawBlock != nullptr; }
  BYTE* GetPage(INT PageIndex) const {
    return AlignedBlock && PageIndex >= 0 && PageIndex < ANIMPAGE_Count ? AlignedBlock + PageIndex * ANIMPAGE_Size
                                                                        : nullptr;
  }
  BYTE* GetAlignedBlock() const { return AlignedBlock; }
  const TArray<FEvent*>& GetEvents() const { return Events; }
  FAnimPageDecoder* GetWorkSlot(INT Index) const {
    return WorkSlots && Index >= 0 && Index < ANIMPAGE_WorkSlots ? WorkSlots[Index] : nullptr;
  }
  // Least recently used first.
  const TArray<INT>& GetLRUPages() const { return LRUPages; }
  UBOOL IsPageOccupied(INT PageIndex) const { return Occupied.IsValidIndex(PageIndex) && Occupied[PageIndex]; }

  // The decoder's marks of a page being decoded, which a reset waits out.
  void BeginDecoding() { ++Decoding; }
  void EndDecoding() { --Decoding; }

  void Init();
  void Release();

private:
  void ResetBookkeeping();

  BYTE* RawBlock = nullptr;
  BYTE* AlignedBlock = nullptr;
  TArray<FEvent*> Events;
  FAnimPageDecoder** WorkSlots = nullptr;
  TArray<INT> LRUPages;
  TArray<UBOOL> Occupied;
  std::atomic<INT> Decoding{0};
};

// Once: later calls return at once while the cache exists.
void InitAnimationPageCache();
void ReleaseAnimationPageCache();
