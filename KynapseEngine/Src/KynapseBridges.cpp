/*
 * Connects the navigation kit to the engine's allocator, collision checks and text formatting.
 * Free functions do the work, and three bridge classes forward the kit's virtual calls to them.
 * Trace queries arrive in kit coordinates, are checked in engine space, and the hit goes back in
 * kit coordinates. StartKitWithBridges creates the bridge objects and hands them to the kit;
 * StopKitAndBridges shuts the kit down before it deletes the log and ray-cast bridges, and the
 * memory bridge is kept for the next start.
 */
#include "KynapseBridges.h"

#include "KyEngine.h"
#include "KynapseEngine.h"
#include "UnCollision.h"
#include "UnMem.h"
#include "UnStringConv.h"
#include "UnWorld.h"

#include <cstring>

void* KyBridgeMalloc(SIZE_T _Size) { return appMalloc(_Size, 8); }
void* KyBridgeRealloc(void* _Block, SIZE_T _Size) { return appRealloc(_Block, _Size, 8); }
void KyBridgeFree(void* _Block) { appFree(_Block); }

void* KyBridgeAlignedMalloc(SIZE_T _Alignment, SIZE_T _Size) {
  // Below 4 the distance word would reach in front of the raw block.
  const SIZE_T Alignment = _Alignment < 4 ? 4 : _Alignment;
  // The returned address lies at most Alignment bytes behind Raw, so this extra still leaves _Size
  // usable bytes.
  BYTE* Raw = (BYTE*)appMalloc(_Size + Alignment, 8);
  if (!Raw) return nullptr;
  // Rounds up to the next multiple. With alignment 16, Raw 0x1008 gives 0x1010 and a distance of
  // 8; Raw 0x1010 is already a multiple and moves on to 0x1020, a distance of 16.
  UPTRINT Address = ((UPTRINT)Raw + Alignment - 1) / Alignment * Alignment;
  // A block that starts aligned leaves no room for the word: one whole alignment further.
  if (Address == (UPTRINT)Raw) Address += Alignment;
  const DWORD Distance = (DWORD)(Address - (UPTRINT)Raw);
  std::memcpy((BYTE*)Address - sizeof(DWORD), &Distance, sizeof(DWORD));
  return (void*)Address;
}

// Takes only addresses from KyBridgeAlignedMalloc: the four bytes in front of the address tell how
// far back the raw block starts, and other blocks have no such word.
void KyBridgeAlignedFree(void* _Address) {
  if (!_Address) return;
  DWORD Distance = 0;
  std::memcpy(&Distance, (BYTE*)_Address - sizeof(DWORD), sizeof(DWORD));
  appFree((BYTE*)_Address - Distance);
}

namespace {

UBOOL TraceInWorld(const FVector& _KitStart, const FVector& _KitEnd, const FVector& _Extent, FVector* _OutPosition,
                   FVector* _OutNormal) {
  const FVector Start = KyKitToEngine(_KitStart);
  const FVector End = KyKitToEngine(_KitEnd);
  // A segment without length counts as a miss, even when it lies inside geometry.
  if ((End - Start).SizeSquared() == 0.f || !GWorld) return FALSE;
  FCheckResult Hit;
  // SingleLineCheck takes the end before the start and answers nonzero when nothing is in the way,
  // so a true result here is the miss.
  if (!GWorld->SingleLineCheck(Hit, nullptr, End, Start, KYNAPSE_TraceFlags, _Extent, COLLISIONCHANNEL_None)) {
    return FALSE;
  }
  if (_OutPosition) *_OutPosition = KyEngineToKit(Hit.Location);
  if (_OutNormal) *_OutNormal = KyEngineToKitDirection(Hit.Normal);
  return TRUE;
}

}  // namespace

UBOOL KyBridgeRayCast(const FVector& _KitStart, const FVector& _KitEnd, FVector* _OutPosition, FVector* _OutNormal) {
  return TraceInWorld(_KitStart, _KitEnd, FVector(), _OutPosition, _OutNormal);
}

UBOOL KyBridgeSweep(const FVector& _KitStart, const FVector& _KitEnd, FLOAT _HalfSize, FVector* _OutPosition,
                    FVector* _OutNormal) {
  return TraceInWorld(_KitStart, _KitEnd, FVector(_HalfSize, _HalfSize, _HalfSize), _OutPosition, _OutNormal);
}

