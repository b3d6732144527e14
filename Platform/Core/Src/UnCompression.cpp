// One-shot memory compression: the zlib format over libdeflate (which does whole buffers at once,
// faster than zlib and into the same format), and LZO 2.
#include "UnCompression.h"

#include "UnMem.h"
#include "UnTemplate.h"

#include <climits>
#include <memory>

#include <libdeflate.h>
#include <lzo/lzo1x.h>

UBOOL GBiasCompressionForSize = FALSE;

namespace {

// The flags after the start-up switch has had its say.
INT EffectiveFlags(ECompressionFlags Flags) {
  INT Result = Flags;
  if (GBiasCompressionForSize && (Result & COMPRESS_BiasSpeed)) {
    Result = (Result & ~COMPRESS_BiasSpeed) | COMPRESS_BiasSize;
  }
  return Result;
}

INT ZlibLevel(INT Flags) {
  if (Flags & COMPRESS_BiasSpeed) return 1;
  if (Flags & COMPRESS_BiasSize) return 9;
  return 6;
}

SQWORD LzoBound(SQWORD Size) { return Size + Size / 16 + 64 + 3; }

bool LzoReady() {
  static const bool bReady = lzo_init() == LZO_E_OK;
  return bReady;
}

// Both libraries want a real address even for zero bytes.
BYTE GEmpty[1];
template <class T> T* NonNull(T* Ptr) { return Ptr ? Ptr : (T*)GEmpty; }

// Each thread keeps its own compressor per level and one decompressor: they are not safe to share,
// and making one costs more than compressing a small buffer.
struct FDeflateState {
  struct FFreeCompressor {
    void operator()(libdeflate_compressor* _Compressor) const { libdeflate_free_compressor(_Compressor); }
  };
  struct FFreeDecompressor {
    void operator()(libdeflate_decompressor* _Decompressor) const { libdeflate_free_decompressor(_Decompressor); }
  };
  std::unique_ptr<libdeflate_compressor, FFreeCompressor> Compressors[10];
  std::unique_ptr<libdeflate_decompressor, FFreeDecompressor> Decompressor;
};
thread_local FDeflateState GDeflate;

libdeflate_compressor* GetCompressor(int _Level) {
  std::unique_ptr<libdeflate_compressor, FDeflateState::FFreeCompressor>& Compressor = GDeflate.Compressors[_Level];
  if (!Compressor) Compressor.reset(libdeflate_alloc_compressor(_Level));
  return Compressor.get();
}

libdeflate_decompressor* GetDecompressor() {
  if (!GDeflate.Decompressor) GDeflate.Decompressor.reset(libdeflate_alloc_decompressor());
  return GDeflate.Decompressor.get();
}

UBOOL CompressZlib(INT Flags, void* Out, INT& OutSize, const void* In, INT InSize) {
  libdeflate_compressor* Compressor = GetCompressor(ZlibLevel(Flags));
  if (!Compressor) return FALSE;
  size_t Written = libdeflate_zlib_compress(Compressor, NonNull(In), (size_t)InSize, NonNull(Out), (size_t)OutSize);
  if (Written == 0) {
    // The compressor gives up when its worst case does not fit, which can be the case in a
    // buffer that holds the actual output: that goes through a buffer with room for the worst.
    const size_t Bound = libdeflate_zlib_compress_bound(Compressor, (size_t)InSize);
    if ((size_t)OutSize >= Bound) return FALSE;
    BYTE* Scratch = (BYTE*)appMalloc(Bound);
    Written = libdeflate_zlib_compress(Compressor, NonNull(In), (size_t)InSize, Scratch, Bound);
    const UBOOL bFits = Written != 0 && Written <= (size_t)OutSize;
    if (bFits) appMemcpy(Out, Scratch, Written);
    appFree(Scratch);
    if (!bFits) return FALSE;
  }
  OutSize = (INT)Written;
  return TRUE;
}

UBOOL CompressLzo(INT Flags, void* Out, INT& OutSize, const void* In, INT InSize) {
  if (!LzoReady()) return FALSE;
  const bool bSize = (Flags & COMPRESS_BiasSize) != 0;
  const SIZE_T WorkSize = bSize ? LZO1X_999_MEM_COMPRESS : LZO1X_1_MEM_COMPRESS;
  const SQWORD Bound = LzoBound(InSize);
  // LZO writes without a limit: a buffer that might be too small gets the output via a scratch copy.
  const bool bDirect = OutSize >= Bound;
  BYTE* Scratch = (BYTE*)appMalloc(WorkSize + (bDirect ? 0 : (SIZE_T)Bound));
  BYTE* Target = bDirect ? (BYTE*)Out : Scratch + WorkSize;
  lzo_uint Written = 0;
  const lzo_bytep Src = (const lzo_bytep)NonNull(In);
  const int Result = bSize ? lzo1x_999_compress(Src, (lzo_uint)InSize, Target, &Written, Scratch)
                           : lzo1x_1_compress(Src, (lzo_uint)InSize, Target, &Written, Scratch);
  UBOOL bOk = Result == LZO_E_OK && Written <= (lzo_uint)OutSize;
  if (bOk) {
    if (!bDirect) appMemcpy(Out, Target, Written);
    OutSize = (INT)Written;
  }
  appFree(Scratch);
  return bOk;
}

// Exactly OutSize bytes from one stream that fills the input to its last byte.
UBOOL UncompressZlib(void* Out, INT OutSize, const void* In, INT InSize) {
  libdeflate_decompressor* Decompressor = GetDecompressor();
  if (!Decompressor) return FALSE;
  size_t Consumed = 0;
  return libdeflate_zlib_decompress_ex(Decompressor, NonNull(In), (size_t)InSize, NonNull(Out), (size_t)OutSize,
                                       &Consumed, nullptr) == LIBDEFLATE_SUCCESS &&
         Consumed == (size_t)InSize;
}

UBOOL UncompressLzo(void* Out, INT OutSize, const void* In, INT InSize) {
  if (!LzoReady()) return FALSE;
  lzo_uint Written = (lzo_uint)OutSize;
  // The safe decoder checks every read and write against the sizes given.
  return lzo1x_decompress_safe((const lzo_bytep)NonNull(In), (lzo_uint)InSize, (lzo_bytep)NonNull(Out), &Written,
                               nullptr) == LZO_E_OK &&
         Written == (lzo_uint)OutSize;
}

bool ValidBuffer(const void* Buffer, INT Size) { return Size >= 0 && (Buffer || Size == 0); }

}  // namespace

