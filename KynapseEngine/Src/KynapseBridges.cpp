#include "KynapseBridges.h"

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
  BYTE* Raw = (BYTE*)appMalloc(_Size + Alignment, 8);
  if (!Raw) return nullptr;
  UPTRINT Address = ((UPTRINT)Raw + Alignment - 1) / Alignment * Alignment;
  // A block that starts aligned leaves no room for the word: one whole alignment further.
  if (Address == (UPTRINT)Raw) Address += Alignment;
  const DWORD Distance = (DWORD)(Address - (UPTRINT)Raw);
  std::memcpy((BYTE*)Address - sizeof(DWORD), &Distance, sizeof(DWORD));
  return (void*)Address;
}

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
  if ((End - Start).SizeSquared() == 0.f || !GWorld) return FALSE;
  FCheckResult Hit;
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
  INT Characters = 0;
  for (INT Index = 0; Index < Line.Len(); ++Index) {
    if (((BYTE)Line[Index] & 0xC0) == 0x80) continue;
    if (++Characters > MaxCharacters) return Line.Left(Index);
  }
  return Line;
}