FString FormatKynapseLogLine(const ANSICHAR* _File, INT _Line, const ANSICHAR* _Function, const ANSICHAR* _Message,
                             INT _First, INT _Second) {
  // A missing text goes on as a null text.
  auto Text = [](const ANSICHAR* _Ansi) { return _Ansi ? appFromCodePage(_Ansi) : FString(TEXT("(null)")); };
  FString Line = FString::Printf(TEXT(" \"[%d][%d] %s\" at %s(%d) in [%s] :\n"), _Second, _First, *Text(_Message),
                                 *Text(_File), _Line, *Text(_Function));
  // The line buffer holds 2,048 characters with its terminator.
  constexpr INT MaxCharacters = 2047;
  // Counts characters, not array elements: UTF-8 continuation bytes (10xxxxxx) are passed over.
  // The 2,048th character ends the loop, and Left(Index) keeps the 2,047 before it, so a cut never
  // splits a character.
  INT Characters = 0;
  for (INT Index = 0; Index < Line.Len(); ++Index) {
    if (((BYTE)Line[Index] & 0xC0) == 0x80) continue;
    if (++Characters > MaxCharacters) return Line.Left(Index);
  }
  return Line;
}

namespace {

Ky::Vec3 ToKy(const FVector& _V) { return Ky::Vec3(_V.X, _V.Y, _V.Z); }
FVector FromKy(const Ky::Vec3& _V) { return FVector(_V.X, _V.Y, _V.Z); }

// Aligned blocks must come back through AlignedFree, since Free would hand the shifted address to
// appFree.
class FKynapseMemoryBridge : public Ky::MemoryBridge {
public:
  void* Allocate(std::size_t _Size) override { return KyBridgeMalloc(_Size); }
  void Free(void* _Block) override { KyBridgeFree(_Block); }
  void* Reallocate(void* _Block, std::size_t _Size) override { return KyBridgeRealloc(_Block, _Size); }
  void* AlignedAllocate(std::size_t _Alignment, std::size_t _Size) override {
    return KyBridgeAlignedMalloc(_Alignment, _Size);
  }
  void AlignedFree(void* _Address) override { KyBridgeAlignedFree(_Address); }
};

// Both tests write _Result only on a hit; after a miss it holds what the caller left in it.
class FKynapseRayCastBridge : public Ky::RayCastBridge {
public:
  bool SegmentTest(const Ky::RayCastQuery& _Query, Ky::RayCastResult& _Result) override {
    FVector Position, Normal;
    if (!KyBridgeRayCast(FromKy(_Query.Start), FromKy(_Query.End), &Position, &Normal)) return false;
    _Result.Position = ToKy(Position);
    _Result.Normal = ToKy(Normal);
    return true;
  }
  bool SegmentBlocked(const Ky::RayCastQuery& _Query) override {
    Ky::RayCastResult Result;
    return !SegmentTest(_Query, Result);
  }
  bool SweptTest(const Ky::RayCastQuery& _Query, Ky::RayCastResult& _Result) override {
    FVector Position, Normal;
    if (!KyBridgeSweep(FromKy(_Query.Start), FromKy(_Query.End), _Query.HalfSize, &Position, &Normal)) return false;
    _Result.Position = ToKy(Position);
    _Result.Normal = ToKy(Normal);
    return true;
  }
  bool SweepBlocked(const Ky::RayCastQuery& _Query) override {
    Ky::RayCastResult Result;
    return !SweptTest(_Query, Result);
  }
};

class FKynapseLogSink : public Ky::LogSink {
public:
  void Report(const char* _File, int _Line, const char* _Function, const char* _Message, int _Severity,
              int _Number) override {
    // The severity goes in as _First and the number as _Second, and the format prints the second
    // first: severity 2 with number 7 begins "[7][2]".
    const FString Line = FormatKynapseLogLine(_File, _Line, _Function, _Message, _Severity, _Number);
    // The converted text lives only until this call returns, so an Output that wants to keep it
    // has to copy it.
    Output(TCHAR_TO_ANSI(*Line));
  }
  // The kit's lines are formatted and dropped.
  void Output(const char* /*_Line*/) override {}
};

FKynapseMemoryBridge* GMemoryBridge = nullptr;
FKynapseRayCastBridge* GRayCastBridge = nullptr;
FKynapseLogSink* GLogSink = nullptr;

}  // namespace

// Bridges that exist already are used again, but Ky::Initialize runs on every call;
// GetKynapseContext guards against repeats with its own flag.
void StartKitWithBridges() {
  if (!GMemoryBridge) GMemoryBridge = new FKynapseMemoryBridge;
  if (!GRayCastBridge) GRayCastBridge = new FKynapseRayCastBridge;
  if (!GLogSink) GLogSink = new FKynapseLogSink;
  Ky::Initialize(GMemoryBridge, GRayCastBridge, GLogSink);
}

void StopKitAndBridges() {
  // The kit goes down while the bridges it was given still exist.
  Ky::Shutdown();
  delete GLogSink;
  GLogSink = nullptr;
  delete GRayCastBridge;
  GRayCastBridge = nullptr;
}