UBOOL appCompressMemory(ECompressionFlags Flags, void* CompressedBuffer, INT& CompressedSize,
                        const void* UncompressedBuffer, INT UncompressedSize) {
  if (!ValidBuffer(CompressedBuffer, CompressedSize) || !ValidBuffer(UncompressedBuffer, UncompressedSize)) {
    return FALSE;
  }
  const INT Effective = EffectiveFlags(Flags);
  switch (Effective & COMPRESS_MethodMask) {
    case COMPRESS_ZLIB:
      return CompressZlib(Effective, CompressedBuffer, CompressedSize, UncompressedBuffer, UncompressedSize);
    case COMPRESS_LZO:
      return CompressLzo(Effective, CompressedBuffer, CompressedSize, UncompressedBuffer, UncompressedSize);
    default:
      return FALSE;
  }
}

UBOOL appUncompressMemory(ECompressionFlags Flags, void* UncompressedBuffer, INT UncompressedSize,
                          const void* CompressedBuffer, INT CompressedSize) {
  if (!ValidBuffer(CompressedBuffer, CompressedSize) || !ValidBuffer(UncompressedBuffer, UncompressedSize)) {
    return FALSE;
  }
  switch (Flags & COMPRESS_MethodMask) {
    case COMPRESS_ZLIB:
      return UncompressZlib(UncompressedBuffer, UncompressedSize, CompressedBuffer, CompressedSize);
    case COMPRESS_LZO:
      return UncompressLzo(UncompressedBuffer, UncompressedSize, CompressedBuffer, CompressedSize);
    default:
      return FALSE;
  }
}

INT appCompressMemoryBound(ECompressionFlags Flags, INT UncompressedSize) {
  if (UncompressedSize < 0) return 0;
  SQWORD Bound = 0;
  switch (Flags & COMPRESS_MethodMask) {
    case COMPRESS_ZLIB:
      Bound = (SQWORD)libdeflate_zlib_compress_bound(nullptr, (size_t)UncompressedSize);
      break;
    case COMPRESS_LZO:
      Bound = LzoBound(UncompressedSize);
      break;
    default:
      return 0;
  }
  return Bound <= INT_MAX ? (INT)Bound : 0;
}
