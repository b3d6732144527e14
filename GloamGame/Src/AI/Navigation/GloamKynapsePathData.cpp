/*
 * Turns a path data entry's stored bytes into a kit descriptor and brings two kinds of custom
 * vertex data into this machine's byte order. GetPathdataDescriptor picks one of the entry's two
 * blobs, registers the two readers by name and passes them to the kit's parser. The readers find
 * their arrays through TakeArray, which checks a range before it is used. Swapping happens in
 * place, so reading the same foreign payload twice with the swap flag set would garble it.
 */
#include "Navigation/GloamKynapsePathData.h"

#include "KyCore.h"
#include "KyDatabase.h"
#include "UnClassBuilder.h"
#include "UnOutputDevice.h"

#include <cstring>

IMPLEMENT_CLASS(AGloamKynapsePathData) { CONFIG(Engine); }

namespace {

std::uint32_t Load32(const unsigned char* _At) {
  std::uint32_t Value;
  // Copied bytewise because a payload address need not be aligned for a 32-bit read.
  std::memcpy(&Value, _At, sizeof(Value));
  return Value;
}

void Store32(unsigned char* _At, std::uint32_t _Value) { std::memcpy(_At, &_Value, sizeof(_Value)); }

void Swap32(unsigned char* _At) {
  const std::uint32_t Value = Load32(_At);
  Store32(_At, (Value >> 24) | ((Value >> 8) & 0xFF00u) | ((Value << 8) & 0xFF0000u) | (Value << 24));
}

// The field at _At read as this machine reads it, swapped first when the data are foreign.
std::uint32_t TakeField(unsigned char* _At, bool _bSwapped) {
  if (_bSwapped) Swap32(_At);
  return Load32(_At);
}

// An array header (count, then offset) at _Header; its elements of _ElementSize bytes start at the
// offset field plus the offset and must lie within the payload. The element start, or null.
unsigned char* TakeArray(unsigned char* _Payload, std::size_t _Size, std::size_t _Header, std::size_t _ElementSize, bool _bSwapped,
                         std::uint32_t& _OutCount) {
  // The first test keeps the subtraction from wrapping below zero.
  if (_Header > _Size || _Size - _Header < 8) return nullptr;
  _OutCount = TakeField(_Payload + _Header, _bSwapped);
  const std::uint64_t Offset = TakeField(_Payload + _Header + 4, _bSwapped);
  // With the header at 4 and an offset of 4 the elements start at 12, right behind the 8-byte
  // header. The 64-bit arithmetic keeps a large offset or count from wrapping.
  const std::uint64_t Start = _Header + 4 + Offset;
  // An empty array gives a non-null marker whatever its offset says, because null means failure to
  // the callers.
  if (_OutCount == 0) return _Payload + _Header;
  if (Start > _Size || std::uint64_t(_OutCount) * _ElementSize > _Size - Start) return nullptr;
  return _Payload + Start;
}

}  // namespace

bool ReadAddGraphVertexAddData(unsigned char* _Payload, std::size_t _Size, bool _bSwapped) {
  if (!_Payload || _Size < 12) return false;
  // The value is dropped; the call matters for its swap in place.
  TakeField(_Payload, _bSwapped);
  std::uint32_t Count = 0;
  unsigned char* Elements = TakeArray(_Payload, _Size, 4, 4, _bSwapped, Count);
  if (!Elements) return false;
  if (_bSwapped) {
    for (std::uint32_t Index = 0; Index < Count; ++Index) Swap32(Elements + std::size_t(Index) * 4);
  }
  return true;
}

bool ReadGraphVertexAddData(unsigned char* _Payload, std::size_t _Size, bool _bSwapped) {
  if (!_Payload || _Size < 12) return false;
  TakeField(_Payload, _bSwapped);
  std::uint32_t Count = 0;
  // The elements are themselves 8-byte headers. They stay unswapped here because TakeArray swaps
  // each one in the loop.
  unsigned char* Arrays = TakeArray(_Payload, _Size, 4, 8, _bSwapped, Count);
  if (!Arrays) return false;
  for (std::uint32_t Index = 0; Index < Count; ++Index) {
    const std::size_t Header = std::size_t(Arrays - _Payload) + std::size_t(Index) * 8;
    std::uint32_t InnerCount = 0;
    unsigned char* Elements = TakeArray(_Payload, _Size, Header, 4, _bSwapped, InnerCount);
    if (!Elements) return false;
    if (!_bSwapped) continue;
    for (std::uint32_t Inner = 0; Inner < InnerCount; ++Inner) Swap32(Elements + std::size_t(Inner) * 4);
  }
  return true;
}

UBOOL AGloamKynapsePathData::GetPathdataDescriptor(FKynapsePathdataEntry& _Entry, Ky::PathdataDescriptor& _OutDescriptor) {
  _OutDescriptor = Ky::PathdataDescriptor();
  const TArray<BYTE>& Blob = UsesAltPathdataBlob() ? _Entry.PathdataBlobAlt : _Entry.PathdataBlob;
  if (!Blob.Num()) return FALSE;
  Ky::CustomDataRegistry Registry;
  Registry.Register("AddGraphVertexAddData", &ReadAddGraphVertexAddData);
  Registry.Register("GraphVertexAddData", &ReadGraphVertexAddData);
  const int PreviousMode = Ky::GetMemoryMode();
  Ky::SetMemoryMode(LoadMemoryMode);
  Ky::ReportMute::MuteSeverity(Ky::SeverityInfo);
  const int Result = Ky::ParsePathdata(Blob.GetData(), (std::size_t)Blob.Num(), _OutDescriptor, &Registry);
  Ky::ReportMute::UnmuteSeverity(Ky::SeverityInfo);
  // Put back before the result is looked at, so a failed parse restores the kit's mode too.
  Ky::SetMemoryMode(PreviousMode);
  if (Result == Ky::Ok && _OutDescriptor.IsValid()) return TRUE;
  warnf(TEXT("%s: navigation data of %d bytes does not load"), *GetName(), Blob.Num());
  _OutDescriptor = Ky::PathdataDescriptor();
  return FALSE;
}
